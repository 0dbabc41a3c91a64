/*
 * Verifies RSA signatures against published vectors and tests the steps underneath: the public
 * operation, the padding strip, the digest parse and the big number arithmetic. Tests on the
 * RsaTest fixture take their memory from a counting heap, which records live blocks and can be
 * told to fail. Results are checked against vector files, hand-made byte blocks or 128-bit integer
 * arithmetic. The last test covers how a thread's own allocator takes precedence over the
 * installed one.
 */
#include "crypto/rsa.h"

#include "crypto/bignum.h"
#include "crypto/crypto_alloc.h"
#include "math/math_sha1.h"
#include "vector_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

// Memory from the C heap, counted, failing from a chosen call on.
struct CountingHeap {
    // Counts every request, failed ones included, so the count of one good run tells how many
    // failure points there are to try.
    static inline int calls = 0;
    static inline int failAt = -1; // the first call that fails; -1 never
    static inline std::set<void *> live;
    static void *Allocate(u32 size)
    {
        // With failAt at 2, calls 0 and 1 succeed and call 2 and all later ones fail. The short
        // circuit skips the increment when failAt is negative, which is why the count is also
        // raised below; no call is counted twice.
        if (failAt >= 0 && calls++ >= failAt) {
            return nullptr;
        }
        if (failAt < 0) {
            calls++;
        }
        void *block = std::malloc(size);
        live.insert(block);
        return block;
    }
    static void Release(void *block)
    {
        live.erase(block);
        std::free(block);
    }
};

// Every test on this fixture is also a leak test: the set of live blocks must be empty before the
// default allocator comes back. A test must therefore free its numbers and contexts itself.
class RsaTest : public testing::Test {
protected:
    void SetUp() override
    {
        CountingHeap::calls = 0;
        CountingHeap::failAt = -1;
        // Blocks leaked by an earlier test are forgotten here, so that they fail only the test
        // that leaked them.
        CountingHeap::live.clear();
        Crypto_SetAllocator(CountingHeap::Allocate, CountingHeap::Release);
    }
    void TearDown() override
    {
        EXPECT_TRUE(CountingHeap::live.empty());
        Crypto_SetAllocator(nullptr, nullptr);
    }
};

struct Pkcs1Example {
    std::vector<u8> modulus;
    std::vector<u8> message;
    std::vector<u8> signature;
};

// Keys 1-6 of the PKCS #1 v1.5 examples: 1,024-bit, e = 65,537.
std::vector<Pkcs1Example> Pkcs1Examples()
{
    std::vector<Pkcs1Example> examples;
    std::vector<u8> modulus;
    std::vector<std::string> lines = test::ReadLines(test::VectorPath("pkcs1v15sign-keys-1-6.txt"));
    // Joins the hex lines from start up to a blank line, a comment line or the end of the file, so
    // a value may span several lines.
    auto readHex = [&](size_t start) {
        std::string hex;
        for (size_t i = start; i < lines.size() && !lines[i].empty() && lines[i][0] != '#'; i++) {
            hex += lines[i];
        }
        return test::HexBytes(hex);
    };
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i].rfind("# Modulus:", 0) == 0) {
            modulus = readHex(i + 1);
        } else if (lines[i].rfind("# Message to be signed:", 0) == 0) {
            // A message opens a new example under the last modulus read; its signature follows
            // later in the file and is filled in then. The modulus is copied, as one key serves
            // many messages.
            examples.push_back({ modulus, readHex(i + 1), {} });
        } else if (lines[i].rfind("# Signature:", 0) == 0 && !examples.empty()) {
            // The check for an empty list matters, because back() on an empty vector is undefined.
            examples.back().signature = readHex(i + 1);
        }
    }
    return examples;
}

TEST_F(RsaTest, EveryPublishedSignatureVerifiesAndFailsWithOneBitFlipped)
{
    std::vector<Pkcs1Example> examples = Pkcs1Examples();
    // The exact count also catches a vector file that was not found, which would leave the loop
    // below with nothing to do.
    ASSERT_EQ(examples.size(), 120u);
    int flip = 0;
    for (Pkcs1Example &example : examples) {
        ASSERT_EQ(example.modulus.size(), RSA_MODULUS_SIZE);
        ASSERT_EQ(example.signature.size(), RSA_MODULUS_SIZE);
        EXPECT_EQ(Rsa_VerifySignature(example.message.data(), static_cast<u32>(example.message.size()),
                      example.signature.data(), example.modulus.data()),
            1);
        // Each example gets another byte and bit: flip 0 changes bit 0 of byte 0, flip 37 changes
        // bit 5 of byte 37. As 37 and 128 share no factor, the 120 examples hit 120 different
        // bytes.
        example.signature[flip % RSA_MODULUS_SIZE] ^= static_cast<u8>(1u << (flip % 8));
        flip += 37;
        EXPECT_EQ(Rsa_VerifySignature(example.message.data(), static_cast<u32>(example.message.size()),
                      example.signature.data(), example.modulus.data()),
            0);
    }
}

// NIST's verification cases of 1,024-bit keys with SHA-1 (e = 3, 17 and
// 65,537), through the public operation, the strip and the parse.
TEST_F(RsaTest, EveryNistCaseGivesItsExpectedResult)
{
    std::vector<u8> modulus;
    std::vector<u8> exponent;
    std::vector<u8> message;
    int passes = 0;
    int failures = 0;
    // Carries the verdict from the signature line to the result line that follows it.
    bool lastValid = false;
    for (const std::string &line : test::ReadLines(test::VectorPath("SigVer15_186-3-mod1024-sha1.rsp"))) {
        if (line.rfind("n = ", 0) == 0) {
            modulus = test::HexBytes(line.substr(4));
        } else if (line.rfind("e = ", 0) == 0) {
            exponent = test::HexBytes(line.substr(4));
        } else if (line.rfind("Msg = ", 0) == 0) {
            message = test::HexBytes(line.substr(6));
        } else if (line.rfind("S = ", 0) == 0) {
            std::vector<u8> signature = test::HexBytes(line.substr(4));
            u32 e = 0;
            for (u8 b : exponent) {
                // Big-endian bytes: 01 00 01 goes through 1 and 0x100 to 0x10001, which is 65,537.
                // Leading zero bytes change nothing, but a value over 32 bits would lose its top.
                e = e << 8 | b;
            }
            // Twice the size of a 1,024-bit result, so the capacity limit plays no part here.
            u8 block[256];
            s32 length = Rsa_PublicOperation(block, sizeof block, signature.data(),
                static_cast<u32>(signature.size()), modulus.data(), static_cast<u32>(modulus.size()), e);
            ASSERT_GT(length, 0);
            const u8 *payload;
            u32 payloadLength;
            const u8 *digest;
            u32 digestLength;
            u8 expected[SHA1_DIGEST_SIZE];
            Sha1_Digest(expected, message.data(), static_cast<u32>(message.size()));
            // The order matters: the payload is set only once the strip succeeds, and the digest
            // only once the parse does. The comparison needs no length check, because the parser
            // refuses digests that are not 20 bytes, as the next test shows for 16.
            bool valid = Rsa_StripBlockType1(block, static_cast<u32>(length), &payload, &payloadLength)
                && Der_ParseDigestInfo(payload, payloadLength, nullptr, nullptr, &digest, &digestLength)
                && std::memcmp(digest, expected, SHA1_DIGEST_SIZE) == 0;
            (valid ? passes : failures)++;
            lastValid = valid;
        } else if (line.rfind("Result = ", 0) == 0) {
            // The prefix is 9 characters long, so line[9] is the first letter of the result, P for
            // a pass.
            EXPECT_EQ(lastValid, line[9] == 'P') << line;
        }
    }
    // Both counts are needed: they rule out an empty file as well as a check that accepts or
    // refuses everything.
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(failures, 15);
}

TEST_F(RsaTest, BlocksAndDigestInfosAreCheckedWhole)
{
    // The block begins with 0x01, without the zero byte that leads a PKCS #1 block, since numbers
    // lose their leading zeros when turned into bytes.
    std::vector<u8> block = { 0x01 };
    block.insert(block.end(), 7, 0xFF);
    block.push_back(0x00);
    block.push_back(0x30);
    const u8 *payload;
    u32 length;
    EXPECT_EQ(Rsa_StripBlockType1(block.data(), static_cast<u32>(block.size()), &payload, &length), 0);
    // Brings the padding from 7 to 100 bytes of 0xFF. Only the padding length changes, so it alone
    // decides between the refusal above and the success below.
    block.insert(block.begin() + 1, 93, 0xFF);
    EXPECT_EQ(Rsa_StripBlockType1(block.data(), static_cast<u32>(block.size()), &payload, &length), 1);
    EXPECT_EQ(length, 1u);

    // SEQUENCE { SEQUENCE { OID (any), NULL }, OCTET STRING (20 bytes) }
    std::vector<u8> info = { 0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02, 0x1A, 0x05, 0x00, 0x04, 0x14 };
    // These 20 bytes complete the lengths given above: 0x21 is 33, made of 11 bytes for the inner
    // sequence and 22 for the octet string with its header.
    for (u8 i = 0; i < 20; i++) {
        info.push_back(i);
    }
    const u8 *digest;
    u32 digestLength;
    EXPECT_EQ(Der_ParseDigestInfo(info.data(), static_cast<u32>(info.size()), nullptr, nullptr, &digest,
                  &digestLength),
        1);
    EXPECT_EQ(digestLength, 20u);
    EXPECT_EQ(digest[19], 19);
    std::vector<u8> otherOid = info;
    otherOid[6] = 0x55; // not SHA-1's identifier: still accepted
    EXPECT_EQ(Der_ParseDigestInfo(otherOid.data(), static_cast<u32>(otherOid.size()), nullptr, nullptr, &digest,
                  &digestLength),
        1);
    std::vector<u8> trailing = info;
    // The outer length still describes 35 bytes while 36 are passed, and bytes left over after the
    // structure are refused.
    trailing.push_back(0);
    EXPECT_EQ(Der_ParseDigestInfo(trailing.data(), static_cast<u32>(trailing.size()), nullptr, nullptr, &digest,
                  &digestLength),
        0);
    std::vector<u8> shortDigest = info;
    // Both lengths are lowered together, 0x1D being 11 + 18, so the encoding stays consistent and
    // only the digest size of 16 can cause the refusal.
    shortDigest[1] = 0x1D;
    shortDigest[14] = 0x10;
    shortDigest.resize(shortDigest.size() - 4);
    EXPECT_EQ(Der_ParseDigestInfo(shortDigest.data(), static_cast<u32>(shortDigest.size()), nullptr, nullptr,
                  &digest, &digestLength),
        0);
    // 0x85 announces five length bytes, here the value 2^32. It does not fit in 32 bits, and
    // keeping only the low bits would read it as 0.
    const u8 longLength[] = { 0x30, 0x85, 1, 0, 0, 0, 0 };
    const u8 *cursor = longLength;
    u32 remaining = sizeof longLength;
    u32 value;
    EXPECT_EQ(Der_ReadHeader(&cursor, &remaining, 0x30, &value), 0);
}

TEST_F(RsaTest, PublicOperationReportsItsLimits)
{
    u8 zeros[128] = {};
    u8 modulus[128];
    std::memset(modulus, 0xC3, sizeof modulus);
    u8 out[128];
    // Zero to any positive power is zero, and zero has no significant bytes, so the returned
    // length is 0 rather than an error code.
    EXPECT_EQ(Rsa_PublicOperation(out, sizeof out, zeros, 128, modulus, 128, 65537), 0);
    EXPECT_EQ(Rsa_VerifyDigest(zeros, zeros, modulus), 0);
    u8 input[128];
    std::memset(input, 0x7E, sizeof input);
    s32 full = Rsa_PublicOperation(out, sizeof out, input, 128, modulus, 128, 65537);
    // Proves that the result really fills 128 bytes; without that, a capacity of 127 might be
    // enough and the next check would mean nothing.
    ASSERT_EQ(full, 128);
    // Errors are negative and distinct: -1 for an output one byte too small, -3 for no output
    // buffer.
    EXPECT_EQ(Rsa_PublicOperation(out, 127, input, 128, modulus, 128, 65537), -1);
    EXPECT_EQ(Rsa_PublicOperation(nullptr, 128, input, 128, modulus, 128, 65537), -3);
}

TEST_F(RsaTest, AnAllocatorThatFailsLeavesNothingAllocatedAndTheCheckFails)
{
    Pkcs1Example example = Pkcs1Examples().front();
    EXPECT_EQ(Rsa_VerifySignature(example.message.data(), static_cast<u32>(example.message.size()),
                  example.signature.data(), example.modulus.data()),
        1);
    // SetUp zeroed the counter, so this is the number of allocations in one complete, successful
    // check.
    int needed = CountingHeap::calls;
    ASSERT_GT(needed, 0);
    // Run n lets n allocations succeed and fails the rest: the first run gets no memory at all,
    // the last lacks just one block. This visits every failure point, as long as each run asks for
    // memory in the same order.
    for (int n = 0; n < needed; n++) {
        CountingHeap::calls = 0;
        CountingHeap::failAt = n;
        EXPECT_EQ(Rsa_VerifySignature(example.message.data(), static_cast<u32>(example.message.size()),
                      example.signature.data(), example.modulus.data()),
            0)
            << n;
        EXPECT_TRUE(CountingHeap::live.empty()) << n;
    }
}

// One line of a^e mod m. For example 5^65537 mod 7: powers of 5 repeat every 6 steps, 65537 leaves
// 5, and 5^5 = 3125 leaves 3.
struct PowerCase {
    u32 a;
    u32 e;
    u32 m;
    u32 expected;
};

TEST_F(RsaTest, SmallPowersTakeBothExponentiations)
{
    // Odd moduli such as 7 and even ones such as 10 and 1000 take different paths. The rows also
    // cover the exponents 0 and 1, and a base equal to zero or larger than the modulus.
    const PowerCase cases[] = {
        { 5, 65537, 7, 3 }, { 9, 1, 7, 2 }, { 0, 0, 7, 0 }, { 3, 0, 7, 1 }, { 7, 17, 10, 7 }, { 123456, 3, 1000, 816 },
        { 2, 65537, 0xFFFFFFFB, 0 },
    };
    BigNumContext *ctx = BigNumContext_New();
    BigNum *a = BigNum_New();
    BigNum *e = BigNum_New();
    BigNum *m = BigNum_New();
    BigNum *r = BigNum_New();
    for (const PowerCase &c : cases) {
        BigNum_SetWord(a, c.a);
        BigNum_SetWord(e, c.e);
        BigNum_SetWord(m, c.m);
        ASSERT_EQ(BigNum_ModExp(r, a, e, m, ctx), 1);
        u64 expected = c.expected;
        if (c.m == 0xFFFFFFFB) {
            // 2^65537 mod p by repeated squaring on 64-bit words.
            u64 x = 2;
            // Sixteen squarings take 2 to 2^65536, and the doubling after the loop gives 2^65537.
            // x stays below 2^32, so its square fits in 64 bits.
            for (int i = 0; i < 16; i++) {
                x = x * x % c.m;
            }
            expected = x * 2 % c.m;
        }
        // Zero is stored with no words in use, so words[0] may be read only when used is not 0.
        EXPECT_EQ(r->used == 0 ? 0 : r->words[0], expected) << c.a << "^" << c.e << " mod " << c.m;
    }
    BigNum_Free(a);
    BigNum_Free(e);
    BigNum_Free(m);
    BigNum_Free(r);
    BigNumContext_Free(ctx);
}

// Writes the value most significant byte first, with shifts from 56 down to 0, and lets the
// library build the number. The caller owns the result and must free it.
BigNum *From64(u64 value)
{
    u8 bytes[8];
    for (int i = 0; i < 8; i++) {
        bytes[i] = static_cast<u8>(value >> (56 - 8 * i));
    }
    return BigNum_FromBytes(bytes, 8, nullptr);
}

// Words are stored least significant first, so the loop starts at the top: words 2 and 1 give 1 <<
// 32 | 2. At most two words fit, and zero, with none in use, gives 0.
u64 To64(const BigNum *n)
{
    u64 value = 0;
    for (s32 i = n->used - 1; i >= 0; i--) {
        value = value << 32 | n->words[i];
    }
    return value;
}

// Square and multiply from the lowest exponent bit; m must not be 0. Both factors stay below 2^64,
// so a product fits in 128 bits. For 3^5 mod 7 the result becomes 3, the base goes 3, 2, 4, and
// the last bit gives 3 * 4 mod 7 = 5.
u64 ReferencePower(u64 a, u64 e, u64 m)
{
    unsigned __int128 result = 1;
    unsigned __int128 base = a % m;
    for (; e != 0; e >>= 1) {
        if ((e & 1) != 0) {
            result = result * base % m;
        }
        base = base * base % m;
    }
    return static_cast<u64>(result);
}

// Two-word moduli, odd (Montgomery) and even (reciprocal), against 128-bit
// arithmetic.
TEST_F(RsaTest, TwoWordPowersMatchWideArithmetic)
{
    // The first and last are odd, the two between even. The third has a single bit set, and the
    // last leaves its top three bits clear, so moduli that don't fill their top word are covered
    // too.
    const u64 moduli[] = { 0xFFFFFFFF00000001ull, 0xFFFFFFFF00000002ull, 0x8000000000000000ull, 0x1234567890ABCDEFull };
    const u64 exponents[] = { 3, 17, 65537, 0xDEADBEEFCAFEull };
    BigNumContext *ctx = BigNumContext_New();
    BigNum *r = BigNum_New();
    for (u64 mv : moduli) {
        for (u64 ev : exponents) {
            BigNum *a = From64(0x0123456789ABCDEFull);
            BigNum *e = From64(ev);
            BigNum *m = From64(mv);
            ASSERT_EQ(BigNum_ModExp(r, a, e, m, ctx), 1);
            EXPECT_EQ(To64(r), ReferencePower(0x0123456789ABCDEFull, ev, mv)) << std::hex << mv << " " << ev;
            BigNum_Free(a);
            BigNum_Free(e);
            BigNum_Free(m);
        }
    }
    BigNum_Free(r);
    BigNumContext_Free(ctx);
}

TEST_F(RsaTest, BytesRoundTripWithoutLeadingZeros)
{
    const u8 bytes[] = { 0, 0, 1 };
    BigNum *n = BigNum_FromBytes(bytes, 3, nullptr);
    ASSERT_NE(n, nullptr);
    // Three input bytes, two of them zero, need a single word, and a single byte comes back.
    EXPECT_EQ(n->used, 1);
    u8 out[4] = { 9, 9, 9, 9 };
    EXPECT_EQ(BigNum_ToBytes(n, out), 1);
    EXPECT_EQ(out[0], 1);
    BigNum_Free(n);
}

TEST_F(RsaTest, DivisionMatchesWideArithmetic)
{
    // (2^96 + 12345) / (2^33 + 7) against 128-bit arithmetic.
    BigNumContext *ctx = BigNumContext_New();
    BigNum *a = BigNum_New();
    BigNum *d = BigNum_New();
    BigNum *q = BigNum_New();
    BigNum *rem = BigNum_New();
    // A new number is zero, so setting bit 96 makes it exactly 2^96, which is more than a 64-bit
    // helper could pass in.
    BigNum_SetBit(a, 96);
    BigNum_AddWord(a, 12345);
    BigNum_SetBit(d, 33);
    BigNum_AddWord(d, 7);
    ASSERT_EQ(BigNum_Divide(q, rem, a, d, ctx), 1);
    unsigned __int128 wideA = (static_cast<unsigned __int128>(1) << 96) + 12345;
    unsigned __int128 wideD = (static_cast<unsigned __int128>(1) << 33) + 7;
    unsigned __int128 wideQ = wideA / wideD;
    unsigned __int128 wideR = wideA % wideD;
    // The quotient is just below 2^63 and the remainder below 2^33 + 7, so two words hold either.
    // A second word that is not in use counts as 0 and is not read.
    u64 gotQ = u64 { q->words[0] } | (q->used > 1 ? u64 { q->words[1] } << 32 : 0);
    u64 gotR = u64 { rem->words[0] } | (rem->used > 1 ? u64 { rem->words[1] } << 32 : 0);
    EXPECT_EQ(gotQ, static_cast<u64>(wideQ));
    EXPECT_EQ(gotR, static_cast<u64>(wideR));
    BigNum zero;
    BigNum_Init(&zero);
    // Division by zero is reported by the return value 0.
    EXPECT_EQ(BigNum_Divide(q, rem, a, &zero, ctx), 0);
    for (BigNum *n : { a, d, q, rem }) {
        BigNum_Free(n);
    }
    BigNumContext_Free(ctx);
}

} // namespace

namespace {

// A thread's own allocator comes before the installed one, only on that
// thread and only while it is set; putting the previous back restores it.
TEST_F(RsaTest, AThreadsOwnAllocatorServesOnlyThatThreadWhileItIsSet)
{
    // Static, because a lambda that becomes a plain function pointer can't capture a local
    // variable.
    static int own = 0;
    const CryptoThreadAllocator mine {
        [](u32 size) {
            own++;
            return std::malloc(size);
        },
        [](void *block) { std::free(block); },
    };
    const CryptoThreadAllocator previous = Crypto_SetThreadAllocator(mine);
    EXPECT_EQ(previous.allocate, nullptr);
    void *block = Crypto_Alloc(64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(CountingHeap::calls, 0);
    // Another thread still takes the installed allocator's memory.
    std::thread other([] { Crypto_Free(Crypto_Alloc(16)); });
    // CountingHeap has no lock, so the main thread allocates nothing until the other thread has
    // ended.
    other.join();
    EXPECT_EQ(CountingHeap::calls, 1);
    // Freed while this thread's pair is still set, so the block goes back through the allocator
    // that made it.
    Crypto_Free(block);
    // Half an allocator is none.
    Crypto_SetThreadAllocator({ mine.allocate, nullptr });
    // The count of own stays at 1 and the installed allocator serves the request, since a pair
    // without a release function is ignored.
    Crypto_Free(Crypto_Alloc(8));
    EXPECT_EQ(own, 1);
    EXPECT_EQ(CountingHeap::calls, 2);
    Crypto_SetThreadAllocator(previous);
    Crypto_Free(Crypto_Alloc(8));
    EXPECT_EQ(CountingHeap::calls, 3);
}

} // namespace
