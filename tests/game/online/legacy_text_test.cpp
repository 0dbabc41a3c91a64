// Older-generation names turned into game characters: the column chosen by
// language, the language replacements, the end code, the cut at capacity
// and the placeholder run for a code without a character.
#include "game/online/legacy_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<u16> Convert(std::vector<u8> text, u32 capacity, u32 language, s32 *result)
{
    std::vector<u16> out(capacity + 4, 0x5A5A);
    *result = LegacyText_ToGameChars(text.data(), out.data(), capacity, language);
    return out;
}

TEST(LegacyText, CodesMapByLanguageColumnAndReplacement)
{
    struct Case {
        u8 code;
        u32 language;
        u16 character;
    };
    const Case cases[] = {
        // The space: 1 in language 1, 478 elsewhere.
        { 0x00, 1, 1 }, { 0x00, 2, 478 }, { 0x00, 6, 478 },
        // The two marks by language.
        { 0xB1, 1, 234 }, { 0xB2, 1, 235 }, { 0xB1, 2, 436 }, { 0xB2, 2, 437 },
        { 0xB1, 3, 439 }, { 0xB2, 3, 440 }, { 0xB1, 5, 438 }, { 0xB2, 5, 436 },
        { 0xB1, 6, 234 }, { 0xB2, 6, 235 }, { 0xB1, 4, 436 }, { 0xB2, 7, 437 },
        // Rows inside runs and rows whose columns differ.
        { 0x06, 2, 12 }, { 0x2E, 1, 81 }, { 0x50, 2, 36 }, { 0xA1, 1, 162 }, { 0xA1, 2, 289 },
        { 0xAA, 1, 171 }, { 0xAA, 2, 298 }, { 0xB9, 1, 242 }, { 0xB9, 2, 374 },
        { 0xBB, 1, 172 }, { 0xEE, 1, 223 }, { 0xEE, 2, 350 }, { 0xF6, 2, 411 },
    };
    for (const Case &c : cases) {
        s32 result = -1;
        const std::vector<u16> out = Convert({ c.code, 0xFF }, 8, c.language, &result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(out[0], c.character) << std::hex << int(c.code) << " language " << c.language;
        EXPECT_EQ(out[1], LEGACY_TEXT_END);
    }
}

TEST(LegacyText, EndCodeAndCapacityCutTheText)
{
    s32 result = 0;
    // Five codes without an end, capacity 4: three characters and the end.
    std::vector<u16> out = Convert({ 0x01, 0x02, 0x03, 0x04, 0x05 }, 4, 1, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ((std::vector<u16>(out.begin(), out.begin() + 5)),
              (std::vector<u16>{ 3, 5, 7, LEGACY_TEXT_END, 0x5A5A }));

    out = Convert({ 0x01, 0xFF, 0x02 }, 8, 1, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], LEGACY_TEXT_END);
    EXPECT_EQ(out[2], 0x5A5A) << "nothing is written after the end";

    // Capacity 1 holds only the end, whatever the text.
    out = Convert({ 0xF7 }, 1, 1, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out[0], LEGACY_TEXT_END);
    EXPECT_EQ(out[1], 0x5A5A);

    out = Convert({ 0x01 }, 0, 1, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out[0], 0x5A5A) << "no room, nothing written";
}

TEST(LegacyText, CodeWithoutCharacterReplacesTheWholeText)
{
    struct Case {
        std::vector<u8> text;
        u32 capacity;
        u32 placeholders;
    };
    const Case cases[] = {
        { { 0x01, 0x02, 0x03, 0xF7, 0x04, 0xFF }, 12, 10 },
        { { 0xFE, 0xFF }, 12, 10 },
        { { 0x01, 0xF8, 0xFF }, 5, 4 },
    };
    for (const Case &c : cases) {
        s32 result = -1;
        const std::vector<u16> out = Convert(c.text, c.capacity, 2, &result);
        EXPECT_EQ(result, 0);
        for (u32 k = 0; k < c.placeholders; ++k) {
            EXPECT_EQ(out[k], LEGACY_TEXT_PLACEHOLDER) << k;
        }
        EXPECT_EQ(out[c.placeholders], LEGACY_TEXT_END);
        EXPECT_EQ(out[c.placeholders + 1], 0x5A5A);
    }
}

}
