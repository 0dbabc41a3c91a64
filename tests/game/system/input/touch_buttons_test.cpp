/*
 * Feeds pen positions frame by frame to a two-button manager and compares the events it raises.
 * Frame runs the whole path: it sets the touch, updates the input, lets the manager compare the
 * touch with its shapes, and returns what the Record callback collected. The manager lives on the
 * application heap, and TearDown frees it and checks that no block is left.
 */
#include "game/system/input/touch_buttons.h"

#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Event {
    u32 button;
    u32 event;
    u16 holdFrames;
    // Lets whole event lists be compared, including the hold count.
    bool operator==(const Event &) const = default;
};

// Two buttons side by side: x 0-49 and 50-99, y 0-49.
const TouchShape kButtons[] = {
    { { 0, 50, 0, 50 } },
    { { 0, 50, 50, 100 } },
};

class TouchButtonsTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::StartPxiChannel();
        test::ResetGameHeaps();
        test::ReleaseAllInput();
        Input_Init();
        buttons_ = TouchButtons_New(kButtons, 2, Record, this, HEAP_ID_APPLICATION);
        ASSERT_NE(buttons_, nullptr);
    }

    void TearDown() override
    {
        TouchButtons_Free(buttons_);
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), 0u);
    }

    static void Record(u32 button, u32 event, void *userData)
    {
        auto *self = static_cast<TouchButtonsTest *>(userData);
        // The count is read while the callback runs, so the tests also fix the order inside the
        // manager: it is already 1 at the first HELD event and already back to 0 at RELEASED.
        self->events_.push_back({ button, event, self->buttons_->states[button].holdFrames });
    }

    // One frame with the pen at (x, y), or lifted.
    std::vector<Event> Frame(u16 x, u16 y, bool down)
    {
        test::SetTouch(x, y, down ? 1 : 0);
        Input_Update();
        // Drops the events of the frame before, so the returned list covers this update alone.
        events_.clear();
        TouchButtons_Update(buttons_);
        return events_;
    }

    TouchButtons *buttons_ = nullptr;
    std::vector<Event> events_;
};

using Events = std::vector<Event>;

TEST_F(TouchButtonsTest, ATouchThatBeginsInsideIsPressedHeldAndReleased)
{
    EXPECT_EQ(Frame(10, 10, true), Events({ { 0, TOUCH_BUTTON_PRESSED, 0 } }));
    EXPECT_EQ(Frame(12, 10, true), Events({ { 0, TOUCH_BUTTON_HELD, 1 } }));
    EXPECT_EQ(Frame(14, 10, true), Events({ { 0, TOUCH_BUTTON_HELD, 2 } }));
    EXPECT_EQ(Frame(14, 10, false), Events({ { 0, TOUCH_BUTTON_RELEASED, 0 } }));
    EXPECT_EQ(Frame(14, 10, false), Events());
}

TEST_F(TouchButtonsTest, SlidingOffEndsThePressAndSlidingOnStartsNone)
{
    EXPECT_EQ(Frame(10, 10, true), Events({ { 0, TOUCH_BUTTON_PRESSED, 0 } }));
    // Onto the second button: the first slides out, the second stays quiet.
    EXPECT_EQ(Frame(60, 10, true), Events({ { 0, TOUCH_BUTTON_SLID_OUT, 0 } }));
    EXPECT_EQ(Frame(62, 10, true), Events());
    // The pen is back on the first button without having been lifted. Its press ended by sliding
    // out, so neither this frame nor the lift below raises an event.
    EXPECT_EQ(Frame(10, 10, true), Events());
    EXPECT_EQ(Frame(10, 10, false), Events());
}

TEST_F(TouchButtonsTest, ATouchFromOutsideRaisesNothing)
{
    // At y 70 the pen is below both buttons, and moving up to y 40 does not turn the same touch
    // into a press.
    EXPECT_EQ(Frame(10, 70, true), Events());
    EXPECT_EQ(Frame(10, 40, true), Events());
    EXPECT_EQ(Frame(10, 40, false), Events());
    // A new touch inside then presses.
    EXPECT_EQ(Frame(70, 40, true), Events({ { 1, TOUCH_BUTTON_PRESSED, 0 } }));
}

TEST_F(TouchButtonsTest, HoldFramesStopAtTheirLimit)
{
    Frame(10, 10, true);
    // Set directly to save tens of thousands of frames. The next frame reaches 0xFFFF and the one
    // after must stay there, not wrap to 0.
    buttons_->states[0].holdFrames = 0xFFFE;
    EXPECT_EQ(Frame(10, 10, true), Events({ { 0, TOUCH_BUTTON_HELD, 0xFFFF } }));
    EXPECT_EQ(Frame(10, 10, true), Events({ { 0, TOUCH_BUTTON_HELD, 0xFFFF } }));
}

TEST(TouchButtonsHeap, AManagerThatDoesNotFitIsNotMade)
{
    test::ResetGameHeaps();
    // Over 16 million buttons, so the request has to fail and return null.
    EXPECT_EQ(TouchButtons_New(kButtons, 0x1000000, nullptr, nullptr, HEAP_ID_APPLICATION), nullptr);
    // A count whose state array overflows 32 bits must not become a small block.
    EXPECT_EQ(TouchButtons_New(kButtons, 0x40000001, nullptr, nullptr, HEAP_ID_APPLICATION), nullptr);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), 0u);
}

} // namespace
