#pragma once
// Ability queries and the escape rules: what ability a battler has as the
// rules see it (suppressed, or grounded away), whether a defender's
// ability counts against this attacker, how many battlers on a side have
// one, the battler tests of the item and switch rules, whether a battler
// may leave and whether running away succeeds, and the division the rules
// use for fractions of HP.
//
// Bounds: a battler index of 4 or more reads as having nothing (ability 0,
// no item, HP 0) and is never written; a divisor of 0 gives 0.
//
// Sources: ability_rules.cpp, escape_rules.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleMessage;
struct BattleSystem;

u32 Battler_GetAbility(const BattleContext *context, u32 battler);
// 0 against an attacker of ability 104, which then marks its hit record
// once per action (and battleFlags bit 23) when the defender has it.
bool BattleRules_DefenderAbilityApplies(BattleContext *context, u32 attacker, u32 defender, u32 ability);

enum BattleAbilityCountMode : u32 {
    ABILITY_COUNT_OWN_SIDE = 0,
    ABILITY_COUNT_OWN_SIDE_LIVING = 1,
    ABILITY_COUNT_OTHER_SIDE = 2,
    ABILITY_COUNT_OTHER_SIDE_LIVING = 3,
    ABILITY_COUNT_OTHER_SIDE_LIVING_MASK = 4,
    ABILITY_COUNT_ALL = 5,
    ABILITY_COUNT_OTHERS = 6,
    ABILITY_COUNT_FIRST_OTHER = 7,
    ABILITY_COUNT_ALL_LIVING = 8,
    ABILITY_COUNT_OTHERS_LIVING = 9,
};
u32 BattleRules_CountAbility(BattleSystem *system, BattleContext *context, u32 mode, u32 battler, u32 ability);
u32 BattleRules_CountLivingBattlers(BattleSystem *system, BattleContext *context, u32 mode, u32 battler);
bool BattleRules_AnyBattlerHasEffect(BattleSystem *system, BattleContext *context, u32 mask);
// a / b truncated toward zero, but never 0 for a non-zero a.
s32 BattleRules_DivideNonZero(s32 a, s32 b);
// a x b wrapped to 32 bits, as the handheld's products wrap: damage that a
// damaged move record or script made huge stays defined.
s32 BattleRules_WrapProduct(s32 a, s32 b);

bool Battler_HasTakeableItem(BattleSystem *system, BattleContext *context, u32 battler);
bool Battler_HeldItemIsNotMail(const BattleContext *context, u32 battler);
// The attacker's level against the defender's, with one draw when lower.
bool BattleRules_LevelChanceSucceeds(BattleSystem *system, BattleContext *context);
// A creature other than those on the field could come in.
bool BattleRules_CanSwitch(BattleSystem *system, BattleContext *context, u32 battler);

// 0 when the battler may run; otherwise non-zero with the refusal in
// message (when given).
u32 BattleRules_CheckEscapeBlocked(BattleSystem *system, BattleContext *context, u32 battler, BattleMessage *message);
// Counts the attempt; a failure sends display command 54 for record 98.
bool BattleRules_TryEscape(BattleSystem *system, BattleContext *context, u32 battler);
