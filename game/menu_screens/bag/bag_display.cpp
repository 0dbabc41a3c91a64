// The bag's screens: the layers of both engines, archive 13's graphics and
// palettes, the windows, the twelve sprites, the list rows through the
// list menu's callbacks, the description panel (item icon or a machine's
// move data), the pocket strip and sliding names, the dial's icons and
// centre button, and the V-blank work.
#include "game/menu_screens/bag/bag_app.h"

#include "g2d_resource/g2d_records.h"
#include "game/data/goods/treat_case.h"
#include "game/data/items/item.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/move_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/list_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/type_icon.h"
#include "game/system/window/window_frame.h"
#include "fs/fs_file.h"
#include "fx/fx_types.h"
#include "game/system/records/trainer_info.h"
#include "game/system/window/small_ui.h"
#include "gx/gx_vram.h"
#include "os/os_irq.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr u32 kArchive = BAG_GRAPHICS_ARCHIVE;
constexpr u32 kArrowArchive = 62;
constexpr u32 kMoveArchive = 9;
constexpr u32 kHeap = BAG_APP_HEAP;
constexpr u32 kDescriptionBank = 391;
constexpr u16 kStandardFrameTile = 1015;
constexpr u8 kStandardFramePalette = 14;
constexpr u16 kMessageFrameTile = 985;
constexpr u8 kMessagePalette = 12;
constexpr u32 kFontPaletteRow = 11;
// Letter colour in bits 16 and up, shadow in bits 8 to 15, background in the low byte. The row
// callback hands the list menu the same numbers, so that a row's label and its quantity match.
constexpr u32 kListColours = 1u << 16 | 2u << 8 | 0u;
constexpr u32 kMovingColours = 8u << 16 | 9u << 8 | 0u;
constexpr u32 kPanelColours = 15u << 16 | 14u << 8 | 0u;
constexpr u32 kFirstHiddenMachine = 420;
// Tilemap entries for the 5 x 5 block that BagApp_SetTmPanel writes, row by row. The plain version
// below has one row, which is repeated five times.
constexpr u16 kFramedPanel[5][5] = {
    { 0x1077, 0x1078, 0x1078, 0x1079, 0x1026 },
    { 0x1010, 0x1011, 0x1011, 0x1012, 0x1013 },
    { 0x1014, 0x1001, 0x1001, 0x1001, 0x1034 },
    { 0x1014, 0x1001, 0x1001, 0x1001, 0x1034 },
    { 0x1030, 0x1031, 0x1031, 0x1032, 0x1033 },
};
constexpr u16 kPlainPanelRow[5] = { 0x1026, 0x1002, 0x1002, 0x1002, 0x1002 };
constexpr u32 kCursorSounds[3] = { 1740, 1741, 1742 };
constexpr u32 kPressSound = 1508;

// Entry numbers in the message bank held by app->texts. Those printed through PrintNumber take
// their number from template slot 0.
enum Text : u32 {
    kNoValue = 24,
    kQuantity = 37,
    kQuantitySign = 38,
    kCloseRow = 41,
    kCloseDescription = 94,
    kTypeLabel = 86,
    kPowerLabel = 87,
    kAccuracyLabel = 88,
    kCategoryLabel = 89,
    kPpValue = 90,
    kValue = 91,
    kMoveLabel = 98,
    kTreatLabel = 108,
    kTreatValue = 109,
};

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 1, 0 };
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 12, 0x20000, 0x4000, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_32K };
// Room for exactly what BagApp_InitSprites loads: ten character sets, six palettes, nine cell
// banks and nine animation banks. The category icon borrows the type icon's palette and cells, and
// four sets share the cursor palette. A new set needs a larger number here.
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 10, 6, 9, 9, 0, 0 };

struct LayerRow {
    u8 layer;
    u8 type;
    u8 colorMode;
    u8 screenBase;
    u8 charBase;
    u8 priority;
    u16 bufferSize;
};
// The windows layer and the list layer use the same character base, so the tile ranges of their
// windows and frames must not overlap even though the layers differ.
constexpr LayerRow kLayers[] = {
    { BAG_LAYER_WINDOWS, BG_TYPE_TEXT, 0, 31, 4, 0, 2048 },
    { BAG_LAYER_PANEL, BG_TYPE_TEXT, 0, 30, 0, 1, 2048 },
    { BAG_LAYER_LIST, BG_TYPE_TEXT, 0, 29, 4, 2, 2048 },
    { BAG_LAYER_BACKGROUND, BG_TYPE_TEXT, 0, 28, 0, 3, 2048 },
    { BAG_LAYER_DIAL_ICONS, BG_TYPE_TEXT, 0, 31, 4, 0, 2048 },
    { BAG_LAYER_DIAL_BACKGROUND, BG_TYPE_TEXT, 0, 30, 2, 1, 2048 },
    { BAG_LAYER_DIAL, BG_TYPE_AFFINE, 1, 29, 0, 2, 1024 },
};
// The layers that kLayers sets up, by number. A layer added there also belongs here and in the
// copy loop of BagApp_LoadGraphics.
constexpr u8 kFreeOrder[] = { 7, 5, 4, 3, 2, 1, 0 };

// Sprite resource ids: characters by sprite, the shared palettes and banks.
enum Resource : s32 {
    kPictureSet = 0,
    kPocketCursorSet = 1,
    kListCursorSet = 2,
    kMoveCursorSet = 3,
    kArrowSet = 4,
    kTouchSet = 5,
    kIconSet = 6,
    kCountArrowSet = 7,
    kTypeSet = 8,
    kCategorySet = 9,
    // Shares its number with kPocketCursorSet without a clash: palettes are looked up apart from
    // characters, and the pocket cursor's set is loaded without a palette of its own.
    kCursorPalette = 1,
};

// Asked before a member is loaded, so that a missing archive or a stub of a member costs a picture
// and not the whole screen. The order matters: the archive is known to exist before its members
// are counted, and the index is known to be in range before the size is read.
bool Readable(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) >= 8;
}

// A first byte of 0x10 is the header of the console's LZ77 format. The member is read here without
// a check, so callers ask Readable first.
int Compression(u32 archive, u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, archive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

void LoadTiles(BgConfig *config, u32 member, u32 layer)
{
    if (Readable(kArchive, member)) {
        Graphics_LoadBgTiles(kArchive, member, config, layer, 0, 0, Compression(kArchive, member), kHeap);
    }
}

void LoadTilemap(BgConfig *config, u32 member, u32 layer)
{
    if (Readable(kArchive, member)) {
        Graphics_LoadBgTilemap(kArchive, member, config, layer, 0, 0, Compression(kArchive, member), kHeap);
    }
}

// The offset is a byte offset in the target palette; the source is read from its start. A row of
// 16 colours is 32 bytes, so row 13 is at 13 * 32.
void LoadColours(u32 member, u32 target, u32 offset, u32 size)
{
    if (Readable(kArchive, member)) {
        Graphics_LoadPaletteWithSrcOffset(kArchive, member, target, 0, offset, size, kHeap);
    }
}

// A bitmap member kept as character data; null when it cannot be had.
void *LoadBitmap(u32 member, CharacterData **out)
{
    *out = nullptr;
    if (!Readable(kArchive, member)) {
        return nullptr;
    }
    void *file = Graphics_GetCharData(kArchive, member, Compression(kArchive, member), out, kHeap);
    // The file can load and still hold no usable character data. It is freed here, so a caller
    // sees either both pointers or neither.
    if (file != nullptr && (*out == nullptr || (*out)->data == nullptr)) {
        Heap_Free(file);
        *out = nullptr;
        return nullptr;
    }
    // The caller owns the file and frees it; *out points into it and must not outlive it.
    return file;
}

// Blit w x h from (sx, sy) of a bitmap, clipped to the bitmap.
void BlitFrom(Window *window, const CharacterData *bitmap, u32 sx, u32 sy, u32 w, u32 h, u32 x, u32 y)
{
    if (bitmap == nullptr || !Window_IsInUse(window)) {
        return;
    }
    const u32 width = bitmap->width * 8u;
    const u32 height = bitmap->height * 8u;
    // A rectangle that reaches past the bitmap is not drawn at all; nothing is trimmed. The size
    // test counts two pixels to a byte, so a 64 x 16 bitmap needs 512 bytes.
    if (sx + w > width || sy + h > height || bitmap->size < width * height / 2) {
        return;
    }
    Window_BlitBitmapRect(window, bitmap->data, static_cast<u16>(sx), static_cast<u16>(sy), static_cast<u16>(width),
        static_cast<u16>(height), static_cast<u16>(x), static_cast<u16>(y), static_cast<u16>(w), static_cast<u16>(h));
}

// The list menus have to be made with the app as their user data, since the callbacks have no
// other way to reach it.
BagApp *AppOf(ListMenu *menu)
{
    return menu != nullptr ? static_cast<BagApp *>(menu->menuTemplate.userData) : nullptr;
}

SpriteHandle *SpriteOf(BagApp *app, u32 sprite)
{
    return sprite < BAG_SPRITE_COUNT ? app->sprites[sprite] : nullptr;
}

// Gives 0 when there is no current pocket or the value lies outside its item rows. The sign is
// tested before the cast, which would turn a negative row into a huge index.
u16 ItemOfRow(BagApp *app, intptr_t value)
{
    const BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (entry == nullptr || value < 0 || static_cast<u32>(value) >= BagApp_CountItemRows(entry->slots, entry->pocket)) {
        return 0;
    }
    return entry->slots[value].item;
}

void PrintText(BagApp *app, Window *window, u32 entry, u32 x, u32 y, u32 colours)
{
    if (app->texts == nullptr || !Window_IsInUse(window)) {
        return;
    }
    String *text = MessageLoader_GetNewString(app->texts, entry);
    if (text != nullptr) {
        TextPrinter_AddWithColors(window, 0, text, x, y, 0xFF, colours, nullptr);
        // The string was made for this call alone, so it is freed once printed.
        String_Free(text);
    }
}

// The bag's text with a number in slot 0, printed ending at x when right.
void PrintNumber(BagApp *app, Window *window, u32 entry, u32 value, u32 digits, u32 fill, u32 x, u32 y, u32 colours,
    bool right)
{
    if (app->work == nullptr || app->texts == nullptr || !Window_IsInUse(window)) {
        return;
    }
    // The number goes into slot 0 and BagApp_FormatText leaves the result in app->work. That
    // buffer is shared, so whatever text it held before this call is lost.
    StringTemplate_SetNumber(app->words, 0, static_cast<s32>(value), digits, fill, 1);
    BagApp_FormatText(app, entry);
    u32 at = x;
    if (right) {
        const u32 width = Font_GetStringWidthNoSpacing(0, app->work);
        // With x = 134 a text 18 pixels wide starts at 116. One as wide as x or wider starts at 0,
        // because the unsigned difference would otherwise wrap.
        at = width < x ? x - width : 0;
    }
    TextPrinter_AddWithColors(window, 0, app->work, at, y, 0xFF, colours, nullptr);
}

// The number ends at x = 134 whatever its digits, just inside the 136 pixel wide list window. The
// sign keeps a fixed place, 6 pixels further right in the machine pocket.
void PrintQuantity(BagApp *app, u16 quantity, u32 y, bool moving)
{
    const u32 colours = moving ? kMovingColours : kListColours;
    const u32 pocket = BagApp_CurrentPocketId(app);
    PrintText(app, &app->listWindow, kQuantitySign, pocket == BAG_POCKET_MACHINES ? 115 : 109, y, colours);
    PrintNumber(app, &app->listWindow, kQuantity, quantity, 3, NUMBER_FILL_LEFT_ALIGN, 134, y, colours, true);
}

void PrintCloseRow(BagApp *app, u32 y)
{
    // Clears the row over the window's full 17 tiles first, so that nothing drawn there earlier
    // shows round the text.
    Window_FillRectWithColor(&app->listWindow, 0, 0, static_cast<u16>(y), 136, 16);
    PrintText(app, &app->listWindow, kCloseRow, 0, y, kListColours);
}

// One id serves both the cell bank and its animation bank, as LoadSet files them under the same
// number. The result is null on failure, and users of app->sprites test for that, so a sprite that
// is missing simply does not appear.
SpriteHandle *AddSprite(BagApp *app, s32 chars, s32 palette, s32 cells, s16 x, s16 y, u16 animation, s32 screen,
    s32 priority)
{
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.sequence = animation;
    t.priority = priority;
    t.screen = screen;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = chars;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = palette;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = cells;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = cells;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = SPRITE_RESOURCE_NONE;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = SPRITE_RESOURCE_NONE;
    SpriteHandle *handle = SpriteSystem_AddSprite(app->spriteSystem, app->spriteManager, &t);
    // A handle without a sprite behind it would pass the later null tests and then be used, so it
    // is dropped here.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        // An animation number the loaded bank does not have falls back to the first.
        if (animation >= SpriteHandle_GetAnimationCount(handle)) {
            SpriteHandle_SetAnimation(handle, 0);
        }
        if (screen == SPRITE_SCREEN_SUB) {
            // The lower screen's sprites live 192 pixels, one screen height, below the upper
            // screen's. The same offset is given to the renderer in BagApp_InitSprites, and the
            // two must agree.
            SpriteSystem_SetSpritePositionWithSubOffset(handle->sprite, x, y, 192 * FX_ONE);
        }
    }
    return handle;
}

// Characters, palette (count palettes; -1 none), cells and animations of
// one set in archive.
bool LoadSet(BagApp *app, u32 archive, s32 id, u32 chars, s32 palette, u32 paletteCount, u32 cells, u32 anims,
    s32 screen)
{
    // The three members are checked before anything is loaded, so a set with a missing member
    // takes up no resources.
    for (u32 member : { chars, cells, anims }) {
        if (!Readable(archive, member)) {
            return false;
        }
    }
    SpriteSystem *system = app->spriteSystem;
    SpriteManager *manager = app->spriteManager;
    bool loaded = SpriteSystem_LoadChars(system, manager, archive, chars, Compression(archive, chars), screen, id);
    // A negative palette means that the set uses one loaded under another id. A palette that
    // cannot be read makes the result false but does not stop the cells from loading.
    if (palette >= 0) {
        loaded = Readable(archive, static_cast<u32>(palette))
            && SpriteSystem_LoadPalette(system, manager, archive, static_cast<u32>(palette), 0,
                   static_cast<s32>(paletteCount), screen, id)
                >= 0
            && loaded;
    }
    // The earlier result is tested last on purpose: the banks are loaded even when the characters
    // or the palette failed, and only the return value tells the caller not to make the sprite.
    return SpriteSystem_LoadCellBank(system, manager, archive, cells, Compression(archive, cells), id)
        && SpriteSystem_LoadCellAnimBank(system, manager, archive, anims, Compression(archive, anims), id) && loaded;
}

void DrawIconBlock(BagApp *app, u16 first, u8 size, u8 palette, u8 tileX, u8 tileY)
{
    // Holds 6 x 6 entries, the centre button's size, which is the largest size this can take.
    u16 block[36];
    for (u32 row = 0; row < size; row++) {
        for (u32 column = 0; column < size; column++) {
            // The sheet is 30 tiles wide, so the next row of an icon is 30 tiles on. With first =
            // 200 and palette 2, row 1 and column 2 give tile 232 and the entry 0x20E8.
            block[row * size + column] = static_cast<u16>((first + row * 30 + column) | palette << 12);
        }
    }
    Bg_WriteTilemapRect(app->config, BAG_LAYER_DIAL_ICONS, block, tileX, tileY, size, size);
    Bg_ScheduleTilemapCopy(app->config, BAG_LAYER_DIAL_ICONS);
}

void PrintPocketName(BagApp *app, u32 index, s32 centre)
{
    if (index >= app->pocketCount || app->pocketNames[app->args->pockets[index].pocket] == nullptr) {
        return;
    }
    String *name = app->pocketNames[app->args->pockets[index].pocket];
    const s32 x = centre - static_cast<s32>(Font_GetStringWidthNoSpacing(0, name)) / 2;
    // A name whose left edge would fall outside the window is left out whole, since the printer
    // takes an unsigned x.
    if (x >= 0) {
        TextPrinter_AddWithColors(&app->pocketWindow, 0, name, static_cast<u32>(x), 2, 0xFF, kListColours, nullptr);
    }
}

// The move's record, zeroed when the move data is missing (a missing file
// would stop at the cartridge dialog).
MoveData MoveRecord(u32 move)
{
    // With a zeroed record the move panel shows the no-value text for power and accuracy.
    MoveData data {};
    if (!Archive_Exists(kMoveArchive) || !MoveData_Load(move, &data)) {
        data = MoveData {};
    }
    return data;
}

} // namespace

// Runs before the other display functions. If the configuration cannot be had, app->config stays
// null, and the functions that draw on the layers test for that and do nothing.
void BagApp_InitBgLayers(BagApp *app)
{
    Display_SetVramBanks(&kBanks);
    app->config = Bg_NewConfig(kHeap);
    if (app->config == nullptr) {
        return;
    }
    Bg_SetGraphicsModes(&kModes);
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        t.bufferSize = row.bufferSize;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.colorMode = row.colorMode;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(app->config, row.layer, &t, row.type);
        Bg_ClearTilemap(app->config, row.layer);
    }
    // 32 bytes are one 16-colour tile. Tile 0 is blanked for the cleared tilemaps to show, which
    // is why the first window's tiles start at 1.
    Bg_ClearTilesRange(BAG_LAYER_WINDOWS, 32, 0, kHeap);
    Bg_ClearTilesRange(BAG_LAYER_DIAL_ICONS, 32, 0, kHeap);
    // Puts the rotation centre on the dial's middle, so that BagApp_SetDialAngle needs to change
    // only the angle.
    Bg_ScheduleSetAffineCentre(app->config, BAG_LAYER_DIAL, BG_OP_SET_X_CENTRE, BAG_DIAL_CENTRE_X);
    Bg_ScheduleSetAffineCentre(app->config, BAG_LAYER_DIAL, BG_OP_SET_Y_CENTRE, BAG_DIAL_CENTRE_Y);
}

// Needs the layers from BagApp_InitBgLayers and the pocket list, which decides the dial icons.
// Palettes come in layers of their own: whole files first, then the rows that replace parts of
// them.
void BagApp_LoadGraphics(BagApp *app)
{
    BgConfig *config = app->config;
    if (config == nullptr) {
        return;
    }
    LoadTiles(config, 11, BAG_LAYER_PANEL);
    LoadTilemap(config, 14, BAG_LAYER_PANEL);
    LoadTilemap(config, 13, BAG_LAYER_BACKGROUND);
    LoadColours(12, GRAPHICS_PALETTE_MAIN_BG, 0, 512);
    // Replaces row 13 of the 512 bytes loaded just before, so it has to come second. The pocket
    // strip's window uses this row.
    LoadColours(22, GRAPHICS_PALETTE_MAIN_BG, 13 * 32, 32);
    LoadTiles(config, 15, BAG_LAYER_DIAL_BACKGROUND);
    LoadTilemap(config, 17, BAG_LAYER_DIAL_BACKGROUND);
    LoadColours(16, GRAPHICS_PALETTE_SUB_BG, 0, 512);
    // Replaces rows 2 and 3 in the same way; the pocket icons are drawn with row 2 and the centre
    // button with row 3.
    LoadColours(18, GRAPHICS_PALETTE_SUB_BG, 2 * 32, 64);
    LoadTiles(config, 19, BAG_LAYER_DIAL_ICONS);
    // Remembered for BagApp_DialPixelSet, which cannot test pixels of icons that were not loaded.
    app->dialDrawn = Readable(kArchive, 19) ? 1 : 0;
    LoadTiles(config, 32, BAG_LAYER_DIAL);
    LoadTilemap(config, 33, BAG_LAYER_DIAL);
    // Both bitmaps stay in memory as long as the screen does, because strip icons and row marks
    // are cut from them at each redraw. BagApp_FreeDisplay gives them back.
    app->stripIconFile = LoadBitmap(21, &app->stripIcons);
    app->markFile = LoadBitmap(38, &app->marks);
    // Rows 11, 12 and 14 are filled after the 512 byte palette file, which would overwrite them if
    // it came later.
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kFontPaletteRow * 32u, kHeap);
    WindowFrame_LoadGraphics(config, BAG_LAYER_WINDOWS, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    WindowFrame_LoadMessageBoxGraphics(config, BAG_LAYER_WINDOWS, kMessageFrameTile, kMessagePalette,
        app->options != nullptr ? Options_GetFrame(app->options) : 0, kHeap);
    for (u32 layer : { 0u, 1u, 2u, 3u, 4u, 5u, 7u }) {
        Bg_CopyTilemapToVram(config, layer);
    }
    BagApp_DrawCentreButton(app, 0);
    // With a single pocket there is nothing to switch to, so the dial shows no pocket icons.
    if (app->pocketCount > 1) {
        for (u32 i = 0; i < app->pocketCount; i++) {
            BagApp_DrawDialIcon(app, i, 0);
        }
    }
    // The layers are switched on only after their tiles, palettes and tilemaps have been loaded.
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
        | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ);
}

void BagApp_AddWindows(BagApp *app)
{
    BgConfig *config = app->config;
    if (config == nullptr) {
        return;
    }
    struct Place {
        Window *window;
        u8 layer;
        u8 left;
        u8 top;
        u8 width;
        u8 height;
        u8 palette;
        u16 baseTile;
    };
    const bool berries = BagApp_CurrentPocketId(app) == BAG_POCKET_BERRIES;
    // The base tiles run on without gaps: the list takes 17 x 18 = 306 tiles from 1, so the
    // description starts at 307, its 192 tiles lead to 499, and so on up to 794. A window that
    // grows must push the later ones along, staying below the treat window at 903 and the frames
    // at 985 and 1015.
    const Place places[] = {
        { &app->listWindow, BAG_LAYER_LIST, 14, 0, 17, 18, 3, 1 },
        { &app->descriptionWindow, BAG_LAYER_WINDOWS, 0, 18, 32, 6, 3, 307 },
        { &app->pocketWindow, BAG_LAYER_LIST, 0, 13, 36, 3, 3, 499 },
        { &app->promptWindow, BAG_LAYER_WINDOWS, 6, 19, static_cast<u8>(berries ? 13 : 14), 4, 11, 607 },
        { &app->stripWindow, BAG_LAYER_WINDOWS, 0, 11, 12, 2, 13, 663 },
        { &app->messageWindow, BAG_LAYER_WINDOWS, 2, 19, 27, 4, 11, 687 },
    };
    for (const Place &p : places) {
        Window_Init(p.window);
        Window_Add(config, p.window, p.layer, p.left, p.top, p.width, p.height, p.palette, p.baseTile);
        Window_FillColor(p.window, 0);
    }
    // Only columns 12-23 of the names' first two rows are on the screen.
    if (Window_IsInUse(&app->pocketWindow)) {
        // The name window is 36 tiles wide, more than the screen, which leaves room for names to
        // slide in from either side. Its tilemap is therefore written by hand: row 1, column 0
        // shows tile 499 + 36 + 12 = 547 in palette 3.
        u16 names[24];
        for (u32 row = 0; row < 2; row++) {
            for (u32 column = 0; column < 12; column++) {
                names[row * 12 + column] = static_cast<u16>((499 + row * 36 + 12 + column) | 3 << 12);
            }
        }
        Bg_WriteTilemapRect(config, BAG_LAYER_LIST, names, 0, 13, 12, 2);
    }
    // The prompt and message windows lie over the description's rows on the same layer, so their
    // tilemaps are not written here; doing so would cover the description.
    Window_WriteTilemap(&app->listWindow);
    Window_WriteTilemap(&app->descriptionWindow);
    Window_WriteTilemap(&app->stripWindow);
    Bg_ScheduleTilemapCopy(config, BAG_LAYER_LIST);
    Bg_ScheduleTilemapCopy(config, BAG_LAYER_WINDOWS);
    app->numberFont = NumberFont_New(1, 2, 0, kHeap);
}

// Builds the sprite system and then one sprite for each set that loaded. On an early return the
// sprites stay null and the rest of the screen works without them. The pocket list and the current
// entry must already be set, as they decide the picture and the cursor's place.
void BagApp_InitSprites(BagApp *app)
{
    // Member 20 is the palette shared by the cursors and arrows; without it or the default
    // animation file no sprites are made at all.
    if (app->config == nullptr || !Readable(kArchive, 20) || !FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return;
    }
    app->spriteSystem = SpriteSystem_New(kHeap);
    if (app->spriteSystem == nullptr) {
        return;
    }
    VramTransfer_Init(32, kHeap);
    SpriteSystem_InitRendering(app->spriteSystem, &kRendering, &kChars, 32);
    app->spriteManager = SpriteSystem_NewManager(app->spriteSystem);
    if (app->spriteManager == nullptr) {
        SpriteSystem_Free(app->spriteSystem);
        // A non-null spriteSystem stands for a working manager and a running transfer queue as
        // well. BagApp_FreeDisplay relies on that, so a failure here undoes both.
        app->spriteSystem = nullptr;
        VramTransfer_Free();
        return;
    }
    SpriteSystem_InitSpriteList(app->spriteSystem, app->spriteManager, BAG_SPRITE_COUNT);
    SpriteSystem_InitResources(app->spriteSystem, app->spriteManager, kCapacities);
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(app->spriteSystem), 0, 192 * FX_ONE);
    const bool female = app->trainerInfo != nullptr && TrainerInfo_GetGender(app->trainerInfo) != 0;
    constexpr s32 main = SPRITE_SCREEN_MAIN;
    const bool picture = LoadSet(app, kArchive, kPictureSet, female ? 6 : 2, female ? 7 : 3, 1, 1, 0, main);
    SpriteSystem *system = app->spriteSystem;
    SpriteManager *manager = app->spriteManager;
    // Two palettes are loaded under one id, and BagApp_SetCursorPalette chooses between them. The
    // four sets that follow pass -1 and count as loaded only if this succeeded.
    const bool cursorPalette = SpriteSystem_LoadPalette(system, manager, kArchive, 20, 0, 2, main, kCursorPalette) >= 0;
    const bool pocketCursor = LoadSet(app, kArchive, kPocketCursorSet, 25, -1, 0, 24, 23, main) && cursorPalette;
    const bool listCursor = LoadSet(app, kArchive, kListCursorSet, 28, -1, 0, 27, 26, main) && cursorPalette;
    const bool moveCursor = LoadSet(app, kArchive, kMoveCursorSet, 31, -1, 0, 30, 29, main) && cursorPalette;
    const bool arrows = LoadSet(app, kArchive, kArrowSet, 10, -1, 0, 9, 8, main) && cursorPalette;
    const bool touch = LoadSet(app, kArchive, kTouchSet, 36, 37, 1, 35, 34, SPRITE_SCREEN_SUB);
    // Item 0's icon only fills the places under kIconSet; BagApp_SetItemIcon later replaces the
    // characters and the palette there.
    const bool icon = LoadSet(app, ITEM_ICON_ARCHIVE, kIconSet, ItemTable_GetValue(0, ITEM_TABLE_ICON_MEMBER),
        static_cast<s32>(ItemTable_GetValue(0, ITEM_TABLE_ICON_PALETTE_MEMBER)), 1, ItemIcon_GetCellMemberIndex(),
        ItemIcon_GetAnimMemberIndex(), main);
    const bool countArrows = LoadSet(app, kArrowArchive, kCountArrowSet, 4, 10, 2, 5, 6, main);
    // The archives are checked first and the chain stops at the first failure, so the two move
    // sprites are made together or not at all.
    const bool moveIcons = Archive_Exists(TypeIcon_GetArchiveId()) && Archive_Exists(CategoryIcon_GetArchiveId())
        && TypeIcon_LoadChars(system, manager, main, 0, kTypeSet)
        && TypeIcon_LoadPalettes(system, manager, main, kTypeSet) >= 0
        && TypeIcon_LoadCellAndAnim(system, manager, kTypeSet, kTypeSet)
        && CategoryIcon_LoadChars(system, manager, main, 0, kCategorySet);
    const s32 pocket = static_cast<s32>(BagApp_CurrentPocketId(app));
    // Screen and strip coordinates agree because the strip window starts at column 0; 6 pixels are
    // added to the icon's left edge for the cursor sprite.
    const s16 cursorX = static_cast<s16>(BagApp_PocketStripX(app->pocketCount, app->args->currentEntry) + 6);
    if (picture) {
        // The pocket id doubles as the animation number; the same id plus 8 is the one played when
        // the list cursor moves.
        app->sprites[BAG_SPRITE_PICTURE] = AddSprite(app, kPictureSet, kPictureSet, kPictureSet, 48, 50,
            static_cast<u16>(pocket), main, 1);
        if (app->sprites[BAG_SPRITE_PICTURE] != nullptr) {
            SpriteHandle_SetAffineMode(app->sprites[BAG_SPRITE_PICTURE], 2);
            SpriteHandle_SetAffineScale(app->sprites[BAG_SPRITE_PICTURE], 1.0f, 1.0f);
        }
    }
    if (pocketCursor) {
        app->sprites[BAG_SPRITE_POCKET_CURSOR]
            = AddSprite(app, kPocketCursorSet, kCursorPalette, kPocketCursorSet, cursorX, 97, 0, main, 0);
    }
    if (arrows) {
        app->sprites[BAG_SPRITE_LEFT_ARROW] = AddSprite(app, kArrowSet, kCursorPalette, kArrowSet, 2, 96, 1, main, 0);
        app->sprites[BAG_SPRITE_RIGHT_ARROW] = AddSprite(app, kArrowSet, kCursorPalette, kArrowSet, 98, 96, 0, main, 0);
    }
    if (listCursor) {
        app->sprites[BAG_SPRITE_LIST_CURSOR]
            = AddSprite(app, kListCursorSet, kCursorPalette, kListCursorSet, 177, 8, 0, main, 0);
    }
    if (moveCursor) {
        app->sprites[BAG_SPRITE_MOVE_CURSOR]
            = AddSprite(app, kMoveCursorSet, kCursorPalette, kMoveCursorSet, 177, 0, 0, main, 0);
    }
    if (touch) {
        app->sprites[BAG_SPRITE_TOUCH_EFFECT]
            = AddSprite(app, kTouchSet, kTouchSet, kTouchSet, 0, 0, 0, SPRITE_SCREEN_SUB, 0);
    }
    if (icon) {
        app->sprites[BAG_SPRITE_ITEM_ICON] = AddSprite(app, kIconSet, kIconSet, kIconSet, 22, 172, 0, main, 0);
    }
    if (countArrows) {
        app->sprites[BAG_SPRITE_COUNT_UP]
            = AddSprite(app, kCountArrowSet, kCountArrowSet, kCountArrowSet, 220, 156, 0, main, 0);
        app->sprites[BAG_SPRITE_COUNT_DOWN]
            = AddSprite(app, kCountArrowSet, kCountArrowSet, kCountArrowSet, 220, 180, 1, main, 0);
    }
    if (moveIcons) {
        app->sprites[BAG_SPRITE_MOVE_TYPE] = AddSprite(app, kTypeSet, kTypeSet, kTypeSet, 64, 152, 0, main, 0);
        app->sprites[BAG_SPRITE_MOVE_CATEGORY]
            = AddSprite(app, kCategorySet, kTypeSet, kTypeSet, 168, 152, 0, main, 0);
    }
    for (u32 hidden : { BAG_SPRITE_MOVE_CURSOR, BAG_SPRITE_TOUCH_EFFECT, BAG_SPRITE_COUNT_UP, BAG_SPRITE_COUNT_DOWN,
             BAG_SPRITE_MOVE_TYPE, BAG_SPRITE_MOVE_CATEGORY }) {
        BagApp_ShowSprite(app, hidden, false);
    }
    const u8 mode = app->args->mode;
    if (mode == BAG_SCREEN_MODE_MIXER || mode == BAG_SCREEN_MODE_MIXER_VARIANT) {
        BagApp_ShowSprite(app, BAG_SPRITE_POCKET_CURSOR, false);
    }
    if (app->pocketCount <= 1) {
        BagApp_ShowSprite(app, BAG_SPRITE_LEFT_ARROW, false);
        BagApp_ShowSprite(app, BAG_SPRITE_RIGHT_ARROW, false);
    }
    // Automatic animation is turned off because BagApp_TickSprites advances each sprite itself,
    // once a call.
    for (SpriteHandle *handle : app->sprites) {
        if (handle != nullptr) {
            SpriteHandle_SetAutoAnimate(handle, 0);
        }
    }
    BagApp_SetCursorPalette(app, 1);
}

// Takes things down in reverse order of use: sprites before their manager, the manager before the
// system, windows and tilemap buffers before the configuration they belong to. Pointers are
// cleared on the way, so parts that were not set up or are already gone are passed over.
void BagApp_FreeDisplay(BagApp *app)
{
    for (SpriteHandle *&handle : app->sprites) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
    }
    if (app->spriteSystem != nullptr) {
        SpriteSystem_FreeManager(app->spriteSystem, app->spriteManager);
        SpriteSystem_Free(app->spriteSystem);
        app->spriteSystem = nullptr;
        app->spriteManager = nullptr;
        VramTransfer_Free();
    }
    // Includes the menu, count, money and treat windows, which are opened on demand and may still
    // be open when the screen closes.
    for (Window *window : { &app->listWindow, &app->descriptionWindow, &app->pocketWindow, &app->promptWindow,
             &app->stripWindow, &app->messageWindow, &app->menuWindow, &app->countWindow, &app->moneyWindow,
             &app->treatWindow }) {
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
    }
    if (app->config != nullptr) {
        for (u8 layer : kFreeOrder) {
            Bg_ToggleLayer(layer, 0);
            Bg_FreeTilemapBuffer(app->config, layer);
        }
        Heap_Free(app->config);
        app->config = nullptr;
    }
    if (app->stripIconFile != nullptr) {
        Heap_Free(app->stripIconFile);
        app->stripIconFile = nullptr;
    }
    if (app->markFile != nullptr) {
        Heap_Free(app->markFile);
        app->markFile = nullptr;
    }
    // These pointed into the two files freed above.
    app->stripIcons = nullptr;
    app->marks = nullptr;
    if (app->numberFont != nullptr) {
        NumberFont_Free(app->numberFont);
        app->numberFont = nullptr;
    }
}

void BagApp_OnListCursorMove(ListMenu *menu, intptr_t value, u8 onCreate)
{
    BagApp *app = AppOf(menu);
    if (app == nullptr) {
        return;
    }
    // When the list is first built the cursor has not really moved, so there is no sound and no
    // picture animation, but the description and icon below are still set.
    if (onCreate == 0) {
        // Steps through the three sounds in turn, so that quick scrolling does not repeat one
        // effect.
        Sound_PlayEffect(kCursorSounds[app->cursorSound % 3]);
        app->cursorSound = static_cast<u8>((app->cursorSound + 1) % 3);
        SpriteHandle *picture = SpriteOf(app, BAG_SPRITE_PICTURE);
        // A dial drag can change rows faster than the animation plays. Restarting it each time
        // would hold it at its first frame, so during a drag a running animation is left to
        // finish.
        if (picture != nullptr && !(app->dial.dragging != 0 && SpriteHandle_IsAnimating(picture))) {
            BagApp_SetPictureAnimation(app, BagApp_CurrentPocketId(app) + 8);
        }
    }
    // While an item is being moved, the panel keeps the description and icon it already has and
    // does not follow the cursor.
    if (app->moving != 0) {
        return;
    }
    if (value == BAG_ROW_CLOSE) {
        BagApp_PrintDescription(app, -1);
        BagApp_SetItemIcon(app, ITEM_CLOSE_ICON);
    } else if (value >= 0) {
        const u16 item = ItemOfRow(app, value);
        BagApp_PrintDescription(app, item);
        BagApp_SetItemIcon(app, item);
    }
}

// Called for each row the list menu prints. It chooses the colours for the row's label and adds
// what the label does not hold: numbers, marks and quantities, depending on the pocket.
void BagApp_OnListPrintItem(ListMenu *menu, intptr_t value, u8 y)
{
    BagApp *app = AppOf(menu);
    if (app == nullptr) {
        return;
    }
    const bool moving = app->moving != 0 && value >= 0 && value == app->moveValue;
    // Colours 8 and 9 mark the row being moved. They are set for ordinary rows too, because the
    // menu keeps its last values and the next row would otherwise inherit them.
    menu->altLetterColor = moving ? 8 : 1;
    menu->altBackgroundColor = 0;
    menu->altShadowColor = moving ? 9 : 2;
    menu->useAltSettings = 1;
    const u32 pocket = BagApp_CurrentPocketId(app);
    if (value == BAG_ROW_CLOSE) {
        if (pocket == BAG_POCKET_MACHINES || pocket == BAG_POCKET_BERRIES) {
            PrintCloseRow(app, y);
        }
        return;
    }
    const BagPocketEntry *entry = BagApp_CurrentEntry(app);
    // The value indexes the slots directly, so a row beyond the pocket's items must stop here.
    if (value < 0 || entry == nullptr || static_cast<u32>(value) >= BagApp_CountItemRows(entry->slots, entry->pocket)) {
        return;
    }
    const BagSlot &slot = entry->slots[value];
    switch (pocket) {
    case BAG_POCKET_KEY_ITEMS:
        // Key items show no quantity, only the mark on the one that is registered. That mark is
        // the left 40 pixels of the bitmap; the 24 to its right are the hidden machines'.
        if (app->bag != nullptr && slot.item == Bag_GetRegisteredItem(app->bag)) {
            BlitFrom(&app->listWindow, app->marks, 0, 0, 40, 16, 96, y);
        }
        return;
    case BAG_POCKET_MACHINES:
        if (slot.item >= kFirstHiddenMachine) {
            if (app->numberFont != nullptr) {
                // Item 420 gives number 1 and item 427 gives 8. The remainder keeps the value to
                // the two digits there is room for.
                NumberFont_DrawNumber(app->numberFont, (slot.item - 419u) % 100, 2, NUMBER_FILL_SPACES,
                    &app->listWindow, 16, y + 5u);
            }
            BlitFrom(&app->listWindow, app->marks, 40, 0, 24, 16, 0, y);
            // Hidden machines return before the quantity is printed; other machines go on to it.
            return;
        }
        if (app->numberFont != nullptr) {
            // Item 328 gives 1 and item 419 gives 92. An item below the range gives 0, since the
            // unsigned subtraction would wrap.
            NumberFont_DrawSymbolAndNumber(app->numberFont, 2, slot.item >= 328 ? (slot.item - 327u) % 100 : 0, 2,
                NUMBER_FILL_ZEROS, &app->listWindow, 0, y + 5u);
        }
        break;
    case BAG_POCKET_BERRIES:
        if (app->numberFont != nullptr) {
            // Counts from 0: item 148 gives 0 and item 149 gives 1.
            NumberFont_DrawSymbolAndNumber(app->numberFont, 2, slot.item >= 148 ? (slot.item - 148u) % 100 : 0, 2,
                NUMBER_FILL_ZEROS, &app->listWindow, 0, y + 5u);
        }
        break;
    default:
        break;
    }
    PrintQuantity(app, BagApp_SlotQuantity(slot), y, moving);
}

// A negative item asks for the close row's text. An item number of ITEM_COUNT or more finds no
// text and leaves the panel empty, as the window is cleared first.
void BagApp_PrintDescription(BagApp *app, s32 item)
{
    Window *window = &app->descriptionWindow;
    if (!Window_IsInUse(window)) {
        return;
    }
    Window_FillColor(window, 0);
    String *text = nullptr;
    if (item < 0) {
        text = app->texts != nullptr ? MessageLoader_GetNewString(app->texts, kCloseDescription) : nullptr;
    } else if (static_cast<u32>(item) < ITEM_COUNT) {
        text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kDescriptionBank, static_cast<u32>(item), kHeap);
    }
    if (text != nullptr) {
        // The text starts 40 pixels in, clear of the five tile columns that hold the item icon.
        TextPrinter_AddWithColors(window, 0, text, 40, 0, 0xFF, kPanelColours, nullptr);
        String_Free(text);
    }
    // While holdDescription is set, the text is drawn in memory only, and the screen keeps the old
    // picture until the window is copied by other means.
    if (app->holdDescription == 0) {
        Window_ScheduleCopyToVram(window);
    }
}

void BagApp_SetItemIcon(BagApp *app, u32 item)
{
    if (SpriteOf(app, BAG_SPRITE_ITEM_ICON) == nullptr || (item >= ITEM_COUNT && item != ITEM_CLOSE_ICON)) {
        return;
    }
    const u32 chars = ItemTable_GetValue(item, ITEM_TABLE_ICON_MEMBER);
    const u32 palette = ItemTable_GetValue(item, ITEM_TABLE_ICON_PALETTE_MEMBER);
    // Both members are checked before either is replaced, so the icon does not end up with another
    // item's colours. If one is missing, the previous icon stays.
    if (Readable(ITEM_ICON_ARCHIVE, chars) && Readable(ITEM_ICON_ARCHIVE, palette)) {
        SpriteSystem_ReplaceChars(app->spriteSystem, app->spriteManager, ITEM_ICON_ARCHIVE, chars,
            Compression(ITEM_ICON_ARCHIVE, chars), kIconSet);
        SpriteSystem_ReplacePalette(app->spriteSystem, app->spriteManager, ITEM_ICON_ARCHIVE, palette, 0, kIconSet);
    }
}

void BagApp_ShowTreatCount(BagApp *app)
{
    Window *window = &app->treatWindow;
    if (app->config == nullptr || app->args->save == nullptr) {
        return;
    }
    // The window is made on the first call and kept, so later calls only redraw the count.
    if (!Window_IsInUse(window)) {
        Window_Init(window);
        // The 11 x 4 window takes tiles 903 to 946, between the message window's tiles and the
        // message frame at 985.
        Window_Add(app->config, window, BAG_LAYER_WINDOWS, 1, 12, 11, 4, 3, 903);
    }
    if (!Window_IsInUse(window)) {
        return;
    }
    WindowFrame_DrawStandard(window, 0, kStandardFrameTile, kStandardFramePalette);
    Window_FillColor(window, 15);
    const TreatCase *treats = SaveData_GetTreatCase(app->args->save);
    PrintText(app, window, kTreatLabel, 0, 0, kListColours);
    // Without a treat case the count shown is 0.
    PrintNumber(app, window, kTreatValue, treats != nullptr ? TreatCase_CountTreats(treats) : 0, 3,
        NUMBER_FILL_SPACES, 88, 16, kListColours, true);
    Window_ScheduleCopyToVram(window);
}

// Draws over the item description in the same window, so BagApp_PrintDescription has to run again
// to bring the text back. Unlike that function it schedules the copy whatever holdDescription
// says.
void BagApp_PrintTmMoveData(BagApp *app, u16 item)
{
    Window *window = &app->descriptionWindow;
    if (!Window_IsInUse(window)) {
        return;
    }
    const MoveData data = MoveRecord(Item_GetTmMove(item));
    Window_FillColor(window, 0);
    PrintText(app, window, kMoveLabel, 0, 0, kPanelColours);
    PrintText(app, window, kTypeLabel, 0, 16, kPanelColours);
    PrintText(app, window, kCategoryLabel, 96, 0, kPanelColours);
    PrintText(app, window, kPowerLabel, 96, 16, kPanelColours);
    PrintText(app, window, kAccuracyLabel, 96, 32, kPanelColours);
    // No PP-ups: the base PP.
    PrintNumber(app, window, kPpValue, MoveData_GetRecordField(&data, MOVE_VALUE_PP), 2, NUMBER_FILL_SPACES, 48, 16,
        kPanelColours, false);
    const u32 power = MoveData_GetRecordField(&data, MOVE_VALUE_POWER);
    // A power of 0 or 1 is shown as the no-value text, while for accuracy only 0 is.
    if (power > 1) {
        PrintNumber(app, window, kValue, power, 3, NUMBER_FILL_LEFT_ALIGN, 160, 16, kPanelColours, false);
    } else {
        PrintText(app, window, kNoValue, 160, 16, kPanelColours);
    }
    const u32 accuracy = MoveData_GetRecordField(&data, MOVE_VALUE_ACCURACY);
    if (accuracy != 0) {
        PrintNumber(app, window, kValue, accuracy, 3, NUMBER_FILL_LEFT_ALIGN, 160, 32, kPanelColours, false);
    } else {
        PrintText(app, window, kNoValue, 160, 32, kPanelColours);
    }
    Window_ScheduleCopyToVram(window);
}

// The type and category sprites exist from the start; showing them means swapping in the machine's
// characters under the same ids. Hiding leaves the characters as they are and ignores the item.
void BagApp_ShowMoveIcons(BagApp *app, u16 item, bool show)
{
    SpriteHandle *type = SpriteOf(app, BAG_SPRITE_MOVE_TYPE);
    SpriteHandle *category = SpriteOf(app, BAG_SPRITE_MOVE_CATEGORY);
    if (type == nullptr || category == nullptr) {
        return;
    }
    if (show) {
        const MoveData data = MoveRecord(Item_GetTmMove(item));
        const u32 moveType = MoveData_GetRecordField(&data, MOVE_VALUE_TYPE);
        const u32 moveClass = MoveData_GetRecordField(&data, MOVE_VALUE_CLASS);
        // The old characters go first, because the new ones take the same id and the character
        // table has no spare place.
        SpriteSystem_UnloadChars(app->spriteManager, kTypeSet);
        TypeIcon_LoadChars(app->spriteSystem, app->spriteManager, SPRITE_SCREEN_MAIN, moveType, kTypeSet);
        SpriteSystem_UnloadChars(app->spriteManager, kCategorySet);
        CategoryIcon_LoadChars(app->spriteSystem, app->spriteManager, SPRITE_SCREEN_MAIN, moveClass, kCategorySet);
        // The upper screen's palettes loaded before the type icons number 1 + 2 + 1 + 2 = 6
        // (picture, cursors, item icon, count arrows), hence the offset. Loading another one ahead
        // of them in BagApp_InitSprites would shift it.
        SpriteHandle_SetExplicitPalette(type, TypeIcon_GetPaletteIndex(moveType) + 6u);
        SpriteHandle_SetExplicitPalette(category, CategoryIcon_GetPaletteIndex(moveClass) + 6u);
    }
    SpriteHandle_SetDrawFlag(type, show ? 1 : 0);
    SpriteHandle_SetDrawFlag(category, show ? 1 : 0);
}

// Switches the lower left corner between the framed box for the item icon and the plain ground
// behind a machine's move data. The icon sprite is hidden and shown with it, and tmPanel records
// which one is up.
void BagApp_SetTmPanel(BagApp *app, bool plain)
{
    if (app->config == nullptr) {
        return;
    }
    u16 block[25];
    for (u32 row = 0; row < 5; row++) {
        for (u32 column = 0; column < 5; column++) {
            block[row * 5 + column] = plain ? kPlainPanelRow[column] : kFramedPanel[row][column];
        }
    }
    Bg_WriteTilemapRect(app->config, BAG_LAYER_PANEL, block, 0, 18, 5, 5);
    Bg_ScheduleTilemapCopy(app->config, BAG_LAYER_PANEL);
    app->tmPanel = plain ? 1 : 0;
    BagApp_ShowSprite(app, BAG_SPRITE_ITEM_ICON, !plain);
}

// Redraws the name window from scratch for the current frame of a pocket switch. Only pixels are
// loaded, since the tilemap was written once in BagApp_AddWindows.
void BagApp_DrawPocketNames(BagApp *app)
{
    Window *window = &app->pocketWindow;
    if (!Window_IsInUse(window)) {
        return;
    }
    Window_FillColor(window, 0);
    // Names move 12 pixels a frame and stand 96 apart, so a switch takes 8 frames. In direction 1
    // at frame 3 the offset is -36: the old name is centred at 110 and the new one at 206, on its
    // way to 146.
    const s32 offset = static_cast<s32>(app->switchFrame) * 12 * (app->switchDirection == 1 ? -1 : 1);
    if (app->switchFrame != 0) {
        PrintPocketName(app, app->switchTarget, offset + (app->switchDirection == 1 ? 242 : 50));
    }
    PrintPocketName(app, app->args->currentEntry, offset + 146);
    Window_LoadPixels(window);
}

s32 BagApp_PocketStripX(u32 pockets, u32 index)
{
    const s32 n = static_cast<s32>(std::min<u32>(pockets, BAG_POCKET_COUNT));
    // Shares out what the 10 pixel icons leave of 90 pixels, with a gap at either end. Four
    // pockets give a gap of 50 / 5 = 10 and places at 16, 36, 56 and 76; a single one stands at
    // 46.
    const s32 gap = (90 - 10 * n) / (n + 1);
    return static_cast<s32>(index) * (gap + 10) + gap + 6;
}

void BagApp_DrawPocketStripIcon(BagApp *app, u32 index, bool selected)
{
    if (index >= app->pocketCount) {
        return;
    }
    const u32 pocket = app->args->pockets[index].pocket;
    const u32 x = static_cast<u32>(BagApp_PocketStripX(app->pocketCount, index));
    // Each pocket has 32 pixels in the bitmap, plain at the left and selected 16 further right.
    // Pocket 2 selected is cut from x = 80.
    BlitFrom(&app->stripWindow, app->stripIcons, pocket * 32 + (selected ? 16 : 0), 0, 10, 10, x, 3);
    if (Window_IsInUse(&app->stripWindow)) {
        Window_ScheduleCopyToVram(&app->stripWindow);
    }
}

void BagApp_DrawPocketStrip(BagApp *app)
{
    if (!Window_IsInUse(&app->stripWindow)) {
        return;
    }
    Window_FillColor(&app->stripWindow, 0);
    for (u32 i = 0; i < app->pocketCount; i++) {
        BagApp_DrawPocketStripIcon(app, i, i == app->args->currentEntry);
    }
}

// The index gives the place on the dial and the pocket id found there gives the picture, so the
// same pocket may stand elsewhere when fewer are listed.
void BagApp_DrawDialIcon(BagApp *app, u32 index, u32 variant)
{
    u8 x = 0;
    u8 y = 0;
    if (app->config == nullptr || index >= app->pocketCount || !BagDial_PocketTile(app->pocketCount, index, &x, &y)) {
        return;
    }
    DrawIconBlock(app, BagDial_IconFirstTile(app->args->pockets[index].pocket, variant), 5, 2, x, y);
}

void BagApp_DrawCentreButton(BagApp *app, u32 variant)
{
    if (app->config != nullptr) {
        // Tile (13, 7) is pixel (104, 56), the corner of BagDial_CentreRect; the two have to move
        // together.
        DrawIconBlock(app, BagDial_CentreFirstTile(variant), 6, 3, 13, 7);
    }
}

bool BagApp_DialPixelSet(BagApp *app, u32 x, u32 y)
{
    // One bit for each colour, with bit 0 clear: every colour but the transparent one counts, so
    // the empty corners of an icon's rectangle do not. Without loaded icons each pixel counts and
    // the plain rectangle decides.
    constexpr u16 kColours = 0xFFFE;
    return app->config == nullptr || app->dialDrawn == 0
        || Bg_IsPixelColorInSet(app->config, BAG_LAYER_DIAL_ICONS, x, y, &kColours);
}

// Palettes are numbered from 1 here: 1 is the first of the two loaded under kCursorPalette and 2
// the next. The choice is stored even when there are no sprites to change.
void BagApp_SetCursorPalette(BagApp *app, u32 palette)
{
    app->spritePalette = static_cast<u8>(palette);
    const s32 base = app->spriteManager != nullptr
        ? SpriteSystem_GetPaletteIndex(app->spriteManager, kCursorPalette, SPRITE_SCREEN_MAIN)
        : -1;
    for (u32 sprite : { BAG_SPRITE_POCKET_CURSOR, BAG_SPRITE_LIST_CURSOR }) {
        SpriteHandle *handle = SpriteOf(app, sprite);
        if (handle != nullptr && base >= 0) {
            SpriteHandle_SetExplicitPalette(handle, static_cast<u32>(base) + palette - 1);
        }
    }
}

void BagApp_PutListCursor(BagApp *app)
{
    const BagPocketEntry *entry = BagApp_CurrentEntry(app);
    SpriteHandle *handle = SpriteOf(app, BAG_SPRITE_LIST_CURSOR);
    if (entry != nullptr && handle != nullptr) {
        // Rows are 16 pixels high and the cursor is centred on one, so row 3 gives y = 56.
        SpriteHandle_SetPosition(handle, 177, static_cast<s16>(entry->cursorRow * 16 + 8));
    }
}

void BagApp_ShowSprite(BagApp *app, u32 sprite, bool show)
{
    if (SpriteOf(app, sprite) != nullptr) {
        SpriteHandle_SetDrawFlag(SpriteOf(app, sprite), show ? 1 : 0);
    }
}

// Puts the pair beside the selling window or at its usual place, 24 pixels apart in both, and
// shows it. If either arrow is missing, neither is touched.
void BagApp_SetQuantityArrows(BagApp *app, bool sell)
{
    if (SpriteOf(app, BAG_SPRITE_COUNT_UP) == nullptr || SpriteOf(app, BAG_SPRITE_COUNT_DOWN) == nullptr) {
        return;
    }
    SpriteHandle_SetPosition(SpriteOf(app, BAG_SPRITE_COUNT_UP), static_cast<s16>(sell ? 162 : 220),
        static_cast<s16>(sell ? 108 : 156));
    SpriteHandle_SetPosition(SpriteOf(app, BAG_SPRITE_COUNT_DOWN), static_cast<s16>(sell ? 162 : 220),
        static_cast<s16>(sell ? 132 : 180));
    BagApp_ShowQuantityArrows(app, true);
}

void BagApp_ShowQuantityArrows(BagApp *app, bool show)
{
    BagApp_ShowSprite(app, BAG_SPRITE_COUNT_UP, show);
    BagApp_ShowSprite(app, BAG_SPRITE_COUNT_DOWN, show);
}

void BagApp_StartCentreButton(BagApp *app)
{
    // Only starts the countdown; BagApp_TickSprites plays the sound and draws the button's stages
    // from it.
    app->centreFrame = 8;
}

// Restarts the effect from its first frame even if one is still playing, so a quick second touch
// moves it to the new place. BagApp_TickSprites hides it again.
void BagApp_ShowTouchEffect(BagApp *app, s16 x, s16 y)
{
    SpriteHandle *handle = SpriteOf(app, BAG_SPRITE_TOUCH_EFFECT);
    if (handle == nullptr) {
        return;
    }
    SpriteSystem_SetSpritePositionWithSubOffset(handle->sprite, x, y, 192 * FX_ONE);
    SpriteHandle_SetAnimation(handle, 0);
    SpriteHandle_SetAnimFrame(handle, 0);
    SpriteHandle_SetDrawFlag(handle, 1);
    // Used as a flag: non-zero lets BagApp_TickSprites advance the effect.
    app->touchEffectFrame = 1;
}

void BagApp_StepPocketArrows(BagApp *app)
{
    if (app->pocketCount <= 1) {
        return;
    }
    // Counts 0 to 15 and moves the arrows on each fourth call: a pixel outward at 0 and 4, a pixel
    // inward at 8 and 12. The moves cancel over 16 calls, so the arrows do not drift.
    app->arrowFrame = static_cast<u8>((app->arrowFrame + 1) & 15);
    if ((app->arrowFrame & 3) != 0) {
        return;
    }
    const s16 outward = app->arrowFrame / 4 < 2 ? 1 : -1;
    if (SpriteOf(app, BAG_SPRITE_LEFT_ARROW) != nullptr) {
        SpriteHandle_Move(SpriteOf(app, BAG_SPRITE_LEFT_ARROW), static_cast<s16>(-outward), 0);
    }
    if (SpriteOf(app, BAG_SPRITE_RIGHT_ARROW) != nullptr) {
        SpriteHandle_Move(SpriteOf(app, BAG_SPRITE_RIGHT_ARROW), outward, 0);
    }
}

// The angle is kept within 0 to 359, so the cast loses nothing. The rotation is only scheduled
// here and takes effect in BagApp_VBlank.
void BagApp_SetDialAngle(BagApp *app)
{
    if (app->config != nullptr) {
        Bg_ScheduleSetRotation(app->config, BAG_LAYER_DIAL, BG_OP_SET_ROTATION, static_cast<u16>(app->dial.angle));
    }
}

void BagApp_SetPictureAnimation(BagApp *app, u32 animation)
{
    SpriteHandle *picture = SpriteOf(app, BAG_SPRITE_PICTURE);
    // A number the picture's bank does not have is ignored and the current animation goes on.
    // Otherwise the frame is reset, so asking for the same animation again restarts it.
    if (picture != nullptr && animation < SpriteHandle_GetAnimationCount(picture)) {
        SpriteHandle_SetAnimation(picture, animation);
        SpriteHandle_SetAnimFrame(picture, 0);
    }
}

// Runs once a frame. The button comes first, so a touch effect that it starts is already advanced
// in the same call.
void BagApp_TickSprites(BagApp *app)
{
    if (app->centreFrame != 0) {
        // Pressed for 4 frames, raised for 3, then back.
        if (app->centreFrame == 8) {
            BagApp_ShowTouchEffect(app, BAG_DIAL_CENTRE_X, BAG_DIAL_CENTRE_Y);
            Sound_PlayEffect(kPressSound);
            BagApp_DrawCentreButton(app, 2);
        } else if (app->centreFrame == 4) {
            BagApp_DrawCentreButton(app, 1);
        } else if (app->centreFrame == 1) {
            BagApp_DrawCentreButton(app, 0);
        }
        app->centreFrame--;
    }
    SpriteHandle *touch = SpriteOf(app, BAG_SPRITE_TOUCH_EFFECT);
    if (touch != nullptr && app->touchEffectFrame != 0) {
        SpriteHandle_UpdateAnimation(touch, FX_ONE);
        // The effect is over at frame 2; it is hidden then and its flag cleared, so that it does
        // not loop.
        if (SpriteHandle_GetAnimFrame(touch) >= 2) {
            SpriteHandle_SetDrawFlag(touch, 0);
            app->touchEffectFrame = 0;
        }
    }
    for (u32 i = 0; i < BAG_SPRITE_COUNT; i++) {
        // The touch effect is left out because it was advanced above, and only while it is active.
        if (app->sprites[i] != nullptr && i != BAG_SPRITE_TOUCH_EFFECT) {
            SpriteHandle_UpdateAnimation(app->sprites[i], FX_ONE);
        }
    }
    if (app->spriteManager != nullptr) {
        // Comes after the animations and draw flags have been brought up to date, so the sprites
        // are built from this frame's state.
        SpriteSystem_UpdateSprites(app->spriteManager);
    }
}

// Carries out during the blank what the frame only scheduled: layer copies and rotation, queued
// video memory transfers, then the sprite table. Writing these while the screen is being drawn
// could show half-changed pictures.
void BagApp_VBlank(void *data)
{
    auto *app = static_cast<BagApp *>(data);
    if (app->config != nullptr) {
        Bg_RunScheduledUpdates(app->config);
    }
    VramTransfer_RunAll();
    SpriteSystem_TransferOam();
    // The handler has to set this flag itself, or code waiting for the V-blank interrupt would not
    // wake.
    OS_SetIrqCheckFlag(OS_IRQ_VBLANK);
}
