/*
 * Keeps the pictures and texts of the move buttons in a cache per battler and builds the move
 * screen from it. BattleMenu_UpdateMoveCache compares new move data with what the cache holds and
 * renders again what it finds stale. BattleMenu_BuildMoveScreen then turns the cached windows into
 * labels and the cached tiles into type icons, and loads each button's colours, so the cache has
 * to be updated for a battler before its screen is built. Empty move slots are blanked with tiles
 * from another tilemap and a saved palette row. The caches outlive a single screen and are
 * released by BattleMenu_FreeMoveCaches.
 */
#include "game/battle/menu/battle_menu.h"

#include "game/battle/battle_system.h"
#include "game/data/kinds/move_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/small_ui.h"
#include "game/system/window/type_icon.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_load.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/vram_location.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kTypes = 18;
constexpr u32 kMoveArchive = 9;
constexpr s32 kTypeNone = -1;
constexpr u32 kPpFormat = 937;
constexpr u32 kPpCaption = 938;
constexpr u32 kBackCaption = 929;
constexpr u32 kPpLength = 16;
constexpr u32 kFontName = 2;
constexpr u32 kFontPp = 0;
constexpr u8 kNameColours[3] = { 7, 8, 9 };
constexpr u8 kBackColours[3] = { 10, 11, 12 };
constexpr u32 kNamePalette = 3;
constexpr u32 kPpPalette = 4;
constexpr u32 kBackPalette = 2;
constexpr s32 kIconTiles = 20025;
constexpr s32 kIconPalettes = 20020;
constexpr s32 kIconCells = 20017;
constexpr u32 kIconPriority = 100;
constexpr u32 kBlankPalette = 14;
// The four buttons use background palette rows 8-11, one each, so a button can be recoloured
// without touching the others.
constexpr u32 kFirstButtonPalette = 8;

// Colours 0, 1 and 10-15 are every row's; 2-9 are the type's.
constexpr u16 kTypeColours[kTypes + 1][8] = {
    { 0x6AD7, 0x6675, 0x6233, 0x518F, 0x456D, 0x394C, 0x2D2A, 0x7319 },
    { 0x3ADF, 0x2A9F, 0x1A5F, 0x019C, 0x0159, 0x0514, 0x00CF, 0x473F },
    { 0x7EAF, 0x7E4A, 0x7DE6, 0x7140, 0x5D01, 0x48E2, 0x34C3, 0x7EF3 },
    { 0x7E1A, 0x7D7A, 0x7CDA, 0x7016, 0x6032, 0x4C4F, 0x3C8B, 0x7E7C },
    { 0x32DE, 0x229C, 0x123A, 0x01D8, 0x0195, 0x0131, 0x04ED, 0x3F1F },
    { 0x4276, 0x3635, 0x2E14, 0x1990, 0x154F, 0x150C, 0x10CA, 0x4ABA },
    { 0x373A, 0x26F9, 0x12B8, 0x0256, 0x01F2, 0x01AF, 0x054B, 0x3F7C },
    { 0x50D9, 0x48D5, 0x3CD2, 0x30EE, 0x30CD, 0x24AB, 0x20A9, 0x597A },
    { 0x6B9C, 0x6339, 0x5AD6, 0x4E52, 0x4210, 0x31AD, 0x256B, 0x6FBD },
    { 0x5A7A, 0x4E17, 0x45B5, 0x3D72, 0x3130, 0x28ED, 0x20CB, 0x66FB },
    { 0x3A3F, 0x299E, 0x18FD, 0x087C, 0x0C78, 0x1493, 0x1CAE, 0x469F },
    { 0x7792, 0x730C, 0x6A86, 0x6200, 0x51A0, 0x3D20, 0x28C1, 0x77B6 },
    { 0x23AF, 0x1B6C, 0x0F09, 0x02C6, 0x0666, 0x09E6, 0x0D86, 0x3BD5 },
    { 0x37BF, 0x2B9F, 0x1B3C, 0x02FA, 0x0297, 0x0214, 0x05B0, 0x4FDF },
    { 0x7DFF, 0x719F, 0x613E, 0x50FD, 0x48B9, 0x4474, 0x3C4F, 0x7EDF },
    { 0x7F94, 0x7B51, 0x770D, 0x72AA, 0x6229, 0x4DA9, 0x4588, 0x7FF7 },
    { 0x6DF2, 0x6DAF, 0x696D, 0x652A, 0x5CE8, 0x50A7, 0x4486, 0x7652 },
    { 0x3DD5, 0x35B2, 0x316F, 0x294C, 0x210B, 0x1CCB, 0x18AA, 0x4617 },
    { 0x49AD, 0x3D8C, 0x356A, 0x2929, 0x2108, 0x1CE7, 0x18C6, 0x51EF },
};
// Colours 10-15 of every row, copied in behind the type's eight.
constexpr u16 kSharedTail[6] = { 0x18C6, 0x0000, 0x318C, 0x375C, 0x57BE, 0x0000 };

struct Palettes {
    u16 rows[kTypes + 1][16];
};

// Joins the tables into full 16-colour rows at compile time, so that a row can be handed to the
// palette loader as it is. The extra last row serves moves without a type and differs from the
// others in colour 1 too.
constexpr Palettes MakePalettes()
{
    Palettes p {};
    for (u32 row = 0; row <= kTypes; row++) {
        p.rows[row][0] = 0x75CD;
        p.rows[row][1] = row == kTypes ? 0x7739 : 0x7FFF;
        for (u32 i = 0; i < 8; i++) {
            p.rows[row][2 + i] = kTypeColours[row][i];
        }
        for (u32 i = 0; i < 6; i++) {
            p.rows[row][10 + i] = kSharedTail[i];
        }
    }
    return p;
}

constexpr Palettes kPalettes = MakePalettes();

constexpr s16 kIconPlaces[4][2] = { { 32, 62 }, { 160, 62 }, { 32, 126 }, { 160, 126 } };
constexpr s16 kNamePlaces[4][2] = { { 64, 46 }, { 192, 46 }, { 64, 110 }, { 192, 110 } };
// The caption and the numbers stand on one line, with the numbers starting 17 pixels to the right
// of the caption.
constexpr s16 kCaptionX[4] = { 59, 187, 59, 187 };
constexpr s16 kNumbersX[4] = { 76, 204, 76, 204 };
constexpr s16 kPpY[4] = { 62, 62, 126, 126 };
// First and last row, then first and last column, all inclusive: the first button covers rows 3-9
// and columns 0-15.
constexpr BattleMenuTileRect kBlankRects[4] = { { 3, 9, 0, 15 }, { 3, 9, 16, 31 }, { 11, 17, 0, 15 },
    { 11, 17, 16, 31 } };
// Added to the tilemap entries of the matching rectangle when a button is blanked, so the two
// tables must keep the same order.
constexpr s16 kBlankOffsets[4] = { 559, 556, 553, 550 };

// A move past the move data has no type: the none palette and no icon.
s32 MoveType(u32 move)
{
    if (move == 0 || move >= MOVE_COUNT || !Archive_Exists(kMoveArchive)) {
        return kTypeNone;
    }
    return static_cast<s32>(MoveData_GetValue(move, MOVE_VALUE_TYPE));
}

u32 PackColours(const u8 colours[3])
{
    return static_cast<u32>(colours[0]) << 16 | static_cast<u32>(colours[1]) << 8 | colours[2];
}

bool HasPixels(const MoveButtonWindow &window)
{
    return window.window.pixels != nullptr;
}

// Replaces the window's contents with freshly printed text and notes its width. Empty text or a
// missing background leaves the window without pixels, which the rest of the code reads as "not
// rendered", so the next cache update tries again.
void Render(BattleMenu *menu, MoveButtonWindow *out, const String *text, u32 font, const u8 colours[3])
{
    BattleSystem *system = menu->system;
    const BattleMenuTextWidth width = BattleMenu_MeasureText(text, font);
    out->tiles = static_cast<u16>(width.tiles);
    out->pixels = static_cast<u16>(width.pixels);
    if (HasPixels(*out)) {
        // The old pixels are released before Window_Init resets the record, which would otherwise
        // lose track of them.
        Window_Remove(&out->window);
    }
    Window_Init(&out->window);
    if (system == nullptr || system->bgConfig == nullptr || width.tiles == 0) {
        return;
    }
    Window_AddOffscreen(system->bgConfig, &out->window, static_cast<u8>(width.tiles), 2, 0, 0);
    if (out->window.pixels != nullptr) {
        TextPrinter_AddWithColors(&out->window, font, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, PackColours(colours),
            nullptr);
    }
}

// 256 bytes of the type's icon characters; what the member lacks stays 0.
void LoadIconTiles(s32 type, u8 *out)
{
    std::memset(out, 0, BATTLE_MENU_ICON_TILES_SIZE);
    if (type < 0 || static_cast<u32>(type) >= kTypes || !Archive_Exists(TypeIcon_GetArchiveId())) {
        return;
    }
    CharacterData *chars = nullptr;
    void *file = Graphics_GetCharData(TypeIcon_GetArchiveId(), TypeIcon_GetCharMember(static_cast<u32>(type)), 1,
        &chars, BATTLE_HEAP);
    if (file == nullptr) {
        return;
    }
    if (chars != nullptr && chars->data != nullptr) {
        // At most one icon's worth is copied. It has to happen before the file is freed, because
        // the character data lies inside it.
        std::memcpy(out, chars->data, std::min<u32>(chars->size, BATTLE_MENU_ICON_TILES_SIZE));
    }
    Heap_Free(file);
}

void LoadButtonPalette(BattleMenu *menu, u32 slot, const u16 *colours)
{
    PaletteData *paletteData = menu->system != nullptr ? menu->system->paletteData : nullptr;
    if (paletteData == nullptr || PaletteData_GetUnfadedBuffer(paletteData, PALETTE_KIND_SUB_BG) == nullptr) {
        return;
    }
    // Slot 2 uses row 10, so its colours start at 160. The 32 bytes are one row of 16 colours.
    PaletteData_LoadBuffer(paletteData, colours, PALETTE_KIND_SUB_BG, (kFirstButtonPalette + slot) * 16, 32);
}

// Makes the type icon for one button and overwrites its characters with the cached tiles. A slot
// that still holds an icon is a failed check, so the screen must have been cleared. A type outside
// the table makes no icon.
void AddTypeIcon(BattleMenu *menu, u32 slot, s32 type, const u8 *tiles)
{
    BattleSystem *system = menu->system;
    if (menu->typeIcons[slot] != nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (system == nullptr || system->undrawn || system->spriteSystem == nullptr || system->spriteManager == nullptr
        || type < 0 || static_cast<u32>(type) >= kTypes) {
        return;
    }
    SpriteHandleTemplate t {};
    t.x = kIconPlaces[slot][0];
    t.y = kIconPlaces[slot][1];
    t.priority = kIconPriority;
    t.screen = SPRITE_SCREEN_SUB;
    // Each button has its own character id, 20025 to 20028, so the upload below changes one
    // button's picture and not another's.
    t.resourceIds[SPRITE_RESOURCE_CHARS] = kIconTiles + static_cast<s32>(slot);
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = kIconPalettes;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = kIconCells;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = kIconCells;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    t.vramTransfer = 1;
    SpriteHandle *icon = TypeIcon_NewSprite(system->spriteSystem, system->spriteManager, static_cast<u32>(type), &t);
    if (icon == nullptr) {
        return;
    }
    // Resources the data lacks make a handle without a sprite.
    if (icon->sprite == nullptr) {
        TypeIcon_DeleteSprite(icon);
        return;
    }
    // The template's place is relative to the screen. This sets it again with the lower screen's
    // offset, given in fixed point with 12 fraction bits.
    SpriteSystem_SetSpritePositionWithSubOffset(icon->sprite, kIconPlaces[slot][0], kIconPlaces[slot][1],
        BATTLE_MENU_SUB_OFFSET << 12);
    const ImageProxy *proxy = Sprite_GetImageProxy(icon->sprite);
    // The tiles are written to where this sprite's characters were placed in object memory, so
    // without such a place the upload is left out.
    if (proxy != nullptr && ImageProxy_HasVramLocation(proxy, VRAM_KIND_SUB_OBJ)) {
        GX_LoadSubObjChar(tiles, ImageProxy_GetVramLocation(proxy, VRAM_KIND_SUB_OBJ), BATTLE_MENU_ICON_TILES_SIZE);
    }
    menu->typeIcons[slot] = icon;
}

} // namespace

// Maps battler types onto the four caches: 0 and 1 stay as they are, 2-5 become 0-3, and anything
// higher falls back to 0. Types 0 and 2 therefore share a cache, as do 1 and 3. The creature icon
// slots use the same mapping.
u32 BattleMenu_GetMoveCacheIndex(u32 battlerType)
{
    if (battlerType < 2) {
        return battlerType;
    }
    return battlerType <= 5 ? battlerType - 2 : 0;
}

// Chooses the text colours by how much PP is left. None left always wins, even with a maximum of
// 0, and a full count comes next. Small maximums have rules of their own because quarters and
// halves of them would round too coarsely.
void BattleMenu_GetPpColours(u32 pp, u32 maxPp, u8 out[3])
{
    static constexpr u8 kFull[3] = { 1, 2, 0 };
    static constexpr u8 kHalf[3] = { 3, 4, 0 };
    static constexpr u8 kLow[3] = { 5, 6, 0 };
    static constexpr u8 kNone[3] = { 7, 8, 0 };
    const u8 *colours = kFull;
    if (pp == 0) {
        colours = kNone;
    } else if (pp == maxPp || maxPp <= 2) {
        // With a maximum of 2 or less, the last point is low unless it is also the maximum: 1 of 2
        // is low, 1 of 1 is full.
        colours = pp == 1 && pp != maxPp ? kLow : kFull;
    } else if (maxPp > 7) {
        // Whole-number division sets the limits. With a maximum of 15, up to 3 is low, 4-7 is half
        // and 8 or more is full.
        colours = pp <= maxPp / 4 ? kLow : (pp <= maxPp / 2 ? kHalf : kFull);
    } else if (pp == 1) {
        colours = kLow;
    } else if (pp == 2) {
        colours = kHalf;
    }
    std::memcpy(out, colours, 3);
}

// Accepts any number: one outside the types gets the extra last row. The result points at 16
// constant colours, which the caller must not free.
const u16 *MoveButton_GetTypePalette(s32 type)
{
    if (type < 0 || static_cast<u32>(type) >= kTypes) {
        return kPalettes.rows[kTypes];
    }
    return kPalettes.rows[type];
}

// Takes four moves, then their four PP, then their four maximums. The stored values are replaced
// only at the end of each round, so the comparisons before that see the previous state.
void BattleMenu_UpdateMoveCache(BattleMenu *menu, u32 battlerType, const u16 data[12])
{
    BattleSystem *system = menu->system;
    MoveButtonCache &cache = menu->moveCaches[BattleMenu_GetMoveCacheIndex(battlerType)];
    // Texts are rendered only where they can be shown.
    const bool names = system != nullptr && !system->undrawn && system->bgConfig != nullptr
        && Archive_Exists(ARCHIVE_ID_MESSAGES);
    String *format = system != nullptr && system->msgLoader != nullptr
        ? MessageLoader_GetNewString(system->msgLoader, kPpFormat)
        : nullptr;
    String *caption = system != nullptr && system->msgLoader != nullptr
        ? MessageLoader_GetNewString(system->msgLoader, kPpCaption)
        : nullptr;
    for (u32 i = 0; i < BATTLE_MENU_MOVES; i++) {
        const u16 m = data[i];
        const u16 p = data[4 + i];
        const u16 x = data[8 + i];
        // An emptied slot does not count as new, so its old icon tiles and name stay in the cache.
        // The screen builder hides them instead.
        const bool newMove = m != 0 && m != cache.moves[i];
        if (newMove && cache.iconTiles[i] != nullptr) {
            LoadIconTiles(MoveType(m), cache.iconTiles[i]);
        }
        if (!HasPixels(cache.nameWindows[i]) || newMove) {
            String *name = names && m < MOVE_COUNT ? MessageLoader_GetMoveName(m, BATTLE_HEAP) : nullptr;
            if (name != nullptr) {
                Render(menu, &cache.nameWindows[i], name, kFontName, kNameColours);
                String_Free(name);
            }
        }
        // Both flags are worked out before anything is printed, as Render changes the pixels they
        // test.
        const bool ppStale = !HasPixels(cache.ppWindows[i]) || m != cache.moves[i] || p != cache.pp[i];
        const bool captionStale = !HasPixels(cache.ppCaptionWindows[i]) || m != cache.moves[i] || p != cache.pp[i];
        if (!HasPixels(cache.ppWindows[i]) || !HasPixels(cache.ppCaptionWindows[i]) || m != 0 || m != cache.moves[i]
            || p != cache.pp[i] || x != cache.maxPp[i]) {
            u8 colours[3];
            BattleMenu_GetPpColours(p, x, colours);
            String *numbers = String_New(kPpLength, BATTLE_HEAP);
            // A non-null format string implies a battle system, so strTemplate can be read behind
            // that test.
            if (numbers != nullptr && format != nullptr && system->strTemplate != nullptr) {
                StringTemplate_SetNumber(system->strTemplate, 0, p, 2, 1, 1);
                StringTemplate_SetNumber(system->strTemplate, 1, x, 2, 1, 1);
                StringTemplate_Format(system->strTemplate, numbers, format);
                if (ppStale) {
                    Render(menu, &cache.ppWindows[i], numbers, kFontPp, colours);
                }
            }
            if (caption != nullptr && captionStale) {
                Render(menu, &cache.ppCaptionWindows[i], caption, kFontPp, colours);
            }
            if (numbers != nullptr) {
                String_Free(numbers);
            }
        }
        cache.moves[i] = m;
        cache.pp[i] = p;
        cache.maxPp[i] = x;
    }
    // The two strings serve all four slots, so they are freed only after the loop.
    for (String *string : { format, caption }) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
}

// Reads four moves from bytes 0-7, low byte first, and the battler type from byte 16. Names take
// label slots 0-3, the back caption 4, the PP captions 5-8 and the PP numbers 9-12. Labels are
// made from cached windows, so their colours were fixed when the cache was updated and the ones
// passed here are not read.
void BattleMenu_BuildMoveScreen(BattleMenu *menu, u32, u32)
{
    const u8 *params = menu->params;
    menu->screenBattlerType = params[16];
    const MoveButtonCache &cache = menu->moveCaches[BattleMenu_GetMoveCacheIndex(params[16])];
    u16 moves[BATTLE_MENU_MOVES];
    for (u32 i = 0; i < BATTLE_MENU_MOVES; i++) {
        moves[i] = static_cast<u16>(params[2 * i] | params[2 * i + 1] << 8);
    }
    for (u32 i = 0; i < BATTLE_MENU_MOVES; i++) {
        if (moves[i] != 0 && cache.iconTiles[i] != nullptr) {
            AddTypeIcon(menu, i, MoveType(moves[i]), cache.iconTiles[i]);
        }
    }
    for (u32 i = 0; i < BATTLE_MENU_MOVES; i++) {
        if (HasPixels(cache.nameWindows[i])) {
            BattleMenu_AddLabel(menu, i, nullptr, kFontName, kNameColours, kNamePalette, BATTLE_MENU_LABEL_PALETTE,
                kNamePlaces[i][0], kNamePlaces[i][1], 1, &cache.nameWindows[i]);
        }
        if (HasPixels(cache.ppWindows[i])) {
            BattleMenu_AddLabel(menu, 9 + i, nullptr, kFontPp, kNameColours, kPpPalette, BATTLE_MENU_LABEL_PALETTE,
                kNumbersX[i], kPpY[i], 0, &cache.ppWindows[i]);
        }
        if (HasPixels(cache.ppCaptionWindows[i])) {
            BattleMenu_AddLabel(menu, 5 + i, nullptr, kFontPp, kNameColours, kPpPalette, BATTLE_MENU_LABEL_PALETTE,
                kCaptionX[i], kPpY[i], 0, &cache.ppCaptionWindows[i]);
        }
    }
    BattleSystem *system = menu->system;
    if (system != nullptr && system->msgLoader != nullptr) {
        if (String *back = MessageLoader_GetNewString(system->msgLoader, kBackCaption); back != nullptr) {
            BattleMenu_AddLabel(menu, 4, back, kFontName, kBackColours, kBackPalette, BATTLE_MENU_LABEL_PALETTE, 128,
                178, 1, nullptr);
            String_Free(back);
        }
    }
    for (u32 i = 0; i < BATTLE_MENU_MOVES; i++) {
        if (moves[i] == 0) {
            // The first empty slot blanks itself and all later ones, which is why the loop stops.
            // With two moves, slots 0 and 1 get their type colours and slots 2 and 3 are blanked.
            // This takes the moves to be packed at the front.
            BattleMenu_BlankMoveSlots(menu, i);
            break;
        }
        LoadButtonPalette(menu, i, MoveButton_GetTypePalette(MoveType(moves[i])));
    }
    for (u32 i = 0; i < BATTLE_MENU_MOVES; i++) {
        if (moves[i] == 0) {
            // An empty slot can still have cached windows from an earlier move or update, and
            // labels were made from those above, so they are hidden here.
            BattleMenu_SetLabelShown(menu, i, 0);
            BattleMenu_SetLabelShown(menu, 5 + i, 0);
            BattleMenu_SetLabelShown(menu, 9 + i, 0);
        }
    }
}

// Releases the icon buffers as well as the windows. BattleMenu_UpdateMoveCache does not allocate
// the buffers, so after this no icon tiles are loaded until something else provides them.
void BattleMenu_FreeMoveCaches(BattleMenu *menu)
{
    for (MoveButtonCache &cache : menu->moveCaches) {
        for (u32 i = 0; i < BATTLE_MENU_MOVES; i++) {
            if (cache.iconTiles[i] != nullptr) {
                Heap_Free(cache.iconTiles[i]);
                cache.iconTiles[i] = nullptr;
            }
            for (MoveButtonWindow *window : { &cache.nameWindows[i], &cache.ppWindows[i], &cache.ppCaptionWindows[i] }) {
                if (HasPixels(*window)) {
                    Window_Remove(&window->window);
                }
            }
        }
    }
}

// Redraws a rectangle of the first menu layer from one of the stored tilemaps, adding
// offsets[step] to each entry. Since it reads the stored map and not the layer, repeated calls do
// not add up, and an offset of 0 restores the plain drawing. A rectangle past row or column 31 is
// ignored entirely.
void BattleMenu_SetTiles(BattleMenu *menu, const s16 *offsets, const BattleMenuTileRect *rect, u32 tilemap, u32 step)
{
    BgConfig *config = menu->system != nullptr ? menu->system->bgConfig : nullptr;
    if (config == nullptr || tilemap >= BATTLE_MENU_TILEMAPS || menu->tilemaps[tilemap] == nullptr
        || rect->lastRow > 31 || rect->lastColumn > 31) {
        return;
    }
    auto *layer = static_cast<u16 *>(Bg_GetTilemapBuffer(config, BATTLE_MENU_FIRST_LAYER));
    if (layer == nullptr) {
        return;
    }
    const auto *source = reinterpret_cast<const u16 *>(menu->tilemaps[tilemap]);
    for (u32 row = rect->firstRow; row <= rect->lastRow; row++) {
        for (u32 column = rect->firstColumn; column <= rect->lastColumn; column++) {
            // Rows are 32 entries wide, so row 3, column 16 is entry 112.
            const u32 at = row * 32 + column;
            if (at < BATTLE_MENU_TILEMAP_SIZE / 2) {
                layer[at] = static_cast<u16>(source[at] + offsets[step]);
            }
        }
    }
    Bg_ScheduleTilemapCopy(config, BATTLE_MENU_FIRST_LAYER);
}

// Blanks the buttons from first up to the last one. A value of 4 or more does nothing.
void BattleMenu_BlankMoveSlots(BattleMenu *menu, u32 first)
{
    for (u32 slot = first; slot < BATTLE_MENU_MOVES; slot++) {
        // The address of the slot's own offset is passed with step 0, so each button reads exactly
        // one entry of the table.
        BattleMenu_SetTiles(menu, &kBlankOffsets[slot], &kBlankRects[slot], 3, 0);
        if (menu->savedPalette != nullptr) {
            // Row 14 of the saved palette, from colour 224, replaces the button's type colours.
            // Without a saved palette the row keeps what it had.
            LoadButtonPalette(menu, slot, menu->savedPalette + kBlankPalette * 16);
        }
    }
}
