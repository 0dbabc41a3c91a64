#pragma once
// The battle script commands that decide whether a move hits and what it
// does to HP: the multi-hit count, the one-hit knock-out, the accuracy and
// type steps, the added-effect and voice rolls, the items that hold on at
// 1 HP, the divisions of variables, the counter-attacks, the substitute,
// the delayed attack and heal and the party strike. They only compute and
// store values in the context; other commands apply the HP change, print
// the messages and play the animations.
//
// Bounds: a battler the selector or the context names outside the battle
// (255, or past the count) is never indexed: a command that branches on
// failure then branches, a one-hit knock-out misses, a counter-attack
// fails, a party strike deals nothing and ends, the others do nothing.
// Each of these is a failed check. A variable divided by 0 (or the lowest
// value by -1) keeps its value. A party strike that finds no creature to
// strike from deals nothing and ends the strikes; a base defense of 0
// from the data divides as 1.
//
// Random numbers are drawn exactly where the rules draw them (a recording
// replays only so): the knock-out roll once its ability check passes, the
// voice roll only for kind 441 standing against a standing defender, the
// enduring item's roll only for hold effect 65.
//
// Sources: battle_script_damage.cpp, battle_script_strikes.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

// The move a command names by its move-source operand: 1 the current move,
// 255 the message move, anything else no move (0).
u32 BattleContext_GetMoveBySource(const BattleContext *context, u32 source);
// A party slot the party strike may strike from: the battler's own slot,
// or a creature that is no egg, has HP and has no status condition.
bool BattleScript_IsPartyStrikeEligible(BattleSystem *system, BattleContext *context, u32 battler, u32 slot);

u32 BtlCmd_SetMultiHitCount(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryOneHitKnockOut(BattleSystem *system, BattleContext *context);
u32 BtlCmd_DivideVar(BattleSystem *system, BattleContext *context);
u32 BtlCmd_DivideVarByVar(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CheckAccuracy(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetRetaliationMultiplier(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ApplyTypeEffectiveness(BattleSystem *system, BattleContext *context);
u32 BtlCmd_RollSecondaryEffect(BattleSystem *system, BattleContext *context);
u32 BtlCmd_RollVoiceConfusion(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CheckEndureItem(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PickRandomOpponent(BattleSystem *system, BattleContext *context);

// Counter-attacks, the substitute, delayed attacks and heals, the party
// strike (battle_script_strikes.cpp).
u32 BtlCmd_CounterPhysical(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CounterSpecial(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CounterAnyDamage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryMakeSubstitute(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ScheduleDelayedAttack(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ScheduleDelayedHeal(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PartyStrikeHit(BattleSystem *system, BattleContext *context);
