/*
 * Brings the player into the overworld by one of three flows, each a top field task that keeps its
 * step in the task's state and does one step per call. The start functions set the location mode
 * and start the task; the task then enters a location, builds or restores the player and objects,
 * and opens the map. Entering afresh and restoring are separate paths, but both end by giving the
 * object manager its terrain queries. FieldFlow_Register must run before the field process can use
 * the flows.
 */
#include "game/field_events/tasks/field_flow.h"

#include "game/data/blocks/block_access.h"
#include "game/data/records/journal.h"
#include "game/data/underground/underground_record_stand_ins.h"
#include "game/field/menu/field_apps.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_actions.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/clock/field_clock.h"
#include "game/field_events/encounters/encounter_hooks.h"
#include "game/field_events/scenes/field_move_uses.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/field_events/warps/map_change.h"
#include "game/field_events/warps/map_entry.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

// Today's journal page while the journal is enabled, else none.
JournalPage *TodayPage(FieldSystem *fieldSystem)
{
    return Journal_GetTodayPage(SaveData_GetJournal(fieldSystem->saveData),
        FieldSystem_CheckFlag(fieldSystem, FLAG_JOURNAL_ENABLED) ? 1 : 0);
}

// The objects take their heights from the map's terrain operations.
int ObjectHeight(FieldSystem *fieldSystem, const FixedVec3 *position, s32 *height, u8 *kind)
{
    u8 found = TERRAIN_HEIGHT_NONE;
    const s32 value = TerrainOps_GetHeight(fieldSystem, position->y, position->x, position->z, &found);
    if (found == TERRAIN_HEIGHT_NONE) {
        return 0;
    }
    *height = value;
    *kind = found;
    return 1;
}

// Has to follow the creation or restoring of the objects, since the queries are stored on the
// manager; without a manager nothing is set.
void UseMapTerrain(FieldSystem *fieldSystem)
{
    if (auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager)) {
        MapObjectManager_SetHeightQuery(manager, ObjectHeight);
        MapObjectManager_SetTerrainQueries(manager, TerrainAttributes_GetBehavior, FieldSystem_IsTerrainBlocked);
    }
}

// The order matters: the location is settled before the matrix and terrain are loaded for it, and
// the objects come last because their queries ask that terrain.
void EnterAfresh(FieldSystem *fieldSystem, const Location *location)
{
    FieldSystem_EnterLocation(fieldSystem, location);
    FieldSystem_LoadMatrixAndTerrain(fieldSystem);
    FieldSystem_OnMapChange(fieldSystem, 0);
    FieldFlow_CreatePlayerAndObjects(fieldSystem);
}

s32 NewGameTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0: {
        // A copy is passed so that the argument does not point into the field system's own
        // location while that is being entered.
        const Location current = *fieldSystem->location;
        EnterAfresh(fieldSystem, &current);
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

// The values are not in running order: with the journal shown the task goes 0, 4, 1, 2, 3, and
// without it 0, 1, 2, 3. Only CONTINUE_OPEN reaches the shared increment, so 3 must stay the value
// after 2.
enum ContinueState : u32 {
    CONTINUE_JOURNAL_CHECK = 0,
    CONTINUE_ENTER = 1,
    CONTINUE_OPEN = 2,
    CONTINUE_DONE = 3,
    CONTINUE_WAIT_JOURNAL = 4,
};

void ContinueEnter(FieldSystem *fieldSystem)
{
    fieldSystem->journalPage = TodayPage(fieldSystem);
    if (FieldSystem_CheckFlag(fieldSystem, FLAG_ENTER_SPECIAL_LOCATION)) {
        if (FieldSystem_IsAtLinkCounter(fieldSystem)) {
            FieldSystem_SetLinkCounterReturn(fieldSystem);
        }
        // Cleared before the entry, so the special location is used once and a later continue
        // restores the saved place unless the flag is set again.
        FieldSystem_ClearFlag(fieldSystem, FLAG_ENTER_SPECIAL_LOCATION);
        const Location special = *FieldSaveState_GetSpecialLocation(SaveData_GetFieldSaveState(fieldSystem->saveData));
        EnterAfresh(fieldSystem, &special);
    } else {
        // The null location stands for the saved place. This path restores the objects and leaves
        // out FieldSystem_OnMapChange, which a fresh entry runs.
        FieldSystem_EnterLocation(fieldSystem, nullptr);
        FieldSystem_LoadMatrixAndTerrain(fieldSystem);
        FieldSystem_UpdateClock(fieldSystem);
        FieldFlow_RestorePlayerAndObjects(fieldSystem);
    }
    FieldSystem_JournalArrival(fieldSystem);
    Roamers_MoveAll(fieldSystem);
}

s32 ContinueTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case CONTINUE_JOURNAL_CHECK:
        UndergroundRecord_OnContinue(fieldSystem->saveData);
        if (FieldSystem_CheckFlag(fieldSystem, FLAG_JOURNAL_ENABLED) && Journal_IsStale(SaveData_GetJournal(fieldSystem->saveData), 1)) {
            FieldSystem_StartJournalApp(fieldSystem);
            *state = CONTINUE_WAIT_JOURNAL;
            return 0;
        }
        // Without the journal the entry follows in the same frame.
        *state = CONTINUE_ENTER;
        [[fallthrough]];
    case CONTINUE_ENTER:
        ContinueEnter(fieldSystem);
        *state = CONTINUE_OPEN;
        return 0;
    case CONTINUE_WAIT_JOURNAL:
        // The entry waits until the journal's process has gone; the state changes here and
        // ContinueEnter runs on the next call.
        if (!FieldSystem_IsAnyProcessRunning(fieldSystem)) {
            *state = CONTINUE_ENTER;
        }
        return 0;
    case CONTINUE_OPEN:
        FieldTask_OpenMapAndFadeIn(task);
        break;
    default:
        return 1;
    }
    ++*state;
    return 0;
}

// Lives on the heap for the whole task because the spin warp writes its end through a pointer to
// state.
struct AfterResetEnv {
    u32 state;
    Location location;
};

constexpr Location kLinkRoomArrival = { LINK_ROOM_MAP, -1, 8, 14, 0 };

s32 AfterResetTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<AfterResetEnv *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    // Both screens are made black before anything loads, so the room is not seen until the map is
    // opened in step 2.
    case 0:
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_MAIN, SCREEN_WIPE_BLACK);
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
        UndergroundRecord_OnContinue(fieldSystem->saveData);
        fieldSystem->journalPage = TodayPage(fieldSystem);
        break;
    case 1:
        EnterAfresh(fieldSystem, &env->location);
        FieldSystem_JournalSpecialArrival(fieldSystem);
        break;
    case 2:
        FieldSystem_OpenUnionRoom(fieldSystem);
        FieldTask_OpenMap(task);
        break;
    case 3:
        // Zeroed before the warp starts, because step 4 takes any other value as its end.
        env->state = 0;
        SpinWarp_StartTask(fieldSystem, 0, &env->state);
        break;
    case 4:
        if (env->state == 0) {
            return 0;
        }
        break;
    default:
        // Freed only now, after step 4 has seen the warp finish; freeing it sooner would leave the
        // warp with a dangling pointer.
        Heap_Free(env);
        return 1;
    }
    ++*state;
    return 0;
}

// Static, since the field process is given its address and not a copy at registration.
const FieldEntryFlows kFlows = { FieldSystem_StartNewGame, FieldSystem_StartContinue,
    FieldSystem_StartContinueAfterReset };

} // namespace

void FieldFlow_CreatePlayerAndObjects(FieldSystem *fieldSystem)
{
    FieldSystem_CreatePlayerAndObjects(fieldSystem);
    UseMapTerrain(fieldSystem);
}

void FieldFlow_RestorePlayerAndObjects(FieldSystem *fieldSystem)
{
    FieldSystem_RestorePlayerAndObjects(fieldSystem);
    UseMapTerrain(fieldSystem);
}

void FieldSystem_StartNewGame(FieldSystem *fieldSystem)
{
    // The mode is set and the script run before the task starts, so NewGameTask reads the location
    // as the script left it.
    fieldSystem->locationMode = LOCATION_MODE_NORMAL;
    FieldSystem_RunNewGameScript(fieldSystem);
    FieldTask_Start(fieldSystem, NewGameTask, nullptr);
}

void FieldSystem_StartContinue(FieldSystem *fieldSystem)
{
    fieldSystem->locationMode = LOCATION_MODE_NORMAL;
    FieldTask_Start(fieldSystem, ContinueTask, nullptr);
}

void FieldSystem_StartContinueAfterReset(FieldSystem *fieldSystem)
{
    // In the link room the task starts directly. At a counter the return is recorded and flag 2406
    // set first; anywhere else this is an ordinary continue.
    if (fieldSystem->location->mapId != LINK_ROOM_MAP) {
        if (!FieldSystem_IsAtLinkCounter(fieldSystem)) {
            FieldSystem_StartContinue(fieldSystem);
            return;
        }
        FieldSystem_SetLinkCounterReturn(fieldSystem);
        FieldSystem_SetFlag(fieldSystem, FLAG_ENTER_SPECIAL_LOCATION);
    }
    auto *env = static_cast<AfterResetEnv *>(Heap_AllocFromTail(FIELD_FLOW_ENV_HEAP, sizeof(AfterResetEnv)));
    if (env == nullptr) {
        Debug_AssertFailed();
        // If the counter branch was taken, flag 2406 is already set, so this continue goes to the
        // special location.
        FieldSystem_StartContinue(fieldSystem);
        return;
    }
    *env = { 0, kLinkRoomArrival };
    fieldSystem->locationMode = LOCATION_MODE_UNION_ROOM;
    // Once started, the task owns env and frees it in its last step; when the start fails it is
    // still owned here.
    if (FieldTask_Start(fieldSystem, AfterResetTask, env) == nullptr) {
        Heap_Free(env);
    }
}

void FieldFlow_Register()
{
    FieldProcess_SetEntryFlows(&kFlows);
    FieldMove_RegisterUses();
}
