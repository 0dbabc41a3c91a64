// The battle's opening screen in the real window: the background of the
// test archive (sky, ground and the two platforms) with its sky on the
// start colour of the background and time of day, and the message box
// after its 17-frame slide, compared with PNG goldens by both compositors;
// then the same screen with the colours the intro fades to, which shows
// the sky and the framed, empty message box.
#include "game/battle/battle_screens.h"

#include "battle_fixture.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/scripted_battle.h"

#include <cstdio>
#include <string>

namespace {

class BattleScreensGoldenTest : public test::BattleFixture {};

void RunGameFrame(Process *process)
{
    Process_Run(process);
    SysTask_RunList(SysTask_GetMainList());
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
    Render3D_ProcessSwapRequest();
    SIM_RunHostFrame();
}

TEST_F(BattleScreensGoldenTest, TheOpeningScreenShowsTheBackgroundOnItsStartColourAndTheMessageBox)
{
    struct Case {
        u32 background;
        u32 timeOfDay;
        const char *golden;
        bool faded; // the colours as the intro's fade leaves them
    };
    const Case cases[] = { { 0, 0, "battle_opening_background0_morning.png", false },
        { 5, 3, "battle_opening_background5_night.png", false },
        { 0, 0, "battle_background0_faded_in.png", true } };
    test::WriteBattleScreenData();
    for (const Case &c : cases) {
        test::ChildResult child = test::ForkRun([&] {
            test::OpenCaptureWindow();
            test::ResetTextSystems();
            Font_InitManager();
            NewSetup(BATTLE_TYPE_WILD);
            Add(0, { .species = 7 });
            Add(1, { .species = 16 });
            setup_->background = c.background;
            setup_->timeOfDay = c.timeOfDay;
            test::WriteScriptedBattle({ .outcome = 1, .waits = test::WaitsForFrames(300) });
            Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
            while (process->subState != BATTLE_APP_RUN) {
                RunGameFrame(process);
            }
            auto *system = static_cast<BattleSystem *>(Process_GetData(process));
            // The frame that sets the screens up takes the slide's first step.
            const s32 first = system->slideOffset;
            int slide = 1;
            while (system->slideTask != nullptr && slide < 40) {
                RunGameFrame(process);
                slide++;
            }
            std::printf("undrawn %d first %d slide %d offset %d start %u\n", system->undrawn, first, slide,
                Bg_GetYOffset(system->bgConfig, BATTLE_MESSAGE_LAYER), BattleApp_GetStartColour(system));
            if (c.faded) {
                PaletteData_LoadBuffer(system->paletteData, system->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
                    sizeof system->bgPaletteBackup);
                PaletteData_CopyPart(system->paletteData, PALETTE_KIND_MAIN_BG, 160, PALETTE_KIND_MAIN_BG, 160, 64);
            }
            const int result = test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
                test::GoldenPath(__FILE__, c.golden));
            while (Process_Run(process) == 0) {
                SysTask_RunList(SysTask_GetMainList());
                SysTask_RunList(SysTask_GetVBlankList());
            }
            Process_Free(process);
            std::fflush(stdout);
            return result;
        }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << "\n" << child.output;
        EXPECT_NE(child.output.find("undrawn 0 first -48 slide 17 offset 0 start "), std::string::npos) << child.output;
    }
}

} // namespace
