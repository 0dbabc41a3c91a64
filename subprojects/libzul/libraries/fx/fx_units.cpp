/*
 * Carries out divisions and square roots in software and keeps operands, results and mode in two
 * process-wide records. The public starts note the mode and hand the operands to shared helpers,
 * which store operands and results; the getters only read the records. No lock guards them, so a
 * start and its reads must not interleave with another caller's.
 */
#include "fx/fx_units.h"

namespace {

DivUnit g_divUnit;
SqrtUnit g_sqrtUnit;

// Signed division truncating toward zero. The one quotient that does not fit
// (the most negative value by -1) wraps instead of trapping.
void DivideSigned(s64 numerator, s64 denominator)
{
    if (denominator == 0) {
        return;
    }
    // Dividing by -1 is negation with remainder 0. Taken here because the division below would
    // overflow, undefined in C++, for the most negative numerator.
    if (denominator == -1) {
        g_divUnit.quotient = static_cast<s64>(0 - static_cast<u64>(numerator));
        g_divUnit.remainder = 0;
        return;
    }
    g_divUnit.quotient = numerator / denominator;
    // The remainder takes the numerator's sign: -7 by 2 leaves quotient -3, remainder -1.
    g_divUnit.remainder = numerator % denominator;
}

void Divide32(u32 numerator, u32 denominator)
{
    // Only the numerator's low half is replaced, while the denominator is overwritten whole, its
    // high half 0.
    u64 wide = static_cast<u64>(g_divUnit.numerator);
    g_divUnit.numerator = static_cast<s64>((wide & 0xFFFFFFFF00000000ull) | numerator);
    g_divUnit.denominator = denominator;
    if (denominator != 0) {
        g_divUnit.quotient = numerator / denominator;
        g_divUnit.remainder = numerator % denominator;
    }
}

void Divide64By32(s64 numerator, s32 denominator)
{
    g_divUnit.numerator = numerator;
    g_divUnit.denominator = denominator;
    DivideSigned(numerator, denominator);
}

void SetMode(DivUnitMode mode)
{
    g_divUnit.control = mode;
}

}

const DivUnit &DivUnit_Get()
{
    return g_divUnit;
}

const SqrtUnit &SqrtUnit_Get()
{
    return g_sqrtUnit;
}

void DivUnit_Start32(u32 numerator, u32 denominator)
{
    SetMode(DIV_UNIT_MODE_32);
    Divide32(numerator, denominator);
}

void DivUnit_Start64By32(s64 numerator, s32 denominator)
{
    SetMode(DIV_UNIT_MODE_64_BY_32);
    Divide64By32(numerator, denominator);
}

void DivUnit_Start64(s64 numerator, s64 denominator)
{
    SetMode(DIV_UNIT_MODE_64);
    g_divUnit.numerator = numerator;
    g_divUnit.denominator = denominator;
    DivideSigned(numerator, denominator);
}

void DivUnit_SetOperands32(u32 numerator, u32 denominator)
{
    Divide32(numerator, denominator);
}

void DivUnit_SetOperands64By32(s64 numerator, s32 denominator)
{
    Divide64By32(numerator, denominator);
}

void DivUnit_Wait()
{
}

s64 DivUnit_GetQuotient64()
{
    return g_divUnit.quotient;
}

s32 DivUnit_GetQuotient32()
{
    // Low half only: an unsigned quotient of 0xFFFFFFFF reads as -1 here but as 4294967295 through
    // the 64-bit getter.
    return static_cast<s32>(static_cast<u32>(g_divUnit.quotient));
}

s64 DivUnit_GetRemainder64()
{
    return g_divUnit.remainder;
}

s32 DivUnit_GetRemainder32()
{
    return static_cast<s32>(static_cast<u32>(g_divUnit.remainder));
}

// Two operand bits per step, most significant pair first; rest and trial
// need 34 bits, so they are kept in 64.
u32 SqrtUnit_IntegerRoot(u64 operand)
{
    u64 root = 0;
    u64 rest = 0;
    for (int shift = 62; shift >= 0; shift -= 2) {
        rest = (rest << 2) | ((operand >> shift) & 3);
        // Appending a 1 bit to root r adds (2r + 1)^2 - (2r)^2 = 4r + 1 to its square. For operand
        // 10 the last two steps see rest 2 against 1, then 6 against 5, giving root 3.
        u64 trial = (root << 2) | 1;
        root <<= 1;
        if (rest >= trial) {
            rest -= trial;
            root |= 1;
        }
    }
    return static_cast<u32>(root);
}

void SqrtUnit_Start32(u32 operand)
{
    g_sqrtUnit.control = 0;
    g_sqrtUnit.operand = (g_sqrtUnit.operand & 0xFFFFFFFF00000000ull) | operand;
    // The root is of the new low half alone, whatever the operand's high half still holds.
    g_sqrtUnit.result = SqrtUnit_IntegerRoot(operand);
}

void SqrtUnit_Start64(u64 operand)
{
    g_sqrtUnit.control = 1;
    SqrtUnit_SetOperand64(operand);
}

void SqrtUnit_SetOperand64(u64 operand)
{
    g_sqrtUnit.operand = operand;
    g_sqrtUnit.result = SqrtUnit_IntegerRoot(operand);
}

// The result stays that of the previous root until another start.
void SqrtUnit_StoreOperand(u64 operand)
{
    g_sqrtUnit.operand = operand;
}

void SqrtUnit_Wait()
{
}

u32 SqrtUnit_GetResult()
{
    return g_sqrtUnit.result;
}
