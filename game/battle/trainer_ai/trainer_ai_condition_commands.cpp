// Commands 5-16, 36, 37, 44, 45, 49-52, 55-60, 78-81, 84-86, 88, 89, 92,
// 98, 106, 107: tests of a battler, a side, the field or a party that jump
// when they hold.
#include "game/battle/trainer_ai/trainer_ai_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/turn_order.h"
#include "game/battle/trainer_ai/trainer_ai_party.h"
#include "game/battle/trainer_ai/trainer_ai_program.h"
#include "game/battle/trainer_ai/trainer_ai_switch.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kStageCount = 8;

const TrainerAIState &State(const BattleContext *context)
{
    return context->aiArea.state;
}

// The mask lets callers pass a raw battler number or one made by an exclusive or, and still index
// one of four records.
const BattlerRecord &Record(const BattleContext *context, u32 battler)
{
    return context->battlers[battler & 3];
}

// The operands after the opcode, in order.
struct Operands {
    // Four is the longest operand list here, used by StageTest; Read must not be asked for more.
    u32 words[4];
};

// Steps over the opcode and then takes count words, leaving the rest 0. Each handler calls it
// once, with its exact operand count, because the jump offset is measured from where the reading
// stops.
Operands Read(BattleContext *context, u32 count)
{
    Operands operands {};
    TrainerAI_Skip(context, 1);
    for (u32 i = 0; i < count; i++) {
        operands.words[i] = TrainerAI_ReadWord(context);
    }
    return operands;
}

// The cast makes large words negative, so a program can loop backwards. When the condition fails,
// the position stays at the next command.
void JumpIf(BattleContext *context, bool condition, u32 offset)
{
    if (condition) {
        TrainerAI_Skip(context, static_cast<s32>(offset));
    }
}

// {selector, x, offset} with the battler's value tested against x.
template <typename Test>
void BattlerTest(BattleContext *context, Test test)
{
    // The test receives the record, the resolved battler number and the operand. The number is
    // there for tests that look outside the record, such as side conditions and known items.
    const Operands o = Read(context, 3);
    const u32 battler = TrainerAI_ResolveBattler(context, o.words[0]);
    JumpIf(context, test(Record(context, battler), battler, o.words[1]), o.words[2]);
}

// HP x 100 / maximum HP, 0 for a record of maximum HP 0.
u32 HpPercent(const BattlerRecord &r)
{
    // Multiplying before dividing keeps the precision, and the remainder is dropped: 101 of 200
    // gives 50, and 1 of 300 gives 0 although the battler still stands.
    return r.maxHp != 0 ? static_cast<u32>(r.hp) * 100 / r.maxHp : 0;
}

// {selector, stat, value, offset}: a stat index outside 0-7 never jumps.
template <typename Test>
void StageTest(BattleContext *context, Test test)
{
    const Operands o = Read(context, 4);
    const u32 battler = TrainerAI_ResolveBattler(context, o.words[0]);
    const u32 stat = o.words[1];
    // The index check comes first so that the stage array is not read out of bounds. It also
    // applies to the not-equal command, which therefore does not jump on a bad index. The operand
    // is compared as signed.
    const bool holds = stat < kStageCount && test(Record(context, battler).statStages[stat], static_cast<s32>(o.words[2]));
    JumpIf(context, holds, o.words[3]);
}

// 1 the move is among the moves the selector knows, 0 it is not, -1 the
// selector knows none (neither command jumps).
s32 KnowsMove(BattleContext *context, u32 selector, u32 move)
{
    const TrainerAIState &state = State(context);
    const u16 *moves = nullptr;
    if (selector == AI_BATTLER_DEFENDER) {
        // The defender is judged by seenMoves and not by its record, so a move it has but which is
        // not listed there counts as lacking.
        moves = state.seenMoves[state.defender & 3];
    } else if (selector == AI_BATTLER_ATTACKER) {
        moves = Record(context, state.attacker).moves;
    } else if (selector == AI_BATTLER_ATTACKER_PARTNER) {
        // Flipping bit 1 gives the other battler on the same side: 0 pairs with 2, and 1 with 3. A
        // partner without HP answers -1, so neither the knows nor the lacks command jumps.
        const BattlerRecord &partner = Record(context, state.attacker ^ 2);
        if (partner.hp <= 0) {
            return -1;
        }
        moves = partner.moves;
    } else {
        return -1;
    }
    for (u32 i = 0; i < 4; i++) {
        if (moves[i] == move) {
            return 1;
        }
    }
    return 0;
}

// Works like KnowsMove but takes no partner selector: anything other than the defender or the
// attacker gives -1.
s32 KnowsMoveEffect(BattleContext *context, u32 selector, u32 effect)
{
    const TrainerAIState &state = State(context);
    const u16 *moves = nullptr;
    if (selector == AI_BATTLER_DEFENDER) {
        moves = state.seenMoves[state.defender & 3];
    } else if (selector == AI_BATTLER_ATTACKER) {
        moves = Record(context, state.attacker).moves;
    } else {
        return -1;
    }
    for (u32 i = 0; i < 4; i++) {
        // Empty slots are passed over before the lookup, so the effect stored for move 0 cannot
        // produce a match.
        if (moves[i] != 0 && BattleContext_GetMoveField(context, moves[i], MOVE_VALUE_EFFECT) == effect) {
            return 1;
        }
    }
    return 0;
}

// The party members other than the active ones with status AND mask
// nonzero (has) or zero (lacks).
bool PartyStatus(BattleSystem *system, BattleContext *context, u32 battler, u32 mask, bool has)
{
    const u32 count = BattleSystem_GetPartyCount(system, battler);
    for (u32 slot = 0; slot < count; slot++) {
        const CreatureRecord *creature = TrainerAI_GetBenchCreature(system, context, battler, slot);
        if (creature == nullptr) {
            continue;
        }
        const TrainerAICreatureReads reads(creature);
        const bool set = (Creature_GetValue(creature, CREATURE_VALUE_STATUS, nullptr) & mask) != 0;
        // One fitting member is enough in both directions. With one member poisoned and another
        // healthy, the has and the lacks command both jump; lacks does not mean that nobody has
        // the status. A mask of 0 makes every member count as lacking.
        if (set == has) {
            return true;
        }
    }
    return false;
}

// Each creature of the battler's party but the one in its own slot.
template <typename Test>
bool AnyOtherCreature(BattleSystem *system, BattleContext *context, u32 battler, Test test)
{
    const u32 count = BattleSystem_GetPartyCount(system, battler);
    for (u32 slot = 0; slot < count; slot++) {
        // Leaves out one slot only. If a partner's creature comes from the same party it is tested
        // too, unlike in PartyStatus, and so are fainted members.
        if (slot == context->partySlot[battler & 3]) {
            continue;
        }
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, slot);
        const TrainerAICreatureReads reads(creature);
        // The null check runs before the test, so the callbacks may read the creature without
        // checking it themselves.
        if (creature != nullptr && test(creature)) {
            return true;
        }
    }
    return false;
}

// Cuts a small counter out of a packed word: 0x500 with shift 8 and width 3 gives 5. The width
// must stay below 32 for the shift to be defined.
u32 CounterBits(u32 word, u32 shift, u32 width)
{
    return (word >> shift) & ((1u << width) - 1);
}

} // namespace

void AICmd_IfHpPercentLessThan(BattleSystem *, BattleContext *context)
{
    BattlerTest(context, [](const BattlerRecord &r, u32, u32 x) { return HpPercent(r) < x; });
}

// Compares the truncated percentage, so 101 of 200 HP is not greater than 50 but equal to it.
void AICmd_IfHpPercentGreaterThan(BattleSystem *, BattleContext *context)
{
    BattlerTest(context, [](const BattlerRecord &r, u32, u32 x) { return HpPercent(r) > x; });
}

void AICmd_IfHpPercentEqual(BattleSystem *, BattleContext *context)
{
    BattlerTest(context, [](const BattlerRecord &r, u32, u32 x) { return HpPercent(r) == x; });
}

void AICmd_IfHpPercentNotEqual(BattleSystem *, BattleContext *context)
{
    BattlerTest(context, [](const BattlerRecord &r, u32, u32 x) { return HpPercent(r) != x; });
}

void AICmd_IfStatusHas(BattleSystem *, BattleContext *context)
{
    // One shared bit is enough, so a mask of several statuses asks whether the battler has at
    // least one of them.
    BattlerTest(context, [](const BattlerRecord &r, u32, u32 x) { return (r.status & x) != 0; });
}

void AICmd_IfStatusLacks(BattleSystem *, BattleContext *context)
{
    // Holds only when every bit of the mask is clear, the exact opposite of the has command. The
    // volatile, move effect and side condition pairs below work the same way.
    BattlerTest(context, [](const BattlerRecord &r, u32, u32 x) { return (r.status & x) == 0; });
}

void AICmd_IfVolatileHas(BattleSystem *, BattleContext *context)
{
    BattlerTest(context, [](const BattlerRecord &r, u32, u32 x) { return (r.volatileStatus & x) != 0; });
}

void AICmd_IfVolatileLacks(BattleSystem *, BattleContext *context)
{
    BattlerTest(context, [](const BattlerRecord &r, u32, u32 x) { return (r.volatileStatus & x) == 0; });
}

void AICmd_IfMoveEffectsHas(BattleSystem *, BattleContext *context)
{
    BattlerTest(context, [](const BattlerRecord &r, u32, u32 x) { return (r.battlerEffectFlags & x) != 0; });
}

void AICmd_IfMoveEffectsLacks(BattleSystem *, BattleContext *context)
{
    BattlerTest(context, [](const BattlerRecord &r, u32, u32 x) { return (r.battlerEffectFlags & x) == 0; });
}

void AICmd_IfSideConditionHas(BattleSystem *system, BattleContext *context)
{
    // Conditions are stored per side, so the battler number is turned into a side first and the
    // record goes unused. Partners therefore get the same answer.
    BattlerTest(context, [&](const BattlerRecord &, u32 b, u32 x) {
        return (context->sideConditions[BattleSystem_GetBattlerSide(system, b) & 1] & x) != 0;
    });
}

void AICmd_IfSideConditionLacks(BattleSystem *system, BattleContext *context)
{
    BattlerTest(context, [&](const BattlerRecord &, u32 b, u32 x) {
        return (context->sideConditions[BattleSystem_GetBattlerSide(system, b) & 1] & x) == 0;
    });
}

// Takes no selector: the attacker and defender come from the AI state, in that order. The first
// operand is compared directly with the result of the turn order rule, so it must use that rule's
// own values.
void AICmd_IfTurnOrderIs(BattleSystem *system, BattleContext *context)
{
    const Operands o = Read(context, 2);
    const TrainerAIState &s = State(context);
    JumpIf(context, BattleRules_CompareTurnOrder(system, context, s.attacker, s.defender, true) == o.words[0], o.words[1]);
}

void AICmd_IfTurnOrderIsNot(BattleSystem *system, BattleContext *context)
{
    const Operands o = Read(context, 2);
    const TrainerAIState &s = State(context);
    JumpIf(context, BattleRules_CompareTurnOrder(system, context, s.attacker, s.defender, true) != o.words[0], o.words[1]);
}

void AICmd_IfPartyHasStatus(BattleSystem *system, BattleContext *context)
{
    const Operands o = Read(context, 3);
    const u32 battler = TrainerAI_ResolveBattler(context, o.words[0]);
    JumpIf(context, PartyStatus(system, context, battler, o.words[1], true), o.words[2]);
}

void AICmd_IfPartyLacksStatus(BattleSystem *system, BattleContext *context)
{
    const Operands o = Read(context, 3);
    const u32 battler = TrainerAI_ResolveBattler(context, o.words[0]);
    JumpIf(context, PartyStatus(system, context, battler, o.words[1], false), o.words[2]);
}

void AICmd_IfStatStageLessThan(BattleSystem *, BattleContext *context)
{
    // Both sides are signed, so a negative operand compares correctly against a stage.
    StageTest(context, [](s32 stage, s32 value) { return stage < value; });
}

void AICmd_IfStatStageGreaterThan(BattleSystem *, BattleContext *context)
{
    StageTest(context, [](s32 stage, s32 value) { return stage > value; });
}

void AICmd_IfStatStageEqual(BattleSystem *, BattleContext *context)
{
    StageTest(context, [](s32 stage, s32 value) { return stage == value; });
}

void AICmd_IfStatStageNotEqual(BattleSystem *, BattleContext *context)
{
    StageTest(context, [](s32 stage, s32 value) { return stage != value; });
}

void AICmd_IfKnowsMove(BattleSystem *, BattleContext *context)
{
    const Operands o = Read(context, 3);
    JumpIf(context, KnowsMove(context, o.words[0], o.words[1]) == 1, o.words[2]);
}

void AICmd_IfLacksMove(BattleSystem *, BattleContext *context)
{
    const Operands o = Read(context, 3);
    // Tests for 0 and not for anything but 1, because -1 means the selector could not be answered
    // and must not jump.
    JumpIf(context, KnowsMove(context, o.words[0], o.words[1]) == 0, o.words[2]);
}

void AICmd_IfKnowsMoveEffect(BattleSystem *, BattleContext *context)
{
    const Operands o = Read(context, 3);
    JumpIf(context, KnowsMoveEffect(context, o.words[0], o.words[1]) == 1, o.words[2]);
}

void AICmd_IfLacksMoveEffect(BattleSystem *, BattleContext *context)
{
    const Operands o = Read(context, 3);
    // As with moves, the -1 of an unsupported selector must not be taken for lacking the effect.
    JumpIf(context, KnowsMoveEffect(context, o.words[0], o.words[1]) == 0, o.words[2]);
}

void AICmd_IfMoveTimerActive(BattleSystem *, BattleContext *context)
{
    BattlerTest(context, [](const BattlerRecord &r, u32, u32 kind) {
        // Kind 0 looks at bits 0-2 and kind 1 at bits 3-5; other kinds never jump. A word of 0x28
        // holds 5 in bits 3-5, so kind 1 jumps and kind 0 does not.
        return kind == 0 ? CounterBits(r.counterWordA, 0, 3) != 0
            : kind == 1  ? CounterBits(r.counterWordA, 3, 3) != 0
                         : false;
    });
}

void AICmd_IfCurrentMoveLocked(BattleSystem *, BattleContext *context)
{
    const Operands o = Read(context, 2);
    const TrainerAIState &s = State(context);
    const BattlerRecord &r = Record(context, s.attacker);
    const u32 kind = o.words[0];
    // Kind 0 compares with the disabled move and kind 1 with the forced one. Any other kind counts
    // as not locked.
    const bool locked = kind == 0 ? r.disabledMove == s.currentMove : kind == 1 ? r.forcedMove == s.currentMove : false;
    JumpIf(context, locked, o.words[1]);
}

void AICmd_IfLevelCompare(BattleSystem *, BattleContext *context)
{
    const Operands o = Read(context, 2);
    const TrainerAIState &s = State(context);
    const u32 own = Record(context, s.attacker).level;
    const u32 other = Record(context, s.defender).level;
    const u32 mode = o.words[0];
    // Mode 0 asks for a higher attacker level, 1 for a lower one, 2 for equal ones. Equal levels
    // satisfy mode 2 alone, and unknown modes do not jump.
    const bool holds = mode == 0 ? own > other : mode == 1 ? own < other : mode == 2 ? own == other : false;
    JumpIf(context, holds, o.words[1]);
}

void AICmd_IfStatusMovesBanned(BattleSystem *, BattleContext *context)
{
    const Operands o = Read(context, 1);
    // The defender's counter in bits 8-10; any count from 1 to 7 means the ban is still on.
    JumpIf(context, CounterBits(Record(context, State(context).defender).counterWordA, 8, 3) != 0, o.words[0]);
}

void AICmd_IfStatusMovesAllowed(BattleSystem *, BattleContext *context)
{
    const Operands o = Read(context, 1);
    JumpIf(context, CounterBits(Record(context, State(context).defender).counterWordA, 8, 3) == 0, o.words[0]);
}

void AICmd_IfTargetIsAlly(BattleSystem *, BattleContext *context)
{
    const Operands o = Read(context, 1);
    const TrainerAIState &s = State(context);
    // Bit 0 of a battler number tells its side, so two numbers whose exclusive or is even are
    // allies: 1 and 3 give 2, which jumps. An attacker aimed at itself counts as an ally too.
    JumpIf(context, ((s.attacker ^ s.defender) & 1) == 0, o.words[0]);
}

void AICmd_IfCounterFlagSet(BattleSystem *, BattleContext *context)
{
    const Operands o = Read(context, 2);
    const u32 battler = TrainerAI_ResolveBattler(context, o.words[0]);
    // A single flag in the top bit of the word, tested with an unsigned constant because shifting
    // a signed 1 there would be trouble.
    JumpIf(context, (Record(context, battler).counterWordA & (1u << 31)) != 0, o.words[1]);
}

void AICmd_IfHeldItemEqual(BattleSystem *, BattleContext *context)
{
    BattlerTest(context, [&](const BattlerRecord &r, u32 b, u32 item) {
        // The other side's item is only what the AI has seen of it.
        const bool ownSide = ((b ^ State(context).attacker) & 1) == 0;
        return (ownSide ? r.heldItem : State(context).knownItems[b]) == item;
    });
}

void AICmd_IfFieldConditionHas(BattleSystem *, BattleContext *context)
{
    const Operands o = Read(context, 2);
    JumpIf(context, (context->fieldConditions & o.words[0]) != 0, o.words[1]);
}

// Any difference from maximum HP counts, so a fainted member is a hurt one.
void AICmd_IfPartyHasHurtMember(BattleSystem *system, BattleContext *context)
{
    const Operands o = Read(context, 2);
    const u32 battler = TrainerAI_ResolveBattler(context, o.words[0]);
    const bool hurt = AnyOtherCreature(system, context, battler, [](const CreatureRecord *c) {
        return Creature_GetValue(c, CREATURE_VALUE_HP, nullptr) != Creature_GetValue(c, CREATURE_VALUE_MAX_HP, nullptr);
    });
    JumpIf(context, hurt, o.words[1]);
}

void AICmd_IfPartyHasPpLoss(BattleSystem *system, BattleContext *context)
{
    const Operands o = Read(context, 2);
    const u32 battler = TrainerAI_ResolveBattler(context, o.words[0]);
    // The maximum PP from the move table the context holds, as the
    // creature's own value gives it, without reading the move data again.
    const bool lost = AnyOtherCreature(system, context, battler, [&](const CreatureRecord *c) {
        for (u32 j = 0; j < 4; j++) {
            const u32 base = BattleContext_GetMoveField(context, Creature_GetValue(c, CREATURE_VALUE_MOVE_1 + j, nullptr), MOVE_VALUE_PP);
            const u32 ups = Creature_GetValue(c, CREATURE_VALUE_PP_UPS_1 + j, nullptr);
            // Each PP Up adds a fifth of the base, multiplied before the division: a base of 35
            // with one gives 35 + 7 = 42. The count is capped, so an oversized stored value cannot
            // raise the maximum further.
            const u32 maxPp = base + base * (ups < MOVE_PP_UPS_MAX ? ups : MOVE_PP_UPS_MAX) / 5;
            if (Creature_GetValue(c, CREATURE_VALUE_PP_1 + j, nullptr) != maxPp) {
                return true;
            }
        }
        return false;
    });
    JumpIf(context, lost, o.words[1]);
}

void AICmd_IfAllOtherMovesUsed(BattleSystem *system, BattleContext *context)
{
    const Operands o = Read(context, 2);
    const u32 battler = TrainerAI_ResolveBattler(context, o.words[0]);
    const u32 moves = BattleRules_CountMoves(system, context, battler);
    const u32 used = CounterBits(Record(context, battler).counterWordB, 10, 3);
    // One move is left out of the count, the one being considered: with 4 moves, 3 used ones
    // suffice. The test for more than one move comes first, as it rules out single-move battlers
    // and keeps the unsigned subtraction from wrapping at 0.
    JumpIf(context, moves > 1 && used >= moves - 1, o.words[1]);
}

void AICmd_IfHasSuperEffectiveMove(BattleSystem *system, BattleContext *context)
{
    const Operands o = Read(context, 1);
    JumpIf(context, TrainerAI_HasSuperEffectiveMove(system, context, State(context).attacker, true), o.words[0]);
}

void AICmd_IfBattlerFainted(BattleSystem *, BattleContext *context)
{
    const Operands o = Read(context, 2);
    // Just the two partner selectors are meant here. Another one trips the assertion, and if that
    // returns the test goes on with the battler it resolves to.
    if (o.words[0] != AI_BATTLER_DEFENDER_PARTNER && o.words[0] != AI_BATTLER_ATTACKER_PARTNER) {
        Debug_AssertFailed();
    }
    const u32 battler = TrainerAI_ResolveBattler(context, o.words[0]);
    // The mask has one bit per battler, so battler 2 is tested with 4.
    JumpIf(context, (context->absentMask & (1u << battler)) != 0, o.words[1]);
}

void AICmd_IfBattlerNotFainted(BattleSystem *, BattleContext *context)
{
    const Operands o = Read(context, 2);
    if (o.words[0] != AI_BATTLER_DEFENDER_PARTNER && o.words[0] != AI_BATTLER_ATTACKER_PARTNER) {
        Debug_AssertFailed();
    }
    const u32 battler = TrainerAI_ResolveBattler(context, o.words[0]);
    JumpIf(context, (context->absentMask & (1u << battler)) == 0, o.words[1]);
}
