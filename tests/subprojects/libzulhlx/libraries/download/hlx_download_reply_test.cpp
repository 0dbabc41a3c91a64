// The client's reply readers on hostile and ordinary bodies: list pages,
// the 302 return code, the lenient decoder and the URL bound. Bodies live
// in buffers of exactly their length, so a read past them is an ASan fault.
#include "download_fixture.h"

#include <vector>

namespace {

// "hello" in the base64 variant.
const std::string kHello = "aGVsbG8*";

// Builds a full line of six columns with five tabs between them: Line("second", "", "7") gives an
// empty text column, then a1, a2, a3 and the size 7.
std::string Line(const std::string &name, const std::string &text, const std::string &size)
{
    return name + "\t" + text + "\ta1\ta2\ta3\t" + size + "\r\n";
}

// Reads the text's units as plain bytes up to the first zero byte, so it depends on the parser
// leaving an end in the field.
std::string TextOf(const HlxDownloadFileInfo &r)
{
    return std::string(reinterpret_cast<const char *>(r.text));
}

// One page to parse: number is both the count of records offered and the line at which reading
// stops, and result is 1 for a page accepted, 0 for one refused.
struct ListCase {
    const char *what;
    std::string body;
    u32 number;
    s32 result;
};

// The line that fills the last record is held to more than the ones before it: the same
// five-column line is refused with room for one record and accepted with room for two.
TEST(DownloadReplies, ListPagesAreReadWithinTheirFieldsAndTheirBody)
{
    const std::string good = Line("first", kHello, "1234") + Line("second", "", "7");
    const std::string longText(136, 'Q');   // 102 bytes: the field's room
    // 34 whole groups give 102 bytes and the three characters left give 2 more, hence 104.
    const std::string tooLong(139, 'Q');    // 104 bytes once decoded
    const ListCase cases[] = {
        { "two lines for ten records", good, 10, 1 },
        { "the n-th line is the last read", good, 1, 1 },
        { "a five-column n-th line", "first\t" + kHello + "\ta1\ta2\ta3\r\n", 1, 0 },
        { "a five-column line before more room", "first\t" + kHello + "\ta1\ta2\ta3\r\n", 2, 1 },
        { "a 32-character name", Line(std::string(32, 'n'), "", "1"), 1, 1 },
        { "a 33-character name", Line(std::string(33, 'n'), "", "1"), 1, 0 },
        { "an 11-character attribute", "f\t\ta1\t" + std::string(11, 'b') + "\ta3\t1\r\n", 1, 0 },
        { "a nine-digit size", Line("f", "", "123456789"), 1, 0 },
        { "a size that is not a number", Line("f", "", "12z"), 1, 0 },
        { "text filling the field", Line("f", longText, "1"), 1, 1 },
        { "text past the field", Line("f", tooLong, "1"), 1, 0 },
        { "a line without an end", "f\t" + kHello + "\ta1\ta2\ta3\t55", 1, 1 },
        { "a line without tabs or end", std::string(300, 'x'), 1, 0 },
        { "a carriage return inside a column", "f\r\tx\t" + kHello + "\ta1\ta2\ta3\t9\r\n", 1, 1 },
        { "a lone line feed", "\n", 1, 0 },
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> body(c.body.begin(), c.body.end());
        // One record more than the parser is told of; filled with 0x5A, it shows a stray write of
        // zeros as well as of data.
        std::vector<HlxDownloadFileInfo> records(c.number + 1);
        std::memset(&records[c.number], 0x5A, sizeof records[c.number]);
        EXPECT_EQ(HLXi_DlParseList(body.data(), static_cast<s32>(body.size()), records.data(), c.number), c.result);
        // The record past the page is never touched.
        const auto *guard = reinterpret_cast<const u8 *>(&records[c.number]);
        for (size_t i = 0; i < sizeof(HlxDownloadFileInfo); i++) {
            ASSERT_EQ(guard[i], 0x5A);
        }
    }
}

TEST(DownloadReplies, AListFillsItsRecordsAndLeavesTheRestZero)
{
    const std::string text = Line("first", kHello, "1234") + Line("second", "", "7");
    std::vector<char> body(text.begin(), text.end());
    HlxDownloadFileInfo records[3];
    // Filled with a non-zero byte so that the zeros expected in records[2] must come from the
    // parser.
    std::memset(records, 0x5A, sizeof records);
    ASSERT_EQ(HLXi_DlParseList(body.data(), static_cast<s32>(body.size()), records, 3), 1);
    EXPECT_STREQ(records[0].name, "first");
    EXPECT_EQ(TextOf(records[0]), "hello");
    EXPECT_STREQ(records[0].attr1, "a1");
    EXPECT_STREQ(records[0].attr3, "a3");
    EXPECT_EQ(records[0].size, 1234u);
    EXPECT_STREQ(records[1].name, "second");
    EXPECT_EQ(records[1].text[0], 0);
    EXPECT_EQ(records[1].size, 7u);
    const HlxDownloadFileInfo zero {};
    EXPECT_EQ(std::memcmp(&records[2], &zero, sizeof zero), 0);

    // The text column's last unit stays the end even when the bytes fill it.
    const std::string full = Line("f", std::string(136, 'Q'), "1");
    std::vector<char> fullBody(full.begin(), full.end());
    ASSERT_EQ(HLXi_DlParseList(fullBody.data(), static_cast<s32>(fullBody.size()), records, 1), 1);
    EXPECT_EQ(records[0].text[HLX_DOWNLOAD_TEXT_UNITS - 1], 0);
    // A non-zero unit just before the end shows that the text really reached the field's limit and
    // was not cut earlier.
    EXPECT_NE(records[0].text[HLX_DOWNLOAD_TEXT_UNITS - 2], 0);
}

// The value must be exactly four characters that decode to three digits: MjA0 is "204", and MDAx
// is "001", read as 1. Anything else, or a name that merely ends in returncd, gives -1.
TEST(DownloadReplies, TheReturnCodeIsFourEncodedCharactersOfThreeDigits)
{
    const struct {
        const char *body;
        s32 code;
    } cases[] = {
        { "returncd=MjA0", 204 },
        { "retry=1&returncd=MDAx&token=x", 1 },
        { "returncd=MjA0\r\n", 204 },
        { "xreturncd=MjA0", -1 },      // another name
        { "returncd=MjA", -1 },        // three characters
        { "returncd=MjA0MA**", -1 },   // more than four
        { "returncd=YWJj", -1 },       // "abc"
        { "returncd", -1 },
        { "returncd=", -1 },
        { "a=b&c=d", -1 },
        { "&&&&", -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        // Copied without the terminating zero, so the reader has only the length to stop it.
        std::vector<char> body(c.body, c.body + std::strlen(c.body));
        EXPECT_EQ(HLXi_DlParseReturnCode(body.data(), static_cast<s32>(body.size())), c.code);
    }
}

TEST(DownloadReplies, TheDecoderStopsAtTheEndOrABadCharacterAndKeepsItsCapacity)
{
    // A whole group gives three bytes. With a bad character in the second group only "hel" from
    // the first remains, and five bytes into a capacity of 4 give -1 instead of a shortened
    // result. In the last row '-' counts as 63, all six bits set, which yields 0x0F and 0xFF.
    const struct {
        const char *text;
        u32 capacity;
        s32 written;
        const char *bytes;
    } cases[] = {
        { "aGVsbG8*", 16, 5, "hello" },
        { "aGVsbG8", 16, 5, "hello" },   // the last group cut by the end
        { "aGVs!G8*", 16, 3, "hel" },    // stops after the group of the bad character
        { "aGVsbG8*", 4, -1, "" },
        { "Lg--", 3, 3, "\x2E\x0F\xFF" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<char> text(c.text, c.text + std::strlen(c.text));
        // One byte larger than the biggest capacity, so out[c.capacity] exists in every row.
        u8 out[17] = {};
        EXPECT_EQ(HLXi_Base64Decode(out, c.capacity, text.data(), static_cast<u32>(text.size())), c.written);
        // Skips the refused row, whose -1 would turn into a huge length in the cast.
        if (c.written > 0) {
            EXPECT_EQ(std::memcmp(out, c.bytes, static_cast<size_t>(c.written)), 0);
        }
        EXPECT_EQ(out[c.capacity], 0) << "written past the capacity";
    }
}

// The scheme takes 8 characters and the path 9, so a host of 238 makes 8 + 238 + 9 = 255, the
// bound itself, and 239 is one too many.
TEST(DownloadReplies, AHostOf238CharactersStillMakesAUrlAnd239DoNot)
{
    char url[HLXi_DL_URL_MAX + 1];
    // Without zeros in the buffer beforehand, the string's end must be written by HLXi_DlMakeUrl.
    std::memset(url, 0x5A, sizeof url);
    const std::string host238(238, 'h');
    ASSERT_EQ(HLXi_DlMakeUrl(url, host238.c_str(), 238), 1);
    EXPECT_EQ(std::string(url), "https://" + host238 + "/download");
    EXPECT_EQ(std::strlen(url), HLXi_DL_URL_MAX);
    const std::string host239(239, 'h');
    EXPECT_EQ(HLXi_DlMakeUrl(url, host239.c_str(), 239), 0);
}

} // namespace
