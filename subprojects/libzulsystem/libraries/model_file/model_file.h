#pragma once
// 3D model ("BMD0") and texture ("BTX0") files, read in place from the
// bytes of a loaded file: the common header and block table shared with the
// animation files, the name dictionaries every list uses, the texture
// block's texel and palette uploads into texture VRAM, and the binding that
// writes VRAM addresses into the models' materials.
//
// A file is checked once where it enters: ModelFile_Check (which
// ModelFile_Setup runs itself) measures every block, dictionary, record,
// display list and texel or palette range against the file's length and
// refuses the whole file when anything lies outside it or a list names a
// material that does not exist, or its render-command stream does not end
// within the file with every command naming nodes, materials, shapes and
// matrix-stack slots the model has, or a field that set-up, binding or the
// material accessors write (a material, a bound flag, a VRAM key) lies on a
// part that is read to find others. Everything else here trusts a checked file
// and its records; lookups return null (or -1) for a null argument, an
// index out of range or an absent name. Records and name tables are 4-byte
// aligned (the check refuses a file that is not). All fields are little-endian.
//
// Sources: model_file.cpp (header, blocks, models), model_file_check.cpp
// (model, texture and animation files), resource_dict.cpp,
// texture_block.cpp, model_bind.cpp (binding, set-up and release),
// model_material.cpp, render_stream.cpp. Animation files: anim_file.h.
#include "tex_vram/tex_vram.h"
#include "zul/types.h"

#include <cstddef>

constexpr u32 ModelFile_Magic(char a, char b, char c, char d)
{
    return static_cast<u8>(a) | static_cast<u8>(b) << 8 | static_cast<u8>(c) << 16 | static_cast<u32>(static_cast<u8>(d)) << 24;
}

inline constexpr u32 MODEL_FILE_MAGIC_MODEL = ModelFile_Magic('B', 'M', 'D', '0');
inline constexpr u32 MODEL_FILE_MAGIC_TEXTURE = ModelFile_Magic('B', 'T', 'X', '0');
inline constexpr u32 MODEL_FILE_MAGIC_JOINT_ANIM = ModelFile_Magic('B', 'C', 'A', '0');
inline constexpr u32 MODEL_FILE_MAGIC_MATERIAL_ANIM = ModelFile_Magic('B', 'M', 'A', '0');
inline constexpr u32 MODEL_FILE_MAGIC_PATTERN_ANIM = ModelFile_Magic('B', 'T', 'P', '0');
inline constexpr u32 MODEL_FILE_MAGIC_TEXCOORD_ANIM = ModelFile_Magic('B', 'T', 'A', '0');
inline constexpr u32 MODEL_FILE_MAGIC_VISIBILITY_ANIM = ModelFile_Magic('B', 'V', 'A', '0');

// Dictionaries of up to this many entries are searched in index order.
inline constexpr u32 RESOURCE_DICT_LINEAR_MAX = 15;
inline constexpr u32 RESOURCE_NAME_SIZE = 16;
inline constexpr u32 TEX_FORMAT_4X4 = 5;
// What releasing a texture keeps of a material's texture-image parameter:
// repeat, flip and the coordinate transform.
inline constexpr u32 MATERIAL_TEX_PARAM_KEEP = 0xC00F0000;

struct ModelFileHeader {
    u32 magic;
    u16 byteOrder;
    u16 version;
    u32 fileSize;
    u16 headerSize;  // the block-offset table starts here
    u16 blockCount;
};

struct ResourceDictNode {
    u8 referenceBit;
    u8 left;
    u8 right;
    u8 entryIndex;
};

// Nodes follow at offset 8; the entry area lies entryOffset bytes from the
// dictionary start.
struct ResourceDict {
    u8 revision;
    u8 count;
    u16 size;
    u16 unused;
    u16 entryOffset;
};

// Data items of unitSize bytes follow at offset 4; the n names of 16 bytes
// lie nameOffset bytes from the entry-area start.
struct ResourceDictEntries {
    u16 unitSize;
    u16 nameOffset;
};

struct ResourceName {
    u32 words[4];
};

// Block 0 of a model file; the model dictionary follows at offset 8.
struct ModelSet {
    u32 kind;
    u32 size;
};

// The node-info dictionary follows at offset 64.
struct Model {
    u32 size;
    u32 renderCommandOffset;
    u32 materialsOffset;
    u32 shapesOffset;
    u32 envelopeOffset;
    u8 renderCommandType;
    u8 scalingRule;
    u8 textureMatrixMode;
    u8 nodeCount;
    u8 materialCount;
    u8 shapeCount;
    u8 unused26;
    u8 unused27;
    s32 positionScale;
    s32 inversePositionScale;
    u8 unused36[8];
    s16 box[6];  // x, y, z, width, height, depth
    s32 boxScale;
    u8 unused60[4];
};

inline constexpr u16 NODE_SRT_NO_TRANSLATION = 1 << 0;
inline constexpr u16 NODE_SRT_NO_ROTATION = 1 << 1;
inline constexpr u16 NODE_SRT_NO_SCALE = 1 << 2;
inline constexpr u16 NODE_SRT_PIVOT = 1 << 3;

// Optional parts follow by the flags: translation (3 x s32), a pivot
// rotation (2 x s16) or rotation elements 1-8 (8 x s16, element 0 being
// firstRotation), scale and inverse scale (6 x s32).
struct NodeSrt {
    u16 flags;
    s16 firstRotation;
};

// The material dictionary follows at offset 4.
struct MaterialsBlock {
    u16 textureDictOffset;  // 0: none
    u16 paletteDictOffset;  // 0: none
};

inline constexpr u16 MATERIAL_FLAG_TEX_MATRIX = 1 << 0;
inline constexpr u16 MATERIAL_FLAG_TEX_SCALE_ONE = 1 << 1;
inline constexpr u16 MATERIAL_FLAG_TEX_ROTATION_ZERO = 1 << 2;
inline constexpr u16 MATERIAL_FLAG_TEX_TRANSLATION_ZERO = 1 << 3;
inline constexpr u16 MATERIAL_FLAG_WIREFRAME = 1 << 5;
inline constexpr u16 MATERIAL_FLAG_EFFECT_MATRIX = 1 << 13;

// Optional texture-matrix parts and the effect matrix follow at offset 44.
struct Material {
    u16 kind;
    u16 size;
    u32 diffuseAmbient;
    u32 specularEmission;
    u32 polygonAttr;
    u32 polygonAttrMask;
    u32 texImageParam;
    u32 texImageParamMask;
    u16 paletteBase;
    u16 flags;
    u16 referenceWidth;
    u16 referenceHeight;
    s32 widthMagnification;
    s32 heightMagnification;
};

// The shape dictionary is at offset 0 of the shapes block.
struct Shape {
    u16 kind;
    u16 size;
    u32 unused;
    u32 displayListOffset;  // from the shape start
    u32 displayListSize;
};

inline constexpr u32 ENVELOPE_RECORD_SIZE = 84;

// The texture dictionary follows at offset 60.
struct TextureBlock {
    u32 kind;
    u32 size;
    TexVramKey texKey;
    u16 texSize;  // 8-byte units
    u16 unused14;
    u16 texFlags;  // bit 0 loaded
    u16 unused18;
    u32 texOffset;
    TexVramKey tex4x4Key;
    u16 tex4x4Size;
    u16 unused30;
    u16 tex4x4Flags;  // bit 0 loaded, bit 15 the palettes are 4-colour
    u16 unused34;
    u32 tex4x4Offset;
    u32 tex4x4IndexOffset;
    PlttVramKey plttKey;
    u16 plttSize;
    u16 plttFlags;  // bit 0 loaded
    u16 paletteDictOffset;  // 0: none
    u16 unused54;
    u32 plttOffset;
};

// Bits 26-28 texel format, low 16 bits the texel offset in 8-byte units.
struct TextureDictItem {
    u32 imageParam;
    u32 extra;  // bits 0-10 width, 11-21 height
};

struct PaletteDictItem {
    u16 offset;  // 8-byte units
    u16 flags;   // bit 0 a 4-colour palette
};

// Texture-to-material and palette-to-material items.
struct MaterialListItem {
    u16 listOffset;  // from the materials-block start: count byte indices
    u8 count;
    u8 flags;  // bit 0 bound
};

static_assert(sizeof(ModelFileHeader) == 16);
static_assert(sizeof(Model) == 64 && offsetof(Model, box) == 44 && offsetof(Model, boxScale) == 56);
static_assert(sizeof(Material) == 44 && offsetof(Material, paletteBase) == 28);
static_assert(sizeof(Shape) == 16);
static_assert(sizeof(TextureBlock) == 60 && offsetof(TextureBlock, tex4x4Key) == 24
    && offsetof(TextureBlock, plttKey) == 44 && offsetof(TextureBlock, plttOffset) == 56);

// Render-command streams: an opcode byte (low 5 bits the command, high 3
// option bits) and its bytes. The size of the command, opcode included, or
// -1 for an opcode without one.
s32 RenderStream_GetCommandSize(const u8 *command);
// The first command of that number before the end command, or null.
const u8 *RenderStream_FindCommand(const u8 *stream, u32 number);
// The node-description command of the node (its parent byte stored), or null.
const u8 *RenderStream_FindNodeDesc(u8 *parent, const u8 *stream, u32 node);
// The nodes whose description names this node as parent (the root names
// itself and is not its own child), in stream order; returns their count.
u32 RenderStream_GetChildNodes(u8 *children, const u8 *stream, u32 node);

// 1 when the file of that length is sound (see above), else 0.
int ModelFile_Check(const void *file, u32 length);

void *ModelFile_GetBlock(void *file, u32 n);
ModelSet *ModelFile_GetModelSet(void *file);
TextureBlock *ModelFile_GetTextureBlock(void *file);
Model *ModelFile_GetModelByIndex(void *file, u32 n);
Model *ModelFile_GetModelByName(void *file, const ResourceName *name);
Model *ModelSet_GetModel(ModelSet *set, u32 n);
ResourceDict *ModelSet_GetDict(ModelSet *set);

ResourceDict *Model_GetNodeDict(Model *model);
MaterialsBlock *Model_GetMaterials(Model *model);
void *Model_GetShapes(Model *model);
Material *Model_GetMaterial(MaterialsBlock *materials, u32 n);
Shape *Model_GetShape(void *shapes, u32 n);
NodeSrt *Model_GetNodeSrt(ResourceDict *nodeInfo, u32 n);
const void *Shape_GetDisplayList(const Shape *shape);

void *ResourceDict_GetData(const ResourceDict *dict, u32 i);
const ResourceName *ResourceDict_GetName(const ResourceDict *dict, u32 i);
void *ResourceDict_FindByName(const ResourceDict *dict, const ResourceName *name);
s32 ResourceDict_FindIndexByName(const ResourceDict *dict, const ResourceName *name);
// A 16-byte name from text of up to 16 characters, zero-padded.
ResourceName ResourceName_Make(const char *text);

u32 TextureBlock_GetTexSize(const TextureBlock *block);
u32 TextureBlock_GetTex4x4Size(const TextureBlock *block);
u32 TextureBlock_GetPlttSize(const TextureBlock *block);
u32 TextureBlock_Is4ColorPltt(const TextureBlock *block);
ResourceDict *TextureBlock_GetTextureDict(TextureBlock *block);
ResourceDict *TextureBlock_GetPaletteDict(TextureBlock *block);
TextureDictItem *TextureBlock_FindTexture(TextureBlock *block, const ResourceName *name);
TextureDictItem *TextureBlock_GetTexture(TextureBlock *block, u32 n);
PaletteDictItem *TextureBlock_FindPalette(TextureBlock *block, const ResourceName *name);
PaletteDictItem *TextureBlock_GetPalette(TextureBlock *block, u32 n);
void TextureBlock_SetTexKeys(TextureBlock *block, TexVramKey texKey, TexVramKey tex4x4Key);
void TextureBlock_SetPlttKey(TextureBlock *block, PlttVramKey key);
void TextureBlock_ReleaseTexKeys(TextureBlock *block, TexVramKey *texKey, TexVramKey *tex4x4Key);
PlttVramKey TextureBlock_ReleasePlttKey(TextureBlock *block);
// Never copies more than the key's size.
void TextureBlock_LoadTextures(TextureBlock *block, u32 bracket);
void TextureBlock_LoadPalettes(TextureBlock *block, u32 bracket);

int Model_BindTextures(Model *model, TextureBlock *block);
int Model_BindPalettes(Model *model, TextureBlock *block);
int Model_BindTextureByName(Model *model, TextureBlock *block, const ResourceName *name);
int Model_BindTextureByIndex(Model *model, TextureBlock *block, u32 entry, u32 texture);
int Model_BindPaletteByName(Model *model, TextureBlock *block, const ResourceName *name);
int Model_BindPaletteByIndex(Model *model, TextureBlock *block, u32 entry, u32 palette);
void Model_ReleaseTextures(Model *model);
void Model_ReleasePalettes(Model *model);
int Model_ReleaseTextureByName(Model *model, const ResourceName *name);
int Model_ReleasePaletteByName(Model *model, const ResourceName *name);
int ModelSet_BindTextureBlock(ModelSet *set, TextureBlock *block);
void ModelSet_ReleaseTextureBlock(ModelSet *set);

// Checks the file, then gets VRAM keys, uploads and binds: 1, or 0 with no
// key held and nothing uploaded or bound.
int ModelFile_Setup(void *file, u32 length);
void ModelFile_Release(void *file);

// Material fields of material i of a model (out of range: set does nothing,
// get returns 0).
void Model_SetMaterialDiffuse(Model *model, u32 i, u32 colour);
u32 Model_GetMaterialDiffuse(Model *model, u32 i);
void Model_SetMaterialAmbient(Model *model, u32 i, u32 colour);
u32 Model_GetMaterialAmbient(Model *model, u32 i);
void Model_SetMaterialSpecular(Model *model, u32 i, u32 colour);
u32 Model_GetMaterialSpecular(Model *model, u32 i);
void Model_SetMaterialEmission(Model *model, u32 i, u32 colour);
u32 Model_GetMaterialEmission(Model *model, u32 i);
void Model_SetMaterialLightMask(Model *model, u32 i, u32 mask);
u32 Model_GetMaterialLightMask(Model *model, u32 i);
void Model_SetMaterialPolygonMode(Model *model, u32 i, u32 mode);
u32 Model_GetMaterialPolygonMode(Model *model, u32 i);
void Model_SetMaterialCullMode(Model *model, u32 i, u32 mode);
u32 Model_GetMaterialCullMode(Model *model, u32 i);
void Model_SetMaterialPolygonId(Model *model, u32 i, u32 id);
u32 Model_GetMaterialPolygonId(Model *model, u32 i);
void Model_SetMaterialAlpha(Model *model, u32 i, u32 alpha);
u32 Model_GetMaterialAlpha(Model *model, u32 i);
// bit: one of the polygon attribute's single flag bits 11-15.
void Model_SwitchMaterialFlag(Model *model, u32 i, u32 bit, u32 on);
u32 Model_TestMaterialFlag(Model *model, u32 i, u32 bit);

void Model_SetAllMaterialsDiffuse(Model *model, u32 colour);
void Model_SetAllMaterialsAmbient(Model *model, u32 colour);
void Model_SetAllMaterialsSpecular(Model *model, u32 colour);
void Model_SetAllMaterialsEmission(Model *model, u32 colour);
void Model_SetAllMaterialsLightMask(Model *model, u32 mask);
void Model_SetAllMaterialsPolygonMode(Model *model, u32 mode);
void Model_SetAllMaterialsCullMode(Model *model, u32 mode);
void Model_SetAllMaterialsPolygonId(Model *model, u32 id);
void Model_SetAllMaterialsAlpha(Model *model, u32 alpha);
void Model_SwitchAllMaterialsFlag(Model *model, u32 bit, u32 on);
void Model_SetMaterialFlags(Model *model, u32 on, u32 mask);
void Model_SetPolyAttrMask(Model *model, u32 on, u32 mask);
