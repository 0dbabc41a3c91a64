#pragma once
// Stands in for the battle rules routines that the script commands and the
// turn controller call before their issues are built. Each entry does the
// least honest work: the ability and item queries read the battler's
// stored ability and its held item's parameters, the ability counts read
// the stored abilities, the after-hit checks report no effect. For the
// controller and the command input: the turn order is index order; the
// end-of-turn steps pass; escapes succeed; entry checks find nothing;
// every battler can choose; no item acts; the owner test is
// Creature_IsPlayerFirstOwner. For the move steps: abilities read raw
// (Mold Breaker's rule alone), hold effects and powers from the held item
// (the HP and status trigger knows hold effects 1, 5-9 and 11 only), no
// effect request, added effect, hit reaction or pass-back, no repeat
// counter; the absorbing abilities do their whole (small) work. Each later
// rules issue deletes its entries (turn order, end of turn, ability
// queries, escape rules, entry checks, held items, secondary effects, hit
// reactions).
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
u32 BattleRules_RunEntryChecks(BattleSystem *system, BattleContext *context);
bool Battler_CanChooseAction(BattleContext *context, u32 battler);
bool Battler_IsLoafing(BattleContext *context, u32 battler);
bool Battler_IsTrapped(BattleSystem *system, BattleContext *context, u32 battler);
u32 BattleRules_PickRandomFoe(BattleSystem *system, BattleContext *context, u32 battler);
bool BattleRules_TryEscape(BattleSystem *system, BattleContext *context, u32 battler);
u32 BattleRules_CheckEscapeBlocked(BattleSystem *system, BattleContext *context, u32 battler);
bool BattleRules_CheckStopRequest(BattleSystem *system, BattleContext *context);

// Ability queries.
u32 Battler_GetAbility(BattleContext *context, u32 battler);
bool BattleRules_DefenderAbilityApplies(BattleContext *context, u32 attacker, u32 defender, u32 ability);

// Held items.
u32 Battler_GetHeldItemEffect(BattleContext *context, u32 battler);
u32 Battler_GetHeldItemPower(BattleContext *context, u32 battler, u32 mode);
bool Battler_RunHeldItemHpStatusCheck(BattleSystem *system, BattleContext *context, u32 battler);
bool Battler_GetHeldItemHpStatusScript(BattleSystem *system, BattleContext *context, u32 battler, u32 *subScript);

// Secondary effects and ability reactions.
u32 BattleRules_CheckEffectRequest(BattleSystem *system, BattleContext *context, u32 *subScript);
u32 BattleRules_CheckAddedEffect(BattleSystem *system, BattleContext *context, u32 *subScript);
u32 BattleRules_GetPreventionScript(BattleContext *context, u32 attacker, u32 defender);

// Hit reactions.
void Battler_UpdateRepeatCounter(BattleSystem *system, BattleContext *context);
void Battler_UndoRepeatCounter(BattleSystem *system, BattleContext *context);
u32 BattleRules_CheckDefenderAbilityOnHit(BattleSystem *system, BattleContext *context, u32 *subScript);
u32 BattleRules_CheckDefenderItemOnHit(BattleSystem *system, BattleContext *context, u32 *subScript);
u32 BattleRules_CheckStatusPassBack(BattleSystem *system, BattleContext *context, s32 returnStep);
void Battler_ApplyPressure(BattleContext *context, u32 battler, u32 opponent);

// Owner checks: the attacker's party creature by Creature_IsPlayerFirstOwner.
bool Battler_IsPlayerFirstOwner(BattleSystem *system, BattleContext *context);
