#include "game/system/numbers/data_scramble.h"

#include "game/system/numbers/random.h"

namespace {

// The generator's step (Random_NextFromState) taken k at once: state x
// becomes x * kMul[k] + kAdd[k]. Four words are scrambled from four
// states a step apart, so that no word waits on the one before.
constexpr u32 kMul1 = 1103515245u;
constexpr u32 kAdd1 = 24691u;
constexpr u32 kMul2 = kMul1 * kMul1;
constexpr u32 kAdd2 = kAdd1 * kMul1 + kAdd1;
constexpr u32 kMul3 = kMul2 * kMul1;
constexpr u32 kAdd3 = kAdd2 * kMul1 + kAdd1;
constexpr u32 kMul4 = kMul3 * kMul1;
constexpr u32 kAdd4 = kAdd3 * kMul1 + kAdd1;

} // namespace

u32 DataScramble_Encode(u16 *buffer, u32 length, u32 seed)
{
    const u32 words = length / 2;
    u32 i = 0;
    if (words >= 4) {
        u32 s0 = seed * kMul1 + kAdd1;
        u32 s1 = seed * kMul2 + kAdd2;
        u32 s2 = seed * kMul3 + kAdd3;
        u32 s3 = seed * kMul4 + kAdd4;
        for (; i + 4 <= words; i += 4) {
            buffer[i] ^= static_cast<u16>(s0 >> 16);
            buffer[i + 1] ^= static_cast<u16>(s1 >> 16);
            buffer[i + 2] ^= static_cast<u16>(s2 >> 16);
            buffer[i + 3] ^= static_cast<u16>(s3 >> 16);
            seed = s3;
            s0 = s0 * kMul4 + kAdd4;
            s1 = s1 * kMul4 + kAdd4;
            s2 = s2 * kMul4 + kAdd4;
            s3 = s3 * kMul4 + kAdd4;
        }
    }
    for (; i < words; i++) {
        buffer[i] ^= Random_NextFromState(&seed);
    }
    return words;
}

u32 DataScramble_Decode(u16 *buffer, u32 length, u32 seed)
{
    return DataScramble_Encode(buffer, length, seed);
}
