/*
 * Converts between Shift JIS bytes and UTF-16 units in both directions and checks results, lengths
 * and bytes. The counts passed by pointer work both ways: they go in as capacity and source length
 * and come back as what was written and consumed, so they have to be set again before another
 * call. ToUtf16 wraps this for the decoding cases, while the encoder is tried on single units and
 * on whole strings. A round trip over SJIS_ENCODE_RANGES ties the two directions together.
 */
#include "strings/sjis.h"

#include "strings/sjis_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<u16> ToUtf16(const std::vector<u8> &bytes, s32 capacity, s32 *result, s32 *consumed,
    SjisFallback fallback = nullptr)
{
    // A negative capacity is passed on as it is, with 64 units of room behind it, so such sources
    // must stay short. The extra unit otherwise gives even capacity 0 a real output pointer.
    std::vector<u16> out(capacity < 0 ? 64 : capacity + 1, 0xEEEE);
    s32 count = capacity;
    s32 length = static_cast<s32>(bytes.size());
    *result = Sjis_ToUtf16(out.data(), &count, bytes.data(), &length, fallback);
    *consumed = length;
    // The count now holds the units written, so this cuts off the filler.
    out.resize(count);
    return out;
}

TEST(Sjis, DecodesEachByteClass)
{
    s32 result;
    s32 consumed;
    EXPECT_EQ(ToUtf16({ 0x82, 0xA0 }, -1, &result, &consumed), (std::vector<u16> { 0x3042 }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ToUtf16({ 0xB1 }, -1, &result, &consumed), (std::vector<u16> { 0xFF71 }));
    // 0x7F has no form: decoding stops there, reports it and keeps the unit already written.
    EXPECT_EQ(ToUtf16({ 0x41, 0x7F }, -1, &result, &consumed), (std::vector<u16> { 0x41 }));
    EXPECT_EQ(result, SJIS_RESULT_NO_FORM);
    // No room is not an error: the result is 0 and nothing is consumed.
    EXPECT_TRUE(ToUtf16({ 0x82, 0xA0 }, 0, &result, &consumed).empty());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(consumed, 0);
    // A lead byte at the end of the source is an incomplete character.
    EXPECT_EQ(ToUtf16({ 0x41, 0x82 }, -1, &result, &consumed), (std::vector<u16> { 0x41 }));
    EXPECT_EQ(result, SJIS_RESULT_NO_FORM);
    EXPECT_EQ(Sjis_ToUtf16(nullptr, nullptr, nullptr, nullptr, nullptr), SJIS_RESULT_NO_SOURCE);
}

TEST(Sjis, EncodesTheTableTheUserAreaAndTheLookAlikes)
{
    struct Case {
        u16 unit;
        std::vector<u8> bytes;
    };
    // The user area starts at F0 40 and its second byte skips 0x7F: 0xE03F is 63 places on, which
    // would be 0x7F, and so becomes 0x80. Ten lead bytes of 188 characters make 1880 units, so
    // 0xE757 is the last one, at F9 FC.
    const Case cases[] = {
        { 0x3042, { 0x82, 0xA0 } }, { 0x00AB, { 0x81, 0xE1 } }, { 0xE000, { 0xF0, 0x40 } },
        { 0xE03F, { 0xF0, 0x80 } }, { 0xE757, { 0xF9, 0xFC } }, { 0x0041, { 0x41 } }, { 0xFF71, { 0xB1 } },
        // The IBM extension rows win over the NEC-selected ones.
        { 0x2170, { 0xFA, 0x40 } },
    };
    for (const Case &c : cases) {
        u8 out[2] = {};
        s32 n = Sjis_Utf16CharToSjis(out, c.unit);
        ASSERT_EQ(n, static_cast<s32>(c.bytes.size())) << std::hex << c.unit;
        EXPECT_EQ(std::vector<u8>(out, out + n), c.bytes) << std::hex << c.unit;
    }
    // 0xE758 lies just past the user area. A unit without a form gives -1, apart from the 0 that
    // the terminating unit gives below.
    for (u16 none : { 0x0080, 0x2016, 0x2212, 0x301C, 0xE758, 0x00A5 }) {
        u8 out[2];
        EXPECT_EQ(Sjis_Utf16CharToSjis(out, none), -1) << std::hex << none;
    }
    u8 out[2];
    EXPECT_EQ(Sjis_Utf16CharToSjis(out, 0), 0);
}

// Every unit with a form comes back from its bytes, the look-alikes aside.
TEST(Sjis, EveryEncodedUnitDecodesBackToItself)
{
    // These encode to the bytes of a similar character, so decoding gives that other unit. The
    // comparison below works both ways: a listed unit that did come back as itself would fail too.
    const u16 lookAlikes[] = { 0x00AB, 0x00AF, 0x00B5, 0x00B7, 0x00B8, 0x00BB, 0x3094 };
    int checked = 0;
    for (const SjisEncodeRange &range : SJIS_ENCODE_RANGES) {
        // The counter is wider than a unit, so a range that ends at 0xFFFF would still end the
        // loop.
        for (u32 unit = range.first; unit <= range.last; unit++) {
            u8 bytes[2];
            s32 n = Sjis_Utf16CharToSjis(bytes, static_cast<u16>(unit));
            if (n <= 0) {
                continue;
            }
            bool lookAlike = std::find(std::begin(lookAlikes), std::end(lookAlikes), unit) != std::end(lookAlikes);
            u16 back = 0;
            s32 count = 1;
            s32 length = n;
            ASSERT_EQ(Sjis_ToUtf16(&back, &count, bytes, &length, nullptr), 0) << std::hex << unit;
            EXPECT_EQ(back == unit, !lookAlike) << std::hex << unit;
            checked++;
        }
    }
    // Keeps the test from passing on a table that is empty or mostly skipped.
    EXPECT_GT(checked, 7000);
}

TEST(Sjis, CapacityNeverTakesPartOfACharacter)
{
    const u16 text[] = { 0x41, 0x3042, 0x42, 0 };
    u8 out[4] = { 0xEE, 0xEE, 0xEE, 0xEE };
    // 0x41 takes one of the two bytes and 0x3042 needs two, so conversion ends with one byte
    // written and one unit consumed.
    s32 capacity = 2;
    s32 length = 3;
    EXPECT_EQ(Sjis_FromUtf16(out, &capacity, text, &length, nullptr), 0);
    EXPECT_EQ(capacity, 1);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(out[1], 0xEE);
}

// Stands in for a unit without a form: it supplies one unit and claims one source unit, so
// conversion goes on behind it. Here 0x2212 turns into a single '?' byte between 'A' and 'B'.
s32 Question(u16 *out, s32 *outCount, const void *, s32 *sourceCount)
{
    out[0] = '?';
    *outCount = 1;
    *sourceCount = 1;
    return 0;
}

// A non-zero return ends the conversion and becomes its result; what was written before, here the
// 'A', still counts.
s32 Stop(u16 *, s32 *, const void *, s32 *)
{
    return 9;
}

TEST(Sjis, AFallbacksResultsArePassedOn)
{
    const u16 text[] = { 0x41, 0x2212, 0x42, 0 };
    u8 out[8];
    s32 capacity = 8;
    s32 length = -1;
    EXPECT_EQ(Sjis_FromUtf16(out, &capacity, text, &length, Question), 0);
    EXPECT_EQ(capacity, 3);
    EXPECT_EQ(std::vector<u8>(out, out + 3), (std::vector<u8> { 'A', '?', 'B' }));
    capacity = 8;
    length = -1;
    EXPECT_EQ(Sjis_FromUtf16(out, &capacity, text, &length, Stop), 9);
    EXPECT_EQ(capacity, 1);
}

} // namespace
