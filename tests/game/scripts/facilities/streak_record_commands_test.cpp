// Facility C's species records from scripts, on a save whose extra area 1
// holds three 495-entry tables written by the builder: milestone points,
// the count of recorded species, the capped total, and the words the
// award leaves in the run's template.
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/records/game_records.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/text/string_template.h"
#include "support/streak_records_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Runs the species award, count and total commands from generated scripts and compares their
// variables, the template's words and the saved points. Each test writes the record tables first,
// then calls RunAward or CountAndTotal. The two differ in lifetime: RunAward parks its script on a
// button wait because the words are reachable only during a run, while CountAndTotal needs just
// variables and runs straight through. The save persists between calls in a test, so points add
// up, and the index one award returns can be handed to the next.
constexpr u16 kIndex = 0x4000;
constexpr u16 kResult = 0x4001;
constexpr u16 kCount = 0x4002;
constexpr u16 kTotal = 0x4003;
constexpr u16 kAfter = 0x4004;

// The words are kept as std::string copies, since the template is reached through the script run
// and that run is ended before the award is returned.
struct Award {
    u16 result;
    u16 index;
    std::string total;
    std::string last;
    std::string next;
    std::string points;
};

class SpeciesRecordCommandsTest : public test::ScriptFixture {
protected:
    // Runs 804 with placeholders 0-3 and waits, reading the words then.
    Award RunAward(u16 index)
    {
        ScriptBuilder b;
        b.Script();
        // A 7 in each placeholder marks a word the award did not write; the early-exit cases rely
        // on finding it again.
        for (u8 slot = 0; slot < 4; ++slot) {
            b.Op(ScriptOp::SetWordNumber).U8(slot).Value(7);
        }
        // Placeholders 0 to 3 take the total, the last threshold, the next threshold and the
        // points, the order in which Award lists them.
        b.Op(ScriptOp::AwardSpeciesRecordMilestones).U8(0).U8(1).U8(2).U8(3).Var(kIndex).Var(kResult);
        // kAfter is set before the wait, so a 1 after a single frame proves the award finished
        // without suspending the script.
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
        WriteMapScripts(b);
        Var(kIndex) = index;
        Var(kResult) = 0x7777;
        Var(kAfter) = 0;
        ScriptManager_Start(&field_, 1, nullptr);
        Frame();
        EXPECT_EQ(Var(kAfter), 1);
        Award award { Var(kResult), Var(kIndex), Slot(0), Slot(1), Slot(2), Slot(3) };
        // No button is pressed, so the waiting script has to be ended by hand before another one
        // can start.
        FieldSystem_EndScriptRun(&field_);
        Frame();
        return award;
    }

    // Both variables are read as soon as the call returns, which works because neither command
    // waits.
    std::pair<u16, u16> CountAndTotal()
    {
        ScriptBuilder b;
        b.Script().Op(ScriptOp::CountRecordedSpecies).Var(kCount).Op(ScriptOp::GetSpeciesRecordTotal).Var(kTotal);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        Var(kCount) = 0x7777;
        Var(kTotal) = 0x7777;
        FieldSystem_RunScriptNow(&field_, 1);
        return { Var(kCount), Var(kTotal) };
    }

    // Turns a placeholder's game characters back into ASCII digits; with no template to read it
    // gives a marker that matches no expected number.
    std::string Slot(u32 slot)
    {
        auto **words = static_cast<StringTemplate **>(ScriptManager_GetField(&field_, SCRIPT_FIELD_STRING_TEMPLATE));
        if (words == nullptr || *words == nullptr) {
            return "<no run>";
        }
        const String *s = (*words)->slots[slot].string;
        const std::string digits = "0123456789";
        const test::Codes codes = test::GameChars(digits);
        std::string text;
        for (u32 i = 0; i < String_GetLength(s); ++i) {
            const size_t at = std::find(codes.begin(), codes.end(), String_GetChars(s)[i]) - codes.begin();
            // A character outside 0-9 is not found in the codes, so its position is at least ten
            // and it shows as '?'.
            text += at < digits.size() ? digits[at] : '?';
        }
        return text;
    }

    // Reading goes through the update function in its read mode, with an amount of 0.
    u32 Points() { return FacilityPlayer_UpdatePoints(SaveData_GetFacilityPlayer(save_), 0, FACILITY_POINTS_READ); }
    u32 Record68() { return GameRecords_Get(SaveData_GetGameRecords(save_), 68); }
};

TEST_F(SpeciesRecordCommandsTest, ATotalOf49PassesTheFirstTwoMilestonesOnce)
{
    // Table 0 sums to 49 over entries 0-492; 493 and 494 lie outside the sum.
    ASSERT_TRUE(test::WriteSpeciesRecords(save_, [](u32 table, u32 species) -> u16 {
        if (table == 0) {
            // 9 + 40 = 49. If the 5000s at 493 and 494 were summed as well, the total would hit
            // the cap instead.
            return species == 0 ? 9 : species == 492 ? 40 : species >= 493 ? 5000 : 0;
        }
        // Species 7 has entries in tables 1 and 2 only, so it adds one to the count and nothing to
        // the total.
        return species == 7 ? 3 : 0;
    }));
    // Thresholds 10 and 30 are within 49 and 50 is not, so the index moves from 0 to 2 and the two
    // rows pay 4 points together.
    const Award first = RunAward(0);
    EXPECT_EQ(first.result, 1);
    EXPECT_EQ(first.index, 2);
    EXPECT_EQ(first.total, "49");
    EXPECT_EQ(first.last, "30");
    EXPECT_EQ(first.next, "50");
    EXPECT_EQ(first.points, "4");
    EXPECT_EQ(Points(), 4u);
    EXPECT_EQ(Record68(), 4u);

    // Continuing from index 2 with the same total passes nothing: result 2, and neither the points
    // nor record 68 may grow.
    const Award again = RunAward(first.index);
    EXPECT_EQ(again.result, 2);
    EXPECT_EQ(again.index, 2);
    EXPECT_EQ(again.points, "0");
    EXPECT_EQ(again.last, "10") << "no milestone passed: the last is row 0";
    EXPECT_EQ(Points(), 4u);
    EXPECT_EQ(Record68(), 4u);

    EXPECT_EQ(CountAndTotal(), (std::pair<u16, u16> { 3, 49 })) << "species 0, 7 and 492";
}

TEST_F(SpeciesRecordCommandsTest, PastTheLastMilestone)
{
    // 100,000 and more: every milestone in one call, then none is left.
    ASSERT_TRUE(test::WriteSpeciesRecords(save_, [](u32 table, u32 species) -> u16 {
        // 400 species at 9999 make 3,999,600, far above the last threshold of 100,000.
        return table == 0 && species < 400 ? 9999 : 0;
    }));
    // Starting at 40 leaves the earlier rows unpaid; only the seven rows 40-46 count towards the
    // points.
    const Award all = RunAward(40);
    EXPECT_EQ(all.result, 1);
    EXPECT_EQ(all.index, 47);
    EXPECT_EQ(all.last, "100000");
    EXPECT_EQ(all.next, "100000") << "no row 47: the last threshold again";
    EXPECT_EQ(all.points, "4900"); // rows 40-46: 400 + ... + 1000
    EXPECT_EQ(Points(), 4900u);

    // Index 47 is one past the last row. The total is still written, then result 3 ends the
    // command with the other words at 7.
    const Award after = RunAward(47);
    EXPECT_EQ(after.result, 3);
    EXPECT_EQ(after.index, 47);
    EXPECT_EQ(after.total, "3999600");
    EXPECT_EQ(after.last, "7") << "the command ends before the other words";
    // The award's word showed the full 3,999,600, so the cap belongs to the total command and not
    // to the sum itself.
    EXPECT_EQ(CountAndTotal(), (std::pair<u16, u16> { 400, 10000 })) << "the total is capped";
}

TEST_F(SpeciesRecordCommandsTest, NoRecordsGiveNone)
{
    // Extra areas never initialised.
    const Award none = RunAward(0);
    // Without tables even the total's word stays at 7, unlike the all-zero case below, which
    // writes 0.
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.index, 0);
    EXPECT_EQ(none.total, "7") << "nothing else is touched";
    EXPECT_EQ(CountAndTotal(), (std::pair<u16, u16> { 0, 0 }));

    // Initialised, all zero: the total is 0 and so is the result.
    ASSERT_TRUE(test::WriteSpeciesRecords(save_, [](u32, u32) -> u16 { return 0; }));
    const Award zero = RunAward(0);
    EXPECT_EQ(zero.result, 0);
    EXPECT_EQ(zero.total, "0");
    EXPECT_EQ(zero.next, "10");
    EXPECT_EQ(Points(), 0u);
}

TEST_F(SpeciesRecordCommandsTest, ATotalOf12345IsCappedAt10000)
{
    ASSERT_TRUE(test::WriteSpeciesRecords(save_, [](u32 table, u32 species) -> u16 {
        // 9999 + 2346 = 12345 in table 0. The 1s in table 2 give each entry a record, yet only
        // species 0-492 are counted, hence 493.
        return table == 0 && species == 100 ? 9999 : table == 0 && species == 101 ? 2346 : table == 2 ? 1 : 0;
    }));
    EXPECT_EQ(CountAndTotal(), (std::pair<u16, u16> { 493, 10000 }));
}

} // namespace
