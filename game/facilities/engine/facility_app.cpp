/*
 * Runs the facility complex as one process: Init builds the FacilitySystem with its script engine
 * and scene, Main takes one step of a state machine per call, and Exit tears everything down.
 * Script commands do not change the state themselves; they set the end flag, the restart flag or
 * the child pointer on the system, and StepRun turns these into states. A child application and a
 * restart both destroy the scene first and build it again before the room runs on. The current
 * room is kept in the argument block, which survives a restart.
 */
#include "game/facilities/facility_app.h"

#include "game/data/records/battle_recording.h"

#include "game/facilities/b/facility_b.h"
#include "game/facilities/c/facility_c.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/e/facility_e.h"
#include "game/facilities/f/facility_f.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

enum MainState : u32 {
    STATE_START = 0,
    STATE_RUN = 1,
    STATE_DONE = 2,
    STATE_CHILD_START = 3,
    STATE_CHILD_RUN = 4,
    STATE_RESTART_DOWN = 5,
    STATE_RESTART_UP = 6,
};

const FacilityFieldCalls *sFieldCalls;
FacilitySystem *sRunning;
const ProcessTemplate *sNamingTemplate = &NamingScreenApp;

// Failure is not returned but recorded in the end flag, so callers go on and StepRun closes the
// complex when it next runs. An engine whose thread would not start stays in system->engine, where
// Exit finds and frees it.
void OpenEngine(FacilitySystem *system, u16 scene, u16 label)
{
    system->engine = FacilityScriptEngine_New(system, FACILITY_HEAP, scene);
    if (system->engine == nullptr || FacilityScriptEngine_StartThread(system->engine, scene, label) == nullptr) {
        Facility_Log("room %u label %u cannot run: the complex closes", scene, label);
        system->end = 1;
    }
}

s32 Init(Process *process, u32 *)
{
    auto *system = static_cast<FacilitySystem *>(Process_AllocData(process, sizeof(FacilitySystem), FACILITY_HEAP));
    if (system == nullptr) {
        return 0; // tried again next frame
    }
    std::memset(system, 0, sizeof *system);
    FacilitySystem_ClearActors(system);
    sRunning = system;
    system->args = static_cast<FacilityAppArgs *>(Process_GetArgs(process));
    if (system->args == nullptr) {
        Debug_AssertFailed();
        // Returning 1 with the end flag set is the way out here: Main goes from STATE_START to
        // STATE_RUN, StepRun sees the flag, and STATE_DONE ends the process so that Exit releases
        // the system.
        system->end = 1;
        return 1;
    }
    const u8 scene = system->args->sceneId;
    if (scene >= FACILITY_SCENE_COUNT) {
        Facility_Log("scene %u opens no room", scene);
        system->end = 1;
        return 1;
    }
    OpenEngine(system, scene, 0);
    FacilitySystem_CreateScene(system);
    return 1;
}

s32 StepRun(FacilitySystem *system, u32 *state)
{
    // The end flag is looked at before the restart flag, so when both were set in one frame the
    // complex closes and no new room is built.
    if (system->end) {
        *state = STATE_DONE;
        return 0;
    }
    if (system->restart) {
        *state = STATE_RESTART_DOWN;
        return 0;
    }
    // The engine stands first in the condition, so it runs whatever the keys are; B counts only in
    // a frame where that run returned 1.
    if (system->engine != nullptr && FacilityScriptEngine_Run(system->engine) == 1
        && (Input_NewKeys() & INPUT_KEY_B) != 0) {
        *state = STATE_DONE;
    }
    FacilityScene_RunActorPrograms(system);
    // A child started this frame comes before the end.
    if (system->child != nullptr) {
        *state = STATE_CHILD_START;
    }
    return 0;
}

s32 StepChild(FacilitySystem *system, u32 *state)
{
    if (Process_Run(system->child) == 0) {
        return 0;
    }
    Process_Free(system->child);
    // The callback comes before the free because it gets the child's arguments. It runs with
    // system->child still set, so a child application it tries to start is refused.
    if (system->childDone != nullptr) {
        system->childDone(system->childArgs);
    }
    if (system->childArgs != nullptr && system->freeChildArgs) {
        Heap_Free(system->childArgs);
    }
    system->child = nullptr;
    system->childDone = nullptr;
    system->childArgs = nullptr;
    FacilitySystem_CreateScene(system);
    FacilityScene_RestoreState(system->scene);
    *state = STATE_RUN;
    return 0;
}

// Runs one call after the old scene was destroyed, with args->sceneId already naming the new room.
// With FACILITY_KEEP_THREADS the engine and its threads survive and only the message bank changes;
// with another label a new engine starts there and takes over the shared variables.
void Restart(FacilitySystem *system)
{
    const u8 scene = system->args->sceneId;
    // A new room starts without the old one's people.
    FacilitySystem_ClearActors(system);
    FacilitySystem_CreateScene(system);
    if (system->restartLabel == FACILITY_KEEP_THREADS) {
        if (system->engine != nullptr) {
            FacilityScriptEngine_ChangeMessageBank(system->engine, scene, FACILITY_HEAP);
        }
    } else {
        u16 *shared = system->engine != nullptr ? FacilityScriptEngine_SaveSharedVars(system->engine, FACILITY_HEAP)
                                                : nullptr;
        // The restarting thread has ended; any other still running goes first.
        if (system->engine != nullptr) {
            FacilityScriptEngine_EndThreads(system->engine);
            FacilityScriptEngine_Free(system->engine);
        }
        OpenEngine(system, scene, system->restartLabel);
        FacilityScriptEngine_RestoreSharedVars(system->engine, shared);
    }
    system->restart = 0;
}

s32 Main(Process *process, u32 *state)
{
    auto *system = static_cast<FacilitySystem *>(Process_GetData(process));
    switch (*state) {
    case STATE_START:
        *state = STATE_RUN;
        return 0;
    case STATE_RUN:
        return StepRun(system, state);
    case STATE_DONE:
        return 1;
    case STATE_CHILD_START:
        // The state is saved while the scene still exists; the child itself first runs on the next
        // call.
        FacilityScene_SaveState(system->scene);
        FacilitySystem_DestroyScene(system);
        *state = STATE_CHILD_RUN;
        return 0;
    case STATE_CHILD_RUN:
        return StepChild(system, state);
    case STATE_RESTART_DOWN:
        FacilitySystem_DestroyScene(system);
        *state = STATE_RESTART_UP;
        return 0;
    case STATE_RESTART_UP:
        Restart(system);
        *state = STATE_RUN;
        return 0;
    default:
        return 1;
    }
}

// The order matters: threads end first, then the scene goes while the engine is still there, as
// FacilitySystem_DestroyScene releases windows through it, and only then is the engine freed. The
// argument block itself is not freed here.
s32 Exit(Process *process, u32 *)
{
    auto *system = static_cast<FacilitySystem *>(Process_GetData(process));
    if (system != nullptr) {
        if (system->engine != nullptr) {
            // Threads still there when B or the end closes the complex go quietly.
            FacilityScriptEngine_EndThreads(system->engine);
        }
        FacilitySystem_DestroyScene(system);
        FacilityScriptEngine_Free(system->engine);
        FacilityApp_FreeLeftovers();
        // A challenge no 94 freed would outlive the argument block that
        // points at it.
        if (system->args != nullptr && FacilityB_IsLive(system->args->facilityState)) {
            Facility_Log("facility B's challenge left: freed as the complex closes");
            FacilityB_FreeChallenge(static_cast<FacilityBChallenge *>(system->args->facilityState));
            // Cleared at once, since the checks that follow read the same pointer and must not be
            // given a freed challenge.
            system->args->facilityState = nullptr;
        }
        if (system->args != nullptr && FacilityC_IsLive(system->args->facilityState)) {
            Facility_Log("facility C's challenge left: freed as the complex closes");
            FacilityCChallenge_Free(static_cast<FacilityCChallenge *>(system->args->facilityState));
            system->args->facilityState = nullptr;
        }
        if (system->args != nullptr && FacilityE_IsLive(system->args->facilityState)) {
            Facility_Log("facility E's challenge left: freed as the complex closes");
            FacilityEChallenge_Free(static_cast<FacilityEChallenge *>(system->args->facilityState));
            system->args->facilityState = nullptr;
        }
        if (system->args != nullptr && FacilityD_IsLive(system->args->facilityState)) {
            Facility_Log("facility D's challenge left: freed as the complex closes");
            FacilityDChallenge_Free(static_cast<FacilityDChallenge *>(system->args->facilityState));
            system->args->facilityState = nullptr;
        }
        if (system->args != nullptr && FacilityFReception_IsLive(system->args->facilityState)) {
            Facility_Log("facility F's reception left: freed as the complex closes");
            FacilityFReception_Free(static_cast<FacilityFReception *>(system->args->facilityState));
            system->args->facilityState = nullptr;
        }
        if (sRunning == system) {
            sRunning = nullptr;
        }
        Process_FreeData(process);
    }
    return 1;
}

} // namespace

void FacilityApp_FreeLeftovers()
{
    if (BattleRecording_Exists()) {
        Facility_Log("a battle recording left made: freed as the complex closes");
        BattleRecording_Free();
    }
}

const ProcessTemplate FacilityApp_ProcessTemplate { Init, Main, Exit, -1 };

void FacilityApp_RegisterFieldCalls(const FacilityFieldCalls *calls)
{
    sFieldCalls = calls;
}

const FacilityFieldCalls *FacilityApp_GetFieldCalls()
{
    return sFieldCalls;
}

FacilitySystem *FacilityApp_GetRunning()
{
    return sRunning;
}

// Null puts the default naming screen back, so FacilityApp_GetNamingTemplate never returns null.
void FacilityApp_SetNamingTemplate(const ProcessTemplate *processTemplate)
{
    sNamingTemplate = processTemplate != nullptr ? processTemplate : &NamingScreenApp;
}

const ProcessTemplate *FacilityApp_GetNamingTemplate()
{
    return sNamingTemplate;
}

// Returns the block the process itself works on, or null when no field calls are registered or the
// allocation fails, and then no process is started. A challenge passed in as facilityState may be
// freed by Exit, which then sets the field to null.
FacilityAppArgs *FacilityApp_Start(FieldSystem *fieldSystem, void *facilityState)
{
    if (sFieldCalls == nullptr || sFieldCalls->fillArgs == nullptr || sFieldCalls->startChild == nullptr) {
        Facility_Log("no field to start the complex from");
        return nullptr;
    }
    auto *args = static_cast<FacilityAppArgs *>(Heap_AllocFromTail(FACILITY_HEAP, sizeof(FacilityAppArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    std::memset(args, 0, sizeof *args);
    sFieldCalls->fillArgs(fieldSystem, args);
    args->facilityState = facilityState;
    args->sceneId = FACILITY_SCENE_CLUB;
    args->fieldSystem = fieldSystem;
    sFieldCalls->startChild(fieldSystem, &FacilityApp_ProcessTemplate, args);
    return args;
}

FacilityAppArgs *FacilitySystem_GetArgs(FacilitySystem *system)
{
    return system != nullptr ? system->args : nullptr;
}

// Null also while a child application runs or a restart is under way, as the scene is destroyed
// for that time; callers have to check.
FacilityScene *FacilitySystem_GetScene(FacilitySystem *system)
{
    return system != nullptr && system->sceneExists ? system->scene : nullptr;
}

void *FacilitySystem_GetFacilityState(FacilitySystem *system)
{
    return system->args->facilityState;
}

void FacilitySystem_SetFacilityState(FacilitySystem *system, void *state)
{
    system->args->facilityState = state;
}

// The child is only created here; StepRun then sees the pointer, the scene is saved and destroyed,
// and StepChild runs it. On refusal the callback and the free of the arguments happen at once, so
// with freeArgs set the caller must not touch childArgs after either result.
bool FacilitySystem_StartChildApp(FacilitySystem *system, const ProcessTemplate *processTemplate, void *childArgs,
    u8 freeArgs, FacilityChildDone done)
{
    Process *child = system->child == nullptr ? Process_Create(processTemplate, childArgs, FACILITY_HEAP) : nullptr;
    if (child == nullptr) {
        if (system->child != nullptr) {
            Debug_AssertFailed();
        }
        Facility_Log("a child application is refused: %s", system->child != nullptr ? "one runs" : "no room");
        if (done != nullptr) {
            done(childArgs);
        }
        if (childArgs != nullptr && freeArgs) {
            Heap_Free(childArgs);
        }
        return false;
    }
    system->child = child;
    system->childArgs = childArgs;
    system->freeChildArgs = freeArgs;
    system->childDone = done;
    return true;
}

void FacilitySystem_RequestEnd(FacilitySystem *system)
{
    system->end = 1;
}

// The scene is not range-checked here, so callers do it first, as ChangeRoom and RestartInRoom do.
// A second request before the restart replaces the first.
void FacilitySystem_RequestRestart(FacilitySystem *system, u8 scene, u16 label)
{
    system->args->sceneId = scene;
    system->restart = 1;
    system->restartLabel = label;
}

void FacilitySystem_CreateScene(FacilitySystem *system)
{
    if (system->sceneExists) {
        return;
    }
    system->scene = FacilityScene_New(system);
    if (system->scene == nullptr) {
        // Commands that need the scene then do nothing.
        Facility_Log("scene %u cannot be shown: the room runs without it", system->args->sceneId);
        return;
    }
    system->sceneExists = 1;
}

// Does nothing without a scene, which lets Exit call it also after a child application or a
// restart already took the scene down.
void FacilitySystem_DestroyScene(FacilitySystem *system)
{
    if (!system->sceneExists) {
        return;
    }
    if (system->engine != nullptr) {
        FacilityMessage_Release(system->engine);
        FacilityD_ReleasePointsWindows(system->engine);
    }
    FacilityScene_Free(system->scene);
    system->scene = nullptr;
    system->sceneExists = 0;
}
