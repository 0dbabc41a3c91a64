// Read mode's creature icons: a small sprite system of its own with the
// icon archive's three palettes, its cells and animations, and one
// character set per icon.
#include "game/mail/mail_screen.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/data/creature/creature_icon.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/mail/mail_args.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"

#include <cstring>

namespace {

constexpr u32 kPaletteMember = 0;
constexpr u32 kAnimsMember = 1;
constexpr u32 kCellsMember = 2;
constexpr u32 kVramTransfers = 32;
// Palette, cells and animations are loaded once under id 0 for the whole row. Character sets use
// the icon's index as id; they are another resource type, so the zeros do not clash.
constexpr s32 kSharedId = 0;
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
// 0x10000 and 0x4000 are the sizes of VRAM banks E and I, which mail_screen_draw.cpp hands out in
// kBanks.
const SpriteCharTemplate kChars { 3, 0x10000, 0x4000, G2D_MAPPING_1D_64K, G2D_MAPPING_1D_32K };
// One character set per icon, but a single palette, cell and animation resource. There is no room
// for multi-cells, hence the -1 ids in AddIcon.
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 3, 1, 1, 1, 0, 0 };

// Does not ask whether the archive exists; MailScreenIcons_Create does that first.
bool Readable(u32 member)
{
    return member < Archive_GetMemberCountById(CREATURE_ICON_ARCHIVE)
        && Archive_GetMemberSizeById(CREATURE_ICON_ARCHIVE, member) >= 16;
}

int Compressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, CREATURE_ICON_ARCHIVE, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// The palette loader reports failure with a negative number, the other two with false. The first
// failure ends the chain, and the caller frees what was loaded.
bool LoadShared(MailScreen *screen)
{
    SpriteSystem *system = screen->iconSystem;
    SpriteManager *manager = screen->iconManager;
    return SpriteSystem_LoadPalette(system, manager, CREATURE_ICON_ARCHIVE, kPaletteMember, Compressed(kPaletteMember),
               static_cast<s32>(CREATURE_ICON_PALETTE_COUNT), SPRITE_SCREEN_MAIN, kSharedId)
            >= 0
        && SpriteSystem_LoadCellBank(system, manager, CREATURE_ICON_ARCHIVE, kCellsMember, Compressed(kCellsMember),
            kSharedId)
        && SpriteSystem_LoadCellAnimBank(system, manager, CREATURE_ICON_ARCHIVE, kAnimsMember,
            Compressed(kAnimsMember), kSharedId);
}

// Null means the characters or the sprite could not be made, and the slot stays empty. The row
// runs from right to left: n = 2 stands at 128 - 2 * 40 = 48.
SpriteHandle *AddIcon(MailScreen *screen, u32 n, u32 member, u32 palette)
{
    const s32 chars = static_cast<s32>(n);
    if (!SpriteSystem_LoadChars(screen->iconSystem, screen->iconManager, CREATURE_ICON_ARCHIVE, member,
            Compressed(member), SPRITE_SCREEN_MAIN, chars)) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = static_cast<s16>(MAIL_ICON_X - MAIL_ICON_STEP * static_cast<s16>(n));
    t.y = MAIL_ICON_Y;
    t.priority = static_cast<s32>(n);
    t.palette = 0;
    t.screen = SPRITE_SCREEN_MAIN;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = chars;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = kSharedId;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = kSharedId;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = kSharedId;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    // The text layer also has priority 1, and a sprite wins a tie, so icons stand in front of
    // layers 1-3 and behind the message layer.
    t.bgPriority = 1;
    SpriteHandle *handle = SpriteSystem_AddSprite(screen->iconSystem, screen->iconManager, &t);
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        // Only the archive's three palettes are loaded.
        SpriteHandle_SetExplicitPalette(handle, palette < CREATURE_ICON_PALETTE_COUNT ? palette : 0);
        SpriteHandle_SetAutoAnimate(handle, 1);
        SpriteHandle_SetDrawFlag(handle, member == MAIL_ICON_HIDDEN ? 0 : 1);
    }
    return handle;
}

} // namespace

// Builds the system, transfer queue, manager and shared resources, then the sprites. A missing
// piece leaves the mail without icons but does not stop the screen.
void MailScreenIcons_Create(MailScreen *screen)
{
    // The sprite list reads the default animations by path: without the
    // file the data tree is not whole and no icon is made.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH) || !Archive_Exists(CREATURE_ICON_ARCHIVE) || !Readable(kPaletteMember) || !Readable(kCellsMember)
        || !Readable(kAnimsMember)) {
        return;
    }
    screen->iconSystem = SpriteSystem_New(screen->heapId);
    if (screen->iconSystem == nullptr) {
        return;
    }
    // An existing queue is used as it is. The flag marks one made here, which
    // MailScreenIcons_Transfer must run and MailScreenIcons_Free must release.
    if (!VramTransfer_Exists()) {
        VramTransfer_Init(kVramTransfers, screen->heapId);
        screen->ownsVramTransfers = 1;
    }
    SpriteSystem_InitRendering(screen->iconSystem, &kRendering, &kChars, 3);
    screen->iconManager = SpriteSystem_NewManager(screen->iconSystem);
    if (screen->iconManager == nullptr
        || SpriteSystem_InitSpriteList(screen->iconSystem, screen->iconManager, static_cast<s32>(MAIL_ICON_COUNT)) == 0
        || !SpriteSystem_InitResources(screen->iconSystem, screen->iconManager, kCapacities) || !LoadShared(screen)) {
        MailScreenIcons_Free(screen);
        return;
    }
    for (u32 n = 0; n < MAIL_ICON_COUNT; ++n) {
        u32 member = 0;
        u32 palette = 0;
        // 0xFFFF ends the row even if values follow: after 0x0019, 0xFFFF the third is not looked
        // at. A hidden icon instead leaves a gap and the row goes on.
        if (!MailScreen_DecodeIcon(screen->args->icons[n], &member, &palette)) {
            break;
        }
        // A number the archive does not hold takes the no-creature member.
        if (!Readable(member)) {
            member = MAIL_ICON_HIDDEN;
        }
        // Asked again because the no-creature member may itself be unreadable; the slot then stays
        // null.
        if (Readable(member)) {
            screen->icons[n] = AddIcon(screen, n, member, palette);
        }
    }
}

// Main calls this during the fade in and key handling, so the icons stand still in the fade out.
void MailScreenIcons_Animate(MailScreen *screen)
{
    if (screen->iconManager != nullptr) {
        SpriteSystem_UpdateSprites(screen->iconManager);
    }
}

// A queue made elsewhere is left to its owner, but the sprite attributes are sent either way.
void MailScreenIcons_Transfer(MailScreen *screen)
{
    if (screen->iconManager != nullptr) {
        if (screen->ownsVramTransfers != 0) {
            VramTransfer_RunAll();
        }
        SpriteSystem_TransferOam();
    }
}

// Sprites go before their manager and the manager before its system. Pointers and flag are cleared
// on the way, so the call from teardown finds nothing left if MailScreenIcons_Create has already
// cleaned up.
void MailScreenIcons_Free(MailScreen *screen)
{
    for (SpriteHandle *&icon : screen->icons) {
        if (icon != nullptr) {
            SpriteHandle_Delete(icon);
            icon = nullptr;
        }
    }
    if (screen->iconSystem != nullptr) {
        if (screen->iconManager != nullptr) {
            SpriteSystem_FreeManager(screen->iconSystem, screen->iconManager);
            screen->iconManager = nullptr;
        }
        SpriteSystem_Free(screen->iconSystem);
        screen->iconSystem = nullptr;
    }
    if (screen->ownsVramTransfers != 0) {
        VramTransfer_Free();
        screen->ownsVramTransfers = 0;
    }
}
