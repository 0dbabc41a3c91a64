/*
 * Gives the script command handlers one common shape, a function that takes the context and
 * returns an s32, so that a single table of pointers can hold them. Control passes from an opcode
 * to its table entry and on to the handler, which finds its operands and its state through the
 * context. Declaring a handler here does not connect it to an opcode; that takes an entry in the
 * slot list of script_command_table.cpp as well. A new command therefore needs a declaration, a
 * definition and a slot. The order of the declarations has no effect on opcode numbers.
 */
#pragma once
// The 840-entry command table every context shares, and the handlers built
// so far. A slot whose command is not built yet holds ScriptCmd_Unknown,
// which ends the context (logged). Handlers read their operands first and
// act only when the context is still running; an operand that indexes a
// table (register 0-3, condition 0-5) is checked before use.
//
// Sources: script_command_table.cpp, script_commands_core.cpp,
// script_commands_items.cpp, script_commands_message.cpp,
// script_commands_objects.cpp, script_commands_menu.cpp,
// script_commands_rematch.cpp, script_commands_words.cpp,
// script_commands_wild.cpp, script_commands_records.cpp.
#include "game/scripts/script_context.h"

// Returns a borrowed pointer to the first of SCRIPT_COMMAND_COUNT entries, with opcode n at index
// n. An index taken from script data needs a range check before it is used here. Entries are
// filled in even for opcodes without a slot, so an in-range entry can be called without a null
// test.
const ScriptCommand *ScriptCommands_GetTable();
// 1 when the opcode has a handler of its own.
bool ScriptCommands_IsBuilt(u32 opcode);

// Its address doubles as the marker for an empty slot, so listing it explicitly for an opcode has
// the same effect as leaving that opcode out: ScriptCommands_IsBuilt still answers false. It works
// out the failing opcode from the two bytes just before pc, so it must be entered straight after
// the opcode has been read.
s32 ScriptCmd_Unknown(ScriptContext *context);

// Serves ten opcodes: 0 under its own name, and 1, 129, 130, 156, 157, 159, 290, 498 and 499
// through the aliases below. Having a real handler keeps these opcodes off the path that logs and
// stops the context, so a script runs on past them. Sharing it suits commands without operands,
// because operand bytes left unread would be taken for the next opcode.
s32 ScriptCmd_Noop(ScriptContext *context);
// The commands that do nothing share one handler under their own names.
inline constexpr ScriptCommand ScriptCmd_Dummy = ScriptCmd_Noop;
// The aliases are constant pointers and not functions, so no source file may define a function
// with one of these names. To give such a command behaviour of its own, replace its alias with a
// normal declaration and add the definition; the slot list can stay as it is. The number in the
// name is the opcode.
inline constexpr ScriptCommand ScriptCmd_Noop156 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Noop157 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Noop159 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Noop290 = ScriptCmd_Noop;
// Being inline lets each source that includes this header share one definition, and being
// constexpr lets the table builder read the pointer during compilation. A plain const pointer
// variable filled in at startup would not serve there.
inline constexpr ScriptCommand ScriptCmd_Nop129 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop130 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop498 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop499 = ScriptCmd_Noop;
s32 ScriptCmd_End(ScriptContext *context);
s32 ScriptCmd_WaitFrames(ScriptContext *context);
// The register operand must be 0 to 3. A bad value has to be caught before the register array is
// touched, since script bytes can hold larger numbers.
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
// The condition operand must be 0 to 5 and is checked before it selects a table row. The same
// limit holds for ScriptCmd_CallIf, so a change to the set of conditions concerns both commands.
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
// Opcodes 158 and 247 have separate functions, unlike the commands that share ScriptCmd_Noop. A
// change to this one does not carry over to ScriptCmd_YieldFrame247.
s32 ScriptCmd_YieldFrame(ScriptContext *context);
// The suffix is the opcode. 244 and 245 are declared as two functions, so each needs its own
// definition, and an edit meant for both must reach both.
s32 ScriptCmd_SkipWordAndYield244(ScriptContext *context);
s32 ScriptCmd_SkipWordAndYield245(ScriptContext *context);
s32 ScriptCmd_YieldFrame247(ScriptContext *context);
// Opcode 505 has a function of its own and is not an alias of ScriptCmd_Noop.
s32 ScriptCmd_IgnoreValue(ScriptContext *context);

// Items and the bag (answers in a variable, same frame).
s32 ScriptCmd_AddItem(ScriptContext *context);
// The answer goes into a script variable and not into the s32 that the handler returns. As it is
// written in the same frame, the script's next command can already test it without a wait in
// between.
s32 ScriptCmd_RemoveItem(ScriptContext *context);
s32 ScriptCmd_CanAddItem(ScriptContext *context);
s32 ScriptCmd_CheckItem(ScriptContext *context);
s32 ScriptCmd_IsMachineItem(ScriptContext *context);
s32 ScriptCmd_GetItemPocket(ScriptContext *context);
// The fossil commands sit at 497, 500 and 501. The two opcodes between them, 498 and 499, are
// aliases of ScriptCmd_Noop, so the range has no unlisted gap.
s32 ScriptCmd_CountFossils(ScriptContext *context);
s32 ScriptCmd_GetFossilSpecies(ScriptContext *context);
s32 ScriptCmd_FindFossilByCount(ScriptContext *context);
s32 ScriptCmd_GetPriceListEntry(ScriptContext *context);
s32 ScriptCmd_GetItemQuantity(ScriptContext *context);

// Messages and key waits.
s32 ScriptCmd_MessageInstant(ScriptContext *context);
// The message commands are spread over the table, with 43 to 47 together and others at 230, 506 to
// 511, 524, 621 and 704. Look up the number in the slot list; it cannot be worked out from the
// position here.
s32 ScriptCmd_Message(ScriptContext *context);
s32 ScriptCmd_MessageFromValue(ScriptContext *context);
s32 ScriptCmd_MessageNoSpeedUp(ScriptContext *context);
s32 ScriptCmd_MessageAutoAdvance(ScriptContext *context);
s32 ScriptCmd_MessageFont3(ScriptContext *context);
s32 ScriptCmd_WaitButton(ScriptContext *context);
// Opcode 50, while the similarly named ScriptCmd_WaitButtonOrDirection is 49 and
// ScriptCmd_WaitButtonOrDirectionResult is 59. They are separate handlers, so check the number
// when following a script by its bytes.
s32 ScriptCmd_WaitButtonOrAnyDirection(ScriptContext *context);
s32 ScriptCmd_OpenMessageBox(ScriptContext *context);
s32 ScriptCmd_CloseMessageBox(ScriptContext *context);
s32 ScriptCmd_RemoveMessageBox(ScriptContext *context);
s32 ScriptCmd_MessageLinkAware(ScriptContext *context);
s32 ScriptCmd_WaitButtonOrDirection(ScriptContext *context);
s32 ScriptCmd_WaitButtonOrDirectionResult(ScriptContext *context);
s32 ScriptCmd_RequestStartMenu(ScriptContext *context);
s32 ScriptCmd_ScrollMessageLayer(ScriptContext *context);
s32 ScriptCmd_TrainerMessage(ScriptContext *context);
s32 ScriptCmd_ShowWaitIcon(ScriptContext *context);
s32 ScriptCmd_HideWaitIcon(ScriptContext *context);
s32 ScriptCmd_MessageInstantFromBank(ScriptContext *context);
s32 ScriptCmd_MessageFromBank(ScriptContext *context);
s32 ScriptCmd_SentenceInstant(ScriptContext *context);
s32 ScriptCmd_Sentence(ScriptContext *context);
s32 ScriptCmd_FacilityTrainerMessage(ScriptContext *context);
s32 ScriptCmd_MessageWithSeenSpecies(ScriptContext *context);
s32 ScriptCmd_ShowCreaturePicture(ScriptContext *context);
s32 ScriptCmd_HideCreaturePicture(ScriptContext *context);
s32 ScriptCmd_MessageFromTargetObject(ScriptContext *context);
s32 ScriptCmd_ShowPartyCreaturePicture(ScriptContext *context);
s32 ScriptCmd_AnimateCreaturePicture(ScriptContext *context);
s32 ScriptCmd_WaitCreaturePicture(ScriptContext *context);
s32 ScriptCmd_YesNo(ScriptContext *context);
// The sign board (script_commands_sign.cpp).
s32 ScriptCmd_SignMessage(ScriptContext *context);
s32 ScriptCmd_ShowSignBoard(ScriptContext *context);
s32 ScriptCmd_SignBoardRequest(ScriptContext *context);
s32 ScriptCmd_WaitSignBoard(ScriptContext *context);
s32 ScriptCmd_SignMessageWithKeys(ScriptContext *context);
s32 ScriptCmd_WaitButtonOrFrames(ScriptContext *context);
s32 ScriptCmd_SetWordItemName(ScriptContext *context);
// Words for the run's string template (script_commands_words.cpp).
s32 ScriptCmd_SetWordPlayerName(ScriptContext *context);
// The string template belongs to the run and not to a single command, so a word set here is still
// there for later commands of the same run.
s32 ScriptCmd_SetWordRivalName(ScriptContext *context);
s32 ScriptCmd_SetWordPlayerGender(ScriptContext *context);
s32 ScriptCmd_SetWordPartySpeciesName(ScriptContext *context);
// The number in a FromBank name is not the opcode: this handler sits at 210. The two can even
// collide, as ScriptCmd_SetWordFromBank626 is opcode 223 while opcode 626 is
// ScriptCmd_SetWordExtraName. This is the opposite of names such as ScriptCmd_Noop156, where the
// number is the opcode.
s32 ScriptCmd_SetWordFromBank396(ScriptContext *context);
s32 ScriptCmd_SetWordTmMoveName(ScriptContext *context);
s32 ScriptCmd_SetWordMoveName(ScriptContext *context);
s32 ScriptCmd_SetWordNumber(ScriptContext *context);
s32 ScriptCmd_SetWordPartyNickname(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank457(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank619(ScriptContext *context);
s32 ScriptCmd_SetWordPlayerTrainerClass(ScriptContext *context);
s32 ScriptCmd_SetWordSpeciesName(ScriptContext *context);
s32 ScriptCmd_SetWordStarterSpecies(ScriptContext *context);
s32 ScriptCmd_SetWordNextStarterSpecies(ScriptContext *context);
s32 ScriptCmd_SetWordPreviousStarterSpecies(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank626(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank630(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank628(ScriptContext *context);
s32 ScriptCmd_SetWordPlaceName(ScriptContext *context);
s32 ScriptCmd_SetWordBerryName(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank202(ScriptContext *context);
s32 ScriptCmd_SetWordPartyMoveName(ScriptContext *context);
s32 ScriptCmd_SetWordRibbonName(ScriptContext *context);
s32 ScriptCmd_SetWordBoxNickname(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank386(ScriptContext *context);
s32 ScriptCmd_SetWordExtraName(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank388(ScriptContext *context);
s32 ScriptCmd_SetWordPaddedNumber(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank12(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank551(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank618(ScriptContext *context);
s32 ScriptCmd_SetWordLongNumber(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank624(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank393(ScriptContext *context);
s32 ScriptCmd_SetWordItemNamePlural(ScriptContext *context);
// Another pair that is easy to mix up: this handler is opcode 830, while opcode 627 runs
// ScriptCmd_SetWordFromBank388.
s32 ScriptCmd_SetWordFromBank627(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank631(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank629(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank413(ScriptContext *context);
// Opcode 834, next to ScriptCmd_SetWordFromBank413 at 833. Two handlers carry the same bank number
// in their names, so a search for 413 finds both.
s32 ScriptCmd_SetWordPreviousStarterFromBank413(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank387(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank620(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank13(ScriptContext *context);
s32 ScriptCmd_CapitalizeWord(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank361(ScriptContext *context);

// Map objects in a scene.
s32 ScriptCmd_ApplyMovement(ScriptContext *context);
// A movement can outlast the command that started it, which is why waiting is a command of its
// own. Movements still playing when the run ends are cleared by ScriptMovement_EndAll, which takes
// the manager because it acts on the run as a whole and not on one context.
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
s32 ScriptCmd_LockAllWithTarget(ScriptContext *context);
s32 ScriptCmd_AddObject(ScriptContext *context);
s32 ScriptCmd_RemoveObject(ScriptContext *context);
s32 ScriptCmd_AddCameraObject(ScriptContext *context);
s32 ScriptCmd_RemoveCameraObject(ScriptContext *context);
// Opcode 776, with its removing counterpart at 777. ScriptCmd_AddCameraObject and
// ScriptCmd_RemoveCameraObject are different handlers at 102 and 103.
s32 ScriptCmd_AddCameraObjectOnly(ScriptContext *context);
s32 ScriptCmd_RemoveCameraObjectOnly(ScriptContext *context);
s32 ScriptCmd_OffsetPlayerAndCamera(ScriptContext *context);
s32 ScriptCmd_RestartPartner(ScriptContext *context);
// Ends the run's movements still playing, with their watchers (the run's
// end calls it).
void ScriptMovement_EndAll(ScriptManager *manager);

// Menus (the result in the variable register 0 names).
s32 ScriptCmd_NewChoiceMenu(ScriptContext *context);
// Register 0 holds the number of the variable that receives the result, not the result itself. A
// script that has since used register 0 for something else must load the variable number again, or
// the choice lands in the wrong variable.
s32 ScriptCmd_NewChoiceMenuScriptBank(ScriptContext *context);
s32 ScriptCmd_AddChoiceItem(ScriptContext *context);
s32 ScriptCmd_AddChoiceItemFromValues(ScriptContext *context);
s32 ScriptCmd_ShowChoiceMenu(ScriptContext *context);
// Choice menus have three show commands, at 67, 72 and 697, and list menus have three more, at 71,
// 774 and 807. Each has its own function, so a change to how a result is delivered has to be
// considered for all six.
s32 ScriptCmd_ShowChoiceMenuLinkAware(ScriptContext *context);
s32 ScriptCmd_ShowChoiceMenuColumns(ScriptContext *context);
s32 ScriptCmd_NewListMenu(ScriptContext *context);
s32 ScriptCmd_NewListMenuScriptBank(ScriptContext *context);
s32 ScriptCmd_AddListItem(ScriptContext *context);
s32 ScriptCmd_ShowListMenu(ScriptContext *context);
s32 ScriptCmd_ShowListMenuWithWidth(ScriptContext *context);
s32 ScriptCmd_ShowListMenuAt(ScriptContext *context);
s32 ScriptCmd_SetMenuRightAligned(ScriptContext *context);
s32 ScriptCmd_SetMenuBottomAligned(ScriptContext *context);
s32 ScriptCmd_ShowInfoWindow(ScriptContext *context);
// Opcode 581. It is declared with the menus, apart from the main group of word commands, so a
// search through that group alone will miss it.
s32 ScriptCmd_SetWordPhrase(ScriptContext *context);

// Trainer rematches.
s32 ScriptCmd_GetRematchTrainer(ScriptContext *context);
s32 ScriptCmd_UseRematchDevice(ScriptContext *context);
s32 ScriptCmd_ClearRematchWish(ScriptContext *context);
// The three save commands are not part of the rematch group above. Their slots are 301, 705 and
// 706, listed together at the end of the slot list.
s32 ScriptCmd_SaveGame(ScriptContext *context);
s32 ScriptCmd_OpenSaveInfoWindow(ScriptContext *context);
s32 ScriptCmd_CloseSaveInfoWindow(ScriptContext *context);

// Party questions and small creature edits (answers in a variable, same frame).
s32 ScriptCmd_CheckPartyCreatureKnowsMove(ScriptContext *context);
// As with the item commands, the answer travels in a script variable, and the s32 return value
// must not be read as the answer.
s32 ScriptCmd_FindPartyCreatureWithMove(ScriptContext *context);
s32 ScriptCmd_CheckPartyInfection(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureGender(ScriptContext *context);
s32 ScriptCmd_GetPartyCount(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureSpecies(ScriptContext *context);
s32 ScriptCmd_CheckPartyCreatureTraded(ScriptContext *context);
s32 ScriptCmd_CountPartyNonEggs(ScriptContext *context);
s32 ScriptCmd_CountHealthyPartyCreaturesExcept(ScriptContext *context);
s32 ScriptCmd_CountPartyEggs(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureFriendship(ScriptContext *context);
s32 ScriptCmd_SubtractPartyCreatureFriendship(ScriptContext *context);
s32 ScriptCmd_CheckPartyHasSpecies(ScriptContext *context);
s32 ScriptCmd_CountPartyCreatureMoves(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureMove(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureHeldItem(ScriptContext *context);
s32 ScriptCmd_ClearPartyCreatureHeldItem(ScriptContext *context);
s32 ScriptCmd_CountPartyCreaturesUpToLevel(ScriptContext *context);
s32 ScriptCmd_GetFirstNonEggSlot(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureTypes(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureLevel(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureCondition(ScriptContext *context);
s32 ScriptCmd_CheckPartyHasBadEgg(ScriptContext *context);
s32 ScriptCmd_CountPartySpecies(ScriptContext *context);
s32 ScriptCmd_FindPartySpecies(ScriptContext *context);
s32 ScriptCmd_SetPartyCreatureForm(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureForm(ScriptContext *context);
s32 ScriptCmd_FindPartyEventSpecies(ScriptContext *context);
s32 ScriptCmd_CheckPartyHoldsItem(ScriptContext *context);
s32 ScriptCmd_AddPartyCreatureFriendship(ScriptContext *context);

// Wild and special battles, the special trees and the outbreak (yield
// after a battle starts).
s32 ScriptCmd_GetOutbreak(ScriptContext *context);
// A handler yields by returning, so its local variables are gone when the script goes on after the
// battle. Whatever is needed later has to be kept outside the function, for example in the
// context. Commands placed after a battle in the script run in a later frame.
s32 ScriptCmd_BattleWithChosenSlots(ScriptContext *context);
s32 ScriptCmd_WildBattle(ScriptContext *context);
s32 ScriptCmd_SingleTrainerBattle(ScriptContext *context);
s32 ScriptCmd_CatchingDemoBattle(ScriptContext *context);
s32 ScriptCmd_PrimeSpecialTree(ScriptContext *context);
s32 ScriptCmd_GetSpecialTreeState(ScriptContext *context);
s32 ScriptCmd_SpecialTreeBattle(ScriptContext *context);
s32 ScriptCmd_StopSpecialTreeAnimation(ScriptContext *context);
s32 ScriptCmd_WildBattleFlagged(ScriptContext *context);
s32 ScriptCmd_WildBattleFatefulFlagged(ScriptContext *context);
s32 ScriptCmd_WildBattleSpecial(ScriptContext *context);

// Seals, index counts and ratings, the save's state, the watch.
s32 ScriptCmd_GetSealCount(ScriptContext *context);
s32 ScriptCmd_AddSeals(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureCapsule(ScriptContext *context);
s32 ScriptCmd_GetStarterSpecies(ScriptContext *context);
s32 ScriptCmd_CountSeenRegional(ScriptContext *context);
s32 ScriptCmd_CountCaughtRegional(ScriptContext *context);
s32 ScriptCmd_CountSeen(ScriptContext *context);
s32 ScriptCmd_CountCaught(ScriptContext *context);
s32 ScriptCmd_GetIndexRating(ScriptContext *context);
s32 ScriptCmd_GetSaveState(ScriptContext *context);
s32 ScriptCmd_ReceiveWatch(ScriptContext *context);
s32 ScriptCmd_HasWatch(ScriptContext *context);
s32 ScriptCmd_UnlockWatchApplet(ScriptContext *context);
s32 ScriptCmd_HasWatchApplet(ScriptContext *context);
s32 ScriptCmd_CountSealKinds(ScriptContext *context);
s32 ScriptCmd_InitExtraSaveAreas(ScriptContext *context);
s32 ScriptCmd_AreExtraSaveAreasReady(ScriptContext *context);
