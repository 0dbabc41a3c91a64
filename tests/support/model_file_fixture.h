#pragma once
// The model file most tests here use: three materials drawn with a
// 16-colour, a 4-colour and a 4x4-compressed 8 x 8 texture, two palettes;
// and the line a loader prints when it refuses a member's file.
#include "support/model_file_builder.h"

#include <string>

namespace test {

inline constexpr u32 kFormat4Color = 2;
inline constexpr u32 kFormat16Color = 3;
inline constexpr u32 kFormat4x4 = 5;
// Repeat and flip in s and t, and the coordinate-transform bits.
inline constexpr u32 kRepeatFlip = 0xC00F0000;

inline std::vector<u8> Pattern(u32 size, u8 seed)
{
    std::vector<u8> bytes(size);
    for (u32 i = 0; i < size; ++i) {
        bytes[i] = static_cast<u8>(seed + 7 * i);
    }
    return bytes;
}

inline TextureBlockSpec ThreeTextures()
{
    TextureBlockSpec block;
    // 16 colours: texel (x, y) is 1 + (x + y) % 3; 4 colours: stripes of 1, 2, 3.
    std::vector<u8> texels16(32);
    std::vector<u8> texels4(16);
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            u32 i = y * 8 + x;
            texels16[i / 2] |= static_cast<u8>((1 + (x + y) % 3) << (4 * (i & 1)));
            texels4[i / 4] |= static_cast<u8>((1 + x / 3) << (2 * (i & 3)));
        }
    }
    block.textures = {
        { "tex16", kFormat16Color << 26, 8, 8, texels16, {} },
        { "tex4", kFormat4Color << 26, 8, 8, texels4, {} },
        { "tex4x4", kFormat4x4 << 26, 8, 8, Pattern(16, 0x40), Pattern(8, 0x90) },
    };
    block.palettes = {
        { "pal16", { 0x0000, 0x001F, 0x03E0, 0x7C00, 0x7FFF, 0x1234, 0x4321, 0x0F0F, 0x2222, 0x3333, 0x4444, 0x5555,
                       0x6666, 0x7777, 0x1111, 0x0101 },
            false },
        { "pal4", { 0x0000, 0x7FE0, 0x7C1F, 0x03FF }, true },
    };
    return block;
}

inline ModelSpec ThreeMaterialModel()
{
    ModelSpec model;
    model.nodes = { { "root" } };
    MaterialSpec m16 { "mat16" };
    m16.texImageParam = kRepeatFlip | kFormat16Color << 26;
    MaterialSpec m4 { "mat4" };
    m4.texImageParam = kRepeatFlip | kFormat4Color << 26;
    m4.referenceWidth = 4;
    m4.referenceHeight = 16;
    m4.flags = 0x0001;  // a texture matrix with scale, rotation and translation stored
    m4.texScale = { 8192, 4096 };
    MaterialSpec m4x4 { "mat4x4" };
    m4x4.texImageParam = kFormat4x4 << 26;
    model.materials = { m16, m4, m4x4 };
    model.shapes = { { "quad", { 0x40, 1, 0x41, 0 } } };
    model.textureLists = { { "tex16", { 0 } }, { "tex4", { 1 } }, { "tex4x4", { 2 } } };
    model.paletteLists = { { "pal16", { 0, 2 } }, { "pal4", { 1 } } };
    model.envelopes = true;
    return model;
}

inline ModelFileImage ThreeMaterialFile()
{
    TextureBlockSpec textures = ThreeTextures();
    return BuildModelFile({ ThreeMaterialModel() }, &textures);
}

// The whole line, fallback included, as the game prints it.
inline std::string RefusedMemberLine(u32 archive, u32 member, const std::string &fallback)
{
    return "archive " + std::to_string(archive) + " member " + std::to_string(member)
        + " is refused (not a sound model or texture file); " + fallback + "\n";
}

} // namespace test
