#include "game/battle/engine/turn_controller.h"

#include "script_fixture.h"

namespace {

class CommandInputTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        c_->controllerStep = 5;
        c_->turnCount = 1;
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            c_->battlers[b].moves[0] = 33;
            c_->battlers[b].pp[0] = 5;
        }
    }
    void Reply(u32 b, u8 value)
    {
        BattleContext_ClearReply(c_, b);
        c_->replyArea[b][0] = value;
    }
    void Pass() { BattleController_CollectInput(&system_, c_); }
};

TEST_F(CommandInputTest, ASingleBattlesBackKeepsTheBattlerWaitingWithTheReply)
{
    c_->inputState[0] = 1;
    Reply(0, 255);
    Pass();
    EXPECT_EQ(c_->inputState[0], 1);
    EXPECT_EQ(c_->replyArea[0][0], 255);
}

TEST_F(CommandInputTest, RepliesOutsideTheirRangesCountAsBack)
{
    struct Case {
        const char *name;
        u8 state;
        u8 reply;
        u8 after;
    };
    const Case cases[] = {
        { "action 6", 1, 6, 1 },
        { "move 6", 4, 6, 0 },
        { "move 0xFE", 4, 0xFE, 0 },
        { "target 5", 6, 5, 3 },
        { "party 7", 10, 7, 0 },
        { "move 5 is the escape button", 4, 5, 11 },
        { "move 1", 4, 1, 5 },
        { "target 4", 6, 4, 14 },
        { "party 6", 10, 6, 14 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c_->controllerStep = 5;
        c_->inputState[0] = k.state;
        c_->inputState[1] = 14;
        Reply(0, k.reply);
        c_->actions[0] = {};
        Pass();
        if (c_->inputState[0] == 13) {
            Pass();
        }
        EXPECT_EQ(c_->inputState[0], k.after);
    }
    EXPECT_EQ(c_->switchSlot[0], 5);
}

TEST_F(CommandInputTest, AnItemOutsideTheItemDataCountsAsBack)
{
    c_->inputState[0] = 8;
    c_->inputState[1] = 14;
    Reply(0, 0x0F);
    c_->replyArea[0][1] = 0x27; // item 9999
    Pass();
    EXPECT_EQ(c_->inputState[0], 0);
    c_->inputState[0] = 8;
    Reply(0, 17);
    c_->replyArea[0][2] = 2;
    Pass();
    EXPECT_EQ(c_->actions[0].choice, 17 | (2 << 16));
}

TEST_F(CommandInputTest, InADoubleBattleAnEscapeMarksThePartnerDone)
{
    Double();
    c_->turnCount = 1;
    c_->inputState[0] = 1;
    c_->inputState[1] = 14;
    c_->inputState[3] = 14;
    Reply(0, 4);
    Pass();
    EXPECT_EQ(c_->actions[0].handlerStep, 16);
    Pass();
    EXPECT_EQ(c_->inputState[0], 14);
    EXPECT_EQ(c_->inputState[2], 14) << "battler 2 is done without being asked";
    EXPECT_EQ(c_->actions[2].handlerStep, 0);
    EXPECT_EQ(c_->controllerStep, 6);
}

TEST_F(CommandInputTest, EscapingATrainerBattleFollowsRunFromTrainerBattles)
{
    system_.battleType = BATTLE_BIT_TRAINER;
    for (s32 option : { 0, 1 }) {
        SCOPED_TRACE(option);
        BattleController_SetRunFromTrainerBattles(&option);
        c_->controllerStep = 5;
        c_->inputState[0] = 11;
        c_->inputState[1] = 14;
        Pass();
        if (option == 0) {
            EXPECT_EQ(c_->inputState[0], 15) << "message 793";
            EXPECT_EQ(c_->inputResumeState[0], 0);
        } else {
            EXPECT_EQ(c_->inputState[0], 14);
            EXPECT_EQ(c_->controllerStep, 6);
        }
    }
    BattleController_SetRunFromTrainerBattles(nullptr);
}

TEST_F(CommandInputTest, ABattlerHeldToAMoveSkipsTheMenus)
{
    c_->battlers[0].moves[2] = 99;
    c_->battlers[0].pp[2] = 5;
    c_->battlers[0].forcedMove = 99;
    c_->battlers[0].forcedMoveSlot = 2;
    c_->inputState[0] = 1;
    c_->inputState[1] = 14;
    Reply(0, 1);
    Pass();
    EXPECT_EQ(c_->inputState[0], 17);
    EXPECT_EQ(c_->inputResumeState[0], 13);
    EXPECT_EQ(c_->chosenMove[0], 99);
    EXPECT_EQ(c_->chosenSlot[0], 2);
    Pass();
    Pass();
    EXPECT_EQ(c_->controllerStep, 6);
}

TEST_F(CommandInputTest, ASlotWithoutPpIsRefusedWithMessage823)
{
    c_->battlers[0].moves[1] = 34;
    c_->battlers[0].pp[1] = 0;
    c_->inputState[0] = 4;
    c_->inputState[1] = 14;
    Reply(0, 2);
    Pass();
    EXPECT_EQ(c_->inputState[0], 15);
    EXPECT_EQ(c_->inputResumeState[0], 3) << "back to the move menu";
    const u8 *message = BattleRing_Peek(&system_.queue1);
    ASSERT_NE(message, nullptr);
    const u8 *payload = message + BATTLE_RING_HEADER_SIZE;
    EXPECT_EQ(payload[0], 37) << "the wait message";
    EXPECT_EQ(payload[1] | (payload[2] << 8), 823);
}

TEST_F(CommandInputTest, NoUsableMoveShowsItsMessageAndFights)
{
    c_->battlers[0].pp[0] = 0;
    c_->inputState[0] = 1;
    c_->inputState[1] = 14;
    Reply(0, 1);
    Pass();
    EXPECT_EQ(c_->moveStates[0].flags & 1, 1);
    Pass(); // the menu comes back
    Pass(); // message 608
    EXPECT_EQ(c_->inputState[0], 15);
    Reply(0, 1);
    Pass();
    Pass();
    EXPECT_EQ(c_->inputState[0], 14);
    EXPECT_EQ(c_->actions[0].handlerStep, 13);
}

} // namespace
