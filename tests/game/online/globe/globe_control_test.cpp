// The globe's control rules: keys and drags turn and tilt it within the
// limits, a short touch is a tap that zooms, the exit button and B leave,
// X and A show and hide the place name, and the zoom runs in 8.0 steps.
#include "game/online/globe/globe_internal.h"

#include "game/system/input/input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

GlobeView Far(s32 x = 0, s32 y = 0)
{
    GlobeView view;
    GlobeView_Reset(&view, x, y);
    return view;
}

GlobeInput Keys(u32 held, u32 pressed = 0)
{
    GlobeInput input {};
    input.held = held;
    input.pressed = pressed;
    return input;
}

GlobeInput Touch(bool isNew, u32 x, u32 y)
{
    GlobeInput input {};
    input.touchNew = isNew;
    input.touchHeld = true;
    input.touchX = x;
    input.touchY = y;
    return input;
}

TEST(GlobeControl, KeysTurnWithoutEndAndTiltUpToTheLimits)
{
    struct Case {
        u16 zoom;
        s32 startX;
        s32 startY;
        u32 keys;
        s32 x;
        s32 y;
    };
    const Case cases[] = {
        { 0, 0, 0, INPUT_KEY_LEFT, 0, 512 },
        { 0, 0, 0, INPUT_KEY_RIGHT, 0, 0x10000 - 512 },   // turning wraps
        { 1, 0, 0xFFF0, INPUT_KEY_LEFT, 0, 0x10 },
        { 1, 0, 100, INPUT_KEY_RIGHT, 0, 68 },
        { 0, 0, 0, INPUT_KEY_UP, 512, 0 },
        { 1, 0, 0, INPUT_KEY_DOWN, -32, 0 },
        { 0, 15'800, 0, INPUT_KEY_UP, 15'872, 0 },         // stops at the top
        { 0, 15'872, 0, INPUT_KEY_UP, 15'872, 0 },
        { 0, -15'800, 0, INPUT_KEY_DOWN, -15'872, 0 },     // and at the bottom
        { 0, 0, 0, INPUT_KEY_UP | INPUT_KEY_LEFT, 512, 512 },
        // Left wins over right, up over down, when both are held.
        { 0, 0, 0, INPUT_KEY_LEFT | INPUT_KEY_RIGHT | INPUT_KEY_UP | INPUT_KEY_DOWN, 512, 512 },
    };
    for (const Case &c : cases) {
        GlobeView view = Far(c.startX, c.startY);
        view.zoom = c.zoom;
        const GlobeInput input = Keys(c.keys);
        EXPECT_EQ(GlobeView_Control(&view, &input, false), GLOBE_CONTROL_NONE);
        EXPECT_EQ(view.rotationX, c.x) << c.keys << " from " << c.startX;
        EXPECT_EQ(view.rotationY, c.y) << c.keys << " from " << c.startY;
    }
    // Many turns never stop nor overflow; tilting stays at its limit.
    GlobeView view = Far();
    const GlobeInput spin = Keys(INPUT_KEY_LEFT | INPUT_KEY_UP);
    for (int i = 0; i < 10'000; i++) {
        GlobeView_Control(&view, &spin, false);
    }
    EXPECT_EQ(view.rotationY, (10'000 * 512) & 0xFFFF);
    EXPECT_EQ(view.rotationX, GLOBE_TILT_LIMIT);
}

TEST(GlobeControl, DragsTurnTheGlobeAfterTheFingerAtTheirSpeed)
{
    struct Case {
        u16 zoom;
        s32 dx;
        s32 dy;
        s32 x;  // rotation after the move
        s32 y;
    };
    const Case cases[] = {
        { 0, -5, 0, 0, -(5 - 1) * 85 },   // left: as the right key, |d| - 1
        { 0, 5, 0, 0, 5 * 85 },           // right: as the left key
        { 0, 0, -3, -(3 - 1) * 85, 0 },   // up: as the down key
        { 0, 0, 3, 3 * 85, 0 },           // down: as the up key
        { 1, 4, 2, 2 * 10, 4 * 10 },
        { 1, -1, 0, 0, -32 },             // no speed left: the key step
        { 0, 100, 0, 0, (100 & 63) * 85 }, // speeds keep 6 bits
    };
    for (const Case &c : cases) {
        GlobeView view = Far();
        view.zoom = c.zoom;
        GlobeInput input = Touch(true, 100, 80);
        EXPECT_EQ(GlobeView_Control(&view, &input, false), GLOBE_CONTROL_NONE);
        EXPECT_EQ(view.rotationY, 0);
        input = Touch(false, static_cast<u32>(100 + c.dx), static_cast<u32>(80 + c.dy));
        EXPECT_EQ(GlobeView_Control(&view, &input, false), GLOBE_CONTROL_NONE);
        EXPECT_EQ(view.rotationX, c.x) << c.dx << "," << c.dy;
        EXPECT_EQ(view.rotationY, c.y & 0xFFFF) << c.dx << "," << c.dy;
    }
}

// Frames of a touch held still at (100, 80), then released.
u32 TouchFor(GlobeView *view, int frames)
{
    u32 result = 0;
    for (int i = 0; i < frames; i++) {
        const GlobeInput input = Touch(i == 0, 100, 80);
        result |= GlobeView_Control(view, &input, false);
    }
    const GlobeInput release {};
    return result | GlobeView_Control(view, &release, false);
}

TEST(GlobeControl, ATouchReleasedWithinFourFramesZoomsALongerOneDoesNot)
{
    for (int frames = 1; frames <= 7; frames++) {
        GlobeView view = Far();
        const u32 result = TouchFor(&view, frames);
        EXPECT_EQ((result & GLOBE_CONTROL_ZOOM) != 0, frames <= 4) << frames << " frames";
        EXPECT_EQ(view.zoom, frames <= 4 ? 1 : 0) << frames;
    }
    // A release without a touch before it is no tap.
    GlobeView view = Far();
    const GlobeInput none {};
    EXPECT_EQ(GlobeView_Control(&view, &none, false), GLOBE_CONTROL_NONE);
}

TEST(GlobeControl, TheExitButtonAndBLeaveAndXAndANameOrUnname)
{
    struct Case {
        GlobeInput input;
        bool nameShown;
        u32 result;
        u16 zoom;  // afterwards
    };
    const Case cases[] = {
        { Touch(true, 200, 168), false, GLOBE_CONTROL_EXIT, 0 },
        { Touch(true, 247, 183), true, GLOBE_CONTROL_EXIT, 0 },
        { Touch(true, 248, 170), false, GLOBE_CONTROL_NONE, 0 },   // just beside the button
        { Touch(true, 220, 184), false, GLOBE_CONTROL_NONE, 0 },
        { Touch(true, 199, 170), false, GLOBE_CONTROL_NONE, 0 },
        { Keys(0, INPUT_KEY_B), false, GLOBE_CONTROL_EXIT, 0 },
        { Keys(0, INPUT_KEY_B), true, GLOBE_CONTROL_EXIT, 0 },
        { Keys(0, INPUT_KEY_X), false, GLOBE_CONTROL_SHOW_NAME, 0 },
        { Keys(0, INPUT_KEY_X), true, GLOBE_CONTROL_HIDE_NAME, 0 },
        { Keys(0, INPUT_KEY_A), true, GLOBE_CONTROL_HIDE_NAME, 0 },  // A hides the name, no zoom
        { Keys(0, INPUT_KEY_A), false, GLOBE_CONTROL_ZOOM, 1 },
        // Turning while a name is shown hides it.
        { Keys(INPUT_KEY_LEFT), true, GLOBE_CONTROL_HIDE_NAME, 0 },
        { Keys(INPUT_KEY_LEFT), false, GLOBE_CONTROL_NONE, 0 },
    };
    for (const Case &c : cases) {
        GlobeView view = Far();
        EXPECT_EQ(GlobeView_Control(&view, &c.input, c.nameShown), c.result)
            << c.input.pressed << " touch " << c.input.touchX << "," << c.input.touchY;
        EXPECT_EQ(view.zoom, c.zoom);
    }
    // Tilting at the limit moves nothing, so the name stays.
    GlobeView top = Far(GLOBE_TILT_LIMIT, 0);
    const GlobeInput up = Keys(INPUT_KEY_UP);
    EXPECT_EQ(GlobeView_Control(&top, &up, true), GLOBE_CONTROL_NONE);
}

TEST(GlobeControl, AZoomTakesTwentySevenFramesEachWayAndEndsOnItsDistanceAndScale)
{
    GlobeView view = Far();
    const GlobeInput a = Keys(0, INPUT_KEY_A);
    ASSERT_EQ(GlobeView_Control(&view, &a, false), GLOBE_CONTROL_ZOOM);
    int frames = 1;
    while (GlobeView_ZoomStep(&view) == 0 && frames < 100) {
        frames++;
    }
    EXPECT_EQ(frames, 27);
    EXPECT_EQ(view.distance, GLOBE_NEAR_DISTANCE);
    EXPECT_EQ(view.markScale.x, 768);
    EXPECT_EQ(view.markScale.y, 768);
    EXPECT_EQ(view.markScale.z, FX_ONE);
    ASSERT_EQ(GlobeView_Control(&view, &a, false), GLOBE_CONTROL_ZOOM);
    EXPECT_EQ(view.zoom, 0);
    frames = 1;
    while (GlobeView_ZoomStep(&view) == 0 && frames < 100) {
        frames++;
    }
    EXPECT_EQ(frames, 27);
    EXPECT_EQ(view.distance, GLOBE_FAR_DISTANCE);
    EXPECT_EQ(view.markScale.x, FX_ONE);
    EXPECT_EQ(view.markScale.z, FX_ONE);
}

} // namespace
