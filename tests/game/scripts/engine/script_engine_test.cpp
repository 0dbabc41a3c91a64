/*
 * Runs small scripts built in memory and reads their effects from four variables and a few flags.
 * A test writes its scripts as the map's file, then either starts a run and steps it frame by
 * frame, where yields, waits and the order of the two contexts show, or runs the script at once
 * when just the result matters. Variables outlast a run, so tests that loop over cases reset what
 * they read. The later tests cover how script ids map to files, the trainer helpers and records,
 * and a context used without a run.
 */
#include "game/data/trainers/trainer_data.h"
#include "game/field/objects/map_object.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_context.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/text/message_loader.h"
#include "script_fixture.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/numbered.h"
#include "support/trainer_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The scripts leave their results in these four variables. As value operands the ids stand for the
// variables' contents, while in a U16 operand they are plain numbers.
constexpr u16 kVarA = 0x4000;
constexpr u16 kVarB = 0x4001;
constexpr u16 kVarC = 0x4002;
constexpr u16 kVarD = 0x4003;

class ScriptEngineTest : public test::ScriptFixture {};

// One call of the start hook, kept so that the test can check both the id and the target object.
struct StartRecord {
    u16 scriptId;
    MapObject *target;
};
// Global because the hook is a plain function with no place for a context pointer. It keeps its
// entries between tests, so a test clears it before use.
std::vector<StartRecord> sStarts;
void RecordStart(u16 scriptId, MapObject *target)
{
    sStarts.push_back({ scriptId, target });
}

// Counts calls of the end callback; a global for the same reason as sStarts, and set to 0 before
// use.
int sEndCallbacks;
void CountEnd(FieldSystem *)
{
    ++sEndCallbacks;
}

TEST_F(ScriptEngineTest, AnEndOnlyScriptEndsItsTaskInTheFirstFrameAndRunsTheEndCallback)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::End);
    WriteMapScripts(b);
    sStarts.clear();
    ScriptManager_SetStartHook(RecordStart);
    MapObject person {};
    ScriptManager_Start(&field_, 1, &person);
    ASSERT_EQ(sStarts.size(), 1u);
    EXPECT_EQ(sStarts[0].scriptId, 1);
    EXPECT_EQ(sStarts[0].target, &person);
    sEndCallbacks = 0;
    // The callback is set on the current run, so this can't come before ScriptManager_Start. The
    // script has not run a command yet, as its first frame is still to come.
    ScriptManager_SetEndCallback(ScriptManager_GetCurrent(&field_), CountEnd);
    EXPECT_TRUE(FieldSystem_HasTask(&field_));
    Frame();
    EXPECT_EQ(sEndCallbacks, 1);
    // The callback left the task's function as it was: the task ends
    // rather than run again on the freed run.
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    // The hook stays set until it is replaced, so without this the runs of later tests would be
    // recorded too.
    ScriptManager_SetStartHook(nullptr);
}

// Each row: the script and, per frame after it, what variable A holds.
struct FrameCase {
    const char *name;
    ScriptBuilder script;
    // The first entry is the value after frame 1, and the script has to be over after the last
    // entry's frame.
    std::vector<u16> varAByFrame;
    // Has to equal the length of varAByFrame; the loop checks this so that a row can't contradict
    // itself.
    int framesToEnd;
};

// Frame 1 stops at the yield with A at 1, and frame 2 goes on behind it and sets 2.
ScriptBuilder YieldThenSet()
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetVar).Var(kVarA).U16(1).Op(ScriptOp::YieldFrame);
    b.Op(ScriptOp::SetVar).Var(kVarA).U16(2).Op(ScriptOp::End);
    return b;
}

// The frame that starts the wait does not count, and the frame that ends it runs no further
// command. A therefore becomes 2 in frame n + 2: for n = 2, frame 1 starts the wait, frames 2 and
// 3 count it down and frame 4 sets A.
ScriptBuilder WaitThenSet(u16 n)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetVar).Var(kVarA).U16(1).Op(ScriptOp::WaitFrames).U16(n).Var(0x8000);
    b.Op(ScriptOp::SetVar).Var(kVarA).U16(2).Op(ScriptOp::End);
    return b;
}

// No call was made, so Return has no address to go back to and ends the script. A stays 1 because
// the second SetVar is never reached.
ScriptBuilder ReturnAtDepthZero()
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetVar).Var(kVarA).U16(1).Op(ScriptOp::Return);
    b.Op(ScriptOp::SetVar).Var(kVarA).U16(2).Op(ScriptOp::End);
    return b;
}

// Puts the command under test between two writes to A: a yield shows as 1 then 2, a command
// without effect as 2 in the first frame.
ScriptBuilder SkipAndYieldThenSet(ScriptOp op)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetVar).Var(kVarA).U16(1);
    // These two take a word and ignore it. If it were not skipped, 0xBEEF would be read as the
    // next command and A would not reach 2.
    if (op == ScriptOp::SkipWordAndYield244 || op == ScriptOp::SkipWordAndYield245) {
        b.Op(op).U16(0xBEEF);
    } else {
        b.Op(op);
    }
    b.Op(ScriptOp::SetVar).Var(kVarA).U16(2).Op(ScriptOp::End);
    return b;
}

TEST_F(ScriptEngineTest, FramesOfYieldsWaitsAndEnds)
{
    const FrameCase cases[] = {
        { "yield resumes next frame", YieldThenSet(), { 1, 2 }, 2 },
        { "wait 1: next command two frames later", WaitThenSet(1), { 1, 1, 2 }, 3 },
        { "wait 2", WaitThenSet(2), { 1, 1, 1, 2 }, 4 },
        { "wait 5", WaitThenSet(5), { 1, 1, 1, 1, 1, 1, 2 }, 7 },
        { "return at depth 0 ends", ReturnAtDepthZero(), { 1 }, 1 },
        { "158 yields", SkipAndYieldThenSet(ScriptOp::YieldFrame), { 1, 2 }, 2 },
        { "244 skips a word and yields", SkipAndYieldThenSet(ScriptOp::SkipWordAndYield244), { 1, 2 }, 2 },
        { "245 skips a word and yields", SkipAndYieldThenSet(ScriptOp::SkipWordAndYield245), { 1, 2 }, 2 },
        { "247 yields", SkipAndYieldThenSet(ScriptOp::YieldFrame247), { 1, 2 }, 2 },
        { "156 does nothing", SkipAndYieldThenSet(ScriptOp::Noop156), { 2 }, 1 },
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A still holds the last case's value, which could hide a script that never wrote it.
        Var(kVarA) = 0;
        WriteMapScripts(c.script);
        ScriptManager_Start(&field_, 1, nullptr);
        int frame = 0;
        for (u16 expected : c.varAByFrame) {
            Frame();
            ++frame;
            EXPECT_EQ(Var(kVarA), expected) << "frame " << frame;
        }
        EXPECT_EQ(FieldSystem_HasTask(&field_), false) << "ended in frame " << c.framesToEnd;
        EXPECT_EQ(static_cast<int>(c.varAByFrame.size()), c.framesToEnd);
    }
}

// The counter has 16 bits and is lowered before it is tested, so 0 becomes 65535 and takes 65536
// steps to come back to 0. With the starting frame and the one that goes on, A changes in frame 0
// + 65536 + 2 = 65538.
TEST_F(ScriptEngineTest, AWaitOfZeroFramesWrapsAndCounts65536Frames)
{
    WriteMapScripts(WaitThenSet(0));
    ScriptManager_Start(&field_, 1, nullptr);
    for (int frame = 1; frame <= 65538; ++frame) {
        Frame();
        if (frame <= 65537) {
            // ASSERT stops at the first wrong frame, where EXPECT could report tens of thousands.
            ASSERT_EQ(Var(kVarA), 1) << frame;
        }
    }
    EXPECT_EQ(Var(kVarA), 2);
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
}

TEST_F(ScriptEngineTest, TheSecondContextRunsAfterTheFirstInTheFrameItIsMade)
{
    ScriptBuilder b;
    // Starting the second script also ends the first one's turn: A is still 1 after frame 1,
    // although the command that sets it to 3 comes next.
    b.Script().Op(ScriptOp::SetVar).Var(kVarA).U16(1).Op(ScriptOp::StartSubScript).U16(2);
    b.Op(ScriptOp::SetVar).Var(kVarA).U16(3).Op(ScriptOp::End);
    // Script 2 copies what the first wrote this frame, then yields once.
    b.Script().Op(ScriptOp::CopyVar).Var(kVarB).Var(kVarA).Op(ScriptOp::YieldFrame);
    // In frame 2 the first script has already set A to 3 and ended when this copy runs, so C gets
    // 3. With the order reversed it would get 1.
    b.Op(ScriptOp::CopyVar).Var(kVarC).Var(kVarA).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    Frame();
    EXPECT_EQ(Var(kVarA), 1);
    EXPECT_EQ(Var(kVarB), 1) << "context 1 ran in frame 1, after context 0";
    // Both contexts count as active after frame 1: the first has commands left and the second
    // stands at its yield.
    EXPECT_EQ(*static_cast<u8 *>(ScriptManager_GetField(&field_, SCRIPT_FIELD_ACTIVE_CONTEXTS)), 2);
    Frame();
    EXPECT_EQ(Var(kVarA), 3);
    EXPECT_EQ(Var(kVarC), 3) << "context 0 steps first in every frame";
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
}

TEST_F(ScriptEngineTest, WaitingForTheSecondScriptEndsTheFrameAfterItSignals)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::StartSubScriptAndWait).U16(2).Op(ScriptOp::SetVar).Var(kVarA).U16(1).Op(ScriptOp::End);
    // Two yields put the signal in frame 3. The three yields after it keep this script alive until
    // frame 6, so the wait that ends in frame 4 is ended by the signal and not by the script's
    // end.
    b.Script().Op(ScriptOp::YieldFrame).Op(ScriptOp::YieldFrame);
    b.Op(ScriptOp::SignalWaitingScript).Op(ScriptOp::SetVar).Var(kVarB).U16(1).Op(ScriptOp::YieldFrame);
    b.Op(ScriptOp::YieldFrame).Op(ScriptOp::YieldFrame).Op(ScriptOp::SetVar).Var(kVarC).U16(1).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    // Frame 3 = j: script 2 signals; j + 1: the wait ends; j + 2: the next command.
    const u16 expectA[] = { 0, 0, 0, 0, 1, 1 };
    const u16 expectB[] = { 0, 0, 1, 1, 1, 1 };
    for (int frame = 0; frame < 6; ++frame) {
        Frame();
        EXPECT_EQ(Var(kVarA), expectA[frame]) << "frame " << frame + 1;
        EXPECT_EQ(Var(kVarB), expectB[frame]) << "frame " << frame + 1;
    }
    EXPECT_EQ(Var(kVarC), 1) << "the second script went on";
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
}

// A finished second script releases the wait as a signal would. Script 2 ends in frame 1, the wait
// notices in frame 2 and A is set in frame 3, so the run takes 3 frames.
TEST_F(ScriptEngineTest, AWaitForASecondScriptThatEndedWithoutSignallingGoesOn)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::StartSubScriptAndWait).U16(2).Op(ScriptOp::SetVar).Var(kVarA).U16(1).Op(ScriptOp::End);
    b.Script().Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    EXPECT_EQ(RunUntilDone(10), 3);
    EXPECT_EQ(Var(kVarA), 1);
}

TEST_F(ScriptEngineTest, ASecondSubScriptWhileOneRunsIsRefused)
{
    ScriptBuilder b;
    // The second start comes in frame 2, when script 2 has reached just its second yield and still
    // holds the place.
    b.Script().Op(ScriptOp::StartSubScript).U16(2).Op(ScriptOp::StartSubScript).U16(3).Op(ScriptOp::End);
    b.Script().Op(ScriptOp::YieldFrame).Op(ScriptOp::YieldFrame).Op(ScriptOp::End);
    // Would set A to 9 if it were started, so A at 0 proves the refusal. The first script goes on
    // to its End all the same.
    b.Script().Op(ScriptOp::SetVar).Var(kVarA).U16(9).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    RunUntilDone(10);
    EXPECT_EQ(Var(kVarA), 0);
    EXPECT_EQ(LogCount("a second script already runs"), 1u);
}

// There is room for 19 return addresses, and the 20th call, from c19 to c20, still jumps but its
// address is lost. The Return in c20 takes the 19th address, which lies in c18, so c19 never adds
// its 1. c18 down to c1 do, which makes 18, and the main script then sets B.
TEST_F(ScriptEngineTest, TwentyNestedCallsKeepNineteenReturnsAndTheLastReturnsPastTheNineteenth)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::Call).To("c1").Op(ScriptOp::SetVar).Var(kVarB).U16(1).Op(ScriptOp::End);
    for (int i = 1; i <= 19; ++i) {
        b.Label(test::Numbered("c", i)).Op(ScriptOp::Call).To(test::Numbered("c", i + 1));
        b.Op(ScriptOp::AddVar).Var(kVarA).Value(1).Op(ScriptOp::Return);
    }
    b.Label("c20").Op(ScriptOp::Return);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    Frame();
    EXPECT_EQ(Var(kVarA), 18) << "calls 1-18 came back; the 19th did not";
    EXPECT_EQ(Var(kVarB), 1);
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
}

TEST_F(ScriptEngineTest, TheConditionTableByCodeAndComparison)
{
    // compareResult from CompareVarToValue (var A against 5): A = 4, 5, 6.
    const u16 values[] = { 4, 5, 6 };
    // Rows are condition codes, columns the results less, equal and greater. Codes 0 to 2 test for
    // one result; 3 is less or equal, 4 greater or equal and 5 not equal.
    const bool expected[6][3] = {
        { true, false, false },
        { false, true, false },
        { false, false, true },
        { true, true, false },
        { false, true, true },
        { true, false, true },
    };
    // Code 6 lies past the table and has to act as a condition that is never met.
    for (u8 code = 0; code <= 6; ++code) {
        for (int column = 0; column < 3; ++column) {
            for (ScriptOp op : { ScriptOp::JumpIf, ScriptOp::CallIf }) {
                ScriptBuilder b;
                b.Script().Op(ScriptOp::CompareVarToValue).Var(kVarA).U16(5).Op(op).U8(code).To("taken");
                b.Op(ScriptOp::SetVar).Var(kVarB).U16(1).Op(ScriptOp::End);
                // Ends with End and not Return, so the script fits CallIf as well: a return would
                // go on to the SetVar above and turn B back to 1.
                b.Label("taken").Op(ScriptOp::SetVar).Var(kVarB).U16(2).Op(ScriptOp::End);
                WriteMapScripts(b);
                Var(kVarA) = values[column];
                Var(kVarB) = 0;
                // Runs the script to its End within the call, so no frame is needed between
                // setting the variables and reading B.
                FieldSystem_RunScriptNow(&field_, 1);
                // The test for code < 6 comes first and keeps code 6 from reading beyond the six
                // rows.
                const bool taken = code < 6 && expected[code][column];
                EXPECT_EQ(Var(kVarB), taken ? 2 : 1) << "code " << int(code) << " column " << column;
            }
        }
    }
}

// A script made by CompareScript and the comparison it should leave: 0 for less, 1 for equal, 2
// for greater.
struct CompareCase {
    const char *name;
    ScriptBuilder script;
    u8 result;
};

// Makes the comparison result visible in A. The body runs its commands, then three jumps test for
// 0, 1 and 2 in turn, which works because a jump not taken leaves the result alone. Less gives 10,
// equal 11 and greater 12.
ScriptBuilder CompareScript(const std::function<void(ScriptBuilder &)> &body)
{
    ScriptBuilder b;
    b.Script();
    body(b);
    // The result as a branch: A = 10 + compareResult.
    for (u8 code : { 0, 1, 2 }) {
        b.Op(ScriptOp::JumpIf).U8(code).To(test::Numbered("r", code));
    }
    // Reached if the result is none of the three; A then keeps the 0 set before the run and
    // matches no case.
    b.Op(ScriptOp::End);
    for (u16 code : { 0, 1, 2 }) {
        b.Label(test::Numbered("r", code)).Op(ScriptOp::SetVar).Var(kVarA).U16(static_cast<u16>(10 + code));
        b.Op(ScriptOp::End);
    }
    return b;
}

TEST_F(ScriptEngineTest, ComparisonsTakeLowBytesOfRegistersAndUnsigned16BitVariables)
{
    const CompareCase cases[] = {
        { "17: 0xFFFF is greater than 1",
            CompareScript([](ScriptBuilder &b) {
                // As a signed number 0xFFFF would be -1 and less than 1, so a result of 2 needs an
                // unsigned comparison.
                b.Op(ScriptOp::SetVar).Var(kVarB).U16(0xFFFF).Op(ScriptOp::CompareVarToValue).Var(kVarB).U16(1);
            }),
            2 },
        { "18: vars equal",
            CompareScript([](ScriptBuilder &b) {
                b.Op(ScriptOp::SetVar).Var(kVarB).U16(7).Op(ScriptOp::SetVar).Var(kVarC).U16(7);
                b.Op(ScriptOp::CompareVars).Var(kVarB).Var(kVarC);
            }),
            1 },
        { "18: less",
            CompareScript([](ScriptBuilder &b) {
                // The same check between two variables: 0x8000 taken as signed would be negative,
                // and 1 would then be greater.
                b.Op(ScriptOp::SetVar).Var(kVarB).U16(1).Op(ScriptOp::SetVar).Var(kVarC).U16(0x8000);
                b.Op(ScriptOp::CompareVars).Var(kVarB).Var(kVarC);
            }),
            0 },
        { "11: 0x100 equals 0",
            CompareScript([](ScriptBuilder &b) {
                // The low byte of 0x100 is 0, so the registers compare as equal although their
                // full words differ.
                b.Op(ScriptOp::LoadRegisterWord).U8(0).U32(0x100).Op(ScriptOp::LoadRegisterByte).U8(1).U8(0);
                b.Op(ScriptOp::CompareRegisters).U8(0).U8(1);
            }),
            1 },
        { "12: register low byte against a byte",
            CompareScript([](ScriptBuilder &b) {
                // The low byte of 0x1FF is 0xFF, greater than 0x10 as long as the byte is
                // unsigned; as a signed byte it would be -1 and give 0.
                b.Op(ScriptOp::LoadRegisterWord).U8(2).U32(0x1FF).Op(ScriptOp::CompareRegisterToByte).U8(2).U8(0x10);
            }),
            2 },
        { "9 copies a register",
            CompareScript([](ScriptBuilder &b) {
                b.Op(ScriptOp::LoadRegisterByte).U8(3).U8(5).Op(ScriptOp::CopyRegister).U8(0).U8(3);
                b.Op(ScriptOp::CompareRegisterToByte).U8(0).U8(5);
            }),
            1 },
        { "6 loads 0 from any address",
            CompareScript([](ScriptBuilder &b) {
                // The register holds 9 first, so a load that did nothing would compare as greater
                // and give 2, not 1.
                b.Op(ScriptOp::LoadRegisterByte).U8(1).U8(9).Op(ScriptOp::LoadRegisterFromAddress).U8(1).U32(0x02000000);
                b.Op(ScriptOp::CompareRegisterToByte).U8(1).U8(0);
            }),
            1 },
        { "13: register against address byte 0",
            CompareScript([](ScriptBuilder &b) {
                // An address reads as 0, so this compares 9 with 0 and gives greater. The next
                // case swaps the operands and has to give less.
                b.Op(ScriptOp::LoadRegisterByte).U8(1).U8(9).Op(ScriptOp::CompareRegisterToAddress).U8(1).U32(0x02000000);
            }),
            2 },
        { "14: address byte 0 against a register",
            CompareScript([](ScriptBuilder &b) {
                b.Op(ScriptOp::LoadRegisterByte).U8(1).U8(9).Op(ScriptOp::CompareAddressToRegister).U32(0x02000000).U8(1);
            }),
            0 },
        { "15: address byte 0 against a byte",
            CompareScript([](ScriptBuilder &b) { b.Op(ScriptOp::CompareAddressToByte).U32(0xFFFFFFFF).U8(0); }), 1 },
        { "16: two addresses read equal",
            CompareScript([](ScriptBuilder &b) {
                // D is 5 here, so the first comparison leaves 2. The expected 1 can then come only
                // from comparing the two addresses.
                b.Op(ScriptOp::CompareVarToValue).Var(kVarD).U16(1).Op(ScriptOp::CompareAddresses).U32(1).U32(2);
            }),
            1 },
        { "7, 8, 10 store nothing",
            CompareScript([](ScriptBuilder &b) {
                // Tries to store 7 at an address. The load from that address further down still
                // gives 0, so the stores had no effect.
                b.Op(ScriptOp::StoreByte).U32(0x02000000).U8(7).Op(ScriptOp::StoreRegister).U32(0x02000000).U8(1);
                b.Op(ScriptOp::CopyByte).U32(0x02000000).U32(0x02000001);
                b.Op(ScriptOp::LoadRegisterFromAddress).U8(0).U32(0x02000000);
                b.Op(ScriptOp::CompareRegisterToByte).U8(0).U8(0);
            }),
            1 },
        { "a register above 3 leaves the result",
            CompareScript([](ScriptBuilder &b) {
                // D against 1 leaves 2 as a known result. The commands after it name registers 4,
                // 200 and 9, while valid ones are 0 to 3, so they must not touch that result.
                b.Op(ScriptOp::CompareVarToValue).Var(kVarD).U16(1).Op(ScriptOp::LoadRegisterByte).U8(4).U8(1);
                b.Op(ScriptOp::CompareRegisters).U8(4).U8(0).Op(ScriptOp::CompareRegisterToByte).U8(200).U8(0);
                b.Op(ScriptOp::CopyRegister).U8(9).U8(0);
            }),
            2 },
        { "32 then a set flag",
            CompareScript([](ScriptBuilder &b) { b.Op(ScriptOp::SetFlag).U16(100).Op(ScriptOp::CheckFlag).U16(100); }),
            1 },
        { "32 then a clear flag",
            CompareScript([](ScriptBuilder &b) { b.Op(ScriptOp::ClearFlag).U16(100).Op(ScriptOp::CheckFlag).U16(100); }),
            0 },
        { "37 after 35",
            CompareScript([](ScriptBuilder &b) {
                b.Op(ScriptOp::SetTrainerFlag).Value(12).Op(ScriptOp::CheckTrainerFlag).Value(12);
            }),
            1 },
        { "37 after 36",
            CompareScript([](ScriptBuilder &b) {
                // Set first, so the 0 at the end comes from the clear command and not from a flag
                // that was never set.
                b.Op(ScriptOp::SetTrainerFlag).Value(12).Op(ScriptOp::ClearTrainerFlag).Value(12);
                b.Op(ScriptOp::CheckTrainerFlag).Value(12);
            }),
            0 },
    };
    for (const CompareCase &c : cases) {
        Var(kVarA) = 0;
        // Some cases compare D with 1 to get a known "greater", so it has to be 5 at the start of
        // each script.
        Var(kVarD) = 5;
        WriteMapScripts(c.script);
        FieldSystem_RunScriptNow(&field_, 1);
        EXPECT_EQ(Var(kVarA), 10 + c.result) << c.name;
    }
    // The cases share one save. The last ones to touch flag 100 and trainer 12 clear them, so both
    // have to be clear here.
    EXPECT_TRUE(VarsFlags_CheckFlag(vars_, 100) == false);
    // Trainer flags lie among the ordinary ones, from 1360 on: trainer 12 has flag 1372.
    EXPECT_FALSE(Flag(1360 + 12));
}

TEST_F(ScriptEngineTest, SetVarStoresItsLiteralAndSetVarFromValueReadsTheVariable)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetVar).Var(kVarB).U16(77);
    // SetVar does not look behind the number, so A ends up holding the id 0x4001 and not 77.
    b.Op(ScriptOp::SetVar).Var(kVarA).U16(kVarB);          // 40: the literal 0x4001
    b.Op(ScriptOp::SetVarFromValue).Var(kVarC).Value(kVarB); // 42: the value of 0x4001
    // 0x3FFF is one below the first variable id, so it is still taken as a plain number.
    b.Op(ScriptOp::SetVarFromValue).Var(kVarD).Value(0x3FFF);
    // 0xFFFF - 76 is 65459, and 77 + 65459 = 65536, which leaves 0 in 16 bits. It comes after the
    // copy to C, which needs B to be 77 still.
    b.Op(ScriptOp::AddVar).Var(kVarB).Value(0xFFFF - 76); // wraps to 0
    b.Op(ScriptOp::End);
    WriteMapScripts(b);
    FieldSystem_RunScriptNow(&field_, 1);
    EXPECT_EQ(Var(kVarA), kVarB);
    EXPECT_EQ(Var(kVarC), 77);
    EXPECT_EQ(Var(kVarD), 0x3FFF);
    EXPECT_EQ(Var(kVarB), 0);
}

TEST_F(ScriptEngineTest, FlagAndVariableCommandsWorkThroughVariables)
{
    ScriptBuilder b;
    // The flag's number comes from the variable: A holds 321, so flag 321 is set and not flag
    // 0x4000.
    b.Script().Op(ScriptOp::SetVar).Var(kVarA).U16(321).Op(ScriptOp::SetFlagFromVar).Var(kVarA);
    // Writes its answer to B and not to the comparison result. The subtraction below uses that 1:
    // 10 - 1 = 9.
    b.Op(ScriptOp::CheckFlagFromVar).Var(kVarA).Var(kVarB);
    b.Op(ScriptOp::SetVar).Var(kVarC).U16(10).Op(ScriptOp::SubVar).Var(kVarC).Value(kVarB);
    b.Op(ScriptOp::SubVar).Var(kVarD).Value(1); // 0 - 1 wraps
    // None of these changes a variable the test reads. They stand before End so that the script
    // has to get through them.
    b.Op(ScriptOp::IgnoreValue).Value(kVarA).Op(ScriptOp::Noop).Op(ScriptOp::Dummy).Op(ScriptOp::Noop157);
    b.Op(ScriptOp::Noop159).Op(ScriptOp::Noop290).Op(ScriptOp::End);
    WriteMapScripts(b);
    FieldSystem_RunScriptNow(&field_, 1);
    EXPECT_TRUE(Flag(321));
    EXPECT_EQ(Var(kVarB), 1);
    EXPECT_EQ(Var(kVarC), 9);
    EXPECT_EQ(Var(kVarD), 0xFFFF);
}

TEST_F(ScriptEngineTest, JumpsOnTheTargetObjectThePlayersFacingAndTheTaskWord)
{
    ScriptBuilder b;
    // In this script a jump that is taken skips the SetVar behind it, so a variable left at 0
    // means the jump happened.
    b.Script().Op(ScriptOp::JumpIfTargetObject).U8(3).To("object").Op(ScriptOp::SetVar).Var(kVarA).U16(1);
    b.Label("object").Op(ScriptOp::JumpIfPlayerDirection).U8(0).To("facing").Op(ScriptOp::SetVar).Var(kVarB).U16(1);
    b.Label("facing").Op(ScriptOp::JumpIfTaskWord).U8(0).To("word").Op(ScriptOp::SetVar).Var(kVarC).U16(1);
    b.Label("word").Op(ScriptOp::CopyVar).Var(kVarD).Var(0x800D).Op(ScriptOp::End);
    // Compares with 0, so a missing target that was read as local id 0 would jump and leave A at
    // 0.
    b.Script().Op(ScriptOp::JumpIfTargetObject).U8(0).To("none").Op(ScriptOp::SetVar).Var(kVarA).U16(2);
    b.Label("none").Op(ScriptOp::End);
    WriteMapScripts(b);
    MapObject person {};
    person.localId = 3;
    ScriptManager_Start(&field_, 1, &person);
    Frame();
    EXPECT_EQ(Var(kVarA), 0) << "jumped: the target's local id is 3";
    EXPECT_EQ(Var(kVarB), 0) << "jumped: no avatar faces up (0)";
    EXPECT_EQ(Var(kVarC), 0) << "jumped: the task word is 0";
    EXPECT_EQ(Var(kVarD), 3) << "0x800D holds the target's local id";
    // Without a target object command 23 never jumps.
    ScriptManager_Start(&field_, 2, nullptr);
    Frame();
    EXPECT_EQ(Var(kVarA), 2);
}

// An id belongs to a range with its own script file and message bank, and its index is its
// distance from the start of the range: 8004 - 8000 = 4. Ids from 1 to 1999 use the current map's
// file and bank and count from 1, so 1999 has index 1998. The ids 3000 and 5000 both lead to index
// 0 of file 1114. The last range is open at the top: 65535 - 10490 = 55045.
TEST_F(ScriptEngineTest, ScriptIdsSelectTheirFilesBanksAndIndexes)
{
    struct Case {
        u16 id;
        u32 file;
        u32 bank;
        u32 index;
    };
    const Case cases[] = {
        { 0, 402, 355, 0 },
        { 1, test::kMapScriptFile, test::kMapMessageBank, 0 },
        { 1999, test::kMapScriptFile, test::kMapMessageBank, 1998 },
        { 2000, 211, 213, 0 },
        { 2499, 211, 213, 499 },
        { 2500, 1, 17, 0 },
        { 2800, 413, 397, 0 },
        { 3000, 1114, 213, 0 },
        { 4999, 1114, 213, 1999 },
        { 5000, 1114, 213, 0 },
        { 7000, 404, 369, 0 },
        { 8004, 408, 380, 4 },
        { 8799, 408, 380, 799 },
        { 8800, 497, 538, 0 },
        { 8900, 424, 431, 0 },
        { 8950, 498, 539, 0 },
        { 8970, 425, 7, 0 },
        { 9000, 213, 221, 0 },
        { 9100, 0, 11, 0 },
        { 9200, 423, 430, 0 },
        { 9300, 406, 374, 0 },
        { 9400, 426, 432, 0 },
        { 9500, 501, 547, 0 },
        { 9600, 412, 213, 0 },
        { 9700, 422, 429, 0 },
        { 9800, 212, 217, 0 },
        { 9900, 397, 213, 0 },
        { 9950, 411, 383, 0 },
        { 10000, 409, 381, 0 },
        { 10100, 1115, 622, 0 },
        { 10150, 1116, 621, 0 },
        { 10200, 407, 379, 0 },
        { 10300, 1051, 552, 0 },
        { 10400, 400, 203, 0 },
        { 10450, 500, 16, 0 },
        { 10489, 500, 16, 39 },
        { 10490, 499, 541, 0 },
        { 65535, 499, 541, 55045 },
    };
    for (const Case &c : cases) {
        const ScriptFileIds ids = Script_GetFileIdsForId(&field_, c.id);
        EXPECT_EQ(ids.scriptFile, c.file) << c.id;
        EXPECT_EQ(ids.messageBank, c.bank) << c.id;
        EXPECT_EQ(ids.index, c.index) << c.id;
    }
}

TEST_F(ScriptEngineTest, ScriptZeroRunsFromFile402AndTrainerScriptsShareFile1114)
{
    ScriptBuilder zero;
    zero.Script().Op(ScriptOp::SetVar).Var(kVarA).U16(402).Op(ScriptOp::End);
    ScriptBuilder trainers;
    // Adds instead of setting, so B shows how often the script ran: ids 3000 and 5000 both reach
    // it and leave 2.
    trainers.Script().Op(ScriptOp::AddVar).Var(kVarB).Value(1).Op(ScriptOp::End);
    ScriptBuilder map;
    map.Script().Op(ScriptOp::SetVar).Var(kVarC).U16(5).Op(ScriptOp::End);
    WriteMapScripts(map, { { 402, zero.Build() }, { 1114, trainers.Build() } });
    FieldSystem_RunScriptNow(&field_, 0);
    FieldSystem_RunScriptNow(&field_, 3000);
    FieldSystem_RunScriptNow(&field_, 5000);
    FieldSystem_RunScriptNow(&field_, 1);
    EXPECT_EQ(Var(kVarA), 402);
    EXPECT_EQ(Var(kVarB), 2);
    EXPECT_EQ(Var(kVarC), 5);
}

TEST_F(ScriptEngineTest, TrainerScriptHelpers)
{
    // Trainers count from 1 in both ranges: 3000 gives 1 and 4999 gives 2000, then 5000 starts
    // again at 1 and 5007 gives 8.
    EXPECT_EQ(Script_GetTrainerIdFromScript(3000), 1);
    EXPECT_EQ(Script_GetTrainerIdFromScript(4999), 2000);
    EXPECT_EQ(Script_GetTrainerIdFromScript(5000), 1);
    EXPECT_EQ(Script_GetTrainerIdFromScript(5007), 8);
    EXPECT_FALSE(Script_IsSecondTrainerScript(4999));
    EXPECT_TRUE(Script_IsSecondTrainerScript(5000));
    // A trainer's id is its place in the archive. Record 0 is a filler, trainer 1 has battle kind
    // 1, which counts as a double battle, and trainer 2 has kind 0.
    test::WriteGameArchive(TRAINER_ARCHIVE_DATA,
        { test::TrainerRecord({}), test::TrainerRecord({ .battleKind = 1 }), test::TrainerRecord({ .battleKind = 0 }) });
    EXPECT_TRUE(Script_IsDoubleBattleTrainer(1));
    EXPECT_FALSE(Script_IsDoubleBattleTrainer(2));
    EXPECT_FALSE(Script_IsDoubleBattleTrainer(9)) << "a trainer the archive lacks";
}

// The records belong to the running script, so a call without a run has nowhere to store. With a
// run, the last argument picks record 0 or 1, and another number changes nothing.
TEST_F(ScriptEngineTest, TheTrainerRecordsOfTheCurrentRun)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::YieldFrame).Op(ScriptOp::End);
    WriteMapScripts(b);
    MapObject trainer {};
    ScriptManager_SetTrainer(&field_, &trainer, 3, 1, 3005, 6, 0, 0); // no run: nothing
    ScriptManager_Start(&field_, 1, nullptr);
    ScriptManager_SetTrainer(&field_, &trainer, 3, 1, 3005, 6, 2, 1);
    ScriptManager_SetTrainer(&field_, &trainer, 3, 1, 3005, 6, 2, 2); // no record 2
    // The fields of a record follow one another in the order of the arguments, the object coming
    // last at offset 5.
    const u32 expected[] = { 3, 1, 3005, 6, 2 };
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(*static_cast<u32 *>(ScriptManager_GetField(&field_, SCRIPT_FIELD_TRAINER1 + i)), expected[i]);
        // Record 0 has to stay empty: neither the call before the run, which named it, nor the one
        // for record 2 may leave anything there.
        EXPECT_EQ(*static_cast<u32 *>(ScriptManager_GetField(&field_, SCRIPT_FIELD_TRAINER0 + i)), 0u);
    }
    EXPECT_EQ(*static_cast<MapObject **>(ScriptManager_GetField(&field_, SCRIPT_FIELD_TRAINER1 + 5)), &trainer);
    // Lets the script finish, so that no run is left over when the fixture is taken down.
    RunUntilDone(4);
}

} // namespace

namespace {

// Making a context notes the number of its bank but opens nothing. The first request opens the
// loader and a second one returns the same pointer.
TEST_F(ScriptEngineTest, AContextOpensItsMessageBankAtTheFirstAsk)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::End);
    WriteMapScripts(b);
    // Made directly, without a manager or a field task, so the test has to run and free it itself.
    ScriptContext *context = ScriptContext_New(&field_, nullptr, 1);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->messageLoader, nullptr);
    EXPECT_EQ(context->messageBank, test::kMapMessageBank);
    MessageLoader *loader = ScriptContext_GetMessageLoader(context);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(MessageLoader_GetCount(loader), 1u);
    EXPECT_EQ(ScriptContext_GetMessageLoader(context), loader);
    // The script holds nothing but End, so a single call finishes it, which the 0 reports.
    EXPECT_EQ(ScriptContext_Run(context), 0);
    ScriptContext_Free(context);
}

} // namespace
