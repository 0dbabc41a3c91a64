/*
 * Checks the fixed-point angle, distance, rotation and view-size helpers against hand-worked
 * results, or against the fx library calls they have to agree with. The tests share only the
 * constant 4096, which stands for one, and need no heap or graphics state. Angles are 16-bit, with
 * 0x4000 for a right angle.
 */
#include "game/graphics/scene3d/geometry_math.h"

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "game/graphics/scene3d/projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr s32 kOne = 4096;

TEST(VecAngleBetweenXZ, RightAnglesAndEqualDirections)
{
    const FixedVec3 x { kOne, 0, 0 }, z { 0, 0, kOne };
    // Order matters: x to z gives 0xC000 and z to x 0x4000, which together make a full turn of
    // 0x10000.
    EXPECT_EQ(Vec_AngleBetweenXZ(&x, &z), 0xC000);
    EXPECT_EQ(Vec_AngleBetweenXZ(&z, &x), 0x4000);
    const FixedVec3 v { 3 * kOne, 0, 4 * kOne };
    EXPECT_EQ(Vec_AngleBetweenXZ(&v, &v), 0);
    const FixedVec3 diagonal { kOne, 0, kOne };
    u16 eighth = Vec_AngleBetweenXZ(&z, &diagonal);
    EXPECT_NEAR(eighth, 0x2000, 16);
}

TEST(MathDistance2D, WholePixelsInAndFarBeyondThe32BitRange)
{
    EXPECT_EQ(Math_Distance2D(0, 0, 3, 4), 5);
    EXPECT_EQ(Math_Distance2D(3, 4, 0, 0), 5);
    EXPECT_EQ(Math_Distance2D(10, 10, 10, 10), 0);
    EXPECT_EQ(Math_Distance2D(0, 0, 1, 1), 1);
    // The root of 500000 is 707.1, and the fraction is dropped.
    EXPECT_EQ(Math_Distance2D(0, 0, 700, 100), 707);
    // Past about 724 pixels the 32-bit square would overflow.
    EXPECT_EQ(Math_Distance2D(0, 0, 3000, 4000), 5000);
    EXPECT_EQ(Math_Distance2D(-30000, 0, 30000, 0), 60000);
    // The true distance, about 6.07 billion, does not fit in an s32, so the result stops at
    // INT32_MAX.
    EXPECT_EQ(Math_Distance2D(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), INT32_MAX);
}

TEST(MathDistance2D, TheSameAsThe32BitSquareRootWhereThatHolds)
{
    for (s32 dx = 0; dx <= 720; dx += 37) {
        for (s32 dy = 0; dy <= 720; dy += 41) {
            s32 square = dx * dx + dy * dy;
            // The comparison multiplies the square by 4096, which stays below 2^31 only for
            // squares under 1 << 19.
            if (square >= 1 << 19) {
                continue;
            }
            EXPECT_EQ(Math_Distance2D(5, 9, 5 + dx, 9 - dy), FX_Sqrt(square * 4096) >> 12) << dx << ", " << dy;
        }
    }
}

TEST(MatrixFromAngles, XThenYThenZ)
{
    const AngleTriple angles { 0x4000, 0x2000, 0x1000 };
    FixedMtx33 m, rx, ry, rz, xy, expected;
    Matrix_FromAngles(&m, &angles);
    FX_Mtx33RotX(&rx, Math_SinAngle(0x4000), Math_CosAngle(0x4000));
    FX_Mtx33RotY(&ry, Math_SinAngle(0x2000), Math_CosAngle(0x2000));
    FX_Mtx33RotZ(&rz, Math_SinAngle(0x1000), Math_CosAngle(0x1000));
    FX_Mtx33Concat(&rx, &ry, &xy);
    FX_Mtx33Concat(&xy, &rz, &expected);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(m.m[r][c], expected.m[r][c]);
        }
    }
    FixedMtx33 degrees;
    Matrix_FromDegrees(&degrees, 90, 0, 0);
    EXPECT_EQ(degrees.m[1][2], rx.m[1][2]);
    Matrix_FromDegrees(&degrees, 360, 0, 0);
    EXPECT_EQ(degrees.m[1][1], 0) << "360 degrees give sine and cosine 0";
}

TEST(MathViewSize, TwiceTheDistanceTimesTheTangent)
{
    s32 width = 0, height = 0;
    // 0x2000 is 45 degrees, so the height is 2 * 10 * 1 = 20, and the aspect of 2 makes the width
    // 40. The width's tolerance doubles because the aspect scales the height's error too.
    Math_ViewSizeAtDistance(0x2000, 10 * kOne, 2 * kOne, &width, &height);
    EXPECT_NEAR(height, 20 * kOne, 8);
    EXPECT_NEAR(width, 40 * kOne, 16);
    EXPECT_EQ(Math_Min(-3, 2), -3);
    EXPECT_EQ(Math_Max(-3, 2), 2);
}

} // namespace
