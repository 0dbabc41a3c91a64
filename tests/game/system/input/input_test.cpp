/*
 * Drives simulated buttons, pen and lid through the input system and checks the words it derives
 * for each frame. A test sets the simulated registers, calls Input_Update once per frame and reads
 * the result through the getters or the state pointer. Key repeat depends on the number of updates
 * and not on time, so the expected frames are exact. The fixture starts the channel and releases
 * all input before Input_Init, and the full channel case runs in its own child process.
 */
#include "game/system/input/input.h"

#include "sim/sim_input.h"
#include "sim/sim_pxi.h"
#include "support/fork_run.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Input : public testing::Test {
protected:
    void SetUp() override
    {
        test::StartPxiChannel();
        test::ReleaseAllInput();
        Input_Init();
    }

    // Frames (1-based) of `frames` in which the word had the key.
    template <typename Read>
    std::vector<int> FramesWith(int frames, u32 key, Read read)
    {
        std::vector<int> seen;
        for (int frame = 1; frame <= frames; frame++) {
            // Each pass is one frame of input, so a call also moves the repeat countdown on, even
            // where the caller drops the returned list.
            Input_Update();
            if ((read() & key) != 0) {
                seen.push_back(frame);
            }
        }
        return seen;
    }
};

TEST_F(Input, AHeldKeyIsNewOnceAndRepeatsAfterTheDelayThenAtTheRate)
{
    test::HoldButtons({ SIM_BUTTON_A });
    std::vector<int> newFrames;
    std::vector<int> repeatFrames;
    for (int frame = 1; frame <= 21; frame++) {
        Input_Update();
        EXPECT_EQ(Input_HeldKeys(), u32 { INPUT_KEY_A });
        if (Input_NewKeys() & INPUT_KEY_A) {
            newFrames.push_back(frame);
        }
        if (Input_RepeatKeys() & INPUT_KEY_A) {
            repeatFrames.push_back(frame);
        }
    }
    EXPECT_EQ(newFrames, std::vector<int>({ 1 }));
    // The delay is 8 frames and the rate 4: the press in frame 1, then 1 + 8 = 9, then every
    // fourth frame.
    EXPECT_EQ(repeatFrames, std::vector<int>({ 1, 9, 13, 17, 21 }));
}

TEST_F(Input, ReleasingAKeyResetsTheDelay)
{
    test::HoldButtons({ SIM_BUTTON_DOWN });
    // Ten frames carry the key past its first repeat in frame 9 and into the shorter rate. After
    // the release the full delay must apply again, giving 1 and 9 rather than 1 and 5.
    FramesWith(10, INPUT_KEY_DOWN, Input_RepeatKeys);
    test::ReleaseAllInput();
    Input_Update();
    EXPECT_EQ(Input_HeldKeys(), 0u);
    EXPECT_EQ(Input_RepeatKeys(), 0u);
    test::HoldButtons({ SIM_BUTTON_DOWN });
    EXPECT_EQ(FramesWith(9, INPUT_KEY_DOWN, Input_RepeatKeys), std::vector<int>({ 1, 9 }));
}

TEST_F(Input, AddingAKeyCountsAsAChange)
{
    test::HoldButtons({ SIM_BUTTON_A });
    // A alone would repeat in its ninth frame. B joins in the sixth, so if the delay did not start
    // afresh, A would show up in frame 3 of the last count instead of frame 8.
    FramesWith(5, INPUT_KEY_A, Input_RepeatKeys);
    test::HoldButtons({ SIM_BUTTON_A, SIM_BUTTON_B });
    Input_Update();
    EXPECT_EQ(Input_NewKeys(), u32 { INPUT_KEY_B });
    EXPECT_EQ(Input_RepeatKeys(), u32 { INPUT_KEY_B });
    // A fresh delay of 8 frames for the pair, counted from the change.
    EXPECT_EQ(FramesWith(9, INPUT_KEY_A, Input_RepeatKeys), std::vector<int>({ 8 }));
}

TEST_F(Input, KeyRepeatTakesTheRateAndDelayGiven)
{
    Input_SetKeyRepeat(2, 3);
    test::HoldButtons({ SIM_BUTTON_UP });
    // The rate comes first and the delay second: 1, then 1 + 3 = 4, then every second frame.
    EXPECT_EQ(FramesWith(9, INPUT_KEY_UP, Input_RepeatKeys), std::vector<int>({ 1, 4, 6, 8 }));
}

TEST_F(Input, EveryButtonReadsThroughItsRegisterBit)
{
    const struct {
        SimButton button;
        u32 key;
    } cases[] = {
        { SIM_BUTTON_A, INPUT_KEY_A },
        { SIM_BUTTON_B, INPUT_KEY_B },
        { SIM_BUTTON_SELECT, INPUT_KEY_SELECT },
        { SIM_BUTTON_START, INPUT_KEY_START },
        { SIM_BUTTON_RIGHT, INPUT_KEY_RIGHT },
        { SIM_BUTTON_LEFT, INPUT_KEY_LEFT },
        { SIM_BUTTON_UP, INPUT_KEY_UP },
        { SIM_BUTTON_DOWN, INPUT_KEY_DOWN },
        { SIM_BUTTON_R, INPUT_KEY_R },
        { SIM_BUTTON_L, INPUT_KEY_L },
        { SIM_BUTTON_X, INPUT_KEY_X },
        { SIM_BUTTON_Y, INPUT_KEY_Y },
    };
    for (const auto &c : cases) {
        test::HoldButtons({ c.button });
        EXPECT_EQ(Input_ReadKeys(), c.key) << c.button;
    }
    // The register bits read 0 while a key is down, so clearing the bit in the image presses it.
    // The other keys are released first to leave it alone in the word.
    test::ReleaseAllInput();
    *SIM_GetExtKeyImage() &= static_cast<u16>(~INPUT_KEY_BIT13);
    EXPECT_EQ(Input_ReadKeys(), u32 { INPUT_KEY_BIT13 });
}

struct ModeCase {
    u32 mode;
    std::vector<SimButton> buttons;
    u32 expected;
};

TEST_F(Input, ButtonModesRemapEveryWord)
{
    // START_IS_X adds X and keeps START, while L_IS_A replaces L with A and drops R, so R alone
    // gives 0. Mode 7 is none of the remapping modes and leaves the keys as they are.
    const ModeCase cases[] = {
        { INPUT_BUTTON_MODE_NORMAL, { SIM_BUTTON_L, SIM_BUTTON_START }, INPUT_KEY_L | INPUT_KEY_START },
        { INPUT_BUTTON_MODE_START_IS_X, { SIM_BUTTON_START }, INPUT_KEY_START | INPUT_KEY_X },
        { INPUT_BUTTON_MODE_START_IS_X, { SIM_BUTTON_X }, INPUT_KEY_X },
        { INPUT_BUTTON_MODE_SWAP_XY, { SIM_BUTTON_X }, INPUT_KEY_Y },
        { INPUT_BUTTON_MODE_SWAP_XY, { SIM_BUTTON_Y, SIM_BUTTON_B }, INPUT_KEY_X | INPUT_KEY_B },
        { INPUT_BUTTON_MODE_SWAP_XY, { SIM_BUTTON_X, SIM_BUTTON_Y }, INPUT_KEY_X | INPUT_KEY_Y },
        { INPUT_BUTTON_MODE_L_IS_A, { SIM_BUTTON_L }, INPUT_KEY_A },
        { INPUT_BUTTON_MODE_L_IS_A, { SIM_BUTTON_R }, 0 },
        { INPUT_BUTTON_MODE_L_IS_A, { SIM_BUTTON_R, SIM_BUTTON_B }, INPUT_KEY_B },
        { 7, { SIM_BUTTON_L, SIM_BUTTON_R }, INPUT_KEY_L | INPUT_KEY_R },
    };
    for (const ModeCase &c : cases) {
        // Starting over makes the keys new in every case. Otherwise the X produced from START in
        // the second case would still be held in the third, and its new word would be 0.
        Input_Init();
        Input_SetButtonMode(c.mode);
        test::HoldButtons(c.buttons);
        Input_Update();
        EXPECT_EQ(Input_NewKeys(), c.expected) << "mode " << c.mode;
        EXPECT_EQ(Input_HeldKeys(), c.expected) << "mode " << c.mode;
        EXPECT_EQ(Input_RepeatKeys(), c.expected) << "mode " << c.mode;
        // The raw words keep the keys as pressed.
        EXPECT_EQ(Input_GetState()->rawHeld, Input_ReadKeys()) << "mode " << c.mode;
    }
}

TEST_F(Input, AClosedLidClearsTheFrameButKeepsTheRawWords)
{
    test::HoldButtons({ SIM_BUTTON_A });
    test::SetTouch(10, 10, 1);
    Input_Update();
    *SIM_GetExtKeyImage() |= 0x8000;
    EXPECT_TRUE(Input_IsLidClosed());
    // The first update left a held key and a touch, so the zeros below show that closing the lid
    // cleared them.
    Input_Update();
    const SystemInput *input = Input_GetState();
    EXPECT_EQ(input->held | input->newKeys | input->repeat, 0u);
    EXPECT_EQ(input->touchHeld | input->touchNew, 0);
    EXPECT_EQ(input->rawHeld, u32 { INPUT_KEY_A });
}

TEST_F(Input, TouchIsNewInTheFrameThePenComesDown)
{
    test::SetTouch(30, 40, 1);
    Input_Update();
    // The pointer follows the live state: it is fetched once and shows the values of each later
    // update.
    const SystemInput *input = Input_GetState();
    EXPECT_EQ(input->touchNew, 1);
    EXPECT_EQ(input->touchHeld, 1);
    EXPECT_EQ(input->touchX, 30);
    EXPECT_EQ(input->touchY, 40);
    Input_Update();
    EXPECT_EQ(input->touchNew, 0);
    EXPECT_EQ(input->touchHeld, 1);
    // One past the last column and line, which must clamp to 255 and 191.
    test::SetTouch(256, 192, 1);
    Input_Update();
    EXPECT_EQ(input->touchX, 255);
    EXPECT_EQ(input->touchY, 191);
    test::SetTouch(0, 0, 0);
    Input_Update();
    EXPECT_EQ(input->touchHeld, 0);
}

TEST_F(Input, UnreliableCoordinatesKeepThePensLastOnes)
{
    struct Case {
        u16 validity;
        u16 x;
        u16 y;
    };
    // Bit 0 of the validity marks x as unreliable and bit 1 marks y. With 1, x stays at the
    // earlier 10 while y moves on to 60; with 3, both stay.
    const Case cases[] = {
        { 0, 50, 60 },
        { 1, 10, 60 },
        { 2, 50, 20 },
        { 3, 10, 20 },
    };
    for (const Case &c : cases) {
        // Forgets the previous case's pen, so the reliable touch at (10, 20) is the one to fall
        // back on.
        Input_Init();
        test::SetTouch(10, 20, 1);
        Input_Update();
        test::SetTouch(50, 60, 1, c.validity);
        Input_Update();
        const SystemInput *input = Input_GetState();
        EXPECT_EQ(input->touchHeld, 1) << c.validity;
        EXPECT_EQ(input->touchNew, 0) << c.validity;
        EXPECT_EQ(input->touchX, c.x) << c.validity;
        EXPECT_EQ(input->touchY, c.y) << c.validity;
    }
}

TEST_F(Input, AnUnreliableSampleDoesNotStartATouch)
{
    // No earlier position exists to stand in for the bad x, so the touch has to wait.
    test::SetTouch(50, 60, 1, 1);
    Input_Update();
    const SystemInput *input = Input_GetState();
    EXPECT_EQ(input->touchHeld, 0);
    EXPECT_EQ(input->touchNew, 0);
    // The next reliable sample starts it.
    test::SetTouch(50, 60, 1, 0);
    Input_Update();
    EXPECT_EQ(input->touchNew, 1);
}

TEST(InputChannel, AFullChannelCountsAsNoTouchInsteadOfWaitingForEver)
{
    test::ChildResult child = test::ForkRun([] {
        test::ReleaseAllInput();
        Input_Init();
        // Sends until the channel refuses. Unlike the fixture, this child does not call
        // StartPxiChannel, and the touch request of the next update then finds no room.
        while (PXI_SendToSecondary(PXI_TAG_TOUCH_PANEL, 0, 0) == 0) {
        }
        test::SetTouch(30, 40, 1);
        Input_Update();
        EXPECT_EQ(Input_GetState()->touchHeld, 0);
        // Automatic sampling reads the register without a request.
        Input_SetTouchAutoSampling(1);
        Input_Update();
        EXPECT_EQ(Input_GetState()->touchHeld, 1);
        EXPECT_EQ(Input_GetState()->touchX, 30);
        return testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
