/*
 * Pins the fixed-point angle and trigonometry helpers to known results. Angles are 16-bit, with 90
 * degrees at 16384, and sines, cosines and scales use 4096 for 1.0.
 */
#include "game/system/numbers/math_util.h"

#include <gtest/gtest.h>

namespace {

TEST(MathUtil, DegreesToAngleRoundsToNearest)
{
    // One degree is 65536 / 360 units, so 15 gives 2730.67 and rounds to 2731. 360 and 1000 are
    // out of range and answer 0.
    const u16 cases[][2] = {
        {0, 0},       {1, 182},     {15, 2731},   {45, 8192}, {90, 16384},
        {180, 32768}, {270, 49152}, {359, 65354}, {360, 0},   {1000, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Math_DegreesToAngle(c[0]), c[1]) << c[0];
    }
    EXPECT_EQ(Math_DegreesToAngleWrapped(450), 16384);
    // -1 arrives as the 16-bit value 65535, and 65535 % 360 is 15, hence the angle of 15 degrees
    // and not of 359.
    EXPECT_EQ(Math_DegreesToAngleWrapped(-1), 2731);
}

TEST(MathUtil, SinesAndCosinesOfDegrees)
{
    const struct {
        s32 degrees;
        s32 sine;
        s32 cosine;
    } cases[] = {
        {0, 0, 4096},    {30, 2046, 3548},   {90, 4096, 0},     {180, 0, -4096},
        {359, -75, 4095}, {450, 4096, 0},    {-1, 1056, 3958},  {720, 0, 4096},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Math_SinDegrees(c.degrees), c.sine) << c.degrees;
        EXPECT_EQ(Math_CosDegrees(c.degrees), c.cosine) << c.degrees;
    }
    EXPECT_EQ(Math_SinDegreesInRange(360), 0);
    EXPECT_EQ(Math_CosDegreesInRange(400), 0);
    EXPECT_EQ(Math_CosDegreesInRange(60), 2052);
    // The low 12 bits are a fraction of a degree and are dropped, so this is still 90.
    EXPECT_EQ(Math_SinDegreesFx((90 << 12) | 0xFFF), 4096);
    EXPECT_EQ(Math_SinDegreesFx(-4096), 1056);
    EXPECT_EQ(Math_CosDegreesFx(180 << 12), -4096);
}

TEST(MathUtil, RotScaleMatrixForEachAngleKind)
{
    FixedMtx22 m;
    Math_RotScaleMatrix2D(&m, 0x4000, 4096, 8192, MATH_ANGLE_16BIT);
    EXPECT_EQ(m.m[0][0], 0);
    EXPECT_EQ(m.m[0][1], 4096);
    EXPECT_EQ(m.m[1][0], -8192);
    EXPECT_EQ(m.m[1][1], 0);
    // A quarter turn in 256ths and in degrees both land on 16383, entry 1023.
    for (auto [angle, kind] : {std::pair{64, MATH_ANGLE_256THS}, std::pair{90, MATH_ANGLE_DEGREES}}) {
        Math_RotScaleMatrix2D(&m, static_cast<u16>(angle), 2048, 4096, kind);
        EXPECT_EQ(m.m[0][0], 3);
        EXPECT_EQ(m.m[0][1], 2048);
        EXPECT_EQ(m.m[1][0], -4096);
        EXPECT_EQ(m.m[1][1], 6);
    }
}

TEST(MathUtil, CircularDragDelta)
{
    // Start point, end point, expected delta. A move straight out from the centre gives 0, and so
    // does a start at the centre, where there is no radius.
    const s32 cases[][5] = {
        {100, 0, 100, 10, 10},
        {100, 10, 100, 0, -10},
        {10, 0, 20, 0, 0},
        {-30, 40, -35, 38, 3},
        {0, 0, 5, 5, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Math_CircularDragDelta(c[0], c[1], c[2], c[3]), c[4])
            << c[0] << "," << c[1] << " -> " << c[2] << "," << c[3];
    }
}

TEST(MathUtil, ArcLengthToAngle)
{
    // Radius, length, angle. A radius of 1 has a whole-number circumference of 6, so a length of 6
    // is one turn, 65535. Longer arcs are not wrapped, as 10452153 shows, and a zero radius
    // answers 0.
    const s32 cases[][3] = {
        {1, 6, 65535},
        {100, 100, 10452},
        {100, -100, -10452},
        {100, 100000, 10452153},
        {65535, 123456, 19659},
        {3, 0, 0},
        {0, 500, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Math_ArcLengthToAngle(static_cast<u16>(c[0]), c[1]), c[2]) << c[0] << ", " << c[1];
    }
}

}
