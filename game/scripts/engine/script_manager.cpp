/*
 * Owns script runs from start to teardown. A run is a manager record that serves as the
 * environment of a field task, whose function steps up to two contexts a frame until none is
 * active, then frees everything and calls an optional end callback. Commands reach the run's state
 * through numbered field addresses, after the current manager is looked up from the field's task.
 * A run can also be driven to its end inside one call, without a task; two file-level pointers
 * then name its manager and take precedence in that lookup.
 */
#include "game/scripts/engine/script_manager.h"

#include "game/field/battles/trainer_sight.h"
#include "game/field/map/map_header.h"
#include "game/field/menu/start_menu.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/save_info_window.h"
#include "game/field_effects/windows/money_window.h"
#include "game/field_events/screens/field_menu.h"
#include "game/field_events/screens/script_list_window.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/bg/window.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_context.h"
#include "game/scripts/field/hidden_items.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>

// One approaching trainer's data. ScriptManager_GetFieldAddress maps consecutive field ids onto
// these members in this order, so a new or moved member needs its switch changed too.
struct ScriptTrainerRecord {
    u32 sightDistance;
    u32 sightDirection;
    u32 scriptId;
    u32 trainerId;
    u32 encounterKind;
    MapObject *object;
    void *extra;
};

// Zeroed when allocated, and the zero state is relied on: phase 0 means the contexts and strings
// are not made yet, and null pointers mean nothing to free. Field addresses handed out point into
// this record and die with it.
struct ScriptManager {
    u32 magic;
    u8 phase;
    u8 printerId;
    u8 movementCount;
    u8 waitingForSubScript;
    u8 messageWindowOpen;
    // Contexts still to finish. The run ends when this reaches 0, so it must agree with the
    // contexts array.
    u8 activeContexts;
    // Set when the run is to end while a child task is in front of it; read at the start of the
    // run's next step.
    u8 endRequested;
    u16 scriptId;
    u32 battleResult;
    void *listMenu;
    Window messageWindow;
    void *yesNoMenu;
    u32 playerDirection;
    MapObject *targetObject;
    MapObject *cameraObject;
    void *resultPointer;
    ScriptContext *contexts[2];
    StringTemplate *stringTemplate;
    String *messageText;
    String *messageSource;
    void *waitIcon;
    ScriptTrainerRecord trainers[2];
    // Indexed by variable id minus SCRIPT_SPECIAL_VAR_FIRST, both end ids included.
    u16 specialVars[SCRIPT_SPECIAL_VAR_LAST - SCRIPT_SPECIAL_VAR_FIRST + 1];
    ScriptEndCallback endCallback;
    void *appArgs;
    // Open to writes through its field address, so it may stop matching effectHeld. The effect
    // functions compare the two before they trust it.
    void *effectHandle;
    void *unused21;
    void *auxHandle;
    void *sideWindows[3];
    ScriptEffectKind effectKind; // of what effectHeld holds
    void *effectHeld;
    ScriptEffectRelease effectRelease;
};

namespace {

constexpr u32 kYesNoHeap = 4;
constexpr u32 kTemplateSlots = 8;
constexpr u32 kTemplateSlotCapacity = 64;
constexpr u32 kMessageCapacity = 1024;
constexpr u16 kNewGameScript = 9600;
constexpr u16 kTargetLocalIdVar = 0x800D;

ScriptStartHook sStartHook;
// The manager of the synchronous run in progress, which its commands and
// field code use instead of the current task's.
ScriptManager *sNowManager;
// Set and restored together with sNowManager; a lookup for another field system passes the
// synchronous run by.
FieldSystem *sNowFieldSystem;

s32 ScriptManager_RunTask(FieldTask *task);

void ReportStart(u16 scriptId, MapObject *target)
{
    if (sStartHook != nullptr) {
        sStartHook(scriptId, target);
    }
}

// Gives back all that the run holds but not the manager itself. Pointers are nulled as their
// objects go, because a failed first frame comes through here twice: once from MakeRunRecords and
// again from FreeManager. Users go before what they use: menus before the variables they write,
// the wait icon before its window, the printer before its text.
void FreeRunRecords(ScriptManager *manager)
{
    // A run ended with its question or box still up gives them back too.
    if (manager->yesNoMenu != nullptr) {
        ChoiceMenu_FreeYesNo(static_cast<ChoiceMenu *>(manager->yesNoMenu), kYesNoHeap);
        manager->yesNoMenu = nullptr;
    }
    // An open menu and the info windows write into the run's variables.
    FieldMenu_Discard(static_cast<FieldMenu *>(manager->listMenu));
    manager->listMenu = nullptr;
    FieldMenu_CloseInfoWindowsReading(manager, sizeof *manager);
    ScriptListWindow_CloseOwnedBy(manager);
    // The save summary a run opened and did not close goes with it.
    void *&summary = manager->sideWindows[SCRIPT_FIELD_SIDE_WINDOW2 - SCRIPT_FIELD_SIDE_WINDOW0];
    if (summary != nullptr) {
        SaveInfoWindow_Hide(static_cast<SaveInfoWindow *>(summary));
        SaveInfoWindow_Free(static_cast<SaveInfoWindow *>(summary));
        summary = nullptr;
    }
    // So do the money and coin windows.
    void *&coins = manager->sideWindows[0];
    if (coins != nullptr) {
        ValueWindow_Free(static_cast<Window *>(coins));
        coins = nullptr;
    }
    void *&money = manager->sideWindows[SCRIPT_FIELD_SIDE_WINDOW1 - SCRIPT_FIELD_SIDE_WINDOW0];
    if (money != nullptr) {
        MoneyWindow_Free(static_cast<Window *>(money));
        money = nullptr;
    }
    // The wait icon draws into the box's window, which goes with the run.
    if (manager->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(static_cast<WaitIcon *>(manager->waitIcon));
        manager->waitIcon = nullptr;
    }
    if (Window_IsInUse(&manager->messageWindow)) {
        Window_Remove(&manager->messageWindow);
    }
    manager->messageWindowOpen = 0;
    ScriptEffect_Release(manager);
    ScriptMovement_EndAll(manager);
    // An approach the run started and never saw through ends with it.
    for (ScriptTrainerRecord &trainer : manager->trainers) {
        TrainerApproach_End(static_cast<SysTask *>(trainer.extra));
        trainer.extra = nullptr;
    }
    // An application's block no read-back took goes with the run.
    ScriptAppArgs_Free(manager);
    // A printer still reading the run's text (a run ended mid-message, in
    // the box or on the sign board) stops before the text is freed.
    if (manager->messageText != nullptr && TextPrinter_GetText(manager->printerId) == manager->messageText) {
        TextPrinter_Remove(manager->printerId);
    }
    for (ScriptContext *&context : manager->contexts) {
        ScriptContext_Free(context);
        context = nullptr;
    }
    if (manager->stringTemplate != nullptr) {
        StringTemplate_Free(manager->stringTemplate);
    }
    if (manager->messageText != nullptr) {
        String_Free(manager->messageText);
    }
    if (manager->messageSource != nullptr) {
        String_Free(manager->messageSource);
    }
    manager->stringTemplate = nullptr;
    manager->messageText = nullptr;
    manager->messageSource = nullptr;
    manager->activeContexts = 0;
}

// Frees the manager with all its records, so no pointer to it or to its fields may be used
// afterwards. A caller that still needs something from it, such as the end callback, copies it
// first.
void FreeManager(ScriptManager *manager)
{
    FreeRunRecords(manager);
    manager->magic = 0;
    Heap_Free(manager);
}

// The first frame's records; false (all freed) when heap 11 lacks room.
bool MakeRunRecords(FieldSystem *fieldSystem, ScriptManager *manager)
{
    // All four allocations are tried before the one check below; FreeRunRecords then frees those
    // that succeeded and skips the null strings and template.
    manager->contexts[0] = ScriptContext_New(fieldSystem, manager, manager->scriptId);
    manager->stringTemplate = StringTemplate_NewEx(kTemplateSlots, kTemplateSlotCapacity, HEAP_ID_FIELD);
    manager->messageText = String_New(kMessageCapacity, HEAP_ID_FIELD);
    manager->messageSource = String_New(kMessageCapacity, HEAP_ID_FIELD);
    if (manager->contexts[0] == nullptr || manager->stringTemplate == nullptr || manager->messageText == nullptr
        || manager->messageSource == nullptr) {
        Debug_AssertFailed();
        Script_Log("script %u: no room for the run's records; the run ends", manager->scriptId);
        FreeRunRecords(manager);
        return false;
    }
    manager->activeContexts = 1;
    return true;
}

// Stands in for a run whose manager is already freed: it never reads its environment and ends the
// task at its next step.
s32 FinishedTask(FieldTask *)
{
    return 1;
}

// The task function of a run, where 1 ends the task and 0 keeps it for the next frame. Its address
// also identifies a run: ScriptManager_GetCurrent and the task searches compare a task's function
// with it before they read the environment as a manager.
s32 ScriptManager_RunTask(FieldTask *task)
{
    auto *manager = static_cast<ScriptManager *>(FieldTask_GetEnv(task));
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    // Comes before any context is stepped, so a run ended during its child executes no further
    // command, and its end callback is not called.
    if (manager->endRequested != 0) {
        FreeManager(manager);
        return 1;
    }
    // Contexts and strings are made at the first step, not when the run is started; until then
    // their fields read null.
    if (manager->phase == 0) {
        if (!MakeRunRecords(fieldSystem, manager)) {
            FreeManager(manager);
            return 1;
        }
        manager->phase = 1;
    } else if (manager->phase != 1) {
        return 0;
    }
    // Context 1 made by context 0 in this frame is stepped in it too.
    for (ScriptContext *&context : manager->contexts) {
        // The array is walked by reference, so a slot is read only when its turn comes and is
        // cleared in place. If context 0 ends while context 1 goes on, the count falls from 2 to 1
        // and the task stays.
        if (context != nullptr && ScriptContext_Run(context) == 0) {
            ScriptContext_Free(context);
            context = nullptr;
            if (manager->activeContexts == 0) {
                Debug_AssertFailed();
            } else {
                --manager->activeContexts;
            }
        }
    }
    if (manager->activeContexts != 0) {
        return 0;
    }
    // Copied out because the manager is freed before the call. The callback therefore finds no run
    // behind it and may give the task another function.
    const ScriptEndCallback endCallback = manager->endCallback;
    FreeManager(manager);
    if (endCallback == nullptr) {
        return 1;
    }
    endCallback(fieldSystem);
    // A callback that gave the task no new function ends it: the run it
    // would go on with is gone.
    return task->function == ScriptManager_RunTask ? 1 : 0;
}

// Null when heap 11 has no room; New has already logged that, so callers just return.
ScriptManager *NewInitialisedManager(FieldSystem *fieldSystem, u16 scriptId, MapObject *target, void *resultPointer)
{
    ScriptManager *manager = ScriptManager_New();
    if (manager != nullptr) {
        ScriptManager_Init(fieldSystem, manager, scriptId, target, resultPointer);
    }
    return manager;
}

} // namespace

// One hook at a time; null turns the reports off. The three task-based starts report before they
// allocate, so a start that then fails is reported too. FieldSystem_RunScriptNow does not report.
void ScriptManager_SetStartHook(ScriptStartHook hook)
{
    sStartHook = hook;
}

// Starts a run as a field task of its own. No command runs inside this call: the first step makes
// the contexts.
void ScriptManager_Start(FieldSystem *fieldSystem, u16 scriptId, MapObject *target)
{
    ReportStart(scriptId, target);
    ScriptManager *manager = NewInitialisedManager(fieldSystem, scriptId, target, nullptr);
    if (manager == nullptr) {
        return;
    }
    // A task that was not made will never free its environment, so the manager is freed here.
    if (FieldTask_Start(fieldSystem, ScriptManager_RunTask, manager) == nullptr) {
        FreeManager(manager);
    }
}

// Runs the script as a child of the given task. The result pointer is only stored here, for
// commands to fetch through its field id, so what it points at must outlive the child run.
void ScriptManager_StartChild(FieldTask *task, u16 scriptId, MapObject *target, void *resultPointer)
{
    ReportStart(scriptId, target);
    ScriptManager *manager = NewInitialisedManager(FieldTask_GetFieldSystem(task), scriptId, target, resultPointer);
    if (manager == nullptr) {
        return;
    }
    if (FieldTask_Call(task, ScriptManager_RunTask, manager) == nullptr) {
        FreeManager(manager);
    }
}

// Turns the given task itself into a script run. Without room for a manager the task keeps its
// present function and environment.
void ScriptManager_ReplaceTask(FieldTask *task, u16 scriptId, MapObject *target)
{
    ReportStart(scriptId, target);
    ScriptManager *manager = NewInitialisedManager(FieldTask_GetFieldSystem(task), scriptId, target, nullptr);
    if (manager != nullptr) {
        FieldTask_Change(task, ScriptManager_RunTask, manager);
    }
}

ScriptManager *ScriptManager_New()
{
    auto *manager = static_cast<ScriptManager *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(ScriptManager)));
    if (manager == nullptr) {
        Debug_AssertFailed();
        Script_Log("no room for a script run");
        return nullptr;
    }
    std::memset(manager, 0, sizeof *manager);
    manager->magic = SCRIPT_MANAGER_MAGIC;
    return manager;
}

// Fills a zeroed manager before any task carries it. That is why the hidden-item setup gets the
// manager as an argument: ScriptManager_GetCurrent could not find it yet. Without a player avatar
// the direction stays 0, and without a target the target's variable stays 0.
void ScriptManager_Init(FieldSystem *fieldSystem, ScriptManager *manager, u16 scriptId, MapObject *target,
                        void *resultPointer)
{
    const PlayerAvatar *avatar = fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(fieldSystem) : nullptr;
    manager->playerDirection = avatar != nullptr ? static_cast<u32>(PlayerAvatar_GetDirection(avatar)) : 0;
    manager->targetObject = target;
    manager->scriptId = scriptId;
    manager->resultPointer = resultPointer;
    if (target != nullptr) {
        manager->specialVars[kTargetLocalIdVar - SCRIPT_SPECIAL_VAR_FIRST] = static_cast<u16>(target->localId);
    }
    if (Script_IsHiddenItemScript(scriptId)) {
        ScriptManager_SetHiddenItemSpecials(manager, scriptId);
    }
}

// Finds the run whose fields apply now: a synchronous run on this field system first, otherwise
// the field's front task if it is a script run. While a run waits on a child of another kind, the
// child is in front and this gives null.
ScriptManager *ScriptManager_GetCurrent(FieldSystem *fieldSystem)
{
    if (sNowManager != nullptr && sNowFieldSystem == fieldSystem) {
        return sNowManager;
    }
    if (fieldSystem == nullptr || fieldSystem->task == nullptr) {
        return nullptr;
    }
    // Only a script run's environment is read as a manager.
    FieldTask *task = fieldSystem->task;
    if (task->function != ScriptManager_RunTask || task->env == nullptr) {
        return nullptr;
    }
    auto *manager = static_cast<ScriptManager *>(task->env);
    return manager->magic == SCRIPT_MANAGER_MAGIC ? manager : nullptr;
}

// Treats a missing run or a bad id as a programming error and asserts, where
// ScriptManager_GetFieldAddress quietly returns null.
void *ScriptManager_GetField(FieldSystem *fieldSystem, u32 id)
{
    ScriptManager *manager = ScriptManager_GetCurrent(fieldSystem);
    if (manager == nullptr || id >= SCRIPT_FIELD_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    return ScriptManager_GetFieldAddress(manager, id);
}

// Returns the address of the member, not its value, so a pointer field comes back as a pointer to
// that pointer. Member widths differ (u8, u16, u32, pointers, a whole Window), and the caller must
// cast to the exact type, or a write spills into the neighbours.
void *ScriptManager_GetFieldAddress(ScriptManager *manager, u32 id)
{
    if (manager == nullptr || id >= SCRIPT_FIELD_COUNT) {
        return nullptr;
    }
    // Special variables take the top of the id range, so this test needs no upper bound beyond the
    // SCRIPT_FIELD_COUNT check above.
    if (id >= SCRIPT_FIELD_SPECIAL_VARS) {
        return &manager->specialVars[id - SCRIPT_FIELD_SPECIAL_VARS];
    }
    if (id >= SCRIPT_FIELD_TRAINER0 && id < SCRIPT_FIELD_SIDE_WINDOW0) {
        // The quotient picks the record and the remainder the member: SCRIPT_FIELD_TRAINER0 +
        // SCRIPT_TRAINER_FIELDS + 3 gives record 1 and case 3, its trainerId.
        ScriptTrainerRecord &record = manager->trainers[(id - SCRIPT_FIELD_TRAINER0) / SCRIPT_TRAINER_FIELDS];
        switch ((id - SCRIPT_FIELD_TRAINER0) % SCRIPT_TRAINER_FIELDS) {
        case 0:
            return &record.sightDistance;
        case 1:
            return &record.sightDirection;
        case 2:
            return &record.scriptId;
        case 3:
            return &record.trainerId;
        case 4:
            return &record.encounterKind;
        case 5:
            return &record.object;
        default:
            return &record.extra;
        }
    }
    switch (id) {
    case SCRIPT_FIELD_LIST_MENU:
        return &manager->listMenu;
    case SCRIPT_FIELD_MESSAGE_WINDOW:
        return &manager->messageWindow;
    case SCRIPT_FIELD_YES_NO_MENU:
        return &manager->yesNoMenu;
    case SCRIPT_FIELD_PRINTER_ID:
        return &manager->printerId;
    case SCRIPT_FIELD_MOVEMENT_COUNT:
        return &manager->movementCount;
    case SCRIPT_FIELD_WAITING_FOR_SUB_SCRIPT:
        return &manager->waitingForSubScript;
    case SCRIPT_FIELD_MESSAGE_WINDOW_OPEN:
        return &manager->messageWindowOpen;
    case SCRIPT_FIELD_ACTIVE_CONTEXTS:
        return &manager->activeContexts;
    case SCRIPT_FIELD_SCRIPT_ID:
        return &manager->scriptId;
    case SCRIPT_FIELD_PLAYER_DIRECTION:
        return &manager->playerDirection;
    case SCRIPT_FIELD_TARGET_OBJECT:
        return &manager->targetObject;
    case SCRIPT_FIELD_CAMERA_OBJECT:
        return &manager->cameraObject;
    case SCRIPT_FIELD_RESULT_POINTER:
        return &manager->resultPointer;
    case SCRIPT_FIELD_CONTEXT0:
        return &manager->contexts[0];
    case SCRIPT_FIELD_CONTEXT1:
        return &manager->contexts[1];
    case SCRIPT_FIELD_STRING_TEMPLATE:
        return &manager->stringTemplate;
    case SCRIPT_FIELD_MESSAGE_TEXT:
        return &manager->messageText;
    case SCRIPT_FIELD_MESSAGE_SOURCE:
        return &manager->messageSource;
    case SCRIPT_FIELD_WAIT_ICON:
        return &manager->waitIcon;
    case SCRIPT_FIELD_APP_ARGS:
        return &manager->appArgs;
    case SCRIPT_FIELD_EFFECT_HANDLE:
        return &manager->effectHandle;
    case SCRIPT_FIELD_UNUSED_21:
        return &manager->unused21;
    case SCRIPT_FIELD_AUX_HANDLE:
        return &manager->auxHandle;
    case SCRIPT_FIELD_BATTLE_RESULT:
        return &manager->battleResult;
    default:
        // An id without a case of its own lands here and is used as an index into sideWindows, so
        // a new field id needs a case above.
        return &manager->sideWindows[id - SCRIPT_FIELD_SIDE_WINDOW0];
    }
}

ScriptManager *ScriptContext_GetManager(ScriptContext *context)
{
    return context->manager;
}

// Hands an effect to the run, which holds one at a time. The previous one is released first, so
// the effect passed in must not be the one already held. A null release means that nothing is
// called when it is let go.
void ScriptEffect_Hold(ScriptManager *manager, void *effect, ScriptEffectKind kind, ScriptEffectRelease release)
{
    if (manager == nullptr) {
        return;
    }
    ScriptEffect_Release(manager);
    manager->effectHandle = effect;
    manager->effectHeld = effect;
    manager->effectKind = kind;
    manager->effectRelease = release;
}

// Gives the effect only if it was held under this kind and the handle field still names it. After
// a command has written something else to the handle, the result is null, so a caller never casts
// a foreign pointer.
void *ScriptEffect_Get(ScriptManager *manager, ScriptEffectKind kind)
{
    if (manager == nullptr || kind == SCRIPT_EFFECT_NONE || manager->effectKind != kind
        || manager->effectHandle != manager->effectHeld) {
        return nullptr;
    }
    return manager->effectHeld;
}

// Safe to repeat, since the kind is NONE after the first call.
void ScriptEffect_Release(ScriptManager *manager)
{
    if (manager == nullptr || manager->effectKind == SCRIPT_EFFECT_NONE) {
        return;
    }
    if (manager->effectRelease != nullptr) {
        manager->effectRelease(manager->effectHeld);
    }
    // The handle is cleared only while it still names the released effect; a value stored there
    // since by something else is left alone.
    if (manager->effectHandle == manager->effectHeld) {
        manager->effectHandle = nullptr;
    }
    manager->effectKind = SCRIPT_EFFECT_NONE;
    manager->effectHeld = nullptr;
    manager->effectRelease = nullptr;
}

// The run's own task, but only while it is the field's front task. Null for a synchronous run,
// which has no task, and once a child has been called in front of it.
FieldTask *ScriptContext_GetRunTask(ScriptContext *context)
{
    if (context == nullptr || context->fieldSystem == nullptr || context->manager == sNowManager) {
        return nullptr;
    }
    FieldTask *task = context->fieldSystem->task;
    return task != nullptr && task->function == ScriptManager_RunTask && task->env == context->manager ? task
                                                                                                        : nullptr;
}

// Like ScriptContext_GetRunTask, but it logs the refusal. Callers must take null as an order to
// start nothing.
FieldTask *ScriptContext_GetFlowTask(ScriptContext *context)
{
    FieldTask *task = ScriptContext_GetRunTask(context);
    if (task == nullptr && context != nullptr) {
        // Once a child is called the field's task is the child, so a second
        // one in the same step would leave the first out of the chain.
        Script_Log("script %u: no field task to hand a flow to (a run at once, or a flow already started); "
                   "offset 0x%X starts nothing",
            context->scriptId, context->pc);
    }
    return task;
}

// One callback per run: a later call replaces the earlier one, and null removes it. A null manager
// is ignored, so the result of ScriptManager_GetCurrent can be passed straight in.
void ScriptManager_SetEndCallback(ScriptManager *manager, ScriptEndCallback callback)
{
    if (manager != nullptr) {
        manager->endCallback = callback;
    }
}

// Only notes the request; the menu opens when the run's task ends normally. A synchronous run
// never reads its end callback, so a request made during one has no effect.
void ScriptManager_RequestStartMenu(FieldSystem *fieldSystem)
{
    if (fieldSystem != nullptr && fieldSystem->location != nullptr && MapHeader_HasPlaceName(fieldSystem)) {
        ScriptManager_SetEndCallback(ScriptManager_GetCurrent(fieldSystem), StartMenu_OpenAfterScript);
    }
}

// Fills record 0 or 1 of the current run, so the run must be started first. The extra member is
// left as it was: it holds the approach task, which teardown ends.
void ScriptManager_SetTrainer(FieldSystem *fieldSystem, MapObject *trainer, s32 sightDistance, s32 direction,
                              u32 scriptId, u32 trainerId, u32 encounterKind, u32 record)
{
    ScriptManager *manager = ScriptManager_GetCurrent(fieldSystem);
    if (manager == nullptr || record > 1) {
        Debug_AssertFailed();
        return;
    }
    ScriptTrainerRecord &trainerRecord = manager->trainers[record];
    trainerRecord.sightDistance = static_cast<u32>(sightDistance);
    trainerRecord.sightDirection = static_cast<u32>(direction);
    trainerRecord.scriptId = scriptId;
    trainerRecord.trainerId = trainerId;
    trainerRecord.encounterKind = encounterKind;
    trainerRecord.object = trainer;
}

// Ends the field's script run in one of three ways. A synchronous run is left alone, because the
// loop driving it still uses the manager and frees it itself. A run in front is freed at once. A
// run behind a child is only marked, and frees itself when it is stepped again.
void FieldSystem_EndScriptRun(FieldSystem *fieldSystem)
{
    if (sNowManager != nullptr && sNowFieldSystem == fieldSystem) {
        return;
    }
    ScriptManager *manager = ScriptManager_GetCurrent(fieldSystem);
    if (manager != nullptr) {
        FreeManager(manager);
        // The task outlives its manager by a step, so it must lose both the run function and the
        // freed environment here.
        FieldTask_Change(fieldSystem->task, FinishedTask, nullptr);
        return;
    }
    // A run waiting on its child (a battle, a flow) still lends it its
    // fields: it ends when the child hands back.
    for (FieldTask *task = fieldSystem != nullptr && fieldSystem->task != nullptr ? fieldSystem->task->parent : nullptr;
         task != nullptr; task = task->parent) {
        // Only the nearest run up the parent chain is marked; runs further out go on.
        if (task->function == ScriptManager_RunTask && task->env != nullptr
            && static_cast<ScriptManager *>(task->env)->magic == SCRIPT_MANAGER_MAGIC) {
            static_cast<ScriptManager *>(task->env)->endRequested = 1;
            return;
        }
    }
}

// Runs a script to its end before returning, with one context and no task. The string template and
// message strings are never made, so their fields stay null throughout. A script that waits on a
// callback, or one that runs too long, is cut off where it stands, and what it has already changed
// stays changed.
void FieldSystem_RunScriptNow(FieldSystem *fieldSystem, u16 scriptId)
{
    ScriptManager *manager = NewInitialisedManager(fieldSystem, scriptId, nullptr, nullptr);
    if (manager == nullptr) {
        return;
    }
    ScriptContext *context = ScriptContext_New(fieldSystem, manager, scriptId);
    if (context == nullptr) {
        FreeManager(manager);
        return;
    }
    manager->contexts[0] = context;
    manager->activeContexts = 1;
    // A command of one synchronous run can start another, so the outer run's pair is kept on the
    // stack and put back afterwards. Clearing it to null instead would leave the outer run's
    // remaining commands without their manager.
    ScriptManager *outerManager = sNowManager;
    FieldSystem *outerFieldSystem = sNowFieldSystem;
    sNowManager = manager;
    sNowFieldSystem = fieldSystem;
    while (ScriptContext_Run(context) != 0) {
        if (context->state == SCRIPT_STATE_WAITING && context->waitCallback != nullptr) {
            Script_Log("script %u: a run at once cannot wait for a later frame; it ends at offset 0x%X", scriptId,
                context->pc);
            break;
        }
        // Tested between steps, not between commands. At SCRIPT_FRAME_COMMAND_BUDGET commands a
        // step, 16 full steps reach the limit (16 x 1024 = 16384).
        if (context->commandsRun >= SCRIPT_RUN_NOW_COMMAND_BUDGET) {
            Script_Log("script %u: a run at once ends after %u commands at offset 0x%X", scriptId,
                SCRIPT_RUN_NOW_COMMAND_BUDGET, context->pc);
            break;
        }
    }
    if (manager->contexts[1] != nullptr) {
        Script_Log("script %u: a second script of a run at once never runs", scriptId);
    }
    sNowManager = outerManager;
    sNowFieldSystem = outerFieldSystem;
    FreeManager(manager);
}

// Script 9600 is the first id of its range, so it resolves to member 412, bank 213 and index 0,
// and needs no map location.
void FieldSystem_RunNewGameScript(FieldSystem *fieldSystem)
{
    FieldSystem_RunScriptNow(fieldSystem, kNewGameScript);
}
