// The news board in the real window, each picture composed by both
// compositors against one golden: a room of twenty members (the own one,
// nineteen others, one famous guest), the gauge with 20 of its 40 cells
// gone, and two items on the ticker, one in line 0 and the one before it
// in line 1. The board's art is a synthetic archive 169; the lobby's news
// store is filled as the lobby fills it. Runs in a forked child.
#include "game/plaza_lobby/attractions/news_board.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/fork_run.h"
#include "support/g2d_file_builder.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/news_board_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

void WriteBoardData()
{
    test::WriteNewsBoardArchive();
    test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::StillAnimFile());
    std::map<u32, std::vector<u8>> banks;
    banks[LOBBY_NEWS_BANK] = test::NewsBoardBank();
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
}

// The room's closing 290 seconds after the lock: 320 seconds, 8 a cell.
void WriteSchedule(LobbyClientWork *work)
{
    u8 image[24] = {};
    image[14] = 1;
    image[16] = 290 & 0xFF;
    image[17] = 290 >> 8;
    image[20] = 19; // the closing event
    std::memset(work->schedule, 0, sizeof work->schedule);
    std::memcpy(work->schedule, image, sizeof image);
    work->scheduleSize = sizeof image;
}

Process *gScreen;
LobbyNews *gNews;

bool ScreenFrame()
{
    if (gScreen == nullptr) {
        return false;
    }
    if (test::RunGameFrame(gScreen) != 0) {
        Process_Free(gScreen);
        gScreen = nullptr;
        return false;
    }
    // The lobby ages its news every frame, as it does while the board runs.
    LobbyNews_Update(gNews);
    return true;
}

int Walk()
{
    test::OpenCaptureWindow();
    SaveData *save = test::StartSaveContainer();
    test::WriteDemoFontArchive();
    WriteBoardData();
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    test::ReleaseAllInput();
    Input_Init();
    if (Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE) == 0) {
        return 20;
    }
    LobbySystem *lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
    if (lobby == nullptr) {
        return 21;
    }
    LobbyClientWork *work = LobbyClient_GetWork();
    work->state = LOBBY_CLIENT_CONNECTED;
    WriteSchedule(work);
    if (LobbySystem_GetCloseDelay(lobby) != 320) {
        return 22;
    }
    gNews = LobbySystem_GetNews(lobby);
    LobbyNews_SetPlayerIn(gNews, 0, 0, LOBBY_NEWS_FLAG_OWN);
    for (u32 slot = 1; slot < LOBBY_NEWS_SLOTS; slot++) {
        LobbyNews_SetPlayerIn(gNews, slot, slot % 2, slot % 5 == 3 ? LOBBY_NEWS_FLAG_SENIOR : 0);
    }
    lobby->vipFlags[7] = 1;
    const LobbyTimeOfDay lock = LobbyTime_Make(19, 59, 0);
    LobbyNews_SetLockTime(gNews, &lock);
    // 160 seconds after the lock: 20 cells gone.
    LobbyTimeOfDay clock = LobbyTime_Make(20, 1, 40);
    if (LobbyNews_PostEvent(gNews, &clock, 0) == 0) {
        return 23;
    }

    LobbyNewsBoardArgs args { gNews, &clock, lobby };
    gScreen = Process_Create(&NewsBoard_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    NewsBoardView view {};
    for (int i = 0; i < 400; i++) {
        if (!ScreenFrame()) {
            return 10;
        }
        if (NewsBoard_GetView(&view) != 0 && view.lineActive[1] != 0) {
            break;
        }
        if (i == 100 && LobbyNews_PostVipEntered(gNews, 7, lobby->vipFlags) == 0) {
            return 24;
        }
    }
    for (int i = 0; i < 150; i++) {
        ScreenFrame();
    }
    if (NewsBoard_GetView(&view) == 0 || view.lineActive[0] == 0 || view.lineActive[1] == 0) {
        return 11;
    }
    int failures = test::CompareEachCompositorWithGolden([] { ScreenFrame(); }, __FILE__, "news_board.png");
    test::HoldButtons({ SIM_BUTTON_B });
    for (int i = 0; i < 60 && ScreenFrame(); i++) {
    }
    test::ReleaseAllInput();
    if (gScreen != nullptr) {
        failures += 100;
    }
    LobbySystem_Delete(lobby);
    return failures;
}

TEST(NewsBoardGolden, TheGaugeTheFullRoomAndTwoTickerLines)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun(Walk, 120);
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
