/*
 * Plays picture and palette changes by copying new data over one object's existing texture and
 * palette VRAM. TexPatternSlots_Start fills a free slot and applies its first frame; later calls
 * to TexPatternSlot_Apply look the frame up in the table and queue what changed. The transfer
 * sources point straight into the texture block, after a range check. The lookups at the end use
 * the same range checks and size arithmetic but queue nothing.
 */
#include "game/graphics/scene3d/tex_pattern.h"

#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstring>

namespace {

u8 *Bytes(TextureBlock *block)
{
    return reinterpret_cast<u8 *>(block);
}

// Bytes of a texture by its image parameter, for the formats a picture
// can be copied in one piece.
u32 TexelBytes(u32 imageParam)
{
    // Formats with 0 here give a size of 0 in TexelBytes.
    static constexpr u32 kBitsPerTexel[8] = { 0, 8, 2, 4, 8, 0, 8, 0 };
    u32 s = (imageParam >> 20) & 7;
    u32 t = (imageParam >> 23) & 7;
    // Size codes 2 and 1 mean 32 x 16 texels; at 4 bits each that is 2048 bits, or 256 bytes.
    return (8u << s) * (8u << t) * kBitsPerTexel[(imageParam >> 26) & 7] / 8;
}

// The block's bytes [offset, offset + size) when they lie in its texel
// data; null otherwise.
void *TexelRange(TextureBlock *block, u64 offset, u64 size)
{
    // The sums are 64-bit so that large offsets from the file cannot wrap round and pass the
    // comparison.
    u64 end = static_cast<u64>(block->texOffset) + TextureBlock_GetTexSize(block);
    if (end > block->size || offset < block->texOffset || offset + size > end) {
        return nullptr;
    }
    return Bytes(block) + offset;
}

void *PaletteRange(TextureBlock *block, u64 offset, u64 size)
{
    u64 end = static_cast<u64>(block->plttOffset) + TextureBlock_GetPlttSize(block);
    // Unlike TexelRange, an empty range is refused here.
    if (end > block->size || offset < block->plttOffset || offset + size > end || size == 0) {
        return nullptr;
    }
    return Bytes(block) + offset;
}

u64 TexelOffset(const TextureBlock *block, const TextureDictItem *item)
{
    return block->texOffset + 8 * (static_cast<u64>(item->imageParam & 0xFFFF) + block->texKey);
}

void QueuePicture(TexPatternSlot *slot, u8 picture)
{
    // The length is that of the VRAM allocation, not of the picture. The block must therefore hold
    // that many bytes from the picture's start, and they overwrite the whole allocation.
    u32 size = TexVramKey_GetSize(slot->texKey);
    TextureDictItem *item = TextureBlock_GetTexture(slot->block, picture);
    const void *source = item == nullptr ? nullptr : TexelRange(slot->block, TexelOffset(slot->block, item), size);
    if (source != nullptr) {
        VramTransfer_Request(VRAM_TRANSFER_TEXTURE, TexVramKey_GetAddress(slot->texKey), source, size);
    }
}

void QueuePalette(TexPatternSlot *slot, u8 palette)
{
    u32 size = PlttVramKey_GetSize(slot->plttKey);
    PaletteDictItem *item = TextureBlock_GetPalette(slot->block, palette);
    // Palette offsets count 8-byte units: an item offset of 4 starts 32 bytes into the palette
    // data.
    const void *source = item == nullptr
        ? nullptr
        : PaletteRange(slot->block, slot->block->plttOffset + 8 * static_cast<u64>(item->offset), size);
    if (source != nullptr) {
        VramTransfer_Request(VRAM_TRANSFER_TEXTURE_PALETTE, PlttVramKey_GetAddress(slot->plttKey), source, size);
    }
}

} // namespace

TexPatternSlots *TexPatternSlots_New(s32 count, u32 heapId)
{
    if (count < 0) {
        count = 0;
    }
    auto *set = static_cast<TexPatternSlots *>(Heap_AllocFromHead(heapId, sizeof(TexPatternSlots)));
    if (set == nullptr) {
        return nullptr;
    }
    set->count = count;
    // The extra slot keeps the request above zero bytes when count is 0. It is neither cleared nor
    // handed out.
    set->slots = static_cast<TexPatternSlot *>(Heap_AllocFromHead(heapId, sizeof(TexPatternSlot) * (count + 1)));
    if (set->slots == nullptr) {
        // The set was allocated first, so it has to be given back when its slots cannot be had.
        Heap_Free(set);
        return nullptr;
    }
    std::memset(set->slots, 0, sizeof(TexPatternSlot) * count);
    return set;
}

void TexPatternSlots_Free(TexPatternSlots *set)
{
    if (set == nullptr) {
        return;
    }
    for (s32 i = 0; i < set->count; ++i) {
        TexPatternSlot_Clear(&set->slots[i]);
    }
    Heap_Free(set->slots);
    Heap_Free(set);
}

TexPatternSlot *TexPatternSlots_Start(TexPatternSlots *set, const TexAnimTable *table, TextureBlock *block,
    TexVramKey texKey, PlttVramKey plttKey, u32 frame)
{
    if (set == nullptr || table == nullptr || block == nullptr) {
        return nullptr;
    }
    for (s32 i = 0; i < set->count; ++i) {
        TexPatternSlot *slot = &set->slots[i];
        // A null table is what marks a slot as free, which is why TexPatternSlots_New zeroes the
        // slots and a null table is refused above.
        if (slot->table == nullptr) {
            *slot = { table, block, texKey, plttKey, TEX_PATTERN_NONE, TEX_PATTERN_NONE };
            // The slot starts with TEX_PATTERN_NONE for both indices, so this first call sees them
            // as changed and queues the opening picture and palette.
            TexPatternSlot_Apply(slot, frame);
            return slot;
        }
    }
    return nullptr;
}

void TexPatternSlot_Apply(TexPatternSlot *slot, u32 frame)
{
    if (slot == nullptr || slot->table == nullptr) {
        return;
    }
    // The frame is 20.12 fixed point: 0x3800 is 3.5 and looks up frame 3.
    u16 entry = TexAnimTable_GetEntry(slot->table, static_cast<u16>(frame >> 12));
    u8 picture = static_cast<u8>(entry);
    u8 palette = static_cast<u8>(entry >> 8);
    if (picture != slot->picture) {
        QueuePicture(slot, picture);
        // Recorded even when the range check queued nothing, so a rejected picture is not tried
        // again until the table moves to another one.
        slot->picture = picture;
    }
    if (palette != slot->palette) {
        QueuePalette(slot, palette);
        slot->palette = palette;
    }
}

void TexPatternSlot_Clear(TexPatternSlot *slot)
{
    // Zeroing the slot makes it free for TexPatternSlots_Start. The VRAM keys are only forgotten,
    // not released.
    if (slot != nullptr) {
        *slot = {};
    }
}

void *TextureBlock_GetTexDataByIndex(TextureBlock *block, u32 n)
{
    TextureDictItem *item = TextureBlock_GetTexture(block, n);
    if (item == nullptr) {
        return nullptr;
    }
    return TexelRange(block, TexelOffset(block, item), TexelBytes(item->imageParam));
}

void *TextureBlock_GetPlttDataByIndex(TextureBlock *block, u32 n)
{
    PaletteDictItem *item = TextureBlock_GetPalette(block, n);
    if (item == nullptr) {
        return nullptr;
    }
    // The smallest palette is four colours.
    return PaletteRange(block, block->plttOffset + 8 * static_cast<u64>(item->offset), 8);
}

u32 TextureBlock_GetTexVramAddressByName(TextureBlock *block, const char *name)
{
    ResourceName key = ResourceName_Make(name);
    TextureDictItem *item = TextureBlock_FindTexture(block, &key);
    if (item == nullptr) {
        return 0;
    }
    // A texel offset of 0x20 with a key whose low bits are 0x100 gives 8 x 0x120 = 0x900.
    return 8 * ((item->imageParam & 0xFFFF) + (block->texKey & 0xFFFF));
}

u32 TextureBlock_GetTexSizeByName(TextureBlock *block, const char *name)
{
    ResourceName key = ResourceName_Make(name);
    TextureDictItem *item = TextureBlock_FindTexture(block, &key);
    return item == nullptr ? 0 : TexelBytes(item->imageParam);
}

void TextureName_Make(void *out, const char *text)
{
    auto *bytes = static_cast<u8 *>(out);
    std::memset(bytes, 0, 16);
    // A text of 16 or more characters fills the buffer and leaves no terminating zero; a null text
    // leaves it all zeros.
    for (u32 i = 0; i < 16 && text != nullptr && text[i] != '\0'; ++i) {
        bytes[i] = static_cast<u8>(text[i]);
    }
}
