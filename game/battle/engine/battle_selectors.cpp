/*
 * Turns the codes that scripts use for battlers into battler indexes, and the operand words of a
 * message command into message arguments. For a message, BattleScript_ReadMessageOperands first
 * pulls the words from the script; BattleScript_BuildMessage then converts them one by one,
 * following a string of letters chosen by the message's kind. Battlers are resolved from the
 * context at the time of the call, so the context words must be set before the message is built.
 * Converting an item or ability operand also records it as shown in the AI's state.
 */
#include "game/battle/engine/battle_selectors.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/system/frame/debug_assert.h"

namespace {

// A negative word turns into a huge index, which later tests against the battler count refuse.
u32 Word(s32 value)
{
    return static_cast<u32>(value);
}

// The lowest battler index the test holds for, else the count.
template <typename Test>
u32 Lowest(BattleSystem *system, Test test)
{
    const u32 count = BattleSystem_GetBattlerCount(system);
    for (u32 i = 0; i < count; i++) {
        if (test(i)) {
            return i;
        }
    }
    return count;
}

// Matches either of two kinds; callers that want a single kind pass it twice.
u32 KindIs(BattleSystem *system, u32 a, u32 b)
{
    return Lowest(system, [&](u32 i) {
        const u32 kind = BattleSystem_GetBattlerKind(system, i);
        return kind == a || kind == b;
    });
}

// Finds the partner of a battler, or its first opponent when sameSide is false. The caller picks
// the answer for an empty search: Resolve passes 0 for partners and the battler count for
// opponents.
u32 OtherOnSide(BattleSystem *system, u32 battler, bool sameSide, u32 none)
{
    const u32 side = BattleSystem_GetBattlerSide(system, battler);
    const u32 found = Lowest(system, [&](u32 i) {
        const bool same = BattleSystem_GetBattlerSide(system, i) == side;
        return sameSide ? (same && i != battler) : !same;
    });
    return found == BattleSystem_GetBattlerCount(system) ? none : found;
}

u32 Resolve(BattleSystem *system, BattleContext *c, u32 selector)
{
    const bool twoASide = (system->battleType & BATTLE_BIT_DOUBLE) != 0;
    switch (selector) {
    case 2: return Word(c->defender);
    case 3: return Lowest(system, [&](u32 i) { return (BattleSystem_GetBattlerKind(system, i) & 1) == 0; });
    case 4: return Lowest(system, [&](u32 i) { return (BattleSystem_GetBattlerKind(system, i) & 1) != 0; });
    case 5: return Word(c->faintingBattler);
    case 6:
    case 22: return Word(c->switchingBattler);
    case 7: return Word(c->effectTarget);
    case 8: return Word(c->abilityBattler);
    case 9: return KindIs(system, 2, 0);
    case 10: return KindIs(system, 3, 1);
    // Outside double battles codes 11 and 12 are not searched for: they give battlers 0 and 1
    // outright.
    case 11: return twoASide ? KindIs(system, 4, 4) : 0;
    case 12: return twoASide ? KindIs(system, 5, 5) : 1;
    case 14: return Word(c->selectedBattler);
    case 15: return Word(c->msgBattler2);
    case 16: return OtherOnSide(system, Word(c->attacker), true, 0);
    case 17: return OtherOnSide(system, Word(c->defender), true, 0);
    case 19: return OtherOnSide(system, Word(c->attacker), false, BattleSystem_GetBattlerCount(system));
    case 20: return OtherOnSide(system, Word(c->defender), false, BattleSystem_GetBattlerCount(system));
    case 21:
    case 255: return Word(c->msgBattler);
    // Code 1 lands here, and so do codes without a case of their own, such as 13 and 18.
    default: return Word(c->attacker);
    }
}

} // namespace

bool BattleRules_IsBattlerInBattle(const BattleSystem *system, s32 battler)
{
    // The sign is tested before the cast, and both limits apply: the count for this battle and the
    // size of the per-battler arrays.
    return battler >= 0 && static_cast<u32>(battler) < BATTLE_MAX_BATTLERS
        && static_cast<u32>(battler) < BattleSystem_GetBattlerCount(system);
}

bool BattleRules_GetNamedBattler(const BattleSystem *system, s32 word, u32 *battler)
{
    // On failure the output is left as it was, unlike BattleRules_ResolveBattlerChecked, which
    // writes it in either case.
    if (!BattleRules_IsBattlerInBattle(system, word)) {
        return false;
    }
    *battler = static_cast<u32>(word);
    return true;
}

u32 BattleRules_ResolveBattler(BattleSystem *system, BattleContext *context, u32 selector)
{
    const u32 battler = Resolve(system, context, selector);
    // The assert only reports; 255 is still returned, so callers have to test the result before
    // indexing with it.
    if (battler == BATTLE_NO_BATTLER) {
        Debug_AssertFailed();
    }
    return battler;
}

bool BattleRules_ResolveBattlerChecked(BattleSystem *system, BattleContext *context, u32 selector, u32 *battler)
{
    *battler = BattleRules_ResolveBattler(system, context, selector);
    return *battler < BattleSystem_GetBattlerCount(system) && *battler < BATTLE_MAX_BATTLERS;
}

s32 BattleRules_GetMessageBattler(const BattleContext *context, u32 battler)
{
    // Packs the battler into the low byte and its party slot above it: battler 2 in slot 3 gives 2
    // + 768 = 770. The mask keeps the slot lookup within four entries even for 255.
    return static_cast<s32>((battler & 0xFF) + 256 * context->partySlot[battler & 3]);
}

void BattleRules_SetShownAbility(BattleContext *context, u32 battler, u32 ability)
{
    if (battler < BATTLE_MAX_BATTLERS) {
        context->aiArea.state.knownAbilities[battler] = static_cast<u8>(ability);
    }
}

void BattleRules_SetShownItem(BattleContext *context, u32 battler, u32 item)
{
    if (battler < BATTLE_MAX_BATTLERS) {
        context->aiArea.state.knownItems[battler] = static_cast<u16>(item);
    }
}

// These counts must equal the lengths of the strings in kKindOperands; otherwise the script
// position ends up off the next command, or words that were not read get converted.
u32 BattleScript_GetMessageOperandCount(u32 kind)
{
    if (kind >= 1 && kind <= 8) {
        return 1;
    }
    if (kind >= 9 && kind <= 30) {
        return 2;
    }
    if (kind >= 31 && kind <= 51) {
        return 3;
    }
    if (kind >= 52 && kind <= 59) {
        return 4;
    }
    return kind == 60 ? 6 : 0;
}

void BattleScript_ReadMessageOperands(BattleContext *context, u32 *words)
{
    // Order matters, as each read moves the script on. A kind word of 0x8A masks to 10, takes two
    // operands and fills words 0 to 3. Kind 60 fills all eight.
    words[0] = BattleScript_Read(context);
    words[1] = BattleScript_Read(context);
    // The tag's bits 6 and 7 are the sender's flags, not the kind.
    const u32 count = BattleScript_GetMessageOperandCount(words[1] & 0x3F);
    for (u32 i = 0; i < count; i++) {
        words[2 + i] = BattleScript_Read(context);
    }
}

namespace {

// The operand letters of kinds 1-60, in order.
const char *const kKindOperands[61] = {
    "", "B", "C", "M", "V", "I", "V", "V", "B",
    "CC", "CM", "CA", "CV", "CV", "CS", "CI", "CV", "CV", "CB", "CR", "MB", "MC", "MM", "AC", "IM", "VV",
    "BB", "BC", "BI", "BV", "BB",
    "CCM", "CCA", "CCI", "CMM", "CMV", "CAC", "CAM", "CAI", "CAV", "CAV", "CAV", "CAV", "CIC", "CIM", "CIV",
    "CIV", "CRR", "ICV", "BCC", "BBC", "BBI",
    "CACM", "CACA", "CACV", "CICI", "BCBC", "BBCC", "BBCB", "BBBB",
    "BBCBBC",
};

// A battler that names none reads as the operand's resolution all the
// same; only the slot lookup is kept in bounds.
s32 Convert(BattleSystem *system, BattleContext *c, char letter, u32 operand)
{
    switch (letter) {
    case 'B':
        return static_cast<s32>(BattleRules_ResolveBattler(system, c, operand));
    case 'C': {
        const u32 b = BattleRules_ResolveBattler(system, c, operand);
        // Codes 6 and 22 resolve to the same battler, but 22 takes the slot from switchSlot
        // instead of the current partySlot.
        const u32 slot = operand == 22 ? c->switchSlot[b & 3] : c->partySlot[b & 3];
        return static_cast<s32>(b + 256 * slot);
    }
    case 'S':
        return BattleRules_GetMessageBattler(c, BattleRules_ResolveBattler(system, c, operand));
    case 'M':
        return operand == 1 ? c->currentMove : operand == 255 ? c->msgMove : 0;
    case 'I': {
        if (operand == 255) {
            return c->msgItem;
        }
        const s32 words[3] = { c->attacker, c->defender, c->msgBattler };
        // Items accept just these three battler codes and do not go through Resolve; another code
        // gives item 0.
        const s32 b = operand == 1 ? words[0] : operand == 2 ? words[1] : operand == 21 ? words[2] : -1;
        if (b < 0 || b >= static_cast<s32>(BATTLE_MAX_BATTLERS)) {
            return 0;
        }
        BattleRules_SetShownItem(c, static_cast<u32>(b), c->battlers[b].heldItem);
        return c->battlers[b].heldItem;
    }
    case 'A': {
        if (operand == 255) {
            return c->msgAbility;
        }
        const u32 b = BattleRules_ResolveBattler(system, c, operand);
        if (b >= BATTLE_MAX_BATTLERS) {
            return 0;
        }
        BattleRules_SetShownAbility(c, b, c->battlers[b].ability);
        return c->battlers[b].ability;
    }
    case 'V':
        return operand == 255 ? c->msgNumber : 0;
    default:
        // Letter R ends here and passes its operand through unconverted.
        return static_cast<s32>(operand);
    }
}

} // namespace

void BattleScript_BuildMessage(BattleSystem *system, BattleContext *context, const u32 *words, BattleMessage *message)
{
    message->id = static_cast<u16>(words[0]);
    // The kind is stored with its two flag bits, while the letters are looked up with the bits
    // masked off.
    message->kind = static_cast<u8>(words[1]);
    const u32 kind = words[1] & 0x3F;
    if (kind < 1 || kind > 60) {
        // Kinds 0 and 61 to 63 have no operands; the arguments keep whatever the message held
        // before.
        return;
    }
    const char *letters = kKindOperands[kind];
    for (u32 i = 0; letters[i] != '\0'; i++) {
        message->args[i] = Convert(system, context, letters[i], words[2 + i]);
    }
}
