/*
 * Loads, creates and frees the icon sprites by passing archive members, chosen by the small_ui
 * lookups, to the sprite system. Characters are loaded for each icon, while palettes, cells and
 * animations are loaded once under resource ids that the caller picks and later passes to the
 * matching free function. A sprite is then built from the caller's template, which must name those
 * same resources.
 */
#include "game/system/window/type_icon.h"

#include "game/graphics/sprites/sprite_system.h"
#include "game/system/window/small_ui.h"

namespace {

constexpr int kCompressed = 1;
constexpr int kPlain = 0;

} // namespace

bool TypeIcon_LoadChars(SpriteSystem *system, SpriteManager *manager, s32 vramType, u32 icon, s32 resourceId)
{
    return SpriteSystem_LoadChars(system, manager, TypeIcon_GetArchiveId(), TypeIcon_GetCharMember(icon),
        kCompressed, vramType, resourceId);
}

// Loads all three palettes together, so one resource serves icons of different colours;
// TypeIcon_NewSprite picks among them.
s8 TypeIcon_LoadPalettes(SpriteSystem *system, SpriteManager *manager, s32 vramType, s32 resourceId)
{
    return SpriteSystem_LoadPalette(system, manager, TypeIcon_GetArchiveId(), TypeIcon_GetPaletteMember(), kPlain,
        TYPE_ICON_PALETTE_COUNT, vramType, resourceId);
}

s8 TypeIcon_LoadPalettesToTarget(PaletteData *paletteData, u32 paletteKind, SpriteSystem *system,
    SpriteManager *manager, s32 vramType, s32 resourceId)
{
    return SpriteSystem_LoadPaletteWithPaletteData(paletteData, paletteKind, system, manager, TypeIcon_GetArchiveId(),
        TypeIcon_GetPaletteMember(), kPlain, TYPE_ICON_PALETTE_COUNT, vramType, resourceId);
}

bool TypeIcon_LoadCellAndAnim(SpriteSystem *system, SpriteManager *manager, s32 cellResourceId, s32 animResourceId)
{
    // Both loads are tried even if the first fails, so false can mean that one of the two was
    // still loaded.
    bool cells = SpriteSystem_LoadCellBank(system, manager, TypeIcon_GetArchiveId(), TypeIcon_GetCellMember(),
        kCompressed, cellResourceId);
    bool anims = SpriteSystem_LoadCellAnimBank(system, manager, TypeIcon_GetArchiveId(), TypeIcon_GetAnimMember(),
        kCompressed, animResourceId);
    return cells && anims;
}

void TypeIcon_FreeChars(SpriteManager *manager, s32 resourceId)
{
    SpriteSystem_UnloadChars(manager, resourceId);
}

void TypeIcon_FreePalettes(SpriteManager *manager, s32 resourceId)
{
    SpriteSystem_UnloadPalette(manager, resourceId);
}

void TypeIcon_FreeCellAndAnim(SpriteManager *manager, s32 cellResourceId, s32 animResourceId)
{
    SpriteSystem_UnloadCellBank(manager, cellResourceId);
    SpriteSystem_UnloadCellAnimBank(manager, animResourceId);
}

SpriteHandle *TypeIcon_NewSprite(SpriteSystem *system, SpriteManager *manager, u32 icon,
    const SpriteHandleTemplate *spriteTemplate)
{
    // Works on a copy, so one template can serve several icons; only its palette is replaced,
    // whatever the caller had put there.
    SpriteHandleTemplate t = *spriteTemplate;
    t.palette = static_cast<s32>(TypeIcon_GetPaletteIndex(icon));
    return SpriteSystem_AddSprite(system, manager, &t);
}

void TypeIcon_DeleteSprite(SpriteHandle *handle)
{
    SpriteHandle_Delete(handle);
}

// Brings in the characters alone; the palettes, cells and animations are the ones shared with the
// type icons.
bool CategoryIcon_LoadChars(SpriteSystem *system, SpriteManager *manager, s32 vramType, u32 category, s32 resourceId)
{
    return SpriteSystem_LoadChars(system, manager, CategoryIcon_GetArchiveId(), CategoryIcon_GetCharMember(category),
        kCompressed, vramType, resourceId);
}

void CategoryIcon_FreeChars(SpriteManager *manager, s32 resourceId)
{
    SpriteSystem_UnloadChars(manager, resourceId);
}

void CategoryIcon_DeleteSprite(SpriteHandle *handle)
{
    SpriteHandle_Delete(handle);
}
