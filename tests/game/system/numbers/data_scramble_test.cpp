/*
 * Checks that the scrambler XORs a buffer, one 16-bit word at a time, with the random generator's
 * output from a given seed, so that the same seed undoes it. Lengths are given in bytes, results
 * count whole words, and the generator's global seed is not touched.
 */
#include "game/system/numbers/data_scramble.h"

#include <gtest/gtest.h>

#include "game/system/numbers/random.h"

#include <vector>

namespace {

TEST(DataScramble, XorsEachWordWithTheKeystream)
{
    u16 words[3] = {0, 0, 0xFFFF};
    // Five bytes hold two whole words, so the third stays 0xFFFF; the zero words come out as the
    // bare keystream.
    EXPECT_EQ(DataScramble_Encode(words, 5, 0x12345678), 2u);
    EXPECT_EQ(words[0], 0x0B71);
    EXPECT_EQ(words[1], 0x84EA);
    EXPECT_EQ(words[2], 0xFFFF);
}

// The keystream is the generator's, word after word, for every length.
TEST(DataScramble, TheKeystreamIsTheGeneratorsRunFromTheSeed)
{
    for (u32 words = 0; words <= 70; words++) {
        std::vector<u16> buffer(words, 0x5A5A);
        EXPECT_EQ(DataScramble_Encode(buffer.data(), 2 * words, 0xC0FFEE + words), words);
        u32 state = 0xC0FFEE + words;
        for (u32 i = 0; i < words; i++) {
            ASSERT_EQ(buffer[i], 0x5A5A ^ Random_NextFromState(&state)) << words << " " << i;
        }
    }
}

TEST(DataScramble, OddLastByteIsKept)
{
    // The buffer is passed as u16, so it needs two-byte alignment. Byte 4 is the odd one and byte
    // 5 lies past the length.
    alignas(2) u8 bytes[6] = {1, 2, 3, 4, 5, 0xAA};
    DataScramble_Encode(reinterpret_cast<u16 *>(bytes), 5, 0x12345678);
    EXPECT_NE(bytes[0] | (bytes[1] << 8), 0x0201);
    EXPECT_NE(bytes[2] | (bytes[3] << 8), 0x0403);
    EXPECT_EQ(bytes[4], 5);
    EXPECT_EQ(bytes[5], 0xAA);
}

TEST(DataScramble, DecodeRestoresAndLeavesTheGlobalSeedAlone)
{
    Random_SetSeed(99);
    u16 words[64];
    for (int i = 0; i < 64; i++) {
        words[i] = static_cast<u16>(i * 1000);
    }
    DataScramble_Encode(words, sizeof(words), 0xBEEF);
    EXPECT_NE(words[10], 10000);
    EXPECT_EQ(DataScramble_Decode(words, sizeof(words), 0xBEEF), 64u);
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(words[i], i * 1000);
    }
    EXPECT_EQ(Random_GetSeed(), 99u);
}

}
