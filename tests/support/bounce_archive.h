#pragma once
// The bounce scene's picture archive (164), synthetic. Lower screen: a sky
// over a floor (layer 3: tiles 5, map 7, colours of palette 6), a stage
// band (layer 1: tiles 8, map 9), layer 2 empty (map 10). Upper screen: a
// dark ground (layer 4: tiles 72, map 74), three player panels at the
// name windows' columns framed in sub palettes 1-3 (layer 5: tiles 75, map 76),
// layers 6 and 7 empty (77, 78), the name windows' band (79-81); palette 73 holds five lines: the ground
// and the players' colours by order position (red, blue, green, yellow).
// Sprites: icons (82-85; animations 0 a white face, 1 a grey face, 2-4
// bars of the player's colour, white and orange, 5 a badge star, 6 a
// banner back), the
// curtains (11-14: a 16 x 32 pink drape) and the particles (15-18:
// animations 1-11 as 8 x 8 squares), the banner fronts (23-26: a 64 x 32
// plate in eight tints), the level marks (19-22), the sparks (27-30:
// white dots); 3D boxes for the balls (1-4), the figures (51, 55, 57), the
// glow (71), the decorations (44-50) and one-frame animations; the
// level-up's loops (31-37 odd, "loop1"-"loop4": a thin bar above the
// figure) and bursts (32-38 even, "burst1"-"burst4": a wide band over its
// head) in a colour per level, the loop's animations (39, 40) four frames
// long and the burst's (41, 42) six. Bank 410 holds the help line.
// Header-only.
#include "g3/g3_params.h"
#include <string>
#include <vector>
#include "support/minigame_tool_archive.h"
#include "support/geometry_list_builder.h"
#include "support/model_file_builder.h"

namespace test {

inline constexpr u32 kBounceArchive = 164;

inline std::vector<u8> BouncePalette(const std::vector<std::vector<u16>> &lines)
{
    PaletteDesc desc;
    for (const auto &line : lines) {
        for (u32 i = 0; i < 16; i++) {
            desc.colors.push_back(i < line.size() ? line[i] : 0);
        }
    }
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

// Solid tiles of colours 0, 1, 2, ... in that order.
inline std::vector<u8> BounceBgTiles(u32 colours)
{
    std::vector<u8> tiles;
    for (u32 c = 0; c < colours; c++) {
        const std::vector<u8> tile = MinigameSolidTiles(1, static_cast<u8>(c));
        tiles.insert(tiles.end(), tile.begin(), tile.end());
    }
    return CharacterFile(colours, 1, tiles);
}

// A 32 x 24 map from a function of the tile's column and row.
template <typename F> inline std::vector<u8> BounceMap(F entry)
{
    std::vector<u16> entries;
    for (u32 y = 0; y < 24; y++) {
        for (u32 x = 0; x < 32; x++) {
            entries.push_back(entry(x, y));
        }
    }
    return MinigameScreen(32, 24, entries);
}

// A flat-coloured box centred on x, standing from y0 to y1 (model units
// 1/16 of the scene's), its front and two sides.
inline std::vector<u8> BounceBoxModel(const std::string &name, s32 halfWidth, s32 y0, s32 y1, u16 colour)
{
    GeometryListBuilder list;
    list.Command(0x40, { 1 });
    const s32 x0 = -halfWidth * 256;
    const s32 x1 = halfWidth * 256;
    const s32 b = y0 * 256;
    const s32 t = y1 * 256;
    const s32 z = halfWidth * 256;
    const s32 faces[3][4][3] = {
        { { x0, b, z }, { x1, b, z }, { x1, t, z }, { x0, t, z } },
        { { x1, b, z }, { x1, b, -z }, { x1, t, -z }, { x1, t, z } },
        { { x0, b, -z }, { x0, b, z }, { x0, t, z }, { x0, t, -z } },
    };
    for (u32 f = 0; f < 3; f++) {
        list.Command(0x20, { f == 0 ? colour : static_cast<u16>((colour >> 1) & 0x3DEF) });
        for (const auto &v : faces[f]) {
            list.Command(0x23, { GX_PackVertexPair(v[0], v[1]), static_cast<u32>(v[2]) & 0xFFFF });
        }
    }
    list.Command(0x41);
    ModelSpec model;
    model.name = name;
    model.positionScale = 16 * 4096;
    model.inversePositionScale = 256;
    model.nodes = { { "root" } };
    MaterialSpec face { name };
    face.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    face.polygonAttrMask = 0xFFFFFFFF;
    model.materials = { face };
    model.shapes = { { name, list.words() } };
    model.renderCommands = { 0x02, 0, 1, 0x0B, 0x04, 0, 0x05, 0, 0x2B, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

inline std::vector<std::vector<u8>> BounceArchiveMembers()
{
    std::vector<std::vector<u8>> m(86, std::vector<u8>(4));
    m[6] = BouncePalette({ { 0, Rgb15(12, 20, 31), Rgb15(10, 22, 10), Rgb15(22, 14, 8) } });
    m[5] = BounceBgTiles(3);
    m[7] = BounceMap([](u32, u32 y) { return static_cast<u16>(y < 17 ? 1 : 2); });
    m[8] = BounceBgTiles(4);
    // Shares char base 5 with layer 2, whose map is empty.
    m[9] = BounceMap([](u32 x, u32 y) { return static_cast<u16>(y == 17 && x > 3 && x < 28 ? 3 : 0); });
    m[10] = BounceMap([](u32, u32) { return static_cast<u16>(0); });

    m[73] = BouncePalette({ { 0, Rgb15(4, 5, 9), Rgb15(8, 9, 14) }, { 0, Rgb15(28, 6, 6) }, { 0, Rgb15(6, 10, 30) },
        { 0, Rgb15(6, 24, 6) }, { 0, Rgb15(30, 28, 4) } });
    m[72] = BounceBgTiles(3);
    m[74] = BounceMap([](u32, u32 y) { return static_cast<u16>(y < 12 ? 1 : 2); });
    m[75] = BounceBgTiles(2);
    // Panel frames round the icons of four players (x 64, 128, 192); the
    // icons show through their middles.
    m[76] = BounceMap([](u32 x, u32 y) {
        if (y < 3 || y > 11) {
            return static_cast<u16>(0);
        }
        for (u32 panel = 1; panel <= 3; panel++) {
            const u32 left = 8 * panel - 3;
            if (x >= left && x <= left + 5) {
                const bool rim = y == 3 || y == 11 || x == left || x == left + 5;
                return static_cast<u16>(rim ? 1 | panel << 12 : 0);
            }
        }
        return static_cast<u16>(0);
    });
    m[77] = BounceMap([](u32, u32) { return static_cast<u16>(0); });
    m[78] = m[77];
    // Under the name windows (79-81 for 2-4 players): a band of sub
    // palette 4 across rows 7-10.
    for (u32 count = 2; count <= 4; count++) {
        m[77 + count] = BounceMap([](u32, u32 y) { return static_cast<u16>(y >= 7 && y <= 10 ? 1 | 4u << 12 : 0); });
    }

    // Icons: faces as 16 x 16 squares (tiles 0-7), bars as 16 x 8 under
    // them (tiles 8-13), the badge an 8 x 8 star above right (14), the
    // banner back a 16 x 16 square (15-18).
    std::vector<u8> iconChars;
    for (auto [tiles, colour] : { std::pair<u32, u8> { 4, 1 }, { 4, 2 }, { 2, 3 }, { 2, 4 }, { 2, 5 }, { 1, 6 },
             { 4, 7 } }) {
        const std::vector<u8> t = MinigameSolidTiles(tiles, colour);
        iconChars.insert(iconChars.end(), t.begin(), t.end());
    }
    m[84] = ObjCharacterFile(19, 1, iconChars);
    auto offsetCell = [](u16 shape, u16 size, u16 tile, s16 x, s16 y, s16 w, s16 h) {
        CellDesc cell;
        cell.oams.push_back({ static_cast<u16>(shape << 14 | (static_cast<u16>(y) & 0xFF)),
            static_cast<u16>(size << 14 | (static_cast<u16>(x) & 0x1FF)), tile });
        cell.minX = x;
        cell.minY = y;
        cell.maxX = static_cast<s16>(x + w);
        cell.maxY = static_cast<s16>(y + h);
        return cell;
    };
    m[83] = MinigameCells({ MinigameCell(0, 1, 0, 8, 8), MinigameCell(0, 1, 4, 8, 8), offsetCell(1, 0, 8, -8, 10, 16, 8),
        offsetCell(1, 0, 10, -8, 10, 16, 8), offsetCell(1, 0, 12, -8, 10, 16, 8), offsetCell(0, 0, 14, 6, -16, 8, 8),
        MinigameCell(0, 1, 15, 8, 8) });
    m[82] = MinigameAnims({ { { 0, 4 } }, { { 1, 4 } }, { { 2, 4 } }, { { 3, 4 } }, { { 4, 4 } }, { { 5, 4 } },
        { { 6, 4 } } });
    // Faces white and grey; line n carries the colour of order position n
    // at index 3 (the waiting bar), 4 and 5 the playing and third bars.
    std::vector<std::vector<u16>> iconLines;
    for (u32 n = 0; n < 13; n++) {
        const u16 colours[4] = { Rgb15(28, 6, 6), Rgb15(6, 10, 30), Rgb15(6, 24, 6), Rgb15(30, 28, 4) };
        iconLines.push_back({ 0, Rgb15(31, 31, 31), Rgb15(14, 14, 16), colours[n % 4], Rgb15(31, 31, 31),
            Rgb15(31, 16, 4), Rgb15(31, 30, 10), Rgb15(20, 10, 26) });
    }
    m[85] = BouncePalette(iconLines);

    // Curtains: a 16 x 32 drape (tall cell, 8 tiles).
    m[13] = ObjCharacterFile(8, 1, MinigameSolidTiles(8, 1));
    CellDesc drape = MinigameCell(2, 2, 0, 8, 16);
    m[12] = MinigameCells({ drape });
    m[11] = MinigameAnims({ { { 0, 4 } } });
    m[14] = BouncePalette({ { 0, Rgb15(31, 14, 22) }, { 0, Rgb15(31, 14, 22) } });

    // Particles: 8 x 8 squares, colours 1-11.
    std::vector<u8> dots;
    for (u8 c = 1; c <= 11; c++) {
        const std::vector<u8> tile = MinigameSolidTiles(1, c);
        dots.insert(dots.end(), tile.begin(), tile.end());
    }
    m[17] = ObjCharacterFile(11, 1, dots);
    std::vector<CellDesc> dotCells;
    std::vector<std::vector<std::array<u16, 2>>> dotAnims { { { 0, 4 } } };
    for (u16 c = 0; c < 11; c++) {
        dotCells.push_back(MinigameCell(0, 0, c, 4, 4));
        dotAnims.push_back({ { c, 4 } });
    }
    m[16] = MinigameCells(dotCells);
    m[15] = MinigameAnims(dotAnims);
    std::vector<u16> sparkle { 0 };
    for (u32 c = 1; c <= 11; c++) {
        sparkle.push_back(Rgb15(static_cast<u8>(31 - c), static_cast<u8>(10 + c * 2), static_cast<u8>(8 + c)));
    }
    m[18] = BouncePalette({ sparkle, sparkle, sparkle, sparkle });

    // 3D: the balls by order position in red, blue, green and yellow; the
    // figure white, falling a wide brown block, fallen dark; the glow gold; the four
    // decoration kinds; every animation a one-frame visibility track.
    const u16 ballColours[4] = { Rgb15(28, 6, 6), Rgb15(6, 10, 30), Rgb15(6, 24, 6), Rgb15(30, 28, 4) };
    const u32 ballMembers[4] = { 3, 1, 4, 2 };
    for (u32 n = 0; n < 4; n++) {
        m[ballMembers[n]] = BounceBoxModel("ball", 8, 0, 16, ballColours[n]);
    }
    m[51] = BounceBoxModel("figure", 4, 16, 36, Rgb15(31, 31, 31));
    m[57] = BounceBoxModel("falling", 8, 12, 22, Rgb15(24, 10, 4));
    m[55] = BounceBoxModel("fallen", 10, 0, 6, Rgb15(10, 10, 12));
    m[71] = BounceBoxModel("glow", 12, -2, 0, Rgb15(31, 26, 8));
    for (u32 k = 0; k < 4; k++) {
        m[44 + 2 * k] = BounceBoxModel("deco", 2, 0, 4, Rgb15(static_cast<u8>(10 + 6 * k), 8, static_cast<u8>(28 - 6 * k)));
        m[43 + 2 * k] = BuildVisibilityAnimFile({ { true } }).bytes;
    }
    for (u32 a : { 52u, 53u, 54u, 56u, 58u }) {
        m[a] = BuildVisibilityAnimFile({ { true } }).bytes;
    }
    const u16 levelColours[4] = { Rgb15(8, 28, 31), Rgb15(10, 31, 10), Rgb15(31, 8, 28), Rgb15(31, 18, 4) };
    for (u32 k = 0; k < 4; k++) {
        const std::string level = std::to_string(k + 1);
        m[31 + 2 * k] = BounceBoxModel("loop" + level, 12, 40, 43, levelColours[k]);
        m[32 + 2 * k] = BounceBoxModel("burst" + level, 18, 44, 52, levelColours[k]);
    }
    for (u32 a : { 39u, 40u }) {
        m[a] = BuildVisibilityAnimFile(std::vector<std::vector<bool>>(4, { true })).bytes;
    }
    for (u32 a : { 41u, 42u }) {
        m[a] = BuildVisibilityAnimFile(std::vector<std::vector<bool>>(6, { true })).bytes;
    }

    // Banner fronts: a 64 x 32 plate (32 tiles) in eight tints.
    m[25] = ObjCharacterFile(32, 1, MinigameSolidTiles(32, 1));
    m[24] = MinigameCells({ MinigameCell(1, 3, 0, 32, 16) });
    m[23] = MinigameAnims({ { { 0, 4 } } });
    std::vector<std::vector<u16>> tints;
    for (u32 n = 0; n < 8; n++) {
        tints.push_back({ 0, Rgb15(static_cast<u8>(31 - 2 * n), static_cast<u8>(10 + 2 * n), 31) });
    }
    m[26] = BouncePalette(tints);
    // Level marks: an 8 x 8 gold dot.
    m[21] = ObjCharacterFile(1, 1, MinigameSolidTiles(1, 1));
    m[20] = MinigameCells({ MinigameCell(0, 0, 0, 4, 4) });
    m[19] = MinigameAnims({ { { 0, 4 } } });
    m[22] = BouncePalette({ { 0, Rgb15(31, 26, 4) } });
    // Sparks: a 8 x 8 white dot.
    m[29] = ObjCharacterFile(1, 1, MinigameSolidTiles(1, 1));
    m[28] = MinigameCells({ MinigameCell(0, 0, 0, 4, 4) });
    m[27] = MinigameAnims({ { { 0, 4 } } });
    m[30] = BouncePalette({ { 0, Rgb15(31, 31, 31) } });
    return m;
}

// The toolkit's banks and bank 410's help line.
inline std::map<u32, std::vector<u8>> BounceBanks()
{
    std::map<u32, std::vector<u8>> banks = MinigameToolBanks();
    banks[410] = BuildMessageBank({ GameText("KEEP THE FIGURE ON THE BALL") }, 0x410);
    return banks;
}

inline void WriteBounceArchive(const std::vector<std::vector<u8>> &members = BounceArchiveMembers())
{
    WriteDataFile(Archive_GetPath(kBounceArchive), BuildArchive(members));
}

} // namespace test
