// The box screen in the real window, compared with PNG goldens by both
// compositors: box 0's wallpaper in the tray beside the frame layer's left
// panel, and the scroll to box 17 (another wallpaper) at its 15th frame and
// after it, with the hand, its shadow, the arrows and the buttons (no
// creatures in these boxes). The walk golden test shows the icons.
#include "game/data/storage/box_storage.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box.h"
#include "game/storage/storage_box_app.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "support/display_hardware.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/storage_box_data.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

bool Idle(Process *process)
{
    const auto *app = static_cast<const StorageBoxApp *>(process->data);
    return app != nullptr && app->subHandler == nullptr && app->areaStep == 0
        && BoxDisplay_AreAllTasksDone(app->display) != 0;
}

// Opens the box (mode 2) and runs until it takes keys; then presses L (or
// B for the question) when asked and runs `after` frames before comparing
// the next one.
int RunToGolden(bool scroll, u32 after, const char *golden, bool question = false)
{
    test::OpenCaptureWindow();
    test::ResetDisplayHardware();
    // As the program starts: every OAM entry hidden.
    System_InitVram();
    SaveData *save = test::StartSaveContainer();
    SysTask_InitSystemLists();
    test::WriteStorageBoxArchive();
    test::WriteStorageBoxBanks();
    test::WriteWindowFrameArchive();
    test::WriteLetterFontArchive();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    BoxStorage_InitEmpty(boxes);
    BoxStorage_SetWallpaper(boxes, 17, 5);
    static StorageBoxArgs args;
    args = StorageBoxArgs { save, 2, 0 };
    Process *process = Process_Create(&StorageBox_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    test::ReleaseAllInput();
    for (int i = 0; i < 60 && !Idle(process); ++i) {
        test::RunGameFrame(process);
    }
    if (scroll || question) {
        test::HoldButtons({ question ? SIM_BUTTON_B : SIM_BUTTON_L });
        test::RunGameFrame(process);
        test::ReleaseAllInput();
    }
    for (u32 i = 0; i < after; ++i) {
        test::RunGameFrame(process);
    }
    const auto *app = static_cast<const StorageBoxApp *>(process->data);
    std::printf("box %u offset %d message %u menu %u\n", StorageBox_GetShownBox(app), app->display->tray.xOffset,
        StorageBox_GetMessageId(app), app->display->messages.menuShown);
    const int result = test::CompareEachCompositorWithGolden([&] { test::RunGameFrame(process); }, __FILE__, golden);
    std::fflush(stdout);
    return result;
}

TEST(StorageBoxGoldenTest, TheTrayShowsBoxZeroAndScrollsToBox17)
{
    test::TempDir dir;
    struct Case {
        const char *golden;
        bool scroll;
        u32 after;
        const char *expected;
    };
    // The scroll starts the frame after L; its V-blank steps follow.
    const Case cases[] = {
        { "storage_box_box0.png", false, 0, "box 0 offset 0" },
        { "storage_box_scroll_frame15.png", true, 15, "box 17 offset" },
        { "storage_box_box17.png", true, 40, "box 17 offset 328" },
    };
    for (const Case &c : cases) {
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(c.scroll, c.after, c.golden); }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << "\n" << child.output;
        EXPECT_NE(child.output.find(c.expected), std::string::npos) << c.golden << "\n" << child.output;
    }
}

TEST(StorageBoxGoldenTest, BAsksMessage12WithItsYesNoMenu)
{
    test::TempDir dir;
    test::ChildResult child
        = test::ForkRun([&] { return RunToGolden(false, 3, "storage_box_continue_question.png", true); }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("message 12 menu 1"), std::string::npos) << child.output;
}

} // namespace
