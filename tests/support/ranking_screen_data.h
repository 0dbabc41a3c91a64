#pragma once
// Archive 130 and bank 532 as the record ranking screen reads them. The
// archive is the scroll arrows' layout with three palettes: the cursor
// (animation 0) in colour 1, the detail marker (animation 1) in colour 2;
// palette 2 draws colour 1 red. The bank's messages name what they are.
// Header-only.
#include "game/field_events/screens/ranking_screen.h"
#include "support/archive_builder.h"
#include "support/message_bank_builder.h"
#include "support/scroll_arrow_data.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace test {

inline void WriteRankingSpriteArchive()
{
    std::vector<std::vector<u8>> members = ScrollArrowMembers();
    std::vector<u16> colours(48, 0);
    colours[1] = Rgb15(31, 31, 0);
    colours[2] = Rgb15(0, 31, 31);
    colours[33] = Rgb15(31, 0, 0);
    members[0] = PaletteFile(colours);
    WriteDataFile(Archive_GetPath(130), BuildArchive(members));
    WriteDataFile("data/clact_default.NANR", members[3]);
}

inline Codes RankingSlots(std::initializer_list<u16> slots, const std::string &after)
{
    Codes codes;
    for (u16 slot : slots) {
        const Codes placeholder = Placeholder(slot);
        codes.insert(codes.end(), placeholder.begin(), placeholder.end());
        const Codes space = GameChars(" ");
        codes.insert(codes.end(), space.begin(), space.end());
    }
    const Codes tail = GameText(after);
    codes.insert(codes.end(), tail.begin(), tail.end());
    return codes;
}

inline std::map<u32, std::vector<u8>> RankingBanks()
{
    std::vector<Codes> m(40, GameText("x"));
    for (u32 k = 0; k < 13; ++k) {
        m[k] = GameText("RECORD " + std::to_string(k));
        m[23 + k] = GameText("ABOUT " + std::to_string(k));
    }
    m[13] = GameText("CLOSE");
    m[14] = RankingSlots({ 0, 1 }, "");
    for (u32 k = 15; k <= 21; ++k) {
        m[k] = RankingSlots({ 0 }, "PT");
    }
    m[22] = GameText("PICK A RECORD");
    m[36] = GameText("RANKS");
    m[37] = GameText("PICK A LINE");
    m[38] = GameText("DELETE IT?");
    m[39] = GameText("NOT YOURS");
    return { { RANKING_SCREEN_BANK, BuildMessageBank(m, 0x0214) } };
}

} // namespace test
