/*
 * Gives the script handlers one common type, so a command runs by indexing the opcode table and
 * calling the slot with the running context. Operands are read through that context and not passed
 * as C++ parameters, and answers go back through script variables. Commands that open a screen
 * hand its argument block to the run and wait; a read-back command then takes the result, which
 * clears the way for the next screen. Some opcodes share a handler through constants that hold
 * another handler's address.
 */
#pragma once
// The 840-entry command table every context shares, and the handlers built
// so far. A slot whose command is not built yet holds ScriptCmd_Unknown,
// which ends the context (logged). Handlers read their operands first and
// act only when the context is still running; an operand that indexes a
// table (register 0-3, condition 0-5) is checked before use.
//
// Sources: script_command_table.cpp, script_commands_apps.cpp,
// script_commands_berries.cpp, script_commands_chance.cpp,
// script_commands_contest.cpp, script_commands_core.cpp,
// script_commands_day_care.cpp, script_commands_field_scenes.cpp,
// script_commands_gifts.cpp, script_commands_heights.cpp,
// script_commands_items.cpp, script_commands_journal.cpp,
// script_commands_link.cpp, script_commands_map.cpp,
// script_commands_map_events.cpp, script_commands_menu.cpp,
// script_commands_message.cpp, script_commands_migration.cpp,
// script_commands_money.cpp, script_commands_move_screens.cpp,
// script_commands_objects.cpp, script_commands_party.cpp,
// script_commands_player.cpp, script_commands_progress.cpp,
// script_commands_records.cpp, script_commands_rematch.cpp,
// script_commands_save.cpp, script_commands_saved_records.cpp,
// script_commands_scenes.cpp, script_commands_screens.cpp,
// script_commands_shop.cpp, script_commands_sign.cpp,
// script_commands_sound.cpp, script_commands_starter.cpp,
// script_commands_streak_records.cpp, script_commands_trainer.cpp,
// script_commands_tutor.cpp, script_commands_underground.cpp,
// script_commands_wild.cpp, script_commands_words.cpp.
#include "game/scripts/engine/script_context.h"

// Forward declarations are enough for these three, as the header uses them only through pointers
// and in an extern declaration; a file that looks inside them needs their own headers.
struct ContestRecordCalls;
struct Options;
struct ProcessTemplate;

// The pointer carries no length, so an opcode has to be checked against the 840 entries before it
// is used as an index; 839 is the last valid one. Declaring a handler below does not make it
// reachable: its slot in the table has to name it as well.
const ScriptCommand *ScriptCommands_GetTable();
// 1 when the opcode has a handler of its own.
bool ScriptCommands_IsBuilt(u32 opcode);

// Because unbuilt slots hold a real function and not null, a slot can be called without a null
// test.
s32 ScriptCmd_Unknown(ScriptContext *context);

// The plain no-operation constants in this header hold this function's address, so a change here
// changes all of those commands at once. It suits commands without operands: one that has any must
// step over them, or their bytes would be read as the next opcode.
s32 ScriptCmd_Noop(ScriptContext *context);
// The commands that do nothing share one handler under their own names.
inline constexpr ScriptCommand ScriptCmd_Dummy = ScriptCmd_Noop;
// A constant and not a function: it needs no definition in a source file, and it compares equal to
// ScriptCmd_Noop. To give such a command a behaviour, replace its constant with a function
// declaration and define that function.
inline constexpr ScriptCommand ScriptCmd_Noop156 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Noop157 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Noop159 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Noop290 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop129 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop130 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop498 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop499 = ScriptCmd_Noop;
// The end of the whole run also frees an application block still held and ends movements still
// playing, so results have to be read back before that point.
s32 ScriptCmd_End(ScriptContext *context);
// A run at once ends at its first wait, so waiting commands belong in scripts that run as a field
// task.
s32 ScriptCmd_WaitFrames(ScriptContext *context);
// Registers are numbered 0 to 3, so an operand of 4 is already out of range and has to be refused
// before the store.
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
// The condition operand is an index from 0 to 5, so a 6 has to be caught before the lookup; the
// same holds for ScriptCmd_CallIf.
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
// Kept apart from ScriptCmd_YieldFrame because of the word in the script: a command has to move
// the read position past its operands even when it makes no use of them.
s32 ScriptCmd_SkipWordAndYield244(ScriptContext *context);
s32 ScriptCmd_SkipWordAndYield245(ScriptContext *context);
// A function beside ScriptCmd_YieldFrame and not an alias of it, so the two need separate
// definitions.
s32 ScriptCmd_YieldFrame247(ScriptContext *context);
s32 ScriptCmd_IgnoreValue(ScriptContext *context);

// Items and the bag (answers in a variable, same frame).
s32 ScriptCmd_AddItem(ScriptContext *context);
// The answer is in its variable within the same frame, so the next command can test it without a
// wait in between.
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
// The key waits keep the context waiting over frames, so like the other waits they cannot work in
// a run at once, which ends there.
s32 ScriptCmd_WaitButton(ScriptContext *context);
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
// The word commands fill the run's string template, so they have to come before the message that
// uses the word.
s32 ScriptCmd_SetWordRivalName(ScriptContext *context);
s32 ScriptCmd_SetWordPlayerGender(ScriptContext *context);
s32 ScriptCmd_SetWordPartySpeciesName(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank396(ScriptContext *context);
s32 ScriptCmd_SetWordTmMoveName(ScriptContext *context);
s32 ScriptCmd_SetWordMoveName(ScriptContext *context);
s32 ScriptCmd_SetWordNumber(ScriptContext *context);
s32 ScriptCmd_SetWordPartyNickname(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank457(ScriptContext *context);
// All handlers have the same type, so putting this one in the slot of ScriptCmd_SetWordFromBank618
// compiles without complaint. Slot and name have to be compared by hand, above all where names
// differ only in a number.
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
s32 ScriptCmd_SetWordFromBank627(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank631(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank629(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank413(ScriptContext *context);
s32 ScriptCmd_SetWordPreviousStarterFromBank413(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank387(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank620(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank13(ScriptContext *context);
s32 ScriptCmd_CapitalizeWord(ScriptContext *context);
s32 ScriptCmd_SetWordFromBank361(ScriptContext *context);

// Map objects in a scene.
s32 ScriptCmd_ApplyMovement(ScriptContext *context);
// Movements still playing at the run's end are cut off by ScriptMovement_EndAll, so a script that
// needs one to finish has to wait for it here first.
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
s32 ScriptCmd_AddCameraObjectOnly(ScriptContext *context);
s32 ScriptCmd_RemoveCameraObjectOnly(ScriptContext *context);
s32 ScriptCmd_OffsetPlayerAndCamera(ScriptContext *context);
s32 ScriptCmd_RestartPartner(ScriptContext *context);
// Ends the run's movements still playing, with their watchers (the run's
// end calls it).
void ScriptMovement_EndAll(ScriptManager *manager);

// Move tutors (script_commands_tutor.cpp) and facility C's species records
// (script_commands_streak_records.cpp). The two list windows wait for the
// result variable register 0 names.
s32 ScriptCmd_CheckTutorMovesAvailable(ScriptContext *context);
// Row numbers and move ids are different things in the tutor tables: row 0 teaches move 291. Since
// 0 is a real row, the value for no row is TUTOR_NO_ROW, which is -1.
s32 ScriptCmd_ShowTutorMoveList(ScriptContext *context);
// A tutor row's costs are counts of items 72 to 75 in that order. Move 291 with { 2, 4, 2, 0 }
// asks for two of item 72, four of 73, two of 74 and none of 75.
s32 ScriptCmd_CheckTutorMoveCost(ScriptContext *context);
// Checking and paying are separate commands, so the script has to ask first and branch on the
// answer before it takes the items.
s32 ScriptCmd_PayTutorMoveCost(ScriptContext *context);
s32 ScriptCmd_ShowTutorCostWindow(ScriptContext *context);
s32 ScriptCmd_CloseTutorCostWindow(ScriptContext *context);
s32 ScriptCmd_AwardSpeciesRecordMilestones(ScriptContext *context);
s32 ScriptCmd_CountRecordedSpecies(ScriptContext *context);
s32 ScriptCmd_GetSpeciesRecordTotal(ScriptContext *context);
s32 ScriptCmd_ShowRecordedSpeciesList(ScriptContext *context);

// Menus (the result in the variable register 0 names).
s32 ScriptCmd_NewChoiceMenu(ScriptContext *context);
// Register 0 holds the id of the result variable and not the choice itself, so the script reads
// that variable once the menu has answered.
s32 ScriptCmd_NewChoiceMenuScriptBank(ScriptContext *context);
s32 ScriptCmd_AddChoiceItem(ScriptContext *context);
s32 ScriptCmd_AddChoiceItemFromValues(ScriptContext *context);
// Shown after a New command has set the menu up and the Add commands have filled it, since those
// are separate steps in the script.
s32 ScriptCmd_ShowChoiceMenu(ScriptContext *context);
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
s32 ScriptCmd_SetWordPhrase(ScriptContext *context);

// Trainer encounters and their battles (script_commands_trainer.cpp).
s32 ScriptCmd_StartTrainerApproach(ScriptContext *context);
s32 ScriptCmd_CheckTrainerApproachDone(ScriptContext *context);
s32 ScriptCmd_GetTrainerEncounterKind(ScriptContext *context);
s32 ScriptCmd_GetSightTrainerId(ScriptContext *context);
s32 ScriptCmd_GetScriptTrainerId(ScriptContext *context);
s32 ScriptCmd_StartTrainerBattle(ScriptContext *context);
s32 ScriptCmd_GetTrainerMessageKinds(ScriptContext *context);
s32 ScriptCmd_GetTrainerAltMessageKinds(ScriptContext *context);
s32 ScriptCmd_CheckDoubleBattleTrainer(ScriptContext *context);
s32 ScriptCmd_PlayTrainerEncounterMusic(ScriptContext *context);
s32 ScriptCmd_StartDefeatFlow(ScriptContext *context);
// A function and not an alias of ScriptCmd_StartDefeatFlow, so nothing in this header binds the
// two opcodes to act alike.
s32 ScriptCmd_StartDefeatFlow331(ScriptContext *context);
s32 ScriptCmd_CheckBattleWon(ScriptContext *context);
s32 ScriptCmd_CheckBattleNotWon(ScriptContext *context);
s32 ScriptCmd_CheckPartyCanDoubleBattle(ScriptContext *context);
s32 ScriptCmd_StartBattleWithTrainer1(ScriptContext *context);
s32 ScriptCmd_SetTargetTrainerFlag(ScriptContext *context);
s32 ScriptCmd_JumpIfTargetTrainerFlagSet(ScriptContext *context);
s32 ScriptCmd_StartPartnerTrainerBattle(ScriptContext *context);
s32 ScriptCmd_CheckBattleNotCaught(ScriptContext *context);
s32 ScriptCmd_GetBattleResult(ScriptContext *context);

// Trainer rematches.
s32 ScriptCmd_GetRematchTrainer(ScriptContext *context);
s32 ScriptCmd_UseRematchDevice(ScriptContext *context);
s32 ScriptCmd_ClearRematchWish(ScriptContext *context);
s32 ScriptCmd_SaveGame(ScriptContext *context);
s32 ScriptCmd_OpenSaveInfoWindow(ScriptContext *context);
s32 ScriptCmd_CloseSaveInfoWindow(ScriptContext *context);

// Story progress, badges, system flags and small random draws.
s32 ScriptCmd_CheckIndexObtained(ScriptContext *context);
s32 ScriptCmd_SetIndexObtained(ScriptContext *context);
s32 ScriptCmd_CheckCanRun(ScriptContext *context);
s32 ScriptCmd_SetCanRun(ScriptContext *context);
s32 ScriptCmd_CheckBadge(ScriptContext *context);
s32 ScriptCmd_SetBadge(ScriptContext *context);
s32 ScriptCmd_CountBadges(ScriptContext *context);
s32 ScriptCmd_CheckFlag2400(ScriptContext *context);
s32 ScriptCmd_SetFlag2400(ScriptContext *context);
s32 ScriptCmd_CheckPartnerFollowing(ScriptContext *context);
s32 ScriptCmd_SetPartnerFollowing(ScriptContext *context);
s32 ScriptCmd_ClearPartnerFollowing(ScriptContext *context);
s32 ScriptCmd_CheckFlag2405(ScriptContext *context);
s32 ScriptCmd_SetFlag2405(ScriptContext *context);
s32 ScriptCmd_ClearFlag2405(ScriptContext *context);
s32 ScriptCmd_CheckGameCleared(ScriptContext *context);
s32 ScriptCmd_SetGameCleared(ScriptContext *context);
// Flags 2402, 2426 and 2427 have one command each, where 2405 has separate check, set and clear
// commands.
s32 ScriptCmd_OpFlag2402(ScriptContext *context);
s32 ScriptCmd_OpFlag2426(ScriptContext *context);
s32 ScriptCmd_OpFlag2427(ScriptContext *context);
s32 ScriptCmd_ResetStepCounter(ScriptContext *context);
s32 ScriptCmd_GetStepCounter(ScriptContext *context);
s32 ScriptCmd_DrawForSpecies(ScriptContext *context);
s32 ScriptCmd_DrawSixteen(ScriptContext *context);
s32 ScriptCmd_CheckAboveEight(ScriptContext *context);
s32 ScriptCmd_GetSixteenTableEntry(ScriptContext *context);
s32 ScriptCmd_CheckRecordThreshold(ScriptContext *context);
s32 ScriptCmd_SetMusicVolume(ScriptContext *context);

// Creature, party and chance questions (script_commands_chance.cpp). The
// draws, the form and gender checks and the cartridge-slot kind yield one
// frame after answering.
s32 ScriptCmd_GetPlayerGender(ScriptContext *context);
s32 ScriptCmd_HealParty(ScriptContext *context);
inline constexpr ScriptCommand ScriptCmd_Nop335 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop462 = ScriptCmd_Noop;
// A draw yields one frame after answering, so two draws in a row are never made in the same frame.
s32 ScriptCmd_GetRandom(ScriptContext *context);
// Has its own definition beside ScriptCmd_GetRandom; a change to that one does not reach opcode
// 440 unless this function calls it.
s32 ScriptCmd_GetRandom440(ScriptContext *context);
s32 ScriptCmd_CheckPercentChance(ScriptContext *context);
s32 ScriptCmd_DrawRandomListNumbers(ScriptContext *context);
s32 ScriptCmd_FindLotteryMatch(ScriptContext *context);
s32 ScriptCmd_CompareSizeRecord(ScriptContext *context);
s32 ScriptCmd_SetSizeRecord(ScriptContext *context);
s32 ScriptCmd_SetWordsCreatureSize(ScriptContext *context);
s32 ScriptCmd_SetWordsRecordSize(ScriptContext *context);
s32 ScriptCmd_SumStrengthValues(ScriptContext *context);
s32 ScriptCmd_GetSpeciesTableValues(ScriptContext *context);
// Opcode 610; 448 already answers the same question under the plain name.
s32 ScriptCmd_CheckPartyHasSpecies610(ScriptContext *context);
// The form matters beyond looks: forms 1 to 3 of species 386 have tutor compatibility rows of
// their own, 494 to 496, so a creature may be offered different moves after the change.
s32 ScriptCmd_SetSpecies386Form(ScriptContext *context);
s32 ScriptCmd_CheckSpecies415Genders(ScriptContext *context);
s32 ScriptCmd_CheckPartyHasSpeciesTrio(ScriptContext *context);
// In the tutor tables forms 1 to 5 of species 479 map to rows 501 to 505, while form 0 keeps row
// 479.
s32 ScriptCmd_GetSpecies479Forms(ScriptContext *context);
// Form 1 of species 487 uses tutor compatibility row 499 and form 0 uses row 487, so a refreshed
// form also moves the creature to another row.
s32 ScriptCmd_RefreshSpecies487Forms(ScriptContext *context);
s32 ScriptCmd_CheckSpecies486Flag(ScriptContext *context);
s32 ScriptCmd_CheckItemIn299To313(ScriptContext *context);
s32 ScriptCmd_GetConstant12(ScriptContext *context);
s32 ScriptCmd_GetSecondSlotGameKind(ScriptContext *context);
s32 ScriptCmd_GetTimeOfDay(ScriptContext *context);
s32 ScriptCmd_GetClockHour(ScriptContext *context);
s32 ScriptCmd_GetWeekday(ScriptContext *context);

// The move screens (script_commands_move_screens.cpp): the start commands
// wait until the field has no process.
s32 ScrCmd_ChooseCreatureMove(ScriptContext *context);
// Has to come after the choosing screen has closed; the start command sees to that by waiting
// until the field has no process.
s32 ScrCmd_GetChosenMove(ScriptContext *context);
inline constexpr ScriptCommand ScrCmd_RelearnerNop542 = ScriptCmd_Noop;
s32 ScrCmd_CheckRelearnableMoves(ScriptContext *context);
s32 ScrCmd_RelearnerYield(ScriptContext *context);
// The relearner's block owns a separate move list. ScriptAppArgs_Free releases both, while a bare
// Heap_Free of the block would leave the list allocated.
s32 ScrCmd_OpenMoveRelearner(ScriptContext *context);
inline constexpr ScriptCommand ScrCmd_RelearnerNop546 = ScriptCmd_Noop;
// ScriptAppArgs_Get gives null when no block is held or when the held one is of another kind, so a
// read-back has to cope with having no result.
s32 ScrCmd_GetRelearnerResult(ScriptContext *context);
s32 ScrCmd_OpenMoveTeacher(ScriptContext *context);
s32 ScrCmd_GetRelearnerResult2(ScriptContext *context);

// The migration park (script_commands_migration.cpp).
s32 ScrCmd_MigrationParkVisit(ScriptContext *context);
s32 ScrCmd_CheckMigratedCreatures(ScriptContext *context);
s32 ScrCmd_StoreMigratedCreatures(ScriptContext *context);
s32 ScrCmd_GetMigrationParkPoints(ScriptContext *context);

// Party questions and small creature edits (answers in a variable, same frame).
s32 ScriptCmd_CheckPartyCreatureKnowsMove(ScriptContext *context);
// The party questions answer in the same frame, so a script can branch on the variable in its very
// next command.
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
// The form picks the creature's tutor compatibility row. A form without a row of its own falls
// back to the species' row, so 413 in form 2 uses row 498 but in form 0 row 413.
s32 ScriptCmd_SetPartyCreatureForm(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureForm(ScriptContext *context);
s32 ScriptCmd_FindPartyEventSpecies(ScriptContext *context);
s32 ScriptCmd_CheckPartyHoldsItem(ScriptContext *context);
s32 ScriptCmd_AddPartyCreatureFriendship(ScriptContext *context);

// Wild and special battles, the special trees and the outbreak (yield
// after a battle starts).
s32 ScriptCmd_GetOutbreak(ScriptContext *context);
s32 ScriptCmd_BattleWithChosenSlots(ScriptContext *context);
// The command yields once the battle has started, so the next command is not read in the same
// frame.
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
// The run's own field task, free to take a child flow now; null (logged)
// for a run at once, or when a child was called in this step already.
FieldTask *ScriptContext_GetFlowTask(ScriptContext *context);

// The map, screen wipes, warps and locations. The flows need the field
// process: without one, or with the map already as asked (161 open, 504
// closed), the command goes on at once.
s32 ScriptCmd_OpenMap(ScriptContext *context);
// Asking for the state the map is already in simply goes on, so a script may close the map without
// first finding out whether it is open.
s32 ScriptCmd_CloseMap(ScriptContext *context);
s32 ScriptCmd_StartScreenWipe(ScriptContext *context);
// Starting a wipe and waiting for it are separate commands, so a script can place other commands
// between them.
s32 ScriptCmd_WaitScreenWipe(ScriptContext *context);
// Flow commands need the run's task, and ScriptContext_GetFlowTask gives it for one child per
// step, so two flows cannot be started from the same step. In a run at once it gives null, and
// that has to be tested before the task is used.
s32 ScriptCmd_Warp(ScriptContext *context);
// Only from a run with no field task around it (a run at once).
s32 ScriptCmd_WarpAsNewTask(ScriptContext *context);
s32 ScriptCmd_EnterLinkRoom(ScriptContext *context);
s32 ScriptCmd_ReturnFromLinkRoom(ScriptContext *context);
s32 ScriptCmd_SetSpecialLocation(ScriptContext *context);
s32 ScriptCmd_GetSpecialLocationClass(ScriptContext *context);
s32 ScriptCmd_GetPreviousMap(ScriptContext *context);
s32 ScriptCmd_GetCurrentMap(ScriptContext *context);
s32 ScriptCmd_GetWeather(ScriptContext *context);
s32 ScriptCmd_ClearWeather(ScriptContext *context);
// The same handler under a second name: both constants lead to one function, so clearing the
// weather cannot come to differ between the two opcodes while this line stands.
inline constexpr ScriptCommand ScriptCmd_ClearWeather196 = ScriptCmd_ClearWeather;

// The player: field actions as child flows (no player, no flow), the
// cut-in, the bicycle, form, facing and state requests.
s32 ScriptCmd_WallClimb(ScriptContext *context);
s32 ScriptCmd_StartSurf(ScriptContext *context);
s32 ScriptCmd_Waterfall(ScriptContext *context);
// A slot outside the party plays no cut-in.
s32 ScriptCmd_PlayFieldCutIn(ScriptContext *context);
s32 ScriptCmd_SpinPose(ScriptContext *context);
s32 ScriptCmd_IsCycling(ScriptContext *context);
s32 ScriptCmd_GetPlayerForm(ScriptContext *context);
s32 ScriptCmd_GetPlayerDirection(ScriptContext *context);
s32 ScriptCmd_SetCycling(ScriptContext *context);
s32 ScriptCmd_SetMusicOverride1189(ScriptContext *context);
s32 ScriptCmd_SetRollDownSlopes(ScriptContext *context);
s32 ScriptCmd_RequestPlayerState(ScriptContext *context);
// Asking for a state and applying the requests are separate commands, so several requests can be
// gathered before they are applied.
s32 ScriptCmd_ApplyPlayerStateRequests(ScriptContext *context);

// The starter choice's argument record as this side fills it; the program
// checks it against the screen's own when it hands the screen over.
// The overworld's side of the contest's door (game/contests/contest.h):
// the save's event flags and the contest's TV topic. port/ registers it.
extern const ContestRecordCalls ScriptCommands_ContestRecordCalls;

// The screen gets this record as an untyped argument, so the order and size of the fields are part
// of the contract: the pointer comes first and species follows it, at offset 8 in a 64-bit build.
// options is a pointer to the caller's object and not a copy, so that object has to outlive the
// screen.
struct ScriptStarterChoiceArgs {
    Options *options;
    u32 species; // 0 until chosen
};
// The screen 180 opens (null: 180 opens nothing and goes on).
void ScriptCommands_SetStarterChoiceApp(const ProcessTemplate *app);
// Depends on ScriptCommands_SetStarterChoiceApp having been called before. When no screen was
// opened no species is chosen, which the store command has to allow for.
s32 ScriptCmd_OpenStarterChoice(ScriptContext *context);
// 0x4030 = the species chosen (nothing when none was); frees the record.
s32 ScriptCmd_StoreChosenStarter(ScriptContext *context);
// Party, summary, bag, naming and phrase screens (script_commands_screens.cpp).
s32 ScriptCmd_ChoosePartyCreatureMode3(ScriptContext *context);
// An application starts only as a child of the running field task, with no other child running and
// no block held. These conditions are tested together by ScriptApp_CanStart, which logs the reason
// for a refusal.
s32 ScriptCmd_ChoosePartyCreatureMode19(ScriptContext *context);
s32 ScriptCmd_ChoosePartyCreatureWithRules(ScriptContext *context);
s32 ScriptCmd_ChoosePartyCreatureWithSummary(ScriptContext *context);
// ScriptApp_CanStart refuses a new application while a block is held, so the read-back belongs
// before the script's next screen. Two screens opened in a row without it would leave the second
// one unopened.
s32 ScriptCmd_GetChosenPartySlot(ScriptContext *context);
s32 ScriptCmd_GetChosenPartySlotAndFlag(ScriptContext *context);
s32 ScriptCmd_GetTwoChosenSlots(ScriptContext *context);
s32 ScriptCmd_GetThreeChosenSlots(ScriptContext *context);
// An alias, so this opcode runs the same function as ScriptCmd_GetThreeChosenSlots, and a change
// made for one changes the other.
inline constexpr ScriptCommand ScriptCmd_GetThreeChosenSlots731 = ScriptCmd_GetThreeChosenSlots;
s32 ScriptCmd_ShowPartySummary(ScriptContext *context);
// A summary's block and a party menu's block are of different kinds. A read-back for one finds
// nothing while the other is held, and leaves that block in place.
s32 ScriptCmd_GetSummarySlot(ScriptContext *context);
s32 ScriptCmd_ChooseMoveInSummary(ScriptContext *context);
s32 ScriptCmd_GetChosenMoveSlot(ScriptContext *context);
s32 ScriptCmd_ChooseBagItem(ScriptContext *context);
// Bag blocks have a kind of their own as well, so this cannot take a block left by a party or
// summary screen.
s32 ScriptCmd_GetChosenItem(ScriptContext *context);
s32 ScriptCmd_NamePlayer(ScriptContext *context);
s32 ScriptCmd_NamePartyCreature(ScriptContext *context);
s32 ScriptCmd_NameExtra(ScriptContext *context);
s32 ScriptCmd_ChoosePhraseWord(ScriptContext *context);
s32 ScriptCmd_ChoosePhraseWords(ScriptContext *context);
s32 ScriptCmd_InputSentence(ScriptContext *context);
s32 ScriptCmd_EditSavedSentence(ScriptContext *context);
// ScriptAppArgs_GetResultWord reads a word from a storage box or trade exchange block and gives 0
// for other kinds. A 0 can therefore be a real result, a kind without a result word or no block at
// all.
s32 ScriptCmd_GetAppResultWord(ScriptContext *context);
// The other screens and flows (script_commands_apps.cpp).
s32 ScriptCmd_OpenTownMap(ScriptContext *context);
// The storage box is one of the two kinds with a result word, so its outcome can be fetched with
// ScriptCmd_GetAppResultWord.
s32 ScriptCmd_OpenStorageBox(ScriptContext *context);
s32 ScriptCmd_OpenDrawingBoard(ScriptContext *context);
s32 ScriptCmd_OpenRecordMixing(ScriptContext *context);
s32 ScriptCmd_OpenHallOfFame(ScriptContext *context);
s32 ScriptCmd_HasNoHallOfFame(ScriptContext *context);
// Which application runs depends on the template set through the function below. That setting is
// not tied to one context, so a test has to pass null afterwards to bring the exchange back.
s32 ScriptCmd_OpenTradeExchange(ScriptContext *context);
// Tests run their own application in the exchange's place (null: the exchange).
void ScriptCmd_SetTradeExchangeTemplateForTests(const ProcessTemplate *processTemplate);
s32 ScriptCmd_OpenSignature(ScriptContext *context);
s32 ScriptCmd_OpenGlobe(ScriptContext *context);
s32 ScriptCmd_OpenFacilityRecords(ScriptContext *context);
s32 ScriptCmd_OpenBerryMixer(ScriptContext *context);
s32 ScriptCmd_PlayTvDemo(ScriptContext *context);
// A group exchange block is released through GroupExchangeHost_Free and not a plain Heap_Free, so
// it has to be held under SCRIPT_APP_GROUP_EXCHANGE for the right branch to be taken.
s32 ScriptCmd_HostGroupExchange(ScriptContext *context);
s32 ScriptCmd_InGameTrade(ScriptContext *context);
s32 ScriptCmd_CompleteGame(ScriptContext *context);
s32 ScriptCmd_RegisterLinkFriends(ScriptContext *context);
s32 ScriptCmd_RunLinkClubFlow(ScriptContext *context);
s32 ScriptCmd_RunLinkClubFlowWithResult(ScriptContext *context);
s32 ScriptCmd_ShowPartnerTrainerCard(ScriptContext *context);
s32 ScriptCmd_OpenCapsuleEditor(ScriptContext *context);
s32 ScriptCmd_GetTreatCaseState(ScriptContext *context);
s32 ScriptCmd_OpenDressUp(ScriptContext *context);
s32 ScriptCmd_ViewDressUpPhoto(ScriptContext *context);
s32 ScriptCmd_ViewContestPhoto(ScriptContext *context);
s32 ScriptCmd_HasDressUpPhoto(ScriptContext *context);
s32 ScriptCmd_HasContestPhoto(ScriptContext *context);
s32 ScriptCmd_SetDressUpPhotoTitle(ScriptContext *context);
s32 ScriptCmd_CountHealthyCreaturesAndBoxed(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureNature(ScriptContext *context);
s32 ScriptCmd_FindPartyCreatureWithNature(ScriptContext *context);
s32 ScriptCmd_CountPartyCreatureRibbons(ScriptContext *context);
s32 ScriptCmd_CountPartyRibbonKinds(ScriptContext *context);
s32 ScriptCmd_CheckPartyCreatureRibbon(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureCharacteristic(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureIvType(ScriptContext *context);
// Forms other than 0 of species 479 are the ones with separate tutor rows, 501 to 505.
s32 ScriptCmd_CountPartyAltForm479(ScriptContext *context);
s32 ScriptCmd_CheckSpeciesSeen(ScriptContext *context);
// Gifts into the party and creature edits.
s32 ScriptCmd_GiveCreature(ScriptContext *context);
s32 ScriptCmd_GiveEgg(ScriptContext *context);
s32 ScriptCmd_SetPartyCreatureMove(ScriptContext *context);
// Has a definition of its own beside ScriptCmd_SetPartyCreatureMove, so the tutor's opcode need
// not share that command's operands.
s32 ScriptCmd_TutorSetMove(ScriptContext *context);
s32 ScriptCmd_ForgetPartyCreatureMove(ScriptContext *context);
s32 ScriptCmd_SurvivePoison(ScriptContext *context);
s32 ScriptCmd_GivePartyCreatureRibbon(ScriptContext *context);
// A change of form also changes the tutor row: from form 0 to form 1 it goes from 479 to 501. A
// list of offered moves made before the change no longer holds.
s32 ScriptCmd_ChangeForm479(ScriptContext *context);
s32 ScriptCmd_ResetPartyItemForms(ScriptContext *context);
s32 ScriptCmd_ResetPartyCreatureItemForm(ScriptContext *context);
s32 ScriptCmd_SetFavouriteCreature(ScriptContext *context);
s32 ScriptCmd_GetFavouriteCreature(ScriptContext *context);
// Music, effects, cries, fades, scenes and the voice recording
// (script_commands_sound.cpp).
s32 ScriptCmd_PlaySoundEffect(ScriptContext *context);
s32 ScriptCmd_StopSoundEffect(ScriptContext *context);
// Effects, cries and fanfares each have a wait command of their own, so a script waits with the
// one that matches the sound it started.
s32 ScriptCmd_WaitSoundEffect(ScriptContext *context);
s32 ScriptCmd_PlayCry(ScriptContext *context);
s32 ScriptCmd_WaitCry(ScriptContext *context);
s32 ScriptCmd_PlayFanfare(ScriptContext *context);
s32 ScriptCmd_WaitFanfare(ScriptContext *context);
s32 ScriptCmd_PlayMusic(ScriptContext *context);
s32 ScriptCmd_StopMusic(ScriptContext *context);
s32 ScriptCmd_PlayMapMusic(ScriptContext *context);
s32 ScriptCmd_SetMusicOverride(ScriptContext *context);
s32 ScriptCmd_FadeOutMusic(ScriptContext *context);
s32 ScriptCmd_FadeInMusic(ScriptContext *context);
s32 ScriptCmd_PauseSoundPlayer(ScriptContext *context);
s32 ScriptCmd_PlaySequenceOnPlayer7(ScriptContext *context);
s32 ScriptCmd_SetFieldMusicLock(ScriptContext *context);
s32 ScriptCmd_CheckVoiceRecording(ScriptContext *context);
s32 ScriptCmd_StartVoiceRecording(ScriptContext *context);
s32 ScriptCmd_StopVoiceRecording(ScriptContext *context);
s32 ScriptCmd_StoreVoiceRecording(ScriptContext *context);
s32 ScriptCmd_SetSoundScene63(ScriptContext *context);
s32 ScriptCmd_SetSequenceVolume(ScriptContext *context);
s32 ScriptCmd_GetPlayingCountOnPlayer(ScriptContext *context);
s32 ScriptCmd_SetSoundScene22(ScriptContext *context);
s32 ScriptCmd_SetSoundScene4Music(ScriptContext *context);
s32 ScriptCmd_GetCurrentMusic(ScriptContext *context);
// The link rooms, the union room, the online club and lobby
// (script_commands_link.cpp).
s32 ScriptCmd_LinkReceptionHost(ScriptContext *context);
// Host and guest have separate handlers, so a change to the exchange between the two sides has to
// be made in both.
s32 ScriptCmd_LinkReceptionGuest(ScriptContext *context);
s32 ScriptCmd_LinkSync(ScriptContext *context);
s32 ScriptCmd_LinkClearSharedData(ScriptContext *context);
s32 ScriptCmd_SetPartnerPlaceWords(ScriptContext *context);
s32 ScriptCmd_GetUnionRoomGreeting(ScriptContext *context);
s32 ScriptCmd_SetLinkActivity(ScriptContext *context);
s32 ScriptCmd_ClearLinkActivity(ScriptContext *context);
s32 ScriptCmd_EndLinkSession(ScriptContext *context);
s32 ScriptCmd_SetVisitorWords(ScriptContext *context);
s32 ScriptCmd_RegisterLinkCommands(ScriptContext *context);
s32 ScriptCmd_ShutDownLink(ScriptContext *context);
s32 ScriptCmd_GetVisitorMessage(ScriptContext *context);
s32 ScriptCmd_GetVisitorActivity(ScriptContext *context);
s32 ScriptCmd_GetVisitorActivityFor(ScriptContext *context);
s32 ScriptCmd_WaitUnionRoomAnswer(ScriptContext *context);
s32 ScriptCmd_RefreshUnionRoomPlayers(ScriptContext *context);
s32 ScriptCmd_SendUnionRoomAnswer(ScriptContext *context);
s32 ScriptCmd_WaitUnionRoomReply(ScriptContext *context);
s32 ScriptCmd_WaitUnionRoomChoice(ScriptContext *context);
s32 ScriptCmd_LeaveLinkRoom(ScriptContext *context);
s32 ScriptCmd_LeaveLinkRoomSynced(ScriptContext *context);
s32 ScriptCmd_StartLinkRoom(ScriptContext *context);
s32 ScriptCmd_SetLinkRoomDirection(ScriptContext *context);
s32 ScriptCmd_EnterUnionRoom(ScriptContext *context);
s32 ScriptCmd_SetWordsUnionAppearances(ScriptContext *context);
s32 ScriptCmd_GetUnionAppearanceClass(ScriptContext *context);
s32 ScriptCmd_GetUnionAppearanceId(ScriptContext *context);
s32 ScriptCmd_SetPlayerAppearance(ScriptContext *context);
s32 ScriptCmd_GetOwnLinkId(ScriptContext *context);
s32 ScriptCmd_CheckOnlineProfile(ScriptContext *context);
s32 ScriptCmd_CountFriends(ScriptContext *context);
s32 ScriptCmd_SetWordsPartnerPlace(ScriptContext *context);
s32 ScriptCmd_ShowWirelessIcon(ScriptContext *context);
s32 ScriptCmd_HideWirelessIcon(ScriptContext *context);
s32 ScriptCmd_GetUnionRoomEntryState(ScriptContext *context);
s32 ScriptCmd_IsPartnerOtherVersion(ScriptContext *context);
// An online club block gets a plain Heap_Free when it is released. If such a block comes to own
// further memory, FreeBlock needs a branch for its kind, or that memory stays allocated.
s32 ScriptCmd_StartOnlineClub(ScriptContext *context);
s32 ScriptCmd_StartPlazaLobby(ScriptContext *context);
s32 ScriptCmd_CheckLobbyTimeElapsed(ScriptContext *context);
s32 ScriptCmd_CheckABHeld(ScriptContext *context);

// The underground's goods, list, message and records
// (script_commands_underground.cpp).
s32 ScrCmd_GiveUndergroundGoods(ScriptContext *context);
s32 ScrCmd_CheckUndergroundGoodsRoom(ScriptContext *context);
s32 ScrCmd_GiveUndergroundTrap(ScriptContext *context);
s32 ScrCmd_GiveUndergroundSphere(ScriptContext *context);
// Reads the three operands only (139 also fetches the block, which is
// nothing to see).
s32 ScrCmd_UndergroundNop(ScriptContext *context);
// This and the names below lead to one function which reads three operands. ScriptCmd_Noop could
// not take its place: the operands would stay in the script and be read as the next command.
inline constexpr ScriptCommand ScrCmd_UndergroundNop132 = ScrCmd_UndergroundNop;
inline constexpr ScriptCommand ScrCmd_UndergroundNop134 = ScrCmd_UndergroundNop;
inline constexpr ScriptCommand ScrCmd_UndergroundNop136 = ScrCmd_UndergroundNop;
inline constexpr ScriptCommand ScrCmd_UndergroundNop137 = ScrCmd_UndergroundNop;
inline constexpr ScriptCommand ScrCmd_UndergroundNop138 = ScrCmd_UndergroundNop;
inline constexpr ScriptCommand ScrCmd_UndergroundNop139 = ScrCmd_UndergroundNop;
inline constexpr ScriptCommand ScrCmd_UndergroundNop140 = ScrCmd_UndergroundNop;
inline constexpr ScriptCommand ScrCmd_UndergroundNop141 = ScrCmd_UndergroundNop;
inline constexpr ScriptCommand ScrCmd_UndergroundNop142 = ScrCmd_UndergroundNop;
inline constexpr ScriptCommand ScrCmd_UndergroundNop144 = ScrCmd_UndergroundNop;
inline constexpr ScriptCommand ScrCmd_UndergroundNop145 = ScrCmd_UndergroundNop;
inline constexpr ScriptCommand ScrCmd_UndergroundNop146 = ScrCmd_UndergroundNop;
s32 ScriptCmd_OpenUndergroundList(ScriptContext *context);
s32 ScriptCmd_PrintUndergroundMessage(ScriptContext *context);
s32 ScriptCmd_CloseUndergroundMessage(ScriptContext *context);
s32 ScriptCmd_SetUndergroundWordGoods(ScriptContext *context);
s32 ScriptCmd_SetUndergroundWordTraps(ScriptContext *context);
s32 ScriptCmd_GetUndergroundRecord(ScriptContext *context);
s32 ScriptCmd_MarkUndergroundItemTaken(ScriptContext *context);

// Contests (script_commands_contest.cpp).
s32 ScriptCmd_StartContestSync(ScriptContext *context);
// Starting the sync and waiting for it are separate commands, and the wait needs a run that can
// last over frames.
s32 ScriptCmd_WaitContestSync(ScriptContext *context);
s32 ScriptCmd_CreateContest(ScriptContext *context);
s32 ScriptCmd_FinishContest(ScriptContext *context);
s32 ScriptCmd_SetWordContestJudgeName(ScriptContext *context);
s32 ScriptCmd_SetWordContestTrainerName(ScriptContext *context);
s32 ScriptCmd_SetWordContestNickname(ScriptContext *context);
s32 ScriptCmd_SetWordContestNumber(ScriptContext *context);
s32 ScriptCmd_StartLinkContest(ScriptContext *context);
s32 ScriptCmd_RunContest(ScriptContext *context);
s32 ScriptCmd_SetWordContestRankName(ScriptContext *context);
s32 ScriptCmd_SetWordContestTypeName(ScriptContext *context);
s32 ScriptCmd_SetWordContestWinnerName(ScriptContext *context);
s32 ScriptCmd_GetContestConstantOne(ScriptContext *context);
s32 ScriptCmd_SetWordContestWinnerNickname(ScriptContext *context);
s32 ScriptCmd_GetContestOwnPlacing(ScriptContext *context);
s32 ScriptCmd_GetContestWinnerIndex(ScriptContext *context);
s32 ScriptCmd_GetContestOwnIndex(ScriptContext *context);
s32 ScriptCmd_GetContestTrainerObject(ScriptContext *context);
s32 ScriptCmd_GetContestRibbonLevel(ScriptContext *context);
s32 ScriptCmd_GetContestKind(ScriptContext *context);
s32 ScriptCmd_CheckContestRibbonOwned(ScriptContext *context);
s32 ScriptCmd_SetWordContestRibbonName(ScriptContext *context);
s32 ScriptCmd_GetContestPrize(ScriptContext *context);
s32 ScriptCmd_GetContestSettings(ScriptContext *context);
s32 ScriptCmd_StartContestFlashes(ScriptContext *context);
s32 ScriptCmd_WaitContestFlashes(ScriptContext *context);
s32 ScriptCmd_StopFieldHBlank(ScriptContext *context);
s32 ScriptCmd_StartFieldHBlank(ScriptContext *context);
s32 ScriptCmd_GetContestResultFlags(ScriptContext *context);
s32 ScriptCmd_ShowContestRecords(ScriptContext *context);
s32 ScriptCmd_SetContestTextPrinting(ScriptContext *context);
s32 ScriptCmd_ResetContestTextPrinting(ScriptContext *context);
// The gift handout (script_commands_gifts.cpp).
s32 ScriptCmd_DeliverGift(ScriptContext *context);
// Offers the same handler under the other prefix used in this header, so code may use either
// spelling and gets the same address.
inline constexpr ScriptCommand ScrCmd_DeliverGift = ScriptCmd_DeliverGift;
// Applications, scenes, encounters, trades and TV (script_commands_scenes.cpp).
s32 ScriptCmd_HatchEgg(ScriptContext *context);
s32 ScriptCmd_ShowCertificate(ScriptContext *context);
// A separate function from ScriptCmd_ShowCertificate, although a run can hold only one certificate
// block at a time in either case.
s32 ScriptCmd_ShowCertificate1(ScriptContext *context);
s32 ScriptCmd_ChoosePartyCreature(ScriptContext *context);
s32 ScriptCmd_GetChosenPartyCreature(ScriptContext *context);
s32 ScriptCmd_RunFacilityApp(ScriptContext *context);
s32 ScriptCmd_ShowRecordsBoard(ScriptContext *context);
s32 ScriptCmd_PlayScratchCards(ScriptContext *context);
// Reading the result and freeing the cards are separate commands, so the result has to be read
// first. A block left held blocks the next application until it is freed or the run ends.
s32 ScriptCmd_GetScratchCardResult(ScriptContext *context);
s32 ScriptCmd_FreeScratchCards(ScriptContext *context);
s32 ScriptCmd_PlaySlotMachine(ScriptContext *context);
s32 ScriptCmd_ShowListScreen(ScriptContext *context);
s32 ScriptCmd_RunCommActionScreen(ScriptContext *context);
s32 ScriptCmd_ShowRankingBoard(ScriptContext *context);
s32 ScriptCmd_RunStoryScene(ScriptContext *context);
s32 ScriptCmd_RunTitleDemoScene(ScriptContext *context);
s32 ScriptCmd_RunFieldScreen569(ScriptContext *context);
s32 ScriptCmd_SceneControl(ScriptContext *context);
s32 ScriptCmd_InitGimmickKind6(ScriptContext *context);
s32 ScriptCmd_RunGimmickKind6Scene(ScriptContext *context);
s32 ScriptCmd_CheckGimmickKind6(ScriptContext *context);
// Kinds 6 and 7 have their init, scene and check commands together here, while the init commands
// of the other kinds are declared with the map commands further down.
s32 ScriptCmd_InitGimmickKind7(ScriptContext *context);
s32 ScriptCmd_RunGimmickKind7Scene(ScriptContext *context);
s32 ScriptCmd_CheckGimmickKind7(ScriptContext *context);
s32 ScriptCmd_RunPropScene123(ScriptContext *context);
s32 ScriptCmd_RunPropScene498(ScriptContext *context);
s32 ScriptCmd_RunPropScene507(ScriptContext *context);
s32 ScriptCmd_RunPropScene573(ScriptContext *context);
s32 ScriptCmd_CreatePropAnimation(ScriptContext *context);
s32 ScriptCmd_PlayPropAnimation(ScriptContext *context);
s32 ScriptCmd_PlayPropAnimationReverse(ScriptContext *context);
s32 ScriptCmd_SetProp496Animations(ScriptContext *context);
s32 ScriptCmd_RunProp496Scene(ScriptContext *context);
s32 ScriptCmd_StartHiddenMoveEffect(ScriptContext *context);
s32 ScriptCmd_ShakeCamera(ScriptContext *context);
s32 ScriptCmd_NewDailyEncounterPair(ScriptContext *context);
s32 ScriptCmd_GetDailyEncounter(ScriptContext *context);
s32 ScriptCmd_RunSpecialEncounterSetup(ScriptContext *context);
s32 ScriptCmd_MarkSpecialEncounterFlag(ScriptContext *context);
s32 ScriptCmd_StartRoamer(ScriptContext *context);
s32 ScriptCmd_LoadInGameTrade(ScriptContext *context);
s32 ScriptCmd_GetTradeOfferedSpecies(ScriptContext *context);
s32 ScriptCmd_GetTradeWantedSpecies(ScriptContext *context);
s32 ScriptCmd_RunInGameTrade(ScriptContext *context);
// Loading, the two species questions, the trade itself and this are separate commands, so the
// trade has to stay loaded between them and is let go here at the end.
s32 ScriptCmd_FreeInGameTrade(ScriptContext *context);
s32 ScriptCmd_TvControl(ScriptContext *context);
s32 ScriptCmd_TvInterview(ScriptContext *context);
s32 ScriptCmd_CheckTvInterviewAvailable(ScriptContext *context);
s32 ScriptCmd_SetTvRecord2902(ScriptContext *context);
s32 ScriptCmd_RecordTvTopic6(ScriptContext *context);
s32 ScriptCmd_RecordTvTopic10(ScriptContext *context);
s32 ScriptCmd_RecordTvPartyTopic(ScriptContext *context);
s32 ScriptCmd_RecordTvTopic25(ScriptContext *context);
s32 ScriptCmd_RecordTvTopic26(ScriptContext *context);
s32 ScriptCmd_GetTvRecord2944Value(ScriptContext *context);
s32 ScriptCmd_GetTvRecord2982Values(ScriptContext *context);
// A function of its own, unlike the Nop names that are constants for ScriptCmd_Noop, so it needs a
// definition and does not compare equal to that handler.
s32 ScriptCmd_Nop495(ScriptContext *context);
// The day-care people's commands (same frame).
s32 ScriptCmd_SetDayCareNames(ScriptContext *context);
s32 ScriptCmd_GetDayCareState(ScriptContext *context);
s32 ScriptCmd_WithdrawDayCareCreature(ScriptContext *context);
// These day-care no-operations are also functions with their own definitions. Before one is turned
// into an alias of ScriptCmd_Noop, check that it reads no operands.
s32 ScriptCmd_DayCareNop421(ScriptContext *context);
s32 ScriptCmd_DayCareNop422(ScriptContext *context);
s32 ScriptCmd_DayCareNop423(ScriptContext *context);
s32 ScriptCmd_DiscardDayCareEgg(ScriptContext *context);
s32 ScriptCmd_GiveDayCareEgg(ScriptContext *context);
s32 ScriptCmd_GetDayCareWithdrawPrice(ScriptContext *context);
s32 ScriptCmd_DayCareNop429(ScriptContext *context);
s32 ScriptCmd_GetDayCareLevelsGained(ScriptContext *context);
s32 ScriptCmd_GetPartyCreatureNameAndSpecies(ScriptContext *context);
s32 ScriptCmd_DepositDayCareCreature(ScriptContext *context);
s32 ScriptCmd_SetDayCareCreatureTexts(ScriptContext *context);
s32 ScriptCmd_GetDayCareCompatibility(ScriptContext *context);
s32 ScriptCmd_CheckDayCareEgg(ScriptContext *context);
// Money and coins, with their windows (script_commands_money.cpp).
s32 ScriptCmd_AddMoney(ScriptContext *context);
s32 ScriptCmd_SubtractMoney(ScriptContext *context);
s32 ScriptCmd_SubtractMoneyVar(ScriptContext *context);
s32 ScriptCmd_CheckMoney(ScriptContext *context);
s32 ScriptCmd_CheckMoneyVar(ScriptContext *context);
s32 ScriptCmd_ShowMoneyWindow(ScriptContext *context);
s32 ScriptCmd_HideMoneyWindow(ScriptContext *context);
// Redrawing the window is a command of its own, separate from those that change the amount.
s32 ScriptCmd_UpdateMoneyWindow(ScriptContext *context);
s32 ScriptCmd_ShowCoinsWindow(ScriptContext *context);
s32 ScriptCmd_HideCoinsWindow(ScriptContext *context);
s32 ScriptCmd_UpdateCoinsWindow(ScriptContext *context);
s32 ScriptCmd_GetCoins(ScriptContext *context);
s32 ScriptCmd_AddCoins(ScriptContext *context);
s32 ScriptCmd_SubtractCoins(ScriptContext *context);
s32 ScriptCmd_SubtractCoinsVar(ScriptContext *context);
s32 ScriptCmd_CheckCoins(ScriptContext *context);
s32 ScriptCmd_CheckCoinsVar(ScriptContext *context);
s32 ScriptCmd_CanAddCoins(ScriptContext *context);

// Shops and collections (script_commands_shop.cpp).
s32 ScriptCmd_OpenBadgeShop(ScriptContext *context);
s32 ScriptCmd_OpenItemShop(ScriptContext *context);
s32 ScriptCmd_OpenGoodsShop(ScriptContext *context);
s32 ScriptCmd_OpenSealShop(ScriptContext *context);
s32 ScriptCmd_OpenExchangeShop(ScriptContext *context);
s32 ScriptCmd_CheckBagPocketNonEmpty(ScriptContext *context);
s32 ScriptCmd_CountStoredMail(ScriptContext *context);
s32 ScriptCmd_AddAccessory(ScriptContext *context);
s32 ScriptCmd_CheckCanAddAccessory(ScriptContext *context);
s32 ScriptCmd_CheckHasAccessories(ScriptContext *context);
s32 ScriptCmd_AddBackdrop(ScriptContext *context);
s32 ScriptCmd_CheckHasBackdrop(ScriptContext *context);
s32 ScriptCmd_PickMissingAccessory(ScriptContext *context);
s32 ScriptCmd_RemoveAccessory(ScriptContext *context);
s32 ScriptCmd_AddTreat(ScriptContext *context);
s32 ScriptCmd_CheckTreatCaseHasRoom(ScriptContext *context);
s32 ScriptCmd_CountFreeTreatSlots(ScriptContext *context);

// Records and progress (script_commands_records.cpp).
s32 ScriptCmd_IncrementGameRecord(ScriptContext *context);
s32 ScriptCmd_GetGameRecord(ScriptContext *context);
s32 ScriptCmd_ChangeGameRecord(ScriptContext *context);
s32 ScriptCmd_AddGameRecord(ScriptContext *context);
s32 ScriptCmd_AddGameRecordLong(ScriptContext *context);
s32 ScriptCmd_AddScore(ScriptContext *context);
// Two opcodes add score through two functions, so a change to the scoring rules has to be checked
// in both.
s32 ScriptCmd_AddScore778(ScriptContext *context);
s32 ScriptCmd_CheckRegionalIndexComplete(ScriptContext *context);
s32 ScriptCmd_CheckNationalIndexComplete(ScriptContext *context);
s32 ScriptCmd_PickSeenRegionalSpecies(ScriptContext *context);
s32 ScriptCmd_EnableIndexForms(ScriptContext *context);
s32 ScriptCmd_EnableIndexFlag524(ScriptContext *context);
s32 ScriptCmd_NationalIndex(ScriptContext *context);
s32 ScriptCmd_GetIndexCount(ScriptContext *context);
s32 ScriptCmd_GetHallOfFameCount(ScriptContext *context);
s32 ScriptCmd_CheckWallpaperPassphrase(ScriptContext *context);
s32 ScriptCmd_GetFreeBoxSlots(ScriptContext *context);
s32 ScriptCmd_EnableGiftMenu(ScriptContext *context);
s32 ScriptCmd_TrainerGroup(ScriptContext *context);
s32 ScriptCmd_GetTrainerCardStars(ScriptContext *context);
s32 ScriptCmd_ResetSizeRecord(ScriptContext *context);
// The digits after Var are hexadecimal, as the letters in 403B and 403E show, so 4040 further down
// means 0x4040 and not decimal 4040. The chosen starter is stored in the same range, at 0x4030.
s32 ScriptCmd_GetVar403E(ScriptContext *context);
s32 ScriptCmd_SetVar403B(ScriptContext *context);
s32 ScriptCmd_GetVar403B(ScriptContext *context);
s32 ScriptCmd_GetLotteryNumber(ScriptContext *context);
s32 ScriptCmd_NewLotteryNumber(ScriptContext *context);
s32 ScriptCmd_SetFlag2428(ScriptContext *context);
s32 ScriptCmd_ClearFlag2428(ScriptContext *context);
s32 ScriptCmd_ClearVar403E(ScriptContext *context);
s32 ScriptCmd_SetCodeVar(ScriptContext *context);
s32 ScriptCmd_CheckVar4040AtLeast10(ScriptContext *context);
s32 ScriptCmd_GetVar4041(ScriptContext *context);
s32 ScriptCmd_DrawVar4041(ScriptContext *context);
s32 ScriptCmd_CheckPurchasesAtLeast5(ScriptContext *context);
s32 ScriptCmd_GetVar4054(ScriptContext *context);
s32 ScriptCmd_GetVar4047(ScriptContext *context);
s32 ScriptCmd_GetVar4048(ScriptContext *context);
s32 ScriptCmd_CheckCodeVar(ScriptContext *context);
s32 ScriptCmd_GetVar4049(ScriptContext *context);

// Berry patches (script_commands_berries.cpp).
s32 ScriptCmd_GetBerryPatchStage(ScriptContext *context);
s32 ScriptCmd_GetBerryPatchBerry(ScriptContext *context);
s32 ScriptCmd_GetBerryPatchMulch(ScriptContext *context);
s32 ScriptCmd_GetBerryPatchMoisture(ScriptContext *context);
s32 ScriptCmd_GetBerryPatchYield(ScriptContext *context);
s32 ScriptCmd_SetBerryPatchMulch(ScriptContext *context);
s32 ScriptCmd_PlantBerry(ScriptContext *context);
s32 ScriptCmd_WaterBerryPatches(ScriptContext *context);
s32 ScriptCmd_HarvestBerryPatch(ScriptContext *context);

// Heights, tile steps and small commands (script_commands_heights.cpp).
inline constexpr ScriptCommand ScriptCmd_Nop160 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop577 = ScriptCmd_Noop;
inline constexpr ScriptCommand ScriptCmd_Nop578 = ScriptCmd_Noop;
// Opcodes 575 and 576 have functions of their own, while 577 and 578 beside them are constants for
// ScriptCmd_Noop.
s32 ScriptCmd_Disabled575(ScriptContext *context);
s32 ScriptCmd_Disabled576(ScriptContext *context);
s32 ScriptCmd_Yield790(ScriptContext *context);
s32 ScriptCmd_RecordTileStep(ScriptContext *context);
s32 ScriptCmd_PinObjectsAtPlayerHeight(ScriptContext *context);
s32 ScriptCmd_ReleaseObjects(ScriptContext *context);
s32 ScriptCmd_RecordMetLinkPlayers(ScriptContext *context);
s32 ScriptCmd_PinObjects32And2(ScriptContext *context);
// The releases are as specific as the pins: this one goes with ScriptCmd_PinObjects32And2,
// ScriptCmd_ReleaseObject15 with the pin by column, and ScriptCmd_ReleaseObjects with the pin at
// the player's height.
s32 ScriptCmd_ReleaseObjects32And2(ScriptContext *context);
s32 ScriptCmd_PinObject15ByColumn(ScriptContext *context);
s32 ScriptCmd_ReleaseObject15(ScriptContext *context);

// Doors, puzzles, shake and blink, pose, weather, the alternate world and
// the distant view (script_commands_field_scenes.cpp).
s32 ScriptCmd_CreateDoorAnimation(ScriptContext *context);
// Creating, waiting and deleting are three commands, so the animation has to last from one to the
// next, and the wait belongs before the delete.
s32 ScriptCmd_WaitDoorAnimation(ScriptContext *context);
s32 ScriptCmd_DeleteDoorAnimation(ScriptContext *context);
s32 ScriptCmd_OpenDoor(ScriptContext *context);
s32 ScriptCmd_CloseDoor(ScriptContext *context);
s32 ScriptCmd_PressGimmickSwitch(ScriptContext *context);
s32 ScriptCmd_ToggleGimmickKind2(ScriptContext *context);
s32 ScriptCmd_TurnGimmickRoom(ScriptContext *context);
s32 ScriptCmd_AdvanceGimmickKind8(ScriptContext *context);
s32 ScriptCmd_ShakeObject(ScriptContext *context);
s32 ScriptCmd_BlinkObject(ScriptContext *context);
s32 ScriptCmd_StartPlayerPose(ScriptContext *context);
// Starting and ending the pose are separate commands, so a script has to reach this one on each
// path that follows the start.
s32 ScriptCmd_EndPlayerPose(ScriptContext *context);
s32 ScriptCmd_SetSkipMapEntryRecords(ScriptContext *context);
s32 ScriptCmd_SetWeather26Soon(ScriptContext *context);
s32 ScriptCmd_RestoreSavedWeather(ScriptContext *context);
s32 ScriptCmd_AltWorldAddObject(ScriptContext *context);
s32 ScriptCmd_AltWorldRemoveObject(ScriptContext *context);
s32 ScriptCmd_AltWorldStartEffect(ScriptContext *context);
s32 ScriptCmd_AltWorldStopEffect(ScriptContext *context);
s32 ScriptCmd_RunViewingTrip(ScriptContext *context);

// Journal, catching zone, phrase words, birthday and seen marks
// (script_commands_journal.cpp).
s32 ScriptCmd_StartJournal(ScriptContext *context);
s32 ScriptCmd_AddJournalEntry(ScriptContext *context);
s32 ScriptCmd_CatchingZoneVisit(ScriptContext *context);
s32 ScriptCmd_UnlockRandomPhraseWord(ScriptContext *context);
s32 ScriptCmd_CheckAllPhraseWordsUnlocked(ScriptContext *context);
s32 ScriptCmd_CheckPhraseSentence(ScriptContext *context);
s32 ScriptCmd_CheckBirthday(ScriptContext *context);
s32 ScriptCmd_MarkSpeciesSeen(ScriptContext *context);

// The map under a script (script_commands_map_events.cpp).
s32 ScriptCmd_YieldFrame63(ScriptContext *context);
// Kinds 6 and 7 are absent from this group because their init commands are declared with the
// scenes, beside their run and check commands.
s32 ScriptCmd_InitGimmickKind1(ScriptContext *context);
s32 ScriptCmd_InitGimmickKind2(ScriptContext *context);
s32 ScriptCmd_InitGimmickKind3(ScriptContext *context);
s32 ScriptCmd_InitGimmickKind4(ScriptContext *context);
s32 ScriptCmd_InitGimmickKind5(ScriptContext *context);
s32 ScriptCmd_InitGimmickKind8(ScriptContext *context);
s32 ScriptCmd_InitGimmickKind10(ScriptContext *context);
s32 ScriptCmd_InitGimmickKind9(ScriptContext *context);
s32 ScriptCmd_ClearGimmickKind9Values(ScriptContext *context);
s32 ScriptCmd_SetObjectEventPosition(ScriptContext *context);
s32 ScriptCmd_SetObjectPositionAndDirection(ScriptContext *context);
s32 ScriptCmd_SetObjectEventMovementType(ScriptContext *context);
s32 ScriptCmd_SetObjectEventDirection(ScriptContext *context);
s32 ScriptCmd_SetWarpPosition(ScriptContext *context);
s32 ScriptCmd_SetBgEventPosition(ScriptContext *context);
s32 ScriptCmd_SetRandomRoomWarps(ScriptContext *context);
s32 ScriptCmd_SetObjectDirection(ScriptContext *context);
s32 ScriptCmd_SetResult(ScriptContext *context);
s32 ScriptCmd_ShowObject(ScriptContext *context);
s32 ScriptCmd_HideObject(ScriptContext *context);
s32 ScriptCmd_SetObjectSolid(ScriptContext *context);
// Not interchangeable with ScriptCmd_GetPlayerPosition in the table: a handler that reads a
// different number of operands would leave the read position wrong for the commands that follow.
s32 ScriptCmd_GetPlayerPosition3D(ScriptContext *context);
s32 ScriptCmd_SaveMapObjects(ScriptContext *context);
s32 ScriptCmd_SetHealSpot(ScriptContext *context);
s32 ScriptCmd_SetEscapeLocation(ScriptContext *context);
s32 ScriptCmd_SetPlayerHeightLock(ScriptContext *context);
s32 ScriptCmd_CheckHeapSizes(ScriptContext *context);
