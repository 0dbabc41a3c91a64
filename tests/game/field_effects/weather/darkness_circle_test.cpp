/*
 * Builds the left and right edges of a circular opening for each screen line and checks the spans
 * of a wide, a small and an off-centre circle.
 */
#include "game/field_effects/weather/darkness_circle.h"

#include <gtest/gtest.h>

#include "fx/fx.h"

namespace {

TEST(DarknessCircle, AtRadius256EveryLineSpansTheScreen)
{
    u16 left[DARKNESS_CIRCLE_LINES];
    u16 right[DARKNESS_CIRCLE_LINES];
    DarknessCircle_BuildTables(256 * FX_ONE, 128, 84, left, right);
    for (u32 i = 0; i < DARKNESS_CIRCLE_LINES; ++i) {
        EXPECT_EQ(left[i], 0) << i;
        EXPECT_EQ(right[i], 255) << i;
    }
}

TEST(DarknessCircle, AtRadius32OnlyLines53To115AreOpen)
{
    u16 left[DARKNESS_CIRCLE_LINES];
    u16 right[DARKNESS_CIRCLE_LINES];
    DarknessCircle_BuildTables(32 * FX_ONE, 128, 84, left, right);
    EXPECT_EQ(left[84], 96);
    EXPECT_EQ(right[84], 160);
    for (u32 i = 0; i < DARKNESS_CIRCLE_LINES; ++i) {
        const bool open = i >= 53 && i <= 115;
        EXPECT_EQ(right[i] > left[i], open) << i;
        if (!open) {
            EXPECT_EQ(left[i], 128) << i;
        }
    }
    for (u32 i = 85; i <= 115; ++i) {
        EXPECT_EQ(left[i], left[168 - i]) << "mirrored " << i;
        EXPECT_EQ(right[i], right[168 - i]) << i;
    }
    EXPECT_LT(right[53] - left[53], right[60] - left[60]) << "narrower towards the edge";
}

TEST(DarknessCircle, ACentreNearTheEdgeClampsTheSpan)
{
    u16 left[DARKNESS_CIRCLE_LINES];
    u16 right[DARKNESS_CIRCLE_LINES];
    DarknessCircle_BuildTables(64 * FX_ONE, 240, 10, left, right);
    // 240 - 64 = 176 fits, but 240 + 64 = 304 is past the last column and is cut to 255.
    EXPECT_EQ(left[10], 176);
    EXPECT_EQ(right[10], 255);
    DarknessCircle_BuildTables(64 * FX_ONE, 8, 150, left, right);
    EXPECT_EQ(left[150], 0);
    EXPECT_EQ(right[150], 128);
}

} // namespace
