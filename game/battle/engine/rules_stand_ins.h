#pragma once
// Stands in for the battle rules routines that the script commands and the
// turn controller call before their issues are built. Each entry does the
// least honest work: the ability and item queries read the battler's
// stored ability and its held item's parameters, the ability counts read
// the stored abilities. For the controller and the command input: the turn
// order is index order; the move-check steps pass; the target is the first
// living foe; a slot is usable with a move and PP; escapes succeed; every
// battler can choose; no item acts; the owner test is
// Creature_IsPlayerFirstOwner. For the end of the turn, the entry checks
// and the hit reactions: no ability cures, the type chart scales nothing.
// Each later rules issue deletes its entries (turn order, move execution,
// move checks, targets, ability queries, escape rules, held items, type
// effectiveness, move lists, party order).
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
// Ability queries: CountAbility modes 0-9 and the living-battler count
// (modes 0 and 1) over the raw abilities; DivideNonZero keeps a non-zero
// quotient non-zero.
u32 BattleRules_CountAbility(BattleSystem *system, BattleContext *context, u32 mode, u32 battler, u32 ability);
u32 BattleRules_CountLivingBattlers(BattleSystem *system, BattleContext *context, u32 mode, u32 battler);
bool BattleRules_AnyBattlerHasEffect(BattleSystem *system, BattleContext *context, u32 mask);
s32 BattleRules_DivideNonZero(s32 a, s32 b);

// Turn order (index order) into actionOrder and speedOrder.
void BattleRules_SortTurnOrder(BattleSystem *system, BattleContext *context);
void BattleRules_WorkOutSpeedOrder(BattleSystem *system, BattleContext *context);
bool Battler_CanChooseAction(BattleContext *context, u32 battler);
bool Battler_IsTrapped(BattleSystem *system, BattleContext *context, u32 battler);
// A bit per slot without a move or PP.
u32 BattleRules_GetUnusableMoves(BattleContext *context, u32 battler);
bool BattleRules_CheckMoveUsable(BattleContext *context, u32 battler, u32 slot);
u32 BattleRules_ChooseTarget(BattleSystem *system, BattleContext *context, u32 attacker, u32 move);
bool BattleRules_TryEscape(BattleSystem *system, BattleContext *context, u32 battler);
u32 BattleRules_CheckEscapeBlocked(BattleSystem *system, BattleContext *context, u32 battler);
bool BattleRules_CheckStopRequest(BattleSystem *system, BattleContext *context);

// Ability queries and escape rules: the stored ability (no suppression);
// an attacker's ability 104 defeats the defender's and marks its hit
// record once.
u32 Battler_GetAbility(BattleContext *context, u32 battler);
bool BattleRules_DefenderAbilityApplies(BattleContext *context, u32 attacker, u32 defender, u32 ability);

// Held items: the stored item and its parameters 1 and 2 (the raw item in
// every mode); no item fires at the end of a turn or on entry.
u32 Battler_GetHeldItem(BattleContext *context, u32 battler);
u32 Battler_GetHeldItemEffect(BattleContext *context, u32 battler);
u32 Battler_GetHeldItemPower(BattleContext *context, u32 battler, u32 mode);
bool Battler_RunHeldItemHpStatusCheck(BattleSystem *system, BattleContext *context, u32 battler);
bool Battler_GetHeldItemHpStatusScript(BattleSystem *system, BattleContext *context, u32 battler, u32 *subScript);
bool Battler_RunTurnEndHealItem(BattleSystem *system, BattleContext *context, u32 battler);
bool Battler_RunTurnEndStatusItem(BattleSystem *system, BattleContext *context, u32 battler);

// Ability and battler-state queries: no ability cures.
bool Battler_CheckAbilityStatusCure(BattleSystem *system, BattleContext *context, u32 battler, bool reportOnly);

// Party order and owner checks: the lowest battler of a side, or the
// battler count.
u32 BattleRules_FindFirstBattlerOfSide(BattleSystem *system, BattleContext *context, u32 side);

// Type effectiveness: every move is neutral (damage and flags unchanged).
s32 BattleRules_ApplyTypeEffectiveness(BattleSystem *system, BattleContext *context, u32 move, u32 typeOverride,
    u32 attacker, u32 defender, s32 damage, u32 *flags);

// Move targets: the leading non-empty slots (0-4).
u32 BattleRules_CountMoves(BattleSystem *system, BattleContext *context, u32 battler);

// Move lists: the move's effect is one of 41, 87, 88, 89, 144, 227.
bool BattleRules_IsMoveEffectInList(const BattleContext *context, u32 move);
