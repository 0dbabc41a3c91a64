#pragma once
// The argument block a run keeps in its appArgs field while an application
// it started runs, and until a read-back command takes the results. Every
// block carries its kind: a read-back finds only a block of its own kind
// (another kind's, or none, gives it nothing and leaves the field as it
// is), and only kinds that have a result word answer the result-word
// command. A run holds one block at a time; the run's end frees one still
// held. Main thread only.
//
// Sources: script_app_args.cpp.
#include "game/scripts/engine/script_context.h"
#include "zul/types.h"

struct FieldTask;
struct ProcessTemplate;
struct ScriptManager;

enum ScriptAppKind : u32 {
    SCRIPT_APP_NONE = 0,
    SCRIPT_APP_PARTY_MENU,
    SCRIPT_APP_SUMMARY,
    SCRIPT_APP_BAG,
    SCRIPT_APP_TOWN_MAP,
    SCRIPT_APP_STORAGE_BOX,
    SCRIPT_APP_RECORD_MIXING,
    SCRIPT_APP_HALL_OF_FAME,
    SCRIPT_APP_TRADE_EXCHANGE,
    SCRIPT_APP_FACILITY_RECORDS,
    SCRIPT_APP_BERRY_MIXER,
    SCRIPT_APP_PHOTO_VIEWER,
    SCRIPT_APP_GROUP_EXCHANGE,
    SCRIPT_APP_DRAWING_BOARD,
    SCRIPT_APP_TOWER_SELECTION, // the party-select task's result
    SCRIPT_APP_FACILITY_PICK,   // the facility pick's menu or summary block
    SCRIPT_APP_MOVE_RELEARNER, // its move list goes with it
    SCRIPT_APP_ONLINE_CLUB,
    SCRIPT_APP_CERTIFICATE,
    SCRIPT_APP_RECORDS_BOARD,
    SCRIPT_APP_SCRATCH_CARDS,
    SCRIPT_APP_FACILITY_HOST,
    SCRIPT_APP_KIND_COUNT,
};

// False, keeping nothing, when a block is held already, the kind is none
// or heap 11 is full; the caller then still owns the block. The block may
// be null and given later with SetBlock (the holder is made before the
// application starts, so that no started application is left unheld).
bool ScriptAppArgs_Hold(ScriptManager *manager, ScriptAppKind kind, void *block);
void ScriptAppArgs_SetBlock(ScriptManager *manager, void *block);
bool ScriptAppArgs_IsHeld(ScriptManager *manager);
// The held block when it is of the kind, else null.
void *ScriptAppArgs_Get(ScriptManager *manager, ScriptAppKind kind);
ScriptAppKind ScriptAppArgs_GetKind(ScriptManager *manager);
// The block's result word when its kind has one; 0 otherwise.
u32 ScriptAppArgs_GetResultWord(ScriptManager *manager);
// For code that fills the block itself (the facility picks): the held
// block's own slot, a holder of the kind made when none is held; null when
// another kind's block is held or heap 11 is full. A holder left empty
// counts as none.
void **ScriptAppArgs_GetCell(ScriptManager *manager, ScriptAppKind kind);
// Frees the held block of any kind and empties the field.
void ScriptAppArgs_Free(ScriptManager *manager);
// Empties the field without freeing (the block freed itself).
void ScriptAppArgs_Forget(ScriptManager *manager);

// Starting applications from a command. An application starts only from a
// run that is the running field task (a run at once would end at the wait
// and free the block under it), on a field with its process slots, with no
// child process running and no block held; a refusal is logged.
bool ScriptApp_CanStart(ScriptContext *context);
// The application as the field's child with the block held under the kind,
// the context waiting with the callback. False when refused: the block is
// freed and nothing held.
bool ScriptApp_StartHeld(ScriptContext *context, ScriptAppKind kind, const ProcessTemplate *app, void *block,
    ScriptWaitCallback wait);
// An application whose argument is not the run's (save data, a field
// record): nothing held.
bool ScriptApp_Start(ScriptContext *context, const ProcessTemplate *app, void *args, ScriptWaitCallback wait);
// Waits: until no process runs; the same, then the held block freed.
s32 ScriptApp_WaitNoProcess(ScriptContext *context);
s32 ScriptApp_WaitAndFree(ScriptContext *context);
// The run's task for a child flow: null (logged) for a run at once or a
// field without its process slots or save data.
FieldTask *ScriptApp_GetFlowTask(ScriptContext *context);
