/*
 * Draws treats as sprites that share one set of characters, cells and animations and differ by
 * palette. A set is created first and loads the shared resources plus one palette for each slot.
 * Adding a picture claims the first free slot, recolours that slot's palette for the kind and
 * creates a sprite bound to it, so a later change of kind rewrites one palette and leaves the
 * other pictures alone. The set must be updated each frame, and its pictures have to be removed
 * before it is freed.
 */
#include "game/treats/treat_pictures.h"

#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

// The sprite's template points at this header, so the two share one heap block, and the sprite is
// removed before the block is freed.
struct TreatPictureHolder {
    Sprite *sprite;
    SpriteResourceHeader header;
};

namespace {

constexpr u32 kCharsMember = 0;
constexpr u32 kCellsMember = 1;
constexpr u32 kAnimsMember = 2;
constexpr u32 kFirstPaletteMember = 3;
// The palette every slot holds until a picture recolours it; it is the one that belongs to kind 1.
constexpr u32 kStartPaletteMember = 4;
// Positions and scales are fixed point with 12 fraction bits, so 4096 is one pixel or a scale of
// 1.
constexpr s32 kPixel = 4096;
constexpr s32 kSubScreenY = 192;

// The last kind, 28, gives member 31, while kind 29 falls back to member 3.
u32 PaletteMember(u32 kind)
{
    // A damaged save's kind would name a member past the 29 palettes.
    return kFirstPaletteMember + (kind < TREAT_PICTURE_KINDS ? kind : 0);
}

// Each slot needs its own id, or a recolour would reach more than one picture: slot 2 has id
// 0xE002.
s32 PaletteId(u32 slot)
{
    return TREAT_PICTURE_RESOURCE_ID + static_cast<s32>(slot);
}

// Replacing the palette changes the loaded resource, and the second transfer brings the new
// colours to video memory. If the resource is not found or cannot be replaced, the old colours
// stay.
void Recolour(TreatPictures *set, u32 slot, u32 kind)
{
    SpriteResourceCollection *palettes = set->sprites.collections[SPRITE_RESOURCE_PALETTE];
    SpriteResource *resource = SpriteResource_FindById(palettes, PaletteId(slot));
    if (resource != nullptr
        && SpriteResource_ReplacePalette(palettes, resource, TREAT_PICTURE_ARCHIVE, PaletteMember(kind), 0,
            set->heapId)) {
        SpriteResource_RetransferPalette(resource);
    }
}

// The region follows the caller's mode: the freeable region sits at the
// end of the OBJ memory, which a 32 KiB mapping cannot reach in a 64 KiB
// bank, so a caller of that layout asks for the permanent region.
void LoadChars(TreatPictures *set)
{
    SpriteResourceCollection *chars = set->sprites.collections[SPRITE_RESOURCE_CHARS];
    SpriteResourceList *list = set->sprites.lists[SPRITE_RESOURCE_CHARS];
    if (chars == nullptr || list == nullptr) {
        return;
    }
    SpriteResource *resource = SpriteResource_LoadChars(chars, TREAT_PICTURE_ARCHIVE, kCharsMember, 0,
        TREAT_PICTURE_RESOURCE_ID, set->vramTarget, set->heapId);
    if (resource == nullptr) {
        return;
    }
    bool sent = false;
    switch (set->charTransferMode) {
    case 1: sent = SpriteResource_TransferCharsFreeable(resource); break;
    case 2: sent = SpriteResource_TransferCharsFreeableWithCurrentMapping(resource); break;
    default: sent = SpriteResource_TransferChars(resource); break;
    }
    if (!sent) {
        Debug_AssertFailed();
    }
    // Added even when the transfer failed, so the set keeps hold of the loaded resource.
    SpriteResourceList_Add(list, resource);
}

} // namespace

TreatPictures *TreatPictures_New(u32 heapId, u32 spriteCount, u32 slotCount, u32 vramTarget, u32 charTransferMode)
{
    auto *set = static_cast<TreatPictures *>(Heap_AllocFromHead(heapId, sizeof(TreatPictures)));
    if (set == nullptr) {
        return nullptr;
    }
    std::memset(set, 0, sizeof *set);
    set->heapId = heapId;
    set->charTransferMode = charTransferMode;
    // The slot count is limited to 16 on both paths: 17 sprites give 16 slots whatever was asked
    // for, and 10 sprites with 20 slots asked for are cut to 16 below.
    set->slotCount = static_cast<u16>(spriteCount <= TREAT_PICTURE_MAX_SLOTS ? slotCount : TREAT_PICTURE_MAX_SLOTS);
    if (set->slotCount > TREAT_PICTURE_MAX_SLOTS) {
        set->slotCount = TREAT_PICTURE_MAX_SLOTS;
    }
    set->spriteCount = static_cast<u16>(spriteCount);
    set->vramTarget = static_cast<u16>(vramTarget);
    // One character set, one palette per slot, one cell bank and one animation bank, which match
    // the ids that AddPicture puts in each header.
    const SpriteSetCounts counts { { 1, static_cast<u8>(set->slotCount), 1, 1, 0, 0 } };
    if (!SpriteSet_Init(&set->sprites, &counts, spriteCount, heapId)) {
        Heap_Free(set);
        return nullptr;
    }
    LoadChars(set);
    SpriteSet_LoadCellBank(&set->sprites, TREAT_PICTURE_ARCHIVE, kCellsMember, 0, TREAT_PICTURE_RESOURCE_ID);
    SpriteSet_LoadCellAnimBank(&set->sprites, TREAT_PICTURE_ARCHIVE, kAnimsMember, 0, TREAT_PICTURE_RESOURCE_ID);
    for (u32 n = 0; n < set->slotCount; ++n) {
        SpriteSet_LoadPalette(&set->sprites, TREAT_PICTURE_ARCHIVE, kStartPaletteMember, 0, 1, vramTarget,
            PaletteId(n));
    }
    // Room for at least one entry, so a set without slots does not ask the heap for zero bytes.
    const u32 tableSize = sizeof(TreatPictureSlot) * (set->slotCount > 0 ? set->slotCount : 1u);
    set->slots = static_cast<TreatPictureSlot *>(Heap_AllocFromHead(heapId, tableSize));
    // If the table cannot be allocated the set is still returned, and AddPicture then answers
    // null.
    if (set->slots != nullptr) {
        std::memset(set->slots, 0, tableSize);
    }
    return set;
}

// The blocks of single pictures are not freed here, so remove each picture first, while the set it
// refers to still exists.
void TreatPictures_Free(TreatPictures *set)
{
    if (set == nullptr) {
        return;
    }
    if (set->slots != nullptr) {
        Heap_Free(set->slots);
    }
    SpriteSet_Free(&set->sprites);
    std::memset(set, 0, sizeof *set);
    Heap_Free(set);
}

void TreatPictures_Update(TreatPictures *set)
{
    if (set != nullptr && set->sprites.spriteList != nullptr) {
        SpriteList_Update(set->sprites.spriteList);
    }
}

TreatPicture *TreatPictures_AddPicture(TreatPictures *set, u32 kind, s16 x, s16 y, s16 z, u32 headerPriority,
    u32 listPriority, u32 subScreen)
{
    if (set == nullptr || set->slots == nullptr) {
        return nullptr;
    }
    // The first unused slot is taken, so slots given back by RemovePicture are used again.
    u32 slot = 0;
    while (slot < set->slotCount && set->slots[slot].used != 0) {
        ++slot;
    }
    if (slot == set->slotCount) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *picture = static_cast<TreatPicture *>(Heap_AllocFromHead(set->heapId, sizeof(TreatPicture)));
    auto *holder = static_cast<TreatPictureHolder *>(Heap_AllocFromHead(set->heapId, sizeof(TreatPictureHolder)));
    // Both blocks are needed, so if one allocation fails the other is given back and the slot
    // stays free.
    if (picture == nullptr || holder == nullptr) {
        if (picture != nullptr) {
            Heap_Free(picture);
        }
        if (holder != nullptr) {
            Heap_Free(holder);
        }
        return nullptr;
    }
    std::memset(holder, 0, sizeof *holder);
    const u8 shownKind = static_cast<u8>(kind < TREAT_PICTURE_KINDS ? kind : 0);
    set->slots[slot] = { 1, shownKind, static_cast<u16>(slot) };
    picture->slot = static_cast<s16>(slot);
    picture->holder = holder;
    // Done before the sprite exists, so it is not first shown in the colours of the slot's
    // previous picture.
    Recolour(set, slot, shownKind);
    SpriteSet &sprites = set->sprites;
    const s32 id = TREAT_PICTURE_RESOURCE_ID;
    // If the header or the sprite cannot be made, the picture is still returned with a null
    // sprite. It holds its slot until it is removed.
    if (SpriteResource_MakeHeader(&holder->header, id, PaletteId(slot), id, id, SPRITE_RESOURCE_NONE,
            SPRITE_RESOURCE_NONE, 0, headerPriority, sprites.collections[0], sprites.collections[1],
            sprites.collections[2], sprites.collections[3], nullptr, nullptr)) {
        const s32 screen = subScreen != 0 ? 2 : 1;
        // The sub screen lies 192 pixels further down in sprite space: y 50 there becomes 242, or
        // 991232 in fixed point.
        const SpriteTemplate t { sprites.spriteList, &holder->header,
            { x * kPixel, (y + (subScreen != 0 ? kSubScreenY : 0)) * kPixel, z * kPixel }, { kPixel, kPixel, kPixel },
            0, static_cast<s32>(listPriority), screen, set->heapId };
        holder->sprite = Sprite_Add(&t);
    }
    if (holder->sprite != nullptr) {
        Sprite_SetAnimation(holder->sprite, 0);
        Sprite_SetDrawFlag(holder->sprite, 1);
    }
    return picture;
}

void TreatPictures_SetPictureKind(TreatPictures *set, TreatPicture *picture, u32 kind)
{
    // A negative or too large slot is refused here, before it can index the slot table.
    if (set == nullptr || picture == nullptr || picture->slot < 0 || static_cast<u32>(picture->slot) >= set->slotCount) {
        return;
    }
    const u8 shownKind = static_cast<u8>(kind < TREAT_PICTURE_KINDS ? kind : 0);
    set->slots[picture->slot].kind = shownKind;
    Recolour(set, static_cast<u32>(picture->slot), shownKind);
}

void TreatPictures_RemovePicture(TreatPictures *set, TreatPicture *picture)
{
    if (set == nullptr || picture == nullptr) {
        return;
    }
    if (TreatPictureHolder *holder = picture->holder) {
        if (holder->sprite != nullptr) {
            Sprite_Remove(holder->sprite);
        }
        Heap_Free(holder);
    }
    // Zeroing the entry marks the slot free. Its palette stays loaded, ready for the next picture
    // to recolour.
    if (picture->slot >= 0 && static_cast<u32>(picture->slot) < set->slotCount && set->slots != nullptr) {
        set->slots[picture->slot] = {};
    }
    Heap_Free(picture);
}

// The result is null for a picture whose sprite could not be created, so callers have to check it.
Sprite *TreatPicture_GetSprite(const TreatPicture *picture)
{
    return picture != nullptr && picture->holder != nullptr ? picture->holder->sprite : nullptr;
}
