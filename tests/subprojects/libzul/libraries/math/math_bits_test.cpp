/*
 * Checks the two bit-counting functions against tables of input and expected result.
 */
#include "math/math_bits.h"

#include <gtest/gtest.h>

namespace {

// Zero has no set bit and gives the full width, 32. 0x8000 and 0xFFFF both give 16, since only the
// highest set bit counts.
TEST(Bits, CountLeadingZeros)
{
    const u32 cases[][2] = {
        {0, 32}, {1, 31}, {2, 30}, {0x8000, 16}, {0xFFFF, 16}, {0x10000, 15},
        {0x7FFFFFFF, 1}, {0x80000000, 0}, {0xFFFFFFFF, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Bits_CountLeadingZeros(c[0]), c[1]) << c[0];
    }
}

TEST(Bits, CountOnes)
{
    const u32 cases[][2] = {
        {0, 0}, {1, 1}, {0xFFFFFFFF, 32}, {0x80000001, 2}, {0x55555555, 16}, {0x0F0F00FF, 16},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Bits_CountOnes(c[0]), c[1]) << c[0];
    }
}

}
