/*
 * Runs a field task that darkens the sub screen, clears the frame there, creates the watch device
 * and brings the screen back. FieldSystem_StartWatchDevice allocates the 4-byte state and calls
 * the task on top of the running one; WatchStart_Run then moves through the states and frees that
 * memory at the end.
 */
#include "game/field_events/screens/watch_start.h"

#include "game/data/world/watch_save_data.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/watch/watch_device.h"

namespace {

constexpr u32 kFadeOutFrames = 2;
constexpr u32 kFadeInFrames = 4;
constexpr s32 kBlack = -16;
constexpr u32 kAllPlanes = 63;
constexpr s32 kSubOam = 1;

// Listed in running order, since WatchStart_Run moves on by adding 1.
enum WatchStartState : u8 {
    WATCH_START_FADE_OUT,
    WATCH_START_FREE_SCREEN,
    WATCH_START_MAKE_DEVICE,
    WATCH_START_FADE_IN,
    WATCH_START_END,
};

// The 4-byte state word: the state, and the frames waited on a fade.
struct WatchStart {
    u8 state;
    u8 waited;
    u16 unused;
};
static_assert(sizeof(WatchStart) == 4);

// The count is a way out if the fade never reports its end: with frames 2, two calls wait and the
// third goes on. It is cleared for the next fade.
bool FadeEnded(WatchStart *env, u32 frames)
{
    if (BlendFade_IsDone(BLEND_FADE_SUB) || ++env->waited > frames) {
        env->waited = 0;
        return true;
    }
    return false;
}

bool HasDevice(const FieldSystem *fieldSystem)
{
    return fieldSystem->mapContext != nullptr && fieldSystem->mapContext->bottomScreenDevice != nullptr;
}

void MakeDevice(FieldSystem *fieldSystem)
{
    // A device already there keeps its heaps; only the owned bit is set.
    if (HasDevice(fieldSystem)) {
        WatchSaveData_SetObtained(SaveData_GetWatchSaveData(FieldSystem_GetSaveData(fieldSystem)));
        return;
    }
    SaveData *save = FieldSystem_GetSaveData(fieldSystem);
    if (save != nullptr) {
        WatchSaveData_SetObtained(SaveData_GetWatchSaveData(save));
    }
    // Without a map context the obtained bit is still set, but no device is made.
    if (fieldSystem->mapContext != nullptr) {
        WatchDevice_New(fieldSystem, &fieldSystem->mapContext->bottomScreenDevice, save, fieldSystem->bgConfig,
            GlobalOam_Exists() ? GlobalOam_Get(kSubOam) : nullptr);
    }
}

// Returning 0 inside a case repeats that state on the next call; a break moves to the next one.
// Returning 1 ends the task.
s32 WatchStart_Run(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<WatchStart *>(FieldTask_GetEnv(task));
    switch (env->state) {
    case WATCH_START_FADE_OUT:
        BlendFade_Start(kFadeOutFrames, kBlack, 0, kAllPlanes, BLEND_FADE_SUB);
        break;
    case WATCH_START_FREE_SCREEN:
        if (!FadeEnded(env, kFadeOutFrames)) {
            return 0;
        }
        if (!HasDevice(fieldSystem)) {
            WatchDevice_UnloadFrame(fieldSystem->bgConfig);
        }
        // The state repeats until the frame is gone, so the device is not made over it.
        if (WatchDevice_IsFrameUnloaded(fieldSystem->bgConfig) == 0) {
            return 0;
        }
        break;
    case WATCH_START_MAKE_DEVICE:
        MakeDevice(fieldSystem);
        break;
    case WATCH_START_FADE_IN:
        // The fade-out's two brightness values, swapped.
        BlendFade_Start(kFadeInFrames, 0, kBlack, kAllPlanes, BLEND_FADE_SUB);
        break;
    default:
        if (!FadeEnded(env, kFadeInFrames)) {
            return 0;
        }
        Heap_Free(env);
        return 1;
    }
    env->state++;
    return 0;
}

} // namespace

void FieldSystem_StartWatchDevice(FieldSystem *fieldSystem)
{
    // The new task is called from a running one, so without one nothing happens.
    if (fieldSystem == nullptr || fieldSystem->task == nullptr) {
        return;
    }
    auto *env = static_cast<WatchStart *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(WatchStart)));
    if (env == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *env = {};
    // On success WatchStart_Run owns env and frees it; on failure it is still ours.
    if (FieldTask_Call(fieldSystem->task, WatchStart_Run, env) == nullptr) {
        Heap_Free(env);
    }
}
