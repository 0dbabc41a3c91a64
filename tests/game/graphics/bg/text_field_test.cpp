/*
 * Checks how the text helpers cut a string at a delimiter, turn digits into a number and sort
 * character codes. The field cases look at both the copied field and the returned pointer, since
 * the pointer is where reading goes on.
 */
#include "game/graphics/bg/text_field.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextReadField, StopsAtTheDelimiterAndReturnsWhatFollows)
{
    char field[TEXT_FIELD_MAX] = {};
    const char *text = "12,34";
    EXPECT_EQ(Text_ReadField(text, field, ','), text + 3);
    EXPECT_STREQ(field, "12");

    const char *lines = "ab\r\ncd";
    EXPECT_EQ(Text_ReadField(lines, field, '\r'), lines + 4) << "the line feed after the carriage return";
    EXPECT_STREQ(field, "ab");

    // With no delimiter left, the NUL ends the field. It sits at index 3, so the result is offset
    // 4, past the string's own bytes.
    const char *last = "xyz";
    EXPECT_EQ(Text_ReadField(last, field, ','), last + 4) << "behind the NUL";
    EXPECT_STREQ(field, "xyz");

    const char *bare = "a\rb";
    EXPECT_EQ(Text_ReadField(bare, field, '\r'), bare + 2);
}

TEST(TextReadField, AFieldOf256OrMoreIsRefusedBeforeAnyCopy)
{
    char field[TEXT_FIELD_MAX];
    // 255 characters plus the NUL make 256 bytes. The argument is a temporary string, so the
    // returned pointer is only compared with null.
    std::string longest(255, 'q');
    EXPECT_NE(Text_ReadField((longest + ",").c_str(), field, ','), nullptr);
    EXPECT_EQ(std::string(field), longest);

    std::string tooLong(256, 'q');
    field[0] = '#';
    EXPECT_EQ(Text_ReadField((tooLong + ",").c_str(), field, ','), nullptr);
    EXPECT_EQ(field[0], '#');
    EXPECT_EQ(Text_ReadField(std::string(1000, 'r').c_str(), field, ','), nullptr);
    EXPECT_EQ(field[0], '#');
}

TEST(TextParseInt, DigitsSignsAndStrays)
{
    // A stray character anywhere turns the whole result into -1, while an empty string gives 0.
    const struct {
        const char *text;
        s32 value;
    } cases[] = { { "-305", -305 }, { "3a5", -1 }, { "", 0 }, { "+42", 42 }, { " 7", 7 }, { "0", 0 },
        { "12-", -1 }, { "2147483647", 2147483647 } };
    for (const auto &c : cases) {
        EXPECT_EQ(Text_ParseInt(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(Text_Length("hello"), 5u);
    EXPECT_EQ(Text_Length(""), 0u);
}

TEST(CharCode, AtMost288CountsAsEmpty)
{
    EXPECT_TRUE(CharCode_IsAtMost288(0));
    EXPECT_TRUE(CharCode_IsAtMost288(288));
    EXPECT_FALSE(CharCode_IsAtMost288(289));
    EXPECT_FALSE(CharCode_IsAtMost288(0xFFFF));
}

} // namespace
