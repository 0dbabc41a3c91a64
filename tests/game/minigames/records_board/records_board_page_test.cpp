// The records pages built from facility records: which window shows which
// record and label by kind and mode, and the values and flags that fall
// outside the tables.
#include "game/minigames/records_board/records_board.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/facilities/streak_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Builds pages straight from hand-made records, without a process or a window, and checks the list
// of prints that comes out. Own and Friend fill the facility data behind source_, while the tests
// set the flag words in source_ themselves; both must be in place before Build, which makes the
// page from them. Prints reduces a page to these entries, and Numbers and Label pick one window's
// values or its first entry from that list.
struct Shown {
    u8 window;
    u8 entry;
    int number; // -1: no number
};

class RecordsBoardPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        data_ = std::make_unique<FacilityData>();
        *data_ = FacilityData {};
        source_.data = data_.get();
        // Friend writes to slot 0, so this must stay 0 for a linked mode to find those records.
        source_.friendSlot = 0;
    }

    void Own(u32 id, u32 value) { FacilityData_SetRecord(data_.get(), id, FACILITY_OWN_SLOT, value); }
    void Friend(u32 id, u32 value) { FacilityData_SetRecord(data_.get(), id, 0, value); }

    // Mode comes before kind: Build(3, 1) is mode 3 on page A. The species matters to the page C
    // tests, so the others leave it at 0.
    RecordsBoardPage Build(u32 mode, u32 kind, s32 species = 0)
    {
        RecordsBoardPage page;
        RecordsBoard_BuildPage(&source_, mode, kind, species, &page);
        return page;
    }

    static std::vector<Shown> Prints(const RecordsBoardPage &page)
    {
        std::vector<Shown> shown;
        for (u32 i = 0; i < page.printCount; i++) {
            const RecordsBoardPrint &p = page.prints[i];
            // The -1 keeps a label without a number apart from a printed zero; Numbers drops the
            // first and keeps the second.
            shown.push_back({ p.window, p.entry, p.hasNumber ? static_cast<int>(p.number) : -1 });
        }
        return shown;
    }

    // The numbers of one window, in print order.
    static std::vector<int> Numbers(const RecordsBoardPage &page, u8 window)
    {
        std::vector<int> numbers;
        for (const Shown &s : Prints(page)) {
            if (s.window == window && s.number >= 0) {
                numbers.push_back(s.number);
            }
        }
        return numbers;
    }

    // The first entry printed into a window (its label).
    static int Label(const RecordsBoardPage &page, u8 window)
    {
        for (const Shown &s : Prints(page)) {
            if (s.window == window) {
                return s.entry;
            }
        }
        // No entry has this value, so a window without prints fails a label check instead of
        // matching by chance.
        return -1;
    }

    std::unique_ptr<FacilityData> data_;
    RecordsBoardSource source_ {};
};

TEST_F(RecordsBoardPageTest, KindsChooseTitleLayoutAndWindowCount)
{
    struct Case {
        u32 kind;
        u8 title;
        u8 layout;
        u8 windows;
    };
    // Kinds 7, 200 and 255 lie past the last page and must give the same title, layout and window
    // count as kind 0. Kinds 2 and 3 share title and layout.
    const Case cases[] = {
        { 0, 25, 0, 7 }, { 1, 21, 4, 9 }, { 2, 22, 0, 7 }, { 3, 22, 0, 7 }, { 4, 23, 2, 4 },
        { 5, 24, 1, 4 }, { 6, 25, 3, 3 }, { 7, 25, 0, 7 }, { 200, 25, 0, 7 }, { 255, 25, 0, 7 },
    };
    for (const Case &c : cases) {
        const RecordsBoardPage page = Build(0, c.kind);
        EXPECT_EQ(page.layout, c.layout) << "kind " << c.kind;
        EXPECT_EQ(page.windowCount, c.windows) << "kind " << c.kind;
        ASSERT_GT(page.printCount, 0) << "kind " << c.kind;
        EXPECT_EQ(page.prints[0].entry, c.title) << "kind " << c.kind;
        for (u32 i = 0; i < page.printCount; i++) {
            // Window numbers start at 0, so kind 6 with its 3 windows may print into windows 0 to
            // 2.
            EXPECT_LT(page.prints[i].window, page.windowCount) << "kind " << c.kind << " print " << i;
        }
    }
}

TEST_F(RecordsBoardPageTest, TheModeEntryFollowsTheTitleRightAligned)
{
    for (u32 mode : { 0u, 1u, 2u, 3u, 255u }) {
        const RecordsBoardPage page = Build(mode, 2);
        ASSERT_GE(page.printCount, 2);
        // Modes 0 and 1 have entries of their own; from 2 upwards they share 28, so even mode 255
        // gets a valid entry.
        EXPECT_EQ(page.prints[1].entry, mode == 0 ? 26 : mode == 1 ? 27 : 28) << mode;
        EXPECT_EQ(page.prints[1].align, RECORDS_BOARD_ALIGN_RIGHT);
        EXPECT_EQ(page.prints[1].x, 216);
    }
}

TEST_F(RecordsBoardPageTest, PageAInModeThreeShowsTheModeThreeRecordsInBothSections)
{
    Own(7, 41);
    Own(6, 57);
    // Record 1 belongs to mode 0. It is filled so that a page reading the wrong mode would show 3
    // where 41 or 57 is expected.
    Own(1, 3);
    const RecordsBoardPage page = Build(3, 1);
    EXPECT_EQ(Numbers(page, 4), std::vector<int>({ 41 }));
    EXPECT_EQ(Numbers(page, 5), std::vector<int>({ 57 }));
    EXPECT_EQ(Numbers(page, 7), std::vector<int>({ 41 }));
    EXPECT_EQ(Numbers(page, 8), std::vector<int>({ 57 }));
    EXPECT_EQ(Label(page, 1), 32);
    EXPECT_EQ(Label(page, 6), 33);
    EXPECT_TRUE(Numbers(page, 2).empty()) << "the one-section windows stay empty";
}

TEST_F(RecordsBoardPageTest, PageAModesOneSectionAndFlags)
{
    struct Case {
        u32 mode;
        u32 first;
        u32 second;
        u32 flagBit;
    };
    // Mode 0 reads records 1 and 0 with flag bit 8, mode 1 reads 3 and 2 with bit 9. Mode 1
    // therefore has to show 101 and 201, and its label goes from 29 to 30 once bit 9 is set.
    const Case cases[] = { { 0, 1, 0, 8 }, { 1, 3, 2, 9 } };
    for (const Case &c : cases) {
        Own(c.first, 100 + c.mode);
        Own(c.second, 200 + c.mode);
        source_.playerFlags = 0;
        EXPECT_EQ(Label(Build(c.mode, 1), 2), 29) << c.mode;
        source_.playerFlags = 1u << c.flagBit;
        const RecordsBoardPage page = Build(c.mode, 1);
        EXPECT_EQ(Label(page, 2), 30) << c.mode;
        EXPECT_EQ(Numbers(page, 2), std::vector<int>({ static_cast<int>(100 + c.mode) }));
        EXPECT_EQ(Numbers(page, 3), std::vector<int>({ static_cast<int>(200 + c.mode) }));
    }
    // Mode 6 reads ids 113 and 112 at the own slot (no value there) and
    // flag 15; mode 5 has no ids: record 0 both times.
    Own(0, 9);
    source_.playerFlags = 1u << 15;
    EXPECT_EQ(Label(Build(6, 1), 4), 30);
    // The loop above left 200 in record 0 and it now holds 9, so both windows prove that the
    // record is read afresh for this page.
    EXPECT_EQ(Numbers(Build(5, 1), 4), std::vector<int>({ 9 }));
    EXPECT_EQ(Numbers(Build(5, 1), 5), std::vector<int>({ 9 }));
}

TEST_F(RecordsBoardPageTest, PageBLevelsRecordsAndFlagBits)
{
    // Mode 1: level 0 ids 19/21/18/20, level 1 ids 23/25/22/24.
    const u32 ids[] = { 19, 21, 18, 20, 23, 25, 22, 24 };
    // Values follow the order of the list: record 19 gets 10, record 21 gets 11, and record 23,
    // the first of level 1, gets 14. Each window must then show two neighbours of the list.
    for (u32 i = 0; i < 8; i++) {
        Own(ids[i], 10 + i);
    }
    // Mode 1 has bit 1 for level 0 and bit 5 for level 1. Only bit 5 is set, so window 2 keeps
    // label 29 while window 5 changes to 30.
    source_.flags1 = 1u << (1 + 4);
    const RecordsBoardPage page = Build(1, 3);
    EXPECT_EQ(Numbers(page, 2), std::vector<int>({ 10, 11 }));
    EXPECT_EQ(Numbers(page, 3), std::vector<int>({ 12, 13 }));
    EXPECT_EQ(Numbers(page, 5), std::vector<int>({ 14, 15 }));
    EXPECT_EQ(Numbers(page, 6), std::vector<int>({ 16, 17 }));
    EXPECT_EQ(Label(page, 2), 29);
    EXPECT_EQ(Label(page, 5), 30) << "bit m + 4 flags level 1";
}

TEST_F(RecordsBoardPageTest, PageBFlagBitsPastTheRecordReadZero)
{
    // With all 32 bits set, a clear reading can only come from a range check. A shift that wrapped
    // would take bit 33 as bit 1 and show 30.
    source_.flags1 = 0xFFFFFFFF;
    EXPECT_EQ(Label(Build(29, 2), 2), 30) << "bit 29 is in the record";
    EXPECT_EQ(Label(Build(29, 2), 5), 29) << "bit 33 is past it";
    for (u32 mode : { 32u, 100u, 255u }) {
        const RecordsBoardPage page = Build(mode, 2);
        EXPECT_EQ(Label(page, 2), 29) << mode;
        EXPECT_EQ(Label(page, 5), 29) << mode;
        EXPECT_EQ(Numbers(page, 2), std::vector<int>({ 0, 0 })) << "no ids for mode " << mode;
    }
}

TEST_F(RecordsBoardPageTest, PageBLinkedModeReadsTheFriendFlags)
{
    // The flag words in source_ are still zero here, so label 30 can only come from the friend's
    // record 102.
    Friend(102, 1);
    Friend(104, 0);
    const RecordsBoardPage page = Build(3, 2);
    EXPECT_EQ(Label(page, 2), 30);
    EXPECT_EQ(Label(page, 5), 29);
}

TEST_F(RecordsBoardPageTest, PageCShowsTheStreakOnlyForTheLastSpeciesUsed)
{
    Own(47, 12); // mode 1's current streak
    Own(48, 300); // and its last species
    // 300 equals the stored last species, so the streak of 12 is shown. For 301 the number falls
    // to 0, but the name still follows the species asked for. A species cut to eight bits would
    // turn 300 into 44.
    RecordsBoardPage page = Build(1, 5, 300);
    EXPECT_EQ(Numbers(page, 2), std::vector<int>({ 12 }));
    EXPECT_EQ(page.speciesName, 300) << "a species above 255 keeps its name";
    page = Build(1, 5, 301);
    EXPECT_EQ(Numbers(page, 2), std::vector<int>({ 0 }));
    EXPECT_EQ(page.speciesName, 301);
}

TEST_F(RecordsBoardPageTest, PageCSpeciesOutsideTheTablesReadZeroAndHaveNoName)
{
    Own(35, 7);
    // Species 0 is stored as the last one used, with a streak of 7. If an outside species were
    // turned into 0 before the comparison, it would match and print 7.
    Own(36, 0);
    // 495 is the first species past the tables; the others probe negative values and both ends of
    // the s16 range.
    for (s32 species : { -1, -32768, 495, 1000, 32767 }) {
        const RecordsBoardPage page = Build(0, 5, species);
        EXPECT_EQ(page.speciesName, 0) << species;
        EXPECT_EQ(Numbers(page, 2), std::vector<int>({ 0 })) << species;
        EXPECT_EQ(Numbers(page, 3), std::vector<int>({ 0 })) << species;
    }
    for (u32 mode : { 4u, 255u }) {
        // Species 0 matches record 36, yet modes 4 and 255 must not borrow mode 0's records, so
        // the 7 stays hidden.
        EXPECT_EQ(Numbers(Build(mode, 5, 0), 2), std::vector<int>({ 0 })) << "mode " << mode;
    }
}

TEST_F(RecordsBoardPageTest, PagesDAndEFlagsAndFriendRuns)
{
    Own(79, 5);
    Own(78, 6);
    Own(80, 7);
    Own(82, 8);
    // Mode 1 reads bit 1 of this word on page D. Page E takes its flag from flags4 instead, which
    // is why its label below is still 29.
    source_.flags3 = 1u << 1;
    RecordsBoardPage page = Build(1, 4);
    EXPECT_EQ(Numbers(page, 2), std::vector<int>({ 5, 7 }));
    EXPECT_EQ(Numbers(page, 3), std::vector<int>({ 6, 8 }));
    EXPECT_EQ(Label(page, 2), 30);
    Friend(108, 1);
    EXPECT_EQ(Label(Build(3, 4), 2), 30);
    // Linked mode 3 has a separate friend record per page, 108 for D and 110 for E. Setting 110
    // leaves mode 1 untouched: label 29 there, 30 in mode 3.
    Friend(110, 1);
    Own(97, 33);
    Own(96, 44);
    page = Build(1, 6);
    EXPECT_EQ(Numbers(page, 1), std::vector<int>({ 33 }));
    EXPECT_EQ(Numbers(page, 2), std::vector<int>({ 44 }));
    EXPECT_EQ(Label(page, 1), 29);
    EXPECT_EQ(Label(Build(3, 6), 1), 30);
    // Every bit is set for the same reason as on page B: 200 wrapped to 32 bits is bit 8, which
    // would show 30.
    source_.flags4 = 0xFFFFFFFF;
    EXPECT_EQ(Label(Build(200, 0), 1), 29) << "bit 200 is past the record";
}

TEST_F(RecordsBoardPageTest, WithoutRecordsEveryNumberIsZero)
{
    // An empty source has no facility data behind it, so each kind must still build its page and
    // print zeros for missing records.
    source_ = RecordsBoardSource {};
    for (u32 kind = 0; kind < 8; kind++) {
        const RecordsBoardPage page = Build(2, kind, 25);
        for (const Shown &s : Prints(page)) {
            if (s.number >= 0) {
                EXPECT_EQ(s.number, 0) << "kind " << kind;
            }
        }
    }
    RecordsBoardPage page;
    // Even without a source the builder has to fill the page with its labels.
    RecordsBoard_BuildPage(nullptr, 0, 1, 0, &page);
    EXPECT_GT(page.printCount, 0);
}

} // namespace
