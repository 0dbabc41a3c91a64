// The recorder in the real window, compared with PNG goldens by both
// compositors: the rings flying in, the title flashing, the root menu
// after the drop-in with and without arrival flag 53, menu V with its path
// button, an empty slot refused on the upper screen, and theme 2 after two
// changes at the right edge.
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"

#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/recorder_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// One host process with helpers that drive it by waiting on its state. Once ended is set, Frame
// does nothing, so a finished process is not run again.
struct Run {
    Process *host = nullptr;
    bool ended = false;
    RecorderAppContext *App() { return RecorderHost_GetContext(host); }
    // Gives 0 both for the opening and while there is no context or top state yet, so Opening and
    // Idle test App() as well.
    u32 Top() { return App() != nullptr && App()->topState != nullptr ? *App()->topState : 0; }
    void Frame()
    {
        if (!ended) {
            ended = test::RunGameFrame(host) != 0;
        }
    }
    // Tests the condition before each frame, so one that already holds costs no frame. Gives up
    // after 400 frames or when the host ends.
    bool Until(const std::function<bool()> &done)
    {
        for (int i = 0; i < 400 && !ended && !done(); ++i) {
            Frame();
        }
        return done();
    }
    // A negative subStep matches any sub-step.
    bool Opening(s32 step, s32 subStep = -1)
    {
        return App() != nullptr && Top() == 0 && App()->subState == 0 && App()->step == step
            && (subStep < 0 || App()->subStep == subStep);
    }
    bool Idle() { return App() != nullptr && Top() == 1 && App()->subState == 0; }
    // The menu takes a new press only after seeing the last one end, hence a released frame on
    // both sides of the pressed one.
    void Touch(s32 x, s32 y)
    {
        Frame();
        test::InputScript {}.Touch(static_cast<u16>(x), static_cast<u16>(y)).Apply(0);
        Frame();
        test::ReleaseAllInput();
        Frame();
    }
    // Waits for the menu to be idle again, so it suits only entries that stay within the menus.
    void Button(u32 i)
    {
        const MenuButtonSprite &b = App()->menuButtons[i];
        Touch(b.x + 40, b.y);
        Until([&] { return Idle(); });
    }
    // Runs further frames while comparing, so the host moves on during a capture. Any nonzero
    // result counts as one failure.
    int Golden(const char *name)
    {
        return test::CompareEachCompositorWithGolden([&] { Frame(); }, __FILE__, name) != 0;
    }
};

int RunToGoldens()
{
    test::OpenCaptureWindow();
    test::ResetTextSystems();
    SaveData *save = test::StartSaveContainer();
    SaveData_InitExtraAreas(save);
    Font_InitManager();
    test::WriteRecorderData();
    Font_Load(0, HEAP_ID_APPLICATION);
    if (!test::SaveRecorderVideo(save, 0, "Me")) {
        // Cannot be mistaken for a failure count, which reaches 7 at most.
        return 100;
    }
    int failures = 0;
    RecorderHostArgs args { save, 1 };
    Run full;
    full.host = Process_Create(RecorderHost_GetTemplate(0), &args, HEAP_ID_APPLICATION);
    full.Until([&] { return full.Opening(6); });
    full.Touch(128, 96);
    full.Until([&] { return full.Idle(); });
    failures += full.Golden("recorder_root_full.png");
    const MenuButtonSprite &quitFull = full.App()->menuButtons[2];
    full.Touch(quitFull.x + 40, quitFull.y);
    // The first host must end and be freed before args, which it was given by address, is changed
    // for the second run.
    full.Until([&] { return full.ended; });
    Process_Free(full.host);

    args.fullMenu = 0;
    Run run;
    run.host = Process_Create(RecorderHost_GetTemplate(0), &args, HEAP_ID_APPLICATION);
    run.Until([&] { return run.Opening(3, 6); });
    failures += run.Golden("recorder_rings.png");
    run.Until([&] { return run.Opening(4, 8); });
    failures += run.Golden("recorder_title_flash.png");
    run.Until([&] { return run.Opening(6); });
    run.Touch(128, 96);
    run.Until([&] { return run.Idle(); });
    failures += run.Golden("recorder_root.png");
    run.Button(0);
    failures += run.Golden("recorder_menu_v.png");
    // The first press opens the saved videos, the second picks slot 2 there. Only slot 0 was
    // stored, so it is refused.
    run.Button(1);
    run.Button(1);
    std::printf("refused %u with %u\n", run.App()->messageShown, run.App()->shownMessage);
    failures += run.Golden("recorder_refusal.png");
    // A change counts when subState returns from nonzero to 0: the values 0, 3, 3, 0 make one
    // change. Two changes lead from theme 0 to theme 2.
    for (int changes = 0, i = 0; changes < 2 && i < 200; ++i) {
        const s32 before = run.App()->subState;
        test::SetTouch(252, 100, 1);
        run.Frame();
        if (before != 0 && run.App()->subState == 0) {
            ++changes;
        }
    }
    // Released first, as a touch still held at the edge could start a third change.
    test::ReleaseAllInput();
    run.Until([&] { return run.Idle(); });
    std::printf("theme %u\n", run.App()->themeIndex);
    failures += run.Golden("recorder_theme2.png");
    // Pushes out buffered text before the child ends, since the parent searches it.
    std::fflush(stdout);
    return failures;
}

TEST(RecorderGoldenTest, TheOpeningMenusRefusalAndThemeLookAsTheyShould)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunToGoldens(); }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("refused 1 with 269"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("theme 2"), std::string::npos) << child.output;
}

} // namespace
