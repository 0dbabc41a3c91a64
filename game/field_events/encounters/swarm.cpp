/*
 * Maps a seed to a map number by remainder, then loads that map's encounter data into a temporary
 * block to read the species; without room for the block the map is still reported, with species 0.
 */
#include "game/field_events/encounters/swarm.h"

#include "game/field/map/map_events.h"
#include "game/field/process/field_system.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

constexpr u16 kSwarmMaps[SWARM_MAP_COUNT] = {
    342, 343, 344, 350, 353, 354, 356, 380, 382, 385, 388,
    392, 395, 399, 400, 469, 403, 406, 407, 471, 200, 203,
};

} // namespace

u32 Swarm_GetMapId(u32 seed)
{
    return kSwarmMaps[seed % SWARM_MAP_COUNT];
}

void Swarm_GetMapAndSpecies(u32 seed, u32 *mapId, u32 *species)
{
    const u32 map = Swarm_GetMapId(seed);
    u32 found = 0;
    auto *events = static_cast<MapEvents *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(MapEvents)));
    if (events == nullptr) {
        Debug_AssertFailed();
    } else {
        MapEvents_LoadEncounterData(events, map);
        const u8 *word = &events->encounterData[SWARM_SPECIES_OFFSET];
        // Joined low byte first: 1, 2, 0, 0 give 513. The cast keeps a top byte of 128 or more
        // from overflowing a signed int.
        found = word[0] | word[1] << 8 | word[2] << 16 | static_cast<u32>(word[3]) << 24;
        Heap_Free(events);
    }
    if (mapId != nullptr) {
        *mapId = map;
    }
    if (species != nullptr) {
        *species = found;
    }
}
