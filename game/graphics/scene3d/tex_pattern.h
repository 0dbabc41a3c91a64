#pragma once
// Texture-pattern animation: a slot binds a texture-animation table, the
// texture block holding the animation's pictures and palettes, and the
// texture and palette VRAM keys of one object. Applying a frame queues the
// picture and palette of its table entry through the VRAM transfer queue
// when they differ from the last ones queued; a picture or palette whose
// range lies outside the texture block queues nothing. Also the lookups of
// texture data by dictionary index or by name.
//
// The source file must stay loaded while a slot runs; transfers happen in
// the next V-blank. Main thread only.
#include "game/graphics/scene3d/tex_anim_table.h"
#include "tex_vram/tex_vram.h"
#include "zul/types.h"

struct TextureBlock;

inline constexpr u8 TEX_PATTERN_NONE = 255;

struct TexPatternSlot {
    const TexAnimTable *table;  // null: free
    TextureBlock *block;
    TexVramKey texKey;
    PlttVramKey plttKey;
    u8 picture;
    u8 palette;
};

struct TexPatternSlots {
    TexPatternSlot *slots;
    s32 count;
};

// Null when the heap has no room.
TexPatternSlots *TexPatternSlots_New(s32 count, u32 heapId);
void TexPatternSlots_Free(TexPatternSlots *set);
// The first free slot started at the frame (20.12), or null when none.
TexPatternSlot *TexPatternSlots_Start(TexPatternSlots *set, const TexAnimTable *table, TextureBlock *block,
    TexVramKey texKey, PlttVramKey plttKey, u32 frame);
void TexPatternSlot_Apply(TexPatternSlot *slot, u32 frame);
void TexPatternSlot_Clear(TexPatternSlot *slot);

// Null when there is no such entry or its texels lie outside the block.
void *TextureBlock_GetTexDataByIndex(TextureBlock *block, u32 n);
// Null without a palette dictionary, such an entry, or with its offset
// outside the block's palette data.
void *TextureBlock_GetPlttDataByIndex(TextureBlock *block, u32 n);
// 8 x (texel offset + low 16 bits of the block's texture key); 0 when absent.
u32 TextureBlock_GetTexVramAddressByName(TextureBlock *block, const char *name);
// Bytes of the named texture by its size codes and format; 0 when absent
// and for the 4x4, direct and empty formats.
u32 TextureBlock_GetTexSizeByName(TextureBlock *block, const char *name);
// Clears the 16-byte buffer and copies at most 16 characters of the text.
void TextureName_Make(void *out, const char *text);
