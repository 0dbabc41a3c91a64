/*
 * Runs the alternate world's command lists, one command after another, over as many frames as they
 * need. TornWorld_CheckEventTriggers finds a row for a position and starts its list as a field
 * task, which calls TornWorld_StepEventRunner until the list ends. Each command kind is a table of
 * step functions; a step does a little work, may change the step number, and answers WAIT, AGAIN
 * or DONE. Progress is kept in system->eventRunner, so one list runs at a time, and its work bytes
 * are shared, so a command cannot count on finding them zeroed.
 */
#include "game/field_events/torn_world/torn_world_events.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/torn_world/torn_world_event_tables.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u16 kProgressVar = 0x4055;
constexpr u16 kSecondVar = 0x405B;
// Event flag n is flag 2478 + n, both for the command that sets it and for condition type 7, which
// tests it.
constexpr u32 kFirstEventFlag = 2478;
constexpr u32 kKindCount = TORN_WORLD_CMD_END;
// A step that keeps asking to be called again gives the frame back after
// this many calls.
constexpr u32 kCallsPerFrame = 256;
// A MoveAction whose object is missing waits this many frames for it, then
// lets the list go on, so the field always gets its control back.
constexpr u32 kMissingObjectFrames = 60;

static_assert(sizeof(TornWorldSlideWork) <= TORN_WORLD_EVENT_WORK_SIZE);

// Null when there is no field system or no save data. Var then reads as 0 and SetStoryVar drops
// its write without a report, so a missing save looks the same as a var that is 0.
VarsFlags *Flags(const TornWorldSystem *system)
{
    return system->fieldSystem != nullptr && system->fieldSystem->saveData != nullptr
        ? SaveData_GetVarsFlags(system->fieldSystem->saveData)
        : nullptr;
}

u16 *VarAddress(const TornWorldSystem *system, u16 id)
{
    VarsFlags *flags = Flags(system);
    return flags != nullptr ? VarsFlags_GetVarAddress(flags, id) : nullptr;
}

u16 Var(const TornWorldSystem *system, u16 id)
{
    const u16 *value = VarAddress(system, id);
    return value != nullptr ? *value : 0;
}

// Unchecked: the command's kind alone says what args points to, and it must not be null for a kind
// that reads it.
template <typename T>
const T &Args(const void *args)
{
    return *static_cast<const T *>(args);
}

s32 Value(const void *args)
{
    return Args<TornWorldEventValueArgs>(args).value;
}

// MoveAction. Work: the frames waited for a missing object.
MapObject *FindObject(TornWorldSystem *system, s32 localId)
{
    auto *objects = system->fieldSystem != nullptr
        ? static_cast<MapObjectManager *>(system->fieldSystem->mapObjectManager)
        : nullptr;
    return objects != nullptr ? MapObjectManager_FindByLocalId(objects, static_cast<u32>(localId)) : nullptr;
}

u32 MoveAction_Clear(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    TornWorld_ClearEventWork(system, sizeof(u32));
    *step = 1;
    return TORN_WORLD_STEP_AGAIN;
}

u32 MoveAction_Start(TornWorldSystem *system, FieldTask *, u16 *step, const void *args)
{
    const auto &move = Args<TornWorldMoveActionArgs>(args);
    MapObject *object = FindObject(system, move.localId);
    if (object == nullptr) {
        u32 *missing = static_cast<u32 *>(TornWorld_GetEventWork(system));
        // Reported on the first miss only. The count goes up on each call, so the 60th miss
        // answers DONE and the list moves on.
        if (*missing == 0) {
            Debug_AssertFailed();
        }
        return ++*missing >= kMissingObjectFrames ? TORN_WORLD_STEP_DONE : TORN_WORLD_STEP_WAIT;
    }
    if (!MapObject_CanStartMovementAction(object)) {
        return TORN_WORLD_STEP_WAIT;
    }
    MapObject_StartMovementAction(object, static_cast<u32>(move.action));
    *step = 2;
    return TORN_WORLD_STEP_WAIT;
}

u32 MoveAction_End(TornWorldSystem *system, FieldTask *, u16 *, const void *args)
{
    MapObject *object = FindObject(system, Args<TornWorldMoveActionArgs>(args).localId);
    // An object gone meanwhile has no action left to wait for.
    return object == nullptr || MapObject_EndMovementAction(object) == 1 ? TORN_WORLD_STEP_DONE : TORN_WORLD_STEP_WAIT;
}

// The step number is handed on to TornWorld_RunSlidePlatform, which works through it by itself.
// kSlide names this function four times so that the runner accepts step numbers 0 to 3.
u32 Slide(TornWorldSystem *system, FieldTask *, u16 *step, const void *args)
{
    return TornWorld_RunSlidePlatform(system, step, static_cast<const TornWorldSlideArgs *>(args),
        static_cast<TornWorldSlideWork *>(TornWorld_GetEventWork(system)));
}

u32 AddExtraObject(TornWorldSystem *system, FieldTask *, u16 *, const void *args)
{
    const auto &object = Args<TornWorldExtraObjectArgs>(args);
    TornWorld_AddExtraObject(system, object.mapId, object.localId);
    return TORN_WORLD_STEP_DONE;
}

u32 RemoveExtraObject(TornWorldSystem *system, FieldTask *, u16 *, const void *args)
{
    TornWorld_RemoveExtraObjectById(system->fieldSystem, static_cast<u32>(Value(args)));
    return TORN_WORLD_STEP_DONE;
}

// The event task resumes in the frame the script's task ends.
u32 RunScript_Start(TornWorldSystem *, FieldTask *task, u16 *step, const void *args)
{
    ScriptManager_StartAsChildTask(task, static_cast<u16>(Value(args)), nullptr, nullptr);
    *step = 1;
    return TORN_WORLD_STEP_WAIT;
}

// Called only after the child script task is over, so there is nothing left to check.
u32 RunScript_End(TornWorldSystem *, FieldTask *, u16 *, const void *)
{
    return TORN_WORLD_STEP_DONE;
}

u32 SetStoryVar(TornWorldSystem *system, FieldTask *, u16 *, const void *args)
{
    if (u16 *value = VarAddress(system, kProgressVar)) {
        *value = static_cast<u16>(Value(args));
    }
    return TORN_WORLD_STEP_DONE;
}

u32 Flyby_Start(TornWorldSystem *system, FieldTask *, u16 *step, const void *args)
{
    TornWorld_StartFlyby(system, static_cast<const TornWorldFlybyDef *>(args));
    *step = 1;
    return TORN_WORLD_STEP_WAIT;
}

// Asks once a frame and frees the flyby in the same frame it is done, before the next command of
// the list can start.
u32 Flyby_Wait(TornWorldSystem *system, FieldTask *, u16 *, const void *)
{
    if (!TornWorld_IsFlybyDone(system)) {
        return TORN_WORLD_STEP_WAIT;
    }
    TornWorld_FreeFlyby(system);
    return TORN_WORLD_STEP_DONE;
}

u32 SetEventFlag(TornWorldSystem *system, FieldTask *, u16 *, const void *args)
{
    if (VarsFlags *flags = Flags(system)) {
        VarsFlags_SetFlag(flags, kFirstEventFlag + static_cast<u32>(Value(args)));
    }
    return TORN_WORLD_STEP_DONE;
}

u32 SetProgressFlag(TornWorldSystem *system, FieldTask *, u16 *, const void *args)
{
    TornWorld_SetProgressFlag(system, static_cast<u32>(Value(args)));
    return TORN_WORLD_STEP_DONE;
}

u32 ClearProgressFlag(TornWorldSystem *system, FieldTask *, u16 *, const void *args)
{
    TornWorld_ClearProgressFlag(system, static_cast<u32>(Value(args)));
    return TORN_WORLD_STEP_DONE;
}

constexpr TornWorldEventStep kMoveAction[] = { MoveAction_Clear, MoveAction_Start, MoveAction_End };
// The slide keeps its own step number in one function.
constexpr TornWorldEventStep kSlide[] = { Slide, Slide, Slide, Slide };
constexpr TornWorldEventStep kAddExtraObject[] = { AddExtraObject };
constexpr TornWorldEventStep kRemoveExtraObject[] = { RemoveExtraObject };
constexpr TornWorldEventStep kRunScript[] = { RunScript_Start, RunScript_End };
constexpr TornWorldEventStep kSetStoryVar[] = { SetStoryVar };
constexpr TornWorldEventStep kShowFlyby[] = { Flyby_Start, Flyby_Wait };
constexpr TornWorldEventStep kSetEventFlag[] = { SetEventFlag };
constexpr TornWorldEventStep kSetProgressFlag[] = { SetProgressFlag };
constexpr TornWorldEventStep kClearProgressFlag[] = { ClearProgressFlag };

template <u32 N>
constexpr TornWorldEventSteps Steps(const TornWorldEventStep (&steps)[N])
{
    return { steps, N };
}

constexpr TornWorldEventSteps kMoveActionSteps = Steps(kMoveAction);
constexpr TornWorldEventSteps kSlideSteps = Steps(kSlide);
constexpr TornWorldEventSteps kAddExtraObjectSteps = Steps(kAddExtraObject);
constexpr TornWorldEventSteps kRemoveExtraObjectSteps = Steps(kRemoveExtraObject);
constexpr TornWorldEventSteps kRunScriptSteps = Steps(kRunScript);
constexpr TornWorldEventSteps kSetStoryVarSteps = Steps(kSetStoryVar);
constexpr TornWorldEventSteps kShowFlybySteps = Steps(kShowFlyby);
constexpr TornWorldEventSteps kSetEventFlagSteps = Steps(kSetEventFlag);
constexpr TornWorldEventSteps kSetProgressFlagSteps = Steps(kSetProgressFlag);
constexpr TornWorldEventSteps kClearProgressFlagSteps = Steps(kClearProgressFlag);

// Indexed directly by command kind, so the order must follow the TORN_WORLD_CMD_ values up to
// TORN_WORLD_CMD_END. An entry too many does not compile, but one too few leaves a null pointer at
// the end that the runner would follow.
constexpr const TornWorldEventSteps *kKinds[kKindCount] = {
    &kMoveActionSteps,
    &kSlideSteps,
    &kAddExtraObjectSteps,
    &kRemoveExtraObjectSteps,
    &kTornWorldSurfRiseSteps,
    &kRunScriptSteps,
    &kSetStoryVarSteps,
    &kShowFlybySteps,
    &kSetEventFlagSteps,
    &kSetProgressFlagSteps,
    &kTornWorldSurfDropSteps,
    &kTornWorldRevealFigureSteps,
    &kTornWorldRiseAndDiveASteps,
    &kTornWorldRiseAndDiveBSteps,
    &kTornWorldRiseAndDiveCSteps,
    &kTornWorldShowLayerObjectsSteps,
    &kTornWorldHideLayerObjectsSteps,
    &kClearProgressFlagSteps,
};

// Refuses (reported) an active runner or a null list: a running list goes
// on untouched.
bool Arm(TornWorldSystem *system, const TornWorldEventCommand *list)
{
    TornWorldEventRunner &runner = system->eventRunner;
    if (runner.active != 0 || list == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    // Both indices go to the first step of the first command. The work bytes are not touched;
    // commands that need zeroes clear them in their first step.
    runner.active = 1;
    runner.commandIndex = 0;
    runner.stepIndex = 0;
    runner.list = list;
    return true;
}

void Start(TornWorldSystem *system, const TornWorldEventCommand *list)
{
    if (Arm(system, list)) {
        FieldTask_Start(system->fieldSystem, TornWorld_RunEventTask, system);
    }
}

// Answers 1 for a finished list, which the task passes on to end itself. The list pointer stays
// set, so it is active that tells whether a list is running.
u32 EndList(TornWorldEventRunner &runner)
{
    runner.active = 0;
    runner.commandIndex = 0;
    runner.stepIndex = 0;
    return 1;
}

} // namespace

u16 *TornWorld_GetVarAddress(const TornWorldSystem *system, u16 id)
{
    return VarAddress(system, id);
}

MapObject *TornWorld_FindObjectByLocalId(TornWorldSystem *system, u32 localId)
{
    return FindObject(system, static_cast<s32>(localId));
}

// Type 0 always holds. Types 1 and 2 want progress flag n clear or set; 3, 4 and 5 want the story
// var equal to n, at most n or at least n, so { 3, 10 } holds only while the var is 10. Type 6
// holds only for a forced check, 7 wants event flag n clear, and 8 wants the second var equal to
// n. An unknown type never holds.
u32 TornWorld_CheckCondition(const TornWorldSystem *system, const TornWorldCondition *condition, u32 forced)
{
    const u16 n = condition->argument;
    switch (condition->type) {
    case 0:
        return 1;
    case 1:
        return TornWorld_CheckProgressFlag(system, n) ? 0 : 1;
    case 2:
        return TornWorld_CheckProgressFlag(system, n) ? 1 : 0;
    case 3:
        return Var(system, kProgressVar) == n ? 1 : 0;
    case 4:
        return Var(system, kProgressVar) <= n ? 1 : 0;
    case 5:
        return Var(system, kProgressVar) >= n ? 1 : 0;
    case 6:
        return forced != 0 ? 1 : 0;
    case 7: {
        VarsFlags *flags = Flags(system);
        // Missing save data counts as not met, so it is not taken for a clear flag.
        return flags != nullptr && !VarsFlags_CheckFlag(flags, kFirstEventFlag + n) ? 1 : 0;
    }
    case 8:
        return Var(system, kSecondVar) == n ? 1 : 0;
    default:
        return 0;
    }
}

void TornWorld_ClearEventRunner(TornWorldSystem *system)
{
    std::memset(&system->eventRunner, 0, sizeof(system->eventRunner));
}

// Arms the runner without starting a task, so the caller has to see to it that
// TornWorld_StepEventRunner is called until it answers 1.
void TornWorld_SetEventCommands(TornWorldSystem *system, const TornWorldEventCommand *list)
{
    Arm(system, list);
}

void TornWorld_StartEventCommands(TornWorldSystem *system, const TornWorldEventCommand *list)
{
    Start(system, list);
}

// Answers 1 to end the task and 0 to be called again. The record is compared with the current one
// before its fields are read, because after a teardown the task's pointer may be stale.
s32 TornWorld_RunEventTask(FieldTask *task)
{
    auto *system = static_cast<TornWorldSystem *>(FieldTask_GetEnv(task));
    // A record taken down (or built anew) under the task has no list for it.
    if (system == nullptr || TornWorld_Get(FieldTask_GetFieldSystem(task)) != system
        || system->eventRunner.active == 0) {
        Debug_AssertFailed();
        return 1;
    }
    return TornWorld_StepEventRunner(system, task) == 1 ? 1 : 0;
}

u32 TornWorld_StepEventRunner(TornWorldSystem *system, FieldTask *task)
{
    TornWorldEventRunner &runner = system->eventRunner;
    if (runner.list == nullptr) {
        Debug_AssertFailed();
        return EndList(runner);
    }
    // Each turn handles one command. DONE goes straight on to the next in the same call, so a list
    // of instant commands finishes in one frame. WAIT leaves both indices as they are, and the
    // next call resumes at the same step.
    for (;;) {
        const TornWorldEventCommand &command = runner.list[runner.commandIndex];
        if (command.kind == TORN_WORLD_CMD_END) {
            break;
        }
        if (command.kind >= kKindCount) {
            Debug_AssertFailed(); // no steps to run: the list ends here
            break;
        }
        const TornWorldEventSteps &steps = *kKinds[command.kind];
        u32 result = TORN_WORLD_STEP_AGAIN;
        for (u32 calls = 0; result == TORN_WORLD_STEP_AGAIN; ++calls) {
            // After 256 AGAIN answers to one command, the runner waits instead. The step number is
            // kept and the count starts anew on the next call.
            if (calls == kCallsPerFrame) {
                result = TORN_WORLD_STEP_WAIT;
            } else if (runner.stepIndex >= steps.count) {
                Debug_AssertFailed(); // a step past the kind's end finishes the command
                result = TORN_WORLD_STEP_DONE;
            } else {
                result = steps.steps[runner.stepIndex](system, task, &runner.stepIndex, command.args);
            }
        }
        if (result == TORN_WORLD_STEP_WAIT) {
            return 0;
        }
        runner.stepIndex = 0;
        ++runner.commandIndex;
    }
    return EndList(runner);
}

void *TornWorld_GetEventWork(TornWorldSystem *system)
{
    return system->eventRunner.work;
}

void *TornWorld_ClearEventWork(TornWorldSystem *system, u32 n)
{
    // An oversized request is reported and cut to the buffer, but the caller still gets a pointer
    // to no more than that. The static_asserts on the work structs rule the case out at compile
    // time.
    if (n > TORN_WORLD_EVENT_WORK_SIZE) {
        Debug_AssertFailed();
        n = TORN_WORLD_EVENT_WORK_SIZE;
    }
    std::memset(system->eventRunner.work, 0, n);
    return system->eventRunner.work;
}

u32 TornWorld_CheckEventTriggers(TornWorldSystem *system, s32 x, s32 y, s32 z)
{
    // Rows are tried in order and need an exact tile, height and condition. At (15, 1, 24) on map
    // 582 the hide list starts if progress flag 16 is set; if not, the next row is tried, which
    // needs the story var to be 10.
    const TornWorldEventTrigger *row = TornWorld_GetEventTriggers(TornWorld_GetMapId(system));
    for (; row != nullptr && row->list != nullptr; ++row) {
        if (row->x != x || row->y != y || row->z != z || !TornWorld_CheckCondition(system, &row->condition, 0)) {
            continue;
        }
        // Checked only once a row matches. The running list is left alone, and 0 tells the caller
        // that nothing was started.
        if (system->eventRunner.active != 0) {
            Debug_AssertFailed();
            return 0;
        }
        Start(system, row->list);
        return 1;
    }
    return 0;
}
