#pragma once
// The shop's screen data for a test: archive 62 (its backdrop: a cream
// stock panel with a brown rim at the right, a cream description panel at
// the bottom, the map showing through the rest; a green palette for the
// facility shop), bank 543 (the shop's messages with their slots), item
// names and descriptions (banks 392, 391) and seal names (banks 12, 13)
// for the wares the tests sell. Header-only.
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kShopArchive = 62;
inline constexpr u32 kShopTextBank = 543;

inline Codes ShopJoin(std::vector<Codes> parts)
{
    Codes joined;
    for (Codes &part : parts) {
        if (!part.empty() && part.back() == 0xFFFF) {
            part.pop_back();
        }
        joined.insert(joined.end(), part.begin(), part.end());
    }
    joined.push_back(0xFFFF);
    return joined;
}

// Tile 1 the panel's cream, tile 2 its brown rim.
inline std::vector<u16> ShopBackdropMap(u32 descriptionLeft)
{
    std::vector<u16> map(32 * 24, 0);
    const auto put = [&](u32 x, u32 y, u16 tile) { map[y * 32 + x] = tile; };
    for (u32 y = 1; y <= 16; y++) {
        for (u32 x = 11; x < 32; x++) {
            put(x, y, (y == 1 || y == 16 || x == 11) ? 2 : 1);
        }
    }
    for (u32 y = 17; y < 24; y++) {
        for (u32 x = descriptionLeft; x < 32; x++) {
            put(x, y, (y == 17 || x == descriptionLeft) ? 2 : 1);
        }
    }
    return map;
}

inline void WriteShopArchive()
{
    std::vector<std::vector<u8>> members(12, std::vector<u8>(4));
    std::vector<u8> pixels(3 * 32, 0);
    std::fill(pixels.begin() + 32, pixels.begin() + 64, 0x11);
    std::fill(pixels.begin() + 64, pixels.end(), 0x22);
    members[0] = CharacterFile(3, 1, pixels);
    members[1] = PaletteFile({ 0, Rgb15(30, 28, 22), Rgb15(16, 9, 4) });
    members[11] = PaletteFile({ 0, Rgb15(22, 30, 22), Rgb15(4, 14, 6) });
    for (u32 member : { 2u, 3u }) {
        ScreenDesc screen;
        screen.width = 256;
        screen.height = 192;
        screen.entries = ShopBackdropMap(member == 2 ? 4 : 0);
        members[member] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
    }
    WriteDataFile(Archive_GetPath(kShopArchive), BuildArchive(members));
}

inline std::vector<u8> ShopTextBank()
{
    std::vector<Codes> e(40, GameText(""));
    e[1] = GameText("Please come again");
    e[2] = GameText("Anything else");
    e[3] = GameText("Not enough money");
    e[4] = ShopJoin({ Placeholder(0), GameText(" How many") });
    e[5] = ShopJoin({ Placeholder(0), GameText(" x"), Placeholder(1), GameText(" is "), Placeholder(2),
        GameText(" OK") });
    e[6] = ShopJoin({ GameText("Here is your "), Placeholder(0) });
    e[7] = GameText("No room");
    e[8] = GameText("CANCEL");
    e[9] = ShopJoin({ Placeholder(0), GameText("P") });
    e[10] = GameText("A bonus for you");
    e[13] = ShopJoin({ GameText("Here are your "), Placeholder(0) });
    e[14] = GameText("No room for seals");
    e[15] = GameText("BUY");
    e[16] = GameText("SELL");
    e[17] = GameText("QUIT");
    e[18] = GameText("MONEY");
    e[19] = ShopJoin({ Placeholder(0), GameText("P") });
    e[20] = ShopJoin({ GameText("IN BAG "), Placeholder(0) });
    e[21] = ShopJoin({ GameText("x"), Placeholder(0) });
    e[22] = ShopJoin({ Placeholder(0), GameText("P") });
    e[26] = GameText("CANCEL");
    return BuildMessageBank(e, 0x543);
}

// Names (and plurals for seals) of the listed ids; every other entry "x".
inline std::vector<u8> ShopNameBank(const std::map<u32, std::string> &names, u32 count, u16 key)
{
    std::vector<Codes> entries(count, GameText("x"));
    for (const auto &[id, name] : names) {
        if (id < count) {
            entries[id] = GameText(name);
        }
    }
    return BuildMessageBank(entries, key);
}

} // namespace test
