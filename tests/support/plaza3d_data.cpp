/*
 * Builds small synthetic models, textures and animations in memory and writes them as the two
 * archives of the plaza scene. Geometry goes from Box through Shape into a ModelSpec, which a
 * builder turns into file bytes; those bytes are keyed by member number in a map that a test can
 * change before it is written. The resource list then refers to the same member numbers, so the
 * map, the list and the constants in the header have to agree. Names tie the pieces together too:
 * textures and colour animations use the names given in the ride model.
 */
#include "support/plaza3d_data.h"

#include "g3/g3_params.h"
#include "game/system/files/archive.h"
#include "support/geometry_list_builder.h"
#include "support/model_file_builder.h"
#include "support/model_file_fixture.h"

#include <string>

namespace test {

namespace {

// Coordinates have 12 fraction bits, so 4096 is 1.0, and a scale of 16 * 4096 makes that 16 world
// units. Half a cell, 2048, is 8 world units.
constexpr s32 kCell = 4096; // a vertex unit: one cell (16 world units) at the position scale below
constexpr s32 kCellScale = 16 * 4096;

u16 Rgb(u32 r, u32 g, u32 b)
{
    // Five bits for each channel, unmasked, so each value must stay within 0-31. Bit 15 then stays
    // clear, and no result can equal the 0xFFFF with which Box marks a textured face.
    return static_cast<u16>(r | g << 5 | b << 10);
}

void Vertex(GeometryListBuilder &list, s32 x, s32 y, s32 z)
{
    // The cast through s16 to u16 keeps a negative z in the low half of its word: -512 becomes
    // 0xFE00, without sign bits in the upper half.
    list.Command(0x23, { GX_PackVertexPair(x, y), static_cast<u16>(static_cast<s16>(z)) });
}

// The top and four sides of [x0, x1] x [y0, y1] x [z0, z1]; colour 0xFFFF
// is textured (each face the whole texture).
void Box(GeometryListBuilder &list, s32 x0, s32 x1, s32 y0, s32 y1, s32 z0, s32 z1, u16 colour, u16 side)
{
    // Face 0 is the top, the only one drawn in colour; the others take side. Each face runs
    // counterclockwise seen from outside, starting at its lower left corner, which is the order
    // kCoords follows.
    const s32 c[5][4][3] = {
        { { x0, y1, z1 }, { x1, y1, z1 }, { x1, y1, z0 }, { x0, y1, z0 } },
        { { x0, y0, z1 }, { x1, y0, z1 }, { x1, y1, z1 }, { x0, y1, z1 } },
        { { x1, y0, z0 }, { x0, y0, z0 }, { x0, y1, z0 }, { x1, y1, z0 } },
        { { x0, y0, z0 }, { x0, y0, z1 }, { x0, y1, z1 }, { x0, y1, z0 } },
        { { x1, y0, z1 }, { x1, y0, z0 }, { x1, y1, z0 }, { x1, y1, z1 } },
    };
    // Texel corners of the 8 x 8 texture that Stripes makes, given 12 fraction bits when packed.
    // Another texture size would need other corners here.
    static constexpr s32 kCoords[4][2] = { { 0, 8 }, { 8, 8 }, { 8, 0 }, { 0, 0 } };
    for (u32 f = 0; f < 5; ++f) {
        list.Command(0x20, { colour == 0xFFFF ? 0x7FFFu : f == 0 ? colour : side });
        for (u32 i = 0; i < 4; ++i) {
            if (colour == 0xFFFF) {
                list.Command(0x22, { GX_PackTexCoord(kCoords[i][0] * 4096, kCoords[i][1] * 4096) });
            }
            Vertex(list, c[f][i][0], c[f][i][1], c[f][i][2]);
        }
    }
}

std::vector<u32> Shape(s32 x0, s32 x1, s32 y0, s32 y1, s32 z0, s32 z1, u16 colour, u16 side)
{
    GeometryListBuilder list;
    // One begin and end pair encloses all five faces, four vertices each; Box issues neither
    // command itself, so MapModel can put it in a list of its own.
    list.Command(0x40, { 1 });
    Box(list, x0, x1, y0, y1, z0, z1, colour, side);
    list.Command(0x41);
    return list.words();
}

MaterialSpec Flat(const std::string &name, bool textured = false)
{
    MaterialSpec m { name };
    m.diffuseAmbient = 0x7FFF | 0x8000 | 0x7FFFu << 16;
    m.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    m.polygonAttrMask = 0xFFFFFFFF;
    if (textured) {
        // The format has to match the one Stripes gives its texture, since the texels are packed
        // for it.
        m.texImageParam = kFormat16Color << 26 | 1u << 16 | 1u << 17;
    }
    return m;
}

ModelSpec Scaled(const std::string &name, s32 scale)
{
    ModelSpec model;
    model.name = name;
    model.positionScale = scale;
    // The reciprocal in the same fixed point: a scale of 16 * 4096 gives 256, which is 1/16, and
    // 128 * 4096 gives 32, which is 1/128. Both divide exactly; a scale of 0 is not allowed.
    model.inversePositionScale = 4096 * 4096 / scale;
    model.boxScale = scale;
    return model;
}

// Two nodes: the body, a block of three quarters of a cell, and a bar
// on it across x.
std::vector<u8> KindModel(u16 colour, u16 bar)
{
    ModelSpec model = Scaled("kind", kCellScale);
    model.nodes = { { "body" }, { "bar" } };
    model.materials = { Flat("body"), Flat("bar") };
    // Halves each channel for the darker sides; the mask drops the bit that the shift moves in
    // from the channel above. Rgb(30, 6, 6) becomes Rgb(15, 3, 3).
    const u16 side = static_cast<u16>((colour >> 1) & 0x3DEF);
    model.shapes = {
        { "body", Shape(-kCell * 3 / 8, kCell * 3 / 8, 0, kCell * 3 / 4, -kCell * 3 / 8, kCell * 3 / 8, colour, side) },
        { "bar", Shape(-kCell * 3 / 4, kCell * 3 / 4, kCell * 3 / 4, kCell, -kCell / 8, kCell / 8, bar, bar) },
    };
    // The lowest corner, then the size: x runs from -3/4 to 3/4 of a cell, wide enough for the
    // bar, which reaches past the body.
    model.box = { static_cast<s16>(-kCell * 3 / 4), 0, static_cast<s16>(-kCell / 2), static_cast<s16>(kCell * 3 / 2),
        static_cast<s16>(kCell), static_cast<s16>(kCell) };
    model.renderCommands = { 0x02, 0, 1, 0x0B, 0x04, 0, 0x05, 0, 0x02, 1, 1, 0x04, 1, 0x05, 1, 0x2B, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

// The floor (7 x 7-cell squares of two greens) or the back wall, both
// in units of 128.0, over the 35 x 42-cell plaza.
std::vector<u8> MapModel(bool wall)
{
    // A square is 112 world units, or 3584 at this scale. The full depth of 6 squares is 21504 and
    // fits a signed 16-bit coordinate; at the cell scale, 42 cells would be 172032 and would not.
    constexpr s32 kSquare = 7 * 16 * 4096 / 128;
    GeometryListBuilder list;
    list.Command(0x40, { 1 });
    if (wall) {
        // The wall is 48 world units high and 8 thick, and lies behind z = 0 so that it takes no
        // room from the floor.
        Box(list, 0, 5 * kSquare, 0, 48 * 4096 / 128, -4096 / 16, 0, Rgb(20, 16, 12), Rgb(14, 10, 8));
    } else {
        for (s32 row = 0; row < 6; ++row) {
            for (s32 column = 0; column < 5; ++column) {
                list.Command(0x20, { (row + column) % 2 == 0 ? Rgb(10, 20, 10) : Rgb(14, 24, 12) });
                const s32 x0 = column * kSquare;
                const s32 z0 = row * kSquare;
                Vertex(list, x0, 0, z0 + kSquare);
                Vertex(list, x0 + kSquare, 0, z0 + kSquare);
                Vertex(list, x0 + kSquare, 0, z0);
                Vertex(list, x0, 0, z0);
            }
        }
    }
    list.Command(0x41);
    ModelSpec model = Scaled(wall ? "wall" : "floor", 128 * 4096);
    // The second node brings the node count to two, the number of flags Visibility writes for each
    // frame of the map animation.
    model.nodes = { { "map" }, { "unused" } };
    model.materials = { Flat("map") };
    model.shapes = { { "map", list.words() } };
    model.box = { 0, 0, static_cast<s16>(-4096 / 16), static_cast<s16>(5 * kSquare), static_cast<s16>(4096 / 2),
        static_cast<s16>(6 * kSquare) };
    model.renderCommands = { 0x02, 0, 1, 0x0B, 0x04, 0, 0x05, 0, 0x2B, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

// A car three seats long (x -8 .. 40 world units): a textured seat block on
// a flat frame.
std::vector<u8> RideModel(u16 frame)
{
    ModelSpec model = Scaled("ride", kCellScale);
    model.nodes = { { "ride" } };
    // The order sets the material numbers, seat 0 and frame 1. The texture and palette lists below
    // name material 0 alone, and PlazaResourceList uses the same numbers.
    model.materials = { Flat("seat", true), Flat("frame") };
    model.shapes = {
        { "seat", Shape(-kCell / 2, kCell * 5 / 2, kCell / 8, kCell / 2, -kCell / 4, kCell / 4, 0xFFFF, 0xFFFF) },
        { "frame", Shape(-kCell / 2, kCell * 5 / 2, 0, kCell / 8, -kCell * 3 / 8, kCell * 3 / 8, frame, frame) },
    };
    model.textureLists = { { "ride", { 0 } } };
    model.paletteLists = { { "ride", { 0 } } };
    model.box = { static_cast<s16>(-kCell / 2), 0, static_cast<s16>(-kCell / 2), static_cast<s16>(kCell * 3),
        static_cast<s16>(kCell), static_cast<s16>(kCell) };
    model.renderCommands = { 0x02, 0, 1, 0x0B, 0x04, 0, 0x05, 0, 0x04, 1, 0x05, 1, 0x2B, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

std::vector<u8> Stripes(const std::string &name, u16 a, u16 b)
{
    std::vector<u8> texels(32);
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            // Stripes are two texels wide, and the even x takes the low four bits of a byte, so
            // each row is 0x11, 0x22, 0x11, 0x22. Entry 0 is not used.
            const u8 entry = (x / 2) % 2 == 0 ? 1 : 2;
            texels[(y * 8 + x) / 2] |= static_cast<u8>(entry << (4 * (x & 1)));
        }
    }
    std::vector<u16> colours(16, 0);
    colours[1] = a;
    colours[2] = b;
    TextureBlockSpec block;
    block.textures = { { name, kFormat16Color << 26, 8, 8, texels, {} } };
    block.palettes = { { name, colours, false } };
    return BuildTextureFile(block).bytes;
}

// Node 0 (the body) and node 1 (the bar) per frame.
std::vector<u8> Visibility(u32 frames, bool (*body)(u32 frame), bool (*bar)(u32 frame))
{
    std::vector<std::vector<bool>> visible(frames);
    for (u32 f = 0; f < frames; ++f) {
        visible[f] = { body(f), bar(f) };
    }
    return BuildVisibilityAnimFile(visible).bytes;
}

bool Always(u32)
{
    return true;
}

} // namespace

std::map<u32, std::vector<u8>> PlazaSceneMembers()
{
    std::map<u32, std::vector<u8>> m;
    const u16 colours[18] = { Rgb(30, 30, 30), Rgb(30, 6, 6), Rgb(30, 18, 4), Rgb(28, 28, 4), Rgb(30, 8, 22),
        Rgb(16, 16, 16), Rgb(6, 10, 30), Rgb(6, 24, 30), Rgb(18, 8, 30), Rgb(24, 20, 14), Rgb(30, 30, 20),
        Rgb(20, 12, 6), Rgb(20, 12, 6), Rgb(30, 26, 10), Rgb(10, 30, 30), Rgb(30, 20, 30), Rgb(30, 30, 10),
        Rgb(8, 8, 8) };
    // The kind is its own member number, so the models fill 0-17 and the animations follow from
    // 18.
    for (u32 kind = 0; kind < 18; ++kind) {
        m[kind] = KindModel(colours[kind], kind == 10 ? Rgb(31, 31, 0) : Rgb(31, 31, 31));
    }
    m[kPlazaSpinAnim] = Visibility(10, [](u32 f) { return f < 2 || f > 7; }, Always);
    m[kPlazaLoopAnim] = Visibility(10, Always, Always);
    m[kPlazaCounterAnim] = Visibility(36, Always, [](u32 f) { return f >= 4; });
    m[kPlazaGateOpenAnim] = Visibility(10, Always, [](u32 f) { return f >= 5; });
    m[kPlazaGateLoopAnim] = Visibility(8, Always, Always);
    m[kPlazaReactionAnim] = Visibility(10, Always, Always);
    m[kPlazaFloorModel] = MapModel(false);
    m[kPlazaWallModel] = MapModel(true);
    m[kPlazaMapAnim] = Visibility(12, Always, Always);
    m[kPlazaRideModel0] = RideModel(Rgb(12, 12, 14));
    m[kPlazaRideModel1] = RideModel(Rgb(24, 4, 4));
    const u16 stripes[3][2] = { { Rgb(31, 31, 31), Rgb(31, 4, 4) }, { Rgb(31, 31, 31), Rgb(4, 8, 31) },
        { Rgb(31, 31, 31), Rgb(4, 28, 4) } };
    for (u32 model = 0; model < 2; ++model) {
        for (u32 variant = 0; variant < 3; ++variant) {
            // Model 1, variant 2 lands on 29 + 3 + 2 = 34. The name must be the one in RideModel's
            // texture list; kPlazaWrongTexture below differs in just that respect.
            m[kPlazaRideTexture0 + model * 3 + variant] = Stripes("ride", stripes[variant][0], stripes[variant][1]);
        }
    }
    // One flag a frame, not the two of Visibility, because the ride model has a single node.
    m[kPlazaRideLoopAnim] = BuildVisibilityAnimFile(std::vector<std::vector<bool>>(20, { true })).bytes;
    // These names match the materials of RideModel.
    MaterialColourAnimSpec seat { "seat" };
    MaterialColourAnimSpec frame { "frame" };
    m[kPlazaRideColourAnim] = BuildMaterialColourAnimFile(12, { seat, frame }).bytes;
    m[kPlazaWrongTexture] = Stripes("other", Rgb(31, 0, 31), Rgb(0, 0, 0));
    return m;
}

void WritePlazaSceneArchive(const std::map<u32, std::vector<u8>> &members)
{
    // The archive has at least the default 38 members and grows for a higher number: member 40
    // makes it 41. Numbers absent from the map become empty members, so the others keep their
    // places.
    u32 count = kPlazaSceneMembers;
    for (const auto &[member, bytes] : members) {
        count = member + 1 > count ? member + 1 : count;
    }
    std::vector<std::vector<u8>> list(count);
    for (const auto &[member, bytes] : members) {
        list[member] = bytes;
    }
    WriteDataFile(Archive_GetPath(kPlazaSceneArchive), BuildArchive(list));
}

std::vector<u32> PlazaResourceList()
{
    std::vector<u32> w(kPlazaListWords, 0);
    for (u32 kind = 0; kind < 18; ++kind) {
        w[kind] = kind;
        for (u32 slot = 0; slot < 3; ++slot) {
            // An unused slot repeats the kind's own model number. Zero could not serve for every
            // kind, being a member number itself.
            w[18 + kind * 3 + slot] = kind; // none unless set below
        }
    }
    // Takes at most three members, as a fourth would fall on the next kind's first slot. For kind
    // 6 the two given go to words 36 and 37, and word 38 keeps 6.
    auto slots = [&w](u32 kind, std::initializer_list<u32> members) {
        u32 slot = 0;
        for (u32 member : members) {
            w[18 + kind * 3 + slot++] = member;
        }
    };
    slots(0, { kPlazaLoopAnim, kPlazaLoopAnim, kPlazaLoopAnim });
    for (u32 kind = 1; kind <= 4; ++kind) {
        slots(kind, { kPlazaSpinAnim, kPlazaSpinAnim, kPlazaSpinAnim });
    }
    for (u32 kind = 6; kind <= 8; ++kind) {
        slots(kind, { kPlazaLoopAnim, kPlazaReactionAnim });
    }
    slots(10, { kPlazaCounterAnim });
    slots(11, { kPlazaGateOpenAnim, kPlazaGateLoopAnim });
    slots(12, { kPlazaGateOpenAnim, kPlazaGateLoopAnim });
    slots(13, { kPlazaReactionAnim, kPlazaReactionAnim, kPlazaReactionAnim });
    slots(14, { kPlazaSpinAnim, kPlazaSpinAnim });
    slots(15, { kPlazaReactionAnim, kPlazaReactionAnim, kPlazaReactionAnim });
    slots(16, { kPlazaSpinAnim, kPlazaSpinAnim, kPlazaSpinAnim });
    w[72] = kPlazaRideModel0;
    w[73] = kPlazaRideModel1;
    for (u32 i = 0; i < 6; ++i) {
        w[74 + i] = kPlazaRideTexture0 + i;
    }
    for (u32 model = 0; model < 2; ++model) {
        w[80 + model * 4 + 0] = kPlazaRideLoopAnim;
        w[80 + model * 4 + 1] = kPlazaRideColourAnim;
        w[80 + model * 4 + 2] = kPlazaRideLoopAnim;
        w[80 + model * 4 + 3] = kPlazaRideColourAnim;
        w[88 + model] = 2;
    }
    // Animation j (1-3) of ride model i drives material w[90 + i * 3 + j - 1].
    w[90] = 0;
    w[91] = 1;
    w[92] = 1;
    w[93] = 1;
    w[94] = 0;
    w[95] = 0;
    w[96] = kPlazaFloorModel;
    w[97] = kPlazaWallModel;
    w[99] = kPlazaMapAnim;
    // Words 100 and 101 repeat the floor model's number instead of naming an animation; word 98
    // keeps the 0 of the initial fill.
    w[100] = kPlazaFloorModel;
    w[101] = kPlazaFloorModel;
    w[102] = kPlazaMapAnim;
    w[103] = kPlazaMapAnim;
    return w;
}

std::vector<u8> PlazaResourceListBytes(const std::vector<u32> &words)
{
    std::vector<u8> bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) {
        PutU32(bytes, i * 4, words[i]);
    }
    return bytes;
}

std::vector<u8> PlazaGrid::Bytes() const
{
    // Four bytes a cell, row by row: column 3 of row 2 is cell 2 * 35 + 3 = 73, at byte 292.
    std::vector<u8> bytes(cells.size() * 4);
    for (size_t i = 0; i < cells.size(); ++i) {
        PutU32(bytes, i * 4, cells[i]);
    }
    return bytes;
}

void WritePlazaMapArchive(const PlazaGrid &grid, const std::map<u32, std::vector<u32>> &lists)
{
    // Member 0 is the grid and 1-25 the lists, so layout 4, variant 4 is the last. The lists are
    // stored after the grid, and one keyed 0 would replace it; a key above 25 enlarges the
    // archive.
    std::vector<std::vector<u8>> members(26);
    members[0] = grid.Bytes();
    for (const auto &[member, words] : lists) {
        if (member >= members.size()) {
            members.resize(member + 1);
        }
        members[member] = PlazaResourceListBytes(words);
    }
    WriteDataFile(Archive_GetPath(kPlazaMapArchive), BuildArchive(members));
}

} // namespace test
