/*
 * Keeps a fixed pool of animated cell sprites and turns them into OAM entries once per draw.
 * Adding a sprite takes a slot from a free stack and links it into a list sorted by priority;
 * drawing walks that list, advances each animation, builds entries in the pool's own buffer and
 * passes them to the OAM manager together. Sprites only point to the banks of a WatchSpriteRes, so
 * the resource must outlive every sprite made from it.
 */
#include "game/watch/watch_sprites.h"

#include "cell_anim/cell_oam.h"
#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "fx/fx.h"
#include "g2d_resource/resource_file.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "oam_manager/oam_manager.h"

#include <cstring>

namespace {

// Two animation frames per draw, in fixed point where 4096 is one.
constexpr s32 kFramesPerDraw = 8192;
constexpr s32 kOne = 4096;

// Clears the sprite's own links too, so it can be inserted again or its slot reused without
// pointing at old neighbours.
void Unlink(WatchSpritePool *pool, WatchSprite *sprite)
{
    if (sprite->previous != nullptr) {
        sprite->previous->next = sprite->next;
    } else if (pool->head == sprite) {
        pool->head = sprite->next;
    }
    if (sprite->next != nullptr) {
        sprite->next->previous = sprite->previous;
    }
    sprite->next = nullptr;
    sprite->previous = nullptr;
}

// Behind every sprite of lower or equal priority.
void Insert(WatchSpritePool *pool, WatchSprite *sprite)
{
    WatchSprite *before = nullptr;
    WatchSprite *at = pool->head;
    while (at != nullptr && at->listPriority <= sprite->listPriority) {
        before = at;
        at = at->next;
    }
    sprite->previous = before;
    sprite->next = at;
    if (before != nullptr) {
        before->next = sprite;
    } else {
        pool->head = sprite;
    }
    if (at != nullptr) {
        at->previous = sprite;
    }
}

// Tests the address only: true for any slot in the pool's array, in use or not.
bool OwnedBy(const WatchSpritePool *pool, const WatchSprite *sprite)
{
    return sprite >= pool->sprites && sprite < pool->sprites + pool->capacity;
}

// Adds the sprite's rotation to the animation's; the u16 sum wraps at a full turn of 65536. The
// table holds 4096 sine and cosine pairs, hence the division by 16: a quarter turn, 16384, uses
// pair 1024.
void MakeMatrix(const WatchSprite *sprite, FixedMtx22 *matrix)
{
    FX_Mtx22Identity(matrix);
    const SrtControl &srt = sprite->animation.srt;
    u16 angle = sprite->rotation;
    bool rotate = sprite->rotation != 0;
    if ((srt.flags & SRT_FLAG_ROTATION) != 0) {
        angle = static_cast<u16>(srt.rotation + sprite->rotation);
        rotate = true;
    }
    if (rotate) {
        const u32 index = angle / 16u;
        FX_Mtx22Rot(matrix, FX_SinCosTable[index * 2], FX_SinCosTable[index * 2 + 1]);
    }
    // The hardware matrix maps screen to texture, so a scale of 2 needs the factor 1/2. A zero on
    // either axis has no inverse and skips the scaling.
    if ((srt.flags & SRT_FLAG_SCALE) != 0 && srt.scaleX != 0 && srt.scaleY != 0) {
        FX_Mtx22Scale(matrix, matrix, FX_Inv(srt.scaleX), FX_Inv(srt.scaleY));
    }
}

// Applies the sprite's settings to one entry built from its cell. Palette and character offsets
// are added and wrap in their fields, so palette 1 with offset 15 becomes 0, while the priority
// replaces the cell's own.
void AdjustEntry(const WatchSprite *sprite, OamEntry *entry)
{
    const u16 palette = static_cast<u16>((((entry->attr2 >> OAM_ATTR2_PALETTE_SHIFT) + sprite->paletteOffset) & 0xF));
    const u16 name = static_cast<u16>(((entry->attr2 & OAM_ATTR2_CHAR_MASK) + sprite->charOffset) & OAM_ATTR2_CHAR_MASK);
    entry->attr2 = static_cast<u16>(name | (sprite->bgPriority & 3) << OAM_ATTR2_PRIORITY_SHIFT
        | palette << OAM_ATTR2_PALETTE_SHIFT);
    // In an affine entry the flip bits of attr1 are part of the matrix index, so flips are left
    // out. Toggling rather than setting lets a sprite flip turn back a part the cell already
    // flips.
    if ((entry->attr0 & OAM_ATTR0_AFFINE) == 0) {
        if (sprite->flipH != 0) {
            entry->attr1 ^= OAM_ATTR1_HFLIP;
        }
        if (sprite->flipV != 0) {
            entry->attr1 ^= OAM_ATTR1_VFLIP;
        }
    }
    if (sprite->mosaic != 0) {
        entry->attr0 ^= OAM_ATTR0_MOSAIC;
    }
}

u32 WriteSprite(WatchSpritePool *pool, WatchSprite *sprite, OamEntry *out, u32 room)
{
    const SrtControl &srt = sprite->animation.srt;
    FixedVec2 position = { sprite->x, sprite->y };
    // Translations are whole pixels and positions are fixed point, hence the factor 4096.
    if ((srt.flags & SRT_FLAG_TRANSLATION) != 0) {
        position.x += srt.translationX * kOne;
        position.y += srt.translationY * kOne;
    }
    u32 written = 0;
    if (sprite->affine != 0) {
        FixedMtx22 matrix;
        MakeMatrix(sprite, &matrix);
        const u16 index = OamManager_EntryAffine(pool->oamManager, &matrix);
        // With no matrix left, the sprite is skipped for this draw only; its state is kept for the
        // next.
        if (index == OAM_MANAGER_NO_AFFINE) {
            return 0;
        }
        written = Cell_MakeOams(out, room, sprite->animation.currentCell, &matrix, &position, index, true);
    } else {
        written = Cell_MakeOams(out, room, sprite->animation.currentCell, nullptr, &position, 0, false);
    }
    for (u32 i = 0; i < written; ++i) {
        AdjustEntry(sprite, &out[i]);
    }
    return written;
}

const AnimSequence *SequenceOf(const WatchSprite *sprite, u32 sequence)
{
    if (sprite->animBank == nullptr || sequence >= sprite->animBank->sequenceCount) {
        return nullptr;
    }
    return AnimBank_GetSequence(sprite->animBank, sequence);
}

} // namespace

// Makes as many sprite slots as the manager's range has OAM entries: first 0 and last 127 give
// 128. The pool is zeroed before its arrays are allocated, so WatchSpritePool_Free can tell which
// of them exist if one fails.
WatchSpritePool *WatchSpritePool_New(OamManager *oamManager, u32 heapId)
{
    if (oamManager == nullptr || oamManager->entries.last < oamManager->entries.first) {
        return nullptr;
    }
    const u32 capacity = oamManager->entries.last - oamManager->entries.first + 1u;
    auto *pool = static_cast<WatchSpritePool *>(Heap_AllocFromHead(heapId, sizeof(WatchSpritePool)));
    if (pool == nullptr) {
        return nullptr;
    }
    std::memset(pool, 0, sizeof *pool);
    pool->sprites = static_cast<WatchSprite *>(Heap_AllocFromHead(heapId, sizeof(WatchSprite) * capacity));
    pool->freeStack = static_cast<WatchSprite **>(Heap_AllocFromHead(heapId, sizeof(WatchSprite *) * capacity));
    pool->entries = static_cast<OamEntry *>(Heap_AllocFromHead(heapId, sizeof(OamEntry) * capacity));
    if (pool->sprites == nullptr || pool->freeStack == nullptr || pool->entries == nullptr) {
        WatchSpritePool_Free(pool);
        return nullptr;
    }
    std::memset(pool->sprites, 0, sizeof(WatchSprite) * capacity);
    for (u32 i = 0; i < capacity; ++i) {
        // Filled in reverse because Add takes from the top: with capacity 4, the first Add reads
        // freeStack[3], which is sprites[0].
        pool->freeStack[i] = &pool->sprites[capacity - 1 - i];
    }
    pool->oamManager = oamManager;
    pool->capacity = static_cast<u16>(capacity);
    pool->heapId = heapId;
    return pool;
}

void WatchSpritePool_Free(WatchSpritePool *pool)
{
    if (pool == nullptr) {
        return;
    }
    if (pool->sprites != nullptr) {
        Heap_Free(pool->sprites);
    }
    if (pool->freeStack != nullptr) {
        Heap_Free(pool->freeStack);
    }
    if (pool->entries != nullptr) {
        Heap_Free(pool->entries);
    }
    Heap_Free(pool);
}

WatchSprite *WatchSpritePool_Add(WatchSpritePool *pool, const WatchSpriteTemplate *spriteTemplate,
    const WatchSpriteRes *res)
{
    if (pool == nullptr || pool->used >= pool->capacity || res == nullptr || res->cellBank == nullptr
        || res->animBank == nullptr) {
        return nullptr;
    }
    // Entries below capacity - used are the free slots. Remove puts a slot back at the same
    // boundary, so the slot freed last is reused first.
    WatchSprite *sprite = pool->freeStack[pool->capacity - 1 - pool->used];
    pool->used++;
    std::memset(sprite, 0, sizeof *sprite);
    // The list priority has to be set before Insert, which sorts by it.
    sprite->listPriority = spriteTemplate->listPriority;
    sprite->bgPriority = spriteTemplate->bgPriority;
    Insert(pool, sprite);
    sprite->cellBank = res->cellBank;
    sprite->animBank = res->animBank;
    const AnimSequence *sequence = SequenceOf(sprite, spriteTemplate->sequence);
    // A sequence number outside the bank falls back to sequence 0.
    if (sequence == nullptr) {
        sequence = SequenceOf(sprite, 0);
    }
    CellAnimation_Init(&sprite->animation, sequence, sprite->cellBank);
    sprite->x = spriteTemplate->x;
    sprite->y = spriteTemplate->y;
    sprite->flipH = spriteTemplate->flips & 1;
    sprite->flipV = (spriteTemplate->flips >> 1) & 1;
    sprite->affine = spriteTemplate->affine;
    return sprite;
}

void WatchSpritePool_Remove(WatchSpritePool *pool, WatchSprite *sprite)
{
    if (pool == nullptr || sprite == nullptr || pool->used == 0 || !OwnedBy(pool, sprite)) {
        return;
    }
    Unlink(pool, sprite);
    pool->used--;
    pool->freeStack[pool->capacity - 1 - pool->used] = sprite;
}

// Hidden sprites, and those reached once the buffer is full, still have their animation advanced,
// so they are in step when they show again. A cell can need several entries, so the buffer may
// fill before every sprite is drawn; those at the end of the list lose out.
void WatchSpritePool_Draw(WatchSpritePool *pool)
{
    if (pool == nullptr || pool->used == 0) {
        return;
    }
    u32 count = 0;
    for (WatchSprite *sprite = pool->head; sprite != nullptr; sprite = sprite->next) {
        CellAnimation_Tick(&sprite->animation, kFramesPerDraw);
        if (sprite->hidden != 0 || count >= pool->capacity) {
            continue;
        }
        count += WriteSprite(pool, sprite, pool->entries + count, pool->capacity - count);
    }
    if (count != 0) {
        OamManager_EntryAttrs(pool->oamManager, pool->entries, count);
    }
}

// A sequence number outside the bank leaves the current animation running.
void WatchSprite_SetAnim(WatchSprite *sprite, u32 sequence)
{
    const AnimSequence *next = SequenceOf(sprite, sequence);
    if (next != nullptr) {
        CellAnimation_SetSequence(&sprite->animation, next);
    }
}

u32 WatchSprite_IsAnimStopped(const WatchSprite *sprite)
{
    return sprite->animation.controller.active == 0 ? 1 : 0;
}

// Coordinates are fixed point, 4096 to the pixel.
void WatchSprite_SetPosition(WatchSprite *sprite, s32 x, s32 y)
{
    sprite->x = x;
    sprite->y = y;
}

void WatchSprite_GetPosition(const WatchSprite *sprite, s32 *x, s32 *y)
{
    *x = sprite->x;
    *y = sprite->y;
}

void WatchSprite_SetHidden(WatchSprite *sprite, u32 hidden)
{
    sprite->hidden = hidden != 0 ? 1 : 0;
}

// 65536 units make a full turn. It shows only on sprites added with affine set, since others are
// drawn without a matrix.
void WatchSprite_SetRotation(WatchSprite *sprite, u16 rotation)
{
    sprite->rotation = rotation;
}

void WatchSprite_SetPaletteOffset(WatchSprite *sprite, u32 offset)
{
    sprite->paletteOffset = static_cast<u16>(offset);
}

void WatchSprite_SetCharOffset(WatchSprite *sprite, u32 offset)
{
    sprite->charOffset = static_cast<u16>(offset);
}

// Unlinks first, because Insert would otherwise walk a list that still holds this sprite. It ends
// up behind all others of the same priority, even if the value has not changed. The background
// priority is separate and stays as it was.
void WatchSprite_SetPriority(WatchSpritePool *pool, WatchSprite *sprite, u32 priority)
{
    if (pool == nullptr || sprite == nullptr || !OwnedBy(pool, sprite)) {
        return;
    }
    Unlink(pool, sprite);
    sprite->listPriority = static_cast<u16>(priority);
    Insert(pool, sprite);
}

// Clears the resource without freeing it, so one already loaded must go through
// WatchSpriteRes_Free first. It is all or nothing: if either file or bank is absent, whatever did
// load is freed and 0 returned.
u32 WatchSpriteRes_Load(WatchSpriteRes *res, u32 archiveId, u32 cellMember, u32 animMember, u32 heapId)
{
    std::memset(res, 0, sizeof *res);
    res->heapId = heapId;
    if (!Archive_Exists(archiveId)) {
        return 0;
    }
    res->cellFile = Graphics_GetCellBank(archiveId, cellMember, 1, &res->cellBank, heapId);
    res->animFile = Graphics_GetCellAnimBank(archiveId, animMember, 1, &res->animBank, heapId);
    if (res->cellFile == nullptr || res->animFile == nullptr || res->cellBank == nullptr || res->animBank == nullptr) {
        WatchSpriteRes_Free(res);
        return 0;
    }
    return 1;
}

// The pointers are nulled, so a repeated call frees neither file twice and WatchSpritePool_Add
// refuses the emptied resource.
void WatchSpriteRes_Free(WatchSpriteRes *res)
{
    if (res->cellFile != nullptr) {
        Heap_Free(res->cellFile);
    }
    if (res->animFile != nullptr) {
        Heap_Free(res->animFile);
    }
    res->cellFile = nullptr;
    res->animFile = nullptr;
    // The banks live on the C heap under these holders; a reload must not keep the old ones.
    ResourceFile_ReleaseHolder(&res->cellBank);
    ResourceFile_ReleaseHolder(&res->animBank);
    res->cellBank = nullptr;
    res->animBank = nullptr;
}
