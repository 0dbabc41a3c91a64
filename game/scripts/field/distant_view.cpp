/*
 * Shows the player a fixed view of another map and then returns them, as a field task that works
 * through numbered states. DistantView_Start makes a zeroed environment and calls DistantView_Run
 * as a child task. Each run performs the current state's action and then moves to the next state,
 * except while waiting for the key press. The way out and the way back use the same close, change
 * and open steps, and the tile saved in the first state is the one used for the return. The last
 * state frees the environment.
 */
#include "game/scripts/field/distant_view.h"

#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/field_events/warps/map_entry.h"
#include "game/graphics/scene3d/camera.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kHeap = 11;
constexpr s32 kViewX = 847;
constexpr s32 kViewZ = 561;
constexpr s32 kViewDirection = 1;
constexpr s32 kReturnDirection = 0;

constexpr u16 kViewFov = 2241;
constexpr s32 kViewDistance = 1016248;
constexpr FixedVec3 kViewTarget = { 55595581, 1437111, 37594126 };
constexpr CameraAngle kViewAngle = { 2083, 1312, 0, 0 };
constexpr s32 kViewNear = 49152;
constexpr s32 kViewFar = 6406144;

constexpr u32 kWipeMainOnly = 3;
constexpr u32 kWipeIn = 17;
constexpr u32 kWipeOut = 16;
constexpr u32 kNoSubWipe = 0xFFFF;
constexpr u32 kWipeDivisions = 6;

DistantViewObserver sObserver = nullptr;

void SetPlayerHidden(FieldSystem *fieldSystem, u32 hidden)
{
    if (MapObject *player = PlayerAvatar_GetMapObject(FieldSystem_GetPlayerAvatar(fieldSystem))) {
        MapObject_SetHidden(player, hidden);
    }
}

void SetViewCamera(Camera *camera)
{
    if (camera == nullptr) {
        return;
    }
    Camera_SetFovY(kViewFov, camera);
    Camera_SetDistance(kViewDistance, camera);
    Camera_SetTarget(&kViewTarget, camera);
    Camera_SetAngle(&kViewAngle, camera);
    Camera_SetClipPlanes(kViewNear, kViewFar, camera);
}

// Both directions of the wipe play the same sound, started in the same call as the wipe.
void Wipe(FieldTask *task, u32 type)
{
    FieldTask_CallScreenWipe(task, kWipeMainOnly, type, kNoSubWipe, 0, kWipeDivisions, 1, kHeap);
    FieldSound_PlayEffect(DISTANT_VIEW_SOUND);
}

} // namespace

void DistantView_SetObserver(DistantViewObserver observer)
{
    sObserver = observer;
}

// The environment belongs to this function until the task is called; after that DistantView_Run
// frees it. If the call fails it is freed here, as no task will do so.
bool DistantView_Start(FieldTask *task)
{
    auto *view = static_cast<DistantView *>(Heap_AllocFromTail(kHeap, sizeof(DistantView)));
    if (view == nullptr) {
        return false;
    }
    // Zeroing makes the task begin at state 0.
    std::memset(view, 0, sizeof *view);
    if (FieldTask_Call(task, DistantView_Run, view) == nullptr) {
        Heap_Free(view);
        return false;
    }
    return true;
}

s32 DistantView_Run(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *view = static_cast<DistantView *>(FieldTask_GetEnv(task));
    // Told before the action, so the observer sees state 5 again on each call that waits, and also
    // sees the final state 11.
    if (sObserver != nullptr) {
        sObserver(view->state);
    }
    Location location;
    switch (view->state) {
    case 0: {
        const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
        view->x = static_cast<u16>(avatar != nullptr ? PlayerAvatar_GetX(avatar) : 0);
        view->z = static_cast<u16>(avatar != nullptr ? PlayerAvatar_GetZ(avatar) : 0);
        FieldSystem_SetSceneFlag(fieldSystem, 1);
        FieldTask_FadeOut(task);
        break;
    }
    case 1:
    // The trip out closes, changes and opens the map in states 1, 2 and 3; the trip back does so
    // in 7, 8 and 9.
    case 7:
        FieldTask_CloseMap(task);
        break;
    case 2:
        // Set while the map is closed, so it already holds when state 3 opens the new map.
        FieldSystem_SetFlag(fieldSystem, DISTANT_VIEW_FLAG);
        Location_Set(&location, DISTANT_VIEW_MAP, -1, kViewX, kViewZ, kViewDirection);
        FieldTask_ChangeMap(task, &location);
        break;
    case 3:
    case 9:
        FieldTask_OpenMap(task);
        break;
    case 4:
        SetPlayerHidden(fieldSystem, 1);
        SetViewCamera(fieldSystem->camera);
        Wipe(task, kWipeIn);
        break;
    case 5:
        // Only a press made while the view shows ends it.
        if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
            // Returning here skips the increment below, so state 5 runs again on the next call.
            return 0;
        }
        break;
    case 6:
        Wipe(task, kWipeOut);
        break;
    case 8:
        FieldSystem_ClearFlag(fieldSystem, DISTANT_VIEW_FLAG);
        Location_Set(&location, DISTANT_VIEW_RETURN_MAP, -1, view->x, view->z, kReturnDirection);
        FieldTask_ChangeMap(task, &location);
        break;
    case 10:
        SetPlayerHidden(fieldSystem, 0);
        FieldTask_FadeIn(task);
        break;
    // Reached as state 11, after the fade in. The view must not be touched once it is freed, and
    // returning 1 ends the task.
    default:
        Heap_Free(view);
        FieldSystem_SetSceneFlag(fieldSystem, 0);
        return 1;
    }
    view->state++;
    return 0;
}
