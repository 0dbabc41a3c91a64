/*
 * Runs the overworld as a process: init builds the field system and its three heaps, main steps it
 * once a frame, and exit tears it down and queues the title. The frame step calls the task runner,
 * then runs one of the two process slots, and reports whether the field may end. The create
 * functions fill the slots; the frame step empties a slot when its process returns nonzero. The
 * current field, the title and the runner are file-wide state.
 */
#include "game/field/field_system.h"

#include "game/field/field_map.h"
#include "game/field/field_save_state.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr s32 kTitleOverlay = 0;

const ProcessTemplate *sTitle;
FieldSystem *sCurrent;
FieldTaskRunner sTaskRunner;

// Builds everything or nothing: each failure path undoes the earlier steps in reverse order and
// returns null.
FieldSystem *FieldSystem_New(Process *process)
{
    if (Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE) == 0) {
        return nullptr;
    }
    auto *fieldSystem = static_cast<FieldSystem *>(Process_AllocData(process, sizeof(FieldSystem), HEAP_ID_FIELD));
    if (fieldSystem == nullptr || Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE) == 0) {
        Debug_AssertFailed();
        // Two failures meet here. A null pointer means the data block was not allocated; otherwise
        // the tasks heap failed and the block must be given back before its heap goes.
        if (fieldSystem != nullptr) {
            Process_FreeData(process);
        }
        Heap_Destroy(HEAP_ID_FIELD);
        return nullptr;
    }
    // This heap is carved from the system heap, unlike the other two, which come from the
    // application heap.
    if (Heap_Create(HEAP_ID_SYSTEM, HEAP_ID_FIELD_SMALL, FIELD_SMALL_HEAP_SIZE) == 0) {
        Debug_AssertFailed();
        Heap_Destroy(HEAP_ID_FIELD_TASKS);
        Process_FreeData(process);
        Heap_Destroy(HEAP_ID_FIELD);
        return nullptr;
    }
    // Clears both process slots, the task and the flags, so it must come before the pointers below
    // are stored.
    std::memset(fieldSystem, 0, sizeof *fieldSystem);
    auto *args = static_cast<MainArgs *>(Process_GetArgs(process));
    fieldSystem->saveData = args->saveData;
    fieldSystem->location = FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(args->saveData));
    return fieldSystem;
}

void FieldSystem_Free(Process *process)
{
    auto *fieldSystem = static_cast<FieldSystem *>(Process_GetData(process));
    // Without a field system there is nothing to undo, because a failed set-up has already
    // destroyed its own heaps.
    if (fieldSystem != nullptr) {
        // Processes still in the slots go with the field's heap.
        for (Process *slot : { fieldSystem->mapProcess, fieldSystem->childProcess }) {
            if (slot != nullptr) {
                Process_Free(slot);
            }
        }
        // The slots were read and freed first because they lie in the data block. The field heap
        // goes last, since it holds both that block and the slot processes.
        Heap_Destroy(HEAP_ID_FIELD_SMALL);
        Heap_Destroy(HEAP_ID_FIELD_TASKS);
        Process_FreeData(process);
        Heap_Destroy(HEAP_ID_FIELD);
    }
    sCurrent = nullptr;
}

// Until the map process exists the overworld is a black screen.
void ShowBlack()
{
    VBlank_SetCallback(nullptr, nullptr);
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    ScreenWipe_SetBackdropColor(0);
    ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
    ScreenWipe_ResetBrightness(SCREEN_WIPE_SUB);
    Display_EnableBothScreens();
}

s32 FieldProcess_InitContinue(Process *process, u32 *subState)
{
    sCurrent = FieldSystem_New(process);
    // The after-reset flow comes with the field's map entry; both roads
    // continue at the saved location for now.
    static_cast<MainArgs *>(Process_GetArgs(process))->resetKind = 0;
    ShowBlack();
    return 1;
}

s32 FieldProcess_InitNewGame(Process *process, u32 *subState)
{
    sCurrent = FieldSystem_New(process);
    ShowBlack();
    return 1;
}

s32 FieldProcess_Main(Process *process, u32 *subState)
{
    auto *fieldSystem = static_cast<FieldSystem *>(Process_GetData(process));
    // A failed set-up ends the process on its first main step, so control still reaches the exit
    // and the title is queued.
    return fieldSystem == nullptr || FieldSystem_RunFrame(fieldSystem) ? 1 : 0;
}

s32 FieldProcess_Exit(Process *process, u32 *subState)
{
    FieldSystem_Free(process);
    if (sTitle != nullptr) {
        Main_SetNextProcess(kTitleOverlay, sTitle);
    }
    return 1;
}

} // namespace

const ProcessTemplate FieldProcess_ContinueTemplate = {
    FieldProcess_InitContinue,
    FieldProcess_Main,
    FieldProcess_Exit,
    -1,
};

const ProcessTemplate FieldProcess_NewGameTemplate = {
    FieldProcess_InitNewGame,
    FieldProcess_Main,
    FieldProcess_Exit,
    -1,
};

void FieldProcess_SetTitleTemplate(const ProcessTemplate *title)
{
    sTitle = title;
}

FieldSystem *FieldSystem_GetCurrent()
{
    return sCurrent;
}

SaveData *FieldSystem_GetSaveData(const FieldSystem *fieldSystem)
{
    return fieldSystem->saveData;
}

void FieldSystem_SetTaskRunner(FieldTaskRunner runner)
{
    sTaskRunner = runner;
}

bool FieldSystem_RunFrame(FieldSystem *fieldSystem)
{
    // The runner goes first, so a process it creates, or a map end it requests, takes effect in
    // this same frame. Its result is not used here.
    if (sTaskRunner != nullptr) {
        sTaskRunner(fieldSystem);
    }
    // The map has priority: a child started while the map still runs waits in its slot until the
    // map slot is empty, and first runs in the next frame.
    if (fieldSystem->mapProcess != nullptr) {
        if (Process_Run(fieldSystem->mapProcess) != 0) {
            Process_Free(fieldSystem->mapProcess);
            fieldSystem->mapProcess = nullptr;
        }
    } else if (fieldSystem->childProcess != nullptr) {
        if (Process_Run(fieldSystem->childProcess) != 0) {
            Process_Free(fieldSystem->childProcess);
            fieldSystem->childProcess = nullptr;
        }
    }
    // Checked after the steps above, so a process that finished in this frame no longer holds the
    // field open.
    return fieldSystem->endRequested != 0 && fieldSystem->task == nullptr && fieldSystem->mapProcess == nullptr
        && fieldSystem->childProcess == nullptr;
}

void FieldSystem_CreateMapProcess(FieldSystem *fieldSystem)
{
    // Both slots must be empty: the map never starts beside a waiting or running child.
    if (fieldSystem->mapProcess != nullptr || fieldSystem->childProcess != nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The flag stays 0 until the map's init raises it, so the new map does not count as active
    // before then.
    fieldSystem->mapActive = 0;
    fieldSystem->inputPaused = 0;
    fieldSystem->mapProcess = Process_Create(&FieldMap_ProcessTemplate, fieldSystem, HEAP_ID_FIELD);
}

void FieldSystem_RequestMapEnd(FieldSystem *fieldSystem)
{
    fieldSystem->mapActive = 0;
}

bool FieldSystem_IsMapProcessRunning(const FieldSystem *fieldSystem)
{
    return fieldSystem->mapProcess != nullptr;
}

bool FieldSystem_IsChildProcessRunning(const FieldSystem *fieldSystem)
{
    return fieldSystem->childProcess != nullptr;
}

bool FieldSystem_IsMapActive(const FieldSystem *fieldSystem)
{
    return fieldSystem->mapProcess != nullptr && fieldSystem->mapActive != 0;
}

void FieldSystem_StartChildProcess(FieldSystem *fieldSystem, const ProcessTemplate *processTemplate, void *args)
{
    // Only the child slot is checked here. A running map is allowed, and clearing mapActive below
    // asks it to end and make way.
    if (fieldSystem->childProcess != nullptr) {
        Debug_AssertFailed();
        return;
    }
    fieldSystem->mapActive = 0;
    fieldSystem->childProcess = Process_Create(processTemplate, args, HEAP_ID_FIELD);
}
