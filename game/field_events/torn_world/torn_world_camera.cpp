/*
 * Sets up the field camera for the alternate world and swings its angle when a position falls in a
 * trigger box. The state in system->camera holds fixed base angles plus offsets, and the offsets
 * travel towards targets. Starting the camera restores the saved offsets and creates a task that
 * advances a running move; a matching trigger stores new targets and works out the step for each
 * frame. The sum of base and offset reaches the camera through TornWorld_ApplyCameraAngles, so
 * that has to run for a move to be seen. TornWorld_EndCamera removes the task, which keeps a
 * pointer to the system.
 */
#include "game/field_events/torn_world/torn_world.h"

#include "game/field/process/field_system.h"
#include "game/graphics/scene3d/camera.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr s16 kBaseAngleX = static_cast<s16>(0xD602);
constexpr s32 kDistance = 2731713;
constexpr u16 kFovY = 0x5C1;
constexpr s16 kFovWidening = 192;
constexpr s32 kNear = 614400;
constexpr s32 kFar = 6963200;
constexpr u32 kWideMapException = 582;

void RunCameraMove(SysTask *, void *data)
{
    TornWorld_StepCameraMove(static_cast<TornWorldSystem *>(data));
}

} // namespace

void TornWorld_StartCamera(TornWorldSystem *system)
{
    TornWorldCamera &state = system->camera;
    FieldSystem *fieldSystem = system->fieldSystem;
    state.baseAngles[0] = kBaseAngleX;
    state.baseAngles[1] = 0;
    state.baseAngles[2] = 0;
    if (fieldSystem != nullptr) {
        fieldSystem->customCameraActive = 1;
    }
    Camera *camera = fieldSystem != nullptr ? fieldSystem->camera : nullptr;
    if (camera != nullptr) {
        Camera_SetDistance(kDistance, camera);
        const CameraAngle angles = { static_cast<u16>(kBaseAngleX), 0, 0, 0 };
        Camera_SetAngle(&angles, camera);
        Camera_SetFovY(kFovY, camera);
        Camera_SetProjection(CAMERA_PERSPECTIVE, camera);
        Camera_SetClipPlanes(kNear, kFar, camera);
    }
    if (TornWorld_IsSaveStateValid(system)) {
        s16 saved[3];
        TornWorld_GetSavedCameraAngles(system, &saved[0], &saved[1], &saved[2]);
        for (int n = 0; n < 3; ++n) {
            // Saved angles are in steps of 256, so a saved 64 becomes 16384. Larger results wrap:
            // 192 gives 49152, held as -16384, which has the same 16 bits.
            state.targets[n] = static_cast<s16>(saved[n] * 256);
            state.offsets[n] = static_cast<u16>(state.targets[n]);
        }
    }
    if (camera != nullptr && TornWorld_GetMapId(system) != kWideMapException) {
        Camera_AdjustFovY(kFovWidening, camera);
    }
    state.task = SysTask_Create(RunCameraMove, system, 0);
}

void TornWorld_EndCamera(TornWorldSystem *system)
{
    if (system->fieldSystem != nullptr) {
        system->fieldSystem->customCameraActive = 0;
    }
    if (system->camera.task != nullptr) {
        SysTask_Remove(system->camera.task);
        system->camera.task = nullptr;
    }
}

void TornWorld_ApplyCameraAngles(FieldSystem *fieldSystem)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    if (system == nullptr || fieldSystem->camera == nullptr) {
        return;
    }
    const TornWorldCamera &state = system->camera;
    const CameraAngle angles = { static_cast<u16>(state.baseAngles[0] + state.offsets[0]),
        static_cast<u16>(state.baseAngles[1] + state.offsets[1]),
        static_cast<u16>(state.baseAngles[2] + state.offsets[2]), 0 };
    Camera_SetAngle(&angles, fieldSystem->camera);
}

u32 TornWorld_CheckCameraTrigger(TornWorldSystem *system, s32 x, s32 y, s32 z, u32 direction)
{
    for (s32 i = 0; i < system->layer.cameraTriggerCount; ++i) {
        const TornWorldCameraTrigger &trigger = system->layer.cameraTriggers[i];
        // The first matching row wins. The answer is 1 even when the camera is already at that
        // angle and no move starts.
        if (trigger.direction == direction && TornWorld_IsInBox(x, y, z, &trigger.box)) {
            TornWorld_StartCameraMove(system, &trigger);
            return 1;
        }
    }
    return 0;
}

u32 TornWorld_StartCameraMove(TornWorldSystem *system, const TornWorldCameraTrigger *trigger)
{
    TornWorldCamera &state = system->camera;
    // Stored before the move runs, so a camera restarted in mid-move comes back at the final
    // angle.
    TornWorld_SetSavedCameraAngles(system, trigger->angleX, trigger->angleY, trigger->angleZ);
    const s16 angles[3] = { trigger->angleX, trigger->angleY, trigger->angleZ };
    bool same = true;
    for (int n = 0; n < 3; ++n) {
        state.targets[n] = static_cast<s16>(angles[n] * 256);
        same = same && state.offsets[n] == static_cast<u16>(state.targets[n]);
    }
    if (same) {
        state.moving = 0;
        return 0;
    }
    // A move of no frames snaps (it would divide by zero).
    if (trigger->frames < 1) {
        state.moving = 0;
        for (int n = 0; n < 3; ++n) {
            state.offsets[n] = static_cast<u16>(state.targets[n]);
        }
        return 1;
    }
    const s32 frames = trigger->frames;
    state.moving = 1;
    state.framesLeft = frames;
    for (int n = 0; n < 3; ++n) {
        state.values[n] = static_cast<s32>(state.offsets[n]) << 12;
        // values and steps carry 12 fraction bits, so slow moves still progress. A delta of 16384
        // over 30 frames gives a step of 67108864 / 30 = 2236962, and from 0 the first frame
        // yields 2236962 / 4096 = 546.
        const s32 delta = TornWorld_GetAngleDelta(static_cast<s16>(state.offsets[n]), state.targets[n]);
        state.steps[n] = static_cast<s32>(static_cast<s64>(delta) * 4096 / frames);
    }
    return 1;
}

void TornWorld_StepCameraMove(TornWorldSystem *system)
{
    TornWorldCamera &state = system->camera;
    if (state.moving != 1) {
        return;
    }
    state.framesLeft -= 1;
    // The last frame copies the target instead of adding a step, which drops the rounding error of
    // the division: a 30-frame move adds 29 steps and then snaps.
    if (state.framesLeft <= 0) {
        state.moving = 0;
        for (int n = 0; n < 3; ++n) {
            state.offsets[n] = static_cast<u16>(state.targets[n]);
        }
        return;
    }
    for (int n = 0; n < 3; ++n) {
        state.values[n] += state.steps[n];
        // The accumulator may run below zero or above 65535; the cast wraps it back to a 16-bit
        // angle.
        state.offsets[n] = static_cast<u16>(state.values[n] / 4096);
    }
}
