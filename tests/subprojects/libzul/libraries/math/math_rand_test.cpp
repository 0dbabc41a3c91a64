// The generator's sequence from a known seed, the scaling by max and the
// wrap of the state at 2^32.
#include "math/math_rand.h"

#include <gtest/gtest.h>

namespace {

TEST(MathRand32, StepsFromSeedAndReturnsUpperBits)
{
    MathRand32Context context;
    MathRand32_Init(&context, 0);
    // 0 * a + c, then c * a + c mod 2^32.
    EXPECT_EQ(MathRand32_Next(&context, 0), 1013904223u >> 16);
    EXPECT_EQ(context.state, 1013904223u);
    EXPECT_EQ(MathRand32_Next(&context, 0), 1196435762u >> 16);
    EXPECT_EQ(context.state, 1196435762u);
}

// Drawing from the two contexts in turn also shows that neither disturbs the other.
TEST(MathRand32, SameSeedGivesSameSequence)
{
    MathRand32Context a;
    MathRand32Context b;
    MathRand32_Init(&a, 0x1235);
    MathRand32_Init(&b, 0x1235);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(MathRand32_Next(&a, 0), MathRand32_Next(&b, 0));
    }
}

TEST(MathRand32, MaxScalesIntoRange)
{
    struct Case {
        u32 seed;
        u32 max;
    };
    const Case cases[] = { { 0, 1 }, { 7, 6 }, { 0xFFFFFFFF, 100 }, { 12345, 0x10000 }, { 99, 0xFFFFFFFF } };
    for (const Case &c : cases) {
        MathRand32Context scaled;
        MathRand32Context plain;
        MathRand32_Init(&scaled, c.seed);
        MathRand32_Init(&plain, c.seed);
        const u32 value = MathRand32_Next(&scaled, c.max);
        const u32 upper = MathRand32_Next(&plain, 0);
        EXPECT_LT(value, c.max);
        // The 16-bit upper value is scaled as upper * max / 65536, so it stays below max: max 1
        // always gives 0, and 0x10000 returns upper unchanged. The product needs 64 bits once max
        // is large.
        EXPECT_EQ(value, static_cast<u32>((static_cast<u64>(upper) * c.max) >> 16));
    }
}

}
