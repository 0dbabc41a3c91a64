/*
 * Feeds hand-built SDL events to SIM_HandleEvent and checks what they change: the key words, the
 * touch flag, the live options and the result that tells the program to go on or end. Those tests
 * share process-wide state, so their fixture resets it before each one. The rest check functions
 * that get their input through arguments: window layout, touch mapping, frame deadlines and colour
 * expansion. The pacing tests pass made-up clock values, and the order of their calls matters,
 * because the pacer carries the schedule from one call to the next.
 */
#include "sim/sim_debug_ui.h"
#include "sim/sim_host.h"
#include "sim/sim_input.h"

#include "sim/sim_boot.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class SimInput : public testing::Test {
protected:
    void SetUp() override
    {
        // Some tests rebind buttons in the live options, so the defaults go back in before each
        // one; otherwise a later test would run with an earlier test's bindings.
        SimOptions_SetDefaults(SIM_GetOptions());
        SIM_ResetHardwareImages();
    }

    static void Key(Uint32 type, SDL_Keycode key, int repeat = 0)
    {
        // Zeroed first, so fields not set below, such as the scancode and the modifiers, are 0 and
        // the handler has just the keycode to go by.
        SDL_Event e {};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = static_cast<Uint8>(repeat);
        // False would mean that the program should end, which no key sent here may cause.
        EXPECT_TRUE(SIM_HandleEvent(e));
    }

    static void JoyButton(Uint32 type, int button)
    {
        SDL_Event e {};
        e.type = type;
        e.jbutton.button = static_cast<Uint8>(button);
        SIM_HandleEvent(e);
    }

    static void Hat(int value)
    {
        SDL_Event e {};
        e.type = SDL_JOYHATMOTION;
        // A hat event carries the whole state of the hat as a mask, not the change since the last
        // event.
        e.jhat.value = static_cast<Uint8>(value);
        SIM_HandleEvent(e);
    }

    static void Axis(int axis, int value)
    {
        SDL_Event e {};
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.axis = static_cast<Uint8>(axis);
        e.jaxis.value = static_cast<Sint16>(value);
        SIM_HandleEvent(e);
    }
};

TEST_F(SimInput, StartsWithEveryKeyReleased)
{
    // A clear bit means pressed, so ten set bits are ten released buttons.
    EXPECT_EQ(KeypadImage, 0x03FF);
    EXPECT_EQ(*SIM_GetExtKeyImage(), 0x7C00);
}

TEST_F(SimInput, EachDefaultKeyClearsAndSetsItsBit)
{
    struct Case {
        SDL_Keycode key;
        u16 bit;
    };
    const Case cases[] = {
        { SDLK_z, 0x001 }, { SDLK_x, 0x002 }, { SDLK_RSHIFT, 0x004 }, { SDLK_RETURN, 0x008 },
        { SDLK_RIGHT, 0x010 }, { SDLK_LEFT, 0x020 }, { SDLK_UP, 0x040 }, { SDLK_DOWN, 0x080 },
        { SDLK_e, 0x100 }, { SDLK_q, 0x200 },
    };
    for (const Case &c : cases) {
        Key(SDL_KEYDOWN, c.key);
        // Z has bit 0x001, so holding it gives 0x03FE. Comparing the whole word also shows that no
        // other button moved.
        EXPECT_EQ(KeypadImage, 0x03FF & ~c.bit) << c.key;
        Key(SDL_KEYUP, c.key);
        EXPECT_EQ(KeypadImage, 0x03FF) << c.key;
    }
}

TEST_F(SimInput, RepeatIsAPressAndUnboundKeysDoNothing)
{
    // No first press comes before this one, so the repeat alone must clear the bit.
    Key(SDL_KEYDOWN, SDLK_z, 1);
    EXPECT_EQ(KeypadImage, 0x03FE);
    Key(SDL_KEYDOWN, SDLK_F7);
    Key(SDL_KEYUP, SDLK_F7);
    EXPECT_EQ(KeypadImage, 0x03FE);
}

TEST_F(SimInput, XAndYClearTheLowBitsOfTheExtendedWord)
{
    Key(SDL_KEYDOWN, SDLK_c);
    // This is 0x7C00 without 0x0400; V below takes away 0x0800 instead, which gives 0x7400.
    EXPECT_EQ(*SIM_GetExtKeyImage(), 0x7800);
    Key(SDL_KEYUP, SDLK_c);
    EXPECT_EQ(*SIM_GetExtKeyImage(), 0x7C00);
    Key(SDL_KEYDOWN, SDLK_v);
    EXPECT_EQ(*SIM_GetExtKeyImage(), 0x7400);
    Key(SDL_KEYUP, SDLK_v);
    EXPECT_EQ(*SIM_GetExtKeyImage() & 0x0FFF, 0x0C00);
}

TEST_F(SimInput, HostKeys)
{
    SimOptions *o = SIM_GetOptions();
    // The test compares with the state it finds rather than a fixed one, and the second press puts
    // that state back.
    bool shown = SIM_DebugUi_IsShown();
    Key(SDL_KEYDOWN, SDLK_BACKQUOTE);
    EXPECT_NE(SIM_DebugUi_IsShown(), shown);
    Key(SDL_KEYDOWN, SDLK_BACKQUOTE);
    EXPECT_EQ(SIM_DebugUi_IsShown(), shown);

    o->capFrameRate = 1;
    // Neither 0 nor 1, so the second Tab shows that the interval comes back as 1 and not as the
    // value it had before.
    o->vsyncInterval = 2;
    Key(SDL_KEYDOWN, SDLK_TAB);
    EXPECT_EQ(o->capFrameRate, 0);
    EXPECT_EQ(o->vsyncInterval, 0);
    Key(SDL_KEYDOWN, SDLK_TAB);
    EXPECT_EQ(o->capFrameRate, 1);
    EXPECT_EQ(o->vsyncInterval, 1);

    Key(SDL_KEYDOWN, SDLK_SPACE);
    EXPECT_TRUE(SIM_IsFastMode());
    Key(SDL_KEYUP, SDLK_SPACE);
    EXPECT_FALSE(SIM_IsFastMode());
}

TEST_F(SimInput, BindingsComeFromTheOptionsFile)
{
    test::TempDir dir;
    test::WriteFile("sim_config.ini", "[PAD]\nAKey=97\nBJoyKey=7\n");
    // 97 is SDLK_a, as SDL keycodes of printable keys are their character codes. The new bindings
    // take effect through this call, so it has to follow the write.
    SIM_BootFiles("zul");
    Key(SDL_KEYDOWN, SDLK_a);
    EXPECT_EQ(KeypadImage, 0x03FE);
    Key(SDL_KEYUP, SDLK_a);
    JoyButton(SDL_JOYBUTTONDOWN, 7);
    EXPECT_EQ(KeypadImage, 0x03FD);
    JoyButton(SDL_JOYBUTTONUP, 7);
    EXPECT_EQ(KeypadImage, 0x03FF);
}

TEST_F(SimInput, SharedControllerCodeActsOnTheFirstButtonOnly)
{
    // B is on controller button 1 by default, so Start now has the same code.
    SIM_GetOptions()->joyKeys[SIM_BUTTON_START] = SIM_GetOptions()->joyKeys[SIM_BUTTON_B];
    JoyButton(SDL_JOYBUTTONDOWN, 1);
    // Bit 0x002 alone is clear; had Start's 0x008 gone too, the word would be 0x03F5.
    EXPECT_EQ(KeypadImage, 0x03FD);
    JoyButton(SDL_JOYBUTTONDOWN, 42);
    EXPECT_EQ(KeypadImage, 0x03FD);
}

TEST_F(SimInput, HatDirectionsPressAndReleaseTogether)
{
    Hat(SDL_HAT_UP | SDL_HAT_RIGHT);
    EXPECT_EQ(KeypadImage, 0x03FF & ~(0x040 | 0x010));
    // No centred event comes in between, so this one must release up and right as well as press
    // down.
    Hat(SDL_HAT_DOWN);
    EXPECT_EQ(KeypadImage, 0x03FF & ~0x080);
    Hat(0);
    EXPECT_EQ(KeypadImage, 0x03FF);
}

TEST_F(SimInput, AxesPressOutsideTheDeadZone)
{
    SimOptions *o = SIM_GetOptions();
    // An axis binding is a direction base plus the axis number, here axis 0.
    o->joyKeys[SIM_BUTTON_LEFT] = SIM_JOY_AXIS_NEGATIVE + 0;
    o->joyKeys[SIM_BUTTON_RIGHT] = SIM_JOY_AXIS_POSITIVE + 0;
    // The default dead zone is 8191 and its edge still counts as inside, so 8192 is the first
    // value that presses.
    Axis(0, 8191);
    EXPECT_EQ(KeypadImage, 0x03FF);
    Axis(0, 8192);
    EXPECT_EQ(KeypadImage, 0x03FF & ~0x010);
    // Jumps across the middle: the event that presses left also has to release right.
    Axis(0, -20000);
    EXPECT_EQ(KeypadImage, 0x03FF & ~0x020);
    Axis(0, -8191);
    EXPECT_EQ(KeypadImage, 0x03FF);
}

TEST_F(SimInput, MouseButtonsSetTheTouchFlag)
{
    SDL_Event e {};
    e.type = SDL_MOUSEBUTTONDOWN;
    SIM_HandleEvent(e);
    EXPECT_EQ(TouchImage[2], 1);
    EXPECT_EQ(TouchImage[3], 0);
    e.type = SDL_MOUSEBUTTONUP;
    SIM_HandleEvent(e);
    EXPECT_EQ(TouchImage[2], 0);
}

TEST_F(SimInput, WindowCloseEndsTheProgram)
{
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_FALSE(SIM_HandleEvent(e));
    e.type = SDL_QUIT;
    EXPECT_FALSE(SIM_HandleEvent(e));
}

TEST(SimLetterbox, PictureAndLowerScreenForEveryLayout)
{
    struct Case {
        int w, h;
        s32 layout;
        bool swap;
        SimRect picture;
        SimRect lower;
    };
    // Rectangles hold edges, not sizes. In the first row the height 768 allows a picture 512 wide,
    // so the margins are (1000 - 512) / 2 = 244 and the right edge is 756. In the third the width
    // 512 allows a height of 768, so the picture starts at 116 and its lower half at 500.
    const Case cases[] = {
        { 1000, 768, SIM_LAYOUT_VERTICAL, false, { 244, 0, 756, 768 }, { 244, 384, 756, 768 } },
        { 1000, 768, SIM_LAYOUT_VERTICAL, true, { 244, 0, 756, 768 }, { 244, 0, 756, 384 } },
        { 512, 1000, SIM_LAYOUT_VERTICAL, false, { 0, 116, 512, 884 }, { 0, 500, 512, 884 } },
        { 1024, 384, SIM_LAYOUT_HORIZONTAL, false, { 0, 0, 1024, 384 }, { 512, 0, 1024, 384 } },
        { 1024, 384, SIM_LAYOUT_HORIZONTAL, true, { 0, 0, 1024, 384 }, { 0, 0, 512, 384 } },
        { 1536, 768, SIM_LAYOUT_LARGE, false, { 0, 0, 1536, 768 }, { 1024, 384, 1536, 768 } },
        { 1536, 768, SIM_LAYOUT_LARGE, true, { 0, 0, 1536, 768 }, { 0, 0, 1024, 768 } },
    };
    for (const Case &c : cases) {
        SimRect p = SIM_ComputePicture(c.w, c.h, c.layout);
        EXPECT_EQ(p.left, c.picture.left);
        EXPECT_EQ(p.top, c.picture.top);
        EXPECT_EQ(p.right, c.picture.right);
        EXPECT_EQ(p.bottom, c.picture.bottom);
        SimRect l = SIM_ComputeLowerScreen(p, c.layout, c.swap);
        EXPECT_EQ(l.left, c.lower.left) << c.w << "x" << c.h << " layout " << c.layout << " swap " << c.swap;
        EXPECT_EQ(l.top, c.lower.top);
        EXPECT_EQ(l.right, c.lower.right);
        EXPECT_EQ(l.bottom, c.lower.bottom);
    }
}

TEST(SimLetterbox, TouchScalesToTheLowerScreen)
{
    SimRect lower { 244, 384, 756, 768 };
    u16 x = 0;
    u16 y = 0;
    ASSERT_TRUE(SIM_MapTouch(lower, 244, 384, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The far edges still count as inside, so results run up to 256 and 192 inclusive.
    ASSERT_TRUE(SIM_MapTouch(lower, 756, 768, &x, &y));
    EXPECT_EQ(x, 256);
    EXPECT_EQ(y, 192);
    // The rectangle is 512 by 384, twice the touch range: (500 - 244) / 2 = 128 and (576 - 384) /
    // 2 = 96.
    ASSERT_TRUE(SIM_MapTouch(lower, 500, 576, &x, &y));
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 96);
    EXPECT_FALSE(SIM_MapTouch(lower, 243, 500, &x, &y));
    EXPECT_FALSE(SIM_MapTouch(lower, 500, 383, &x, &y));
    EXPECT_FALSE(SIM_MapTouch(lower, 757, 500, &x, &y));
}

TEST(SimLetterbox, MinimisedWindowHasNoTouch)
{
    SimRect picture = SIM_ComputePicture(0, 0, SIM_LAYOUT_VERTICAL);
    SimRect lower = SIM_ComputeLowerScreen(picture, SIM_LAYOUT_VERTICAL, false);
    u16 x = 7;
    u16 y = 7;
    // An empty rectangle has no width to scale by, so even its own corner is refused, and x keeps
    // the 7 it had.
    EXPECT_FALSE(SIM_MapTouch(lower, 0, 0, &x, &y));
    EXPECT_EQ(x, 7);
}

TEST(SimPacing, SwapsFallOnAnExactSixtyHertzSchedule)
{
    constexpr u64 t0 = 5'000'000'000;
    SimPacer pacer;
    // The first capped frame starts the schedule and waits for nothing.
    EXPECT_EQ(SIM_NextFrameDeadline(&pacer, t0, true, false), 0u);
    struct Case {
        u64 readyAfterNs;  // since t0
        u64 deadlineAfterNs;  // since t0, or ~0 for none
    };
    // Slot n falls at n * 1e9 / 60 ns, rounded down. Slot 4 is at 66,666,666, so a frame ready at
    // 70,000,000 has missed it and gets 0, no wait, while slot 5 stays at 83,333,333.
    const Case cases[] = {
        { 3'000'000, 16'666'666 },   // early: waits for its slot
        { 20'000'000, 33'333'333 },  // whatever the work took before
        { 49'000'000, 50'000'000 },  // three frames are exactly 50 ms
        { 70'000'000, ~0ull },       // late by under a frame: at once
        { 80'000'000, 83'333'333 },  // and the schedule holds
    };
    for (const Case &c : cases) {
        u64 deadline = SIM_NextFrameDeadline(&pacer, t0 + c.readyAfterNs, true, false);
        EXPECT_EQ(deadline, c.deadlineAfterNs == ~0ull ? 0 : t0 + c.deadlineAfterNs) << c.readyAfterNs;
    }
    // Sixty frames on schedule make one second, to the nanosecond, and the
    // schedule runs past its rebasing unchanged.
    u64 deadline = 0;
    // The table used up slots 1 to 5. Each call is made at the deadline before it, as if the swap
    // had happened exactly then.
    for (int frame = 6; frame <= 3700; frame++) {
        deadline = SIM_NextFrameDeadline(&pacer, deadline == 0 ? t0 : deadline, true, false);
        if (frame == 60) {
            EXPECT_EQ(deadline, t0 + 1'000'000'000);
        }
    }
    // Adding 16,666,666 per frame instead would end 2,466 ns early here.
    EXPECT_EQ(deadline, t0 + 3700ull * 1'000'000'000 / 60);
}

TEST(SimPacing, StallsUncappedAndFastModeRestartTheSchedule)
{
    constexpr u64 t0 = 1'000'000'000;
    SimPacer pacer;
    SIM_NextFrameDeadline(&pacer, t0, true, false);
    // A stall of a frame or more: no catching up in a burst.
    EXPECT_EQ(SIM_NextFrameDeadline(&pacer, t0 + 40'000'000, true, false), 0u);
    // The late frame becomes the new start, so the next slot is counted from t0 + 40 ms, not from
    // t0.
    EXPECT_EQ(SIM_NextFrameDeadline(&pacer, t0 + 41'000'000, true, false), t0 + 40'000'000 + 16'666'666);
    // The one variable fills both flags: the first round is uncapped, the second capped but in
    // fast mode.
    for (bool fast : { false, true }) {
        EXPECT_EQ(SIM_NextFrameDeadline(&pacer, t0 + 60'000'000, fast, fast), 0u);
        EXPECT_EQ(SIM_NextFrameDeadline(&pacer, t0 + 61'000'000, fast, fast), 0u);
        // Capped again: a new schedule from the first frame.
        EXPECT_EQ(SIM_NextFrameDeadline(&pacer, t0 + 70'000'000, true, false), 0u);
        EXPECT_EQ(SIM_NextFrameDeadline(&pacer, t0 + 71'000'000, true, false), t0 + 70'000'000 + 16'666'666);
    }
}

TEST(SimColour, Rgb555Expands)
{
    u8 r, g, b;
    SIM_Rgb555ToRgb888(0x7FFF, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    // Red sits in the low five bits. Three different channel values make a swapped order show.
    SIM_Rgb555ToRgb888(0x001F | (16 << 5), &r, &g, &b);
    EXPECT_EQ(r, 255);
    // This is 8455 >> 6 = 132; the same formula takes 31 to 255.
    EXPECT_EQ(g, (16 * 527 + 23) >> 6);
    EXPECT_EQ(b, 0);
}

} // namespace
