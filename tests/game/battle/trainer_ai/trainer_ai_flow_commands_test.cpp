// The score, the chances and the tests of the value register and the
// current move.
#include "trainer_ai_choice_fixture.h"

namespace {

using namespace test;

// Each routine here starts from a score of 100, so a taken jump to "yes", which adds 1, shows as
// 101 in scores[0], and an untaken one leaves 100.
class TrainerAIFlowCommandsTest : public test::TrainerAIChoiceFixture { };

TEST_F(TrainerAIFlowCommandsTest, AddToScoreKeepsScoresWithin0To127)
{
    struct Case {
        s8 start;
        s32 delta;
        s8 score;
    };
    // The row with -200 ends at 0 by either way of counting: 100 - 200 is -100, and the low byte
    // 56 gives 156, which is -100 as an s8 too. In the last row -251 has the low byte 5, so 50
    // becomes 55.
    const Case cases[] = {
        { 0, -1, 0 },      // below 0 stays 0
        { 100, 30, 0 },    // 130 wraps to -126: 0
        { 100, -200, 0 },
        { 100, 27, 127 },
        { 100, -100, 0 },
        { 0, 127, 127 },
        { 50, -0x100 + 5, 55 }, // taken modulo 256
    };
    for (const Case &k : cases) {
        Routine(TrainerAIProgramBuilder().Label("start").Score(k.delta).Return());
        TrainerAIState &s = c_->aiArea.state;
        s.attacker = 1;
        s.defender = 0;
        TrainerAI_Init(&system_, c_, 1, k.start == 100 ? 0xF : 0);
        // Init fills in the scores, so the row's own start must be written after it and before the
        // run.
        s.scores[0] = k.start;
        s.state = 0;
        TrainerAI_RunRoutine(&system_, c_);
        EXPECT_EQ(s.scores[0], k.score) << int(k.start) << " + " << k.delta;
    }
}

TEST_F(TrainerAIFlowCommandsTest, ValueComparisonsAreSignedAndBitTestsUnsigned)
{
    struct Case {
        u32 value;
        u32 opcode;
        u32 operand;
        bool jumps;
    };
    const Case cases[] = {
        { 0, kAiIfValueLessThan, 0, false },
        { 0xFFFF'FFFF, kAiIfValueLessThan, 0, true }, // -1 < 0
        { 0xFFFF'FFFF, kAiIfValueGreaterThan, 0, false },
        { 5, kAiIfValueGreaterThan, 4, true },
        { 5, kAiIfValueEqual, 5, true },
        { 5, kAiIfValueIs, 5, true },
        { 5, kAiIfValueNotEqual, 5, false },
        { 5, kAiIfValueIsNot, 6, true },
        { 0x8000'0001, kAiIfValueHasBits, 0x8000'0000, true },
        { 0x8000'0001, kAiIfValueLacksBits, 0x2, true },
        { 0x8000'0001, kAiIfValueLacksBits, 0x1, false },
    };
    for (const Case &k : cases) {
        // The turn counter is only the way into the register: the cast keeps all 32 bits, so
        // 0xFFFFFFFF arrives as -1 and bit 31 stays set for the bit tests.
        c_->turnCount = static_cast<s32>(k.value);
        Routine(TrainerAIProgramBuilder().Label("start").Op(kAiLoadTurnCount).Op(k.opcode, { k.operand, "yes" }).Return()
                    .Label("yes").Score(1).Return());
        Evaluate();
        EXPECT_EQ(c_->aiArea.state.scores[0] == 101, k.jumps) << k.opcode << " " << k.value;
    }
}

TEST_F(TrainerAIFlowCommandsTest, MoveAndEffectTestsReadTheCurrentMove)
{
    SetMove(kAiMove, { .effect = 17, .power = 40, .pp = 10 });
    EXPECT_TRUE(Jumps(kAiIfMoveEqual, { kAiMove }));
    EXPECT_FALSE(Jumps(kAiIfMoveNotEqual, { kAiMove }));
    EXPECT_TRUE(Jumps(kAiIfMoveNotEqual, { kAiMove + 1 }));
    EXPECT_TRUE(Jumps(kAiIfMoveEffectEqual, { 17 }));
    EXPECT_FALSE(Jumps(kAiIfMoveEffectNotEqual, { 17 }));
}

TEST_F(TrainerAIFlowCommandsTest, EachChanceDrawsOnceWhetherItJumpsOrNot)
{
    struct Case {
        u32 opcode;
        u32 value;
    };
    // The draw is cut to its low byte, 0 to 255, so these operands settle the outcome for every
    // seed: no byte is below 0 or above 255, each is below 256 and none equals 300.
    const Case cases[] = {
        { kAiIfRandomLessThan, 0 },      // never holds
        { kAiIfRandomLessThan, 256 },    // always holds
        { kAiIfRandomGreaterThan, 255 }, // never
        { kAiIfRandomEqual, 300 },       // never
        { kAiIfRandomNotEqual, 300 },    // always
    };
    for (const Case &k : cases) {
        Routine(TrainerAIProgramBuilder().Label("start").Op(k.opcode, { k.value, "yes" }).Return().Label("yes").Score(1).Return());
        const u32 before = system_.randomState;
        Evaluate();
        // An evaluation draws four times before the routine's own commands, so the chance is the
        // fifth draw.
        EXPECT_EQ(DrawsSince(before), 4u + 1u) << k.opcode << " " << k.value;
        const bool always = (k.opcode == kAiIfRandomLessThan && k.value == 256) || k.opcode == kAiIfRandomNotEqual;
        EXPECT_EQ(c_->aiArea.state.scores[0] == 101, always) << k.opcode;
    }
    // The draw's low byte decides: the seed whose fifth draw is below 128.
    u32 held = 0;
    for (u32 seed = 1; seed <= 64; seed++) {
        system_.randomState = seed;
        // The probe is a second generator with the same seed. It skips the four draws made before
        // the routine and foretells the fifth without disturbing system_.
        BattleSystem probe {};
        probe.randomState = seed;
        for (u32 n = 0; n < 4; n++) {
            BattleSystem_Random(&probe);
        }
        const bool expect = (BattleSystem_Random(&probe) & 0xFF) < 128;
        held += Jumps(kAiIfRandomLessThan, { 128 }) ? 1 : 0;
        EXPECT_EQ(c_->aiArea.state.scores[0] == 101, expect) << seed;
    }
    // About 32 of 64 seeds should jump. The wide bounds only make sure that both outcomes really
    // occurred in the loop.
    EXPECT_GT(held, 16u);
    EXPECT_LT(held, 48u);
}

TEST_F(TrainerAIFlowCommandsTest, AReturnAtDepthZeroEndsOnlyTheSlotAndTheReservedCommandsStepOver)
{
    Moves(1, { kAiMove, kAiMove + 1 });
    // The operand 12345 must be stepped over with its command: read as an opcode it would be above
    // 108 and end the routine before any score. Slot 0 then falls through to +1, while slot 1
    // holds kAiMove + 1, jumps to "second" and gets +2.
    Routine(TrainerAIProgramBuilder().Label("start").Op(kAiReserved62, { 12345 }).Op(kAiReserved63)
                .Op(kAiIfMoveEqual, { kAiMove + 1, "second" }).Score(1).Return().Label("second").Score(2).Return());
    Evaluate();
    EXPECT_EQ(c_->aiArea.state.scores[0], 101);
    EXPECT_EQ(c_->aiArea.state.scores[1], 102) << "the next slot restarted the routine";
}

} // namespace
