/*
 * Gives access to the textures and palettes of a texture block and copies their data to video
 * memory. Keys must be set before loading, since the load functions take the target address and
 * size limit from them. Loading sets bit 0 of the matching flags word, and releasing clears that
 * bit and hands the key back to the caller. Lookups by name or index go through the block's two
 * resource dictionaries.
 */
#include "model_file/model_file.h"

#include "gx/gx_load.h"

#include <algorithm>

namespace {

u8 *Bytes(TextureBlock *block)
{
    return reinterpret_cast<u8 *>(block);
}

} // namespace

u32 TextureBlock_GetTexSize(const TextureBlock *block)
{
    // Sizes are stored in units of 8 bytes: a texSize of 0x200 means 0x1000 bytes.
    return block == nullptr ? 0 : block->texSize * 8u;
}

u32 TextureBlock_GetTex4x4Size(const TextureBlock *block)
{
    return block == nullptr ? 0 : block->tex4x4Size * 8u;
}

u32 TextureBlock_GetPlttSize(const TextureBlock *block)
{
    return block == nullptr ? 0 : block->plttSize * 8u;
}

u32 TextureBlock_Is4ColorPltt(const TextureBlock *block)
{
    return block == nullptr ? 0 : (block->tex4x4Flags >> 15) & 1;
}

ResourceDict *TextureBlock_GetTextureDict(TextureBlock *block)
{
    // The texture dictionary directly follows the block header, while the palette dictionary is
    // found through a stored offset, where 0 means there is none.
    return block == nullptr ? nullptr : reinterpret_cast<ResourceDict *>(Bytes(block) + sizeof(TextureBlock));
}

ResourceDict *TextureBlock_GetPaletteDict(TextureBlock *block)
{
    if (block == nullptr || block->paletteDictOffset == 0) {
        return nullptr;
    }
    return reinterpret_cast<ResourceDict *>(Bytes(block) + block->paletteDictOffset);
}

TextureDictItem *TextureBlock_FindTexture(TextureBlock *block, const ResourceName *name)
{
    // No null check is needed here: a null block gives a null dictionary, for which the lookup
    // returns null.
    return static_cast<TextureDictItem *>(ResourceDict_FindByName(TextureBlock_GetTextureDict(block), name));
}

TextureDictItem *TextureBlock_GetTexture(TextureBlock *block, u32 n)
{
    return static_cast<TextureDictItem *>(ResourceDict_GetData(TextureBlock_GetTextureDict(block), n));
}

PaletteDictItem *TextureBlock_FindPalette(TextureBlock *block, const ResourceName *name)
{
    return static_cast<PaletteDictItem *>(ResourceDict_FindByName(TextureBlock_GetPaletteDict(block), name));
}

PaletteDictItem *TextureBlock_GetPalette(TextureBlock *block, u32 n)
{
    return static_cast<PaletteDictItem *>(ResourceDict_GetData(TextureBlock_GetPaletteDict(block), n));
}

void TextureBlock_SetTexKeys(TextureBlock *block, TexVramKey texKey, TexVramKey tex4x4Key)
{
    if (block == nullptr) {
        return;
    }
    // A zero key leaves the stored one in place, so either key can be set alone.
    // TextureBlock_SetPlttKey differs in that it stores zero too.
    if (texKey != 0) {
        block->texKey = texKey;
    }
    if (tex4x4Key != 0) {
        block->tex4x4Key = tex4x4Key;
    }
}

void TextureBlock_SetPlttKey(TextureBlock *block, PlttVramKey key)
{
    if (block != nullptr) {
        block->plttKey = key;
    }
}

void TextureBlock_ReleaseTexKeys(TextureBlock *block, TexVramKey *texKey, TexVramKey *tex4x4Key)
{
    if (block == nullptr) {
        return;
    }
    // A null output pointer skips that key entirely, leaving both it and its loaded bit on the
    // block.
    if (texKey != nullptr) {
        block->texFlags &= static_cast<u16>(~1u);
        *texKey = block->texKey;
        block->texKey = 0;
    }
    if (tex4x4Key != nullptr) {
        // Clears bit 0 alone; bit 15 of the same word is what TextureBlock_Is4ColorPltt reads and
        // has to survive.
        block->tex4x4Flags &= static_cast<u16>(~1u);
        *tex4x4Key = block->tex4x4Key;
        block->tex4x4Key = 0;
    }
}

PlttVramKey TextureBlock_ReleasePlttKey(TextureBlock *block)
{
    if (block == nullptr) {
        return 0;
    }
    block->plttFlags &= static_cast<u16>(~1u);
    // The key is copied out before the field is zeroed, as the caller receives the only copy taken
    // here.
    PlttVramKey key = block->plttKey;
    block->plttKey = 0;
    return key;
}

void TextureBlock_LoadTextures(TextureBlock *block, u32 bracket)
{
    if (block == nullptr) {
        return;
    }
    // Pass 0 when the caller makes the begin and end calls itself, for example around several
    // blocks.
    if (bracket != 0) {
        GX_BeginLoadTex();
    }
    if (block->texSize != 0) {
        // The smaller of the data size and the key's size is used, so the copy does not run past
        // the region the key describes.
        u32 size = std::min(TextureBlock_GetTexSize(block), TexVramKey_GetSize(block->texKey));
        GX_LoadTex(Bytes(block) + block->texOffset, TexVramKey_GetAddress(block->texKey), size);
        block->texFlags |= 1;
    }
    if (block->tex4x4Size != 0) {
        // This address also decides where the index data goes. For 0x50000 the terms below are
        // 0x8000, 0x10000 and 0x20000, giving 0x38000.
        u32 address = TexVramKey_GetAddress(block->tex4x4Key);
        u32 keySize = TexVramKey_GetSize(block->tex4x4Key);
        u32 size = std::min(TextureBlock_GetTex4x4Size(block), keySize);
        GX_LoadTex(Bytes(block) + block->tex4x4Offset, address, size);
        // Texels of the upper half of slot 0 or 2 have their index data in
        // the upper quarter of slot 1's matching half.
        u32 indexAddress = ((address / 2) % 0x10000) | ((address / 4) & 0x10000) | 0x20000;
        // Index data is half the size of the texels: a tex4x4Size of 0x100 means 0x800 texel bytes
        // and 0x400 index bytes. The key's size is halved to match.
        u32 indexSize = std::min(block->tex4x4Size * 4u, keySize / 2);
        GX_LoadTex(Bytes(block) + block->tex4x4IndexOffset, indexAddress, indexSize);
        block->tex4x4Flags |= 1;
    }
    if (bracket != 0) {
        GX_EndLoadTex();
    }
}

void TextureBlock_LoadPalettes(TextureBlock *block, u32 bracket)
{
    if (block == nullptr) {
        return;
    }
    if (bracket != 0) {
        GX_BeginLoadTexPltt();
    }
    // Cut to the key's size in the same way as the texture copies.
    u32 size = std::min(TextureBlock_GetPlttSize(block), PlttVramKey_GetSize(block->plttKey));
    GX_LoadTexPltt(Bytes(block) + block->plttOffset, PlttVramKey_GetAddress(block->plttKey), size);
    block->plttFlags |= 1;
    if (bracket != 0) {
        GX_EndLoadTexPltt();
    }
}
