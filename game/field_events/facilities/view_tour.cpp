/*
 * Builds and serves the record of a remote viewing tour. ViewTour_New draws the spots and notes
 * the player's map and tile, so it has to run before the first warp moves the player.
 * ViewTour_MakeLocation then turns one stop into the location that ViewTour_GetLocation hands out,
 * overwriting the one before. ViewTour_PickSpecies is independent of the record and works from the
 * field's current map.
 */
#include "game/field_events/facilities/view_tour.h"

#include "game/data/blocks/block_access.h"
#include "game/data/world/encounter_block.h"
#include "game/field/map/map_header.h"
#include "game/field/map/map_matrix.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/encounters/encounter_tables.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"

#include <cstring>

namespace {

constexpr s32 kCellTiles = 32;
constexpr u32 kZoneListNational = 9;
constexpr u32 kZoneListRegional = 10;
constexpr u32 kZoneListSize = 32;
constexpr u32 kZoneFirstMap = 504;
constexpr u32 kZoneAreas = 6;
constexpr u32 kZoneSeed = 1;

// Maps 504-509 are the zone's areas 0-5; the tour applies the zone's pair
// on any map, and another map counts as area 0.
u32 ZoneSpecies(u32 seed, bool national, u32 mapId)
{
    const u32 area = mapId >= kZoneFirstMap && mapId < kZoneFirstMap + kZoneAreas ? mapId - kZoneFirstMap : 0;
    u32 list[kZoneListSize] {};
    EncounterList_Load(national ? kZoneListNational : kZoneListRegional, list, kZoneListSize);
    // Each area reads its own 5 bits of the seed, so six areas use 30 of the 32. Map 506 is area 2
    // and takes bits 10-14. The mask keeps the index within 0-31, which works because the list
    // size is a power of two.
    return list[(seed >> (5 * area)) & (kZoneListSize - 1)];
}

void PlayerTile(FieldSystem *fieldSystem, s32 *x, s32 *z)
{
    // The avatar's live tile is preferred; the stored location only serves when there is no
    // avatar, and (0, 0) when there is neither.
    if (fieldSystem->playerAvatar != nullptr) {
        const auto *avatar = static_cast<const PlayerAvatar *>(fieldSystem->playerAvatar);
        *x = PlayerAvatar_GetX(avatar);
        *z = PlayerAvatar_GetZ(avatar);
        return;
    }
    *x = fieldSystem->location != nullptr ? fieldSystem->location->x : 0;
    *z = fieldSystem->location != nullptr ? fieldSystem->location->z : 0;
}

} // namespace

ViewTour *ViewTour_New(u32 heapId, FieldSystem *fieldSystem)
{
    auto *tour = static_cast<ViewTour *>(Heap_AllocFromTail(heapId, sizeof(ViewTour)));
    if (tour == nullptr) {
        return nullptr;
    }
    std::memset(tour, 0, sizeof(*tour));
    // Each 32-bit entry holds a spot's x (low half) and z (high half); a
    // short member leaves its missing spots at (0, 0).
    u32 spots[VIEW_TOUR_SPOT_COUNT] {};
    EncounterList_Load(VIEW_TOUR_SPOT_MEMBER, spots, VIEW_TOUR_SPOT_COUNT);
    for (u32 stop = 0; stop < VIEW_TOUR_STOPS; stop++) {
        const u32 spot = spots[Random_Below(VIEW_TOUR_SPOT_COUNT)];
        // An entry of 0x00280046 becomes x = 70, z = 40.
        tour->spots[stop] = { static_cast<u16>(spot & 0xFFFF), static_cast<u16>(spot >> 16) };
    }
    s32 x = 0;
    s32 z = 0;
    PlayerTile(fieldSystem, &x, &z);
    tour->spots[VIEW_TOUR_RETURN_STOP] = { static_cast<u16>(x), static_cast<u16>(z) };
    tour->fieldSystem = fieldSystem;
    tour->mapId = fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
    return tour;
}

void ViewTour_MakeLocation(u32 stop, ViewTour *tour)
{
    if (stop > VIEW_TOUR_RETURN_STOP) {
        Debug_AssertFailed();
        return;
    }
    const ViewTourSpot spot = tour->spots[stop];
    // The matrix is looked up by cell, not tile: the spot (70, 40) lies in cell (2, 1).
    const s32 cellX = spot.x / kCellTiles;
    const s32 cellZ = spot.z / kCellTiles;
    u32 mapId = tour->mapId;
    // Stop 0 names matrix 240 itself. Stops 1-4 read the field system's own matrix, so they count
    // on the tour's matrix being loaded by then. The return stop keeps the map id noted by
    // ViewTour_New.
    if (stop == 0) {
        mapId = MapMatrix_GetMapIdInMatrix(VIEW_TOUR_MATRIX, cellX, cellZ);
    } else if (stop != VIEW_TOUR_RETURN_STOP) {
        const MapMatrix *matrix = tour->fieldSystem->mapMatrix;
        mapId = matrix != nullptr ? MapMatrix_GetMapIdAt(matrix, cellX, cellZ) : tour->mapId;
    }
    // Warp id -1 makes FieldSystem_EnterLocation keep this x and z instead of moving the player to
    // a warp's tile.
    tour->location = { static_cast<s32>(mapId), -1, spot.x, spot.z, 0 };
}

const Location *ViewTour_GetLocation(const ViewTour *tour)
{
    return &tour->location;
}

void ViewTour_Free(ViewTour *tour)
{
    Heap_Free(tour);
}

u32 ViewTour_PickSpecies(FieldSystem *fieldSystem)
{
    const u32 mapId = fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
    EncounterData data {};
    EncounterData_Load(&data, MapHeader_GetEncounterDataId(mapId));
    EncounterSlot slots[ENCOUNTER_LAND_SLOTS] {};
    EncounterData_CopyLandSlots(&data, slots);
    // The replacements must follow the copy of the table, which would otherwise overwrite them.
    // They touch separate pairs, slots 2-3, 6-7 and 8-9, so none undoes another.
    EncounterData_ApplyTimeOfDaySlots(&data, Clock_GetTimeOfDay(), &slots[2].species, &slots[3].species);
    SaveData *save = fieldSystem->saveData;
    const bool national = IndexProgress_IsNationalEnabled(SaveData_GetIndexProgress(save)) != 0;
    const u32 seed = SpecialEncounters_GetRandomSeed(SaveData_GetSpecialEncounters(save), kZoneSeed);
    slots[6].species = slots[7].species = ZoneSpecies(seed, national, mapId);
    EncounterData_ApplySecondSlotSlots(&data, System_GetSecondSlotGameKind(), national, &slots[8].species,
        &slots[9].species);
    // The draw is over slots, not species, so a species that fills several of the 12 slots comes
    // up more often.
    return slots[Random_Below(ENCOUNTER_LAND_SLOTS)].species;
}
