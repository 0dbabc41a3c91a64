#pragma once
// Applications: a static template of three steps (init, main, exit) run by a
// per-frame state machine, and the main loop's slot for the one top-level
// application, which queues its successor before it ends.
#include "zul/types.h"

struct Process;

// 1 when the phase is done. The sub-state belongs to the step and starts at
// 0 in each phase.
using ProcessStep = s32 (*)(Process *process, u32 *subState);

struct ProcessTemplate {
    ProcessStep init;
    ProcessStep main;
    ProcessStep exit;
    s32 overlayId; // -1: none
};

enum ProcessState : u32 {
    PROCESS_STATE_LOAD_OVERLAY = 0,
    PROCESS_STATE_INIT = 1,
    PROCESS_STATE_MAIN = 2,
    PROCESS_STATE_EXIT = 3,
};

struct Process {
    ProcessTemplate steps;
    u32 state;
    u32 subState;
    void *args;
    void *data;
    void *spare[2];
};

// A record from the head of the heap; null only when the heap is exhausted.
Process *Process_Create(const ProcessTemplate *processTemplate, void *args, u32 heapId);
void Process_Free(Process *process);
// Not cleared.
void *Process_AllocData(Process *process, u32 size, u32 heapId);
void *Process_GetData(Process *process);
void Process_FreeData(Process *process);
void *Process_GetArgs(Process *process);
// 1 once the exit step has finished.
s32 Process_Run(Process *process);
// Ends a process its host must stop early (a battle ending while it shows a
// screen): the init step, when unfinished, runs to its end, then the exit
// step, so that the process frees what it made, all within this call (at
// most PROCESS_END_STEPS calls of each). The record itself stays the
// caller's to free. 1 once the exit step has finished.
inline constexpr u32 PROCESS_END_STEPS = 256;
s32 Process_End(Process *process);
// A child application hosted by another: one frame of *slot when it holds
// one; when that frame ends it, frees it, empties the slot and gives 1.
// 0 otherwise, also for an empty slot.
s32 Process_StepChild(Process **slot);

void Main_ResetProcessSlots();
// The argument block every top-level application receives.
void Main_SetProcessArgs(void *args);
void Main_SetNextProcess(s32 overlayId, const ProcessTemplate *processTemplate);
// One step of the current top-level application; creates the queued one
// when none runs.
s32 Main_RunProcess();
Process *Main_GetCurrentProcess();
