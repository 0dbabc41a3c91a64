/*
 * Checks how the save container picks, writes and reads back its two copies of a two-page save, by
 * driving the SaveData calls and then reading raw words of the file they leave. Full saves go to
 * slot 1 first and then to slot 0, 0x40000 bytes further down in the file, and the footer behind
 * each page holds the counters, size, magic and CRC that decide which copy a later start loads. A
 * second StartSaveContainer in a test plays a restart on the file written so far. The last two
 * tests need no file and check the counter comparison and the slot choice directly.
 */
#include "game/system/save/save_data.h"

#include <gtest/gtest.h>

#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "port/save_file.h"
#include "port/save_keep.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>

namespace {

// Byte offsets of the two page footers from the start of a slot. Their distance, 127228 - 53016 =
// 74212, is also the size that page 1's footer records.
constexpr u32 kPage0Footer = 53016;
constexpr u32 kPage1Footer = 127228;
constexpr u32 kMagic = SAVE_FOOTER_MAGIC;

// Field is a byte offset inside the footer: 0 is the global counter, 4 the page counter, 8 the
// size and 12 the magic. FooterWord(1, 0, 12) reads at 0x40000 + 53016 + 12 = 0x4CF24.
u32 FooterWord(u32 slot, u32 page, u32 field)
{
    return test::ReadSaveWord(slot * 0x40000 + (page == 0 ? kPage0Footer : kPage1Footer) + field);
}

class SaveLoad : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the directory lasts across restarts
    // inside one test but is not shared with the next.
    test::TempDir dir_;
};

TEST_F(SaveLoad, FirstStartCreatesSaveBinAndStartsANewGame)
{
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(SaveData_Get(), save);
    std::vector<u8> file = test::ReadSaveFile();
    // A first start makes a file of only 0x20000 zero bytes, less than one slot. Zeros hold no
    // magic, so this counts as no save and not as a damaged one: the load flags stay 0.
    EXPECT_EQ(file.size(), 0x20000u);
    EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](u8 b) { return b == 0; }));
    EXPECT_EQ(SaveData_HasBackupDevice(save), 1u);
    EXPECT_EQ(SaveData_IsNewGame(save), 1u);
    EXPECT_EQ(SaveData_Exists(save), 0u);
    EXPECT_EQ(SaveData_AreBoxesChanged(save), 1u);
    EXPECT_EQ(SaveData_GetLoadFlags(save), 0u);
    EXPECT_EQ(SaveData_WouldOverwrite(save), 0u);
    // The blocks hold their new-game state.
    EXPECT_EQ(SaveData_GetIndexProgress(save)->magic, INDEX_PROGRESS_MAGIC);
    EXPECT_EQ(TrainerInfo_GetGameVersion(SaveData_GetTrainerInfo(save)), TRAINER_GAME_VERSION);
}

TEST_F(SaveLoad, FirstSaveGoesToSlotOneAndARestartLoadsIt)
{
    SaveData *save = test::StartSaveContainer();
    test::FillSaveImage(save, 5);
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    // The absolute address of slot 1's page 0 magic, written out once so that the arithmetic in
    // FooterWord is itself checked.
    EXPECT_EQ(test::ReadSaveWord(0x4CF24), kMagic);
    EXPECT_EQ(FooterWord(1, 1, 12), kMagic);
    EXPECT_EQ(FooterWord(1, 0, 0), 1u);
    EXPECT_EQ(FooterWord(1, 0, 4), 1u);
    // The new game's first save wiped the footers of slot 0.
    EXPECT_EQ(FooterWord(0, 0, 12), 0xFFFFFFFFu);
    EXPECT_EQ(FooterWord(0, 1, 12), 0xFFFFFFFFu);
    EXPECT_EQ(save->currentSlot[0], 1);
    EXPECT_EQ(save->currentSlot[1], 1);
    EXPECT_EQ(SaveData_Exists(save), 1u);
    EXPECT_EQ(SaveData_IsNewGame(save), 0u);
    EXPECT_EQ(SaveData_AreBoxesChanged(save), 0u);
    // Bit 0 of the mask is held only while a save is running, so a finished save must have given
    // it back.
    EXPECT_EQ(System_GetSleepInhibitMask() & 1, 0);

    SaveData *loaded = test::StartSaveContainer();
    EXPECT_TRUE(test::SavePageHolds(loaded, 0, 5));
    EXPECT_TRUE(test::SavePageHolds(loaded, 1, 5));
    EXPECT_EQ(SaveData_Exists(loaded), 1u);
    EXPECT_EQ(SaveData_IsNewGame(loaded), 0u);
    EXPECT_EQ(SaveData_AreBoxesChanged(loaded), 0u);
    EXPECT_EQ(SaveData_GetLoadFlags(loaded), 0u);
    EXPECT_EQ(loaded->globalCounter, 1u);
    EXPECT_EQ(loaded->currentSlot[0], 1);
}

// 0 once page 0 is in, 1 just before the last page's whole footer, 2 when
// committed; the slots flip only then.
TEST_F(SaveLoad, IncrementalTwoPageSaveStepsPageByPage)
{
    // The plain save puts counter 1 into slot 1 and leaves slot 0's footers erased. The
    // incremental save therefore aims at slot 0 with counter 2, and words not yet written there
    // still read 0xFFFFFFFF.
    SaveData *save = test::StartSaveContainer();
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    SaveData_MarkBoxesChanged();
    SaveData_BeginIncrementalSave(save, SAVE_PAGE_MODE_ALL);
    EXPECT_EQ(System_GetSleepInhibitMask() & 1, 1);

    EXPECT_EQ(SaveData_ContinueIncrementalSave(save), SAVE_RESULT_CONTINUE);
    EXPECT_EQ(FooterWord(0, 0, 12), kMagic);
    EXPECT_EQ(FooterWord(0, 0, 0), 2u);
    EXPECT_EQ(FooterWord(0, 1, 12), 0xFFFFFFFFu);

    // The second step writes the size and magic of page 1 but not its counters, and currentSlot
    // still names slot 1, the last committed copy.
    EXPECT_EQ(SaveData_ContinueIncrementalSave(save), SAVE_RESULT_LAST_STEP);
    EXPECT_EQ(FooterWord(0, 1, 8), 74212u);
    EXPECT_EQ(FooterWord(0, 1, 12), kMagic);
    EXPECT_EQ(FooterWord(0, 1, 0), 0xFFFFFFFFu); // the counters come with the whole footer
    EXPECT_EQ(save->currentSlot[0], 1);

    EXPECT_EQ(SaveData_ContinueIncrementalSave(save), SAVE_RESULT_SUCCESS);
    EXPECT_EQ(FooterWord(0, 1, 0), 2u);
    EXPECT_EQ(save->currentSlot[0], 0);
    EXPECT_EQ(save->currentSlot[1], 0);
    EXPECT_EQ(System_GetSleepInhibitMask() & 1, 0);
}

TEST_F(SaveLoad, PageZeroSaveIsPickedByItsPageCounter)
{
    SaveData *save = test::StartSaveContainer();
    test::FillSaveImage(save, 1);
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    test::FillSaveImage(save, 2);
    // Saving page 0 alone writes it to slot 0 without raising the global counter, so only the page
    // counter tells the newer page 0 from the older one. Page 1 has a usable copy just in slot 1,
    // which is why currentSlot ends as 0 for one page and 1 for the other.
    ASSERT_EQ(SaveData_SavePage(save, 0), SAVE_RESULT_SUCCESS);
    EXPECT_EQ(FooterWord(0, 0, 0), FooterWord(1, 0, 0));

    SaveData *loaded = test::StartSaveContainer();
    EXPECT_EQ(SaveData_GetLoadFlags(loaded), 0u);
    EXPECT_TRUE(test::SavePageHolds(loaded, 0, 2));
    EXPECT_TRUE(test::SavePageHolds(loaded, 1, 1));
    EXPECT_EQ(loaded->currentSlot[0], 0);
    EXPECT_EQ(loaded->currentSlot[1], 1);
}

TEST_F(SaveLoad, EraseFillsTheWholeFlashWithOnes)
{
    SaveData *save = test::StartSaveContainer();
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    // The loaded hall of fame is a heap block owned by the caller, hence the Heap_Free after it is
    // saved. Saving it first makes the erase clear more than the two pages.
    void *hallOfFame = SaveData_LoadHallOfFame(save, HEAP_ID_APPLICATION, nullptr);
    ASSERT_EQ(SaveData_SaveHallOfFame(save, hallOfFame), SAVE_RESULT_SUCCESS);
    Heap_Free(hallOfFame);
    EXPECT_EQ(SaveData_EraseAll(save), 1u);
    std::vector<u8> file = test::ReadSaveFile();
    // 0x80000 bytes are two slots of 0x40000.
    EXPECT_EQ(file.size(), 0x80000u);
    EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](u8 b) { return b == 0xFF; }));
    EXPECT_EQ(SaveData_IsNewGame(save), 1u);
    EXPECT_EQ(SaveData_Exists(save), 0u);

    SaveData *loaded = test::StartSaveContainer();
    EXPECT_EQ(SaveData_Exists(loaded), 0u);
    // Erased flash is treated like a first start: no save exists, but no load flag is raised
    // either.
    EXPECT_EQ(SaveData_GetLoadFlags(loaded), 0u);
}

TEST_F(SaveLoad, ABrokenNewestPageFallsBackToTheOtherSlot)
{
    SaveData *save = test::StartSaveContainer();
    test::FillSaveImage(save, 1);
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    test::FillSaveImage(save, 2);
    SaveData_MarkBoxesChanged();
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    // The CRC sits 18 bytes into the footer, so this hits byte 53034. Slot 0's page 1 stays
    // intact, yet the load below takes both pages from slot 1, because the two pages must come
    // from the same save.
    test::CorruptSaveByte(kPage0Footer + 18); // page 0's CRC in slot 0, the newest

    SaveData *loaded = test::StartSaveContainer();
    EXPECT_TRUE(test::SavePageHolds(loaded, 0, 1));
    EXPECT_TRUE(test::SavePageHolds(loaded, 1, 1));
    EXPECT_EQ(SaveData_GetLoadFlags(loaded), SAVE_LOAD_OLDER_COPY);
    EXPECT_EQ(SaveData_AreBoxesChanged(loaded), 1u);
    EXPECT_EQ(loaded->currentSlot[0], 1);
    EXPECT_EQ(loaded->currentSlot[1], 1);
}

// The file stays as it is until the first save, which first keeps it whole;
// the backup is no place for a file that did not load.
TEST_F(SaveLoad, NoUsableCopyStartsANewGameAndKeepsTheFileBeforeTheFirstSave)
{
    SaveData *save = test::StartSaveContainer();
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    test::CorruptSaveByte(kPage0Footer + 18);
    test::CorruptSaveByte(0x40000 + kPage0Footer + 18);
    // Taken after both bytes are changed, so it is the damaged file that the load must leave alone
    // and the first save must copy.
    std::vector<u8> before = test::ReadSaveFile();

    SaveData *loaded = test::StartSaveContainer();
    EXPECT_EQ(SaveData_GetLoadFlags(loaded), SAVE_LOAD_UNUSABLE);
    EXPECT_EQ(SaveData_IsNewGame(loaded), 1u);
    EXPECT_EQ(SaveData_Exists(loaded), 0u);
    EXPECT_EQ(test::ReadSaveFile(), before);
    EXPECT_FALSE(test::FileExists(SAVE_KEEP_PATH));
    EXPECT_FALSE(test::FileExists(SAVE_FILE_BACKUP_PATH));

    ASSERT_EQ(SaveData_Save(loaded), SAVE_RESULT_SUCCESS);
    EXPECT_EQ(test::ReadBytes(SAVE_KEEP_PATH), before);
    EXPECT_FALSE(test::FileExists(SAVE_FILE_BACKUP_PATH));
}

TEST_F(SaveLoad, PagesOfTwoDifferentSavesAreNotCombined)
{
    SaveData *save = test::StartSaveContainer();
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS); // slot 1, counter 1
    SaveData_MarkBoxesChanged();
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS); // slot 0, counter 2
    test::CorruptSaveByte(0x40000 + kPage0Footer + 18);  // page 0 only in slot 0
    test::CorruptSaveByte(kPage1Footer + 18);            // page 1 only in slot 1

    // Page 0 survives with global counter 2 and page 1 with global counter 1. Pages may come from
    // different slots only when their global counters agree, as they do after a save of page 0
    // alone.
    SaveData *loaded = test::StartSaveContainer();
    EXPECT_EQ(SaveData_GetLoadFlags(loaded), SAVE_LOAD_UNUSABLE);
    EXPECT_EQ(SaveData_Exists(loaded), 0u);
}

TEST_F(SaveLoad, LoadCurrentReadsThePagesBack)
{
    SaveData *save = test::StartSaveContainer();
    test::FillSaveImage(save, 3);
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    // Pattern 4 exists only in memory, so finding pattern 3 afterwards proves that the pages were
    // read from the file again.
    test::FillSaveImage(save, 4);
    EXPECT_EQ(SaveData_LoadCurrent(save), 1u);
    EXPECT_TRUE(test::SavePageHolds(save, 0, 3));
    EXPECT_TRUE(test::SavePageHolds(save, 1, 3));
    // With the backup device marked absent, loading returns 0 and saving returns
    // SAVE_RESULT_FAILURE.
    save->backupPresent = 0;
    EXPECT_EQ(SaveData_LoadCurrent(save), 0u);
    EXPECT_EQ(SaveData_Save(save), SAVE_RESULT_FAILURE);
}

TEST_F(SaveLoad, ANewGameOverAnOldOneReportsTheOverwrite)
{
    SaveData *save = test::StartSaveContainer();
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    SaveData *loaded = test::StartSaveContainer();
    // Clearing puts the new-game state into memory while the old save is still in the file, and
    // that pairing is what WouldOverwrite reports until a save succeeds.
    SaveData_Clear(loaded);
    EXPECT_EQ(SaveData_WouldOverwrite(loaded), 1u);
    ASSERT_EQ(SaveData_Save(loaded), SAVE_RESULT_SUCCESS);
    EXPECT_EQ(SaveData_WouldOverwrite(loaded), 0u);
    // Written into slot 0, with slot 1's old footers wiped first.
    EXPECT_EQ(FooterWord(0, 0, 12), kMagic);
    EXPECT_EQ(FooterWord(1, 0, 12), 0xFFFFFFFFu);
    EXPECT_EQ(FooterWord(1, 1, 12), 0xFFFFFFFFu);
}

// The result is -1, 0 or 1 for an older, equal or newer first counter. Only the pair 0xFFFFFFFF
// and 0 is read as a wrap. 0xFFFFFFFE against 1 is compared as plain numbers, so the larger one is
// newer.
TEST(SaveCounter, OnlyOneStepOfWrapAroundIsRecognised)
{
    EXPECT_EQ(SaveCounter_Compare(0xFFFFFFFF, 0), -1);
    EXPECT_EQ(SaveCounter_Compare(0, 0xFFFFFFFF), 1);
    EXPECT_EQ(SaveCounter_Compare(5, 4), 1);
    EXPECT_EQ(SaveCounter_Compare(4, 5), -1);
    EXPECT_EQ(SaveCounter_Compare(7, 7), 0);
    EXPECT_EQ(SaveCounter_Compare(0xFFFFFFFE, 1), 1);
}

TEST(SaveSlotCheck, NewestCopyByGlobalThenPageCounter)
{
    // A slot check lists whether the copy is valid, its global counter and its page counter, in
    // that order. In the results, slot number 2 means that there is no such copy.
    struct Case {
        SaveSlotCheck slot0;
        SaveSlotCheck slot1;
        u32 count;
        u32 newest;
        u32 other;
    };
    // A higher global counter wins first, then a higher page counter: { 1, 3, 4 } against { 1, 3,
    // 5 } picks slot 1. A full tie goes to slot 0, and counters of an invalid copy are ignored, so
    // { 0, 9, 9 } loses to { 1, 1, 1 }.
    const Case cases[] = {
        { { 1, 3, 3 }, { 1, 2, 2 }, 2, 0, 1 },
        { { 1, 2, 2 }, { 1, 3, 3 }, 2, 1, 0 },
        { { 1, 3, 4 }, { 1, 3, 5 }, 2, 1, 0 },
        { { 1, 3, 5 }, { 1, 3, 5 }, 2, 0, 1 },
        { { 1, 0xFFFFFFFF, 9 }, { 1, 0, 10 }, 2, 1, 0 },
        { { 0, 9, 9 }, { 1, 1, 1 }, 1, 1, 2 },
        { { 1, 1, 1 }, { 0, 9, 9 }, 1, 0, 2 },
        { { 0, 1, 1 }, { 0, 2, 2 }, 0, 2, 2 },
    };
    for (const Case &c : cases) {
        // 99 is no possible answer, so an output left unwritten fails the comparison.
        u32 newest = 99;
        u32 other = 99;
        EXPECT_EQ(SaveSlotCheck_PickNewest(&c.slot0, &c.slot1, &newest, &other), c.count);
        EXPECT_EQ(newest, c.newest);
        EXPECT_EQ(other, c.other);
    }
}

} // namespace
