/*
 * Works out whether a move lands and what it does to HP, and leaves the answers in the battle
 * context for later commands. Each handler skips its opcode and reads its operands before acting,
 * so the script position is past them on whichever path it returns, and a branch offset counts
 * from there. Outcomes gather as bits in moveResultFlags, while damage, hpChange, powerFactor and
 * the hit counters carry the numbers; a loss of HP is negative. Rolls come from
 * BattleSystem_Random, so the order of conditions also fixes the order of draws.
 */
#include "game/battle/engine/battle_script_damage.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/battle/engine/entry_checks.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/move_checks.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/type_chart.h"
#include "game/data/creature/voice_recording.h"
#include "game/system/frame/debug_assert.h"

#include <climits>

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kAbilityMultiHitFive = 92;
constexpr u32 kAbilityBlocksKnockOut = 5;
constexpr u32 kAbilityNoGuard = 99;
constexpr u32 kAbilityDoublesChance = 32;
// Two bits, 3 and 4; the test is for nonzero, so either one counts as a mark.
constexpr u32 kSureHitMark = 0x18;
constexpr u32 kSureHitUserId = 74;
constexpr u32 kKnockOutFlag = 1u << 10;
constexpr u32 kResultMissed = 0x1;
constexpr u32 kResultKnockedOut = 0x20;
constexpr u32 kResultHeldOn = 0x100;
constexpr u32 kResultSureHit = 0x400;
constexpr u32 kResultLevelTooLow = 0x1000;
constexpr u32 kResultBlockedByAbility = 0x80000;
constexpr u32 kVoiceKind = 441;
constexpr u32 kTransformed = 1u << 21;
constexpr u32 kPlaybackFlag = 0x10;
constexpr u32 kHoldEffectChanceEndure = 65;
constexpr u32 kHoldEffectFullHpEndure = 103;

// Script words are unsigned; the cast lets an offset be negative and branch backwards.
s32 ReadOffset(Context *c)
{
    return static_cast<s32>(BattleScript_Read(c));
}

u32 MoveField(const Context *c, u32 field)
{
    return BattleContext_GetMoveField(c, static_cast<u32>(c->currentMove), field);
}

// Whether a one-hit knock-out lands, once neither an ability blocks it
// nor the defender is out of reach. The roll is drawn every time.
bool KnockOutLands(System *s, Context *c, u32 a, u32 d)
{
    const BattlerRecord &attacker = c->battlers[a];
    const BattlerRecord &defender = c->battlers[d];
    const bool lowerLevel = attacker.level < defender.level;
    // Accuracy 30 with level 50 against 40 needs a roll below 40. A lower-level attacker can take
    // the sum below 0, and the u16 then wraps: 30 + 10 - 60 becomes 65516, which every roll would
    // pass. The lowerLevel test in the next statement is what keeps that from landing.
    const u16 needed = static_cast<u16>(MoveField(c, MOVE_VALUE_ACCURACY) + attacker.level - defender.level);
    // The draw stands left of the &&, so it is used up even when the level already rules the
    // knock-out out.
    const bool roll = BattleSystem_Random(s) % 100 < needed && !lowerLevel;
    const bool marked = (defender.battlerEffectFlags & kSureHitMark) != 0;
    const bool noGuard = Battler_GetAbility(c, a) == kAbilityNoGuard || Battler_GetAbility(c, d) == kAbilityNoGuard;
    if (!marked && !noGuard) {
        return roll;
    }
    // Set as soon as a mark or the ability is present, even where the roll still decides below.
    c->moveResultFlags |= kResultSureHit;
    // A mark helps only the battler whose index is stored with it; another attacker falls back on
    // the roll.
    const bool attackersMark = marked && BattlerRecord_GetCounter(&defender, kSureHitUserId) == a;
    // With lowerLevel the roll is already false, so neither the mark nor the ability gets past the
    // level rule.
    if ((!attackersMark && !noGuard) || lowerLevel) {
        return roll;
    }
    return true;
}

// Takes the level from the playback byte when the record flag is set, otherwise from the battler's
// own recording; a null recording counts as level 0.
bool IsVoiceRollSuccess(System *s, Context *c, u32 a)
{
    u32 level;
    if ((BattleSystem_GetRecordFlags(s) & kPlaybackFlag) != 0) {
        level = BattleSystem_GetPlaybackByte(s, a);
    } else {
        const VoiceRecording *recording = BattleSystem_GetVoiceRecording(s, a);
        level = recording != nullptr ? VoiceRecording_GetLevel(recording) : 0;
    }
    // The comparison includes the threshold, so level 1 passes on 11 of the 100 remainders (0-10),
    // level 2 on 31, and any other level still on remainder 0.
    const u32 threshold = level == 1 ? 10 : level == 2 ? 30 : 0;
    return threshold >= BattleSystem_Random(s) % 100u;
}

} // namespace

u32 BattleContext_GetMoveBySource(const BattleContext *context, u32 source)
{
    if (source == 1) {
        return static_cast<u32>(context->currentMove);
    }
    if (source == 255) {
        return static_cast<u32>(context->msgMove);
    }
    return 0;
}

u32 BtlCmd_SetMultiHitCount(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 count = BattleScript_Read(c);
    const u32 flags = BattleScript_Read(c);
    // A nonzero total means the count was already chosen, so running the command again for a later
    // hit neither rolls again nor resets hitsLeft.
    if (c->hitsTotal != 0) {
        return 0;
    }
    u32 hits = count;
    if (hits == 0 && Battler_GetAbility(c, static_cast<u32>(c->attacker)) == kAbilityMultiHitFive) {
        hits = 5;
    } else if (hits == 0) {
        // 2 and 3 hits three times in eight, 4 and 5 once in eight.
        const u16 r = BattleSystem_Random(s);
        // Bit 1 of the first draw decides whether a second is needed. A draw of 5 has it clear, so
        // 5 & 3 = 1 gives 3 hits; a draw of 6 has it set, and a second draw of 7 gives 3 + 2 = 5
        // hits.
        hits = ((r & 2) == 0 ? r & 3 : BattleSystem_Random(s) & 3) + 2;
    }
    c->hitsLeft = static_cast<u8>(hits);
    c->hitsTotal = static_cast<u8>(hits);
    c->savedSkipChecks = flags;
    return 0;
}

u32 BtlCmd_TryOneHitKnockOut(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    c->battleFlags |= kKnockOutFlag;
    if (!BattleRules_IsBattlerInBattle(s, c->attacker) || !BattleRules_IsBattlerInBattle(s, c->defender)) {
        Debug_AssertFailed();
        c->moveResultFlags |= kResultMissed;
        return 0;
    }
    const u32 a = static_cast<u32>(c->attacker);
    const u32 d = static_cast<u32>(c->defender);
    // Starts as the blocked result, so an ability that applies skips the roll altogether and falls
    // through to the flag update.
    u32 result = kResultBlockedByAbility;
    if (!BattleRules_DefenderAbilityApplies(c, a, d, kAbilityBlocksKnockOut)) {
        if (KnockOutLands(s, c, a, d)) {
            // Exactly the defender's remaining HP as a loss: 120 HP gives a damage of -120.
            c->damage = -c->battlers[d].hp;
            result = kResultKnockedOut;
        } else if (c->battlers[a].level < c->battlers[d].level) {
            // A level failure gets its own bit and returns early, so kResultMissed is not added
            // with it.
            c->moveResultFlags |= kResultLevelTooLow;
            return 0;
        } else {
            result = kResultMissed;
        }
    }
    c->moveResultFlags |= result;
    return 0;
}

u32 BtlCmd_DivideVar(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 var = BattleScript_Read(c);
    const s32 divisor = static_cast<s32>(BattleScript_Read(c));
    // Variables are read as raw words; without the signed casts a stored -40 would divide as a
    // huge positive number.
    const s32 value = static_cast<s32>(BattleScript_ReadVar(s, c, var));
    // No quotient to take: the variable stays as it was.
    if (divisor == 0 || (value == INT32_MIN && divisor == -1)) {
        Debug_AssertFailed();
        return 0;
    }
    BattleScript_WriteVar(s, c, var, static_cast<u32>(BattleRules_DivideNonZero(value, divisor)));
    return 0;
}

u32 BtlCmd_DivideVarByVar(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 varA = BattleScript_Read(c);
    const u32 varB = BattleScript_Read(c);
    const s32 a = static_cast<s32>(BattleScript_ReadVar(s, c, varA));
    const s32 b = static_cast<s32>(BattleScript_ReadVar(s, c, varB));
    if (b == 0 || (a == INT32_MIN && b == -1)) {
        Debug_AssertFailed();
        return 0;
    }
    s32 quotient = a / b;
    // Integer division drops the fraction, so a small amount would vanish: 7 / 16 is 0 and becomes
    // 1, -7 / 16 becomes -1. The sign is taken from the dividend.
    if (quotient == 0) {
        quotient = a < 0 ? -1 : 1;
    }
    BattleScript_WriteVar(s, c, varA, static_cast<u32>(quotient));
    return 0;
}

u32 BtlCmd_CheckAccuracy(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selectorA = BattleScript_Read(c);
    const u32 selectorB = BattleScript_Read(c);
    const u32 source = BattleScript_Read(c);
    const s32 offset = ReadOffset(c);
    u32 a;
    u32 b;
    if (!BattleRules_ResolveBattlerChecked(s, c, selectorA, &a) || !BattleRules_ResolveBattlerChecked(s, c, selectorB, &b)) {
        return 0;
    }
    BattleRules_CheckHitAndShield(s, c, a, b, BattleContext_GetMoveBySource(c, source));
    // The check reports through moveResultFlags, so the branch is decided by the flags after the
    // call, not by a return value.
    if ((c->moveResultFlags & BATTLE_MOVE_FAILED) != 0) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}

u32 BtlCmd_SetRetaliationMultiplier(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // Written before the battler check, so an early return leaves the plain factor and not one
    // from an earlier move; 20 below is double it.
    c->powerFactor = 10;
    if (!BattleRules_IsBattlerInBattle(s, c->attacker) || !BattleRules_IsBattlerInBattle(s, c->defender)) {
        return 0;
    }
    const BattlerMoveState &m = c->moveStates[c->attacker];
    const u32 d = static_cast<u32>(c->defender);
    // Needs both a nonzero amount from this defender and its bit in the attackers' mask; for
    // defender 2 that is entry 2 and bit value 4.
    const bool physical = m.physicalDamageFrom[d] != 0 && (m.physicalAttackers & (1u << d)) != 0;
    const bool special = m.specialDamageFrom[d] != 0 && (m.specialAttackers & (1u << d)) != 0;
    if (physical || special) {
        c->powerFactor = 20;
    }
    return 0;
}

u32 BtlCmd_ApplyTypeEffectiveness(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    if (!BattleRules_IsBattlerInBattle(s, c->attacker) || !BattleRules_IsBattlerInBattle(s, c->defender)) {
        return 0;
    }
    // Replaces the damage with the adjusted value and hands over moveResultFlags by address, so
    // the type step can add its outcome to the same flags.
    c->damage = BattleRules_ApplyTypeEffectiveness(s, c, static_cast<u32>(c->currentMove),
        static_cast<u32>(c->typeOverride), static_cast<u32>(c->attacker), static_cast<u32>(c->defender), c->damage,
        &c->moveResultFlags);
    return 0;
}

u32 BtlCmd_RollSecondaryEffect(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 chance = MoveField(c, MOVE_VALUE_EFFECT_CHANCE);
    if (Battler_GetAbility(c, static_cast<u32>(c->attacker)) == kAbilityDoublesChance) {
        // A chance of 30 becomes 60; from 50 upwards the doubled chance is at least 100 and every
        // roll passes, as the remainder ends at 99.
        chance *= 2;
    }
    if (chance == 0) {
        Debug_AssertFailed();
    }
    // Drawn before the target is looked at, so a fainted or absent target uses up the same random
    // number. A chance of 0 gets here too and never passes.
    const bool rolled = BattleSystem_Random(s) % 100u < chance;
    const bool targetStands = BattleRules_IsBattlerInBattle(s, c->effectTarget) && c->battlers[c->effectTarget].hp > 0;
    if (!rolled || !targetStands) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}

u32 BtlCmd_RollVoiceConfusion(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    bool goesOn = false;
    if (BattleRules_IsBattlerInBattle(s, c->attacker) && BattleRules_IsBattlerInBattle(s, c->defender)) {
        const u32 a = static_cast<u32>(c->attacker);
        const BattlerRecord &attacker = c->battlers[a];
        // The roll must stay last in this chain: moved forward, it would draw in cases that now
        // draw nothing and shift the later rolls.
        goesOn = attacker.species == kVoiceKind && c->battlers[c->defender].hp > 0
            && (attacker.volatileStatus & kTransformed) == 0 && IsVoiceRollSuccess(s, c, a);
    }
    // Success falls through to the next command; every failure, absent battlers included, takes
    // the branch.
    if (!goesOn) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}

u32 BtlCmd_CheckEndureItem(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    u32 b;
    if (!BattleRules_ResolveBattlerChecked(s, c, BattleScript_Read(c), &b)) {
        return 0;
    }
    const BattlerRecord &r = c->battlers[b];
    const u32 effect = Battler_GetHeldItemEffect(c, b);
    const u32 power = Battler_GetHeldItemPower(c, b, HELD_ITEM_POWER_USABLE);
    // The roll comes before the test for a fatal hit, so effect 65 draws a number even when the
    // hit would leave HP over.
    const bool holdsOn = (effect == kHoldEffectChanceEndure && BattleSystem_Random(s) % 100u < power)
        || (effect == kHoldEffectFullHpEndure && r.hp == static_cast<s32>(r.maxHp));
    // Summed in 64 bits so that a very large negative hpChange cannot overflow.
    if (holdsOn && static_cast<s64>(r.hp) + c->hpChange <= 0) {
        // Cuts the loss to leave 1 HP: with 30 HP, a change of -45 becomes -29; with 1 HP it
        // becomes 0.
        c->hpChange = 1 - r.hp;
        c->moveResultFlags |= kResultHeldOn;
    }
    return 0;
}

u32 BtlCmd_PickRandomOpponent(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    u32 b;
    if (BattleRules_ResolveBattlerChecked(s, c, BattleScript_Read(c), &b)) {
        c->defender = static_cast<s32>(BattleRules_PickRandomFoe(s, c, b));
    }
    return 0;
}
