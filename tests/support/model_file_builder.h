#pragma once
// Writes 3D model ("BMD0") and texture ("BTX0") files: the common header and
// block table, name dictionaries (the search tree built by inserting the
// names one at a time, so lists of 16 or more are found through it), model
// sets, models with node SRT records, materials with and without
// texture-matrix data, shapes with display lists, envelope tables, and
// texture blocks with normal, 4x4 and palette data. The image records
// where its main parts landed, so tests can break a field on purpose.
#include "zul/types.h"

#include <array>
#include <string>
#include <vector>

namespace test {

struct NodeSrtSpec {
    std::string name;
    u16 flags = 0x7;  // no translation, rotation or scale; bits 4-15 as given
    std::array<s32, 3> translation {};
    std::array<s16, 9> rotation {};  // full: elements 0-8; pivot: A, B
    std::array<s32, 3> scale { 4096, 4096, 4096 };
    std::array<s32, 3> inverseScale { 4096, 4096, 4096 };
};

struct MaterialSpec {
    std::string name;
    u32 diffuseAmbient = 0x4210C210;
    u32 specularEmission = 0;
    u32 polygonAttr = 0x001F00C0;
    u32 polygonAttrMask = 0x3F1F80FF;
    u32 texImageParam = 0;  // format, size codes, repeat and flip bits
    u32 texImageParamMask = 0xFFFFFFFF;
    u16 paletteBase = 0;
    u16 flags = 0x000E;  // no texture matrix parts
    u16 referenceWidth = 8;
    u16 referenceHeight = 8;
    std::array<s32, 2> texScale { 4096, 4096 };
    std::array<s16, 2> texRotation { 0, 4096 };
    std::array<s32, 2> texTranslation {};
    std::array<s32, 16> effectMatrix {};
};

struct ShapeSpec {
    std::string name;
    std::vector<u32> displayList;
};

// A texture-to-material or palette-to-material entry: the texture or
// palette of that name goes into these materials.
struct MaterialListSpec {
    std::string name;
    std::vector<u8> materials;
    u8 flags = 0;
};

struct ModelSpec {
    std::string name = "model";
    u8 scalingRule = 0;
    u8 textureMatrixMode = 0;
    s32 positionScale = 4096;
    s32 inversePositionScale = 4096;
    std::array<s16, 6> box {};
    s32 boxScale = 4096;
    std::vector<u8> renderCommands { 0x01 };
    std::vector<NodeSrtSpec> nodes;
    std::vector<MaterialSpec> materials;
    std::vector<ShapeSpec> shapes;
    std::vector<MaterialListSpec> textureLists;
    std::vector<MaterialListSpec> paletteLists;
    bool envelopes = false;  // one record per node, filled with 21 words of i
};

struct TextureSpec {
    std::string name;
    u32 imageParam = 0;  // without the offset bits, which the writer fills
    u32 width = 8;
    u32 height = 8;
    std::vector<u8> texels;   // a 4x4 texture's go to the 4x4 area
    std::vector<u8> indices;  // 4x4 palette-index data, half the texels' size
};

struct PaletteSpec {
    std::string name;
    std::vector<u16> colours;
    bool fourColor = false;
};

struct TextureBlockSpec {
    std::vector<TextureSpec> textures;
    std::vector<PaletteSpec> palettes;
    bool fourColorPalettes = false;  // bit 15 of the 4x4 flags
};

struct ModelFileImage {
    std::vector<u8> bytes;
    u32 blockTable = 0;
    u32 modelSet = 0;
    std::vector<u32> models;          // file offsets
    std::vector<u32> materialBlocks;  // file offsets
    std::vector<u32> shapeBlocks;
    u32 textureBlock = 0;  // 0: none
    u32 textureDict = 0;
    u32 paletteDict = 0;
};

// Dictionary bytes for these names with unitSize-byte items (zeroed), and
// where the items start inside them.
std::vector<u8> BuildResourceDict(const std::vector<std::string> &names, u32 unitSize, u32 *itemsOffset);

ModelFileImage BuildModelFile(const std::vector<ModelSpec> &models, const TextureBlockSpec *textures);
ModelFileImage BuildTextureFile(const TextureBlockSpec &textures);

// Animation files with one block holding one animation named "anim".
// A track is a constant or sampled values: every frame (sampling 0), every
// 2nd (1) or every 4th (2) up to the last sampled frame, then every frame.
struct ColourTrackSpec {
    bool constant = true;
    u16 value = 0;  // the constant
    u32 sampling = 0;
    u32 last = 0;
    std::vector<u16> values;  // colours, or alpha bytes
};

struct MaterialColourAnimSpec {
    std::string name;  // the material animated
    ColourTrackSpec tracks[5];  // diffuse, ambient, specular, emission, alpha
};

struct SrtTrackSpec {
    bool constant = true;
    u32 value = 0;  // the constant (a rotation: sine low, cosine high)
    u32 sampling = 0;
    u32 last = 0;
    bool narrow = false;  // 16-bit values
    std::vector<s32> values;
};

struct SrtAnimSpec {
    std::string name;  // the material animated
    SrtTrackSpec tracks[5];  // scale S, scale T, rotation, translation S, translation T
};

struct PatternKeySpec {
    u16 frame;
    u8 texture;
    u8 palette;  // 255: keep the palette
};

struct PatternAnimSpec {
    std::string name;  // the material animated
    u16 searchRatio = 0;
    std::vector<PatternKeySpec> keys;
};

struct AnimFileImage {
    std::vector<u8> bytes;
    u32 block = 0;
    u32 animation = 0;  // file offsets
};

AnimFileImage BuildMaterialColourAnimFile(u16 frames, const std::vector<MaterialColourAnimSpec> &materials);
AnimFileImage BuildSrtAnimFile(u16 frames, const std::vector<SrtAnimSpec> &materials);
AnimFileImage BuildPatternAnimFile(u16 frames, const std::vector<std::string> &textures,
    const std::vector<std::string> &palettes, const std::vector<PatternAnimSpec> &materials);
// A joint track part: a constant, or sampled values (scale parts hold
// pairs of scale and inverse scale, rotations hold u16 rotation indices).
struct JointPartSpec {
    bool constant = true;
    s32 value = 0;
    s32 inverse = 4096;  // scale constants
    u32 sampling = 0;
    u32 last = 0;
    bool narrow = false;  // 16-bit translation and scale values
    std::vector<s32> values;
};

// tag: bits 0-2, 6-7, 9-10 and 24-31 as given; the constant bits are set
// from the parts, which are written where the tag asks for them.
struct JointTrackSpec {
    u32 tag = 0;
    JointPartSpec translation[3];
    JointPartSpec rotation;
    JointPartSpec scale[3] = { { true, 4096 }, { true, 4096 }, { true, 4096 } };
};

AnimFileImage BuildJointAnimFile(u16 frames, u32 flags, const std::vector<JointTrackSpec> &tracks,
    const std::vector<std::array<s16, 3>> &pivots, const std::vector<std::array<s16, 5>> &packed);

// visible[f][n]: node n at frame f.
AnimFileImage BuildVisibilityAnimFile(const std::vector<std::vector<bool>> &visible);

// A 16-byte resource name.
std::array<u8, 16> ResourceNameBytes(const std::string &name);

inline u32 ReadU32(const std::vector<u8> &bytes, u32 offset)
{
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | static_cast<u32>(bytes[offset + 3]) << 24;
}
inline u16 ReadU16(const std::vector<u8> &bytes, u32 offset)
{
    return static_cast<u16>(bytes[offset] | bytes[offset + 1] << 8);
}
inline void WriteU32(std::vector<u8> &bytes, u32 offset, u32 value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<u8>(value >> (8 * i));
    }
}
inline void WriteU16(std::vector<u8> &bytes, u32 offset, u16 value)
{
    bytes[offset] = static_cast<u8>(value);
    bytes[offset + 1] = static_cast<u8>(value >> 8);
}

} // namespace test
