// More of the command menu's screens on the lower screen of a real window,
// both compositors against PNG goldens, over the solid-tile archive 7 of
// menu_screen_archive.h: the switch question (screen 13) of a trainer's
// next creature, and in a double battle of two trainers the partner's
// command screen with its back button and the target screen of a spread
// move (mode 3, all four positions joined); then a played-back battle's
// end button (screen 18) started as the battle shows its playback buttons.
#include "menu_battle_fixture.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/menu/target_screen.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

class MenuPromptsGoldenTest : public test::MenuBattleFixture {
protected:
    static int Golden(Process *process, const char *name)
    {
        return test::CompareEachCompositorWithGolden([&] { Frame(process); }, test::GoldenPath(__FILE__, name));
    }
};

TEST_F(MenuPromptsGoldenTest, TheSwitchQuestionOfATrainersNextCreature)
{
    WriteData();
    test::ChildResult child = test::ForkRun([&] {
        Process *process = StartBattle(BATTLE_TYPE_TRAINER, 1);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        BattleMenu *menu = system->bottomScreen;
        const u8 none[BATTLE_MENU_PARAMS_SIZE] = {};
        Show(process, menu, BATTLE_MENU_SWITCH_QUESTION, none);
        std::printf("labels %d %d\n", menu->labels[0].sprite != nullptr, menu->labels[1].sprite != nullptr);
        const int result = Golden(process, "battle_menu_switch_question.png");
        End(process, menu);
        return result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("labels 1 1"), std::string::npos) << child.output;
}

TEST_F(MenuPromptsGoldenTest, ThePartnersBackButtonAndASpreadMovesTargetScreen)
{
    WriteData();
    test::ChildResult child = test::ForkRun([&] {
        Process *process = StartBattle(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE, 2);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        BattleMenu *menu = system->bottomScreen;
        // The partner (battler type 4) may step back to the first choice.
        const u8 command[BATTLE_MENU_PARAMS_SIZE] = { 4, 2, 1, 1, 20, 0, 20, 0, 1 };
        Show(process, menu, BATTLE_MENU_COMMAND_ENTRY_RIGHT, command);
        std::printf("back %d\n", menu->backLabel);
        int result = Golden(process, "battle_menu_partner_back.png");
        u8 targets[BATTLE_MENU_PARAMS_SIZE] = {};
        for (u32 battler = 0; battler < 4; battler++) {
            u8 *record = &targets[battler * TARGET_RECORD_SIZE];
            record[0] = static_cast<u8>(battler / 2);
            record[1] = TARGET_FLAG_PRESENT;
            record[4] = 15;
            record[6] = 20;
        }
        targets[TARGET_PARAM_BATTLER_TYPE] = 2;
        targets[TARGET_PARAM_MODE] = 3;
        Show(process, menu, BATTLE_MENU_TARGETS, targets);
        std::printf("mode %u captions %d %d %d %d\n", menu->targetMode, menu->labels[0].sprite != nullptr,
            menu->labels[1].sprite != nullptr, menu->labels[2].sprite != nullptr, menu->labels[3].sprite != nullptr);
        result = std::max(result, Golden(process, "battle_menu_spread_targets.png"));
        End(process, menu);
        return result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("back 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("mode 3 captions 1 1 1 1"), std::string::npos) << child.output;
}

TEST_F(MenuPromptsGoldenTest, APlayedBackBattlesEndButton)
{
    WriteData();
    test::ChildResult child = test::ForkRun([&] {
        Process *process = StartBattle(BATTLE_TYPE_TRAINER, 1);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        BattleMenu *menu = system->bottomScreen;
        system->recordFlags |= BATTLE_RECORD_PLAYBACK;
        BattleSystem_ShowPlaybackButtons(system);
        for (int f = 0; f < 8; f++) {
            Frame(process);
        }
        std::printf("screen %d\n", menu->screen);
        const int result = Golden(process, "battle_menu_playback_end_button.png");
        End(process, menu);
        return result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("screen 18"), std::string::npos) << child.output;
}

} // namespace
