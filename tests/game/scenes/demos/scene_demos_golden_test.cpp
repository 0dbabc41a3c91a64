// The certificate in its last state (the framed page on the lower screen),
// the television clip once its wipe-in has finished and the title demo at
// frame 40 of its state 1, in the real window, compared with PNG goldens
// by both compositors.
#include "game/scenes/demos/certificate.h"
#include "game/scenes/scene_apps.h"
#include "game/scenes/script_scene_apps.h"
#include "game/scenes/demos/title_demo.h"

#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/scene_demo_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Brings the certificate, the television clip and the title demo to a fixed moment in a real
// window and compares the picture there with a stored PNG. The test forks a child per case; the
// child builds the system state, creates the process and steps it with AppFrame until its
// sub-state and step thresholds are met. AppFrame is then handed to the comparison as its frame
// function. The child prints the state it reached, and the parent checks that text as well as the
// exit code. AppFrame and DemoSteps both work on sProcess, so it must be set before they are
// called.
Process *sProcess = nullptr;

void AppFrame()
{
    // Input is read before the process runs, so the scene sees this frame's keys.
    Input_Update();
    Process_Run(sProcess);
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    SIM_RunHostFrame();
    SIM_EndVBlank();
    BlendFade_Update();
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

// The title demo's frame of state 1, or 0 for any other application.
u32 DemoSteps()
{
    // The main function pointer tells which application is running, so the cast below is made on
    // the title demo's own data. A process without a data block counts as 0 steps.
    if (sProcess->steps.main != TitleDemo_ProcessTemplate.main || Process_GetData(sProcess) == nullptr) {
        return 0;
    }
    return static_cast<const TitleDemoApp *>(Process_GetData(sProcess))->steps;
}

int RunToGolden(const ProcessTemplate *app, void *args, u32 subState, u32 demoSteps, const char *golden)
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteDemoFontArchive();
    test::WriteCertificateData();
    test::WriteTvClipData();
    test::WriteTitleDemoData();
    // The archives are written before the font load and the process creation, which may read them.
    Font_Load(0, HEAP_ID_APPLICATION);
    sProcess = Process_Create(app, args, HEAP_ID_APPLICATION);
    int frames = 0;
    // Both thresholds must be met. With demoSteps 0 the sub-state alone decides; the title demo
    // needs sub-state 1 and 40 steps. The cap keeps a stuck scene from looping for good.
    for (; frames < 2000 && (sProcess->subState < subState || DemoSteps() < demoSteps); ++frames) {
        AppFrame();
    }
    // The parent searches for this text, so a run cut off by the cap in an earlier state fails
    // there.
    std::printf("state %u frames %d\n", sProcess->subState, frames);
    const int result = test::CompareEachCompositorWithGolden(AppFrame, __FILE__, golden);
    std::fflush(stdout);
    return result;
}

TEST(SceneDemosGoldenTest, TheCertificateOnTheLowerScreenTheTvClipAndTheTitleDemo)
{
    test::TempDir dir;
    static CertificateArgs args { nullptr, 0 };
    struct Case {
        const ProcessTemplate *app;
        void *args;
        u32 subState;
        u32 demoSteps;
        const char *golden;
        const char *reached;
    };
    const Case cases[] = {
        { &Certificate_ProcessTemplate, &args, 4, 0, "certificate_lower_screen.png", "state 4" },
        { &TvDemo_ProcessTemplate, nullptr, 4, 0, "tv_clip.png", "state 4" },
        { &TitleDemo_ProcessTemplate, nullptr, 1, 40, "title_demo.png", "state 1" },
    };
    for (const Case &c : cases) {
        // A child per case keeps the window, the heaps and sProcess from carrying over to the next
        // one.
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(c.app, c.args, c.subState, c.demoSteps, c.golden); }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << "\n" << child.output;
        EXPECT_NE(child.output.find(c.reached), std::string::npos) << c.golden << "\n" << child.output;
    }
}

} // namespace
