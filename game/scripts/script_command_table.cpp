#include "game/scripts/script_commands.h"

#include <array>

namespace {

struct CommandSlot {
    u16 opcode;
    ScriptCommand handler;
};

// Later command groups add their slots here.
constexpr CommandSlot kBuiltSlots[] = {
    { 0, ScriptCmd_Noop },
    { 1, ScriptCmd_Dummy },
    { 2, ScriptCmd_End },
    { 3, ScriptCmd_WaitFrames },
    { 4, ScriptCmd_LoadRegisterByte },
    { 5, ScriptCmd_LoadRegisterWord },
    { 6, ScriptCmd_LoadRegisterFromAddress },
    { 7, ScriptCmd_StoreByte },
    { 8, ScriptCmd_StoreRegister },
    { 9, ScriptCmd_CopyRegister },
    { 10, ScriptCmd_CopyByte },
    { 11, ScriptCmd_CompareRegisters },
    { 12, ScriptCmd_CompareRegisterToByte },
    { 13, ScriptCmd_CompareRegisterToAddress },
    { 14, ScriptCmd_CompareAddressToRegister },
    { 15, ScriptCmd_CompareAddressToByte },
    { 16, ScriptCmd_CompareAddresses },
    { 17, ScriptCmd_CompareVarToValue },
    { 18, ScriptCmd_CompareVars },
    { 19, ScriptCmd_StartSubScript },
    { 20, ScriptCmd_StartSubScriptAndWait },
    { 21, ScriptCmd_SignalWaitingScript },
    { 22, ScriptCmd_Jump },
    { 23, ScriptCmd_JumpIfTargetObject },
    { 24, ScriptCmd_JumpIfTaskWord },
    { 25, ScriptCmd_JumpIfPlayerDirection },
    { 26, ScriptCmd_Call },
    { 27, ScriptCmd_Return },
    { 28, ScriptCmd_JumpIf },
    { 29, ScriptCmd_CallIf },
    { 30, ScriptCmd_SetFlag },
    { 31, ScriptCmd_ClearFlag },
    { 32, ScriptCmd_CheckFlag },
    { 33, ScriptCmd_CheckFlagFromVar },
    { 34, ScriptCmd_SetFlagFromVar },
    { 35, ScriptCmd_SetTrainerFlag },
    { 36, ScriptCmd_ClearTrainerFlag },
    { 37, ScriptCmd_CheckTrainerFlag },
    { 38, ScriptCmd_AddVar },
    { 39, ScriptCmd_SubVar },
    { 40, ScriptCmd_SetVar },
    { 41, ScriptCmd_CopyVar },
    { 42, ScriptCmd_SetVarFromValue },
    { 43, ScriptCmd_MessageInstant },
    { 44, ScriptCmd_Message },
    { 45, ScriptCmd_MessageFromValue },
    { 46, ScriptCmd_MessageNoSpeedUp },
    { 48, ScriptCmd_WaitButton },
    { 50, ScriptCmd_WaitButtonOrAnyDirection },
    { 51, ScriptCmd_OpenMessageBox },
    { 52, ScriptCmd_CloseMessageBox },
    { 53, ScriptCmd_RemoveMessageBox },
    { 62, ScriptCmd_YesNo },
    { 94, ScriptCmd_ApplyMovement },
    { 95, ScriptCmd_WaitMovement },
    { 96, ScriptCmd_LockAll },
    { 97, ScriptCmd_ReleaseAll },
    { 98, ScriptCmd_LockObject },
    { 99, ScriptCmd_ReleaseObject },
    { 104, ScriptCmd_FaceTargetToPlayer },
    { 105, ScriptCmd_GetPlayerPosition },
    { 106, ScriptCmd_GetObjectPosition },
    { 108, ScriptCmd_SetObjectKeepOnMapChange },
    { 109, ScriptCmd_SetObjectMovementType },
    { 123, ScriptCmd_AddItem },
    { 124, ScriptCmd_RemoveItem },
    { 125, ScriptCmd_CanAddItem },
    { 126, ScriptCmd_CheckItem },
    { 127, ScriptCmd_IsMachineItem },
    { 128, ScriptCmd_GetItemPocket },
    { 129, ScriptCmd_Nop129 },
    { 130, ScriptCmd_Nop130 },
    { 156, ScriptCmd_Noop156 },
    { 157, ScriptCmd_Noop157 },
    { 158, ScriptCmd_YieldFrame },
    { 159, ScriptCmd_Noop159 },
    { 209, ScriptCmd_SetWordItemName },
    { 244, ScriptCmd_SkipWordAndYield244 },
    { 245, ScriptCmd_SkipWordAndYield245 },
    { 247, ScriptCmd_YieldFrame247 },
    { 290, ScriptCmd_Noop290 },
    { 400, ScriptCmd_WaitButtonOrFrames },
    { 497, ScriptCmd_CountFossils },
    { 498, ScriptCmd_Nop498 },
    { 499, ScriptCmd_Nop499 },
    { 500, ScriptCmd_GetFossilSpecies },
    { 501, ScriptCmd_FindFossilByCount },
    { 505, ScriptCmd_IgnoreValue },
    { 621, ScriptCmd_MessageFont3 },
    { 673, ScriptCmd_WalkObjectByTileDifference },
    { 678, ScriptCmd_GetPriceListEntry },
    { 685, ScriptCmd_GetObjectMovementType },
    { 704, ScriptCmd_MessageAutoAdvance },
    { 766, ScriptCmd_GetItemQuantity },
    // Saving and the start menu.
    { 60, ScriptCmd_RequestStartMenu },
    { 301, ScriptCmd_SaveGame },
    { 705, ScriptCmd_OpenSaveInfoWindow },
    { 706, ScriptCmd_CloseSaveInfoWindow },
};

constexpr std::array<ScriptCommand, SCRIPT_COMMAND_COUNT> BuildTable()
{
    std::array<ScriptCommand, SCRIPT_COMMAND_COUNT> table {};
    for (ScriptCommand &handler : table) {
        handler = ScriptCmd_Unknown;
    }
    for (const CommandSlot &slot : kBuiltSlots) {
        table[slot.opcode] = slot.handler;
    }
    return table;
}

constexpr std::array<ScriptCommand, SCRIPT_COMMAND_COUNT> kTable = BuildTable();

} // namespace

const ScriptCommand *ScriptCommands_GetTable()
{
    return kTable.data();
}

bool ScriptCommands_IsBuilt(u32 opcode)
{
    return opcode < SCRIPT_COMMAND_COUNT && kTable[opcode] != ScriptCmd_Unknown;
}

s32 ScriptCmd_Unknown(ScriptContext *context)
{
    const u32 at = context->pc - 2;
    Script_Log("script %u: command %u is not built, at offset 0x%X", context->scriptId,
        static_cast<u32>(context->scriptFile[at] | context->scriptFile[at + 1] << 8), at);
    ScriptContext_Stop(context);
    return 0;
}
