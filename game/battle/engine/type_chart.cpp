/*
 * Scales a hit by type and reports how effective it was, from one fixed table of attacking type,
 * defending type and multiplier. The damage path applies the same-type bonus first, then either
 * settles a ground immunity or walks the chart, and last lets abilities and held items react to
 * the bits gathered on the way. A second path sets only the bits, from abilities, types and a hold
 * effect passed in by the caller, so its row filter knows less about the defender. Both of these
 * walks pass row numbers to their filters, so the filters must index the same table.
 */
#include "game/battle/engine/type_chart.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/held_items.h"

namespace {

// The multiplier is in tenths: 20 doubles, 5 halves and 0 cancels.
struct TypeRow {
    u8 attacking;
    u8 defending;
    u8 multiplier;
};

// Neither value matches a type number used in the chart. The walks test for the end row before
// they read a row, so it must stay last.
constexpr u8 kMark = 254;
constexpr u8 kEnd = 255;

// Grouped by attacking type; the order is part of the arithmetic.
constexpr TypeRow kChart[BATTLE_TYPE_CHART_ROWS] = {
    { 0, 5, 5 }, { 0, 8, 5 },
    { 10, 10, 5 }, { 10, 11, 5 }, { 10, 12, 20 }, { 10, 15, 20 }, { 10, 6, 20 }, { 10, 5, 5 }, { 10, 16, 5 },
    { 10, 8, 20 },
    { 11, 10, 20 }, { 11, 11, 5 }, { 11, 12, 5 }, { 11, 4, 20 }, { 11, 5, 20 }, { 11, 16, 5 },
    { 13, 11, 20 }, { 13, 13, 5 }, { 13, 12, 5 }, { 13, 4, 0 }, { 13, 2, 20 }, { 13, 16, 5 },
    { 12, 10, 5 }, { 12, 11, 20 }, { 12, 12, 5 }, { 12, 3, 5 }, { 12, 4, 20 }, { 12, 2, 5 }, { 12, 6, 5 },
    { 12, 5, 20 }, { 12, 16, 5 }, { 12, 8, 5 },
    { 15, 11, 5 }, { 15, 12, 20 }, { 15, 15, 5 }, { 15, 4, 20 }, { 15, 2, 20 }, { 15, 16, 20 }, { 15, 8, 5 },
    { 15, 10, 5 },
    { 1, 0, 20 }, { 1, 15, 20 }, { 1, 3, 5 }, { 1, 2, 5 }, { 1, 14, 5 }, { 1, 6, 5 }, { 1, 5, 20 }, { 1, 17, 20 },
    { 1, 8, 20 },
    { 3, 12, 20 }, { 3, 3, 5 }, { 3, 4, 5 }, { 3, 5, 5 }, { 3, 7, 5 }, { 3, 8, 0 },
    { 4, 10, 20 }, { 4, 13, 20 }, { 4, 12, 5 }, { 4, 3, 20 }, { 4, 2, 0 }, { 4, 6, 5 }, { 4, 5, 20 }, { 4, 8, 20 },
    { 2, 13, 5 }, { 2, 12, 20 }, { 2, 1, 20 }, { 2, 6, 20 }, { 2, 5, 5 }, { 2, 8, 5 },
    { 14, 1, 20 }, { 14, 3, 20 }, { 14, 14, 5 }, { 14, 17, 0 }, { 14, 8, 5 },
    { 6, 10, 5 }, { 6, 12, 20 }, { 6, 1, 5 }, { 6, 3, 5 }, { 6, 2, 5 }, { 6, 14, 20 }, { 6, 7, 5 }, { 6, 17, 20 },
    { 6, 8, 5 },
    { 5, 10, 20 }, { 5, 15, 20 }, { 5, 1, 5 }, { 5, 4, 5 }, { 5, 2, 20 }, { 5, 6, 20 }, { 5, 8, 5 },
    { 7, 0, 0 }, { 7, 14, 20 }, { 7, 17, 5 }, { 7, 8, 5 }, { 7, 7, 20 },
    { 16, 16, 20 }, { 16, 8, 5 },
    { 17, 1, 5 }, { 17, 14, 20 }, { 17, 7, 20 }, { 17, 17, 5 }, { 17, 8, 5 },
    { 8, 10, 5 }, { 8, 11, 5 }, { 8, 13, 5 }, { 8, 15, 20 }, { 8, 5, 20 }, { 8, 8, 5 },
    { kMark, kMark, 0 },
    { 0, 7, 0 },
    { 1, 7, 0 },
    { kEnd, kEnd, 0 },
};

// This move leaves through an early return in both paths, with damage and bits untouched.
constexpr u32 kMoveNoType = 165;
constexpr u32 kAbilityNormalize = 96;
constexpr u32 kAbilityAdaptability = 91;
constexpr u32 kAbilityLevitate = 26;
constexpr u32 kAbilityWonderGuard = 25;
constexpr u32 kAbilityScrappy = 113;
constexpr u32 kAbilityMoldBreaker = 104;
constexpr u32 kAbilityTintedLens = 110;
constexpr u32 kAbilityFilter = 111;
constexpr u32 kAbilitySolidRock = 116;
// Hold effect numbers, compared with what Battler_GetHeldItemEffect answers.
constexpr u32 kHoldIronBall = 106;
constexpr u32 kHoldExpertBelt = 96;
constexpr u32 kTypeGround = 4;
constexpr u32 kTypeFlying = 2;
constexpr u32 kTypeDark = 17;
// A mask of three bits, 12 to 14; one of them set is enough.
constexpr u32 kGravity = 0x7000;

// Bits of the caller's result word.
constexpr u32 kSuper = 1u << 1;
constexpr u32 kNotVery = 1u << 2;
constexpr u32 kNoEffect = 1u << 3;
constexpr u32 kLevitated = 1u << 11;
constexpr u32 kGuarded = 1u << 18;
constexpr u32 kFloated = 1u << 20;

// Bits of the context's battleFlags, a different word: bit 11 here has nothing to do with
// kLevitated.
constexpr u32 kNoSameTypeBonus = 1u << 11;
constexpr u32 kNoChartScaling = 1u << 15;

u32 MoveField(const BattleContext *c, u32 move, u32 field)
{
    // A move number past the table reads as 0, so it counts as type 0 with power 0, and the
    // reactions that need power skip it.
    return move < MOVE_COUNT ? MoveData_GetRecordField(&c->aiArea.moveTable[move], field) : 0;
}

u32 MoveType(const BattleContext *c, u32 move, u32 typeOverride, u32 attackerAbility)
{
    // The ability is tested first, so it wins even over an override. An override of 0 means none,
    // and the move's own type is used.
    if (attackerAbility == kAbilityNormalize) {
        return 0;
    }
    return typeOverride != 0 ? typeOverride : MoveField(c, move, MOVE_VALUE_TYPE);
}

bool NotSuperEffective(u32 flags)
{
    // With both bits set the hit counts as neutral, so super effective alone is what gets past the
    // guard.
    return (flags & kSuper) == 0 || (flags & (kSuper | kNotVery)) == (kSuper | kNotVery);
}

u32 Value(BattleContext *c, u32 battler, u32 id)
{
    return BattleContext_GetBattlerValue(c, battler, id, nullptr);
}

// Runs the damage through each matching row in chart order and lets
// BattleRules_ApplyTypeMultiplier work on both the damage and the bits.
s32 WalkChart(BattleContext *c, u32 attacker, u32 defender, u32 type, s32 damage, u32 power, u32 *flags)
{
    const BattlerRecord &d = c->battlers[defender];
    const u32 type1 = Value(c, defender, 27);
    const u32 type2 = Value(c, defender, 28);
    for (u32 row = 0; kChart[row].attacking != kEnd; row++) {
        const TypeRow &r = kChart[row];
        if (r.attacking == kMark) {
            // Stopping at the mark leaves out the two rows behind it, which make types 0 and 1
            // useless against type 7. Other attackers step over the mark and do read them.
            if ((d.volatileStatus & (1u << 29)) != 0 || Battler_GetAbility(c, attacker) == kAbilityScrappy) {
                break;
            }
            continue;
        }
        if (r.attacking != type) {
            continue;
        }
        if (r.defending == type1 && Battler_TypeRowApplies(c, attacker, defender, row)) {
            damage = BattleRules_ApplyTypeMultiplier(c, attacker, r.multiplier, damage, power, flags);
        }
        // A battler with one type holds it in both slots; without the inequality its row would
        // count twice.
        if (r.defending == type2 && type1 != type2 && Battler_TypeRowApplies(c, attacker, defender, row)) {
            damage = BattleRules_ApplyTypeMultiplier(c, attacker, r.multiplier, damage, power, flags);
        }
    }
    return damage;
}

// Runs after the chart because it reads the bits the chart left. The order inside matters too: the
// guard is settled before battleFlags can wipe those bits.
s32 ReactToEffectiveness(BattleContext *c, u32 attacker, u32 defender, u32 move, s32 damage, u32 power, u32 *flags)
{
    // The guard only sets its bit and hands the damage back unreduced, so the caller has to look
    // at the bit. Moves without power pass.
    if (BattleRules_DefenderAbilityApplies(c, attacker, defender, kAbilityWonderGuard)
        && BattleRules_AbilityGuardApplies(c, move) && NotSuperEffective(*flags) && power != 0) {
        *flags |= kGuarded;
        return damage;
    }
    // Either flag makes the hit report as neutral, which also skips the ability and item reactions
    // below.
    if ((c->battleFlags & (kNoSameTypeBonus | kNoChartScaling)) != 0) {
        *flags &= ~(kSuper | kNotVery);
        return damage;
    }
    if ((*flags & kSuper) != 0 && power != 0) {
        if (BattleRules_DefenderAbilityApplies(c, attacker, defender, kAbilityFilter)
            || BattleRules_DefenderAbilityApplies(c, attacker, defender, kAbilitySolidRock)) {
            damage = BattleRules_DivideNonZero(BattleRules_WrapProduct(damage, 3), 4);
        }
        if (Battler_GetHeldItemEffect(c, attacker) == kHoldExpertBelt) {
            const s32 itemPower = static_cast<s32>(Battler_GetHeldItemPower(c, attacker, 0));
            // The item's power is a percentage on top: power 20 turns 50 damage into 120 * 50 /
            // 100 = 60.
            damage = BattleRules_WrapProduct(itemPower + 100, damage) / 100;
        }
    }
    if ((*flags & kNotVery) != 0 && power != 0 && Battler_GetAbility(c, attacker) == kAbilityTintedLens) {
        damage = BattleRules_WrapProduct(damage, 2);
    }
    return damage;
}

} // namespace

// The word behind flags is read as well as written: effectiveness bits already set on entry also
// steer the reactions at the end.
s32 BattleRules_ApplyTypeEffectiveness(BattleSystem *system, BattleContext *context, u32 move, u32 typeOverride,
    u32 attacker, u32 defender, s32 damage, u32 *flags)
{
    (void)system;
    if (move == kMoveNoType || attacker >= BATTLE_MAX_BATTLERS || defender >= BATTLE_MAX_BATTLERS) {
        return damage;
    }
    BattleContext *c = context;
    const u32 defenderHold = Battler_GetHeldItemEffect(c, defender);
    const u32 attackerAbility = Battler_GetAbility(c, attacker);
    const u32 type = MoveType(c, move, typeOverride, attackerAbility);
    const u32 power = MoveField(c, move, MOVE_VALUE_POWER);
    // One and a half times in whole numbers, cut off before the chart sees it: 33 * 15 = 495, then
    // 49. Adaptability doubles instead.
    if ((c->battleFlags & kNoSameTypeBonus) == 0 && (type == Value(c, attacker, 27) || type == Value(c, attacker, 28))) {
        damage = attackerAbility == kAbilityAdaptability ? BattleRules_WrapProduct(damage, 2)
                                                         : BattleRules_WrapProduct(damage, 15) / 10;
    }
    const BattlerRecord &d = c->battlers[defender];
    // Both ground immunities set a bit and skip the chart. The damage is not zeroed, so the caller
    // must test bits 11 and 20.
    if (BattleRules_DefenderAbilityApplies(c, attacker, defender, kAbilityLevitate) && type == kTypeGround
        && defenderHold != kHoldIronBall) {
        *flags |= kLevitated;
    } else if (type == kTypeGround && Value(c, defender, 79) != 0 && (d.battlerEffectFlags & (1u << 10)) == 0
        && defenderHold != kHoldIronBall) {
        *flags |= kFloated;
    } else {
        damage = WalkChart(c, attacker, defender, type, damage, power, flags);
    }
    return ReactToEffectiveness(c, attacker, defender, move, damage, power, flags);
}

// Bits are added to what the caller's word already holds. Both immunities here report plain no
// effect, not the separate bits of the damage path.
void BattleRules_GetEffectivenessFlags(BattleContext *context, u32 move, u32 typeOverride, u32 attackerAbility,
    u32 defenderAbility, u32 defenderHoldEffect, u32 defenderType1, u32 defenderType2, u32 *flags)
{
    if (move == kMoveNoType) {
        return;
    }
    const u32 type = MoveType(context, move, typeOverride, attackerAbility);
    // An attacker with this ability ignores both defender abilities tested in this routine.
    const bool moldBreaker = attackerAbility == kAbilityMoldBreaker;
    if (!moldBreaker && defenderAbility == kAbilityLevitate && type == kTypeGround
        && (context->fieldConditions & kGravity) == 0 && defenderHoldEffect != kHoldIronBall) {
        *flags |= kNoEffect;
    } else {
        for (u32 row = 0; kChart[row].attacking != kEnd; row++) {
            const TypeRow &r = kChart[row];
            if (r.attacking == kMark) {
                if (attackerAbility == kAbilityScrappy) {
                    break;
                }
                continue;
            }
            if (r.attacking != type) {
                continue;
            }
            if (r.defending == defenderType1 && BattleRules_TypeRowApplies(context, defenderHoldEffect, row)) {
                BattleRules_UpdateEffectivenessFlags(r.multiplier, flags);
            }
            if (r.defending == defenderType2 && defenderType1 != defenderType2
                && BattleRules_TypeRowApplies(context, defenderHoldEffect, row)) {
                BattleRules_UpdateEffectivenessFlags(r.multiplier, flags);
            }
        }
    }
    if (!moldBreaker && defenderAbility == kAbilityWonderGuard && BattleRules_AbilityGuardApplies(context, move)
        && NotSuperEffective(*flags)) {
        *flags |= kNoEffect;
    }
}

bool Battler_TypeRowApplies(BattleContext *context, u32 attacker, u32 defender, u32 row)
{
    (void)attacker;
    if (row >= BATTLE_TYPE_CHART_ROWS || defender >= BATTLE_MAX_BATTLERS) {
        return false;
    }
    const TypeRow &r = kChart[row];
    const BattlerRecord &d = context->battlers[defender];
    // Only the row for type 4 against type 2 fits. Dropping it leaves the flying half neutral, so
    // the other type alone decides.
    const bool groundedFlying = r.defending == kTypeFlying && r.multiplier == 0;
    if (groundedFlying
        && (Battler_GetHeldItemEffect(context, defender) == kHoldIronBall || (d.battlerEffectFlags & (1u << 10)) != 0)) {
        return false;
    }
    // Wider than the tests around it: every row against the flying type is dropped, its weaknesses
    // and resistances included.
    if ((context->moveStates[defender].flags & (1u << 6)) != 0 && r.defending == kTypeFlying) {
        return false;
    }
    if ((context->fieldConditions & kGravity) != 0 && groundedFlying) {
        return false;
    }
    return !((d.battlerEffectFlags & (1u << 22)) != 0 && r.defending == kTypeDark && r.multiplier == 0);
}

bool BattleRules_TypeRowApplies(BattleContext *context, u32 defenderHoldEffect, u32 row)
{
    if (row >= BATTLE_TYPE_CHART_ROWS) {
        return false;
    }
    const TypeRow &r = kChart[row];
    const bool groundedFlying = r.defending == kTypeFlying && r.multiplier == 0;
    return !(groundedFlying && (defenderHoldEffect == kHoldIronBall || (context->fieldConditions & kGravity) != 0));
}

void BattleRules_UpdateEffectivenessFlags(u32 multiplier, u32 *flags)
{
    // Opposite rows cancel: 20 then 5 sets super effective and clears it again, leaving neutral.
    // Two rows of 20 leave the same single bit as one. No effect clears both bits and is not
    // removed by later rows.
    switch (multiplier) {
    case 20:
        *flags = (*flags & kNotVery) != 0 ? *flags & ~kNotVery : *flags | kSuper;
        break;
    case 5:
        *flags = (*flags & kSuper) != 0 ? *flags & ~kSuper : *flags | kNotVery;
        break;
    case 0:
        *flags = (*flags | kNoEffect) & ~(kSuper | kNotVery);
        break;
    default:
        break;
    }
}

u32 BattleRules_GetTypeChartRow(BattleSystem *system, u32 row, u32 *attackingType, u32 *defendingType, u32 *multiplier)
{
    u32 answer = 1;
    if (row >= BATTLE_TYPE_CHART_ROWS) {
        row = BattleSystem_Random(system) % BATTLE_TYPE_CHART_ROWS;
        answer = 0;
    }
    *attackingType = kChart[row].attacking;
    *defendingType = kChart[row].defending;
    *multiplier = kChart[row].multiplier;
    return answer;
}

u32 BattleRules_GetMatchupScore(u32 attackingType, u32 defendingType1, u32 defendingType2)
{
    // Starting at 40 keeps two halvings whole: 40, 20, 10. Type 11 against types 10 and 4 goes 40,
    // 80, 160, and a 0 row holds the score at 0.
    u32 score = 40;
    for (u32 row = 0; kChart[row].attacking != kEnd; row++) {
        const TypeRow &r = kChart[row];
        if (r.attacking != attackingType) {
            continue;
        }
        if (r.defending == defendingType1) {
            score = r.multiplier * score / 10;
        }
        if (r.defending == defendingType2 && defendingType1 != defendingType2) {
            score = r.multiplier * score / 10;
        }
    }
    return score;
}
