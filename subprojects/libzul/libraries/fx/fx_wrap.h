#pragma once
// Module-private arithmetic of the fixed-point library: products are exact
// on 64 bits, sums of products wrap as the hardware's do, and shifts are
// arithmetic. Going through u64 keeps every wrap defined behaviour.
#include "zul/types.h"

inline u64 FXi_Prod(s32 a, s32 b)
{
    return static_cast<u64>(static_cast<s64>(a) * b);
}

inline u64 FXi_Prod64(s64 a, s64 b)
{
    return static_cast<u64>(a) * static_cast<u64>(b);
}

inline s64 FXi_Asr(u64 value, int shift)
{
    return static_cast<s64>(value) >> shift;
}

inline s32 FXi_Low32(u64 value)
{
    return static_cast<s32>(static_cast<u32>(value));
}

inline s32 FXi_Low32(s64 value)
{
    return FXi_Low32(static_cast<u64>(value));
}

inline s32 FXi_Add32(s32 a, s32 b)
{
    return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b));
}

inline s32 FXi_Sub32(s32 a, s32 b)
{
    return static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(b));
}

inline s32 FXi_Neg32(s32 a)
{
    return static_cast<s32>(0u - static_cast<u32>(a));
}

// (sum of products) >> 12, truncating, low 32 bits.
inline s32 FXi_Shift12(u64 sum)
{
    return FXi_Low32(FXi_Asr(sum, 12));
}

// (sum of products + 2048) >> 12: rounded to nearest, low 32 bits.
inline s32 FXi_Round12(u64 sum)
{
    return FXi_Low32(FXi_Asr(sum + 2048, 12));
}
