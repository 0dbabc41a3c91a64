/*
 * Loads, places and slides the platform sprite for each side of the battle. BattlePlatform_Init
 * picks the archive members for a terrain, loads them and adds the sprite, unloading again if that
 * fails; repeated calls of BattlePlatform_StepSlide bring the sprite from its start to its home
 * position, and BattlePlatform_Free releases it. The two sides use one palette id together but
 * have their own ids for characters, cells and animations.
 */
#include "game/battle/display/battle_platform.h"

#include "game/battle/battle_system.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"

#include <cstring>

namespace {

constexpr int kCompressed = 1;
constexpr int kPlain = 0;
constexpr s32 kMainScreenVram = 1;
constexpr s32 kCharIds[2] = { 20'013, 20'014 };
// Serves for the cell bank and the animation bank alike; they are separate resource types, so the
// same number does not clash.
constexpr s32 kCellIds[2] = { 20'005, 20'006 };
constexpr u32 kCellMembers[2] = { 128, 131 };
constexpr u32 kAnimMembers[2] = { 129, 132 };
constexpr s16 kStartX[2] = { 336, -80 };
constexpr s16 kStartY[2] = { 136, 88 };
constexpr s32 kDrawPriority = 1000;
constexpr s32 kBgPriority = 3;
constexpr u32 kBgPaletteBytes = 32;

// Terrains 0-11: player's characters, enemy's characters, first palette
// (variants follow it); 12-23 follow a rule.
constexpr u16 kMembers[12][3] = {
    { 135, 136, 7 }, { 145, 146, 22 }, { 127, 130, 1 }, { 151, 152, 31 }, { 139, 140, 13 }, { 149, 150, 28 },
    { 141, 142, 16 }, { 133, 134, 4 }, { 137, 138, 10 }, { 143, 144, 19 }, { 147, 148, 25 }, { 151, 148, 25 },
};

// palette is false when the shared palette was already loaded before this platform tried, so a
// failed side does not take it from the other.
void Unload(BattlePlatform *platform, bool palette)
{
    SpriteManager *manager = platform->battleSystem->spriteManager;
    if (manager == nullptr) {
        return;
    }
    const u32 side = platform->side;
    SpriteSystem_UnloadChars(manager, kCharIds[side]);
    if (palette) {
        SpriteSystem_UnloadPalette(manager, BATTLE_PLATFORM_PALETTE_ID);
    }
    SpriteSystem_UnloadCellBank(manager, kCellIds[side]);
    SpriteSystem_UnloadCellAnimBank(manager, kCellIds[side]);
}

} // namespace

// Wraps or resets arguments out of range instead of failing: side keeps its lowest bit, a bad
// terrain or variant becomes 0.
void BattlePlatform_GetMembers(u32 side, u32 terrain, u32 variant, BattlePlatformMembers *out)
{
    side &= 1;
    terrain = terrain < BATTLE_PLATFORM_TERRAINS ? terrain : 0;
    variant = variant < 3 ? variant : 0;
    u32 chars = 0;
    u32 palette = 0;
    if (terrain < 12) {
        chars = kMembers[terrain][side];
        palette = kMembers[terrain][2] + variant;
    } else {
        // Two character members and three palettes per terrain: terrain 13, side 1, variant 2
        // gives characters 153 + 2 + 1 = 156 and palette 34 + 3 + 2 = 39.
        chars = 153 + 2 * (terrain - 12) + side;
        palette = 34 + 3 * (terrain - 12) + variant;
    }
    *out = { chars, palette, kCellMembers[side], kAnimMembers[side] };
}

void BattlePlatform_Init(BattlePlatform *platform, BattleSystem *system, u32 side, u32 terrain)
{
    if (platform == nullptr) {
        return;
    }
    std::memset(platform, 0, sizeof *platform);
    if (terrain >= BATTLE_PLATFORM_TERRAINS) {
        Debug_AssertFailed();
        terrain = 0;
    }
    platform->battleSystem = system;
    platform->side = static_cast<u8>(side & 1);
    platform->terrain = static_cast<u8>(terrain);
    if (system == nullptr || system->spriteSystem == nullptr || system->spriteManager == nullptr) {
        return;
    }
    // A side that fails leaves the other side's palette where it is.
    const bool paletteShared = SpriteSystem_GetPaletteProxy(system->spriteManager, BATTLE_PLATFORM_PALETTE_ID) != nullptr;
    // A failed load and a failed sprite both leave the sprite null, so the one test below handles
    // either. Whether the palette was shared has to be found out before this call, because
    // afterwards it may exist in both cases.
    if (BattlePlatform_LoadResources(platform)) {
        BattlePlatform_AddSprite(platform);
    }
    if (platform->sprite == nullptr) {
        Unload(platform, !paletteShared);
    }
}

bool BattlePlatform_LoadResources(BattlePlatform *platform)
{
    BattleSystem *system = platform->battleSystem;
    if (!Archive_Exists(BATTLE_PLATFORM_ARCHIVE)) {
        return false;
    }
    ArchiveHandle *archive = Archive_Open(BATTLE_PLATFORM_ARCHIVE, BATTLE_HEAP);
    if (archive == nullptr) {
        return false;
    }
    BattlePlatformMembers members {};
    BattlePlatform_GetMembers(platform->side, platform->terrain, BattleSystem_GetTimeOfDayClass(system), &members);
    SpriteSystem *sprites = system->spriteSystem;
    SpriteManager *manager = system->spriteManager;
    const u32 side = platform->side;
    bool loaded = SpriteSystem_LoadCharsFromOpenArchive(sprites, manager, archive, members.chars, kCompressed,
        kMainScreenVram, kCharIds[side]);
    if (system->paletteData != nullptr) {
        // The second side finds the id taken: the first load stands.
        SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(system->paletteData, PALETTE_KIND_MAIN_OBJ, sprites,
            manager, archive, members.palette, kPlain, 1, kMainScreenVram, BATTLE_PLATFORM_PALETTE_ID);
        // The same palette member also goes to the background colours, which happens only when the
        // battle has palette data.
        PaletteData_LoadFromArchive(system->paletteData, BATTLE_PLATFORM_ARCHIVE, members.palette, BATTLE_HEAP,
            PALETTE_KIND_MAIN_BG, kBgPaletteBytes, BATTLE_PLATFORM_BG_COLOUR);
    } else {
        SpriteSystem_LoadPaletteFromOpenArchive(sprites, manager, archive, members.palette, kPlain, 1,
            kMainScreenVram, BATTLE_PLATFORM_PALETTE_ID);
    }
    // Judged by whether the palette exists, not by the result of the load, since the second side's
    // load is turned down although the palette is there to use.
    loaded = SpriteSystem_GetPaletteProxy(manager, BATTLE_PLATFORM_PALETTE_ID) != nullptr && loaded;
    // The call stands to the left of && so that it runs even after an earlier failure; the other
    // way round it would be skipped.
    loaded = SpriteSystem_LoadCellBankFromOpenArchive(sprites, manager, archive, members.cells, kCompressed,
                 kCellIds[side])
        && loaded;
    loaded = SpriteSystem_LoadCellAnimBankFromOpenArchive(sprites, manager, archive, members.anims, kCompressed,
                 kCellIds[side])
        && loaded;
    Archive_Close(archive);
    return loaded;
}

void BattlePlatform_AddSprite(BattlePlatform *platform)
{
    BattleSystem *system = platform->battleSystem;
    const u32 side = platform->side;
    SpriteHandleTemplate t {};
    t.x = kStartX[side];
    t.y = kStartY[side];
    t.priority = kDrawPriority;
    t.palette = 0;
    t.screen = SPRITE_SCREEN_MAIN;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = kCharIds[side];
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = BATTLE_PLATFORM_PALETTE_ID;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = kCellIds[side];
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = kCellIds[side];
    // The template starts out zeroed, so without this loop the unused types would ask for resource
    // id 0.
    for (u32 type = SPRITE_RESOURCE_CELL_ANIM_BANK + 1; type < SPRITE_RESOURCE_TYPE_COUNT; type++) {
        t.resourceIds[type] = SPRITE_RESOURCE_NONE;
    }
    t.bgPriority = kBgPriority;
    t.vramTransfer = 0;
    SpriteHandle *sprite = SpriteSystem_AddSprite(system->spriteSystem, system->spriteManager, &t);
    // A handle without an inner sprite is deleted and counts as a failure, so a non-null
    // platform->sprite can be used without checking further.
    if (sprite != nullptr && sprite->sprite == nullptr) {
        SpriteHandle_Delete(sprite);
        sprite = nullptr;
    }
    platform->sprite = sprite;
    if (sprite != nullptr) {
        SpriteHandle_TickAnimation(sprite);
    }
}

void BattlePlatform_SetVisible(BattlePlatform *platform, u32 on)
{
    if (platform != nullptr && platform->sprite != nullptr) {
        SpriteHandle_SetDrawFlag(platform->sprite, on != 0 ? 1 : 0);
    }
}

void BattlePlatform_Free(BattlePlatform *platform)
{
    if (platform == nullptr || platform->battleSystem == nullptr) {
        return;
    }
    // With no sprite there is nothing to unload, because BattlePlatform_Init already did so when
    // it failed.
    if (platform->sprite != nullptr) {
        SpriteHandle_Delete(platform->sprite);
        platform->sprite = nullptr;
        Unload(platform, true);
    }
    std::memset(platform, 0, sizeof *platform);
}

// The pointer leads into the loaded resource, so the caller must not free it or keep it past
// BattlePlatform_Free. size must not be null; it is 0 whenever the result is null.
const u8 *BattlePlatform_GetChars(const BattlePlatform *platform, u32 *size)
{
    *size = 0;
    if (platform == nullptr || platform->sprite == nullptr || platform->battleSystem->spriteManager == nullptr) {
        return nullptr;
    }
    const SpriteManager *manager = platform->battleSystem->spriteManager;
    const SpriteResource *resource
        = SpriteResource_FindById(manager->collections[SPRITE_RESOURCE_CHARS], kCharIds[platform->side]);
    const CharacterData *chars = resource != nullptr ? SpriteResource_GetCharData(resource) : nullptr;
    if (chars == nullptr || chars->data == nullptr) {
        return nullptr;
    }
    *size = chars->size;
    return static_cast<const u8 *>(chars->data);
}

// The sprite's own position counts; the x passed in is used only when there is no sprite.
s16 BattlePlatform_SlideX(SpriteHandle *sprite, s16 x)
{
    if (sprite == nullptr) {
        return x;
    }
    s16 y = 0;
    SpriteHandle_GetPosition(sprite, &x, &y);
    return x;
}

// Stores the position in *x as well, so that a slide also advances without a sprite.
void BattlePlatform_Place(SpriteHandle *sprite, s16 *x, s16 newX, s16 y)
{
    *x = newX;
    if (sprite != nullptr) {
        SpriteHandle_SetPosition(sprite, newX, y);
    }
}

// Types 1 and 3 move right and types 0 and 2 move left, 8 pixels a call; other types do nothing. A
// step can pass home, and the next call then sets it exactly: from 3 pixels away it goes 5 too far
// first.
void BattlePlatform_StepSlide(SpriteHandle *sprite, s16 *x, u32 battlerType)
{
    constexpr s16 kStep = 8;
    const s16 at = BattlePlatform_SlideX(sprite, *x);
    if (battlerType == 1 || battlerType == 3) {
        const s16 home = BATTLE_PLATFORM_HOME_X[1];
        BattlePlatform_Place(sprite, x, at < home ? static_cast<s16>(at + kStep) : home, BATTLE_PLATFORM_HOME_Y[1]);
    } else if (battlerType == 0 || battlerType == 2) {
        const s16 home = BATTLE_PLATFORM_HOME_X[0];
        BattlePlatform_Place(
            sprite, x, at >= home + 1 ? static_cast<s16>(at - kStep) : home, BATTLE_PLATFORM_HOME_Y[0]);
    }
}
