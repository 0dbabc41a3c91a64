/*
 * Builds the members of two graphics archives in memory and writes each set out as an archive
 * file. The helpers turn boxes, a disc, solid tiles and 32 x 32 screens into file bytes, the two
 * functions returning maps key those bytes by member number, and the two writers lay a map out as
 * a dense list. No state is kept between calls. Tiles, palettes and screens are tied together by
 * index alone, so a change to one has to be carried through to the others.
 */
#include "support/plate_scene_archive.h"

#include "g2d_resource/resource_file.h"
#include "g3/g3_params.h"
#include "game/system/files/archive.h"
#include "game/graphics/sprites/sprite.h"
#include "support/g2d_file_builder.h"
#include "support/g2d_banks.h"
#include "support/geometry_list_builder.h"
#include "support/model_file_builder.h"

#include <cmath>

namespace test {

namespace {

constexpr s32 kUnit = 4096;             // a vertex unit: 16 world units at the position scale below
constexpr s32 kScale = 16 * 4096;

u16 Rgb(u32 r, u32 g, u32 b)
{
    // Channels are 0-31 and are not masked: 32 in r would spill into g. Rgb(28, 4, 4) gives 28 +
    // 128 + 4096 = 0x109C.
    return static_cast<u16>(r | g << 5 | b << 10);
}

void Vertex(GeometryListBuilder &list, s32 x, s32 y, s32 z)
{
    // x and y share the first word, z has the second. The casts keep a negative z to 16 bits
    // (-4096 becomes 0xF000), so coordinates must stay within s16, just under 8 units either way.
    list.Command(0x23, { GX_PackVertexPair(x, y), static_cast<u16>(static_cast<s16>(z)) });
}

// A box of [-w, w] x [0, h] x [-w, w]; the +z face in its own colour.
std::vector<u32> Block(s32 w, s32 h, u16 colour, u16 front)
{
    GeometryListBuilder list;
    list.Command(0x40, { 1 });
    // Top, back, left, right, front; there is no underside. The +z face must stay last, because
    // the loop picks the front colour by f == 4.
    const s32 c[5][4][3] = {
        { { -w, h, w }, { w, h, w }, { w, h, -w }, { -w, h, -w } },
        { { w, 0, -w }, { -w, 0, -w }, { -w, h, -w }, { w, h, -w } },
        { { -w, 0, -w }, { -w, 0, w }, { -w, h, w }, { -w, h, -w } },
        { { w, 0, w }, { w, 0, -w }, { w, h, -w }, { w, h, w } },
        { { -w, 0, w }, { w, 0, w }, { w, h, w }, { -w, h, w } },
    };
    for (u32 f = 0; f < 5; ++f) {
        list.Command(0x20, { f == 4 ? front : colour });
        for (const auto &v : c[f]) {
            Vertex(list, v[0], v[1], v[2]);
        }
    }
    list.Command(0x41);
    return list.words();
}

// Eight sectors as quads from the centre, at height h.
std::vector<u32> Disc(s32 radius, s32 h)
{
    GeometryListBuilder list;
    list.Command(0x40, { 1 });
    const double step = 3.14159265358979 / 4;
    for (u32 i = 0; i < 8; ++i) {
        // Sector 0 is red, 1, 3, 5 and 7 are blue, 2, 4 and 6 white.
        const u16 colour = i == 0 ? Rgb(28, 4, 4) : i % 2 != 0 ? Rgb(6, 10, 26) : Rgb(30, 30, 30);
        list.Command(0x20, { colour });
        const double a0 = i * step;
        const double a1 = (i + 1) * step;
        const double am = (a0 + a1) / 2;
        // The outer corner lies where the tangents at a0 and a1 meet, so neighbouring sectors join
        // in a straight edge and the outline is an octagon around the circle. A radius of 8192
        // puts it at 8192 / cos(22.5 degrees), about 8866.
        const double mid = radius * 1.0 / std::cos(step / 2);
        Vertex(list, 0, h, 0);
        Vertex(list, static_cast<s32>(radius * std::cos(a1)), h, static_cast<s32>(radius * std::sin(a1)));
        Vertex(list, static_cast<s32>(mid * std::cos(am)), h, static_cast<s32>(mid * std::sin(am)));
        Vertex(list, static_cast<s32>(radius * std::cos(a0)), h, static_cast<s32>(radius * std::sin(a0)));
    }
    list.Command(0x41);
    return list.words();
}

std::vector<u8> Model(const std::string &name, std::vector<u32> shape)
{
    ModelSpec model;
    model.name = name;
    model.positionScale = kScale;
    // Fixed point with 4096 as one: the scale is 16, its inverse 256, which is 1/16. Deriving it
    // from kScale keeps the pair matched.
    model.inversePositionScale = 4096 * 4096 / kScale;
    model.nodes = { { "root" } };
    MaterialSpec m { "flat" };
    m.diffuseAmbient = 0x7FFF | 0x8000 | 0x7FFFu << 16;
    m.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    m.polygonAttrMask = 0xFFFFFFFF;
    model.materials = { m };
    model.shapes = { { "shape", std::move(shape) } };
    model.box = { -8 * kUnit / 16, 0, -8 * kUnit / 16, 16 * kUnit / 16, 4 * kUnit / 16, 16 * kUnit / 16 };
    model.boxScale = kScale;
    // Scaled up by the position scale around the shape, as building models are.
    model.renderCommands = { 0x02, 0, 1, 0x0B, 0x04, 0, 0x05, 0, 0x2B, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

std::vector<u8> SolidTiles(const std::vector<u8> &colours)
{
    std::vector<u8> pixels;
    for (u8 c : colours) {
        // A tile is 8 x 8 pixels of 4 bits, so 32 bytes, each holding two pixels: colour 3 fills
        // with 0x33. Colours must be 0-15.
        pixels.insert(pixels.end(), 32, static_cast<u8>(c | c << 4));
    }
    return CharacterFile(static_cast<u16>(colours.size()), 1, pixels);
}

std::vector<u8> Screen(u32 top, u32 bottom, u32 left, u32 right, u16 inside, u16 outside)
{
    ScreenDesc screen;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            // Bottom and right are exclusive: (8, 16, 8, 24) covers rows 8-15 and columns 8-23.
            // Equal bounds leave the rectangle empty, and every entry is then outside.
            const bool in = y >= top && y < bottom && x >= left && x < right;
            screen.entries.push_back(in ? inside : outside);
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

} // namespace

std::map<u32, std::vector<u8>> PlateSceneMembers()
{
    std::map<u32, std::vector<u8>> m;
    m[0] = Model("creature", Block(kUnit / 4, kUnit / 2, Rgb(30, 26, 4), Rgb(28, 6, 4)));
    for (u32 count = 2; count <= 5; ++count) {
        // The count only selects the member, 2 to 5 giving 1 to 4; the disc is the same for each.
        m[count - 1] = Model("plate", Disc(kUnit * 2, 0));
    }
    m[5] = Model("shadow", Block(kUnit * 5 / 16, kUnit / 64, Rgb(4, 4, 6), Rgb(4, 4, 6)));
    const u16 seatColours[5] = { Rgb(30, 4, 4), Rgb(4, 26, 4), Rgb(4, 8, 30), Rgb(28, 4, 28), Rgb(4, 28, 28) };
    for (u32 seat = 0; seat < 5; ++seat) {
        m[6 + seat] = Model("marker", Block(kUnit / 8, kUnit / 8, seatColours[seat], seatColours[seat]));
        m[11 + seat] = BuildVisibilityAnimFile({ { true }, { true }, { true }, { true } }).bytes;
    }
    // Tile n is filled with colour n, so a screen entry below names its palette colour directly.
    m[16] = SolidTiles({ 0, 1, 2 });
    m[17] = PaletteFile({ 0, Rgb(20, 28, 20), Rgb(10, 18, 10) });
    m[18] = Screen(0, 0, 0, 0, 1, 1);    // main BG3: the field
    m[19] = Screen(0, 3, 0, 32, 2, 0);   // main BG2: the band
    m[20] = PaletteFile({ 0, Rgb(22, 22, 22), Rgb(30, 20, 4), Rgb(24, 14, 2), Rgb(16, 8, 0) });
    m[21] = SolidTiles({ 0, 1 });
    m[22] = SolidTiles({ 0, 1, 2, 3, 4 });
    m[23] = Screen(0, 0, 0, 0, 1, 1);
    m[24] = Screen(8, 16, 8, 24, 2, 0);
    m[25] = Screen(8, 16, 8, 24, 3, 0);
    m[26] = Screen(8, 16, 8, 24, 4, 0);
    return m;
}

void WritePlateSceneArchive(const std::map<u32, std::vector<u8>> &members)
{
    // Members 0-26 exist even when the map lacks the last ones: without 26 the list still has 27
    // entries. A higher key lengthens it, 30 making 31.
    u32 count = 27;
    for (const auto &[member, bytes] : members) {
        count = member + 1 > count ? member + 1 : count;
    }
    std::vector<std::vector<u8>> list(count);
    for (const auto &[member, bytes] : members) {
        list[member] = bytes;
    }
    WriteDataFile(Archive_GetPath(kPlateSceneArchive), BuildArchive(list));
}

} // namespace test

namespace test {

std::map<u32, std::vector<u8>> PlateSpriteMembers()
{
    // Four 32 x 32 squares of colours 1-4, 16 tiles each.
    std::vector<u8> pixels;
    for (u8 c = 1; c <= 4; ++c) {
        // 16 tiles of 32 bytes a square, 64 tiles in all, which the character file's size below
        // must match.
        pixels.insert(pixels.end(), 16 * 32, static_cast<u8>(c | c << 4));
    }
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    AnimBankDesc anims;
    AnimSequenceDesc sequence;
    sequence.playMode = ANIM_PLAY_FORWARD;
    for (u16 n = 0; n < 4; ++n) {
        CellDesc cell;
        cell.attributes = 16;
        const u16 half = 16;
        // The object is placed at -16, -16 so that the 32 x 32 square is centred on the sprite's
        // position: y wraps to 0xF0 in 8 bits, x to 0x1F0 in 9, and 2 << 14 selects the size. With
        // 1D mapping a square's tiles are consecutive, so cell n starts at tile n * 16.
        cell.oams = { { static_cast<u16>((-half) & 0xFF), static_cast<u16>(((-half) & 0x1FF) | 2 << 14),
            static_cast<u16>(n * 16) } };
        cells.cells.push_back(cell);
        AnimFrameDesc frame;
        frame.duration = 45;
        // Frame n shows cell n; the four frames run for 180 in total.
        frame.index = n;
        sequence.frames.push_back(frame);
    }
    anims.sequences.push_back(sequence);
    std::map<u32, std::vector<u8>> m;
    m[8] = PaletteFile({ 0, Rgb(31, 8, 8), Rgb(31, 24, 4), Rgb(8, 28, 8), Rgb(31, 31, 31) });
    m[12] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    m[13] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    m[14] = ObjCharacterFile(64, 1, pixels);
    return m;
}

void WritePlateSpriteArchive(const std::map<u32, std::vector<u8>> &members)
{
    std::vector<std::vector<u8>> list(15);
    for (const auto &[member, bytes] : members) {
        // Grown before the write, as a key past 14 would index outside the list.
        if (member >= list.size()) {
            list.resize(member + 1);
        }
        list[member] = bytes;
    }
    WriteDataFile(Archive_GetPath(kPlateSpriteArchive), BuildArchive(list));
    // A separate file, written on every call whatever the map holds: one looping sequence with a
    // single frame of 8.
    AnimBankDesc still;
    still.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(still)));
}

} // namespace test
