#include "game/system/save/save_data.h"

#include <gtest/gtest.h>

#include "game/system/frame/error_screen.h"
#include "game/system/frame/game_port.h"
#include "game/system/memory/heap.h"
#include "game/system/records/misc_data.h"
#include "game/system/save/save_backup.h"
#include "port/port_game.h"
#include "port/save_file.h"
#include "support/error_screen_tree.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <vector>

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

// Each operation that writes, run in a child: it halts on the save-write
// screen of the kind given, which shows that kind's entry of bank 6.
void ExpectEachWriteHalts(SaveData *save, u32 entry)
{
    test::WriteErrorScreenTree(static_cast<int>(entry), ERROR_SCREEN_BANK_SAVE);
    using Write = int (*)(SaveData *);
    const Write writes[] = {
        [](SaveData *s) { return static_cast<int>(SaveData_Save(s)); },
        [](SaveData *s) { return static_cast<int>(SaveData_SavePage(s, 0)); },
        [](SaveData *s) { return static_cast<int>(SaveData_EraseAll(s)); },
    };
    for (Write write : writes) {
        test::ChildResult child = test::RunUntilHalted([&] {
            test::LoadErrorScreenFont();
            SaveData_MarkBoxesChanged();
            return write(save) + 10;
        });
        EXPECT_TRUE(test::HaltedOnErrorScreenWithText(child)) << child.output;
    }
}

TEST_F(SaveFailure, AMissingSaveFileHaltsOnTheSaveWriteScreenAndIsNotRecreated)
{
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    std::filesystem::remove(SAVE_FILE_PATH);
    ExpectEachWriteHalts(save_, ErrorScreen_SaveErrorEntry(SAVE_WRITE_ERROR_NO_RESPONSE));
    EXPECT_FALSE(test::FileExists(SAVE_FILE_PATH));
}

TEST_F(SaveFailure, AnUnwritableSaveFileHaltsOnTheSaveWriteScreen)
{
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    std::filesystem::remove(SAVE_FILE_PATH);
    std::filesystem::create_directory(SAVE_FILE_PATH);
    ExpectEachWriteHalts(save_, ErrorScreen_SaveErrorEntry(SAVE_WRITE_ERROR_NO_RESPONSE));
}

// The file may not grow past the first slot, so the first save's writes
// into slot 1 come up short.
TEST_F(SaveFailure, AShortWriteHaltsOnTheSaveWriteScreen)
{
    test::WriteErrorScreenTree(static_cast<int>(ErrorScreen_SaveErrorEntry(SAVE_WRITE_ERROR_TIMEOUT)),
        ERROR_SCREEN_BANK_SAVE);
    test::ChildResult child = test::RunUntilHalted([this] {
        test::LoadErrorScreenFont();
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit { 0x40000 + 1000, 0x40000 + 1000 };
        setrlimit(RLIMIT_FSIZE, &limit);
        return SaveData_Save(save_) + 10;
    });
    EXPECT_TRUE(test::HaltedOnErrorScreenWithText(child)) << child.output;
    SaveData *fresh = test::StartSaveContainer();
    EXPECT_EQ(SaveData_Exists(fresh), 0u);
}

// The device under the container: reads or writes of the port's file made
// to fail while the file itself stays as it is.
u32 FailedRead(u32, void *, u32)
{
    return 0;
}

u32 FailedWrite(u32, const void *, u32, GamePortSaveCallback callback)
{
    if (callback != nullptr) {
        callback(nullptr);
    }
    return 0;
}

GamePort sFailingPort;

void InstallFailingPort(bool reads, bool writes)
{
    sFailingPort = *GamePort_Get();
    if (reads) {
        sFailingPort.readSave = FailedRead;
    }
    if (writes) {
        sFailingPort.writeSave = FailedWrite;
    }
    GamePort_Register(&sFailingPort);
}

// An unreadable flash is never taken as holding no save: the start halts
// on the missing-device screen, so no new game can be saved over the save
// that could not be read, and once the device reads again it loads.
TEST_F(SaveFailure, AFailedDeviceReadHaltsInsteadOfStartingANewGame)
{
    test::FillSaveImage(save_, 5);
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    const std::vector<u8> saved = test::ReadSaveFile();
    test::WriteErrorScreenTree(0, ERROR_SCREEN_BANK_DEVICE);
    test::ChildResult start = test::RunUntilHalted([] {
        test::ResetGameHeaps();
        Port_InstallGame();
        InstallFailingPort(true, false);
        test::LoadErrorScreenFont();
        return SaveData_Init() != nullptr ? 1 : 2;
    });
    EXPECT_TRUE(test::HaltedOnErrorScreenWithText(start)) << start.output;
    test::ChildResult reload = test::RunUntilHalted([this] {
        test::LoadErrorScreenFont();
        InstallFailingPort(true, false);
        return static_cast<int>(SaveData_LoadCurrent(save_)) + 10;
    });
    EXPECT_TRUE(test::HaltedOnErrorScreenWithText(reload)) << reload.output;
    EXPECT_EQ(test::ReadSaveFile(), saved);
    SaveData *fresh = test::StartSaveContainer();
    EXPECT_EQ(SaveData_Exists(fresh), 1u);
    EXPECT_TRUE(test::SavePageHolds(fresh, 0, 5));
}

TEST_F(SaveFailure, AFailedDeviceWriteHaltsOnTheSaveWriteScreen)
{
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    const std::vector<u8> saved = test::ReadSaveFile();
    InstallFailingPort(false, true);
    ExpectEachWriteHalts(save_, ErrorScreen_SaveErrorEntry(SAVE_WRITE_ERROR_TIMEOUT));
    EXPECT_EQ(test::ReadSaveFile(), saved);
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

// A linked write that does not reach the flash halts before the link in
// memory could name the copy it was writing: the next start still reads
// the copy that holds the data.
TEST_F(SaveFailure, AFailedLinkedWriteKeepsTheOldCopyNamed)
{
    SaveData_InitExtraAreas(save_);
    s32 result = 0;
    u8 *records = static_cast<u8 *>(SaveData_LoadSpeciesRecords(save_, HEAP_ID_APPLICATION, &result));
    ASSERT_NE(records, nullptr);
    records[100] = 0x42;
    ASSERT_EQ(SaveData_SaveSpeciesRecords(save_, records), SAVE_RESULT_SUCCESS);
    // The link reaches the flash with the next save.
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);

    test::WriteErrorScreenTree(static_cast<int>(ErrorScreen_SaveErrorEntry(SAVE_WRITE_ERROR_TIMEOUT)),
        ERROR_SCREEN_BANK_SAVE);
    test::ChildResult child = test::RunUntilHalted([&] {
        test::LoadErrorScreenFont();
        SaveBackup_SetWriteBudget(10);
        records[100] = 0x43;
        return SaveData_SaveSpeciesRecords(save_, records) + 10;
    });
    EXPECT_TRUE(test::HaltedOnErrorScreenWithText(child)) << child.output;
    Heap_Free(records);

    SaveData *fresh = test::StartSaveContainer();
    u8 *reread = static_cast<u8 *>(SaveData_LoadSpeciesRecords(fresh, HEAP_ID_APPLICATION, &result));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(result, EXTRA_SAVE_READ_OK);
    EXPECT_EQ(reread[100], 0x42);
    Heap_Free(reread);
}

} // namespace
