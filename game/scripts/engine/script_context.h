#pragma once
// One running script: a loaded member of archive 10 (a table of u32 slots,
// then u16 opcodes with their operands), its message bank, a return stack
// of 19 addresses, four registers and the comparison result. Every read of
// the script goes through the context's bounded operand reader: a read past
// the member's end, a slot or jump target outside it, an opcode of 840 or
// more or one not built yet ends the context with a debug-log line (script
// id, offset) and the command has no effect. A context runs at most
// SCRIPT_FRAME_COMMAND_BUDGET commands a frame and then yields (logged
// once). Main thread only.
//
// Sources: script_context.cpp, script_files.cpp.
#include "game/system/frame/game_log.h"
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct MessageLoader;
struct ScriptContext;
struct SaveData;
struct StringTemplate;
struct ScriptManager;

enum ScriptState : u8 {
    SCRIPT_STATE_STOPPED = 0,
    SCRIPT_STATE_RUNNING = 1,
    SCRIPT_STATE_WAITING = 2,
};

// 0: the next command runs in this frame; 1: the frame's step ends.
using ScriptCommand = s32 (*)(ScriptContext *context);
// 1 when the wait is over.
using ScriptWaitCallback = s32 (*)(ScriptContext *context);

inline constexpr u32 SCRIPT_COMMAND_COUNT = 840;
inline constexpr u32 SCRIPT_RETURN_STACK_SIZE = 20;
inline constexpr u32 SCRIPT_RETURN_STACK_LIMIT = 19;
inline constexpr u32 SCRIPT_REGISTER_COUNT = 4;
inline constexpr u32 SCRIPT_PC_NONE = 0xFFFFFFFF;
inline constexpr u32 SCRIPT_NO_MESSAGE_BANK = 0xFFFFFFFF;
inline constexpr u32 SCRIPT_FRAME_COMMAND_BUDGET = 1024;
// The commands one synchronous run may take before it is ended.
inline constexpr u32 SCRIPT_RUN_NOW_COMMAND_BUDGET = 16384;
inline constexpr u32 ARCHIVE_ID_SCRIPT_FILES = 10;
inline constexpr u32 ARCHIVE_ID_SCRIPT_MESSAGES = 26;

enum ScriptCompareResult : u8 {
    SCRIPT_COMPARE_LESS = 0,
    SCRIPT_COMPARE_EQUAL = 1,
    SCRIPT_COMPARE_GREATER = 2,
};

struct ScriptContext {
    u8 stackDepth;
    u8 state;
    u8 compareResult;
    u8 budgetLogged;
    ScriptWaitCallback waitCallback;
    u32 pc; // offset into scriptFile, or SCRIPT_PC_NONE
    u32 returnStack[SCRIPT_RETURN_STACK_SIZE];
    const ScriptCommand *commandTable;
    u32 commandCount;
    u32 registers[SCRIPT_REGISTER_COUNT];
    FieldTask *task;
    MessageLoader *messageLoader; // opened at the first message
    u32 messageBank;
    u8 *scriptFile;               // null when the member cannot be loaded
    u32 scriptSize;
    u16 scriptId;
    FieldSystem *fieldSystem;
    ScriptManager *manager; // the run whose fields the commands use
    u32 commandsRun;
};

// From heap 11, loaded and placed at its script; null (nothing left
// allocated) when the record cannot be made. A member that cannot be read
// gives a context that ends at its first step.
ScriptContext *ScriptContext_New(FieldSystem *fieldSystem, ScriptManager *manager, u16 scriptId);
void ScriptContext_Init(ScriptContext *context, const ScriptCommand *table, u32 count);
void ScriptContext_Load(FieldSystem *fieldSystem, ScriptContext *context, u16 scriptId);
void ScriptContext_Free(ScriptContext *context);
// The context's message loader (on demand, heap 11), opened at the first
// call; null when the bank cannot be opened.
MessageLoader *ScriptContext_GetMessageLoader(ScriptContext *context);

void ScriptContext_Start(ScriptContext *context, u32 pc);
void ScriptContext_Stop(ScriptContext *context);
void ScriptContext_WaitFor(ScriptContext *context, ScriptWaitCallback callback);
void ScriptContext_SeekScript(ScriptContext *context, u32 n);
// One frame's step: 1 while the script runs, 0 once it has ended.
s32 ScriptContext_Run(ScriptContext *context);
bool ScriptContext_HasEnded(const ScriptContext *context);
// Ends the context (state Stopped, no pc) with a log line naming why.
void ScriptContext_Fail(ScriptContext *context, const char *why);

// Operand readers; past the member's end they read 0 and end the context.
u8 ScriptContext_ReadByte(ScriptContext *context);
u16 ScriptContext_ReadU16(ScriptContext *context);
u32 ScriptContext_ReadU32(ScriptContext *context);
// An offset operand's target (the byte after it plus the offset); a
// target outside the member is kept as is and refused by Jump and Call.
s64 ScriptContext_ReadTarget(ScriptContext *context);
// A value operand: its immediate or its variable's value.
u16 ScriptContext_ReadValue(ScriptContext *context);
// A var operand's storage, or null when it names none.
u16 *ScriptContext_ReadVarPointer(ScriptContext *context);
// A var operand read as input: the variable's value, 0 without storage.
u16 ScriptContext_ReadVarIn(ScriptContext *context);

// The readers and the wait under their other names.
inline u16 ScriptContext_ReadHalfWord(ScriptContext *context)
{
    return ScriptContext_ReadU16(context);
}
inline u32 ScriptContext_ReadWord(ScriptContext *context)
{
    return ScriptContext_ReadU32(context);
}
inline u16 ScriptContext_GetVar(ScriptContext *context)
{
    return ScriptContext_ReadValue(context);
}
inline u16 *ScriptContext_GetVarPointer(ScriptContext *context)
{
    return ScriptContext_ReadVarPointer(context);
}
inline void ScriptContext_Pause(ScriptContext *context, ScriptWaitCallback callback)
{
    ScriptContext_WaitFor(context, callback);
}

// A command's answer into the variable its operand named; nothing when the
// operand named none.
inline void ScriptVar_Store(u16 *var, u32 value)
{
    if (var != nullptr) {
        *var = static_cast<u16>(value);
    }
}
// The field's save data; null for a context without a field or a save.
SaveData *ScriptContext_GetSaveData(ScriptContext *context);
// The same, and null too once the context has ended (a command whose
// operands could not be read changes nothing).
SaveData *ScriptContext_GetLiveSaveData(ScriptContext *context);

// A block of the field's save data by its getter; null without save data.
template <typename Block>
Block *ScriptContext_GetSaveBlock(ScriptContext *context, Block *(*get)(SaveData *save))
{
    SaveData *save = ScriptContext_GetSaveData(context);
    return save != nullptr ? get(save) : nullptr;
}

// The same, and null too once the context has ended.
template <typename Block>
Block *ScriptContext_GetLiveSaveBlock(ScriptContext *context, Block *(*get)(SaveData *save))
{
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    return save != nullptr ? get(save) : nullptr;
}
// The run's string template, filled before its next message; null without one.
StringTemplate *ScriptContext_GetStringTemplate(ScriptContext *context);

void ScriptContext_Jump(ScriptContext *context, s64 target);
void ScriptContext_Call(ScriptContext *context, s64 target);
void ScriptContext_Return(ScriptContext *context);
// 1 (nothing stored) when 19 addresses are stored.
s32 ScriptContext_PushReturn(ScriptContext *context, u32 address);
u32 ScriptContext_PopReturn(ScriptContext *context);

// The script file an id selects by its range (null when it cannot be
// loaded), the message bank its context opens when first asked, and the
// script's index in the file.
u32 Script_LoadFilesForId(FieldSystem *fieldSystem, u16 scriptId, u32 heapId, u8 **file, u32 *size, u32 *messageBank);
// The archive-10 member and archive-26 bank an id selects, and the index.
struct ScriptFileIds {
    u32 scriptFile;
    u32 messageBank;
    u32 index;
};
ScriptFileIds Script_GetFileIdsForId(const FieldSystem *fieldSystem, u16 scriptId);

// Debug-log lines of the engine; the default writes them to the host's
// debug log. Tests hand in a sink of their own (null: the default).
// The game's log on the scripts' channel.
using ScriptLogSink = GameLogSink;
inline void Script_SetLogSink(ScriptLogSink sink)
{
    GameLog_SetSink(GAME_LOG_SCRIPT, sink);
}
#define Script_Log(...) GameLog_Print(GAME_LOG_SCRIPT, __VA_ARGS__)
