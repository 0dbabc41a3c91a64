/*
 * Builds the table that turns a script opcode into the function that runs it. The sparse slot list
 * is expanded during compilation into one entry for each opcode below SCRIPT_COMMAND_COUNT, with
 * ScriptCmd_Unknown in the places the list leaves open. A caller takes the table pointer, indexes
 * it with an opcode and calls the handler with the running context. ScriptCmd_Unknown has two
 * roles: it is the fallback that gets called, and it is the marker that ScriptCommands_IsBuilt
 * compares against. The table is constant, so the contexts can share it without any setup call.
 */
#include "game/scripts/script_commands.h"

#include <array>

namespace {

// One pairing of an opcode with its handler. The opcode is stored explicitly, so a slot's place in
// the list carries no meaning: 47 is listed after 704 and still lands in entry 47.
struct CommandSlot {
    // Used directly as an array index, so it must be below SCRIPT_COMMAND_COUNT. It has the same
    // width as the two bytes that encode an opcode in a script.
    u16 opcode;
    // Must be usable in a constant expression, because the table is filled during compilation. A
    // plain function name and the constexpr aliases from the header both qualify.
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
    { 64, ScriptCmd_NewChoiceMenu },
    { 65, ScriptCmd_NewChoiceMenuScriptBank },
    { 66, ScriptCmd_AddChoiceItem },
    { 67, ScriptCmd_ShowChoiceMenu },
    { 68, ScriptCmd_NewListMenu },
    { 69, ScriptCmd_NewListMenuScriptBank },
    { 70, ScriptCmd_AddListItem },
    { 71, ScriptCmd_ShowListMenu },
    { 72, ScriptCmd_ShowChoiceMenuColumns },
    { 94, ScriptCmd_ApplyMovement },
    { 95, ScriptCmd_WaitMovement },
    { 96, ScriptCmd_LockAll },
    { 97, ScriptCmd_ReleaseAll },
    { 98, ScriptCmd_LockObject },
    { 99, ScriptCmd_ReleaseObject },
    { 100, ScriptCmd_AddObject },
    { 101, ScriptCmd_RemoveObject },
    { 102, ScriptCmd_AddCameraObject },
    { 103, ScriptCmd_RemoveCameraObject },
    { 104, ScriptCmd_FaceTargetToPlayer },
    { 105, ScriptCmd_GetPlayerPosition },
    { 106, ScriptCmd_GetObjectPosition },
    { 107, ScriptCmd_OffsetPlayerAndCamera },
    { 108, ScriptCmd_SetObjectKeepOnMapChange },
    { 109, ScriptCmd_SetObjectMovementType },
    { 110, ScriptCmd_RestartPartner },
    { 123, ScriptCmd_AddItem },
    { 124, ScriptCmd_RemoveItem },
    { 125, ScriptCmd_CanAddItem },
    { 126, ScriptCmd_CheckItem },
    { 127, ScriptCmd_IsMachineItem },
    { 128, ScriptCmd_GetItemPocket },
    { 129, ScriptCmd_Nop129 },
    { 130, ScriptCmd_Nop130 },
    { 155, ScriptCmd_GetRematchTrainer },
    { 156, ScriptCmd_Noop156 },
    { 157, ScriptCmd_Noop157 },
    { 158, ScriptCmd_YieldFrame },
    { 159, ScriptCmd_Noop159 },
    { 209, ScriptCmd_SetWordItemName },
    { 244, ScriptCmd_SkipWordAndYield244 },
    { 245, ScriptCmd_SkipWordAndYield245 },
    { 247, ScriptCmd_YieldFrame247 },
    { 285, ScriptCmd_ShowInfoWindow },
    { 290, ScriptCmd_Noop290 },
    { 400, ScriptCmd_WaitButtonOrFrames },
    { 497, ScriptCmd_CountFossils },
    { 498, ScriptCmd_Nop498 },
    { 499, ScriptCmd_Nop499 },
    { 500, ScriptCmd_GetFossilSpecies },
    { 501, ScriptCmd_FindFossilByCount },
    { 505, ScriptCmd_IgnoreValue },
    { 522, ScriptCmd_UseRematchDevice },
    { 523, ScriptCmd_ClearRematchWish },
    { 581, ScriptCmd_SetWordPhrase },
    { 621, ScriptCmd_MessageFont3 },
    { 669, ScriptCmd_AddChoiceItemFromValues },
    { 673, ScriptCmd_WalkObjectByTileDifference },
    { 678, ScriptCmd_GetPriceListEntry },
    { 685, ScriptCmd_GetObjectMovementType },
    { 692, ScriptCmd_LockAllWithTarget },
    { 697, ScriptCmd_ShowChoiceMenuLinkAware },
    { 704, ScriptCmd_MessageAutoAdvance },
    { 47, ScriptCmd_MessageLinkAware },
    { 49, ScriptCmd_WaitButtonOrDirection },
    { 59, ScriptCmd_WaitButtonOrDirectionResult },
    { 54, ScriptCmd_SignMessage },
    { 55, ScriptCmd_ShowSignBoard },
    { 56, ScriptCmd_SignBoardRequest },
    { 57, ScriptCmd_WaitSignBoard },
    { 58, ScriptCmd_SignMessageWithKeys },
    { 60, ScriptCmd_RequestStartMenu },
    { 61, ScriptCmd_ScrollMessageLayer },
    { 230, ScriptCmd_TrainerMessage },
    { 397, ScriptCmd_ShowWaitIcon },
    { 398, ScriptCmd_HideWaitIcon },
    { 506, ScriptCmd_MessageInstantFromBank },
    { 507, ScriptCmd_MessageFromBank },
    { 508, ScriptCmd_SentenceInstant },
    { 509, ScriptCmd_Sentence },
    { 510, ScriptCmd_FacilityTrainerMessage },
    { 511, ScriptCmd_MessageWithSeenSpecies },
    { 520, ScriptCmd_ShowCreaturePicture },
    { 521, ScriptCmd_HideCreaturePicture },
    { 524, ScriptCmd_MessageFromTargetObject },
    { 652, ScriptCmd_ShowPartyCreaturePicture },
    { 653, ScriptCmd_AnimateCreaturePicture },
    { 654, ScriptCmd_WaitCreaturePicture },
    { 766, ScriptCmd_GetItemQuantity },
    { 774, ScriptCmd_ShowListMenuAt },
    { 776, ScriptCmd_AddCameraObjectOnly },
    { 777, ScriptCmd_RemoveCameraObjectOnly },
    { 807, ScriptCmd_ShowListMenuWithWidth },
    { 826, ScriptCmd_SetMenuRightAligned },
    { 827, ScriptCmd_SetMenuBottomAligned },
    { 205, ScriptCmd_SetWordPlayerName },
    { 206, ScriptCmd_SetWordRivalName },
    { 207, ScriptCmd_SetWordPlayerGender },
    { 208, ScriptCmd_SetWordPartySpeciesName },
    { 210, ScriptCmd_SetWordFromBank396 },
    { 211, ScriptCmd_SetWordTmMoveName },
    { 212, ScriptCmd_SetWordMoveName },
    { 213, ScriptCmd_SetWordNumber },
    { 214, ScriptCmd_SetWordPartyNickname },
    { 215, ScriptCmd_SetWordFromBank457 },
    { 216, ScriptCmd_SetWordFromBank619 },
    { 217, ScriptCmd_SetWordPlayerTrainerClass },
    { 218, ScriptCmd_SetWordSpeciesName },
    { 219, ScriptCmd_SetWordStarterSpecies },
    { 220, ScriptCmd_SetWordNextStarterSpecies },
    { 221, ScriptCmd_SetWordPreviousStarterSpecies },
    { 223, ScriptCmd_SetWordFromBank626 },
    { 224, ScriptCmd_SetWordFromBank630 },
    { 225, ScriptCmd_SetWordFromBank628 },
    { 226, ScriptCmd_SetWordPlaceName },
    { 379, ScriptCmd_SetWordBerryName },
    { 380, ScriptCmd_SetWordFromBank202 },
    { 459, ScriptCmd_SetWordPartyMoveName },
    { 562, ScriptCmd_SetWordRibbonName },
    { 593, ScriptCmd_SetWordBoxNickname },
    { 609, ScriptCmd_SetWordFromBank386 },
    { 626, ScriptCmd_SetWordExtraName },
    { 627, ScriptCmd_SetWordFromBank388 },
    { 640, ScriptCmd_SetWordPaddedNumber },
    { 691, ScriptCmd_SetWordFromBank12 },
    { 751, ScriptCmd_SetWordFromBank551 },
    { 755, ScriptCmd_SetWordFromBank618 },
    { 757, ScriptCmd_SetWordLongNumber },
    { 765, ScriptCmd_SetWordFromBank624 },
    { 828, ScriptCmd_SetWordFromBank393 },
    { 829, ScriptCmd_SetWordItemNamePlural },
    { 830, ScriptCmd_SetWordFromBank627 },
    { 831, ScriptCmd_SetWordFromBank631 },
    { 832, ScriptCmd_SetWordFromBank629 },
    { 833, ScriptCmd_SetWordFromBank413 },
    { 834, ScriptCmd_SetWordPreviousStarterFromBank413 },
    { 835, ScriptCmd_SetWordFromBank387 },
    { 836, ScriptCmd_SetWordFromBank620 },
    { 837, ScriptCmd_SetWordFromBank13 },
    { 838, ScriptCmd_CapitalizeWord },
    { 839, ScriptCmd_SetWordFromBank361 },
    // Saving and the start menu.
    { 301, ScriptCmd_SaveGame },
    { 705, ScriptCmd_OpenSaveInfoWindow },
    { 706, ScriptCmd_CloseSaveInfoWindow },
};

// Fills in two passes, defaults first and listed slots second, so the second pass can simply
// overwrite. Opcode 62 ends up with ScriptCmd_YesNo, while 63 has no slot and keeps
// ScriptCmd_Unknown.
constexpr std::array<ScriptCommand, SCRIPT_COMMAND_COUNT> BuildTable()
{
    // The braces give each entry a null value to begin with; before C++20 a constexpr function may
    // not declare an uninitialised local.
    std::array<ScriptCommand, SCRIPT_COMMAND_COUNT> table {};
    // This pass has to cover the whole array. An entry left out would stay null, and
    // ScriptCommands_IsBuilt would count it as built, since null differs from ScriptCmd_Unknown.
    for (ScriptCommand &handler : table) {
        handler = ScriptCmd_Unknown;
    }
    for (const CommandSlot &slot : kBuiltSlots) {
        // If two slots carry the same opcode, the later one wins and nothing reports it, so search
        // the list for the number before adding a slot. An opcode past the end is caught, because
        // an out-of-range index during constant evaluation stops the build.
        table[slot.opcode] = slot.handler;
    }
    return table;
}

// Being constexpr forces BuildTable to run in the compiler, so no other static initialiser can see
// a half-filled table.
constexpr std::array<ScriptCommand, SCRIPT_COMMAND_COUNT> kTable = BuildTable();

} // namespace

// The pointer carries no length, so the caller must keep its index below SCRIPT_COMMAND_COUNT. It
// points at static storage, stays valid for the whole run of the program and must not be freed.
const ScriptCommand *ScriptCommands_GetTable()
{
    return kTable.data();
}

// Tells a listed opcode from one that fell back to the default. Commands that do nothing count as
// built: 129 gives true through its alias of ScriptCmd_Noop, while 63 gives false.
bool ScriptCommands_IsBuilt(u32 opcode)
{
    // The range test must come first, as it short-circuits the table read. With 840 entries,
    // opcode 840 returns false without touching the array.
    return opcode < SCRIPT_COMMAND_COUNT && kTable[opcode] != ScriptCmd_Unknown;
}

// Takes the place of a missing handler, and recovers the opcode from the script bytes because a
// handler receives nothing but the context.
s32 ScriptCmd_Unknown(ScriptContext *context)
{
    // Relies on pc standing just past the two opcode bytes, so it must run before anything reads
    // an operand. With pc at 0x12 the opcode began at 0x10. The subtraction is unsigned, so a pc
    // below 2 would wrap to a huge offset.
    const u32 at = context->pc - 2;
    // The opcode is stored low byte first, and the shift binds tighter than the OR. Bytes 0x2F
    // 0x01 give 0x2F | 0x100, which is logged as command 303.
    Script_Log("script %u: command %u is not built, at offset 0x%X", context->scriptId,
        static_cast<u32>(context->scriptFile[at] | context->scriptFile[at + 1] << 8), at);
    // The context cannot carry on past this command: the operand length of an unlisted opcode is
    // not known here, so the start of the next command cannot be found. The log call comes first,
    // while the position is still as the opcode read left it.
    ScriptContext_Stop(context);
    return 0;
}
