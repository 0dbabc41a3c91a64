/*
 * Shows the badge looks as sprites on one sprite manager. Create loads the shared resources, makes
 * a badge sprite and two shines per badge plus the lid's sparkle, all hidden at first, and then
 * applies each look through ShowLook. Later look changes appear only when ShowLook is called again
 * for that badge. A failed Create leaves the record zeroed, and the other functions test for that
 * and do nothing. Free releases the sprites, manager and system, and also the VRAM transfer queue
 * if Create started it.
 */
#include "game/menu_screens/badges/badge_case.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "gx/gx_load.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kArchive = 51;
constexpr u32 kCharsMember = 33;
constexpr u32 kPalettesMember = 14;
constexpr u32 kCellsMember = 44;
constexpr u32 kAnimsMember = 46;
constexpr u32 kFirstBadgePalette = 16;
constexpr s32 kPaletteCount = 9;
constexpr s32 kSet = 0;
constexpr u32 kVramTransfers = 32;
constexpr u16 kShine3Animation = 8;
constexpr u16 kShine4Animation = 9;
constexpr u16 kLidAnimation = 10;

const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
// The whole OBJ bank is the manager's block region, so the characters land
// low enough for the 32K mapping to reach them.
const SpriteCharTemplate kChars { 1, 0x20000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 2, 1, 1, 0, 0 };

struct Place {
    s16 x, y;
};
constexpr Place kBadgePlaces[BADGE_CASE_BADGES] = {
    { 24, 40 }, { 80, 40 }, { 136, 40 }, { 192, 40 }, { 24, 96 }, { 80, 96 }, { 136, 96 }, { 192, 96 },
};
constexpr Place kLidPlace { 96, 136 };

bool Readable(u32 member)
{
    // The index is tested first, so the size is not asked for a member past the archive's end.
    return member < Archive_GetMemberCountById(kArchive) && Archive_GetMemberSizeById(kArchive, member) >= 8;
}

// Peeks at the member's first byte, where 0x10 marks LZ77 data in the DS compression header. If
// the read stores nothing, first stays 0 and the member is taken as uncompressed.
int Compression(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Runs before anything is allocated, so Create can simply return when it fails. Badge palettes 16
// to 23 are not tested here, because LoadBadgeColours skips a missing one and the sprites still
// work.
bool MembersReadable()
{
    if (!Archive_Exists(kArchive) || !FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return false;
    }
    for (u32 member : { kCharsMember, kPalettesMember, kCellsMember, kAnimsMember }) {
        if (!Readable(member)) {
            std::fprintf(stderr, "badge case: archive %u member %u is missing or short\n", kArchive, member);
            return false;
        }
    }
    return true;
}

// Badge n's four looks; a short file leaves the rest black.
void LoadBadgeColours(BadgeCaseSprites *sprites, u32 heapId)
{
    for (u32 badge = 0; badge < BADGE_CASE_BADGES; badge++) {
        const u32 member = kFirstBadgePalette + badge;
        if (!Readable(member)) {
            continue;
        }
        PaletteBlock *block = nullptr;
        void *file = Graphics_GetPaletteData(kArchive, member, &block, heapId);
        if (file == nullptr) {
            continue;
        }
        if (block != nullptr && block->colors != nullptr) {
            // Size is in bytes and a colour takes two. A block of 32 bytes fills only row 0, while
            // anything above 128 bytes is cut to 64 colours so that the copy cannot run into the
            // next badge's rows.
            const u32 count = std::min<u32>(block->size / 2, BADGE_PALETTE_ROWS * 16);
            std::memcpy(sprites->colours[badge], block->colors, count * 2);
        }
        Heap_Free(file);
    }
}

// Returns a hidden sprite, or null when none could be made. Callers keep the null in the record,
// so every later use of a handle has to test it.
SpriteHandle *AddSprite(BadgeCaseSprites *sprites, Place place, u16 animation, s32 priority, s32 palette)
{
    SpriteHandleTemplate t {};
    t.x = place.x;
    t.y = place.y;
    t.sequence = animation;
    t.priority = priority;
    t.palette = palette;
    t.screen = SPRITE_SCREEN_MAIN;
    // Under the lid (layer 3, priority 0), over the case (priority 3).
    t.bgPriority = animation == kLidAnimation ? 0 : 1;
    for (s32 &id : t.resourceIds) {
        id = kSet;
    }
    // LoadResources loads nothing for these two types, so -1 replaces the id set by the loop
    // above.
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(sprites->system, sprites->manager, &t);
    // A handle without a sprite inside is deleted and reported as null, which leaves the callers a
    // single pointer to test.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        // An animation file with too few sequences falls back to sequence 0 instead of selecting
        // one past its end.
        if (animation >= SpriteHandle_GetAnimationCount(handle)) {
            SpriteHandle_SetAnimation(handle, 0);
        }
        SpriteHandle_SetDrawFlag(handle, 0);
    }
    return handle;
}

void Show(SpriteHandle *handle, bool shown)
{
    if (handle != nullptr) {
        SpriteHandle_SetDrawFlag(handle, shown ? 1 : 0);
    }
}

// Stops at the first resource that fails, and Create then frees whatever was loaded. The palette
// loader reports failure with a negative value and the others with zero, hence the different test.
bool LoadResources(BadgeCaseSprites *sprites)
{
    SpriteSystem *system = sprites->system;
    SpriteManager *manager = sprites->manager;
    if (!SpriteSystem_LoadChars(
            system, manager, kArchive, kCharsMember, Compression(kCharsMember), SPRITE_SCREEN_MAIN, kSet)
        || SpriteSystem_LoadPalette(system, manager, kArchive, kPalettesMember, Compression(kPalettesMember),
               kPaletteCount, SPRITE_SCREEN_MAIN, kSet)
            < 0
        || !SpriteSystem_LoadCellBank(system, manager, kArchive, kCellsMember, Compression(kCellsMember), kSet)
        || !SpriteSystem_LoadCellAnimBank(system, manager, kArchive, kAnimsMember, Compression(kAnimsMember), kSet)) {
        return false;
    }
    // Member 14's first palette is the shines' and the sparkle's; the badges
    // follow it.
    const s32 first = SpriteSystem_GetPaletteIndex(manager, kSet, SPRITE_SCREEN_MAIN);
    // Eight badge palettes must fit after the first one, within the 16 OBJ palettes. A first
    // palette of 7 gives base 8 and uses 8 to 15; a first of 8 would need number 16, so the base
    // becomes -1 and the badges share palette 0.
    sprites->paletteBase = first >= 0 && first + 1 + static_cast<s32>(BADGE_CASE_BADGES) <= 16 ? first + 1 : -1;
    return true;
}

} // namespace

void BadgeCaseSprites_Create(BadgeCaseSprites *sprites, const BadgeCase *badgeCase, u32 heapId)
{
    // Null handles are what let Free run after a failure at any later point of this function.
    std::memset(sprites, 0, sizeof(*sprites));
    if (!MembersReadable()) {
        return;
    }
    sprites->system = SpriteSystem_New(heapId);
    if (sprites->system == nullptr) {
        return;
    }
    // The characters reach VRAM through the queue the card's V-blank runs.
    if (!VramTransfer_Exists()) {
        VramTransfer_Init(kVramTransfers, heapId);
        // Remembered so that Free ends only a queue started here and leaves one that was already
        // running to its owner.
        sprites->ownsTransfers = 1;
    }
    SpriteSystem_InitRendering(sprites->system, &kRendering, &kChars, 2);
    sprites->manager = SpriteSystem_NewManager(sprites->system);
    if (sprites->manager == nullptr || SpriteSystem_InitSpriteList(sprites->system, sprites->manager,
                                            static_cast<s32>(BADGE_CASE_SPRITES))
            == 0
        || !SpriteSystem_InitResources(sprites->system, sprites->manager, kCapacities) || !LoadResources(sprites)) {
        BadgeCaseSprites_Free(sprites);
        return;
    }
    LoadBadgeColours(sprites, heapId);
    for (u32 badge = 0; badge < BADGE_CASE_BADGES; badge++) {
        // Counted from the loaded palettes, where 0 belongs to the shines: badge 3 asks for
        // palette 4, the same one ShowLook writes at paletteBase + 3.
        const s32 palette = sprites->paletteBase >= 0 ? 1 + static_cast<s32>(badge) : 0;
        sprites->badges[badge] = AddSprite(sprites, kBadgePlaces[badge], static_cast<u16>(badge), 2, palette);
        sprites->shine3[badge] = AddSprite(sprites, kBadgePlaces[badge], kShine3Animation, 1, 0);
        sprites->shine4[badge] = AddSprite(sprites, kBadgePlaces[badge], kShine4Animation, 1, 0);
        for (SpriteHandle *shine : { sprites->shine3[badge], sprites->shine4[badge] }) {
            if (shine != nullptr) {
                SpriteHandle_SetAutoAnimate(shine, 1);
            }
        }
    }
    sprites->lid = AddSprite(sprites, kLidPlace, kLidAnimation, 0, 0);
    for (u32 badge = 0; badge < BADGE_CASE_BADGES; badge++) {
        BadgeCaseSprites_ShowLook(sprites, badgeCase, badge);
    }
}

bool BadgeCaseSprites_Exist(const BadgeCaseSprites *sprites)
{
    return sprites->manager != nullptr;
}

void BadgeCaseSprites_ShowLook(BadgeCaseSprites *sprites, const BadgeCase *badgeCase, u32 badge)
{
    if (!BadgeCaseSprites_Exist(sprites) || badge >= BADGE_CASE_BADGES) {
        return;
    }
    const BadgeLook &look = badgeCase->looks[badge];
    Show(sprites->badges[badge], look.shown != 0);
    Show(sprites->shine3[badge], look.shown != 0 && look.shine3 != 0);
    Show(sprites->shine4[badge], look.shown != 0 && look.shine4 != 0);
    // With a base of -1 nothing is uploaded, as the cast below would turn a negative palette into
    // a huge offset.
    if (look.shown != 0 && sprites->paletteBase >= 0) {
        const u32 row = std::min<u32>(look.paletteRow, BADGE_PALETTE_ROWS - 1);
        // One palette is 16 colours, or 32 bytes. Row 2 starts at colour 32, and badge 3 with base
        // 1 is written at byte 128.
        GX_LoadMainObjPalette(&sprites->colours[badge][row * 16], static_cast<u32>(sprites->paletteBase + badge) * 32, 32);
    }
}

void BadgeCaseSprites_ShowLid(BadgeCaseSprites *sprites)
{
    if (sprites->lid != nullptr) {
        SpriteHandle_SetDrawFlag(sprites->lid, 1);
        // Clamped to the last sequence, unlike AddSprite, which falls back to the first.
        SpriteHandle_SetAnimation(sprites->lid, std::min<u32>(kLidAnimation, SpriteHandle_GetAnimationCount(sprites->lid) - 1));
        SpriteHandle_SetAutoAnimate(sprites->lid, 1);
    }
}

void BadgeCaseSprites_Update(BadgeCaseSprites *sprites)
{
    if (BadgeCaseSprites_Exist(sprites)) {
        SpriteSystem_UpdateSprites(sprites->manager);
    }
}

// Also called by Create on a half-built record, so each part is tested. Sprites go before their
// manager and the manager before its system. The final clear makes a second call return at once.
void BadgeCaseSprites_Free(BadgeCaseSprites *sprites)
{
    if (sprites->system == nullptr) {
        return;
    }
    for (u32 badge = 0; badge < BADGE_CASE_BADGES; badge++) {
        for (SpriteHandle *handle : { sprites->badges[badge], sprites->shine3[badge], sprites->shine4[badge] }) {
            if (handle != nullptr) {
                SpriteHandle_Delete(handle);
            }
        }
    }
    if (sprites->lid != nullptr) {
        SpriteHandle_Delete(sprites->lid);
    }
    if (sprites->manager != nullptr) {
        SpriteSystem_FreeManager(sprites->system, sprites->manager);
    }
    SpriteSystem_Free(sprites->system);
    if (sprites->ownsTransfers != 0) {
        VramTransfer_Free();
    }
    std::memset(sprites, 0, sizeof(*sprites));
}
