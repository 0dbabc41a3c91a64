/*
 * Shows the start menu's cursor and its seven row icons as sprites. Create loads the graphics and
 * places the sprites, Move shifts the highlight to another row, Update steps the animations, and
 * Free drops the set and clears the pointers. A newly chosen icon plays one sequence once, after
 * which Update switches it to a looping one. When the graphics are missing, no sprites exist and
 * the other functions do nothing.
 */
#include "game/underground/menus/underground_menu_internal.h"

#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"

#include <cstring>

namespace {

constexpr u32 kArchive = 66;
// Member 10 is the highest one loaded below, so the archive must have at least 11.
constexpr u32 kLastMember = 10;
constexpr s32 kPaletteId = 14528;
constexpr s32 kCursorId = 14528;
constexpr s32 kIconId = 14529;
constexpr s16 kCursorX = 204;
constexpr s16 kIconX = 174;
constexpr s16 kRowY = 20;
constexpr s16 kRowStep = 24;
constexpr u32 kAnimationStep = 4096;
constexpr u32 kObjLayer = 0x10;
constexpr u32 kMainScreen = 1;
// One cursor and seven icons; another row would need a larger count.
constexpr u32 kSprites = 8;
// Each icon's sequences: normal, chosen once, chosen looping.
constexpr u32 kNormal = 0;
constexpr u32 kChosen = 1;
constexpr u32 kLooping = 2;

// Each row owns three sequences in a run, so row 2 with step 2 plays sequence 8. Missing sprites
// are skipped.
void SetIcon(UndergroundMenu *menu, u32 row, u32 step, u32 palette)
{
    if (row < UNDERGROUND_START_MENU_ROWS && menu->iconSprites[row] != nullptr) {
        Sprite_SetAnimation(menu->iconSprites[row], 3 * row + step);
        Sprite_SetExplicitPaletteFromBase(menu->iconSprites[row], palette);
    }
}

} // namespace

void UndergroundMenuIcons_Create(UndergroundMenu *menu, u32 row)
{
    // An archive without the underground's members shows no icons.
    if (menu->iconsMade != 0 || !Archive_Exists(kArchive) || Archive_GetMemberCountById(kArchive) <= kLastMember) {
        return;
    }
    const SpriteSetCounts counts { { 8, 1, 2, 2, 0, 0 } };
    if (!SpriteSet_Init(&menu->icons, &counts, kSprites, UNDERGROUND_MENU_HEAP_ID)) {
        // The set is freed even though its setup failed, and iconsMade stays 0 so that Update and
        // Free leave it alone.
        SpriteSet_Free(&menu->icons);
        return;
    }
    menu->iconsMade = 1;
    SpriteSet *set = &menu->icons;
    SpriteSet_LoadPalette(set, kArchive, 9, 0, 2, kMainScreen, kPaletteId);
    SpriteSet_LoadCellBank(set, kArchive, 1, 0, kCursorId);
    SpriteSet_LoadCellAnimBank(set, kArchive, 0, 0, kCursorId);
    SpriteSet_LoadChars(set, kArchive, 2, 0, kMainScreen, kCursorId);
    SpriteSet_LoadCellBank(set, kArchive, 8, 0, kIconId);
    SpriteSet_LoadCellAnimBank(set, kArchive, 7, 0, kIconId);
    SpriteSet_LoadChars(set, kArchive, 10, 0, kMainScreen, kIconId);

    SpriteSetTemplate cursor {};
    cursor.x = kCursorX;
    // Rows are 24 pixels apart, so row 6 sits at 20 + 144 = 164.
    cursor.y = static_cast<s16>(kRowY + kRowStep * row);
    cursor.priority = 1;
    cursor.palette = 1;
    cursor.vramType = kMainScreen;
    cursor.resourceIds[0] = kCursorId;
    cursor.resourceIds[1] = kPaletteId;
    cursor.resourceIds[2] = kCursorId;
    cursor.resourceIds[3] = kCursorId;
    cursor.resourceIds[4] = SPRITE_RESOURCE_NONE;
    cursor.resourceIds[5] = SPRITE_RESOURCE_NONE;
    menu->cursorSprite = SpriteSet_AddSprite(set, &cursor);
    for (u32 i = 0; i < UNDERGROUND_START_MENU_ROWS; i++) {
        // Starts from the cursor's template to keep its palette resource and screen; slots 0, 2
        // and 3 are then pointed at the icons' own graphics.
        SpriteSetTemplate icon = cursor;
        icon.x = kIconX;
        icon.y = static_cast<s16>(kRowY + kRowStep * i);
        icon.priority = 0;
        // The row already selected starts in its loop, without the sequence that marks a new
        // choice.
        icon.animation = static_cast<u16>(3 * i + (i == row ? kLooping : kNormal));
        icon.palette = i == row ? 1 : 0;
        icon.resourceIds[0] = kIconId;
        icon.resourceIds[2] = kIconId;
        icon.resourceIds[3] = kIconId;
        menu->iconSprites[i] = SpriteSet_AddSprite(set, &icon);
    }
    Display_ToggleMainLayers(kObjLayer, 1);
}

void UndergroundMenuIcons_Move(UndergroundMenu *menu, u32 oldRow, u32 newRow)
{
    if (menu->cursorSprite != nullptr) {
        // Sprite_SetPosition takes fixed point, where 4096 is one pixel, while the templates above
        // use whole pixels.
        const FixedVec3 position { kCursorX * 4096, (kRowY + kRowStep * static_cast<s32>(newRow)) * 4096, 0 };
        Sprite_SetPosition(menu->cursorSprite, &position);
    }
    // The old row is reset first, so if both rows are the same it still ends up highlighted.
    SetIcon(menu, oldRow, kNormal, 0);
    SetIcon(menu, newRow, kChosen, 1);
}

void UndergroundMenuIcons_Update(UndergroundMenu *menu, u32 row)
{
    if (menu->iconsMade == 0) {
        return;
    }
    // Testing for the one-time sequence keeps a loop that is already running from being restarted.
    if (row < UNDERGROUND_START_MENU_ROWS && menu->iconSprites[row] != nullptr
        && Sprite_GetAnimation(menu->iconSprites[row]) == 3 * row + kChosen
        && !Sprite_IsAnimating(menu->iconSprites[row])) {
        SetIcon(menu, row, kLooping, 1);
    }
    if (menu->cursorSprite != nullptr) {
        Sprite_UpdateAnimation(menu->cursorSprite, kAnimationStep);
    }
    for (Sprite *icon : menu->iconSprites) {
        if (icon != nullptr) {
            Sprite_UpdateAnimation(icon, kAnimationStep);
        }
    }
    // Comes after the steps above, so the list is updated with their new frames.
    SpriteList_Update(menu->icons.spriteList);
}

void UndergroundMenuIcons_Free(UndergroundMenu *menu)
{
    if (menu->iconsMade == 0) {
        return;
    }
    SpriteSet_Free(&menu->icons);
    menu->iconsMade = 0;
    // Move and GetAnimation test these pointers and not iconsMade, so they must not outlive the
    // set.
    menu->cursorSprite = nullptr;
    std::memset(menu->iconSprites, 0, sizeof menu->iconSprites);
}

// Gives the raw sequence number: row 4 just after being chosen answers 3 * 4 + 1 = 13.
u32 UndergroundMenuIcons_GetAnimation(const UndergroundMenu *menu, u32 row)
{
    return row < UNDERGROUND_START_MENU_ROWS && menu->iconSprites[row] != nullptr
        ? Sprite_GetAnimation(menu->iconSprites[row])
        : UNDERGROUND_MENU_NONE;
}
