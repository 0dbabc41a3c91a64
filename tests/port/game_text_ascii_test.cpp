/*
 * Checks GameText_ToAscii on whole code strings: which character a code becomes, which codes
 * vanish, and that the returned count alone marks the end.
 */
#include "port/game_text_ascii.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string ToAscii(const std::vector<u16> &codes)
{
    // Places left unwritten keep their '#', so a count that is too high fails the comparison.
    std::string out(codes.size() + 1, '#');
    int n = GameText_ToAscii(codes.data(), static_cast<int>(codes.size()), out.data());
    out.resize(static_cast<size_t>(n));
    return out;
}

TEST(GameTextToAscii, MapsRunsAndDropsTheRest)
{
    struct Case {
        std::vector<u16> codes;
        const char *ascii;
    };
    // The first row takes both ends of each run: 172 is 'A', so 172 + 25 = 197 is 'Z'. In the last
    // row 172 still gives 'A' after a leading 0, so 0 doesn't end the text.
    const Case cases[] = {
        { { 172, 197, 198, 223, 162, 171, 289, 298, 299, 324, 325, 350 }, "AZaz0909AZaz" },
        { { 1, 224, 225, 226, 227, 228, 478 }, "  !?,. " },
        { { 230, 231, 232, 233, 234, 235, 236, 237, 238, 239 }, "./''\"\"()MF" },
        { { 240, 241, 242, 243, 244, 245, 246, 247, 248, 249 }, "+-*/=~:;.," },
        { { 260, 262, 274, 288 }, "@%$&" },
        { { 181, 359, 360, 361, 362, 391, 392, 393, 394 }, "JEEEEeeee" },
        { { 0, 2, 161, 229, 250, 259, 261, 351, 511, 512, 0xFFFF, 172 }, "A" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ToAscii(c.codes), c.ascii);
    }
}

TEST(GameTextToAscii, WritesNoTerminator)
{
    const u16 codes[] = { 172, 0 };
    char out[4] = { 'x', 'x', 'x', 'x' };
    EXPECT_EQ(GameText_ToAscii(codes, 2, out), 1);
    EXPECT_EQ(out[0], 'A');
    EXPECT_EQ(out[1], 'x');
}

} // namespace
