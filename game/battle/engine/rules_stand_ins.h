#pragma once
// Stands in for the battle rules routines that the script commands and the
// turn controller call before their issues are built. Each entry does the
// least honest work: the ability and item queries read the battler's
// stored ability and its held item's parameters, the after-hit checks
// report no effect, the sync clears the AI's known item of a battler that
// holds none and sends nothing. For the controller and the command input:
// the turn order is index order; the end-of-turn, faint and battle-end
// steps pass; escapes succeed; entry checks find nothing; every battler
// can choose; no item acts; the owner test is Creature_IsPlayerFirstOwner.
// For the move steps: abilities read raw (Mold Breaker's rule alone), hold
// effects and powers from the held item (the HP and status trigger knows
// hold effects 1, 5-9 and 11 only), a plain level-power-stats base
// damage, no effect request, added effect, hit reaction or pass-back, no
// repeat counter; the absorbing abilities, the type multiplier, the
// non-zero division, the move status reset, the charge cancel and the
// pending faint do their whole (small) work. Each later rules issue
// deletes its entries (turn order, end of turn, fainting, ability
// queries, escape rules, entry checks, held items, damage, resets,
// secondary effects, hit reactions, the display sync).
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
u32 BattleRules_PickRandomFoe(BattleSystem *system, BattleContext *context, u32 battler);
bool BattleRules_TryEscape(BattleSystem *system, BattleContext *context, u32 battler);
u32 BattleRules_CheckEscapeBlocked(BattleSystem *system, BattleContext *context, u32 battler);
bool BattleRules_CheckStopRequest(BattleSystem *system, BattleContext *context);

// Ability queries.
u32 Battler_GetAbility(BattleContext *context, u32 battler);
bool BattleRules_DefenderAbilityApplies(BattleContext *context, u32 attacker, u32 defender, u32 ability);
u32 BattleRules_CountAbility(BattleSystem *system, BattleContext *context, u32 mode, u32 battler, u32 ability);

// Held items.
u32 Battler_GetHeldItemEffect(BattleContext *context, u32 battler);
u32 Battler_GetHeldItemPower(BattleContext *context, u32 battler, u32 mode);
bool Battler_RunHeldItemHpStatusCheck(BattleSystem *system, BattleContext *context, u32 battler);
bool Battler_GetHeldItemHpStatusScript(BattleSystem *system, BattleContext *context, u32 battler, u32 *subScript);

// Damage calculation.
s32 BattleRules_CalcBaseDamage(BattleSystem *system, BattleContext *context, u32 move, u32 sideConditions,
    u32 fieldConditions, u32 power, u32 type, u32 attacker, u32 defender, u32 critMultiplier);
s32 BattleRules_ApplyDamageVariance(BattleSystem *system, BattleContext *context, s32 damage);
s32 BattleRules_ApplyTypeMultiplier(BattleContext *context, u32 attacker, u32 multiplier, s32 damage, u32 power,
    u32 *flags);
bool BattleRules_AbilityGuardApplies(BattleContext *context, u32 move);
u32 Battler_GetVariableMoveType(BattleSystem *system, BattleContext *context, u32 battler, u32 move);
// A non-zero value never divides to 0; a divisor of 0 leaves it.
s32 BattleRules_DivideNonZero(s32 value, s32 divisor);

// Battler resets and value changes.
void BattleContext_ResetMoveStatus(BattleSystem *system, BattleContext *context);
void BattleRules_AfterItemUsedUp(BattleSystem *system, BattleContext *context, u32 battler);
void Battler_CancelCharge(BattleContext *context, u32 battler);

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

// Fainting: the first battler of speedOrder with a faint to handle plays
// sub-script 6 (choice 1) or 83 (choice 0).
u32 BattleController_HandlePendingFaint(BattleContext *context, s32 returnStep, s32 stepWhenNone, u32 scriptChoice);

// Owner checks: the attacker's party creature by Creature_IsPlayerFirstOwner.
bool Battler_IsPlayerFirstOwner(BattleSystem *system, BattleContext *context);
