/*
 * Draws the town map's two screens through one BgConfig kept in the map; while that is null, the
 * calls that draw on it return at once. Setup creates the layers and loads the graphics, then the
 * windows are added and the maps built; later calls repaint the name line, scroll, button or
 * information view. Much of this changes buffers and schedules updates, which TownMapDraw_VBlank
 * carries out. The sign's window and kind are shared state, set when a sign is drawn and read when
 * it is cleared. Teardown frees what setup allocated and puts the config back to null.
 */
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/town_map/town_map.h"
#include "game/menu_screens/town_map/town_map_args.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"

#include <algorithm>

namespace {

constexpr u32 kHeap = TOWN_MAP_HEAP;
constexpr u32 kArchive = TOWN_MAP_ARCHIVE;
constexpr u32 kMainBg0 = 0;
constexpr u32 kMainBg1 = 1;
constexpr u32 kMainBg2 = 2;
constexpr u32 kMainBg3 = 3;
constexpr u32 kSubBg0 = 4;
constexpr u32 kSubBg1 = 5;
constexpr u32 kSubBg2 = 6;
constexpr u32 kSubBg3 = 7;
constexpr u32 kLayers[] = { kMainBg0, kMainBg1, kMainBg2, kMainBg3, kSubBg0, kSubBg1, kSubBg2, kSubBg3 };

constexpr u32 kMainPalettes = 0;
constexpr u32 kSubPalettes = 1;
constexpr u32 kMainChars = 19;
constexpr u32 kSubMapChars = 20;
constexpr u32 kSubChars = 21;
constexpr u32 kTopLower = 22;
constexpr u32 kTopFeatures = 23;
constexpr u32 kTopUpper = 24;
constexpr u32 kBottomLower = 25;
constexpr u32 kBottomUpper = 26;
constexpr u32 kButtonPieces = 27;
constexpr u32 kBottomFrame = 28;
constexpr u32 kBottomFeatures = 29;

constexpr u16 kSignTile = 315;
constexpr u8 kSignPalette = 14;
constexpr u32 kTextColours = 1u << 16 | 2u << 8 | 0u;
// The low byte, 15, is the value the sign window is filled with before its name is printed, as the
// 0 of kTextColours matches the fill of the other windows.
constexpr u32 kSignColours = 1u << 16 | 2u << 8 | 15u;
// Colours 1 and 4 of the button's layer are the frame around its face.
constexpr u16 kButtonEdgeColours = 1u << 1 | 1u << 4;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

struct LayerPlace {
    u8 layer;
    u8 screenSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Screen bases count 2 KB blocks and a 64x64 screen takes four: on the sub screen layer 3 holds
// blocks 22-25, layer 2 26-29, layer 1 30 and layer 0 31. Moving one base alone makes screens
// overlap. The two map layers take their tiles from character base 4, behind all of these.
constexpr LayerPlace kPlaces[] = {
    { kMainBg0, BG_SCREEN_SIZE_32x32, 31, 0, 0 },
    { kMainBg1, BG_SCREEN_SIZE_32x32, 30, 0, 1 },
    { kMainBg2, BG_SCREEN_SIZE_32x32, 29, 0, 2 },
    { kMainBg3, BG_SCREEN_SIZE_32x32, 28, 0, 3 },
    { kSubBg0, BG_SCREEN_SIZE_32x32, 31, 0, 0 },
    { kSubBg1, BG_SCREEN_SIZE_32x32, 30, 0, 1 },
    { kSubBg2, BG_SCREEN_SIZE_64x64, 26, 4, 2 },
    { kSubBg3, BG_SCREEN_SIZE_64x64, 22, 4, 3 },
};

struct WindowPlace {
    u8 layer;
    u8 left;
    u8 top;
    u8 width;
    u8 height;
    u8 palette;
    u16 firstTile;
};
// The windows of sub layer 0 share one tile range without overlap: the title takes 415-434 (10 * 2
// tiles), the texts 435-826, the sign 827-938 and the picture sign 939-1022. The sign frame's
// tiles start at kSignTile, which leaves them 315-414. A larger window needs the ones after it
// moved.
constexpr WindowPlace kWindows[TOWN_MAP_WINDOWS] = {
    { kMainBg1, 3, 21, 29, 3, 15, 936 },
    { kSubBg0, 9, 3, 21, 4, 14, 939 },
    { kSubBg0, 2, 3, 28, 4, 14, 827 },
    { kSubBg0, 1, 8, 28, 14, 14, 435 },
    { kSubBg0, 11, 0, 10, 2, 15, 415 },
};

// All values are in tiles: the corner in the screen file, the corner in the layer, and the size
// copied.
struct Rect {
    u8 sourceX;
    u8 sourceY;
    u8 x;
    u8 y;
    u8 width;
    u8 height;
};
struct FeatureRects {
    Rect topLower;
    Rect topUpper;
    Rect bottomLower;
    Rect bottomUpper;
};
// Width 0: the feature has no piece on that layer.
constexpr FeatureRects kFeatures[4] = {
    { { 5, 0, 3, 1, 2, 3 }, { 5, 3, 3, 2, 2, 2 }, { 8, 0, 3, 16, 4, 4 }, { 8, 4, 3, 16, 4, 4 } },
    { { 0, 0, 6, 1, 2, 3 }, { 0, 3, 6, 2, 2, 2 }, { 0, 0, 8, 16, 4, 4 }, { 0, 4, 8, 16, 4, 4 } },
    { { 0, 0, 0, 0, 0, 0 }, { 4, 5, 22, 13, 3, 3 }, { 0, 0, 0, 0, 0, 0 }, { 8, 8, 48, 42, 5, 6 } },
    { { 2, 0, 26, 0, 3, 3 }, { 2, 3, 27, 0, 2, 9 }, { 4, 0, 57, 12, 4, 4 }, { 4, 4, 57, 12, 4, 19 } },
};

// The tests run in this order so that the member count is asked of an archive that exists, and the
// size of a member within that count.
bool MemberReadable(u32 member)
{
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 8;
}

// 0x10 is the type byte that opens LZ77 data in the DS BIOS format. Callers check MemberReadable
// first, so there is a first byte to read.
int IsCompressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

const ScreenBlock *Screen(const TownMap *map, u32 member)
{
    // Members 22 to 29 map to entries 0 to 7; any other member would index outside the array.
    return map->screens[member - TOWN_MAP_FIRST_SCREEN];
}

// A screen's size in tiles, held to the entries it carries.
void ScreenTiles(const ScreenBlock *screen, u32 *width, u32 *height)
{
    *width = screen->width / 8;
    *height = 0;
    // Guards the division. Entries are 2 bytes: a 256 pixel wide screen with 1536 bytes has 768
    // entries in rows of 32, so its height is held to 24 tiles whatever its header says.
    if (*width != 0) {
        *height = std::min<u32>(screen->height / 8, screen->size / 2 / *width);
    }
}

// Copies a rectangle of a screen file into a layer; nothing outside either.
void CopyRect(TownMap *map, u32 layer, u32 member, const Rect &rect)
{
    const ScreenBlock *screen = Screen(map, member);
    if (screen == nullptr || rect.width == 0) {
        return;
    }
    u32 width = 0;
    u32 height = 0;
    ScreenTiles(screen, &width, &height);
    width = std::min<u32>(width, 255);
    height = std::min<u32>(height, 255);
    // Screens wider than 32 tiles are stored as 32x32 blocks, one after another, not as long rows:
    // in a 64x64 file tile 40, 0 is entry 1024 + 8, not 40. Other sizes are read row by row.
    if (width > 32 && height % 32 == 0 && width % 32 == 0) {
        Bg_CopyTilemapRectFromBlocks(map->bgConfig, layer, rect.x, rect.y, rect.width, rect.height, screen->entries,
            rect.sourceX, rect.sourceY, static_cast<u8>(width), static_cast<u8>(height));
    } else {
        Bg_CopyTilemapRect(map->bgConfig, layer, rect.x, rect.y, rect.width, rect.height, screen->entries,
            rect.sourceX, rect.sourceY, static_cast<u8>(width), static_cast<u8>(height));
    }
}

// A whole screen file into a layer's buffer, as far as both reach.
void LoadScreen(TownMap *map, u32 layer, u32 member)
{
    const ScreenBlock *screen = Screen(map, member);
    void *buffer = Bg_GetTilemapBuffer(map->bgConfig, layer);
    if (screen == nullptr || buffer == nullptr) {
        return;
    }
    // The map layers have 64x64 buffers of 8192 bytes, the others 32x32 ones of 2048. A longer
    // file is cut to that; a shorter one leaves the rest of the buffer as it was.
    const u32 room = layer == kSubBg2 || layer == kSubBg3 ? 64 * 64 * 2 : 32 * 32 * 2;
    Bg_LoadTilemapBuffer(map->bgConfig, layer, screen->entries, std::min(room, screen->size));
}

// Each member is loaded on its own, so a missing one costs just its part. One tile load serves
// every layer on the same character base: main layer 1 for all four main layers, sub layer 2 for
// both map layers, sub layer 1 for sub layer 0 too.
void LoadGraphics(TownMap *map)
{
    BgConfig *config = map->bgConfig;
    if (MemberReadable(kMainChars)) {
        Graphics_LoadBgTiles(kArchive, kMainChars, config, kMainBg1, 0, 0, IsCompressed(kMainChars), kHeap);
    }
    if (MemberReadable(kSubMapChars)) {
        Graphics_LoadBgTiles(kArchive, kSubMapChars, config, kSubBg2, 0, 0, IsCompressed(kSubMapChars), kHeap);
    }
    if (MemberReadable(kSubChars)) {
        Graphics_LoadBgTiles(kArchive, kSubChars, config, kSubBg1, 0, 0, IsCompressed(kSubChars), kHeap);
    }
    if (MemberReadable(kMainPalettes)) {
        Graphics_LoadPalette(kArchive, kMainPalettes, GRAPHICS_PALETTE_MAIN_BG, 0, 0, kHeap);
    }
    if (MemberReadable(kSubPalettes)) {
        Graphics_LoadPalette(kArchive, kSubPalettes, GRAPHICS_PALETTE_SUB_BG, 0, 0, kHeap);
    }
    for (u32 i = 0; i < TOWN_MAP_SCREEN_FILES; i++) {
        const u32 member = TOWN_MAP_FIRST_SCREEN + i;
        ScreenBlock *screen = nullptr;
        if (MemberReadable(member)) {
            // The returned file is the allocation that teardown frees; the screen pointer is a
            // view of its data and must not be used after that.
            map->screenFiles[i] = Graphics_GetScreenData(kArchive, member, IsCompressed(member), &screen, kHeap);
        }
        map->screens[i] = map->screenFiles[i] != nullptr ? screen : nullptr;
    }
    // Offset 15 * 32 is palette slot 15, at 16 colours of 2 bytes a slot. This follows the palette
    // members so that the font's colours stand even where a member fills that slot.
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 15 * 32, kHeap);
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, 15 * 32, kHeap);
    }
}

void PrintEntry(TownMap *map, Window *window, u32 font, u32 entry, s32 x, u32 y, u32 colours, bool centred,
    u32 width)
{
    if (map->texts == nullptr) {
        return;
    }
    String *text = MessageLoader_GetNewString(map->texts, entry);
    if (text == nullptr) {
        return;
    }
    // Centring replaces the x passed in. Text of 50 pixels in a width of 80 starts at 15; text
    // wider than that gives a negative start, which is raised to 0 below.
    if (centred) {
        x = (static_cast<s32>(width) - Font_GetStringWidth(font, text, 0)) / 2;
    }
    TextPrinter_AddWithColors(window, font, text, static_cast<u32>(std::max(x, 0)), y, TEXT_PRINTER_INSTANT_NO_COPY,
        colours, nullptr);
    // The string can go at once because the text is printed instantly. The printer does not copy
    // the window to the screen, so that is left to the caller.
    String_Free(text);
}

void DrawBottomFrame(TownMap *map)
{
    // The whole screen goes in first: loaded after the button, it would cover the button's tiles.
    LoadScreen(map, kSubBg1, kBottomFrame);
    TownMapDraw_Button(map, 0);
}

void ClearSign(TownMap *map)
{
    if (map->signWindow == TOWN_MAP_NO_SIGN) {
        return;
    }
    Window *window = &map->windows[map->signWindow];
    map->signWindow = TOWN_MAP_NO_SIGN;
    Window_FillColor(window, 0);
    Window_ClearTilemap(window);
    // Uses the kind saved when the sign was drawn, since map->info may already describe the next
    // place.
    WindowFrame_ClearSign(window, map->signKind, 1);
    Bg_ScheduleTilemapCopy(map->bgConfig, kSubBg0);
}

} // namespace

void TownMapDraw_Setup(TownMap *map)
{
    map->signWindow = TOWN_MAP_NO_SIGN;
    // This path leaves bgConfig unwritten, so the map must arrive with it null, and with its
    // screen file pointers null as well.
    if (!Archive_Exists(kArchive)) {
        return;
    }
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    map->bgConfig = Bg_NewConfig(kHeap);
    if (map->bgConfig == nullptr) {
        return;
    }
    for (const LayerPlace &place : kPlaces) {
        BgTemplate t {};
        t.bufferSize = place.screenSize == BG_SCREEN_SIZE_64x64 ? 64 * 64 * 2 : 32 * 32 * 2;
        t.screenSize = place.screenSize;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(map->bgConfig, place.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(map->bgConfig, place.layer);
        // 32 bytes are one 4-bit tile: tile 0 turns blank, and with it the cleared tilemap.
        // LoadGraphics has to come after the loop, or this would wipe the first tile it loaded.
        Bg_ClearTilesRange(place.layer, 32, 0, kHeap);
    }
    LoadGraphics(map);
}

void TownMapDraw_AddWindows(TownMap *map)
{
    if (map->bgConfig == nullptr) {
        return;
    }
    for (u32 i = 0; i < TOWN_MAP_WINDOWS; i++) {
        const WindowPlace &w = kWindows[i];
        Window_Add(map->bgConfig, &map->windows[i], w.layer, w.left, w.top, w.width, w.height, w.palette,
            w.firstTile);
        Window_FillColor(&map->windows[i], 0);
        // The name line is put on its tilemap now. The others wait: they share sub layer 0, where
        // the two sign windows cover the same rows.
        if (i == TOWN_MAP_WINDOW_NAME_LINE) {
            Window_PutAndCopy(&map->windows[i]);
        } else {
            Window_ClearTilemap(&map->windows[i]);
        }
    }
    TownMapDraw_Scroll(map);
}

void TownMapDraw_BuildMaps(TownMap *map)
{
    if (map->bgConfig == nullptr) {
        return;
    }
    LoadScreen(map, kMainBg2, kTopUpper);
    LoadScreen(map, kMainBg3, kTopLower);
    // Outside the flight, columns 16-17 of the name line's rows are covered with the tiles of
    // columns 0-1. The flight keeps the file's tiles there, just left of its name, which starts at
    // 3 * 8 + 122 = 146 pixels, in column 18.
    if (map->mode != 1) {
        CopyRect(map, kMainBg3, kTopLower, { 0, 21, 16, 21, 2, 3 });
    }
    DrawBottomFrame(map);
    LoadScreen(map, kSubBg2, kBottomUpper);
    LoadScreen(map, kSubBg3, kBottomLower);
    // Bit f of the features picks row f. The pieces replace tiles of the loaded screens, so they
    // must follow the LoadScreen calls.
    for (u32 f = 0; f < 4; f++) {
        if ((map->features & (1u << f)) == 0) {
            continue;
        }
        CopyRect(map, kMainBg3, kTopFeatures, kFeatures[f].topLower);
        CopyRect(map, kMainBg2, kTopFeatures, kFeatures[f].topUpper);
        CopyRect(map, kSubBg3, kBottomFeatures, kFeatures[f].bottomLower);
        CopyRect(map, kSubBg2, kBottomFeatures, kFeatures[f].bottomUpper);
    }
    for (u32 layer : { kMainBg2, kMainBg3, kSubBg1, kSubBg2, kSubBg3 }) {
        Bg_ScheduleTilemapCopy(map->bgConfig, layer);
    }
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
        | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
        | DISPLAY_LAYER_OBJ);
}

void TownMapDraw_NameLine(TownMap *map)
{
    if (map->bgConfig == nullptr) {
        return;
    }
    Window *window = &map->windows[TOWN_MAP_WINDOW_NAME_LINE];
    Window_FillColor(window, 0);
    if (map->block != nullptr && map->name != nullptr) {
        // The window starts at pixel 24, so centring on 208 rather than on its full 232 puts the
        // text at the middle of the screen: 24 + 104 = 128. In the flight, entry 0 takes the left
        // part and the name starts at 122.
        const s32 x = map->mode == 1 ? 122 : (208 - Font_GetStringWidth(0, map->name, 0)) / 2;
        TextPrinter_AddWithColors(window, 0, map->name, static_cast<u32>(std::max(x, 0)), 6,
            TEXT_PRINTER_INSTANT_NO_COPY, kTextColours, nullptr);
    }
    if (map->mode == 1) {
        PrintEntry(map, window, 0, 0, 0, 6, kTextColours, false, 0);
    }
    Window_ScheduleCopyToVram(window);
}

void TownMapDraw_Scroll(TownMap *map)
{
    if (map->bgConfig == nullptr) {
        return;
    }
    s32 x = 0;
    s32 y = 0;
    // The clamp goes into locals, so map->scrollX and scrollY keep the cursor's unclamped scroll.
    // At the limits the screen reaches 248 + 256 = 504 and 304 + 192 = 496, inside the layers' 512
    // pixels, so the map does not wrap round.
    TownMap_ClampScroll(map->scrollX, map->scrollY, &x, &y);
    for (u32 layer : { kSubBg2, kSubBg3 }) {
        Bg_ScheduleSetOffset(map->bgConfig, layer, BG_OP_SET_X, x);
        Bg_ScheduleSetOffset(map->bgConfig, layer, BG_OP_SET_Y, y);
    }
}

void TownMapDraw_Button(TownMap *map, u8 frame)
{
    if (map->bgConfig == nullptr) {
        return;
    }
    // Frames stand side by side in the file, 6 tiles apart: frame 2 starts at column 12. They land
    // on columns 13-18 and rows 10-16.
    const Rect rect { static_cast<u8>(6 * frame), 0, 13, 10, 6, 7 };
    CopyRect(map, kSubBg1, kButtonPieces, rect);
    Bg_ScheduleTilemapCopy(map->bgConfig, kSubBg1);
}

// Tests the colour, not the place: pixels elsewhere on the layer can pass too, so the caller has
// to limit the touch to the button's area. Without a config each touch counts as on the face.
bool TownMapDraw_ButtonFaceAt(TownMap *map, s32 x, s32 y)
{
    if (map->bgConfig == nullptr || x < 0 || y < 0) {
        return true;
    }
    return !Bg_IsPixelColorInSet(map->bgConfig, kSubBg1, static_cast<u32>(x), static_cast<u32>(y),
        &kButtonEdgeColours);
}

void TownMapDraw_ShowInfoView(TownMap *map)
{
    if (map->bgConfig == nullptr) {
        return;
    }
    Bg_FillTilemap(map->bgConfig, kSubBg0, 0);
    Bg_FillTilemap(map->bgConfig, kSubBg1, 0);
    // The windows' tiles went with the fill.
    map->signWindow = TOWN_MAP_NO_SIGN;
    // This piece lies below the 7 rows of button frames. It covers columns 10-21, one more on each
    // side than the title window, whose 10 tiles give the 80 pixels for centring.
    CopyRect(map, kSubBg1, kButtonPieces, { 0, 7, 10, 0, 12, 2 });
    Window *title = &map->windows[TOWN_MAP_WINDOW_TITLE];
    Window_FillColor(title, 0);
    PrintEntry(map, title, 0, 1, 0, 0, kTextColours, true, 80);
    Window_PutAndCopy(title);
    Bg_ScheduleTilemapCopy(map->bgConfig, kSubBg0);
    Bg_ScheduleTilemapCopy(map->bgConfig, kSubBg1);
}

void TownMapDraw_ShowMapView(TownMap *map)
{
    if (map->bgConfig == nullptr) {
        return;
    }
    Bg_FillTilemap(map->bgConfig, kSubBg0, 0);
    map->signWindow = TOWN_MAP_NO_SIGN;
    // Reloads the frame over sub layer 1 and so removes the title's piece; the button comes back
    // at frame 0.
    DrawBottomFrame(map);
    Bg_ScheduleTilemapCopy(map->bgConfig, kSubBg0);
    Bg_ScheduleTilemapCopy(map->bgConfig, kSubBg1);
}

void TownMapDraw_Info(TownMap *map, const TownMapBlock *block)
{
    if (map->bgConfig == nullptr) {
        return;
    }
    Window *texts = &map->windows[TOWN_MAP_WINDOW_TEXTS];
    Window_FillColor(texts, 0);
    // The sign of the last place goes first: a sign of another kind sits
    // in the other window.
    ClearSign(map);
    if (block == nullptr || !map->info.shown) {
        // Sends the blank pixels first, then takes the window off the tilemap, so the old texts
        // are gone from both.
        Window_PutAndCopy(texts);
        Window_ClearTilemap(texts);
        Bg_ScheduleTilemapCopy(map->bgConfig, kSubBg0);
        return;
    }
    if (map->info.textA && block->textA != TOWN_MAP_NO_TEXT) {
        PrintEntry(map, texts, 0, block->textA, block->textAX, block->textAY, kTextColours, false, 0);
    }
    if (map->info.textB && block->textB != TOWN_MAP_NO_TEXT) {
        PrintEntry(map, texts, 0, block->textB, block->textBX, block->textBY, kTextColours, false, 0);
    }
    const u8 kind = static_cast<u8>(map->info.signKind);
    // Kinds 0 and 1 take the narrower window, which starts at column 9 and leaves free columns 2-8
    // that the wide one covers. ClearSign needs both this choice and the kind to remove the sign
    // later.
    map->signWindow = kind <= 1 ? TOWN_MAP_WINDOW_SIGN_PICTURE : TOWN_MAP_WINDOW_SIGN;
    map->signKind = kind;
    Window *sign = &map->windows[map->signWindow];
    // The frame takes the boards' tiles and the frames' arrow: without
    // either archive the name stands without its frame.
    if (Archive_Exists(ARCHIVE_ID_SIGN_BOARDS) && Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadSignGraphics(map->bgConfig, kSubBg0, kSignTile, kSignPalette, kind, map->info.signPicture,
            kHeap);
        WindowFrame_DrawSign(sign, 1, kSignTile, kSignPalette, kind);
    }
    Window_FillColor(sign, 15);
    if (map->infoName != nullptr) {
        TextPrinter_AddWithColors(sign, 1, map->infoName, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kSignColours, nullptr);
    }
    Window_PutAndCopy(sign);
    Window_PutAndCopy(texts);
    Bg_ScheduleTilemapCopy(map->bgConfig, kSubBg0);
}

void TownMapDraw_FadedIn(const TownMap *map)
{
    ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
    // Mode 2 leaves the sub screen's brightness as it is.
    if (map->mode != 2) {
        ScreenWipe_ResetBrightness(SCREEN_WIPE_SUB);
    }
    // The DS treats blend weights above 16 as 16, so layer 2 shows in full with 4/16 of layer 3
    // added.
    GX_SetMainBlendAlpha(DISPLAY_LAYER_BG2, DISPLAY_LAYER_BG3, 28, 4);
}

void TownMapDraw_FadedOut()
{
    GX_BlendNone();
    // -16 is full black. Both screens are darkened here, in mode 2 as well, so clearing the layers
    // afterwards is not seen.
    ScreenWipe_SetMasterBrightness(SCREEN_WIPE_MAIN, -16);
    ScreenWipe_SetMasterBrightness(SCREEN_WIPE_SUB, -16);
    GX_SetVisibleWindows(0);
}

void TownMapDraw_VBlank(TownMap *map)
{
    if (map->bgConfig != nullptr) {
        // Scheduled tilemap copies and scroll offsets take effect here; without this call they
        // would stay pending.
        Bg_RunScheduledUpdates(map->bgConfig);
    }
}

void TownMapDraw_Teardown(TownMap *map)
{
    if (map->bgConfig == nullptr) {
        return;
    }
    BgConfig *config = map->bgConfig;
    // Set directly, not scheduled, because the config is freed below and no later V-blank would
    // apply them.
    for (u32 layer : { kSubBg2, kSubBg3 }) {
        Bg_SetOffset(config, layer, BG_OP_SET_X, 0);
        Bg_SetOffset(config, layer, BG_OP_SET_Y, 0);
    }
    // Windows go while the config they were added to still exists.
    for (Window &window : map->windows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    for (void *&file : map->screenFiles) {
        if (file != nullptr) {
            Heap_Free(file);
            file = nullptr;
        }
    }
    for (const ScreenBlock *&screen : map->screens) {
        screen = nullptr;
    }
    // The blank tilemaps must reach VRAM before the buffers they are copied from are freed; the
    // config goes last, as the calls above still use it.
    for (u32 layer : kLayers) {
        Bg_FillTilemap(config, layer, 0);
        Bg_CopyTilemapToVram(config, layer);
    }
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    for (u32 layer : kLayers) {
        Bg_FreeTilemapBuffer(config, layer);
    }
    Heap_Free(config);
    // Later drawing calls, a second teardown included, now return at their first test.
    map->bgConfig = nullptr;
    map->signWindow = TOWN_MAP_NO_SIGN;
}
