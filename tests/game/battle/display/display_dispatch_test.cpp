/*
 * Checks how a command number in a battler's area is turned into a handler call, and what state
 * the area is left in. A first byte of 0 means that the area is free; the dispatcher frees it for
 * unknown numbers, the handlers for known ones.
 */
#include "display_system_fixture.h"

#include "game/battle/display/display_command.h"

namespace {

class DisplayDispatchTest : public test::DisplaySystemFixture {
protected:
    void SetUp() override
    {
        DisplaySystemFixture::SetUp();
        Build();
    }

    u32 Acknowledgements()
    {
        // Counting drains the ring, so each call reports just what was sent since the last one.
        u32 n = 0;
        while (const u8 *m = BattleRing_Peek(&system_->queue0)) {
            n += m[0] == BATTLE_CHANNEL_DONE ? 1 : 0;
            BattleRing_Advance(&system_->queue0);
        }
        return n;
    }
};

TEST_F(DisplayDispatchTest, AFreeAreaIsLeftAsItIsWithItsDeliveredByte)
{
    BattlerDisplay *display = system_->battlers[0];
    display->deliveredThisFrame = 1;
    display->commandArea[1] = 0x5A;
    BattleDisplay_Dispatch(system_, display);
    EXPECT_EQ(display->deliveredThisFrame, 1);
    EXPECT_EQ(display->commandArea[1], 0x5A);
    EXPECT_EQ(Acknowledgements(), 0u);
}

TEST_F(DisplayDispatchTest, ANumberOutside1To66RunsNothingAndIsNotAcknowledged)
{
    BattlerDisplay *display = system_->battlers[1];
    // 67 is the first number past the last command and 255 the highest a byte holds.
    for (u8 command : { 67, 68, 128, 255 }) {
        SCOPED_TRACE(command);
        BattleDisplay_ResetRefusedCount();
        display->commandArea[0] = command;
        display->deliveredThisFrame = 1;
        BattleDisplay_Dispatch(system_, display);
        EXPECT_EQ(display->commandArea[0], 0) << "the area freed";
        EXPECT_EQ(display->deliveredThisFrame, 0);
        EXPECT_EQ(Acknowledgements(), 0u);
        EXPECT_EQ(BattleDisplay_GetRefusedCount(), 1u) << "logged";
    }
    EXPECT_EQ(BattleDisplay_GetHandler(0), nullptr);
    EXPECT_EQ(BattleDisplay_GetHandler(DISPLAY_COMMAND_TABLE_SIZE), nullptr);
}

TEST_F(DisplayDispatchTest, EveryCommandFreesTheAreaBeforeTheHandlerReturnsAndIsAcknowledgedAtMostOnce)
{
    for (u32 command = 1; command <= DISPLAY_COMMAND_LAST; command++) {
        SCOPED_TRACE(command);
        ASSERT_NE(BattleDisplay_GetHandler(command), nullptr);
        BattlerDisplay *display = system_->battlers[0];
        BattleContext_ClearReply(system_->ctx, 0);
        // Bytes left from the command before would otherwise be read as this one's payload.
        std::memset(display->commandArea, 0, BATTLER_COMMAND_AREA_SIZE);
        display->commandArea[0] = static_cast<u8>(command);
        // The handler is called without the dispatcher, so freeing the area must be the handler's
        // own work.
        BattleDisplay_GetHandler(command)(system_, display);
        EXPECT_EQ(display->commandArea[0], 0);
        EXPECT_LE(Acknowledgements(), 1u);
    }
}

} // namespace
