/*
 * Builds a set of sprites from four archive members and lets callers steer each one by its index.
 * TrapSprites_New checks the members, loads them under one resource id and creates the sprites
 * undrawn; after that the setters change single sprites and TrapSprites_Update passes the whole
 * set on to the sprite system. The setters go through one lookup that turns a null set, a bad
 * index or a sprite that could not be made into no action. TrapSprites_Free also serves as the way
 * out when building fails halfway.
 */
#include "game/underground/trap_sprites.h"

#include "fx/fx_types.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "fs/fs_file.h"
#include "game/system/memory/heap.h"
#include "game/underground/trap_games.h"
#include "renderer2d/renderer_core.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr s32 kFirstSet = 5000;
// Resource ids run from 5000 to 5063 and then start again at 5000, so sets that live at the same
// time get different ids unless 64 more are begun in between.
constexpr s32 kSets = 64;
s32 sNextSet;
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 1, 1, 1, 0, 0 };

bool Readable(u32 member)
{
    // The order matters: the member's size is only asked for once the archive and the member's
    // index have been checked. Members under 8 bytes are refused.
    return Archive_Exists(TRAP_GAME_ARCHIVE) && member < Archive_GetMemberCountById(TRAP_GAME_ARCHIVE)
        && Archive_GetMemberSizeById(TRAP_GAME_ARCHIVE, member) >= 8;
}

int Compression(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, TRAP_GAME_ARCHIVE, member, 0, 1);
    // A first byte of 0x10 is the LZ77 header mark, so the loaders are told to unpack such a
    // member. If nothing is read, first stays 0 and the member counts as plain.
    return first == 0x10 ? 1 : 0;
}

} // namespace

// Zeroed on creation, so a null member means it was not made yet, which TrapSprites_Free relies
// on. An entry in handles may be null even below count.
struct TrapSprites {
    SpriteSystem *system;
    SpriteManager *manager;
    SpriteHandle *handles[TRAP_SPRITES_MAX];
    u32 count;
    // The resources' id, a new one for each set.
    s32 set;
};

TrapSprites *TrapSprites_New(u32 chars, u32 palette, u32 cells, u32 animations, u32 count, u32 heapId)
{
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return nullptr;
    }
    // All four members are checked before anything is allocated, so these early returns have
    // nothing to undo.
    for (u32 member : { chars, palette, cells, animations }) {
        if (!Readable(member)) {
            return nullptr;
        }
    }
    auto *sprites = static_cast<TrapSprites *>(Heap_AllocFromTail(heapId, sizeof(TrapSprites)));
    if (sprites == nullptr) {
        return nullptr;
    }
    std::memset(sprites, 0, sizeof *sprites);
    // Asking for 40 sprites with a limit of 35 gives 35; calls for the rest find no handle and do
    // nothing.
    sprites->count = count < TRAP_SPRITES_MAX ? count : TRAP_SPRITES_MAX;
    sprites->set = kFirstSet + sNextSet;
    sNextSet = (sNextSet + 1) % kSets;
    sprites->system = SpriteSystem_New(heapId);
    if (sprites->system == nullptr) {
        TrapSprites_Free(sprites);
        return nullptr;
    }
    // The field owns the OAM and the transfer managers.
    sprites->system->ownsOam = 0;
    sprites->system->ownsTransfers = 0;
    sprites->manager = SpriteSystem_NewManager(sprites->system);
    SpriteSystem *system = sprites->system;
    SpriteManager *manager = sprites->manager;
    // The chain stops at the first step that fails, and one TrapSprites_Free undoes whatever was
    // done. The palette loader reports failure with a negative number, unlike its neighbours,
    // hence the separate comparison.
    if (manager == nullptr || SpriteSystem_InitSpriteList(system, manager, sprites->count) == 0
        || !SpriteSystem_InitResources(system, manager, kCapacities)
        || !SpriteSystem_LoadChars(system, manager, TRAP_GAME_ARCHIVE, chars, Compression(chars), SPRITE_SCREEN_MAIN, sprites->set)
        || SpriteSystem_LoadPalette(system, manager, TRAP_GAME_ARCHIVE, palette, Compression(palette), 7,
               SPRITE_SCREEN_MAIN, sprites->set)
            < 0
        || !SpriteSystem_LoadCellBank(system, manager, TRAP_GAME_ARCHIVE, cells, Compression(cells), sprites->set)
        || !SpriteSystem_LoadCellAnimBank(system, manager, TRAP_GAME_ARCHIVE, animations, Compression(animations),
            sprites->set)) {
        TrapSprites_Free(sprites);
        return nullptr;
    }
    // The main screen only: the sub surface lies out of reach.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(system), 0, 384 * FX_ONE);
    for (u32 i = 0; i < sprites->count; i++) {
        SpriteHandleTemplate t {};
        // 300 lies outside the 256 x 192 screen, and the draw flag is cleared below as well, so
        // nothing shows before TrapSprites_Place.
        t.x = 300;
        t.y = 300;
        t.screen = SPRITE_SCREEN_MAIN;
        t.bgPriority = 1;
        for (s32 &id : t.resourceIds) {
            id = sprites->set;
        }
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
        SpriteHandle *handle = SpriteSystem_AddSprite(system, manager, &t);
        // A handle without a sprite behind it is dropped and its slot left null. The other sprites
        // keep their indices, and the set is still returned.
        if (handle != nullptr && handle->sprite == nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
        if (handle != nullptr) {
            SpriteHandle_SetAutoAnimate(handle, 1);
            SpriteHandle_SetDrawFlag(handle, 0);
        }
        sprites->handles[i] = handle;
    }
    return sprites;
}

// Works from the inside out: sprites, then chars and palette, then the manager, then the system,
// since each step still needs what the later ones free.
void TrapSprites_Free(TrapSprites *sprites)
{
    if (sprites == nullptr) {
        return;
    }
    for (SpriteHandle *&handle : sprites->handles) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
    }
    if (sprites->system != nullptr) {
        if (sprites->manager != nullptr) {
            // Loaded one by one, the set's VRAM is not the lists' to give back.
            SpriteSystem_UnloadChars(sprites->manager, sprites->set);
            SpriteSystem_UnloadPalette(sprites->manager, sprites->set);
            SpriteSystem_FreeManager(sprites->system, sprites->manager);
        }
        SpriteSystem_Free(sprites->system);
    }
    Heap_Free(sprites);
}

namespace {

SpriteHandle *Handle(TrapSprites *sprites, u32 n)
{
    return sprites != nullptr && n < sprites->count ? sprites->handles[n] : nullptr;
}

} // namespace

void TrapSprites_Place(TrapSprites *sprites, u32 n, s32 x, s32 y, bool shown)
{
    if (SpriteHandle *handle = Handle(sprites, n); handle != nullptr) {
        SpriteHandle_SetPosition(handle, static_cast<s16>(x), static_cast<s16>(y));
        SpriteHandle_SetDrawFlag(handle, shown ? 1 : 0);
    }
}

void TrapSprites_SetAnimation(TrapSprites *sprites, u32 n, u32 animation)
{
    // An animation number past the end is ignored and the sprite keeps the one it has.
    if (SpriteHandle *handle = Handle(sprites, n); handle != nullptr && animation < SpriteHandle_GetAnimationCount(handle)) {
        SpriteHandle_SetAnimationIfChanged(handle, animation);
    }
}

void TrapSprites_SetScale(TrapSprites *sprites, u32 n, s32 scale, bool doubleSize)
{
    if (SpriteHandle *handle = Handle(sprites, n); handle != nullptr) {
        // The renderer's modes, not the OAM bits: 3 would be a plain affine box.
        SpriteHandle_SetAffineMode(handle, static_cast<u8>(doubleSize ? RENDERER_AFFINE_DOUBLE : RENDERER_AFFINE_NORMAL));
        // Turns 20.12 into a factor: 2048 becomes 0.5 and 4096 becomes 1.0.
        const float s = static_cast<float>(scale) / FX_ONE;
        SpriteHandle_SetAffineScale(handle, s, s);
    }
}

void TrapSprites_SetSemiTransparent(TrapSprites *sprites, u32 n)
{
    if (SpriteHandle *handle = Handle(sprites, n); handle != nullptr) {
        // Object mode 1 is the hardware's semi-transparent mode, which mixes the sprite with the
        // planes chosen as second blend target.
        SpriteHandle_SetObjMode(handle, 1);
    }
}

void TrapSprites_ReplaceChars(TrapSprites *sprites, u32 member)
{
    if (sprites != nullptr && sprites->manager != nullptr && Readable(member)) {
        // The new chars go in under the set's own id, which the sprites already use, so they need
        // not be made again. An unreadable member leaves the old picture.
        SpriteSystem_ReplaceChars(sprites->system, sprites->manager, TRAP_GAME_ARCHIVE, member, Compression(member), sprites->set);
    }
}

void TrapSprites_Update(TrapSprites *sprites)
{
    if (sprites != nullptr && sprites->manager != nullptr) {
        SpriteSystem_UpdateSprites(sprites->manager);
    }
}
