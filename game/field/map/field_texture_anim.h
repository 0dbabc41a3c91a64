#pragma once
// Animated map textures: each entry of archive 155's index names a texture
// of the area's map texture set and a run of {image, hold} pairs; the
// images come from member entry + 1. Once a pair's hold has run out the
// next pair's image is queued for VRAM over the texture. Up to 16 run at
// once. The index is checked where it is read: entries are counted only as
// far as the member holds them, and a run ends at its 18th pair. An image
// member that is no sound texture file is named on one line and its entry
// left out; an image smaller than the texture it covers is never sent.
//
// Sources: field_texture_anim.cpp.
#include "zul/types.h"

struct ArchiveHandle;
struct TextureBlock;

inline constexpr u32 ARCHIVE_ID_TEXTURE_ANIMATIONS = 155;
inline constexpr u32 FIELD_TEXTURE_ANIM_SLOTS = 16;
inline constexpr u32 FIELD_TEXTURE_ANIM_PAIRS = 18;
inline constexpr u8 FIELD_TEXTURE_ANIM_END = 255;

struct FieldTextureAnimEntry {
    char name[16];
    u8 pairs[FIELD_TEXTURE_ANIM_PAIRS][2]; // image index, hold count
};
static_assert(sizeof(FieldTextureAnimEntry) == 52);

struct FieldTextureAnimSlot {
    u32 vramAddress;
    u32 size;
    TextureBlock *images;
    void *member; // null: the slot is free
    const FieldTextureAnimEntry *entry;
    u16 pair;
    u16 hold;
};

struct FieldTextureAnim {
    void *index;
    u32 entryCount;
    FieldTextureAnimSlot slots[FIELD_TEXTURE_ANIM_SLOTS];
};

// Zero-filled from heap 4, or null.
FieldTextureAnim *FieldTextureAnim_New();
// The animations of the index whose textures the set holds; the number added.
u32 FieldTextureAnim_Load(FieldTextureAnim *context, TextureBlock *textureSet);
void FieldTextureAnim_Update(FieldTextureAnim *context);
void FieldTextureAnim_FreeAll(FieldTextureAnim *context);
void FieldTextureAnim_Free(FieldTextureAnim *context);
