/*
 * Keeps one chain of tasks per field system and supplies the small child tasks that flows wait on.
 * A call links the new child to its caller through the parent field and puts it in the task slot;
 * the runner takes it out again when its function returns 1. The waiting steps just poll the map
 * or the wipe, while the two map sequences count their position in the task's own state word.
 */
#include "game/field_events/tasks/field_task.h"

#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_hblank.h"
#include "game/field/windows/area_name_popup.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kWipeHeap = 4;
constexpr u32 kWipeSteps = 6;
constexpr u32 kWipeFramesPerStep = 1;

// Lives on the task heap because the step that reads it runs in later frames; RunChildProcess
// frees it once the process has ended.
struct ChildProcessEnv {
    u32 state;
    const ProcessTemplate *processTemplate;
    void *args;
};

FieldTask *FieldTask_New(FieldSystem *fieldSystem, FieldTaskFunc function, void *env)
{
    auto *task = static_cast<FieldTask *>(Heap_AllocFromTail(HEAP_ID_FIELD_TASK, sizeof(FieldTask)));
    auto *extra = static_cast<u32 *>(Heap_AllocFromTail(HEAP_ID_FIELD_TASK, sizeof(u32)));
    // Both blocks are needed, so if just one allocation succeeds it is given back before null is
    // returned.
    if (task == nullptr || extra == nullptr) {
        Debug_AssertFailed();
        if (task != nullptr) {
            Heap_Free(task);
        }
        if (extra != nullptr) {
            Heap_Free(extra);
        }
        return nullptr;
    }
    *extra = 0;
    *task = { nullptr, function, 0, env, 0, nullptr, fieldSystem, extra };
    return task;
}

// Clearing the pointer matters for FieldTask_Change, where the task lives on and would otherwise
// free the same block again at its end.
void FreeWork(FieldTask *task)
{
    if (task->work != nullptr) {
        Heap_Free(task->work);
        task->work = nullptr;
    }
    task->workSize = 0;
}

s32 WaitMapEnded(FieldTask *task)
{
    return FieldSystem_IsMapProcessRunning(task->fieldSystem) ? 0 : 1;
}

s32 WaitMapActive(FieldTask *task)
{
    return FieldSystem_IsMapActive(task->fieldSystem) ? 1 : 0;
}

s32 WaitWipeDone(FieldTask *task)
{
    return ScreenWipe_IsDone() ? 1 : 0;
}

FieldHBlank *HBlankOf(FieldSystem *fieldSystem)
{
    return fieldSystem->mapContext != nullptr ? static_cast<FieldHBlank *>(fieldSystem->mapContext->hblank) : nullptr;
}

// The wipe takes the H-blank for itself while it runs.
s32 WaitWipeThenRestoreHBlank(FieldTask *task)
{
    if (!ScreenWipe_IsDone()) {
        return 0;
    }
    // Looked up again rather than kept from the start of the wipe, so a map context that has gone
    // in the meantime is simply skipped.
    if (FieldHBlank *hblank = HBlankOf(task->fieldSystem)) {
        FieldHBlank_Start(hblank);
    }
    return 1;
}

// Gives both screens the same wipe. When it refuses, no child is called, so the calling task just
// runs its next step in the next frame.
void StartWipe(FieldTask *task, u32 type, FieldTaskFunc wait)
{
    if (!FieldSystem_IsMapProcessRunning(task->fieldSystem)) {
        Debug_AssertFailed();
        return;
    }
    ScreenWipe_Start(0, type, type, SCREEN_WIPE_BLACK, kWipeSteps, kWipeFramesPerStep, kWipeHeap);
    FieldTask_Call(task, wait, nullptr);
}

// The runner resumes this task in the frame its child ends. State 0 starts the fade and becomes 1;
// when the wipe is done, state 1 asks the map to end and becomes 2; once the map process is gone,
// the default case returns 1.
s32 FadeOutAndCloseMap(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        FieldTask_FadeOut(task);
        break;
    case 1:
        FieldTask_CloseMap(task);
        break;
    default:
        return 1;
    }
    ++*state;
    return 0;
}

// The fade has to wait for state 1: StartWipe refuses to run without a map process, and by then
// WaitMapActive has seen the map active.
s32 OpenMapAndFadeIn(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        FieldTask_OpenMap(task);
        break;
    case 1:
        FieldSystem_ShowAreaNamePopup(task->fieldSystem);
        FieldTask_FadeIn(task);
        break;
    default:
        return 1;
    }
    ++*state;
    return 0;
}

// The position is kept in the environment, not in the task's state. The wait also counts the map
// process, so this ends only when neither a child nor a map is running.
s32 RunChildProcess(FieldTask *task)
{
    auto *env = static_cast<ChildProcessEnv *>(FieldTask_GetEnv(task));
    switch (env->state) {
    case 0:
        FieldSystem_StartChildProcess(task->fieldSystem, env->processTemplate, env->args);
        env->state = 1;
        return 0;
    default:
        if (FieldSystem_IsAnyProcessRunning(task->fieldSystem)) {
            return 0;
        }
        Heap_Free(env);
        return 1;
    }
}

} // namespace

FieldTask *FieldTask_Start(FieldSystem *fieldSystem, FieldTaskFunc function, void *env)
{
    if (fieldSystem->task != nullptr) {
        Debug_AssertFailed();
    }
    // The new task has no parent, which is what makes FieldSystem_RunTasks return 1 when it ends.
    // If the allocation fails, the slot keeps what it held.
    FieldTask *task = FieldTask_New(fieldSystem, function, env);
    if (task != nullptr) {
        fieldSystem->task = task;
    }
    return task;
}

FieldTask *FieldTask_Call(FieldTask *task, FieldTaskFunc function, void *env)
{
    FieldTask *child = FieldTask_New(task->fieldSystem, function, env);
    if (child != nullptr) {
        child->parent = task;
        task->fieldSystem->task = child;
    }
    return child;
}

// The parent stays, so the new function returns to the same caller. The old environment is not
// freed here. A state pointer taken earlier still points at this task, so incrementing it after
// the change would start the new function at 1.
void FieldTask_Change(FieldTask *task, FieldTaskFunc function, void *env)
{
    task->function = function;
    task->env = env;
    task->state = 0;
    FreeWork(task);
}

// The loop runs a finished task's parent at once, so several levels can end in one frame. If A
// called B and B returns 1, B is freed and A runs; A returning 0 gives 0, while A returning 1
// empties the slot and gives 1. An empty slot gives 0 from the start.
s32 FieldSystem_RunTasks(FieldSystem *fieldSystem)
{
    while (fieldSystem->task != nullptr) {
        FieldTask *task = fieldSystem->task;
        if (task->function(task) != 1) {
            return 0;
        }
        // The step may have called a child before finishing; the finished
        // task is the one that ran.
        FieldTask *parent = task->parent;
        FreeWork(task);
        Heap_Free(task->extraWord);
        Heap_Free(task);
        fieldSystem->task = parent;
        if (parent == nullptr) {
            return 1;
        }
    }
    return 0;
}

bool FieldSystem_HasTask(const FieldSystem *fieldSystem)
{
    return fieldSystem->task != nullptr;
}

void FieldTask_RegisterRunner()
{
    FieldSystem_SetTaskRunner(FieldSystem_RunTasks);
}

FieldSystem *FieldTask_GetFieldSystem(FieldTask *task)
{
    return task->fieldSystem;
}

void *FieldTask_GetEnv(FieldTask *task)
{
    return task->env;
}

u32 *FieldTask_GetState(FieldTask *task)
{
    return &task->state;
}

u32 FieldTask_GetExtraWord(FieldTask *task)
{
    return *task->extraWord;
}

bool FieldSystem_IsAnyProcessRunning(const FieldSystem *fieldSystem)
{
    return FieldSystem_IsMapProcessRunning(fieldSystem) || FieldSystem_IsChildProcessRunning(fieldSystem);
}

void FieldSystem_StartMapProcess(FieldSystem *fieldSystem)
{
    FieldSystem_CreateMapProcess(fieldSystem);
}

void FieldTask_CloseMap(FieldTask *task)
{
    if (!FieldSystem_IsMapProcessRunning(task->fieldSystem)) {
        Debug_AssertFailed();
        return;
    }
    FieldSystem_RequestMapEnd(task->fieldSystem);
    FieldTask_Call(task, WaitMapEnded, nullptr);
}

void FieldTask_OpenMap(FieldTask *task)
{
    if (FieldSystem_IsMapProcessRunning(task->fieldSystem)) {
        Debug_AssertFailed();
        return;
    }
    FieldSystem_StartMapProcess(task->fieldSystem);
    FieldTask_Call(task, WaitMapActive, nullptr);
}

void FieldTask_FadeOut(FieldTask *task)
{
    StartWipe(task, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, WaitWipeDone);
}

void FieldTask_CallScreenWipe(FieldTask *task, u32 mode, u32 mainType, u32 subType, u16 colour, u32 divisions,
    u32 framesPerDivision, u32 heapId)
{
    if (task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (FieldHBlank *hblank = HBlankOf(task->fieldSystem)) {
        FieldHBlank_Stop(hblank);
    }
    ScreenWipe_Start(mode, mainType, subType, colour, divisions, framesPerDivision, heapId);
    FieldTask_Call(task, WaitWipeThenRestoreHBlank, nullptr);
}

void FieldTask_FadeIn(FieldTask *task)
{
    StartWipe(task, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, WaitWipeDone);
}

void FieldTask_FadeOutAndCloseMap(FieldTask *task)
{
    FieldTask_Call(task, FadeOutAndCloseMap, nullptr);
}

void FieldTask_OpenMapAndFadeIn(FieldTask *task)
{
    FieldTask_Call(task, OpenMapAndFadeIn, nullptr);
}

void FieldTask_RunChildProcess(FieldTask *task, const ProcessTemplate *processTemplate, void *args)
{
    auto *env = static_cast<ChildProcessEnv *>(Heap_AllocFromTail(HEAP_ID_FIELD_TASK, sizeof(ChildProcessEnv)));
    if (env == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *env = { 0, processTemplate, args };
    // Without a task nothing would reach the free in RunChildProcess, so the environment is
    // released here.
    if (FieldTask_Call(task, RunChildProcess, env) == nullptr) {
        Heap_Free(env);
    }
}

void FieldSystem_ShowAreaNamePopup(FieldSystem *fieldSystem)
{
    AreaNamePopup_ShowForMap(fieldSystem);
}
