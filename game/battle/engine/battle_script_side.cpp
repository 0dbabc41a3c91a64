/*
 * Raises, reads and removes conditions held by one side of the battle, and works out the HP that
 * hazards and weather cost or restore. Most commands step past the opcode, read their operands,
 * resolve a battler, then update a bit in sideConditions along with its field in sideCounters. HP
 * is not touched here: amounts are left in hpChange, negative for loss, with message values beside
 * them. All handlers return 0, so a script learns of failure through the jump taken by its offset
 * operand or through the context fields.
 */
#include "game/battle/engine/battle_script_side.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/type_chart.h"

#include <cstdint>
#include <iterator>

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kResultFailed = 0x40;
constexpr u32 kMoveFailed = 1u << 0;
constexpr u32 kRain = 0x3;
constexpr u32 kSandstorm = 0xC;
constexpr u32 kSun = 0x30;
constexpr u32 kHail = 0xC0;
// The four weather masks above together make 0xFF; this adds bit 15, a weather with no mask of its
// own here.
constexpr u32 kAnyWeather = 0x80FF;
constexpr u32 kWeatherDamageHidden = (1u << 7) | (1u << 18);
constexpr u32 kScreenHoldEffect = 97;
// Shifts from here to kRedirectOn are positions in the 64-bit sideCounters word, while the Bit
// constants below index sideConditions. The two numberings are independent.
constexpr u32 kSpikesShift = 32;
constexpr u32 kToxicShift = 34;
constexpr u32 kRedirectOn = 20;
constexpr u32 kSpikesBit = 2;
constexpr u32 kToxicBit = 10;
constexpr u32 kStoneBit = 7;
constexpr u32 kRockType = 5;
constexpr u32 kPoisonType = 3;

// A guard or screen: its condition bit, where its turns and battler sit,
// and its messages (two battlers standing, else one; 0 for none).
struct Guard {
    // Index into sideConditions, whereas the two shifts below are positions in sideCounters.
    u32 bit;
    u32 turnsShift;
    u32 battlerShift;
    u16 messageBoth;
    u16 messageOne;
};

constexpr Guard kScreenA { 0, 2, 0, 196, 194 };
constexpr Guard kScreenB { 1, 7, 5, 192, 190 };
constexpr Guard kStatGuard { 6, 12, 10, 0, 0 };
constexpr Guard kStatusGuard { 3, 17, 15, 198, 198 };

s32 ReadOffset(Context *c)
{
    return static_cast<s32>(BattleScript_Read(c));
}

// Moves the script by an offset already read, so the jump counts from the word after that operand.
// Returning 0 lets callers end with it in one statement.
u32 Branch(Context *c, s32 offset)
{
    BattleScript_Skip(c, offset);
    return 0;
}

// Masking to one bit keeps the result a valid index for the per-side arrays and lets callers reach
// the other side with ^ 1.
u32 SideOf(System *s, u32 battler)
{
    return BattleSystem_GetBattlerSide(s, battler) & 1;
}

// Shifts before narrowing, so fields in the high word, such as toxic layers at 34, survive the
// cast. Width must stay below 32.
u32 GetField(u64 word, u32 shift, u32 width)
{
    return static_cast<u32>(word >> shift) & ((1u << width) - 1);
}

// Replaces one field and keeps its neighbours. The 64-bit one is needed because shifts reach 34,
// and the final mask stops an oversized value spilling over: 9 in a three-bit field is stored as
// 1.
void SetField(u64 *word, u32 shift, u32 width, u32 value)
{
    const u64 mask = ((u64 { 1 } << width) - 1) << shift;
    *word = (*word & ~mask) | ((u64 { value } << shift) & mask);
}

// One living battler with ability 13 or 76, on either side, is enough; the weather bits themselves
// stay set.
bool WeatherSuppressed(System *s, Context *c)
{
    return BattleRules_CountAbility(s, c, ABILITY_COUNT_ALL_LIVING, 0, 13) != 0
        || BattleRules_CountAbility(s, c, ABILITY_COUNT_ALL_LIVING, 0, 76) != 0;
}

u32 TypeOf(Context *c, u32 battler, u32 id)
{
    return BattleContext_GetBattlerValue(c, battler, id, nullptr);
}

s32 Share(u32 maxHp, s32 divisor)
{
    return BattleRules_DivideNonZero(static_cast<s32>(maxHp), divisor);
}

// Commands 81, 82, 83 and 113 after their offset.
u32 RaiseGuard(System *s, Context *c, const Guard &guard, s32 offset)
{
    u32 a;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a)) {
        return Branch(c, offset);
    }
    const u32 side = SideOf(s, a);
    // A guard already up fails the move and keeps its remaining turns; raising it again does not
    // refresh them.
    if ((c->sideConditions[side] & (1u << guard.bit)) != 0) {
        c->moveResultFlags |= kResultFailed;
        return Branch(c, offset);
    }
    c->sideConditions[side] |= 1u << guard.bit;
    u32 turns = 5;
    // The guard is recognised by address, so callers must pass the constant itself; a copy would
    // miss the item bonus here and the status guard's message below.
    if (&guard == &kScreenB && Battler_GetHeldItemEffect(c, a) == kScreenHoldEffect) {
        // The counter is three bits wide: a large bonus wraps.
        turns = (5 + Battler_GetHeldItemPower(c, a, HELD_ITEM_POWER_USABLE)) & 7;
    }
    SetField(&c->sideCounters[side], guard.turnsShift, 3, turns);
    SetField(&c->sideCounters[side], guard.battlerShift, 2, a);
    // The stat guard carries no message ids, so it leaves before c->message is reset and any
    // earlier message stays in place.
    if (guard.messageOne == 0) {
        return 0;
    }
    c->message = {};
    if (&guard == &kStatusGuard) {
        c->message.kind = 1;
        c->message.args[0] = BattleRules_GetMessageBattler(c, a);
        c->message.id = guard.messageOne;
        return 0;
    }
    c->message.kind = 20;
    c->message.args[0] = c->currentMove;
    c->message.args[1] = BattleRules_GetMessageBattler(c, a);
    const bool both = BattleRules_CountLivingBattlers(s, c, 1, a) == 2;
    c->message.id = both ? guard.messageBoth : guard.messageOne;
    return 0;
}

// Commands 104 and 159: one more layer on the foes' side, up to the limit.
u32 AddLayer(System *s, Context *c, u32 shift, u32 bit, u32 limit)
{
    const s32 offset = ReadOffset(c);
    u32 a;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a)) {
        return Branch(c, offset);
    }
    // The layers lie on the side opposite the user, hence ^ 1. Holding a reference lets the new
    // count be written back to the same word.
    u64 &word = c->sideCounters[SideOf(s, a) ^ 1];
    const u32 layers = GetField(word, shift, 2);
    // At the limit the failure is recorded in the user's hit record, not in moveResultFlags as the
    // guards do. Limits must not exceed 3, the most a two-bit field holds.
    if (layers >= limit) {
        c->hitRecords[a].flags |= kMoveFailed;
        return Branch(c, offset);
    }
    c->sideConditions[SideOf(s, a) ^ 1] |= 1u << bit;
    SetField(&word, shift, 2, layers + 1);
    return 0;
}

// Command 109's status kinds for the ability that cures in the rain.
u32 StatusKind(u32 status)
{
    // Tests run in order and the first match wins, so a word with several groups set gives one
    // kind: 0x88 gives 1, 0x10 gives 2, 0x20 matches none and gives 4.
    if ((status & 0x7) != 0) {
        return 0;
    }
    if ((status & 0xF88) != 0) {
        return 1;
    }
    if ((status & 0x10) != 0) {
        return 2;
    }
    if ((status & 0x40) != 0) {
        return 3;
    }
    return 4;
}

} // namespace

u32 BtlCmd_SetScreenB(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    return RaiseGuard(s, c, kScreenB, ReadOffset(c));
}

u32 BtlCmd_SetScreenA(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    return RaiseGuard(s, c, kScreenA, ReadOffset(c));
}

u32 BtlCmd_SetStatGuard(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    return RaiseGuard(s, c, kStatGuard, ReadOffset(c));
}

u32 BtlCmd_SetStatusGuard(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    return RaiseGuard(s, c, kStatusGuard, ReadOffset(c));
}

u32 BtlCmd_AddSpikesLayer(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    return AddLayer(s, c, kSpikesShift, kSpikesBit, 3);
}

u32 BtlCmd_AddToxicLayer(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    return AddLayer(s, c, kToxicShift, kToxicBit, 2);
}

u32 BtlCmd_ComputeSpikesDamage(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = BattleScript_Read(c);
    const s32 offset = ReadOffset(c);
    u32 b;
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &b)) {
        return Branch(c, offset);
    }
    const u32 layers = GetField(c->sideCounters[SideOf(s, b)], kSpikesShift, 2);
    // With no layers or a fainted battler the script jumps and hpChange keeps its old value.
    if (layers == 0 || c->battlers[b].hp <= 0) {
        return Branch(c, offset);
    }
    // The divisor falls by 2 per layer: 8, 6, then 4. For 240 maximum HP that is -30, -40 or -60.
    c->hpChange = BattleRules_DivideNonZero(-static_cast<s32>(c->battlers[b].maxHp), static_cast<s32>(10 - 2 * layers));
    return 0;
}

u32 BtlCmd_ComputeWeatherEndOfTurn(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = BattleScript_Read(c);
    // Both results are cleared before any early return, so a battler the weather leaves alone
    // cannot inherit an amount from a previous one.
    c->scriptParam = 0;
    c->hpChange = 0;
    u32 b;
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &b) || WeatherSuppressed(s, c)) {
        return 0;
    }
    const BattlerRecord &r = c->battlers[b];
    const u32 t1 = TypeOf(c, b, 27);
    const u32 t2 = TypeOf(c, b, 28);
    const u32 ability = Battler_GetAbility(c, b);
    const s32 hp = r.hp;
    const s32 max = static_cast<s32>(r.maxHp);
    // Damage needs this flag, and so does the hail healing; the rain effects below test HP alone.
    const bool exposed = hp > 0 && (r.battlerEffectFlags & kWeatherDamageHidden) == 0;
    const u32 weather = c->fieldConditions;
    auto hasType = [&](u32 type) { return t1 == type || t2 == type; };
    // Types 5, 8 and 4 in either slot, or ability 8, prevent the sandstorm loss of a sixteenth.
    if ((weather & kSandstorm) != 0 && !hasType(5) && !hasType(8) && !hasType(4) && ability != 8 && exposed) {
        c->msgMove = 201;
        c->hpChange = BattleRules_DivideNonZero(-max, 16);
    }
    if ((weather & kSun) != 0 && exposed && (ability == 87 || ability == 94)) {
        c->hpChange = BattleRules_DivideNonZero(-max, 8);
        // scriptParam 2 marks ability 94 for the script; ability 87 takes the same eighth but
        // leaves it 0.
        if (ability == 94) {
            c->scriptParam = 2;
        }
    }
    if ((weather & kHail) != 0 && exposed) {
        // Ability 115 turns hail into healing, and at full HP gets nothing; it must be tested
        // first or it would fall into the damage case.
        if (ability == 115) {
            if (hp < max) {
                c->hpChange = BattleRules_DivideNonZero(max, 16);
            }
        } else if (!hasType(15) && ability != 81) {
            c->msgMove = 258;
            c->hpChange = BattleRules_DivideNonZero(-max, 16);
        }
    }
    // Everything after this point applies in rain only. With 160 maximum HP, ability 44 restores
    // 10 and ability 87 restores 20.
    if ((weather & kRain) == 0) {
        return 0;
    }
    if (ability == 44 && hp > 0 && hp < max) {
        c->hpChange = BattleRules_DivideNonZero(max, 16);
    }
    if (ability == 87 && hp > 0 && hp < max) {
        c->hpChange = BattleRules_DivideNonZero(max, 8);
    }
    // Curing changes no HP: scriptParam 1 signals it and msgNumber carries the kind. The status
    // itself is not cleared here.
    if (ability == 93 && hp > 0 && (r.status & 0xFF) != 0) {
        c->msgNumber = static_cast<s32>(StatusKind(r.status));
        c->scriptParam = 1;
    }
    return 0;
}

u32 BtlCmd_ClearOneHazard(System *s, Context *c)
{
    // The command stays on its opcode while something is left to clear: its
    // sub-scripts return here and it looks again.
    u32 a;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a)) {
        BattleScript_Skip(c, 1);
        return 0;
    }
    BattlerRecord &r = c->battlers[a];
    // Each pass removes one thing and then calls a sub-script. The state must be cleared before
    // the call, or the next pass would find it again and the command would not end.
    if ((r.volatileStatus & 0xE000) != 0) {
        r.volatileStatus &= ~0xE000u;
        c->msgBattler = static_cast<s32>((r.counterWordB >> 6) & 3);
        c->msgMove = r.scriptHalfWord;
        BattleScript_Call(c, BATTLE_SCRIPT_SUB_ARCHIVE, 116);
        return 0;
    }
    const u32 side = SideOf(s, a);
    u64 &counters = c->sideCounters[side];
    u32 &conditions = c->sideConditions[side];
    u32 named;
    // Checked in fixed order, one per pass. With two spikes layers and the stone hazard, the first
    // pass drops both layers and names 191, the second names 446, and the third skips the opcode.
    if ((r.battlerEffectFlags & 0x4) != 0) {
        r.battlerEffectFlags &= ~0x7u;
        named = 73;
    } else if (GetField(counters, kSpikesShift, 2) != 0) {
        SetField(&counters, kSpikesShift, 2, 0);
        conditions &= ~(1u << kSpikesBit);
        named = 191;
    } else if (GetField(counters, kToxicShift, 2) != 0) {
        SetField(&counters, kToxicShift, 2, 0);
        conditions &= ~(1u << kToxicBit);
        named = 390;
    } else if ((conditions & (1u << kStoneBit)) != 0) {
        // The stone hazard has no layers, so its condition bit is its whole state.
        conditions &= ~(1u << kStoneBit);
        named = 446;
    } else {
        BattleScript_Skip(c, 1);
        return 0;
    }
    c->msgMove = static_cast<s32>(named);
    BattleScript_Call(c, BATTLE_SCRIPT_SUB_ARCHIVE, 117);
    return 0;
}

u32 BtlCmd_ComputeWeatherHealAmount(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    u32 a;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a)) {
        return 0;
    }
    const u32 max = c->battlers[a].maxHp;
    // Suppressed weather counts as none and gives the half below. For 300 maximum HP: sun 200,
    // other weather 75, none 150.
    if ((c->fieldConditions & kAnyWeather) != 0 && !WeatherSuppressed(s, c)) {
        if ((c->fieldConditions & kSun) != 0) {
            // Multiplying in 64 bits and capping at INT32_MAX keeps the signed argument from
            // overflowing; 20 over 30 is two thirds.
            const u64 scaled = static_cast<u64>(max) * 20;
            c->hpChange = BattleRules_DivideNonZero(static_cast<s32>(scaled > INT32_MAX ? INT32_MAX : scaled), 30);
        } else {
            c->hpChange = Share(max, 4);
        }
        return 0;
    }
    c->hpChange = static_cast<s32>(max / 2);
    return 0;
}

u32 BtlCmd_SetRedirection(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    u32 a;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a)) {
        return 0;
    }
    u64 &word = c->sideCounters[SideOf(s, a)];
    // A later user on the same side simply replaces the earlier one, as there is no check or
    // failure jump. The battler occupies the two bits above the flag.
    SetField(&word, kRedirectOn, 1, 1);
    SetField(&word, kRedirectOn + 1, 2, a);
    return 0;
}

u32 BtlCmd_BreakScreens(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 d;
    if (!BattleRules_GetNamedBattler(s, c->defender, &d)) {
        return Branch(c, offset);
    }
    const u32 side = SideOf(s, d);
    if ((c->sideConditions[side] & 0x3) == 0) {
        return Branch(c, offset);
    }
    // 0x3 covers the condition bits of both screens, so one standing screen is enough and both go.
    // Turns are zeroed as well; the battler fields keep their old values.
    c->sideConditions[side] &= ~0x3u;
    SetField(&c->sideCounters[side], kScreenA.turnsShift, 3, 0);
    SetField(&c->sideCounters[side], kScreenB.turnsShift, 3, 0);
    return 0;
}

u32 BtlCmd_ApplyToxicLayersOnEntry(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = BattleScript_Read(c);
    const s32 offset = ReadOffset(c);
    u32 b;
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &b)) {
        return Branch(c, offset);
    }
    const u32 side = SideOf(s, b);
    const u32 layers = GetField(c->sideCounters[side], kToxicShift, 2);
    if (layers == 0) {
        return Branch(c, offset);
    }
    // The layer count is handed to the script in scratchValue, and the layers stay on the side
    // unless the poison test below removes them.
    c->scratchValue = layers;
    c->effectSource = 6;
    c->effectTarget = static_cast<s32>(b);
    // The types tested are the switching battler's, as the scripts pass it.
    u32 entering;
    if (BattleRules_GetNamedBattler(s, c->switchingBattler, &entering)
        && (TypeOf(c, entering, 27) == kPoisonType || TypeOf(c, entering, 28) == kPoisonType)) {
        // A poison type absorbs all layers at once, and the zero in scratchValue tells the script
        // that none apply.
        SetField(&c->sideCounters[side], kToxicShift, 2, 0);
        c->sideConditions[side] &= ~(1u << kToxicBit);
        c->scratchValue = 0;
    }
    return 0;
}

u32 BtlCmd_ComputeStoneHazardDamage(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = BattleScript_Read(c);
    const s32 offset = ReadOffset(c);
    u32 b;
    // The order matters: b is read only once the selector has resolved.
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &b)
        || (c->sideConditions[SideOf(s, b)] & (1u << kStoneBit)) == 0 || c->battlers[b].hp <= 0) {
        return Branch(c, offset);
    }
    const u32 e = BattleRules_GetMatchupScore(kRockType, TypeOf(c, b, 27), TypeOf(c, b, 28));
    const u32 divisor = BattleRules_GetStoneHazardDivisor(e);
    // A zero divisor means no damage and must leave before the division. Otherwise, for 320
    // maximum HP, a score of 40 divides by 8 and gives -40.
    if (divisor == 0) {
        return Branch(c, offset);
    }
    c->hpChange = BattleRules_DivideNonZero(-static_cast<s32>(c->battlers[b].maxHp), static_cast<s32>(divisor));
    return 0;
}

u32 BtlCmd_JumpIfWeatherSuppressed(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    return WeatherSuppressed(s, c) ? Branch(c, offset) : 0;
}

u32 BattleRules_GetStoneHazardDivisor(u32 effectiveness)
{
    // Each listed case equals 320 divided by the effectiveness, so doubling the score doubles the
    // damage.
    switch (effectiveness) {
    case 10: return 32;
    case 20: return 16;
    case 40: return 8;
    case 80: return 4;
    case 160: return 2;
    default:
        // 0 is immune; any other value (a chart this battle cannot have)
        // takes nothing either.
        return 0;
    }
}
