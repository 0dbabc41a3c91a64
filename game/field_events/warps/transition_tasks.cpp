/*
 * Plays the arrival and departure effects of a map change as field tasks: a screen wipe, a camera
 * zoom done through the field of view, and the player's one-tile walk out. A task returns 0 to be
 * called again and 1 when it is over, and keeps its place in the state of its DoorTaskWork. The
 * arrivals share HideIfFacingDown and WalkOut, the departures share LeaveWithZoom. Finish frees
 * the work, so a task must return straight after it.
 */
#include "game/field_events/warps/door_sequence.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

constexpr s32 kFacingDown = 1;
constexpr u32 kWalkDown = 13;
constexpr u16 kWhite = 0x7FFF;
constexpr u16 kBlack = 0x0000;

struct Context {
    FieldSystem *fieldSystem;
    DoorTaskWork *work;
    MapObject *player;
    Camera *camera;
};

// Built anew on every call from the task, so no pointer is carried from one frame to the next.
// Player is null without an avatar, and the helpers test for that.
Context ContextOf(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    return { fieldSystem, static_cast<DoorTaskWork *>(FieldTask_GetEnv(task)),
        avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr, fieldSystem->camera };
}

s32 Facing(const Context &c)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(c.fieldSystem);
    return avatar != nullptr ? PlayerAvatar_GetDirection(avatar) : kFacingDown;
}

void SetHidden(const Context &c, u32 hidden)
{
    if (c.player != nullptr) {
        MapObject_SetHidden(c.player, hidden);
    }
}

// Without a camera this gives 0 here and in savedFov alike, so the arrival's comparison of the two
// still holds and the task can end.
s16 Fov(const Context &c)
{
    return c.camera != nullptr ? static_cast<s16>(Camera_GetFovY(c.camera)) : 0;
}

// The angle is saved before it is narrowed by DOOR_ZOOM_ANGLE: the arrival is over when zooming
// out has brought the camera back to savedFov.
void LowerFov(const Context &c)
{
    c.work->savedFov = Fov(c);
    if (c.camera != nullptr) {
        Camera_SetFovY(static_cast<u16>(Camera_GetFovY(c.camera) - DOOR_ZOOM_ANGLE), c.camera);
    }
}

s32 Finish(const Context &c)
{
    Heap_Free(c.work);
    return 1;
}

// Facing down the player is hidden and walks out (state 1), otherwise shown (state 3).
void HideIfFacingDown(const Context &c)
{
    const bool down = Facing(c) == kFacingDown;
    SetHidden(c, down ? 1 : 0);
    c.work->state = down ? 1 : 3;
}

// States 1 and 2 of the arrivals: show the player and walk down one tile.
bool WalkOut(const Context &c)
{
    if (c.work->state == 1) {
        if (c.player != nullptr && MapObject_CanStartMovementAction(c.player)) {
            // The player is shown in the same frame as the step starts, so the figure does not
            // stand in view before it walks.
            SetHidden(c, 0);
            MapObject_StartMovementAction(c.player, kWalkDown);
            c.work->state = 2;
        }
        return true;
    }
    if (c.work->state == 2) {
        if (c.player == nullptr || MapObject_IsMovementActionDone(c.player)) {
            if (c.player != nullptr) {
                MapObject_EndMovementAction(c.player);
            }
            c.work->state = 3;
        }
        return true;
    }
    return false;
}

s32 ArriveWithZoom(FieldTask *task, bool childWipe)
{
    const Context c = ContextOf(task);
    if (c.work->state == 0) {
        HideIfFacingDown(c);
        c.work->zoomCounter = 0;
        LowerFov(c);
        if (childWipe) {
            // Indexed by the facing: 1, down, takes type 5. A facing outside 0 to 3 is reported
            // and wipes with type 0.
            static constexpr u32 kTypes[4] = { 3, 5, 7, 39 };
            const s32 facing = Facing(c);
            u32 type = 0;
            if (facing >= 0 && facing < 4) {
                type = kTypes[facing];
            } else {
                Debug_AssertFailed();
            }
            FieldTask_CallScreenWipe(task, 0, type, 1, kBlack, 6, 1, DOOR_WIPE_HEAP);
        } else {
            ScreenWipe_Start(0, 1, 1, kWhite, 6, 1, DOOR_WIPE_HEAP);
        }
        c.work->zoomFlag = 1;
    } else if (!WalkOut(c) && ScreenWipe_IsDone() && Fov(c) == c.work->savedFov) {
        // The walk, the wipe and the zoom must all be over. WalkOut is tested first because its
        // call also moves the walk on; the wipe and the angle are looked at once it returns false.
        return Finish(c);
    }
    if (c.work->zoomFlag != 0) {
        FieldCamera_ZoomOutStep(c.camera, &c.work->zoomCounter);
    }
    return 0;
}

s32 LeaveWithZoom(FieldTask *task, bool childWipe)
{
    const Context c = ContextOf(task);
    if (c.work->state == 0) {
        c.work->zoomCounter = 0;
        FieldSound_PlayEffect(LEAVE_ZOOM_SOUND);
        if (childWipe) {
            FieldTask_CallScreenWipe(task, 0, 16, 0, kBlack, 6, 1, DOOR_WIPE_HEAP);
        } else {
            SetHidden(c, 1);
            ScreenWipe_Start(0, 0, 0, kWhite, 6, 1, DOOR_WIPE_HEAP);
        }
        c.work->zoomFlag = 1;
        c.work->state = 1;
    } else if (ScreenWipe_IsDone()) {
        // The wipe alone decides when the departure ends; the zoom runs along with it and is not
        // waited for.
        return Finish(c);
    }
    FieldCamera_ZoomInStep(c.camera, &c.work->zoomCounter);
    return 0;
}

} // namespace

DoorTaskWork *DoorSequence_NewTaskWork()
{
    auto *work = static_cast<DoorTaskWork *>(Heap_AllocFromTail(DOOR_SEQUENCE_HEAP, sizeof(DoorTaskWork)));
    // Clearing the work makes state 0, the set-up state, the first one a task sees. Null is handed
    // on to the caller.
    if (work != nullptr) {
        *work = {};
    }
    return work;
}

s32 FieldTask_ArriveZoomOut(FieldTask *task)
{
    return ArriveWithZoom(task, false);
}

s32 FieldTask_ArriveDirectionalWipe(FieldTask *task)
{
    return ArriveWithZoom(task, true);
}

// An arrival without zoom: the first call sets state 1 or 3 and starts the wipe, later calls wait
// for walk and wipe.
s32 FieldTask_ArriveWipe(FieldTask *task)
{
    const Context c = ContextOf(task);
    if (c.work->state == 0) {
        HideIfFacingDown(c);
        FieldTask_CallScreenWipe(task, 0, 1, 1, kBlack, 6, 1, DOOR_WIPE_HEAP);
        return 0;
    }
    if (!WalkOut(c) && ScreenWipe_IsDone()) {
        return Finish(c);
    }
    return 0;
}

s32 FieldTask_LeaveZoomInWipe(FieldTask *task)
{
    return LeaveWithZoom(task, false);
}

s32 FieldTask_LeaveZoomInFieldWipe(FieldTask *task)
{
    return LeaveWithZoom(task, true);
}
