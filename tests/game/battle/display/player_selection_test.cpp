/*
 * Drives the player's choice commands for battler 0 (action, move, target, prompt) through the
 * real touch menu and checks the reply and the acknowledgement that come back. A test puts a
 * message in place, calls the command, runs frames until the menu shows the expected screen and
 * takes touches, taps a button and gathers what was sent. The menu hangs on system_->bottomScreen,
 * where the commands and the test helpers both find it. A tap has to wait for RunUntilScreen, and
 * acks_ is only fresh after RunToReply. The choice of action screen and the turning of a target
 * button into a reply are also tested by direct calls.
 */
#include "game/battle/display/player_selection.h"

#include "display_command_fixture.h"
#include "game/battle/display/battle_gauge.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/display/display_request_commands.h"
#include "game/battle/menu/battle_menu.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "support/battle_reply_queue.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"

#include <vector>

namespace {

class PlayerSelectionTest : public test::DisplayCommandFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines below already use system_ and Display(0).
        test::DisplayCommandFixture::SetUp();
        test::StartPxiChannel();
        test::ReleaseAllInput();
        Input_Init();
        BattleDisplay_ResetStandIns();
        system_->bottomScreen = BattleMenu_New(nullptr, nullptr, system_, 0, nullptr);
        ASSERT_NE(system_->bottomScreen, nullptr);
        Display(0)->controllerKind = BATTLER_CONTROLLER_PLAYER;
        BattlerDisplay_AssignInputHandlers(system_, Display(0));
    }

    void TearDown() override
    {
        // Requests are ended and the interrupt task list is run once while the menu still exists,
        // so whatever runs there can still reach it.
        DisplayRequest_EndAll(system_);
        SysTask_RunList(SysTask_GetIrqList());
        BattleMenu_Delete(system_->bottomScreen);
        // Cleared so that the base tear-down, which runs last, finds no pointer to the deleted
        // menu.
        system_->bottomScreen = nullptr;
        test::ReleaseAllInput();
        Input_Update();
        test::DisplayCommandFixture::TearDown();
    }

    BattleMenu *Menu() { return system_->bottomScreen; }

    // Frames with no input until the menu shows `screen` (at most 20).
    void RunUntilScreen(s32 screen)
    {
        // Past the entry effect too, which holds touches back.
        for (int i = 0; i < 20 && (Menu()->screen != screen || Menu()->inputBlocked != 0); i++) {
            Idle();
        }
        // A failed ASSERT leaves only this helper: the calling test goes on, with the failure
        // recorded.
        ASSERT_EQ(Menu()->screen, screen);
    }

    // One frame with nothing held. The input is updated before the tasks run, so they see the
    // release in this same frame.
    void Idle()
    {
        test::ReleaseAllInput();
        Input_Update();
        RunTasks();
    }

    // Input is updated twice but the tasks run once: the first update registers a release, so the
    // touch in the second counts as new even straight after another tap. The touch stays down
    // until the next helper releases it.
    void Tap(int x, int y)
    {
        test::ReleaseAllInput();
        Input_Update();
        test::SetTouch(static_cast<u16>(x), static_cast<u16>(y), 1);
        Input_Update();
        RunTasks();
    }

    // Runs up to 20 idle frames and stops at the first one that brings an acknowledgement. What
    // each frame sent is joined together, since the reply and its acknowledgement may come in
    // different frames. With no acknowledgement it returns whatever replies came in the 20 frames,
    // and acks_ is empty.
    std::vector<u32> RunToReply()
    {
        std::vector<test::SentMessage> all;
        for (int i = 0; i < 20; i++) {
            Idle();
            auto sent = Sent();
            all.insert(all.end(), sent.begin(), sent.end());
            if (!Acks(all).empty()) {
                break;
            }
        }
        replies_ = Replies(all);
        acks_ = Acks(all);
        return replies_;
    }

    std::vector<u32> replies_;
    std::vector<u32> acks_;
};

// Byte 0 of a message is the command number, and the acknowledgement repeats it: 14 here, 15 for
// the move, 16 for the target and 19 for the prompt.
std::vector<u8> Action()
{
    std::vector<u8> p(44, 0);
    p[0] = 14;
    p[20] = 33; // move 33, 35 of 35 PP
    p[28] = 35;
    p[32] = 35;
    p[36] = 20;
    p[38] = 20;
    p[40] = 1;
    return p;
}

TEST_F(PlayerSelectionTest, TheActionIsTheTouchedCommandButton)
{
    struct Case {
        int x, y;
        u32 reply;
        s32 after; // the screen the choice leaves
    };
    const Case cases[] = {
        { 128, 80, 1, 1 }, // fight keeps the command screen for the move screen
        { 40, 170, 2, 0 },
        { 216, 170, 3, 0 },
        { 128, 178, 4, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        // Left at 1 from the round before, this would make the command show the later screen 3,
        // and the wait for screen 1 would fail.
        Display(0)->firstMenuShown = 0;
        // The fight case leaves screen 1 up, so without a blank screen the next round's wait could
        // be met by the old one.
        BattleMenu_ShowScreen(nullptr, nullptr, Menu(), BATTLE_MENU_BLANK, 0, nullptr);
        Put(0, Action());
        BattleDisplay_ChooseActionCommand(system_, Display(0));
        RunUntilScreen(1);
        EXPECT_EQ(Display(0)->firstMenuShown, 1);
        EXPECT_EQ(Menu()->params[0], Display(0)->battlerType);
        Tap(c.x, c.y);
        EXPECT_EQ(RunToReply(), std::vector<u32> { c.reply });
        EXPECT_EQ(acks_, std::vector<u32> { 14 });
        EXPECT_EQ(Menu()->screen, c.after);
    }
}

TEST_F(PlayerSelectionTest, TheSecondActionScreenHasNoEntryEffectAndTheCacheHoldsTheMoves)
{
    Put(0, Action());
    BattleDisplay_ChooseActionCommand(system_, Display(0));
    RunUntilScreen(1);
    Tap(128, 80);
    // The first choice has to run to its acknowledgement before the second command starts; its
    // reply is checked in the test above.
    RunToReply();
    EXPECT_EQ(Menu()->moveCaches[0].moves[0], 33);
    EXPECT_EQ(Menu()->moveCaches[0].maxPp[0], 35);
    Put(0, Action());
    BattleDisplay_ChooseActionCommand(system_, Display(0));
    // Two idle frames are all the menu gets before the tap. An entry effect still holding touches
    // back would swallow it, and reply 2 would not come.
    Idle();
    Idle();
    EXPECT_EQ(Menu()->screen, 3);
    Tap(40, 170);
    EXPECT_EQ(RunToReply(), std::vector<u32> { 2 });
}

TEST_F(PlayerSelectionTest, ActionScreensByBattleAndBattlerType)
{
    struct Case {
        u32 battleType;
        u32 recordFlags;
        u32 battlerType;
        u32 first, later;
    };
    // Battler type 4 in a double battle gets screen 2 and later 4, but with the four-player bit
    // added the later screen is 3, as in a single battle. The two park rows differ only in
    // recordFlags.
    const Case cases[] = {
        { 0, 0, 0, 1, 3 },
        { BATTLE_BIT_DOUBLE, 0, 4, 2, 4 },
        { BATTLE_BIT_DOUBLE | BATTLE_BIT_FOUR_PLAYERS, 0, 4, 2, 3 },
        { BATTLE_BIT_CATCHING_ZONE, 0, 0, 7, 8 },
        { BATTLE_BIT_PARK, 0, 0, 9, 10 },
        { BATTLE_BIT_PARK, 1, 0, 5, 6 },
    };
    for (const Case &c : cases) {
        system_->battleType = c.battleType;
        system_->recordFlags = c.recordFlags;
        // The last argument picks the column: 1 asks for the first screen, 0 for the later one.
        EXPECT_EQ(BattleDisplay_GetActionScreen(system_, c.battlerType, 1), c.first) << c.battleType;
        EXPECT_EQ(BattleDisplay_GetActionScreen(system_, c.battlerType, 0), c.later) << c.battleType;
    }
}

// While the action is chosen the creature bobs (never in battle types 0x20
// and 0x200) and a new Start toggles the HP display of a gauge that has one;
// the choice stops the bob, and a Start after it changes nothing.
TEST_F(PlayerSelectionTest, TheCreatureBobsWhileTheActionIsChosenAndStartTogglesTheHpDisplayOnlyThen)
{
    struct Case {
        u32 battleType;
        s32 screen;
        bool bobs;
    };
    const Case cases[] = {
        { 0, BATTLE_MENU_COMMAND_ENTRY, true },
        { BATTLE_BIT_CATCHING_ZONE, BATTLE_MENU_ZONE_ENTRY, false },
        { BATTLE_BIT_PARK, BATTLE_MENU_TWO_BUTTON_ENTRY, false },
    };
    BattleGauge *gauge = &Display(0)->gauge;
    gauge->kind = BATTLE_GAUGE_PLAYER_FIRST;
    // Start is released for one update before it is held, so each call makes a new press even
    // though the last one left the button down.
    auto pressStart = [] {
        test::ReleaseAllInput();
        Input_Update();
        test::HoldButtons({ SIM_BUTTON_START });
        Input_Update();
        RunTasks();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.battleType);
        system_->battleType = c.battleType;
        Display(0)->firstMenuShown = 0;
        // Start flips this bit, so each round begins with it clear; left set by the round before,
        // it would be cleared by the press and the check below would fail.
        gauge->flags = static_cast<u8>(gauge->flags & ~BATTLE_GAUGE_HP_NUMBERS);
        BattleMenu_ShowScreen(nullptr, nullptr, Menu(), BATTLE_MENU_BLANK, 0, nullptr);
        Put(0, Action());
        BattleDisplay_ChooseActionCommand(system_, Display(0));
        RunUntilScreen(c.screen);
        EXPECT_EQ(Display(0)->spriteBobTask != nullptr, c.bobs);
        pressStart();
        EXPECT_NE(gauge->flags & BATTLE_GAUGE_HP_NUMBERS, 0) << "toggled while the menu polls";
        EXPECT_EQ(Menu()->cursorShown, 0) << "Start is no cursor key";
        // Bag on the command screen, the first button on the others.
        Tap(c.battleType == 0 ? 40 : 128, c.battleType == 0 ? 170 : 80);
        EXPECT_EQ(RunToReply().size(), 1u);
        EXPECT_EQ(Display(0)->spriteBobTask, nullptr);
        // The bit is set by now, so a second toggle would clear it: finding it still set shows
        // that this press did nothing.
        pressStart();
        EXPECT_NE(gauge->flags & BATTLE_GAUGE_HP_NUMBERS, 0) << "no poll, no toggle";
    }
    system_->battleType = 0;
}

TEST_F(PlayerSelectionTest, TheMoveIsTheTouchedSlotAndAnEmptySlotIsRefused)
{
    std::vector<u8> p(20, 0);
    p[0] = 15;
    // Moves take two bytes each from byte 4, so 33 and 45 fill slots 1 and 2 while slots 3 and 4
    // stay 0, which means no move.
    p[4] = 33; // slots 1 and 2
    p[6] = 45;
    p[12] = 35;
    p[13] = 40;
    p[16] = 35;
    p[17] = 40;
    Put(0, p);
    BattleDisplay_ChooseMoveCommand(system_, Display(0));
    RunUntilScreen(BATTLE_MENU_MOVES_SCREEN);
    EXPECT_EQ(Menu()->params[0], 33);
    EXPECT_EQ(Menu()->params[2], 45);
    Tap(64, 100); // slot 3: no move
    Idle();
    EXPECT_TRUE(Replies(Sent()).empty());
    Tap(192, 50);
    // The reply is the slot counted from 1, so the button at (192, 50) answers 2.
    EXPECT_EQ(RunToReply(), std::vector<u32> { 2 });
    EXPECT_EQ(acks_, std::vector<u32> { 15 });
    EXPECT_EQ(system_->displayByte, 1) << "a move choice moves the demonstration on";
}

// Button n stands for the battler of kind n - 1, and the reply is that battler's number plus 1. A
// position without a battler answers back.
TEST_F(PlayerSelectionTest, ATargetButtonBecomesTheBattlerOfItsPosition)
{
    // One a side: button 2 is the battler of type 1; back stays back.
    EXPECT_EQ(BattleDisplay_GetTargetReply(system_, 2), BattleSystem_GetBattlerByKind(system_, 1) + 1);
    EXPECT_EQ(BattleDisplay_GetTargetReply(system_, 1), BattleSystem_GetBattlerByKind(system_, 0) + 1);
    EXPECT_EQ(BattleDisplay_GetTargetReply(system_, BATTLE_MENU_BACK), u32 { BATTLE_MENU_BACK });
    EXPECT_EQ(BattleDisplay_GetTargetReply(system_, 3), u32 { BATTLE_MENU_BACK }) << "no battler of type 2";
    std::vector<u8> p(40, 0);
    p[0] = 16;
    Put(0, p);
    BattleDisplay_ChooseTargetCommand(system_, Display(0));
    RunUntilScreen(BATTLE_MENU_TARGETS);
    Tap(128, 170);
    EXPECT_EQ(RunToReply(), std::vector<u32> { BATTLE_MENU_BACK });
    EXPECT_EQ(acks_, std::vector<u32> { 16 });
}

TEST_F(PlayerSelectionTest, APromptShowsItsScreenAndAKindPastTheTableAnswersNoAtOnce)
{
    std::vector<u8> p(12, 0);
    p[0] = 19;
    p[1] = 0; // kind 0, no message
    Put(0, p);
    BattleDisplay_PromptCommand(system_, Display(0));
    RunUntilScreen(BATTLE_MENU_SWITCH_QUESTION);
    Tap(128, 130);
    EXPECT_EQ(RunToReply(), std::vector<u32> { BATTLE_MENU_BACK });
    EXPECT_EQ(Menu()->screen, BATTLE_MENU_BLANK);

    // No tap is made for these kinds: idle frames alone bring the reply, the same one a tapped no
    // gives.
    for (u8 kind : { 6, 200 }) {
        p[1] = kind;
        Put(0, p);
        BattleDisplay_PromptCommand(system_, Display(0));
        EXPECT_EQ(RunToReply(), std::vector<u32> { BATTLE_MENU_BACK }) << static_cast<int>(kind);
        EXPECT_EQ(acks_, std::vector<u32> { 19 });
        EXPECT_EQ(Menu()->screen, BATTLE_MENU_BLANK) << "no screen is shown for it";
    }
}

} // namespace
