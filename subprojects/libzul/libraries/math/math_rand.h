#pragma once
// A 32-bit linear congruential generator: state = state * 1,664,525 +
// 1,013,904,223 (mod 2^32). Each step returns the upper 16 bits of the new
// state, or those bits scaled into [0, max) when max is not 0. Both ends of
// a link that derive a keystream from it must use these constants.
// Sources: math_rand.cpp.
#include "zul/types.h"

struct MathRand32Context {
    u32 state;
    u32 multiplier;
    u32 increment;
};

inline constexpr u32 MATH_RAND32_MULTIPLIER = 1664525;
inline constexpr u32 MATH_RAND32_INCREMENT = 1013904223;

void MathRand32_Init(MathRand32Context *context, u32 seed);
u32 MathRand32_Next(MathRand32Context *context, u32 max);
