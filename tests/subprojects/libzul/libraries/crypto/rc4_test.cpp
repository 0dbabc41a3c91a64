/*
 * Checks the RC4 code against published keystreams, then its key length rules, its two state
 * layouts and its symmetry. The keystream test reads text vectors through the shared helpers,
 * where a key line applies to all offset lines that follow it. Every comparison starts from a
 * freshly initialised state, because processing advances the state.
 */
#include "crypto/rc4.h"

#include "vector_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// RFC 6229 keystreams: the ciphertext of zeros at each offset.
TEST(Rc4, KeystreamsMatchTheirPublishedValuesAtEveryOffset)
{
    int checked = 0;
    for (const char *name : { "rfc-6229-40.txt", "rfc-6229-56.txt", "rfc-6229-64.txt", "rfc-6229-80.txt",
             "rfc-6229-128.txt" }) {
        std::vector<u8> key;
        u32 offset = 0;
        for (const std::string &line : test::ReadLines(test::VectorPath(name))) {
            if (line.rfind("KEY = ", 0) == 0) {
                key = test::HexBytes(line.substr(6));
            } else if (line.rfind("OFFSET = ", 0) == 0) {
                offset = static_cast<u32>(std::stoul(line.substr(9)));
            } else if (line.rfind("CIPHERTEXT = ", 0) == 0) {
                std::vector<u8> expected = test::HexBytes(line.substr(13));
                Rc4State state;
                Rc4_Init(&state, key.data(), static_cast<u32>(key.size()));
                // The keystream has no way to start at an offset, so it is produced from byte 0
                // and only the tail is compared.
                std::vector<u8> zeros(offset + expected.size(), 0);
                std::vector<u8> out(zeros.size(), 0xAA);
                Rc4_Process(&state, zeros.data(), static_cast<u32>(zeros.size()), out.data());
                EXPECT_EQ(std::vector<u8>(out.begin() + offset, out.end()), expected) << name << " at " << offset;
                checked++;
            }
        }
    }
    // A file that can't be opened yields no lines and so no failures; this count is what catches
    // it.
    EXPECT_EQ(checked, 5 * 36);
}

TEST(Rc4, KeysLongerThanSixteenBytesCountAsTheirFirstSixteen)
{
    u8 key[20];
    for (u8 i = 0; i < 20; i++) {
        // Bytes 16 to 19 come out as 0x40, 0x43, 0x46 and 0x49, so using them would change the
        // state.
        key[i] = static_cast<u8>(0x10 + i * 3);
    }
    Rc4State longKey;
    Rc4State firstSixteen;
    Rc4_Init(&longKey, key, 20);
    Rc4_Init(&firstSixteen, key, 16);
    EXPECT_EQ(std::memcmp(longKey.s, firstSixteen.s, 256), 0);
    EXPECT_EQ(longKey.i, 0);
    EXPECT_EQ(longKey.j, 0);

    Rc4WordState words;
    Rc4_InitWords(&words, key, 20);
    for (int k = 0; k < 256; k++) {
        // The word layout keeps each state byte in the top 8 bits: 0x5A is stored as 0x5A000000.
        EXPECT_EQ(words.s[k], u32 { firstSixteen.s[k] } << 24) << k;
    }
}

TEST(Rc4, AnEmptyKeyIsRefusedAndTheStateKept)
{
    Rc4State state;
    std::memset(&state, 0x5A, sizeof state);
    u8 key[1] = { 1 };
    // The fill of 0x5A shows that a zero length writes nothing to the state.
    Rc4_Init(&state, key, 0);
    EXPECT_EQ(state.i, 0x5A);
    EXPECT_EQ(state.s[0], 0x5A);
}

TEST(Rc4, ProcessingTwiceFromOneKeyRestoresTheData)
{
    const u8 key[8] = { 9, 8, 7, 6, 5, 4, 3, 2 };
    std::vector<u8> data(856);
    for (size_t i = 0; i < data.size(); i++) {
        data[i] = static_cast<u8>(i * 31);
    }
    Rc4State a;
    Rc4State b;
    Rc4_Init(&a, key, 8);
    Rc4_Init(&b, key, 8);
    std::vector<u8> sealed(data.size());
    Rc4_Process(&a, data.data(), static_cast<u32>(data.size()), sealed.data());
    EXPECT_NE(sealed, data);
    // Input and output are the same buffer here, so this also requires that processing works in
    // place.
    Rc4_Process(&b, sealed.data(), static_cast<u32>(sealed.size()), sealed.data());
    EXPECT_EQ(sealed, data);
}

} // namespace
