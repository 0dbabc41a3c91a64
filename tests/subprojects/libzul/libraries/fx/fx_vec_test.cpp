/*
 * Checks vector arithmetic for 32-bit and 16-bit components: sums, products, lengths and
 * normalization. Dot and cross products round to nearest, whereas the scaled add and subtract
 * floor, and sums wrap at the component width. Several tests write the result over an input, so
 * the routines must read the components they need before overwriting them.
 */
#include "fx/fx_vec.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

void ExpectVec(const FixedVec3 &v, s32 x, s32 y, s32 z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

TEST(FxVec, AddAndSubWrap)
{
    FixedVec3 a = {INT_MAX, 1, -5};
    FixedVec3 b = {1, 2, 7};
    FixedVec3 out;
    FX_VecAdd(&a, &b, &out);
    ExpectVec(out, INT_MIN, 3, 2);
    FX_VecSub(&b, &a, &out);
    ExpectVec(out, -(INT_MAX - 1), 1, 12);

    FixedVec3Short s = {32767, -1, 0};
    FixedVec3Short t = {1, -32768, 5};
    FixedVec3Short shortOut;
    FX_VecAdd16(&s, &t, &shortOut);
    // 32767 + 1 wraps to -32768, and -1 - 32768 = -32769 wraps to 32767.
    EXPECT_EQ(shortOut.x, -32768);
    EXPECT_EQ(shortOut.y, 32767);
    FX_VecSub16(&s, &t, &shortOut);
    EXPECT_EQ(shortOut.x, 32766);
    EXPECT_EQ(shortOut.z, -5);
}

TEST(FxVec, DotRounds)
{
    // The products are summed before one rounding: 1024 + 1024 + 2048 = 4096 gives 1, though each
    // product alone would round to 0. A sum of -2048 rounds to 0 and -2049 to -1.
    const struct {
        FixedVec3 a;
        FixedVec3 b;
        s32 dot;
    } cases[] = {
        {{4096, 0, 0}, {4096, 0, 0}, 4096},
        {{1, 1, 0}, {1024, 1024, 0}, 1},
        {{-1, -1, 0}, {1024, 1024, 0}, 0},
        {{-1, -1, 0}, {1025, 1024, 0}, -1},
        {{8192, -4096, 2048}, {4096, 4096, 4096}, 6144},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FX_VecDot(&c.a, &c.b), c.dot);
    }
}

TEST(FxVec, Dot16AddsTheZTermOn32Bits)
{
    FixedVec3Short a = {4096, 4096, 4096};
    FixedVec3Short b = {4096, -4096, 2048};
    EXPECT_EQ(FX_VecDot16(&a, &b), 2048);
    // x and y products of -32768 squared wrap their 32-bit sum to INT_MIN.
    FixedVec3Short big = {-32768, -32768, 0};
    // 2^30 + 2^30 = 2^31 does not fit in 32 signed bits, so the result is -524288 rather than
    // 524288.
    EXPECT_EQ(FX_VecDot16(&big, &big), INT_MIN / 4096);
}

TEST(FxVec, CrossIsRoundedAndMayAlias)
{
    FixedVec3 x = {4096, 0, 0};
    FixedVec3 y = {0, 4096, 0};
    FixedVec3 out;
    FX_VecCross(&x, &y, &out);
    ExpectVec(out, 0, 0, 4096);
    FixedVec3 a = {1, 2048, 3};
    FixedVec3 b = {-4096, 1, 2};
    // x is 2048 * 2 - 3 * 1 = 4093, rounded to 1 where flooring would give 0. z still needs the
    // original a.y of 2048 after y has become -3.
    FX_VecCross(&a, &b, &a);
    ExpectVec(a, 1, -3, 2048);

    FixedVec3Short sx = {4096, 0, 0};
    FixedVec3Short sy = {0, 4096, 0};
    FX_VecCross16(&sy, &sx, &sy);
    EXPECT_EQ(sy.x, 0);
    EXPECT_EQ(sy.y, 0);
    EXPECT_EQ(sy.z, -4096);
}

TEST(FxVec, MulAddAndMulSubTruncate)
{
    FixedVec3 a = {1, -1, 8192};
    FixedVec3 b = {10, 20, 30};
    FixedVec3 out;
    // The scaled vector is floored before b is added: -1 * 0.5 becomes -1, and -1 + 20 = 19.
    FX_VecMulAdd(2048, &a, &b, &out);
    ExpectVec(out, 10, 19, 4126);
    // b is subtracted from the scaled a, not the reverse: 4096 - 30 = 4066.
    FX_VecMulSub(2048, &a, &b, &out);
    ExpectVec(out, -10, -21, 4066);
}

TEST(FxVec, Magnitudes)
{
    const struct {
        FixedVec3 v;
        s32 magnitude;
    } cases[] = {
        {{12288, 16384, 0}, 20480},
        {{4096, 4096, 4096}, 7094},
        {{1, 0, 0}, 1},
        {{0, 0, 0}, 0},
        {{-5000, 7000, 123}, 8603},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FX_VecMag(&c.v), c.magnitude);
    }
    // The offsets cancel, leaving the 3-4-5 triangle of the first case above.
    FixedVec3 a = {12288 + 5, 16384 - 7, 9};
    FixedVec3 b = {5, -7, 9};
    EXPECT_EQ(FX_VecDistance(&a, &b), 20480);

    FixedVec3Short s = {4096, 4096, 4096};
    EXPECT_EQ(FX_VecMag16(&s), 7094);
    FixedVec3Short p = {3000, 4000, 0};
    FixedVec3Short q = {0, 0, 0};
    EXPECT_EQ(FX_VecDistance16(&p, &q), 5000);
}

TEST(FxVec, Normalize)
{
    // Precision drops for tiny vectors: {1, 2, 3} has length 3.74, but the result equals a
    // division by 4. {300, -400, 1200} has length 1300 and gives 300 / 1300 * 4096 = 945. The zero
    // vector stays zero.
    const struct {
        FixedVec3 v;
        FixedVec3 unit;
    } cases[] = {
        {{12288, 0, 0}, {4096, 0, 0}},
        {{4096, 4096, 0}, {2896, 2896, 0}},
        {{1, 2, 3}, {1024, 2048, 3072}},
        {{300, -400, 1200}, {945, -1260, 3781}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        FixedVec3 out = c.v;
        FX_VecNormalize(&out, &out);
        ExpectVec(out, c.unit.x, c.unit.y, c.unit.z);
    }
    FixedVec3Short s = {1, 2, 3};
    FX_VecNormalize16(&s, &s);
    EXPECT_EQ(s.x, 1024);
    EXPECT_EQ(s.y, 2048);
    EXPECT_EQ(s.z, 3072);
}

}
