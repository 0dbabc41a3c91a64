/*
 * Answers what wild encounters need to know from the running field and the save: the rates, which
 * species replace land slots, whether a cast hits a special fishing spot, and the best grass-radar
 * chains. WildEncounter_FillLandSlots is the main path: it copies the table's land slots, then
 * runs replacements that overwrite species and leave the levels alone. The daily choices come from
 * values in the save, and the species lists are loaded from the archive again on each call, so the
 * code keeps no state of its own.
 */
#include "game/field_events/encounters/encounter_slots.h"

#include "game/data/blocks/block_access.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/world/encounter_block.h"
#include "game/field/map/map_events.h"
#include "game/field/map/map_matrix.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/encounters/swarm.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"

#include <algorithm>

namespace {

SpecialEncounters *Block(FieldSystem *fieldSystem)
{
    return SaveData_GetSpecialEncounters(fieldSystem->saveData);
}

// Copies of the three records in the order the getters report.
void SortedChains(FieldSystem *fieldSystem, GrassRadarRecord *records)
{
    const SpecialEncounters *block = Block(fieldSystem);
    // records must have room for GRASS_RADAR_RECORD_COUNT entries.
    std::copy(block->radarRecords, block->radarRecords + GRASS_RADAR_RECORD_COUNT, records);
    GrassRadarRecords_Sort(records);
}

} // namespace

void WildEncounter_GetLoadedData(FieldSystem *fieldSystem, EncounterData *data)
{
    // A field without loaded map events passes a null source on. EncounterData_FromBytes turns
    // that into an all-zero record, so the rate getters then give 0.
    const MapEvents *events = fieldSystem != nullptr ? fieldSystem->mapEvents : nullptr;
    EncounterData_FromBytes(data, events != nullptr ? events->encounterData : nullptr, ENCOUNTER_DATA_SIZE);
}

// The rate getters copy the whole record to the stack for one value and keep only its low byte: a
// stored 0x011E gives 0x1E, which is 30.
u32 WildEncounter_GetLandRate(FieldSystem *fieldSystem)
{
    EncounterData data;
    WildEncounter_GetLoadedData(fieldSystem, &data);
    return data.landRate & 0xFF;
}

u32 WildEncounter_GetWaterRate(FieldSystem *fieldSystem)
{
    EncounterData data;
    WildEncounter_GetLoadedData(fieldSystem, &data);
    return data.waterRate & 0xFF;
}

u32 WildEncounter_GetFishingRate(FieldSystem *fieldSystem, u32 rod)
{
    EncounterData data;
    WildEncounter_GetLoadedData(fieldSystem, &data);
    return EncounterData_GetRodRate(&data, rod) & 0xFF;
}

// Without a location this gives 0, so the daily species do not apply, while CatchingZone_GetArea
// would trip its check.
u32 WildEncounter_GetMapId(const FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
}

bool WildEncounter_IsNationalIndexOn(FieldSystem *fieldSystem)
{
    return IndexProgress_IsNationalEnabled(SaveData_GetIndexProgress(fieldSystem->saveData)) != 0;
}

// Both slots change or neither does. After the flag, the swarm's map, worked out from random seed
// 2 of the save block, must equal the current map.
void WildEncounter_ApplySwarmSlots(FieldSystem *fieldSystem, const EncounterData *data, u32 *slot0, u32 *slot1)
{
    const SpecialEncounters *block = Block(fieldSystem);
    if (!SpecialEncounters_GetSwarmFlag(block)) {
        return;
    }
    if (Swarm_GetMapId(SpecialEncounters_GetRandomSeed(block, 2)) != WildEncounter_GetMapId(fieldSystem)) {
        return;
    }
    *slot0 = data->swarmSpecies[0];
    *slot1 = data->swarmSpecies[1];
}

void WildEncounter_ApplyDailySlots(FieldSystem *fieldSystem, bool national, u32 *slot6, u32 *slot7)
{
    if (!national || WildEncounter_GetMapId(fieldSystem) != ENCOUNTER_DAILY_MAP) {
        return;
    }
    u32 list[DAILY_SPECIES_COUNT];
    EncounterList_Load(ENCOUNTER_LIST_DAILY, list, DAILY_SPECIES_COUNT);
    const SpecialEncounters *block = Block(fieldSystem);
    u32 *slots[2] = { slot6, slot7 };
    for (u32 i = 0; i < 2; i++) {
        // The two slots are decided separately. With indexes 3 and 0xFFFF, slot 6 takes list[3]
        // unless that is 0, and slot 7 keeps what it had.
        const u32 species = DailySpecies_At(list, SpecialEncounters_GetDailySpeciesIndex(block, i));
        if (species != 0) {
            *slots[i] = species;
        }
    }
}

u32 CatchingZone_GetArea(u32 mapId)
{
    if (mapId < CATCHING_ZONE_FIRST_MAP || mapId >= CATCHING_ZONE_FIRST_MAP + CATCHING_ZONE_AREAS) {
        Debug_AssertFailed();
        return 0;
    }
    // The result is 0 to 5, which keeps the shift in CatchingZone_GetDailySpecies at 25 or less.
    return mapId - CATCHING_ZONE_FIRST_MAP;
}

void CatchingZone_GetDailySpecies(u32 seed, bool national, u32 mapId, u32 *a, u32 *b)
{
    u32 list[CATCHING_ZONE_LIST_SIZE];
    EncounterList_Load(national ? ENCOUNTER_LIST_ZONE_NATIONAL : ENCOUNTER_LIST_ZONE_REGIONAL, list,
        CATCHING_ZONE_LIST_SIZE);
    // Each area has five bits of the seed, enough for an index of 0 to 31 into the 32 entries, and
    // six areas use 30 of the 32 bits. On map 506 the area is 2 and the shift 10, so a seed of
    // 0x1C00 gives list[7] for both outputs.
    const u32 index = (seed >> (5 * CatchingZone_GetArea(mapId))) & 31;
    *a = list[index];
    *b = list[index];
}

// WildEncounter_FillLandSlots does not call this step. Run after it, the step replaces whatever
// the daily species put into slots 6 and 7; run before it, the table copy would overwrite the
// result.
void WildEncounter_ApplyZoneSlots(FieldSystem *fieldSystem, bool inZone, bool national, EncounterSlot *slots)
{
    if (!inZone) {
        return;
    }
    u32 a = 0;
    u32 b = 0;
    CatchingZone_GetDailySpecies(SpecialEncounters_GetRandomSeed(Block(fieldSystem), 1), national,
        WildEncounter_GetMapId(fieldSystem), &a, &b);
    // Both outputs come from the same list entry, so testing a covers b as well.
    if (a != 0) {
        slots[6].species = a;
        slots[7].species = b;
    }
}

void WildEncounter_FillLandSlots(FieldSystem *fieldSystem, const EncounterData *data, EncounterSlot *slots)
{
    // The copy must come first because it fills all twelve slots. The later steps touch separate
    // pairs, 2-3, 0-1, 6-7 and 8-9, so slots 4, 5, 10 and 11 keep the table's species.
    EncounterData_CopyLandSlots(data, slots);
    EncounterData_ApplyTimeOfDaySlots(data, Clock_GetTimeOfDay(), &slots[2].species, &slots[3].species);
    WildEncounter_ApplySwarmSlots(fieldSystem, data, &slots[0].species, &slots[1].species);
    const bool national = WildEncounter_IsNationalIndexOn(fieldSystem);
    WildEncounter_ApplyDailySlots(fieldSystem, national, &slots[6].species, &slots[7].species);
    EncounterData_ApplySecondSlotSlots(data, System_GetSecondSlotGameKind(), national, &slots[8].species,
        &slots[9].species);
}

u32 FishingSpot_IsActive(FieldSystem *fieldSystem)
{
    // About half of the casts stop here, before any archive access, even when the player faces a
    // special tile.
    if (Random_Below(2) == 0) {
        return 0;
    }
    const u32 daily = TrainerGroups_GetCurrentRandom(SaveData_GetTrainerGroups(fieldSystem->saveData));
    auto *avatar = static_cast<PlayerAvatar *>(fieldSystem->playerAvatar);
    // The avatar gives the facing tile and the matrix the row width, and the member must exist
    // before its size is asked for.
    if (avatar == nullptr || fieldSystem->mapMatrix == nullptr
        || ENCOUNTER_LIST_FISHING_SPOTS >= Archive_GetMemberCountById(ARCHIVE_ID_ENCOUNTER_LISTS)) {
        return 0;
    }
    s32 x = 0;
    s32 z = 0;
    PlayerAvatar_GetFacingTile(avatar, &x, &z);
    // Tiles are numbered row by row across the whole matrix, 32 to a map. In a matrix 2 maps wide
    // a row has 64 tiles, so x 5 and z 3 make key 197.
    const s32 key = z * (MapMatrix_GetWidth(fieldSystem->mapMatrix) * 32) + x;
    const u32 size = Archive_GetMemberSizeById(ARCHIVE_ID_ENCOUNTER_LISTS, ENCOUNTER_LIST_FISHING_SPOTS);
    if (size == 0) {
        return 0;
    }
    auto *member = static_cast<u8 *>(Heap_AllocFromTail(HEAP_ID_FIELD_MAP, size));
    if (member == nullptr) {
        return 0;
    }
    const u32 read = Archive_ReadMemberUpToById(member, ARCHIVE_ID_ENCOUNTER_LISTS, ENCOUNTER_LIST_FISHING_SPOTS, size);
    u16 spots[4];
    const u32 count = FishingSpots_Compute(member, read, daily, spots);
    // spots holds its own copies of the keys, so the member can go before the comparison.
    Heap_Free(member);
    for (u32 i = 0; i < count; i++) {
        // The stored keys are 16-bit and widened here, so a negative key or one above 65535
        // matches nothing.
        if (static_cast<s32>(spots[i]) == key) {
            return 1;
        }
    }
    return 0;
}

u32 FishingSpot_GetSpecies()
{
    u32 species = 0;
    // Only the first value of the list is wanted; a missing member leaves species 0.
    EncounterList_Load(ENCOUNTER_LIST_FISHING_SPECIES, &species, 1);
    return species;
}

u32 GrassRadar_GetBestChainSpecies(FieldSystem *fieldSystem, u32 i)
{
    if (i >= GRASS_RADAR_RECORD_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    GrassRadarRecord records[GRASS_RADAR_RECORD_COUNT];
    SortedChains(fieldSystem, records);
    return records[i].species;
}

u32 GrassRadar_GetBestChainLength(FieldSystem *fieldSystem, u32 i)
{
    if (i >= GRASS_RADAR_RECORD_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    GrassRadarRecord records[GRASS_RADAR_RECORD_COUNT];
    SortedChains(fieldSystem, records);
    return records[i].count;
}

// Reads the save block directly because order does not matter for a count. Lengths of 12, 0 and 5
// give 2.
u32 GrassRadar_CountBestChains(FieldSystem *fieldSystem)
{
    const SpecialEncounters *block = Block(fieldSystem);
    u32 count = 0;
    for (const GrassRadarRecord &record : block->radarRecords) {
        count += record.count != 0 ? 1 : 0;
    }
    return count;
}
