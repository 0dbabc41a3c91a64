#pragma once
// Texture-pattern animation fixtures: the bytes of a texture-animation
// table, and a texture file of numbered 8 x 8 16-colour pictures (every
// texel of picture i holds palette entry i + 1) with one 16-colour palette
// per picture (palette j's entries are shades of a colour of its own), and
// models of one unlit textured square or box whose texture and palette,
// both named "face", are one such picture and palette. Header-only.
#include "g3/g3_params.h"
#include "support/geometry_list_builder.h"
#include "support/model_file_builder.h"
#include "support/model_file_fixture.h"
#include "support/textured_cube.h"
#include "zul/types.h"

#include <cstring>
#include <string>
#include <vector>

namespace test {

inline std::vector<u8> TexAnimTableBytes(const std::vector<u16> &starts, const std::vector<u8> &textures,
    const std::vector<u8> &palettes)
{
    u32 n = static_cast<u32>(starts.size());
    std::vector<u8> bytes(4 + 4 * n);
    std::memcpy(bytes.data(), &n, 4);
    if (n != 0) {
        std::memcpy(bytes.data() + 4, starts.data(), 2 * n);
        std::memcpy(bytes.data() + 4 + 2 * n, textures.data(), n);
        std::memcpy(bytes.data() + 4 + 3 * n, palettes.data(), n);
    }
    return bytes;
}

inline constexpr u32 kPictureBytes = 32;  // 8 x 8 texels of 4 bits
inline constexpr u32 kPaletteBytes = 32;  // 16 colours

// Palette j, entry e (1-15): a ramp toward one of red, green, blue, yellow.
inline u16 PictureColour(u32 palette, u32 entry)
{
    static constexpr u16 kBases[4] = { 0x001F, 0x03E0, 0x7C00, 0x03FF };
    u16 base = kBases[palette % 4];
    u32 level = 16 + entry;  // 17-31 of 31
    u16 r = static_cast<u16>((base & 0x1F) != 0 ? level : 2);
    u16 g = static_cast<u16>((base >> 5 & 0x1F) != 0 ? level : 2);
    u16 b = static_cast<u16>((base >> 10 & 0x1F) != 0 ? level : 2);
    return static_cast<u16>(r | g << 5 | b << 10);
}

inline TextureBlockSpec PictureTextures(u32 pictures, u32 palettes)
{
    TextureBlockSpec block;
    for (u32 i = 0; i < pictures; ++i) {
        u8 entry = static_cast<u8>((i % 15) + 1);
        std::vector<u8> texels(kPictureBytes, static_cast<u8>(entry | entry << 4));
        // A lighter diagonal so that flips and rotations show.
        for (u32 y = 0; y < 8; ++y) {
            u32 t = y * 8 + y;
            texels[t / 2] = static_cast<u8>((texels[t / 2] & (0xF0 >> (4 * (t & 1)))) | 15 << (4 * (t & 1)));
        }
        block.textures.push_back({ "pic" + std::to_string(i), kFormat16Color << 26, 8, 8, texels, {} });
    }
    for (u32 j = 0; j < palettes; ++j) {
        std::vector<u16> colours(16);
        for (u32 e = 1; e < 16; ++e) {
            colours[e] = PictureColour(j, e);
        }
        colours[15] = 0x7FFF;
        block.palettes.push_back({ "pal" + std::to_string(j), colours, false });
    }
    return block;
}

// A square of half-size h (4.12) facing +z, texture coordinates 0-8 texels.
inline std::vector<u32> FaceQuadList(s32 h)
{
    GeometryListBuilder list;
    list.Command(0x40, { 1 });
    const s32 corners[4][2] = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
    const s32 coords[4][2] = { { 0, 8 }, { 8, 8 }, { 8, 0 }, { 0, 0 } };
    for (int i = 0; i < 4; ++i) {
        list.Command(0x22, { GX_PackTexCoord(coords[i][0] * 4096, coords[i][1] * 4096) });
        list.Command(0x23, { GX_PackVertexPair(corners[i][0] * h, corners[i][1] * h), 0 });
    }
    list.Command(0x41);
    return list.words();
}

// A box of half-size h (4.12), every face showing the whole texture.
inline std::vector<u32> FaceBoxList(s32 h)
{
    GeometryListBuilder list;
    list.Command(0x40, { 1 });
    for (const CubeFace &face : kCubeFaces) {
        for (int i = 0; i < 4; ++i) {
            list.Command(0x22, { GX_PackTexCoord(kCubeTexCoords[i][0] * 4096, kCubeTexCoords[i][1] * 4096) });
            list.Command(0x23, { GX_PackVertexPair(face.corners[i][0] * h, face.corners[i][1] * h),
                                   static_cast<u16>(static_cast<s16>(face.corners[i][2] * h)) });
        }
    }
    list.Command(0x41);
    return list.words();
}

inline ModelFileImage FaceModelFile(s32 halfSize, u32 picture = 0, bool box = false)
{
    ModelSpec model;
    model.name = "face";
    model.nodes = { { "root" } };
    MaterialSpec face { "face" };
    face.diffuseAmbient = 0x7FFF | 0x8000 | 0x7FFFu << 16;  // also the vertex colour
    face.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    face.polygonAttrMask = 0xFFFFFFFF;
    face.texImageParam = kFormat16Color << 26;
    model.materials = { face };
    model.shapes = { { "square", box ? FaceBoxList(halfSize) : FaceQuadList(halfSize) } };
    model.textureLists = { { "face", { 0 } } };
    model.paletteLists = { { "face", { 0 } } };
    model.renderCommands = { 0x02, 0, 1, 0x26, 0, 0, 0, 0, 0x04, 0, 0x05, 0, 0x01 };
    TextureBlockSpec pictures = PictureTextures(picture + 1, picture + 1);
    TextureBlockSpec block;
    block.textures = { pictures.textures[picture] };
    block.textures[0].name = "face";
    block.palettes = { pictures.palettes[picture] };
    block.palettes[0].name = "face";
    return BuildModelFile({ model }, &block);
}

} // namespace test
