/*
 * Compares the formatter's text and returned count with literal expectations: conversions, short
 * buffers, stored counts, byte dumps and UTF-16 arguments. The table test formats through Print,
 * which hands its argument list to OS_FormatToBuffer with a 256-byte buffer. The other tests call
 * the OS_PrintToBuffer functions directly, because there the size passed or the extra conversions
 * are the point.
 */
#include "strings/format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Print(const char *format, ...)
{
    char buffer[256];
    // The filler is not zero, so a terminator that strlen finds inside the buffer was put there by
    // the formatter.
    std::memset(buffer, 0x7E, sizeof buffer);
    va_list args;
    va_start(args, format);
    s32 length = OS_FormatToBuffer(buffer, sizeof buffer, format, args);
    va_end(args);
    EXPECT_EQ(length, static_cast<s32>(std::strlen(buffer))) << format;
    return buffer;
}

struct Case {
    std::string got;
    const char *expected;
};

TEST(Format, ConversionsFlagsAndWidths)
{
    // Malformed conversions are echoed and take no argument: "%.1c" comes out as text and the 9
    // goes to the later "%d". In "%5%d" the "%5" is echoed and the second percent sign starts
    // afresh, giving "%53". A precision turns zero padding off, so "%05.3d" of 7 is "007" padded
    // with spaces. Size prefixes cut the value: 0x18000 as "%hd" keeps 0x8000, which is -32768. In
    // the last row 0x81 is a lead byte and swallows the percent sign as its second byte.
    const Case cases[] = {
        { Print("%5d", 42), "   42" },
        { Print("%-5d|", 42), "42   |" },
        { Print("%05d", -42), "-0042" },
        { Print("%05.3d", 7), "  007" },
        { Print("%.0d", 0), "" },
        { Print("%3.0d", 0), "   " },
        { Print("% d", 0), " 0" },
        { Print("% +d", 5), "+5" },
        { Print("%+d", 5), "%+d" },
        { Print("%d", -1), "-1" },
        { Print("%u", -1), "4294967295" },
        { Print("%llu", 1ull << 40), "1099511627776" },
        { Print("%012llu", 1ull), "000000000001" },
        { Print("%x", 255), "ff" },
        { Print("%X", 255), "FF" },
        { Print("%02x", 5), "05" },
        { Print("%o", 8), "10" },
        { Print("%p", static_cast<void *>(nullptr)), "00000000" },
        { Print("%p", reinterpret_cast<void *>(0x1234)), "0x00001234" },
        { Print("%.2s", "abc"), "ab" },
        { Print("%5s", "ab"), "   ab" },
        { Print("%05s", "ab"), "000ab" },
        { Print("%.1c|%d", 9), "%.1c|9" },
        { Print("%5%d", 3), "%53" },
        { Print("100%"), "100%" },
        { Print("end%h"), "end%h" },
        { Print("%y%5.2q"), "%y%5.2q" },
        { Print("%d.%d.%d.%d", 192, 168, 0, 1), "192.168.0.1" },
        { Print("%s: %s\r\n", "Host", "x"), "Host: x\r\n" },
        { Print("%*d|%-*d|", 4, 1, -3, 2), "   1|2  |" },
        { Print("%hd %hhd %hhu", 0x18000, 0x1FF, 0x1FF), "-32768 -1 255" },
        { Print("%c%-3c|%03c", 'a', 'b', 'c'), "ab  |00c" },
        { Print("\x81%d"), "\x81%d" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(Format, CountsWhatItWouldWriteAndNeverPassesTheSize)
{
    // With no buffer and size 0 the call only counts: 3 + 1 + 5 = 9.
    EXPECT_EQ(OS_PrintToBufferN(nullptr, 0, "%s-%d", "abc", 12345), 9);
    char one[1] = { 'x' };
    EXPECT_EQ(OS_PrintToBufferN(one, 1, "abcdef"), 6);
    EXPECT_EQ(one[0], '\0');
    // The array is two bytes longer than the size passed, so a write past the limit would show in
    // four[4].
    char four[6] = { 'q', 'q', 'q', 'q', 'q', 'q' };
    EXPECT_EQ(OS_PrintToBufferN(four, 4, "abcdef"), 6);
    EXPECT_STREQ(four, "abc");
    EXPECT_EQ(four[4], 'q');
    // A cut may split a two-byte character: its lead byte then stands last.
    char cut[3];
    EXPECT_EQ(OS_PrintToBufferN(cut, 3, "a\x82\xA0"), 3);
    EXPECT_EQ(cut[1], '\x82');
    EXPECT_EQ(cut[2], '\0');
}

TEST(Format, NStoresTheCountSoFarBySize)
{
    s32 word = -1;
    s16 half = -1;
    // Starting from -1 shows that all eight bytes are stored: a narrower store would leave high
    // bits set and the value would not be 5.
    s64 wide = -1;
    char buffer[32];
    // %n prints nothing, so %hn still sees the 3 of "abc"; "de" then makes it 5. %hhn gets a null
    // pointer, which the call has to survive.
    OS_PrintToBufferN(buffer, sizeof buffer, "abc%n%hnde%lln%hhn", &word, &half, &wide, nullptr);
    EXPECT_EQ(word, 3);
    EXPECT_EQ(half, 3);
    EXPECT_EQ(wide, 5);
    EXPECT_STREQ(buffer, "abcde");
}

TEST(Format, TheWideFormDumpsBytesAndConvertsUtf16)
{
    const u8 bytes[] = { 0x01, 0xAB, 0x3C, 0xFF };
    char buffer[64];
    OS_PrintToBufferWide(buffer, sizeof buffer, "%4b", bytes);
    EXPECT_STREQ(buffer, "01ab3cff");
    OS_PrintToBufferWide(buffer, sizeof buffer, "%:4B", bytes);
    EXPECT_STREQ(buffer, "01:AB:3C:FF");
    // The precision is the number of bytes per line: four bytes at two per line give one line
    // break and none at the end.
    OS_PrintToBufferWide(buffer, sizeof buffer, "%4.2b", bytes);
    EXPECT_STREQ(buffer, "01ab\n3cff");
    OS_PrintToBufferWide(buffer, sizeof buffer, "% :3b", bytes);
    EXPECT_STREQ(buffer, "01: ab: 3c");
    OS_PrintToBufferWide(buffer, sizeof buffer, "% -3b", bytes);
    EXPECT_STREQ(buffer, "01 ab 3c");
    const u16 text[] = { 0x0041, 0x3042, 0 };
    // Width counts characters here, not bytes: 0x3042 becomes two bytes but fills one place of
    // three, so two spaces precede it.
    OS_PrintToBufferWide(buffer, sizeof buffer, "[%S][%3C][%lc]", text, 0x3042, 0x0042);
    EXPECT_STREQ(buffer, "[A\x82\xA0][  \x82\xA0][B]");
}

} // namespace
