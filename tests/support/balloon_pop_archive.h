#pragma once
// Balloon pop's picture archive (173), synthetic: only the upper screen's
// sprite set (members 20 characters, 21 animations, 22 cells, 23 nine
// palette lines); the other members are short placeholders. Characters:
// eight 16 x 16 blocks of colours 1-8. Cells 0-7 are 16 x 16 squares of
// colour n + 1, cells 8-15 8 x 8 ones. Animations as the game numbers them:
// queue icons 0-2 (small green, teal, navy squares), their warnings 3-5
// (orange),
// the burst 6 (white then orange, once), skin 11, the items 12, 15, 18
// (colours 1-3 of palette 2: yellow, cyan, magenta) with white flash frames,
// confetti 21-24 (small squares of colours 1-4: in palette 5 red, blue,
// green, yellow), sparkle 27, fragments 28-30 (greys), seat markers 31-32,
// the flash 33 and shadows 34-36 (dark squares), the shots 7-10 (16 x 16
// squares of colour 1: in the seat palettes yellow, dark, red, blue).
// With the layers (BalloonPopLayerMembers) also the backgrounds: the lower
// screen's grass and floor (0-4), the upper screen's sky (13, 14), the
// paths from the seats by player count (15-17), the three name panels
// (19; tiles 18), the
// palettes (5: colours 13-15 of lines 0-3 the player colours dark, yellow,
// blue, red; 6: the balloons from colour 113) and the balloons (7-12: a
// 256-colour disc, red, blue or green by size, with rim and shine) and
// the lower screen's set (24-27: the counter's frame) and the pump's
// texture (29: 128 x 128 texels of 256 colours, one 16-row band each: a
// light grey top plate, six bellows bands in light and mid blue stripes
// with dark blue rims, a dark grey foot), the stand and its second part
// (30-34: flat brown and grey squares below the pump), the puffs' animation
// (35: one node shown for 20 frames) and the puffs (39-54: white squares
// of 8, 12, 16 and 20 units by size, rising 30 units above the stand).
// Header-only; the model files come from the model file builder.
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "g3/g3_params.h"
#include "support/geometry_list_builder.h"
#include "support/minigame_tool_archive.h"
#include "support/model_file_builder.h"

#include <array>
#include <vector>

namespace test {

inline constexpr u32 kBalloonPopArchive = 173;

inline std::vector<std::vector<u8>> BalloonPopArchiveMembers()
{
    std::vector<std::vector<u8>> m(24, std::vector<u8>(4));
    std::vector<u8> chars;
    for (u8 c = 1; c <= 8; c++) {
        const std::vector<u8> tiles = MinigameSolidTiles(4, c);
        chars.insert(chars.end(), tiles.begin(), tiles.end());
    }
    m[20] = ObjCharacterFile(32, 1, chars);
    std::vector<CellDesc> cells;
    for (u16 n = 0; n < 8; n++) {
        cells.push_back(MinigameCell(0, 1, static_cast<u16>(4 * n), 8, 8));
    }
    for (u16 n = 0; n < 8; n++) {
        cells.push_back(MinigameCell(0, 0, static_cast<u16>(4 * n), 4, 4));
    }
    m[22] = MinigameCells(cells);
    // Cell by animation number; the burst's two frames play once.
    const u16 big[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
    const u16 small[8] = { 8, 9, 10, 11, 12, 13, 14, 15 };
    std::vector<std::vector<std::array<u16, 2>>> anims(37, { { small[0], 4 } });
    for (u32 i = 7; i <= 10; i++) {
        anims[i] = { { big[0], 4 } };
    }
    anims[0] = { { small[0], 4 } };
    anims[1] = { { small[1], 4 } };
    anims[2] = { { small[2], 4 } };
    for (u32 i = 3; i <= 5; i++) {
        anims[i] = { { small[3], 4 } };
    }
    anims[6] = { { small[4], 4 }, { small[3], 4 } };
    anims[11] = { { small[0], 4 } };
    for (u32 kind = 0; kind < 3; kind++) {
        anims[12 + 3 * kind] = { { big[kind], 4 } };
        anims[13 + 3 * kind] = { { big[4], 4 } };
        anims[14 + 3 * kind] = { { big[4], 4 } };
    }
    for (u32 seat = 0; seat < 4; seat++) {
        anims[21 + seat] = { { small[seat], 4 } };
    }
    anims[27] = { { small[4], 4 } };
    for (u32 i = 0; i < 3; i++) {
        anims[28 + i] = { { small[5 + i], 4 } };
    }
    anims[31] = { { big[5], 4 } };
    anims[32] = { { big[6], 4 } };
    anims[33] = { { big[4], 4 } };
    for (u32 i = 34; i <= 36; i++) {
        anims[i] = { { big[7], 4 } };
    }
    m[21] = MinigameAnims(anims);
    const u16 red = Rgb15(31, 6, 6);
    const u16 blue = Rgb15(8, 12, 31);
    const u16 green = Rgb15(8, 28, 8);
    const u16 yellow = Rgb15(31, 29, 6);
    const u16 white = Rgb15(31, 31, 31);
    const u16 dark = Rgb15(5, 5, 7);
    const std::array<u16, 8> lines[9] = {
        { green, Rgb15(6, 24, 24), Rgb15(4, 8, 24), Rgb15(31, 16, 4), white, Rgb15(24, 24, 26), Rgb15(16, 16, 18), dark },
        { dark, dark, dark, dark, dark, dark, dark, dark },
        { yellow, Rgb15(6, 28, 31), Rgb15(28, 6, 28), white, white, white, white, dark },
        { red, red, red, red, white, white, white, dark },
        { blue, blue, blue, blue, white, white, white, dark },
        { red, blue, green, yellow, white, white, white, dark },
        { Rgb15(31, 18, 22), white, white, white, white, white, white, dark },
        { Rgb15(31, 24, 26), white, white, white, white, white, white, dark },
        { Rgb15(22, 10, 26), white, white, white, white, white, white, dark },
    };
    PaletteDesc palette;
    for (const auto &line : lines) {
        palette.colors.push_back(0);
        for (u16 colour : line) {
            palette.colors.push_back(colour);
        }
        for (u32 i = 9; i < 16; i++) {
            palette.colors.push_back(0);
        }
    }
    m[23] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    return m;
}

// Four-bit tiles of solid colours, tile n of colours[n].
inline std::vector<u8> BalloonPopTiles(const std::vector<u8> &colours)
{
    std::vector<u8> tiles;
    for (u8 c : colours) {
        const std::vector<u8> tile = MinigameSolidTiles(1, c);
        tiles.insert(tiles.end(), tile.begin(), tile.end());
    }
    return CharacterFile(static_cast<u16>(colours.size()), 1, tiles);
}

// A 32 x 32 block repeated for wider or taller text screens.
inline std::vector<u8> BalloonPopScreen(const std::vector<u16> &block, u32 blocks)
{
    std::vector<u16> entries;
    for (u32 i = 0; i < blocks; i++) {
        entries.insert(entries.end(), block.begin(), block.end());
    }
    return MinigameScreen(32, 32 * blocks, entries);
}

inline void BalloonPopPanel(std::vector<u16> &map, u32 left, u32 top, u32 width, u32 height, u16 palette)
{
    for (u32 y = top; y < top + height; y++) {
        for (u32 x = left; x < left + width; x++) {
            const bool rim = x == left || y == top || x == left + width - 1 || y == top + height - 1;
            map[y * 32 + x] = static_cast<u16>((rim ? 4 : 3) | palette << 12);
        }
    }
}

// The balloon: a disc of radius 44 around (128, 128) of 256-colour tiles,
// the same tiles once (at most 256 for the byte tilemap).
inline void BalloonPopBalloonMembers(std::vector<std::vector<u8>> &m, u32 tilesMember, u32 mapMember, u8 base)
{
    std::vector<std::vector<u8>> tiles;
    std::vector<u8> map(1024);
    for (u32 ty = 0; ty < 32; ty++) {
        for (u32 tx = 0; tx < 32; tx++) {
            std::vector<u8> tile(64);
            for (u32 py = 0; py < 8; py++) {
                for (u32 px = 0; px < 8; px++) {
                    const s32 x = static_cast<s32>(tx * 8 + px) - 128;
                    const s32 y = static_cast<s32>(ty * 8 + py) - 128;
                    const s32 d = x * x + y * y;
                    const s32 sx = x + 16;
                    const s32 sy = y + 18;
                    u8 c = 0;
                    if (d <= 40 * 40) {
                        c = sx * sx + sy * sy <= 8 * 8 ? static_cast<u8>(base + 1) : base;
                    } else if (d <= 44 * 44) {
                        c = static_cast<u8>(base + 2);
                    } else if (x >= -4 && x <= 4 && y > 44 && y <= 52) {
                        c = static_cast<u8>(base + 2);
                    }
                    tile[py * 8 + px] = c;
                }
            }
            u32 index = 0;
            while (index < tiles.size() && tiles[index] != tile) {
                index++;
            }
            if (index == tiles.size()) {
                tiles.push_back(tile);
            }
            map[ty * 32 + tx] = static_cast<u8>(index);
        }
    }
    std::vector<u8> pixels;
    for (const auto &tile : tiles) {
        pixels.insert(pixels.end(), tile.begin(), tile.end());
    }
    CharacterDesc chars;
    chars.width = static_cast<u16>(tiles.size());
    chars.height = 1;
    chars.pixelFormat = 4;
    chars.pixels = pixels;
    m[tilesMember] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
    std::vector<u16> entries(512);
    for (u32 i = 0; i < 512; i++) {
        entries[i] = static_cast<u16>(map[2 * i] | map[2 * i + 1] << 8);
    }
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries = entries;
    m[mapMember] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// A flat square facing the camera, x from -half to half and y from y0 to
// y1 in scene units (the model's vertices in sixteenths), one colour.
inline std::vector<u8> BalloonPopSquareModel(const std::string &name, s32 half, s32 y0, s32 y1, u16 colour)
{
    GeometryListBuilder list;
    list.Command(0x40, { 1 });
    list.Command(0x20, { colour });
    const s32 corners[4][2] = { { -half, y0 }, { half, y0 }, { half, y1 }, { -half, y1 } };
    for (const auto &c : corners) {
        list.Command(0x23, { GX_PackVertexPair(c[0] * 256, c[1] * 256), 0 });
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

// The pump's palette entries.
inline constexpr u8 kPumpRim = 2;
inline constexpr u8 kPumpLight = 3;
inline constexpr u8 kPumpMid = 4;
inline constexpr u8 kPumpPlate = 5;
inline constexpr u8 kPumpFoot = 6;

inline std::vector<u8> BalloonPopPumpTexture()
{
    TextureSpec texture;
    texture.name = "pump";
    texture.imageParam = 4u << 26 | 4u << 20 | 4u << 23;  // 256 colours, 128 x 128
    texture.width = 128;
    texture.height = 128;
    texture.texels.resize(128 * 128);
    for (u32 y = 0; y < 128; y++) {
        const u32 band = y / 16;
        const u32 row = y % 16;
        for (u32 x = 0; x < 128; x++) {
            u8 c = (x / 16) % 2 == 0 ? kPumpLight : kPumpMid;
            if (band == 0) {
                c = kPumpPlate;
            } else if (band == 7) {
                c = kPumpFoot;
            }
            if (band != 7 && (row < 2 || row >= 14)) {
                c = kPumpRim;
            }
            texture.texels[y * 128 + x] = c;
        }
    }
    PaletteSpec palette;
    palette.name = "pump_pl";
    palette.colours.assign(256, 0);
    palette.colours[kPumpRim] = Rgb15(4, 8, 20);
    palette.colours[kPumpLight] = Rgb15(16, 24, 31);
    palette.colours[kPumpMid] = Rgb15(10, 16, 28);
    palette.colours[kPumpPlate] = Rgb15(26, 26, 28);
    palette.colours[kPumpFoot] = Rgb15(8, 8, 10);
    TextureBlockSpec block;
    block.textures.push_back(texture);
    block.palettes.push_back(palette);
    return BuildTextureFile(block).bytes;
}

inline std::vector<std::vector<u8>> BalloonPopLayerMembers()
{
    std::vector<std::vector<u8>> m = BalloonPopArchiveMembers();
    // The lower screen: grass behind (layer 3), a floor with the pump's
    // pad (layer 2).
    PaletteDesc lower;
    lower.colors = { 0, Rgb15(14, 24, 12), Rgb15(10, 14, 8), Rgb15(22, 22, 24) };
    lower.colors.resize(16, 0);
    m[4] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(lower));
    m[0] = BalloonPopTiles({ 0, 1, 2, 3 });
    m[2] = BalloonPopTiles({ 0, 1, 2, 3 });
    m[3] = BalloonPopScreen(std::vector<u16>(1024, 1), 2);
    std::vector<u16> floor(1024, 0);
    for (u32 y = 17; y < 24; y++) {
        for (u32 x = 0; x < 32; x++) {
            floor[y * 32 + x] = static_cast<u16>(y == 17 || (x >= 11 && x <= 20 && y <= 19) ? 3 : 2);
        }
    }
    m[1] = BalloonPopScreen(floor, 4);
    // The upper screen: lines 0-3 differ only in their player colours.
    const u16 shades[4][3] = {
        { Rgb15(12, 12, 14), Rgb15(6, 6, 8), Rgb15(20, 20, 22) },   // index 1's set, colour 13
        { Rgb15(31, 28, 6), Rgb15(24, 18, 2), Rgb15(31, 31, 20) },  // index 0's, colour 29
        { Rgb15(8, 12, 31), Rgb15(4, 6, 20), Rgb15(20, 24, 31) },   // index 3's, colour 45
        { Rgb15(31, 6, 6), Rgb15(20, 2, 2), Rgb15(31, 20, 20) },    // index 2's, colour 61
    };
    PaletteDesc upper;
    for (u32 line = 0; line < 5; line++) {
        const u16 base[] = { 0, Rgb15(18, 24, 31), Rgb15(24, 28, 31), Rgb15(28, 26, 20), Rgb15(31, 31, 31) };
        for (u32 i = 0; i < 16; i++) {
            u16 c = i < 5 ? base[i] : 0;
            if (line < 4 && i >= 13) {
                c = shades[line][i - 13];
            }
            upper.colors.push_back(c);
        }
    }
    m[5] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(upper));
    PaletteDesc balloons;
    // Colours 96-111 are the message frame's: the balloons from 113.
    balloons.colors.assign(17, 0);
    balloons.colors.insert(balloons.colors.end(), { Rgb15(28, 4, 6), Rgb15(31, 26, 26), Rgb15(14, 2, 3),
        Rgb15(6, 10, 30), Rgb15(26, 28, 31), Rgb15(2, 4, 14), Rgb15(6, 24, 8), Rgb15(26, 31, 26), Rgb15(2, 12, 3) });
    balloons.colors.resize(160, 0);
    m[6] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(balloons));
    // Sky: the lighter colour above row 12.
    m[13] = BalloonPopTiles({ 0, 1, 2 });
    std::vector<u16> sky(1024);
    for (u32 i = 0; i < 1024; i++) {
        sky[i] = static_cast<u16>(i / 32 < 12 ? 2 : 1);
    }
    m[14] = MinigameScreen(32, 32, sky);
    // Tiles 18: blank, sky, path, panel fill (colour 13), rim (15).
    m[18] = BalloonPopTiles({ 0, 1, 3, 13, 15 });
    for (u32 count = 2; count <= 4; count++) {
        std::vector<u16> paths(1024, 0);
        for (u32 y = 0; y < 24; y++) {
            for (u32 x = 0; x < 32; x++) {
                const bool vertical = x >= 15 && x <= 16 && (count != 3 || y >= 12);
                const bool horizontal = count != 2 && y >= 11 && y <= 12;
                paths[y * 32 + x] = static_cast<u16>(vertical || horizontal ? 2 : 0);
            }
        }
        m[13 + count] = MinigameScreen(32, 32, paths);
    }
    std::vector<u16> panels(1024, 0);
    BalloonPopPanel(panels, 17, 0, 12, 4, 0);
    BalloonPopPanel(panels, 0, 13, 12, 4, 2);
    BalloonPopPanel(panels, 20, 13, 12, 4, 3);
    m[19] = MinigameScreen(32, 32, panels);
    // The lower screen's set: the counter's frame (animation 13) a 32 x 32
    // brown square with a light middle.
    m.resize(28, std::vector<u8>(4));
    std::vector<u8> frame;
    for (u32 tile = 0; tile < 16; tile++) {
        const bool rim = tile < 4 || tile >= 12 || tile % 4 == 0 || tile % 4 == 3;
        const std::vector<u8> t = MinigameSolidTiles(1, rim ? 1 : 2);
        frame.insert(frame.end(), t.begin(), t.end());
    }
    m[24] = ObjCharacterFile(16, 1, frame);
    m[26] = MinigameCells({ MinigameCell(0, 2, 0, 16, 16) });
    m[25] = MinigameAnims(std::vector<std::vector<std::array<u16, 2>>>(14, { { 0, 4 } }));
    PaletteDesc counter;
    counter.colors = { 0, Rgb15(20, 12, 4), Rgb15(31, 28, 20) };
    counter.colors.resize(16, 0);
    counter.colors[14] = Rgb15(31, 31, 31); // the counter's text: letter
    counter.colors[15] = Rgb15(6, 6, 10);   // and shadow
    m[27] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(counter));
    BalloonPopBalloonMembers(m, 11, 12, 113);
    BalloonPopBalloonMembers(m, 9, 10, 116);
    BalloonPopBalloonMembers(m, 7, 8, 119);
    m.resize(55, std::vector<u8>(4));
    m[29] = BalloonPopPumpTexture();
    m[30] = BalloonPopSquareModel("stand_part", 48, 0, 12, Rgb15(14, 14, 16));
    for (u32 member = 31; member <= 34; member++) {
        m[member] = BalloonPopSquareModel("stand", 40, 4, 20, Rgb15(18, 10, 4));
    }
    m[35] = BuildVisibilityAnimFile(std::vector<std::vector<bool>>(20, { true })).bytes;
    for (u32 member = 39; member <= 54; member++) {
        const s32 half = 4 + 2 * static_cast<s32>((member - 39) % 4);
        m[member] = BalloonPopSquareModel("puff", half, 30, 30 + 2 * half, Rgb15(31, 31, 31));
    }
    return m;
}

// The counter's strip of the given digits, one a line.
inline Codes BalloonPopDigitStrip(const std::string &digits)
{
    Codes codes;
    for (char c : digits) {
        if (!codes.empty()) {
            codes.push_back(0xE000);
        }
        codes.push_back(GameChars(std::string(1, c))[0]);
    }
    codes.push_back(0xFFFF);
    return codes;
}

// The toolkit's banks and balloon pop's bank 9: the counter's strips (0
// and 1), its label (2), the message box's text (3) and the still digits
// 0-9 (4-13).
inline std::map<u32, std::vector<u8>> BalloonPopMessageBanks()
{
    std::map<u32, std::vector<u8>> banks = MinigameToolBanks();
    std::vector<Codes> entries { BalloonPopDigitStrip("43210"), BalloonPopDigitStrip("98765"), GameText("AIR"),
        GameText("PUMP AWAY") };
    for (u32 n = 0; n < 10; n++) {
        entries.push_back(GameText(std::to_string(n)));
    }
    banks[9] = BuildMessageBank(entries, 0x9);
    return banks;
}

inline void WriteBalloonPopArchive(bool withLayers = false)
{
    WriteDataFile(Archive_GetPath(kBalloonPopArchive),
        BuildArchive(withLayers ? BalloonPopLayerMembers() : BalloonPopArchiveMembers()));
}

} // namespace test
