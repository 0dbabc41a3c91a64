#pragma once
// The battle script commands, one handler per opcode (0-222), chosen from
// a table by the opcode word. Each handler skips its opcode, reads its
// operands with BattleScript_Read, acts, and either leaves the position
// after its operands, branches, or steps back onto itself and sets bit 0
// of scriptYield to run again next frame. Opcodes whose commands are not
// built yet end the battle with outcome 1 (logged).
//
// Built: commands 0-44 (entrances, trainers, gauges, damage, messages,
// animations, HP, fainting, waits, experience and replacements), and the
// variable, test and flow commands 50, 52, 53, 55-61, 78,
// 79, 107, 108, 144, 145, 161, 162, 165-168, 183, 197, 204, 210, 213, 219,
// 220 and 222.
// The stat-stage, battler-state, power and type commands are declared in
// battle_script_stat_commands.h and battle_script_power_commands.h, the
// side counter check (155) in battle_script_side_check.h.
//
// Sources: battle_script_flow.cpp, battle_script_scene.cpp,
// battle_script_hit.cpp, battle_script_table.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

using BattleScriptCommand = u32 (*)(BattleSystem *system, BattleContext *context);
const BattleScriptCommand *BattleScript_GetCommandTable();

// The shared operation codes (7-20) of commands 50, 52, 57 and 58: the new
// value, or x unchanged for a bad code (a failed check), a division by 0
// and a shift of 1 by more than 31.
u32 BattleScript_Operate(u32 code, u32 x, u32 y);
// The comparison codes (0-6) of commands 78 and 79; other codes are false.
bool BattleScript_Compare(u32 code, u32 a, u32 b);

// The handlers built (the table names the rest).
u32 BtlCmd_StartBattleDisplay(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ShowEncounterCreatures(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SendOutCreature(BattleSystem *system, BattleContext *context);
u32 BtlCmd_RestoreCreatureSprite(BattleSystem *system, BattleContext *context);
u32 BtlCmd_WithdrawCreature(BattleSystem *system, BattleContext *context);
u32 BtlCmd_RemoveCreatureSprite(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ShowTrainers(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TrainerThrowBalls(BattleSystem *system, BattleContext *context);
u32 BtlCmd_HideTrainers(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SlideTrainers(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ResetCommandScreen(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ShowHealthGauges(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ShowHealthGaugesStaggered(BattleSystem *system, BattleContext *context);
u32 BtlCmd_HideHealthGauges(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CalcDamage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CalcDamageFixed(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintAttackMessage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintMessage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintMessageAsIs(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintPreparedMessage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrepareMessage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintMessageForBattler(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PlayMoveAnimation(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PlayMoveAnimationBetween(BattleSystem *system, BattleContext *context);
u32 BtlCmd_FlickerBattler(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ApplyHpChange(BattleSystem *system, BattleContext *context);
u32 BtlCmd_UpdateHealthGauge(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CheckFaint(BattleSystem *system, BattleContext *context);
u32 BtlCmd_FaintCreature(BattleSystem *system, BattleContext *context);
u32 BtlCmd_Wait(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PlaySound(BattleSystem *system, BattleContext *context);
u32 BtlCmd_IfVar(BattleSystem *system, BattleContext *context);
u32 BtlCmd_IfBattlerValue(BattleSystem *system, BattleContext *context);
u32 BtlCmd_FadeOutBattle(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpToSubscript(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpToEffectScript(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpToMoveScript(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CalcCriticalHit(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CalcExpShares(BattleSystem *system, BattleContext *context);
u32 BtlCmd_StartExpTask(BattleSystem *system, BattleContext *context);
u32 BtlCmd_WaitExpTask(BattleSystem *system, BattleContext *context);
u32 BtlCmd_Ignore(BattleSystem *system, BattleContext *context);
u32 BtlCmd_RequestReplacements(BattleSystem *system, BattleContext *context);
u32 BtlCmd_WaitReplacements(BattleSystem *system, BattleContext *context);
u32 BtlCmd_WaitDisplay(BattleSystem *system, BattleContext *context);
u32 BtlCmd_UpdateVar(BattleSystem *system, BattleContext *context);
u32 BtlCmd_UpdateBattlerValue(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetBattlerFlags(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfAbility(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetRandomScratch(BattleSystem *system, BattleContext *context);
u32 BtlCmd_UpdateVarFromVar(BattleSystem *system, BattleContext *context);
u32 BtlCmd_UpdateBattlerValueFromVar(BattleSystem *system, BattleContext *context);
u32 BtlCmd_GoTo(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CallSubscript(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CallSubscriptFromVar(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CompareVars(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CompareBattlerValue(BattleSystem *system, BattleContext *context);
u32 BtlCmd_GetOrderedBattler(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfBattlerIndexBelowCount(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfTurnFlag(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetTurnFlag(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfActiveAbility(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfSameSide(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfAlreadyActed(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfHoldEffect(BattleSystem *system, BattleContext *context);
u32 BtlCmd_GetHoldEffect(BattleSystem *system, BattleContext *context);
u32 BtlCmd_GetHoldEffectParam(BattleSystem *system, BattleContext *context);
u32 BtlCmd_GetMoveField(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfNoContactAbilityEffect(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfNoDefenderItemEffect(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfSubstituteOrHidden(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfNoAttackerItemEffect(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfMoveType(BattleSystem *system, BattleContext *context);
u32 BtlCmd_GetSpeciesValue(BattleSystem *system, BattleContext *context);
u32 BtlCmd_Return(BattleSystem *system, BattleContext *context);
// Opcode 47, written but not yet in the table: starts the capture task
// (operand: the display already threw the ball).
u32 BtlCmd_StartCaptureSequence(BattleSystem *system, BattleContext *context);
// Holds the script until the running engine task (capture or experience) ends.
u32 BtlCmd_WaitForEngineTask(BattleSystem *system, BattleContext *context);
