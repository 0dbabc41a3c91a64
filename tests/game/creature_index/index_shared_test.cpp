// The index's shared list over block 7 and index data written by the
// builder: rows with blanks, the filters and what they keep, an empty
// search, the cursors' clamps, the start mode, the progress readers, and
// damaged or hostile data (long members, species outside 1-493, missing
// members, form lists and language bytes out of range).
#include "game/creature_index/index_shared.h"

#include "game/data/kinds/index_data.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/index_screen_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Species count from 1, so species 18 is bit 1 of byte 2: 17 / 8 is 2 and 17 % 8 is 1. Species 0
// must not be passed, as the unsigned subtraction would wrap to a huge index.
void SetBit(u8 *bits, u32 species)
{
    bits[(species - 1) / 8] = static_cast<u8>(bits[(species - 1) / 8] | 1 << ((species - 1) % 8));
}

class IndexSharedTest : public testing::Test {
protected:
    // The heap is reset before anything is allocated from it, and the archive is written before
    // the first Init reads it. No list exists yet; a test marks its species and then calls Init.
    void SetUp() override
    {
        test::ResetGameHeaps();
        Write({});
        IndexData_SetVariant(0);
        progress_ = IndexProgress_New(kHeap);
        shared_ = std::make_unique<IndexShared>();
    }

    void TearDown() override { IndexShared_Release(shared_.get()); }

    // Replaces the index data on its own. A list already built does not follow, so a test that
    // writes other data calls Init again.
    void Write(const test::IndexDataOptions &options)
    {
        test::WriteGameArchive(194, test::IndexDataMembers(options));
    }

    // Bits are only added, so calls in one test build on each other. Catching a species does not
    // mark it seen here; a test that wants both names it in both lists.
    void See(std::initializer_list<u32> species, std::initializer_list<u32> caught = {})
    {
        for (u32 s : species) {
            SetBit(progress_->seen, s);
        }
        for (u32 s : caught) {
            SetBit(progress_->caught, s);
        }
    }

    // May be called repeatedly in a test, since the list before is released first. The progress
    // record stays shared with the index: flags a test changes after Init show in later answers.
    void Init(s32 resumeSpecies = 0, s32 resumeMode = INDEX_MODE_UNDECIDED)
    {
        IndexStartRecord start {};
        start.progress = progress_;
        start.resumeSpecies = resumeSpecies;
        start.resumeMode = resumeMode;
        IndexShared_Release(shared_.get());
        IndexShared_Init(shared_.get(), &start, kHeap);
    }

    // Each value is either an index into the entries or INDEX_ROW_BLANK, so the rows can outnumber
    // the entries.
    std::vector<s32> Rows() const
    {
        std::vector<s32> rows;
        for (s32 r = 0; r < IndexShared_GetRowCount(shared_.get()); r++) {
            rows.push_back(IndexShared_GetRowValue(shared_.get(), r));
        }
        return rows;
    }

    std::vector<s32> Species() const
    {
        std::vector<s32> species;
        for (s32 i = 0; i < IndexShared_GetEntryCount(shared_.get()); i++) {
            species.push_back(IndexShared_GetEntry(shared_.get(), i)->species);
        }
        return species;
    }

    IndexProgress *progress_ = nullptr;
    std::unique_ptr<IndexShared> shared_;
    // A member, so it exists before SetUp writes the archive and outlasts TearDown.
    test::TempDir dir_;
};

// Regional numbers 1, 2 and 5 leave a gap at 3 and 4, which is what gives the tests their blank
// rows.
const u16 kR1 = test::IndexRegionalSpecies(1);
const u16 kR2 = test::IndexRegionalSpecies(2);
const u16 kR5 = test::IndexRegionalSpecies(5);

TEST_F(IndexSharedTest, RegionalRowsHoldBlanksForUnseenSpeciesUpToTheLastSeen)
{
    See({ kR1, kR2, kR5 }, { kR2 });
    Init();
    // Five rows for three entries: numbers 3 and 4 are unseen and blank, and the row for number 5
    // holds entry 2. Nothing follows the last seen number.
    EXPECT_EQ(Rows(), (std::vector<s32> { 0, 1, INDEX_ROW_BLANK, INDEX_ROW_BLANK, 2 }));
    EXPECT_EQ(Species(), (std::vector<s32> { kR1, kR2, kR5 }));
    EXPECT_EQ(IndexShared_GetShownCount(shared_.get()), 3);
    EXPECT_EQ(IndexShared_GetCaughtCount(shared_.get()), 1);
    EXPECT_EQ(IndexShared_GetEntry(shared_.get(), 1)->status, INDEX_STATUS_CAUGHT);
    EXPECT_EQ(IndexShared_GetMode(shared_.get()), 0) << "undecided without the national index";
}

TEST_F(IndexSharedTest, FiltersKeepWhatTheirRuleAllowsAndSearchRowsHaveNoBlanks)
{
    // 18 and 35 are seen, 35 and 52 caught; the builder's lists: sort 1
    // all species backwards, sorts 2-5 species s with s % sort != 1, name
    // group g species with s % 9 == g - 1, type t s % 17 == t - 1, shape n
    // s % 14 == n - 1.
    See({ 18, 35, 52 }, { 35, 52 });
    Init(0, INDEX_MODE_REGIONAL);
    struct Case {
        const char *name;
        u32 sort, group, type1, type2, shape;
        std::vector<s32> species;
    };
    // The type case shows the caught rule: 18, 35 and 52 all leave 1 when divided by 17 and so
    // have type 2, but 18 is only seen and drops out. Sort 2 loses 18 the same way, and 35 because
    // it is odd.
    const Case cases[] = {
        { "sort 1 keeps seen, in its order", 1, 0, 0, 0, 0, { 52, 35, 18 } },
        { "sort 2 keeps caught only", 2, 0, 0, 0, 0, { 52 } },
        { "sort 4 keeps caught only", 4, 0, 0, 0, 0, { 35, 52 } },
        { "name group keeps seen", 0, 9, 0, 0, 0, { 35 } },
        { "type keeps caught only", 0, 0, 2, 0, 0, { 35, 52 } },
        { "shape keeps seen", 0, 0, 0, 0, 5, { 18 } },
    };
    for (const Case &c : cases) {
        // Puts every case on the same footing. The searches do not narrow each other either: sort
        // 2 leaves only 52, yet the next case finds 35 again.
        IndexShared_SetMode(shared_.get(), INDEX_MODE_REGIONAL);
        ASSERT_EQ(IndexShared_BuildList(shared_.get(), c.sort, c.group, c.type1, c.type2, c.shape,
                      INDEX_MODE_NATIONAL, kHeap, 0),
            1)
            << c.name;
        EXPECT_EQ(Species(), c.species) << c.name;
        std::vector<s32> plain;
        // Without blanks, row r holds entry r, so three species give rows 0, 1, 2.
        for (size_t i = 0; i < c.species.size(); i++) {
            plain.push_back(static_cast<s32>(i));
        }
        EXPECT_EQ(Rows(), plain) << c.name;
    }
}

TEST_F(IndexSharedTest, ASearchThatFindsNothingKeepsTheListCursorAndCounts)
{
    See({ kR1, kR2, kR5 }, { kR2 });
    Init(kR5);
    ASSERT_EQ(IndexShared_GetCurrentSpecies(shared_.get()), kR5);
    // Brings the row cursor to the resumed entry. That is entry 2 on row 4, because two blank rows
    // lie before it, and the failed search must leave it there.
    IndexShared_SyncRowToEntry(shared_.get());
    const std::vector<s32> rows = Rows();
    // No species of these falls in shape 14 and name group 1 at once.
    EXPECT_EQ(IndexShared_BuildList(shared_.get(), 0, 1, 0, 0, 14, INDEX_MODE_NATIONAL, kHeap, 1), 0);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(IndexShared_GetCurrentSpecies(shared_.get()), kR5);
    EXPECT_EQ(IndexShared_GetRow(shared_.get()), 4);
    EXPECT_EQ(IndexShared_GetShownCount(shared_.get()), 3);
    EXPECT_EQ(IndexShared_GetCaughtCount(shared_.get()), 1);
}

TEST_F(IndexSharedTest, CursorsClampAndBlankRowsKeepTheEntry)
{
    See({ kR1, kR2, kR5 });
    Init();
    struct Case {
        s32 delta;
        s32 result;
        s32 entry;
    };
    // The cases run on from one another: 0 to 1, then 6 cut to 2, then -5 cut to 0, then no move.
    // The result is 0 when the target had to be cut and 1 when it was in range, even for a move by
    // 0.
    for (const Case &c : { Case { 1, 1, 1 }, Case { 5, 0, 2 }, Case { -7, 0, 0 }, Case { 0, 1, 0 } }) {
        EXPECT_EQ(IndexShared_MoveEntry(shared_.get(), c.delta), c.result) << c.delta;
        EXPECT_EQ(IndexShared_GetEntryIndex(shared_.get()), c.entry) << c.delta;
    }
    // Row 1 holds entry 1 and row 2 is the first blank, so the two cursors part on the next call.
    IndexShared_SetRow(shared_.get(), 1);
    EXPECT_EQ(IndexShared_SetRow(shared_.get(), 2), 1) << "a blank row becomes current";
    EXPECT_EQ(IndexShared_GetRow(shared_.get()), 2);
    EXPECT_EQ(IndexShared_GetEntryIndex(shared_.get()), 1) << "the entry stays on the row before";
    // There are five rows and three entries, so row 5 here and entry 3 below are each one past the
    // end.
    EXPECT_EQ(IndexShared_SetRow(shared_.get(), 5), 0);
    EXPECT_FALSE(IndexShared_CanMoveRow(shared_.get(), 3));
    EXPECT_EQ(IndexShared_SetEntry(shared_.get(), 3), 0);
    EXPECT_EQ(IndexShared_GetEntry(shared_.get(), -1), nullptr);
}

TEST_F(IndexSharedTest, AnEmptyListNeverPutsTheCursorBeforeItsStart)
{
    test::AssertCounter asserts;
    Init();
    EXPECT_EQ(IndexShared_GetEntryCount(shared_.get()), 0);
    EXPECT_EQ(IndexShared_GetRowCount(shared_.get()), 0);
    // The last index of an empty list would be -1, and a clamp to it would put the cursor there.
    // Even a move by 0 answers 0, unlike in a list with entries.
    for (s32 delta : { -1, 0, 1 }) {
        EXPECT_EQ(IndexShared_MoveEntry(shared_.get(), delta), 0);
        EXPECT_EQ(IndexShared_GetEntryIndex(shared_.get()), 0) << delta;
    }
    EXPECT_EQ(IndexShared_GetCurrentSpecies(shared_.get()), 0);
    EXPECT_EQ(IndexShared_MoveRow(shared_.get(), 1), 0);
}

TEST_F(IndexSharedTest, TheStartModeFollowsTheResumeWordAndTheNationalIndex)
{
    See({ kR1 });
    struct Case {
        bool national;
        s32 resumeMode;
        s32 mode;
        u32 remembered;
    };
    // Resume word 2 starts in mode 1 only with the national index. Word 7 is out of range: it is
    // remembered as 2 but starts in mode 0.
    const Case cases[] = {
        { false, 2, 0, 2 }, { true, 2, 1, 2 }, { true, 0, 0, 0 }, { false, 1, 0, 1 }, { true, 7, 0, 2 },
    };
    for (const Case &c : cases) {
        // Set before Init, because the start mode is chosen there.
        progress_->nationalEnabled = c.national ? 1 : 0;
        Init(kR1, c.resumeMode);
        EXPECT_EQ(IndexShared_GetMode(shared_.get()), c.mode) << c.national << " " << c.resumeMode;
        EXPECT_EQ(IndexShared_GetRememberedMode(shared_.get()), c.remembered) << c.resumeMode;
    }
}

TEST_F(IndexSharedTest, HostileResumeWordsAndDamagedMembersStayInBounds)
{
    test::AssertCounter asserts;
    See({ kR1, kR2 });
    // Each lies outside 1-493, with 0 and 494 just beyond the two ends. The cursor falls back to
    // the first entry.
    for (s32 species : { 0, 494, -3, 100000 }) {
        Init(species);
        EXPECT_EQ(IndexShared_GetEntryIndex(shared_.get()), 0) << species;
        EXPECT_LE(IndexShared_GetRememberedSpecies(shared_.get()), 493u) << species;
    }
    // A base list of 600 entries with species 0, 494 and 65535 among them,
    // and the first seen species twice.
    std::vector<u16> hostile;
    // Every third value is 494 or more: i = 0 gives 494 and i = 3 gives 497. The others are valid
    // species, with kR1 placed at i = 1.
    for (u32 i = 0; i < 600; i++) {
        hostile.push_back(static_cast<u16>(i % 3 == 0 ? 494 + i : (i == 1 ? kR1 : 1 + i % 493)));
    }
    // The list now has 603 members, and kR1 stands at positions 2 and 4, so a builder that did not
    // check for repeats would list it twice.
    hostile.insert(hostile.begin(), { 0, 65535, kR1 });
    Write({ .emptyGraphics = {}, .lists = { { 11, hostile }, { 13, {} } } });
    progress_->nationalEnabled = 1;
    Init(0, INDEX_MODE_NATIONAL);
    EXPECT_LE(IndexShared_GetRowCount(shared_.get()), 493);
    EXPECT_EQ(Species(), (std::vector<s32> { kR1 })) << "once, and the second seen is past the cut";
    // With a single entry, 0 is the only index a row may hold; any other value would point past
    // the entries.
    for (s32 r = 0; r < IndexShared_GetRowCount(shared_.get()); r++) {
        const s32 value = IndexShared_GetRowValue(shared_.get(), r);
        EXPECT_TRUE(value == INDEX_ROW_BLANK || value == 0) << r;
    }
    EXPECT_EQ(IndexShared_BuildList(shared_.get(), 1, 0, 0, 0, 0, INDEX_MODE_NATIONAL, kHeap, 0), 0)
        << "an empty sort member finds nothing";
    // Equal to a search with every criterion 0, so it still finds kR1 and answers 1.
    EXPECT_EQ(IndexShared_BuildList(shared_.get(), 9, 99, 40, 40, 99, INDEX_MODE_NATIONAL, kHeap, 0), 1)
        << "criteria out of range count as none";
    EXPECT_GT(asserts.count(), 0);
}

TEST_F(IndexSharedTest, ProgressReadersAnswerMinusOnePastTheFormsSeen)
{
    test::AssertCounter asserts;
    See({ 201, 422 });
    progress_->forms201[0] = 5;
    progress_->forms201[1] = 9;
    progress_->forms201[2] = 0xFF;
    progress_->forms422 = 0b01;
    Init();
    EXPECT_EQ(IndexShared_GetFormSeen201(shared_.get(), 1), 9);
    EXPECT_EQ(IndexShared_GetFormSeen201(shared_.get(), 2), -1);
    EXPECT_EQ(IndexShared_GetFormSeen201(shared_.get(), 28), -1) << "past the list";
    // Both forms count as seen here, so indexes 0 and 1 get an answer and index 2 is the first
    // past them.
    EXPECT_EQ(IndexShared_GetFormSeen422(shared_.get(), 0), 1);
    EXPECT_EQ(IndexShared_GetFormSeen422(shared_.get(), 1), 0);
    EXPECT_EQ(IndexShared_GetFormSeen422(shared_.get(), 2), -1);
    EXPECT_EQ(IndexShared_GetFormSeen423(shared_.get(), 0), -1) << "not seen";
    // A full form list without its end marker.
    std::fill(std::begin(progress_->forms201), std::end(progress_->forms201), u8 { 0xFE });
    // Index 27 is the last place in the list. Its value comes back as stored, because only 0xFF
    // ends the list early.
    EXPECT_EQ(IndexShared_GetFormSeen201(shared_.get(), 27), 0xFE);
    // Language bits of the current species: only with flag B, and only
    // the six codes.
    progress_->languages[422] = 0xFF;
    // Language questions are about the current species, so 422 has to be selected first. Its byte
    // is indexed by the species number itself, unlike the seen bits, which start at species 1.
    ASSERT_EQ(IndexShared_SelectSpecies(shared_.get(), 422), 1);
    EXPECT_FALSE(IndexShared_HasLanguage(shared_.get(), 3));
    progress_->flagB = 1;
    EXPECT_TRUE(IndexShared_HasLanguage(shared_.get(), 3));
    // All eight bits of the byte are set, so 6 is refused by its range and not for want of a bit.
    EXPECT_FALSE(IndexShared_HasLanguage(shared_.get(), 6));
    EXPECT_FALSE(IndexShared_HasLanguage(shared_.get(), 200));
    EXPECT_FALSE(IndexShared_IsFormsViewerEnabled(shared_.get()));
    // Flag B was already set when the viewer still answered no, so this flag is the one that opens
    // it.
    progress_->flagA = 1;
    EXPECT_TRUE(IndexShared_IsFormsViewerEnabled(shared_.get()));
}

} // namespace
