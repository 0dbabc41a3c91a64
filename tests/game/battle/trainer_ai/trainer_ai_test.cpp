// The choosers: scores from the routines of the trainer's flags, the best
// slot with random ties, the targets of a double battle, the draws each
// choice takes.
#include "trainer_ai_choice_fixture.h"

#include "game/battle/trainer_ai/trainer_ai_damage.h"

#include <array>

namespace {

using test::AiOperand;
using test::TrainerAIProgramBuilder;
using namespace test;

class TrainerAITest : public test::TrainerAIChoiceFixture {
protected:
    // Counts how often each move slot is chosen. Entry 4 gathers every answer that is not a slot,
    // such as fleeing or no choice, so it can be checked to be empty.
    std::array<u32, 5> Histogram(u32 battler, u32 runs)
    {
        std::array<u32, 5> counts {};
        for (u32 i = 0; i < runs; i++) {
            const u8 choice = TrainerAI_ChooseMove(&system_, battler);
            counts[choice < 4 ? choice : 4]++;
        }
        return counts;
    }
};

TEST_F(TrainerAITest, WithFlagsZeroTheChoiceIsUniformAmongTheSlotsThatKeptTheirStart)
{
    // Without flags no routine changes a score, so slots 0, 1 and 3 tie at their start and each
    // should win about 200 of the 600 runs.
    Flags(1, 0);
    Moves(1, { kAiMove, kAiMove + 1, kAiMove + 2, kAiMove + 3 });
    B(1).pp[2] = 0; // scores 0
    const std::array<u32, 5> counts = Histogram(1, 600);
    EXPECT_EQ(counts[2], 0u) << "the slot without PP";
    EXPECT_EQ(counts[4], 0u);
    for (u32 slot : { 0u, 1u, 3u }) {
        EXPECT_GT(counts[slot], 150u) << slot;
        EXPECT_LT(counts[slot], 250u) << slot;
    }
}

TEST_F(TrainerAITest, WithOnlySlotZeroFilledTheChoiceIsAlwaysZeroAndAimsAtTheDefender)
{
    // The three slots without a move must never join the tie, or some of the 50 runs would land
    // elsewhere.
    Moves(1, { kAiMove });
    EXPECT_EQ(Histogram(1, 50)[0], 50u);
    EXPECT_EQ(c_->aiArea.state.chosenTarget[1], 0);
}

TEST_F(TrainerAITest, EqualBestScoresAreDrawnAmongAndHigherScoresWin)
{
    Moves(1, { kAiMove, kAiMove + 1, kAiMove + 2 });
    // Bit 0 switches on a routine that skips to its end unless the move is kAiMove + 1. Slot 1
    // thus ends at 105 and wins alone, or at 95 and leaves slots 0 and 2 to share the 200 runs.
    Flags(1, 1);
    // Slot 1 is raised: it always wins; slots 0 and 2 tie otherwise.
    Routine(TrainerAIProgramBuilder().Label("start").Op(kAiIfMoveNotEqual, { kAiMove + 1, "end" }).Score(5)
                .Label("end").Return());
    EXPECT_EQ(Histogram(1, 40)[1], 40u);
    Routine(TrainerAIProgramBuilder().Label("start").Op(kAiIfMoveNotEqual, { kAiMove + 1, "end" }).Score(-5)
                .Label("end").Return());
    const std::array<u32, 5> counts = Histogram(1, 200);
    EXPECT_EQ(counts[1], 0u);
    EXPECT_GT(counts[0], 60u);
    EXPECT_GT(counts[2], 60u);
}

TEST_F(TrainerAITest, EachChoiceDrawsFourRollsPerInitialisationAndOneForTheTie)
{
    Flags(1, 0);
    u32 before = system_.randomState;
    TrainerAI_ChooseMove(&system_, 1);
    // Four damage rolls and one draw for the tie.
    EXPECT_EQ(DrawsSince(before), 5u) << "single battle, flags 0";
    for (u8 roll : c_->aiArea.state.damageRolls) {
        EXPECT_GE(roll, 85);
        EXPECT_LE(roll, 100);
    }

    // A chance in the routine draws once per slot it runs for: two slots
    // with moves, two without PP or move.
    Flags(1, 1);
    Moves(1, { kAiMove, kAiMove, kAiMove });
    B(1).pp[2] = 0;
    // Both outcomes of the chance lead to "end", so the scores stay equal and only the number of
    // draws is measured.
    Routine(TrainerAIProgramBuilder().Label("start").Op(kAiIfRandomLessThan, { 128, "end" }).Label("end").Return());
    before = system_.randomState;
    TrainerAI_ChooseMove(&system_, 1);
    EXPECT_EQ(DrawsSince(before), 4u + 2u + 1u);

    // A double battle: the defender's pick, then per living target four
    // rolls and its tie, and the target's tie.
    Double();
    Flags(1, 0);
    Moves(1, { kAiMove });
    before = system_.randomState;
    TrainerAI_ChooseMove(&system_, 1);
    // One pick, four rolls for the first initialisation, five draws for each of battlers 0, 2 and
    // 3, and one for the target: 21.
    EXPECT_EQ(DrawsSince(before), 1u + 4u + 3u * 5u + 1u);
}

TEST_F(TrainerAITest, ASlotWithoutPpScoresZeroAndRunsNoCommand)
{
    Moves(1, { kAiMove, kAiMove });
    B(1).pp[1] = 0;
    // The chance leads to the score either way, so slot 0 reaches 110. Slot 1 would show 10 if its
    // routine ran after all; its 0 shows that no command did.
    Routine(TrainerAIProgramBuilder().Label("start").Op(kAiIfRandomLessThan, { 256, "end" }).Label("end").Score(10).Return());
    const u32 before = system_.randomState;
    Evaluate();
    // Evaluate stops before the pick, so there is no draw for a tie in this sum.
    EXPECT_EQ(DrawsSince(before), 4u + 1u) << "the chance ran for slot 0 alone";
    EXPECT_EQ(c_->aiArea.state.scores[0], 110);
    EXPECT_EQ(c_->aiArea.state.scores[1], 0);
}

TEST_F(TrainerAITest, ASlotTheMoveChecksRefuseStartsAtZeroButItsRoutinesMayRaiseIt)
{
    Moves(1, { kAiMove, kAiMove + 1 });
    // Unlike a slot without PP, a disabled move only loses its starting 100 and still runs the
    // routines: 0 + 50 = 50.
    B(1).disabledMove = kAiMove + 1;
    Routine(TrainerAIProgramBuilder().Label("start").Score(50).Return());
    Evaluate();
    // A score is a signed byte: 100 + 50 = 150 is read as -106, and a negative score becomes 0.
    EXPECT_EQ(c_->aiArea.state.scores[0], 0) << "150 wraps negative: 0";
    EXPECT_EQ(c_->aiArea.state.scores[1], 50) << "the refused slot, raised from 0";
}

TEST_F(TrainerAITest, ARoamersBattleRunsRoutine29AloneAndADoubleBattleAddsRoutine7)
{
    Flags(1, 0xFFFF'FFFF);
    TrainerAIProgramBuilder b;
    b.Routine(0, "one").Routine(29, "roam").Routine(7, "double");
    // Each routine leaves its own mark: had routine 0 run as well, the score would be 106, and
    // routine 7 would have fled.
    b.Label("one").Score(1).Return().Label("roam").Score(5).Return().Label("double").Op(kAiFlee);
    Program(b);
    system_.battleType = 0x100 | BATTLE_BIT_TRAINER;
    TrainerAI_ChooseMove(&system_, 1);
    EXPECT_EQ(c_->aiArea.state.flags, 1u << 29);
    EXPECT_EQ(c_->aiArea.state.scores[0], 105) << "routine 29 alone, whatever the trainer's flags";

    Double();
    // The trainer brings no flags here, so the flee can come only from the routine that the double
    // battle adds.
    Flags(1, 0);
    EXPECT_EQ(TrainerAI_ChooseMove(&system_, 1), TRAINER_AI_CHOICE_FLEE) << "routine 7 added: it flees";
    EXPECT_EQ(c_->aiArea.state.flags, 1u << 7);
}

TEST_F(TrainerAITest, Bit31RunsLikeAnyOtherInBothChoosers)
{
    // Bit 31 is the sign bit of a 32-bit word, so a loop that stops early or tests the flags as a
    // signed number would miss it.
    Flags(1, 1u << 31);
    Program(TrainerAIProgramBuilder().Routine(31, "flee").Label("flee").Op(kAiFlee));
    EXPECT_EQ(TrainerAI_ChooseMove(&system_, 1), TRAINER_AI_CHOICE_FLEE);
    Double();
    EXPECT_EQ(TrainerAI_ChooseMove(&system_, 1), TRAINER_AI_CHOICE_FLEE);
}

TEST_F(TrainerAITest, AFleeInSlotZeroStopsEveryLaterSlotAndLaterRoutinesRunSlotZeroOnly)
{
    Moves(1, { kAiMove, kAiMove, kAiMove, kAiMove });
    // Routine 0 flees in slot 0. Routine 1 still follows but sees slot 0 alone, which gives 100 +
    // 20 = 120 there and leaves slot 1 at 100.
    Flags(1, 0b11);
    TrainerAIProgramBuilder b;
    b.Routine(0, "flee").Routine(1, "chance");
    b.Label("flee").Op(kAiFlee).Label("chance").Op(kAiIfRandomLessThan, { 0, "end" }).Label("end").Score(20).Return();
    Program(b);
    const u32 before = system_.randomState;
    EXPECT_EQ(TrainerAI_ChooseMove(&system_, 1), TRAINER_AI_CHOICE_FLEE);
    EXPECT_EQ(DrawsSince(before), 4u + 1u) << "routine 1 ran its chance once, for slot 0; no tie drawn";
    EXPECT_EQ(c_->aiArea.state.scores[0], 120);
    EXPECT_EQ(c_->aiArea.state.scores[1], 100);
}

TEST_F(TrainerAITest, APartnerTargetIsChosenOnlyWithABestScoreOf100OrMore)
{
    Double();
    Flags(1, 1);
    // With -1 the partner's 99 is still far above the foes' 50, so only the limit of 100 keeps it
    // from being chosen; with 0 it just meets the limit.
    for (s32 delta : { -1, 0 }) {
        // Foes score 50; the partner 99 or 100.
        Routine(TrainerAIProgramBuilder().Label("start").Op(kAiIfTargetIsAlly, { "ally" }).Score(-50).Return()
                    .Label("ally").Score(delta).Return());
        // Repeated because the two foes tie, and either may be drawn.
        for (u32 run = 0; run < 20; run++) {
            EXPECT_EQ(TrainerAI_ChooseMove(&system_, 1), 0);
            const u32 target = c_->aiArea.state.chosenTarget[1];
            if (delta < 0) {
                EXPECT_TRUE(target == 0 || target == 2) << target;
            } else {
                EXPECT_EQ(target, 3u);
            }
        }
    }
}

TEST_F(TrainerAITest, InADoubleBattleATargetWhoseRoutinesFledScores127)
{
    Double();
    Flags(1, 1);
    // The other targets are not at 50 percent, so they take the +10 and end at 110.
    B(0).hp = 50; // only against battler 0 the routine flees
    Routine(TrainerAIProgramBuilder().Label("start").Op(kAiIfHpPercentEqual, { 0, 50, "flee" }).Score(10).Return()
                .Label("flee").Op(kAiFlee));
    EXPECT_EQ(TrainerAI_ChooseMove(&system_, 1), TRAINER_AI_CHOICE_FLEE) << "127 beats the others' 110";
    EXPECT_EQ(c_->aiArea.state.chosenTarget[1], 0);
}

TEST_F(TrainerAITest, ADoubleBattleWithNoLivingTargetAnswers255)
{
    Double();
    // Battler 1 itself stays alive, so the empty answer comes from the lack of targets and not
    // from a fainted attacker.
    for (u32 b : { 0u, 2u, 3u }) {
        B(b).hp = 0;
    }
    EXPECT_EQ(TrainerAI_ChooseMove(&system_, 1), TRAINER_AI_CHOICE_NONE);
}

TEST_F(TrainerAITest, TheChosenTargetTurnsToTheAttackerForUserSideMovesAndMove174)
{
    Double();
    // Only the foes are aimed at; the moves' own kinds then turn the aim.
    struct Case {
        u32 move;
        u32 range;
        u8 type;
        bool onSelf;
    };
    const Case cases[] = {
        { kAiMove + 1, 0x200, 0, false }, // chosen target on side 0: the attacker
        { 174, 0, 0, true },              // move 174 without type 7
        { 174, 0, 7, false },             // with type 7 it keeps its target
    };
    for (const Case &k : cases) {
        SetMove(k.move, { .power = 40, .pp = 10, .range = static_cast<u16>(k.range) });
        Moves(1, { k.move });
        // Both types are set, so no type left from the fixture or an earlier row can decide
        // whether move 174 turns to its user.
        B(1).type1 = k.type;
        B(1).type2 = k.type;
        // No score is changed here, so a living partner would stand at 100 and could be chosen as
        // the target.
        B(3).hp = 0;
        TrainerAI_ChooseMove(&system_, 1);
        const u32 target = c_->aiArea.state.chosenTarget[1];
        if (k.range == 0x200 || k.onSelf) {
            EXPECT_EQ(target, 1u) << k.move;
        } else {
            EXPECT_TRUE(target == 0 || target == 2) << k.move;
        }
    }
}

TEST_F(TrainerAITest, AnEstimateAskedAgainWithinOneChoiceUsesTheFormulaOnce)
{
    Routine(TrainerAIProgramBuilder().Label("start").Op(kAiIfCanKnockOut, { 1, 0 }).Op(kAiIfCannotKnockOut, { 1, 0 })
                .Op(kAiIfCanKnockOut, { 1, 0 }).Return());
    // Three routines with three asks each make the nine asks, all about the same move and target.
    Flags(1, 0b111);
    // The counter is never reset between choices, so the test compares differences.
    const u32 before = TrainerAI_GetDamageFormulaCalls();
    TrainerAI_ChooseMove(&system_, 1);
    EXPECT_EQ(TrainerAI_GetDamageFormulaCalls() - before, 1u) << "nine asks, one estimate";
    // The changed HP would make a kept estimate stale, so it may not outlive the choice it was
    // made for.
    B(0).hp = 10;
    TrainerAI_ChooseMove(&system_, 1);
    EXPECT_EQ(TrainerAI_GetDamageFormulaCalls() - before, 2u) << "the next choice works it out afresh";

    // Move 222 draws its power on every estimate.
    SetMove(222, { .effect = 222, .power = 1, .pp = 10 });
    Moves(1, { 222 });
    Flags(1, 1);
    Routine(TrainerAIProgramBuilder().Label("start").Op(kAiIfCanKnockOut, { 1, 0 }).Op(kAiIfCanKnockOut, { 1, 0 }).Return());
    const u32 state = system_.randomState;
    TrainerAI_ChooseMove(&system_, 1);
    // Four rolls, one power draw for each of the two asks, and one tie. A reused estimate would
    // have drawn its power just once.
    EXPECT_EQ(DrawsSince(state), 4u + 2u + 1u);
}

TEST_F(TrainerAITest, TheDefendersLastMoveJoinsTheSeenMovesOnce)
{
    u16 *seen = c_->aiArea.state.seenMoves[0];
    // Move 55 is seen twice but listed once, so 56 lands in the second entry and the third stays
    // 0.
    for (u16 move : { 55, 55, 56 }) {
        c_->lastMoveUsed[0] = move;
        TrainerAI_ChooseMove(&system_, 1);
    }
    EXPECT_EQ(seen[0], 55);
    EXPECT_EQ(seen[1], 56);
    EXPECT_EQ(seen[2], 0);
    // Fills the last two entries by hand; with all four taken, move 59 has to be dropped without
    // pushing out an older one.
    seen[2] = 57;
    seen[3] = 58;
    c_->lastMoveUsed[0] = 59;
    TrainerAI_ChooseMove(&system_, 1);
    EXPECT_EQ(seen[3], 58) << "a full list stays";
}

} // namespace
