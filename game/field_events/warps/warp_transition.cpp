/*
 * Moves the player to another map as one field task. WarpTransition_Start checks its arguments,
 * allocates the work and starts WarpTransitionTask, whose state counter runs the leave step,
 * close, change, open, the after-load step and the arrive step in that order. The row of
 * kKindSteps for the kind supplies the steps. Leave and arrive steps run as child tasks on the
 * same work block, so they share its subState, which the parent sets back to 0 before each of
 * them. A step returns 0 to be run again and 1 when it has finished.
 */
#include "game/field_events/warps/warp_transition.h"

#include "game/field/map/map_header.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/field_input.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/field_events/warps/door_sequence.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

constexpr s32 kFacingLeft = 2;
constexpr s32 kFacingRight = 3;
constexpr u32 kWalkLeft = 10;
constexpr u32 kWalkRight = 11;
constexpr s32 kTile = 0x10000;

WarpTransitionWork *WorkOf(FieldTask *task)
{
    return static_cast<WarpTransitionWork *>(FieldTask_GetEnv(task));
}

PlayerAvatar *AvatarOf(FieldTask *task)
{
    return FieldSystem_GetPlayerAvatar(FieldTask_GetFieldSystem(task));
}

MapObject *PlayerOf(FieldTask *task)
{
    PlayerAvatar *avatar = AvatarOf(task);
    return avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
}

// Falls back to 1 without an avatar; that is neither 2 nor 3, so SideWalk then gives no walk.
s32 FacingOf(FieldTask *task)
{
    PlayerAvatar *avatar = AvatarOf(task);
    return avatar != nullptr ? PlayerAvatar_GetDirection(avatar) : 1;
}

void SetPlayerHidden(FieldTask *task, u32 hidden)
{
    if (MapObject *player = PlayerOf(task)) {
        MapObject_SetHidden(player, hidden);
    }
}

bool OnDoorTile(FieldTask *task)
{
    PlayerAvatar *avatar = AvatarOf(task);
    return avatar != nullptr
        && TerrainAttributes_GetBehavior(FieldTask_GetFieldSystem(task), PlayerAvatar_GetX(avatar),
               PlayerAvatar_GetZ(avatar))
        == TILE_BEHAVIOR_DOOR;
}

// A door work at the player's tile; null (reported) without one.
DoorSequence *NewSequence(FieldTask *task)
{
    DoorSequence *sequence = DoorSequence_New();
    PlayerAvatar *avatar = AvatarOf(task);
    // Both are tested together, so a sequence made without an avatar is freed again here. Callers
    // take null as no door animation and go on.
    if (sequence == nullptr || avatar == nullptr) {
        Debug_AssertFailed();
        DoorSequence_Free(sequence);
        return nullptr;
    }
    DoorSequence_SetTile(PlayerAvatar_GetX(avatar), PlayerAvatar_GetZ(avatar), sequence);
    return sequence;
}

// The pointer is cleared too, because WarpTransitionTask frees work->sequence once more when it
// ends.
void FreeSequence(WarpTransitionWork *work)
{
    DoorSequence_Free(work->sequence);
    work->sequence = nullptr;
}

// A transition task of the door sequences as a child; 1 when none could start.
bool CallTransitionTask(FieldTask *task, FieldTaskFunc function)
{
    DoorTaskWork *work = DoorSequence_NewTaskWork();
    if (work == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    // A call that fails leaves the block with this function, so it is freed here and the caller
    // has to end its step itself.
    if (FieldTask_Call(task, function, work) == nullptr) {
        Heap_Free(work);
        return false;
    }
    return true;
}

// A step that only calls one transition task and ends when it has.
s32 CallThenEnd(FieldTask *task, FieldTaskFunc function)
{
    WarpTransitionWork *work = WorkOf(task);
    if (work->subState == 0) {
        // Set before the call, so the run after the child has ended returns 1 instead of starting
        // it again. When no child starts, the step ends in this same run.
        work->subState = 1;
        if (CallTransitionTask(task, function)) {
            return 0;
        }
    }
    return 1;
}

// The 10 / 11 walk of a side step, 0 for another facing (reported).
u32 SideWalk(s32 facing)
{
    if (facing == kFacingLeft) {
        return kWalkLeft;
    }
    if (facing == kFacingRight) {
        return kWalkRight;
    }
    Debug_AssertFailed();
    return 0;
}

// False while the walk cannot start yet; without a player or a side
// facing the step goes on without it.
bool StartSideWalk(FieldTask *task)
{
    WarpTransitionWork *work = WorkOf(task);
    MapObject *player = PlayerOf(task);
    const u32 action = SideWalk(FacingOf(task));
    // Cleared first, so a step that goes on without a walk finds SideWalkDone true at once.
    work->walking = 0;
    if (player == nullptr || action == 0) {
        return true;
    }
    if (!MapObject_CanStartMovementAction(player)) {
        return false;
    }
    MapObject_StartMovementAction(player, action);
    work->walking = 1;
    return true;
}

// Ends a finished action once: with walking cleared, later calls return true at once.
// ArriveBySideStep needs this, as it may ask again on several runs while the screen wipe is still
// going.
bool SideWalkDone(FieldTask *task)
{
    WarpTransitionWork *work = WorkOf(task);
    MapObject *player = PlayerOf(task);
    if (work->walking == 0 || player == nullptr) {
        return true;
    }
    if (!MapObject_IsMovementActionDone(player)) {
        return false;
    }
    MapObject_EndMovementAction(player);
    work->walking = 0;
    return true;
}

// Leave steps.

s32 LeaveSoundAndFade(FieldTask *task)
{
    WarpTransitionWork *work = WorkOf(task);
    if (work->subState == 0) {
        FieldSound_PlayEffect(WARP_DOOR_SOUND);
        FieldTask_FadeOut(task);
        work->subState = 1;
        return 0;
    }
    return 1;
}

// Walks first and fades second: subState 1 repeats DoorSequence_EnterStep until it returns
// nonzero. Without a sequence the walk is skipped and the fade starts straight away.
s32 LeaveThroughDoor(FieldTask *task)
{
    WarpTransitionWork *work = WorkOf(task);
    switch (work->subState) {
    case 0:
        work->sequence = NewSequence(task);
        work->subState = 1;
        return 0;
    case 1:
        if (work->sequence != nullptr && DoorSequence_EnterStep(FieldTask_GetFieldSystem(task), work->sequence) == 0) {
            return 0;
        }
        FreeSequence(work);
        FieldTask_FadeOut(task);
        work->subState = 2;
        return 0;
    default:
        return 1;
    }
}

s32 LeaveByEscalator(FieldTask *task)
{
    WarpTransitionWork *work = WorkOf(task);
    if (work->subState == 0) {
        work->sequence = NewSequence(task);
        work->subState = 1;
        return 0;
    }
    if (work->sequence != nullptr
        && SideDoorSequence_LeaveStep(FieldTask_GetFieldSystem(task), work->sequence, FacingOf(task)) == 0) {
        return 0;
    }
    FreeSequence(work);
    return 1;
}

// subState stays 0 until the walk can start, so the start is retried on each run. The last state
// waits for the wipe, which keeps the map from being closed in the middle of it.
s32 LeaveBySideStep(FieldTask *task)
{
    WarpTransitionWork *work = WorkOf(task);
    switch (work->subState) {
    case 0:
        if (StartSideWalk(task)) {
            work->subState = 1;
        }
        return 0;
    case 1:
        if (!SideWalkDone(task)) {
            return 0;
        }
        FieldSound_PlayEffect(WARP_DOOR_SOUND);
        FieldMap_StartFade(0);
        work->subState = 2;
        return 0;
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

s32 LeaveBySoundWipe(FieldTask *task)
{
    return CallThenEnd(task, FieldTask_LeaveZoomInFieldWipe);
}

s32 LeaveByWhiteWipe(FieldTask *task)
{
    return CallThenEnd(task, FieldTask_LeaveZoomInWipe);
}

// Arrive steps.

s32 ArriveDoorAware(FieldTask *task)
{
    WarpTransitionWork *work = WorkOf(task);
    switch (work->subState) {
    case 0:
        if (!OnDoorTile(task)) {
            // 3 leads to the default branch, so the step ends once the wipe task has, without
            // entering the door state. If no wipe could start, the step ends now.
            work->subState = 3;
            return CallTransitionTask(task, FieldTask_ArriveDirectionalWipe) ? 0 : 1;
        }
        // Hidden before the door sequence begins and shown again in case 1, at once if there is no
        // sequence.
        SetPlayerHidden(task, 1);
        work->sequence = NewSequence(task);
        work->subState = 1;
        [[fallthrough]];
    case 1:
        if (work->sequence != nullptr && DoorSequence_ExitStep(FieldTask_GetFieldSystem(task), work->sequence) == 0) {
            return 0;
        }
        FreeSequence(work);
        SetPlayerHidden(task, 0);
        return 1;
    default:
        return 1;
    }
}

// On a door the work passes to ArriveDoorAware with subState still 0, so that step begins at its
// case 0 and tests the tile again. The test here is limited to subState 0, so it is not repeated
// after the wipe.
s32 Arrive(FieldTask *task)
{
    WarpTransitionWork *work = WorkOf(task);
    if (work->subState == 0 && OnDoorTile(task)) {
        SetPlayerHidden(task, 1);
        FieldTask_Change(task, ArriveDoorAware, work);
        return 0;
    }
    return CallThenEnd(task, FieldTask_ArriveWipe);
}

// SideShiftA has already moved the player by one tile when this starts.
s32 ArriveByEscalator(FieldTask *task)
{
    WarpTransitionWork *work = WorkOf(task);
    if (work->subState == 0) {
        work->sequence = NewSequence(task);
        work->subState = 1;
        return 0;
    }
    if (work->sequence != nullptr
        && SideDoorSequence_ArriveStep(FieldTask_GetFieldSystem(task), work->sequence, FacingOf(task)) == 0) {
        return 0;
    }
    FreeSequence(work);
    return 1;
}

// The fade and the walk overlap and either may finish first; the step ends when both are done.
// SideWalk takes its direction from the facing that SideShiftB has set.
s32 ArriveBySideStep(FieldTask *task)
{
    WarpTransitionWork *work = WorkOf(task);
    switch (work->subState) {
    case 0:
        FieldMap_StartFade(1);
        work->subState = 1;
        [[fallthrough]];
    case 1:
        if (StartSideWalk(task)) {
            work->subState = 2;
        }
        return 0;
    default:
        return SideWalkDone(task) && ScreenWipe_IsDone() ? 1 : 0;
    }
}

s32 ArriveByWhiteWipe(FieldTask *task)
{
    return CallThenEnd(task, FieldTask_ArriveZoomOut);
}

// After-load steps: one tile along x, height from the ground, camera on the player.

void ShiftPlayer(FieldSystem *fieldSystem, s32 dx, s32 facing)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    if (avatar == nullptr) {
        return;
    }
    FixedVec3 position;
    PlayerAvatar_GetPosition(avatar, &position);
    // x moves before the height is asked for, so y comes from the ground at the new place.
    position.x += dx;
    u8 kind = TERRAIN_HEIGHT_NONE;
    position.y = TerrainOps_GetHeight(fieldSystem, position.y, position.x, position.z, &kind);
    PlayerAvatar_TeleportToPosition(avatar, &position, facing);
    if (fieldSystem->camera != nullptr) {
        // Aimed after the teleport, and at the avatar's own position, since the local one ends
        // with this function.
        Camera_SetTarget(PlayerAvatar_GetPositionRef(avatar), fieldSystem->camera);
        Camera_SetTrackTarget(PlayerAvatar_GetPositionRef(avatar), fieldSystem->camera);
    }
}

// Facing right (3) shifts x by -0x10000, another facing by +0x10000, so a player facing left or
// right starts one tile further back.
void SideShiftA(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    if (avatar == nullptr) {
        return;
    }
    const s32 facing = PlayerAvatar_GetDirection(avatar);
    ShiftPlayer(fieldSystem, facing == kFacingRight ? -kTile : kTile, facing);
}

// Puts the player beside the mat and facing it. On tile 0x5E x grows by 0x10000 and the facing
// becomes 2, so ArriveBySideStep walks back with action 10; on 0x5F x shrinks by 0x10000, the
// facing becomes 3 and the action is 11.
void SideShiftB(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    if (avatar == nullptr) {
        return;
    }
    const u32 behavior
        = TerrainAttributes_GetBehavior(fieldSystem, PlayerAvatar_GetX(avatar), PlayerAvatar_GetZ(avatar));
    if (behavior == TILE_BEHAVIOR_SIDE_MAT_RIGHT) {
        ShiftPlayer(fieldSystem, kTile, kFacingLeft);
    } else if (behavior == TILE_BEHAVIOR_SIDE_MAT_LEFT) {
        ShiftPlayer(fieldSystem, -kTile, kFacingRight);
    } else {
        ShiftPlayer(fieldSystem, 0, PlayerAvatar_GetDirection(avatar));
    }
}

struct KindSteps {
    FieldTaskFunc leave;
    FieldTaskFunc arrive;
    void (*afterLoad)(FieldSystem *fieldSystem);
};

// Indexed by WarpTransitionKind, so the rows must keep the order of that enum: kind 3 takes the
// fourth row.
const KindSteps kKindSteps[WARP_TRANSITION_KINDS] = {
    { LeaveSoundAndFade, ArriveDoorAware, nullptr },
    { LeaveThroughDoor, Arrive, nullptr },
    { LeaveByEscalator, ArriveByEscalator, SideShiftA },
    { LeaveBySideStep, ArriveBySideStep, SideShiftB },
    { LeaveBySoundWipe, Arrive, nullptr },
    { LeaveByWhiteWipe, ArriveByWhiteWipe, nullptr },
    { LeaveSoundAndFade, Arrive, nullptr },
};

// Advances one state per run, except that state 5 repeats until the sound fade has counted down.
// The kind can index the table because WarpTransition_Start has checked its range.
s32 WarpTransitionTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    WarpTransitionWork *work = WorkOf(task);
    const KindSteps &steps = kKindSteps[work->kind];
    switch (work->state) {
    case 0:
        work->subState = 0;
        // Started before the leave step, so the music can fade during the animation and the map
        // change.
        FieldMusic_FadeOutForMap(fieldSystem, work->destination.mapId);
        FieldTask_Call(task, steps.leave, work);
        break;
    case 1:
        FieldTask_CloseMap(task);
        break;
    case 2:
        FieldTask_ChangeMap(task, &work->destination);
        break;
    case 3:
        FieldTask_OpenMap(task);
        break;
    case 4:
        if (steps.afterLoad != nullptr) {
            steps.afterLoad(fieldSystem);
        }
        break;
    case 5:
        if (Sound_GetFadeCounter() != 0) {
            return 0;
        }
        FieldMusic_PlayForMap(fieldSystem, work->destination.mapId);
        FieldSystem_ShowAreaNamePopup(fieldSystem);
        // The leave step left its last value here. Kind 0 finishes leaving at 1, and without the
        // reset ArriveDoorAware would start at case 1 and skip its tile test.
        work->subState = 0;
        FieldTask_Call(task, steps.arrive, work);
        break;
    default:
        // State 6, after the arrive step: the work is given back here and must not be used
        // afterwards.
        DoorSequence_Free(work->sequence);
        Heap_Free(work);
        return 1;
    }
    ++work->state;
    return 0;
}

// The first three values index kKindByMaps; the last has no row or column there, so it must be
// turned away first.
enum MapKind : u32 {
    MAP_KIND_DUNGEON = 0,
    MAP_KIND_BUILDING = 1,
    MAP_KIND_OUTDOOR = 2,
    MAP_KIND_OTHER = 3,
};

// The order decides for a map that passes more than one test: dungeon comes before building, and
// building before outdoor.
MapKind KindOfMap(u32 mapId)
{
    if (MapHeader_IsDungeon(mapId)) {
        return MAP_KIND_DUNGEON;
    }
    if (MapHeader_IsBuilding(mapId)) {
        return MAP_KIND_BUILDING;
    }
    return MapHeader_IsOutdoor(mapId) ? MAP_KIND_OUTDOOR : MAP_KIND_OTHER;
}

// From (row) to (column).
constexpr u32 kKindByMaps[3][3] = {
    { WARP_KIND_FADE, WARP_KIND_FADE, WARP_KIND_WHITE_WIPE },
    { WARP_KIND_FADE_DOOR_AWARE, WARP_KIND_FADE, WARP_KIND_FADE_DOOR_AWARE },
    { WARP_KIND_SOUND_WIPE, WARP_KIND_FADE, WARP_KIND_FADE_DOOR_AWARE },
};

void PlainWarp(FieldSystem *fieldSystem, const Location *destination)
{
    WarpTransition_StartAuto(fieldSystem, destination->mapId, destination->warpId, destination->x, destination->z,
        destination->direction);
}

void DoorWarp(FieldSystem *fieldSystem, const Location *destination, u32 kind)
{
    WarpTransition_Start(fieldSystem, destination->mapId, destination->warpId, destination->x, destination->z,
        destination->direction, kind);
}

// Passes on the map and warp id alone. It tests for a running task itself, while PlainWarp and
// DoorWarp leave that to WarpTransition_Start.
void SpinningWarp(FieldSystem *fieldSystem, const Location *destination)
{
    if (fieldSystem->task != nullptr) {
        Debug_AssertFailed();
        return;
    }
    FieldSystem_StartSpinningWarp(fieldSystem, destination->mapId, destination->warpId);
}

const FieldWarpStarters kStarters = { PlainWarp, DoorWarp, SpinningWarp, FieldSystem_LeaveLinkRoom };

} // namespace

u32 WarpTransition_KindForMaps(u32 fromMapId, u32 toMapId)
{
    const MapKind from = KindOfMap(fromMapId);
    const MapKind to = KindOfMap(toMapId);
    if (from == MAP_KIND_OTHER || to == MAP_KIND_OTHER) {
        Debug_AssertFailed();
        return WARP_KIND_FADE_DOOR_AWARE;
    }
    if (from == MAP_KIND_OUTDOOR && to == MAP_KIND_OUTDOOR) {
        // Outdoor maps meet at their borders, not through warps.
        Debug_AssertFailed();
    }
    // Dungeon to outdoor reads [0][2], the white wipe; outdoor to dungeon reads [2][0], the sound
    // wipe; outdoor to building reads [2][1], the fade.
    return kKindByMaps[from][to];
}

void WarpTransition_Start(FieldSystem *fieldSystem, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction, u32 kind)
{
    if (fieldSystem->task != nullptr || mapId < 0 || static_cast<u32>(mapId) >= MAP_HEADER_COUNT
        || kind >= WARP_TRANSITION_KINDS) {
        Debug_AssertFailed();
        return;
    }
    auto *work
        = static_cast<WarpTransitionWork *>(Heap_AllocFromTail(WARP_TRANSITION_HEAP, sizeof(WarpTransitionWork)));
    if (work == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *work = {};
    // The rest of the work stays zero: state 0 is the first state, and a null sequence means no
    // door is in progress.
    Location_Set(&work->destination, mapId, warpId, x, z, direction);
    work->kind = kind;
    // A started task owns the work and frees it at its end; otherwise it is freed here.
    if (FieldTask_Start(fieldSystem, WarpTransitionTask, work) == nullptr) {
        Heap_Free(work);
    }
}

void WarpTransition_StartAuto(FieldSystem *fieldSystem, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction)
{
    // Checked here as well as in WarpTransition_Start, because the id is used to look up the map's
    // type before that call.
    if (mapId < 0 || static_cast<u32>(mapId) >= MAP_HEADER_COUNT) {
        Debug_AssertFailed();
        return;
    }
    const u32 from = static_cast<u32>(fieldSystem->location->mapId);
    const u32 kind = WarpTransition_KindForMaps(from, static_cast<u32>(mapId));
    WarpTransition_Start(fieldSystem, mapId, warpId, x, z, direction, kind);
}

void WarpTransition_Register()
{
    FieldInput_SetWarpStarters(&kStarters);
}
