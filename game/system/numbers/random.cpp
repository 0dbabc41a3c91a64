/*
 * Keeps two independent generators, each with its own global state: one 32-bit word for the linear
 * generator, and 624 words with a read index for the twister. Seeding one does not affect the
 * other.
 */
#include "game/system/numbers/random.h"

#include "game/system/frame/debug_assert.h"

namespace {

constexpr int MT_WORDS = 624;
constexpr int MT_MIDDLE = 397;
constexpr u32 MT_TWIST = 0x9908B0DF;
// An index that neither seeding nor reading can reach, so it marks a twister never seeded.
constexpr int MT_UNSEEDED = MT_WORDS + 1;

u32 g_seed;
u32 g_mtWords[MT_WORDS];
int g_mtIndex = MT_UNSEEDED;

u32 Twist(u32 upper, u32 lower)
{
    u32 y = (upper & 0x80000000u) | (lower & 0x7FFFFFFFu);
    return (y >> 1) ^ ((y & 1) ? MT_TWIST : 0);
}

void RegenerateWords()
{
    int k = 0;
    // Works in place, so the order matters: words 0 to 226 mix in old words 397 to 623, and later
    // ones mix in words already renewed.
    for (; k < MT_WORDS - MT_MIDDLE; k++) {
        g_mtWords[k] = g_mtWords[k + MT_MIDDLE] ^ Twist(g_mtWords[k], g_mtWords[k + 1]);
    }
    for (; k < MT_WORDS - 1; k++) {
        g_mtWords[k] = g_mtWords[k + MT_MIDDLE - MT_WORDS] ^ Twist(g_mtWords[k], g_mtWords[k + 1]);
    }
    g_mtWords[MT_WORDS - 1] = g_mtWords[MT_MIDDLE - 1] ^ Twist(g_mtWords[MT_WORDS - 1], g_mtWords[0]);
    g_mtIndex = 0;
}

}

u32 Random_GetSeed()
{
    return g_seed;
}

u32 Random_SetSeed(u32 seed)
{
    g_seed = seed;
    return seed;
}

u16 Random_NextFromState(u32 *state)
{
    *state = *state * 1103515245u + 24691u;
    return static_cast<u16>(*state >> 16);
}

u16 Random_Next()
{
    return Random_NextFromState(&g_seed);
}

u32 Random_NextAltSeed(u32 value)
{
    return value * 1812433253u + 1u;
}

void RandomMT_Init(u32 seed)
{
    g_mtWords[0] = seed;
    for (int i = 1; i < MT_WORDS; i++) {
        u32 previous = g_mtWords[i - 1];
        g_mtWords[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<u32>(i);
    }
    g_mtIndex = MT_WORDS;
}

u32 RandomMT_Next()
{
    if (g_mtIndex == MT_UNSEEDED) {
        RandomMT_Init(5489);
    }
    if (g_mtIndex >= MT_WORDS) {
        RegenerateWords();
    }
    u32 y = g_mtWords[g_mtIndex++];
    // The mixing changes only the local copy; the stored word stays as the next regeneration needs
    // it.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

u16 Random_Below(u16 n)
{
    if (n == 0) {
        Debug_AssertFailed();
        return 0;
    }
    // For n = 1 no number is drawn, so the sequence does not advance.
    if (n < 2) {
        return 0;
    }
    // For n = 10 the divisor is 6554, and the largest draw, 65535, gives 9.
    const u16 r = static_cast<u16>(Random_Next() / (0xFFFF / n + 1));
    return r < n ? r : static_cast<u16>(n - 1);
}
