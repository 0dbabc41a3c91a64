/*
 * Moves the player from one map to another, by door-style warp, flight, spin or link room. Each
 * flow is a field task that is run repeatedly: it does one step, raises the state in its heap
 * environment and returns 0, and at the end it frees the environment and returns 1. The flows
 * differ in how they leave and arrive, but share the middle: close the map, swap it through a
 * child task, wait for the old music to fade, start the new music, open the map. The swap refuses
 * to run while the map process is running, so closing must come first.
 */
#include "game/field_events/warps/map_change.h"

#include "game/field/encounters/grass_radar.h"
#include "game/field/map/map_matrix.h"
#include "game/field/player/player_actions.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/map_entry_hooks.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/clock/field_clock.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/field_events/warps/flight_arrival.h"
#include "game/field_events/warps/map_entry.h"
#include "game/field_events/warps/spin_warp.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_visitors.h"
#include "game/scripts/engine/script_manager.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

constexpr s32 kFacingUp = 0;
constexpr s32 kLinkRoomX = 8;
constexpr s32 kLinkRoomZ = 14;
constexpr u32 kSpinOut = 1;
constexpr u32 kSpinIn = 0;
constexpr u32 kFormWalking = 0;
// Matrix sizes come in cells while locations are in tiles, so sizes are multiplied by this before
// the two are compared.
constexpr s32 kTilesPerCell = 32;

// Environment of the swap tasks and the plain warps. Each task holds its own copy of the
// destination, so a child can free its environment while the parent goes on reading its own.
struct LocationEnv {
    u32 state;
    Location location;
};

// Shared by the fly warp and its arrival children. Only the fly warp advances state and frees the
// block; the children borrow it.
struct FlyEnv {
    u32 state;
    FlightArrival *arrival;
    Location location;
};

struct SpinWarpEnv {
    u32 state;
    u32 spinKind;
    FlightArrival *arrival;
    Location location;
};

// done is written from outside: its address goes to the spin task, so this block must stay
// allocated until that task has reported.
struct SpinEnv {
    u32 state;
    u32 done;
    Location location;
};

// Returns a zeroed environment, so each flow begins at state 0 with done clear and arrival null.
// On a failed allocation it reports and returns null, which CallWith and StartWith accept.
template <typename Env>
Env *NewEnv()
{
    auto *env = static_cast<Env *>(Heap_AllocFromTail(MAP_CHANGE_ENV_HEAP, sizeof(Env)));
    if (env == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    *env = {};
    return env;
}

// Takes over env: the called task frees it through Finish, or it is freed here when the call
// fails. A null env calls nothing, so callers can pass a failed allocation straight on.
template <typename Env>
void CallWith(FieldTask *task, FieldTaskFunc function, Env *env)
{
    if (env != nullptr && FieldTask_Call(task, function, env) == nullptr) {
        Heap_Free(env);
    }
}

// The same ownership rule as CallWith, for flows begun from the field system and not from a
// running task.
template <typename Env>
void StartWith(FieldSystem *fieldSystem, FieldTaskFunc function, Env *env)
{
    if (env != nullptr && FieldTask_Start(fieldSystem, function, env) == nullptr) {
        Heap_Free(env);
    }
}

// Ends a flow: the 1 it returns tells the task system the task is over. The environment is gone
// afterwards, so callers return this result directly.
s32 Finish(void *env)
{
    Heap_Free(env);
    return 1;
}

// The arrival tile stays on the new matrix whatever the events said.
void ClampIntoMatrix(FieldSystem *fieldSystem)
{
    Location *current = fieldSystem->location;
    // With a matrix 2 cells wide the width is 64 tiles: x = 70 becomes 63, x = -3 becomes 0, and 0
    // to 63 stay as they are.
    const s32 width = MapMatrix_GetWidth(fieldSystem->mapMatrix) * kTilesPerCell;
    const s32 height = MapMatrix_GetHeight(fieldSystem->mapMatrix) * kTilesPerCell;
    // Without a size there is no last tile to clamp to, and width - 1 would give -1, so the origin
    // is used.
    if (width <= 0 || height <= 0) {
        current->x = current->z = 0;
        return;
    }
    current->x = current->x < 0 ? 0 : (current->x >= width ? width - 1 : current->x);
    current->z = current->z < 0 ? 0 : (current->z >= height ? height - 1 : current->z);
}

bool MusicFading()
{
    return Sound_GetFadeCounter() != 0;
}

// Swaps map, matrix and terrain over three runs: free the old objects and terrain, load the new
// map, create the player and objects. The objects come last because they are placed in the map
// that the middle step loads.
s32 ChangeMapTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<LocationEnv *>(FieldTask_GetEnv(task));
    switch (env->state) {
    case 0:
        FieldSystem_FreePlayerAndObjects(fieldSystem);
        FieldSystem_FreeTerrain(fieldSystem);
        break;
    case 1:
        FieldSystem_EnterLocation(fieldSystem, &env->location);
        FieldSystem_LoadMatrixAndTerrain(fieldSystem);
        // Must follow the load, since it reads the size of the new matrix, and precede creating
        // the player, so that the player is built from the clamped position.
        ClampIntoMatrix(fieldSystem);
        FieldSystem_OnMapChange(fieldSystem, 0);
        GrassRadar_Reset(FieldSystem_GetGrassRadar(fieldSystem));
        break;
    default:
        FieldFlow_CreatePlayerAndObjects(fieldSystem);
        return Finish(env);
    }
    ++env->state;
    return 0;
}

// The lighter swap: terrain and matrix stay loaded, so nothing is clamped and the destination has
// to lie inside the present matrix. The on-map-change level script is run directly here.
s32 ChangeMapKeepMatrixTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<LocationEnv *>(FieldTask_GetEnv(task));
    switch (env->state) {
    case 0:
        FieldSystem_FreePlayerAndObjects(fieldSystem);
        break;
    case 1:
        FieldSystem_EnterLocation(fieldSystem, &env->location);
        FieldSystem_RunLevelScript(fieldSystem, LEVEL_SCRIPT_ON_MAP_CHANGE);
        break;
    default:
        FieldFlow_CreatePlayerAndObjects(fieldSystem);
        return Finish(env);
    }
    ++env->state;
    return 0;
}

void CallChange(FieldTask *task, FieldTaskFunc function, const Location *location)
{
    // Swapping frees the player, objects and possibly terrain that a running map would still use.
    // The request is reported and dropped, and the calling task continues without a change.
    if (FieldSystem_IsMapProcessRunning(FieldTask_GetFieldSystem(task))) {
        Debug_AssertFailed();
        return;
    }
    auto *env = NewEnv<LocationEnv>();
    if (env != nullptr) {
        // A copy is needed because the child runs after this returns, and FieldTask_ChangeMapTo
        // passes a local that is gone by then.
        env->location = *location;
    }
    CallWith(task, function, env);
}

// The door-style warp; the special room reopens without the fade-in.
s32 WarpSteps(FieldTask *task, bool fadeIn)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<LocationEnv *>(FieldTask_GetEnv(task));
    switch (env->state) {
    case 0:
        FieldSound_PlayEffect(WARP_DOOR_SOUND);
        FieldMusic_FadeOutForMap(fieldSystem, env->location.mapId);
        FieldTask_FadeOutAndCloseMap(task);
        break;
    case 1:
        FieldTask_ChangeMap(task, &env->location);
        break;
    case 2:
        // Returning before the increment repeats state 2 on the next run, so the new map's music
        // starts only once the fade counter has reached 0.
        if (MusicFading()) {
            return 0;
        }
        FieldMusic_PlayForMap(fieldSystem, env->location.mapId);
        if (fadeIn) {
            FieldTask_OpenMapAndFadeIn(task);
        } else {
            FieldTask_OpenMap(task);
        }
        break;
    default:
        return Finish(env);
    }
    ++env->state;
    return 0;
}

s32 WarpTask(FieldTask *task)
{
    return WarpSteps(task, true);
}

s32 SpecialRoomTask(FieldTask *task)
{
    return WarpSteps(task, false);
}

s32 WarpWithoutFadeTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<LocationEnv *>(FieldTask_GetEnv(task));
    switch (env->state) {
    case 0:
        FieldMusic_FadeOutForMap(fieldSystem, env->location.mapId);
        FieldTask_CloseMap(task);
        break;
    case 1:
        FieldTask_ChangeMap(task, &env->location);
        break;
    case 2:
        if (MusicFading()) {
            return 0;
        }
        FieldMusic_PlayForMap(fieldSystem, env->location.mapId);
        FieldTask_OpenMap(task);
        break;
    default:
        return Finish(env);
    }
    ++env->state;
    return 0;
}

// The arrival child of flights and spin warps, over the flow's environment.
s32 WaitFlightArrival(FieldTask *task)
{
    auto *env = static_cast<FlyEnv *>(FieldTask_GetEnv(task));
    // Polls until the animation is done. When the pool was full, arrival is null, which both calls
    // here accept.
    if (!FlightArrival_IsDone(env->arrival)) {
        return 0;
    }
    FlightArrival_End(env->arrival);
    env->arrival = nullptr;
    return 1;
}

s32 FlightArrivalTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<FlyEnv *>(FieldTask_GetEnv(task));
    // Progress is kept in the task's own state, because env->state belongs to FlyWarpTask, which
    // shares this environment and has already moved it on to 3.
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        FieldTask_OpenMap(task);
        break;
    case 1: {
        FieldSystem_ShowAreaNamePopup(fieldSystem);
        // The arrival needs a running map for the player and the scene. Without one it is skipped,
        // but the state still advances, so the warp comes to its end.
        if (!FieldSystem_IsMapProcessRunning(fieldSystem)) {
            Debug_AssertFailed();
            break;
        }
        const u32 gender = PlayerAvatar_GetGender(FieldSystem_GetPlayerAvatar(fieldSystem));
        env->arrival = FlightArrival_Start(fieldSystem, gender);
        FieldTask_Call(task, WaitFlightArrival, env);
        break;
    }
    default:
        return 1;
    }
    ++*state;
    return 0;
}

s32 SpinWarpArrivalTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<SpinWarpEnv *>(FieldTask_GetEnv(task));
    // Uses the task's own state for the same reason as FlightArrivalTask: env->state is the
    // parent's counter.
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        FieldTask_OpenMap(task);
        break;
    case 1:
        FieldSystem_ShowAreaNamePopup(fieldSystem);
        if (!FieldSystem_IsMapProcessRunning(fieldSystem)) {
            Debug_AssertFailed();
            break;
        }
        SpinWarp_CallArrival(task, env->spinKind);
        break;
    default:
        return 1;
    }
    ++*state;
    return 0;
}

// States 0 and 1 of flights and spin warps: close, walk, change.
template <typename Env>
bool FlightDeparture(FieldTask *task, Env *env)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    // True means this call handled the state and the caller should just advance it. From state 2
    // on it returns false and the caller takes over: 0 closes, 1 changes, 2 starts music and
    // arrival, 3 finishes.
    if (env->state == 0) {
        FieldMusic_FadeOutForMap(fieldSystem, env->location.mapId);
        FieldTask_CloseMap(task);
        return true;
    }
    if (env->state == 1) {
        // The form is reset before the change because ChangeMapTask frees the player in its first
        // step. With no avatar there is nothing to reset.
        if (PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem)) {
            PlayerAvatar_SetForm(avatar, kFormWalking);
        }
        FieldTask_ChangeMap(task, &env->location);
        return true;
    }
    return false;
}

s32 FlyWarpTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<FlyEnv *>(FieldTask_GetEnv(task));
    if (!FlightDeparture(task, env)) {
        if (env->state != 2) {
            // State 3 is reached only after the arrival child has returned, so nothing still uses
            // the shared environment when it is freed.
            return Finish(env);
        }
        if (MusicFading()) {
            return 0;
        }
        FieldMusic_PlayForMap(fieldSystem, env->location.mapId);
        FieldSystem_OnFlyArrival(fieldSystem);
        FieldTask_Call(task, FlightArrivalTask, env);
    }
    ++env->state;
    return 0;
}

s32 SpinWarpTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<SpinWarpEnv *>(FieldTask_GetEnv(task));
    if (!FlightDeparture(task, env)) {
        if (env->state != 2) {
            return Finish(env);
        }
        if (MusicFading()) {
            return 0;
        }
        FieldMusic_PlayForMap(fieldSystem, env->location.mapId);
        // Kinds below SPIN_KIND_FLY_BOOKKEEPING only clear the catching zone flag, and that kind
        // itself gets the same bookkeeping as a flight. A higher kind is reported, yet the arrival
        // still plays.
        if (env->spinKind == SPIN_KIND_FLY_BOOKKEEPING) {
            FieldSystem_OnFlyArrival(fieldSystem);
        } else if (env->spinKind < SPIN_KIND_FLY_BOOKKEEPING) {
            FieldSystem_ClearFlag(fieldSystem, SYSFLAG_IN_CATCHING_ZONE);
        } else {
            Debug_AssertFailed();
        }
        FieldTask_Call(task, SpinWarpArrivalTask, env);
    }
    ++env->state;
    return 0;
}

// How a map change leaves the old map and arrives on the new one; the
// steps between (close, change, music, open) are the same for all of them.
struct Transition {
    bool musicBeforeLeaving; // the music fades as the leaving starts, not once it ended
    bool spinOut;            // spin out, else fade the screen out
    bool spinIn;             // spin in, else fade the screen in
};

// Runs one of the three flows chosen by the flags. Fades are called as children, so the next state
// begins after them; spins run as separate tasks, so the state after one has to poll done.
s32 TransitionSteps(FieldTask *task, const Transition &how)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<SpinEnv *>(FieldTask_GetEnv(task));
    switch (env->state) {
    case 0:
        if (how.musicBeforeLeaving) {
            FieldMusic_FadeOutForMap(fieldSystem, env->location.mapId);
        }
        if (how.spinOut) {
            SpinWarp_StartTask(fieldSystem, kSpinOut, &env->done);
        } else {
            FieldTask_FadeOut(task);
        }
        break;
    case 1:
        // Closing the map during the spin would take the player away from under it, so this state
        // repeats until done is set.
        if (how.spinOut && env->done == 0) {
            return 0;
        }
        if (!how.musicBeforeLeaving) {
            FieldMusic_FadeOutForMap(fieldSystem, env->location.mapId);
        }
        FieldTask_CloseMap(task);
        break;
    case 2:
        FieldTask_ChangeMap(task, &env->location);
        break;
    case 3:
        if (MusicFading()) {
            return 0;
        }
        FieldMusic_PlayForMap(fieldSystem, env->location.mapId);
        FieldTask_OpenMap(task);
        break;
    case 4:
        if (how.spinIn) {
            // After a spin out, done still holds the finished value. Left uncleared, state 5 would
            // take the spin in as over at once.
            env->done = 0;
            SpinWarp_StartTask(fieldSystem, kSpinIn, &env->done);
        } else {
            FieldTask_FadeIn(task);
        }
        break;
    case 5:
        // A fade in was a child and has ended by now, so the flow finishes here. A spin in is
        // waited for first, then the flow finishes in state 6.
        if (!how.spinIn) {
            return Finish(env);
        }
        if (env->done == 0) {
            return 0;
        }
        break;
    default:
        return Finish(env);
    }
    ++env->state;
    return 0;
}

// The music starts to fade only when the spin out has ended, in state 1.
s32 SpinningWarpTask(FieldTask *task)
{
    return TransitionSteps(task, { .musicBeforeLeaving = false, .spinOut = true, .spinIn = true });
}

s32 EnterLinkRoomTask(FieldTask *task)
{
    return TransitionSteps(task, { .musicBeforeLeaving = true, .spinOut = false, .spinIn = true });
}

s32 LeaveLinkRoomTask(FieldTask *task)
{
    return TransitionSteps(task, { .musicBeforeLeaving = true, .spinOut = true, .spinIn = false });
}

FieldSaveState *StateOf(FieldSystem *fieldSystem)
{
    return SaveData_GetFieldSaveState(fieldSystem->saveData);
}

} // namespace

void FieldTask_ChangeMap(FieldTask *task, const Location *location)
{
    CallChange(task, ChangeMapTask, location);
}

void FieldTask_ChangeMapTo(FieldTask *task, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction)
{
    Location location;
    Location_Set(&location, mapId, warpId, x, z, direction);
    FieldTask_ChangeMap(task, &location);
}

// Takes the same precondition as FieldTask_ChangeMap: the map has to be closed already.
void FieldTask_ChangeMapKeepMatrix(FieldTask *task, const Location *location)
{
    CallChange(task, ChangeMapKeepMatrixTask, location);
}

void FieldTask_Warp(FieldTask *task, const Location *location)
{
    auto *env = NewEnv<LocationEnv>();
    if (env != nullptr) {
        env->location = *location;
    }
    CallWith(task, WarpTask, env);
}

// Returns the player to the place recorded by FieldTask_WarpToSpecialRoom or
// FieldTask_EnterLinkRoom.
void FieldTask_WarpToSpecialLocation(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    fieldSystem->locationMode = LOCATION_MODE_NORMAL;
    FieldTask_Warp(task, FieldSaveState_GetSpecialLocation(StateOf(fieldSystem)));
}

void FieldTask_WarpToSpecialRoom(FieldTask *task, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    // Allocated first, so that running out of memory leaves the saved return place and the
    // location mode untouched.
    auto *env = NewEnv<LocationEnv>();
    if (env == nullptr) {
        return;
    }
    Location special;
    // The player's position has to be recorded now, since the warp frees the player and enters
    // another location.
    Location_FromPlayer(&special, fieldSystem);
    FieldSaveState_SetSpecialLocation(StateOf(fieldSystem), &special);
    fieldSystem->locationMode = LOCATION_MODE_LINK_ROOM;
    Location_Set(&env->location, mapId, warpId, x, z, direction);
    CallWith(task, SpecialRoomTask, env);
}

void FieldTask_WarpWithoutFade(FieldTask *task, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction)
{
    auto *env = NewEnv<LocationEnv>();
    if (env != nullptr) {
        Location_Set(&env->location, mapId, warpId, x, z, direction);
    }
    CallWith(task, WarpWithoutFadeTask, env);
}

void FieldTask_EnterLinkRoom(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = NewEnv<SpinEnv>();
    if (env == nullptr) {
        return;
    }
    Location special;
    Location_FromPlayer(&special, fieldSystem);
    FieldSaveState_SetSpecialLocation(StateOf(fieldSystem), &special);
    // The union room context is opened before the warp starts and stays until
    // FieldSystem_LeaveLinkRoom closes it.
    FieldSystem_OpenUnionRoom(fieldSystem);
    fieldSystem->locationMode = LOCATION_MODE_UNION_ROOM;
    // The arrival tile is given directly as 8, 14, with -1 in place of a warp id.
    Location_Set(&env->location, LINK_ROOM_MAP, -1, kLinkRoomX, kLinkRoomZ, kFacingUp);
    CallWith(task, EnterLinkRoomTask, env);
}

void FieldTask_ChangeToFlyWarp(FieldTask *task, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction)
{
    auto *env = NewEnv<FlyEnv>();
    if (env == nullptr) {
        return;
    }
    Location_Set(&env->location, mapId, warpId, x, z, direction);
    FieldTask_Change(task, FlyWarpTask, env);
}

void FieldTask_ChangeToSpinWarp(FieldTask *task, const Location *location, u32 spinKind)
{
    auto *env = NewEnv<SpinWarpEnv>();
    if (env == nullptr) {
        return;
    }
    env->spinKind = spinKind;
    env->location = *location;
    FieldTask_Change(task, SpinWarpTask, env);
}

void FieldSystem_StartFlyWarp(FieldSystem *fieldSystem, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction)
{
    auto *env = NewEnv<FlyEnv>();
    if (env != nullptr) {
        Location_Set(&env->location, mapId, warpId, x, z, direction);
    }
    StartWith(fieldSystem, FlyWarpTask, env);
}

void FieldSystem_StartSpinningWarp(FieldSystem *fieldSystem, s32 mapId, s32 warpId)
{
    auto *env = NewEnv<SpinEnv>();
    if (env != nullptr) {
        const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
        // The player keeps the present facing through the spin, or faces 0 without an avatar. The
        // tile is passed as 0, 0 beside the warp id.
        Location_Set(&env->location, mapId, warpId, 0, 0, avatar != nullptr ? PlayerAvatar_GetDirection(avatar) : 0);
    }
    StartWith(fieldSystem, SpinningWarpTask, env);
}

void FieldSystem_OpenUnionRoom(FieldSystem *fieldSystem)
{
    // An open room is kept, so a second call changes nothing and does not leak the first context.
    if (fieldSystem == nullptr || fieldSystem->unionRoomState != nullptr) {
        return;
    }
    // The room comes first because the visitors are built on it.
    UnionRoom *room = UnionRoom_New(fieldSystem, fieldSystem->saveData);
    fieldSystem->unionRoomState = room;
    fieldSystem->unionRoomPlayers = UnionRoomVisitors_New(room);
}

void FieldSystem_CloseUnionRoom(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr) {
        return;
    }
    // The context ends the link and frees itself; the field forgets it now.
    UnionRoom_End(static_cast<UnionRoom *>(fieldSystem->unionRoomState));
    UnionRoomVisitors_Free(static_cast<UnionRoomVisitors *>(fieldSystem->unionRoomPlayers));
    // Clearing the pointers lets FieldSystem_OpenUnionRoom make a new room later, as it does
    // nothing while unionRoomState is set.
    fieldSystem->unionRoomState = nullptr;
    fieldSystem->unionRoomPlayers = nullptr;
}

// Counterpart of FieldTask_EnterLinkRoom: closes the room, restores the normal mode and starts the
// warp back to the recorded place.
void FieldSystem_LeaveLinkRoom(FieldSystem *fieldSystem)
{
    FieldSystem_CloseUnionRoom(fieldSystem);
    fieldSystem->locationMode = LOCATION_MODE_NORMAL;
    auto *env = NewEnv<SpinEnv>();
    if (env != nullptr) {
        env->location = *FieldSaveState_GetSpecialLocation(StateOf(fieldSystem));
    }
    StartWith(fieldSystem, LeaveLinkRoomTask, env);
}

s32 LinkReception_IsAbortRequested()
{
    return 0;
}
