#pragma once
// The trade exchange's data tree for its drawn screens: archive 104 (the
// main picture: a checkered backdrop on layer 2 and a frame around each
// menu row on layer 1; the lower screen's 256-colour stripes), bank 671
// whose entries read "<word><entry>" (the title, the menu's items and its
// message, "M<n>" elsewhere), the species names, the demo font and the
// window frames. Header-only.
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kTradePictureArchive = 104;
inline constexpr u32 kTradeMessageBank = 671;

inline std::vector<u8> TradePalette(const std::vector<u16> &colours, u32 format)
{
    PaletteDesc palette;
    palette.format = format;
    palette.colors = colours;
    palette.colors.resize(format == 4 ? 256 : 16, 0);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// Tile n solid colour n (n < 4), 16 or 256 colours.
inline std::vector<u8> TradeTiles(bool colors256)
{
    CharacterDesc chars;
    chars.height = 4;
    chars.width = 1;
    chars.pixelFormat = colors256 ? 4 : 3;
    const u32 bytes = colors256 ? 64 : 32;
    chars.pixels.resize(4 * bytes);
    for (u32 tile = 1; tile < 4; tile++) {
        const u8 c = static_cast<u8>(tile);
        std::fill(chars.pixels.begin() + tile * bytes, chars.pixels.begin() + (tile + 1) * bytes,
            colors256 ? c : static_cast<u8>(c | c << 4));
    }
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
}

inline std::vector<u8> TradeScreen(u16 (*entry)(u32 row, u32 column))
{
    ScreenDesc screen;
    for (u32 row = 0; row < 24; row++) {
        for (u32 column = 0; column < 32; column++) {
            screen.entries.push_back(entry(row, column));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

inline void WriteTradePictureArchive()
{
    std::vector<std::vector<u8>> members(40, PaletteFile({ 0 }));
    members[0] = TradePalette({ 0, Rgb15(6, 10, 20), Rgb15(8, 14, 24), Rgb15(28, 20, 6) }, 3);
    members[4] = TradePalette({ 0, Rgb15(4, 8, 18), Rgb15(6, 12, 22), Rgb15(28, 20, 6) }, 3);
    members[5] = TradePalette({ 0, Rgb15(4, 16, 8), Rgb15(2, 8, 16), Rgb15(20, 20, 24) }, 4);
    members[14] = TradeTiles(false);
    members[15] = TradeTiles(true);
    // Layer 2: checks of two blues.
    members[29] = TradeScreen([](u32 row, u32 column) { return static_cast<u16>(1 + (row / 2 + column / 2) % 2); });
    // Layer 1: a gold frame a tile wide around each menu row (rows 6, 11, 16).
    members[30] = TradeScreen([](u32 row, u32 column) {
        const bool framed = row >= 5 && row <= 18 && row % 5 != 4 && column >= 8 && column <= 24;
        return static_cast<u16>(framed ? 3 : 0);
    });
    // The lower screen: diagonal stripes of green and blue.
    members[31] = TradeScreen([](u32 row, u32 column) { return static_cast<u16>(1 + (row + column) / 3 % 2); });
    WriteDataFile(Archive_GetPath(kTradePictureArchive), BuildArchive(members));
}

inline void WriteTradeMessages()
{
    const std::map<u32, std::string> words { { 4, "Choose" }, { 7, "Leave" }, { 24, "Connecting" },
        { 39, "Exchange" }, { 40, "View" }, { 41, "Search" }, { 42, "Quit" }, { 90, "Deposit" }, { 142, "Saving" } };
    std::vector<Codes> entries;
    for (u32 i = 0; i < 200; i++) {
        const auto word = words.find(i);
        entries.push_back(GameText((word != words.end() ? word->second : std::string("M")) + std::to_string(i)));
    }
    std::vector<Codes> names(500, GameText("Name"));
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { kTradeMessageBank, BuildMessageBank(entries, 0x2671) },
            { MESSAGE_BANK_SPECIES_NAMES, BuildMessageBank(names, 0x4321) } });
}

inline void WriteTradeExchangeData()
{
    WriteDemoFontArchive();
    WriteWindowFrameArchive();
    WriteTradePictureArchive();
    WriteTradeMessages();
}

} // namespace test
