#pragma once
// The 840-entry command table every context shares, and the handlers built
// so far. A slot whose command is not built yet holds ScriptCmd_Unknown,
// which ends the context (logged). Handlers read their operands first and
// act only when the context is still running; an operand that indexes a
// table (register 0-3, condition 0-5) is checked before use.
//
// Sources: script_command_table.cpp, script_commands_core.cpp.
#include "game/scripts/script_context.h"

const ScriptCommand *ScriptCommands_GetTable();
// 1 when the opcode has a handler of its own.
bool ScriptCommands_IsBuilt(u32 opcode);

s32 ScriptCmd_Unknown(ScriptContext *context);

s32 ScriptCmd_Noop(ScriptContext *context);
s32 ScriptCmd_Dummy(ScriptContext *context);
s32 ScriptCmd_End(ScriptContext *context);
s32 ScriptCmd_WaitFrames(ScriptContext *context);
s32 ScriptCmd_LoadRegisterByte(ScriptContext *context);
s32 ScriptCmd_LoadRegisterWord(ScriptContext *context);
s32 ScriptCmd_LoadRegisterFromAddress(ScriptContext *context);
s32 ScriptCmd_StoreByte(ScriptContext *context);
s32 ScriptCmd_StoreRegister(ScriptContext *context);
s32 ScriptCmd_CopyRegister(ScriptContext *context);
s32 ScriptCmd_CopyByte(ScriptContext *context);
s32 ScriptCmd_CompareRegisters(ScriptContext *context);
s32 ScriptCmd_CompareRegisterToByte(ScriptContext *context);
s32 ScriptCmd_CompareRegisterToAddress(ScriptContext *context);
s32 ScriptCmd_CompareAddressToRegister(ScriptContext *context);
s32 ScriptCmd_CompareAddressToByte(ScriptContext *context);
s32 ScriptCmd_CompareAddresses(ScriptContext *context);
s32 ScriptCmd_CompareVarToValue(ScriptContext *context);
s32 ScriptCmd_CompareVars(ScriptContext *context);
s32 ScriptCmd_StartSubScript(ScriptContext *context);
s32 ScriptCmd_StartSubScriptAndWait(ScriptContext *context);
s32 ScriptCmd_SignalWaitingScript(ScriptContext *context);
s32 ScriptCmd_Jump(ScriptContext *context);
s32 ScriptCmd_JumpIfTargetObject(ScriptContext *context);
s32 ScriptCmd_JumpIfTaskWord(ScriptContext *context);
s32 ScriptCmd_JumpIfPlayerDirection(ScriptContext *context);
s32 ScriptCmd_Call(ScriptContext *context);
s32 ScriptCmd_Return(ScriptContext *context);
s32 ScriptCmd_JumpIf(ScriptContext *context);
s32 ScriptCmd_CallIf(ScriptContext *context);
s32 ScriptCmd_SetFlag(ScriptContext *context);
s32 ScriptCmd_ClearFlag(ScriptContext *context);
s32 ScriptCmd_CheckFlag(ScriptContext *context);
s32 ScriptCmd_CheckFlagFromVar(ScriptContext *context);
s32 ScriptCmd_SetFlagFromVar(ScriptContext *context);
s32 ScriptCmd_SetTrainerFlag(ScriptContext *context);
s32 ScriptCmd_ClearTrainerFlag(ScriptContext *context);
s32 ScriptCmd_CheckTrainerFlag(ScriptContext *context);
s32 ScriptCmd_AddVar(ScriptContext *context);
s32 ScriptCmd_SubVar(ScriptContext *context);
s32 ScriptCmd_SetVar(ScriptContext *context);
s32 ScriptCmd_CopyVar(ScriptContext *context);
s32 ScriptCmd_SetVarFromValue(ScriptContext *context);
s32 ScriptCmd_Noop156(ScriptContext *context);
s32 ScriptCmd_Noop157(ScriptContext *context);
s32 ScriptCmd_YieldFrame(ScriptContext *context);
s32 ScriptCmd_Noop159(ScriptContext *context);
s32 ScriptCmd_SkipWordAndYield244(ScriptContext *context);
s32 ScriptCmd_SkipWordAndYield245(ScriptContext *context);
s32 ScriptCmd_YieldFrame247(ScriptContext *context);
s32 ScriptCmd_Noop290(ScriptContext *context);
s32 ScriptCmd_IgnoreValue(ScriptContext *context);
