#pragma once
// The contest graphics for tests: archive 45 with the visual round's stage
// (members 22, 23: a blue backdrop above a brown floor), curtain (21, 24: a
// red curtain over tile rows 0-16, its twelve animation frames clearing a
// 4-row group from the bottom up), judges' screen (19, 20: purple) and
// palettes (34-37; 36 the windows': white paper, letters 1 dark grey,
// shadow 2 light grey); archive 46 with the sprites' palettes (7, 8), the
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
// The results screen's: archive 45's rows (27 tiles, 25 map: four light
// stripes on dark teal), band (26: purple, shown inside the windows) and
// palette (39); archive 46's palettes (10: four lines, line 2 the
// confetti's nine colours, line 3 the badges' gold, silver, bronze, grey;
// 11: the bars' pink, blue, green), badges (82-84: a 16 x 16 square per
// place), bar segments (85-87: sequence w of 1-48 a 16 x 8 strip
// (w - 1) % 16 + 1 pixels wide from the left in the round's colour) and
// confetti (100-102: 8 x 8 squares of nine colours). The icons (archive
// 19 with its palettes) and the creatures' pictures of the ordinary set
// (archives 4 and 5) come from WriteContestResultsArchives.
// Archive 45 also
// holds the dance round's stage (13 tiles, 14/15 maps, 32 palettes: a
// blue backdrop over a brown floor; gauge tiles at both levels' bases
// showing their fill in gold over grey) and its lower-screen panel (9/18
// tiles, 7/8 and 17/28 maps, 31/33 palettes, 38 the types' colours:
// layout 0 a banner in the type's colour, layout 1 four green buttons as a
// cross on dark blue).
// Header-only.
#include "g2d_resource/resource_file.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/creature/creature_picture.h"
#include "support/display_scene.h"
#include "support/dress_up_data.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/lz77_encoder.h"
#include "support/menu_sprite_data.h"
#include "support/move_particle_data.h"
#include "support/party_menu_data.h"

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

// A palette file of as many 16-colour lines as the colours fill.
inline std::vector<u8> ContestPaletteLines(std::vector<u16> colours)
{
    PaletteDesc desc;
    colours.resize((colours.size() + 15) / 16 * 16, 0);
    desc.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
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
    // The cheer's other stage (member 0): the floor three rows higher, so
    // its flicker shows.
    std::vector<u16> cheer(32 * 32, 1);
    for (u32 i = 14 * 32; i < cheer.size(); ++i) {
        cheer[i] = 2;
    }
    bg[0] = ContestScreenMember(cheer);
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

// The acting round's choice panel in archive 45 (beside the dance round's
// title members 7-9 and 31): panel tiles 11 (1 a button's face, colour 1;
// 2 its sunk face, colour 3; 3 an empty button, colour 1; 4 the backdrop,
// colour 5; 5 a rim, colour 2), the move screen's map 6 (empty: the
// buttons are drawn over it), the judge screen's map 10 (the three judge
// buttons and the back button in rows 0-3, rimmed), the backdrop map 29
// (all tile 4) and palette 40 (rows 0-3 the judge and back buttons, colour
// 5 of row 0 a dark violet backdrop, colours 128-143 the grey row).
inline void AddContestPanelMembers(std::vector<std::vector<u8>> &bg)
{
    if (bg.size() < 41) {
        bg.resize(41);
    }
    bg[11] = ContestTilesMember(8, 1, ContestSheet(8, [](u32 tile, u32) -> u8 {
        static constexpr u8 kColours[8] = { 0, 1, 3, 1, 5, 2, 0, 0 };
        return kColours[tile];
    }));
    bg[6] = ContestScreenMember(std::vector<u16>(32 * 32, 0));
    std::vector<u16> judges(32 * 32, 0);
    const u32 rects[4][4] = { { 1, 16, 0, 10 }, { 1, 16, 11, 21 }, { 1, 16, 22, 32 }, { 17, 24, 0, 32 } };
    for (u32 b = 0; b < 4; ++b) {
        for (u32 y = rects[b][0]; y < rects[b][1]; ++y) {
            for (u32 x = rects[b][2]; x < rects[b][3]; ++x) {
                const bool rim = y == rects[b][0] || y + 1 == rects[b][1] || x == rects[b][2] || x + 1 == rects[b][3];
                judges[y * 32 + x] = static_cast<u16>((rim ? 5 : 1) | b << 12);
            }
        }
    }
    bg[10] = ContestScreenMember(judges);
    bg[29] = ContestScreenMember(std::vector<u16>(32 * 32, 4));
    std::vector<u16> colours(256, 0);
    const u16 faces[4] = { Rgb15(28, 14, 20), Rgb15(28, 28, 28), Rgb15(14, 28, 18), Rgb15(24, 20, 8) };
    for (u32 r = 0; r < 4; ++r) {
        colours[r * 16 + 1] = faces[r];
        colours[r * 16 + 2] = Rgb15(6, 4, 10);
        colours[r * 16 + 3] = Rgb15(10, 10, 10);
    }
    colours[5] = Rgb15(8, 4, 14);
    colours[129] = Rgb15(16, 16, 16);
    colours[130] = Rgb15(8, 8, 8);
    colours[131] = Rgb15(12, 12, 12);
    bg[40] = ContestPaletteRowsFile(colours);
}

// A member of archive 27, 45 or 46 cut to its first bytes (0: empty).
struct ContestMemberCut {
    u32 archive;
    u32 member;
    u32 keep;
};

// The acting round's panel sprites in archive 46: palettes 4 (row 0 the
// hearts' light pink, row 1 the category icons' colours 1-5 with a dark rim 7,
// row 2 the head-judge mark's gold), the head-judge mark (42-44: a 16 x 16
// gold square), the hearts (45-47: an 8 x 8 heart in colour 1), the icons'
// cells (49, 50: 16 x 16) and their characters by category 0-4 (48, 52,
// 51, 53, 54: a square in colour 1 + category rimmed in 7).
inline void AddContestPanelSprites(std::vector<std::vector<u8>> &obj)
{
    if (obj.size() < 55) {
        obj.resize(55);
    }
    std::vector<u16> colours(48, 0);
    colours[1] = Rgb15(31, 22, 28);
    const u16 categories[5] = { Rgb15(31, 8, 6), Rgb15(8, 16, 31), Rgb15(31, 16, 26), Rgb15(8, 26, 8),
        Rgb15(30, 26, 4) };
    for (u32 c = 0; c < 5; ++c) {
        colours[16 + 1 + c] = categories[c];
    }
    colours[16 + 7] = Rgb15(4, 4, 8);
    colours[32 + 1] = Rgb15(31, 26, 4);
    obj[4] = ContestPaletteRowsFile(colours);
    obj[42] = EncodeLz77(DressUpSpriteTiles(1, 4, false), false);
    const std::vector<std::vector<u8>> square = DressUpSpriteBanks(1, 1, 4, -8, -8);
    obj[43] = EncodeLz77(square[0], false);
    obj[44] = EncodeLz77(square[1], false);
    std::vector<u8> heart(32, 0);
    static constexpr u8 kHeart[8] = { 0x00, 0x66, 0xFF, 0xFF, 0xFF, 0x7E, 0x3C, 0x18 };
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            if ((kHeart[y] >> (7 - x) & 1) != 0) {
                heart[y * 4 + x / 2] |= static_cast<u8>((x & 1) != 0 ? 0x10 : 0x01);
            }
        }
    }
    obj[45] = EncodeLz77(ObjCharacterFile(1, 1, heart), false);
    const std::vector<std::vector<u8>> small = OneCellPerAnimation(1, 0, 1);
    obj[46] = EncodeLz77(small[0], false);
    obj[47] = EncodeLz77(small[1], false);
    obj[49] = EncodeLz77(square[0], false);
    obj[50] = EncodeLz77(square[1], false);
    const u8 members[5] = { 48, 52, 51, 53, 54 };
    for (u32 c = 0; c < 5; ++c) {
        std::vector<u8> pixels(4 * 32, 0);
        for (u32 y = 0; y < 16; ++y) {
            for (u32 x = 0; x < 16; ++x) {
                const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
                const u8 colour = static_cast<u8>(rim ? 7 : 1 + c);
                u8 &pair = pixels[((y / 8) * 2 + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2];
                pair = static_cast<u8>((x & 1) != 0 ? (pair & 0x0F) | colour << 4 : (pair & 0xF0) | colour);
            }
        }
        obj[members[c]] = EncodeLz77(ObjCharacterFile(2, 2, pixels), false);
    }
}

// Archive 27 with the panel's cursor (members 80, 250-252), unless a fuller
// archive 27 was written already; cuts of archive 27 shorten its members.
inline void WriteContestCursorArchive(const std::vector<ContestMemberCut> &cuts = {})
{
    if (Archive_Exists(27) && cuts.empty()) {
        return;
    }
    std::vector<std::vector<u8>> members;
    AddMenuCursorMembers(members);
    for (const ContestMemberCut &c : cuts) {
        if (c.archive == 27 && c.member < members.size() && members[c.member].size() > c.keep) {
            members[c.member].resize(c.keep);
        }
    }
    WriteGameArchive(27, members);
}

// The dance round's members of archive 45.
inline void WriteDanceGraphics(std::vector<std::vector<u8>> &bg)
{
    if (bg.size() < 39) {
        bg.resize(39);
    }
    // 1024 tiles: 1 backdrop, 2 floor; 0x200-0x27F level 0's gauge, 0x280-0x39F level 1's.
    std::vector<u8> pixels(1024 * 32, 0);
    for (u32 tile = 0; tile < 1024; ++tile) {
        for (u32 y = 0; y < 8; ++y) {
            for (u32 x = 0; x < 8; ++x) {
                u8 c = 0;
                if (tile == 1) {
                    c = 4;
                } else if (tile == 2) {
                    c = 3;
                } else if (tile >= 0x200 && tile < 0x3A0) {
                    const u32 fill = (tile - (tile < 0x280 ? 0x0C : 0x11)) & 31;
                    c = y == 0 || y == 7 ? 7 : x < fill ? 5 : 6;
                }
                u8 &byte = pixels[tile * 32 + y * 4 + x / 2];
                byte = static_cast<u8>((x & 1) != 0 ? (byte & 0x0F) | c << 4 : (byte & 0xF0) | c);
            }
        }
    }
    bg[13] = ContestTilesMember(32, 32, pixels);
    std::vector<u16> stage(32 * 32, 1);
    for (u32 i = 18 * 32; i < stage.size(); ++i) {
        stage[i] = 2;
    }
    bg[14] = ContestScreenMember(stage);
    bg[15] = ContestScreenMember(stage);
    std::vector<u16> stageColours(256, 0);
    for (u32 p = 0; p < 16; ++p) {
        stageColours[p * 16 + 3] = Rgb15(18, 11, 5);
        stageColours[p * 16 + 4] = Rgb15(4, 6, 16);
        stageColours[p * 16 + 5] = Rgb15(31, 26, 4);
        stageColours[p * 16 + 6] = Rgb15(8, 8, 8);
        stageColours[p * 16 + 7] = Rgb15(28, 28, 28);
    }
    // Palette 13: the message windows' text (1 dark, 2 its shadow, 15 the ground).
    stageColours[13 * 16 + 1] = Rgb15(4, 4, 6);
    stageColours[13 * 16 + 2] = Rgb15(16, 16, 18);
    stageColours[13 * 16 + 15] = Rgb15(31, 31, 31);
    bg[32] = ContestPaletteRowsFile(stageColours);
    // The panel: tile 1 ground, 2 banner or button, 3 a button's rim.
    bg[9] = ContestTilesMember(4, 1, ContestSheet(4, [](u32 tile, u32) -> u8 { return tile == 1 ? 1 : tile == 2 ? 2 : 0; }));
    // Layout 1's tiles: each button's released look, 6 x 12 tiles, where the
    // press looks land (tile row r x 32 + column 0 up, 18 down, 6 left, 12
    // right), and tile 24 the ground.
    constexpr u32 kLookColumns[4] = { 0, 18, 6, 12 };
    const auto released = [](u32, u32 y) -> u8 { return y == 0 || y == 7 ? 3 : 2; };
    bg[18] = ContestTilesMember(32, 24, ContestSheet(768, [&](u32 tile, u32 y) -> u8 {
        return tile == 24 ? 1 : tile % 32 < 24 && tile / 32 < 12 ? released(tile, y) : 0;
    }));
    // The three looks of the buttons (archive member 16, 18 x 12 tiles):
    // columns 0-5 released (green, white stripes at the tiles' top and
    // bottom rows), 6-11 half-pressed (white, green stripes), 12-17
    // pressed (white).
    bg[16] = ContestTilesMember(18, 12, ContestSheet(18 * 12, [&](u32 tile, u32 y) -> u8 {
        const u32 column = tile % 18;
        const bool edge = y == 0 || y == 7;
        return column < 6 ? released(tile, y) : column < 12 ? (edge ? 2 : 3) : 3;
    }));
    std::vector<u16> names(32 * 32, 1);
    for (u32 row = 14; row < 22; ++row) {
        for (u32 column = 2; column < 30; ++column) {
            names[row * 32 + column] = 2 | 2 << 12; // palette 2 holds the type's colours
        }
    }
    bg[7] = ContestScreenMember(names);
    bg[8] = ContestScreenMember(std::vector<u16>(32 * 32, 0));
    std::vector<u16> buttons(32 * 32, 24);
    // Each button's look, 6 x 10 of its tiles, centred in its touch
    // rectangle ({top, left} in tiles): up, down, left, right.
    const u32 places[4][2] = { { 0, 13 }, { 12, 13 }, { 5, 3 }, { 5, 23 } };
    for (u32 b = 0; b < 4; ++b) {
        for (u32 row = 0; row < 10; ++row) {
            for (u32 column = 0; column < 6; ++column) {
                buttons[(places[b][0] + row) * 32 + places[b][1] + column] = static_cast<u16>(row * 32 + kLookColumns[b] + column);
            }
        }
    }
    bg[17] = ContestScreenMember(buttons);
    bg[28] = ContestScreenMember(std::vector<u16>(32 * 32, 0));
    std::vector<u16> namesColours(256, 0);
    namesColours[1] = Rgb15(12, 6, 16);
    namesColours[2] = Rgb15(24, 20, 28);
    bg[31] = ContestPaletteRowsFile(namesColours);
    std::vector<u16> buttonColours(256, 0);
    buttonColours[1] = Rgb15(3, 4, 12);
    buttonColours[2] = Rgb15(6, 24, 8);
    buttonColours[3] = Rgb15(31, 31, 31);
    bg[33] = ContestPaletteRowsFile(buttonColours);
    std::vector<u16> types(80, 0);
    for (u32 t = 0; t < 5; ++t) {
        types[t * 16 + 2] = Rgb15(static_cast<u16>(31 - 6 * t), static_cast<u16>(8 + 5 * t), 6);
    }
    bg[38] = ContestPaletteRowsFile(types);
}

// The dance round's particles: archive 61's member 3, 13 white bursts that
// end on their own (emitters 0-3 the moves', 5-12 the success effects').
inline void WriteDanceParticles()
{
    WriteParticleArchive(61, { { 3, BurstsParticleResource(13) } });
}

// The dance round's sprites in archive 46: 8 palettes (6); judgements
// (55-57), gauge markers (58-61 by kind, 62-63) and the beat marker
// (76-78), 16 x 16 squares whose sequence s shows colour 1 + s; shadows
// (88-90, sequence 0 a solid square of colour 3), the sparkles (94-96) and
// the gauge cursor (97-99).
inline void WriteDanceSprites(std::vector<std::vector<u8>> &obj)
{
    if (obj.size() < 79) {
        obj.resize(79);
    }
    std::vector<u16> colours(128, 0);
    const u16 shades[8][3] = {
        { Rgb15(31, 31, 31), Rgb15(20, 20, 20), Rgb15(10, 10, 10) },
        { Rgb15(31, 31, 0), Rgb15(20, 20, 0), Rgb15(10, 10, 0) },
        { Rgb15(8, 16, 31), Rgb15(4, 10, 22), Rgb15(20, 26, 31) }, // down and left
        { Rgb15(31, 26, 4), Rgb15(24, 24, 28), Rgb15(20, 4, 4) },  // judgements: perfect, good, miss
        { Rgb15(0, 31, 31), Rgb15(0, 20, 20), Rgb15(0, 10, 10) },
        { Rgb15(31, 31, 31), Rgb15(28, 28, 28), Rgb15(24, 24, 24) }, // the beat marker
        { Rgb15(31, 16, 0), Rgb15(22, 10, 0), Rgb15(31, 24, 16) },  // right
        { Rgb15(31, 10, 24), Rgb15(20, 4, 14), Rgb15(31, 22, 28) }, // up
    };
    for (u32 p = 0; p < 8; ++p) {
        for (u32 c = 0; c < 3; ++c) {
            colours[p * 16 + 1 + c] = shades[p][c];
        }
    }
    obj[6] = ContestPaletteRowsFile(colours);
    const std::vector<std::vector<u8>> threeBanks = DressUpSpriteBanks(3, 1, 4, -8, -8);
    const std::vector<u8> threeTiles = EncodeLz77(DressUpSpriteTiles(3, 4, false), false);
    obj[55] = threeTiles;
    obj[56] = threeBanks[0];
    obj[57] = threeBanks[1];
    for (u32 kind = 0; kind < 4; ++kind) {
        obj[58 + kind] = threeTiles;
    }
    obj[62] = threeBanks[0];
    obj[63] = threeBanks[1];
    const std::vector<std::vector<u8>> oneBank = DressUpSpriteBanks(1, 1, 4, -8, -8);
    obj[76] = EncodeLz77(DressUpSpriteTiles(1, 4, false), false);
    obj[77] = oneBank[0];
    obj[78] = oneBank[1];
    // Shadows (88-90, a dark ring) and the gauge cursor (97-99).
    if (obj.size() < 100) {
        obj.resize(100);
    }
    const std::vector<std::vector<u8>> ring = DressUpSpriteBanks(2, 1, 4, -8, -8);
    obj[90] = EncodeLz77(DressUpSpriteTiles(2, 4, true), false);
    obj[89] = ring[0];
    obj[88] = ring[1];
    obj[99] = EncodeLz77(DressUpSpriteTiles(1, 4, false), false);
    obj[98] = oneBank[0];
    obj[97] = oneBank[1];
    // Sparkles (94-96): sequence 0 the leader's, 1 the followers'.
    const std::vector<std::vector<u8>> twoBanks = DressUpSpriteBanks(2, 1, 4, -8, -8);
    obj[96] = EncodeLz77(DressUpSpriteTiles(2, 4, false), false);
    obj[95] = twoBanks[0];
    obj[94] = twoBanks[1];
}


// Without stageSprites archive 46's members 73-75 are empty; cuts shorten
// the members named.
inline void WriteContestGraphicsArchives(bool stageSprites = true, const std::vector<ContestMemberCut> &cuts = {})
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
    // The window palette: white paper, dark grey letters with a light shadow.
    std::vector<u16> window(16, Rgb15(31, 31, 31));
    window[1] = Rgb15(6, 6, 8);
    window[2] = Rgb15(20, 20, 22);
    bg[36] = PaletteFile(window);
    bg[37] = PaletteFile(std::vector<u16>(16, Rgb15(31, 20, 8)));
    std::vector<std::vector<u8>> obj(103);
    AddContestActingMembers(bg, obj);
    AddContestPanelSprites(obj);
    // The results rows: tile 1 dark teal, 2 a light stripe, 3 the band.
    bg.resize(40);
    bg[27] = ContestTilesMember(4, 1, ContestSheet(4, [](u32 tile, u32) -> u8 { return static_cast<u8>(tile); }));
    std::vector<u16> rows(32 * 32, 1);
    for (u32 row = 0; row < 4; ++row) {
        for (u32 y = 1 + 4 * row; y < 4 + 4 * row; ++y) {
            for (u32 x = 1; x < 31; ++x) {
                rows[y * 32 + x] = 2;
            }
        }
    }
    bg[25] = ContestScreenMember(rows);
    bg[26] = ContestScreenMember(std::vector<u16>(32 * 32, 3));
    bg[39] = PaletteFile({ 0, Rgb15(2, 10, 12), Rgb15(10, 20, 22), Rgb15(14, 4, 18) });
    WriteDanceGraphics(bg);
    AddContestPanelMembers(bg);
    const auto cut = [&cuts](u32 archive, std::vector<std::vector<u8>> &members) {
        for (const ContestMemberCut &c : cuts) {
            if (c.archive == archive && c.member < members.size() && members[c.member].size() > c.keep) {
                members[c.member].resize(c.keep);
            }
        }
    };
    cut(45, bg);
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
    std::vector<u16> lines(64, 0);
    const u16 confetti[9] = { Rgb15(31, 8, 8), Rgb15(31, 20, 4), Rgb15(31, 31, 6), Rgb15(8, 28, 8),
        Rgb15(6, 28, 28), Rgb15(8, 12, 31), Rgb15(24, 8, 31), Rgb15(31, 12, 24), Rgb15(31, 31, 31) };
    for (u32 c = 0; c < 9; ++c) {
        lines[32 + 1 + c] = confetti[c];
    }
    lines[48 + 1] = Rgb15(31, 26, 4);
    lines[48 + 2] = Rgb15(24, 24, 26);
    lines[48 + 3] = Rgb15(24, 14, 6);
    lines[48 + 4] = Rgb15(12, 12, 12);
    obj[10] = ContestPaletteLines(lines);
    obj[11] = PaletteFile({ 0, Rgb15(31, 12, 20), Rgb15(8, 16, 31), Rgb15(8, 26, 10) });
    obj[84] = EncodeLz77(DressUpSpriteTiles(4, 4, false), false);
    std::vector<std::vector<u8>> badgeBanks = DressUpSpriteBanks(4, 1, 4, -8, -8);
    obj[83] = badgeBanks[0];
    obj[82] = badgeBanks[1];
    // Bar segments: 49 frames of a 16 x 16 cell (1D tiles, row-major), the
    // strip on its middle 8 rows.
    std::vector<u8> bar;
    for (u32 f = 0; f < 49; ++f) {
        const u32 width = f == 0 ? 0 : (f - 1) % 16 + 1;
        const u8 colour = static_cast<u8>(f == 0 ? 0 : 1 + (f - 1) / 16);
        for (u32 t = 0; t < 4; ++t) {
            std::vector<u8> tile(32, 0);
            for (u32 y = 0; y < 8; ++y) {
                const u32 py = (t / 2) * 8 + y;
                for (u32 x = 0; x < 8; ++x) {
                    const u32 px = (t % 2) * 8 + x;
                    if (px < width && py >= 4 && py < 12) {
                        tile[y * 4 + x / 2] |= static_cast<u8>((x & 1) != 0 ? colour << 4 : colour);
                    }
                }
            }
            bar.insert(bar.end(), tile.begin(), tile.end());
        }
    }
    obj[87] = EncodeLz77(ObjCharacterFile(4, 49, bar), false);
    std::vector<std::vector<u8>> barBanks = DressUpSpriteBanks(49, 1, 4, 0, -8);
    obj[86] = barBanks[0];
    obj[85] = barBanks[1];
    obj[102] = EncodeLz77(DressUpSpriteTiles(9, 1, false), false);
    std::vector<std::vector<u8>> confettiBanks = DressUpSpriteBanks(9, 0, 1, -4, -4);
    obj[101] = confettiBanks[0];
    obj[100] = confettiBanks[1];
    if (!stageSprites) {
        WriteDanceSprites(obj);
        obj[73] = {};
        obj[74] = {};
        obj[75] = {};
        cut(46, obj);
        WriteGameArchive(46, obj);
        return;
    }
    WriteDanceSprites(obj);
    obj[73] = EncodeLz77(DressUpSpriteTiles(2, 4, false), false);
    std::vector<std::vector<u8>> stageBanks = DressUpSpriteBanks(2, 1, 4, -8, -8);
    obj[74] = stageBanks[0];
    obj[75] = stageBanks[1];
    cut(46, obj);
    WriteGameArchive(46, obj);
}

// The results screen's icons (archive 19 with its three palettes: line 0
// yellow-green shades) and the ordinary pictures of the species (archives
// 4 and 5: BodyPicture(1) in warm colours, height 0).
// Without iconPalettes archive 19's member 0 is empty.
inline void WriteContestResultsArchives(const std::vector<u32> &species, bool iconPalettes = true)
{
    std::vector<std::vector<u8>> icons(kPartyMenuIconMembers);
    std::vector<u16> iconColours(48, 0);
    for (u32 c = 1; c < 16; ++c) {
        iconColours[c] = Rgb15(static_cast<u16>(8 + c), 28, static_cast<u16>(c));
    }
    if (iconPalettes) {
        icons[0] = ContestPaletteLines(iconColours);
    }
    icons[1] = PartyMenuIconAnims();
    icons[2] = PartyMenuIconCells();
    for (u32 m = 7; m < kPartyMenuIconMembers; ++m) {
        icons[m] = PartyMenuIconFile(m - 7, m >= 501);
    }
    WriteGameArchive(CREATURE_ICON_ARCHIVE, icons);
    std::map<u32, std::vector<u8>> pictures;
    std::map<u32, std::vector<u8>> heights;
    for (u32 s : species) {
        for (u32 picture = 0; picture < 4; ++picture) {
            pictures[s * 6 + picture] = CreaturePictureFile(BodyPicture(1), 0x2468, false);
            heights[s * 4 + picture] = { 0 };
        }
        pictures[s * 6 + 4] = PaletteFile(CreaturePalette(true));
        pictures[s * 6 + 5] = PaletteFile(CreaturePalette(false));
    }
    WriteArchiveMembers(Archive_GetPath(CREATURE_PICTURE_ARCHIVE_ORDINARY), pictures);
    WriteArchiveMembers(Archive_GetPath(CREATURE_HEIGHT_ARCHIVE_ORDINARY), heights);
}

} // namespace test
