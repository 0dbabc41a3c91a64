/*
 * Turns a move's range value into one defender, through a chain of tests in which the first match
 * returns. BattleRules_RedirectTarget works on context->defender, so it has to run once a defender
 * is stored there; when it moves the target it leaves a bit in the new defender's hit record, and
 * BattleRules_ShowRedirection later uses up that bit to start a sub-script. The move-choice half
 * rests on one per-slot test, Unusable: the mask function runs it over the four slots, and
 * BattleRules_CheckMoveUsable asks for one check at a time so that it knows which message belongs
 * to the refusal.
 */
#include "game/battle/engine/move_targets.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/entry_checks.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/turn_controller.h"

#include <algorithm>
#include <iterator>

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kRangeSpreadFoes = 0x4;
constexpr u32 kRangeSpreadAll = 0x8;
constexpr u32 kRangeRandomFoe = 0x2;
constexpr u32 kRangeFoeAtRandom = 0x80;
constexpr u32 kRangePartner = 0x100;
constexpr u32 kRangePartnerOrSelf = 0x200;
constexpr u32 kRangeRandomWhenCalled = 0x400;
// The four bits together are 0x71. They are tested as a set, so a range made of one or more of
// them and nothing else means the attacker itself.
constexpr u32 kRangeSelf = 0x10 | 0x20 | 0x1 | 0x40;

// Result bits that count as not having landed. A single one of them in moveResultFlags is enough
// to keep the redirection sub-script from running.
constexpr u32 kDidNotLand = 0x801FDA49;
constexpr u32 kRedirectSubScript = 180;

// Switch bit of a side's 64-bit counter word. The two bits above it, 21 and 22, hold the number of
// the redirecting battler and mean something only while this bit is set.
constexpr u64 kRedirectOn = 1ull << 20;

constexpr u32 kAbilityNormalize = 96;
constexpr u32 kAbilityMoldBreaker = 104;
constexpr u32 kAbilityLightningRod = 31;
constexpr u32 kAbilityStormDrain = 114;

constexpr u16 kFieldBanned[] = { 19, 340, 26, 136, 150, 393 };
constexpr u16 kBattlerBanned[] = { 105, 135, 156, 208, 234, 235, 236, 256, 456, 303, 355, 461, 361, 273 };
constexpr u16 kStagedEffects[] = { 26, 39, 75, 145, 151, 155, 255, 256, 263, 272 };
// Zero is in the list, so an empty move slot is skipped along with the named moves.
constexpr u16 kSkippedByPick[] = { 0, 118, 119, 214, 274, 382, 383 };

// Taking the array by reference keeps its length in the type, so lists of different sizes share
// this search without passing a count.
template <size_t N>
bool Listed(const u16 (&list)[N], u32 value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// The bound is tested before the record is read, so callers may pass BATTLE_NO_BATTLER straight in
// and get false.
bool HasHp(const Context *c, u32 b)
{
    return b < BATTLE_MAX_BATTLERS && c->battlers[b].hp > 0;
}

bool IsDouble(const System *s)
{
    return (s->battleType & BATTLE_BIT_DOUBLE) != 0;
}

// The foe side's redirecting battler while its redirection is on and it
// stands, else 255.
u32 Redirector(System *s, const Context *c, u32 attacker)
{
    // Flipping the low bit turns side 0 into 1 and 1 into 0; the mask on the next line keeps the
    // index inside a pair of entries.
    const u32 foeSide = BattleSystem_GetBattlerSide(s, attacker) ^ 1;
    const u64 word = c->sideCounters[foeSide & 1];
    if ((word & kRedirectOn) == 0) {
        return BATTLE_NO_BATTLER;
    }
    // For example, a word of 0x500000 has bit 20 set and yields (0x500000 >> 21) & 3 = 2, so
    // battler 2 draws the moves, provided it still has HP.
    const u32 b = static_cast<u32>((word >> 21) & 3);
    return HasHp(c, b) ? b : BATTLE_NO_BATTLER;
}

// From speedOrder position 0, the first standing battler that qualifies;
// spreadTargetIndex is left one past it, or at the count.
template <typename Qualifies>
u32 Walk(System *s, Context *c, Qualifies qualifies)
{
    const u32 count = BattleSystem_GetBattlerCount(s);
    for (u32 i = 0; i < count; i++) {
        const u32 b = c->speedOrder[i];
        if (HasHp(c, b) && qualifies(b)) {
            // A hit at position 1 stores 2 here. The position is into speedOrder and is not a
            // battler number.
            c->spreadTargetIndex = static_cast<u8>(i + 1);
            return b;
        }
    }
    c->spreadTargetIndex = static_cast<u8>(count);
    return BATTLE_NO_BATTLER;
}

// Falls back to the attacker when the partner lookup gives an index outside the records, so a
// valid attacker gives a valid result. HP is not looked at; callers that need a standing partner
// test it themselves.
u32 Partner(System *s, u32 attacker)
{
    const u32 partner = BattleSystem_GetPartner(s, attacker);
    return partner < BATTLE_MAX_BATTLERS ? partner : attacker;
}

// The stored target is signed, so negative values are ruled out before the cast; a negative or too
// large target becomes BATTLE_NO_BATTLER.
u32 ActionTarget(const Context *c, u32 attacker)
{
    const s32 target = c->actions[attacker].target;
    return target >= 0 && target < static_cast<s32>(BATTLE_MAX_BATTLERS) ? static_cast<u32>(target)
                                                                        : BATTLE_NO_BATTLER;
}

// A redirecting foe wins over chance. Otherwise a single battle has one candidate and a double
// battle two, and BATTLE_NO_BATTLER comes back when none of them has HP.
u32 RandomFoe(System *s, Context *c, u32 attacker)
{
    const u32 redirect = Redirector(s, c, attacker);
    if (redirect != BATTLE_NO_BATTLER) {
        return redirect;
    }
    if (!IsDouble(s)) {
        // In a single battle the opponents are 0 and 1, so flipping the low bit names the other
        // one.
        return HasHp(c, attacker ^ 1) ? attacker ^ 1 : BATTLE_NO_BATTLER;
    }
    const u32 first = BattleSystem_GetOpponent(s, attacker, 0);
    const u32 second = BattleSystem_GetOpponent(s, attacker, 2);
    const bool firstUp = HasHp(c, first);
    const bool secondUp = HasHp(c, second);
    // A random number is drawn only when both foes stand. Drawing it earlier would shift the
    // random sequence for whatever rolls next.
    if (firstUp && secondUp) {
        return (BattleSystem_Random(s) & 1) == 0 ? first : second;
    }
    return firstUp ? first : secondUp ? second : BATTLE_NO_BATTLER;
}

// Three sources in falling order: the redirecting foe, the target stored in the attacker's action,
// then a random foe. The stored target needs HP but its side is not tested, so a partner picked as
// the target is kept. A stored target that has fainted leads to the random pick, whose answer is
// checked for HP again.
u32 ChosenFoe(System *s, Context *c, u32 attacker)
{
    const u32 redirect = Redirector(s, c, attacker);
    if (redirect != BATTLE_NO_BATTLER) {
        return redirect;
    }
    const u32 target = ActionTarget(c, attacker);
    if (HasHp(c, target)) {
        return target;
    }
    const u32 foe = BattleRules_PickRandomFoe(s, c, attacker);
    return HasHp(c, foe) ? foe : BATTLE_NO_BATTLER;
}

// Tests one slot against the checks named by the bits, returning at the first that applies. It is
// not a pure query: the item-lock check can clear the battler's lock. The slot must be 0-3 and the
// battler in range, which the callers ensure.
bool Unusable(System *s, Context *c, u32 battler, u32 slot, u32 checks)
{
    BattlerRecord &r = c->battlers[battler];
    const u32 move = r.moves[slot];
    if ((checks & MOVE_CHECK_NO_MOVE) != 0 && move == 0) {
        return true;
    }
    if ((checks & MOVE_CHECK_NO_PP) != 0 && r.pp[slot] == 0) {
        return true;
    }
    // With disabledMove at 0, an empty slot matches here too.
    if ((checks & MOVE_CHECK_DISABLED) != 0 && move == r.disabledMove) {
        return true;
    }
    // Both halves are needed: the battler must carry bit 31 of its volatile status, and the slot
    // must hold the move it last started.
    if ((checks & MOVE_CHECK_TORMENTED) != 0 && move == c->lastMoveStarted[battler]
        && (r.volatileStatus & (1u << 31)) != 0) {
        return true;
    }
    // Refuses moves without power while value 64 is nonzero. A move past the table reads as power
    // 0, so it is refused as well.
    if ((checks & MOVE_CHECK_TAUNTED) != 0 && BattleContext_GetBattlerValue(c, battler, 64, nullptr) != 0
        && BattleContext_GetMoveField(c, move, MOVE_VALUE_POWER) == 0) {
        return true;
    }
    if ((checks & MOVE_CHECK_SEALED) != 0 && BattleRules_IsMoveSealed(s, c, battler, move)) {
        return true;
    }
    if ((checks & MOVE_CHECK_FIELD_BAN) != 0 && BattleRules_IsBannedByField(c, move)) {
        return true;
    }
    if ((checks & MOVE_CHECK_BATTLER_BAN) != 0 && BattleRules_IsBannedForBattler(c, battler, move)) {
        return true;
    }
    if ((checks & MOVE_CHECK_ITEM_LOCK) != 0) {
        const u32 hold = Battler_GetHeldItemEffect(c, battler);
        if ((hold == 55 || hold == 115 || hold == 125) && r.itemLockedMove != 0) {
            // A lock on a move the battler no longer knows is dropped. If it were kept, no slot
            // could match it and all four would be refused. With moves 10, 20, 30, 40 and a lock
            // on 20, slots 0, 2 and 3 are refused.
            if (Battler_FindMoveSlot(&r, r.itemLockedMove) == 4) {
                r.itemLockedMove = 0;
            } else if (move != r.itemLockedMove) {
                return true;
            }
        }
    }
    // The forced move has no check bit, so this test applies whatever the caller asked for; 0
    // means nothing is forced.
    return r.forcedMove != 0 && move != r.forcedMove;
}

// Pairs one check bit with the kind and id of the message that explains it.
struct Refusal {
    u32 check;
    u8 kind;
    u16 id;
};
// Row order is priority, since the first check that refuses the slot supplies the message. A move
// that is both disabled and out of PP answers 609, not 823.
constexpr Refusal kRefusals[] = {
    { MOVE_CHECK_DISABLED, 10, 609 },
    { MOVE_CHECK_TORMENTED, 2, 612 },
    { MOVE_CHECK_TAUNTED, 10, 613 },
    { MOVE_CHECK_SEALED, 10, 616 },
    { MOVE_CHECK_FIELD_BAN, 10, 1001 },
    { MOVE_CHECK_BATTLER_BAN, 34, 1057 },
    { MOVE_CHECK_ITEM_LOCK, 24, 911 },
    { MOVE_CHECK_NO_PP, 0, 823 },
};

// Clears the whole message first, so arguments a case does not set stay zero. Argument order
// differs by check and has to match what each message text expects.
void FillRefusal(Context *c, u32 battler, u32 slot, const Refusal &refusal, BattleMessage *message)
{
    *message = {};
    message->kind = refusal.kind;
    message->id = refusal.id;
    const BattlerRecord &r = c->battlers[battler];
    const s32 creature = BattleRules_GetMessageBattler(c, battler);
    const s32 move = r.moves[slot];
    switch (refusal.check) {
    case MOVE_CHECK_TORMENTED:
        message->args[0] = creature;
        break;
    case MOVE_CHECK_BATTLER_BAN:
        message->args[0] = creature;
        message->args[1] = 377;
        message->args[2] = move;
        break;
    case MOVE_CHECK_ITEM_LOCK:
        // Names the held item and the move it locks to, not the move that was refused.
        message->args[0] = r.heldItem;
        message->args[1] = r.itemLockedMove;
        break;
    case MOVE_CHECK_NO_PP:
        break;
    // Disabled, taunted, sealed and field-banned moves share this form: the battler first, then
    // the refused move.
    default:
        message->args[0] = creature;
        message->args[1] = move;
        break;
    }
}

} // namespace

u32 BattleContext_GetMoveField(const BattleContext *context, u32 move, u32 field)
{
    return move < MOVE_COUNT ? MoveData_GetRecordField(&context->aiArea.moveTable[move], field) : 0;
}

// Answers one battler for the move, or BATTLE_NO_BATTLER. A move of 0 has no record, so its range
// comes from rangeWithoutMove. A nonzero pickAfresh ignores the target stored in the attacker's
// action. The order of tests matters: the fresh form of a range has to come before its plain form,
// and a range of 0 falls through to the chosen foe.
u32 BattleRules_ChooseTarget(BattleSystem *system, BattleContext *context, u32 attacker, u32 move, u32 pickAfresh,
    u32 rangeWithoutMove)
{
    if (attacker >= BATTLE_MAX_BATTLERS) {
        return BATTLE_NO_BATTLER;
    }
    System *s = system;
    Context *c = context;
    const u32 range = move != 0 ? BattleContext_GetMoveField(c, move, MOVE_VALUE_RANGE) : rangeWithoutMove;
    const u32 side = BattleSystem_GetBattlerSide(s, attacker);
    // Spread ranges return just the first battler struck; spreadTargetIndex records how far the
    // walk got.
    if (range == kRangeSpreadFoes) {
        return Walk(s, c, [&](u32 b) { return BattleSystem_GetBattlerSide(s, b) != side; });
    }
    // Side is not compared here, so the attacker's partner can be struck.
    if (range == kRangeSpreadAll) {
        return Walk(s, c, [&](u32 b) { return b != attacker; });
    }
    if (range == kRangePartnerOrSelf && pickAfresh != 0) {
        // The battle type is tested first, so a single battle draws no random number. In a double
        // battle an even draw picks the partner, unless it has fainted.
        if (IsDouble(s) && (BattleSystem_Random(s) & 1) == 0) {
            const u32 partner = Partner(s, attacker);
            return HasHp(c, partner) ? partner : attacker;
        }
        return attacker;
    }
    // Range 0x80 goes to a random foe whatever pickAfresh says, while 0x400 needs it nonzero and
    // otherwise counts as a chosen foe.
    if ((range == kRangeRandomWhenCalled && pickAfresh != 0) || range == kRangeFoeAtRandom) {
        return BattleRules_PickRandomFoe(s, c, attacker);
    }
    // The first half keeps range 0 out, the second rejects bits outside the set: 0x10 gives the
    // attacker, 0x12 does not.
    if ((range & kRangeSelf) != 0 && (range & ~kRangeSelf) == 0) {
        return attacker;
    }
    if (range == kRangePartner) {
        return IsDouble(s) ? Partner(s, attacker) : attacker;
    }
    // Here pickAfresh is 0, since the nonzero case returned above. The stored target counts only
    // in a double battle and while it stands.
    if (range == kRangePartnerOrSelf) {
        const u32 target = ActionTarget(c, attacker);
        return IsDouble(s) && HasHp(c, target) ? target : attacker;
    }
    if (range == kRangeRandomFoe || pickAfresh != 0) {
        return RandomFoe(s, c, attacker);
    }
    return ChosenFoe(s, c, attacker);
}

// Moves context->defender onto another battler whose ability draws the move's type. It does
// nothing while the defender is unset, while a foe's side-wide redirection is on, or when the
// attacker has ability 96 or 104.
void BattleRules_RedirectTarget(BattleSystem *system, BattleContext *context, u32 attacker, u32 move)
{
    Context *c = context;
    if (c->defender < 0 || c->defender >= static_cast<s32>(BATTLE_MAX_BATTLERS) || attacker >= BATTLE_MAX_BATTLERS) {
        return;
    }
    const u32 ability = Battler_GetAbility(c, attacker);
    if (ability == kAbilityNormalize || ability == kAbilityMoldBreaker
        || Redirector(system, c, attacker) != BATTLE_NO_BATTLER) {
        return;
    }
    // A result of 0 means the move has no varying type, so the type in its table record is used.
    u32 type = Battler_GetVariableMoveType(system, c, attacker, move);
    if (type == 0) {
        type = BattleContext_GetMoveField(c, move, MOVE_VALUE_TYPE);
    }
    // Type 13 looks for ability 31 and type 11 for ability 114; 0 means no ability draws this
    // type.
    const u32 drawing = type == 13 ? kAbilityLightningRod : type == 11 ? kAbilityStormDrain : 0;
    const u32 range = BattleContext_GetMoveField(c, move, MOVE_VALUE_RANGE);
    // Ranges 0 and 0x2 strike a single foe and can be drawn; a spread move keeps its targets. The
    // ability count goes last, so it is made only when the cheaper tests leave a chance.
    if (drawing == 0 || (range != 0 && range != kRangeRandomFoe) || (c->battleFlags & (1u << 5)) != 0
        || BattleRules_CountAbility(system, c, 9, attacker, drawing) == 0) {
        return;
    }
    // The first standing holder in speed order takes the move, so with two holders the earlier one
    // wins. The attacker is skipped even if it holds the ability.
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        const u32 b = c->speedOrder[i];
        if (b == attacker || !HasHp(c, b) || Battler_GetAbility(c, b) != drawing) {
            continue;
        }
        // A holder that was already the defender gets no bit, so no redirection is shown for it.
        if (static_cast<s32>(b) != c->defender) {
            c->defender = static_cast<s32>(b);
            c->hitRecords[b].flags |= drawing == kAbilityLightningRod ? 1u << 1 : 1u << 2;
        }
        return;
    }
}

// Returns 1 when it has started the sub-script and 0 when there is nothing to show. A result bit
// that means the move did not land leaves the stored redirection bit in place.
u32 BattleRules_ShowRedirection(BattleSystem *system, BattleContext *context)
{
    (void)system;
    Context *c = context;
    if ((c->moveResultFlags & kDidNotLand) != 0 || c->defender < 0
        || c->defender >= static_cast<s32>(BATTLE_MAX_BATTLERS)) {
        return 0;
    }
    u32 &flags = c->hitRecords[c->defender].flags;
    // Bit 1 is taken before bit 2, and one call handles one bit.
    const u32 bit = (flags & (1u << 1)) != 0 ? 1u << 1 : (flags & (1u << 2)) != 0 ? 1u << 2 : 0;
    if (bit == 0) {
        return 0;
    }
    // Cleared through the reference into the hit record, so asking again does not start the
    // sub-script a second time.
    flags &= ~bit;
    BattleController_RunSubScript(c, kRedirectSubScript);
    return 1;
}

// Bit n of the result stands for slot n. Bits in startMask are kept: starting from 0x1 with slot 2
// unusable gives 0x5. A battler out of range has all four low bits set.
u32 BattleRules_GetUnusableMoves(BattleSystem *system, BattleContext *context, u32 battler, u32 startMask,
    u32 checkMask)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return startMask | 0xF;
    }
    u32 mask = startMask;
    for (u32 slot = 0; slot < 4; slot++) {
        if (Unusable(system, context, battler, slot, checkMask)) {
            mask |= 1u << slot;
        }
    }
    return mask;
}

// Returns 1 and leaves the message untouched when no row of kRefusals applies; otherwise it fills
// the message and returns 0. An out-of-range battler or slot is refused with message 823.
u32 BattleRules_CheckMoveUsable(BattleSystem *system, BattleContext *context, u32 battler, u32 slot,
    BattleMessage *message)
{
    if (battler >= BATTLE_MAX_BATTLERS || slot >= 4) {
        *message = {};
        message->id = 823;
        return 0;
    }
    for (const Refusal &refusal : kRefusals) {
        if ((BattleRules_GetUnusableMoves(system, context, battler, 0, refusal.check) & (1u << slot)) != 0) {
            FillRefusal(context, battler, slot, refusal, message);
            return 0;
        }
    }
    return 1;
}

// A move is sealed when a battler on the other side has bit 13 of its effect flags set and knows
// the same move.
bool BattleRules_IsMoveSealed(BattleSystem *system, BattleContext *context, u32 battler, u32 move)
{
    const u32 side = BattleSystem_GetBattlerSide(system, battler);
    for (u32 b = 0; b < BattleSystem_GetBattlerCount(system); b++) {
        if (BattleSystem_GetBattlerSide(system, b) == side || (context->battlers[b].battlerEffectFlags & (1u << 13)) == 0) {
            continue;
        }
        if (Battler_FindMoveSlot(&context->battlers[b], move) != 4) {
            return true;
        }
    }
    return false;
}

// One bit set among 12 to 14 of the field conditions is enough to put the list in force.
bool BattleRules_IsBannedByField(const BattleContext *context, u32 move)
{
    return (context->fieldConditions & 0x7000) != 0 && Listed(kFieldBanned, move);
}

bool BattleRules_IsBannedForBattler(BattleContext *context, u32 battler, u32 move)
{
    return BattleContext_GetBattlerValue(context, battler, 80, nullptr) != 0 && Listed(kBattlerBanned, move);
}

u32 Battler_FindMoveSlot(const BattlerRecord *battler, u32 move)
{
    for (u32 slot = 0; slot < 4; slot++) {
        if (battler->moves[slot] == move) {
            return slot;
        }
    }
    return 4;
}

// The action's choice counts from 1, so choice 3 reads moves[2]. Actions of another kind and
// choices outside 1-4 give 0.
u32 Battler_GetChosenMove(const BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return 0;
    }
    const BattleAction &a = context->actions[battler];
    if (a.kind != 1 || a.choice < 1 || a.choice > 4) {
        return 0;
    }
    return context->battlers[battler].moves[a.choice - 1];
}

// Counts up to the first empty slot, so it relies on moves being packed to the front: 33, 0, 45, 0
// counts as 1.
u32 BattleRules_CountMoves(BattleSystem *system, BattleContext *context, u32 battler)
{
    (void)system;
    u32 count = 0;
    while (battler < BATTLE_MAX_BATTLERS && count < 4 && context->battlers[battler].moves[count] != 0) {
        count++;
    }
    return count;
}

// Matches the move's effect number, not its id. A move past the table reads as effect 0, which is
// not in the list.
bool BattleRules_IsStagedEffect(const BattleContext *context, u32 move)
{
    return Listed(kStagedEffects, BattleContext_GetMoveField(context, move, MOVE_VALUE_EFFECT));
}

bool BattleRules_IsSkippedByMovePick(u32 move)
{
    return Listed(kSkippedByPick, move);
}

// One of the two type values being 7 is enough.
bool BattleRules_IsMove174WithType7(BattleContext *context, u32 move, u32 battler)
{
    return move == 174 && battler < BATTLE_MAX_BATTLERS
        && (BattleContext_GetBattlerValue(context, battler, 27, nullptr) == 7
            || BattleContext_GetBattlerValue(context, battler, 28, nullptr) == 7);
}
