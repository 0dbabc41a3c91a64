#pragma once
// Field tasks: the overworld's coroutines. Each field system keeps one chain
// of tasks, innermost in its task slot; only that one runs, once per frame,
// and a finished task hands the same frame back to its parent. Records come
// from the tail of heap 32; the task never frees its environment (the step
// that allocated one frees it when it returns 1). A failed allocation is
// reported through Debug_AssertFailed and starts nothing. Also the common
// steps every flow is built from: close or open the map, fade both screens,
// run an application as the field's child. Main thread only.
//
// Sources: field_task.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct ProcessTemplate;

// 1: done; 0: call again next frame.
using FieldTaskFunc = s32 (*)(FieldTask *task);

struct FieldTask {
    FieldTask *parent;
    FieldTaskFunc function;
    u32 state;
    void *env;
    s32 workSize;
    void *work;
    FieldSystem *fieldSystem;
    u32 *extraWord;
};

inline constexpr u32 HEAP_ID_FIELD_TASK = 32;

// Begins a chain from outside any task. An occupied slot is reported; the
// new task then takes the slot (the old chain is dropped, not freed).
FieldTask *FieldTask_Start(FieldSystem *fieldSystem, FieldTaskFunc function, void *env);
// From the running task's step, which then returns 0: the child runs from
// the next frame and the caller resumes in the frame it finishes.
FieldTask *FieldTask_Call(FieldTask *task, FieldTaskFunc function, void *env);
// In place: new function and environment, state 0, work block freed.
void FieldTask_Change(FieldTask *task, FieldTaskFunc function, void *env);
// One frame of the chain; 1 when its last task finished in this call.
s32 FieldSystem_RunTasks(FieldSystem *fieldSystem);
bool FieldSystem_HasTask(const FieldSystem *fieldSystem);
// Hands FieldSystem_RunTasks to the field system's frame.
void FieldTask_RegisterRunner();

FieldSystem *FieldTask_GetFieldSystem(FieldTask *task);
void *FieldTask_GetEnv(FieldTask *task);
u32 *FieldTask_GetState(FieldTask *task);
// Zero from creation: nothing writes it.
u32 FieldTask_GetExtraWord(FieldTask *task);

bool FieldSystem_IsAnyProcessRunning(const FieldSystem *fieldSystem);
void FieldSystem_StartMapProcess(FieldSystem *fieldSystem);

// Common steps: each calls one child of the running task (the caller
// returns 0 and advances). A failed precondition is reported and starts
// nothing.
void FieldTask_CloseMap(FieldTask *task);
void FieldTask_OpenMap(FieldTask *task);
void FieldTask_FadeOut(FieldTask *task);
void FieldTask_FadeIn(FieldTask *task);
void FieldTask_FadeOutAndCloseMap(FieldTask *task);
void FieldTask_OpenMapAndFadeIn(FieldTask *task);
// A screen wipe of these arguments as the running task's child, which ends
// when no wipe runs; the field's H-blank dispatcher is off meanwhile.
void FieldTask_CallScreenWipe(FieldTask *task, u32 mode, u32 mainType, u32 subType, u16 colour, u32 divisions,
    u32 framesPerDivision, u32 heapId);
// The argument block stays the caller's; the map is not reopened.
void FieldTask_RunChildProcess(FieldTask *task, const ProcessTemplate *processTemplate, void *args);

// The area-name popup for the current map; it shows nothing yet.
void FieldSystem_ShowAreaNamePopup(FieldSystem *fieldSystem);
