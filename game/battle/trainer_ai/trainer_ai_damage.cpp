/*
 * Estimates the damage and type effectiveness of moves that are only being considered.
 * TrainerAI_CalcBestDamage sends each damaging slot through TrainerAI_CalcMoveDamage, which
 * answers from the memo in the context or calls Estimate; that picks a fixed damage, power or type
 * for special moves and then runs the battle's own rules. Marks those rules leave in the battle
 * state are put back afterwards. The target is the defender in the AI state, whoever the user is.
 * The memo key covers only part of what the rules read, so TrainerAI_KeepEstimates must clear it
 * before the battle changes.
 */
#include "game/battle/trainer_ai/trainer_ai_damage.h"

#include "game/battle/battle_context.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/type_chart.h"
#include "game/data/items/item.h"
#include "game/data/items/item_data.h"
#include "game/system/frame/debug_assert.h"

#include <cstddef>
#include <cstring>

namespace {

// The damage formula's uses, for measurements.
u32 sFormulaCalls;

// Effects that never count as damaging, and those that count whatever the
// power.
constexpr u16 kExcludedEffects[] = { 7, 8, 39, 75, 80, 145, 151, 161, 170, 182, 190, 248, 269 };
// Looked up before power and the excluded list, so these effects count even at power 0 or 1.
constexpr u16 kAlwaysCountedEffects[] = { 135, 219, 222, 268, 41, 87, 88, 121, 123, 130, 196 };

// Power by the defender's weight: the first limit it does not pass.
struct WeightPower {
    u16 limit;
    u8 power;
};
// Limits are inclusive and must stay in rising order, because the search stops at the first fit: a
// weight of 100 gives 20, and 101 gives 40.
constexpr WeightPower kWeightPowers[] = { { 100, 20 }, { 250, 40 }, { 500, 60 }, { 1000, 80 }, { 2000, 100 } };
constexpr u32 kHeaviestPower = 120;

// Power by a draw of 0-99: the first row whose bound it does not pass.
struct RandomPower {
    u8 upTo;
    u8 power;
};
// The gaps between bounds are the chances in percent: 0-4 gives power 10 in 5 of 100 draws, 5-14
// gives 30 in 10. The last bound must remain 99 to cover every draw.
constexpr RandomPower kRandomPowers[] = { { 4, 10 }, { 14, 30 }, { 34, 50 }, { 64, 70 }, { 84, 90 }, { 94, 110 },
    { 99, 150 } };

constexpr u32 kFixedDamageFlag = 0x800;
// Stands in for the damage when only the multiplier is wanted; being 40, it can be halved or
// doubled twice without a fraction.
constexpr s32 kNeutralScore = 40;
constexpr u32 kNoEffectFlags = 0x8 | 0x800 | 0x40000 | 0x100000;
constexpr u32 kAbilityNoItems = 103;
constexpr u32 kAbilityNoWeatherA = 13;
constexpr u32 kAbilityNoWeatherB = 76;
constexpr u32 kSpeedPowerCap = 150;
constexpr u32 kLevelDrawMove = 149;
u32 EffectivenessScore(BattleSystem *system, BattleContext *context, u32 move, u32 attacker, u32 defender);
constexpr u32 kPowerDrawMove = 222;
constexpr u32 kValueIndividualFirst = 10;

template <typename T, size_t N>
bool Contains(const T (&list)[N], u32 value)
{
    for (const T &entry : list) {
        if (entry == value) {
            return true;
        }
    }
    return false;
}

// A number past the table yields 0 for any field, so an invalid move ends up as not damaging
// instead of reading out of bounds.
u32 MoveField(const BattleContext *c, u32 move, u32 field)
{
    return move < MOVE_COUNT ? MoveData_GetRecordField(&c->aiArea.moveTable[move], field) : 0;
}

u32 ItemValue(const BattleContext *c, u32 item, u32 param)
{
    return static_cast<u32>(BattleContext_GetItemParam(c, item, param));
}

u32 PowerForWeight(u32 weight)
{
    for (const WeightPower &row : kWeightPowers) {
        if (weight <= row.limit) {
            return row.power;
        }
    }
    return kHeaviestPower;
}

u32 RandomPowerOf(BattleSystem *system)
{
    const u32 r = BattleSystem_Random(system) % 100;
    for (const RandomPower &row : kRandomPowers) {
        if (r <= row.upTo) {
            return row.power;
        }
    }
    return kRandomPowers[0].power;
}

// The 6-bit number whose bit n is bit `bit` of the n-th individual value.
u32 IndividualBits(const u8 individualValues[TRAINER_AI_DAMAGE_STATS], u32 bit)
{
    // With values 31, 30, 31, 30, 31, 30 and bit 0, the odd ones set bits 0, 2 and 4, which makes
    // 21. Six values with the bit set make 63.
    u32 bits = 0;
    for (u32 n = 0; n < TRAINER_AI_DAMAGE_STATS; n++) {
        bits |= ((individualValues[n] >> bit) & 1u) << n;
    }
    return bits;
}

// The faster the defender against the user, the stronger, up to the cap.
u32 PowerForSpeed(const BattleContext *c, u32 user, u32 defender)
{
    // A speed of 0 is taken as 1 to avoid dividing by zero, and 64 bits keep the product from
    // overflowing. User 50 against defender 100 gives 100 * 25 / 50 + 1 = 51.
    const u64 userSpeed = c->effectiveSpeed[user] != 0 ? c->effectiveSpeed[user] : 1;
    const u64 power = static_cast<u64>(c->effectiveSpeed[defender]) * 25 / userSpeed + 1;
    return power < kSpeedPowerCap ? static_cast<u32>(power) : kSpeedPowerCap;
}

u32 WeatherType(BattleSystem *system, BattleContext *c, u32 battler)
{
    // A living battler with either ability cancels the weather for this purpose, whichever side it
    // is on.
    if (BattleRules_CountAbility(system, c, ABILITY_COUNT_ALL_LIVING, battler, kAbilityNoWeatherA) != 0
        || BattleRules_CountAbility(system, c, ABILITY_COUNT_ALL_LIVING, battler, kAbilityNoWeatherB) != 0) {
        return 0;
    }
    const u32 weather = c->fieldConditions;
    if ((weather & 0x80FF) == 0) {
        return 0;
    }
    // The first match wins when several bits are set. What remains of the mask after these three
    // tests, 0x8003, gives type 11.
    if ((weather & 0xC0) != 0) {
        return 15;
    }
    if ((weather & 0x30) != 0) {
        return 10;
    }
    if ((weather & 0x0C) != 0) {
        return 5;
    }
    return 11;
}

// What the ability queries mark when the user ignores an ability; taken
// back after a hypothetical use.
struct Marks {
    u32 battleFlags;
    u32 hitFlags;
};

Marks KeepMarks(const BattleContext *c, u32 user)
{
    return { c->battleFlags, c->hitRecords[user].flags };
}

// Writes back both words whole, so nothing set in them between KeepMarks and this call survives.
void TakeBackMarks(BattleContext *c, u32 user, const Marks &marks)
{
    c->battleFlags = marks.battleFlags;
    c->hitRecords[user].flags = marks.hitFlags;
}

// The handheld's 32-bit product, wrapping.
s32 Wrap(s64 value)
{
    // Keeps the low 32 bits: 5000000000 becomes 705032704. The product is formed in 64 bits first
    // because signed 32-bit overflow is undefined in C++.
    return static_cast<s32>(static_cast<u32>(static_cast<u64>(value)));
}

} // namespace

bool TrainerAI_IsDamagingMove(const BattleContext *context, u32 move)
{
    const u32 effect = MoveField(context, move, MOVE_VALUE_EFFECT);
    if (move != 0 && Contains(kAlwaysCountedEffects, effect)) {
        return true;
    }
    // Power 1 is treated like no power, so such a move counts only through its effect in the list
    // above.
    return move != 0 && MoveField(context, move, MOVE_VALUE_POWER) > 1 && !Contains(kExcludedEffects, effect);
}

s32 TrainerAI_CalcBestDamage(BattleSystem *system, BattleContext *context, u32 user,
    const u16 moves[TRAINER_AI_DAMAGE_SLOTS], s32 estimates[TRAINER_AI_DAMAGE_SLOTS], u32 heldItem,
    const u8 individualValues[TRAINER_AI_DAMAGE_STATS], u32 ability, u32 itemBlockedTurns, u32 rollMode)
{
    s32 best = 0;
    for (u32 slot = 0; slot < TRAINER_AI_DAMAGE_SLOTS; slot++) {
        // Slots that do not count as damaging stay at 0, so callers can compare the whole array
        // without checking which moves are real.
        estimates[slot] = 0;
        if (TrainerAI_IsDamagingMove(context, moves[slot])) {
            const u32 roll = rollMode == 1 ? context->aiArea.state.damageRolls[slot] : 100;
            estimates[slot] = TrainerAI_CalcMoveDamage(
                system, context, moves[slot], heldItem, individualValues, user, ability, itemBlockedTurns, roll);
        }
        if (estimates[slot] > best) {
            best = estimates[slot];
        }
    }
    return best;
}

namespace {

s32 Estimate(BattleSystem *system, BattleContext *context, u32 move, u32 heldItem,
    const u8 individualValues[TRAINER_AI_DAMAGE_STATS], u32 user, u32 ability, u32 itemBlockedTurns, u32 roll)
{
    const u32 defender = context->aiArea.state.defender;
    if (user >= BATTLE_MAX_BATTLERS || defender >= BATTLE_MAX_BATTLERS) {
        Debug_AssertFailed();
        return 0;
    }
    // No move at all does no damage; the formula would still give 2.
    if (move == 0 || move >= MOVE_COUNT) {
        return 0;
    }
    const BattlerRecord &u = context->battlers[user];
    // Concerns moves 363 and 449 alone. When the item is out of action their power and type stay
    // 0.
    const bool itemWorks = ability != kAbilityNoItems && itemBlockedTurns == 0;
    u32 fixed = 0;
    u32 power = 0;
    u32 type = 0;
    switch (move) {
    case 49:
        fixed = 20;
        break;
    case 69:
    case 101:
        fixed = u.level;
        break;
    case 82:
        fixed = 40;
        break;
    case 149:
        // The draw gives 5 to 15 tenths of the level, so a level 50 user does 25 to 75.
        fixed = (BattleSystem_Random(system) % 11 + 5) * u.level / 10;
        break;
    case 67:
    case 447:
        power = PowerForWeight(context->battlers[defender].weight);
        break;
    case 216:
        // Full friendship of 255 gives 2550 / 25 = 102; move 218 mirrors this and reaches 102 at
        // friendship 0.
        power = u.friendship * 10u / 25;
        break;
    case 218:
        power = (255u - u.friendship) * 10 / 25;
        break;
    case 222:
        power = RandomPowerOf(system);
        break;
    case 237:
        // Scales the 0-63 number to a power of 30 to 70. Power uses bit 1 of each individual
        // value, the type bit 0.
        power = IndividualBits(individualValues, 1) * 40 / 63 + 30;
        type = BattleRules_GetHiddenPowerType(IndividualBits(individualValues, 0));
        break;
    case 360:
        power = PowerForSpeed(context, user, defender);
        break;
    case 363:
        if (itemWorks) {
            power = ItemValue(context, heldItem, ITEM_PARAM_MOVE_POWER);
            type = power != 0 ? ItemValue(context, heldItem, ITEM_PARAM_MOVE_TYPE) : 0;
        }
        break;
    case 449:
        if (itemWorks) {
            type = Item_GetTypeForHoldEffect(ItemValue(context, heldItem, ITEM_PARAM_HOLD_EFFECT));
        }
        break;
    default:
        break;
    }
    Marks marks = KeepMarks(context, user);
    // Clearing the flag in the kept copy means that the restore below always leaves it off,
    // whether or not this move sets it.
    marks.battleFlags &= ~kFixedDamageFlag;
    s32 damage;
    if (fixed != 0) {
        context->battleFlags |= kFixedDamageFlag;
        damage = static_cast<s32>(fixed);
    } else {
        const u32 side = BattleSystem_GetBattlerSide(system, defender);
        sFormulaCalls++;
        damage = BattleRules_CalcBaseDamage(system, context, move, context->sideConditions[side],
            context->fieldConditions, power, type, user, defender, 1);
    }
    u32 flags = 0;
    // Fixed damage goes through the type rules as well, so an immune defender still brings it to 0
    // through the flags.
    damage = BattleRules_ApplyTypeEffectiveness(system, context, move, type, user, defender, damage, &flags);
    // Must come before the no-effect return, or a move without effect would leave its marks in the
    // battle.
    TakeBackMarks(context, user, marks);
    if ((flags & kNoEffectFlags) != 0) {
        return 0;
    }
    // The roll is a percentage: 120 damage at a roll of 85 gives 102.
    return BattleRules_DivideNonZero(Wrap(static_cast<s64>(roll) * damage), 100);
}

} // namespace

s32 TrainerAI_CalcMoveDamage(BattleSystem *system, BattleContext *context, u32 move, u32 heldItem,
    const u8 individualValues[TRAINER_AI_DAMAGE_STATS], u32 user, u32 ability, u32 itemBlockedTurns, u32 roll)
{
    // The battle stands still while the AI evaluates, so an estimate asked
    // again gives what it gave; moves 149 and 222 draw each time and are
    // worked out afresh.
    TrainerAIEstimateMemo &memo = context->aiEstimates;
    TrainerAIEstimate key {};
    key.move = static_cast<u16>(move);
    key.heldItem = static_cast<u16>(heldItem);
    for (u32 n = 0; n < TRAINER_AI_DAMAGE_STATS; n++) {
        key.individualValues[n] = individualValues[n];
    }
    key.user = static_cast<u8>(user);
    // The defender is not a parameter but changes the result, so the key has to carry it.
    key.defender = context->aiArea.state.defender;
    key.ability = static_cast<u8>(ability);
    key.itemBlockedTurns = static_cast<u8>(itemBlockedTurns);
    key.roll = static_cast<u8>(roll);
    const bool draws = move == kLevelDrawMove || move == kPowerDrawMove;
    // The range checks guarantee that narrowing the key lost nothing; otherwise two different
    // inputs could share an entry. Values out of range are simply worked out each time.
    if (memo.active != 0 && !draws && move <= 0xFFFF && heldItem <= 0xFFFF && user < 256 && ability < 256 && itemBlockedTurns < 256 && roll < 256) {
        for (u32 i = 0; i < memo.count; i++) {
            const TrainerAIEstimate &e = memo.entries[i];
            // Compares all bytes in front of damage, so every field that distinguishes two
            // estimates must be declared before it.
            if (std::memcmp(&e, &key, offsetof(TrainerAIEstimate, damage)) == 0) {
                return e.damage;
            }
        }
        key.damage = Estimate(system, context, move, heldItem, individualValues, user, ability, itemBlockedTurns, roll);
        // A full memo drops nothing and stores nothing more; later estimates are still right, only
        // computed again.
        if (memo.count < TRAINER_AI_ESTIMATE_MEMO) {
            memo.entries[memo.count++] = key;
        }
        return key.damage;
    }
    return Estimate(system, context, move, heldItem, individualValues, user, ability, itemBlockedTurns, roll);
}

// Empties both lists whether it switches keeping on or off, so no result passes from one
// evaluation to the next.
void TrainerAI_KeepEstimates(BattleContext *context, bool keep)
{
    context->aiEstimates.count = 0;
    context->aiEstimates.scoreCount = 0;
    context->aiEstimates.active = keep ? 1 : 0;
}

u32 TrainerAI_CalcEffectivenessScore(BattleSystem *system, BattleContext *context, u32 move)
{
    const u32 attacker = context->aiArea.state.attacker;
    const u32 defender = context->aiArea.state.defender;
    if (attacker >= BATTLE_MAX_BATTLERS || defender >= BATTLE_MAX_BATTLERS) {
        Debug_AssertFailed();
        return 0;
    }
    // Kept for the evaluation under way, as the estimates are.
    TrainerAIEstimateMemo &memo = context->aiEstimates;
    for (u32 i = 0; memo.active != 0 && i < memo.scoreCount; i++) {
        const TrainerAIScore &kept = memo.scores[i];
        if (kept.move == move && kept.attacker == attacker && kept.defender == defender) {
            return kept.score;
        }
    }
    const u32 result = EffectivenessScore(system, context, move, attacker, defender);
    if (memo.active != 0 && memo.scoreCount < TRAINER_AI_ESTIMATE_MEMO && move <= 0xFFFF) {
        memo.scores[memo.scoreCount++] = { static_cast<u16>(move), static_cast<u8>(attacker), static_cast<u8>(defender), result };
    }
    return result;
}

namespace {

u32 EffectivenessScore(BattleSystem *system, BattleContext *context, u32 move, u32 attacker, u32 defender)
{
    const u32 type = TrainerAI_GetMoveType(system, context, attacker, move);
    const Marks marks = KeepMarks(context, attacker);
    u32 flags = 0;
    s32 score = BattleRules_ApplyTypeEffectiveness(
        system, context, move, type, attacker, defender, kNeutralScore, &flags);
    TakeBackMarks(context, attacker, marks);
    // These four are one and a half times 80, 160, 20 and 10 and are brought back to them, so
    // programs can compare with plain multiples of neutral. Other scores pass unchanged.
    switch (score) {
    case 120:
        score = 80;
        break;
    case 240:
        score = 160;
        break;
    case 30:
        score = 20;
        break;
    case 15:
        score = 10;
        break;
    default:
        break;
    }
    return (flags & kNoEffectFlags) != 0 || score < 0 ? 0 : static_cast<u32>(score);
}

} // namespace

// Gives 0 for all but four moves. It reads the battler's present values, whereas Estimate works
// from those handed in, which may belong to a reserve.
u32 TrainerAI_GetMoveType(BattleSystem *system, BattleContext *context, u32 battler, u32 move)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        Debug_AssertFailed();
        return 0;
    }
    switch (move) {
    case 237: {
        u8 individualValues[TRAINER_AI_DAMAGE_STATS];
        for (u32 n = 0; n < TRAINER_AI_DAMAGE_STATS; n++) {
            individualValues[n] = static_cast<u8>(
                BattleContext_GetBattlerValue(context, battler, kValueIndividualFirst + n, nullptr));
        }
        return BattleRules_GetHiddenPowerType(IndividualBits(individualValues, 0));
    }
    case 311:
        return WeatherType(system, context, battler);
    case 363:
        return Battler_GetHeldItemMoveType(context, battler);
    case 449:
        return Item_GetTypeForHoldEffect(
            ItemValue(context, context->battlers[battler].heldItem, ITEM_PARAM_HOLD_EFFECT));
    default:
        return 0;
    }
}

u32 TrainerAI_GetDamageFormulaCalls()
{
    // Counts runs of the damage formula only; fixed damage and answers from the memo do not raise
    // it.
    return sFormulaCalls;
}
