// The identity the companion game is told: characters converted through the
// companion set, the filler after the name and the five-digit id.
#include "game/online/companion/companion_identity.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CompanionIdentity, GameCharactersConvertToTheCompanionSet)
{
    const u16 cases[][2] = {
        { 0xFFFF, 0 }, { 234, 39 }, { 235, 40 }, { 162, 48 }, { 171, 57 }, { 172, 65 }, { 223, 122 },
        { 2, 129 }, { 78, 205 }, { 79, 207 }, { 158, 301 }, { 232, 322 }, { 411, 444 }, { 428, 63 },
        // Characters the companion set lacks.
        { 1, 63 }, { 0, 63 }, { 478, 63 }, { 224, 63 }, { 412, 63 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CompanionText_FromGameChar(c[0]), c[1]) << c[0];
    }
}

TEST(CompanionIdentity, NameAndIdTextsHaveTheirFixedShapes)
{
    const u16 name[8] = { 172, 198, 999, 234, 235, 0xFFFF, 0xFFFF, 0xFFFF };
    struct Case {
        u32 id;
        std::vector<u16> digits;
    };
    const Case cases[] = {
        { 7, { '0', '0', '0', '0', '7' } },
        { 65535, { '6', '5', '5', '3', '5' } },
        { 0x12345678, { '2', '2', '1', '3', '6' } }, // only the low 16 bits are public
    };
    for (const Case &c : cases) {
        u16 nameText[12];
        u16 idText[12];
        CompanionText_BuildIdentity(name, c.id, nameText, idText);
        EXPECT_EQ(std::vector<u16>(nameText, nameText + 12),
                  (std::vector<u16>{ 65, 97, 63, 39, 40, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF }));
        std::vector<u16> expected = c.digits;
        expected.resize(12, 0);
        EXPECT_EQ(std::vector<u16>(idText, idText + 12), expected) << c.id;
    }
}

}
