/*
 * Manages the sprite resources of one screen in four parallel tables: characters, palettes, cell
 * banks and cell animation banks. A set is built from a template, files are loaded under
 * caller-chosen ids, and characters and palettes are then sent to VRAM in a separate step. Sprites
 * are created from a combination of those ids, and SlotSprites_Update then has to run for the list
 * to advance. Each table pairs a resource collection with an array of slots, and the slots record
 * which ids are taken and whether VRAM must be given back. Releasing ids or freeing the whole set
 * relies on that record.
 */
#include "game/minigames/slot_machine/slot_sprites.h"

#include "game/graphics/sprites/cell_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kTables = 4;

// A slot is free when its id equals the marker of its table, not when its id is zero.
struct SlotSpriteSlot {
    u16 id;
    u16 flag; // 1 once the characters or the palette reached VRAM
    SpriteResource *resource;
};
// Holds only with 8-byte pointers: two u16 fields, 4 bytes of padding, then the pointer.
static_assert(sizeof(SlotSpriteSlot) == 16);

} // namespace

struct SlotSprites {
    u32 heapId;
    u8 capacities[kTables];
    // The id reserved in each table to mean "empty". It can never be loaded or found as a real id.
    u8 markers[kTables];
    SpriteList *spriteList;
    SpriteRenderer renderer;
    CellTransferState *cellTransfers;
    SpriteResourceCollection *collections[kTables];
    SlotSpriteSlot *slots[kTables];
};

namespace {

// Linear search for the first slot carrying the marker. A full table, a capacity of 0 or a null
// set all end in the assert and a null result, which the loaders take as "do not load".
SlotSpriteSlot *FreeSlot(SlotSprites *set, u32 table)
{
    for (u32 i = 0; set != nullptr && set->slots[table] != nullptr && i < set->capacities[table]; i++) {
        if (set->slots[table][i].id == set->markers[table]) {
            return &set->slots[table][i];
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

// The marker and negative ids are turned away before the search, so a free slot is never returned
// as a match. A miss is silent; callers decide whether it is an error.
SlotSpriteSlot *FindSlot(const SlotSprites *set, u32 table, s32 id)
{
    if (set == nullptr || set->slots[table] == nullptr || id == set->markers[table] || id < 0) {
        return nullptr;
    }
    for (u32 i = 0; i < set->capacities[table]; i++) {
        if (set->slots[table][i].id == id && set->slots[table][i].resource != nullptr) {
            return &set->slots[table][i];
        }
    }
    return nullptr;
}

void Store(SlotSprites *set, u32 table, SlotSpriteSlot *slot, s32 id, SpriteResource *resource)
{
    // A file that could not be read keeps the slot free.
    if (resource == nullptr) {
        return;
    }
    // Ids have to fit in 16 bits, because lookups compare the stored value with the full s32. For
    // example, 65537 would be stored as 1.
    slot->id = static_cast<u16>(id);
    slot->flag = 0;
    slot->resource = resource;
    (void)set;
    (void)table;
}

// VRAM is released only where it was taken: a figure removed before its
// transfer holds none.
void ReleaseResource(u32 table, const SlotSpriteSlot *slot)
{
    if (table == SPRITE_RESOURCE_CHARS) {
        if (slot->flag != 0) {
            SpriteResource_ReleaseCharVram(slot->resource);
        }
    } else if (table == SPRITE_RESOURCE_PALETTE) {
        if (slot->flag != 0) {
            SpriteResource_ReleasePaletteVram(slot->resource);
        }
    } else {
        // The bank tables never set the flag, so only their file data is dropped.
        SpriteResource_DiscardFileData(slot->resource);
    }
}

// The resource is released while the collection still holds it, then removed. Writing the marker
// back is what lets FreeSlot hand the slot out again.
void ReleaseSlot(SlotSprites *set, u32 table, SlotSpriteSlot *slot)
{
    ReleaseResource(table, slot);
    SpriteResource_Remove(set->collections[table], slot->resource);
    slot->id = set->markers[table];
    slot->resource = nullptr;
}

// Rejects an id that is already loaded, so loading the same id twice keeps the first resource and
// does nothing more.
bool ValidId(const SlotSprites *set, u32 table, s32 id)
{
    return set != nullptr && id >= 0 && id != set->markers[table] && !SlotSprites_Holds(set, table, id);
}

} // namespace

SlotSprites *SlotSprites_New(const SlotSpritesTemplate *t)
{
    auto *set = static_cast<SlotSprites *>(Heap_AllocFromHead(t->heapId, sizeof(SlotSprites)));
    if (set == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Null pointers in every field let SlotSprites_Free tell what was made if a later allocation
    // fails.
    std::memset(static_cast<void *>(set), 0, sizeof *set);
    set->heapId = t->heapId;
    std::memcpy(set->capacities, t->capacities, kTables);
    std::memcpy(set->markers, t->markers, kTables);
    set->spriteList = SpriteRenderer_NewSpriteList(t->sprites, &set->renderer, t->heapId);
    set->cellTransfers = CellTransfer_New(t->transfers, t->heapId);
    VramTransfer_Init(static_cast<u32>(t->transfers), t->heapId);
    bool made = set->spriteList != nullptr && set->cellTransfers != nullptr;
    for (u32 table = 0; table < kTables; table++) {
        set->collections[table] = SpriteResource_NewCollection(t->capacities[table], table, t->heapId);
        // The extra element is never used by the loops, which stop at the capacity. It keeps the
        // request above zero bytes: capacity 0 asks for 16 bytes, capacity 3 for 64.
        set->slots[table] = static_cast<SlotSpriteSlot *>(
            Heap_AllocFromHead(t->heapId, sizeof(SlotSpriteSlot) * (t->capacities[table] + 1u)));
        made = made && set->collections[table] != nullptr && set->slots[table] != nullptr;
        // The heap block is not cleared, and 0 may be a real id, so every slot is marked free
        // explicitly.
        for (u32 i = 0; set->slots[table] != nullptr && i < t->capacities[table]; i++) {
            set->slots[table][i] = { set->markers[table], 0, nullptr };
        }
    }
    if (!made) {
        // Failures are collected in one flag and undone here, so the loop does not need its own
        // cleanup.
        SlotSprites_Free(set);
        return nullptr;
    }
    return set;
}

void SlotSprites_Free(SlotSprites *set)
{
    if (set == nullptr) {
        return;
    }
    // Runs before the collections are freed, because the slots point to resources that belong to
    // them.
    for (u32 table = 0; table < kTables; table++) {
        for (u32 i = 0; set->slots[table] != nullptr && i < set->capacities[table]; i++) {
            SlotSpriteSlot *slot = &set->slots[table][i];
            if (slot->id != set->markers[table] && slot->resource != nullptr) {
                ReleaseResource(table, slot);
            }
        }
    }
    for (u32 table = 0; table < kTables; table++) {
        if (set->collections[table] != nullptr) {
            SpriteResource_FreeCollection(set->collections[table]);
        }
        if (set->slots[table] != nullptr) {
            Heap_Free(set->slots[table]);
        }
    }
    // Needs no check: SlotSprites_New calls VramTransfer_Init before any path that leads here.
    VramTransfer_Free();
    if (set->cellTransfers != nullptr) {
        CellTransfer_Free(set->cellTransfers);
    }
    if (set->spriteList != nullptr) {
        // Holders may still point at these sprites, and nothing here clears their pointers.
        SpriteList_RemoveAll(set->spriteList);
        SpriteList_Delete(set->spriteList);
    }
    Heap_Free(set);
}

void SlotSprites_Update(SlotSprites *set)
{
    if (set != nullptr && set->spriteList != nullptr) {
        SpriteList_Update(set->spriteList);
        CellTransfer_Update();
    }
}

void SlotSprites_LoadChars(SlotSprites *set, u32 screen, ArchiveHandle *archive, u32 member, s32 id)
{
    SlotSpriteSlot *slot = ValidId(set, SPRITE_RESOURCE_CHARS, id) ? FreeSlot(set, SPRITE_RESOURCE_CHARS) : nullptr;
    if (slot != nullptr) {
        Store(set, SPRITE_RESOURCE_CHARS, slot, id,
            SpriteResource_LoadCharsFromOpenArchive(set->collections[SPRITE_RESOURCE_CHARS], archive, member, 0, id,
                static_cast<s32>(screen), set->heapId));
    }
}

void SlotSprites_LoadPalette(SlotSprites *set, u32 screen, ArchiveHandle *archive, u32 member, s32 id)
{
    SlotSpriteSlot *slot
        = ValidId(set, SPRITE_RESOURCE_PALETTE, id) ? FreeSlot(set, SPRITE_RESOURCE_PALETTE) : nullptr;
    if (slot != nullptr) {
        Store(set, SPRITE_RESOURCE_PALETTE, slot, id,
            SpriteResource_LoadPaletteFromOpenArchive(set->collections[SPRITE_RESOURCE_PALETTE], archive, member, 0,
                id, static_cast<s32>(screen), 1, set->heapId));
    }
}

// The table number serves both as the array index and as the resource type passed to the loader.
static void LoadBank(SlotSprites *set, u32 table, ArchiveHandle *archive, u32 member, s32 id)
{
    SlotSpriteSlot *slot = ValidId(set, table, id) ? FreeSlot(set, table) : nullptr;
    if (slot != nullptr) {
        Store(set, table, slot, id,
            SpriteResource_LoadFromOpenArchive(set->collections[table], archive, member, 0, id, table, set->heapId));
    }
}

void SlotSprites_LoadCells(SlotSprites *set, ArchiveHandle *archive, u32 member, s32 id)
{
    LoadBank(set, SPRITE_RESOURCE_CELL_BANK, archive, member, id);
}

void SlotSprites_LoadCellAnims(SlotSprites *set, ArchiveHandle *archive, u32 member, s32 id)
{
    LoadBank(set, SPRITE_RESOURCE_CELL_ANIM_BANK, archive, member, id);
}

void SlotSprites_TransferChars(SlotSprites *set, s32 id)
{
    SlotSpriteSlot *slot = FindSlot(set, SPRITE_RESOURCE_CHARS, id);
    if (slot == nullptr || !SpriteResource_TransferCharsFreeable(slot->resource)) {
        Debug_AssertFailed();
    } else {
        // Set only after a successful transfer, so a later release gives back VRAM only if it was
        // taken.
        slot->flag = 1;
    }
}

void SlotSprites_DiscardChars(SlotSprites *set, s32 id)
{
    if (SlotSpriteSlot *slot = FindSlot(set, SPRITE_RESOURCE_CHARS, id); slot != nullptr) {
        SpriteResource_DiscardFileData(slot->resource);
    } else {
        Debug_AssertFailed();
    }
}

void SlotSprites_TransferPalette(SlotSprites *set, s32 id)
{
    SlotSpriteSlot *slot = FindSlot(set, SPRITE_RESOURCE_PALETTE, id);
    if (slot == nullptr || !SpriteResource_TransferPalette(slot->resource)) {
        Debug_AssertFailed();
    } else {
        slot->flag = 1;
    }
}

void SlotSprites_DiscardPalette(SlotSprites *set, s32 id)
{
    if (SlotSpriteSlot *slot = FindSlot(set, SPRITE_RESOURCE_PALETTE, id); slot != nullptr) {
        SpriteResource_DiscardFileData(slot->resource);
    } else {
        Debug_AssertFailed();
    }
}

// Ids that are not loaded are skipped without an assert. Passing 5, -1, -1, -1 frees character id
// 5 and leaves the other three tables alone.
void SlotSprites_Release(SlotSprites *set, s32 charId, s32 paletteId, s32 cellId, s32 animId)
{
    const s32 ids[kTables] = { charId, paletteId, cellId, animId };
    for (u32 table = 0; set != nullptr && table < kTables; table++) {
        if (SlotSpriteSlot *slot = FindSlot(set, table, ids[table]); slot != nullptr) {
            ReleaseSlot(set, table, slot);
        }
    }
}

bool SlotSprites_Holds(const SlotSprites *set, u32 table, s32 id)
{
    return table < kTables && FindSlot(set, table, id) != nullptr;
}

bool SlotSprites_AddSprite(SlotSprites *set, SlotSpriteHolder *holder, const FixedVec3 *position, u32 screen,
    u32 imageTransfer, s32 ids[4], u32 bgPriority, u32 spritePriority)
{
    // Cleared first so that an early return leaves a holder that SlotSprites_RemoveSprite ignores.
    holder->sprite = nullptr;
    holder->imageTransfer = 0;
    holder->proxy = nullptr;
    if (set == nullptr || set->spriteList == nullptr) {
        return false;
    }
    // The marker of the animation table stands for "no animation". With a marker of 255, ids[3] ==
    // 255 becomes SPRITE_RESOURCE_NONE, while 2 is passed on as it is.
    const s32 anim = ids[3] == set->markers[3] ? SPRITE_RESOURCE_NONE : ids[3];
    if (!SpriteResource_MakeHeader(&holder->header, ids[0], ids[1], ids[2], anim, SPRITE_RESOURCE_NONE,
            SPRITE_RESOURCE_NONE, static_cast<s32>(imageTransfer), bgPriority, set->collections[0],
            set->collections[1], set->collections[2], set->collections[3], nullptr, nullptr)) {
        return false;
    }
    if (imageTransfer == 1) {
        holder->imageTransfer = 1;
        // The proxy is kept in the holder because removal has to release it separately from the
        // sprite.
        holder->proxy = holder->header.imageProxy;
    }
    const SpriteSimpleTemplate simple { set->spriteList, &holder->header, *position, static_cast<s32>(spritePriority),
        static_cast<s32>(screen), set->heapId };
    holder->sprite = Sprite_AddSimple(&simple);
    if (holder->sprite == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

void SlotSprites_RemoveSprite(SlotSpriteHolder *holder)
{
    if (holder->sprite == nullptr) {
        return;
    }
    if (holder->imageTransfer == 1) {
        SpriteResource_ReleaseImageProxy(holder->proxy);
    }
    Sprite_Remove(holder->sprite);
    // Makes a second call on the same holder return at once.
    holder->sprite = nullptr;
}

SpriteList *SlotSprites_GetList(const SlotSprites *set)
{
    return set != nullptr ? set->spriteList : nullptr;
}
