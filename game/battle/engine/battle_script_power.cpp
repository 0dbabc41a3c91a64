/*
 * Script commands that turn the state of the battle into powerOverride, and in three cases
 * typeOverride too. Many hand their rule to ForBattler, which moves past the command word, checks
 * the attacker or defender and passes its record on. Others read a jump offset or need both
 * battlers, and do these steps themselves. Rolling and repeated-use moves keep a counter in the
 * battler's record between turns, and the drawn strength level stays in the context, so those
 * commands depend on what earlier runs left there.
 */
#include "game/battle/engine/battle_script_power_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/move_targets.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/window/small_ui.h"

#include <algorithm>

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kDoublesRolling = 1u << 30;
constexpr u32 kLockedIntoMove = 1u << 12;
// The copy of the rolling counter sits in bits 6-8 of the hit record's flags, just wide enough for
// 0-7.
constexpr u32 kRollingCopyShift = 6;
constexpr u32 kRollingCopyMask = 7u << kRollingCopyShift;
constexpr u32 kCounterRolling = 67;
constexpr u32 kCounterRepeatedUse = 68;
// The counter starts here and runs down to 0, so 4 minus the counter is the number of doublings.
constexpr u32 kRollingTurns = 5;
constexpr u32 kRepeatedUseMax = 5;
constexpr u32 kHpBarWidth = 64;
constexpr u32 kAnyWeather = 0x80FF;
constexpr u32 kAbilityCloudsWeather = 13;
constexpr u32 kAbilityCloudsWeather2 = 76;

// Rows must be in ascending order of limit, because the search stops at the first one that fits.
struct Row {
    s32 limit;
    u32 power;
};
// The first row whose limit is at least the value; past them all, the last.
template <size_t N>
u32 PowerByRow(const Row (&rows)[N], s32 value)
{
    for (const Row &row : rows) {
        // On the HP bar table, a width of 13 passes the limits 1, 5 and 12 and stops at 21, giving
        // 80.
        if (value <= row.limit) {
            return row.power;
        }
    }
    return rows[N - 1].power;
}

constexpr Row kHpBarPowers[] = { { 1, 200 }, { 5, 150 }, { 12, 100 }, { 21, 80 }, { 42, 40 }, { 64, 20 } };
// Limits are inclusive: weight 250 gives 40 and 251 gives 60. The INT32_MAX row catches the rest.
constexpr Row kWeightPowers[] = { { 100, 20 }, { 250, 40 }, { 500, 60 }, { 1000, 80 }, { 2000, 100 },
    { INT32_MAX, 120 } };

struct StrengthLevel {
    u32 below;
    u8 level;
    u8 power;
};
// The bounds are cumulative and exclusive, so level 7 covers draws 35-64, or 30 in 100. The last
// bound must stay 100 for each draw to find a row.
constexpr StrengthLevel kStrengthLevels[] = { { 5, 4, 10 }, { 15, 5, 30 }, { 35, 6, 50 }, { 65, 7, 70 }, { 85, 8, 90 },
    { 95, 9, 110 }, { 100, 10, 150 } };

// Indexed by the PP left; the last entry stands for 4 or more.
constexpr u32 kRemainingPpPowers[] = { 200, 80, 60, 50, 40 };

bool IsBattler(s32 battler)
{
    return battler >= 0 && battler < static_cast<s32>(BATTLE_MAX_BATTLERS);
}

// Reads the move table, so a power set earlier in the script has no part in it.
u32 BasePower(const Context *c)
{
    return BattleContext_GetMoveField(c, static_cast<u32>(c->currentMove), MOVE_VALUE_POWER);
}

void SetPower(Context *c, u32 power)
{
    c->powerOverride = static_cast<s32>(power);
}

// Runs the rule for the battler when the context word names one; a word
// outside 0-3 is a failed check that leaves the power alone.
template <typename Rule>
u32 ForBattler(Context *c, s32 battler, Rule rule)
{
    // The word is passed before the check, so the script goes on at the next command even when the
    // battler is invalid.
    BattleScript_Skip(c, 1);
    if (!IsBattler(battler)) {
        Debug_AssertFailed();
        return 0;
    }
    rule(c->battlers[battler]);
    return 0;
}

bool WeatherSuppressed(System *s, Context *c)
{
    return BattleRules_CountAbility(s, c, ABILITY_COUNT_ALL_LIVING, 0, kAbilityCloudsWeather) != 0
        || BattleRules_CountAbility(s, c, ABILITY_COUNT_ALL_LIVING, 0, kAbilityCloudsWeather2) != 0;
}

// HP for the ratios: none below 0, and never more than the maximum (a
// record with more would give powers past every table).
u32 Hp(const BattlerRecord &r)
{
    const u32 hp = r.hp > 0 ? static_cast<u32>(r.hp) : 0;
    // A record with 300 HP of 200 counts as 200.
    return hp < r.maxHp ? hp : r.maxHp;
}

} // namespace

u32 BtlCmd_SetPowerByRemainingHp(System *, Context *c)
{
    return ForBattler(c, c->attacker, [&](const BattlerRecord &a) {
        // The power depends on the pixels of a 64-wide bar, not on exact HP: 32 pixels fall in the
        // row up to 42 and give 40.
        const u32 width = HpBar_GetPixelWidth(Hp(a), a.maxHp, static_cast<u8>(kHpBarWidth));
        SetPower(c, PowerByRow(kHpBarPowers, static_cast<s32>(width)));
    });
}

u32 BtlCmd_ComputeRollingPower(System *, Context *c)
{
    return ForBattler(c, c->attacker, [&](BattlerRecord &a) {
        const u32 battler = static_cast<u32>(c->attacker);
        u32 &status = c->hitRecords[battler].flags;
        // Copies the counter as it stood before this turn, so it has to come before the updates
        // below.
        status = (status & ~kRollingCopyMask) | (BattlerRecord_GetCounter(&a, kCounterRolling) << kRollingCopyShift);
        if ((a.volatileStatus & kLockedIntoMove) == 0) {
            // The counter is set after the charge begins, and only when the user was not locked
            // yet; later turns carry on from the stored value.
            Battler_BeginCharge(c, battler);
            BattlerRecord_SetCounter(&a, kCounterRolling, kRollingTurns);
        }
        u32 counter = BattlerRecord_GetCounter(&a, kCounterRolling);
        if (counter == 0 || counter > kRollingTurns) {
            // Locked already (by the script, or by another move) with no
            // rolling turns left: this is the first turn of a roll.
            counter = kRollingTurns;
        }
        counter--;
        BattlerRecord_SetCounter(&a, kCounterRolling, counter);
        if (counter == 0) {
            Battler_CancelCharge(c, battler);
        }
        // The counter is already lowered here. With base 30 the five turns leave 4, 3, 2, 1 and 0,
        // for powers of 30, 60, 120, 240 and 480; the status bit doubles each of them.
        u32 power = BasePower(c) << (kRollingTurns - 1 - counter);
        if ((a.volatileStatus & kDoublesRolling) != 0) {
            power *= 2;
        }
        SetPower(c, power);
    });
}

u32 BtlCmd_ComputeRepeatedUsePower(System *, Context *c)
{
    return ForBattler(c, c->attacker, [&](BattlerRecord &a) {
        // The 3-bit counter could hold 6 or 7: it stays at 5.
        const u32 counter = std::min(BattlerRecord_GetCounter(&a, kCounterRepeatedUse) + 1, kRepeatedUseMax);
        // With base 10, uses in a row give 10, 20, 40, 80 and 160, then stay at 160. The counter
        // is never reset here.
        BattlerRecord_SetCounter(&a, kCounterRepeatedUse, counter);
        SetPower(c, BasePower(c) << (counter - 1));
    });
}

u32 BtlCmd_ComputeGiftPower(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    const u32 r = BattleSystem_Random(s) & 0xFF;
    // Of 256 draws, 102 give power 40, 76 give 80, 26 give 120 and the other 52 heal.
    if (r <= 101) {
        SetPower(c, 40);
    } else if (r <= 177) {
        SetPower(c, 80);
    } else if (r <= 203) {
        SetPower(c, 120);
    } else {
        const u32 maxHp = IsBattler(c->defender) ? c->battlers[c->defender].maxHp : 0;
        // The healing case sets a positive hpChange and takes the jump, leaving powerOverride as
        // it was.
        c->hpChange = BattleRules_DivideNonZero(static_cast<s32>(maxHp), 4);
        BattleScript_Skip(c, offset);
    }
    return 0;
}

u32 BtlCmd_ComputeStrengthLevelPower(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // A level other than 0 was drawn earlier and is kept together with its power, so running the
    // command again does not draw again. A draw of 40 fails the bound 35 and passes 65: level 7,
    // power 70.
    if (c->randomPowerLevel == 0) {
        const u32 r = BattleSystem_Random(s) % 100;
        for (const StrengthLevel &row : kStrengthLevels) {
            if (r < row.below) {
                c->randomPowerLevel = row.level;
                SetPower(c, row.power);
                break;
            }
        }
    }
    c->msgNumber = c->randomPowerLevel;
    return 0;
}

u32 BtlCmd_ComputeGeneticPowerAndType(System *, Context *c)
{
    return ForBattler(c, c->attacker, [&](const BattlerRecord &a) {
        u32 powerBits = 0;
        u32 typeBits = 0;
        // Six 5-bit values are packed from the low end. Bit 1 of each goes into powerBits and bit
        // 0 into typeBits, so both range over 0-63.
        for (u32 k = 0; k < 6; k++) {
            const u32 value = (a.individualValues >> (5 * k)) & 0x1F;
            powerBits |= ((value >> 1) & 1) << k;
            typeBits |= (value & 1) << k;
        }
        // Gives 30 to 70: with all bits set, 63 * 40 / 63 + 30 is 70.
        SetPower(c, powerBits * 40 / 63 + 30);
        u32 type = typeBits * 15 / 63 + 1;
        // The scaled type is 1 to 16, and stepping over 9 makes it 1-8 or 10-17. Types 0 and 9
        // therefore never come out.
        if (type > 8) {
            type++;
        }
        c->typeOverride = static_cast<s32>(type);
    });
}

u32 BtlCmd_SetPowerByUserHp(System *, Context *c)
{
    return ForBattler(c, c->attacker, [&](const BattlerRecord &a) {
        // A power set earlier wins, so this rule only fills an empty override.
        if (c->powerOverride != 0) {
            return;
        }
        if (a.maxHp == 0) {
            Debug_AssertFailed();
            SetPower(c, 1);
            return;
        }
        // With base 150 and 50 of 200 HP the result is 37. A result of 0 is raised to 1, because
        // an override of 0 means that none is set.
        const u64 power = u64 { Hp(a) } * BasePower(c) / a.maxHp;
        SetPower(c, power == 0 ? 1 : static_cast<u32>(power));
    });
}

u32 BtlCmd_SetPowerByWeight(System *, Context *c)
{
    return ForBattler(c, c->defender,
        [&](const BattlerRecord &d) { SetPower(c, PowerByRow(kWeightPowers, static_cast<s32>(d.weight))); });
}

u32 BtlCmd_SetWeatherDependentPower(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 base = BasePower(c);
    const u32 weather = c->fieldConditions;
    // This path leaves typeOverride alone, so suppressed weather changes neither power nor type.
    if ((weather & kAnyWeather) == 0 || WeatherSuppressed(s, c)) {
        SetPower(c, base);
        return 0;
    }
    SetPower(c, base * 2);
    // A weather without a type of its own (bit 0x8000 alone) keeps the type.
    if (const u32 type = BattleRules_GetWeatherBallType(weather); type != 0) {
        c->typeOverride = static_cast<s32>(type);
    }
    return 0;
}

u32 BtlCmd_SetPowerBySpeedRatio(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    if (!IsBattler(c->attacker) || !IsBattler(c->defender)) {
        Debug_AssertFailed();
        return 0;
    }
    const u32 mine = c->effectiveSpeed[c->attacker];
    if (mine == 0) {
        Debug_AssertFailed();
        SetPower(c, 1);
        return 0;
    }
    // The slower the user, the stronger the move: speeds of 50 against 200 give 200 * 25 / 50 + 1
    // = 101. Equal speeds give 26.
    const u64 power = u64 { c->effectiveSpeed[c->defender] } * 25 / mine + 1;
    SetPower(c, power > 150 ? 150 : static_cast<u32>(power));
    return 0;
}

u32 BtlCmd_SetPowerIfTargetMoved(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    // A target without an action left counts as having moved; an invalid defender counts as not
    // moved and gives the plain base power.
    const bool moved = IsBattler(c->defender) && BattleContext_HasNoAction(c, static_cast<u32>(c->defender));
    SetPower(c, moved ? BasePower(c) * 2 : BasePower(c));
    return 0;
}

u32 BtlCmd_SetPowerByRemainingPp(System *, Context *c)
{
    return ForBattler(c, c->attacker, [&](const BattlerRecord &a) {
        const u32 slot = c->chosenSlot[c->attacker];
        // Starting at 4 makes an invalid slot end with the lowest power, 40.
        u32 left = 4;
        if (slot < 4) {
            left = a.pp[slot];
        } else {
            Debug_AssertFailed();
        }
        SetPower(c, kRemainingPpPowers[left < 4 ? left : 4]);
    });
}

u32 BtlCmd_SetPowerByTargetHp(System *, Context *c)
{
    return ForBattler(c, c->defender, [&](const BattlerRecord &d) {
        if (d.maxHp == 0) {
            Debug_AssertFailed();
            SetPower(c, 1);
            return;
        }
        // Full HP gives 121 and half gives 61; the added 1 keeps the override from becoming 0.
        SetPower(c, static_cast<u32>(u64 { Hp(d) } * 120 / d.maxHp) + 1);
    });
}

u32 BtlCmd_SetPowerByTargetBoosts(System *, Context *c)
{
    return ForBattler(c, c->defender, [&](const BattlerRecord &d) {
        u32 power = 60;
        for (s8 stage : d.statStages) {
            // Stage 6 is neutral. Stages of 8 and 7 add 40 and 20 for a power of 120, while
            // lowered stages take nothing away.
            if (stage > 6) {
                power += 20 * static_cast<u32>(stage - 6);
            }
        }
        SetPower(c, power > 200 ? 200 : power);
    });
}

u32 BtlCmd_SetPowerFromItem(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    const u32 a = static_cast<u32>(c->attacker);
    const u32 power = Battler_GetHeldItemMovePower(c, a);
    // No power from the item means failure: the jump is taken and neither override is touched.
    if (power == 0) {
        BattleScript_Skip(c, offset);
        return 0;
    }
    SetPower(c, power);
    c->typeOverride = static_cast<s32>(Battler_GetHeldItemMoveType(c, a));
    return 0;
}
