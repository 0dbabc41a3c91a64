// The naming screen in the real window, compared with a PNG golden by both
// compositors: a female creature's nickname (kind 1) with its title, kind
// icon and gender mark, two letters typed by keys.
#include "game/party_screens/naming/naming_screen.h"
#include "game/party_screens/naming/naming_screen_internal.h"

#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_script.h"
#include "support/party_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Runs in the child process and reports in two ways: the printed line tells the parent what the
// screen held, and the return value, the outcome of the golden comparison, becomes the exit code.
int RunToGolden()
{
    test::OpenCaptureWindow();
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteTitleDataTree();
    test::WritePartyMenuIcons();
    // The fonts the game loads at start-up: letters and messages.
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    NamingScreenArgs *args = NamingScreen_NewArgs(HEAP_ID_APPLICATION, NAMING_KIND_NICKNAME, test::kStarterSpecies[0],
        10, nullptr);
    // Set before the process is created, so that the screen finds the gender when it builds its
    // mark.
    args->gender = 1;
    Process *process = Process_Create(&NamingScreenApp, args, HEAP_ID_APPLICATION);
    // Runs frames until the keyboard takes over, with a bound of 60 so that a screen that never
    // gets there can't hang the child.
    for (int i = 0; i < 60; ++i) {
        const NamingScreen *screen = NamingScreen_GetRunning();
        if (screen != nullptr && screen->mainState == NAMING_MAIN_KEYBOARD) {
            break;
        }
        test::RunGameFrame(process);
    }
    // A types the cell under the cursor, Down moves one row and A types again, which makes the two
    // letters of the printed line. The twelve idle frames come before the picture is taken.
    const test::InputScript keys = test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A)
        .Wait(12);
    for (size_t i = 0; i < keys.Size(); ++i) {
        keys.Apply(i);
        test::RunGameFrame(process);
    }
    test::ReleaseAllInput();
    const NamingScreen *screen = NamingScreen_GetRunning();
    std::printf("typed %u mark %d\n", screen->textLength, screen->genderSprite != nullptr);
    // The callback runs one more game frame whenever the comparison needs a picture.
    const int result = test::CompareEachCompositorWithGolden([&] { test::RunGameFrame(process); }, __FILE__,
        "naming_nickname.png");
    std::fflush(stdout);
    return result;
}

// The exit code covers the picture and the printed text covers the state, so a failure in either
// shows the child's output.
TEST(NamingScreenGoldenTest, ANicknameShowsTheTitleTheIconAndTheGenderMark)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunToGolden(); }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("typed 2 mark 1"), std::string::npos) << child.output;
}

} // namespace
