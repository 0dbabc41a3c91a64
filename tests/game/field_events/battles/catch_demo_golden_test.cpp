// The catch demonstration started by the field (FieldTask_StartCatchDemo)
// in a real window, both compositors against a PNG golden: the battle it
// runs taps by itself, and its first action screen brings the pointing
// hand over the fight button.
#include "game/battle/battle_app.h"
#include "game/battle/battle_system.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/menu/cursor_frame.h"
#include "game/field/process/field_system.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/display.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/numbers/random.h"
#include "game/system/text/font.h"
#include "support/battle_demo_data.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/creature_data_tree.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/menu_screen_archive.h"
#include "support/menu_sprite_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

s32 CallerTask(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        FieldTask_StartCatchDemo(task);
        *state = 1;
        return 0;
    }
    return 1;
}

class CatchDemoGoldenTest : public test::ScriptFixture {
protected:
    FieldProcessBlock processes_ {};

    // A frame in the main loop's order, the field's tasks and its child
    // process (the battle) first.
    void GameFrame()
    {
        Input_Update();
        FieldSystem_RunTasks(&field_);
        FieldSystem_RunProcessSlot(&processes_.childProcess);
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

    BattleMenu *Menu() const
    {
        const Process *child = processes_.childProcess;
        if (child == nullptr || child->steps.main != BattleApp_ProcessTemplate.main) {
            return nullptr;
        }
        const auto *system = static_cast<const BattleSystem *>(child->data);
        return system != nullptr ? system->bottomScreen : nullptr;
    }
};

TEST_F(CatchDemoGoldenTest, TheFieldsCatchDemonstrationShowsTheHandOverFight)
{
    test::WriteCreatureKindArchives({ .growthRate = 1 });
    test::WriteBattleDemoData();
    test::WriteBattleScreenData();
    test::WriteMenuBackgrounds();
    test::WriteMenuCaptions();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    test::WriteTextSpriteCellArchive();
    test::WriteCreatureIconArchive(7);
    test::WritePointingHandArchive();
    test::ChildResult child = test::ForkRun([&] {
        // The fixture's heaps and task lists stay; the window and fonts are
        // new, and the main engine drives the top screen as after the boot.
        test::OpenCaptureWindow();
        Display_SetMainOnTop(1);
        Font_InitManager();
        for (u32 font : { 0u, 1u, 2u }) {
            Font_Load(font, HEAP_ID_APPLICATION);
        }
        // The demonstration's creatures are made with the game's random
        // numbers: the same draws whatever ran before.
        Random_SetSeed(0x1234'5678);
        RandomMT_Init(0x1234'5678);
        field_.processBlock = &processes_;
        FieldTask_Start(&field_, CallerTask, nullptr);
        bool shown = false;
        int frames = 0;
        for (; frames < 2000 && !shown && FieldSystem_HasTask(&field_); frames++) {
            GameFrame();
            BattleMenu *menu = Menu();
            shown = menu != nullptr && menu->handPointer != nullptr && PointingHand_IsShown(menu->handPointer);
        }
        // Nine frames into its bob: the top, over the fight button.
        for (int f = 0; f < 8; f++) {
            GameFrame();
        }
        std::printf("hand %d screen %d at %d\n", shown, Menu() != nullptr ? Menu()->screen : -1, frames);
        const int result = test::CompareEachCompositorWithGolden([&] { GameFrame(); },
            test::GoldenPath(__FILE__, "catch_demo_hand_over_fight.png"));
        std::fflush(stdout);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("hand 1 screen 1"), std::string::npos) << child.output;
}

} // namespace
