#pragma once
// The field process: the top-level application of the overworld, whose data
// block is the field system. It enters the saved (or new game's) location,
// shows a black screen, and each frame runs the field task chain (through
// the registered runner), then the map process or else the child
// application; never both in one frame. It ends only when asked and nothing
// runs. Its exit queues the application registered as the title screen.
//
// Sources: field_system.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct FieldTask;
struct Location;
struct SaveData;

inline constexpr u32 HEAP_ID_FIELD = 11;
inline constexpr u32 FIELD_HEAP_SIZE = 0x38000;
inline constexpr u32 HEAP_ID_FIELD_TASKS = 32;
inline constexpr u32 FIELD_TASKS_HEAP_SIZE = 0x8000;
inline constexpr u32 HEAP_ID_FIELD_SMALL = 91;
inline constexpr u32 FIELD_SMALL_HEAP_SIZE = 768;

struct FieldSystem {
    SaveData *saveData;
    Location *location; // inside the field save state
    u32 endRequested;   // nothing sets it yet
    FieldTask *task;    // innermost task of the chain, or null
    Process *mapProcess;
    Process *childProcess;
    u32 mapActive; // 1 once the map process has finished its init
    u32 inputPaused;
};

// {FieldProcess_InitContinue, FieldProcess_Main, FieldProcess_Exit}, no overlay.
extern const ProcessTemplate FieldProcess_ContinueTemplate;
// {FieldProcess_InitNewGame, FieldProcess_Main, FieldProcess_Exit}, no
// overlay: the new-game flow's script and entry task come with the field's
// tasks; for now it enters the location the new game's set-up wrote.
extern const ProcessTemplate FieldProcess_NewGameTemplate;

// The field sits beside the title screen, so the program hands it the
// title's template (null: the exit queues nothing).
void FieldProcess_SetTitleTemplate(const ProcessTemplate *title);

// The field system of the running field process, or null.
FieldSystem *FieldSystem_GetCurrent();
SaveData *FieldSystem_GetSaveData(const FieldSystem *fieldSystem);
bool FieldSystem_RunFrame(FieldSystem *fieldSystem);

// Runs the task chain for one frame; 1 when its last task finished. The
// field tasks' module hands it over (null: no chain runs).
using FieldTaskRunner = s32 (*)(FieldSystem *fieldSystem);
void FieldSystem_SetTaskRunner(FieldTaskRunner runner);

// The map process and the one child application, exclusive in time. A
// process already in the slot is reported through Debug_AssertFailed and
// nothing new is made.
void FieldSystem_CreateMapProcess(FieldSystem *fieldSystem);
void FieldSystem_RequestMapEnd(FieldSystem *fieldSystem);
bool FieldSystem_IsMapProcessRunning(const FieldSystem *fieldSystem);
bool FieldSystem_IsChildProcessRunning(const FieldSystem *fieldSystem);
bool FieldSystem_IsMapActive(const FieldSystem *fieldSystem);
void FieldSystem_StartChildProcess(FieldSystem *fieldSystem, const ProcessTemplate *processTemplate, void *args);
