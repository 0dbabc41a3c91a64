/*
 * Counts bits by halving steps and by parallel sums instead of one bit at a time.
 */
#include "math/math_bits.h"

u32 Bits_CountLeadingZeros(u32 value)
{
    if (value == 0) {
        return 32;
    }
    u32 count = 0;
    // For 1, each step from 16 down to 1 shifts, giving 31.
    for (int step = 16; step > 0; step >>= 1) {
        if ((value >> (32 - step)) == 0) {
            count += step;
            value <<= step;
        }
    }
    return count;
}

u32 Bits_CountOnes(u32 value)
{
    value = (value & 0x55555555) + ((value >> 1) & 0x55555555);
    value = (value & 0x33333333) + ((value >> 2) & 0x33333333);
    value = (value & 0x0F0F0F0F) + ((value >> 4) & 0x0F0F0F0F);
    value += value >> 8;
    value += value >> 16;
    // The folding leaves partial sums in the upper bits; six bits hold the maximum, 32.
    return value & 0x3F;
}
