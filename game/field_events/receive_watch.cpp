/*
 * Gives the watch through a child field task that works as a small state machine. The entry point
 * allocates a ReceiveWatch and hands it to the task; a state that must wait returns 0 early, a
 * finished one falls out of the switch to the shared increment, and the last one frees the record.
 */
#include "game/field_events/receive_watch.h"

#include "game/data/watch_save_data.h"
#include "game/field/bottom_screen.h"
#include "game/field/field_system.h"
#include "game/field_events/field_task.h"
#include "game/graphics/blend_fade.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

constexpr u32 kFadeFrames = 4;
constexpr s32 kDarkLevel = -16;
constexpr u32 kAllPlanes = 0x3F;

// The order here is the order of play, since ReceiveWatch_Run moves on by adding one to the state.
enum ReceiveWatchState : u32 {
    RECEIVE_WATCH_FADE_OUT,
    RECEIVE_WATCH_UNLOAD,
    RECEIVE_WATCH_GIVE,
    RECEIVE_WATCH_FADE_IN,
    RECEIVE_WATCH_END,
};

struct ReceiveWatch {
    u32 state;
    u32 waited;
};

// Relies on the watch kinds having consecutive values.
bool HasBottomScreen(const FieldSystem *fieldSystem)
{
    return fieldSystem->bottomScreenKind >= BOTTOM_SCREEN_WATCH
        && fieldSystem->bottomScreenKind <= BOTTOM_SCREEN_WATCH_FRAME;
}

bool FadeEnded(ReceiveWatch *env)
{
    // The count rises only while the fade reports unfinished, so the fifth such call (5 > 4) ends
    // the wait. It is reset so that the second fade gets a full wait too.
    if (BlendFade_IsDone(BLEND_FADE_SUB) || ++env->waited > kFadeFrames) {
        env->waited = 0;
        return true;
    }
    return false;
}

s32 ReceiveWatch_Run(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<ReceiveWatch *>(FieldTask_GetEnv(task));
    switch (env->state) {
    case RECEIVE_WATCH_FADE_OUT:
        BlendFade_Start(kFadeFrames, kDarkLevel, 0, kAllPlanes, BLEND_FADE_SUB);
        break;
    case RECEIVE_WATCH_UNLOAD:
        if (!FadeEnded(env)) {
            return 0;
        }
        if (HasBottomScreen(fieldSystem)) {
            FieldSystem_DestroyBottomScreen(fieldSystem);
        }
        break;
    case RECEIVE_WATCH_GIVE:
        if (!FieldSystem_IsBottomScreenDestroyed(fieldSystem)) {
            return 0;
        }
        // The flag is set between teardown and creation, so the new screen is built with the watch
        // already owned. Without a save the screen is still rebuilt.
        if (SaveData *save = FieldSystem_GetSaveData(fieldSystem)) {
            WatchSaveData_GiveWatch(SaveData_GetWatchSaveData(save));
        }
        if (HasBottomScreen(fieldSystem)) {
            FieldSystem_CreateBottomScreen(fieldSystem);
        }
        break;
    case RECEIVE_WATCH_FADE_IN:
        if (!FieldSystem_IsBottomScreenCreated(fieldSystem)) {
            return 0;
        }
        // The levels are swapped against the fade-out: the level to reach comes first, the
        // starting level second.
        BlendFade_Start(kFadeFrames, 0, kDarkLevel, kAllPlanes, BLEND_FADE_SUB);
        break;
    default:
        if (!FadeEnded(env)) {
            return 0;
        }
        Heap_Free(env);
        return 1;
    }
    env->state++;
    return 0;
}

} // namespace

void FieldTask_CallReceiveWatch(FieldTask *task)
{
    FieldSystem *fieldSystem = task != nullptr ? FieldTask_GetFieldSystem(task) : nullptr;
    if (fieldSystem == nullptr || fieldSystem->task != task) {
        return;
    }
    auto *env = static_cast<ReceiveWatch *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(ReceiveWatch)));
    if (env == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *env = {};
    // When the call fails no task will run to free the record, so it is freed here.
    if (FieldTask_Call(task, ReceiveWatch_Run, env) == nullptr) {
        Heap_Free(env);
    }
}
