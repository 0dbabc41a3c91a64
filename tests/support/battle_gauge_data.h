#pragma once
// The battlers' gauges in archive 27, small enough for a test: for each
// kind a 128 x 64 picture of 128 characters (four 64 x 32 objects: tiles
// 0-31 upper left, 64-95 upper right, 32-63 lower left, 96-127 lower
// right) with a cream panel (colour 15) edged in colour 2 around the tiles
// the gauge writes, a dark label before each bar and the HP slash; its cell
// bank and a still animation, all compressed as the cartridge keeps them;
// the gauge palette (member 71) and the count kinds' palette (81). A kind
// can be left with a short or missing member for the hostile cases. Beside
// them the fonts archive with the number font's digits (member 4), which
// the gauge's level and HP numbers are drawn with, and on request its
// slash and level mark. Header-only.
#include "g2d_resource/g2d_records.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"
#include "support/text_screen.h"

#include <array>
#include <vector>

namespace test {

inline constexpr u32 kGaugeArchiveMembers = 256;
inline constexpr u32 kGaugePaletteMember = 71;
inline constexpr u32 kGaugeCountPaletteMember = 81;

// Characters, cells, animations of kinds 0-7.
inline constexpr u32 kGaugeMembers[8][3] = { { 191, 190, 189 }, { 188, 187, 186 }, { 200, 199, 198 },
    { 194, 193, 192 }, { 203, 202, 201 }, { 197, 196, 195 }, { 253, 254, 255 }, { 253, 254, 255 } };

// The gauge colours by index.
inline std::vector<u16> GaugeColours()
{
    return { 0, Rgb15(4, 8, 10), Rgb15(5, 5, 7), Rgb15(8, 8, 10), Rgb15(10, 12, 14), Rgb15(9, 11, 9),
        Rgb15(6, 28, 10), Rgb15(20, 8, 24), Rgb15(30, 26, 4), Rgb15(8, 14, 30), Rgb15(30, 6, 4), Rgb15(30, 12, 16),
        Rgb15(8, 24, 31), Rgb15(30, 18, 4), Rgb15(9, 9, 12), Rgb15(30, 30, 26) };
}

// The screen tile (column, row of the 16 x 8 picture) of character n.
inline void GaugeTileCell(u32 n, u32 *column, u32 *row)
{
    const u32 object = n / 32;
    const u32 within = n % 32;
    *column = (object == 2 || object == 3 ? 8 : 0) + within % 8;
    *row = (object == 1 || object == 3 ? 4 : 0) + within / 8;
}

inline void SetGaugePixel(std::vector<u8> &pixels, u32 x, u32 y, u8 colour)
{
    // Back from screen tile to character number.
    const u32 column = x / 8;
    const u32 row = y / 8;
    const u32 object = (row >= 4 ? 1 : 0) + (column >= 8 ? 2 : 0);
    const u32 n = object * 32 + (row % 4) * 8 + column % 8;
    u8 &pair = pixels[n * 32 + (y % 8) * 4 + (x % 8) / 2];
    pair = x % 2 == 0 ? static_cast<u8>((pair & 0xF0) | colour) : static_cast<u8>((pair & 0x0F) | colour << 4);
}

// A kind's picture: the panel spans columns left..15 and rows top..bottom
// of tiles; its edge is drawn inside the outer tiles the gauge leaves.
inline std::vector<u8> GaugePixels(u32 kind)
{
    std::vector<u8> pixels(128 * 32, 0);
    struct Panel {
        u32 left, right, top, bottom;
        bool edgeRight;
    };
    const Panel panels[8] = { { 2, 15, 1, 7, false }, { 0, 14, 1, 5, true }, { 1, 15, 1, 5, false },
        { 0, 14, 1, 5, true }, { 1, 15, 1, 5, false }, { 0, 14, 1, 5, true }, { 1, 15, 1, 6, false },
        { 1, 15, 1, 6, false } };
    const Panel &p = panels[kind];
    const u32 x0 = p.left * 8 + 4;
    const u32 x1 = p.edgeRight ? p.right * 8 + 3 : p.right * 8 + 7;
    const u32 y0 = p.top * 8 + 4;
    const u32 y1 = p.bottom * 8 + 3;
    for (u32 y = y0; y <= y1; y++) {
        for (u32 x = x0; x <= x1; x++) {
            const bool edge = x < x0 + 2 || y < y0 + 2 || y > y1 - 2 || (p.edgeRight && x > x1 - 2);
            SetGaugePixel(pixels, x, y, edge ? 2 : 15);
        }
    }
    // The label tile before each bar and the slash between HP numbers.
    auto block = [&](u32 n, u8 colour) {
        u32 column = 0;
        u32 row = 0;
        GaugeTileCell(n, &column, &row);
        for (u32 y = 1; y < 7; y++) {
            for (u32 x = 1; x < 7; x++) {
                SetGaugePixel(pixels, column * 8 + x, row * 8 + y, colour);
            }
        }
    };
    auto slash = [&](u32 n) {
        u32 column = 0;
        u32 row = 0;
        GaugeTileCell(n, &column, &row);
        for (u32 i = 1; i < 7; i++) {
            SetGaugePixel(pixels, column * 8 + 7 - i, row * 8 + i, 14);
        }
    };
    switch (kind) {
    case 0:
        block(96, 2);
        block(50, 1);
        slash(107);
        break;
    case 1:
    case 3:
    case 5:
        block(38, 2);
        break;
    case 2:
    case 4:
        block(38, 2);
        block(39, 2);
        block(102, 3);
        break;
    default:
        break;
    }
    return pixels;
}

inline std::vector<u8> GaugeCells()
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    CellDesc cell;
    const s16 xs[4] = { -64, -64, 0, 0 };
    const s16 ys[4] = { -32, 0, -32, 0 };
    for (u32 object = 0; object < 4; object++) {
        cell.oams.push_back({ static_cast<u16>(0x4000 | (ys[object] & 0xFF)),
            static_cast<u16>(0xC000 | (xs[object] & 0x1FF)), static_cast<u16>(object * 32) });
    }
    cell.minX = -64;
    cell.maxX = 64;
    cell.minY = -32;
    cell.maxY = 32;
    bank.cells.push_back(cell);
    return EncodeLz77(G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)), false);
}

inline std::vector<u8> GaugeAnims()
{
    AnimBankDesc anims;
    anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    return EncodeLz77(G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)), false);
}

// What a hostile case leaves of a kind's members.
enum class GaugeDamage { kNone, kShortChars, kMissingChars, kMissingCells, kMissingPalette };

// Adds the gauges' members (growing the list to at least 256).
inline void AddGaugeMembers(std::vector<std::vector<u8>> &members, u32 damagedKind = 8,
    GaugeDamage damage = GaugeDamage::kNone)
{
    if (members.size() < kGaugeArchiveMembers) {
        members.resize(kGaugeArchiveMembers, std::vector<u8>(4));
    }
    members[kGaugePaletteMember] = PaletteFile(GaugeColours());
    std::vector<u16> count = GaugeColours();
    count[15] = Rgb15(26, 30, 30);
    members[kGaugeCountPaletteMember] = PaletteFile(count);
    for (u32 kind = 0; kind < 8; kind++) {
        members[kGaugeMembers[kind][0]] = EncodeLz77(ObjCharacterFile(16, 8, GaugePixels(kind)), false);
        members[kGaugeMembers[kind][1]] = GaugeCells();
        members[kGaugeMembers[kind][2]] = GaugeAnims();
    }
    if (damagedKind >= 8) {
        return;
    }
    const u32 *m = kGaugeMembers[damagedKind];
    switch (damage) {
    case GaugeDamage::kShortChars: {
        // Half the characters: the lower objects are missing.
        std::vector<u8> pixels = GaugePixels(damagedKind);
        pixels.resize(64 * 32);
        members[m[0]] = EncodeLz77(ObjCharacterFile(16, 4, pixels), false);
        break;
    }
    case GaugeDamage::kMissingChars:
        members[m[0]] = std::vector<u8>(4);
        break;
    case GaugeDamage::kMissingCells:
        members[m[1]] = std::vector<u8>(4);
        break;
    case GaugeDamage::kMissingPalette:
        members[kGaugePaletteMember] = std::vector<u8>(4);
        break;
    case GaugeDamage::kNone:
        break;
    }
}

// The number font: digits 0-9 in 5 x 7 strokes of colour 1 with a shadow
// of 2 below and right, then its symbols' place, left blank unless asked
// for: then symbol 0 is a slash and symbol 1 the level mark "Lv".
inline std::vector<u8> NumberFontFile(bool symbols = false)
{
    static const char *const digits[10][7] = {
        { ".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###." },
        { "..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###." },
        { ".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####" },
        { "####.", "....#", "....#", ".###.", "....#", "....#", "####." },
        { "...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#." },
        { "#####", "#....", "####.", "....#", "....#", "#...#", ".###." },
        { ".###.", "#....", "#....", "####.", "#...#", "#...#", ".###." },
        { "#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..." },
        { ".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###." },
        { ".###.", "#...#", "#...#", ".####", "....#", "....#", ".###." },
    };
    std::vector<u8> pixels(23 * 32, 0);
    auto set = [&](u32 tile, u32 x, u32 y, u8 colour) {
        u8 &pair = pixels[tile * 32 + y * 4 + x / 2];
        pair = x % 2 == 0 ? static_cast<u8>((pair & 0xF0) | colour) : static_cast<u8>((pair & 0x0F) | colour << 4);
    };
    for (u32 d = 0; d < 10; d++) {
        for (u32 y = 0; y < 7; y++) {
            for (u32 x = 0; x < 5; x++) {
                if (digits[d][y][x] == '#') {
                    set(d, x + 2, y + 1, 2);
                }
            }
        }
        for (u32 y = 0; y < 7; y++) {
            for (u32 x = 0; x < 5; x++) {
                if (digits[d][y][x] == '#') {
                    set(d, x + 1, y, 1);
                }
            }
        }
    }
    if (symbols) {
        // 24 pixels across: the slash's tile 10, then the level mark's 11-12.
        static const char *const marks[7] = {
            ".....#..#...............",
            ".....#..#...............",
            "....#...#...............",
            "....#...#......#...#....",
            "...#....#.......#.#.....",
            "...#....#.......#.#.....",
            "..#.....#####....#......",
        };
        for (u32 pass = 0; pass < 2; pass++) {
            for (u32 y = 0; y < 7; y++) {
                for (u32 x = 0; x < 24; x++) {
                    const u32 at = x + (pass == 0 ? 1 : 0);
                    if (marks[y][x] == '#' && at < 24) {
                        set(10 + at / 8, at % 8, y + (pass == 0 ? 1 : 0), pass == 0 ? 2 : 1);
                    }
                }
            }
        }
    }
    return CharacterFile(23, 1, pixels);
}

// The demo fonts with the number font in place (with its slash and level
// mark when asked).
inline void WriteGaugeFontArchive(bool symbols = false)
{
    std::vector<u8> font = BuildPatternFont();
    std::vector<u8> palette = PaletteFile({ 0, Rgb15(4, 4, 6), Rgb15(17, 17, 19), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, Rgb15(30, 30, 28) });
    WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS),
        BuildArchive({ font, font, font, font, NumberFontFile(symbols), CharacterFile(3, 16, std::vector<u8>(1536)),
            palette, palette }));
}

} // namespace test
