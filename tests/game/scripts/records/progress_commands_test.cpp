// Story progress from scripts: badges, the index and running flags, the
// fixed system flags and their op bytes, the step counter, the record
// thresholds and the random draws against a seeded generator.
#include "game/data/records/game_records.h"
#include "game/field/process/field_map.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"

#include <gtest/gtest.h>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Assembles small script programs, runs them against the fixture's save data within one call, and
// compares the script variables they fill with expected numbers. A test emits its commands into a
// ScriptBuilder, hands it to RunNow, then reads results from 0x4000 upward. Where the expected
// answer is 0, the variable usually starts at a value no command gives, so that 0 proves a write.
// The two draw tests share the global generator with the script and therefore seed it twice, once
// to work out the expected values and once for the run.
class ProgressCommandsTest : public test::ScriptFixture {
protected:
    // Adds the closing End itself, which is why the builder comes in by non-const reference and
    // the tests leave End out. The script written by the single Script() call is run as number 1.
    void RunNow(ScriptBuilder &b)
    {
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }
};

TEST_F(ProgressCommandsTest, BadgesCountAndAnOutOfRangeBadgeChangesNothing)
{
    ScriptBuilder b;
    b.Script();
    // Badges 0, 3 and 7 are within range and make the count 3; 8 is the first number past the end.
    for (u16 badge : { 0, 3, 7, 8, 0x3FFF }) {
        b.Op(ScriptOp::SetBadge).Value(badge);
    }
    b.Op(ScriptOp::CountBadges).Var(0x4000);
    const u16 checks[] = { 0, 1, 3, 7, 8 };
    for (u16 i = 0; i < 5; ++i) {
        b.Op(ScriptOp::CheckBadge).Value(checks[i]).Var(static_cast<u16>(0x4001 + i));
    }
    // Variable 0x4005 takes the answer for badge 8. Starting it at 9 shows that an out-of-range
    // check still writes 0.
    Var(0x4005) = 9;
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 3);
    // Runs parallel to checks: 0, 3 and 7 were set, 1 was not asked for, and 8 was refused.
    const u16 expected[] = { 1, 0, 1, 1, 0 };
    for (u16 i = 0; i < 5; ++i) {
        EXPECT_EQ(Var(static_cast<u16>(0x4001 + i)), expected[i]) << "badge " << checks[i];
    }
    // Counting from the trainer block as well shows that the command reports what the save holds.
    EXPECT_EQ(TrainerInfo_CountBadges(SaveData_GetTrainerInfo(save_)), 3u);
}

TEST_F(ProgressCommandsTest, IndexAndRunningFlagsReadBackAfterSetting)
{
    ScriptBuilder b;
    // The first pair of checks comes before the set commands in the same script, so one run gives
    // both the before and the after answers.
    b.Script().Op(ScriptOp::CheckIndexObtained).Var(0x4000).Op(ScriptOp::CheckCanRun).Var(0x4001);
    b.Op(ScriptOp::SetIndexObtained).Op(ScriptOp::SetCanRun);
    b.Op(ScriptOp::CheckIndexObtained).Var(0x4002).Op(ScriptOp::CheckCanRun).Var(0x4003);
    // 9 is neither yes nor no, so the zeros below must have been written by the checks.
    Var(0x4000) = Var(0x4001) = 9;
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 0);
    EXPECT_EQ(Var(0x4001), 0);
    EXPECT_EQ(Var(0x4002), 1);
    EXPECT_EQ(Var(0x4003), 1);
    // These two read the save blocks directly, so a set command and a check that merely agreed
    // with one another would not pass.
    EXPECT_NE(IndexProgress_IsObtained(SaveData_GetIndexProgress(save_)), 0u);
    EXPECT_EQ(FieldSaveState_GetPlayerAvatarState(SaveData_GetFieldSaveState(save_))->runningShoes, 1);
}

TEST_F(ProgressCommandsTest, SystemFlagCommandsSetClearAndTestTheirFlag)
{
    struct Case {
        u16 flag;
        ScriptOp check;
        ScriptOp set;
        ScriptOp clear; // Noop where the flag has no clear command
    };
    const Case cases[] = {
        { 2400, ScriptOp::CheckFlag2400, ScriptOp::SetFlag2400, ScriptOp::Noop },
        { 2401, ScriptOp::CheckPartnerFollowing, ScriptOp::SetPartnerFollowing, ScriptOp::ClearPartnerFollowing },
        { 2405, ScriptOp::CheckFlag2405, ScriptOp::SetFlag2405, ScriptOp::ClearFlag2405 },
        { 2404, ScriptOp::CheckGameCleared, ScriptOp::SetGameCleared, ScriptOp::Noop },
    };
    for (const Case &c : cases) {
        // The save is shared by all cases in this loop, so the flag is brought to a known state
        // first.
        VarsFlags_ClearFlag(vars_, c.flag);
        ScriptBuilder b;
        // Check, set, check, clear, check. Flag 2401 gives 0, 1, 0, while 2400 gives 0, 1, 1
        // because Noop stands in for its clear and leaves the flag set.
        b.Script().Op(c.check).Var(0x4000).Op(c.set).Op(c.check).Var(0x4001).Op(c.clear).Op(c.check).Var(0x4002);
        Var(0x4000) = 9;
        RunNow(b);
        const bool clears = c.clear != ScriptOp::Noop;
        EXPECT_EQ(Var(0x4000), 0) << c.flag;
        EXPECT_EQ(Var(0x4001), 1) << c.flag;
        EXPECT_EQ(Var(0x4002), clears ? 0 : 1) << c.flag;
        EXPECT_EQ(Flag(c.flag), !clears) << c.flag;
    }
}

// The length of the command depends on its op byte: 2 is followed by a variable, other values by
// nothing. CheckAboveEight serves as a probe after the short forms, because reading a variable too
// many would swallow its first bytes and its result would not arrive.
TEST_F(ProgressCommandsTest, OpByteReadsAVarOnlyForOpTwo)
{
    struct Case {
        ScriptOp op;
        u16 flag;
    };
    const Case commands[] = {
        { ScriptOp::OpFlag2402, 2402 }, { ScriptOp::OpFlag2426, 2426 }, { ScriptOp::OpFlag2427, 2427 }
    };
    for (const Case &c : commands) {
        VarsFlags_ClearFlag(vars_, c.flag);
        ScriptBuilder b;
        // Op 1 and 0 take no var: the next bytes are the next command.
        b.Script().Op(c.op).U8(1).Op(ScriptOp::CheckAboveEight).Value(9).Var(0x4000);
        // Op 1 has just set the flag, so this reading gives 1; the next one, after op 0, gives 0.
        b.Op(c.op).U8(2).Var(0x4001);
        b.Op(c.op).U8(0).Op(ScriptOp::CheckAboveEight).Value(10).Var(0x4002);
        b.Op(c.op).U8(2).Var(0x4003);
        // An unknown op touches nothing and reads nothing more.
        b.Op(c.op).U8(3).Op(ScriptOp::CheckAboveEight).Value(11).Var(0x4004);
        b.Op(c.op).U8(0xFF).Op(ScriptOp::CheckAboveEight).Value(12).Var(0x4005);
        // Reads the flag once more after ops 3 and 0xFF, to show that neither turned it on again.
        b.Op(c.op).U8(2).Var(0x4006);
        for (u16 i = 0; i < 7; ++i) {
            Var(static_cast<u16>(0x4000 + i)) = 9;
        }
        RunNow(b);
        // Positions 0, 2, 4 and 5 are the probes and must be 1. Positions 1, 3 and 6 are the flag
        // readings: 1 after op 1, then 0 after op 0 and still 0 after the unknown ops.
        const u16 expected[] = { 1, 1, 1, 0, 1, 1, 0 };
        for (u16 i = 0; i < 7; ++i) {
            EXPECT_EQ(Var(static_cast<u16>(0x4000 + i)), expected[i]) << c.flag << " variable " << i;
        }
        EXPECT_FALSE(Flag(c.flag));
    }
}

TEST_F(ProgressCommandsTest, StepCounterReadsAndResets)
{
    // 0x403A is the variable behind the step counter. Writing it directly ties the get and reset
    // commands to that number.
    Var(0x403A) = 777;
    ScriptBuilder b;
    b.Script().Op(ScriptOp::GetStepCounter).Var(0x4000).Op(ScriptOp::ResetStepCounter);
    b.Op(ScriptOp::GetStepCounter).Var(0x4001);
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 777);
    EXPECT_EQ(Var(0x4001), 0);
    EXPECT_EQ(Var(0x403A), 0);
}

TEST_F(ProgressCommandsTest, CheckAboveEightAndSixteenTableWithIndexPastTheEnd)
{
    struct Case {
        u16 index;
        u16 entry;
    };
    // Index 15 is the last entry. 16 and 0x3FFF lie past the end and answer 0.
    const Case cases[] = { { 0, 176 }, { 1, 175 }, { 8, 183 }, { 9, 11 }, { 15, 33 }, { 16, 0 }, { 0x3FFF, 0 } };
    ScriptBuilder b;
    b.Script();
    // One running variable number serves both groups: the seven table entries land in 0x4000 to
    // 0x4006, the four comparisons in 0x4007 to 0x400A.
    u16 var = 0x4000;
    for (const Case &c : cases) {
        b.Op(ScriptOp::GetSixteenTableEntry).Value(c.index).Var(var++);
    }
    for (u16 value : { 0, 8, 9, 0x3FFF }) {
        b.Op(ScriptOp::CheckAboveEight).Value(value).Var(var++);
    }
    for (u16 v = 0x4000; v < var; ++v) {
        Var(v) = 0xBEEF;
    }
    RunNow(b);
    // Rewound so that the results are read back in the order they were emitted.
    var = 0x4000;
    for (const Case &c : cases) {
        EXPECT_EQ(Var(var++), c.entry) << "index " << c.index;
    }
    // The comparison is strict: 8 gives 0 and 9 gives 1.
    for (u16 above : { 0, 0, 1, 1 }) {
        EXPECT_EQ(Var(var++), above);
    }
}

// Works out one draw independently of the command and takes one number from the generator. Seed it
// beforehand and call this once per scripted draw, in the same order. The row must be 0 to 5, as
// it indexes the table unchecked.
u16 ExpectedDraw(u32 row)
{
    constexpr u16 kTable[6][10] = {
        { 0, 5, 21, 6, 26, 13, 25, 31, 16, 33 },
        { 2, 19, 20, 24, 17, 0, 23, 29, 28, 15 },
        { 9, 8, 3, 6, 22, 30, 17, 7, 14, 32 },
        { 12, 18, 21, 13, 31, 8, 25, 24, 27, 7 },
        { 5, 3, 26, 19, 20, 1, 11, 16, 22, 15 },
        { 12, 30, 2, 20, 29, 4, 9, 27, 14, 10 },
    };
    const u32 roll = Random_Next() % 100;
    // The columns are 15, 15, 15, 15, 10, 10, 8, 5, 5 and 2 rolls wide, 100 in all. A roll of 85
    // is below 88 and picks column 6, which in row 1 is 23.
    const u32 column = roll < 15 ? 0 : roll < 30 ? 1 : roll < 45 ? 2 : roll < 60 ? 3 : roll < 70 ? 4 : roll < 80 ? 5
        : roll < 88 ? 6 : roll < 93 ? 7 : roll < 98 ? 8 : 9;
    return kTable[row][column];
}

TEST_F(ProgressCommandsTest, DrawForSpeciesUsesTheSpeciesRowAndAFreshRoll)
{
    struct Case {
        u16 species;
        u32 row;
    };
    // Species 1 shares row 0 with 390 and 392, and 300 shares row 5 with 39.
    const Case cases[] = { { 390, 0 }, { 392, 0 }, { 1, 0 }, { 393, 1 }, { 395, 1 }, { 387, 2 }, { 389, 2 },
        { 54, 3 }, { 427, 3 }, { 25, 4 }, { 440, 4 }, { 39, 5 }, { 300, 5 } };
    for (u32 seed : { 1u, 12345u, 0xDEADBEEFu }) {
        for (const Case &c : cases) {
            ScriptBuilder b;
            b.Script();
            for (u16 i = 0; i < 8; ++i) {
                // This command takes the result variable before the species, the reverse of the
                // check commands above.
                b.Op(ScriptOp::DrawForSpecies).Var(static_cast<u16>(0x4000 + i)).Value(c.species);
            }
            Random_SetSeed(seed);
            std::vector<u16> expected;
            for (u16 i = 0; i < 8; ++i) {
                expected.push_back(ExpectedDraw(c.row));
            }
            // Rewinds the generator, so the script meets the same numbers. If a draw took more or
            // fewer than one, the later draws of the eight would drift from the expected ones.
            Random_SetSeed(seed);
            RunNow(b);
            for (u16 i = 0; i < 8; ++i) {
                EXPECT_EQ(Var(static_cast<u16>(0x4000 + i)), expected[i]) << "species " << c.species << " draw " << i;
            }
        }
    }
}

TEST_F(ProgressCommandsTest, DrawSixteenIsTheRollsLowFourBits)
{
    ScriptBuilder b;
    b.Script();
    for (u16 i = 0; i < 16; ++i) {
        b.Op(ScriptOp::DrawSixteen).Var(static_cast<u16>(0x4000 + i));
    }
    Random_SetSeed(99);
    std::vector<u16> expected;
    for (u16 i = 0; i < 16; ++i) {
        // The mask gives 0 to 15.
        expected.push_back(static_cast<u16>(Random_Next() & 15));
    }
    Random_SetSeed(99);
    RunNow(b);
    for (u16 i = 0; i < 16; ++i) {
        EXPECT_EQ(Var(static_cast<u16>(0x4000 + i)), expected[i]);
    }
}

TEST_F(ProgressCommandsTest, RecordThresholdKinds)
{
    GameRecords *records = SaveData_GetGameRecords(save_);
    struct Case {
        u16 kind;
        std::vector<std::pair<u32, u32>> records; // set on top of a cleared block
        std::vector<std::pair<u16, u16>> vars;
        u16 result;
    };
    // Pairs sit on either side of a limit, such as 50 and 49 for kind 16. Kind 13 needs all five
    // records, so leaving out 63 gives 0. Kind 14 needs a variable at 2: five variables at 1 do
    // not add up to a pass. Kinds 19, 12 and 0 answer 1 with nothing set.
    const Case cases[] = {
        { 13, { { 29, 1 }, { 60, 1 }, { 61, 1 }, { 62, 1 }, { 63, 1 } }, {}, 1 },
        { 13, { { 29, 1 }, { 60, 1 }, { 61, 1 }, { 62, 1 } }, {}, 0 },
        { 14, {}, { { 0x404F, 2 } }, 1 },
        { 14, {}, { { 0x4053, 2 } }, 1 },
        { 14, {}, { { 0x4050, 1 }, { 0x4051, 1 }, { 0x4052, 1 }, { 0x4053, 1 }, { 0x404F, 1 } }, 0 },
        { 15, { { 73, 10 } }, {}, 1 },
        { 15, { { 73, 9 } }, {}, 0 },
        { 16, { { 57, 50 } }, {}, 1 },
        { 16, { { 57, 49 } }, {}, 0 },
        { 17, { { 4, 50 } }, {}, 1 },
        { 17, { { 4, 49 } }, {}, 0 },
        { 18, { { 11, 30 } }, {}, 1 },
        { 18, { { 11, 29 } }, {}, 0 },
        { 20, { { 0, 300000 } }, {}, 1 },
        { 20, { { 0, 299999 } }, {}, 0 },
        { 19, {}, {}, 1 },
        { 12, {}, {}, 1 },
        { 0, {}, {}, 1 },
    };
    for (const Case &c : cases) {
        // Covers the ids used by the cases, so a record set for one case cannot help the next to
        // pass.
        for (u32 id : { 0u, 4u, 11u, 29u, 57u, 60u, 61u, 62u, 63u, 73u }) {
            GameRecords_Set(records, id, 0);
        }
        for (u16 var : { 0x404F, 0x4050, 0x4051, 0x4052, 0x4053 }) {
            Var(var) = 0;
        }
        for (const auto &[id, value] : c.records) {
            GameRecords_Set(records, id, value);
        }
        for (const auto &[var, value] : c.vars) {
            Var(var) = value;
        }
        Var(0x4000) = 9;
        ScriptBuilder b;
        b.Script().Op(ScriptOp::CheckRecordThreshold).Value(c.kind).Var(0x4000);
        RunNow(b);
        EXPECT_EQ(Var(0x4000), c.result) << "kind " << c.kind;
    }
}

TEST_F(ProgressCommandsTest, MusicVolumeFinishesInItsFrame)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetMusicVolume).Value(127).Op(ScriptOp::SetMusicVolume).Value(0x3FFF);
    // This result arrives only if the script gets past both volume commands within the single
    // RunNow call.
    b.Op(ScriptOp::CheckAboveEight).Value(9).Var(0x4000);
    Var(0x4000) = 0;
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 1);
}

} // namespace
