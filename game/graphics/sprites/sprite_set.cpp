/*
 * Builds and tears down small sprite sets: a sprite list plus a resource collection and a tracking
 * list for each resource kind. SpriteSet_Init runs first, since it zeroes the set and later calls
 * read null pointers as "not made". A load passes CanLoad, then the SpriteResource loader, then
 * Record; characters and palettes are also sent to VRAM on the way. SpriteSet_AddSprite resolves
 * ids that are already loaded, so resources must come before the sprites that use them.
 */
#include "game/graphics/sprites/sprite_set.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

// One header per sprite, freed with the set.
struct SpriteSetHeader {
    SpriteResourceHeader header;
    // New nodes go in at the front, so the chain runs from the newest sprite to the oldest and
    // ends at null.
    SpriteSetHeader *next;
};

namespace {

// One pixel, and also a scale of 1.0, in fixed point with 12 fraction bits: 10 pixels is 40960.
constexpr s32 kPixel = 4096;
constexpr s32 kSubScreenY = 192;

void Record(SpriteSet *set, u32 kind, SpriteResource *resource)
{
    if (resource == nullptr || !SpriteResourceList_Add(set->lists[kind], resource)) {
        Debug_AssertFailed();
    }
}

bool CanLoad(const SpriteSet *set, u32 kind, s32 id)
{
    // The order matters: the set is tested before its fields, and the collection before the id
    // lookup. An id already in use is refused here, before any file is read.
    if (set == nullptr || kind >= set->collectionCount || set->collections[kind] == nullptr
        || set->lists[kind] == nullptr || !SpriteResource_IsIdUnused(set->collections[kind], id)) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

void LoadBank(SpriteSet *set, u32 kind, u32 archive, u32 member, int compressed, s32 id)
{
    if (CanLoad(set, kind, id)) {
        Record(set, kind,
            SpriteResource_LoadOther(set->collections[kind], archive, member, compressed, id, kind, set->heapId));
    }
}

// Multi-cell ids only count with six collections and when loaded.
s32 MultiCellId(const SpriteSet *set, u32 kind, s32 id)
{
    // A set with four collections, an id of -1 and an id that is not loaded all give -1, so a
    // missing multi-cell bank does not stop the sprite's header from being made.
    if (set->collectionCount != 6 || id == SPRITE_RESOURCE_NONE || set->collections[kind] == nullptr
        || SpriteResource_IsIdUnused(set->collections[kind], id)) {
        return SPRITE_RESOURCE_NONE;
    }
    return id;
}

} // namespace

bool SpriteSet_Init(SpriteSet *set, const SpriteSetCounts *counts, u32 spriteCapacity, u32 heapId)
{
    if (set == nullptr || counts == nullptr) {
        return false;
    }
    std::memset(set, 0, sizeof(*set));
    set->heapId = heapId;
    set->spriteList = SpriteRenderer_NewSpriteList(static_cast<s32>(spriteCapacity), &set->renderer, heapId);
    if (set->spriteList == nullptr) {
        return false;
    }
    // Multi-cell banks and their animations come only as a pair: sizes 4 and 0 for the last two
    // kinds give four collections, 4 and 2 give six.
    set->collectionCount = counts->counts[4] != 0 && counts->counts[5] != 0 ? 6 : 4;
    for (u32 kind = 0; kind < set->collectionCount; kind++) {
        set->collections[kind] = SpriteResource_NewCollection(counts->counts[kind], kind, heapId);
        set->lists[kind] = SpriteResource_NewList(counts->counts[kind], heapId);
    }
    return true;
}

void SpriteSet_LoadPalette(SpriteSet *set, u32 archive, u32 member, int compressed, u32 paletteCount, u32 vramType,
    s32 id)
{
    if (!CanLoad(set, SPRITE_RESOURCE_PALETTE, id)) {
        return;
    }
    SpriteResource *resource = SpriteResource_LoadPalette(set->collections[SPRITE_RESOURCE_PALETTE], archive, member,
        compressed, id, static_cast<s32>(vramType), static_cast<s32>(paletteCount), set->heapId);
    if (resource != nullptr && !SpriteResource_TransferPalette(resource)) {
        Debug_AssertFailed();
    }
    Record(set, SPRITE_RESOURCE_PALETTE, resource);
}

void SpriteSet_LoadChars(SpriteSet *set, u32 archive, u32 member, int compressed, u32 vramType, s32 id)
{
    if (!CanLoad(set, SPRITE_RESOURCE_CHARS, id)) {
        return;
    }
    SpriteResource *resource = SpriteResource_LoadChars(set->collections[SPRITE_RESOURCE_CHARS], archive, member,
        compressed, id, static_cast<s32>(vramType), set->heapId);
    if (resource != nullptr && !SpriteResource_TransferCharsFreeable(resource)) {
        Debug_AssertFailed();
    }
    Record(set, SPRITE_RESOURCE_CHARS, resource);
}

void SpriteSet_LoadCellBank(SpriteSet *set, u32 archive, u32 member, int compressed, s32 id)
{
    LoadBank(set, SPRITE_RESOURCE_CELL_BANK, archive, member, compressed, id);
}

void SpriteSet_LoadCellAnimBank(SpriteSet *set, u32 archive, u32 member, int compressed, s32 id)
{
    LoadBank(set, SPRITE_RESOURCE_CELL_ANIM_BANK, archive, member, compressed, id);
}

Sprite *SpriteSet_AddSprite(SpriteSet *set, const SpriteSetTemplate *spriteTemplate)
{
    if (set == nullptr || spriteTemplate == nullptr || set->spriteList == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *node = static_cast<SpriteSetHeader *>(Heap_AllocFromHead(set->heapId, sizeof(SpriteSetHeader)));
    if (node == nullptr) {
        return nullptr;
    }
    std::memset(node, 0, sizeof(*node));
    const s32 *ids = spriteTemplate->resourceIds;
    const s32 multiCell = MultiCellId(set, 4, ids[4]);
    const s32 multiAnim = MultiCellId(set, 5, ids[5]);
    if (!SpriteResource_MakeHeader(&node->header, ids[0], ids[1], ids[2], ids[3], multiCell, multiAnim,
            static_cast<s32>(spriteTemplate->vramTransfer), spriteTemplate->bgPriority, set->collections[0],
            set->collections[1], set->collections[2], set->collections[3], set->collections[4],
            set->collections[5])) {
        // The node is not chained yet, so it has to be freed here; SpriteSet_Free would not find
        // it.
        Heap_Free(node);
        return nullptr;
    }
    // Chained before the sprite is made: if Sprite_Add fails, the node stays with the set and is
    // freed with it.
    node->next = set->headers;
    set->headers = node;
    // The sub screen lies 192 pixels below the main one in a shared space: y 20 with vramType 2
    // becomes 212, which is 868352 in fixed point.
    s32 y = spriteTemplate->y + (spriteTemplate->vramType == 2 ? kSubScreenY : 0);
    SpriteTemplate created { set->spriteList, &node->header,
        { spriteTemplate->x * kPixel, y * kPixel, spriteTemplate->z * kPixel }, { kPixel, kPixel, kPixel }, 0,
        static_cast<s32>(spriteTemplate->priority), static_cast<s32>(spriteTemplate->vramType), set->heapId };
    Sprite *sprite = Sprite_Add(&created);
    if (sprite == nullptr) {
        return nullptr;
    }
    Sprite_SetAnimation(sprite, spriteTemplate->animation);
    // The template's palette counts on from the one the new sprite starts with: 2 on top of 3
    // selects 5.
    Sprite_SetExplicitPalette(sprite, spriteTemplate->palette + Sprite_GetExplicitPalette(sprite));
    return sprite;
}

void SpriteSet_Free(SpriteSet *set)
{
    if (set == nullptr) {
        return;
    }
    // Sprites go before the headers and resources they were made from, and VRAM is released while
    // the lists still hold the resources that tell what to release.
    if (set->spriteList != nullptr) {
        SpriteList_Delete(set->spriteList);
        set->spriteList = nullptr;
    }
    if (set->lists[SPRITE_RESOURCE_CHARS] != nullptr) {
        SpriteResource_ReleaseCharVramOfList(set->lists[SPRITE_RESOURCE_CHARS]);
    }
    if (set->lists[SPRITE_RESOURCE_PALETTE] != nullptr) {
        SpriteResource_ReleasePaletteVramOfList(set->lists[SPRITE_RESOURCE_PALETTE]);
    }
    for (u32 kind = 0; kind < SPRITE_RESOURCE_TYPE_COUNT; kind++) {
        if (set->lists[kind] != nullptr) {
            SpriteResource_FreeList(set->lists[kind]);
            set->lists[kind] = nullptr;
        }
        if (set->collections[kind] != nullptr) {
            SpriteResource_FreeCollection(set->collections[kind]);
            set->collections[kind] = nullptr;
        }
    }
    for (SpriteSetHeader *node = set->headers; node != nullptr;) {
        SpriteSetHeader *next = node->next;
        Heap_Free(node);
        node = next;
    }
}
