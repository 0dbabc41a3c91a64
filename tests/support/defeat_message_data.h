#pragma once
// What the defeat message screen reads: bank 373 (entry 3 elsewhere, entry
// 4 on map 414, the player's name in slot 0) and archive 14's member 6,
// the message palette (letters white, shadow grey). Header-only.
#include "support/archive_builder.h"
#include "support/game_data_builder.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kDefeatMessageBank = 373;

inline std::map<u32, std::vector<u8>> DefeatMessageBanks()
{
    std::vector<Codes> entries(5, GameText("x"));
    Codes lost = Placeholder(0);
    const Codes rest = GameText(" IS OUT OF CREATURES");
    lost.insert(lost.end(), rest.begin(), rest.end());
    entries[3] = lost;
    Codes own = Placeholder(0);
    const Codes onMap = GameText(" LOST ON 414");
    own.insert(own.end(), onMap.begin(), onMap.end());
    entries[4] = own;
    return { { kDefeatMessageBank, BuildMessageBank(entries, 0x0373) } };
}

inline void WriteDefeatMessageData()
{
    std::vector<u16> colors(16, 0);
    colors[2] = 0x294A;
    colors[15] = 0x7FFF;
    std::vector<Bytes> members(7, Bytes {});
    members[6] = PaletteFile(colors);
    WriteGameArchive(14, members);
}

} // namespace test
