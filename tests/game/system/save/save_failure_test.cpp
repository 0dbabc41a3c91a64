#include "game/system/save/save_data.h"

#include <gtest/gtest.h>

#include "game/system/memory/heap.h"
#include "game/system/records/misc_data.h"
#include "port/save_file.h"
#include "support/fork_run.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

class SaveFailure : public ::testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = test::StartSaveContainer();

    void ExpectUntouched(u32 global, u32 page0, u32 page1)
    {
        EXPECT_EQ(save_->globalCounter, global);
        EXPECT_EQ(save_->pageCounters[0], page0);
        EXPECT_EQ(save_->pageCounters[1], page1);
        EXPECT_EQ(save_->currentSlot[0], 1);
        EXPECT_EQ(save_->currentSlot[1], 1);
    }
};

TEST_F(SaveFailure, AMissingSaveFileFailsTheSaveAndIsNotRecreated)
{
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    std::filesystem::remove(SAVE_FILE_PATH);
    SaveData_MarkBoxesChanged();
    EXPECT_EQ(SaveData_Save(save_), SAVE_RESULT_FAILURE);
    EXPECT_FALSE(test::FileExists(SAVE_FILE_PATH));
    ExpectUntouched(1, 1, 1);
    EXPECT_EQ(SaveData_SavePage(save_, 0), SAVE_RESULT_FAILURE);
    EXPECT_EQ(SaveData_EraseAll(save_), 0u);
}

TEST_F(SaveFailure, AnUnwritableSaveFileFailsTheSave)
{
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    std::filesystem::remove(SAVE_FILE_PATH);
    std::filesystem::create_directory(SAVE_FILE_PATH);
    EXPECT_EQ(SaveData_Save(save_), SAVE_RESULT_FAILURE);
    ExpectUntouched(1, 1, 1);
}

// The file may not grow past the first slot, so the first save's writes
// into slot 1 come up short.
TEST_F(SaveFailure, AShortWriteFailsTheSave)
{
    test::ChildResult child = test::ForkRun([this] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit { 0x40000 + 1000, 0x40000 + 1000 };
        setrlimit(RLIMIT_FSIZE, &limit);
        if (SaveData_Save(save_) != SAVE_RESULT_FAILURE) {
            return 1;
        }
        return save_->globalCounter == 0 && save_->pageCounters[0] == 0 && SaveData_IsNewGame(save_) ? 0 : 2;
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

TEST_F(SaveFailure, ACancelledSaveGivesItsCountersBackOnce)
{
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    SaveData_MarkBoxesChanged();
    SaveData_BeginIncrementalSave(save_, SAVE_PAGE_MODE_ALL);
    EXPECT_EQ(save_->globalCounter, 2u);
    EXPECT_EQ(SaveData_ContinueIncrementalSave(save_), SAVE_RESULT_CONTINUE);
    SaveData_CancelIncrementalSave(save_);
    ExpectUntouched(1, 1, 1);
    // Nothing is running now: another cancel or step changes nothing.
    SaveData_CancelIncrementalSave(save_);
    EXPECT_EQ(SaveData_ContinueIncrementalSave(save_), SAVE_RESULT_FAILURE);
    ExpectUntouched(1, 1, 1);
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    EXPECT_EQ(save_->globalCounter, 2u);
}

// Changed boxes stay marked until a save has written page 1.
TEST_F(SaveFailure, APageZeroSaveKeepsChangedBoxesForTheNextSave)
{
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    SaveData_MarkBoxesChanged();
    ASSERT_EQ(SaveData_SavePage(save_, 0), SAVE_RESULT_SUCCESS);
    EXPECT_EQ(SaveData_AreBoxesChanged(save_), 1u);
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    EXPECT_EQ(SaveData_AreBoxesChanged(save_), 0u);
    EXPECT_EQ(save_->currentSlot[1], 0);
}

TEST_F(SaveFailure, APageSaveOfANewGameIsRefused)
{
    EXPECT_EQ(SaveData_SavePage(save_, 0), SAVE_RESULT_FAILURE);
    EXPECT_EQ(SaveData_SavePage(save_, 2), SAVE_RESULT_FAILURE);
    EXPECT_EQ(test::ReadSaveWord(0x4CF24), 0u);
}

// A linked write that does not reach the flash keeps the link on the copy
// that still holds the data.
TEST_F(SaveFailure, AFailedLinkedWriteKeepsTheOldCopyNamed)
{
    SaveData_InitExtraAreas(save_);
    s32 result = 0;
    u8 *records = static_cast<u8 *>(SaveData_LoadSpeciesRecords(save_, HEAP_ID_APPLICATION, &result));
    ASSERT_NE(records, nullptr);
    records[100] = 0x42;
    ASSERT_EQ(SaveData_SaveSpeciesRecords(save_, records), SAVE_RESULT_SUCCESS);
    u32 key;
    u32 previous;
    u32 copy;
    MiscData_GetLinkRecords(SaveData_GetMiscData(save_), 1, &key, &previous, &copy);

    SaveBackup_SetWriteBudget(10);
    records[100] = 0x43;
    EXPECT_EQ(SaveData_SaveSpeciesRecords(save_, records), SAVE_RESULT_FAILURE);
    SaveBackup_SetWriteBudget(-1);
    u32 keyAfter;
    u32 previousAfter;
    u32 copyAfter;
    MiscData_GetLinkRecords(SaveData_GetMiscData(save_), 1, &keyAfter, &previousAfter, &copyAfter);
    EXPECT_EQ(keyAfter, key);
    EXPECT_EQ(previousAfter, previous);
    EXPECT_EQ(copyAfter, copy);
    Heap_Free(records);

    u8 *reread = static_cast<u8 *>(SaveData_LoadSpeciesRecords(save_, HEAP_ID_APPLICATION, &result));
    EXPECT_EQ(result, EXTRA_SAVE_READ_OK);
    EXPECT_EQ(reread[100], 0x42);
    Heap_Free(reread);
}

} // namespace
