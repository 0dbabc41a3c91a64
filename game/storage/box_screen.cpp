// The box screen's graphics: VRAM banks, the top screen's BG layers, the
// frame graphics of archive 18 and the tray's two wallpaper halves on BG3.
// A member that is missing or short is logged and left out.
#include "game/storage/box_display.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/storage/storage_box_app.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_vram.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kArchive = 18;
constexpr u32 kTextLayer = 1;
constexpr u32 kFrameLayer = 2;
constexpr u32 kTrayLayer = 3;
// One picture is 21 x 20 tiles. Half 0 owns tiles 0-419 of the tray layer and half 1 tiles
// 420-839, so both stay below the 1024 tiles a map entry can name.
constexpr u32 kTilesPerHalf = 420;
// Each half has a palette of its own, so two boxes with different wallpapers can be on screen
// together during a scroll. Setup's frame palettes take 224 bytes, palettes 0-6, and do not reach
// these.
constexpr u32 kHalfPalette[2] = { 9, 10 };
constexpr u32 kPictureColumns = 21;
constexpr u32 kPictureRows = 20;
constexpr u32 kRows = 24;
constexpr u32 kMapColumns = 64;
constexpr u32 kTrayStartColumn = 11;
constexpr u16 kEmptyTile = 24;
constexpr u32 kBannerTiles = 84;
constexpr u32 kBannerColours = 2 << 16 | 1 << 8 | 0;

const VramBankTemplate kBanks = { GX_VRAM_B, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_A,
    GX_VRAM_F | GX_VRAM_G };
// Main BG0 is the 3D layer.
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

// One row of a layer table, turned into a BgTemplate by InitLayer. A bufferSize of 0 means the
// layer has no tilemap buffer in RAM, so it is neither cleared at start nor freed by
// BoxScreen_Free.
struct LayerPlace {
    u8 layer;
    u8 screenSize;
    u16 bufferSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// A screen base counts 2 KB blocks, so the two 32 x 32 maps take one block each, 28 and 29, and
// the 64 x 32 tray map takes two, 30 and 31. A larger map needs its neighbours moved.
constexpr LayerPlace kLayers[] = {
    { kTextLayer, BG_SCREEN_SIZE_32x32, 0x800, 28, 6, 0 },
    { kFrameLayer, BG_SCREEN_SIZE_32x32, 0x800, 29, 0, 1 },
    { kTrayLayer, BG_SCREEN_SIZE_64x32, 0x1000, 30, 4, 3 },
};

// The lower screen: sub BG0 the dial's names, 1-3 the dial's wheel body,
// face and ground (the compare mode's panel has its own narrower bases).
constexpr u32 kSubText = 4;
constexpr u32 kSubBody = 5;
constexpr u32 kSubFace = 6;
constexpr u32 kSubGround = 7;
// The two wide maps take two screen blocks each, 26-27 and 28-29, which leaves 30 and 31 for the
// text and the ground. Only the text layer has a RAM buffer.
constexpr LayerPlace kSubLayers[] = {
    { kSubText, BG_SCREEN_SIZE_32x32, 0x800, 30, 4, 0 },
    { kSubBody, BG_SCREEN_SIZE_64x32, 0, 26, 0, 1 },
    { kSubFace, BG_SCREEN_SIZE_64x32, 0, 28, 0, 2 },
    { kSubGround, BG_SCREEN_SIZE_32x32, 0, 31, 0, 3 },
};
constexpr LayerPlace kCompareSubLayers[] = {
    { kSubText, BG_SCREEN_SIZE_32x32, 0x800, 30, 4, 0 },
    { kSubBody, BG_SCREEN_SIZE_32x32, 0, 28, 0, 1 },
    { kSubFace, BG_SCREEN_SIZE_32x32, 0, 29, 0, 2 },
    { kSubGround, BG_SCREEN_SIZE_32x32, 0, 31, 0, 3 },
};
constexpr u32 kDialGroundMap = 124;
constexpr u32 kDialFaceMap = 125;
constexpr u32 kDialBodyMap = 126;
constexpr u32 kDialTiles = 127;
constexpr u32 kDialPalettes = 128;

// The order of the tests matters: the member count is asked only of an archive that exists, and
// the size only of a member within that count. Each caller asks this before it loads, and simply
// skips the load on false.
bool IsReadable(u32 member)
{
    if (!Archive_Exists(kArchive) || member >= Archive_GetMemberCountById(kArchive)
        || Archive_GetMemberSizeById(kArchive, member) < 16) {
        std::fprintf(stderr, "storage box: archive %u member %u is missing or short\n", kArchive, member);
        return false;
    }
    return true;
}

// Peeks at the first byte only: 0x10 is the type byte that opens the console's LZ77 data. Call it
// after IsReadable has accepted the member.
int IsCompressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Columns 32-63 lie in the second screen block.
u32 MapIndex(u32 column, u32 row)
{
    // Each 32 x 32 block is stored whole, one after the other, so a 64-column row is not
    // contiguous. Column 33 in row 2 gives 1024 + 64 + 1 = 1089.
    return (column >= 32 ? 1024 : 0) + row * 32 + column % 32;
}

// Packs a text-layer map entry: the tile in bits 0-9, the palette in bits 12-15, both flip bits
// clear. Tile 420 with palette 10 gives 0xA1A4.
u16 Entry(u16 tile, u32 palette)
{
    return static_cast<u16>((tile & 0x3FF) | (palette << 12));
}

// The name goes into the banner, the first 21 x 4 tiles of the characters,
// centred at x 84 in font 0.
void PrintBanner(BgConfig *config, CharacterData *chars, const u16 *name)
{
    // The copies below move 84 tiles of 32 bytes, 2688 in all, so a smaller picture keeps its
    // banner without a name.
    if (chars->size < kBannerTiles * 32) {
        return;
    }
    Window banner;
    Window_Init(&banner);
    Window_AddOffscreen(config, &banner, kPictureColumns, 4, 0, 0);
    String *text = String_New(BOX_STORAGE_NAME_LENGTH + 1, BOX_DISPLAY_HEAP);
    if (banner.pixels != nullptr && text != nullptr && banner.pixelsSize >= kBannerTiles * 32) {
        // The banner's own artwork goes into the window first, so the name is drawn over it and
        // the copy back keeps the background around the letters.
        std::memcpy(banner.pixels, chars->data, kBannerTiles * 32);
        String_CopyCharsN(text, name, BOX_STORAGE_NAME_LENGTH);
        // The window is 168 pixels wide, so its middle is 84. A name 50 pixels wide starts at 84 -
        // 25 = 59; one of 168 or more starts at 0 instead of wrapping below zero.
        const u32 width = Font_GetMaxLineWidth(0, text, 0);
        const u32 x = width / 2 < 84 ? 84 - width / 2 : 0;
        TextPrinter_AddWithColors(&banner, 0, text, x, 13, TEXT_PRINTER_INSTANT_NO_COPY, kBannerColours, nullptr);
        std::memcpy(chars->data, banner.pixels, kBannerTiles * 32);
    }
    // The window and the string are released separately, because either can be missing while the
    // other was made.
    if (text != nullptr) {
        String_Free(text);
    }
    if (banner.pixels != nullptr) {
        Window_Remove(&banner);
    }
}

// Prints the name into the loaded copy of the characters and then sends them to the tray layer, so
// the archive's picture stays nameless and can serve any box.
void LoadWallpaperWithName(BgConfig *config, u32 member, u16 tileBase, const u16 *name)
{
    CharacterData *chars = nullptr;
    void *file = Graphics_GetCharData(kArchive, member, IsCompressed(member), &chars, BOX_DISPLAY_HEAP);
    if (file == nullptr || chars == nullptr) {
        if (file != nullptr) {
            Heap_Free(file);
        }
        return;
    }
    PrintBanner(config, chars, name);
    // The cap of 420 tiles keeps an oversized picture in half 0 from running into half 1's tiles,
    // which may still be on screen.
    const u32 tiles = chars->size / 32 < kTilesPerHalf ? chars->size / 32 : kTilesPerHalf;
    Bg_LoadTiles(config, kTrayLayer, chars->data, tiles * 32, tileBase);
    // The character data lies inside the file, so the file can go only after the tiles are loaded.
    Heap_Free(file);
}

void InitLayer(BgConfig *config, const LayerPlace &place)
{
    BgTemplate t {};
    t.bufferSize = place.bufferSize;
    t.screenSize = place.screenSize;
    t.screenBase = place.screenBase;
    t.charBase = place.charBase;
    t.priority = place.priority;
    Bg_InitLayer(config, place.layer, &t, BG_TYPE_TEXT);
    if (place.bufferSize != 0) {
        Bg_ClearTilemap(config, place.layer);
    }
}

// The dial's lower-screen ground: the wheel's tiles and its three maps,
// sub BG0 cleared to colour 0 and hidden until names are shown.
void LoadDialScreen(BgConfig *config)
{
    // The tiles, the maps and the palettes are checked one by one, so a missing member costs only
    // its own part of the picture.
    if (IsReadable(kDialTiles)) {
        Graphics_LoadBgTiles(kArchive, kDialTiles, config, kSubGround, 0, 0, IsCompressed(kDialTiles),
            BOX_DISPLAY_HEAP);
    }
    const u32 maps[][2] = { { kDialGroundMap, kSubGround }, { kDialFaceMap, kSubFace }, { kDialBodyMap, kSubBody } };
    for (const auto &map : maps) {
        if (IsReadable(map[0])) {
            Graphics_LoadBgTilemap(kArchive, map[0], config, map[1], 0, 0, IsCompressed(map[0]), BOX_DISPLAY_HEAP);
        }
    }
    Bg_FillTilemapRect(config, kSubText, 0, 0, 0, 32, 32, 0);
    Bg_ScheduleTilemapCopy(config, kSubText);
    if (IsReadable(kDialPalettes)) {
        // 96 bytes are three palettes of 16 colours, starting at sub BG palette 0.
        Graphics_LoadPalette(kArchive, kDialPalettes, GRAPHICS_PALETTE_SUB_BG, 0, 96, BOX_DISPLAY_HEAP);
    }
    Display_SetSubLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3);
}

} // namespace

// The order counts here: VRAM banks and modes come before any load, the layers before their
// graphics, and the tray's start column before the first BoxTray_DrawBox. In the compare mode the
// 3D setup, the dial and the frame's tilemap are left out. The main OBJ layer is not in the layer
// mask set here; BoxSprites_Create turns it on when its sprites are ready.
void BoxScreen_Setup(BoxDisplay *display)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    BgConfig *config = display->bgConfig;
    if (StorageBox_GetMode(display->view) != STORAGE_MODE_COMPARE) {
        BoxPicture_Init3D(display);
    }
    const bool compare = StorageBox_GetMode(display->view) == STORAGE_MODE_COMPARE;
    for (const LayerPlace &place : kLayers) {
        InitLayer(config, place);
    }
    for (const LayerPlace &place : compare ? kCompareSubLayers : kSubLayers) {
        InitLayer(config, place);
    }
    // BoxTray_DrawBox and BoxScreen_RunUpdates do nothing until this is set, so it has to come
    // before the first draw further down.
    display->layersReady = 1;
    if (!compare) {
        LoadDialScreen(config);
    } else {
        // The compare panel's issue draws its own lower screen.
        Display_SetSubLayers(0);
    }
    if (IsReadable(4)) {
        Graphics_LoadBgTiles(kArchive, 4, config, kTextLayer, 0, 0, IsCompressed(4), BOX_DISPLAY_HEAP);
    }
    if (IsReadable(1)) {
        Graphics_LoadBgTiles(kArchive, 1, config, kFrameLayer, 0, 0, IsCompressed(1), BOX_DISPLAY_HEAP);
    }
    if (IsReadable(5)) {
        Graphics_LoadPalette(kArchive, 5, GRAPHICS_PALETTE_MAIN_BG, 0, 224, BOX_DISPLAY_HEAP);
    }
    if (StorageBox_GetMode(display->view) != STORAGE_MODE_COMPARE && IsReadable(0)) {
        Graphics_LoadBgTilemap(kArchive, 0, config, kFrameLayer, 0, 0, IsCompressed(0), BOX_DISPLAY_HEAP);
    }
    BoxMessageWindows_Create(display, StorageBox_GetFrameStyle(display->view));
    BoxInfoPanel_Create(display);
    BoxListPanel_AddWindows(display);
    Bg_FillTilemapRect(config, kTrayLayer, kEmptyTile, 0, 0, 64, 32, static_cast<u8>(kHalfPalette[0]));
    display->tray.column = kTrayStartColumn;
    // The tray map is 64 x 8 = 512 pixels wide and wraps, so the mask turns a negative offset into
    // its equal: -8 becomes 504.
    Bg_SetOffset(config, kTrayLayer, BG_OP_SET_X, (display->tray.xOffset - BoxDisplay_GetXShift(display)) & 511);
    BoxTray_DrawBox(display, 0);
    Bg_ScheduleTilemapCopy(config, kFrameLayer);
    Bg_ScheduleTilemapCopy(config, kTextLayer);
    // BG0 is the 3D layer of the info panel's picture.
    Display_SetMainLayers(display->render3d != nullptr ? 0x0F : 0x0E);
    BoxSprites_Create(display);
    if (StorageBox_GetCursorArea(display->view) == STORAGE_AREA_PARTY) {
        PartyTray_ShowOpen(display);
    }
}

// The sprites, panels and windows go before the BG config they were set up with. Clearing the
// pointer at the end makes a second call harmless and also stops BoxTray_DrawBox and
// BoxScreen_RunUpdates, as layersReady keeps its value.
void BoxScreen_Free(BoxDisplay *display)
{
    if (display->bgConfig == nullptr) {
        return;
    }
    BoxSprites_Free(display);
    BoxInfoPanel_Free(display);
    BoxPicture_Free3D(display);
    BoxMessageWindows_Free(display);
    if (display->layersReady != 0) {
        for (const LayerPlace &place : kLayers) {
            Bg_FreeTilemapBuffer(display->bgConfig, place.layer);
        }
        // The text layer is the only one in either sub table with a buffer.
        Bg_FreeTilemapBuffer(display->bgConfig, kSubText);
    }
    Heap_Free(display->bgConfig);
    display->bgConfig = nullptr;
}

// Sets the tray's scroll from the model and then runs the copies scheduled since the last call, so
// changes to a tilemap buffer show up here and not when they are made.
void BoxScreen_RunUpdates(BoxDisplay *display)
{
    if (display->bgConfig != nullptr && display->layersReady != 0) {
        Bg_SetOffset(display->bgConfig, kTrayLayer, BG_OP_SET_X,
            (display->tray.xOffset - BoxDisplay_GetXShift(display)) & 511);
        Bg_RunScheduledUpdates(display->bgConfig);
    }
}

// Draws the shown box's wallpaper and name into one half. Direction 0 redraws the current half; 1
// or -1 prepares the other half to the right or left of it. The tray's half and column are read
// but not changed, so the caller must switch them for a scroll.
void BoxTray_DrawBox(BoxDisplay *display, s32 direction)
{
    if (display->bgConfig == nullptr || display->layersReady == 0) {
        return;
    }
    BgConfig *config = display->bgConfig;
    const u32 half = direction == 0 ? display->tray.half : 1 - display->tray.half;
    // The step is the picture's 21 columns plus a gap of 2. From column 11, direction 1 gives 34
    // and direction -1 gives 52; adding 64 first keeps the sum from going below zero.
    const u32 column = (display->tray.column + kMapColumns + 23 * direction) % kMapColumns;
    const u16 tileBase = static_cast<u16>(kTilesPerHalf * half);
    const u32 palette = kHalfPalette[half];
    const BoxWallpaperMembers members = BoxDisplay_GetWallpaperMembers(StorageBox_GetBoxView(display->view)->wallpaper);
    if (IsReadable(members.palette)) {
        Graphics_LoadPalette(kArchive, members.palette, GRAPHICS_PALETTE_MAIN_BG, palette * 32, 32, BOX_DISPLAY_HEAP);
    }
    if (IsReadable(members.characters)) {
        LoadWallpaperWithName(config, members.characters, tileBase, StorageBox_GetBoxView(display->view)->name);
    }
    ScreenBlock *screen = nullptr;
    void *file = IsReadable(members.screen)
        ? Graphics_GetScreenData(kArchive, members.screen, IsCompressed(members.screen), &screen, BOX_DISPLAY_HEAP)
        : nullptr;
    // Without a screen file both values are 0, so no index passes the test below and the half is
    // filled with its first tile.
    const u32 entries = screen != nullptr ? screen->size / 2 : 0;
    const u32 width = screen != nullptr ? screen->width / 8u : 0;
    auto *map = static_cast<u16 *>(Bg_GetTilemapBuffer(config, kTrayLayer));
    for (u32 c = 0; c < kPictureColumns + 2; c++) {
        const u32 x = (column + c) % kMapColumns;
        for (u32 row = 0; row < kRows; row++) {
            u16 value = Entry(tileBase, palette);
            const u32 index = row * width + c;
            // The test on the width keeps a narrow picture from reading on into its next row, and
            // the one on the entries guards against a short file. The gap columns and the rows
            // from 20 on keep the filler tile.
            if (c < kPictureColumns && row < kPictureRows && c < width && index < entries) {
                const u16 source = screen->entries[index];
                // The picture numbers its tiles from 0, so they are moved to the half's range.
                // Only the flip bits survive from the source; the palette becomes the half's own.
                // Source 0x0405 in half 1 turns into tile 425, flipped, with palette 10: 0xA5A9.
                value = static_cast<u16>(((source & 0x3FF) + tileBase) & 0x3FF);
                value = static_cast<u16>(value | (source & 0x0C00) | (palette << 12));
            }
            map[MapIndex(x, row)] = value;
        }
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
    Bg_ScheduleTilemapCopy(config, kTrayLayer);
}
