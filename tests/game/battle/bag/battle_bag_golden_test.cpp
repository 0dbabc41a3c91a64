// The battle bag's pocket page and pocket 0's item list through the real
// window.
#include "../menu/menu_battle_fixture.h"
#include "game/battle/bag/battle_bag.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/display/display_request_commands.h"
#include "game/data/items/bag.h"
#include "support/battle_bag_data.h"
#include "support/fork_run.h"
#include "support/input_registers.h"

#include <algorithm>
#include <cstring>

namespace {

class BattleBagGoldenTest : public test::MenuBattleFixture {
protected:
    static int Golden(Process *process, const char *name)
    {
        return test::CompareEachCompositorWithGolden([&] { Frame(process); }, test::GoldenPath(__FILE__, name));
    }

    static void Settle(Process *process, int frames)
    {
        test::ReleaseAllInput();
        for (int f = 0; f < frames; f++) {
            Frame(process);
            SysTask_RunList(SysTask_GetPrintList());
        }
    }
};

TEST_F(BattleBagGoldenTest, ThePocketPageAndPocketZerosList)
{
    WriteData();
    test::WritePointingHandArchive();
    test::WriteBattleBagItems();
    test::WriteBattleBagTexts();
    test::WriteBattleBagGraphics();
    test::ChildResult child = test::ForkRun([&] {
        Process *process = StartBattle(BATTLE_TYPE_WILD, 1);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        Bag_Init(system->bag);
        Bag_TryAddItem(system->bag, test::kBagPotion, 3, BATTLE_HEAP);
        Bag_TryAddItem(system->bag, test::kBagBall, 5, BATTLE_HEAP);
        BattlerDisplay *display = system->battlers[0];
        display->controllerKind = BATTLER_CONTROLLER_PLAYER;
        BattlerDisplay_AssignInputHandlers(system, display);
        std::memset(display->commandArea, 0, sizeof display->commandArea);
        display->commandArea[0] = 17;
        BattleDisplay_ChooseItemCommand(system, display);
        Settle(process, 30);
        int result = Golden(process, "battle_bag_pockets.png");
        test::SetTouch(60, 40, 1);
        Frame(process);
        Settle(process, 20);
        result = std::max(result, Golden(process, "battle_bag_pocket_0_list.png"));
        // Back and cancelled, so the battle ends as it began.
        for (int i = 0; i < 2; i++) {
            test::SetTouch(236, 170, 1);
            Frame(process);
            Settle(process, 20);
        }
        End(process, system->bottomScreen);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace

namespace {

// The demonstration's hand over the ball pocket's first item, which it
// taps by itself.
TEST_F(BattleBagGoldenTest, TheDemonstrationsHandOnTheFirstBall)
{
    WriteData();
    test::WritePointingHandArchive();
    test::WriteBattleBagItems();
    test::WriteBattleBagTexts();
    test::WriteBattleBagGraphics();
    test::ChildResult child = test::ForkRun([&] {
        Process *process = StartBattle(BATTLE_TYPE_WILD, 1);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        system->battleType |= BATTLE_BIT_DEMO;
        Bag_Init(system->bag);
        Bag_TryAddItem(system->bag, test::kBagBall, 5, BATTLE_HEAP);
        BattlerDisplay *display = system->battlers[0];
        display->controllerKind = BATTLER_CONTROLLER_PLAYER;
        BattlerDisplay_AssignInputHandlers(system, display);
        std::memset(display->commandArea, 0, sizeof display->commandArea);
        display->commandArea[0] = 17;
        BattleDisplay_ChooseItemCommand(system, display);
        // The opening, the hand's tap on the ball pocket and the list.
        Settle(process, 110);
        const int result = Golden(process, "battle_bag_demonstration_hand.png");
        Settle(process, 200);
        End(process, system->bottomScreen);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
