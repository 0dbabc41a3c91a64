/*
 * Paints made-up graphics, text, sprite lists and creature and move records for the summary screen
 * and writes them where the game loads them. Small painters set 4-bit pixels in tiles, builder
 * helpers wrap these as resource files, and SummaryGraphicsMembers puts the files in fixed slots
 * of one archive. WriteSummarySprites then names those slots by number in its resource rows, so
 * the slot order there and the rows here must change together. WriteSummaryScreenData runs the
 * writers for graphics, sprites, records and messages; creature pictures are written by a separate
 * call.
 */
#include "support/summary_screen_data.h"

#include "g2d_resource/resource_file.h"
#include "fs/fs_file.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/window/small_ui.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/battle_graphics_data.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/party_menu_data.h"
#include "support/sprite_list_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace test {

namespace {

// An 8 x 8 tile at 4 bits a pixel: 64 pixels, two to a byte.
constexpr u32 kTileBytes = 32;
constexpr u32 kMessageArchive = 26;

// Two pixels share a byte, the even x in the low half and the odd x in the high half, and the
// other half is kept. Pixel (5, 2) of tile 3 is byte 3 * 32 + 2 * 4 + 2 = 106, high half. x and y
// must be 0-7 and colour at most 15, since a larger colour at an even x would spill into its
// neighbour.
void PutPixel(Bytes &tiles, u32 tile, u32 x, u32 y, u8 colour)
{
    u8 &pair = tiles[tile * kTileBytes + y * 4 + x / 2];
    pair = static_cast<u8>((x & 1) != 0 ? (pair & 0x0F) | colour << 4 : (pair & 0xF0) | colour);
}

void FillTile(Bytes &tiles, u32 tile, u8 colour)
{
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            PutPixel(tiles, tile, x, y, colour);
        }
    }
}

// A bar cell of filled pixels out of 8: rows 2-5 in colour 3, the rest 4.
void BarTile(Bytes &tiles, u32 tile, u32 filled)
{
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            // Rows outside 2-5 take the panel's colour 2, so the bar blends into the panel around
            // it. With filled = 3, columns 0-2 of the bar rows are colour 3 and columns 3-7 colour
            // 4.
            const bool bar = y >= 2 && y <= 5;
            PutPixel(tiles, tile, x, y, bar ? (x < filled ? 3 : 4) : 2);
        }
    }
}

// Tiles 0 clear, 1 the background, 2 the page panel, 5 the panel's rim;
// 172-180 the experience bar's cells and 192-200, 224-232, 256-264 the HP
// bar's (drawn with palette line 10).
Bytes MainTiles()
{
    // The last tile used is the empty heart's lower right one, 302 + 33 = 335, so 336 tiles is the
    // least that fits. Raise it before adding tiles past that.
    Bytes tiles(336 * kTileBytes, 0);
    FillTile(tiles, 1, 1);
    FillTile(tiles, 2, 2);
    FillTile(tiles, 5, 5);
    // Nine cells follow each base, for 0 to 8 filled pixels: 172 + 3 is a cell of the experience
    // bar with three pixels filled.
    for (u32 base : { 172u, 192u, 224u, 256u }) {
        for (u32 k = 0; k <= 8; ++k) {
            BarTile(tiles, base + k, k);
        }
    }
    // The appeal hearts, 2 x 2 tiles: full ones (300) in colour 3 on the
    // panel's colour 2, empty ones (302) an outline in colour 4.
    for (u32 full : { 1u, 0u }) {
        const u32 first = full != 0 ? 300 : 302;
        // The sheet is 32 tiles wide, so the lower half of a heart lies 32 tiles on: the full
        // heart takes 300, 301, 332 and 333. part % 2 gives the column and part / 32 the row of
        // the 16 x 16 picture.
        for (u32 part : { 0u, 1u, 32u, 33u }) {
            for (u32 y = 0; y < 8; ++y) {
                for (u32 x = 0; x < 8; ++x) {
                    const u32 px = x + (part % 2) * 8;
                    const u32 py = y + (part / 32) * 8;
                    const bool inside = px >= 2 && px <= 13 && py >= 2 && py <= 13;
                    const bool rim = inside && (px == 2 || px == 13 || py == 2 || py == 13);
                    PutPixel(tiles, first + part, x, y, inside && (full != 0 || rim) ? (full != 0 ? 3 : 4) : 2);
                }
            }
        }
    }
    return tiles;
}

// Takes a 32 x 32 map, 1024 entries row by row, which matches the 256 x 256 pixel size set here.
Bytes Screen(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// The page's background: the title strip and the page's panel on the
// right (columns 14-31, rows 2-23) with a rim, tinted by palette line
// 1 + page mod 4.
Bytes PageScreen(u32 page)
{
    std::vector<u16> entries(32 * 32, 1);
    const u16 tint = static_cast<u16>((1 + page % 4) << 12);
    for (u32 y = 2; y < 24; ++y) {
        for (u32 x = 13; x < 32; ++x) {
            // Column 13 is the left rim, and rows 2 and 23 are the top and bottom ones. There is
            // no right rim, as the panel runs to the screen's edge.
            entries[y * 32 + x] = static_cast<u16>((x == 13 || y == 2 || y == 23 ? 5 : 2) | tint);
        }
    }
    for (u32 x = 0; x < 32; ++x) {
        entries[x] = entries[32 + x] = static_cast<u16>(5 | tint);
    }
    return Screen(entries);
}

// Layer 2's sliding panels, 64 x 64 tiles in four blocks: the move panel
// (block 0) and the contest panel (block 2) in columns 0-16, rows 2-23,
// and the ribbon browser's strip (block 1, rows 24-31) that rises in when
// the layer scrolls down; palette line 4 with a rim.
Bytes PanelScreen()
{
    // Entries left at 0 show the clear tile 0, so the layer hides nothing outside its panels.
    std::vector<u16> entries(64 * 64, 0);
    // A 64 x 64 map is stored as four 32 x 32 blocks of 1024 entries, not as rows of 64: blocks 0
    // and 1 are the upper left and right, 2 and 3 the lower ones. Column 16, row 2 of block 2 is
    // entry 2048 + 64 + 16 = 2128.
    auto put = [&](u32 block, u32 x, u32 y, u16 tile) { entries[block * 1024 + y * 32 + x] = static_cast<u16>(tile | 4 << 12); };
    for (u32 block : { 0u, 2u }) {
        for (u32 y = 2; y < 24; ++y) {
            for (u32 x = 0; x < 17; ++x) {
                put(block, x, y, x == 16 || y == 2 || y == 23 ? 5 : 2);
            }
        }
    }
    for (u32 y = 24; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            put(1, x, y, y == 24 ? 5 : 2);
        }
    }
    ScreenDesc screen;
    screen.width = 512;
    screen.height = 512;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

Bytes MainPalette()
{
    PaletteDesc desc;
    desc.colors.assign(16 * 16, 0);
    auto line = [&](u32 n) { return desc.colors.begin() + 16 * n; };
    const u16 tints[5] = { Rgb15(20, 24, 28), Rgb15(28, 20, 16), Rgb15(16, 26, 18), Rgb15(18, 20, 30),
        Rgb15(28, 26, 14) };
    for (u32 l = 0; l < 5; ++l) {
        line(l)[1] = Rgb15(4, 8, 14);
        line(l)[2] = Rgb15(30, 30, 28);
        line(l)[3] = Rgb15(6, 26, 30);
        line(l)[4] = Rgb15(10, 10, 10);
        line(l)[5] = tints[l];
    }
    // The HP bar: green, yellow and red cells take the same line.
    line(10)[2] = Rgb15(30, 30, 28);
    line(10)[3] = Rgb15(4, 28, 6);
    line(10)[4] = Rgb15(10, 10, 10);
    line(15)[1] = Rgb15(4, 4, 4);
    line(15)[2] = Rgb15(18, 18, 18);
    line(15)[3] = Rgb15(4, 8, 30);
    line(15)[4] = Rgb15(16, 18, 30);
    line(15)[5] = Rgb15(30, 4, 4);
    line(15)[6] = Rgb15(30, 18, 18);
    line(15)[14] = Rgb15(8, 8, 8);
    line(15)[15] = Rgb15(31, 31, 31);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

// The tab sheet: tab b in look s is the 5 x 5 block of tiles 30 + (b / 2)
// 150 + (b mod 2) 15 + 5 s + 30 i + j; a round button in colour 1 + s with
// the page number's dots in colour 4 (transparent corners).
Bytes TabTiles()
{
    // The last tile written is tab 7, look 2, bottom right: 30 + 450 + 15 + 10 + 120 + 4 = 629, so
    // the 630 tiles are just enough.
    Bytes tiles((30 + 4 * 150) * kTileBytes, 0);
    for (u32 b = 0; b < 8; ++b) {
        for (u32 s = 0; s < 3; ++s) {
            for (u32 py = 0; py < 40; ++py) {
                for (u32 px = 0; px < 40; ++px) {
                    // Coordinates are doubled so that the centre, which lies between pixels 19 and
                    // 20, stays a whole number. The limit of 36 is then a radius of 18 pixels.
                    const int dx = static_cast<int>(px) * 2 - 39;
                    const int dy = static_cast<int>(py) * 2 - 39;
                    if (dx * dx + dy * dy > 36 * 36) {
                        continue;
                    }
                    u8 colour = static_cast<u8>(1 + s);
                    // b + 1 dots in a row across the middle.
                    const u32 dot = px / 4;
                    // A dot is two pixels wide with a gap of two, in rows 18-21, starting at
                    // column 4. Tab 2 gets dots at columns 4-5, 8-9 and 12-13; tab 7's eighth ends
                    // at column 33, still inside the button.
                    if (py >= 18 && py < 22 && px % 4 < 2 && dot >= 1 && dot <= b + 1) {
                        colour = 4;
                    }
                    const u32 i = py / 8;
                    const u32 j = px / 8;
                    // The sheet is 30 tiles wide: two tabs side by side, each with three looks of
                    // 5 tiles. Tab 3 in look 1 at pixel (17, 9) falls in tile 30 + 150 + 15 + 5 +
                    // 30 + 2 = 232.
                    const u32 tile = 30 + (b / 2) * 150 + (b % 2) * 15 + s * 5 + i * 30 + j;
                    PutPixel(tiles, tile, px % 8, py % 8, colour);
                }
            }
        }
    }
    return tiles;
}

Bytes SubPalette()
{
    PaletteDesc desc;
    desc.colors.assign(16 * 5, 0);
    auto line = [&](u32 n) { return desc.colors.begin() + 16 * n; };
    line(0)[1] = Rgb15(3, 6, 12);
    const u16 bodies[5] = { 0, Rgb15(30, 12, 10), Rgb15(10, 26, 12), Rgb15(10, 14, 30), Rgb15(28, 24, 6) };
    for (u32 l = 1; l < 5; ++l) {
        line(l)[1] = bodies[l];
        line(l)[2] = Rgb15(31, 31, 31);
        line(l)[3] = Rgb15(12, 12, 12);
        line(l)[4] = Rgb15(2, 2, 2);
    }
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

// Joins the parts and adds the one end code 0xFFFF after the last, so no part may bring an end
// code of its own. Pass pieces such as GameChars and Placeholder, not finished texts.
Codes Concat(std::initializer_list<Codes> parts)
{
    Codes all;
    for (const Codes &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    all.push_back(0xFFFF);
    return all;
}

// Each text carries its own index, so entry 12 with the prefix \"RIBBON \" reads \"RIBBON 12\" and
// a picture of the screen shows which entry was looked up.
std::vector<Codes> NamedBank(u32 count, const std::string &prefix)
{
    std::vector<Codes> entries;
    for (u32 i = 0; i < count; ++i) {
        std::string text = prefix;
        text += std::to_string(i);
        entries.push_back(GameText(text));
    }
    return entries;
}


// 4-bit tiles of a w x h pixel OBJ, its tiles row by row.
Bytes ObjPixels(u32 w, u32 h, const std::function<u8(s32, s32)> &pixel)
{
    // w and h must be multiples of 8. The product runs from left to right: 32 x 16 gives 4 * 16 /
    // 8 = 8 tiles.
    Bytes tiles(w / 8 * h / 8 * kTileBytes, 0);
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            // Tiles follow one another within the object's own width, as one-dimensional OBJ
            // mapping reads them. In a 32-pixel-wide picture, pixel (17, 9) is in tile 1 * 4 + 2 =
            // 6.
            PutPixel(tiles, y / 8 * (w / 8) + x / 8, x % 8, y % 8, pixel(static_cast<s32>(x), static_cast<s32>(y)));
        }
    }
    return tiles;
}

Bytes ObjFile(u32 w, u32 h, const std::function<u8(s32, s32)> &pixel)
{
    const Bytes tiles = ObjPixels(w, h, pixel);
    return ObjCharacterFile(static_cast<u16>(tiles.size() / kTileBytes), 1, tiles);
}

// The sheet's 16 x 16 blocks: tabs 0-7 and the current tab 8-15 (a
// rounded square with the page number's dots), arrows 16-17, markings
// 18-19, sparkles 20-21, the condition star 22, status badges 23-28,
// header 29, shiny star 30, cured mark 31, infection mark 32, hint 33 and
// a plain frame 34 for the sprites the goldens never show.
constexpr u32 kSheetBlocks = 35;

// Gives the colour of one pixel of a sheet block, with 0 for transparent. dx and dy are doubled
// distances from the centre between pixels 7 and 8, so they are odd and run from -15 to 15.
u8 SheetPixel(u32 block, s32 x, s32 y)
{
    const s32 dx = 2 * x - 15;
    const s32 dy = 2 * y - 15;
    if (block < 16) {
        const u32 page = block % 8;
        if (std::abs(dx) > 13 || std::abs(dy) > 13 || std::abs(dx) + std::abs(dy) > 22) {
            return 0;
        }
        const bool rim = std::abs(dx) > 10 || std::abs(dy) > 10 || std::abs(dx) + std::abs(dy) > 18;
        // Dots count from 0 in two rows of four, each 2 pixels wide and 3 high. Left of or above
        // the grid this value means nothing, and the range tests in onDot come first to rule it
        // out. Page 5 shows dots 0-5: four in the upper row and two in the lower.
        const u32 dot = static_cast<u32>((x - 3) / 3 + 4 * ((y - 4) / 5));
        const bool onDot = x >= 3 && x < 15 && (x - 3) % 3 < 2 && y >= 4 && y < 12 && (y - 4) % 5 < 3 && dot <= page;
        if (onDot) {
            return 3;
        }
        return rim ? 15 : (block < 8 ? 1 : 2);
    }
    switch (block) {
    case 16:
    case 17: {
        // run grows away from the arrow's tip, and the height grows with it, from 2 rows at run 4
        // to 12 at run 13. Block 16 counts from the right edge and so points right; block 17 is
        // its mirror image and points left.
        const s32 run = block == 16 ? 15 - x : x;
        return std::abs(dy) <= run - 2 && run >= 4 && run < 14 ? 4 : 0;
    }
    case 18:
        return std::abs(dx) + std::abs(dy) <= 9 && std::abs(dx) + std::abs(dy) >= 6 ? 5 : 0;
    case 19:
        return std::abs(dx) + std::abs(dy) <= 9 ? 4 : 0;
    case 20:
        return (std::abs(dx) <= 1 && std::abs(dy) <= 7) || (std::abs(dy) <= 1 && std::abs(dx) <= 7) ? 6 : 0;
    case 21:
        return (std::abs(dx) <= 1 && std::abs(dy) <= 13) || (std::abs(dy) <= 1 && std::abs(dx) <= 13)
                || std::abs(dx) + std::abs(dy) <= 6
            ? 6
            : 0;
    case 22:
    case 30: {
        const s32 d = std::abs(dx) + std::abs(dy);
        const s32 arm = std::min(std::abs(dx), std::abs(dy));
        // A small diamond with four thin arms. The two stars differ only in arm length, 15 half
        // pixels for block 22 and 11 for block 30, so an animation that alternates them seems to
        // twinkle.
        if (d <= 8 || (arm <= 2 && std::max(std::abs(dx), std::abs(dy)) <= (block == 22 ? 15 : 11))) {
            return d <= 4 ? 4 : 7;
        }
        return 0;
    }
    case 29:
        return y >= 4 && y < 12 && x >= 1 && x < 15 ? (y == 4 || y == 11 ? 15 : 5) : 0;
    case 31:
        return (std::abs(dx) <= 2 && std::abs(dy) <= 9) || (std::abs(dy) <= 2 && std::abs(dx) <= 9) ? 8 : 0;
    case 32:
        return (x + y) % 4 == 0 && dx * dx + dy * dy <= 169 ? 10 : 0;
    case 33:
        return dx * dx + dy * dy <= 169 ? (dx * dx + dy * dy >= 100 ? 15 : 4) : 0;
    case 34:
        return x == 0 || y == 0 || x == 15 || y == 15 ? 4 : 0;
    default: {
        // A status badge: 16 x 8 in the middle, its number as dots.
        const u32 status = block - 22;
        if (y < 4 || y >= 12) {
            return 0;
        }
        if (y == 4 || y == 11 || x == 0 || x == 15) {
            return 15;
        }
        return y >= 7 && y < 9 && x % 2 == 1 && static_cast<u32>(x / 2) <= status ? 4 : 9;
    }
    }
}

// A block is four tiles in a row, so block n starts at tile 4 * n. The order here must match the
// block numbers used by SheetPixel and by the animations.
Bytes SheetTiles()
{
    Bytes all;
    for (u32 block = 0; block < kSheetBlocks; ++block) {
        const Bytes tiles = ObjPixels(16, 16, [block](s32 x, s32 y) { return SheetPixel(block, x, y); });
        all.insert(all.end(), tiles.begin(), tiles.end());
    }
    return all;
}

Bytes SheetPalette()
{
    // Three lines are reserved but only the first holds colours, the ones SheetPixel returns.
    // WriteSummarySprites counts on all three when it works out where the later palettes land.
    std::vector<u16> colours(16 * 3, 0);
    colours[1] = Rgb15(12, 16, 22);
    colours[2] = Rgb15(31, 26, 6);
    colours[3] = Rgb15(2, 2, 6);
    colours[4] = Rgb15(31, 31, 31);
    colours[5] = Rgb15(10, 10, 12);
    colours[6] = Rgb15(31, 31, 18);
    colours[7] = Rgb15(31, 22, 2);
    colours[8] = Rgb15(6, 28, 10);
    colours[9] = Rgb15(22, 8, 26);
    colours[10] = Rgb15(30, 6, 24);
    colours[15] = Rgb15(2, 2, 2);
    return PaletteLinesFile(colours, 3);
}

// Each inner list becomes one looping sequence, and each number in it one frame of duration 1
// showing that cell. A cell repeated in the list stays longer, and a list of one cell stands
// still.
Bytes Anims(const std::vector<std::vector<u16>> &sequences)
{
    AnimBankDesc desc;
    for (const std::vector<u16> &cells : sequences) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        for (u16 cell : cells) {
            AnimFrameDesc frame;
            frame.duration = 1;
            frame.index = cell;
            sequence.frames.push_back(frame);
        }
        desc.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(desc));
}

// Cell 0 a 32 x 16 object (type and category icons), 1 a 32 x 32 one
// (ribbons), 2 a 16 x 16 one (the ball).
Bytes IconCells()
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    // The first word holds the shape and y, the second the size and x. 0x40F8 is a wide shape at y
    // -8 and 0x81F0 is size 2 at x -16, which makes 32 x 16 centred on the sprite; 0x00F0 is a
    // square at y -16, so 32 x 32.
    const std::array<u16, 3> oams[3] = { { 0x40F8, 0x81F0, 0 }, { 0x00F0, 0x81F0, 0 }, SquareOam(-8, -8, 1, 0) };
    for (const auto &oam : oams) {
        CellDesc cell;
        cell.attributes = 8;
        cell.oams = { oam };
        bank.cells.push_back(cell);
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
}

// A ball: its upper half colour 1, the lower 2, a rim and band of 3 and
// the button 4.
Bytes BallFile()
{
    return ObjFile(16, 16, [](s32 x, s32 y) -> u8 {
        const s32 dx = 2 * x - 15;
        const s32 dy = 2 * y - 15;
        const s32 d = dx * dx + dy * dy;
        if (d > 196) {
            return 0;
        }
        // The order of the tests draws the ball: the button comes first, so the d < 36 test below
        // leaves a dark ring around it, and the band is tested before the two halves are split by
        // the sign of dy.
        if (d < 16) {
            return 4;
        }
        if (d > 150 || std::abs(dy) <= 1 || d < 36) {
            return 3;
        }
        return dy < 0 ? 1 : 2;
    });
}

// A rosette with two tails; member m's centre shows m mod 4 + 1 rings.
Bytes RibbonFile(u32 member)
{
    return ObjFile(32, 32, [member](s32 x, s32 y) -> u8 {
        // The disc's centre is (15.5, 12.5), above the middle of the picture to leave room for the
        // tails, and its radius is 10 pixels.
        const s32 dx = 2 * x - 31;
        const s32 dy = 2 * y - 25;
        const s32 d = dx * dx + dy * dy;
        if (d <= 400) {
            const u32 ring = static_cast<u32>(std::sqrt(static_cast<double>(d)) / 5);
            // Rings are 2.5 pixels wide and alternate colours 2 and 3 from the centre. With member
            // % 4 = 0 only the innermost is drawn, then the plain body and its rim; with 3 the
            // four rings cover the whole disc and no rim is left.
            return ring < member % 4 + 1 ? static_cast<u8>(ring % 2 == 0 ? 2 : 3) : (d > 340 ? 4 : 1);
        }
        // Two strips 5 pixels wide that spread downwards: centred on columns 11 and 20 at row 20,
        // and on 8 and 23 at row 29. The disc is drawn first and hides their tops.
        const bool tail = y >= 20 && y < 31 && (std::abs(x - 11 + (y - 20) / 3) < 3 || std::abs(x - 20 - (y - 20) / 3) < 3);
        return tail ? 1 : 0;
    });
}

// Line l of the ribbon (and icon) palettes: a hue of its own.
Bytes IconLines()
{
    std::vector<u16> colours(16 * 5, 0);
    const u16 hues[5][3] = { { Rgb15(31, 6, 6), Rgb15(31, 26, 4), Rgb15(31, 31, 31) },
        { Rgb15(6, 12, 31), Rgb15(31, 31, 31), Rgb15(24, 24, 4) },
        { Rgb15(6, 26, 8), Rgb15(31, 31, 10), Rgb15(31, 31, 31) },
        { Rgb15(26, 8, 28), Rgb15(31, 31, 31), Rgb15(12, 26, 31) },
        { Rgb15(31, 20, 4), Rgb15(8, 8, 8), Rgb15(31, 31, 31) } };
    for (u32 l = 0; l < 5; ++l) {
        colours[16 * l + 1] = hues[l][0];
        colours[16 * l + 2] = hues[l][1];
        colours[16 * l + 3] = hues[l][2];
        colours[16 * l + 4] = Rgb15(2, 2, 2);
        // The creature icons' colours.
        colours[16 * l + 5] = Rgb15(26, 10, 28);
        colours[16 * l + 6] = Rgb15(10, 20, 31);
        colours[16 * l + 7] = Rgb15(30, 28, 20);
        colours[16 * l + 8] = Rgb15(10, 22, 10);
    }
    return PaletteLinesFile(colours, 5);
}

// A type icon: a 32 x 16 plate of colour 2 framed in 1 with type mod 8 + 1
// bars of 3 across it.
Bytes TypeIconFile(u32 type)
{
    return ObjFile(32, 16, [type](s32 x, s32 y) -> u8 {
        if (y < 2 || y > 13) {
            return 0;
        }
        if (y == 2 || y == 13 || x == 0 || x == 31) {
            return 1;
        }
        // Means something only from x = 4 on, which the next line tests first. Type 10 gives 10 %
        // 8 = 2, so bars at columns 4-5, 7-8 and 10-11; types 8 apart look the same.
        const u32 bar = static_cast<u32>((x - 4) / 3);
        return x >= 4 && (x - 4) % 3 < 2 && bar <= type % 8 && y >= 5 && y <= 10 ? 3 : 2;
    });
}

} // namespace

std::vector<Bytes> SummaryGraphicsMembers()
{
    std::vector<Bytes> all(kSummaryGraphicsMembers);
    const Bytes main = MainTiles();
    all[0] = CharacterFile(static_cast<u16>(main.size() / kTileBytes), 1, main);
    all[1] = MainPalette();
    const Bytes tabs = TabTiles();
    all[2] = CharacterFile(static_cast<u16>(tabs.size() / kTileBytes), 1, tabs);
    for (u32 page = 0; page < 8; ++page) {
        // Pages 0-7 take members 3-10. Members 12 and 13 below reuse page 0's screen.
        all[3 + page] = PageScreen(page);
    }
    all[11] = PanelScreen();
    all[12] = all[3];
    all[13] = all[3];
    all[14] = SubPalette();
    all[15] = Screen(std::vector<u16>(32 * 32, 1));
    Bytes sub(2 * kTileBytes, 0);
    FillTile(sub, 1, 1);
    all[16] = CharacterFile(2, 1, sub);
    // The vector must grow before the sprite members are set, because assigning by index does not
    // extend it. The members set above are kept, and slots that nothing fills stay empty.
    all.resize(kSummaryGraphicsMembers + kSummarySpriteMembers);
    for (u32 ball = 0; ball < 17; ++ball) {
        all[kSummaryBallPictures + ball] = BallFile();
    }
    const u16 balls[4][3] = { { Rgb15(30, 4, 4), Rgb15(31, 31, 31), Rgb15(2, 2, 2) },
        { Rgb15(6, 10, 30), Rgb15(31, 31, 31), Rgb15(2, 2, 2) },
        { Rgb15(24, 8, 28), Rgb15(31, 31, 31), Rgb15(2, 2, 2) },
        { Rgb15(30, 26, 4), Rgb15(8, 8, 8), Rgb15(2, 2, 2) } };
    for (u32 p = 0; p < 4; ++p) {
        // The order follows BallFile: 1 upper half, 2 lower half, 3 rim and band, 4 button. All 17
        // ball pictures are alike, so balls differ on screen by palette only.
        all[kSummaryBallPalettes + p] = PaletteLinesFile({ 0, balls[p][0], balls[p][1], balls[p][2], Rgb15(31, 31, 31) }, 1);
    }
    for (u32 m = kSummaryRibbonPictures; m < kSummaryRibbonPalette; ++m) {
        // The ring count comes from the member number in the archive, not from the ribbon's own
        // index, so moving kSummaryRibbonPictures can change how the ribbons look.
        all[m] = RibbonFile(m);
    }
    all[kSummaryRibbonPalette] = IconLines();
    const Bytes sheet = SheetTiles();
    all[kSummarySheet] = ObjCharacterFile(static_cast<u16>(sheet.size() / kTileBytes), 1, sheet);
    all[kSummarySheet + 1] = SheetPalette();
    // Only the first file returned is taken, as the cell member; the sheet's animations are the
    // ones listed below.
    all[kSummarySheet + 2] = OneCellPerAnimation(kSheetBlocks, 1, 4)[0];
    all[kSummarySheet + 3] = IconCells();
    // One outer entry per archive member from kSummarySheet + 4 on, in the order of the animation
    // resource numbers 0-15 in WriteSummarySprites. The last three name cells of IconCells, the
    // others cells of the sheet.
    const std::vector<std::vector<std::vector<u16>>> anims = {
        { { 0 }, { 1 }, { 2 }, { 3 }, { 4 }, { 5 }, { 6 }, { 7 }, { 8 }, { 9 }, { 10 }, { 11 }, { 12 }, { 13 },
            { 14 }, { 15 } },
        { { 16 } }, { { 17 } }, { { 18 }, { 19 } }, { { 20, 21, 20, 21, 20, 21, 20, 20 } }, { { 22, 22, 30, 30 } },
        { { 34 }, { 23 }, { 24 }, { 25 }, { 26 }, { 27 }, { 28 } }, { { 29 } }, { { 30 } }, { { 31 } }, { { 32 } },
        { { 33 } }, { { 34 } }, { { 0 } }, { { 1 } }, { { 2 } },
    };
    for (u32 i = 0; i < anims.size(); ++i) {
        all[kSummarySheet + 4 + i] = Anims(anims[i]);
    }
    return all;
}

void WriteSummaryGraphics()
{
    WriteGameArchive(kSummaryGraphicsArchive, SummaryGraphicsMembers());
}

// Each entry first gets a numbered text, \"T0\" to \"T199\", so one that is not set below can be
// recognised on screen. The groups set afterwards do not overlap, and the highest index is 186,
// within the 200.
std::vector<Codes> SummaryMessages()
{
    std::vector<Codes> entries = NamedBank(200, "T");
    const std::map<u32, std::string> plain = {
        { 1, "M" }, { 2, "F" }, { 4, "ITEM" }, { 6, "NONE" }, { 7, "INFO" }, { 8, "No" }, { 10, "NAME" },
        { 12, "TYPE" }, { 13, "OT" }, { 15, "ID" }, { 17, "EXP" }, { 19, "TO NEXT" }, { 22, "NIL" },
        { 23, "MEMO" }, { 109, "SKILLS" }, { 110, "HP" }, { 111, "ATTACK" }, { 112, "DEFENCE" },
        { 113, "SP ATK" }, { 114, "SP DEF" }, { 115, "SPEED" }, { 116, "ABILITY" }, { 117, "/" },
        { 126, "CONDITION" }, { 127, "SHINE" }, { 128, "MOVES" }, { 129, "A LIST" }, { 135, "PP" },
        { 153, "--" }, { 157, "CONTEST" }, { 158, "A LIST" }, { 160, "APPEAL" }, { 161, "A EXIT" },
        { 162, "EXIT" }, { 179, "RIBBONS" }, { 180, "A LIST" }, { 182, "RIBBONS" },
        // The move lists, the ribbon browser and the treat modes.
        { 146, "BACK" }, { 147, "POWER" }, { 148, "ACCURACY" }, { 149, "CATEGORY" }, { 152, "A SWAP" },
        { 154, "---" }, { 155, "A FORGET" }, { 156, "IT CANNOT FORGET THIS" }, { 159, "A FORGET" },
        { 163, "A FEED" }, { 165, "LIKES" }, { 172, "COOL ROSE" }, { 173, "SMART ROSE" },
        { 174, "BEAUTY ROSE" }, { 175, "CUTE ROSE" }, { 176, "TOUGH ROSE" }, { 177, "NOTHING CHANGED" },
        { 178, "IT WILL NOT EAT" }, { 181, "B BACK" }, { 185, "/" },
    };
    for (const auto &[entry, text] : plain) {
        entries[entry] = GameText(text);
    }
    // Entries with one placeholder in slot 0.
    const std::map<u32, std::string> withSlot = { { 0, "" }, { 3, "" }, { 5, "" }, { 9, "" }, { 11, "" },
        { 14, "" }, { 16, "" }, { 18, "" }, { 21, "" }, { 118, "" }, { 119, "" }, { 120, "" }, { 121, "" },
        { 122, "" }, { 123, "" }, { 124, "" }, { 125, "" }, { 183, "" }, { 150, "" }, { 151, "" }, { 184, "" },
        { 186, "" } };
    for (const auto &[entry, text] : withSlot) {
        entries[entry] = Concat({ GameChars(text), Placeholder(0) });
    }
    for (u32 slot = 0; slot < 10; ++slot) {
        entries[136 + slot] = Concat({ Placeholder(0) });
    }
    for (u32 flavour = 0; flavour <= 5; ++flavour) {
        entries[166 + flavour] = GameText("FLAVOUR " + std::to_string(flavour));
    }
    for (u32 nature = 0; nature < 25; ++nature) {
        // Nature n is entry 24 + n, so the 25 natures end at 48, just before the two met texts.
        entries[24 + nature] = GameText("NATURE " + std::to_string(nature));
    }
    // This text takes its level from slot 3, unlike the entries above, which use slot 0.
    entries[49] = Concat({ GameChars("MET AT LV "), Placeholder(3) });
    entries[50] = entries[49];
    for (u32 c = 71; c < 101; ++c) {
        entries[c] = GameText("TRAIT " + std::to_string(c - 71));
    }
    for (u32 f = 65; f <= 70; ++f) {
        entries[f] = GameText("LIKES " + std::to_string(f - 65));
    }
    return entries;
}

// Writes the lists of resources and sprites, and with iconArchives also the type and creature icon
// archives. Without it, the type and category rows are left out, but the creature icon rows still
// name kPartyMenuIconArchive, so that archive has to come from elsewhere. The summary graphics
// archive is named by the rows but not written here.
void WriteSummarySprites(bool iconArchives)
{
    const s32 a = static_cast<s32>(kSummaryGraphicsArchive);
    const s32 types = static_cast<s32>(TypeIcon_GetArchiveId());
    const s32 icons = static_cast<s32>(kPartyMenuIconArchive);
    const s32 sheet = static_cast<s32>(kSummarySheet);
    // A row starts with the archive and the member, and its fourth number is the resource id that
    // the sprite rows below refer to.
    std::vector<ResourceListRow> chars { { a, static_cast<s32>(kSummaryBallPictures) + 1, 0, 0, 1, 0 },
        { a, sheet, 0, 1, 1, 0 } };
    for (s32 id = 3; id <= 9 && iconArchives; ++id) {
        // Ids 3-9 all start with the picture of type 0.
        chars.push_back({ types, static_cast<s32>(TypeIcon_GetCharMember(0)), 0, id, 1, 0 });
    }
    if (iconArchives) {
        chars.push_back({ types, static_cast<s32>(CategoryIcon_GetCharMember(0)), 0, 10, 1, 0 });
    }
    chars.push_back({ icons, 7, 0, 11, 1, 0 });
    for (s32 k = 0; k < 12; ++k) {
        chars.push_back({ a, static_cast<s32>(kSummaryRibbonPictures) + k, 0, 26 + k, 1, 0 });
    }
    // First fit puts the sheet on lines 0-2, the type icons on 3-5, the
    // ball on 6 and the icons and ribbons on 7-11.
    const ResourceListRow typeLines = iconArchives
        ? ResourceListRow { types, static_cast<s32>(TypeIcon_GetPaletteMember()), 0, 1, 1, 3 }
        : ResourceListRow { a, sheet + 1, 0, 1, 1, 3 };
    const ResourceListRow iconLines = iconArchives ? ResourceListRow { icons, 0, 0, 5, 1, 5 }
                                                   : ResourceListRow { a, static_cast<s32>(kSummaryRibbonPalette), 0, 5, 1, 5 };
    const std::vector<ResourceListRow> palettes { { a, sheet + 1, 0, 0, 1, 3 }, typeLines,
        { a, static_cast<s32>(kSummaryBallPalettes), 0, 6, 1, 1 }, iconLines };
    const std::vector<ResourceListRow> cells { { a, sheet + 2, 0, 0, 0, 0 }, { a, sheet + 3, 0, 1, 0, 0 },
        { icons, 2, 0, 2, 0, 0 } };
    std::vector<ResourceListRow> anims;
    for (s32 i = 0; i < 16; ++i) {
        anims.push_back({ a, sheet + 4 + i, 0, i, 0, 0 });
    }
    anims.push_back({ icons, 1, 0, 16, 0, 0 });
    // Animation resources: 0 tabs, 1-2 arrows, 3 markings, 4 sparkles, 5
    // stars, 6 status, 7 header, 8 shiny, 9 cured, 10 infection, 11 hint,
    // 12 frame, 13 type icon, 14 ribbon, 15 ball, 16 creature icon.
    auto sheetRow = [](s32 anim) { return HeaderListRow { 1, 0, 0, anim, -1, -1, 0, 0 }; };
    std::vector<HeaderListRow> headers;
    // A row's place in the list is its sprite id, so each pass must push exactly one row, and ids
    // without a picture of their own get the plain frame.
    for (u32 id = 0; id < 77; ++id) {
        if (id < 8) {
            headers.push_back(sheetRow(0));
        } else if (id == 8) {
            headers.push_back({ 0, 6, 1, 15, -1, -1, 0, 0 });
        } else if (id == 11 || id == 12) {
            headers.push_back({ static_cast<s32>(id) - 8, 1, 1, 13, -1, -1, 0, 0 });
        } else if (id >= 13 && id <= 18) {
            // Ids 13-18 map to characters 5-10, so 18 is the category icon, on the same palette
            // and cell as the types.
            headers.push_back({ static_cast<s32>(id) - 8, 1, 1, 13, -1, -1, 0, 0 });
        } else if (id == 19) {
            headers.push_back({ 11, 5, 2, 16, -1, -1, 0, 0 });
        } else if (id == 20) {
            headers.push_back(sheetRow(6));
        } else if (id == 21 || id == 22) {
            headers.push_back(sheetRow(static_cast<s32>(id) - 20));
        } else if (id >= 23 && id <= 28) {
            headers.push_back(sheetRow(3));
        } else if (id >= 29 && id <= 40) {
            headers.push_back(sheetRow(4));
        } else if (id == 47) {
            headers.push_back(sheetRow(11));
        } else if (id == 53 || id == 54) {
            headers.push_back(sheetRow(static_cast<s32>(id) - 45));
        } else if (id >= 55 && id <= 66) {
            // Sprites 55-66 map to characters 26-37, the twelve ribbon rows added above.
            headers.push_back({ static_cast<s32>(id) - 29, 5, 1, 14, -1, -1, 0, 0 });
        } else if (id >= 71 && id <= 75) {
            headers.push_back(sheetRow(5));
        } else if (id == 76) {
            headers.push_back(sheetRow(10));
        } else {
            headers.push_back(sheetRow(12));
        }
    }
    WriteDataFile("data/pst_chr.resdat", ResourceListFile(0, chars));
    WriteDataFile("data/pst_pal.resdat", ResourceListFile(1, palettes));
    WriteDataFile("data/pst_cell.resdat", ResourceListFile(2, cells));
    WriteDataFile("data/pst_canm.resdat", ResourceListFile(3, anims));
    WriteDataFile("data/pst_h.cldat", HeaderListFile(headers));
    // A default animation that is already there is kept, so another fixture's file is not
    // overwritten.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, Anims({ { 0 } }));
    }
    if (!iconArchives) {
        return;
    }
    // The type and category icons.
    std::vector<Bytes> typeMembers(247, Bytes(4));
    for (u32 type = 0; type < TYPE_ICON_COUNT; ++type) {
        typeMembers[TypeIcon_GetCharMember(type)] = TypeIconFile(type);
    }
    for (u32 category = 0; category < CATEGORY_ICON_COUNT; ++category) {
        typeMembers[CategoryIcon_GetCharMember(category)] = TypeIconFile(category);
    }
    std::vector<u16> typeColours(16 * 3, 0);
    const u16 plates[3][3] = { { Rgb15(2, 2, 2), Rgb15(31, 20, 6), Rgb15(31, 31, 31) },
        { Rgb15(2, 2, 2), Rgb15(8, 16, 31), Rgb15(31, 31, 31) }, { Rgb15(2, 2, 2), Rgb15(8, 26, 8), Rgb15(2, 8, 2) } };
    for (u32 l = 0; l < 3; ++l) {
        for (u32 c = 0; c < 3; ++c) {
            // Colours 1-3 are the frame, plate and bars of TypeIconFile; colour 0 stays for the
            // transparent rows.
            typeColours[16 * l + 1 + c] = plates[l][c];
        }
    }
    typeMembers[TypeIcon_GetPaletteMember()] = PaletteLinesFile(typeColours, 3);
    WriteGameArchive(TypeIcon_GetArchiveId(), typeMembers);
    // The creature icons, with the palettes they and the ribbons share.
    std::vector<Bytes> iconMembers(kPartyMenuIconMembers);
    iconMembers[0] = IconLines();
    iconMembers[1] = PartyMenuIconAnims();
    iconMembers[2] = PartyMenuIconCells();
    // Pictures start at member 7, so member m is picture m - 7, and the second argument turns true
    // from member 501, picture 494. Members 3-6 stay empty.
    for (u32 m = 7; m < kPartyMenuIconMembers; ++m) {
        iconMembers[m] = PartyMenuIconFile(m - 7, m >= 501);
    }
    WriteGameArchive(kPartyMenuIconArchive, iconMembers);
}

// WriteSummaryScreenData does not call this, so the pictures need a call of their own with the
// kinds to be shown.
void WriteSummaryPictures(std::initializer_list<u32> kinds)
{
    WriteBattleCreaturePictures(kinds);
}

void WriteSummaryKindData()
{
    std::vector<Bytes> kinds;
    for (u32 s = 0; s < 500; ++s) {
        SpeciesFields fields;
        // Kind 7 has the same type twice and the others two different ones, so both cases of the
        // type display can be tested.
        fields.types = s == 7 ? std::array<u8, 2> { 11, 11 } : std::array<u8, 2> { 0, 12 };
        kinds.push_back(SpeciesRecord(fields));
    }
    WriteGameArchive(2, kinds);
    std::array<u32, 101> curve {};
    for (u32 n = 0; n <= 100; ++n) {
        // The total experience for level n is 10 * n * n: 25000 at level 50 and 100000 at level
        // 100. It is the archive's only curve, member 0.
        curve[n] = 10 * n * n;
    }
    WriteGameArchive(3, { GrowthCurve(curve) });
    // The 470 moves match the 470 names and descriptions in SummaryBanks; raise these counts
    // together.
    std::vector<Bytes> moves(470, MoveRecord({ .pp = 20 }));
    // Moves 33 and 45 with a category, power, accuracy and contest effect of
    // their own for the move lists.
    moves[33] = MoveRecord({ .moveClass = 0, .power = 40, .type = 0, .accuracy = 100, .pp = 35, .contestEffect = 5,
        .contestCategory = 1 });
    moves[45] = MoveRecord({ .moveClass = 2, .type = 12, .pp = 40, .contestEffect = 1, .contestCategory = 3 });
    WriteGameArchive(9, moves);
}

void WriteSummaryScreenData()
{
    WriteSummaryGraphics();
    WriteSummarySprites();
    WriteSummaryKindData();
    WriteMessageArchive(Archive_GetPath(kMessageArchive), SummaryBanks());
}

// Keyed by bank number. Banks that describe the same thing share an index, so \"MOVE 33\" of bank
// 647 goes with \"WHAT MOVE DOES 33\" of 646, and bank 610 with 612 in the same way.
std::map<u32, Bytes> SummaryBanks()
{
    return { { 455, BuildMessageBank(SummaryMessages(), 0x1234) }, { 647, BuildMessageBank(NamedBank(470, "MOVE "), 0x2345) },
        { 610, BuildMessageBank(NamedBank(130, "ABILITY "), 0x3456) },
        { 612, BuildMessageBank(NamedBank(130, "DOES THINGS "), 0x4567) },
        { 412, BuildMessageBank(NamedBank(500, "KIND "), 0x5678) },
        { 646, BuildMessageBank(NamedBank(470, "WHAT MOVE DOES "), 0x6789) },
        { 210, BuildMessageBank(NamedBank(80, "APPEAL TEXT "), 0x789A) },
        { 535, BuildMessageBank(NamedBank(200, "RIBBON "), 0x89AB) } };
}

} // namespace test
