// The engine on its own: when waits resume, whose files a thread runs,
// nested calls, marker words, and the bounds a script from the data cannot
// pass (reads, jumps, labels, the frame budget, the ninth thread).
#include "tests/game/facilities/facility_fixture.h"

#include "game/system/text/message_loader.h"

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

class FacilityScriptEngineTest : public test::FacilityFixture {};

// Frame 1 runs the wait command; polls in frames 2 and 3 count 2 down; the
// next command runs in frame 4.
TEST_F(FacilityScriptEngineTest, AWaitEndingInFrameNResumesInFrameNPlusOne)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::WaitFrames).U16(2).Var(0x8000);
    b.Op(FacilityOp::SetVar).Var(0x8008).U16(1).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    for (int frame = 1; frame <= 3; ++frame) {
        Frame();
        EXPECT_EQ(Shared(0x8008), 0) << "frame " << frame;
    }
    Frame();
    EXPECT_EQ(Shared(0x8008), 1);
}

// A yield without a callback goes on with the next command a frame later.
TEST_F(FacilityScriptEngineTest, APlainYieldGoesOnInTheNextFrame)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::YieldFrame).Var(0).Op(FacilityOp::SetVar).Var(0x8008).U16(1).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    EXPECT_EQ(Shared(0x8008), 0);
    Frame();
    EXPECT_EQ(Shared(0x8008), 1);
}

// The engine's own scene and 0xFFFF share its files; another scene's are
// the thread's and go with it.
TEST_F(FacilityScriptEngineTest, AThreadOfAnotherSceneOwnsItsFilesAndFreesThem)
{
    FacilityScriptBuilder own;
    own.Label().Op(FacilityOp::WaitButton).Op(FacilityOp::End);
    FacilityScriptBuilder other;
    other.Label().Op(FacilityOp::WaitButton).Op(FacilityOp::End);
    FacilityScriptEngine *engine = Open(own, { { test::kOtherRoomScript, other.Build() } });
    ASSERT_NE(engine, nullptr);
    FacilityScriptThread *same = FacilityScriptEngine_StartThread(engine, 1, 0);
    const u32 before = Heap_GetBlockCount(FACILITY_HEAP);
    FacilityScriptThread *foreign = FacilityScriptEngine_StartThread(engine, 2, 0);
    ASSERT_NE(same, nullptr);
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(same->file, engine->file);
    EXPECT_EQ(same->loader, engine->loader);
    EXPECT_NE(foreign->file, engine->file);
    EXPECT_NE(foreign->loader, engine->loader);
    EXPECT_EQ(engine->threads[0]->file, engine->file);
    Frame();
    Frame({ SIM_BUTTON_A });
    Frame();
    EXPECT_EQ(engine->threadCount, 0);
    EXPECT_LT(Heap_GetBlockCount(FACILITY_HEAP), before) << "the foreign thread's files were freed";
}

// After a bank change a new thread of the old scene still shares the
// script file, now with the new bank.
TEST_F(FacilityScriptEngineTest, AfterABankChangeANewThreadSharesTheScriptAndTheNewBank)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::WaitButton).Op(FacilityOp::End);
    FacilityScriptEngine *engine = Open(b);
    ASSERT_NE(engine, nullptr);
    MessageLoader *old = engine->loader;
    FacilityScriptEngine_ChangeMessageBank(engine, 0, FACILITY_HEAP); // bank 204 as scene 1's
    EXPECT_EQ(engine->loader, old) << "the same bank is not reopened";
    FacilityScriptEngine_ChangeMessageBank(engine, 11, FACILITY_HEAP); // bank 200
    EXPECT_NE(engine->loader, old);
    EXPECT_EQ(engine->sceneId, 1);
    EXPECT_EQ(engine->threads[0]->loader, engine->loader);
    FacilityScriptThread *later = FacilityScriptEngine_StartThread(engine, 1, 0);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->file, engine->file);
    EXPECT_EQ(later->loader, engine->loader);
}

// Main calls level 1, level k calls k + 1 up to 20: the 20th call is not
// recorded, so level 19's rest is skipped and 0x8009 counts 19 returns.
TEST_F(FacilityScriptEngineTest, ATwentiethNestedCallIsNotRecorded)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::Call).To("sub").Op(FacilityOp::SetVar).Var(0x800A).U16(1).Op(FacilityOp::End);
    b.Mark("sub").Op(FacilityOp::AddVar).Var(0x8008).Value(1);
    b.Op(FacilityOp::CompareValue).Value(0x8008).U16(20).Op(FacilityOp::CallIf).U8(0).To("sub");
    b.Op(FacilityOp::AddVar).Var(0x8009).Value(1).Op(FacilityOp::Return);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    EXPECT_EQ(Shared(0x8008), 20);
    EXPECT_EQ(Shared(0x8009), 19);
    EXPECT_EQ(Shared(0x800A), 1);
    EXPECT_EQ(system_.engine->threadCount, 0);
}

TEST_F(FacilityScriptEngineTest, MarkerWordsReadAsThemselves)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::AddVar).Var(0x8008).Value(0xEEEE);
    b.Op(FacilityOp::AddVar).Var(0x8009).Value(0xFD13);
    b.Op(FacilityOp::CompareValue).Value(0xEEEF).U16(0xEEEF).Op(FacilityOp::JumpIf).U8(5).To("end");
    b.Op(FacilityOp::SetVar).Var(0x800A).U16(1).Mark("end").Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    EXPECT_EQ(Shared(0x8008), 0xEEEE);
    EXPECT_EQ(Shared(0x8009), 0xFD13);
    EXPECT_EQ(Shared(0x800A), 1);
}

// Conditions 0-5 against each compare result: 1 + 2 for the taken ones.
TEST_F(FacilityScriptEngineTest, ConditionCodesAgainstEachCompareResult)
{
    struct Case {
        u16 a;
        u16 b;
        u16 taken; // bit n: condition n jumps
    };
    const Case cases[] = { { 1, 2, 0b001001 | 0b000000 }, { 2, 2, 0b011010 }, { 3, 2, 0b110100 } };
    for (const Case &c : cases) {
        // below: 0, 3, 5; equal: 1, 3, 4; above: 2, 4, 5
        const u16 expected = c.a < c.b ? 0b101001 : c.a == c.b ? 0b011010 : 0b110100;
        (void)c.taken;
        for (u8 condition = 0; condition < 6; ++condition) {
            EXPECT_EQ(FacilityScript_ConditionHolds(condition, FacilityScript_CompareValues(c.a, c.b)),
                ((expected >> condition) & 1) != 0) << c.a << " vs " << c.b << " condition " << int(condition);
        }
    }
    EXPECT_FALSE(FacilityScript_ConditionHolds(6, 1));
    EXPECT_EQ(FacilityScript_CompareValues(0x8000, 1), 2) << "unsigned";
}

// Scripts are data: every way out of the member ends the thread, logged,
// with nothing written past it and heap 11 given back.
TEST_F(FacilityScriptEngineTest, ReadsJumpsAndLabelsOutsideTheScriptEndTheThread)
{
    struct Case {
        const char *name;
        std::vector<u8> code; // after one label word
        u16 label;
        const char *log;
    };
    auto op = [](FacilityOp o) { return std::vector<u8> { static_cast<u8>(o), 0 }; };
    std::vector<u8> shortOperand = op(FacilityOp::SetVar);
    shortOperand.insert(shortOperand.end(), { 0x08, 0x80, 0x01 });
    std::vector<u8> farJump = op(FacilityOp::Jump);
    farJump.insert(farJump.end(), { 0x00, 0x10, 0x00, 0x00 });
    std::vector<u8> backJump = op(FacilityOp::Jump);
    backJump.insert(backJump.end(), { 0xF0, 0xFF, 0xFF, 0xFF });
    std::vector<u8> halfCommand = { 0x06 };
    const Case cases[] = {
        { "operand cut short", shortOperand, 0, "read past the end" },
        { "command cut short", halfCommand, 0, "read past the end" },
        { "jump past the end", farJump, 0, "jump outside" },
        { "jump before the start", backJump, 0, "jump outside" },
        // Label 1 would read the code as its word: the table has one label.
        { "label past the table", op(FacilityOp::End), 1, "label outside" },
    };
    for (const Case &c : cases) {
        FacilityScriptBuilder b;
        b.Label().Bytes(c.code);
        ASSERT_NE(Open(b), nullptr) << c.name;
        FacilityScriptEngine_EndThreads(system_.engine);
        test::FacilityLogLines().clear();
        ASSERT_NE(FacilityScriptEngine_StartThread(system_.engine, FACILITY_SCRIPT_ANY, c.label), nullptr);
        EXPECT_EQ(Frame(), 1) << c.name;
        EXPECT_EQ(Shared(0x8008), 0) << c.name;
        EXPECT_EQ(LogCount(c.log), 1u) << c.name;
        FacilitySystem_DestroyScene(&system_);
        FacilityScriptEngine_Free(system_.engine);
        system_.engine = nullptr;
        EXPECT_EQ(Heap_GetBlockCount(FACILITY_HEAP), baseBlocks_) << c.name;
    }
}

// A table word pointing past the file leaves no label at all.
TEST_F(FacilityScriptEngineTest, ALabelWordPastTheFileLeavesNoLabels)
{
    FacilityScriptBuilder b;
    b.U32(0x1000).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    EXPECT_EQ(system_.engine->file->labelCount, 0u);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(LogCount("label outside"), 1u);
}

// A loop without a wait yields at the budget each frame, logged once, and
// goes on.
TEST_F(FacilityScriptEngineTest, ALoopWithoutAWaitYieldsAtTheFrameBudget)
{
    FacilityScriptBuilder b;
    b.Label().Mark("loop").Op(FacilityOp::AddVar).Var(0x8008).Value(1).Op(FacilityOp::Jump).To("loop");
    ASSERT_NE(Open(b), nullptr);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Shared(0x8008), FACILITY_THREAD_COMMAND_BUDGET / 2);
    Frame();
    EXPECT_EQ(Shared(0x8008), FACILITY_THREAD_COMMAND_BUDGET);
    EXPECT_EQ(LogCount("commands in one frame"), 1u);
    EXPECT_EQ(system_.engine->threadCount, 1);
}

TEST_F(FacilityScriptEngineTest, ANinthThreadIsNotMade)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::WaitButton).Op(FacilityOp::End);
    FacilityScriptEngine *engine = Open(b);
    ASSERT_NE(engine, nullptr);
    for (int i = 1; i < 8; ++i) {
        EXPECT_NE(FacilityScriptEngine_StartThread(engine, FACILITY_SCRIPT_ANY, 0), nullptr) << i;
    }
    const u32 blocks = Heap_GetBlockCount(FACILITY_HEAP);
    EXPECT_EQ(FacilityScriptEngine_StartThread(engine, FACILITY_SCRIPT_ANY, 0), nullptr);
    EXPECT_EQ(Heap_GetBlockCount(FACILITY_HEAP), blocks);
    EXPECT_EQ(engine->threadCount, 8);
    EXPECT_EQ(LogCount("ninth thread"), 1u);
}

TEST_F(FacilityScriptEngineTest, ACommandNumberPastTheTableEndsTheThread)
{
    FacilityScriptBuilder b;
    b.Label().Number(204).Op(FacilityOp::SetVar).Var(0x8008).U16(1);
    ASSERT_NE(Open(b), nullptr);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(Shared(0x8008), 0);
    EXPECT_EQ(LogCount("command 204"), 1u);
}

// Every facility's commands are in the table: no number below the count
// falls to the thread-ending default.
TEST_F(FacilityScriptEngineTest, EveryCommandNumberHasItsHandler)
{
    for (u16 n = 0; n < FACILITY_COMMAND_COUNT; n++) {
        EXPECT_NE(FacilityScript_GetCommand(n), FacilityCmd_NotBuilt) << n;
    }
    EXPECT_EQ(FacilityScript_GetCommand(FACILITY_COMMAND_COUNT), FacilityCmd_NotBuilt);
}

TEST_F(FacilityScriptEngineTest, TheSceneTableAndItsBounds)
{
    EXPECT_EQ(FacilitySceneInfo_Get(1, FACILITY_SCENE_SCRIPT), 0u);
    EXPECT_EQ(FacilitySceneInfo_Get(1, FACILITY_SCENE_BANK), 204u);
    EXPECT_EQ(FacilitySceneInfo_Get(14, FACILITY_SCENE_BANK), 15u);
    EXPECT_EQ(FacilitySceneInfo_Get(16, 11), 169u);
    EXPECT_EQ(FacilitySceneInfo_Get(1, 9), 0xFFFFu) << "no second layer";
    EXPECT_EQ(FacilitySceneInfo_Get(17, FACILITY_SCENE_BANK), 0u);
    EXPECT_EQ(FacilitySceneInfo_Get(1, 14), 0u);
}

} // namespace
