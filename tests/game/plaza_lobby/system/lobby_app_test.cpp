// The lobby application's life: its heap holds the whole visit's record,
// client, news store and screen manager, and its exit leaves nothing.
#include "game/plaza_lobby/system/lobby_app.h"

#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/archive_builder.h"
#include "support/lobby_screen_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class LobbyAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        SysTask_InitSystemLists();
        // A word list of the size the game ships.
        std::vector<u8> words(1'000 * 4, 0);
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ words }));
        test::WriteLetterFontArchive();
        test::WriteWindowFrameArchive();
        // Leaving ends the connect screen, which builds its windows first.
        test::WriteLobbyScreenData();
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
};

TEST_F(LobbyAppTest, TheVisitFitsItsHeapAndItsExitLeavesNothing)
{
    s64 entryTime = 0;
    LobbyAppArgs args { &entryTime, save_, 0 };
    Process *process = Process_Create(&LobbyApp_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    ASSERT_NE(process, nullptr);
    u32 sub = 0;
    EXPECT_EQ(LobbyApp_Init(process, &sub), 1);
    EXPECT_EQ(LobbyClient_Exists(), 1u);
    ASSERT_NE(Process_GetData(process), nullptr);
    // The record, the client, the news store and all thirteen screens' blocks.
    auto **parts = static_cast<void **>(Process_GetData(process));
    EXPECT_NE(parts[1], nullptr);
    EXPECT_NE(parts[2], nullptr);
    EXPECT_EQ(LobbyApp_Exit(process, &sub), 1);
    EXPECT_EQ(LobbyClient_Exists(), 0u);
    // The heap is gone: it can be made again from the start.
    EXPECT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
    Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
    Process_Free(process);
}

TEST_F(LobbyAppTest, AVisitWithoutItsRecordEndsAtOnce)
{
    s64 entryTime = 0;
    LobbyAppArgs args { &entryTime, save_, 0 };
    // A client left over from elsewhere keeps the record from being made.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, 90, 0x8000), 0);
    const LobbySystemCallbacks none {};
    ASSERT_NE(LobbyClient_Create(90, save_, LOBBY_PROFILE_SIZE, &none, nullptr), nullptr);
    Process *process = Process_Create(&LobbyApp_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    ASSERT_NE(process, nullptr);
    u32 sub = 0;
    EXPECT_EQ(LobbyApp_Init(process, &sub), 1);
    EXPECT_EQ(LobbyApp_Main(process, &sub), 1);
    EXPECT_EQ(LobbyApp_Exit(process, &sub), 1);
    Process_Free(process);
    LobbyClient_Delete();
    Heap_Destroy(90);
}

} // namespace
