#pragma once
// Script runs: a ScriptManager holds one run (two contexts at most, the
// special variables 0x8000-0x800D, the trainer records, the message
// buffers) and lives as a field task from its start until its last context
// ends. A synchronous run (level scripts, the new game's script) steps one
// context to its end inside the call, with a manager of its own for the
// call; it ends, logged, at a wait that needs a later frame or at its
// command budget. No run starts when heap 11 cannot hold its records. An
// application's block still held in appArgs goes with the run's records.
// Command code reaches the manager's fields only by id through
// ScriptManager_GetField. Main thread only.
//
// Sources: script_manager.cpp, script_trainers.cpp, level_scripts.cpp.
// The appArgs blocks: script_app_args.h.
#include "game/scripts/vars/field_vars.h"
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct MapObject;
struct ScriptContext;
struct ScriptManager;

inline constexpr u32 SCRIPT_MANAGER_MAGIC = 0x3643F;

enum ScriptManagerField : u32 {
    SCRIPT_FIELD_LIST_MENU = 0,
    SCRIPT_FIELD_MESSAGE_WINDOW = 1,
    SCRIPT_FIELD_YES_NO_MENU = 2,
    SCRIPT_FIELD_PRINTER_ID = 3,
    SCRIPT_FIELD_MOVEMENT_COUNT = 4,
    SCRIPT_FIELD_WAITING_FOR_SUB_SCRIPT = 5,
    SCRIPT_FIELD_MESSAGE_WINDOW_OPEN = 6,
    SCRIPT_FIELD_ACTIVE_CONTEXTS = 7,
    SCRIPT_FIELD_SCRIPT_ID = 8,
    SCRIPT_FIELD_PLAYER_DIRECTION = 9,
    SCRIPT_FIELD_TARGET_OBJECT = 10,
    SCRIPT_FIELD_CAMERA_OBJECT = 11,
    SCRIPT_FIELD_RESULT_POINTER = 12,
    SCRIPT_FIELD_CONTEXT0 = 13,
    SCRIPT_FIELD_CONTEXT1 = 14,
    SCRIPT_FIELD_STRING_TEMPLATE = 15,
    SCRIPT_FIELD_MESSAGE_TEXT = 16,
    SCRIPT_FIELD_MESSAGE_SOURCE = 17,
    SCRIPT_FIELD_WAIT_ICON = 18,
    SCRIPT_FIELD_APP_ARGS = 19,
    SCRIPT_FIELD_EFFECT_HANDLE = 20,
    SCRIPT_FIELD_UNUSED_21 = 21,
    SCRIPT_FIELD_AUX_HANDLE = 22,
    SCRIPT_FIELD_BATTLE_RESULT = 23,
    SCRIPT_FIELD_TRAINER0 = 24, // 24-30: distance, direction, script, trainer id, kind, object, extra
    SCRIPT_FIELD_TRAINER1 = 31, // 31-37
    SCRIPT_FIELD_SIDE_WINDOW0 = 38,
    SCRIPT_FIELD_SIDE_WINDOW1 = 39,
    SCRIPT_FIELD_SIDE_WINDOW2 = 40,
    SCRIPT_FIELD_SPECIAL_VARS = 41, // 41-54: 0x8000-0x800D
    SCRIPT_FIELD_COUNT = 55,
};

inline constexpr u32 SCRIPT_TRAINER_FIELDS = 7;

// Called with the field system once every context of a run has ended.
using ScriptEndCallback = void (*)(FieldSystem *fieldSystem);

// Called at every start of a run as a field task (Start, StartChild,
// ReplaceTask) before the run exists; null turns it off. For tests.
using ScriptStartHook = void (*)(u16 scriptId, MapObject *target);
void ScriptManager_SetStartHook(ScriptStartHook hook);

// The run becomes the field system's top task (no task may be running).
void ScriptManager_Start(FieldSystem *fieldSystem, u16 scriptId, MapObject *target);
// The run becomes a child of the running task, which resumes when it ends;
// resultPointer is kept in field 12.
void ScriptManager_StartChild(FieldTask *task, u16 scriptId, MapObject *target, void *resultPointer);
inline void ScriptManager_StartAsChildTask(FieldTask *task, u16 scriptId, MapObject *target, void *resultPointer)
{
    ScriptManager_StartChild(task, scriptId, target, resultPointer);
}
// The running task itself becomes the run.
void ScriptManager_ReplaceTask(FieldTask *task, u16 scriptId, MapObject *target);

ScriptManager *ScriptManager_New();
void ScriptManager_Init(FieldSystem *fieldSystem, ScriptManager *manager, u16 scriptId, MapObject *target,
                        void *resultPointer);
// The run field code sees: the synchronous run in progress, else the
// current task's run when that task is a live script run; null otherwise.
ScriptManager *ScriptManager_GetCurrent(FieldSystem *fieldSystem);
// The field of the current run; null unless that task's
// environment is a live manager and the id is 0-54.
void *ScriptManager_GetField(FieldSystem *fieldSystem, u32 id);
// The same without the magic check (a null manager or bad id gives null).
void *ScriptManager_GetFieldAddress(ScriptManager *manager, u32 id);
// The manager the context's commands use: the run's, or the synchronous
// run's own.
ScriptManager *ScriptContext_GetManager(ScriptContext *context);
// The field task that runs the context's run, when it is the running one;
// null for a run at once, which has no task a child flow could return to.
FieldTask *ScriptContext_GetRunTask(ScriptContext *context);
// The same, logged when there is none: the run's own task, free to take a
// child flow now.
FieldTask *ScriptContext_GetFlowTask(ScriptContext *context);

void ScriptManager_SetEndCallback(ScriptManager *manager, ScriptEndCallback callback);

// What a command leaves in effectHandle for a later frame, with its kind
// and how it is given back: a read as another kind gets null, and a run
// that ends while one is held gives it back with the run's records.
enum ScriptEffectKind : u32 {
    SCRIPT_EFFECT_NONE = 0,
    SCRIPT_EFFECT_CUT_IN = 1,
    SCRIPT_EFFECT_STARTER_CHOICE = 2,
    SCRIPT_EFFECT_CONTEST = 3,
    SCRIPT_EFFECT_IN_GAME_TRADE = 4,
    SCRIPT_EFFECT_UNDERGROUND_LIST = 5, // the underground's own: nothing to give back
};
using ScriptEffectRelease = void (*)(void *effect);
// Gives back what was held first; the handle field then names the effect.
void ScriptEffect_Hold(ScriptManager *manager, void *effect, ScriptEffectKind kind, ScriptEffectRelease release);
// The held effect of that kind, or null.
void *ScriptEffect_Get(ScriptManager *manager, ScriptEffectKind kind);
// Gives back the held effect (nothing when none) and clears the field.
void ScriptEffect_Release(ScriptManager *manager);
// The start menu opens when the current run ends (only on maps with a
// place name; nothing without a run).
void ScriptManager_RequestStartMenu(FieldSystem *fieldSystem);
// Ends the current task's run at once (contexts and records freed, no end
// callback); the task finishes in its next frame. A run waiting on a child
// task (a battle, the defeat flow) ends, the same way, when the child hands
// back. Nothing without a run.
void FieldSystem_EndScriptRun(FieldSystem *fieldSystem);

// Fills trainer record 0 or 1 of the current run (nothing without one).
void ScriptManager_SetTrainer(FieldSystem *fieldSystem, MapObject *trainer, s32 sightDistance, s32 direction,
                              u32 scriptId, u32 trainerId, u32 encounterKind, u32 record);

inline void ScriptManager_SetTrainerSlot(FieldSystem *fieldSystem, MapObject *trainer, s32 sightDistance,
                                         s32 direction, u32 scriptId, u32 trainerId, u32 encounterKind, u32 record)
{
    ScriptManager_SetTrainer(fieldSystem, trainer, sightDistance, direction, scriptId, trainerId, encounterKind, record);
}

// Runs a script to its end within the call.
void FieldSystem_RunScriptNow(FieldSystem *fieldSystem, u16 scriptId);
// Script 9600.
void FieldSystem_RunNewGameScript(FieldSystem *fieldSystem);
// 0 without an init-script table or a script of the type; otherwise type 1
// starts the script as a field task, types 2-4 run it at once; 1.
u32 FieldSystem_RunLevelScript(FieldSystem *fieldSystem, u8 type);

// Trainer scripts: 3000 + n and 5000 + n run script n of file 1114.
u16 Script_GetTrainerIdFromScript(u16 scriptId);
bool Script_IsSecondTrainerScript(u16 scriptId);
// The trainer's battle-kind field is not 0.
bool Script_IsDoubleBattleTrainer(u16 trainerId);
