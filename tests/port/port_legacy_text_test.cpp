// The debug panel's older-generation text line: hex in, characters out,
// and input that is not hex refused.
#include "port/port_legacy_text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(PortLegacyText, HexCodesGiveTheCharactersLine)
{
    struct Case {
        const char *hex;
        u32 language;
        const char *line;
    };
    const Case cases[] = {
        { "01 02 03 FF", 1, "converted: 3 5 7 end" },
        { "00b1b2", 2, "converted: 478 436 437 end" },
        { "00 B1 B2", 1, "converted: 1 234 235 end" },
        { "01 F7", 2, "no character: 428 428 428 428 428 428 428 428 428 428 end" },
        { "", 1, "converted: end" },
        { "0g", 1, "not hex: 0g" },
        { "012", 1, "odd number of digits" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PortLegacyText_Convert(c.hex, c.language), c.line) << c.hex;
    }
    // Thirty codes without an end: cut to fifteen characters.
    const std::string line = PortLegacyText_Convert(std::string(60, '1'), 1);
    EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 16) << line;
}

}
