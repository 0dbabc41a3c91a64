/*
 * Builds a set of 2D sprites that stand in for the battlers' creature sprites and takes it down
 * again. BattlerSpriteCopies_New copies the pointers it needs out of the battle, then for a wanted
 * battler loads the frame resources, adds the sprite and puts the battler's own picture and
 * palette into them. What was made is recorded in resourceIds and sprites, and
 * BattlerSpriteCopies_Free works from those two arrays alone. The sprite system, manager and
 * palette data are borrowed from the battle and must outlive the set.
 */
#include "game/move_animation/effects/battler_sprite_copies.h"

#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/system/files/archive.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "image_proxy/image_proxy.h"
#include "sim/sim_assert.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstring>

namespace {

constexpr u32 kCharsMember = 76;
constexpr u32 kPaletteMember = 75;
constexpr u32 kCellsMember = 77;
constexpr u32 kAnimsMember = 78;
constexpr s32 kIdBase = 55555;
constexpr s32 kIdStep = 5000;
constexpr s32 kMainScreen = 1;
constexpr int kPlain = 0;
constexpr u32 kPictureBytes = 3200;
constexpr u32 kPaletteBytes = 32;
// Indexed by battler type: type 2 gives 20, type 3 gives 10. AddCopy tests the type against 6
// before reading and uses 0 beyond it, so a longer table needs that test changed too.
constexpr s32 kPriorities[6] = { 0, 0, 20, 10, 10, 20 };

bool Wanted(u32 set, u32 battler)
{
    // set may be 255, which matches whatever index is asked for; battler is a plain index.
    return set == BATTLER_SPRITE_COPIES_ALL || set == battler;
}

bool ActiveSprite(const CreatureSprite *sprite)
{
    return sprite != nullptr && CreatureSprite_IsActive(sprite);
}

void Unload(SpriteManager *manager, s32 id)
{
    SpriteSystem_UnloadChars(manager, id);
    SpriteSystem_UnloadPalette(manager, id);
    SpriteSystem_UnloadCellBank(manager, id);
    SpriteSystem_UnloadCellAnimBank(manager, id);
}

// The ids of a copy of the same battler still shown (a second send-out
// while the first runs): this call makes none rather than unload the
// resources the other copy draws with.
bool IdsInUse(const SpriteManager *manager, s32 id)
{
    // A copy uses one id for its characters, palette, cells and cell animations, so a hit in a
    // single collection is enough to refuse it.
    for (u32 kind = 0; kind < 4; kind++) {
        const SpriteResourceCollection *collection = manager->collections[kind];
        if (collection != nullptr && SpriteResource_FindById(collection, id) != nullptr) {
            return true;
        }
    }
    return false;
}

bool LoadFrame(BattlerSpriteCopies *copies, ArchiveHandle *archive, s32 id)
{
    SpriteSystem *system = copies->spriteSystem;
    SpriteManager *manager = copies->spriteManager;
    bool loaded = SpriteSystem_LoadCharsFromOpenArchive(system, manager, archive, kCharsMember, kPlain, kMainScreen, id);
    if (copies->paletteData != nullptr) {
        SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(copies->paletteData, PALETTE_KIND_MAIN_OBJ, system,
            manager, archive, kPaletteMember, kPlain, 1, kMainScreen, id);
    } else {
        SpriteSystem_LoadPaletteFromOpenArchive(system, manager, archive, kPaletteMember, kPlain, 1, kMainScreen, id);
    }
    // The palette counts as loaded when its proxy can be found, since the results of the two
    // palette calls are not used. Here and below the call stands left of &&, so it still runs
    // after an earlier failure.
    loaded = SpriteSystem_GetPaletteProxy(manager, id) != nullptr && loaded;
    loaded = SpriteSystem_LoadCellBankFromOpenArchive(system, manager, archive, kCellsMember, kPlain, id) && loaded;
    loaded = SpriteSystem_LoadCellAnimBankFromOpenArchive(system, manager, archive, kAnimsMember, kPlain, id) && loaded;
    return loaded;
}

// The battler's picture into the copy: its characters at the next V-blank,
// its palette into the OBJ palette of the copy.
void SendPicture(BattlerSpriteCopies *copies, u32 i, s32 id)
{
    const BattleCreaturePicture *picture = copies->pictures[i];
    if (picture == nullptr) {
        return;
    }
    // Collection 0 holds the characters. Without a main-screen OBJ location there is no address to
    // send the tiles to, so the request is skipped.
    SpriteResource *chars = SpriteResource_FindById(copies->spriteManager->collections[0], id);
    const ImageProxy *proxy = chars != nullptr ? SpriteResource_GetImageProxy(chars) : nullptr;
    if (proxy != nullptr && picture->tiles != nullptr && ImageProxy_HasVramLocation(proxy, VRAM_KIND_MAIN_OBJ)) {
        VramTransfer_Request(VRAM_TRANSFER_MAIN_OBJ_CHAR, ImageProxy_GetVramLocation(proxy, VRAM_KIND_MAIN_OBJ),
            picture->tiles, kPictureBytes);
    }
    s32 palette = SpriteSystem_GetPaletteIndex(copies->spriteManager, id, kMainScreen);
    u32 archive = static_cast<u32>(picture->member);
    u32 member = static_cast<u32>(picture->paletteMember);
    // A negative paletteMember becomes a huge unsigned number and fails the member count test. The
    // last argument of the load counts colours, 16 to a palette: palette 3 starts at 48.
    if (copies->paletteData != nullptr && palette >= 0 && Archive_Exists(archive)
        && member < Archive_GetMemberCountById(archive) && Archive_GetMemberSizeById(archive, member) != 0) {
        PaletteData_LoadFromArchive(copies->paletteData, archive, member, copies->heapId, PALETTE_KIND_MAIN_OBJ,
            kPaletteBytes, static_cast<u32>(palette) * 16);
    }
}

void AddCopy(BattlerSpriteCopies *copies, u32 i, s32 id)
{
    CreatureSprite *creature = copies->creatureSprites[i];
    SpriteHandleTemplate t {};
    t.x = static_cast<s16>(CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_X));
    // Sprites know no elevation, so it is taken off here: Y 100 with elevation 12 puts the copy at
    // 88.
    t.y = static_cast<s16>(CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_Y)
        - CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_ELEVATION));
    u8 type = copies->battlerTypes[i];
    t.priority = type < 6 ? kPriorities[type] : 0;
    t.screen = SPRITE_SCREEN_MAIN;
    for (u32 r = 0; r < 4; r++) {
        t.resourceIds[r] = id;
    }
    t.resourceIds[4] = -1;
    t.resourceIds[5] = -1;
    t.bgPriority = 1;
    SpriteHandle *sprite = SpriteSystem_AddSprite(copies->spriteSystem, copies->spriteManager, &t);
    // The resources stay loaded in this case. resourceIds[i] still holds their id, so freeing the
    // set unloads them.
    if (sprite == nullptr) {
        return;
    }
    SpriteHandle_TickAnimation(sprite);
    if (!ActiveSprite(creature) || CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_HIDDEN) == 1) {
        SpriteHandle_SetDrawFlag(sprite, 0);
    }
    copies->sprites[i] = sprite;
    SendPicture(copies, i, id);
}

} // namespace

BattlerSpriteCopies *BattlerSpriteCopies_New(const BattlerSpriteSource *battle, u32 heapId, u32 battler)
{
    auto *copies = static_cast<BattlerSpriteCopies *>(Heap_AllocFromHead(heapId, sizeof(BattlerSpriteCopies)));
    if (copies == nullptr) {
        return nullptr;
    }
    std::memset(copies, 0, sizeof *copies);
    copies->heapId = heapId;
    copies->battler = battler;
    // 0 or more means loaded, so -1 has to be in place before the early returns below; they hand
    // back a set without sprites that can still be freed.
    for (s32 &id : copies->resourceIds) {
        id = -1;
    }
    if (battle == nullptr) {
        return copies;
    }
    copies->spriteSystem = battle->spriteSystem;
    copies->spriteManager = battle->spriteManager;
    copies->paletteData = battle->paletteData;
    for (u32 i = 0; i < MOVE_ANIM_BATTLERS; i++) {
        copies->pictures[i] = battle->pictures[i];
        copies->battlerTypes[i] = battle->battlerTypes[i];
        copies->creatureSprites[i] = battle->creatureSprites[i];
    }
    if (copies->spriteSystem == nullptr || copies->spriteManager == nullptr
        || !Archive_Exists(BATTLER_SPRITE_COPIES_ARCHIVE)) {
        return copies;
    }
    ArchiveHandle *archive = Archive_Open(BATTLER_SPRITE_COPIES_ARCHIVE, heapId);
    if (archive == nullptr) {
        return copies;
    }
    for (u32 i = 0; i < MOVE_ANIM_BATTLERS; i++) {
        if (!Wanted(battler, i) || !ActiveSprite(copies->creatureSprites[i])) {
            continue;
        }
        // The set's battler is part of the id, which keeps a single copy apart from a set of all:
        // battler 2 alone gets 2 x 5000 + 55555 + 2 = 65557, while in a 255 set it gets 1330557.
        s32 id = static_cast<s32>(battler) * kIdStep + kIdBase + static_cast<s32>(i);
        if (IdsInUse(copies->spriteManager, id)) {
            SIM_DebugLog("battler copies: battler %u's copy is still shown; no second one\n", i);
            continue;
        }
        copies->resourceIds[i] = id;
        if (!LoadFrame(copies, archive, id)) {
            // A member missing from the archive: no copy of this battler.
            Unload(copies->spriteManager, id);
            copies->resourceIds[i] = -1;
            continue;
        }
        AddCopy(copies, i, id);
    }
    Archive_Close(archive);
    return copies;
}

BattlerSpriteCopies *BattlerSpriteCopies_NewAll(const BattlerSpriteSource *battle, u32 heapId)
{
    return BattlerSpriteCopies_New(battle, heapId, BATTLER_SPRITE_COPIES_ALL);
}

u32 BattlerSpriteCopies_GetType(const BattlerSpriteCopies *copies)
{
    // The range test also catches 255, the set of all battlers, which would index past
    // battlerTypes. A set made from a null battle has zeroed types and answers 0.
    if (copies == nullptr || copies->battler >= MOVE_ANIM_BATTLERS) {
        return BATTLER_SPRITE_COPIES_ALL;
    }
    return copies->battlerTypes[copies->battler];
}

SpriteHandle *BattlerSpriteCopies_GetSprite(const BattlerSpriteCopies *copies, u32 battler)
{
    // The set keeps ownership of the sprite; the pointer is dead once the set is freed.
    return copies != nullptr && battler < MOVE_ANIM_BATTLERS ? copies->sprites[battler] : nullptr;
}

void BattlerSpriteCopies_Free(BattlerSpriteCopies *copies)
{
    if (copies == nullptr) {
        return;
    }
    // The sprite goes before the resources it draws with.
    for (u32 i = 0; i < MOVE_ANIM_BATTLERS; i++) {
        if (copies->sprites[i] != nullptr) {
            SpriteHandle_Delete(copies->sprites[i]);
        }
        // Tested apart from the sprite, because resources can be loaded although adding the sprite
        // failed.
        if (copies->resourceIds[i] >= 0 && copies->spriteManager != nullptr) {
            Unload(copies->spriteManager, copies->resourceIds[i]);
        }
    }
    Heap_Free(copies);
}
