/*
 * Starts the overworld after a new game, a continue or a reset, and holds the map-entry steps that
 * warps use too. Each flow sets the location mode and starts a task. The task's first phase enters
 * the location, loads the matrix and creates the player and objects, in that order, since each
 * step uses what the one before it set up. The next phase opens the map with a fade.
 * FieldFlow_Register must run before the field process can reach the flows through the table.
 */
#include "game/field_events/field_flow.h"

#include "game/field/field_save_state.h"
#include "game/field/field_system.h"
#include "game/field/map_events.h"
#include "game/field/map_header.h"
#include "game/field/map_matrix.h"
#include "game/field/map_object.h"
#include "game/field/player_avatar.h"
#include "game/field_events/field_task.h"
#include "game/field_events/terrain_ops.h"
#include "game/scripts/script_manager.h"

namespace {

constexpr s32 kPreloadedMapFirst = 326;
constexpr s32 kPreloadedMapLast = 331;
constexpr s32 kPreloadedMapOther = 493;

// The objects take their heights from the map's terrain operations.
int ObjectHeight(FieldSystem *fieldSystem, const FixedVec3 *position, s32 *height, u8 *kind)
{
    u8 found = TERRAIN_HEIGHT_NONE;
    const s32 value = TerrainOps_GetHeight(fieldSystem, position->y, position->x, position->z, &found);
    // Without a height the outputs are left as they were and 0 is returned, so the caller must
    // check the result before using them.
    if (found == TERRAIN_HEIGHT_NONE) {
        return 0;
    }
    *height = value;
    *kind = found;
    return 1;
}

FieldSaveState *StateOf(FieldSystem *fieldSystem)
{
    return SaveData_GetFieldSaveState(fieldSystem->saveData);
}

// Runs one phase per call: state 0 builds the map, state 1 opens it, and state 2 returns 1 to end
// the task. The state only advances after a phase, so neither phase is repeated.
s32 NewGameTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0: {
        const Location current = *fieldSystem->location;
        // Passing a location also replaces the stored previous one. ContinueTask passes null
        // instead, which keeps both saved locations.
        FieldSystem_EnterLocation(fieldSystem, &current);
        FieldSystem_LoadMatrixAndTerrain(fieldSystem);
        FieldFlow_CreatePlayerAndObjects(fieldSystem);
        break;
    }
    case 1:
        FieldTask_OpenMapAndFadeIn(task);
        break;
    default:
        return 1;
    }
    ++*state;
    return 0;
}

s32 ContinueTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        FieldSystem_EnterLocation(fieldSystem, nullptr);
        FieldSystem_LoadMatrixAndTerrain(fieldSystem);
        FieldFlow_CreatePlayerAndObjects(fieldSystem);
        break;
    case 1:
        FieldTask_OpenMapAndFadeIn(task);
        break;
    default:
        return 1;
    }
    ++*state;
    return 0;
}

// The union room, where a reset in it or at one of its doors comes back to.
constexpr Location kLinkRoomArrival = { 466, -1, 8, 14, 0 };
constexpr s32 kLinkRoomDoorX = 7;
constexpr s32 kLinkRoomDoorZ = 6;

s32 AfterResetTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        // The place the player was saved at becomes the previous location, as the arrival replaces
        // it as the current one.
        FieldSystem_EnterLocation(fieldSystem, &kLinkRoomArrival);
        FieldSystem_LoadMatrixAndTerrain(fieldSystem);
        FieldFlow_CreatePlayerAndObjects(fieldSystem);
        break;
    case 1:
        FieldTask_OpenMapAndFadeIn(task);
        break;
    default:
        return 1;
    }
    ++*state;
    return 0;
}

const FieldEntryFlows kFlows = { FieldFlow_StartNewGame, FieldFlow_StartContinue, FieldFlow_StartAfterReset };

} // namespace

void FieldFlow_CreatePlayerAndObjects(FieldSystem *fieldSystem)
{
    FieldSystem_CreatePlayerAndObjects(fieldSystem);
    // The queries are attached after the creation call, and skipped when there is no manager to
    // hold them.
    if (auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager)) {
        MapObjectManager_SetHeightQuery(manager, ObjectHeight);
        MapObjectManager_SetTerrainQueries(manager, TerrainAttributes_GetBehavior, FieldSystem_IsTerrainBlocked);
    }
}

void FieldFlow_StartNewGame(FieldSystem *fieldSystem)
{
    fieldSystem->locationMode = LOCATION_MODE_NORMAL;
    // The script runs before the task is started, so the task's first phase reads the location as
    // the script left it.
    FieldSystem_RunNewGameScript(fieldSystem);
    FieldTask_Start(fieldSystem, NewGameTask, nullptr);
}

void FieldFlow_StartContinue(FieldSystem *fieldSystem)
{
    fieldSystem->locationMode = LOCATION_MODE_NORMAL;
    FieldTask_Start(fieldSystem, ContinueTask, nullptr);
}

void FieldFlow_StartAfterReset(FieldSystem *fieldSystem)
{
    const Location *saved = fieldSystem->location;
    const u32 map = static_cast<u32>(saved->mapId);
    const bool atDoor = MapHeader_IsLinkRoomEntranceMap(map) && saved->x == kLinkRoomDoorX && saved->z == kLinkRoomDoorZ;
    // On an entrance map only the exact tile (7, 6) counts; a player saved one tile away, at (7,
    // 7), continues as usual.
    if (!MapHeader_IsLinkRoomMap(map) && !atDoor) {
        FieldFlow_StartContinue(fieldSystem);
        return;
    }
    // This mode lasts through the map load, because FieldSystem_UpdateLocationMode only resets the
    // alternate-world mode.
    fieldSystem->locationMode = LOCATION_MODE_UNION_ROOM;
    FieldTask_Start(fieldSystem, AfterResetTask, nullptr);
}

void FieldFlow_Register()
{
    FieldProcess_SetEntryFlows(&kFlows);
}

void FieldSystem_EnterLocation(FieldSystem *fieldSystem, const Location *location)
{
    FieldSaveState *state = StateOf(fieldSystem);
    // The current location is saved as the previous one before it is overwritten. The argument
    // must therefore not point at the stored previous location, which the first copy replaces.
    if (location != nullptr) {
        *FieldSaveState_GetPreviousLocation(state) = *FieldSaveState_GetCurrentLocation(state);
        *FieldSaveState_GetCurrentLocation(state) = *location;
    }
    Location *current = FieldSaveState_GetCurrentLocation(state);
    MapEvents_Load(fieldSystem, static_cast<u32>(current->mapId));
    if (current->warpId == -1) {
        return;
    }
    // Other negative ids are turned away before the cast, which would make them huge indexes. They
    // end like a missing warp, with the tile unchanged.
    const WarpEvent *warp = current->warpId >= 0 ? MapEvents_GetWarp(fieldSystem, static_cast<u32>(current->warpId))
                                                 : nullptr;
    if (warp == nullptr) {
        return;
    }
    current->x = warp->x;
    current->z = warp->z;
    if (warp->destWarpId == WARP_TO_SPECIAL_LOCATION) {
        FieldSaveState_SetSpecialLocation(state, FieldSaveState_GetEntranceLocation(state));
    }
}

void FieldSystem_UpdateLocationMode(FieldSystem *fieldSystem)
{
    const s32 map = fieldSystem->location->mapId;
    // Entering map 326 sets the alternate-world mode, and leaving it for map 400 sets normal
    // again. Any other mode passes through an ordinary map unchanged.
    if ((map >= kPreloadedMapFirst && map <= kPreloadedMapLast) || map == kPreloadedMapOther) {
        fieldSystem->locationMode = LOCATION_MODE_ALTERNATE_WORLD;
    } else if (fieldSystem->locationMode == LOCATION_MODE_ALTERNATE_WORLD) {
        fieldSystem->locationMode = LOCATION_MODE_NORMAL;
    }
}

void FieldSystem_LoadMatrixAndTerrain(FieldSystem *fieldSystem)
{
    // The mode has to be settled for the new map first, since the row applied at the end depends
    // on it. The map id comes from the field system's location, so the location must be entered
    // before this call.
    FieldSystem_UpdateLocationMode(fieldSystem);
    MapMatrix_Load(static_cast<u32>(fieldSystem->location->mapId), fieldSystem->mapMatrix);
    FieldSystem_ApplyLocationModeRow(fieldSystem);
}
