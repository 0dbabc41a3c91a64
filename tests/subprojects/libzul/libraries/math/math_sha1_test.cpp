/*
 * Checks SHA-1 in its one-call form and as Init, Update and Final over a context. Known digests
 * cover the padding and a long message, and other tests look into the context for its start state,
 * its bit counter and its wiping. Digests are compared as lower-case hex text, so a failure prints
 * readable values.
 */
#include "math/math_sha1.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string Hex(const u8 *bytes, size_t length)
{
    std::string text;
    // Two hex digits and the terminator that snprintf writes.
    char pair[3];
    for (size_t i = 0; i < length; i++) {
        std::snprintf(pair, sizeof(pair), "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

std::string DigestOf(const std::string &message)
{
    u8 digest[SHA1_DIGEST_SIZE];
    Sha1_Digest(digest, message.data(), static_cast<u32>(message.size()));
    return Hex(digest, sizeof(digest));
}

// Published test vectors, chosen for the padding: empty, short, exactly 56
// bytes (the length no longer fits the first block), exactly 64 bytes and
// two full blocks.
TEST(Sha1, StandardVectors)
{
    const struct {
        std::string message;
        const char *digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(128, 'a'), "ad5b3fdbcb526778c2839d2f151ea753995e26a0"},
        {"The quick brown fox jumps over the lazy dog",
         "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DigestOf(c.message), c.digest) << c.message.size() << " bytes";
    }
}

// Each update adds 1000 bytes, or 15 blocks and 40 bytes, so most calls begin with a partly filled
// block.
TEST(Sha1, MillionAs)
{
    std::string block(1000, 'a');
    Sha1Context context;
    Sha1_Init(&context);
    for (int i = 0; i < 1000; i++) {
        Sha1_Update(&context, block.data(), static_cast<u32>(block.size()));
    }
    u8 digest[SHA1_DIGEST_SIZE];
    Sha1_Final(&context, digest);
    EXPECT_EQ(Hex(digest, sizeof(digest)), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha1, PiecewiseUpdatesEqualOneCall)
{
    std::string message;
    for (int i = 0; i < 300; i++) {
        // The byte values repeat only after 256 steps, so blocks that were lost or swapped would
        // change the digest.
        message += static_cast<char>(i * 7 + 3);
    }
    const std::string whole = DigestOf(message);
    // Sizes just below, at and just above the 64-byte block try the buffering at its edges.
    for (size_t piece : {1u, 3u, 63u, 64u, 65u, 100u}) {
        Sha1Context context;
        Sha1_Init(&context);
        for (size_t at = 0; at < message.size(); at += piece) {
            // Shortens the last piece: pieces of 65 leave 300 - 260 = 40 bytes.
            size_t n = std::min(piece, message.size() - at);
            Sha1_Update(&context, message.data() + at, static_cast<u32>(n));
        }
        u8 digest[SHA1_DIGEST_SIZE];
        Sha1_Final(&context, digest);
        EXPECT_EQ(Hex(digest, sizeof(digest)), whole) << "pieces of " << piece;
    }
}

TEST(Sha1, InitClearsAndFinalWipesTheContext)
{
    Sha1Context context;
    // Garbage first, so that the zeros checked below must come from Sha1_Init.
    std::memset(&context, 0xAB, sizeof(context));
    Sha1_Init(&context);
    EXPECT_EQ(context.state[0], 0x67452301u);
    EXPECT_EQ(context.state[4], 0xC3D2E1F0u);
    EXPECT_EQ(context.bitCount[0], 0u);
    EXPECT_EQ(context.bitCount[1], 0u);
    EXPECT_EQ(context.block[63], 0);

    Sha1_Update(&context, "abc", 3);
    EXPECT_EQ(context.bitCount[0], 24u);
    u8 digest[SHA1_DIGEST_SIZE];
    Sha1_Final(&context, digest);
    Sha1Context zero;
    std::memset(&zero, 0, sizeof(zero));
    // Final leaves the whole context zero, start state included, so it needs a new Init before it
    // can hash again.
    EXPECT_EQ(std::memcmp(&context, &zero, sizeof(zero)), 0);
}

TEST(Sha1, BitCountCarriesIntoTheHighWord)
{
    Sha1Context context;
    Sha1_Init(&context);
    // Eight bits short of 2^32: one more byte wraps the low word to 0 and carries 1 into the high
    // word.
    context.bitCount[0] = 0xFFFFFFF8;
    u8 byte = 0;
    Sha1_Update(&context, &byte, 1);
    EXPECT_EQ(context.bitCount[0], 0u);
    EXPECT_EQ(context.bitCount[1], 1u);
}

TEST(Sha1, SetBlockHookReturnsThePreviousValue)
{
    // The hook value outlives the test, so the first one is kept and put back by the last call.
    u32 first = Sha1_SetBlockHook(5);
    EXPECT_EQ(Sha1_SetBlockHook(9), 5u);
    EXPECT_EQ(Sha1_SetBlockHook(first), 9u);
}

}
