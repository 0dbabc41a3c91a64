/*
 * Computes move damage in integer steps and answers related questions about critical hits, type
 * multipliers and variable move types. BattleRules_CalcBaseDamage reads both battlers into Side
 * copies, adjusts power, stats and stages on them, runs the core formula and then applies the
 * spread, weather and fire factors. Variance, the critical roll and the type multiplier are
 * separate calls; the critical result goes in as critMultiplier. The battlers are not written to,
 * and since each division drops its remainder, the order of steps is part of the result.
 */
#include "game/battle/engine/damage_calc.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/held_items.h"
#include "game/data/items/item.h"
#include "game/data/items/item_data.h"
#include "game/system/frame/debug_assert.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace {

using System = BattleSystem;
using Context = BattleContext;

// Stored stages run from 0 to 12 with 6 as neutral. Read subtracts this and AdjustStages adds it
// back.
constexpr s32 kNeutralStage = 6;


// Hold effects that raise one type's power, searched in order.
struct TypeBoost {
    u8 holdEffect;
    u8 type;
};
// Each hold effect appears once but a type may appear twice, as type 6 does under 57 and 136. An
// item therefore matches at most one entry.
constexpr TypeBoost kTypeBoosts[] = {
    { 57, 6 }, { 68, 8 }, { 72, 4 }, { 73, 5 }, { 74, 12 }, { 75, 17 }, { 76, 1 }, { 77, 13 }, { 78, 11 },
    { 79, 2 }, { 80, 3 }, { 81, 15 }, { 82, 7 }, { 83, 14 }, { 84, 10 }, { 85, 16 }, { 86, 0 },
    { 126, 10 }, { 127, 11 }, { 128, 13 }, { 129, 12 }, { 130, 15 }, { 131, 1 }, { 132, 3 }, { 133, 4 },
    { 134, 2 }, { 135, 14 }, { 136, 6 }, { 137, 5 }, { 138, 7 }, { 139, 16 }, { 140, 17 }, { 141, 8 },
};

// Moves that ability 89 strengthens.
constexpr u16 kAbility89Moves[] = { 8, 7, 9, 183, 264, 146, 223, 359, 5, 4, 309, 325, 409, 418, 327 };

// Critical-hit odds (1 in n) by stage 0-4.
constexpr u8 kCritOdds[5] = { 16, 8, 4, 3, 2 };

// Move effects the ability-25 guard covers only while battleFlags bit 9 is set.
constexpr u16 kStagedEffects[] = { 26, 39, 75, 145, 151, 155, 255, 256, 263, 273 };

// Weathers A-D and the type move 311 takes in each.
struct WeatherType {
    u32 mask;
    u32 type;
};
// The masks do not overlap, but several may be set at once; BattleRules_GetWeatherBallType then
// lets the later entry win.
constexpr WeatherType kWeatherTypes[] = { { 0x03, 11 }, { 0x0C, 5 }, { 0x30, 10 }, { 0xC0, 15 } };
constexpr u32 kWeatherA = 0x03;
constexpr u32 kWeatherB = 0x0C;
constexpr u32 kWeatherC = 0x30;
// 0x8000 counts as weather but has no entry in kWeatherTypes, so move 311 keeps type 0 in it.
constexpr u32 kAnyWeather = 0xFF | 0x8000;
// Covers the same bits as kAnyWeather except 0x30, the weather in which move 76 keeps its full
// damage.
constexpr u32 kMove76Weathers = 0x0F | 0xC0 | 0x8000;

// Selectors for BattleContext_GetBattlerValue; they must match the numbering used there.
enum : u32 {
    kValueSpecies = 0,
    kValueAttack = 1,
    kValueDefense = 2,
    kValueSpAttack = 4,
    kValueSpDefense = 5,
    kValueAttackStage = 19,
    kValueDefenseStage = 20,
    kValueSpAttackStage = 22,
    kValueSpDefenseStage = 23,
    kValueType1 = 27,
    kValueType2 = 28,
    kValueGender = 29,
    kValueLevel = 43,
    kValueHp = 47,
    kValueMaxHp = 48,
    kValueStatus = 52,
    kValueVolatile = 53,
    kValueEffectFlags = 59,
    kValueFireBoost = 73,
    kValueEntryTurn2 = 89,
};

constexpr u32 kCategoryPhysical = 0;
constexpr u32 kCategorySpecial = 1;
constexpr u32 kGenderless = 2;
// The last index of kCritOdds; the two must change together.
constexpr u32 kMaxStageBonus = 4;

// The handheld's 32-bit products wrap; these keep that without overflow.
s32 Wrap(s64 value)
{
    // Keeps the low 32 bits and reads them as signed: 0x80000000 becomes -2147483648. Callers
    // multiply in 64 bits first, because signed overflow in 32 bits is undefined.
    return static_cast<s32>(static_cast<u32>(static_cast<u64>(value)));
}

// Division by zero and INT32_MIN / -1 are undefined in C++; in both cases the dividend comes back
// unchanged.
s32 Divide(s32 a, s32 b)
{
    return b == 0 || (a == INT32_MIN && b == -1) ? a : a / b;
}

// A 16-bit working value x a / b, stored back into 16 bits.
void Scale(u16 *value, s32 a, s32 b)
{
    *value = static_cast<u16>(Divide(Wrap(static_cast<s64>(*value) * a), b));
}

void Halve(u16 *value)
{
    *value = static_cast<u16>(*value >> 1);
}

// The result wraps at 16 bits: 40000 becomes 14464, not 80000.
void Double(u16 *value)
{
    *value = static_cast<u16>(*value << 1);
}

u32 Get(const Context *c, u32 battler, u32 id)
{
    return BattleContext_GetBattlerValue(c, battler, id, nullptr);
}

const MoveData *MoveRecord(const Context *c, u32 move)
{
    return move < MOVE_COUNT ? &c->aiArea.moveTable[move] : nullptr;
}

// A move outside the table reads as 0 in each field, which makes it physical, with type 0 and
// power 0.
u32 MoveField(const Context *c, u32 move, u32 field)
{
    const MoveData *record = MoveRecord(c, move);
    return record != nullptr ? MoveData_GetRecordField(record, field) : 0;
}

// What the formula reads of one battler.
struct Side {
    u32 species;
    u16 attack;
    u16 defense;
    u16 spAttack;
    u16 spDefense;
    // The four stages are relative to neutral (-6 to 6) after Read and 0 to 12 after AdjustStages;
    // ApplyRatio expects the second form.
    s32 attackStage;
    s32 defenseStage;
    s32 spAttackStage;
    s32 spDefenseStage;
    u32 ability;
    u32 type1;
    u32 type2;
    u32 gender;
    u32 level;
    s32 hp;
    u32 maxHp;
    u32 status;
    u32 volatileStatus;
    u32 effectFlags;
    u32 fireBoost;
    u32 entryTurn2;
    u32 holdEffect;
    // A percentage on top of 100: 20 scales by 120/100.
    s32 holdPower;
};

// Takes a snapshot of the battler, so later steps can change stats and stages without touching the
// context.
Side Read(Context *c, u32 battler)
{
    Side s {};
    s.species = Get(c, battler, kValueSpecies);
    s.attack = static_cast<u16>(Get(c, battler, kValueAttack));
    s.defense = static_cast<u16>(Get(c, battler, kValueDefense));
    s.spAttack = static_cast<u16>(Get(c, battler, kValueSpAttack));
    s.spDefense = static_cast<u16>(Get(c, battler, kValueSpDefense));
    // The value is narrowed to a signed byte before the subtraction: a stored 8 becomes 2 and a
    // stored 4 becomes -2.
    s.attackStage = static_cast<s8>(Get(c, battler, kValueAttackStage)) - kNeutralStage;
    s.defenseStage = static_cast<s8>(Get(c, battler, kValueDefenseStage)) - kNeutralStage;
    s.spAttackStage = static_cast<s8>(Get(c, battler, kValueSpAttackStage)) - kNeutralStage;
    s.spDefenseStage = static_cast<s8>(Get(c, battler, kValueSpDefenseStage)) - kNeutralStage;
    s.ability = Battler_GetAbility(c, battler);
    s.type1 = Get(c, battler, kValueType1);
    s.type2 = Get(c, battler, kValueType2);
    s.gender = Get(c, battler, kValueGender);
    s.level = Get(c, battler, kValueLevel);
    s.hp = static_cast<s16>(Get(c, battler, kValueHp));
    s.maxHp = Get(c, battler, kValueMaxHp);
    s.status = Get(c, battler, kValueStatus);
    s.volatileStatus = Get(c, battler, kValueVolatile);
    s.effectFlags = Get(c, battler, kValueEffectFlags);
    s.fireBoost = Get(c, battler, kValueFireBoost);
    s.entryTurn2 = Get(c, battler, kValueEntryTurn2);
    s.holdEffect = Battler_GetHeldItemEffect(c, battler);
    s.holdPower =
        BattleContext_GetItemParam(c, Battler_GetHeldItem(c, battler), ITEM_PARAM_HOLD_EFFECT_POWER);
    return s;
}

// A stage relative to neutral, within -6..6.
s32 ClampStage(s32 stage)
{
    return stage < -kNeutralStage ? -kNeutralStage : stage > kNeutralStage ? kNeutralStage : stage;
}

// Takes a stage from 0 to 12. Clamping around neutral keeps the index inside the ratio tables: 14
// becomes 8, is cut to 6 and ends as index 12.
s32 ApplyRatio(s32 value, s32 stage)
{
    const u32 index = static_cast<u32>(ClampStage(stage - kNeutralStage) + kNeutralStage);
    return Divide(Wrap(static_cast<s64>(value) * BATTLE_STAGE_NUMERATORS[index]), BATTLE_STAGE_DENOMINATORS[index]);
}

// Ability 13 or 76, if counted, switches off the weather steps of the damage and the weather type
// of move 311.
bool WeatherSuppressed(System *s, Context *c, u32 battler)
{
    return BattleRules_CountAbility(s, c, 8, battler, 13) != 0 || BattleRules_CountAbility(s, c, 8, battler, 76) != 0;
}

// Used instead of comparing Side::ability, because whether the defender's ability counts also
// depends on the attacker.
bool DefenderHas(Context *c, u32 attacker, u32 defender, u32 ability)
{
    return BattleRules_DefenderAbilityApplies(c, attacker, defender, ability);
}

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

// Steps 4 and 5: power and the stats before the stages count.
void AdjustPowerAndStats(System *s, Context *c, u32 move, u32 type, u32 category, u32 attacker, u32 defender,
    const Side &a, Side *atk, Side *def, u16 *power)
{
    // Tests on the attacker read a, which stays unchanged, while results go to atk, def and power.
    const u32 battleType = BattleSystem_GetBattleType(s);
    if ((a.effectFlags & (1u << 9)) != 0 && type == 13) {
        Double(power);
    }
    if ((c->moveStates[attacker].flags & (1u << 3)) != 0) {
        Scale(power, 15, 10);
    }
    // Tests the power as already scaled: a move of 50 raised to 75 by the step above no longer
    // qualifies.
    if (a.ability == 101 && move != 165 && *power <= 60) {
        Scale(power, 15, 10);
    }
    if (a.ability == 37 || a.ability == 74) {
        Double(&atk->attack);
    }
    // Lasts five turns from entry: with entryTurn2 at 3, attack is halved on turns 3 to 7.
    if (a.ability == 112 && Wrap(static_cast<s64>(c->turnCount) - a.entryTurn2) < 5) {
        Halve(&atk->attack);
    }
    for (const TypeBoost &boost : kTypeBoosts) {
        if (boost.holdEffect == a.holdEffect && boost.type == type) {
            // With a holdPower of 20, power 60 becomes 60 * 120 / 100 = 72.
            Scale(power, a.holdPower + 100, 100);
            break;
        }
    }
    const u32 h = a.holdEffect;
    const u32 hd = def->holdEffect;
    if (h == 55) {
        Scale(&atk->attack, 150, 100);
    }
    if (h == 125) {
        Scale(&atk->spAttack, 150, 100);
    }
    // Hold effect 60 is ignored in fixed link battles; the species items after this block work in
    // all battles.
    if ((battleType & BATTLE_BIT_FIXED_LINK) == 0) {
        if (h == 60 && (a.species == 380 || a.species == 381)) {
            Scale(&atk->spAttack, 150, 100);
        }
        if (hd == 60 && (def->species == 380 || def->species == 381)) {
            Scale(&def->spDefense, 150, 100);
        }
    }
    if (h == 61 && a.species == 366) {
        Double(&atk->spAttack);
    }
    if (hd == 62 && def->species == 366) {
        Double(&def->spDefense);
    }
    if (h == 71 && a.species == 25) {
        Double(power);
    }
    if (hd == 90 && def->species == 132) {
        Double(&def->defense);
    }
    if (h == 91 && (a.species == 104 || a.species == 105)) {
        Double(&atk->attack);
    }
    const bool held483 = h == 3 && (type == 16 || type == 8) && a.species == 483;
    const bool held484 = h == 4 && (type == 16 || type == 11) && a.species == 484;
    // Unlike the two conditions above, this one also needs volatile bit 21 to be clear.
    const bool held487 = h == 2 && (type == 16 || type == 7) && (a.volatileStatus & (1u << 21)) == 0
        && a.species == 487;
    if (held483 || held484 || held487) {
        Scale(power, a.holdPower + 100, 100);
    }
    if ((h == 94 && category == kCategoryPhysical) || (h == 95 && category == kCategorySpecial)) {
        Scale(power, a.holdPower + 100, 100);
    }
    if (DefenderHas(c, attacker, defender, 47) && (type == 10 || type == 15)) {
        Halve(power);
    }
    if (a.ability == 55) {
        Scale(&atk->attack, 150, 100);
    }
    if (a.ability == 62 && a.status != 0) {
        Scale(&atk->attack, 150, 100);
    }
    if (DefenderHas(c, attacker, defender, 63) && def->status != 0) {
        Scale(&def->defense, 150, 100);
    }
    // Abilities 57 and 58 work as a pair: each needs the other to be counted, and alone gives
    // nothing.
    if ((a.ability == 57 && BattleRules_CountAbility(s, c, 1, attacker, 58) != 0)
        || (a.ability == 58 && BattleRules_CountAbility(s, c, 1, attacker, 57) != 0)) {
        Scale(&atk->spAttack, 150, 100);
    }
    if (type == 13 && BattleRules_AnyBattlerHasEffect(s, c, 1u << 16)) {
        Halve(power);
    }
    if (type == 10 && BattleRules_AnyBattlerHasEffect(s, c, 1u << 17)) {
        Halve(power);
    }
    // The third is rounded down: with a maximum of 100 HP the limit is 33, so 33 qualifies and 34
    // does not.
    const bool pinch = a.hp <= static_cast<s32>(a.maxHp / 3);
    if (pinch
        && ((type == 12 && a.ability == 65) || (type == 10 && a.ability == 66) || (type == 11 && a.ability == 67)
            || (type == 6 && a.ability == 68))) {
        Scale(power, 150, 100);
    }
    if (type == 10 && DefenderHas(c, attacker, defender, 85)) {
        Halve(power);
    }
    if (type == 10 && DefenderHas(c, attacker, defender, 87)) {
        Scale(power, 125, 100);
    }
}

// Step 6: the stage abilities, then back to 0-12.
void AdjustStages(Context *c, u32 attacker, u32 defender, const Side &a, Side *atk, Side *def)
{
    if (a.ability == 86) {
        // Doubling works only on stages relative to neutral: 2 becomes 4, -2 becomes -4, and 4
        // becomes 8 and is cut to 6.
        atk->attackStage = ClampStage(atk->attackStage * 2);
        atk->spAttackStage = ClampStage(atk->spAttackStage * 2);
    }
    if (DefenderHas(c, attacker, defender, 86)) {
        def->defenseStage = ClampStage(def->defenseStage * 2);
        def->spDefenseStage = ClampStage(def->spDefenseStage * 2);
    }
    // Comes after the doubling, so ability 109 wins over 86: the opposing stages end at neutral
    // whatever was done above.
    if (DefenderHas(c, attacker, defender, 109)) {
        atk->attackStage = 0;
        atk->spAttackStage = 0;
    }
    if (a.ability == 109) {
        def->defenseStage = 0;
        def->spDefenseStage = 0;
    }
    // From here on the stages are table indexes from 0 to 12 again, as CategoryDamage and
    // ApplyRatio need.
    for (s32 *stage : { &atk->attackStage, &atk->spAttackStage, &def->defenseStage, &def->spDefenseStage }) {
        *stage += kNeutralStage;
    }
}

// Steps 11 and 12 for one category.
s32 CategoryDamage(System *s, Context *c, u32 effect, u32 sideConditions, u32 power, u32 critMultiplier,
    u32 defender, const Side &atk, const Side &def, bool physical)
{
    const u16 attackStat = physical ? atk.attack : atk.spAttack;
    const s32 attackStage = physical ? atk.attackStage : atk.spAttackStage;
    const u16 defenseStat = physical ? def.defense : def.spDefense;
    const s32 defenseStage = physical ? def.defenseStage : def.spDefenseStage;
    const bool critical = critMultiplier > 1;
    // A critical hit ignores stages that would weaken it: an attack stage of 4 uses the plain
    // stat, while 8 still gets its ratio. The defense below mirrors this and drops only raised
    // stages.
    s32 a = critical && attackStage <= kNeutralStage ? attackStat : ApplyRatio(attackStat, attackStage);
    a = Wrap(static_cast<s64>(a) * power);
    // The level term is rounded down before the product: level 50 gives 50 * 2 / 5 + 2 = 22.
    a = Wrap(static_cast<s64>(a) * static_cast<s32>(atk.level * 2 / 5 + 2));
    s32 d = critical && defenseStage >= kNeutralStage ? defenseStat : ApplyRatio(defenseStat, defenseStage);
    // Low stats, low stages or effect 7 can leave no defense at all.
    a = Divide(a, d != 0 ? d : 1);
    // With attack 100, power 80, level 50 and defense 100 at neutral stages: 8000 * 22 = 176000, /
    // 100 = 1760, / 50 = 35.
    a /= 50;
    // Status bit 4 halves physical damage, except for ability 62, which instead gains attack from
    // a status in AdjustPowerAndStats.
    if (physical && (atk.status & (1u << 4)) != 0 && atk.ability != 62) {
        a /= 2;
    }
    const u32 screen = physical ? 1u << 0 : 1u << 1;
    // Bit 0 guards against physical and bit 1 against special damage. Critical hits and effect 186
    // go through both.
    if ((sideConditions & screen) != 0 && critMultiplier == 1 && effect != 186) {
        if ((BattleSystem_GetBattleType(s) & BATTLE_BIT_DOUBLE) != 0
            && BattleRules_CountLivingBattlers(s, c, 1, defender) == 2) {
            // With two defenders standing, the screen leaves two thirds instead of half: 90
            // becomes 60, not 45.
            a = Wrap(static_cast<s64>(a) * 2) / 3;
        } else {
            a /= 2;
        }
    }
    return a;
}

} // namespace

s32 BattleRules_CalcBaseDamage(System *s, Context *c, u32 move, u32 sideConditions, u32 fieldConditions, u32 power,
    u32 type, u32 attacker, u32 defender, u32 critMultiplier)
{
    if (attacker >= BATTLE_MAX_BATTLERS || defender >= BATTLE_MAX_BATTLERS) {
        Debug_AssertFailed();
        return 0;
    }
    // A multiplier of 0 would slip past the screens, which are tested with critMultiplier == 1, so
    // it is raised to 1.
    if (critMultiplier == 0) {
        Debug_AssertFailed();
        critMultiplier = 1;
    }
    const Side a = Read(c, attacker);
    // The working copy that the steps below change; a keeps the values as read for the conditions.
    Side atk = a;
    Side def = Read(c, defender);
    const u32 effect = MoveField(c, move, MOVE_VALUE_EFFECT);
    const u32 category = MoveField(c, move, MOVE_VALUE_CLASS);
    // A nonzero power from the caller replaces the one in the move table.
    u16 workPower = static_cast<u16>(power != 0 ? power : MoveField(c, move, MOVE_VALUE_POWER));
    // Ability 96 overrides even a type given by the caller. Otherwise the low six bits of a
    // nonzero type are used, and 0 asks for the move's own type.
    if (a.ability == 96) {
        type = 0;
    } else if (type != 0) {
        type &= 0x3F;
    } else {
        type = MoveField(c, move, MOVE_VALUE_TYPE);
    }
    // Counted in tenths: 10 leaves the power alone and 20 doubles it. Lower values are raised to
    // 10, so this step cannot weaken a move.
    s32 factor = c->powerFactor;
    if (factor < 10) {
        Debug_AssertFailed();
        factor = 10;
    }
    Scale(&workPower, factor, 10);
    AdjustPowerAndStats(s, c, move, type, category, attacker, defender, a, &atk, &def, &workPower);
    AdjustStages(c, attacker, defender, a, &atk, &def);
    // Two equal genders give 125 percent and two different ones 75; if either side is genderless
    // the power stays as it is.
    if (a.ability == 79 && a.gender != kGenderless && def.gender != kGenderless) {
        Scale(&workPower, a.gender == def.gender ? 125 : 75, 100);
    }
    if (a.ability == 89 && Contains(kAbility89Moves, move)) {
        Scale(&workPower, 12, 10);
    }
    // Worked out once and used twice: for the stat changes here, which must precede the core
    // formula, and for the damage changes after it.
    const bool weather = !WeatherSuppressed(s, c, attacker);
    if (weather) {
        if ((fieldConditions & kWeatherC) != 0 && a.ability == 94) {
            Scale(&atk.spAttack, 15, 10);
        }
        if ((fieldConditions & kWeatherB) != 0 && (def.type1 == 5 || def.type2 == 5)) {
            Scale(&def.spDefense, 15, 10);
        }
        if ((fieldConditions & kWeatherC) != 0 && BattleRules_CountAbility(s, c, 1, attacker, 122) != 0) {
            Scale(&atk.attack, 15, 10);
        }
        // Ability 104 of the attacker has to be tested by hand, since this boost is found by
        // counting and not through DefenderHas.
        if ((fieldConditions & kWeatherC) != 0 && a.ability != 104
            && BattleRules_CountAbility(s, c, 1, defender, 122) != 0) {
            Scale(&def.spDefense, 15, 10);
        }
    }
    if (effect == 7) {
        // Comes after the other changes to defense. A defense of 1 becomes 0, which CategoryDamage
        // then divides by as 1.
        Halve(&def.defense);
    }
    // A move of any other category skips the formula and leaves with just the 2 added at the end.
    s32 damage = 0;
    if (category == kCategoryPhysical || category == kCategorySpecial) {
        damage = CategoryDamage(s, c, effect, sideConditions, workPower, critMultiplier, defender, atk, def,
            category == kCategoryPhysical);
    }
    if ((BattleSystem_GetBattleType(s) & BATTLE_BIT_DOUBLE) != 0) {
        const u32 range = MoveField(c, move, MOVE_VALUE_RANGE);
        // A move that spreads over several living targets does three quarters of its damage to
        // each: 100 becomes 75. The two ranges count different groups of battlers.
        if ((range == 4 && BattleRules_CountLivingBattlers(s, c, 1, defender) == 2)
            || (range == 8 && BattleRules_CountLivingBattlers(s, c, 0, defender) > 1)) {
            damage = Wrap(static_cast<s64>(damage) * 3) / 4;
        }
    }
    if (weather) {
        // Weathers A and C mirror each other: A halves type 10 and raises type 11 by half, C does
        // the opposite.
        if ((fieldConditions & kWeatherA) != 0) {
            if (type == 10) {
                damage /= 2;
            } else if (type == 11) {
                damage = Wrap(static_cast<s64>(damage) * 15) / 10;
            }
        }
        if ((fieldConditions & kMove76Weathers) != 0 && move == 76) {
            damage /= 2;
        }
        if ((fieldConditions & kWeatherC) != 0) {
            if (type == 10) {
                damage = Wrap(static_cast<s64>(damage) * 15) / 10;
            } else if (type == 11) {
                damage /= 2;
            }
        }
    }
    if (a.fireBoost != 0 && type == 10) {
        damage = Wrap(static_cast<s64>(damage) * 15) / 10;
    }
    // Added after all factors, so none of them scales it: the 35 from the example in
    // CategoryDamage leaves as 37.
    return Wrap(static_cast<s64>(damage) + 2);
}

s32 BattleRules_ApplyDamageVariance(System *s, Context *, s32 damage)
{
    // Returns before the draw, so a hit of 0 uses up no random number; moving the draw would shift
    // all later ones.
    if (damage == 0) {
        return 0;
    }
    // Gives 0 to 15, so 85 to 100 percent of the damage remains.
    const s32 r = BattleSystem_Random(s) & 15;
    const s32 varied = Wrap(static_cast<s64>(damage) * (100 - r)) / 100;
    // Small hits do not vanish: damage 1 at 85 percent rounds to 0 and is put back to 1, or to -1
    // for a negative value.
    return varied != 0 ? varied : (damage > 0 ? 1 : -1);
}

// Returns the damage multiplier: 1 for a normal hit, 2 for a critical one and 3 if the attacker
// has ability 97.
u32 BattleRules_CheckCriticalHit(System *s, Context *c, u32 attacker, u32 defender, s32 critStage, u32 sideConditions)
{
    // The draw comes first and always: recordings replay the same draws.
    const u32 roll = BattleSystem_Random(s);
    if (attacker >= BATTLE_MAX_BATTLERS || defender >= BATTLE_MAX_BATTLERS) {
        Debug_AssertFailed();
        return 1;
    }
    const u32 species = Get(c, attacker, kValueSpecies);
    const u32 hold = Battler_GetHeldItemEffect(c, attacker);
    const u32 ability = Battler_GetAbility(c, attacker);
    // The move's stage comes from the scripts: any 32-bit value.
    s64 stage = 2 * (((species == 83 && hold == 92) ? 1 : 0) + ((species == 113 && hold == 89) ? 1 : 0));
    stage += (Get(c, attacker, kValueVolatile) & (1u << 20)) != 0 ? 2 : 0;
    stage += hold == 67 ? 1 : 0;
    stage += critStage;
    stage += ability == 105 ? 1 : 0;
    // Needed before the table lookup, since critStage may be negative or large. Hold effect 67
    // with ability 105 and critStage 0 gives stage 2, odds of 1 in 4.
    stage = stage < 0 ? 0 : stage > kMaxStageBonus ? kMaxStageBonus : stage;
    // The odds alone are not enough: defender abilities 4 and 75, side condition bits 12 to 14 and
    // effect flag bit 15 each prevent the critical hit.
    if (roll % kCritOdds[stage] == 0 && !DefenderHas(c, attacker, defender, 4)
        && !DefenderHas(c, attacker, defender, 75) && (sideConditions & (0x7u << 12)) == 0
        && (Get(c, defender, kValueEffectFlags) & (1u << 15)) == 0) {
        return ability == 97 ? 3 : 2;
    }
    return 1;
}

// The multiplier is in tenths, and flags carry over between calls. Applying 5 and then 20 takes
// damage 100 to 50 and back to 100, and the second call clears the flag set by the first.
s32 BattleRules_ApplyTypeMultiplier(Context *c, u32, u32 multiplier, s32 damage, u32 power, u32 *flags)
{
    // Battle flag bits 11 and 15 keep the damage as it is, but the result flags below are still
    // updated.
    if ((c->battleFlags & ((1u << 11) | (1u << 15))) == 0 && damage != 0) {
        damage = BattleRules_DivideNonZero(Wrap(static_cast<s64>(damage) * static_cast<s32>(multiplier)), 10);
    }
    // The flags are optional: with null only the damage is worked out.
    if (flags == nullptr) {
        return damage;
    }
    if (multiplier == 20 && power != 0) {
        if ((*flags & BATTLE_RESULT_NOT_VERY_EFFECTIVE) != 0) {
            *flags &= ~BATTLE_RESULT_NOT_VERY_EFFECTIVE;
        } else {
            *flags |= BATTLE_RESULT_SUPER_EFFECTIVE;
        }
    }
    if (multiplier == 5 && power != 0) {
        if ((*flags & BATTLE_RESULT_SUPER_EFFECTIVE) != 0) {
            *flags &= ~BATTLE_RESULT_SUPER_EFFECTIVE;
        } else {
            *flags |= BATTLE_RESULT_NOT_VERY_EFFECTIVE;
        }
    }
    // Unlike the two cases above, this also holds for power 0, and it wipes effectiveness flags
    // left by an earlier call.
    if (multiplier == 0) {
        *flags |= BATTLE_RESULT_NO_EFFECT;
        *flags &= ~(BATTLE_RESULT_SUPER_EFFECTIVE | BATTLE_RESULT_NOT_VERY_EFFECTIVE);
    }
    return damage;
}

// Effects outside kStagedEffects are covered whatever battleFlags holds.
bool BattleRules_AbilityGuardApplies(const Context *c, u32 move)
{
    if (!Contains(kStagedEffects, MoveField(c, move, MOVE_VALUE_EFFECT))) {
        return true;
    }
    return (c->battleFlags & (1u << 9)) != 0;
}

u32 Battler_GetTypeValue(const Context *c, u32 battler, u32 id)
{
    if (battler >= BATTLE_MAX_BATTLERS || (id != kValueType1 && id != kValueType2)) {
        Debug_AssertFailed();
        return 0;
    }
    const BattlerRecord &r = c->battlers[battler];
    // This creature's types follow its raw held item, not the usable one.
    if (r.species == 493 && r.ability == 121) {
        // The id plays no part here, so both type slots report the same type.
        return Item_GetTypeForHoldEffect(
            static_cast<u32>(BattleContext_GetItemParam(c, r.heldItem, ITEM_PARAM_HOLD_EFFECT)));
    }
    return id == kValueType1 ? r.type1 : r.type2;
}

// Moves without a variable type give 0, which BattleRules_CalcBaseDamage reads as the move's own
// type.
u32 Battler_GetVariableMoveType(System *s, Context *c, u32 battler, u32 move)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        Debug_AssertFailed();
        return 0;
    }
    switch (move) {
    case 449:
        return Item_GetTypeForHoldEffect(Battler_GetHeldItemEffect(c, battler));
    case 363:
        return static_cast<u32>(
            BattleContext_GetItemParam(c, Battler_GetHeldItem(c, battler), ITEM_PARAM_MOVE_TYPE));
    case 237: {
        u32 bits = 0;
        for (u32 n = 0; n < 6; n++) {
            // Values 10 to 15 give one bit each, their lowest: value 10 goes to bit 0 and value 15
            // to bit 5.
            bits |= (Get(c, battler, 10 + n) & 1) << n;
        }
        return BattleRules_GetHiddenPowerType(bits);
    }
    case 311:
        return WeatherSuppressed(s, c, battler) ? 0 : BattleRules_GetWeatherBallType(c->fieldConditions);
    default:
        return 0;
    }
}

// Maps six bits to types 1 to 17 without 9. 30 gives t = 7 and type 8; 34 gives t = 8, which skips
// 9 and becomes 10; 63 gives t = 15 and type 17.
u32 BattleRules_GetHiddenPowerType(u32 lowBits)
{
    const u32 t = (lowBits & 0x3F) * 15 / 63;
    return t + 1 >= 9 ? t + 2 : t + 1;
}

u32 BattleRules_GetWeatherBallType(u32 fieldConditions)
{
    if ((fieldConditions & kAnyWeather) == 0) {
        return 0;
    }
    u32 type = 0;
    // Runs through the whole table without stopping: with 0x03 and 0x30 both set, type 11 is
    // replaced by 10.
    for (const WeatherType &weather : kWeatherTypes) {
        if ((fieldConditions & weather.mask) != 0) {
            type = weather.type;
        }
    }
    return type;
}
