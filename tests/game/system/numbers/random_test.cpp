/*
 * Checks two generators against fixed sequences: a linear congruential one, run from a global seed
 * or from a caller's own state, and a Mersenne Twister seeded separately. The seed of the first is
 * its whole state, so saving and restoring it replays the values that followed.
 */
#include "game/system/numbers/random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, LinearCongruentialSequenceFromZero)
{
    Random_SetSeed(0);
    // Each value is the top 16 bits of the new state: 24691 is below 65536, so the first value is
    // 0.
    const struct {
        u16 value;
        u32 state;
    } steps[] = {
        {0, 24691}, {0xE97E, 3917380458u}, {21105, 1383151765}, {12720, 833674724},
        {36418, 2386711175u},
    };
    for (const auto &step : steps) {
        EXPECT_EQ(Random_Next(), step.value);
        EXPECT_EQ(Random_GetSeed(), step.state);
    }
}

TEST(Random, SavedSeedReplaysTheSequence)
{
    EXPECT_EQ(Random_SetSeed(0xCAFEF00D), 0xCAFEF00Du);
    u32 saved = Random_GetSeed();
    u16 first[4];
    for (u16 &value : first) {
        value = Random_Next();
    }
    Random_SetSeed(saved);
    for (u16 value : first) {
        EXPECT_EQ(Random_Next(), value);
    }
}

TEST(Random, CallerHeldStateLeavesTheGlobalAlone)
{
    Random_SetSeed(77);
    u32 state = 0;
    EXPECT_EQ(Random_NextFromState(&state), 0);
    EXPECT_EQ(Random_NextFromState(&state), 0xE97E);
    EXPECT_EQ(state, 3917380458u);
    EXPECT_EQ(Random_GetSeed(), 77u);
}

TEST(Random, AltSeedChains)
{
    // Each step is seed * 1812433253 + 1, cut to 32 bits, so 0 gives 1 and 1 gives 1812433254.
    EXPECT_EQ(Random_NextAltSeed(0), 1u);
    EXPECT_EQ(Random_NextAltSeed(1), 1812433254u);
    EXPECT_EQ(Random_NextAltSeed(1812433254u), 1900727103u);
}

// The reference generator's published outputs; the 10,000th output of the
// default seed is the figure the C++ standard gives for std::mt19937.
TEST(RandomMT, ReferenceSequences)
{
    RandomMT_Init(5489);
    const u32 defaultSeed[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
    for (u32 expected : defaultSeed) {
        EXPECT_EQ(RandomMT_Next(), expected);
    }
    // Seeding again restarts the sequence, so the five values read above do not count towards the
    // 10,000.
    RandomMT_Init(5489);
    u32 value = 0;
    for (int i = 0; i < 10000; i++) {
        value = RandomMT_Next();
    }
    EXPECT_EQ(value, 4123659995u);

    RandomMT_Init(1);
    EXPECT_EQ(RandomMT_Next(), 1791095845u);
    EXPECT_EQ(RandomMT_Next(), 4282876139u);
    EXPECT_EQ(RandomMT_Next(), 3093770124u);
}

}
