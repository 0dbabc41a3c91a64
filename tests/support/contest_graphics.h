#pragma once
// The contest graphics for tests: archive 45 with the visual round's stage
// (members 22, 23: a blue backdrop above a brown floor), curtain (21, 24: a
// red curtain over tile rows 0-16, its twelve animation frames clearing a
// 4-row group from the bottom up), judges' screen (19, 20: purple) and
// palettes (34-37); archive 46 with the sprites' palettes (7, 8) and the
// hearts (67-69: 16 x 16, sequence 0 a red heart square, 1 a gold one)
// and the stage sprites (73-75: gold 16 x 16 squares). The acting round's
// members ride along: archive 45's stage (1, 2: a dark blue backdrop over a
// brown floor), board tiles and panels (3, 5: four 10 x 6 panels with a
// border, coloured by palette rows 6, 7, 10, 11 of member 30 red, blue,
// green, yellow) and an empty overlay map (4); archive 46's palettes (0, 1-3
// the judges' own, 9 the labels'; row 13 the message window's paper and
// letters) and 16 x 16 squares for the judges
// (30-38), their stands (39-41), the head judge's marker (18-20) and the
// effects: hearts (15-17), flying stars (27-29), voltage points (24-26),
// round marks (21-23) and the reaction marker (12-14); each square has a
// second sequence in colour 2 of its palette row.
// Header-only.
#include "g2d_resource/resource_file.h"
#include "support/display_scene.h"
#include "support/dress_up_data.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/lz77_encoder.h"

#include <vector>

namespace test {

inline constexpr u32 kContestCurtainRows = 17;

inline std::vector<u8> ContestScreenMember(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries = entries;
    return EncodeLz77(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen)), false);
}

inline std::vector<u8> ContestTilesMember(u16 widthTiles, u16 heightTiles, const std::vector<u8> &pixels)
{
    return EncodeLz77(CharacterFile(widthTiles, heightTiles, pixels), false);
}

// A sheet of 4-bit tiles, each filled by colour(tile, row of 8 pixels).
template <typename Colour>
std::vector<u8> ContestSheet(u32 tiles, Colour colour)
{
    std::vector<u8> pixels(tiles * 32, 0);
    for (u32 tile = 0; tile < tiles; ++tile) {
        for (u32 y = 0; y < 8; ++y) {
            const u8 c = colour(tile, y);
            for (u32 x = 0; x < 4; ++x) {
                pixels[tile * 32 + y * 4 + x] = static_cast<u8>(c | c << 4);
            }
        }
    }
    return pixels;
}

// Without stageSprites archive 46 stops before members 73-75.
// A palette file of every colour given (several rows).
inline std::vector<u8> ContestPaletteRowsFile(const std::vector<u16> &colours)
{
    PaletteDesc desc;
    desc.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

// The acting round's members of archives 45 and 46.
inline void AddContestActingMembers(std::vector<std::vector<u8>> &bg, std::vector<std::vector<u8>> &obj)
{
    bg[1] = ContestTilesMember(4, 1, ContestSheet(4, [](u32 tile, u32) -> u8 { return static_cast<u8>(tile == 1 ? 1 : tile == 2 ? 2 : 0); }));
    std::vector<u16> stage(32 * 32, 1);
    for (u32 i = 17 * 32; i < stage.size(); ++i) {
        stage[i] = 2;
    }
    bg[2] = ContestScreenMember(stage);
    // Board tiles: 1 the panel's body, 2 its border.
    bg[3] = ContestTilesMember(4, 1, ContestSheet(4, [](u32 tile, u32) -> u8 { return static_cast<u8>(tile == 1 ? 1 : tile == 2 ? 2 : 0); }));
    bg[4] = ContestScreenMember(std::vector<u16>(32 * 32, 0));
    std::vector<u16> board(32 * 32, 0);
    for (u32 y = 0; y < 24; ++y) {
        for (u32 x = 0; x < 10; ++x) {
            const bool edge = x == 0 || x == 9 || y % 6 == 0 || y % 6 == 5;
            board[y * 32 + x] = edge ? 2 : 1;
        }
    }
    bg[5] = ContestScreenMember(board);
    std::vector<u16> palette(256, 0);
    palette[1] = Rgb15(3, 4, 12);
    palette[2] = Rgb15(14, 9, 4);
    const u16 rows[4][2] = { { Rgb15(26, 8, 8), Rgb15(16, 2, 2) }, { Rgb15(8, 12, 28), Rgb15(2, 4, 16) },
        { Rgb15(8, 24, 8), Rgb15(2, 12, 2) }, { Rgb15(28, 26, 6), Rgb15(16, 14, 0) } };
    const u32 rowOf[4] = { 6, 7, 10, 11 };
    for (u32 k = 0; k < 4; ++k) {
        palette[rowOf[k] * 16 + 1] = rows[k][0];
        palette[rowOf[k] * 16 + 2] = rows[k][1];
    }
    // Row 13, the message window: light paper (15), dark letters (1, 2).
    palette[13 * 16 + 15] = Rgb15(30, 30, 26);
    palette[13 * 16 + 1] = Rgb15(4, 4, 6);
    palette[13 * 16 + 2] = Rgb15(16, 16, 16);
    bg[30] = ContestPaletteRowsFile(palette);
    std::vector<u16> common(96, 0);
    for (u32 p = 0; p < 6; ++p) {
        common[p * 16 + 1] = Rgb15(static_cast<u8>(6 + 4 * p), 20, static_cast<u8>(28 - 4 * p));
    }
    const u16 judgeColours[3] = { Rgb15(31, 16, 24), Rgb15(31, 31, 31), Rgb15(16, 31, 20) };
    for (u32 j = 0; j < 3; ++j) {
        std::vector<u16> colours(16, 0);
        colours[1] = judgeColours[j];
        obj[1 + j] = PaletteFile(colours);
    }
    std::vector<u16> labels(16, 0);
    labels[1] = Rgb15(31, 31, 31);
    labels[2] = Rgb15(4, 4, 4);
    labels[5] = Rgb15(24, 24, 24);
    labels[6] = Rgb15(6, 6, 6);
    obj[9] = PaletteFile(labels);
    // Colour 2 of each row: the second sequence of the effects' sprites.
    for (u32 p = 0; p < 6; ++p) {
        common[p * 16 + 2] = Rgb15(31, static_cast<u8>(8 + 4 * p), 12);
    }
    obj[0] = ContestPaletteRowsFile(common);
    // Judges, stands, the head-judge marker, then the effects' hearts,
    // flying stars, voltage points, round marks and reaction marker:
    // characters, cells, animations.
    const u32 sets[10][3] = { { 31, 32, 30 }, { 37, 38, 36 }, { 34, 35, 33 }, { 39, 40, 41 }, { 20, 19, 18 },
        { 17, 16, 15 }, { 29, 28, 27 }, { 26, 25, 24 }, { 23, 22, 21 }, { 14, 13, 12 } };
    for (const auto &set : sets) {
        obj[set[0]] = EncodeLz77(DressUpSpriteTiles(2, 4, false), false);
        const std::vector<std::vector<u8>> banks = DressUpSpriteBanks(2, 1, 4, -8, -8);
        obj[set[1]] = EncodeLz77(banks[0], false);
        obj[set[2]] = EncodeLz77(banks[1], false);
    }
}

inline void WriteContestGraphicsArchives(bool stageSprites = true)
{
    std::vector<std::vector<u8>> bg(38);
    // Stage: tile 1 backdrop (colour 4), tile 2 floor (colour 3).
    bg[23] = ContestTilesMember(4, 1, ContestSheet(4, [](u32 tile, u32) -> u8 { return tile == 1 ? 4 : tile == 2 ? 3 : 0; }));
    std::vector<u16> stage(32 * 32, 1);
    for (u32 i = 18 * 32; i < stage.size(); ++i) {
        stage[i] = 2;
    }
    bg[22] = ContestScreenMember(stage);
    // Curtain sheet, 32 tiles wide and 14 rows: tile 1 the closed curtain
    // (colour 1, a fold of colour 2 every other pixel row); frame f's block
    // row i stays curtain while i < 4 - (f + 1) / 3.
    constexpr u16 kFrames[12] = { 32, 40, 48, 56, 160, 168, 176, 184, 288, 296, 304, 312 };
    bg[24] = ContestTilesMember(32, 14, ContestSheet(32 * 14, [&](u32 tile, u32 y) -> u8 {
        if (tile == 1) {
            return (y & 1) != 0 ? 2 : 1;
        }
        for (u32 f = 0; f < 12; ++f) {
            for (u32 i = 0; i < 4; ++i) {
                if (tile >= kFrames[f] + 32 * i && tile < kFrames[f] + 32 * i + 8u) {
                    return i < 4 - (f + 1) / 3 ? ((y & 1) != 0 ? 2 : 1) : 0;
                }
            }
        }
        return 0;
    }));
    std::vector<u16> curtain(32 * 32, 0);
    for (u32 i = 0; i < kContestCurtainRows * 32; ++i) {
        curtain[i] = 1;
    }
    bg[21] = ContestScreenMember(curtain);
    // The judges' screen.
    bg[19] = ContestTilesMember(2, 1, ContestSheet(2, [](u32 tile, u32 y) -> u8 { return tile == 1 ? ((y & 2) != 0 ? 6 : 7) : 0; }));
    bg[20] = ContestScreenMember(std::vector<u16>(32 * 32, 1));
    std::vector<u16> main(16, 0);
    main[1] = Rgb15(22, 2, 4);
    main[2] = Rgb15(16, 0, 2);
    main[3] = Rgb15(18, 11, 5);
    main[4] = Rgb15(4, 6, 16);
    bg[35] = PaletteFile(main);
    std::vector<u16> sub(16, 0);
    sub[6] = Rgb15(14, 6, 18);
    sub[7] = Rgb15(18, 10, 22);
    bg[34] = PaletteFile(sub);
    bg[36] = PaletteFile(std::vector<u16>(16, Rgb15(31, 31, 31)));
    bg[37] = PaletteFile(std::vector<u16>(16, Rgb15(31, 20, 8)));
    std::vector<std::vector<u8>> obj(76);
    AddContestActingMembers(bg, obj);
    WriteGameArchive(45, bg);
    obj[7] = PaletteFile(std::vector<u16>(48, Rgb15(31, 28, 0)));
    std::vector<u16> hearts(32, 0);
    hearts[1] = Rgb15(31, 6, 10);
    hearts[2] = Rgb15(31, 26, 4);
    obj[8] = PaletteFile(hearts);
    obj[67] = EncodeLz77(DressUpSpriteTiles(2, 4, false), false);
    std::vector<std::vector<u8>> banks = DressUpSpriteBanks(2, 1, 4, -8, -8);
    obj[68] = banks[0];
    obj[69] = banks[1];
    // The stage sprites: 16 x 16, sequence 0 colour 1 and 1 colour 2 of
    // palette 7 (all gold).
    if (!stageSprites) {
        obj.resize(73);
        WriteGameArchive(46, obj);
        return;
    }
    obj[73] = EncodeLz77(DressUpSpriteTiles(2, 4, false), false);
    std::vector<std::vector<u8>> stageBanks = DressUpSpriteBanks(2, 1, 4, -8, -8);
    obj[74] = stageBanks[0];
    obj[75] = stageBanks[1];
    WriteGameArchive(46, obj);
}

} // namespace test
