/*
 * Carries a map change through its shared steps and keeps the saved field state in line with the
 * map. EnterLocation first takes the new place into the save and settles its tile,
 * LoadMatrixAndTerrain then builds matrix and terrain from that map, and one of the two
 * bookkeepings stores what depends on it. FreeTerrain undoes the terrain load and has to come
 * before the next load. The state is shared through the field system and its FieldSaveState, and
 * the lower functions are small queries and records built on the same two.
 */
#include "game/field_events/warps/map_entry.h"

#include "game/data/records/journal.h"
#include "game/data/world/map_gimmick_state.h"
#include "game/field/map/heal_spot.h"
#include "game/field/map/map_events.h"
#include "game/field/map/map_header.h"
#include "game/field/map/map_matrix.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/map_entry_hooks.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/clock/field_clock.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/misc_data.h"

namespace {

constexpr s32 kPreloadedMapFirst = 326;
constexpr s32 kPreloadedMapLast = 331;
constexpr s32 kPreloadedMapOther = 493;
constexpr u16 kWorldMatrix = 0;
constexpr u32 kUnlockWorldPatch2 = 3;
constexpr u32 kUnlockKeepsWorld = 2;
constexpr s32 kLinkCounterX = 7;
constexpr s32 kLinkCounterZ = 6;
constexpr s32 kLinkCounterReturnX = 8;
constexpr s32 kLinkCounterReturnZ = 2;
constexpr s32 kFacingDown = 1;
constexpr u32 kRecentBlockCount = TOWN_MAP_TRAIL_ENTRIES;

// One observer at a time; null, the starting value, means none. The step numbers it gets may have
// gaps: a border crossing through FieldSystem_OnMapChange gives 1, 2, 3, 4, 6, 7, 9, 10.
MapChangeObserver sObserver;

void Note(u32 step)
{
    if (sObserver != nullptr) {
        sObserver(step);
    }
}

FieldSaveState *StateOf(FieldSystem *fieldSystem)
{
    return SaveData_GetFieldSaveState(fieldSystem->saveData);
}

u32 CurrentMap(const FieldSystem *fieldSystem)
{
    return static_cast<u32>(fieldSystem->location->mapId);
}

// Writes at nextIndex and wraps, so a full ring loses its oldest entry. An index outside the ring
// is taken as 0, which keeps a bad stored value from writing past the entries. Blocks are cut to a
// byte.
void AddEntry(TownMapTrail *ring, s32 blockX, s32 blockZ, u8 value)
{
    const u32 index = ring->nextIndex < kRecentBlockCount ? ring->nextIndex : 0;
    ring->entries[index] = { static_cast<u8>(blockX), static_cast<u8>(blockZ), value, 1 };
    ring->nextIndex = (index + 1) % kRecentBlockCount;
}

// Steps 1 to 5, shared by both bookkeepings.
void ClearForNewMap(FieldSystem *fieldSystem, u32 crossing)
{
    *FieldSaveState_GetMusicOverride(StateOf(fieldSystem)) = 0;
    Note(MAP_CHANGE_MUSIC_OVERRIDE);
    FieldSystem_ClearMapLocalVarsFlags(fieldSystem);
    Note(MAP_CHANGE_LOCAL_FLAGS);
    // Only the kind of entry differs here; the clearing before and after is the same for walks and
    // warps.
    if (crossing != 0) {
        FieldSystem_OnMapCrossed(fieldSystem);
    } else {
        FieldSystem_OnMapWarped(fieldSystem);
    }
    Note(MAP_CHANGE_BORDER_OR_WARP);
    FieldSystem_ClearFlag(fieldSystem, FLAG_MAP_CHANGE_CLEARED);
    if (u16 *var = FieldSystem_GetVarPointer(fieldSystem, VAR_MAP_CHANGE_CLEARED)) {
        *var = 0;
    }
    Note(MAP_CHANGE_SYSTEM_FLAG);
    // A walk over a border keeps the clock and the gimmick state as they are; only a warp updates
    // the one and clears the other.
    if (crossing == 0) {
        FieldSystem_UpdateClock(fieldSystem);
        MapGimmickState_Clear(SaveData_GetMapGimmickState(fieldSystem->saveData));
        Note(MAP_CHANGE_CLOCK);
    }
}

void StoreWeather(FieldSystem *fieldSystem)
{
    const u32 weather = MapHeader_GetEnteredWeather(fieldSystem, CurrentMap(fieldSystem));
    FieldSaveState_SetWeather(StateOf(fieldSystem), static_cast<u16>(weather));
    Note(MAP_CHANGE_WEATHER);
}

// Maps joined by a border must share a camera: on a crossing the saved id is only compared, and a
// difference is reported without being stored. After a warp the new map's id is saved.
void StoreCamera(FieldSystem *fieldSystem, u32 crossing)
{
    const u16 camera = static_cast<u16>(MapHeader_GetCameraId(CurrentMap(fieldSystem)));
    FieldSaveState *state = StateOf(fieldSystem);
    if (crossing != 0) {
        if (FieldSaveState_GetCameraId(state) != camera) {
            Debug_AssertFailed();
        }
    } else {
        FieldSaveState_SetCameraId(state, camera);
    }
    Note(MAP_CHANGE_CAMERA);
}

void StoreHealSpot(FieldSystem *fieldSystem)
{
    // A result of 0 means the map is not the inside of a heal spot, and the spot saved earlier
    // stays in force.
    if (const u32 spot = HealSpot_FindByInsideMap(CurrentMap(fieldSystem))) {
        FieldSaveState_SetHealSpot(StateOf(fieldSystem), static_cast<u16>(spot));
    }
    Note(MAP_CHANGE_HEAL_SPOT);
}

void ResetCounters(FieldSystem *fieldSystem)
{
    fieldSystem->encounterStepCount = 0;
    fieldSystem->wildWinCount = 0;
    Note(MAP_CHANGE_COUNTERS);
}

// Adds nothing without a journal page or while a scene holds the flag.
void JournalPlace(FieldSystem *fieldSystem, s32 mapId)
{
    if (fieldSystem->journalPage != nullptr && fieldSystem->sceneFlag == 0) {
        Journal_AddEntry(static_cast<JournalPage *>(fieldSystem->journalPage),
            JournalEntry_NewPlace(static_cast<u32>(mapId), HEAP_ID_FIELD), JOURNAL_ENTRY_PLACE);
    }
}

} // namespace

void MapChange_SetObserver(MapChangeObserver observer)
{
    sObserver = observer;
}

void RecentBlocks_Init(TownMapTrail *ring)
{
    *ring = {};
}

// Compares with the last block but does not change it; only RecentBlocks_AddBlock moves that mark.
// Tile (70, 40) divides by 32 into block (2, 1) and is stored with the value 255, unless the last
// block is (2, 1) already.
void RecentBlocks_AddPosition(TownMapTrail *ring, s32 tileX, s32 tileZ)
{
    const s32 blockX = tileX / static_cast<s32>(RECENT_BLOCK_TILES);
    const s32 blockZ = tileZ / static_cast<s32>(RECENT_BLOCK_TILES);
    if (blockX == ring->lastBlockX && blockZ == ring->lastBlockZ) {
        return;
    }
    AddEntry(ring, blockX, blockZ, RECENT_BLOCK_POSITION_VALUE);
}

void RecentBlocks_AddBlock(TownMapTrail *ring, s32 blockX, s32 blockZ, u8 value)
{
    if (blockX == ring->lastBlockX && blockZ == ring->lastBlockZ) {
        return;
    }
    AddEntry(ring, blockX, blockZ, value);
    // Marking the block here is what makes a second call with the same block do nothing, whatever
    // its value.
    ring->lastBlockX = static_cast<u8>(blockX);
    ring->lastBlockZ = static_cast<u8>(blockZ);
}

// Without a player avatar the tile comes from the current location. The warp id -1 matters when
// the result is entered later: FieldSystem_EnterLocation then keeps this tile instead of looking
// up a warp.
void Location_FromPlayer(Location *location, FieldSystem *fieldSystem)
{
    const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    const s32 x = avatar != nullptr ? PlayerAvatar_GetX(avatar) : fieldSystem->location->x;
    const s32 z = avatar != nullptr ? PlayerAvatar_GetZ(avatar) : fieldSystem->location->z;
    Location_Set(location, fieldSystem->location->mapId, -1, x, z, kFacingDown);
}

// A null location enters the saved current one again and leaves the previous one alone. Otherwise
// the current location moves to the previous slot before it is overwritten, so the argument must
// not point at that previous slot.
void FieldSystem_EnterLocation(FieldSystem *fieldSystem, const Location *location)
{
    FieldSaveState *state = StateOf(fieldSystem);
    if (location != nullptr) {
        *FieldSaveState_GetPreviousLocation(state) = *FieldSaveState_GetCurrentLocation(state);
        *FieldSaveState_GetCurrentLocation(state) = *location;
    }
    Location *current = FieldSaveState_GetCurrentLocation(state);
    // The events have to be loaded before the warp lookup below, which reads the new map's warps.
    MapEvents_Load(fieldSystem, static_cast<u32>(current->mapId));
    if (current->warpId == -1) {
        return;
    }
    // The id -1 has returned above, so any other negative id counts as a missing warp, like an id
    // the map does not have.
    const WarpEvent *warp = current->warpId >= 0 ? MapEvents_GetWarp(fieldSystem, static_cast<u32>(current->warpId))
                                                 : nullptr;
    if (warp == nullptr) {
        // A warp the map lacks: the given tile stays.
        Debug_AssertFailed();
        return;
    }
    current->x = warp->x;
    current->z = warp->z;
    // A warp that leads to the special location needs one to lead to, so the entrance location is
    // stored as the way back out.
    if (warp->destWarpId == WARP_TO_SPECIAL_LOCATION) {
        FieldSaveState_SetSpecialLocation(state, FieldSaveState_GetEntranceLocation(state));
    }
}

// Only the alternate world's mode is switched by map. Coming from map 326 to map 10 gives the
// normal mode, while any other mode is left untouched on map 10.
void FieldSystem_UpdateLocationMode(FieldSystem *fieldSystem)
{
    const s32 map = fieldSystem->location->mapId;
    if ((map >= kPreloadedMapFirst && map <= kPreloadedMapLast) || map == kPreloadedMapOther) {
        fieldSystem->locationMode = LOCATION_MODE_ALTERNATE_WORLD;
    } else if (fieldSystem->locationMode == LOCATION_MODE_ALTERNATE_WORLD) {
        fieldSystem->locationMode = LOCATION_MODE_NORMAL;
    }
}

void FieldSystem_LoadMatrixAndTerrain(FieldSystem *fieldSystem)
{
    FieldSystem_UpdateLocationMode(fieldSystem);
    if (fieldSystem->locationMode < 0 || fieldSystem->locationMode >= LOCATION_MODE_COUNT) {
        // The table has five rows: any other mode is taken as the normal one.
        Debug_AssertFailed();
        fieldSystem->locationMode = LOCATION_MODE_NORMAL;
    }
    // A load expects that FieldSystem_FreeTerrain ran since the last one; the null pointer is the
    // sign of it.
    if (fieldSystem->terrainAttributeOps != nullptr) {
        Debug_AssertFailed();
    }
    MapMatrix_Load(CurrentMap(fieldSystem), fieldSystem->mapMatrix);
    // The two patches are tested apart and work in opposite senses: unlock 3 adds patch 2, while
    // unlock 2 holds patch 1 back. With neither set only patch 1 is applied, with both only patch
    // 2. Other matrices, or a field system without save data, keep the matrix as loaded.
    if (MapMatrix_GetId(fieldSystem->mapMatrix) == kWorldMatrix && fieldSystem->saveData != nullptr) {
        VarsFlags *vars = SaveData_GetVarsFlags(fieldSystem->saveData);
        if (SystemVars_IsUnlockSet(vars, kUnlockWorldPatch2)) {
            MapMatrix_ApplyWorldPatch2(fieldSystem->mapMatrix);
        }
        if (!SystemVars_IsUnlockSet(vars, kUnlockKeepsWorld)) {
            MapMatrix_ApplyWorldPatch1(fieldSystem->mapMatrix);
        }
    }
    // Needs the mode checked above, and must run before the row is read, because it sets the row
    // for this mode.
    FieldSystem_ApplyLocationModeRow(fieldSystem);
    const LocationModeRow *row = fieldSystem->locationModeRow;
    const TerrainOps *ops = nullptr;
    TerrainAttributes_SelectOps(&ops, row->bytes[1] & 0x0F);
    fieldSystem->terrainAttributeOps = ops;
    // The low half of byte 2 decides whether attributes are loaded up front.
    // FieldSystem_FreeTerrain tests the same bits, so the two conditions must change together.
    if ((row->bytes[2] & 0x0F) != 0) {
        TerrainAttributes_LoadAll(fieldSystem, row->bytes[3]);
    }
}

// Clearing the pointer marks the terrain as freed, so a second call is reported and returns before
// anything is released twice.
void FieldSystem_FreeTerrain(FieldSystem *fieldSystem)
{
    if (fieldSystem->terrainAttributeOps == nullptr) {
        Debug_AssertFailed();
        return;
    }
    fieldSystem->terrainAttributeOps = nullptr;
    // Kept before the release, so that the test below still has the row the terrain was loaded
    // with, whatever the release does to the field.
    const LocationModeRow *row = fieldSystem->locationModeRow;
    FieldSystem_ReleaseLocationModeRow(fieldSystem);
    if (row != nullptr && (row->bytes[2] & 0x0F) != 0) {
        TerrainAttributes_FreeAll(fieldSystem);
    }
}

void FieldSystem_OnMapChange(FieldSystem *fieldSystem, u32 crossing)
{
    ClearForNewMap(fieldSystem, crossing);
    StoreWeather(fieldSystem);
    StoreCamera(fieldSystem, crossing);
    if (crossing == 0) {
        // Walking over a border never changes the heal spot; only a warp into a map can.
        StoreHealSpot(fieldSystem);
    }
    // Runs after weather, camera and heal spot are stored, so that what the script sets there is
    // not overwritten by this bookkeeping.
    FieldSystem_RunLevelScript(fieldSystem, LEVEL_SCRIPT_ON_MAP_CHANGE);
    Note(MAP_CHANGE_LEVEL_SCRIPT);
    ResetCounters(fieldSystem);
}

void FieldSystem_OnAltWorldMapChange(FieldSystem *fieldSystem, u32 crossing)
{
    ClearForNewMap(fieldSystem, crossing);
    if (crossing == 0) {
        StoreHealSpot(fieldSystem);
    }
    ResetCounters(fieldSystem);
}

void FieldSystem_SetSceneFlag(FieldSystem *fieldSystem, u32 flag)
{
    fieldSystem->sceneFlag = flag;
}

void FieldSystem_JournalArrival(FieldSystem *fieldSystem)
{
    JournalPlace(fieldSystem, fieldSystem->location->mapId);
}

// Names the map of the special location, not the one the player is on.
void FieldSystem_JournalSpecialArrival(FieldSystem *fieldSystem)
{
    JournalPlace(fieldSystem, FieldSaveState_GetSpecialLocation(StateOf(fieldSystem))->mapId);
}

// Both the map and the exact tile must match; the tile next to the counter does not count.
bool FieldSystem_IsAtLinkCounter(FieldSystem *fieldSystem)
{
    const Location *current = fieldSystem->location;
    return MapHeader_IsLinkRoomEntranceMap(static_cast<u32>(current->mapId)) && current->x == kLinkCounterX
        && current->z == kLinkCounterZ;
}

// With the warp id -1, entering this location puts the player on tile (8, 2) itself, not on a warp
// of the map.
void FieldSystem_SetLinkCounterReturn(FieldSystem *fieldSystem)
{
    Location location;
    Location_Set(&location, fieldSystem->location->mapId, -1, kLinkCounterReturnX, kLinkCounterReturnZ, kFacingDown);
    FieldSaveState_SetSpecialLocation(StateOf(fieldSystem), &location);
}
