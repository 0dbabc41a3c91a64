// The orbiting sprites' motion: the easing of the extra speed toward a new
// variant, the row without radius, and the plain own speed of variant 0.
#include "game/field_events/torn_world/torn_world.h"

#include <gtest/gtest.h>

namespace {

constexpr s32 kPixel = 4096;

TEST(TornWorldOrbit, ASpeedChangeEasesInAndThenTurnsAtTheSum)
{
    struct Case {
        u32 row;
        s32 variant;
        s32 frames;   // after the change from variant 0
        s32 perFrame; // the angle's change a frame once eased, 20.12 degrees
    };
    const Case cases[] = {
        { 0, 2, 100, -46080 }, // 1.25 - 12.5 = -11.25 degrees
        { 0, 1, 40, 25600 },   // 1.25 + 5.0
        { 6, 2, 36, 3072 - 18432 }, // 0.75 - 4.5
        { 8, 0, 0, 2048 },     // own speed only
    };
    for (const Case &c : cases) {
        const TornWorldOrbit *row = TornWorld_GetOrbit(c.row);
        ASSERT_NE(row, nullptr);
        TornWorldOrbitState state;
        TornWorld_InitOrbit(&state, row, 0);
        EXPECT_EQ(state.angle, row->startAngle);
        FixedVec3 position;
        for (s32 i = 0; i < c.frames - 1; ++i) {
            TornWorld_StepOrbit(&state, row, c.variant, &position);
        }
        if (c.frames > 0) {
            // One frame short of the end the easing is still on its way.
            EXPECT_NE(state.extraSpeed, c.perFrame - row->ownSpeed) << c.row;
            TornWorld_StepOrbit(&state, row, c.variant, &position);
        }
        EXPECT_EQ(state.extraSpeed, c.perFrame - row->ownSpeed) << c.row;
        const s32 before = state.angle;
        TornWorld_StepOrbit(&state, row, c.variant, &position);
        EXPECT_EQ(state.angle, TornWorld_AddAngleDegrees(before, c.perFrame)) << c.row;
    }
}

TEST(TornWorldOrbit, TheRowWithoutRadiusStaysOnItsCentreAndOnlyRotates)
{
    const TornWorldOrbit *row = TornWorld_GetOrbit(8);
    TornWorldOrbitState state;
    TornWorld_InitOrbit(&state, row, 0);
    FixedVec3 position;
    const u16 first = TornWorld_StepOrbit(&state, row, 0, &position);
    for (int i = 0; i < 30; ++i) {
        TornWorld_StepOrbit(&state, row, 0, &position);
        EXPECT_EQ(position.x, 128 * kPixel);
        EXPECT_EQ(position.y, (128 - 512) * kPixel); // on the surface 512 pixels up
        EXPECT_EQ(position.z, 0);
    }
    EXPECT_NE(TornWorld_StepOrbit(&state, row, 0, &position), first);
    EXPECT_EQ(TornWorld_GetOrbit(TORN_WORLD_ORBITING_SPRITES), nullptr);
}

TEST(TornWorldOrbit, ARowCirclesItsCentreAtItsRadius)
{
    const TornWorldOrbit *row = TornWorld_GetOrbit(4); // radius 60 about (128, 128), from 0 degrees
    TornWorldOrbitState state;
    TornWorld_InitOrbit(&state, row, 0);
    FixedVec3 position;
    for (int i = 0; i < 90; ++i) { // 1 degree a frame
        TornWorld_StepOrbit(&state, row, 0, &position);
    }
    EXPECT_EQ(state.angle, 90 * 4096);
    EXPECT_NEAR(position.x, 128 * kPixel, 8);
    EXPECT_NEAR(position.y, (128 + 60 - 512) * kPixel, 8);
}

} // namespace
