/*
 * Builds and runs a sprite system for a single sprite on the main engine. PhotoViewerEmblem_New
 * either returns a complete emblem or undoes its work and returns null, and the other three
 * functions accept that null. Update advances the animation once a frame, while Transfer belongs
 * in V-blank because it writes VRAM and sprite memory. The VRAM transfer queue is global, set up
 * in New and released in Free, so only one emblem should exist at a time.
 */
#include "game/dress_up/photo_viewer.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/dress_up/clip_graphics.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

// The viewer's one hardware sprite: the emblem beside the caption, on the
// main engine (the upper screen while the viewer runs).

namespace {

// All four resources are registered under this id, and the sprite's template finds them by it.
constexpr s32 kEmblemId = 1000;
constexpr u32 kEmblemPalettes = 6;
constexpr u32 kListPriority = 100;
// The same priority as the viewer's frame layer. At equal priority the hardware draws sprites over
// backgrounds, so the emblem covers the frame but stays behind the caption at 0.
constexpr u8 kOamPriority = 1;

const SpriteRenderingTemplate kRendering { { 0, 124, 0, 31, 0, 124, 0, 31 } };
const SpriteCharTemplate kChars { 2, 0x4000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
// One slot for each of the four loads below, and none for the multi-cell kinds, which the sprite
// does without.
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 1, 1, 1, 0, 0 };

// The member's number is checked against the count before its size is asked for. A member of 4
// bytes or fewer counts as absent.
bool HasMember(u32 member)
{
    return Archive_Exists(DRESS_UP_ARCHIVE) && member < Archive_GetMemberCountById(DRESS_UP_ARCHIVE)
        && Archive_GetMemberSizeById(DRESS_UP_ARCHIVE, member) > 4;
}

} // namespace

// Owned by the caller of PhotoViewerEmblem_New. The fields are made from top to bottom and freed
// from bottom to top.
struct PhotoViewerEmblem {
    SpriteSystem *system;
    SpriteManager *manager;
    SpriteHandle *sprite;
};

PhotoViewerEmblem *PhotoViewerEmblem_New(u32 animation, s16 x, s16 y, u32 heapId)
{
    for (u32 member : { DRESS_UP_MEMBER_EMBLEM_ANIM, DRESS_UP_MEMBER_EMBLEM_CELLS, DRESS_UP_MEMBER_EMBLEM_CHARS,
             DRESS_UP_MEMBER_EMBLEM_PALETTE }) {
        if (!HasMember(member)) {
            return nullptr;
        }
    }
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return nullptr;
    }
    auto *emblem = static_cast<PhotoViewerEmblem *>(Heap_AllocFromHead(heapId, sizeof(PhotoViewerEmblem)));
    if (emblem == nullptr) {
        return nullptr;
    }
    // The null fields let PhotoViewerEmblem_Free be called at any later point of a failed build.
    std::memset(emblem, 0, sizeof *emblem);
    emblem->system = SpriteSystem_New(heapId);
    emblem->manager = emblem->system != nullptr ? SpriteSystem_NewManager(emblem->system) : nullptr;
    if (emblem->manager == nullptr) {
        PhotoViewerEmblem_Free(emblem);
        return nullptr;
    }
    // Comes straight after the manager check, so a non-null manager means the transfer queue
    // exists; Free relies on this. A new early exit between the two would break it.
    VramTransfer_Init(4, heapId);
    SpriteSystem_InitRendering(emblem->system, &kRendering, &kChars, 4);
    SpriteSystem_InitSpriteList(emblem->system, emblem->manager, 1);
    SpriteSystem_InitResources(emblem->system, emblem->manager, kCapacities);
    // Replaces only the sprite mapping bits and keeps the rest of the display setup.
    DisplayRegisters.main.dispcnt = (DisplayRegisters.main.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_32K;
    // Stops at the first load that fails. The palette load reports failure with a negative number,
    // the others with false.
    const bool loaded = SpriteSystem_LoadPalette(emblem->system, emblem->manager, DRESS_UP_ARCHIVE,
                            DRESS_UP_MEMBER_EMBLEM_PALETTE, 0, kEmblemPalettes, SPRITE_SCREEN_MAIN, kEmblemId)
            >= 0
        && SpriteSystem_LoadChars(emblem->system, emblem->manager, DRESS_UP_ARCHIVE, DRESS_UP_MEMBER_EMBLEM_CHARS, 0,
            SPRITE_SCREEN_MAIN, kEmblemId)
        && SpriteSystem_LoadCellBank(emblem->system, emblem->manager, DRESS_UP_ARCHIVE, DRESS_UP_MEMBER_EMBLEM_CELLS,
            0, kEmblemId)
        && SpriteSystem_LoadCellAnimBank(emblem->system, emblem->manager, DRESS_UP_ARCHIVE,
            DRESS_UP_MEMBER_EMBLEM_ANIM, 0, kEmblemId);
    if (loaded) {
        SpriteHandleTemplate t {};
        t.x = x;
        t.y = y;
        t.priority = kListPriority;
        t.screen = SPRITE_SCREEN_MAIN;
        for (s32 &id : t.resourceIds) {
            id = kEmblemId;
        }
        // The loop gave every kind the emblem's id; -1 marks these two as not used.
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
        emblem->sprite = SpriteSystem_AddSprite(emblem->system, emblem->manager, &t);
        // A handle can come back without a sprite inside. It is deleted here so that one null test
        // below covers every failure.
        if (emblem->sprite != nullptr && emblem->sprite->sprite == nullptr) {
            SpriteHandle_Delete(emblem->sprite);
            emblem->sprite = nullptr;
        }
    }
    if (emblem->sprite == nullptr) {
        PhotoViewerEmblem_Free(emblem);
        return nullptr;
    }
    // An animation the bank lacks shows the last it has.
    const u32 count = SpriteHandle_GetAnimationCount(emblem->sprite);
    // With 4 animations a request for 5 becomes 3. With none it becomes 0, because count - 1 would
    // wrap round to a huge unsigned number.
    SpriteHandle_SetAnimation(emblem->sprite, animation < count ? animation : (count > 0 ? count - 1 : 0));
    SpriteHandle_SetOamPriority(emblem->sprite, kOamPriority);
    return emblem;
}

void PhotoViewerEmblem_Update(PhotoViewerEmblem *emblem)
{
    if (emblem != nullptr) {
        SpriteSystem_UpdateSprites(emblem->manager);
    }
}

void PhotoViewerEmblem_Transfer(PhotoViewerEmblem *emblem)
{
    if (emblem != nullptr) {
        // Queued graphics go to VRAM before the sprite entries that may refer to them.
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }
}

// Takes a partly built emblem too. The sprite goes before its manager, and the manager before the
// system that is needed to free it.
void PhotoViewerEmblem_Free(PhotoViewerEmblem *emblem)
{
    if (emblem == nullptr) {
        return;
    }
    if (emblem->sprite != nullptr) {
        SpriteHandle_Delete(emblem->sprite);
    }
    if (emblem->manager != nullptr) {
        SpriteSystem_FreeManager(emblem->system, emblem->manager);
        VramTransfer_Free();
    }
    if (emblem->system != nullptr) {
        SpriteSystem_Free(emblem->system);
    }
    Heap_Free(emblem);
}
