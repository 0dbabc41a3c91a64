// The battle party list's pages on the lower screen of a real window, both
// compositors against PNG goldens, opened through the player's tasks in a
// live battle and worked by touch: the party page (a creature in battle,
// one in reserve holding an item, a fainted one in palette 2, an egg
// without HP), the
// refusal of the fainted creature (message 77), the summary page, a move's
// detail page and the forget list of a fifth move.
#include "party_list_battle_fixture.h"
#include "support/golden_screenshot.h"

#include <algorithm>
#include <string>

namespace {

using test::kPlayer;

class BattlePartyListGoldenTest : public test::PartyListBattleFixture {
protected:
    int Golden(Process *process, const char *name)
    {
        return test::CompareEachCompositorWithGolden([&] { Step(process); }, test::GoldenPath(__FILE__, name));
    }
};

TEST_F(BattlePartyListGoldenTest, ThePartyPageARefusalTheSummaryAMovesDetailAndTheForgetList)
{
    test::ChildResult child = test::ForkRun([&] {
        Process *process = Start({ { 7, 20, false, { 33, 45 }, 35, "ALPHA" }, { 8, 12, false, { 33 }, 35, "BETA", 17 },
            { 9, 0, false, { 45 }, 35, "GAMMA" }, { 10, 20, true, {}, 0, "EGG" } });
        BattleChannel_SendChoosePartyMemberOf(system_, system_->ctx, kPlayer, 0, BATTLE_PARTY_LIST_NONE, 0);
        CHECK(WaitOpen(process));
        Idle(process, 4);
        CHECK(Screen()->icons[0] != nullptr && Screen()->icons[3] != nullptr);
        CHECK(Screen()->itemMarks[1] != nullptr && Screen()->itemMarks[0] == nullptr);
        int result = Golden(process, "party_list_party_page.png");
        Tap(process, 64, 70); // the fainted creature, then send it in
        Tap(process, 128, 70);
        CHECK(WaitMessage(process));
        result = std::max(result, Golden(process, "party_list_refusal_77.png"));
        Key(process, SIM_BUTTON_A);
        Tap(process, 230, 170);
        Tap(process, 64, 20); // the creature in battle: its summary
        Tap(process, 50, 170);
        CHECK(Screen()->page == PARTY_LIST_PAGE_SUMMARY);
        CHECK(Screen()->typeIcons[0] != nullptr);
        Idle(process, 4);
        result = std::max(result, Golden(process, "party_list_summary.png"));
        Tap(process, 150, 170); // its moves, then move 0's detail
        Tap(process, 64, 70);
        CHECK(Screen()->page == PARTY_LIST_PAGE_MOVE_DETAIL);
        Idle(process, 4);
        result = std::max(result, Golden(process, "party_list_move_detail.png"));
        Tap(process, 230, 170);
        Tap(process, 230, 170);
        Tap(process, 230, 170);
        Tap(process, 230, 170); // the party page's cancel
        CHECK(WaitReply(process) == 255);
        Idle(process, 30);
        system_->contestPagesUnlocked = 0;
        BattleChannel_SendChooseMoveToForget(system_, kPlayer, 0, 10);
        CHECK(WaitOpen(process));
        Idle(process, 4);
        result = std::max(result, Golden(process, "party_list_forget_list.png"));
        Key(process, SIM_BUTTON_B);
        Key(process, SIM_BUTTON_B);
        CHECK(WaitReply(process) == 255);
        End(process, system_->bottomScreen);
        return result;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
