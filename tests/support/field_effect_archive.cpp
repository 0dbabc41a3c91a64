#include "support/field_effect_archive.h"

#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/geometry_list_builder.h"
#include "support/model_file_builder.h"
#include "support/tex_pattern_fixture.h"

namespace test {

namespace {

constexpr u32 kOne = 4096;
// Node visibility, matrix, material 0, shape 0, end: as the figures of
// archive 81.
const std::vector<u8> kRenderCommands { 0x02, 0, 1, 0x26, 0, 0, 0, 0, 0x0B, 0x04, 0, 0x05, 0, 0x2B, 0x01 };

// Leaves the materials empty, so each caller has to add its own before building. The two position
// scales must stay reciprocal: 4.0 is 16384 and 0.25 is 1024 in 20.12.
ModelSpec FlatModel(const std::string &name, const std::vector<u32> &words)
{
    ModelSpec model;
    model.name = name;
    model.nodes = { { "root" } };
    model.positionScale = 4 * kOne;
    model.inversePositionScale = kOne / 4;
    model.shapes = { { name, words } };
    model.renderCommands = kRenderCommands;
    return model;
}

// Keeps the low 16 bits, since the second word of a 0x23 vertex holds z alone there. Without the
// mask a negative z would set the upper half too: -1024 becomes 0xFC00.
u32 Z(s32 z)
{
    return static_cast<u32>(z) & 0xFFFF;
}

} // namespace

std::vector<u8> ColouredSquareModel(s32 halfSize, s32 lift, u16 colour)
{
    // Model units are 4.0 world units.
    const s32 y = lift / 4;
    // kOne is unsigned, so halfSize must not be negative. A halfSize of 8 gives 8192, which is 2.0
    // model units or 8.0 in the world. The largest that fits a signed 16-bit coordinate is 31
    // (31744).
    const s32 h = halfSize * kOne / 4;
    GeometryListBuilder list;
    list.Command(0x20, { colour });
    list.Command(0x40, { 1 });
    // The corners run round the edge; swapping two neighbours would make the quad cross itself.
    const s32 corners[4][2] = { { -h, h }, { h, h }, { h, -h }, { -h, -h } };
    for (const auto &c : corners) {
        list.Command(0x23, { GX_PackVertexPair(c[0], y), Z(c[1]) });
    }
    list.Command(0x41);
    ModelSpec model = FlatModel("square", list.words());
    MaterialSpec plain { "plain" };
    plain.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 1, 31, 0);
    plain.polygonAttrMask = 0xFFFFFFFF;
    model.materials = { plain };
    return BuildModelFile({ model }, nullptr).bytes;
}

std::vector<u8> ShadowBlobModel(s32 halfSize)
{
    // In units of 4.0; 1.5 up so that the draw's 4.0 down leaves it 2.0
    // above the ground (closer, the ground's depth wins).
    const s32 y = kOne + kOne / 2;
    const s32 h = halfSize * kOne / 4;
    GeometryListBuilder list;
    list.Command(0x20, { 0 });
    list.Command(0x40, { 1 });
    const s32 corners[4][2] = { { -h, h }, { h, h }, { h, -h }, { -h, -h } };
    for (const auto &c : corners) {
        list.Command(0x23, { GX_PackVertexPair(c[0], y), Z(c[1]) });
    }
    list.Command(0x41);
    ModelSpec model = FlatModel("shadow", list.words());
    // A one-tile box, as the berry patches' on-screen test reads it.
    model.box = { -2048, 0, -2048, 4096, 2048, 4096 };
    // The box is scaled by 16.0, apart from the position scale: -2048 is -0.5, thus -8.0, and 4096
    // is 16.0 wide. It does not follow halfSize, so a blob of 13 is drawn 26.0 wide with the same
    // box.
    model.boxScale = 16 * kOne;
    // EffectAnimation names its material "blob" as well; keep the two names equal.
    MaterialSpec blob { "blob" };
    blob.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 1, 31, 0);
    blob.polygonAttrMask = 0xFFFFFFFF;
    model.materials = { blob };
    return BuildModelFile({ model }, nullptr).bytes;
}

std::vector<u8> ReflectionFigureModel()
{
    // Placed 16.0 below the ground (ice, 12.0 on water) and 7.0 north of its
    // object: the quad lies on the ground from the object's feet 24.0
    // southwards, feet first.
    const s32 y = 4 * kOne + kOne / 16;
    // Near is 7168, or 1.75 model units and 7.0 in the world; far is 31744, or 31.0, close to the
    // 16-bit limit of 32767.
    const s32 nearZ = 7 * kOne / 4;
    const s32 farZ = 31 * kOne / 4;
    GeometryListBuilder list;
    list.Command(0x20, { 0x7FFF });
    list.Command(0x40, { 1 });
    const s32 corners[4][2] = { { -2 * static_cast<s32>(kOne), nearZ }, { 2 * static_cast<s32>(kOne), nearZ },
        { 2 * static_cast<s32>(kOne), farZ }, { -2 * static_cast<s32>(kOne), farZ } };
    // Paired with corners by index. The picture's lower edge (t = 8) goes to the near corners and
    // its top (t = 0) to the far ones, which puts the head southwards.
    const s32 coords[4][2] = { { 0, 8 }, { 8, 8 }, { 8, 0 }, { 0, 0 } };
    for (int i = 0; i < 4; ++i) {
        // The texture coordinate has to precede its vertex, because the geometry engine applies
        // the current one when the vertex arrives.
        list.Command(0x22, { GX_PackTexCoord(coords[i][0] * 4096, coords[i][1] * 4096) });
        list.Command(0x23, { GX_PackVertexPair(corners[i][0], y), Z(corners[i][1]) });
    }
    list.Command(0x41);
    ModelSpec model = FlatModel("reflection", list.words());
    MaterialSpec face { "face" };
    face.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 2, 20, 0);
    face.polygonAttrMask = 0xFFFFFFFF;
    face.texImageParam = kFormat16Color << 26;
    model.materials = { face };
    // The lists tie the texture and palette called "face" to material 0, so the names given to the
    // block's entries below must match these.
    model.textureLists = { { "face", { 0 } } };
    model.paletteLists = { { "face", { 0 } } };
    TextureBlockSpec pictures = PictureTextures(1, 1);
    TextureBlockSpec block;
    block.textures = { pictures.textures[0] };
    block.textures[0].name = "face";
    block.palettes = { pictures.palettes[0] };
    block.palettes[0].name = "face";
    return BuildModelFile({ model }, &block).bytes;
}

std::vector<u8> EffectAnimation(u16 frames)
{
    MaterialColourAnimSpec material;
    material.name = "blob";
    return BuildMaterialColourAnimFile(frames, { material }).bytes;
}

std::vector<std::vector<u8>> FieldEffectArchiveMembers()
{
    std::vector<std::vector<u8>> members(kFieldEffectMembers);
    const std::vector<u8> texture = BuildTextureFile(PictureTextures(1, 1)).bytes;
    const std::vector<u8> model = ShadowBlobModel(4);
    const std::vector<u8> animation = EffectAnimation(8);
    const std::vector<u8> table = TexAnimTableBytes({ 0 }, { 0 }, { 0 });
    for (u32 n = 0; n < kFieldEffectMembers; n++) {
        if (n < 15) {
            members[n] = texture;
        } else if (n < 160) {
            members[n] = model;
        } else if (n >= 170 && n < 182) {
            members[n] = table;
        } else {
            members[n] = animation;
        }
    }
    // These replace what the loop stored, so they must come after it. Slots 17 and 19 become
    // squares of 26.0 and 16.0 units, and 18 keeps the loop's size of 8.0.
    members[17] = ShadowBlobModel(13);
    members[18] = ShadowBlobModel(4);
    members[19] = ShadowBlobModel(8);
    members[20] = ReflectionFigureModel();
    return members;
}

void WriteFieldEffectArchive(const std::vector<std::vector<u8>> &members)
{
    WriteDataFile(Archive_GetPath(107), BuildArchive(members));
}

} // namespace test
