/*
 * Checks the string, bit set and byte order helpers on edge cases: bounds, empty input and
 * embedded zeros.
 */
#include "strings/cstr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CStr, ComparisonsAndCopies)
{
    EXPECT_LT(CStr_Compare("a", "b"), 0);
    // Bytes compare as signed: 0xE0 is -32, below 'A' at 65.
    EXPECT_LT(CStr_Compare("x\xE0", "xA"), 0);
    EXPECT_NE(CStr_CompareBytes("ab\0x", "ab\0y", 4), 0);
    EXPECT_EQ(CStr_CompareBytes("ab", "ac", 0), 0);
    char one[1] = { 'z' };
    // The return value is the full source length, so 5 against a size of 1 reveals the cut.
    EXPECT_EQ(CStr_CopyBounded(one, "hello", 1), 5);
    EXPECT_EQ(one[0], '\0');
    char padded[6];
    EXPECT_EQ(CStr_CopyPadded(padded, "ab", 6), 2);
    EXPECT_EQ(std::string(padded, 6), std::string("ab\0\0\0\0", 6));
    EXPECT_EQ(CStr_Find("", ""), nullptr);
    const char *text = "find the needle";
    EXPECT_EQ(CStr_Find(text, ""), text);
    EXPECT_EQ(CStr_Find(text, "needle"), text + 9);
    EXPECT_EQ(CStr_ComparePrefix("needle", "nee"), 0);
    u32 bits[2] = {};
    // The end is exclusive: bits 30 to 33 are set, two in each word.
    BitSet_SetRange(bits, 30, 34);
    EXPECT_EQ(bits[0], 0xC0000000u);
    EXPECT_EQ(bits[1], 0x3u);
    u8 word[2];
    Bytes_PutU16Le(word, 0x1234);
    EXPECT_EQ(word[0], 0x34);
    EXPECT_EQ(Bytes_GetU16Le(word), 0x1234);
}

TEST(CStr, ScansNumbersStringsAndSets)
{
    s32 a = 0;
    u32 b = 0;
    u8 small = 0;
    char name[16];
    char set[16];
    s32 consumed = 0;
    EXPECT_EQ(CStr_Scan(" -12 0x1F 300 word [abc]x", "%d %i %hhu %s [%[a-c]%n", &a, &b, &small, name, set, &consumed),
        5);
    EXPECT_EQ(a, -12);
    EXPECT_EQ(b, 31u);
    EXPECT_EQ(small, 44); // 300 stored in 8 bits
    EXPECT_STREQ(name, "word");
    EXPECT_STREQ(set, "abc");
    // Counted up to the "c", before the bracket; %n does not add to the five conversions returned.
    EXPECT_EQ(consumed, 23);
    EXPECT_EQ(CStr_Scan("", "%d", &a), -1);
    EXPECT_EQ(CStr_Scan("12 x", "%d %d", &a, &a), 1);
}

} // namespace
