/*
 * Draws the battle bag's three pages (pockets, item list, single item) on layers 4, 5 and 6 of the
 * sub screen and handles touches and button presses on them. BattleBag_SetUpScreen loads graphics,
 * text and sprites once, BattleBag_ShowPage then rebuilds windows, buttons, cursor and icons for a
 * page, and BattleBag_FreeScreen gives them back. The state lives in BattleBagScreen, where
 * listSet tells which half of the list's windows is on screen. Pieces that could not be loaded
 * stay null or get width 0, and the drawing helpers test for that, so the bag can run partly or
 * wholly undrawn.
 */
#include "game/battle/bag/bag_internal.h"

#include "g2d_resource/g2d_records.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/menu/button_cursor.h"
#include "game/battle/menu/cursor_frame.h"
#include "fx/fx.h"
#include "game/data/items/item_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kButtonLayer = 6, kWindowLayer = 5, kMessageLayer = 4;
constexpr u32 kTilemapMember = 0, kPicturesMember = 1, kTilesMember = 2, kPaletteMember = 3;
// 384 bytes are 192 colours, or palettes 0 to 11. That leaves 14 for the message frame and 15 for
// the font.
constexpr u32 kPaletteBytes = 384;
constexpr u32 kFontPaletteMember = 7;
constexpr u32 kPictureSourceWidth = 32;
// The first tile after the message window's own: that window starts at 886 and takes 27 * 4 = 108
// tiles, and 886 + 108 = 994. Enlarging the window means moving this too.
constexpr u16 kMessageFrameTile = 994;
constexpr u8 kMessageFramePalette = 14;
constexpr u32 kMessageFont = 1, kButtonFont = 2;
constexpr u32 kItemNameBank = 2;
constexpr u32 kTrainerBank = 213;
constexpr u32 kMessageCapacity = 512;
constexpr u32 kDescriptionLength = 130;
constexpr u32 kHandDelay = 60;
constexpr u32 kSpritePriority = 10;
// Characters and palettes take one id per icon slot, the base plus 0 to 5, so the bases must stay
// at least six apart. The cell id is shared by all slots.
constexpr s32 kIconCharsId = 20600, kIconPaletteId = 20610, kIconCellsId = 20620;
constexpr u32 kIconCellsMember = 1, kIconAnimsMember = 0;
constexpr s32 kSubVram = 2;
constexpr s32 kFrameIds[4] = { 20411, 20035, 20405, 20394 };
constexpr s32 kHandIds[4] = { 20412, 20036, 20406, 20395 };

// Packs three colour indexes a byte apart: Colours(3, 2, 1) is 0x030201.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}
constexpr u32 kButtonColours = Colours(3, 2, 1);
constexpr u32 kListColours = Colours(1, 2, 0);

// Screen pixels. BattleBag_TouchedButton counts top and left as inside and bottom and right as
// outside.
struct TouchRect {
    u8 top, bottom, left, right;
};

constexpr TouchRect kPocketTouch[] = { { 8, 79, 0, 127 }, { 80, 151, 0, 127 }, { 8, 79, 128, 255 },
    { 80, 151, 128, 255 }, { 152, 191, 0, 207 }, { 152, 191, 216, 255 } };
constexpr TouchRect kListTouch[] = { { 8, 55, 0, 127 }, { 8, 55, 128, 255 }, { 56, 103, 0, 127 },
    { 56, 103, 128, 255 }, { 104, 151, 0, 127 }, { 104, 151, 128, 255 }, { 152, 191, 0, 39 },
    { 152, 191, 40, 79 }, { 152, 191, 216, 255 } };
constexpr TouchRect kItemTouch[] = { { 152, 191, 0, 207 }, { 152, 191, 216, 255 } };

// Sets the return flag on a link's button number, so the number itself must not use that bit.
constexpr u8 R(u8 n)
{
    return static_cast<u8>(BUTTON_CURSOR_RETURN_LINK | n);
}

// Each entry is the button's box in pixels and then its neighbours up, down, left and right; a
// link to itself keeps the cursor in place. From button 0, down leads to 1 and right to 2. Entries
// must stand in the same order as the page's touch rectangles, since both tables are indexed by
// the same page-local number.
constexpr ButtonCursorPos kPocketCursor[] = {
    { 8, 16, 120, 72, { 0, 1, 0, 2 } },
    { 8, 88, 120, 144, { 0, 4, 1, 3 } },
    { 136, 16, 248, 72, { 2, 3, 0, 2 } },
    { 136, 88, 248, 144, { 2, 5, 1, 3 } },
    { 8, 160, 200, 184, { 1, 4, 4, 5 } },
    { 224, 160, 248, 184, { R(3), 5, 4, 5 } },
};
constexpr ButtonCursorPos kListCursor[] = {
    { 8, 16, 120, 48, { 0, 2, 0, 1 } },
    { 136, 16, 248, 48, { 1, 3, 0, 1 } },
    { 8, 64, 120, 96, { 0, 4, 2, 3 } },
    { 136, 64, 248, 96, { 1, 5, 2, 3 } },
    { 8, 112, 120, 144, { 2, R(6), 4, 5 } },
    { 136, 112, 248, 144, { 3, 8, 4, 5 } },
    { 8, 160, 32, 184, { 4, 6, 6, 7 } },
    { 48, 160, 72, 184, { 4, 7, 6, 8 } },
    { 224, 160, 248, 184, { 5, 8, 7, 8 } },
};
constexpr ButtonCursorPos kItemCursor[] = {
    { 8, 160, 200, 184, { 0, 0, 0, 1 } },
    { 224, 160, 248, 184, { 1, 1, 0, 1 } },
};

// What changes with the page: its touch and cursor tables, which share count, the scroll of layer
// 6 that brings the page into view, and where the pointing hand stands.
struct PageLayout {
    const TouchRect *touch;
    const ButtonCursorPos *cursor;
    u32 count;
    s32 scrollX, scrollY;
    s16 handX, handY;
};

// The pages lie side by side on one 512 x 512 pixel layer: the list 256 pixels (32 tiles) to the
// right and the item page 256 pixels down. Indexed by BattleBagPage, so the order must match that
// enum.
constexpr PageLayout kPages[3] = {
    { kPocketTouch, kPocketCursor, 6, 0, 0, 192, 24 },
    { kListTouch, kListCursor, 9, 256, 0, 64, 16 },
    { kItemTouch, kItemCursor, 2, 0, 256, 104, 152 },
};

// Where each button's pictures are cut (state 0; the others follow by
// the kind's step) and where the button goes on layer 6.
struct PictureSource {
    u8 width, height;
    u8 x[4], y[4];
    u8 states;
};

// Sizes and positions are in tiles of the 32-wide picture sheet, one x and y per state. This is
// the largest picture, 16 * 9 = 144 entries, and WritePicture's buffer is sized for it.
constexpr PictureSource kPocketPicture = { 16, 9, { 0, 0, 0, 0 }, { 0, 9, 18, 18 }, 3 };
constexpr PictureSource kWidePicture = { 26, 5, { 0, 0, 0, 0 }, { 27, 32, 37, 37 }, 4 };
constexpr PictureSource kSmallPicture = { 5, 5, { 0, 5, 10, 10 }, { 57, 57, 57, 57 }, 3 };
constexpr PictureSource kItemPicture = { 16, 6, { 16, 16, 16, 16 }, { 0, 6, 12, 18 }, 4 };
constexpr PictureSource kPreviousPicture = { 5, 5, { 0, 5, 10, 15 }, { 47, 47, 47, 47 }, 4 };
constexpr PictureSource kNextPicture = { 5, 5, { 0, 5, 10, 15 }, { 52, 52, 52, 52 }, 4 };

// Takes the bag-wide button number: 0 to 5 are on the pocket page, 6 to 14 on the list and 15 to
// 16 on the item page. What falls through to the small picture is 5, 14 and 16.
const PictureSource *SourceOf(u32 button)
{
    if (button < 4) {
        return &kPocketPicture;
    }
    if (button == 4 || button == 15) {
        return &kWidePicture;
    }
    if (button >= 6 && button <= 11) {
        return &kItemPicture;
    }
    if (button == 12) {
        return &kPreviousPicture;
    }
    if (button == 13) {
        return &kNextPicture;
    }
    return &kSmallPicture;
}

struct Place {
    u8 x, y;
};
// Tile positions on the whole layer, so they include the page's offset. Button 6 at (32, 1) shows
// at tile (0, 1) once the list page is scrolled in by 32 tiles, and button 15 at row 51 shows at
// row 19.
constexpr Place kPlaces[BATTLE_BAG_BUTTONS] = { { 0, 1 }, { 0, 10 }, { 16, 1 }, { 16, 10 }, { 0, 19 }, { 27, 19 },
    { 32, 1 }, { 48, 1 }, { 32, 7 }, { 48, 7 }, { 32, 13 }, { 48, 13 }, { 32, 19 }, { 37, 19 }, { 59, 19 },
    { 0, 51 }, { 27, 51 } };

// Page windows: {layer, left, top, width, height, palette, base tile}.
constexpr WindowTemplate kPocketWindows[] = { { 4, 2, 4, 12, 5, 0, 718 }, { 4, 2, 13, 12, 5, 0, 778 },
    { 4, 18, 5, 12, 3, 0, 646 }, { 4, 18, 14, 12, 3, 0, 682 }, { 4, 5, 20, 20, 3, 0, 586 } };
// Windows 0 to 11 are set A and 12 to 23 set B, at the same places but with their own tiles, so
// one can be drawn while the other shows. Within a set, slot n has its name at 2n and its count at
// 2n + 1. Base tiles follow on from one another: 1 + 14 * 3 = 43, then 43 + 4 * 3 = 55. A resized
// window shifts every base after it, on into the item page's table, which begins at 711.
constexpr WindowTemplate kListWindows[] = { { 5, 1, 1, 14, 3, 0, 1 }, { 5, 8, 4, 4, 3, 4, 43 },
    { 5, 17, 1, 14, 3, 0, 55 }, { 5, 24, 4, 4, 3, 4, 97 }, { 5, 1, 7, 14, 3, 0, 109 }, { 5, 8, 10, 4, 3, 4, 151 },
    { 5, 17, 7, 14, 3, 0, 163 }, { 5, 24, 10, 4, 3, 4, 205 }, { 5, 1, 13, 14, 3, 0, 217 },
    { 5, 8, 16, 4, 3, 4, 259 }, { 5, 17, 13, 14, 3, 0, 271 }, { 5, 24, 16, 4, 3, 4, 313 },
    { 5, 1, 1, 14, 3, 0, 325 }, { 5, 8, 4, 4, 3, 4, 367 }, { 5, 17, 1, 14, 3, 0, 379 },
    { 5, 24, 4, 4, 3, 4, 421 }, { 5, 1, 7, 14, 3, 0, 433 }, { 5, 8, 10, 4, 3, 4, 475 },
    { 5, 17, 7, 14, 3, 0, 487 }, { 5, 24, 10, 4, 3, 4, 529 }, { 5, 1, 13, 14, 3, 0, 541 },
    { 5, 8, 16, 4, 3, 4, 583 }, { 5, 17, 13, 14, 3, 0, 595 }, { 5, 24, 16, 4, 3, 4, 637 },
    { 5, 11, 19, 10, 5, 4, 649 }, { 5, 22, 20, 4, 3, 4, 699 } };
constexpr WindowTemplate kItemWindows[] = { { 5, 7, 4, 12, 2, 4, 711 }, { 5, 20, 4, 4, 2, 4, 735 },
    { 5, 2, 9, 28, 6, 4, 743 }, { 5, 10, 20, 6, 3, 0, 911 } };
constexpr WindowTemplate kMessageWindow = { 4, 2, 19, 27, 4, 15, 886 };

struct PageWindows {
    const WindowTemplate *templates;
    u32 count;
};
constexpr PageWindows kPageWindows[3] = { { kPocketWindows, 5 }, { kListWindows, 26 }, { kItemWindows, 4 } };

constexpr u32 kListTitleWindow = 24, kListPageWindow = 25;

// The gate for drawing on the layers: with no background config, or with layer 6 never
// initialised, there is no tilemap to write to.
bool Drawn(const BattleBagScreen *screen)
{
    return screen->bgConfig != nullptr && Bg_GetTilemapBuffer(screen->bgConfig, kButtonLayer) != nullptr;
}

void InitLayer(BgConfig *config, u32 layer, u32 size, u8 screenSize, u8 screenBase, u8 charBase, u8 extSlot,
    u8 priority)
{
    BgTemplate t {};
    t.bufferSize = size;
    t.screenSize = screenSize;
    t.screenBase = screenBase;
    t.charBase = charBase;
    t.extPaletteSlot = extSlot;
    t.priority = priority;
    Bg_InitLayer(config, layer, &t, BG_TYPE_TEXT);
    Bg_ClearTilemap(config, layer);
}

// Copies the button and pocket icon pictures out of the sheet into heap blocks of their own, so
// the sheet can be freed afterwards. A null block counts as zero entries, which makes every cut
// fail and leaves the pictures at width 0.
void CutPictures(BattleBagScreen *screen, const ScreenBlock *block)
{
    const u32 entries = block != nullptr ? block->size / 2 : 0;
    // Width is set only after the copy has succeeded. It is the mark that entries is valid, both
    // for WritePicture and for the frees in BattleBag_FreeScreen.
    auto cut = [&](BattleBagPicture *picture, u32 width, u32 height, u32 x, u32 y) {
        picture->width = 0;
        // A short member leaves the picture out rather than read past it.
        if ((y + height - 1) * kPictureSourceWidth + x + width > entries) {
            return false;
        }
        picture->entries = static_cast<u16 *>(Heap_AllocFromHead(screen->heapId, width * height * 2));
        if (picture->entries == nullptr) {
            return false;
        }
        for (u32 row = 0; row < height; row++) {
            std::memcpy(picture->entries + row * width, block->entries + (y + row) * kPictureSourceWidth + x, width * 2);
        }
        picture->width = static_cast<u8>(width);
        picture->height = static_cast<u8>(height);
        return true;
    };
    bool whole = true;
    for (u32 button = 0; button < BATTLE_BAG_BUTTONS; button++) {
        const PictureSource *source = SourceOf(button);
        for (u32 state = 0; state < BATTLE_BAG_PICTURE_STATES; state++) {
            // Buttons without a disabled picture show the pressed one.
            const u32 from = state < source->states ? state : source->states - 1;
            // &= does not short-circuit, so one failed cut does not stop the rest from being
            // tried.
            whole &= cut(&screen->pictures[button][state], source->width, source->height, source->x[from],
                source->y[from]);
        }
    }
    for (u32 p = 0; p < BATTLE_BAG_POCKETS; p++) {
        for (u32 s = 0; s < 3; s++) {
            whole &= cut(&screen->pocketIcons[p][s], 4, 4, 20 + 4 * s, 47 + 4 * p);
        }
    }
    if (!whole) {
        BattleBag_Log(screen, "button pictures");
    }
}

// Fills layer 6 with its tiles and tilemap, cuts the pictures and loads the palettes. A missing
// archive is logged and leaves the pictures at width 0.
void LoadGraphics(BattleBagScreen *screen)
{
    BgConfig *config = screen->bgConfig;
    if (!Archive_Exists(BATTLE_BAG_GRAPHICS_ARCHIVE)) {
        BattleBag_Log(screen, "archive 77");
        return;
    }
    Graphics_LoadBgTiles(BATTLE_BAG_GRAPHICS_ARCHIVE, kTilesMember, config, kButtonLayer, 0, 0, 1, screen->heapId);
    Graphics_LoadBgTilemap(BATTLE_BAG_GRAPHICS_ARCHIVE, kTilemapMember, config, kButtonLayer, 0, 0, 1,
        screen->heapId);
    ScreenBlock *block = nullptr;
    void *file = Graphics_GetScreenData(BATTLE_BAG_GRAPHICS_ARCHIVE, kPicturesMember, 1, &block, screen->heapId);
    // The cut has to come before the free below, because block points into the loaded file.
    CutPictures(screen, file != nullptr ? block : nullptr);
    if (file != nullptr) {
        Heap_Free(file);
    }
    if (screen->paletteData != nullptr) {
        PaletteData_LoadFromArchive(screen->paletteData, BATTLE_BAG_GRAPHICS_ARCHIVE, kPaletteMember, screen->heapId,
            PALETTE_KIND_SUB_BG, kPaletteBytes, 0);
        if (Archive_Exists(ARCHIVE_ID_FONTS)) {
            // 32 bytes are one palette of 16 colours, and offset 15 * 16 puts it in palette 15,
            // which the message window uses.
            PaletteData_LoadFromArchive(screen->paletteData, ARCHIVE_ID_FONTS, kFontPaletteMember, screen->heapId,
                PALETTE_KIND_SUB_BG, 32, 15 * 16);
        }
    }
}

void HideIcons(BattleBagScreen *screen);

// Makes the cursor frame, the hand for automatic play and the cell data the icons share. Without a
// battle system or its sprite objects nothing is made, and frame and hand stay null.
void MakeSprites(BattleBagScreen *screen)
{
    BattleSystem *system = screen->args->system;
    if (system == nullptr || system->spriteSystem == nullptr || system->spriteManager == nullptr) {
        return;
    }
    CursorFrame_LoadGraphics(system->spriteSystem, system->spriteManager, screen->paletteData, screen->heapId,
        kFrameIds[0], kFrameIds[1], kFrameIds[2], kFrameIds[3]);
    screen->frame = CursorFrame_New(system->spriteSystem, system->spriteManager, screen->heapId, kFrameIds[0],
        kFrameIds[1], kFrameIds[2], kFrameIds[3], kSpritePriority, 0);
    // The hand exists only in automatic play, so BattleBag_ShowHand has to accept a null one.
    if (screen->args->autoPlay != 0) {
        PointingHand_LoadGraphics(system->spriteSystem, system->spriteManager, screen->heapId, screen->paletteData,
            kHandIds[0], kHandIds[1], kHandIds[2], kHandIds[3]);
        screen->hand = PointingHand_New(system->spriteSystem, system->spriteManager, screen->heapId, kHandIds[0],
            kHandIds[1], kHandIds[2], kHandIds[3], kSpritePriority, 0);
    }
    if (Archive_Exists(BATTLE_BAG_ICON_ARCHIVE)) {
        SpriteSystem_LoadCellBank(system->spriteSystem, system->spriteManager, BATTLE_BAG_ICON_ARCHIVE,
            kIconCellsMember, 0, kIconCellsId);
        SpriteSystem_LoadCellAnimBank(system->spriteSystem, system->spriteManager, BATTLE_BAG_ICON_ARCHIVE,
            kIconAnimsMember, 0, kIconCellsId);
    } else {
        // Bit 1 of logged makes ShowIcon return early; it is set here without writing a log line.
        screen->logged |= 2; // no icons at all
    }
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
}

void FreeSprites(BattleBagScreen *screen)
{
    BattleSystem *system = screen->args->system;
    if (system == nullptr || system->spriteManager == nullptr) {
        return;
    }
    // The icons go before the cell and animation banks their sprites were built from.
    HideIcons(screen);
    SpriteSystem_UnloadCellBank(system->spriteManager, kIconCellsId);
    SpriteSystem_UnloadCellAnimBank(system->spriteManager, kIconCellsId);
    if (screen->frame != nullptr) {
        CursorFrame_Delete(screen->frame);
        screen->frame = nullptr;
        CursorFrame_UnloadGraphics(system->spriteManager, kFrameIds[0], kFrameIds[1], kFrameIds[2], kFrameIds[3]);
    }
    if (screen->hand != nullptr) {
        PointingHand_Delete(screen->hand);
        screen->hand = nullptr;
        PointingHand_UnloadGraphics(system->spriteManager, kHandIds[0], kHandIds[1], kHandIds[2], kHandIds[3]);
    }
}

void FreePageWindows(BattleBagScreen *screen)
{
    if (screen->pageWindows == nullptr) {
        return;
    }
    Window_FreeArray(screen->pageWindows, screen->pageWindowCount);
    screen->pageWindows = nullptr;
    screen->pageWindowCount = 0;
}

// Replaces the last page's windows with the new page's, filled with colour 0. If the array cannot
// be allocated, pageWindowCount stays 0 and PageWindow then answers null for every index.
void MakePageWindows(BattleBagScreen *screen, u32 page)
{
    FreePageWindows(screen);
    const PageWindows &set = kPageWindows[page];
    screen->pageWindows = Window_NewArray(screen->heapId, set.count);
    if (screen->pageWindows == nullptr) {
        return;
    }
    screen->pageWindowCount = static_cast<u8>(set.count);
    for (u32 i = 0; i < set.count; i++) {
        Window_AddFromTemplate(screen->bgConfig, &screen->pageWindows[i], &set.templates[i]);
        Window_FillColor(&screen->pageWindows[i], 0);
    }
}

// Null for an index the current page does not have, which Print takes as nothing to draw.
Window *PageWindow(BattleBagScreen *screen, u32 index)
{
    return screen->pageWindows != nullptr && index < screen->pageWindowCount ? &screen->pageWindows[index] : nullptr;
}

// A bank entry (formatted through the template) into a window; nothing
// for a missing window, loader or entry.
void Print(BattleBagScreen *screen, Window *window, u32 message, u32 font, s32 x, u32 y, u32 colours, bool centred)
{
    if (window == nullptr || screen->messages == nullptr || screen->msgBuffer == nullptr) {
        return;
    }
    // An entry number past the end of the bank is logged rather than fetched.
    if (message >= MessageLoader_GetCount(screen->messages)) {
        BattleBag_Log(screen, "bank 2 entries");
        return;
    }
    String *raw = MessageLoader_GetNewString(screen->messages, message);
    if (raw == nullptr) {
        return;
    }
    StringTemplate_Format(screen->strTemplate, screen->msgBuffer, raw);
    String_Free(raw);
    if (centred) {
        const s32 width = Font_GetStringWidth(font, screen->msgBuffer, 0);
        // Window widths are in tiles: a 12-tile window is 96 pixels, so 60 pixels of text start at
        // 18. Text wider than the window starts at 0 instead of going negative.
        x = std::max<s32>(0, (Window_GetWidth(window) * 8 - width) / 2);
    }
    TextPrinter_AddWithColors(window, font, screen->msgBuffer, static_cast<u32>(x), y, TEXT_PRINTER_INSTANT_NO_COPY,
        colours, nullptr);
}

// The width of a message as Print would lay it out, 0 when it is missing.
s32 FormattedWidth(BattleBagScreen *screen, u32 message, u32 font)
{
    if (screen->messages == nullptr || screen->msgBuffer == nullptr
        || message >= MessageLoader_GetCount(screen->messages)) {
        return 0;
    }
    String *raw = MessageLoader_GetNewString(screen->messages, message);
    if (raw == nullptr) {
        return 0;
    }
    // Overwrites msgBuffer, so a width has to be taken before the text that is to stay there is
    // formatted.
    StringTemplate_Format(screen->strTemplate, screen->msgBuffer, raw);
    String_Free(raw);
    return static_cast<s32>(Font_GetStringWidth(font, screen->msgBuffer, 0));
}

// The item list's two sets share their places: only the set on screen
// is put.
void PutWindows(BattleBagScreen *screen)
{
    // With set A on screen (listSet 0) this skips windows 12 to 23, with set B 0 to 11. The title
    // and page windows, 24 and 25, are put either way.
    const u32 hidden = screen->listSet == 0 ? 12 : 0;
    for (u32 i = 0; i < screen->pageWindowCount; i++) {
        if (screen->page == BATTLE_BAG_PAGE_LIST && i >= hidden && i < hidden + 12) {
            continue;
        }
        Window_ScheduleCopyToVram(&screen->pageWindows[i]);
    }
}

// Windows 0 and 1 hold two lines, at y 8 and 24; windows 2 and 3 hold one. The last-used button
// gets its item's name only if there is such an item, and otherwise stays blank.
void DrawPocketTexts(BattleBagScreen *screen)
{
    Print(screen, PageWindow(screen, 0), 0, kButtonFont, 0, 8, kButtonColours, true);
    Print(screen, PageWindow(screen, 0), 1, kButtonFont, 0, 24, kButtonColours, true);
    Print(screen, PageWindow(screen, 1), 2, kButtonFont, 0, 8, kButtonColours, true);
    Print(screen, PageWindow(screen, 1), 3, kButtonFont, 0, 24, kButtonColours, true);
    Print(screen, PageWindow(screen, 2), 7, kButtonFont, 0, 8, kButtonColours, true);
    Print(screen, PageWindow(screen, 3), 6, kButtonFont, 0, 8, kButtonColours, true);
    if (screen->args->lastItem != 0) {
        StringTemplate_SetItemName(screen->strTemplate, 0, screen->args->lastItem);
        Print(screen, PageWindow(screen, 4), 8, kButtonFont, 0, 6, kButtonColours, false);
    }
}

// Writes the pocket's title, on two lines for the HP and cure pockets and on one for the others,
// and then the page indicator beside it.
void DrawListTitle(BattleBagScreen *screen)
{
    Window *title = PageWindow(screen, kListTitleWindow);
    switch (screen->pocket) {
    case BATTLE_BAG_HP_POCKET:
        Print(screen, title, 22, 0, 0, 4, kListColours, true);
        Print(screen, title, 23, 0, 0, 20, kListColours, true);
        break;
    case BATTLE_BAG_CURE_POCKET:
        Print(screen, title, 24, 0, 0, 4, kListColours, true);
        Print(screen, title, 25, 0, 0, 20, kListColours, true);
        break;
    default:
        Print(screen, title, screen->pocket == BATTLE_BAG_BALL_POCKET ? 26 : 27, 0, 0, 12, kListColours, true);
        break;
    }
    Window *number = PageWindow(screen, kListPageWindow);
    if (number == nullptr) {
        return;
    }
    // The separator centred, the page count after it and the page number
    // ending where it starts.
    const u32 p = screen->pocket;
    const s32 separator = FormattedWidth(screen, 28, 0);
    // The window is 4 tiles, 32 pixels. A separator 6 pixels wide starts at 13, so the page count
    // begins at 19 and the page number ends at 13.
    const s32 x = std::max<s32>(0, (Window_GetWidth(number) * 8 - separator) / 2);
    Print(screen, number, 28, 0, x, 4, kListColours, false);
    // lastPage and args->page count from 0, the display from 1.
    StringTemplate_SetNumber(screen->strTemplate, 0, screen->lastPage[p] + 1, 2, 0, 1);
    Print(screen, number, 29, 0, x + separator, 4, kListColours, false);
    StringTemplate_SetNumber(screen->strTemplate, 0, screen->args->page[p] + 1, 2, 0, 1);
    // The number must be set in the template first, as FormattedWidth measures the text with it
    // filled in. Print then formats the entry again, so the shared buffer holds the right text.
    Print(screen, number, 30, 0, std::max<s32>(0, x - FormattedWidth(screen, 30, 0)), 4, kListColours, false);
}

// Shows the item chosen on the list, found from the pocket's remembered page and slot: page 2,
// slot 3 is entry 2 * BATTLE_BAG_PAGE_SLOTS + 3. If the list has no such entry, the page's texts
// stay empty, the use button's label included.
void DrawItemTexts(BattleBagScreen *screen)
{
    BattleBagArgs *args = screen->args;
    const u32 p = screen->pocket;
    const u32 index = args->page[p] * BATTLE_BAG_PAGE_SLOTS + args->slot[p];
    if (p >= BATTLE_BAG_POCKETS || index >= screen->lists[p].count) {
        return;
    }
    const BattleBagEntry &entry = screen->lists[p].entries[index];
    StringTemplate_SetItemName(screen->strTemplate, 0, entry.item);
    Print(screen, PageWindow(screen, 0), 9, 0, 0, 0, kListColours, false);
    StringTemplate_SetNumber(screen->strTemplate, 0, entry.quantity, 3, 0, 1);
    Print(screen, PageWindow(screen, 1), 10, 0, 0, 0, kListColours, false);
    Window *description = PageWindow(screen, 2);
    String *text = String_New(kDescriptionLength + 1, screen->heapId);
    // The description goes into a string of its own and straight to the printer, without passing
    // through the template.
    if (description != nullptr && text != nullptr) {
        Item_LoadDescriptionInto(text, entry.item, screen->heapId);
        TextPrinter_AddWithColors(description, 0, text, 4, 0, TEXT_PRINTER_INSTANT_NO_COPY, kListColours, nullptr);
    }
    if (text != nullptr) {
        String_Free(text);
    }
    Print(screen, PageWindow(screen, 3), 31, kButtonFont, 0, 6, kButtonColours, true);
}

// Disabled buttons take palette 5 whatever their kind, which is what greys out those whose state 3
// reuses the pressed picture. Item buttons take the pocket's own palette, 8 for pocket 0 up to 11
// for pocket 3.
u8 PaletteOf(const BattleBagScreen *screen, u32 button, u32 state)
{
    if (state == 3) {
        return 5;
    }
    if (button < 4) {
        return 0;
    }
    if (button == 4) {
        return 3;
    }
    if (button == 15) {
        // The use button has the pocket's colour on the item page and palette 1 on the other
        // pages.
        return static_cast<u8>(screen->page == BATTLE_BAG_PAGE_ITEM ? screen->pocket + 8 : 1);
    }
    if (button >= 6 && button <= 11) {
        return static_cast<u8>(screen->pocket + 8);
    }
    return 2;
}

// Copies a picture into layer 6's tilemap buffer; the caller schedules the transfer to the screen.
// A negative palette keeps the palettes stored in the entries, as the pocket icons need.
void WritePicture(BattleBagScreen *screen, const BattleBagPicture &picture, u32 x, u32 y, s32 palette)
{
    if (picture.width == 0 || !Drawn(screen)) {
        return;
    }
    u16 entries[16 * 9];
    const u32 count = std::min<u32>(picture.width * picture.height, 16 * 9);
    for (u32 i = 0; i < count; i++) {
        // The top four bits of a tilemap entry are its palette, the rest tile number and flips:
        // 0x2045 with palette 5 becomes 0x5045.
        entries[i] = palette < 0 ? picture.entries[i]
                                 : static_cast<u16>((picture.entries[i] & 0x0FFF) | static_cast<u32>(palette) << 12);
    }
    Bg_WriteTilemapRect(screen->bgConfig, kButtonLayer, entries, static_cast<u8>(x), static_cast<u8>(y),
        picture.width, picture.height);
}

// Gives the resting state, 0 for enabled or 3 for disabled. The last-used button is disabled
// without a last item, an item button when its slot is empty.
u32 ButtonState(const BattleBagScreen *screen, u32 button)
{
    const BattleBagArgs *args = screen->args;
    const u32 p = screen->pocket;
    if (button == 4) {
        return args->lastItem == 0 ? 3 : 0;
    }
    if (button >= 6 && button <= 11) {
        return BattleBag_GetItem(screen->lists, p, args->page[p], button - 6) == 0 ? 3 : 0;
    }
    if (button == 12 || button == 13) {
        // A last page of 0 means a single page, so there is nothing to turn to.
        return screen->lastPage[p] == 0 ? 3 : 0;
    }
    return 0;
}

// Draws one button in one state: 0 at rest, 1 and 2 during a press, 3 disabled. Only the buffer
// changes, so callers must schedule the tilemap copy.
void DrawButton(BattleBagScreen *screen, u32 button, u32 state)
{
    WritePicture(screen, screen->pictures[button][state], kPlaces[button].x, kPlaces[button].y,
        PaletteOf(screen, button, state));
    if (button < BATTLE_BAG_POCKETS && state < 3) {
        // Written after the button, since it overwrites the button's middle: 6 tiles in, a 4-tile
        // icon is centred on a 16-tile button.
        WritePicture(screen, screen->pocketIcons[button][state], kPlaces[button].x + 6u, kPlaces[button].y, -1);
    }
}

// Draws the page's buttons in their resting states and schedules a single copy for them together.
// The numbers are bag-wide, unlike the page-local ones of the touch and cursor tables.
void DrawPageButtons(BattleBagScreen *screen, u32 page)
{
    static constexpr u8 kPocketButtons[] = { 0, 1, 2, 3, 4, 5 };
    static constexpr u8 kListButtons[] = { 6, 7, 8, 9, 10, 11, 12, 13, 14 };
    static constexpr u8 kItemButtons[] = { 15, 16 };
    const u8 *buttons = page == 0 ? kPocketButtons : page == 1 ? kListButtons : kItemButtons;
    const u32 count = page == 0 ? 6 : page == 1 ? 9 : 2;
    for (u32 i = 0; i < count; i++) {
        DrawButton(screen, buttons[i], ButtonState(screen, buttons[i]));
    }
    if (Drawn(screen)) {
        Bg_ScheduleTilemapCopy(screen->bgConfig, kButtonLayer);
    }
}

void SetCursorLayout(BattleBagScreen *screen, u32 page)
{
    if (screen->cursor == nullptr) {
        return;
    }
    ButtonCursor_SetLayout(screen->cursor, kPages[page].cursor, kPages[page].count);
    // Starts the cursor where the player left off: on the current pocket, on the remembered slot,
    // or on the item page's first button. Pockets and slots can serve as cursor positions because
    // their buttons come first in each table.
    const u32 start = page == 0 ? screen->pocket : page == 1 ? screen->args->slot[screen->pocket] : 0;
    ButtonCursor_MoveTo(screen->cursor, start);
}

// The windows of a button that its press moves.
void PressedWindows(BattleBagScreen *screen, u32 button, Window **out, u32 *count)
{
    *count = 0;
    // The pocket page's windows are numbered like its buttons, so button 4 moves window 4.
    if (button <= 4 && screen->page == BATTLE_BAG_PAGE_POCKETS) {
        out[(*count)++] = PageWindow(screen, button);
    } else if (button >= 6 && button <= 11 && screen->page == BATTLE_BAG_PAGE_LIST) {
        // Looks in the set on screen, not the hidden one that BattleBag_DrawItemList fills: button
        // 8 with set B shown gives 12 + 2 * 2, windows 16 and 17.
        const u32 base = (screen->listSet == 0 ? 0 : 12) + (button - 6) * 2;
        out[(*count)++] = PageWindow(screen, base);
        out[(*count)++] = PageWindow(screen, base + 1);
    } else if (button == 15 && screen->page == BATTLE_BAG_PAGE_ITEM) {
        out[(*count)++] = PageWindow(screen, 3);
    }
}

// The icon that moves with a pressed button: an item button's slot icon,
// or the last-used button's, the first one shown.
SpriteHandle *PressedIcon(BattleBagScreen *screen, u32 button)
{
    if (button >= 6 && button <= 11 && screen->page == BATTLE_BAG_PAGE_LIST) {
        return screen->icons[button - 6];
    }
    if (button == 4 && screen->page == BATTLE_BAG_PAGE_POCKETS) {
        for (SpriteHandle *icon : screen->icons) {
            if (icon != nullptr) {
                return icon;
            }
        }
    }
    return nullptr;
}

// The item icons: each its own character set and palette (archive 16),
// the cells and animations shared; made afresh for every page.
constexpr s16 kListIconPlaces[BATTLE_BAG_ICONS][2] = { { 44, 45 }, { 172, 45 }, { 44, 93 }, { 172, 93 }, { 44, 141 },
    { 172, 141 } };

// Deletes the sprites and unloads their characters and palettes. The two marks are tested apart,
// because a slot can have resources without a sprite when loading failed halfway. system is used
// only for slots ShowIcon has marked, which cannot happen without one.
void HideIcons(BattleBagScreen *screen)
{
    BattleSystem *system = screen->args->system;
    for (u32 n = 0; n < BATTLE_BAG_ICONS; n++) {
        if (screen->icons[n] != nullptr) {
            SpriteHandle_Delete(screen->icons[n]);
            screen->icons[n] = nullptr;
        }
        if (screen->iconShown[n] != 0) {
            SpriteSystem_UnloadChars(system->spriteManager, kIconCharsId + static_cast<s32>(n));
            SpriteSystem_UnloadPalette(system->spriteManager, kIconPaletteId + static_cast<s32>(n));
            screen->iconShown[n] = 0;
        }
    }
}

// Loads slot n's characters and palette and puts a sprite at (x, y). Item 0, a number past the
// item table, or an earlier icon failure draws nothing. The slot must be empty, as the resource
// ids are fixed per slot; PlaceIcons sees to this by calling HideIcons first.
void ShowIcon(BattleBagScreen *screen, u32 n, u32 item, s16 x, s16 y)
{
    BattleSystem *system = screen->args->system;
    if (item == 0 || item >= ITEM_COUNT || (screen->logged & 2) != 0) {
        return;
    }
    const s32 chars = kIconCharsId + static_cast<s32>(n), palette = kIconPaletteId + static_cast<s32>(n);
    bool loaded = SpriteSystem_LoadChars(system->spriteSystem, system->spriteManager, BATTLE_BAG_ICON_ARCHIVE,
        ItemTable_GetValue(item, ITEM_TABLE_ICON_MEMBER), 0, kSubVram, chars);
    // The earlier result is tested last, so the palette is loaded even when the characters failed.
    // With palette data present the load goes through it.
    loaded = (screen->paletteData != nullptr
                     ? SpriteSystem_LoadPaletteWithPaletteData(screen->paletteData, PALETTE_KIND_SUB_OBJ,
                           system->spriteSystem, system->spriteManager, BATTLE_BAG_ICON_ARCHIVE,
                           ItemTable_GetValue(item, ITEM_TABLE_ICON_PALETTE_MEMBER), 0, 1, kSubVram, palette)
                     : SpriteSystem_LoadPalette(system->spriteSystem, system->spriteManager, BATTLE_BAG_ICON_ARCHIVE,
                           ItemTable_GetValue(item, ITEM_TABLE_ICON_PALETTE_MEMBER), 0, 1, kSubVram, palette))
            >= 0
        && loaded;
    // Set before the failure test, so that HideIcons also unloads what a partial load left behind.
    screen->iconShown[n] = 1;
    if (!loaded) {
        BattleBag_Log(screen, "item icons");
        // One failure turns icons off until the screen is closed, so later pages do not retry.
        screen->logged |= 2;
        return;
    }
    SpriteHandleTemplate t {};
    t.priority = static_cast<s32>(kSpritePriority);
    t.screen = SPRITE_SCREEN_SUB;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = chars;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = palette;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = kIconCellsId;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = kIconCellsId;
    // The template has six resource slots; those after the animation bank are marked as unused.
    for (u32 type = SPRITE_RESOURCE_CELL_ANIM_BANK + 1; type < 6; type++) {
        t.resourceIds[type] = SPRITE_RESOURCE_NONE;
    }
    screen->icons[n] = SpriteSystem_AddSprite(system->spriteSystem, system->spriteManager, &t);
    if (screen->icons[n] != nullptr) {
        SpriteHandle_SetAnimation(screen->icons[n], 1);
        SpriteSystem_SetSpritePositionWithSubOffset(screen->icons[n]->sprite, x, y, BATTLE_MENU_SUB_OFFSET * FX_ONE);
    }
}

bool HasIconResources(const BattleBagScreen *screen)
{
    const BattleSystem *system = screen->args->system;
    return system != nullptr && system->spriteSystem != nullptr && system->spriteManager != nullptr && !system->undrawn;
}

// Clears the old icons and shows the page's own: the last-used item, one for each filled slot of
// the list page, or the chosen item. The slot number doubles as the button offset that PressedIcon
// relies on.
void PlaceIcons(BattleBagScreen *screen, u32 page)
{
    if (!HasIconResources(screen)) {
        return;
    }
    HideIcons(screen);
    const BattleBagArgs *args = screen->args;
    const u32 p = screen->pocket;
    if (page == BATTLE_BAG_PAGE_POCKETS) {
        ShowIcon(screen, 0, args->lastItem, 24, 178);
    } else if (page == BATTLE_BAG_PAGE_LIST) {
        for (u32 n = 0; n < BATTLE_BAG_ICONS; n++) {
            ShowIcon(screen, n, BattleBag_GetItem(screen->lists, p, args->page[p], n), kListIconPlaces[n][0],
                kListIconPlaces[n][1]);
        }
    } else {
        ShowIcon(screen, 0, BattleBag_CurrentItem(screen), 40, 44);
    }
}

} // namespace

// Bit 0 of logged lets only the first problem of a screen through, so a missing archive does not
// write a line for each piece that depends on it.
void BattleBag_Log(BattleBagScreen *screen, const char *what)
{
    if ((screen->logged & 1) == 0) {
        BattleScript_Log("battle bag: %s missing or short; left undrawn", what);
    }
    screen->logged |= 1;
}

// Sets up the layers and graphics only when the battle is drawn, but loads font, messages and
// strings either way. The layers have to exist before LoadGraphics and the windows use them.
void BattleBag_SetUpScreen(BattleBagScreen *screen)
{
    const bool undrawn = screen->args->system == nullptr || screen->args->system->undrawn;
    if (screen->bgConfig != nullptr && !undrawn) {
        // 64 x 64 entries of 2 bytes are 8,192 bytes, or four 2 KB screen blocks: 26 to 29. Layers
        // 4 and 5 take the next two, 30 and 31.
        InitLayer(screen->bgConfig, kButtonLayer, 8192, BG_SCREEN_SIZE_64x64, 26, 0, 1, 3);
        InitLayer(screen->bgConfig, kWindowLayer, 2048, BG_SCREEN_SIZE_32x32, 31, 4, 0, 1);
        InitLayer(screen->bgConfig, kMessageLayer, 2048, BG_SCREEN_SIZE_32x32, 30, 0, 0, 0);
        Bg_FillTiles(screen->bgConfig, kWindowLayer, 0, 1, 0);
        // Done before LoadGraphics, because layer 4 shares character base 0 with layer 6: a later
        // fill would wipe a button tile.
        Bg_FillTiles(screen->bgConfig, kMessageLayer, 0, 1, 0);
        LoadGraphics(screen);
        const u32 style = screen->args->system != nullptr ? BattleSystem_GetFrameStyle(screen->args->system) : 0;
        WindowFrame_LoadMessageBoxGraphics(screen->bgConfig, kMessageLayer, kMessageFrameTile, kMessageFramePalette,
            static_cast<u8>(style), screen->heapId);
        for (u32 layer : { kMessageLayer, kWindowLayer, kButtonLayer }) {
            Bg_ToggleLayer(layer, 1);
        }
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS) && !Font_IsLoaded(kButtonFont)) {
        Font_Load(kButtonFont, screen->heapId);
    }
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        screen->messages = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, BATTLE_BAG_MESSAGE_BANK, screen->heapId);
    }
    screen->strTemplate = StringTemplate_New(screen->heapId);
    screen->msgBuffer = String_New(kMessageCapacity, screen->heapId);
    if (screen->messages == nullptr) {
        BattleBag_Log(screen, "bank 2");
    }
    MakeSprites(screen);
}

// Gives back what the set-up and the pages made. Sprites and windows go first, while the layers
// and sprite manager they use still exist, and the tilemap buffers go last.
void BattleBag_FreeScreen(BattleBagScreen *screen)
{
    FreeSprites(screen);
    FreePageWindows(screen);
    if (Window_IsInUse(&screen->messageWindow)) {
        Window_Remove(&screen->messageWindow);
    }
    if (screen->messages != nullptr) {
        MessageLoader_Free(screen->messages);
    }
    if (screen->strTemplate != nullptr) {
        StringTemplate_Free(screen->strTemplate);
    }
    if (screen->msgBuffer != nullptr) {
        String_Free(screen->msgBuffer);
    }
    for (auto &states : screen->pictures) {
        for (BattleBagPicture &picture : states) {
            // width is the ownership mark: entries was allocated only where it is not 0.
            if (picture.width != 0) {
                Heap_Free(picture.entries);
            }
        }
    }
    for (auto &states : screen->pocketIcons) {
        for (BattleBagPicture &picture : states) {
            if (picture.width != 0) {
                Heap_Free(picture.entries);
            }
        }
    }
    if (Font_IsLoaded(kButtonFont)) {
        Font_Unload(kButtonFont);
    }
    const bool undrawn = screen->args->system == nullptr || screen->args->system->undrawn;
    if (screen->bgConfig != nullptr && !undrawn) {
        for (u32 layer = 0; layer < 3; layer++) {
            Bg_ToggleLayer(4 + layer, 0);
        }
        Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 0);
        for (u32 layer : { kMessageLayer, kWindowLayer, kButtonLayer }) {
            // Freeing layer 6's buffer also makes Drawn answer false from here on.
            if (Bg_GetTilemapBuffer(screen->bgConfig, layer) != nullptr) {
                Bg_FreeTilemapBuffer(screen->bgConfig, layer);
            }
        }
    }
}

// Switches to a page and rebuilds it: scroll, windows, texts, buttons, cursor, hand and icons. A
// number past the item page is ignored. pocket, args->page and args->slot must be set beforehand,
// since the texts, button states and icons are read from them. When undrawn, the cursor layout
// still changes, so input keeps working.
void BattleBag_ShowPage(BattleBagScreen *screen, u32 page)
{
    if (page > BATTLE_BAG_PAGE_ITEM) {
        return;
    }
    screen->page = static_cast<u8>(page);
    if (Drawn(screen)) {
        if (page == BATTLE_BAG_PAGE_ITEM) {
            // Colours the item page's two panels for the pocket. Rows 35 and 40 of the layer are
            // rows 3 and 8 on screen, as the page starts at row 32.
            Bg_SetTilemapRectPalette(screen->bgConfig, kButtonLayer, 2, 35, 28, 4, static_cast<u8>(screen->pocket + 8));
            Bg_SetTilemapRectPalette(screen->bgConfig, kButtonLayer, 2, 40, 28, 8, static_cast<u8>(screen->pocket + 8));
        }
        Bg_SetOffset(screen->bgConfig, kButtonLayer, BG_OP_SET_X, kPages[page].scrollX);
        Bg_SetOffset(screen->bgConfig, kButtonLayer, BG_OP_SET_Y, kPages[page].scrollY);
        // Both window layers are wiped first, or the last page's windows would show through where
        // the new page has none.
        Bg_ClearTilemap(screen->bgConfig, kMessageLayer);
        Bg_ClearTilemap(screen->bgConfig, kWindowLayer);
        MakePageWindows(screen, page);
        if (page == BATTLE_BAG_PAGE_POCKETS) {
            DrawPocketTexts(screen);
        } else if (page == BATTLE_BAG_PAGE_LIST) {
            // The list is drawn into the set off screen and then shown.
            screen->listSet ^= 1;
            BattleBag_DrawItemList(screen);
            DrawListTitle(screen);
        } else {
            DrawItemTexts(screen);
        }
        PutWindows(screen);
    }
    DrawPageButtons(screen, page);
    SetCursorLayout(screen, page);
    BattleBag_ShowHand(screen);
    PlaceIcons(screen, page);
}

// Fills the hidden set with the current page of the pocket and makes it the one on screen. It
// needs the list page's windows, hence the test of the count against that page's 26.
void BattleBag_DrawItemList(BattleBagScreen *screen)
{
    if (!Drawn(screen) || screen->pageWindowCount != kPageWindows[BATTLE_BAG_PAGE_LIST].count) {
        return;
    }
    // Clears rows 0 to 18, where the item slots lie. The title and page number start at rows 19
    // and 20 and stay.
    Bg_FillTilemapRect(screen->bgConfig, kWindowLayer, 0, 0, 0, 32, 19, 0);
    const u32 set = screen->listSet == 0 ? 12 : 0; // the hidden set
    const u32 p = screen->pocket;
    const BattleBagPocketList &list = screen->lists[p];
    for (u32 n = 0; n < BATTLE_BAG_PAGE_SLOTS; n++) {
        Window *name = PageWindow(screen, set + 2 * n);
        Window *count = PageWindow(screen, set + 2 * n + 1);
        Window_FillColor(name, 0);
        Window_FillColor(count, 0);
        // The same index as in DrawItemTexts. Past the end of the list the slot's windows are not
        // put, so the cleared tilemap leaves it blank.
        const u32 index = screen->args->page[p] * BATTLE_BAG_PAGE_SLOTS + n;
        if (index >= list.count) {
            continue;
        }
        if (list.entries[index].item != 0) {
            StringTemplate_SetItemName(screen->strTemplate, 0, list.entries[index].item);
            // Each slot has its own pair of entries: 9 and 10 for slot 0, 11 and 12 for slot 1,
            // and so on.
            Print(screen, name, 9 + 2 * n, kButtonFont, 0, 8, kButtonColours, true);
        }
        if (list.entries[index].quantity != 0) {
            StringTemplate_SetNumber(screen->strTemplate, 0, list.entries[index].quantity, 3, 0, 1);
            Print(screen, count, 10 + 2 * n, 0, 0, 4, kListColours, false);
        }
        Window_PutAndCopy(name);
        Window_PutAndCopy(count);
    }
    // Flipped only after drawing, so that PressedWindows and PutWindows now find the new set.
    screen->listSet ^= 1;
}

// Returns the button's place in the page's table, not the bag-wide number: the list's first item
// button is 0 here but 6 for BattleBag_StartPress.
s32 BattleBag_TouchedButton(const BattleBagScreen *screen)
{
    u32 x = 0, y = 0;
    if (Touch_GetPressedPosition(&x, &y) == 0) {
        return -1;
    }
    const PageLayout &layout = kPages[std::min<u32>(screen->page, 2)];
    for (u32 i = 0; i < layout.count; i++) {
        const TouchRect &r = layout.touch[i];
        // Bottom and right are exclusive: the list's first rectangle takes y 8 to 54 and x 0 to
        // 126.
        if (r.top <= y && y < r.bottom && r.left <= x && x < r.right) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

// Only records the press; BattleBag_StepPress does the drawing. Expects the bag-wide number and
// ignores anything past the last button.
void BattleBag_StartPress(BattleBagScreen *screen, u32 button)
{
    if (button >= BATTLE_BAG_BUTTONS) {
        return;
    }
    screen->pressButton = static_cast<u8>(button);
    screen->pressStep = 0;
    screen->pressFrame = 0;
    screen->pressRunning = 1;
}

// Call once per frame while a press runs. Three calls finish it, and further calls do nothing
// until the next BattleBag_StartPress.
void BattleBag_StepPress(BattleBagScreen *screen)
{
    if (screen->pressRunning == 0) {
        return;
    }
    // Picture states for the three steps. pressRunning is cleared on the third, which keeps the
    // index within this array.
    constexpr u8 kStates[3] = { 1, 2, 0 };
    const u32 frame = screen->pressFrame++;
    DrawButton(screen, screen->pressButton, kStates[frame]);
    if (Drawn(screen)) {
        Bg_ScheduleTilemapCopy(screen->bgConfig, kButtonLayer);
    }
    Window *windows[2];
    u32 count = 0;
    PressedWindows(screen, screen->pressButton, windows, &count);
    for (u32 i = 0; i < count; i++) {
        if (windows[i] != nullptr) {
            // Up 4, then down 2 twice, brings the text back to where it was. The icon below moves
            // by the same amounts, so label, icon and button stay together.
            Window_Scroll(windows[i], frame == 0 ? WINDOW_SCROLL_UP : WINDOW_SCROLL_DOWN, frame == 0 ? 4 : 2, 0);
            Window_ScheduleCopyToVram(windows[i]);
        }
    }
    if (SpriteHandle *icon = PressedIcon(screen, screen->pressButton); icon != nullptr) {
        SpriteHandle_Move(icon, 0, static_cast<s16>(frame == 0 ? -4 : 2));
    }
    if (frame >= 2) {
        screen->pressRunning = 0;
    }
}

bool BattleBag_IsPressShown(const BattleBagScreen *screen)
{
    // pressFrame is raised by each step, so this turns true with the second step, when the picture
    // for state 2 is drawn, and stays true until the next press starts.
    return screen->pressFrame >= 2;
}

// Starts printing a message in the framed window at the player's text speed and leaves the
// printer's id in screen->printer. The log line is written even when nothing is drawn.
void BattleBag_PrintMessage(BattleBagScreen *screen, u32 message)
{
    BattleScript_Log("battle bag: message %u of bank %u", message & 0xFFFF,
        message == BATTLE_BAG_TRAINER_MESSAGE ? kTrainerBank : BATTLE_BAG_MESSAGE_BANK);
    // Set first, so that on every early return the caller finds no printer to wait for.
    screen->printer = TEXT_PRINTER_NONE;
    if (!Drawn(screen)) {
        return;
    }
    // The window is added once and reused until the screen is freed.
    if (!Window_IsInUse(&screen->messageWindow)) {
        Window_AddFromTemplate(screen->bgConfig, &screen->messageWindow, &kMessageWindow);
    }
    WindowFrame_DrawMessageBox(&screen->messageWindow, 0, kMessageFrameTile, kMessageFramePalette);
    // Colour 15 is also the background in the text colours below, so the letters' cells match the
    // window.
    Window_FillColor(&screen->messageWindow, 15);
    String *raw = nullptr;
    if (message == BATTLE_BAG_TRAINER_MESSAGE) {
        // The trainer message's marker bit lies above the low 16 bits, so the mask leaves entry
        // 36. It comes from another bank than the one screen->messages holds.
        raw = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kTrainerBank, message & 0xFFFF, screen->heapId);
    } else if (screen->messages != nullptr && message < MessageLoader_GetCount(screen->messages)) {
        raw = MessageLoader_GetNewString(screen->messages, message);
    }
    if (raw == nullptr || screen->msgBuffer == nullptr) {
        BattleBag_Log(screen, "message entries");
        if (raw != nullptr) {
            String_Free(raw);
        }
        return;
    }
    StringTemplate_Format(screen->strTemplate, screen->msgBuffer, raw);
    String_Free(raw);
    const u32 speed = screen->args->system != nullptr ? BattleSystem_GetTextSpeed(screen->args->system) : 1;
    TextRender_SetCanSpeedUp(1);
    screen->printer = TextPrinter_AddWithColors(&screen->messageWindow, kMessageFont, screen->msgBuffer, 0, 0, speed,
        Colours(1, 2, 15), nullptr);
    Window_ScheduleCopyToVram(&screen->messageWindow);
}

// Takes frame and text off the screen but keeps the window for the next message; without a window
// it does nothing.
void BattleBag_ClearMessage(BattleBagScreen *screen)
{
    if (Window_IsInUse(&screen->messageWindow)) {
        WindowFrame_ClearMessageBox(&screen->messageWindow, 0);
        Window_ClearAndScheduleCopy(&screen->messageWindow);
    }
}

// Moves the hand to the current page's spot, so it has to run after screen->page is set.
void BattleBag_ShowHand(BattleBagScreen *screen)
{
    if (screen->hand == nullptr) {
        return;
    }
    if (screen->args->autoPlay == 0) {
        PointingHand_Hide(screen->hand);
        return;
    }
    const PageLayout &layout = kPages[screen->page];
    PointingHand_ShowAtWithOffset(screen->hand, layout.handX, layout.handY, BATTLE_MENU_SUB_OFFSET);
    PointingHand_SetTapDelay(screen->hand, kHandDelay);
}
