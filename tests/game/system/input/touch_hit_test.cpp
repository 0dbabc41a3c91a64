/*
 * Checks the hit tests for rectangles, circles and shape tables, first with plain coordinates and
 * then with the touch of the current frame. The table searches return the index of the first match
 * or -1 and stop at the end marker. The last test needs the input system, so its fixture sets up
 * the channel and calls Input_Init first.
 */
#include "game/system/input/touch_hit.h"

#include "game/system/input/input.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"

#include <gtest/gtest.h>

namespace {

// The order is top, bottom, left, right, with bottom and right excluded: x runs from 30 to 39 and
// y from 10 to 19.
const TouchShape kRect = { { 10, 20, 30, 40 } };
// The first slot holds the circle tag in place of a top edge; the centre and the radius follow.
const TouchShape kCircle = { { TOUCH_SHAPE_CIRCLE, 100, 100, 10 } };

struct PointCase {
    u32 x;
    u32 y;
    s32 inside;
};

TEST(TouchHit, RectanglesHoldTheirTopLeftEdgesOnly)
{
    const PointCase cases[] = {
        { 30, 10, 1 },
        { 39, 19, 1 },
        { 40, 10, 0 },
        { 30, 20, 0 },
        { 29, 10, 0 },
        { 30, 9, 0 },
    };
    for (const PointCase &c : cases) {
        EXPECT_EQ(Touch_IsPointInRect(&kRect, c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(Touch_IsPointInShape(&kRect, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

TEST(TouchHit, CirclesLeaveTheirRimOutside)
{
    // A point is inside while its squared distance is below 10 * 10. (93, 93) gives 49 + 49 = 98
    // and is inside; (110, 100) gives exactly 100 and is not.
    const PointCase cases[] = {
        { 105, 105, 1 },
        { 100, 100, 1 },
        { 109, 100, 1 },
        { 110, 100, 0 },
        { 100, 90, 0 },
        { 93, 93, 1 },
        { 0, 0, 0 },
    };
    for (const PointCase &c : cases) {
        EXPECT_EQ(Touch_IsPointInCircle(&kCircle, c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(Touch_IsPointInShape(&kCircle, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

TEST(TouchHit, TablesGiveTheFirstEntryThatHoldsThePoint)
{
    const TouchShape table[] = {
        { { 0, 10, 0, 10 } },
        { { TOUCH_SHAPE_CIRCLE, 50, 50, 20 } },
        { { 60, 80, 60, 80 } },
        { { TOUCH_SHAPE_END, 0, 0, 0 } },
    };
    EXPECT_EQ(Touch_FindShapeAt(table, 5, 5), 0);
    EXPECT_EQ(Touch_FindShapeAt(table, 45, 45), 1);
    EXPECT_EQ(Touch_FindShapeAt(table, 75, 75), 2);
    EXPECT_EQ(Touch_FindShapeAt(table, 100, 100), -1);
    // Taken as a rectangle the circle entry holds nothing near its centre.
    EXPECT_EQ(Touch_FindRectAt(table, 45, 45), -1);
    // The rectangle search passes over the circle but still counts it, so the index stays 2.
    EXPECT_EQ(Touch_FindRectAt(table, 75, 75), 2);

    const TouchShape empty[] = { { { TOUCH_SHAPE_END, 0, 0, 0 } } };
    EXPECT_EQ(Touch_FindRectAt(empty, 0, 0), -1);
    EXPECT_EQ(Touch_FindShapeAt(empty, 0, 0), -1);
}

class TouchHitInput : public testing::Test {
protected:
    void SetUp() override
    {
        test::StartPxiChannel();
        test::ReleaseAllInput();
        Input_Init();
    }
};

TEST_F(TouchHitInput, TheFramesTouchIsTestedOnlyWhileHeldOrNew)
{
    const TouchShape table[] = { kRect, kCircle, { { TOUCH_SHAPE_END, 0, 0, 0 } } };
    Input_Update();
    // Marker values that show whether a call without a touch writes to its outputs.
    u32 x = 7;
    u32 y = 7;
    EXPECT_EQ(Touch_GetHeldPosition(&x, &y), 0);
    EXPECT_EQ(x, 7u);
    EXPECT_EQ(Touch_GetHeldShape(table), -1);
    EXPECT_EQ(Touch_IsShapeHeld(&kRect), 0);

    test::SetTouch(100, 100, 1);
    Input_Update();
    EXPECT_EQ(Touch_GetPressedPosition(&x, &y), 1);
    // Packs both coordinates into one number, so a single check covers x and y.
    EXPECT_EQ(x * 1000 + y, 100100u);
    EXPECT_EQ(Touch_GetPressedShape(table), 1);
    EXPECT_EQ(Touch_GetPressedRect(table), -1);
    EXPECT_EQ(Touch_IsShapePressed(&kCircle), 1);

    // The pen moves into the rectangle without being lifted. The touch is held but no longer new,
    // so the pressed calls find nothing while the held calls find entry 0.
    test::SetTouch(35, 15, 1);
    Input_Update();
    EXPECT_EQ(Touch_IsPressed(), 0);
    EXPECT_EQ(Touch_GetPressedShape(table), -1);
    EXPECT_EQ(Touch_IsShapePressed(&kRect), 0);
    EXPECT_EQ(Touch_GetHeldRect(table), 0);
    EXPECT_EQ(Touch_GetHeldShape(table), 0);
    EXPECT_EQ(Touch_IsShapeHeld(&kRect), 1);
    EXPECT_EQ(Touch_GetHeldPosition(&x, &y), 1);
    EXPECT_EQ(x * 1000 + y, 35015u);
}

} // namespace
