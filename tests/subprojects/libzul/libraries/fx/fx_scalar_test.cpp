/*
 * Checks scalar arithmetic on numbers with 12 fractional bits: products, quotients, roots, and the
 * split into whole and fractional parts. Divisions and roots go through two stateful units, which
 * can be started and read in separate steps. Their operands and results persist between calls, so
 * some tests depend on the order of their statements.
 */
#include "fx/fx.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

struct BinaryCase {
    s32 a;
    s32 b;
    s32 expected;
};

TEST(FxScalar, MulRoundsHalfTowardPlusInfinity)
{
    // Half a unit (2048) is added before the shift: -2048 + 2048 gives 0, while -2049 + 2048 = -1
    // shifts down to -1.
    const BinaryCase cases[] = {
        {2048, 1, 1},
        {-2048, 1, 0},
        {-2049, 1, -1},
        {4096, 4096, 4096},
        {6144, -8192, -12288},
        {3, 3, 0},
        // The product wraps to its low 32 bits after the shift.
        {INT_MAX, INT_MAX, static_cast<s32>(0xFFF00000u)},
    };
    for (const BinaryCase &c : cases) {
        EXPECT_EQ(FX_Mul(c.a, c.b), c.expected) << c.a << " * " << c.b;
    }
}

TEST(FxScalar, MulTruncRoundsTowardMinusInfinity)
{
    // A plain arithmetic shift floors, so even the tiny product -1 becomes -1 rather than 0.
    const BinaryCase cases[] = {
        {2048, 1, 0},
        {-1, 1, -1},
        {-4096, 4097, -4097},
        {12288, 2048, 6144},
    };
    for (const BinaryCase &c : cases) {
        EXPECT_EQ(FX_MulTrunc(c.a, c.b), c.expected) << c.a << " * " << c.b;
    }
}

TEST(FxScalar, Mul32x64RoundsTo2012)
{
    EXPECT_EQ(FX_Mul32x64(4096, s64{1} << 32), 4096);
    // 0x80000000 is 0.5 with 32 fractional bits; 1.5 rounds up to 2, and -1.5 on the next line
    // rounds up to -1.
    EXPECT_EQ(FX_Mul32x64(3, 0x80000000), 2);
    EXPECT_EQ(FX_Mul32x64(-3, 0x80000000), -1);
    EXPECT_EQ(FX_Mul32x64(8192, -(s64{3} << 31)), -12288);
}

TEST(FxScalar, SplitFractionKeepsTheSignInBothParts)
{
    // The two parts add up to x. The cut is toward zero, so -1 splits into 0 and -1, not -4096 and
    // 4095.
    const struct {
        s32 x;
        s32 integer;
        s32 fraction;
    } cases[] = {
        {6144, 4096, 2048},
        {-6144, -4096, -2048},
        {0, 0, 0},
        {-1, 0, -1},
        {0x7FFFFFFF, 0x7FFFF000, 0xFFF},
    };
    for (const auto &c : cases) {
        s32 integer = 12345;
        EXPECT_EQ(FX_SplitFraction(c.x, &integer), c.fraction) << c.x;
        EXPECT_EQ(integer, c.integer) << c.x;
    }
}

TEST(FxScalar, DivisionRoundsToNearest)
{
    const BinaryCase cases[] = {
        {1, 3, 1365},
        {4096, 12288, 1365},
        {-4096, 12288, -1365},
        {8192, 4096, 8192},
        {4096, -3, -5592405},
        {2, 3, 2731},
    };
    for (const BinaryCase &c : cases) {
        EXPECT_EQ(FX_Div(c.a, c.b), c.expected) << c.a << " / " << c.b;
    }
    EXPECT_EQ(FX_Inv(4096), 4096);
    EXPECT_EQ(FX_Inv(-8192), -2048);
    // The 64-bit forms keep 32 fractional bits: a third is 2^32 / 3.
    EXPECT_EQ(FX_Div64(4096, 12288), 1431655765);
    EXPECT_EQ(FX_Inv64(8192), s64{1} << 31);
}

TEST(FxScalar, ZeroDivisorRepeatsThePreviousQuotient)
{
    EXPECT_EQ(FX_Div(8192, 4096), 8192);
    // The zero divisor still loads the operands, as the numerator 4096 << 32 = 2^44 shows below,
    // but leaves the quotient alone.
    EXPECT_EQ(FX_Div(4096, 0), 8192);
    EXPECT_EQ(FX_Inv(0), 8192);
    EXPECT_EQ(DivUnit_Get().numerator, s64{1} << 44);
    EXPECT_EQ(DivUnit_Get().denominator, 0);
}

TEST(FxScalar, AsyncStartAndReadEqualTheCombinedOperation)
{
    FX_DivAsync(1, 3);
    EXPECT_EQ(FX_GetDivResult(), 1365);
    EXPECT_EQ(FX_GetDivResult64(), 1431655765);
    FX_InvAsync(4096);
    // The root unit is separate, so starting it does not disturb the pending division.
    FX_SqrtAsync(8192);
    EXPECT_EQ(FX_GetDivResult(), 4096);
    EXPECT_EQ(FX_GetSqrtResult(), 5793);
}

TEST(FxScalar, SquareRoots)
{
    const struct {
        s32 a;
        s32 root;
        s32 inverseRoot;
    } cases[] = {
        {4096, 4096, 4096},
        {8192, 5793, 2896},
        {16384, 8192, 2048},
        {1, 64, 262144},
        {0, 0, 0},
        {-5, 0, 0},
        {INT_MIN, 0, 0},
        {INT_MAX, 2965821, 6},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FX_Sqrt(c.a), c.root) << c.a;
        EXPECT_EQ(FX_InvSqrt(c.a), c.inverseRoot) << c.a;
    }
}

TEST(FxScalar, SqrtOfNonPositiveStartsTheUnitWithZero)
{
    FX_SqrtAsync(4096);
    FX_SqrtAsync(-4096);
    EXPECT_EQ(SqrtUnit_Get().operand, 0u);
    EXPECT_EQ(FX_GetSqrtResult(), 0);
    // Storing an operand does not start the unit, so the result stays 0.
    FX_SqrtStoreOperand(3);
    EXPECT_EQ(SqrtUnit_Get().operand, u64{3} << 32);
    EXPECT_EQ(SqrtUnit_GetResult(), 0u);
}

TEST(FxScalar, IntegerDivisionTakesOperandsAsUnsigned)
{
    EXPECT_EQ(FX_DivInt32(7, 2), 3);
    EXPECT_EQ(FX_ModInt32(7, 2), 1);
    // -1 is read as 4294967295, whose half is 2147483647 with remainder 1.
    EXPECT_EQ(FX_DivInt32(-1, 2), 2147483647);
    EXPECT_EQ(FX_ModInt32(-1, 2), 1);
    EXPECT_EQ(FX_DivInt32(100, -1), 0);
    EXPECT_EQ(FX_ModInt32(100, -1), 100);
}

}
