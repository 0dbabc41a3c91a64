/*
 * Computes 20.12 products, quotients and roots by widening operands, then rounding the wider
 * result back. Async calls start a shared unit and the Get calls read it, so no other division or
 * root may start between the two.
 */
#include "fx/fx.h"

#include "fx/fx_wrap.h"

void FX_Init()
{
}

s32 FX_MulTrunc(s32 a, s32 b)
{
    return FXi_Shift12(FXi_Prod(a, b));
}

s32 FX_Mul32x64(s32 a, s64 b)
{
    // The product has 12 + 32 = 44 fraction bits; adding half of 2^32 and dropping 32 bits rounds
    // it to 12.
    return FXi_Low32(FXi_Asr(FXi_Prod64(b, a) + 0x80000000ull, 32));
}

s32 FX_SplitFraction(s32 x, s32 *integerPart)
{
    if (x >= 0) {
        *integerPart = x & 0x7FFFF000;
        return x & 0xFFF;
    }
    u32 magnitude = 0u - static_cast<u32>(x);
    *integerPart = FXi_Neg32(static_cast<s32>(magnitude & 0x7FFFF000u));
    return FXi_Neg32(static_cast<s32>(magnitude & 0xFFFu));
}

void FX_DivAsync(s32 a, s32 b)
{
    DivUnit_Start64By32(static_cast<s64>(static_cast<u64>(static_cast<s64>(a)) << 32), b);
}

void FX_InvAsync(s32 b)
{
    DivUnit_Start64By32(s64{1} << 44, b);
}

s32 FX_GetDivResult()
{
    return FXi_Low32(FXi_Asr(static_cast<u64>(DivUnit_GetQuotient64()) + 0x80000, 20));
}

s64 FX_GetDivResult64()
{
    return DivUnit_GetQuotient64();
}

s32 FX_Div(s32 a, s32 b)
{
    FX_DivAsync(a, b);
    return FX_GetDivResult();
}

s64 FX_Div64(s32 a, s32 b)
{
    FX_DivAsync(a, b);
    return FX_GetDivResult64();
}

s32 FX_Inv(s32 b)
{
    FX_InvAsync(b);
    return FX_GetDivResult();
}

s64 FX_Inv64(s32 b)
{
    FX_InvAsync(b);
    return FX_GetDivResult64();
}

void FX_SqrtAsync(s32 a)
{
    SqrtUnit_Start64(a > 0 ? static_cast<u64>(a) << 32 : 0);
}

void FX_SqrtStoreOperand(s32 a)
{
    SqrtUnit_StoreOperand(a > 0 ? static_cast<u64>(a) << 32 : 0);
}

s32 FX_GetSqrtResult()
{
    // The operand's 44 fraction bits give a root with 22, so 10 are rounded off: 4.0 gives 2^23,
    // then 8192, which is 2.0.
    return static_cast<s32>((SqrtUnit_GetResult() + 512u) >> 10);
}

s32 FX_Sqrt(s32 a)
{
    if (a <= 0) {
        return 0;
    }
    SqrtUnit_Start64(static_cast<u64>(a) << 32);
    return FX_GetSqrtResult();
}

s32 FX_InvSqrt(s32 a)
{
    if (a <= 0) {
        return 0;
    }
    FX_InvAsync(a);
    FX_SqrtAsync(a);
    u64 product = FXi_Prod64(DivUnit_GetQuotient64(), SqrtUnit_GetResult());
    // Uses (1 / a) * sqrt(a) = 1 / sqrt(a); 32 + 22 fraction bits less 42 leaves 12.
    return FXi_Low32(FXi_Asr(product + (u64{1} << 41), 42));
}

s32 FX_DivInt32(s32 a, s32 b)
{
    DivUnit_Start32(static_cast<u32>(a), static_cast<u32>(b));
    return DivUnit_GetQuotient32();
}

s32 FX_ModInt32(s32 a, s32 b)
{
    DivUnit_Start32(static_cast<u32>(a), static_cast<u32>(b));
    return DivUnit_GetRemainder32();
}
