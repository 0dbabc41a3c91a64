// The catch demonstration started by the field (FieldTask_StartCatchDemo)
// in a real window, both compositors against a PNG golden: the battle it
// runs taps by itself, and its first action screen brings the pointing
// hand over the fight button; played to its end, it throws its ball from
// the bag without input.
#include "game/battle/bag/bag_internal.h"
#include "game/battle/battle_app.h"
#include "game/battle/battle_system.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_tasks.h"
#include "game/battle/menu/cursor_frame.h"
#include "game/field/process/field_system.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/display.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/numbers/random.h"
#include "game/system/text/font.h"
#include "support/battle_bag_data.h"
#include "support/battle_demo_data.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/battle_script_builder.h"
#include "support/creature_data_tree.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/menu_screen_archive.h"
#include "support/menu_sprite_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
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

namespace {

constexpr u32 kDemoCreatureMove = 165;

// The whole demonstration without a key or a touch: it fights once, then
// taps the bag, the bag taps its ball pocket and first ball under the
// hand, and the engine throws that ball through the capture task.
TEST_F(CatchDemoGoldenTest, TheDemonstrationThrowsItsBallWithoutInput)
{
    test::WriteCreatureKindArchives({ .growthRate = 1 });
    test::WriteBattleDemoData();
    std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
    subs[11] = test::BattleScriptBuilder()
                   .Op(test::kBtlStartCaptureSequence, { 1 })
                   .Op(test::kBtlWaitForEngineTask)
                   .Return()
                   .Build();
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
    // The demonstration's creatures know move 165 (their first level's).
    std::map<u32, test::Bytes> moves = test::BattleDemoMoveScripts();
    moves[kDemoCreatureMove] = test::BattleDemoMoveScript(false);
    test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, moves);
    test::WriteBattleScreenData();
    test::WriteMenuBackgrounds();
    test::WriteBattleBagTexts();
    test::WriteBattleBagItems();
    test::WriteBattleBagGraphics();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    test::WriteTextSpriteCellArchive();
    test::WriteCreatureIconArchive(7);
    test::WritePointingHandArchive();
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        Display_SetMainOnTop(1);
        Font_InitManager();
        for (u32 font : { 0u, 1u, 2u }) {
            Font_Load(font, HEAP_ID_APPLICATION);
        }
        Random_SetSeed(0x1234'5678);
        RandomMT_Init(0x1234'5678);
        field_.processBlock = &processes_;
        FieldTask_Start(&field_, CallerTask, nullptr);
        int bagAt = -1;
        int handAt = -1;
        int thrownAt = -1;
        s32 shakes = 0;
        u32 ball = 0;
        int frames = 0;
        for (; frames < 6000 && FieldSystem_HasTask(&field_); frames++) {
            test::ReleaseAllInput();
            GameFrame();
            const BattleBagScreen *bag = BattleBag_GetOpenScreen();
            bagAt = bagAt < 0 && bag != nullptr ? frames : bagAt;
            handAt = handAt < 0 && bag != nullptr && bag->hand != nullptr && PointingHand_IsShown(bag->hand) ? frames
                                                                                                             : handAt;
            const Process *battle = processes_.childProcess;
            const auto *system = battle != nullptr && battle->steps.main == BattleApp_ProcessTemplate.main
                ? static_cast<const BattleSystem *>(battle->data)
                : nullptr;
            if (const BallThrow *thrown = system != nullptr && system->ctx != nullptr
                    ? BattleTask_GetCaptureBall(system->ctx)
                    : nullptr) {
                thrownAt = thrownAt < 0 ? frames : thrownAt;
                shakes = std::max(shakes, thrown->shakeNumber);
                ball = static_cast<u32>(system->ctx->msgItem);
            }
        }
        std::printf("bag %d hand %d thrown %d ball %u shakes %d ended %d\n", bagAt >= 0, handAt > bagAt,
            thrownAt > handAt, ball, shakes, !FieldSystem_HasTask(&field_));
        std::fflush(stdout);
        return 0;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("bag 1 hand 1 thrown 1 ball 4 shakes 3 ended 1\n"), std::string::npos)
        << child.output;
}

} // namespace
