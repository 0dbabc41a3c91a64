#pragma once
// Stands in for the battle rules routines that the script commands and the
// turn controller call before their issues are built. Each entry does the
// least honest work: the ability and item queries read the battler's
// stored ability and its held item's parameters, the after-hit checks
// report no effect, the sync clears the AI's known item of a battler that
// holds none and sends nothing. For the controller and the command input:
// the turn order is index order; the end-of-turn, move-check, faint and
// battle-end steps pass; the target is the first living foe; a slot is
// usable with a move and PP; escapes succeed; entry checks find nothing;
// every battler can choose; no item acts; the owner test is
// Creature_IsPlayerFirstOwner. Each later rules issue deletes its entries
// (turn order, end of turn, move execution, fainting, move checks,
// targets, ability queries, escape rules, entry checks, held items, the
// display sync).
//
// Sources: rules_stand_ins.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

u32 BattleContext_GetAbility(BattleContext *context, u32 battler);
// Whether the battler has the ability (the attacker's overriding ability
// is not modelled yet).
bool BattleContext_HasAbility(BattleContext *context, u32 attacker, u32 battler, u32 ability);
u32 BattleContext_GetUsableHeldItem(BattleContext *context, u32 battler);
u32 BattleContext_GetHoldEffect(BattleContext *context, u32 battler);
bool BattleContext_CheckDefenderAbilityAfterHit(BattleSystem *system, BattleContext *context);
bool BattleContext_CheckDefenderItemAfterHit(BattleSystem *system, BattleContext *context);
bool BattleContext_CheckAttackerItemAfterMove(BattleSystem *system, BattleContext *context);
void BattleContext_SyncBattler(BattleSystem *system, BattleContext *context, u32 battler);

// Turn order (index order) into actionOrder and speedOrder.
void BattleRules_SortTurnOrder(BattleSystem *system, BattleContext *context);
void BattleRules_WorkOutSpeedOrder(BattleSystem *system, BattleContext *context);
u32 BattleRules_RunEntryChecks(BattleSystem *system, BattleContext *context);
bool Battler_CanChooseAction(BattleContext *context, u32 battler);
bool Battler_IsLoafing(BattleContext *context, u32 battler);
bool Battler_IsTrapped(BattleSystem *system, BattleContext *context, u32 battler);
// A bit per slot without a move or PP.
u32 BattleRules_GetUnusableMoves(BattleContext *context, u32 battler);
bool BattleRules_CheckMoveUsable(BattleContext *context, u32 battler, u32 slot);
u32 BattleRules_ChooseTarget(BattleSystem *system, BattleContext *context, u32 attacker, u32 move);
u32 BattleRules_PickRandomFoe(BattleSystem *system, BattleContext *context, u32 battler);
bool BattleRules_TryEscape(BattleSystem *system, BattleContext *context, u32 battler);
u32 BattleRules_CheckEscapeBlocked(BattleSystem *system, BattleContext *context, u32 battler);
