/*
 * Runs applications through load, init, main and exit, at most one step per call, and keeps one
 * top-level application in sSlot. Main_SetNextProcess queues a template; Main_RunProcess creates
 * its record on the system heap when none runs, steps it, and frees it once the exit step is done,
 * so a successor starts on the following call. Hosted children use the same state machine through
 * Process_StepChild or Process_End.
 */
#include "game/system/memory/process.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/overlay.h"

namespace {

struct ProcessSlot {
    s32 currentOverlay;
    Process *current;
    s32 nextOverlay;
    const ProcessTemplate *next;
    void *args;
};

ProcessSlot sSlot = { -1, nullptr, -1, nullptr, nullptr };

s32 RunStep(Process *process, ProcessStep step)
{
    // A template without the step has nothing to do in that phase.
    return step != nullptr ? step(process, &process->subState) : 1;
}

} // namespace

Process *Process_Create(const ProcessTemplate *processTemplate, void *args, u32 heapId)
{
    auto *process = static_cast<Process *>(Heap_AllocFromHead(heapId, sizeof(Process)));
    if (process == nullptr) {
        return nullptr;
    }
    // The template is copied, so the record does not refer to it after creation.
    process->steps = *processTemplate;
    process->state = PROCESS_STATE_LOAD_OVERLAY;
    process->subState = 0;
    process->args = args;
    process->data = nullptr;
    process->spare[0] = nullptr;
    process->spare[1] = nullptr;
    return process;
}

// Frees the record alone. A data block has to go through Process_FreeData first, since its pointer
// is lost with the record.
void Process_Free(Process *process)
{
    Heap_Free(process);
}

void *Process_AllocData(Process *process, u32 size, u32 heapId)
{
    // The record holds one data pointer, so an earlier block must be freed before another is
    // taken.
    process->data = Heap_AllocFromHead(heapId, size);
    return process->data;
}

void *Process_GetData(Process *process)
{
    return process->data;
}

void Process_FreeData(Process *process)
{
    if (process->data != nullptr) {
        Heap_Free(process->data);
    }
    process->data = nullptr;
}

void *Process_GetArgs(Process *process)
{
    return process->args;
}

s32 Process_Run(Process *process)
{
    switch (process->state) {
    case PROCESS_STATE_LOAD_OVERLAY:
        if (process->steps.overlayId != -1) {
            Overlay_Load(process->steps.overlayId, OVERLAY_LOAD_ASYNC);
        }
        // The overlay is requested once: the state moves on before the init step, which first runs
        // in this same call.
        process->state = PROCESS_STATE_INIT;
        [[fallthrough]];
    case PROCESS_STATE_INIT:
        // A finished phase still gives 0; the next step starts on the next call.
        if (RunStep(process, process->steps.init) == 1) {
            process->state = PROCESS_STATE_MAIN;
            process->subState = 0;
        }
        return 0;
    case PROCESS_STATE_MAIN:
        if (RunStep(process, process->steps.main) == 1) {
            process->state = PROCESS_STATE_EXIT;
            process->subState = 0;
        }
        return 0;
    case PROCESS_STATE_EXIT:
        if (RunStep(process, process->steps.exit) == 1) {
            if (process->steps.overlayId != -1) {
                Overlay_Unload(process->steps.overlayId);
            }
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

s32 Process_End(Process *process)
{
    if (process == nullptr) {
        return 0;
    }
    if (process->state != PROCESS_STATE_MAIN && process->state != PROCESS_STATE_EXIT) {
        // Stops as soon as init has finished, before any call of the main step. An init step that
        // needs 3 calls uses 3 of the 256.
        for (u32 step = 0; step < PROCESS_END_STEPS && process->state != PROCESS_STATE_MAIN; step++) {
            Process_Run(process);
        }
        if (process->state != PROCESS_STATE_MAIN) {
            return 0;
        }
    }
    // A process already in its exit step keeps its sub-state and goes on from there; a reset would
    // start the step over.
    if (process->state == PROCESS_STATE_MAIN) {
        process->state = PROCESS_STATE_EXIT;
        process->subState = 0;
    }
    for (u32 step = 0; step < PROCESS_END_STEPS; step++) {
        if (Process_Run(process) == 1) {
            return 1;
        }
    }
    return 0;
}

s32 Process_StepChild(Process **slot)
{
    if (slot == nullptr || *slot == nullptr || Process_Run(*slot) == 0) {
        return 0;
    }
    Process_Free(*slot);
    *slot = nullptr;
    return 1;
}

// Only forgets the pointers: nothing is freed or unloaded, and the argument block stays set.
void Main_ResetProcessSlots()
{
    sSlot.currentOverlay = -1;
    sSlot.current = nullptr;
    sSlot.nextOverlay = -1;
    sSlot.next = nullptr;
}

void Main_SetProcessArgs(void *args)
{
    sSlot.args = args;
}

void Main_SetNextProcess(s32 overlayId, const ProcessTemplate *processTemplate)
{
    if (sSlot.next != nullptr) {
        Debug_AssertFailed();
    }
    sSlot.nextOverlay = overlayId;
    sSlot.next = processTemplate;
}

s32 Main_RunProcess()
{
    if (sSlot.current == nullptr) {
        if (sSlot.next == nullptr) {
            return 0;
        }
        if (sSlot.nextOverlay != -1) {
            Overlay_Load(sSlot.nextOverlay, OVERLAY_LOAD_INSTALL);
        }
        sSlot.currentOverlay = sSlot.nextOverlay;
        sSlot.current = Process_Create(sSlot.next, sSlot.args, HEAP_ID_SYSTEM);
        sSlot.nextOverlay = -1;
        // Emptied before the first step runs, so the application can queue its successor without
        // meeting the assert in Main_SetNextProcess.
        sSlot.next = nullptr;
        // Without a record there is nothing to run; the slot stays empty.
        if (sSlot.current == nullptr) {
            Debug_AssertFailed();
            return 0;
        }
    }
    if (Process_Run(sSlot.current) == 0) {
        return 0;
    }
    Process_Free(sSlot.current);
    sSlot.current = nullptr;
    // The overlay goes last, once the exit step and the record are done with.
    if (sSlot.currentOverlay != -1) {
        Overlay_Unload(sSlot.currentOverlay);
    }
    return 1;
}

Process *Main_GetCurrentProcess()
{
    return sSlot.current;
}
