#pragma once
// The complex's script engine and the application state its commands
// reach. Scripts are data: each thread reads its file through a bounded
// reader, and a read, jump or label outside the file ends the thread,
// logged. The label table ends where the first label's code begins. A
// thread runs at most FACILITY_THREAD_COMMAND_BUDGET commands a frame and
// then yields (logged once). A ninth thread is not made.
//
// Sources: facility_script_engine.cpp, facility_app.cpp,
// facility_commands_core.cpp, facility_commands_service.cpp,
// facility_commands_scene.cpp, facility_commands_effects.cpp.
#include "game/facilities/facility_app.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/system/frame/game_log.h"
#include "zul/types.h"

#include <optional>
#include <tuple>
#include <type_traits>

struct ChoiceMenu;
struct FacilityMenu;
struct FacilityScene;
struct FacilityScriptEngine;
struct FacilityScriptThread;
struct MessageLoader;
struct String;
struct StringTemplate;
struct WaitIcon;
struct Window;

inline constexpr u32 FACILITY_COMMAND_COUNT = 204;
inline constexpr u32 FACILITY_THREAD_SLOTS = 8;
inline constexpr u32 FACILITY_CALL_DEPTH = 20;
inline constexpr u32 FACILITY_THREAD_COMMAND_BUDGET = 4096;
inline constexpr u16 FACILITY_SCRIPT_ANY = 0xFFFF;
inline constexpr u16 FACILITY_KEEP_THREADS = 0xFFFF;
inline constexpr u16 FACILITY_VAR_LOCAL = 0x8000;
inline constexpr u16 FACILITY_VAR_SHARED = 0x8008;
inline constexpr u16 FACILITY_VAR_WAIT = 0x8010;
inline constexpr u16 FACILITY_VAR_END = 0x8014;
inline constexpr u16 FACILITY_MARK_PLAYER = 0xEEEE;
inline constexpr u16 FACILITY_MARK_LINKED = 0xEEEF;
inline constexpr u16 FACILITY_MARK_LIST_END = 0xFD13;
inline constexpr u16 FACILITY_MENU_OPEN = 0xEEEE;
inline constexpr u16 FACILITY_MENU_CANCELLED = 0xFFFE;
inline constexpr u16 FACILITY_MENU_CLOSE = 0xEEDD;

#define Facility_Log(...) GameLog_Print(GAME_LOG_SCRIPT, "facility: " __VA_ARGS__)

using FacilityCommand = s32 (*)(FacilityScriptThread *thread);
using FacilityWait = s32 (*)(FacilityScriptThread *thread);
using FacilityChildDone = void (*)(void *childArgs);

enum FacilityThreadState : u8 {
    FACILITY_THREAD_STOPPED = 0,
    FACILITY_THREAD_RUNNING = 1,
    FACILITY_THREAD_WAITING = 2,
};

struct FacilityScriptFile {
    const u8 *data;
    u32 size;
    u32 labelCount;
};

struct FacilityScriptThread {
    FacilityScriptEngine *engine;
    u16 localVars[8];
    u8 callDepth;
    u8 state;
    u8 hasPosition;
    u8 budgetLogged;
    u32 position;
    u32 returnStack[FACILITY_CALL_DEPTH];
    u16 waitVars[4];
    MessageLoader *loader;
    FacilityScriptFile *file;
    FacilityWait wait;
    // What the wait works on, freed with the thread if it ends waiting.
    void *waitRecord;
    void (*freeWaitRecord)(void *record);
    u8 compareResult;
    u8 ownsFiles;
};

struct FacilityRecordingSave {
    u16 progress[2];
    u32 kind;
    u32 number;
    u16 *result;
};

struct FacilitySystem;

struct FacilityScriptEngine {
    FacilitySystem *host;
    FacilityScriptThread *threads[FACILITY_THREAD_SLOTS];
    u16 sharedVars[8];
    u32 heapId;
    MessageLoader *loader;
    FacilityScriptFile *file;
    StringTemplate *stringTemplate;
    String *rawMessage;
    String *message;
    u8 printerId;
    u8 threadCount;
    u16 sceneId;
    u8 windowOpen;
    Window *window;
    FacilityMenu *menu;
    ChoiceMenu *yesNo;
    WaitIcon *waitIcon;
    FacilityRecordingSave recording;
    u16 runningLists; // actor command lists not yet ended
    Window *pointsWindows[2]; // facility D's, commands 80-82
    u8 pointsWindowsLost;     // they went with a scene; 82 makes them anew
};

struct FacilitySystem {
    FacilityAppArgs *args;
    Process *child;
    void *childArgs;
    FacilityChildDone childDone;
    u8 freeChildArgs;
    FacilityScriptEngine *engine;
    FacilityScene *scene;
    u8 sceneExists;
    u8 restart;
    u16 restartLabel;
    u8 end;
    FacilityActorRecord actors[FACILITY_ACTOR_COUNT];
    FacilityActorGraphics graphics[FACILITY_GRAPHICS_SLOTS];
    FacilityExtraObjectKeep extraObjects;
};

// The scene table (17 rows); an unknown scene or field reads 0 after a
// failed check.
enum FacilitySceneField : u32 {
    FACILITY_SCENE_MODE = 0,
    FACILITY_SCENE_SCRIPT = 1,
    FACILITY_SCENE_BANK = 2,
    FACILITY_SCENE_MUSIC = 3,
    FACILITY_SCENE_FIELD_COUNT = 14,
};
u32 FacilitySceneInfo_Get(u32 scene, u32 field);

// Engine. New: null when the heap has no room or the scene is unknown.
FacilityScriptEngine *FacilityScriptEngine_New(FacilitySystem *host, u32 heapId, u16 scene);
// Threads left are ended first (a failed check).
void FacilityScriptEngine_Free(FacilityScriptEngine *engine);
// Null when every slot is taken (a failed check) or the files are missing.
FacilityScriptThread *FacilityScriptEngine_StartThread(FacilityScriptEngine *engine, u16 scriptId, u16 label);
// Ends every thread (their files and any menu they opened go with them).
void FacilityScriptEngine_EndThreads(FacilityScriptEngine *engine);
// 1 when no thread is left.
s32 FacilityScriptEngine_Run(FacilityScriptEngine *engine);
void FacilityScriptEngine_ChangeMessageBank(FacilityScriptEngine *engine, u16 scene, u32 heapId);
u16 *FacilityScriptEngine_SaveSharedVars(FacilityScriptEngine *engine, u32 heapId);
void FacilityScriptEngine_RestoreSharedVars(FacilityScriptEngine *engine, u16 *block);
FacilityScene *FacilityScriptEngine_GetScene(FacilityScriptEngine *engine);
// Loads a scene's script file (bounded) and bank; false, both null, when
// either is missing.
bool FacilityScript_LoadFiles(u16 scene, u32 heapId, FacilityScriptFile **file, MessageLoader **loader);
void FacilityScript_FreeFile(FacilityScriptFile *file);
// Points a file record at bytes the caller keeps (the fuzz's streams).
void FacilityScript_SetFileData(FacilityScriptFile *file, const u8 *data, u32 size);

// Thread and operands. A read past the file ends the thread (logged) and
// gives 0.
s32 FacilityScriptThread_Run(FacilityScriptThread *thread);
u8 FacilityScriptThread_ReadU8(FacilityScriptThread *thread);
u16 FacilityScriptThread_ReadU16(FacilityScriptThread *thread);
u32 FacilityScriptThread_ReadU32(FacilityScriptThread *thread);
u16 FacilityScriptThread_ReadValue(FacilityScriptThread *thread);
u16 *FacilityScriptThread_ReadVarPtr(FacilityScriptThread *thread);
u16 *FacilityScriptThread_GetVarPtr(FacilityScriptThread *thread, u16 id);
u16 FacilityScriptThread_GetValue(FacilityScriptThread *thread, u16 id);
bool FacilityScriptThread_HasEnded(const FacilityScriptThread *thread);
// The readers above by operand kind.
struct FacilityOperand {
    static constexpr auto U8 = FacilityScriptThread_ReadU8;
    static constexpr auto U16 = FacilityScriptThread_ReadU16;
    static constexpr auto Value = FacilityScriptThread_ReadValue;
    static constexpr auto Var = FacilityScriptThread_ReadVarPtr;
};
// A command's operands read in order by those readers (one operand alone,
// several as a tuple), or none when the script ends before the last one:
// the thread has then ended, and a command acts only on operands it read
// whole.
template <typename... Reader>
auto FacilityScriptThread_ReadOperands(FacilityScriptThread *thread, Reader... read)
{
    using Operands = std::tuple<std::invoke_result_t<Reader, FacilityScriptThread *>...>;
    // A braced list is read left to right.
    const Operands operands { read(thread)... };
    const bool whole = !FacilityScriptThread_HasEnded(thread);
    if constexpr (sizeof...(Reader) == 1) {
        using Operand = std::tuple_element_t<0, Operands>;
        return whole ? std::optional<Operand>(std::get<0>(operands)) : std::nullopt;
    } else {
        return whole ? std::optional<Operands>(operands) : std::nullopt;
    }
}

s32 FacilityScriptThread_SetWait(FacilityScriptThread *thread, FacilityWait wait);
void FacilityScriptThread_Stop(FacilityScriptThread *thread);
// A thread ended while it waits on a save (115, 109) first runs the
// save to its end: a write left half-done would keep the save guard.
void FacilityScriptThread_FinishSave(FacilityScriptThread *thread);
// Jumps and calls by an offset from the current position; a target outside
// the file ends the thread, logged.
void FacilityScriptThread_Jump(FacilityScriptThread *thread, s32 offset);
void FacilityScriptThread_Call(FacilityScriptThread *thread, s32 offset);
void FacilityScriptThread_Return(FacilityScriptThread *thread);
void FacilityScriptThread_GotoLabel(FacilityScriptThread *thread, u16 label);
u8 FacilityScript_CompareValues(u16 a, u16 b);
bool FacilityScript_ConditionHolds(u8 condition, u8 compareResult);
// 1-8 digits; 1 for larger numbers.
u32 FacilityScript_CountDigits(u32 number);
// The recording kind of a facility kind and mode (rules/).
u32 FacilityScript_GetRecordingKind(u32 facilityKind, u32 mode);

// The handler of a command number below 204.
FacilityCommand FacilityScript_GetCommand(u16 number);
// Commands of later facilities: end the thread, logged.
s32 FacilityCmd_NotBuilt(FacilityScriptThread *thread);
// Tables of the core (facility_commands_core.cpp) and service commands
// (facility_commands_service.cpp): {number, handler}, ended by a null handler.
struct FacilityCommandEntry {
    u16 number;
    FacilityCommand handler;
};
extern const FacilityCommandEntry FacilityScript_CoreCommands[];
extern const FacilityCommandEntry FacilityScript_ServiceCommands[];
// Actors, extra objects, particles, pictures and screen effects
// (facility_commands_scene.cpp).
extern const FacilityCommandEntry FacilityScript_SceneCommands[];

// Encounter effects and the battle-entry transition (facility_commands_effects.cpp).
extern const FacilityCommandEntry FacilityScript_EffectCommands[];

// Facility B's (b/facility_b_commands.cpp).
extern const FacilityCommandEntry FacilityScript_FacilityBCommands[];
// Facility C's (c/facility_c_commands.cpp).
extern const FacilityCommandEntry FacilityScript_FacilityCCommands[];
// Facility D's (d/facility_d_commands.cpp).
extern const FacilityCommandEntry FacilityScript_FacilityDCommands[];
// Facility E's (e/facility_e_commands.cpp).
extern const FacilityCommandEntry FacilityScript_FacilityECommands[];

// Facility F's (f/facility_f_commands.cpp).
extern const FacilityCommandEntry FacilityScript_FacilityFCommands[];

// Application state.
FacilityAppArgs *FacilitySystem_GetArgs(FacilitySystem *system);
FacilityScene *FacilitySystem_GetScene(FacilitySystem *system);
void *FacilitySystem_GetFacilityState(FacilitySystem *system);
void FacilitySystem_SetFacilityState(FacilitySystem *system, void *state);
// Refused (the block freed when the flag asks, false) while a child is
// registered.
bool FacilitySystem_StartChildApp(FacilitySystem *system, const ProcessTemplate *processTemplate, void *childArgs,
    u8 freeArgs, FacilityChildDone done);
void FacilitySystem_RequestEnd(FacilitySystem *system);
void FacilitySystem_RequestRestart(FacilitySystem *system, u8 scene, u16 label);
void FacilitySystem_CreateScene(FacilitySystem *system);
void FacilitySystem_DestroyScene(FacilitySystem *system);
// What scripts left behind when the complex closes: a battle recording
// made and never freed (it lives on heap 11, the field's).
void FacilityApp_FreeLeftovers();
// The application now running, or null (for what watches it from outside).
FacilitySystem *FacilityApp_GetRunning();
// The child the naming command starts (tests give one of their own).
void FacilityApp_SetNamingTemplate(const ProcessTemplate *processTemplate);
const ProcessTemplate *FacilityApp_GetNamingTemplate();
