#pragma once
// Texture resources: 3D texture files (texture files, or model files with
// textures) kept by id, each given the texture, 4x4 and palette VRAM it
// needs through the global VRAM hooks and uploaded into it. In trimmed mode
// the collection keeps only the file's leading part (up to its texel data)
// and the whole file stays as the source until its texels are dropped;
// models then bind to the trimmed copy, whose dictionaries still describe
// the textures in VRAM. The copy's own upload sizes are zero, so nothing
// is ever uploaded from it.
//
// Files are blocks of the game's heaps and are checked once, when added,
// against their block's size. A refused add (a full manager, a taken id, a
// file that fails the check or has no texture block) asserts, returns null
// and leaves the file with its caller; an accepted file is owned by the
// manager. Precondition failures call Debug_AssertFailed and do nothing.
#include "game/graphics/sprites/resource_collection.h"
#include "tex_vram/tex_vram.h"
#include "zul/types.h"

struct TextureBlock;

inline constexpr u16 TEXTURE_RESOURCE_WHOLE_FILE = 0;
inline constexpr u16 TEXTURE_RESOURCE_TRIMMED = 1;

struct TextureResource {
    ResourceCollectionEntry *entry;  // null: free
    TexVramKey texKey;
    TexVramKey tex4x4Key;
    PlttVramKey plttKey;
    void *source;  // trimmed mode, until dropped
    u16 dropped;
    u16 mode;
};

struct TextureResourceManager {
    ResourceCollection *collection;
    TextureResource *entries;
};

TextureResourceManager *TextureResource_NewManager(s32 capacity, u32 heapId);
void TextureResource_FreeManager(TextureResourceManager *manager);
int TextureResource_IsIdUnused(const TextureResourceManager *manager, s32 id);
TextureResource *TextureResource_Add(TextureResourceManager *manager, void *file, s32 id, u32 mode, u32 heapId);
TextureResource *TextureResource_AddAndAllocKeys(TextureResourceManager *manager, void *file, s32 id, u32 mode, u32 heapId);
void TextureResource_AllocKeys(TextureResource *resource);
void TextureResource_Upload(TextureResource *resource);
void TextureResource_UploadById(TextureResourceManager *manager, s32 id);
void TextureResource_DropSource(TextureResource *resource);
void TextureResource_DropSourceById(TextureResourceManager *manager, s32 id);
void TextureResource_Remove(TextureResourceManager *manager, TextureResource *resource);
void TextureResource_RemoveById(TextureResourceManager *manager, s32 id);
TextureResource *TextureResource_FindById(TextureResourceManager *manager, s32 id);
s32 TextureResource_GetId(const TextureResource *resource);
TextureBlock *TextureResource_GetTexture(const TextureResource *resource);
TexVramKey TextureResource_GetTexKey(const TextureResource *resource);
TexVramKey TextureResource_GetTex4x4Key(const TextureResource *resource);
PlttVramKey TextureResource_GetPaletteKey(const TextureResource *resource);
// File start to texel data start; 0 after Debug_AssertFailed without a
// texture block.
u32 TextureResource_GetTrimmedSize(void *file);
