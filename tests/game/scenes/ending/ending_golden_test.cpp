// The ending in the real window, compared with PNG goldens by both
// compositors: call 100 (credit row 0 rising through the lower screen over
// the first flight, the player's figure in the corner; also for the other
// gender), page 0 of scene 1 under both rolls, frame 7210 (the
// first star falling through the upper screen) and the last screen after
// a repeat completion's skip (the last message centred on the lower
// screen). Frames before the picture run without the host frame, the
// captured one whole.
#include "game/scenes/ending/ending.h"

#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/text/font.h"
#include "sim/sim_host.h"
#include "support/ending_data.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

Process *sProcess = nullptr;

void QuietFrame()
{
    Input_Update();
    Process_Run(sProcess);
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    Render3D_ProcessSwapRequest();
    SysTask_RunList(SysTask_GetPrintList());
    BlendFade_Update();
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

void WindowFrame()
{
    test::RunGameFrame(sProcess);
}

EndingStatus Status()
{
    return Ending_GetStatus(Process_GetData(sProcess));
}

// Runs until ready() holds, then compares the next frame.
int RunToGolden(EndingArgs args, const std::function<bool(const EndingStatus &)> &ready, bool startFirst,
    const char *golden)
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetGameHeaps();
    // The figure's blinks draw on the random numbers.
    Random_SetSeed(0x1234);
    SysTask_InitSystemLists();
    test::ResetTextSystems();
    BlendFade_Init();
    Font_InitManager();
    test::WriteDemoFontArchive();
    test::WriteEndingData();
    Font_Load(0, HEAP_ID_APPLICATION);
    static EndingArgs sArgs;
    sArgs = args;
    sProcess = Process_Create(&Ending_ProcessTemplate, &sArgs, HEAP_ID_APPLICATION);
    // Hidden as the game's start-up leaves them: the entries the sprite
    // system keeps back would otherwise show the figure's tile 0 at the corner.
    GlobalOam_HideAllMain(HEAP_ID_APPLICATION);
    GlobalOam_HideAllSub(HEAP_ID_APPLICATION);
    WindowFrame();  // init
    if (startFirst) {
        test::HoldButtons({ SIM_BUTTON_START });
        WindowFrame();
        test::ReleaseAllInput();
    }
    for (int frames = 0; frames < 12000 && !ready(Status()); ++frames) {
        QuietFrame();
    }
    std::printf("scene %u counter %u\n", Status().scene, Status().frameCounter);
    std::fflush(stdout);
    const int result = test::CompareEachCompositorWithGolden(WindowFrame, __FILE__, golden);
    std::printf("captured after counter %u\n", Status().frameCounter);
    std::fflush(stdout);
    return result;
}

TEST(EndingGoldenTest, CreditsOverTheFlightsThePagesTheFirstStarAndTheLastScreen)
{
    test::TempDir dir;
    struct Case {
        const char *golden;
        EndingArgs args;
        bool skip;
        std::function<bool(const EndingStatus &)> ready;
    };
    const Case cases[] = {
        // The capture frame is the 100th call of the main step.
        { "ending_call_100.png", { 0, 0 }, false, [](const EndingStatus &s) { return s.frameCounter == 99; } },
        // The other gender's figure in the lower right corner.
        { "ending_call_100_second_set.png", { 1, 0 }, false,
            [](const EndingStatus &s) { return s.frameCounter == 99; } },
        { "ending_scene1_page0.png", { 0, 0 }, false,
            [](const EndingStatus &s) { return s.scene == 1 && s.frameCounter == 1920; } },
        { "ending_first_star.png", { 0, 0 }, false, [](const EndingStatus &s) { return s.frameCounter == 7209; } },
        // The last screen once its 30-frame wipe-in is over.
        { "ending_last_screen.png", { 0, 1 }, true,
            [wiped = false](const EndingStatus &s) mutable {
                wiped = wiped || (s.scene == 6 && !ScreenWipe_IsDone());
                return wiped && ScreenWipe_IsDone();
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(c.args, c.ready, c.skip, c.golden); }, 240);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        std::printf("%s", child.output.c_str());
    }
}

} // namespace
