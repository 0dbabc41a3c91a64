/*
 * Checks how a new daily species is drawn from a list in the game archive and how the two latest
 * picks are kept in the save. The fixture writes the list as an archive member and sets the two
 * stored indexes directly. A successful draw returns 1, puts an index with a species unlike both
 * current ones first and moves the old first to second; otherwise it returns 0 and leaves both
 * alone.
 */
#include "game/field_events/encounters/daily_pair.h"

#include "game/data/blocks/block_access.h"
#include "game/data/world/encounter_block.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "support/game_data_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class DailySpeciesTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        block_ = SaveData_GetSpecialEncounters(save_);
        Random_SetSeed(3);
    }
    void WriteList(const std::vector<u32> &species)
    {
        test::Bytes member;
        for (u32 value : species) {
            // Each species is stored as four bytes, lowest first: 300 becomes 2C 01 00 00.
            for (int b = 0; b < 4; b++) {
                member.push_back(static_cast<u8>(value >> (8 * b)));
            }
        }
        // The list has to be member 8, so eight empty members go before it.
        std::vector<test::Bytes> lists(9, test::Bytes {});
        lists[8] = member;
        test::WriteGameArchive(106, lists);
    }
    void SetIndexes(u16 first, u16 second)
    {
        block_->dailySpeciesIndexes[0] = first;
        block_->dailySpeciesIndexes[1] = second;
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    SpecialEncounters *block_ = nullptr;
};

TEST_F(DailySpeciesTest, ANewDrawDiffersFromBothAndPushesTheFirstDown)
{
    std::vector<u32> list;
    for (u32 i = 0; i < 16; i++) {
        list.push_back(300 + i);
    }
    // Comparing indexes would not be enough: moving from index 0 to 9 would bring 300 again.
    list[9] = 300; // index 9 holds the same species as index 0
    WriteList(list);
    for (int round = 0; round < 500; round++) {
        // Both species are read before the draw, which overwrites the indexes they come from.
        const u32 first = DailySpecies_GetCurrent(save_, 0);
        const u32 second = DailySpecies_GetCurrent(save_, 1);
        const u32 oldFirst = SpecialEncounters_GetDailySpeciesIndex(block_, 0);
        ASSERT_EQ(DailySpecies_DrawNext(save_), 1u);
        ASSERT_NE(DailySpecies_GetCurrent(save_, 0), first);
        ASSERT_NE(DailySpecies_GetCurrent(save_, 0), second);
        ASSERT_EQ(SpecialEncounters_GetDailySpeciesIndex(block_, 1), oldFirst);
    }
}

TEST_F(DailySpeciesTest, ListsOfUnderThreeSpeciesGiveUpAndKeepTheOldIndexes)
{
    struct Case {
        const char *name;
        std::vector<u32> list;
        u16 first;
        u16 second;
    };
    const Case cases[] = {
        { "two species", std::vector<u32>(8, 41), 0, 8 },
        { "one species", std::vector<u32>(16, 41), 0, 1 },
        { "an empty member", {}, 0, 0 },
    };
    // Taken by value because the list may grow. Eight entries of 41 are filled up with eight of
    // 42, so indexes 0 and 8 cover both species and no entry is left to draw.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        if (c.list.size() == 8) {
            c.list.resize(16, 42);
        }
        WriteList(c.list);
        SetIndexes(c.first, c.second);
        EXPECT_EQ(DailySpecies_DrawNext(save_), 0u);
        EXPECT_EQ(SpecialEncounters_GetDailySpeciesIndex(block_, 0), c.first);
        EXPECT_EQ(SpecialEncounters_GetDailySpeciesIndex(block_, 1), c.second);
    }
}

TEST_F(DailySpeciesTest, AShortMemberNeverDrawsItsMissingEntries)
{
    WriteList({ 11, 12, 13 });
    SetIndexes(DAILY_SPECIES_NONE, DAILY_SPECIES_NONE);
    std::set<u32> drawn;
    for (int i = 0; i < 100; i++) {
        // Failed draws are skipped, since they leave the old index in place.
        if (DailySpecies_DrawNext(save_) != 0) {
            drawn.insert(DailySpecies_GetCurrent(save_, 0));
        }
    }
    EXPECT_EQ(drawn, (std::set<u32> { 11, 12, 13 }));
}

TEST_F(DailySpeciesTest, IndexesNoneAndAboveFifteenReadSpeciesZero)
{
    WriteList(std::vector<u32>(16, 77));
    // With 16 entries the last valid index is 15, so 16 is the first one outside.
    SetIndexes(DAILY_SPECIES_NONE, 16);
    EXPECT_EQ(DailySpecies_GetCurrent(save_, 0), 0u);
    EXPECT_EQ(DailySpecies_GetCurrent(save_, 1), 0u);
    EXPECT_EQ(DailySpecies_DrawNext(save_), 1u) << "77 differs from the none of both";
    EXPECT_EQ(DailySpecies_GetCurrent(save_, 0), 77u);
}

} // namespace
