/*
 * Writes archive 81 for tests as 468 members, made by repeating one texture file, one model and
 * one animation over their ranges. The model is a single quad that carries its own picture, with
 * geometry, material and texture tied together by name. Single members are then changed in a fixed
 * order, pictures first, emptied ones next and damaged ones last, before the whole list is packed.
 */
#include "support/map_object_archive.h"

#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/tex_pattern_fixture.h"

#include <algorithm>

namespace test {

namespace {

// A figure standing on its origin, facing +z: an upright quad 16.0 wide and
// 24.0 tall (vertices in 4.12 units of 4.0, the position scale), lit white
// by its own vertex colour so that no field lighting hides it.
std::vector<u8> StandingFigureModel()
{
    GeometryListBuilder list;
    list.Command(0x20, { 0x7FFF });
    list.Command(0x40, { 1 });
    const s32 corners[4][2] = { { -2, 0 }, { 2, 0 }, { 2, 6 }, { -2, 6 } };
    const s32 coords[4][2] = { { 0, 8 }, { 8, 8 }, { 8, 0 }, { 0, 0 } };
    // A vertex takes the texture coordinate current when it is sent, so the coordinate goes first.
    // Rows count downward in the picture: the top right corner (2, 6) gets (8, 0), and both foot
    // corners get 8.
    for (int i = 0; i < 4; ++i) {
        list.Command(0x22, { GX_PackTexCoord(coords[i][0] * 4096, coords[i][1] * 4096) });
        list.Command(0x23, { GX_PackVertexPair(corners[i][0] * 4096, corners[i][1] * 4096), 0 });
    }
    list.Command(0x41);
    const std::vector<u32> words = list.words();

    ModelSpec model;
    model.name = "figure";
    model.nodes = { { "root" } };
    model.positionScale = 4 * 4096;
    model.inversePositionScale = 4096 / 4;
    MaterialSpec face { "face" };
    face.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    face.polygonAttrMask = 0xFFFFFFFF;
    face.texImageParam = kFormat16Color << 26;
    model.materials = { face };
    model.shapes = { { "figure", words } };
    model.textureLists = { { "face", { 0 } } };
    model.paletteLists = { { "face", { 0 } } };
    model.renderCommands = { 0x02, 0, 1, 0x26, 0, 0, 0, 0, 0x0B, 0x04, 0, 0x05, 0, 0x2B, 0x01 };
    TextureBlockSpec pictures = PictureTextures(1, 1);
    TextureBlockSpec block;
    block.textures = { pictures.textures[0] };
    // Picture and palette are renamed to match the "face" entries of the model's texture and
    // palette lists.
    block.textures[0].name = "face";
    block.palettes = { pictures.palettes[0] };
    block.palettes[0].name = "face";
    return BuildModelFile({ model }, &block).bytes;
}

} // namespace

void WriteMapObjectArchive(const std::vector<u32> &emptyMembers, const std::map<u32, u32> &pictures,
    const std::vector<u32> &damagedMembers)
{
    constexpr u32 kTextures = 421;
    constexpr u32 kModels = 24;
    constexpr u32 kAnimations = 23;
    const std::vector<u8> texture = BuildTextureFile(PictureTextures(1, 1)).bytes;
    const std::vector<u8> model = StandingFigureModel();
    const std::vector<u8> animation = TexAnimTableBytes({ 0 }, { 0 }, { 0 });
    std::vector<std::vector<u8>> members;
    // A member's number is its position, so these three inserts must keep their order and counts.
    members.insert(members.end(), kTextures, texture);
    members.insert(members.end(), kModels, model);
    members.insert(members.end(), kAnimations, animation);
    for (const auto &[member, picture] : pictures) {
        if (member < kTextures) {
            // Picture n is the last of a set of n + 1: picture 3 builds four and keeps index 3,
            // renamed to the first one's names.
            TextureBlockSpec all = PictureTextures(picture + 1, picture + 1);
            TextureBlockSpec one;
            one.textures = { all.textures[picture] };
            one.textures[0].name = "pic0";
            one.palettes = { all.palettes[picture] };
            one.palettes[0].name = "pal0";
            members[member] = BuildTextureFile(one).bytes;
        }
    }
    for (u32 member : emptyMembers) {
        if (member < members.size()) {
            members[member].clear();
        }
    }
    for (u32 member : damagedMembers) {
        // Members emptied above fail the size test, which also keeps the four-byte write at offset
        // 16 inside the file.
        if (member < members.size() && members[member].size() >= 20) {
            WriteU32(members[member], 16, 0x7FFFFF);
        }
    }
    WriteDataFile(Archive_GetPath(81), BuildArchive(members));
}

} // namespace test
