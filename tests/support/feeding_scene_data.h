#pragma once
// The feeding scene's data for tests: text bank 462 (entries 0-2, the
// creature's nickname in slot 0: liked, disliked, neither) and archive 87
// (member 0 the upper backdrop's palette line, 1 the lower one's five
// lines, 2 and 3 their characters, 4 and 5 their tilemaps: a floor band
// under a sky on the upper screen, a plain field on the lower). Header-only.
#include "game/minigames/treat_demo/treat_demo_screen.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"
#include "support/treat_case_data.h"

#include <map>
#include <vector>

namespace test {

inline std::map<u32, std::vector<u8>> FeedingSceneBanks()
{
    const std::vector<Codes> texts = { TreatJoin({ Placeholder(0), GameText(" LIKED IT!") }),
        TreatJoin({ Placeholder(0), GameText(" DID NOT LIKE IT.") }),
        TreatJoin({ Placeholder(0), GameText(" ATE IT.") }) };
    return { { TREAT_DEMO_TEXT_BANK, BuildMessageBank(texts, 0x462) } };
}

inline std::vector<std::vector<u8>> FeedingSceneMembers()
{
    std::vector<std::vector<u8>> members(6);
    std::vector<u16> upper(16, 0);
    upper[1] = Rgb15(12, 20, 30);
    upper[2] = Rgb15(20, 14, 6);
    members[0] = TreatPaletteFile(upper);
    std::vector<u16> lower(5 * 16, 0);
    lower[1] = Rgb15(10, 22, 12);
    members[1] = TreatPaletteFile(lower);
    std::vector<u8> pixels(3 * 32, 0);
    std::fill(pixels.begin() + 32, pixels.begin() + 64, 0x11);
    std::fill(pixels.begin() + 64, pixels.end(), 0x22);
    members[2] = CharacterFile(3, 1, pixels);
    members[3] = CharacterFile(3, 1, pixels);
    std::vector<u16> sky(1024, 1);
    for (u32 row = 15; row < 24; ++row) {
        for (u32 column = 0; column < 32; ++column) {
            sky[row * 32 + column] = 2;
        }
    }
    members[4] = TreatScreenFile(sky);
    members[5] = TreatScreenFile(std::vector<u16>(1024, 1));
    return members;
}

inline void WriteFeedingSceneArchive(const std::vector<std::vector<u8>> &members = FeedingSceneMembers())
{
    WriteDataFile(Archive_GetPath(TREAT_DEMO_ARCHIVE), BuildArchive(members));
}

} // namespace test
