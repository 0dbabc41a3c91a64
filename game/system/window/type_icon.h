#pragma once
// The move-type, contest-category and move-category icons as sprites of a
// screen's sprite system: each icon's characters are one member of the
// battle sprite archive; every icon shares one file of three palettes, one
// cell bank and one cell-animation bank. A sprite takes its icon's palette
// from the palette table (small_ui.h); icons past the tables use the first
// entry after the report.
#include "zul/types.h"

struct PaletteData;
struct SpriteHandle;
struct SpriteHandleTemplate;
struct SpriteManager;
struct SpriteSystem;

inline constexpr s32 TYPE_ICON_PALETTE_COUNT = 3;

// The loads report as the sprite system's loads do (false, or -1 for a
// palette, when refused or failed).
bool TypeIcon_LoadChars(SpriteSystem *system, SpriteManager *manager, s32 vramType, u32 icon, s32 resourceId);
s8 TypeIcon_LoadPalettes(SpriteSystem *system, SpriteManager *manager, s32 vramType, s32 resourceId);
// Through the palette buffer of that kind, so the colours can be faded.
s8 TypeIcon_LoadPalettesToTarget(PaletteData *paletteData, u32 paletteKind, SpriteSystem *system,
    SpriteManager *manager, s32 vramType, s32 resourceId);
bool TypeIcon_LoadCellAndAnim(SpriteSystem *system, SpriteManager *manager, s32 cellResourceId, s32 animResourceId);
void TypeIcon_FreeChars(SpriteManager *manager, s32 resourceId);
void TypeIcon_FreePalettes(SpriteManager *manager, s32 resourceId);
void TypeIcon_FreeCellAndAnim(SpriteManager *manager, s32 cellResourceId, s32 animResourceId);
// The template with the icon's palette; null when the sprite was refused.
SpriteHandle *TypeIcon_NewSprite(SpriteSystem *system, SpriteManager *manager, u32 icon,
    const SpriteHandleTemplate *spriteTemplate);
void TypeIcon_DeleteSprite(SpriteHandle *handle);

bool CategoryIcon_LoadChars(SpriteSystem *system, SpriteManager *manager, s32 vramType, u32 category, s32 resourceId);
void CategoryIcon_FreeChars(SpriteManager *manager, s32 resourceId);
void CategoryIcon_DeleteSprite(SpriteHandle *handle);
