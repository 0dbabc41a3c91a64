// The egg hatch screen in the real window, compared with PNG goldens by both
// compositors: the egg after its second crack, the creature after the
// reveal with the announcement, and the nickname question.
#include "game/scenes/egg_hatch/egg_hatch_scene.h"
#include "game/scenes/egg_hatch/egg_hatch_screen.h"

#include "game/data/creature/creature.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "sim/sim_host.h"
#include "support/creature_builder.h"
#include "support/egg_hatch_data.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

Process *sProcess = nullptr;

void HostFrame()
{
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    Render3D_ProcessSwapRequest();
    SysTask_RunList(SysTask_GetPrintList());
    SIM_RunHostFrame();
    SIM_EndVBlank();
    BlendFade_Update();
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

// One frame of the application in the main loop's order.
void AppFrame()
{
    Input_Update();
    Process_Run(sProcess);
    HostFrame();
}

// The screen held as it is: drawn again without a step of the sequence.
void HeldFrame()
{
    auto *app = static_cast<EggHatchApp *>(Process_GetData(sProcess));
    if (app->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(app->spriteManager);
    }
    if (app->pictures != nullptr) {
        CreatureSprite_DrawAll(app->pictures);
    }
    EggHatch_Draw3D();
    HostFrame();
}

int RunToGolden(const std::function<bool(const EggHatchApp *)> &moment, const char *golden)
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteEggHatchData({ .burstFrames = 30 });
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    static Options options;
    Options_Init(&options);
    static CreatureRecord creature;
    creature = test::MakeCreature({ .species = test::kEggHatchKind });
    const u32 one = 1;
    Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &one);
    static EggHatchTask task;
    task = {};
    task.creature = &creature;
    task.options = &options;
    sProcess = Process_Create(&EggHatchAppTemplate, &task, HEAP_ID_APPLICATION);
    int frames = 0;
    for (; frames < 3000; ++frames) {
        const auto *app = static_cast<const EggHatchApp *>(Process_GetData(sProcess));
        if (app != nullptr && moment(app)) {
            break;
        }
        AppFrame();
    }
    const auto *app = static_cast<const EggHatchApp *>(Process_GetData(sProcess));
    std::printf("state %d sub %d frames %d menu %d\n", app->state, app->subStep, frames, app->menu != nullptr ? 1 : 0);
    const int result = test::CompareEachCompositorWithGolden(HeldFrame, __FILE__, golden);
    std::fflush(stdout);
    return result;
}

TEST(EggHatchGoldenTest, TheSecondCrackTheRevealAndTheQuestion)
{
    // A directory of its own: the other tests of this program write their
    // data files at the same time.
    test::TempDir dir;
    struct Case {
        const char *golden;
        std::function<bool(const EggHatchApp *)> moment;
        const char *expected;
    };
    const Case cases[] = {
        // Egg frame 3, its burst over: the third crack is about to shake.
        { "egg_hatch_second_crack.png", [](const EggHatchApp *a) { return a->state == 6 && a->subStep == 1; },
            "state 6 sub 1" },
        { "egg_hatch_reveal.png",
            [](const EggHatchApp *a) { return a->state == 10 && TextPrinter_IsActive(a->printer) == 0; },
            "state 10" },
        { "egg_hatch_question.png", [](const EggHatchApp *a) { return a->state == 12; }, "menu 1" },
    };
    for (const Case &c : cases) {
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(c.moment, c.golden); }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << "\n" << child.output;
        EXPECT_NE(child.output.find(c.expected), std::string::npos) << c.golden << "\n" << child.output;
    }
}

} // namespace
