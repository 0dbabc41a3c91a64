#include "mi/mi_lz77.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "support/lz77_encoder.h"
#include "support/mixed_bytes.h"

namespace {

using Bytes = std::vector<u8>;

Bytes Stream(u32 size, bool extended, const Bytes &body)
{
    Bytes stream = test::Lz77Header(size, extended);
    stream.insert(stream.end(), body.begin(), body.end());
    return stream;
}

// Decodes into a buffer of exactly the declared size, so that the address
// sanitizer catches any byte read or written outside the two buffers.
s32 Decode(const Bytes &stream, Bytes &out)
{
    s32 size = MI_GetLz77DecompressedSize(stream.data(), static_cast<u32>(stream.size()));
    out.assign(size > 0 ? size : 0, 0xEE);
    return MI_DecompressLz77(stream.data(), static_cast<u32>(stream.size()), out.data(),
                             static_cast<u32>(out.size()));
}

Bytes Repeat(u8 byte, size_t count)
{
    return Bytes(count, byte);
}

struct DecodeCase {
    const char *name;
    Bytes stream;
    Bytes output;
};

TEST(MiLz77, DecodesHandMadeStreams)
{
    Bytes abc_abc = {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a'};
    // 512 groups of eight literals, then a reference to the first 3 bytes.
    Bytes far;
    Bytes farBody;
    for (int i = 0; i < 4096; i++) {
        if (i % 8 == 0) {
            farBody.push_back(0x00);
        }
        far.push_back(static_cast<u8>(i * 13 + i / 256));
        farBody.push_back(far.back());
    }
    far.insert(far.end(), far.begin(), far.begin() + 3);
    farBody.insert(farBody.end(), {0x80, 0x0F, 0xFF});
    const DecodeCase cases[] = {
        {"size 0 reads no flag byte", Stream(0, false, {}), {}},
        {"distance 1 repeats the last byte", Stream(4, false, {0x40, 0x41, 0x00, 0x00}),
         {0x41, 0x41, 0x41, 0x41}},
        {"overlapping copy of a period of 3", Stream(10, false, {0x10, 'a', 'b', 'c', 0x40, 0x02}),
         abc_abc},
        {"standard maximum length 18", Stream(19, false, {0x40, 7, 0xF0, 0x00}), Repeat(7, 19)},
        {"maximum distance 4096", Stream(4099, false, farBody), far},
        {"extended two-byte reference", Stream(4, true, {0x40, 9, 0x20, 0x00}), Repeat(9, 4)},
        {"extended three-byte reference of 272", Stream(273, true, {0x40, 'x', 0x0F, 0xF0, 0x00}),
         Repeat('x', 273)},
        {"extended four-byte reference of 273", Stream(274, true, {0x40, 'y', 0x10, 0x00, 0x00, 0x00}),
         Repeat('y', 274)},
        {"extended four-byte reference of 65808",
         Stream(65809, true, {0x40, 'z', 0x1F, 0xFF, 0xF0, 0x00}), Repeat('z', 65809)},
        {"the last group stops at the declared size",
         Stream(3, false, {0x1F, 'a', 'b', 'c', 0xFF, 0xFF}), {'a', 'b', 'c'}},
        {"a reference longer than what remains is cut",
         Stream(5, false, {0x40, 'k', 0xF0, 0x00}), Repeat('k', 5)},
    };
    for (const DecodeCase &c : cases) {
        Bytes out;
        EXPECT_EQ(Decode(c.stream, out), static_cast<s32>(c.output.size())) << c.name;
        EXPECT_EQ(out, c.output) << c.name;
    }
}

// A long reference that leaves only a few bytes of room, followed by
// literals in the same group, with plenty of input behind: the literals must
// not be moved in wider pieces than the room left.
TEST(MiLz77, LongReferenceNearTheEndLeavesNoOverrun)
{
    const u8 head[] = {0x40, 'a', 0x10, 0x00, 0x80, 0x00, '1', '2', '3', '4', '5', '6'};
    Bytes body(sizeof head + 64, 0xCC);
    std::copy_n(head, sizeof head, body.begin());
    Bytes expected(288, 'a');
    std::copy_n("123456", 6, expected.end() - 6);
    Bytes out;
    EXPECT_EQ(Decode(Stream(288, true, body), out), 288);
    EXPECT_EQ(out, expected);
}

TEST(MiLz77, ReportsTheHeaderSize)
{
    Bytes header = test::Lz77Header(0xABCDEF, true);
    EXPECT_EQ(MI_GetLz77DecompressedSize(header.data(), 4), 0xABCDEF);
    EXPECT_EQ(MI_GetLz77DecompressedSize(header.data(), 3), MI_LZ77_ERROR);
}

// The densest streams of each encoding reach their claim within the bound;
// a claim past the bound of the same bytes cannot be decoded.
TEST(MiLz77, TheDecodableSizeBoundsWhatTheBytesCanGive)
{
    Bytes standard = {0x7F, 5};
    Bytes extended = {0x7F, 6};
    for (int i = 0; i < 7; i++) {
        standard.insert(standard.end(), {0xF0, 0x00});
        extended.insert(extended.end(), {0x1F, 0xFF, 0xF0, 0x00});
    }
    const DecodeCase cases[] = {
        {"standard, a literal and seven references of 18", Stream(1 + 7 * 18, false, standard), {}},
        {"extended, a literal and seven references of 65808", Stream(1 + 7 * 65808, true, extended), {}},
        {"extended, one three-byte reference", Stream(273, true, {0x40, 'x', 0x0F, 0xF0, 0x00}), {}},
    };
    for (const DecodeCase &c : cases) {
        const u32 claim = static_cast<u32>(MI_GetLz77DecompressedSize(c.stream.data(), 4));
        const u32 bound = MI_GetLz77DecodableSize(c.stream.data(), static_cast<u32>(c.stream.size()));
        EXPECT_LE(claim, bound) << c.name;
        Bytes out;
        EXPECT_EQ(Decode(c.stream, out), static_cast<s32>(claim)) << c.name;
        Bytes lying = c.stream;
        lying[1] = static_cast<u8>(bound + 1);
        lying[2] = static_cast<u8>((bound + 1) >> 8);
        lying[3] = static_cast<u8>((bound + 1) >> 16);
        EXPECT_EQ(Decode(lying, out), MI_LZ77_ERROR) << c.name;
    }
    const Bytes header = test::Lz77Header(0x50FFFF, false);
    EXPECT_EQ(MI_GetLz77DecodableSize(header.data(), 4), 0u);
    EXPECT_EQ(MI_GetLz77DecodableSize(header.data(), 3), 0u);
    const Bytes big(0x10000, 0x11);
    EXPECT_EQ(MI_GetLz77DecodableSize(big.data(), static_cast<u32>(big.size())), 0xFFFFFFu);
}

TEST(MiLz77, RejectsStreamsThatLieOrEndEarly)
{
    const DecodeCase cases[] = {
        {"no header", {0x10, 0x04, 0x00}, {}},
        {"no flag byte", Stream(4, false, {}), {}},
        {"literal missing", Stream(4, false, {0x00, 'a', 'b'}), {}},
        {"reference cut after one byte", Stream(4, false, {0x40, 'a', 0x00}), {}},
        {"extended three-byte reference cut", Stream(300, true, {0x40, 'a', 0x0F, 0xF0}), {}},
        {"extended four-byte reference cut", Stream(300, true, {0x40, 'a', 0x10, 0x00, 0x00}), {}},
        {"reference as the first item", Stream(3, false, {0x80, 0x00, 0x00}), {}},
        {"reference before the start", Stream(8, false, {0x20, 'a', 'b', 0x00, 0x02}), {}},
        {"declared size the input cannot give", Stream(0xFFFFFF, false, {0x40, 'a', 0xF0, 0x00}),
         {}},
    };
    for (const DecodeCase &c : cases) {
        Bytes out;
        EXPECT_EQ(Decode(c.stream, out), MI_LZ77_ERROR) << c.name;
    }
}

TEST(MiLz77, RejectsADestinationSmallerThanTheDeclaredSize)
{
    Bytes stream = Stream(4, false, {0x40, 0x41, 0x00, 0x00});
    Bytes out(3, 0xEE);
    EXPECT_EQ(MI_DecompressLz77(stream.data(), static_cast<u32>(stream.size()), out.data(), 3),
              MI_LZ77_ERROR);
    EXPECT_EQ(out, Bytes(3, 0xEE));
    Bytes larger(16, 0xEE);
    EXPECT_EQ(MI_DecompressLz77(stream.data(), static_cast<u32>(stream.size()), larger.data(), 16),
              4);
    EXPECT_EQ(larger[4], 0xEE);
}

TEST(MiLz77, EveryTruncationOfAStreamFails)
{
    for (bool extended : {false, true}) {
        Bytes data = test::MixedBytes(3000, 7);
        Bytes stream = test::EncodeLz77(data, extended);
        for (size_t keep = 0; keep < stream.size(); keep++) {
            Bytes cut(stream.begin(), stream.begin() + keep);
            Bytes out;
            ASSERT_EQ(Decode(cut, out), MI_LZ77_ERROR) << keep << " of " << stream.size();
        }
        Bytes out;
        EXPECT_EQ(Decode(stream, out), 3000);
        EXPECT_EQ(out, data);
    }
}

// Noise after a valid header, and valid streams with bytes changed, must
// end in either a full decode or failure, never touching memory outside the
// two buffers.
TEST(MiLz77, DamagedStreamsStayInsideTheirBuffers)
{
    u32 state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 24691u;
        return state >> 16;
    };
    for (int round = 0; round < 400; round++) {
        Bytes body(1 + next() % 700);
        for (u8 &byte : body) {
            byte = static_cast<u8>(next());
        }
        Bytes stream = Stream(1 + next() % 3000, round % 2 == 1, body);
        Bytes out;
        s32 result = Decode(stream, out);
        EXPECT_TRUE(result == MI_LZ77_ERROR || result == static_cast<s32>(out.size())) << round;
    }
    for (bool extended : {false, true}) {
        const Bytes valid = test::EncodeLz77(test::MixedBytes(5000, 3), extended);
        for (int round = 0; round < 300; round++) {
            Bytes stream = valid;
            for (int flips = 0; flips < 1 + round % 4; flips++) {
                stream[4 + next() % (stream.size() - 4)] ^= static_cast<u8>(1 + next() % 255);
            }
            Bytes out;
            s32 result = Decode(stream, out);
            EXPECT_TRUE(result == MI_LZ77_ERROR || result == 5000) << round;
        }
    }
}

// Random standard streams built item by item beside their output, with
// short distances and every length, so that references of one distance
// follow each other at every phase, and literals and other distances come
// between them.
TEST(MiLz77, ShortDistancesAtEveryLengthAndPhase)
{
    u32 state = 99;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 40; round++) {
        Bytes expected;
        Bytes body;
        while (expected.size() < 6000) {
            u8 flags = 0;
            size_t flagAt = body.size();
            body.push_back(0);
            for (int item = 0; item < 8; item++) {
                u32 distance = next() % 4 == 0 ? 1 + next() % 40 : 1 + next() % 8;
                if (next() % 5 == 0 || distance > expected.size()) {
                    body.push_back(static_cast<u8>(next()));
                    expected.push_back(body.back());
                    continue;
                }
                u32 length = 3 + next() % 16;
                flags |= static_cast<u8>(0x80 >> item);
                body.push_back(static_cast<u8>(((length - 3) << 4) | ((distance - 1) >> 8)));
                body.push_back(static_cast<u8>(distance - 1));
                for (u32 i = 0; i < length; i++) {
                    expected.push_back(expected[expected.size() - distance]);
                }
            }
            body[flagAt] = flags;
        }
        Bytes out;
        ASSERT_EQ(Decode(Stream(static_cast<u32>(expected.size()), false, body), out),
                  static_cast<s32>(expected.size()))
            << round;
        ASSERT_EQ(out, expected) << round;
    }
}

TEST(MiLz77, RoundTrips)
{
    Bytes periodic;
    for (int i = 0; i < 5000; i++) {
        periodic.push_back(static_cast<u8>("abcdefghi"[i % (2 + (i / 500) % 8)]));
    }
    const struct {
        const char *name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"one byte", {42}},
        {"seven bytes", {1, 2, 3, 4, 5, 6, 7}},
        {"eight bytes", Repeat(3, 8)},
        {"nine bytes", Repeat(3, 9)},
        {"periods of 2 to 9", periodic},
        {"a long run", Repeat(0, 200000)},
        {"mixed", test::MixedBytes(300000, 1)},
        {"mixed, short", test::MixedBytes(777, 2)},
    };
    for (const auto &c : cases) {
        for (bool extended : {false, true}) {
            Bytes stream = test::EncodeLz77(c.data, extended);
            Bytes out;
            ASSERT_EQ(Decode(stream, out), static_cast<s32>(c.data.size()))
                << c.name << (extended ? ", extended" : "");
            EXPECT_EQ(out, c.data) << c.name << (extended ? ", extended" : "");
        }
    }
}

}
