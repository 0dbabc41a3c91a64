/*
 * Checks the models of the division and square root units that the fixed-point functions run on.
 * Start calls set the mode and operands and compute a result, operand-only calls keep the mode,
 * and SqrtUnit_StoreOperand computes nothing. State carries over from one call to the next, so
 * tests load known values before checking what a later call preserves.
 */
#include "fx/fx_units.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(FxUnits, Start32KeepsTheNumeratorsHighWord)
{
    DivUnit_Start64(s64{0x12345678} << 32, 1);
    // Only the low word of the numerator is replaced, so 0x12345678 stays above it. The division
    // itself uses the low word as unsigned: 0xFFFFFFFF / 16 = 0x0FFFFFFF, remainder 15.
    DivUnit_Start32(0xFFFFFFFF, 16);
    const DivUnit &unit = DivUnit_Get();
    EXPECT_EQ(unit.control, DIV_UNIT_MODE_32);
    EXPECT_EQ(unit.numerator, static_cast<s64>(0x12345678FFFFFFFFull));
    EXPECT_EQ(unit.denominator, 16);
    EXPECT_EQ(unit.quotient, 0x0FFFFFFF);
    EXPECT_EQ(unit.remainder, 15);
}

TEST(FxUnits, Start64By32SignExtendsAndTruncatesTowardZero)
{
    DivUnit_Start64By32(-7, -2);
    const DivUnit &unit = DivUnit_Get();
    EXPECT_EQ(unit.control, DIV_UNIT_MODE_64_BY_32);
    EXPECT_EQ(unit.denominator, -2);
    EXPECT_EQ(DivUnit_GetQuotient64(), 3);
    // The remainder takes the numerator's sign: -7 = 3 * -2 - 1. Below, 7 = -3 * -2 + 1.
    EXPECT_EQ(DivUnit_GetRemainder64(), -1);
    DivUnit_Start64By32(7, -2);
    EXPECT_EQ(DivUnit_GetQuotient32(), -3);
    EXPECT_EQ(DivUnit_GetRemainder32(), 1);
}

TEST(FxUnits, Start64DividesSigned)
{
    DivUnit_Start64(s64{1} << 56, 14);
    EXPECT_EQ(DivUnit_Get().control, DIV_UNIT_MODE_64);
    EXPECT_EQ(DivUnit_GetQuotient64(), 5146971002709138);
    EXPECT_EQ(DivUnit_GetRemainder64(), 4);
}

TEST(FxUnits, OperandOnlyFormsLeaveControlUnchanged)
{
    DivUnit_Start64(100, 7);
    // The operands change and a new quotient appears, 100 / 8 = 12, though the mode remains that
    // of the earlier Start64.
    DivUnit_SetOperands32(100, 8);
    EXPECT_EQ(DivUnit_Get().control, DIV_UNIT_MODE_64);
    EXPECT_EQ(DivUnit_GetQuotient32(), 12);
    DivUnit_SetOperands64By32(-100, 8);
    EXPECT_EQ(DivUnit_Get().control, DIV_UNIT_MODE_64);
    EXPECT_EQ(DivUnit_GetQuotient32(), -12);
    EXPECT_EQ(DivUnit_GetRemainder32(), -4);
}

TEST(FxUnits, ZeroDenominatorKeepsQuotientAndRemainder)
{
    DivUnit_Start64(17, 5);
    // Each of the three modes is tried with a zero divisor; 17 / 5 = 3 remainder 2 must survive
    // them, while the numerator is still updated.
    DivUnit_Start32(1, 0);
    DivUnit_Start64By32(1, 0);
    DivUnit_Start64(1, 0);
    EXPECT_EQ(DivUnit_GetQuotient64(), 3);
    EXPECT_EQ(DivUnit_GetRemainder64(), 2);
    EXPECT_EQ(DivUnit_Get().numerator, 1);
}

// The one quotient that does not fit wraps instead of trapping the process.
TEST(FxUnits, OverflowingQuotientWraps)
{
    // The true quotient is 2^63, one above LLONG_MAX.
    DivUnit_Start64(LLONG_MIN, -1);
    EXPECT_EQ(DivUnit_GetQuotient64(), LLONG_MIN);
    EXPECT_EQ(DivUnit_GetRemainder64(), 0);
    DivUnit_Start64By32(LLONG_MIN, -1);
    EXPECT_EQ(DivUnit_GetQuotient64(), LLONG_MIN);
}

TEST(FxUnits, IntegerRootIsTheLargestWhoseSquareFits)
{
    // 0xFFFFFFFF gives 0xFFFF because 0x10000 squared is already one larger. The case one below
    // the largest square needs exact 64-bit arithmetic, as rounding to a double would lose the
    // difference.
    const struct {
        u64 operand;
        u32 root;
    } cases[] = {
        {0, 0},
        {1, 1},
        {3, 1},
        {4, 2},
        {56, 7},
        {0xFFFFFFFF, 0xFFFF},
        {u64{0xFFFFFFFF} * 0xFFFFFFFF, 0xFFFFFFFF},
        {u64{0xFFFFFFFF} * 0xFFFFFFFF - 1, 0xFFFFFFFE},
        {~u64{0}, 0xFFFFFFFF},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SqrtUnit_IntegerRoot(c.operand), c.root) << c.operand;
    }
}

TEST(FxUnits, SqrtStartsSetControlAndOperand)
{
    SqrtUnit_Start64(u64{7} << 40);
    EXPECT_EQ(SqrtUnit_Get().control, 1);
    // Only the low word is written, so 7 << 40 stays in the operand, yet the 32-bit mode ignores
    // it and returns the root of 81.
    SqrtUnit_Start32(81);
    EXPECT_EQ(SqrtUnit_Get().control, 0);
    EXPECT_EQ(SqrtUnit_Get().operand, (u64{7} << 40) | 81);
    EXPECT_EQ(SqrtUnit_GetResult(), 9u);
    SqrtUnit_SetOperand64(144);
    EXPECT_EQ(SqrtUnit_Get().control, 0);
    EXPECT_EQ(SqrtUnit_GetResult(), 12u);
    // Without a start the old root stays; computing would have given 100.
    SqrtUnit_StoreOperand(10000);
    EXPECT_EQ(SqrtUnit_GetResult(), 12u);
}

}
