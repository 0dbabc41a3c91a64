#pragma once
// Scalar fixed-point arithmetic. a and b are 20.12 unless said otherwise;
// results keep the low 32 bits (overflow wraps, nothing saturates).
// Division and square roots go through the process-wide units of
// fx_units.h, so a zero divisor yields what the previous division left.
#include "fx/fx_types.h"
#include "fx/fx_units.h"

void FX_Init();

// Rounded: (a * b + 2048) >> 12. Inline, as the geometry engine runs it
// dozens of times per matrix command.
inline s32 FX_Mul(s32 a, s32 b)
{
    return static_cast<s32>(static_cast<u32>((static_cast<s64>(a) * b + 2048) >> 12));
}

s32 FX_MulTrunc(s32 a, s32 b);  // (a * b) >> 12
s32 FX_Mul32x64(s32 a, s64 b);  // a 20.12 times b 32.32, rounded to 20.12
// Both parts carry the sign of x and add up to x; returns the fraction.
s32 FX_SplitFraction(s32 x, s32 *integerPart);

void FX_DivAsync(s32 a, s32 b);
void FX_InvAsync(s32 b);
s32 FX_GetDivResult();    // the quotient rounded from 32.32 to 20.12
s64 FX_GetDivResult64();  // the quotient in 32.32
s32 FX_Div(s32 a, s32 b);
s64 FX_Div64(s32 a, s32 b);
s32 FX_Inv(s32 b);
s64 FX_Inv64(s32 b);

// Arguments of 0 and below count as 0.
void FX_SqrtAsync(s32 a);
void FX_SqrtStoreOperand(s32 a);
s32 FX_GetSqrtResult();
s32 FX_Sqrt(s32 a);
s32 FX_InvSqrt(s32 a);

// Integer division of the operands taken as unsigned 32-bit numbers.
s32 FX_DivInt32(s32 a, s32 b);
s32 FX_ModInt32(s32 a, s32 b);
