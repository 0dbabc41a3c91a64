/*
 * Works through the effects that fall due as a turn closes, in three controller steps: side and
 * field effects, then 26 entries for each present battler in speed order, then delayed attacks,
 * final countdowns and one last field counter. A step stops at the first effect that starts a
 * script and returns. Its place stays in state and index fields of the context, so the next call
 * goes on from there instead of from the top. When a step runs out of work it zeroes its place and
 * sets controllerStep to the next step. The last function stands outside this chain and keeps an
 * index of its own.
 */
#include "game/battle/engine/end_of_turn.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/battler_state.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/owner_checks.h"
#include "game/battle/engine/secondary_effects.h"
#include "game/battle/engine/turn_controller.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr s32 kBattlerStep = 10;
constexpr s32 kDelayedStep = 11;
constexpr s32 kTurnEndStep = 12;
// The entry count, so an exclusive bound: entries run from 0 to 25.
constexpr u32 kLastBattlerEntry = 26;

bool Bit(u32 word, u32 bit)
{
    return (word & (1u << bit)) != 0;
}

// Callers store the share in hpChange as it is for a gain and negated for a loss.
s32 Share(u32 maxHp, s32 divisor)
{
    return BattleRules_DivideNonZero(static_cast<s32>(maxHp), divisor);
}

// Faints, replacements and the end check run first; true when one acts.
bool PendingFirst(System *s, Context *c)
{
    const s32 step = c->controllerStep;
    // The order matters: the first check that acts ends the chain, and the later ones wait for the
    // next call of the step.
    return BattleController_HandlePendingFaint(s, c, step, step, 1)
        || BattleController_HandlePendingReplacement(s, c, step, step) || BattleController_CheckBattleEnd(s, c);
}

// A counter of `bits` bits at `shift` goes down by 1, wrapping inside its
// field; the new value.
u64 CountDown(u64 *word, u32 shift, u32 bits)
{
    const u64 mask = (1ull << bits) - 1;
    // The mask drops the borrow, so neighbouring fields stay intact. With shift 2 and 3 bits, 0x0C
    // (value 3) becomes 0x08 and gives 2; a field already at 0 becomes 7, which callers see as
    // still running.
    const u64 value = ((*word >> shift) - 1) & mask;
    *word = (*word & ~(mask << shift)) | (value << shift);
    return value;
}

void Start(Context *c, u32 sub)
{
    BattleController_RunSubScript(c, sub);
}

// Step 9.

struct SideCounter {
    // Bit in the side's sideConditions that says the effect is on; its turns are kept in a
    // different word, sideCounters.
    u32 conditionBit;
    // Lowest bit of the effect's 3-bit turn field in sideCounters.
    u32 shift;
    // Move named in the message; 0 leaves msgMove as it was.
    s32 move;
    u32 sub;
};
// Indexed by the field state, so the row order is also the order in which states 0-3 run.
const SideCounter kSideCounters[4] = {
    { 0, 2, 115, 50 },
    { 1, 7, 113, 50 },
    { 6, 12, 54, 50 },
    { 3, 17, 0, 110 },
};

void NameSide(System *s, Context *c, u32 side)
{
    c->msgBattler = static_cast<s32>(BattleRules_FindFirstBattlerOfSide(s, c, side));
}

// States 0-5: the sides in turn, from fieldEffectIndex; true when one
// started its script.
bool SideState(System *s, Context *c, u32 state)
{
    while (c->fieldEffectIndex >= 0 && c->fieldEffectIndex < 2) {
        // The index moves on before any work, so after a script the next call takes up the other
        // side and does not count this one down twice.
        const u32 side = static_cast<u32>(c->fieldEffectIndex++);
        u32 &conditions = c->sideConditions[side];
        u32 sub = 0;
        if (state < 4) {
            const SideCounter &row = kSideCounters[state];
            // The counter moves only while the condition bit is set. A counter of 1 reaches 0 here
            // and ends the effect in this same pass.
            if (!Bit(conditions, row.conditionBit) || CountDown(&c->sideCounters[side], row.shift, 3) != 0) {
                continue;
            }
            conditions &= ~(1u << row.conditionBit);
            if (row.move != 0) {
                c->msgMove = row.move;
            }
            sub = row.sub;
        } else {
            // States 4 and 5 have no separate counter: the turns sit in sideConditions itself, in
            // bits 8-9 and bits 12-14. For state 4, 0x300 goes to 0x200, 0x100 and then 0, so
            // script 233 starts on the third pass.
            const u32 mask = state == 4 ? 0x300u : 0x7000u;
            if ((conditions & mask) == 0) {
                continue;
            }
            // The test above found the field non-zero, so the subtraction cannot borrow from the
            // bits above it.
            conditions -= state == 4 ? 0x100u : 0x1000u;
            if ((conditions & mask) != 0) {
                continue;
            }
            sub = state == 4 ? 233 : 250;
        }
        NameSide(s, c, side);
        Start(c, sub);
        return true;
    }
    return false;
}

// Walks the battlers in speed order and keeps fieldEffectIndex past the one it served, so several
// heals due in one turn come out one per call.
bool DelayedHealState(System *s, Context *c)
{
    while (c->fieldEffectIndex >= 0 && c->fieldEffectIndex < static_cast<s32>(BattleSystem_GetBattlerCount(s))) {
        const u32 b = c->speedOrder[c->fieldEffectIndex++] & 3;
        BattlerRecord &r = c->battlers[b];
        // The order of the tests counts: a counter of 0 is left alone, and a running one goes down
        // even for a battler without HP, whose heal is then lost when it runs out.
        if (c->delayedHealTurns[b] == 0 || --c->delayedHealTurns[b] != 0 || r.hp == 0) {
            continue;
        }
        c->msgBattler = static_cast<s32>(b);
        c->message.kind = 2;
        c->message.id = 533;
        // Two values in one argument: the battler in the low bits and the stored slot from bit 8
        // up. Battler 2 with slot 3 gives 0x302.
        c->message.args[0] = static_cast<s32>(b | (static_cast<u32>(c->delayedHealSlot[b]) << 8));
        c->hpChange = Share(r.maxHp, 2);
        Start(c, 136);
        return true;
    }
    return false;
}

struct Weather {
    // Lowest bit of the weather's two bits in fieldConditions: the upper one marks a weather
    // without a turn limit, while the lower one alone means weatherTurns counts.
    u32 pairShift;
    u16 message;
    u16 endSub;
    s32 param;
};
// Picked by field state minus 7, so states 7-10 match these rows in order.
const Weather kWeathers[4] = {
    { 0, 801, 234, 19 },
    { 2, 805, 235, 21 },
    { 4, 808, 236, 22 },
    { 6, 811, 237, 20 },
};

// Either tells that the weather goes on, through script 104, or starts its ending script. With
// weatherTurns at 2 the call leaves 1 and the message shows; at 1 it leaves 0 and endSub runs. The
// weather bits themselves are not cleared here.
bool WeatherState(Context *c, const Weather &w)
{
    const u32 pair = (c->fieldConditions >> w.pairShift) & 0x3;
    if (pair == 0) {
        return false;
    }
    const bool lasting = (pair & 0x2) != 0;
    if (!lasting) {
        // Clamped at 0, so a counted weather whose turns are already used up ends now instead of
        // wrapping.
        c->weatherTurns = c->weatherTurns > 0 ? c->weatherTurns - 1 : 0;
    }
    if (lasting || c->weatherTurns != 0) {
        c->message.kind = 0;
        c->message.id = w.message;
        Start(c, 104);
    } else {
        Start(c, w.endSub);
    }
    c->scriptParam = w.param;
    return true;
}

// One state of step 9; true when it started a script.
bool FieldState(System *s, Context *c, u32 state)
{
    switch (state) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        return SideState(s, c, state);
    case 6:
        return DelayedHealState(s, c);
    case 7:
    case 8:
    case 9:
    case 10:
        return WeatherState(c, kWeathers[state - 7]);
    case 11:
        if (!Bit(c->fieldConditions, 15)) {
            return false;
        }
        c->message.kind = 0;
        c->message.id = 813;
        c->scriptParam = 18;
        Start(c, 104);
        return true;
    case 12:
        if ((c->fieldConditions & 0x7000) == 0) {
            return false;
        }
        // Bits 12-14 hold the turns left: 0x2000 drops to 0x1000 in silence, and the pass after
        // that reaches 0 and starts script 238.
        c->fieldConditions -= 0x1000;
        if ((c->fieldConditions & 0x7000) != 0) {
            return false;
        }
        Start(c, 238);
        return true;
    default:
        return false;
    }
}

// Step 10.

u32 Value(const Context *c, u32 battler, u32 id)
{
    return BattleContext_GetBattlerValue(c, battler, id, nullptr);
}

void SetValue(Context *c, u32 battler, u32 id, u32 value)
{
    // Only the low 8 bits of the value are passed on, so counters written through here must stay
    // within 0-255.
    const u8 byte = static_cast<u8>(value);
    BattleContext_SetBattlerValue(c, battler, id, &byte);
}

// None lets the caller go straight to the next entry. Started ends the call and moves past the
// entry, while StartedAgain ends the call but keeps the entry, so that it runs again.
enum class Entry { None, Started, StartedAgain };

Entry Named(Context *c, u32 battler, u32 sub)
{
    c->msgBattler = static_cast<s32>(battler);
    Start(c, sub);
    return Entry::Started;
}

// Counter id counts down; at 0 its sub-script (0: none).
Entry Countdown(Context *c, u32 b, u32 id, u32 sub)
{
    const u32 value = Value(c, b, id);
    if (value == 0) {
        return Entry::None;
    }
    SetValue(c, b, id, value - 1);
    // The script comes in the pass that takes the counter from 1 to 0; later passes find 0 and
    // return early.
    if (value - 1 != 0 || sub == 0) {
        return Entry::None;
    }
    return Named(c, b, sub);
}

// Sets the slot only when the move is found, so callers may read it only after a true result.
bool HoldsMove(const BattlerRecord &r, u32 move, u32 *slot)
{
    for (u32 i = 0; i < 4; i++) {
        if (r.moves[i] == move) {
            *slot = i;
            return true;
        }
    }
    return false;
}

// Entry 13: sleepers wake one per script before the counter moves. A
// sleeper the script left asleep is not woken again in the same pass.
Entry Waking(System *s, Context *c, u32 b)
{
    // The record of the battler whose entry this is; the loop below looks at all battlers, this
    // one included.
    BattlerRecord &r = c->battlers[b];
    for (u32 other = 0; other < BattleSystem_GetBattlerCount(s); other++) {
        const BattlerRecord &o = c->battlers[other];
        // Passes over sleepers without HP, those with ability 43 and those already marked in
        // wokenMask. The mark is what ends the repetition, since the sleep bits may still be set
        // on the next call.
        if ((o.status & 0x7) != 0 && o.hp != 0 && Battler_GetAbility(c, other) != 43
            && (c->wokenMask & (1u << other)) == 0) {
            c->wokenMask |= static_cast<u8>(1u << other);
            c->msgBattler = static_cast<s32>(other);
            Start(c, 19);
            return Entry::StartedAgain;
        }
    }
    // Reached only when no sleeper is left to wake. Clearing the mask lets the next pass try them
    // all again.
    c->wokenMask = 0;
    // Bits 4-6 count the turns, and the caller has checked that they are not 0, so nothing is
    // borrowed. 0x30 becomes 0x20 and script 240 runs; 0x10 becomes 0 and the effect ends.
    r.volatileStatus -= 0x10;
    if (!Battler_MoveFailedThisTurn(c, b) && (r.volatileStatus & 0x70) != 0) {
        return Named(c, b, 240);
    }
    // Also reached with turns left when the battler's move failed, so the rest of the counter is
    // wiped, along with the battler's own bit (8-11) in fieldConditions.
    r.volatileStatus &= ~0x70u;
    c->fieldConditions &= ~(1u << (8 + b));
    return Named(c, b, 241);
}

// Runs one numbered entry for battler b. The numbers fix the order of the effects: the heals of
// entries 0 and 1, for instance, read value 80 before entry 21 counts it down, so its last turn
// still counts for them.
Entry BattlerEntry(System *s, Context *c, u32 b, u32 entry)
{
    BattlerRecord &r = c->battlers[b];
    const bool hp = r.hp != 0;
    const bool hurt = r.hp < static_cast<s32>(r.maxHp);
    switch (entry) {
    case 0:
        if (!Bit(r.battlerEffectFlags, 10) || !hp || !hurt) {
            return Entry::None;
        }
        // A non-zero value 80 swaps the healing script for 239; entry 1 does the same.
        return Named(c, b, Value(c, b, 80) != 0 ? 239 : 137);
    case 1:
        if (!Bit(r.battlerEffectFlags, 24) || !hp || !hurt) {
            return Entry::None;
        }
        if (Value(c, b, 80) != 0) {
            return Named(c, b, 239);
        }
        c->msgMove = 392;
        c->hpChange = Share(r.maxHp, 16);
        return Named(c, b, 169);
    case 2:
        return BattleRules_RunTurnEndAbility(s, c, b) ? Entry::Started : Entry::None;
    case 3:
        return Battler_RunHeldItemHpStatusCheck(s, c, b) ? Entry::Started : Entry::None;
    case 4:
        return Battler_RunTurnEndHealItem(s, c, b) ? Entry::Started : Entry::None;
    case 5: {
        // Bits 0-1 name the battler on the other end and bit 2 says the link exists, which is why
        // battler 0 is a valid source. The entry needs both battlers to have HP.
        const u32 source = r.battlerEffectFlags & 0x3;
        if (!Bit(r.battlerEffectFlags, 2) || source >= BattleSystem_GetBattlerCount(s) || c->battlers[source].hp == 0
            || Battler_GetAbility(c, b) == 98 || !hp) {
            return Entry::None;
        }
        c->selectedBattler = static_cast<s32>(source);
        c->msgBattler2 = static_cast<s32>(b);
        Start(c, 69);
        return Entry::Started;
    }
    case 6:
        if (!Bit(r.status, 3) || !hp) {
            return Entry::None;
        }
        c->hpChange = -Share(r.maxHp, 8);
        return Named(c, b, 23);
    case 7: {
        if (!Bit(r.status, 7) || !hp) {
            return Entry::None;
        }
        // Bits 8-11 count the turns and go up before the damage is worked out, stopping at 15 so
        // that they never spill into bit 12. With 160 max HP and a plain division, the first pass
        // takes 10, the second 20, and from the fifteenth on 150.
        u32 turns = (r.status >> 8) & 0xF;
        if (turns != 15) {
            turns++;
            r.status = (r.status & ~0xF00u) | (turns << 8);
        }
        c->hpChange = -(Share(r.maxHp, 16) * static_cast<s32>(turns));
        return Named(c, b, 23);
    }
    case 8:
        return Bit(r.status, 4) && hp ? Named(c, b, 26) : Entry::None;
    case 9:
        if (!Bit(r.volatileStatus, 27) || !hp) {
            return Entry::None;
        }
        // The effect lasts only as long as the sleep: once the sleep bits are 0 its flag is
        // dropped without a script.
        if ((r.status & 0x7) == 0) {
            r.volatileStatus &= ~(1u << 27);
            return Entry::None;
        }
        return Named(c, b, 94);
    case 10:
        return Bit(r.volatileStatus, 28) && hp ? Named(c, b, 98) : Entry::None;
    case 11:
        if ((r.volatileStatus & 0xE000) == 0 || !hp) {
            return Entry::None;
        }
        // Bits 13-15 count the turns. 0x4000 becomes 0x2000 and the battler loses a sixteenth; the
        // pass that reaches 0 starts the ending script 60 and takes no HP.
        r.volatileStatus -= 0x2000;
        c->msgMove = static_cast<s32>(Value(c, b, 94));
        if ((r.volatileStatus & 0xE000) == 0) {
            return Named(c, b, 60);
        }
        c->hpChange = -Share(r.maxHp, 16);
        return Named(c, b, 59);
    case 12:
        // Written before the tests, so scriptParam changes even when the entry does nothing.
        c->scriptParam = static_cast<s32>(BattleRules_CountAbility(s, c, 4, b, 123));
        if ((r.status & 0x7) == 0 || Battler_GetAbility(c, b) == 98 || !hp || c->scriptParam == 0) {
            return Entry::None;
        }
        c->hpChange = -Share(r.maxHp, 8);
        c->battleFlags |= 1u << 6;
        return Named(c, b, 263);
    case 13:
        return (r.volatileStatus & 0x70) != 0 ? Waking(s, c, b) : Entry::None;
    case 14:
        if ((r.volatileStatus & 0xC00) == 0) {
            return Entry::None;
        }
        // Bits 10-11 count the turns. A failed move wipes them and nothing follows; otherwise the
        // pass that reaches 0 starts script 51, unless the battler is already asleep.
        r.volatileStatus -= 0x400;
        if (Battler_MoveFailedThisTurn(c, b)) {
            r.volatileStatus &= ~0xC00u;
            return Entry::None;
        }
        if ((r.volatileStatus & 0xC00) != 0 || (r.status & 0x7) != 0) {
            return Entry::None;
        }
        c->effectTarget = static_cast<s32>(b);
        Start(c, 51);
        return Entry::Started;
    case 15: {
        if (r.disabledMove == 0) {
            return Entry::None;
        }
        u32 slot;
        if (!HoldsMove(r, r.disabledMove, &slot)) {
            // The battler no longer has the move, so the counter is zeroed and the effect ends in
            // this same pass.
            SetValue(c, b, 61, 0);
        }
        // Tested before the decrement, unlike in Countdown: a counter of 2 goes to 1, then to 0,
        // and only the third pass ends the effect.
        if (Value(c, b, 61) == 0) {
            r.disabledMove = 0;
            return Named(c, b, 72);
        }
        SetValue(c, b, 61, Value(c, b, 61) - 1);
        return Entry::None;
    }
    case 16: {
        if (r.forcedMove == 0) {
            return Entry::None;
        }
        u32 slot;
        // The slot is read only after HoldsMove has found one. A forced move without PP left ends
        // the effect just as a missing move does.
        if (!HoldsMove(r, r.forcedMove, &slot) || r.pp[slot] == 0) {
            SetValue(c, b, 62, 0);
        }
        if (Value(c, b, 62) == 0) {
            r.forcedMove = 0;
            return Named(c, b, 74);
        }
        SetValue(c, b, 62, Value(c, b, 62) - 1);
        return Entry::None;
    }
    case 17:
        // A turn counter in bits 3-4 that runs out without a script.
        if ((r.battlerEffectFlags & 0x18) != 0) {
            r.battlerEffectFlags -= 0x8;
        }
        return Entry::None;
    case 18:
        if (Value(c, b, 63) != 0) {
            SetValue(c, b, 63, Value(c, b, 63) - 1);
            if (Value(c, b, 63) == 0) {
                // The flag goes in the pass that takes the counter to 0, and no script tells of
                // it.
                r.battlerEffectFlags &= ~(1u << 9);
            }
        }
        return Entry::None;
    case 19:
        return Countdown(c, b, 64, 288);
    case 20:
        return Countdown(c, b, 79, 242);
    case 21:
        return Countdown(c, b, 80, 243);
    case 22:
        return Countdown(c, b, 81, 244);
    case 23:
        if ((r.battlerEffectFlags & 0x1800) == 0) {
            return Entry::None;
        }
        // Bits 11-12 count the turns; script 18 starts in the pass that empties them, with the
        // battler as the target.
        r.battlerEffectFlags -= 0x800;
        if ((r.battlerEffectFlags & 0x1800) != 0) {
            return Entry::None;
        }
        c->effectTarget = static_cast<s32>(b);
        c->effectSource = 4;
        Start(c, 18);
        return Entry::Started;
    case 24: {
        u32 sub = 0;
        if (!Battler_GetHeldItemHpStatusScript(s, c, b, &sub) || sub == 0) {
            return Entry::None;
        }
        return Named(c, b, sub);
    }
    case 25:
        return Battler_RunTurnEndStatusItem(s, c, b) ? Entry::Started : Entry::None;
    default:
        return Entry::None;
    }
}

// Step 11.

bool DelayedAttacks(System *s, Context *c)
{
    while (c->delayedEffectIndex >= 0 && c->delayedEffectIndex < static_cast<s32>(BattleSystem_GetBattlerCount(s))) {
        const u32 b = c->actionOrder[c->delayedEffectIndex++] & 3;
        // An absent battler is passed over before the decrement, so its counter stands still until
        // it is back.
        if ((c->absentMask & (1u << b)) != 0 || c->delayedAttackTurns[b] == 0) {
            continue;
        }
        // The counter goes down before the HP test, so an attack that falls due on a battler
        // without HP is used up with no script, and the side's bit 4 is then not cleared here.
        if (--c->delayedAttackTurns[b] != 0 || c->battlers[b].hp == 0) {
            continue;
        }
        c->sideConditions[BattleSystem_GetBattlerSide(s, b) & 1] &= ~(1u << 4);
        c->message.kind = 10;
        c->message.id = 475;
        c->message.args[0] = BattleRules_GetMessageBattler(c, b);
        c->message.args[1] = c->delayedAttackMove[b];
        c->msgBattler = static_cast<s32>(b);
        c->selectedBattler = c->delayedAttackUser[b];
        c->msgMove = c->delayedAttackMove[b];
        // The damage was stored beforehand and is taken as it is; nothing is worked out again at
        // this point.
        c->hpChange = c->delayedAttackDamage[b];
        Start(c, 121);
        return true;
    }
    return false;
}

bool FinalCountdowns(System *s, Context *c)
{
    while (c->delayedEffectIndex >= 0 && c->delayedEffectIndex < static_cast<s32>(BattleSystem_GetBattlerCount(s))) {
        const u32 b = c->actionOrder[c->delayedEffectIndex++] & 3;
        BattlerRecord &r = c->battlers[b];
        if ((c->absentMask & (1u << b)) != 0 || !Bit(r.battlerEffectFlags, 5)) {
            continue;
        }
        // The number is shown before it goes down: from 3, the passes show 3, 2 and 1, and the
        // fourth shows 0 and takes all remaining HP.
        const u32 left = Value(c, b, 66);
        if (left != 0) {
            c->msgNumber = static_cast<s32>(left);
            SetValue(c, b, 66, left - 1);
        } else {
            r.battlerEffectFlags &= ~(1u << 5);
            c->msgNumber = 0;
            c->hpChange = -r.hp;
            c->battleFlags |= 1u << 6;
        }
        c->msgBattler = static_cast<s32>(b);
        Start(c, 102);
        return true;
    }
    return false;
}

} // namespace

void BattleController_FieldEffects(System *s, Context *c)
{
    // Runs on every call, so the results of the script started last time are settled before the
    // next effect. The place in the context is untouched if this acts.
    if (PendingFirst(s, c)) {
        return;
    }
    while (c->fieldEffectState >= 0 && c->fieldEffectState < 13) {
        const u32 state = static_cast<u32>(c->fieldEffectState);
        const bool started = FieldState(s, c, state);
        // The side and battler states go on with their next entry; the
        // field states run once.
        if (!started || state >= 7) {
            c->fieldEffectState++;
            c->fieldEffectIndex = 0;
        }
        // Comes after the state has moved on, so the next call does not run a finished state
        // again.
        if (started) {
            BattleChannel_SendClearMessage(s);
            return;
        }
    }
    c->fieldEffectState = 0;
    c->fieldEffectIndex = 0;
    c->controllerStep = kBattlerStep;
}

void BattleController_BattlerEffects(System *s, Context *c)
{
    if (PendingFirst(s, c)) {
        return;
    }
    while (c->battlerEffectIndex >= 0 && c->battlerEffectIndex < static_cast<s32>(BattleSystem_GetBattlerCount(s))) {
        const u32 b = c->speedOrder[c->battlerEffectIndex] & 3;
        // An absent battler has none of its entries run, so its counters in them stay as they are.
        if ((c->absentMask & (1u << b)) == 0) {
            while (c->battlerEffectState >= 0 && c->battlerEffectState < static_cast<s32>(kLastBattlerEntry)) {
                const u32 entry = static_cast<u32>(c->battlerEffectState);
                const Entry result = BattlerEntry(s, c, b, entry);
                // Entry 13 keeps its number while it wakes sleepers one by one; moving on here
                // would skip its own countdown.
                if (result != Entry::StartedAgain) {
                    c->battlerEffectState++;
                }
                if (result != Entry::None) {
                    BattleChannel_SendClearMessage(s);
                    return;
                }
            }
        }
        c->battlerEffectState = 0;
        c->battlerEffectIndex++;
    }
    c->battlerEffectState = 0;
    c->battlerEffectIndex = 0;
    c->controllerStep = kDelayedStep;
}

void BattleController_DelayedEffects(System *s, Context *c)
{
    // Only pending faints are handled first here; the replacement and battle-end checks of the two
    // earlier steps are not made.
    if (BattleController_HandlePendingFaint(s, c, c->controllerStep, c->controllerStep, 1)) {
        return;
    }
    BattleChannel_SendClearMessage(s);
    switch (c->delayedEffectState) {
    case 0:
        if (DelayedAttacks(s, c)) {
            return;
        }
        // The index goes back to 0 because both passes share it; without this the countdowns would
        // start past the last battler.
        c->delayedEffectState = 1;
        c->delayedEffectIndex = 0;
        [[fallthrough]];
    case 1:
        if (FinalCountdowns(s, c)) {
            return;
        }
        c->delayedEffectState = 2;
        c->delayedEffectIndex = 0;
        [[fallthrough]];
    default:
        if ((c->fieldConditions & 0x70000) != 0) {
            // Bits 16-18 count the turns, and the old value is kept because the subtraction turns
            // 1 into 0. The script's return leaves the state at 2, so the next call finds the bits
            // empty and closes the step.
            const u32 was = (c->fieldConditions >> 16) & 0x7;
            c->fieldConditions -= 0x10000;
            if (was == 1) {
                Start(c, 251);
                return;
            }
        }
        break;
    }
    c->delayedEffectState = 0;
    c->delayedEffectIndex = 0;
    c->controllerStep = kTurnEndStep;
}

// Looks for a battler that had at least one of four flags in the previous set and has none of them
// now, and starts script 287 for it. A battler that lost one but keeps another is passed over. A
// true result means a script started and more battlers may follow; false means the walk is done
// and the index is back at 0.
u32 BattleController_EndEffectFlags(System *s, Context *c)
{
    constexpr u32 kMask = (1u << 6) | (1u << 7) | (1u << 18) | (1u << 29);
    while (c->statusEndIndex >= 0 && c->statusEndIndex < static_cast<s32>(BattleSystem_GetBattlerCount(s))) {
        const u32 b = static_cast<u32>(c->statusEndIndex++);
        BattlerRecord &r = c->battlers[b];
        if ((r.battlerEffectFlags & kMask) == 0 && (r.battlerEffectFlagsPrev & kMask) != 0) {
            // Clearing the old flags keeps the same loss from being told twice.
            r.battlerEffectFlagsPrev &= ~kMask;
            c->msgBattler = static_cast<s32>(b);
            Start(c, 287);
            return true;
        }
    }
    c->statusEndIndex = 0;
    return false;
}
