// The rankings operations of the ranking screen: deleting entries keeps
// block 28's CRC, two deletions in one list remove the right entries, bad
// list or entry numbers change nothing; the player's own entries take
// their values from the game and facility records; a stored name without
// a terminator reads eight characters.
#include "game/data/records/game_records.h"
#include "game/data/records/rankings.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Works on the rankings inside a real save container, because the CRC covers the block where they
// are stored. rankings_ points into save_ and shares its lifetime.
class RankingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        rankings_ = SaveData_GetRankings(save_);
    }

    void Name(RankingEntry &entry, u16 first)
    {
        entry.name[0] = first;
        // An end code as the first character marks an entry as empty; Values and the list code
        // both skip such entries.
        entry.name[1] = 0xFFFF;
    }
    void FillList(u32 list)
    {
        for (u32 i = 0; i < RANKING_ENTRIES; ++i) {
            // A list number runs across both groups of thirteen: 19 is group 1, list 6, and 25 is
            // the last, group 1, list 12.
            RankingEntry &entry = rankings_->entries[list / RANKING_LISTS][list % RANKING_LISTS][i];
            Name(entry, static_cast<u16>(0x100 + i));
            entry.value = 10 * i;
            entry.groupId = i;
        }
        // The fill writes around the rankings code, so the stored CRC has to be brought up to date
        // by hand before a test can judge what a deletion does to it.
        SaveData_UpdateBlockCrc(28);
    }
    std::vector<u32> Values(u32 list)
    {
        std::vector<u32> values;
        for (const RankingEntry &entry : rankings_->entries[list / RANKING_LISTS][list % RANKING_LISTS]) {
            if (entry.name[0] != 0xFFFF) {
                values.push_back(entry.value);
            }
        }
        return values;
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    Rankings *rankings_ = nullptr;
};

TEST_F(RankingsTest, TwoDeletionsInOneListRemoveTheRightEntriesAndKeepTheCrc)
{
    FillList(13 + 6);
    // Entries 1 and 4 as the screen removes them: the second index less the first removal.
    Rankings_DeleteEntry(rankings_, 13 + 6, 1);
    // The first deletion turns 0, 10, 20, 30, 40, 50 into 0, 20, 30, 40, 50, so the entry with 40
    // has moved from index 4 to 3. Passing 4 would remove 50 instead.
    Rankings_DeleteEntry(rankings_, 13 + 6, 4 - 1);
    EXPECT_EQ(Values(13 + 6), (std::vector<u32> { 0, 20, 30, 50 }));
    const RankingEntry &last = rankings_->entries[1][6][5];
    EXPECT_EQ(last.name[0], 0xFFFF);
    EXPECT_EQ(last.value, 0u);
    // The test does not update the CRC after deleting, so a match means Rankings_DeleteEntry did.
    EXPECT_EQ(SaveData_CheckBlockCrc(28), 1u);
}

TEST_F(RankingsTest, AListOrEntryOutOfRangeChangesNothing)
{
    FillList(25);
    std::vector<u8> before(reinterpret_cast<u8 *>(rankings_), reinterpret_cast<u8 *>(rankings_) + sizeof(Rankings));
    test::AssertCounter asserts;
    // Three separate limits: an entry just past the six, a list just past the 26, and no rankings
    // at all. Each is one failed check.
    Rankings_DeleteEntry(rankings_, 25, 6);
    Rankings_DeleteEntry(rankings_, 26, 0);
    Rankings_DeleteEntry(nullptr, 0, 0);
    EXPECT_EQ(asserts.count(), 3);
    EXPECT_EQ(std::memcmp(before.data(), rankings_, sizeof(Rankings)), 0);
    // Callers have to be ready for null from both list builders when the number is out of range.
    EXPECT_EQ(Rankings_NewListEntries(rankings_, 26, HEAP_ID_APPLICATION), nullptr);
    EXPECT_EQ(Rankings_NewOwnEntries(save_, 3, HEAP_ID_APPLICATION), nullptr);
}

TEST_F(RankingsTest, ListEntriesSkipUnnamedOnesAndNamesReadAtMostEightCharacters)
{
    RankingEntry &full = rankings_->entries[0][2][3];
    // Every character is filled, leaving no end code in the entry, so the reader has to stop by
    // count.
    for (u16 &c : full.name) {
        c = 0x12B;
    }
    full.value = 77;
    SaveData_UpdateBlockCrc(28);
    RankingEntryList *list = Rankings_NewListEntries(rankings_, 2, HEAP_ID_APPLICATION);
    ASSERT_NE(list, nullptr);
    // The entry sits at index 3 but comes back at index 0, because unnamed ones leave no gaps.
    ASSERT_EQ(list->count, 1u);
    EXPECT_EQ(list->entries[0].value, 77u);
    ASSERT_NE(list->entries[0].name, nullptr);
    EXPECT_EQ(String_GetLength(list->entries[0].name), RANKING_NAME_LENGTH);
    // The list and its name strings are the caller's to release, through this one call.
    Rankings_FreeEntries(list);
}

TEST_F(RankingsTest, TheOwnEntriesComeFromTheRecords)
{
    GameRecords *records = SaveData_GetGameRecords(save_);
    TrainerInfo *info = SaveData_GetTrainerInfo(save_);
    TrainerInfo_SetId(info, 4321);
    // The values all differ, so each expected number points to its source record. The second and
    // third entries come from records 9 and 11, and record 10 comes last.
    GameRecords_Set(records, 41, 300);
    GameRecords_Set(records, 9, 12);
    GameRecords_Set(records, 11, 13);
    GameRecords_Set(records, 10, 14);
    GameRecords_Set(records, 92, 6);
    GameRecords_Set(records, 93, 4);
    GameRecords_Set(records, 90, 15);
    GameRecords_Set(records, 91, 5);
    GameRecords_Set(records, 94, 99);
    RankingEntryList *games = Rankings_NewOwnEntries(save_, 1, HEAP_ID_APPLICATION);
    ASSERT_NE(games, nullptr);
    ASSERT_EQ(games->count, 4u);
    EXPECT_EQ(games->entries[0].value, 300u);
    EXPECT_EQ(games->entries[1].value, 12u);
    EXPECT_EQ(games->entries[2].value, 13u);
    EXPECT_EQ(games->entries[3].value, 14u);
    // An own entry carries the trainer's id as its group id.
    EXPECT_EQ(games->entries[0].groupId, 4321u);
    Rankings_FreeEntries(games);
    RankingEntryList *catches = Rankings_NewOwnEntries(save_, 2, HEAP_ID_APPLICATION);
    ASSERT_NE(catches, nullptr);
    ASSERT_EQ(catches->count, 3u);
    // Records 92 and 93 are added: 6 + 4 = 10. The rate below divides that by records 90 and 91,
    // 15 + 5 = 20.
    EXPECT_EQ(catches->entries[0].value, 10u);
    EXPECT_EQ(catches->entries[1].value, 50u); // 10 x 100 / 20
    EXPECT_EQ(catches->entries[2].value, 99u);
    Rankings_FreeEntries(catches);
    // No contests: record 5's rate is 0 rather than a division by zero.
    RankingEntryList *facilities = Rankings_NewOwnEntries(save_, 0, HEAP_ID_APPLICATION);
    ASSERT_NE(facilities, nullptr);
    ASSERT_EQ(facilities->count, 6u);
    EXPECT_EQ(facilities->entries[5].value, 0u);
    Rankings_FreeEntries(facilities);
}

} // namespace
