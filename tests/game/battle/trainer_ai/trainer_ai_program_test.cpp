// The program's format: offsets counted from the end of a command, lists,
// the routine table, the program carried by the game, and the faults that
// end a routine for its slot instead of running off the program.
#include "support/assert_counter.h"
#include "trainer_ai_choice_fixture.h"

namespace {

using namespace test;

class TrainerAIProgramTest : public test::TrainerAIChoiceFixture { };

TEST_F(TrainerAIProgramTest, AJumpOffsetCountsFromTheWordAfterTheCommandsLastOperand)
{
    // A command of three operands at p jumps to p + 4 + k.
    TrainerAIProgramBuilder b;
    b.Label("start");
    const u32 p = b.Here();
    b.Op(kAiIfHpPercentEqual, { 0, 100, 2 }).Score(1).Score(2).Return();
    Routine(b);
    EXPECT_EQ(program_[p + 3], 2u);
    Evaluate();
    EXPECT_EQ(c_->aiArea.state.scores[0], 102) << "p + 4 + 2 is the second score command";

    // Offset 0 continues with the next command; a negative one goes back.
    TrainerAIProgramBuilder back;
    back.Label("start").Op(kAiIfValueEqual, { 0, 0 }).Op(kAiJump, { "down" }).Label("up").Score(7).Return()
        .Label("down").Op(kAiJump, { "up" });
    Routine(back);
    Evaluate();
    EXPECT_EQ(c_->aiArea.state.scores[0], 107);
}

TEST_F(TrainerAIProgramTest, AnEmptyListHoldsNothing)
{
    struct Case {
        u32 opcode;
        u32 value;
        std::initializer_list<u32> list;
        bool jumps;
    };
    const Case cases[] = {
        { kAiIfValueInList, 0, {}, false },
        { kAiIfValueNotInList, 0, {}, true },
        { kAiIfValueInList, 0xFFFF'FFFF, {}, false }, // the end word is no member
        { kAiIfValueInList, 33, { 1, 33 }, true },
        { kAiIfValueNotInList, 33, { 1, 33 }, false },
        { kAiIfValueNotInList, 34, { 1, 33 }, true },
    };
    for (const Case &k : cases) {
        TrainerAIProgramBuilder b;
        // The register holds the current move (33) or a value loaded by
        // the turn counter.
        c_->turnCount = static_cast<s32>(k.value);
        b.Label("start").Op(kAiLoadTurnCount).Op(k.opcode, { "list", "yes" }).Return().Label("list").List(k.list)
            .Label("yes").Score(1).Return();
        Routine(b);
        Evaluate();
        EXPECT_EQ(c_->aiArea.state.scores[0] == 101, k.jumps) << k.opcode << " " << k.value;
    }
}

TEST_F(TrainerAIProgramTest, Flags11To28CostOneReturnPerSlotAndChangeNothing)
{
    Moves(1, { kAiMove, kAiMove + 1, kAiMove + 2, kAiMove + 3 });
    Flags(1, 0x1FFF'F800);
    Program(TrainerAIProgramBuilder());
    const u32 before = system_.randomState;
    TrainerAI_ChooseMove(&system_, 1);
    for (s8 score : c_->aiArea.state.scores) {
        EXPECT_EQ(score, 100);
    }
    EXPECT_EQ(DrawsSince(before), 5u);
}

TEST_F(TrainerAIProgramTest, TheProgramTheGameCarriesIsTheContextsUnlessATestGaveItsOwn)
{
    u32 words = 0;
    const u32 *program = TrainerAI_GetBuiltInProgram(&words);
    ASSERT_GE(words, 33u);
    for (u32 n = 0; n < TRAINER_AI_ROUTINE_COUNT; n++) {
        ASSERT_LT(program[n], words);
        EXPECT_GE(program[n], TRAINER_AI_ROUTINE_COUNT) << n;
    }
    // A battle's context runs it unless a test gave its own.
    TrainerAI_SetProgramForTests(nullptr, 0);
    TrainerAI_AttachProgram(c_);
    EXPECT_EQ(c_->aiProgram, program);
    EXPECT_EQ(c_->aiProgramWords, words);
    Routine(TrainerAIProgramBuilder().Label("start").Return());
    EXPECT_NE(c_->aiProgram, program);
}

// Faults end the routine for the slot; the next slot starts it afresh.
TEST_F(TrainerAIProgramTest, AFaultyCommandEndsTheRoutineForItsSlotOnly)
{
    Moves(1, { kAiMove, kAiMove + 1 });
    struct Case {
        const char *what;
        std::vector<u32> body; // after the +1 on the score
    };
    const u32 end = 200; // beyond every program here
    const Case cases[] = {
        { "an opcode above 108", { 109 } },
        { "a jump outside the program", { kAiJump, end } },
        { "a jump before the program", { kAiJump, static_cast<u32>(-100) } },
        { "a list outside the program", { kAiIfValueInList, end, 0 } },
        { "operands past the end", { kAiIfHpPercentEqual, 0 } },
        { "the program's end", {} },
    };
    for (const Case &k : cases) {
        std::vector<u32> words(32, 32);
        words.push_back(kAiAddToScore);
        words.push_back(1);
        words.insert(words.end(), k.body.begin(), k.body.end());
        Words(words);
        Evaluate();
        EXPECT_EQ(c_->aiArea.state.scores[0], 101) << k.what;
        EXPECT_EQ(c_->aiArea.state.scores[1], 101) << k.what << ": slot 1 ran the routine again";
        EXPECT_EQ(c_->aiArea.state.state, 2) << k.what;
    }
}

TEST_F(TrainerAIProgramTest, ANinthNestedCallEndsTheRoutineAndEightReturnInOrder)
{
    test::AssertCounter asserts;
    TrainerAIProgramBuilder b;
    // The routine calls itself: eight calls nest, the ninth is refused.
    b.Label("start").Score(1).Op(kAiCall, { "start" }).Score(100).Return();
    Routine(b);
    Evaluate();
    EXPECT_EQ(c_->aiArea.state.scores[0], 109) << "nine +1, no +100 after the refusal";
    EXPECT_EQ(asserts.count(), 1) << "the refused call";

    // Calls that return run what follows them, innermost first.
    TrainerAIProgramBuilder calls;
    calls.Label("start").Op(kAiCall, { "sub" }).Score(2).Return().Label("sub").Op(kAiCall, { "leaf" }).Score(3).Return()
        .Label("leaf").Score(4).Return();
    Routine(calls);
    Evaluate();
    EXPECT_EQ(c_->aiArea.state.scores[0], 109);
    EXPECT_EQ(c_->aiArea.state.callDepth, 0);
}

TEST_F(TrainerAIProgramTest, ARoutineThatLoopsForEverEndsItsSlotAfterTheCommandBudget)
{
    TrainerAIProgramBuilder b;
    b.Label("start").Op(kAiJump, { "start" });
    Routine(b);
    Moves(1, { kAiMove, kAiMove });
    Evaluate();
    EXPECT_EQ(c_->aiArea.state.state, 2);
    EXPECT_EQ(c_->aiArea.state.scores[1], 100);
}

TEST_F(TrainerAIProgramTest, SelectorsNameTheDefenderTheAttackerAndTheirPartners)
{
    TrainerAIState &s = c_->aiArea.state;
    s.attacker = 1;
    s.defender = 2;
    EXPECT_EQ(TrainerAI_ResolveBattler(c_, AI_BATTLER_DEFENDER), 2u);
    EXPECT_EQ(TrainerAI_ResolveBattler(c_, AI_BATTLER_ATTACKER), 1u);
    EXPECT_EQ(TrainerAI_ResolveBattler(c_, AI_BATTLER_DEFENDER_PARTNER), 0u);
    EXPECT_EQ(TrainerAI_ResolveBattler(c_, AI_BATTLER_ATTACKER_PARTNER), 3u);
    EXPECT_EQ(TrainerAI_ResolveBattler(c_, 77), 2u) << "any other selector is the defender";
}

} // namespace
