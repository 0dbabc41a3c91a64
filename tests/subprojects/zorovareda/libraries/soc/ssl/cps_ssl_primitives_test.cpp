// The SSL client's hashes, RC4 and modular exponentiation against their
// standards' vectors and against each other.
#include "ssl_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace ssltest;

// Checks the digests, the stream cipher and the big-number exponentiation by calling them
// directly, with no socket or server. Raw output becomes lower-case hex, high nibble first, so it
// can be compared with published strings. The one-shot digest helpers run init, update and final
// on a fresh context, and the context-copy test uses them again as its reference. Where no
// published value is at hand, two routes to the same result are compared: split against whole,
// plain against Montgomery, the client against the test's own big numbers.
std::string Hex(const u8 *p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; i++) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

std::string Md5Of(const std::string &text)
{
    CpsMd5Context c;
    u8 out[16];
    CPSi_Md5Init(&c);
    CPSi_Md5Update(&c, text.data(), u32(text.size()));
    CPSi_Md5Final(&c, out);
    return Hex(out, 16);
}

std::string Sha1Of(const std::string &text)
{
    CpsSha1Context c;
    u8 out[20];
    CPSi_Sha1Init(&c);
    CPSi_Sha1Update(&c, text.data(), u32(text.size()));
    CPSi_Sha1Final(&c, out);
    return Hex(out, 20);
}

TEST(CpsSslPrimitives, HashesGiveTheStandardDigests)
{
    struct Case {
        std::string text, md5, sha1;
    };
    // The 1000-byte text covers repeated blocks: 15 blocks of 64 bytes take 960, and the last 40
    // are left for the final call to pad.
    const Case cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { std::string(1000, 'a'), "cabe45dcc9ae5b66ba86600cca6b8ba8", "291e9a6c66994949b57ba5e650361e98fc36b1ba" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Md5Of(c.text), c.md5) << c.text.size();
        EXPECT_EQ(Sha1Of(c.text), c.sha1) << c.text.size();
    }
}

TEST(CpsSslPrimitives, ACopiedContextFinishesLikeItsOriginal)
{
    std::string text(150, 'q');
    CpsMd5Context md5;
    CpsSha1Context sha;
    CPSi_Md5Init(&md5);
    CPSi_Sha1Init(&sha);
    // 70 bytes leave one 64-byte block hashed and 6 bytes waiting in the context, so a copy is
    // right only if it carries both the running digest and the partial block.
    CPSi_Md5Update(&md5, text.data(), 70);
    CPSi_Sha1Update(&sha, text.data(), 70);
    CpsMd5Context md5Copy;
    CpsSha1Context shaCopy;
    std::memcpy(&md5Copy, &md5, sizeof md5);
    std::memcpy(&shaCopy, &sha, sizeof sha);
    CPSi_Md5Update(&md5, text.data() + 70, 80);
    CPSi_Md5Update(&md5Copy, text.data() + 70, 80);
    CPSi_Sha1Update(&sha, text.data() + 70, 80);
    CPSi_Sha1Update(&shaCopy, text.data() + 70, 80);
    u8 a[20], b[20];
    CPSi_Md5Final(&md5, a);
    CPSi_Md5Final(&md5Copy, b);
    EXPECT_EQ(Hex(a, 16), Hex(b, 16));
    EXPECT_EQ(Hex(a, 16), Md5Of(text));
    // The buffers are reused from the MD5 half; all 20 bytes are overwritten before they are
    // compared.
    CPSi_Sha1Final(&sha, a);
    CPSi_Sha1Final(&shaCopy, b);
    EXPECT_EQ(Hex(a, 20), Hex(b, 20));
    EXPECT_EQ(Hex(a, 20), Sha1Of(text));
}

TEST(CpsSslPrimitives, Rc4GivesTheStandardKeystreamAndUndoesItself)
{
    struct Case {
        Bytes key;
        std::string stream; // the first 16 keystream bytes
    };
    const Case cases[] = {
        { { 1, 2, 3, 4, 5 }, "b2396305f03dc027ccc3524a0a1118a8" },
        { { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 }, "9ac7cc9a609d1ef7b2932899cde41b97" },
    };
    for (const Case &c : cases) {
        CpsRc4State state;
        CPSi_Rc4Init(&state, c.key.data(), u32(c.key.size()));
        // Encrypting zeros leaves the bare keystream in the buffer, which is what the vectors
        // list.
        u8 buffer[16] = {};
        CPSi_Rc4Crypt(&state, buffer, 16);
        EXPECT_EQ(Hex(buffer, 16), c.stream);
    }
    u8 data[300];
    for (int i = 0; i < 300; i++) {
        data[i] = u8(i * 13);
    }
    u8 copy[300];
    std::memcpy(copy, data, sizeof data);
    const u8 key[16] = { 9, 8, 7 };
    CpsRc4State a, b;
    CPSi_Rc4Init(&a, key, 16);
    CPSi_Rc4Init(&b, key, 16);
    // One state encrypts in pieces of 100 and 200 bytes and the other decrypts all 300 at once.
    // They match only if the cipher keeps its position between calls.
    CPSi_Rc4Crypt(&a, copy, 100);
    CPSi_Rc4Crypt(&a, copy + 100, 200);
    // Without this check a cipher that changed nothing would also pass the round trip below.
    EXPECT_NE(std::memcmp(copy, data, 300), 0);
    CPSi_Rc4Crypt(&b, copy, 300);
    EXPECT_EQ(std::memcmp(copy, data, 300), 0);
}

TEST(CpsSslPrimitives, ModularExponentiationAgreesInBothForms)
{
    UseProcessHeap();
    const u32 n = 8;
    std::mt19937_64 rng(5);
    for (int round = 0; round < 20; round++) {
        // Numbers are arrays of 16-bit words, lowest word first. Only the lower 4 of the 8 words
        // get random values, so the rest stay zero and the code meets operands shorter than their
        // arrays.
        u16 base[n] = {}, exponent[n] = {}, modulus[n] = {}, plain[n] = {}, mont[n] = {};
        for (u32 i = 0; i < n / 2; i++) {
            modulus[i] = u16(rng());
            base[i] = u16(rng());
            exponent[i] = u16(rng());
        }
        // Montgomery reduction needs an odd modulus; the top bit set in word 3 keeps it at a full
        // 64 bits.
        modulus[0] |= 1;
        modulus[n / 2 - 1] |= 0x8000;
        ASSERT_EQ(CPSi_BnModExp(plain, base, exponent, n, modulus), 1);
        ASSERT_EQ(CPSi_BnModExpMont(mont, base, exponent, n, modulus), 1);
        EXPECT_EQ(std::memcmp(plain, mont, sizeof plain), 0) << round;
        // Exponent 1 reduces the base; a base of 0 gives 0.
        u16 one[n] = { 1 }, zero[n] = {}, out[n], reduced[n];
        ASSERT_EQ(CPSi_BnModExp(out, base, one, n, modulus), 1);
        // The reference numbers take big-endian bytes, so the words are written from 3 down to 0,
        // high byte first.
        Num b(Bytes { u8(base[3] >> 8), u8(base[3]), u8(base[2] >> 8), u8(base[2]), u8(base[1] >> 8), u8(base[1]),
            u8(base[0] >> 8), u8(base[0]) });
        Num m(Bytes { u8(modulus[3] >> 8), u8(modulus[3]), u8(modulus[2] >> 8), u8(modulus[2]), u8(modulus[1] >> 8),
            u8(modulus[1]), u8(modulus[0] >> 8), u8(modulus[0]) });
        Ctx ctx;
        Num r;
        BigNum_Mod(&r.n, &b.n, &m.n, ctx.c);
        Bytes rb = r.ToBytes(8);
        for (u32 i = 0; i < 4; i++) {
            // Turns the bytes back into words: i = 0 joins rb[6] and rb[7] into the lowest word, i
            // = 3 joins rb[0] and rb[1].
            reduced[i] = u16(rb[7 - 2 * i - 1] << 8 | rb[7 - 2 * i]);
        }
        for (u32 i = 4; i < n; i++) {
            reduced[i] = 0;
        }
        EXPECT_EQ(std::memcmp(out, reduced, sizeof out), 0);
        ASSERT_EQ(CPSi_BnModExp(out, zero, exponent, n, modulus), 1);
        EXPECT_EQ(std::memcmp(out, zero, sizeof out), 0);
    }
    u16 zero[n] = {}, out[n] = { 7 };
    // A zero modulus is refused with 0 and the output is left alone; the 7 is there to show a
    // stray write.
    EXPECT_EQ(CPSi_BnModExp(out, zero, zero, n, zero), 0);
    EXPECT_EQ(out[0], 7);
}

} // namespace
