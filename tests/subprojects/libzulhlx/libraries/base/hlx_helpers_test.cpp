// The library's helpers: both generators, the calendar arithmetic, the
// key/value status texts (a value that does not fit its buffer is refused)
// and the base64 variant.
#include "base/hlx_date.h"
#include "base/hlx_random.h"
#include "base/hlx_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// From seed 0 the first state is just the added constant, 0x269EC3. The result is the state's
// upper half, so the 64-bit generator starts with 0 and the 32-bit one with 0x26. A limit of 0
// asks for the full range.
TEST(HlxRandom, TheGeneratorsFollowTheirRecurrence)
{
    HlxRand64 rand64;
    HLXi_Rand64Init(&rand64, 0);
    EXPECT_EQ(HLXi_Rand64Next(&rand64, 0), 0u) << "the upper half of 0x269EC3";
    EXPECT_EQ(HLXi_Rand64Next(&rand64, 0), 0x7188D00Cu);
    EXPECT_EQ(HLXi_Rand64Next(&rand64, 0), 0x0AF528D3u);
    HlxRand32 rand32;
    HLXi_Rand32Init(&rand32, 12345);
    for (int i = 0; i < 1000; i++) {
        EXPECT_LT(HLXi_Rand32Next(&rand32, 1000), 1000u);
    }
    HLXi_Rand32Init(&rand32, 0);
    EXPECT_EQ(HLXi_Rand32Next(&rand32, 0), 0x26u) << "the upper 16 bits of 0x269EC3";

    HLXi_ResetRandomForTests();
    std::set<u32> full;
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(HLX_GetRandom(1), 0u);
        full.insert(HLX_GetRandom(0));
        EXPECT_LT(HLX_GetRandom(6), 6u);
    }
    // Two equal values among 64 random 32-bit draws are very unlikely, so the bound leaves room
    // for chance yet fails if a limit of 0 gave one fixed value.
    EXPECT_GT(full.size(), 60u) << "full 32-bit values";
}

TEST(HlxDate, DaysCountFromTheFirstOfJanuary2000)
{
    // A day up to 31 is accepted in any month, so 31 February 2001 counts as 366 + 31 + 30 = 427,
    // the same as 3 March. The weekday is checked for its range of 0 to 6 but does not affect the
    // count.
    const struct {
        RtcDate date;
        s32 days;
    } cases[] = {
        { { 0, 1, 1, 6 }, 0 },
        { { 0, 3, 1, 3 }, 60 },
        { { 1, 1, 1, 1 }, 366 },
        { { 1, 2, 31, 0 }, 427 },
        { { 1, 3, 3, 6 }, 427 },
        { { 4, 3, 1, 1 }, 1521 },
        { { 99, 12, 31, 4 }, 36524 },
        { { 100, 1, 1, 0 }, -1 },
        { { 0, 0, 1, 0 }, -1 },
        { { 0, 13, 1, 0 }, -1 },
        { { 0, 1, 0, 0 }, -1 },
        { { 0, 1, 32, 0 }, -1 },
        { { 0, 1, 1, 7 }, -1 },
        { { -1, 1, 1, 0 }, -1 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HLXi_DateToDays(&c.date), c.days)
            << c.date.year << "-" << c.date.month << "-" << c.date.day << " w" << c.date.weekday;
    }
    const RtcDate second { 0, 1, 2, 0 };
    const RtcTime time { 0, 0, 1 };
    EXPECT_EQ(HLXi_DateTimeToSeconds(&second, &time), 86401);
    // Month 0 makes the date invalid, and the -1 must come through instead of being multiplied
    // into seconds.
    const RtcDate bad { 0, 0, 2, 0 };
    EXPECT_EQ(HLXi_DateTimeToSeconds(&bad, &time), -1);
}

TEST(HlxKeyValue, TextsAreBuiltAndSearchedByDelimiter)
{
    char text[HLX_KEY_VALUE_TEXT_MAX];
    // The return value is the length of the whole text, so the append gives 4 + 5 = 9.
    EXPECT_EQ(HLX_FormatKeyValue("a", "1", text, '/'), 4);
    EXPECT_EQ(HLX_AppendKeyValue("b", "22", text, '/'), 9);
    EXPECT_STREQ(text, "/a/1/b/22");
    char value[8];
    // The capacity includes the terminator: "22" fits in 3 bytes but not in 2. An empty key finds
    // nothing.
    const struct {
        const char *key;
        u32 capacity;
        s32 length;
        const char *value;
    } cases[] = {
        { "b", sizeof value, 2, "22" },
        { "a", sizeof value, 1, "1" },
        { "c", sizeof value, -1, nullptr },
        { "b", 3, 2, "22" },
        { "b", 2, -1, nullptr }, // the value and its terminator do not fit
        { "", sizeof value, -1, nullptr },
    };
    for (const auto &c : cases) {
        std::memset(value, 'x', sizeof value);
        EXPECT_EQ(HLX_FindKeyValue(c.key, value, c.capacity, text, '/'), c.length) << c.key << " " << c.capacity;
        if (c.value != nullptr) {
            EXPECT_STREQ(value, c.value);
        } else {
            // Looks at the last byte the call was allowed to write, index 7 for a capacity of 8
            // and index 1 for 2. The fill from before the call must still be there.
            EXPECT_EQ(value[c.capacity - 1 < sizeof value ? c.capacity - 1 : 0], 'x') << "nothing written";
        }
    }
    EXPECT_EQ(HLX_FindKeyValue("b", nullptr, 8, text, '/'), -1);
    // A remote text's long value against a small buffer.
    const std::string remote = "/status/" + std::string(5000, 'v');
    char small[16];
    EXPECT_EQ(HLX_FindKeyValue("status", small, sizeof small, remote.c_str(), '/'), -1);

    // A text at the limit is cut, terminated within it.
    const std::string longValue(HLX_KEY_VALUE_TEXT_MAX, 'z');
    // The limit counts the terminator, so the text is at most one character shorter than it.
    EXPECT_EQ(HLX_FormatKeyValue("k", longValue.c_str(), text, '/'), static_cast<s32>(HLX_KEY_VALUE_TEXT_MAX - 1));
    EXPECT_EQ(std::strlen(text), HLX_KEY_VALUE_TEXT_MAX - 1);
    // The text is already full, so the append adds nothing and returns the same length.
    EXPECT_EQ(HLX_AppendKeyValue("m", "1", text, '/'), static_cast<s32>(HLX_KEY_VALUE_TEXT_MAX - 1));
}

TEST(HlxBase64, TheVariantRoundTripsWithItsOwnCharacters)
{
    const u8 data[] = { 0xFB, 0xFF, 0xBF, 0x00, 0x10 };
    char text[16];
    // With no output buffer the call only reports the size needed: 5 bytes make two groups of 4
    // characters.
    EXPECT_EQ(HLX_Base64Encode(data, 5, nullptr, 0), 8);
    EXPECT_EQ(HLX_Base64Encode(data, 5, text, 7), -1);
    ASSERT_EQ(HLX_Base64Encode(data, 5, text, sizeof text), 8);
    // The first three bytes split into 62, 63, 62, 63, which shows '.' and '-' in those places.
    // The last two give A, B, A and one '*' as padding.
    EXPECT_EQ(std::string(text, 8), ".-.-ABA*");
    u8 back[8] {};
    // Eight characters stand for 6 bytes, less one for the padding.
    EXPECT_EQ(HLX_Base64Decode(text, 8, nullptr, 0), 5);
    EXPECT_EQ(HLX_Base64Decode(text, 8, back, 4), -1);
    ASSERT_EQ(HLX_Base64Decode(text, 8, back, sizeof back), 5);
    EXPECT_EQ(std::memcmp(back, data, 5), 0);
    EXPECT_EQ(HLX_Base64Decode(text, 7, back, sizeof back), -1) << "not a multiple of 4";
    // '+' and '/' belong to standard base64 and are refused here, not read as 62 and 63.
    EXPECT_EQ(HLX_Base64Decode("ab+/", 4, back, sizeof back), -1) << "not of the alphabet";
    const u16 wide[] = { 'a', 'b', 0, 'c' };
    // Counting stops at the first zero unit, so the 'c' behind it is left out.
    EXPECT_EQ(HLX_WideStrLen(wide), 2u);
}

} // namespace
