/*
 * Steps a generator whose constants travel in the context, so MathRand32_Init must run before
 * MathRand32_Next.
 */
#include "math/math_rand.h"

void MathRand32_Init(MathRand32Context *context, u32 seed)
{
    context->state = seed;
    context->multiplier = MATH_RAND32_MULTIPLIER;
    context->increment = MATH_RAND32_INCREMENT;
}

u32 MathRand32_Next(MathRand32Context *context, u32 max)
{
    context->state = context->state * context->multiplier + context->increment;
    const u32 upper = context->state >> 16;
    if (max == 0) {
        return upper;
    }
    // Upper 0x8000 with max 6 gives 3.
    return static_cast<u32>((static_cast<u64>(upper) * max) >> 16);
}
