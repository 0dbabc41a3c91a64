#pragma once
// The 840-entry command table every context shares, and the handlers built
// so far. A slot whose command is not built yet holds ScriptCmd_Unknown,
// which ends the context (logged). Handlers read their operands first and
// act only when the context is still running; an operand that indexes a
// table (register 0-3, condition 0-5) is checked before use.
//
// Sources: script_command_table.cpp, script_commands_core.cpp,
// script_commands_items.cpp, script_commands_message.cpp,
// script_commands_objects.cpp.
#include "game/scripts/script_context.h"

const ScriptCommand *ScriptCommands_GetTable();
// 1 when the opcode has a handler of its own.
bool ScriptCommands_IsBuilt(u32 opcode);

s32 ScriptCmd_Unknown(ScriptContext *context);

s32 ScriptCmd_Noop(ScriptContext *context);
// The commands that do nothing share one handler under their own names.
inline constexpr ScriptCommand ScriptCmd_Dummy = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Noop156 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Noop157 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Noop159 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Noop290 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop129 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop130 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop498 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop499 = ScriptCmd_Noop;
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
s32 ScriptCmd_YieldFrame(ScriptContext *context);
s32 ScriptCmd_SkipWordAndYield244(ScriptContext *context);
s32 ScriptCmd_SkipWordAndYield245(ScriptContext *context);
s32 ScriptCmd_YieldFrame247(ScriptContext *context);
s32 ScriptCmd_IgnoreValue(ScriptContext *context);

// Items and the bag (answers in a variable, same frame).
s32 ScriptCmd_AddItem(ScriptContext *context);
s32 ScriptCmd_RemoveItem(ScriptContext *context);
s32 ScriptCmd_CanAddItem(ScriptContext *context);
s32 ScriptCmd_CheckItem(ScriptContext *context);
s32 ScriptCmd_IsMachineItem(ScriptContext *context);
s32 ScriptCmd_GetItemPocket(ScriptContext *context);
s32 ScriptCmd_CountFossils(ScriptContext *context);
s32 ScriptCmd_GetFossilSpecies(ScriptContext *context);
s32 ScriptCmd_FindFossilByCount(ScriptContext *context);
s32 ScriptCmd_GetPriceListEntry(ScriptContext *context);
s32 ScriptCmd_GetItemQuantity(ScriptContext *context);

// Messages and key waits.
s32 ScriptCmd_MessageInstant(ScriptContext *context);
s32 ScriptCmd_Message(ScriptContext *context);
s32 ScriptCmd_MessageFromValue(ScriptContext *context);
s32 ScriptCmd_MessageNoSpeedUp(ScriptContext *context);
s32 ScriptCmd_MessageAutoAdvance(ScriptContext *context);
s32 ScriptCmd_MessageFont3(ScriptContext *context);
s32 ScriptCmd_WaitButton(ScriptContext *context);
s32 ScriptCmd_WaitButtonOrAnyDirection(ScriptContext *context);
s32 ScriptCmd_OpenMessageBox(ScriptContext *context);
s32 ScriptCmd_CloseMessageBox(ScriptContext *context);
s32 ScriptCmd_RemoveMessageBox(ScriptContext *context);
s32 ScriptCmd_YesNo(ScriptContext *context);
s32 ScriptCmd_WaitButtonOrFrames(ScriptContext *context);
s32 ScriptCmd_SetWordItemName(ScriptContext *context);

// Map objects in a scene.
s32 ScriptCmd_ApplyMovement(ScriptContext *context);
s32 ScriptCmd_WaitMovement(ScriptContext *context);
s32 ScriptCmd_LockAll(ScriptContext *context);
s32 ScriptCmd_ReleaseAll(ScriptContext *context);
s32 ScriptCmd_LockObject(ScriptContext *context);
s32 ScriptCmd_ReleaseObject(ScriptContext *context);
s32 ScriptCmd_FaceTargetToPlayer(ScriptContext *context);
s32 ScriptCmd_GetPlayerPosition(ScriptContext *context);
s32 ScriptCmd_GetObjectPosition(ScriptContext *context);
s32 ScriptCmd_SetObjectKeepOnMapChange(ScriptContext *context);
s32 ScriptCmd_SetObjectMovementType(ScriptContext *context);
s32 ScriptCmd_WalkObjectByTileDifference(ScriptContext *context);
s32 ScriptCmd_GetObjectMovementType(ScriptContext *context);
// Ends the run's movements still playing, with their watchers (the run's
// end calls it).
void ScriptMovement_EndAll(ScriptManager *manager);
s32 ScriptCmd_RequestStartMenu(ScriptContext *context);
s32 ScriptCmd_SaveGame(ScriptContext *context);
s32 ScriptCmd_OpenSaveInfoWindow(ScriptContext *context);
s32 ScriptCmd_CloseSaveInfoWindow(ScriptContext *context);
