/*
 * Handlers for the commands of the trainer AI program. They share one signature, take no operands
 * as parameters and return nothing, so whatever a command reads or decides passes through the
 * battle and its context. TrainerAI_RunRoutine has commands executed one at a time for one move
 * slot of the attacker, and looks at the AI's status after each to see whether the slot is
 * finished. It starts each slot again from the beginning of the routine.
 */
#pragma once
// The AI program's commands for flow, score, chance and value tests, for
// conditions on battlers, sides and parties, and those that load the value
// register. Each reads its operands after the opcode with the program's
// primitives (trainer_ai_program.h); a conditional command jumps by its
// offset only when its condition holds. The commands read the battle and
// change nothing but the AI's record (scores, value, status, position);
// chance commands and a few loads draw from the battle's generator.
//
// Operands come from the program, so each is bounded where it is used: a
// stat index above 7, a type or weather kind outside its table and a
// timer or comparison kind not listed never jump and load nothing.
//
// Sources: trainer_ai_flow_commands.cpp, trainer_ai_condition_commands.cpp,
// trainer_ai_load_commands.cpp.
#include "zul/types.h"

// Only pointers to these are used here, so declarations are enough; code that looks inside them
// must include the definitions.
struct BattleContext;
struct BattleSystem;


// Flow, score, chance and value tests.
void AICmd_IfRandomLessThan(BattleSystem *system, BattleContext *context);
// Each draw moves the battle's generator on, so adding, removing or reordering chance commands in
// a routine also changes what later draws in the battle give.
void AICmd_IfRandomGreaterThan(BattleSystem *system, BattleContext *context);
void AICmd_IfRandomEqual(BattleSystem *system, BattleContext *context);
void AICmd_IfRandomNotEqual(BattleSystem *system, BattleContext *context);
// Scores are kept as s8 and start at 100, or at 0 for a refused slot, so the type leaves room for
// 27 points above the usual start. With the partner as target in a double battle, a best score of
// 99 already rules that target out.
void AICmd_AddToScore(BattleSystem *system, BattleContext *context);
// The assembler writes a negative operand in two's complement: -2 is the word 0xFFFFFFFE.
void AICmd_IfValueLessThan(BattleSystem *system, BattleContext *context);
void AICmd_IfValueGreaterThan(BattleSystem *system, BattleContext *context);
void AICmd_IfValueEqual(BattleSystem *system, BattleContext *context);
void AICmd_IfValueNotEqual(BattleSystem *system, BattleContext *context);
// A mask can use all 32 bits, since the assembler takes numbers up to 0xFFFFFFFF.
void AICmd_IfValueHasBits(BattleSystem *system, BattleContext *context);
void AICmd_IfValueLacksBits(BattleSystem *system, BattleContext *context);
void AICmd_IfMoveEqual(BattleSystem *system, BattleContext *context);
void AICmd_IfMoveNotEqual(BattleSystem *system, BattleContext *context);
// A list made with the assembler's `.list` ends with 0xFFFFFFFF, which the assembler refuses as a
// value, so the end cannot be mistaken for an entry. `.list 5, 9` becomes the three words 5, 9,
// 0xFFFFFFFF.
void AICmd_IfValueInList(BattleSystem *system, BattleContext *context);
void AICmd_IfValueNotInList(BattleSystem *system, BattleContext *context);
void AICmd_IfValueIs(BattleSystem *system, BattleContext *context);
void AICmd_IfValueIsNot(BattleSystem *system, BattleContext *context);
void AICmd_IfMoveEffectEqual(BattleSystem *system, BattleContext *context);
void AICmd_IfMoveEffectNotEqual(BattleSystem *system, BattleContext *context);
// The choosers test the status for a flee only after the enabled routines have run. In a single
// battle it then overrides the slot scores; in a double one it competes as a target score of 127.
void AICmd_Flee(BattleSystem *system, BattleContext *context);
// The assembler numbers opcodes by their position in the shared opcode list, so taking an entry
// out renumbers those after it, and the program has to be assembled again.
void AICmd_Reserved62(BattleSystem *system, BattleContext *context);
void AICmd_Reserved63(BattleSystem *system, BattleContext *context);
// The call depth goes back to 0 whenever a slot is loaded, so a call left open in one slot does
// not carry into the next slot or routine.
void AICmd_Call(BattleSystem *system, BattleContext *context);
// With the next command at word 43, a label at word 40 is stored as the offset -3. Jumping back
// can loop, and the runner's budget of 0x4000 commands for a slot bounds that.
void AICmd_Jump(BattleSystem *system, BattleContext *context);
void AICmd_Return(BattleSystem *system, BattleContext *context);

// Conditions on battlers, sides and parties.
void AICmd_IfHpPercentLessThan(BattleSystem *system, BattleContext *context);
// The assembler turns the battler names defender, attacker, defender_partner and attacker_partner
// into 0, 1, 2 and 3. In a double battle the routines run once for each target still standing, so
// the defender differs from pass to pass.
void AICmd_IfHpPercentGreaterThan(BattleSystem *system, BattleContext *context);
void AICmd_IfHpPercentEqual(BattleSystem *system, BattleContext *context);
void AICmd_IfHpPercentNotEqual(BattleSystem *system, BattleContext *context);
void AICmd_IfStatusHas(BattleSystem *system, BattleContext *context);
void AICmd_IfStatusLacks(BattleSystem *system, BattleContext *context);
void AICmd_IfVolatileHas(BattleSystem *system, BattleContext *context);
void AICmd_IfVolatileLacks(BattleSystem *system, BattleContext *context);
void AICmd_IfMoveEffectsHas(BattleSystem *system, BattleContext *context);
void AICmd_IfMoveEffectsLacks(BattleSystem *system, BattleContext *context);
void AICmd_IfSideConditionHas(BattleSystem *system, BattleContext *context);
void AICmd_IfSideConditionLacks(BattleSystem *system, BattleContext *context);
void AICmd_IfTurnOrderIs(BattleSystem *system, BattleContext *context);
void AICmd_IfTurnOrderIsNot(BattleSystem *system, BattleContext *context);
void AICmd_IfPartyHasStatus(BattleSystem *system, BattleContext *context);
void AICmd_IfPartyLacksStatus(BattleSystem *system, BattleContext *context);
void AICmd_IfStatStageLessThan(BattleSystem *system, BattleContext *context);
void AICmd_IfStatStageGreaterThan(BattleSystem *system, BattleContext *context);
void AICmd_IfStatStageEqual(BattleSystem *system, BattleContext *context);
void AICmd_IfStatStageNotEqual(BattleSystem *system, BattleContext *context);
void AICmd_IfKnowsMove(BattleSystem *system, BattleContext *context);
void AICmd_IfLacksMove(BattleSystem *system, BattleContext *context);
void AICmd_IfKnowsMoveEffect(BattleSystem *system, BattleContext *context);
void AICmd_IfLacksMoveEffect(BattleSystem *system, BattleContext *context);
void AICmd_IfMoveTimerActive(BattleSystem *system, BattleContext *context);
void AICmd_IfCurrentMoveLocked(BattleSystem *system, BattleContext *context);
void AICmd_IfLevelCompare(BattleSystem *system, BattleContext *context);
void AICmd_IfStatusMovesBanned(BattleSystem *system, BattleContext *context);
void AICmd_IfStatusMovesAllowed(BattleSystem *system, BattleContext *context);
// In a double battle the attacker's partner also takes a turn as the defender, so a routine must
// tell that pass apart if the partner is not to be scored like a foe.
void AICmd_IfTargetIsAlly(BattleSystem *system, BattleContext *context);
void AICmd_IfCounterFlagSet(BattleSystem *system, BattleContext *context);
void AICmd_IfHeldItemEqual(BattleSystem *system, BattleContext *context);
void AICmd_IfFieldConditionHas(BattleSystem *system, BattleContext *context);
void AICmd_IfPartyHasHurtMember(BattleSystem *system, BattleContext *context);
void AICmd_IfPartyHasPpLoss(BattleSystem *system, BattleContext *context);
void AICmd_IfAllOtherMovesUsed(BattleSystem *system, BattleContext *context);
void AICmd_IfHasSuperEffectiveMove(BattleSystem *system, BattleContext *context);
void AICmd_IfBattlerFainted(BattleSystem *system, BattleContext *context);
void AICmd_IfBattlerNotFainted(BattleSystem *system, BattleContext *context);

// Loads of the value register.
void AICmd_LoadTurnCount(BattleSystem *system, BattleContext *context);
void AICmd_LoadType(BattleSystem *system, BattleContext *context);
void AICmd_LoadMovePower(BattleSystem *system, BattleContext *context);
void AICmd_LoadLastMove(BattleSystem *system, BattleContext *context);
void AICmd_LoadReserveCount(BattleSystem *system, BattleContext *context);
// The runner loads a current move of 0 for a slot without a move or PP, scores it 0 and executes
// no command, so a command it does run starts from a real move.
void AICmd_LoadCurrentMove(BattleSystem *system, BattleContext *context);
void AICmd_LoadCurrentMoveEffect(BattleSystem *system, BattleContext *context);
void AICmd_LoadAbility(BattleSystem *system, BattleContext *context);
void AICmd_LoadWeather(BattleSystem *system, BattleContext *context);
void AICmd_LoadHeldItem(BattleSystem *system, BattleContext *context);
void AICmd_LoadHoldEffect(BattleSystem *system, BattleContext *context);
void AICmd_LoadGender(BattleSystem *system, BattleContext *context);
void AICmd_LoadIsNewcomer(BattleSystem *system, BattleContext *context);
void AICmd_LoadCounter21(BattleSystem *system, BattleContext *context);
void AICmd_LoadBattleType(BattleSystem *system, BattleContext *context);
void AICmd_LoadConsumedItem(BattleSystem *system, BattleContext *context);
void AICmd_LoadValueMoveType(BattleSystem *system, BattleContext *context);
void AICmd_LoadValueMovePower(BattleSystem *system, BattleContext *context);
void AICmd_LoadValueMoveEffect(BattleSystem *system, BattleContext *context);
void AICmd_LoadProtectChain(BattleSystem *system, BattleContext *context);
void AICmd_LoadHasType(BattleSystem *system, BattleContext *context);
void AICmd_LoadAbilityCheck(BattleSystem *system, BattleContext *context);
void AICmd_LoadHazardLayers(BattleSystem *system, BattleContext *context);
void AICmd_LoadItemParam10(BattleSystem *system, BattleContext *context);
void AICmd_LoadCurrentMovePp(BattleSystem *system, BattleContext *context);
void AICmd_LoadCurrentMoveClass(BattleSystem *system, BattleContext *context);
void AICmd_LoadDefenderLastMoveClass(BattleSystem *system, BattleContext *context);
void AICmd_LoadSpeedRank(BattleSystem *system, BattleContext *context);
void AICmd_LoadTurnsOnField(BattleSystem *system, BattleContext *context);
void AICmd_LoadStageBoostTotal(BattleSystem *system, BattleContext *context);
void AICmd_LoadStageDifference(BattleSystem *system, BattleContext *context);
// A new command needs an entry with its operand count in the opcode list as well as a handler: the
// assembler knows only the names listed there and rejects a line with any other number of
// operands.
void AICmd_LoadEffectiveAbility(BattleSystem *system, BattleContext *context);

