#pragma once
// The news board's art as a synthetic archive 169 (a palette, tiles with a
// frame, the board, gauge cells of seven styles, member icons and three
// lamps, and its four screens; the sprites' default animations are the
// caller's) and bank 653 with the board's header and
// news texts. Header-only.
#include "game/graphics/sprites/sprite.h"
#include "game/plaza_lobby/attractions/news_board.h"
#include "game/system/files/archive.h"
#include "game/system/text/string.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test {

namespace newsboard {

constexpr u32 kTiles = 32;
constexpr u16 kHFlip = 1u << 10;
constexpr u16 kVFlip = 1u << 11;

// Tile numbers of the board's picture.
constexpr u32 kFrameTile = 1;
constexpr u32 kBoardTile = 2;
constexpr u32 kCellTiles = 3; // style s: 3 + 2s top, 4 + 2s bottom
constexpr u32 kIconTiles = 17; // style h, row r: 17 + 4h + r, a quarter
constexpr u32 kLampTiles = 29;

inline u8 IconPixel(u32 h, u32 r, u32 x, u32 y)
{
    // The icon's top-left quarter: a disc centred at the block's middle.
    const int dx = 7 - static_cast<int>(x);
    const int dy = 7 - static_cast<int>(y);
    const int d2 = dx * dx + dy * dy;
    const u8 body = r % 2 == 0 ? 11 : 14;
    if (d2 > 49) {
        return 0;
    }
    if (r >= 2 && d2 > 30) {
        return 7; // seniors wear a ring
    }
    if (h == 1 && d2 < 16) {
        return 0; // leaving: hollow
    }
    if (h == 2 && d2 < 6) {
        return 7; // arriving: a bright centre
    }
    return body;
}

inline u8 Pixel(u32 tile, u32 x, u32 y)
{
    if (tile == kFrameTile) {
        return x == 0 || y == 0 ? 2 : 1;
    }
    if (tile == kBoardTile) {
        return (x + 3 * y) % 11 == 0 ? 2 : 3;
    }
    if (tile >= kCellTiles && tile < kIconTiles) {
        const u32 style = (tile - kCellTiles) / 2;
        const bool top = (tile - kCellTiles) % 2 == 0;
        const bool inside = x >= 1 && x <= 6 && (top ? y >= 2 : y <= 5);
        return inside ? static_cast<u8>(4 + style) : 0;
    }
    if (tile >= kIconTiles && tile < kLampTiles) {
        const u32 n = tile - kIconTiles;
        return IconPixel(n / 4, n % 4, x, y);
    }
    if (tile >= kLampTiles) {
        const int dx = static_cast<int>(x) * 2 - 7;
        const int dy = static_cast<int>(y) * 2 - 7;
        const u8 colour[3] = { 12, 13, 15 };
        return dx * dx + dy * dy <= 40 ? colour[tile - kLampTiles] : 2;
    }
    return 0;
}

inline std::vector<u8> Tiles()
{
    std::vector<u8> tiles(kTiles * 32, 0);
    for (u32 t = 0; t < kTiles; t++) {
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                tiles[t * 32 + y * 4 + x / 2] |= static_cast<u8>(Pixel(t, x, y) << (x % 2 == 0 ? 0 : 4));
            }
        }
    }
    return CharacterFile(kTiles, 1, tiles);
}

inline std::vector<u8> Screen(u16 width, u16 height, const std::function<u16(u32, u32)> &entry)
{
    ScreenDesc screen;
    screen.width = width;
    screen.height = height;
    for (u32 y = 0; y < height / 8u; y++) {
        for (u32 x = 0; x < width / 8u; x++) {
            screen.entries.push_back(entry(x, y));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

inline std::vector<u8> Palettes()
{
    std::vector<u16> c(256, 0);
    const u16 base[16] = { Rgb15(2, 3, 8), Rgb15(18, 11, 5), Rgb15(9, 5, 2),
        Rgb15(4, 12, 7), Rgb15(10, 28, 8), Rgb15(31, 29, 6), Rgb15(31, 18, 4),
        Rgb15(31, 31, 31), Rgb15(26, 22, 4), Rgb15(24, 12, 2), Rgb15(22, 4, 2),
        Rgb15(8, 14, 31), Rgb15(14, 0, 0), Rgb15(14, 0, 0), Rgb15(31, 12, 22),
        Rgb15(14, 0, 0) };
    for (u32 p = 0; p < 16; p++) {
        for (u32 i = 0; i < 16; i++) {
            c[p * 16 + i] = base[i];
        }
    }
    // The own member's icon green, a famous guest's gold.
    c[3 * 16 + 11] = c[3 * 16 + 14] = Rgb15(6, 28, 10);
    c[4 * 16 + 11] = c[4 * 16 + 14] = Rgb15(31, 24, 0);
    // Row 7: the text colours (7, 8) and the name colours.
    c[7 * 16 + 7] = Rgb15(31, 31, 31);
    c[7 * 16 + 8] = Rgb15(6, 6, 6);
    PaletteDesc palette;
    palette.colors = c;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

} // namespace newsboard

inline void WriteNewsBoardArchive()
{
    std::vector<std::vector<u8>> members(7);
    members[0] = newsboard::Palettes();
    members[1] = newsboard::Tiles();
    members[2] = newsboard::Tiles();
    // The frame: a border, a shelf under the panels and three lamps on it.
    members[3] = newsboard::Screen(256, 192, [](u32 x, u32 y) -> u16 {
        if (y == 13 && x >= 24 && x <= 28 && x % 2 == 0) {
            return static_cast<u16>(newsboard::kLampTiles + (x - 24) / 2);
        }
        return x == 0 || x == 31 || y == 23 || y == 13 || y == 14 ? newsboard::kFrameTile : 0;
    });
    members[4] = newsboard::Screen(256, 192, [](u32, u32) -> u16 { return newsboard::kBoardTile; });
    members[5] = newsboard::Screen(128, 64, [](u32 x, u32 y) -> u16 {
        if (x < 6) {
            const u32 tile = newsboard::kIconTiles + 4 * (x / 2) + y / 2;
            return static_cast<u16>(tile | (x % 2 != 0 ? newsboard::kHFlip : 0) | (y % 2 != 0 ? newsboard::kVFlip : 0));
        }
        if (x < 13 && y < 2) {
            return static_cast<u16>(newsboard::kCellTiles + 2 * (x - 6) + y);
        }
        return 0;
    });
    members[6] = newsboard::Screen(256, 192, [](u32 x, u32 y) -> u16 { return (x + y) % 4 == 0 ? newsboard::kFrameTile : newsboard::kBoardTile; });
    WriteDataFile(Archive_GetPath(NEWS_BOARD_ARCHIVE), BuildArchive(members));
}

// Bank 653: the title's two lines, the headers and two news texts.
inline std::vector<u8> NewsBoardBank()
{
    std::vector<Codes> texts;
    const std::map<u32, std::string> named = { { 1, "Time" },
        { 2, "Room" }, { 3, "The latest news" }, { 15, "The lights of the plaza came on!" },
        { 21, "A famous guest has come to the plaza!" } };
    for (u32 i = 0; i < 40; i++) {
        const auto it = named.find(i);
        texts.push_back(GameText(it != named.end() ? it->second : "653." + std::to_string(i)));
    }
    // The title's two lines, each centred on its own.
    texts[0] = GameChars("PLAZA NEWS");
    texts[0].push_back(CHAR_NEWLINE);
    const Codes second = GameText("What goes on");
    texts[0].insert(texts[0].end(), second.begin(), second.end());
    return BuildMessageBank(texts, LOBBY_NEWS_BANK);
}

} // namespace test
