// The tests of battlers, sides, the field and parties: battler 1 chooses
// against battler 0 unless a case says otherwise.
#include "trainer_ai_choice_fixture.h"

#include "game/data/creature/creature.h"
#include "support/assert_counter.h"

#include <cstring>
#include <functional>

namespace {

using namespace test;

// Runs one AI condition command per case and compares whether it jumped with the expected outcome.
// Most tests hand a table to Check, which rebuilds the fixture for each row; the last two call
// Jumps directly because they also look at failed checks or random draws.
class TrainerAIConditionCommandsTest : public test::TrainerAIChoiceFixture {
protected:
    // One row of a table. The arrange step changes a fresh default battle, then the opcode runs
    // with its operands, and jumps is the outcome expected.
    struct Case {
        const char *what;
        // May be null, which leaves the fixture's defaults as they are. It takes the fixture as an
        // argument because the tables are built from lambdas that capture no fixture of their own.
        std::function<void(TrainerAIConditionCommandsTest &)> arrange;
        u32 opcode;
        std::vector<AiOperand> operands;
        bool jumps;
    };
    // Anything a test arranges before calling this is lost, since each case starts by tearing the
    // fixture down. The first TearDown pairs with the SetUp that GoogleTest ran before the test
    // body, and the last SetUp here is left for GoogleTest's own TearDown.
    void Check(const std::vector<Case> &cases)
    {
        for (const Case &k : cases) {
            // Every case on a fresh context.
            TearDown();
            // Zeroed between TearDown and SetUp, so that fields SetUp does not write cannot carry
            // over from the previous case. Clearing after SetUp would wipe the defaults.
            std::memset(c_, 0, sizeof *c_);
            SetUp();
            if (k.arrange) {
                k.arrange(*this);
            }
            // EXPECT rather than ASSERT, so one failing row is reported by its name and the
            // remaining rows still run.
            EXPECT_EQ(Jumps(k.opcode, k.operands), k.jumps) << k.what;
        }
    }
public:
    // Public because the lambdas reach it through a reference to this class from inside the
    // derived classes that TEST_F generates, where protected access would not compile. The slot
    // counts from 0 within the battler's party.
    void SetCreature(u32 battler, u32 slot, u32 field, u32 value)
    {
        // The setter takes the address of the data, so the by-value parameter gives literals
        // somewhere to live for the length of the call.
        Creature_SetValue(Member(battler, slot), field, &value);
    }
};

using T = TrainerAIConditionCommandsTest;

// The percentage is truncated: 1 of 3 is 100 / 3 = 33. A maximum of 0 must give 0 instead of
// dividing. The attacker's rows set only hp and rely on a default maximum against which 60 reads
// as 60 percent.
TEST_F(TrainerAIConditionCommandsTest, HpPercentagesDivideWithoutRounding)
{
    Check({
        { "1 HP of 3 is 33", [](T &t) { t.B(0).hp = 1; t.B(0).maxHp = 3; }, kAiIfHpPercentEqual, { 0, 33 }, true },
        { "full HP is 100", nullptr, kAiIfHpPercentEqual, { 0, 100 }, true },
        { "0 HP is 0: below 1", [](T &t) { t.B(0).hp = 0; }, kAiIfHpPercentLessThan, { 0, 1 }, true },
        { "maximum HP 0 reads 0", [](T &t) { t.B(2).hp = 0; t.B(2).maxHp = 0; }, kAiIfHpPercentEqual, { 2, 0 }, true },
        { "the attacker", [](T &t) { t.B(1).hp = 60; }, kAiIfHpPercentGreaterThan, { 1, 59 }, true },
        { "not equal", [](T &t) { t.B(1).hp = 60; }, kAiIfHpPercentNotEqual, { 1, 60 }, false },
    });
}

// One shared bit is enough for a "has" test: 0x40 meets the mask 0xC0, but not 0x80. Side
// conditions are picked through a battler operand, so setting side 0 alone makes battler 0 have
// the bit and battler 1 lack it. The field test takes only a mask.
TEST_F(TrainerAIConditionCommandsTest, ConditionWordsSidesAndTheField)
{
    Check({
        { "status has", [](T &t) { t.B(0).status = 0x40; }, kAiIfStatusHas, { 0, 0xC0 }, true },
        { "status lacks", [](T &t) { t.B(0).status = 0x40; }, kAiIfStatusLacks, { 0, 0x80 }, true },
        { "second status word", [](T &t) { t.B(1).volatileStatus = 0x7; }, kAiIfVolatileHas, { 1, 0x4 }, true },
        { "second word lacks", [](T &t) { t.B(1).volatileStatus = 0x7; }, kAiIfVolatileLacks, { 1, 0x4 }, false },
        { "move effects", [](T &t) { t.B(0).battlerEffectFlags = 1u << 20; }, kAiIfMoveEffectsHas, { 0, 1u << 20 }, true },
        { "move effects lack", nullptr, kAiIfMoveEffectsLacks, { 0, 1 }, true },
        { "the defender's side", [](T &t) { t.c_->sideConditions[0] = 4; }, kAiIfSideConditionHas, { 0, 4 }, true },
        { "the attacker's side", [](T &t) { t.c_->sideConditions[0] = 4; }, kAiIfSideConditionLacks, { 1, 4 }, true },
        { "field", [](T &t) { t.c_->fieldConditions = 0x30; }, kAiIfFieldConditionHas, { 0x10 }, true },
        { "no field", nullptr, kAiIfFieldConditionHas, { 0x10 }, false },
    });
}

// Stages rest at 6 and indexes run from 0 to 7. The disable timer starts at bit 0 of counterWordA
// and the encore timer at bit 3, so 2u << 3 leaves the low three bits clear. Level modes 0, 1 and
// 2 mean attacker higher, lower and equal. Kinds or modes outside those handled do not jump, even
// with 0xFF in the timers.
TEST_F(TrainerAIConditionCommandsTest, StagesTimersLocksLevelsAndFlags)
{
    Check({
        { "stage below", [](T &t) { t.B(0).statStages[3] = 4; }, kAiIfStatStageLessThan, { 0, 3, 5 }, true },
        { "stage above", [](T &t) { t.B(1).statStages[7] = 8; }, kAiIfStatStageGreaterThan, { 1, 7, 7 }, true },
        { "stage equal", nullptr, kAiIfStatStageEqual, { 0, 1, 6 }, true },
        { "stage not equal", nullptr, kAiIfStatStageNotEqual, { 0, 1, 6 }, false },
        { "a stat index past 7 never jumps", nullptr, kAiIfStatStageEqual, { 0, 8, 6 }, false },
        { "disable timer", [](T &t) { t.B(0).counterWordA = 2; }, kAiIfMoveTimerActive, { 0, 0 }, true },
        { "encore timer", [](T &t) { t.B(0).counterWordA = 2u << 3; }, kAiIfMoveTimerActive, { 0, 1 }, true },
        { "other timer kinds", [](T &t) { t.B(0).counterWordA = 0xFF; }, kAiIfMoveTimerActive, { 0, 2 }, false },
        { "disabled current move", [](T &t) { t.B(1).disabledMove = kAiMove + 7; t.Moves(1, { kAiMove + 7 }); },
            kAiIfCurrentMoveLocked, { 0 }, true },
        { "encored current move", [](T &t) { t.B(1).forcedMove = kAiMove; }, kAiIfCurrentMoveLocked, { 1 }, true },
        { "lock kind 2", [](T &t) { t.B(1).forcedMove = kAiMove; }, kAiIfCurrentMoveLocked, { 2 }, false },
        { "higher level", [](T &t) { t.B(1).level = 51; }, kAiIfLevelCompare, { 0 }, true },
        { "lower level", [](T &t) { t.B(1).level = 49; }, kAiIfLevelCompare, { 1 }, true },
        { "equal level", nullptr, kAiIfLevelCompare, { 2 }, true },
        { "mode 3", nullptr, kAiIfLevelCompare, { 3 }, false },
        { "status moves banned", [](T &t) { t.B(0).counterWordA = 1u << 8; }, kAiIfStatusMovesBanned, {}, true },
        { "status moves allowed", nullptr, kAiIfStatusMovesAllowed, {}, true },
        { "counter flag", [](T &t) { t.B(0).counterWordA = 1u << 31; }, kAiIfCounterFlagSet, { 0 }, true },
        { "the foe is no ally", nullptr, kAiIfTargetIsAlly, {}, false },
    });
}

// The attacker's own item comes from the battler, the foe's from knownItems. The second and last
// rows share one arrangement, a real item 41 with nothing recorded: asking for 0 jumps and asking
// for 41 does not.
TEST_F(TrainerAIConditionCommandsTest, TheOtherSidesItemIsWhatTheAiRecorded)
{
    Check({
        { "own item held", [](T &t) { t.B(1).heldItem = 41; }, kAiIfHeldItemEqual, { 1, 41 }, true },
        { "a foe's unrecorded item reads 0", [](T &t) { t.B(0).heldItem = 41; }, kAiIfHeldItemEqual, { 0, 0 }, true },
        { "a foe's recorded item", [](T &t) { t.c_->aiArea.state.knownItems[0] = 41; }, kAiIfHeldItemEqual, { 0, 41 }, true },
        { "a foe's real item is not read", [](T &t) { t.B(0).heldItem = 41; }, kAiIfHeldItemEqual, { 0, 41 }, false },
    });
}

TEST_F(TrainerAIConditionCommandsTest, KnownMovesBySelector)
{
    // Double comes first so that battler 3 is in play as the attacker's partner before it gets
    // moves.
    auto partnerMoves = [](T &t) {
        t.Double();
        t.Moves(3, { 90, 91 });
    };
    // "Lacks" is not simply the opposite of "knows": with a fainted partner or an unsupported
    // selector, neither jumps. Move 92 shows this, as the partner does not have it and a plain
    // negation would jump. The lambdas that capture by reference are sound because Check runs them
    // before the test body returns.
    Check({
        { "the defender: only seen moves", [](T &t) { t.B(0).moves[0] = 70; }, kAiIfKnowsMove, { 0, 70 }, false },
        { "a seen move", [](T &t) { t.c_->aiArea.state.seenMoves[0][1] = 70; }, kAiIfKnowsMove, { 0, 70 }, true },
        { "the attacker's own", nullptr, kAiIfKnowsMove, { 1, kAiMove }, true },
        { "the attacker lacks", nullptr, kAiIfLacksMove, { 1, 90 }, true },
        { "the partner's", partnerMoves, kAiIfKnowsMove, { 3, 91 }, true },
        { "a fainted partner: neither jumps", [&](T &t) { partnerMoves(t); t.B(3).hp = 0; }, kAiIfLacksMove, { 3, 92 }, false },
        { "selector 2: neither jumps", nullptr, kAiIfLacksMove, { 2, 92 }, false },
        { "effect of an own move", [](T &t) { t.SetMove(kAiMove, { .effect = 9, .pp = 10 }); }, kAiIfKnowsMoveEffect, { 1, 9 }, true },
        { "empty seen entries never match", nullptr, kAiIfKnowsMoveEffect, { 0, 0 }, false },
        { "no seen move has it", nullptr, kAiIfLacksMoveEffect, { 0, 0 }, true },
        { "selector 3 in the effect tests", partnerMoves, kAiIfLacksMoveEffect, { 3, 9 }, false },
    });
}

TEST_F(TrainerAIConditionCommandsTest, PartiesCountTheBenchOrEveryOtherCreature)
{
    // Slot 0 is the active creature, slot 1 a healthy bench member and slot 2 a fainted one. Slot
    // 2 has 0 HP of 20, which is what makes the hurt test jump; the first two members alone do
    // not.
    auto party = [](T &t) {
        t.AddToParty(1, { 10, 20 });
        t.AddToParty(1, { 11, 20 });
        t.AddToParty(1, { 12, 0 }); // fainted
        t.SetCreature(1, 2, CREATURE_VALUE_MAX_HP, 20);
        t.c_->partySlot[1] = 0;
    };
    // Status 0x8 counts in slot 1 but not in slot 0, because partySlot marks slot 0 as active. The
    // first PP row gives slot 1 a move without setting its PP, so the move reads as used.
    Check({
        { "bench status", [&](T &t) { party(t); t.SetCreature(1, 1, CREATURE_VALUE_STATUS, 0x8); }, kAiIfPartyHasStatus,
            { 1, 0x8 }, true },
        { "the active creature's status does not count", [&](T &t) { party(t); t.SetCreature(1, 0, CREATURE_VALUE_STATUS, 0x8); },
            kAiIfPartyHasStatus, { 1, 0x8 }, false },
        { "a bench member lacks it", party, kAiIfPartyLacksStatus, { 1, 0x8 }, true },
        { "the fainted count as hurt", party, kAiIfPartyHasHurtMember, { 1 }, true },
        { "none hurt", [](T &t) { t.AddToParty(1, { 10, 20 }); t.AddToParty(1, { 11, 20 }); }, kAiIfPartyHasHurtMember, { 1 },
            false },
        { "PP lost", [&](T &t) { party(t); t.SetCreature(1, 1, CREATURE_VALUE_MOVE_1, 33); }, kAiIfPartyHasPpLoss, { 1 },
            true },
        { "no PP lost", party, kAiIfPartyHasPpLoss, { 1 }, false },
        { "full PP of a move", [&](T &t) { party(t); t.SetCreature(1, 1, CREATURE_VALUE_MOVE_1, 33);
              t.SetCreature(1, 1, CREATURE_VALUE_PP_1, 10); }, kAiIfPartyHasPpLoss, { 1 }, false },
        { "PP-ups raise the maximum", [&](T &t) { party(t); t.SetCreature(1, 1, CREATURE_VALUE_MOVE_1, 33);
              // The same 10 PP that was full in the row above now counts as a loss, since two
              // PP-ups lift the maximum beyond 10.
              t.SetCreature(1, 1, CREATURE_VALUE_PP_1, 10); t.SetCreature(1, 1, CREATURE_VALUE_PP_UPS_1, 2); },
            kAiIfPartyHasPpLoss, { 1 }, true },
    });
}

TEST_F(TrainerAIConditionCommandsTest, TurnOrderMovesUsedAndFaints)
{
    // Order 0 means the attacker acts first, 1 the defender. The count of used moves starts at bit
    // 10 of counterWordB: with three moves, 2 covers all but the current one and 1 does not. A
    // lone move never jumps, even with a count of 7. Fainting is read from absentMask, one bit per
    // battler.
    Check({
        { "the faster attacker acts first", [](T &t) { t.B(1).speed = 200; }, kAiIfTurnOrderIs, { 0 }, true },
        { "the faster defender", [](T &t) { t.B(0).speed = 200; }, kAiIfTurnOrderIs, { 1 }, true },
        { "order is not", [](T &t) { t.B(0).speed = 200; }, kAiIfTurnOrderIsNot, { 0 }, true },
        { "all other moves used", [](T &t) { t.Moves(1, { 33, 34, 35 }); t.B(1).counterWordB = 2u << 10; },
            kAiIfAllOtherMovesUsed, { 1 }, true },
        { "one left unused", [](T &t) { t.Moves(1, { 33, 34, 35 }); t.B(1).counterWordB = 1u << 10; },
            kAiIfAllOtherMovesUsed, { 1 }, false },
        { "one move alone never", [](T &t) { t.B(1).counterWordB = 7u << 10; }, kAiIfAllOtherMovesUsed, { 1 }, false },
        { "the defender's partner fainted", [](T &t) { t.c_->absentMask = 1u << 2; }, kAiIfBattlerFainted, { 2 }, true },
        { "the attacker's partner stands", [](T &t) { t.c_->absentMask = 1u << 2; }, kAiIfBattlerNotFainted, { 3 }, true },
    });
}

// Asking about battler 0 trips an assertion, yet the command still goes on to answer from
// absentMask and jumps.
TEST_F(TrainerAIConditionCommandsTest, FaintTestsOfTheMainBattlersAreFailedChecksStillMade)
{
    // Must exist before the command runs, so that the failed check is counted.
    test::AssertCounter asserts;
    c_->absentMask = 1u << 0;
    EXPECT_TRUE(Jumps(kAiIfBattlerFainted, { 0 }));
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(TrainerAIConditionCommandsTest, ASuperEffectiveMoveIsFoundWithoutAChance)
{
    // Type 10 against type 11's row of the chart.
    SetMove(kAiMove, { .power = 40, .type = 11, .pp = 10 });
    B(0).type1 = B(0).type2 = 10;
    // Copied before the run, as the number of draws is measured from this state.
    const u32 before = system_.randomState;
    EXPECT_TRUE(Jumps(kAiIfHasSuperEffectiveMove, {}));
    // Checked before the second Jumps, which would add draws of its own. The four belong to the
    // run itself; a chance roll in the command would make a fifth.
    EXPECT_EQ(DrawsSince(before), 4u) << "certain: no chance drawn";
    // Only the type differs from the first move, so the missing jump comes from the type chart and
    // not from power or PP.
    SetMove(kAiMove, { .power = 40, .type = 0, .pp = 10 });
    EXPECT_FALSE(Jumps(kAiIfHasSuperEffectiveMove, {}));
}

} // namespace
