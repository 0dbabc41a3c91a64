/*
 * Makes up the data a ball toss scene loads: flat blocks for models, solid tiles for backgrounds
 * and sprites, and one line of text. The small helpers turn shapes and colours into file bytes,
 * and BallTossSceneMembers collects those bytes by member index. A test can alter that map before
 * WriteBallTossSceneArchive lays it out by index and writes it. The font, window frame, message
 * and text cell files are written by a separate call.
 */
#include "support/ball_toss_archive.h"

#include "g3/g3_params.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "g2d_resource/resource_file.h"
#include "support/g2d_file_builder.h"
#include "support/g2d_banks.h"
#include "support/geometry_list_builder.h"
#include "support/minigame_tool_archive.h"
#include "support/message_bank_builder.h"
#include "support/model_file_builder.h"
#include "support/text_sprite_cells.h"
#include "support/title_data_tree.h"

#include <array>
#include <string>

namespace test {

namespace {

// Vertices in 1/64 world units: the position scale makes 4096 of them 64.
constexpr s32 kPerWorld = 64;
// 64.0 with 12 fractional bits. A coordinate of 50 is stored as 50 * 64 = 3200, which reads as
// 0.78125 and scales back to 50. As vertices are 16-bit, world coordinates have to stay within
// -512 to just under 512.
constexpr s32 kScale = 64 * 4096;

// Red sits in the low five bits, so Rgb(31, 4, 4) is 31 + 128 + 4096 = 0x109F. Nothing masks the
// channels: one above 31 carries into its neighbour's bits.
u16 Rgb(u32 r, u32 g, u32 b)
{
    return static_cast<u16>(r | g << 5 | b << 10);
}

void Vertex(GeometryListBuilder &list, s32 x, s32 y, s32 z)
{
    // z goes through s16 and u16 so that a negative value leaves the upper half of its word clear:
    // -50 becomes -3200, stored as 0xF380.
    list.Command(0x23, { GX_PackVertexPair(x * kPerWorld, y * kPerWorld), static_cast<u16>(static_cast<s16>(z * kPerWorld)) });
}

// A block of [-w, w] x [y0, y1] x [-w, w] in world units; the +z face and
// the top in their own colours.
std::vector<u32> Block(s32 w, s32 y0, s32 y1, u16 side, u16 front, u16 top)
{
    GeometryListBuilder list;
    list.Command(0x40, { 1 });
    // Faces in the order top, back, left, right, front, bottom, each wound counter-clockwise as
    // seen from outside. The colour choice below goes by this order, so moving a face means
    // changing its index there too.
    const s32 c[6][4][3] = {
        { { -w, y1, w }, { w, y1, w }, { w, y1, -w }, { -w, y1, -w } },
        { { w, y0, -w }, { -w, y0, -w }, { -w, y1, -w }, { w, y1, -w } },
        { { -w, y0, -w }, { -w, y0, w }, { -w, y1, w }, { -w, y1, -w } },
        { { w, y0, w }, { w, y0, -w }, { w, y1, -w }, { w, y1, w } },
        { { -w, y0, w }, { w, y0, w }, { w, y1, w }, { -w, y1, w } },
        { { -w, y0, -w }, { w, y0, -w }, { w, y0, w }, { -w, y0, w } },
    };
    for (u32 f = 0; f < 6; ++f) {
        // The colour is set once ahead of a face's four vertices and holds for all of them.
        list.Command(0x20, { f == 0 ? top : f == 4 ? front : side });
        for (const auto &v : c[f]) {
            Vertex(list, v[0], v[1], v[2]);
        }
    }
    list.Command(0x41);
    return list.words();
}

std::vector<u8> Model(const std::string &name, std::vector<u32> shape, const std::vector<std::string> &more = {})
{
    ModelSpec model;
    model.name = name;
    model.positionScale = kScale;
    // The reciprocal in the same fixed-point form: 4096 * 4096 / 262144 = 64, which is 1/64. It is
    // derived from kScale so that the two cannot drift apart.
    model.inversePositionScale = 4096 * 4096 / kScale;
    model.nodes = { { "root" } };
    // Extra nodes follow the root, so the root keeps index 0 and the names start at 1.
    for (const std::string &node : more) {
        model.nodes.push_back({ node });
    }
    MaterialSpec m { "flat" };
    m.diffuseAmbient = 0x7FFF | 0x8000 | 0x7FFFu << 16;
    m.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    m.polygonAttrMask = 0xFFFFFFFF;
    model.materials = { m };
    model.shapes = { { "shape", std::move(shape) } };
    model.box = { -2048, -2048, -2048, 4096, 4096, 4096 };
    model.boxScale = kScale;
    model.renderCommands = { 0x02, 0, 1, 0x0B, 0x04, 0, 0x05, 0, 0x2B, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

std::vector<u8> Frames(u32 count)
{
    // The outer vector is the frames and the inner one the nodes, so this suits models that have
    // just a root; it stays visible throughout.
    return BuildVisibilityAnimFile(std::vector<std::vector<bool>>(count, { true })).bytes;
}

std::vector<u8> SolidTiles(const std::vector<u8> &colours)
{
    std::vector<u8> pixels;
    for (u8 c : colours) {
        // Two pixels share a byte, so the colour fills both halves (3 gives 0x33) and 32 bytes
        // make one 8 x 8 tile. Colours must be below 16.
        pixels.insert(pixels.end(), 32, static_cast<u8>(c | c << 4));
    }
    return CharacterFile(static_cast<u16>(colours.size()), 1, pixels);
}

// Rows [top, bottom) of tile `inside`, the rest blank.
std::vector<u8> Band(u32 top, u32 bottom, u16 inside)
{
    ScreenDesc screen;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            // The entry is a bare tile number, leaving the palette line and flip bits at zero.
            // Band(4, 8, 2) puts tile 2 in rows 4 to 7.
            screen.entries.push_back(y >= top && y < bottom ? inside : 0);
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

} // namespace

// Fills every index from 0 to 46, which matches the size the archive writer starts with.
std::map<u32, std::vector<u8>> BallTossSceneMembers()
{
    std::map<u32, std::vector<u8>> m;
    // The touch screen: a floor of tile 1 on sub layer 3, bands of tiles
    // 2 and 3 on the others; line p colours 1-3 a hue of its own.
    m[12] = SolidTiles({ 0, 1, 2, 3 });
    std::vector<u16> colours(192, 0);
    // Floors (lines 0, 9-11) dark; odd lines a seat's deep hue, even ones its light hue.
    const u8 hues[12][3] = { { 8, 8, 10 }, { 24, 4, 4 }, { 28, 20, 8 }, { 4, 6, 24 }, { 10, 22, 28 }, { 4, 20, 4 },
        { 20, 28, 8 }, { 22, 20, 2 }, { 28, 26, 16 }, { 6, 6, 18 }, { 6, 14, 6 }, { 16, 14, 2 } };
    for (u32 line = 0; line < 12; ++line) {
        for (u32 c = 1; c <= 3; ++c) {
            const u32 lift = (c - 1) * 2;
            colours[line * 16 + c] = Rgb(hues[line][0] + lift, hues[line][1] + lift, hues[line][2] + lift);
        }
    }
    PaletteDesc palette;
    palette.colors = colours;
    m[13] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    m[14] = Band(0, 24, 1);
    // The three bands cover separate rows (4-7, 10-13 and 16-19), so none hides another when the
    // layers are stacked.
    m[15] = Band(4, 8, 2);
    m[16] = Band(10, 14, 3);
    m[17] = Band(16, 20, 2);
    // The touch screen's sprites: a 16 x 16 ball (colours 1-5 the seat's,
    // 6-10 white, 11-15 dark by the palette lines), a 16 x 16 aim ring and
    // an 8 x 8 tap, one single-frame sequence each.
    std::vector<u8> pixels;
    for (u32 tile = 0; tile < 4; ++tile) {
        for (u32 row = 0; row < 8; ++row) {
            for (u32 col = 0; col < 4; ++col) {
                // Pixel values 1, 6 and 11 are the first of each run of five colours, so the same
                // tiles take another seat's hue just by changing the palette line.
                pixels.push_back(static_cast<u8>(1 | 1 << 4));
            }
        }
    }
    for (u32 tile = 0; tile < 4; ++tile) {
        for (u32 row = 0; row < 8; ++row) {
            for (u32 col = 0; col < 4; ++col) {
                // The edge is tested per tile, so the 16 x 16 picture shows four small frames. A
                // column here is a byte of two pixels, which makes the sides twice as thick as the
                // top and bottom.
                const bool edge = row == 0 || row == 7 || col == 0 || col == 3;
                pixels.push_back(edge ? static_cast<u8>(6 | 6 << 4) : 0);
            }
        }
    }
    pixels.insert(pixels.end(), 32, static_cast<u8>(11 | 11 << 4));
    // 4 ball tiles, 4 ring tiles and 1 tap tile make 9; the cells below start at tiles 0, 4 and 8
    // and depend on this order.
    m[7] = ObjCharacterFile(9, 1, pixels);
    m[6] = MinigameCells({ MinigameCell(0, 1, 0, 8, 8), MinigameCell(0, 1, 4, 8, 8), MinigameCell(0, 0, 8, 4, 4) });
    m[5] = MinigameAnims({ { { 0, 1 } }, { { 1, 1 } }, { { 2, 1 } } });
    m[4] = MinigamePaletteLines({ { Rgb(31, 4, 4), Rgb(31, 31, 31), Rgb(4, 4, 6) },
        { Rgb(4, 8, 31), Rgb(31, 31, 31), Rgb(4, 4, 6) }, { Rgb(4, 28, 4), Rgb(31, 31, 31), Rgb(4, 4, 6) },
        { Rgb(31, 28, 2), Rgb(31, 31, 31), Rgb(4, 4, 6) } });
    // Score markers: cells 0-2 squares of 8, 16 and 32 pixels in colour 1,
    // sequences 0-13 cycling through them; palette lines 3-6 the seats',
    // 7 gold. The combo plate: a 32 x 16 orange plate with a white rim.
    std::vector<u8> marks(21 * 32, static_cast<u8>(1 | 1 << 4));
    m[2] = ObjCharacterFile(21, 1, marks);
    // The squares take 1, 4 and 16 tiles, so they start at tiles 0, 1 and 5 and use up the 21 made
    // above.
    m[1] = MinigameCells({ MinigameCell(0, 0, 0, 4, 4), MinigameCell(0, 1, 1, 8, 8), MinigameCell(0, 2, 5, 16, 16) });
    std::vector<std::vector<std::array<u16, 2>>> sequences;
    for (u16 k = 0; k < 14; ++k) {
        // Sequence 4, for example, shows cell 4 % 3 = 1, the 16-pixel square.
        sequences.push_back({ { static_cast<u16>(k % 3), 1 } });
    }
    m[0] = MinigameAnims(sequences);
    m[3] = MinigamePaletteLines({ { Rgb(12, 12, 12), 0, 0 }, { Rgb(12, 12, 12), 0, 0 }, { Rgb(12, 12, 12), 0, 0 },
        { Rgb(31, 6, 6), 0, 0 }, { Rgb(6, 10, 31), 0, 0 }, { Rgb(6, 28, 6), 0, 0 }, { Rgb(31, 28, 4), 0, 0 },
        { Rgb(31, 24, 0), 0, 0 } });
    std::vector<u8> plate;
    for (u32 tile = 0; tile < 8; ++tile) {
        for (u32 row = 0; row < 8; ++row) {
            for (u32 col = 0; col < 4; ++col) {
                // Unlike the aim ring, the rim follows the whole plate: tiles 0-3 are its top row
                // and 4-7 its bottom row, so only outward sides are drawn.
                const bool rim = (tile < 4 && row == 0) || (tile >= 4 && row == 7) || (tile % 4 == 0 && col == 0)
                    || (tile % 4 == 3 && col == 3);
                plate.push_back(rim ? static_cast<u8>(6 | 6 << 4) : static_cast<u8>(1 | 1 << 4));
            }
        }
    }
    m[10] = ObjCharacterFile(8, 1, plate);
    m[9] = MinigameCells({ MinigameCell(1, 2, 0, 16, 8) });
    m[8] = MinigameAnims({ { { 0, 1 } } });
    m[11] = MinigamePaletteLines({ { Rgb(31, 16, 2), Rgb(31, 31, 31), 0 } });
    // Model 0 also carries a few of the named nodes the animations pick from.
    const std::vector<std::string> named(std::begin(kBallTossBucketNodes), std::end(kBallTossBucketNodes));
    // The name plates: tile 1 a plate's face (colour 1), tile 2 its rim
    // (colour 2); tilemaps 20-22 hold a 10 x 4 plate at every seat of 2-4
    // players, palette lines 0-3 the seats' hues.
    m[18] = SolidTiles({ 0, 1, 2 });
    // Plate corners as column and row counted from 1. The rows serve 2, 3 and 4 players and hold
    // one plate fewer than the players.
    const std::vector<std::array<u32, 2>> seats[3] = { { { 12, 2 } }, { { 23, 4 }, { 1, 4 } },
        { { 12, 2 }, { 23, 6 }, { 1, 6 } } };
    for (u32 count = 2; count <= 4; ++count) {
        ScreenDesc screen;
        screen.entries.assign(32 * 32, 0);
        for (const auto &[x, y] : seats[count - 2]) {
            for (u32 row = 0; row < 4; ++row) {
                for (u32 col = 0; col < 10; ++col) {
                    const bool rim = row == 0 || row == 3 || col == 0 || col == 9;
                    // Subtracting 1 turns the corner into a tilemap position: { 23, 4 } starts at
                    // 3 * 32 + 22 = 118. Its ten columns end at column 31, so a larger x would
                    // wrap into the next row.
                    screen.entries[(y - 1 + row) * 32 + x - 1 + col] = rim ? 2 : 1;
                }
            }
        }
        m[18 + count] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
    }
    std::vector<u16> plates(64, 0);
    const u8 seatHues[4][3] = { { 31, 8, 8 }, { 8, 12, 31 }, { 8, 28, 8 }, { 31, 28, 6 } };
    for (u32 line = 0; line < 4; ++line) {
        // The face is the rim's hue at half strength, rounded down: 31 becomes 15.
        plates[line * 16 + 1] = Rgb(seatHues[line][0] / 2, seatHues[line][1] / 2, seatHues[line][2] / 2);
        plates[line * 16 + 2] = Rgb(seatHues[line][0], seatHues[line][1], seatHues[line][2]);
    }
    PaletteDesc platePalette;
    platePalette.colors = plates;
    m[19] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(platePalette));
    m[23] = Model("bucket", Block(50, 0, 100, Rgb(28, 14, 2), Rgb(31, 24, 8), Rgb(8, 4, 0)), named);
    m[24] = Model("bucket", Block(50, 0, 100, Rgb(18, 6, 24), Rgb(26, 14, 31), Rgb(6, 2, 8)));
    m[25] = Model("bucket", Block(50, 0, 100, Rgb(4, 22, 6), Rgb(12, 30, 12), Rgb(2, 8, 2)));
    for (u32 i = 0; i < 6; ++i) {
        // 200 frames with a flag for the root and each named node, the same count as in member 23.
        // Both sizes come from the name list, so they grow together.
        m[26 + i] = BuildVisibilityAnimFile(std::vector<std::vector<bool>>(200, std::vector<bool>(1 + named.size(), true))).bytes;
    }
    m[32] = Frames(41);
    // The floor's top lies at y 0, the height at which the bucket blocks begin.
    m[33] = Model("floor", Block(160, -8, 0, Rgb(20, 16, 10), Rgb(22, 18, 12), Rgb(26, 22, 14)));
    m[34] = Model("floor", Block(160, -8, 0, Rgb(22, 20, 12), Rgb(24, 22, 14), Rgb(28, 26, 16)));
    m[35] = Model("floor", Block(160, -8, 0, Rgb(14, 14, 16), Rgb(16, 16, 18), Rgb(20, 20, 22)));
    m[36] = Model("stand", Block(60, -4, 8, Rgb(6, 8, 20), Rgb(10, 12, 26), Rgb(8, 10, 24)));
    m[37] = Model("stand", Block(60, -4, 8, Rgb(4, 20, 22), Rgb(8, 26, 28), Rgb(6, 24, 26)));
    for (u32 i = 0; i < 3; ++i) {
        m[38 + i] = Frames(100);
    }
    // The first four match the seat colours of the touch screen's ball sprites, in the same order;
    // the fifth is white.
    const u16 balls[5] = { Rgb(31, 4, 4), Rgb(4, 8, 31), Rgb(4, 28, 4), Rgb(31, 28, 2), Rgb(31, 31, 31) };
    for (u32 i = 0; i < 5; ++i) {
        // Runs from -8 to 8 on every axis, so the model's origin is the ball's centre.
        m[41 + i] = Model("ball", Block(8, -8, 8, balls[i], balls[i], balls[i]));
    }
    // One unit thick and starting at y 0, so its upper face is clear of a surface at that height.
    m[46] = Model("shadow", Block(8, 0, 1, Rgb(2, 2, 4), Rgb(2, 2, 4), Rgb(2, 2, 4)));
    return m;
}

std::vector<u8> BallTossMessageBank()
{
    return BuildMessageBank({ GameText("GET READY TO THROW") }, 0x2407);
}

void WriteBallTossTextArchives()
{
    WriteLetterFontArchive();
    WriteWindowFrameArchive();
    WriteMessageArchive(Archive_GetPath(kBallTossMessageArchive), { { kBallTossMessageBank, BallTossMessageBank() } });
    WriteDataFile(Archive_GetPath(35), BuildArchive(TextSpriteShapeCellBanks()));
}

void WriteBallTossSceneArchive(const std::map<u32, std::vector<u8>> &members)
{
    // Members absent from the map stay empty but keep their place, so later indices do not shift.
    // An index past the end grows the list: member 50 makes it 51 long, with 47 to 49 empty unless
    // given.
    std::vector<std::vector<u8>> list(47);
    for (const auto &[member, bytes] : members) {
        if (member >= list.size()) {
            list.resize(member + 1);
        }
        list[member] = bytes;
    }
    WriteDataFile(Archive_GetPath(kBallTossSceneArchive), BuildArchive(list));
}

} // namespace test
