/*
 * Draws the borders around text windows: the standard frame, the message box and the sign with its
 * picture, together with the arrow and the animated wait icon on the right border. Loading
 * functions put tiles and palettes in place, and drawing functions then write tilemap cells around
 * the window's rectangle, counting tiles from the same base tile. The arrow and wait icon are
 * composed over border tiles read back from the layer's character memory, so the frame's tiles
 * must be loaded before them. A wait icon runs as a task of its own and is freed by a second task
 * once it is stopped.
 */
#include "game/system/window/window_frame.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

constexpr u32 kTileBytes = 32;
constexpr u32 kStandardTiles = 0;
constexpr u32 kAlternativeTiles = 1;
constexpr u32 kMessageBoxTiles = 2;
constexpr u32 kArrowSheet = 22;
constexpr u32 kWaitIconSheet = 23;
constexpr u32 kStandardPalette = 24;
constexpr u32 kMessageBoxPalette = 25;
constexpr u32 kStyle2Palette = 45;
// The message box frame uses tiles 0 to 17.
constexpr u32 kMessageBoxTilesSize = 18 * kTileBytes;
constexpr u32 kSignTiles = 0;
constexpr u32 kSignPalettes = 1;
constexpr u32 kSignPictureKind1 = 2;
constexpr u32 kSignPictureKind0 = 33;
constexpr u32 kSignTilesSize = 30 * kTileBytes;
constexpr u32 kSignPictureSize = 24 * kTileBytes;
// The sign's frame takes tiles 0 to 17 and the arrow 18 to 29, so the picture starts at 30.
constexpr u32 kSignPictureTile = 30;
// First tile after the frame's 18, where the arrow or the wait icon's current picture is loaded.
constexpr u32 kArrowTile = 18;
// Tiles 10 and 11 are the message box's plain right border, the two columns the arrow sits on.
constexpr u32 kBorderTile = 10;

// What a wait icon redraw touches: its tiles only, its tiles and the cells showing them, or the
// plain border put back.
enum WaitIconDraw : u32 {
    WAIT_ICON_DRAW_TILES = 0,
    WAIT_ICON_DRAW_CELLS = 1,
    WAIT_ICON_DRAW_BORDER = 2,
};

// A rectangle of cells, the part left of column 0 or above row 0 dropped.
void Fill(BgConfig *config, u32 layer, u32 tile, s32 x, s32 y, s32 width, s32 height, u8 palette)
{
    // Frames reach outside their window, so x can be negative. A strip at -2 of width 5 becomes
    // width 3 at column 0, and a single cell at -1 becomes width 0 and is dropped below.
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    // Checked before the casts to u8, which would otherwise wrap a position past 255 back onto the
    // map.
    if (width <= 0 || height <= 0 || x > 255 || y > 255) {
        return;
    }
    Bg_FillTilemapRect(config, layer, static_cast<u16>(tile), static_cast<u8>(x), static_cast<u8>(y),
        static_cast<u8>(width > 255 ? 255 : width), static_cast<u8>(height > 255 ? 255 : height), palette);
}

u32 PaletteTarget(u32 layer)
{
    return layer < 4 ? GRAPHICS_PALETTE_MAIN_BG : GRAPHICS_PALETTE_SUB_BG;
}

// The 2 x 2 block of the plain right border, repeated count times down a
// two-tile-wide bitmap.
bool FillBorderBlocks(u32 layer, u16 baseTile, u8 *out, u32 count)
{
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(layer));
    if (chars == nullptr) {
        return false;
    }
    // Each row is tile 10 followed by tile 11, so a count of 3 writes 6 rows, or 12 tiles of 32
    // bytes. The output must have room for count * 4 tiles.
    for (u32 row = 0; row < count * 2; row++) {
        std::memcpy(out + row * 2 * kTileBytes, chars + (baseTile + kBorderTile) * kTileBytes, kTileBytes);
        std::memcpy(out + (row * 2 + 1) * kTileBytes, chars + (baseTile + kBorderTile + 1) * kTileBytes, kTileBytes);
    }
    return true;
}

// Pixels of a character member, colour 0 transparent, onto a bitmap.
void BlitSheet(u32 member, const Bitmap &to, u16 sourceX, u16 x, u16 width, u16 height, u32 heapId)
{
    CharacterData *chars = nullptr;
    void *file = Graphics_GetCharData(ARCHIVE_ID_WINDOW_FRAMES, member, 0, &chars, heapId);
    if (file == nullptr) {
        return;
    }
    u32 sheetWidth = chars->width * 8u;
    u32 sheetHeight = chars->height * 8u;
    // The blit walks the sheet by its declared size; it must fit the data.
    if (sheetWidth * sheetHeight / 2 <= chars->size) {
        Bitmap from { static_cast<u8 *>(chars->data), static_cast<u16>(sheetWidth), static_cast<u16>(sheetHeight) };
        Bitmap_BlitRect4bpp(&from, &to, sourceX, 0, x, 0, width, height, 0);
    }
    // The holder is released while the file it came from is still allocated.
    ResourceFile_ReleaseHolder(&chars);
    Heap_Free(file);
}

// Points a 2 x 2 block of cells at two pairs of tiles, one pair for each row. For a window at
// column 2 with width 27, the block covers columns 30 and 31, starting two rows below the window's
// top.
void PutArrowBlock(Window *window, u16 first, u16 second)
{
    BgConfig *config = Window_GetBgConfig(window);
    u32 layer = Window_GetLayer(window);
    s32 column = Window_GetLeft(window) + Window_GetWidth(window) + 1;
    s32 row = Window_GetTop(window) + 2;
    Fill(config, layer, first, column, row, 1, 1, BG_FILL_KEEP_PALETTE);
    Fill(config, layer, first + 1, column + 1, row, 1, 1, BG_FILL_KEEP_PALETTE);
    Fill(config, layer, second, column, row + 1, 1, 1, BG_FILL_KEEP_PALETTE);
    Fill(config, layer, second + 1, column + 1, row + 1, 1, 1, BG_FILL_KEEP_PALETTE);
    Bg_CopyTilemapToVram(config, layer);
}

void DrawWaitIcon(WaitIcon *icon, u32 mode)
{
    BgConfig *config = Window_GetBgConfig(icon->window);
    u32 layer = Window_GetLayer(icon->window);
    u16 arrow = static_cast<u16>(icon->baseTile + kArrowTile);
    if (mode == WAIT_ICON_DRAW_BORDER) {
        // Puts back the tiles that were in the arrow's place when the icon was made, then points
        // the cells at the plain border; the same pair serves both rows.
        Bg_LoadTiles(config, layer, icon->savedTiles, sizeof(icon->savedTiles), arrow);
        u16 border = static_cast<u16>(icon->baseTile + kBorderTile);
        PutArrowBlock(icon->window, border, border);
        return;
    }
    // The cells keep showing the same tile numbers, so replacing those tiles is enough to change
    // the picture.
    Bg_LoadTiles(config, layer, icon->frames[icon->frame], sizeof(icon->frames[0]), arrow);
    if (mode == WAIT_ICON_DRAW_CELLS) {
        PutArrowBlock(icon->window, arrow, static_cast<u16>(arrow + 2));
    }
}

// Steps the animation while running. In any other state it ends itself, after restoring the border
// if it was asked to erase.
void WaitIconTask(SysTask *task, void *data)
{
    auto *icon = static_cast<WaitIcon *>(data);
    switch (icon->state) {
    case WAIT_ICON_RUNNING:
        if (++icon->timer >= WINDOW_FRAME_WAIT_ICON_DELAY) {
            icon->timer = 0;
            icon->frame = (icon->frame + 1) % WINDOW_FRAME_WAIT_ICON_FRAMES;
            DrawWaitIcon(icon, WAIT_ICON_DRAW_TILES);
        }
        return;
    case WAIT_ICON_ERASE:
        DrawWaitIcon(icon, WAIT_ICON_DRAW_BORDER);
        [[fallthrough]];
    default:
        // Cleared so that FreeWaitIconTask can tell that this task has already ended.
        icon->task = nullptr;
        SysTask_Remove(task);
        return;
    }
}

// Also called directly with a null task when no task could be created, and then there is nothing
// to remove.
void FreeWaitIconTask(SysTask *task, void *data)
{
    auto *icon = static_cast<WaitIcon *>(data);
    // A V-blank that never came must not leave its task on a freed icon.
    if (icon->task != nullptr) {
        WaitIconTask(icon->task, icon);
    }
    Heap_Free(icon);
    if (task != nullptr) {
        SysTask_Remove(task);
    }
}

// Hands the icon over to be freed, now or by the task, so the caller must not use the pointer
// again.
void StopWaitIcon(WaitIcon *icon, u8 state)
{
    if (icon == nullptr) {
        return;
    }
    // Set before the free is arranged, because the direct path runs WaitIconTask at once and it
    // acts on this state.
    icon->state = state;
    if (SysTask_CreateOnVBlankList(FreeWaitIconTask, icon, 0) == nullptr) {
        FreeWaitIconTask(nullptr, icon);
    }
}

} // namespace

void WindowFrame_LoadTiles(BgConfig *config, u8 layer, u16 tileOffset, u8 alternative, u32 heapId)
{
    Graphics_LoadBgTiles(ARCHIVE_ID_WINDOW_FRAMES, alternative == 0 ? kStandardTiles : kAlternativeTiles, config,
        layer, tileOffset, 0, 0, heapId);
}

u32 WindowFrame_GetStandardPaletteMember()
{
    return kStandardPalette;
}

// Style 0 uses the standard tiles and every other style the alternative ones. Only style 2 has its
// own palette; style 1 pairs the alternative tiles with the standard palette.
void WindowFrame_LoadGraphics(BgConfig *config, u8 layer, u16 tileOffset, u8 paletteSlot, u8 style, u32 heapId)
{
    WindowFrame_LoadTiles(config, layer, tileOffset, style == 0 ? 0 : 1, heapId);
    Graphics_LoadPalette(ARCHIVE_ID_WINDOW_FRAMES, style == 2 ? kStyle2Palette : kStandardPalette,
        PaletteTarget(layer), paletteSlot * 32u, 32, heapId);
}

// The tiles form a 3 x 3 grid: corners are drawn once and edges stretched to the window's size.
// Tile 4, the middle, is skipped because the window itself lies there.
void WindowFrame_PutStandardTiles(BgConfig *config, u8 layer, u8 left, u8 top, u8 width, u8 height, u8 palette,
    u16 baseTile)
{
    // Widened to signed values so that a window at column or row 0 gives -1 for its border, which
    // Fill drops.
    s32 l = left, t = top, w = width, h = height;
    Fill(config, layer, baseTile + 0, l - 1, t - 1, 1, 1, palette);
    Fill(config, layer, baseTile + 1, l, t - 1, w, 1, palette);
    Fill(config, layer, baseTile + 2, l + w, t - 1, 1, 1, palette);
    Fill(config, layer, baseTile + 3, l - 1, t, 1, h, palette);
    Fill(config, layer, baseTile + 5, l + w, t, 1, h, palette);
    Fill(config, layer, baseTile + 6, l - 1, t + h, 1, 1, palette);
    Fill(config, layer, baseTile + 7, l, t + h, w, 1, palette);
    Fill(config, layer, baseTile + 8, l + w, t + h, 1, 1, palette);
}

void WindowFrame_DrawStandard(Window *window, u8 noCopy, u16 baseTile, u8 palette)
{
    WindowFrame_PutStandardTiles(Window_GetBgConfig(window), Window_GetLayer(window), Window_GetLeft(window),
        Window_GetTop(window), Window_GetWidth(window), Window_GetHeight(window), palette, baseTile);
    // With noCopy set, putting and copying the window is left to the caller.
    if (noCopy == 0) {
        Window_PutAndCopy(window);
    }
}

void WindowFrame_ClearStandard(Window *window, u8 noCopy)
{
    // Covers the window and one cell on each side, hence a width and height of 2 more.
    Fill(Window_GetBgConfig(window), Window_GetLayer(window), 0, Window_GetLeft(window) - 1,
        Window_GetTop(window) - 1, Window_GetWidth(window) + 2, Window_GetHeight(window) + 2, 0);
    if (noCopy == 0) {
        Window_ClearAndCopyToVram(window);
    }
}

// Styles 0 to 19 fit: style 19 gives member 21, just before the arrow sheet at 22.
u32 WindowFrame_GetMessageBoxTilesMember(u32 style)
{
    return style + kMessageBoxTiles;
}

// Style 19 gives member 44, the last one before style 2 of the standard frame at 45.
u32 WindowFrame_GetMessageBoxPaletteMember(u32 style)
{
    return style + kMessageBoxPalette;
}

void WindowFrame_LoadMessageBoxGraphics(BgConfig *config, u8 layer, u16 tileOffset, u8 paletteSlot, u8 style,
    u32 heapId)
{
    Graphics_LoadBgTiles(ARCHIVE_ID_WINDOW_FRAMES, WindowFrame_GetMessageBoxTilesMember(style), config, layer,
        tileOffset, 0, 0, heapId);
    Graphics_LoadPalette(ARCHIVE_ID_WINDOW_FRAMES, WindowFrame_GetMessageBoxPaletteMember(style),
        PaletteTarget(layer), paletteSlot * 32u, 32, heapId);
}

// Loads the message box tiles with colour 0 replaced by the given colour, so their transparent
// pixels become solid. Without room for the working copy nothing is loaded, but the file is still
// released.
void WindowFrame_LoadRecolouredMessageBoxTiles(BgConfig *config, u8 layer, u16 tileOffset, u8 color, u8 style,
    u32 heapId)
{
    CharacterData *chars = nullptr;
    void *file = Graphics_GetCharData(ARCHIVE_ID_WINDOW_FRAMES, WindowFrame_GetMessageBoxTilesMember(style), 0,
        &chars, heapId);
    if (file == nullptr) {
        return;
    }
    auto *tiles = static_cast<u8 *>(Heap_AllocFromHead(heapId, kMessageBoxTilesSize));
    if (tiles != nullptr) {
        // A member shorter than 18 tiles leaves zeros at the end, which the loop also turns into
        // the colour.
        std::memset(tiles, 0, kMessageBoxTilesSize);
        std::memcpy(tiles, chars->data, chars->size < kMessageBoxTilesSize ? chars->size : kMessageBoxTilesSize);
        for (u32 i = 0; i < kMessageBoxTilesSize; i++) {
            // Each byte holds two 4-bit pixels. With colour 15, byte 0x30 becomes 0x3F: the low
            // pixel is 0 and is replaced, the high pixel 3 stays.
            u8 low = tiles[i] & 15;
            u8 high = tiles[i] >> 4;
            tiles[i] = static_cast<u8>((low == 0 ? color & 15 : low) | (high == 0 ? color & 15 : high) << 4);
        }
        Bg_LoadTiles(config, layer, tiles, kMessageBoxTilesSize, tileOffset);
        Heap_Free(tiles);
    }
    ResourceFile_ReleaseHolder(&chars);
    Heap_Free(file);
}

// Three rows of six tiles: two columns left of the window, one stretched across it and three to
// its right. Tile 8 is the window's own area and is not drawn. The outer two columns on the right
// carry the arrow.
void WindowFrame_PutMessageBoxTiles(BgConfig *config, u8 layer, u8 left, u8 top, u8 width, u8 height, u8 palette,
    u16 baseTile)
{
    s32 l = left, t = top, w = width, h = height;
    Fill(config, layer, baseTile + 0, l - 2, t - 1, 1, 1, palette);
    Fill(config, layer, baseTile + 1, l - 1, t - 1, 1, 1, palette);
    Fill(config, layer, baseTile + 2, l, t - 1, w, 1, palette);
    Fill(config, layer, baseTile + 3, l + w, t - 1, 1, 1, palette);
    Fill(config, layer, baseTile + 4, l + w + 1, t - 1, 1, 1, palette);
    Fill(config, layer, baseTile + 5, l + w + 2, t - 1, 1, 1, palette);
    Fill(config, layer, baseTile + 6, l - 2, t, 1, h, palette);
    Fill(config, layer, baseTile + 7, l - 1, t, 1, h, palette);
    Fill(config, layer, baseTile + 9, l + w, t, 1, h, palette);
    Fill(config, layer, baseTile + 10, l + w + 1, t, 1, h, palette);
    Fill(config, layer, baseTile + 11, l + w + 2, t, 1, h, palette);
    Fill(config, layer, baseTile + 12, l - 2, t + h, 1, 1, palette);
    Fill(config, layer, baseTile + 13, l - 1, t + h, 1, 1, palette);
    Fill(config, layer, baseTile + 14, l, t + h, w, 1, palette);
    Fill(config, layer, baseTile + 15, l + w, t + h, 1, 1, palette);
    Fill(config, layer, baseTile + 16, l + w + 1, t + h, 1, 1, palette);
    Fill(config, layer, baseTile + 17, l + w + 2, t + h, 1, 1, palette);
}

void WindowFrame_PutMessageBoxAroundWindow(Window *window, u16 baseTile, u8 palette)
{
    WindowFrame_PutMessageBoxTiles(Window_GetBgConfig(window), Window_GetLayer(window), Window_GetLeft(window),
        Window_GetTop(window), Window_GetWidth(window), Window_GetHeight(window), palette, baseTile);
}

void WindowFrame_DrawMessageBox(Window *window, u8 noCopy, u16 baseTile, u8 palette)
{
    WindowFrame_PutMessageBoxAroundWindow(window, baseTile, palette);
    if (noCopy == 0) {
        Window_PutAndCopy(window);
    }
    // Done whatever noCopy says, and it needs the frame's tiles to be in character memory already.
    WindowFrame_LoadArrowTiles(window, baseTile);
}

void WindowFrame_ClearMessageBox(Window *window, u8 noCopy)
{
    // Two columns on the left and three on the right make the width 5 more than the window's.
    Fill(Window_GetBgConfig(window), Window_GetLayer(window), 0, Window_GetLeft(window) - 2,
        Window_GetTop(window) - 1, Window_GetWidth(window) + 5, Window_GetHeight(window) + 2, 0);
    if (noCopy == 0) {
        Window_ClearAndCopyToVram(window);
    }
}

// Builds three arrow pictures of 2 x 2 tiles over the plain border and loads them as tiles 18 to
// 29 of the frame. Without memory or character data the tiles there stay unchanged.
void WindowFrame_LoadArrowTiles(Window *window, u16 baseTile)
{
    constexpr u32 kArrowBytes = 12 * kTileBytes;
    BgConfig *config = Window_GetBgConfig(window);
    u32 layer = Window_GetLayer(window);
    u32 heapId = Bg_GetHeapId(config);
    auto *tiles = static_cast<u8 *>(Heap_AllocFromHead(heapId, kArrowBytes));
    if (tiles == nullptr) {
        return;
    }
    if (FillBorderBlocks(layer, baseTile, tiles, 3)) {
        // Declared 12 pixels wide, so the sheet's columns 4-14 land on 1-11.
        Bitmap to { tiles, 12, 48 };
        BlitSheet(kArrowSheet, to, 4, 1, 12, 48, heapId);
        Bg_LoadTiles(config, layer, tiles, kArrowBytes, baseTile + kArrowTile);
        // The text printer learns the base tile only once arrow tiles have been loaded for it.
        TextRender_SetArrowBaseTile(baseTile);
    }
    Heap_Free(tiles);
}

// Loads the frame tiles, the palette of that kind and, for kinds 0 and 1, the picture.
// WindowFrame_DrawSign expects the picture 30 tiles after the frame, so both calls must be given
// the same base.
void WindowFrame_LoadSignGraphics(BgConfig *config, u8 layer, u16 tileOffset, u8 paletteSlot, u8 kind,
    u16 picture, u32 heapId)
{
    Graphics_LoadBgTiles(ARCHIVE_ID_SIGN_BOARDS, kSignTiles, config, layer, tileOffset, kSignTilesSize, 0, heapId);
    PaletteBlock *palette = nullptr;
    void *file = Graphics_GetPaletteData(ARCHIVE_ID_SIGN_BOARDS, kSignPalettes, &palette, heapId);
    if (file != nullptr) {
        // Each kind has 16 colours, or 32 bytes, in one member: kind 1 needs 64 bytes there and is
        // skipped when the member is shorter.
        if ((kind + 1u) * 32 <= palette->size) {
            Bg_LoadPalette(layer, palette->colors + 16 * kind, 32, paletteSlot * 32u);
        }
        Heap_Free(file);
    }
    if (kind <= 1) {
        WindowFrame_LoadSignPicture(config, layer, static_cast<u16>(tileOffset + kSignPictureTile), kind, picture,
            heapId);
    }
}

void WindowFrame_LoadSignPicture(BgConfig *config, u8 layer, u16 tileOffset, u8 kind, u16 picture, u32 heapId)
{
    // Picture 5 is member 38 for kind 0 and member 7 for kind 1. Kind 1 can go up to picture 30,
    // member 32, before it reaches kind 0's pictures.
    u32 member = (kind == 0 ? kSignPictureKind0 : kSignPictureKind1) + picture;
    Graphics_LoadBgTiles(ARCHIVE_ID_SIGN_BOARDS, member, config, layer, tileOffset, kSignPictureSize, 0, heapId);
}

// Like the message box but with seven more columns on the left for the picture, so the whole
// border shows only when the window starts at column 9 or later. The middle rows leave columns l -
// 7 to l - 2 empty for WindowFrame_PutSignPictureTiles; tile 8 fills the column between picture
// and text.
void WindowFrame_PutSignTiles(BgConfig *config, u8 layer, u8 left, u8 top, u8 width, u8 height, u8 palette,
    u16 baseTile)
{
    s32 l = left, t = top, w = width, h = height;
    Fill(config, layer, baseTile + 0, l - 9, t - 1, 1, 1, palette);
    Fill(config, layer, baseTile + 1, l - 8, t - 1, 1, 1, palette);
    Fill(config, layer, baseTile + 2, l - 7, t - 1, w + 7, 1, palette);
    Fill(config, layer, baseTile + 3, l + w, t - 1, 1, 1, palette);
    Fill(config, layer, baseTile + 4, l + w + 1, t - 1, 1, 1, palette);
    Fill(config, layer, baseTile + 5, l + w + 2, t - 1, 1, 1, palette);
    Fill(config, layer, baseTile + 6, l - 9, t, 1, h, palette);
    Fill(config, layer, baseTile + 7, l - 8, t, 1, h, palette);
    Fill(config, layer, baseTile + 8, l - 1, t, 1, h, palette);
    Fill(config, layer, baseTile + 9, l + w, t, 1, h, palette);
    Fill(config, layer, baseTile + 10, l + w + 1, t, 1, h, palette);
    Fill(config, layer, baseTile + 11, l + w + 2, t, 1, h, palette);
    Fill(config, layer, baseTile + 12, l - 9, t + h, 1, 1, palette);
    Fill(config, layer, baseTile + 13, l - 8, t + h, 1, 1, palette);
    Fill(config, layer, baseTile + 14, l - 7, t + h, w + 7, 1, palette);
    Fill(config, layer, baseTile + 15, l + w, t + h, 1, 1, palette);
    Fill(config, layer, baseTile + 16, l + w + 1, t + h, 1, 1, palette);
    Fill(config, layer, baseTile + 17, l + w + 2, t + h, 1, 1, palette);
}

void WindowFrame_PutSignPictureTiles(Window *window, u16 pictureBaseTile, u8 palette)
{
    BgConfig *config = Window_GetBgConfig(window);
    u32 layer = Window_GetLayer(window);
    s32 left = Window_GetLeft(window) - 7;
    s32 top = Window_GetTop(window);
    // The picture is 6 x 4 tiles stored row by row, so row 1 starts at tile 6 and the last cell is
    // tile 23. Its four rows do not depend on the window's height.
    for (s32 i = 0; i < 4; i++) {
        for (s32 j = 0; j < 6; j++) {
            Fill(config, layer, pictureBaseTile + j + 6 * i, left + j, top + i, 1, 1, palette);
        }
    }
}

void WindowFrame_DrawSign(Window *window, u8 noCopy, u16 baseTile, u8 palette, u8 kind)
{
    // Kinds above 1 have no picture and use the message box layout, so WindowFrame_ClearSign must
    // be given the same kind to erase the right area.
    if (kind <= 1) {
        WindowFrame_PutSignTiles(Window_GetBgConfig(window), Window_GetLayer(window), Window_GetLeft(window),
            Window_GetTop(window), Window_GetWidth(window), Window_GetHeight(window), palette, baseTile);
        WindowFrame_PutSignPictureTiles(window, static_cast<u16>(baseTile + kSignPictureTile), palette);
    } else {
        WindowFrame_PutMessageBoxAroundWindow(window, baseTile, palette);
    }
    if (noCopy == 0) {
        Window_PutAndCopy(window);
    }
    WindowFrame_LoadArrowTiles(window, baseTile);
}

void WindowFrame_ClearSign(Window *window, u8 kind, u8 noCopy)
{
    if (kind > 1) {
        WindowFrame_ClearMessageBox(window, noCopy);
        return;
    }
    // Nine columns on the left and three on the right make the width 12 more.
    Fill(Window_GetBgConfig(window), Window_GetLayer(window), 0, Window_GetLeft(window) - 9,
        Window_GetTop(window) - 1, Window_GetWidth(window) + 12, Window_GetHeight(window) + 2, 0);
    if (noCopy == 0) {
        Window_ClearAndCopyToVram(window);
    }
}

// Null when the layer has no character memory or the heap no room. The icon keeps the window
// pointer, so the window must stay valid while the icon runs.
WaitIcon *WindowFrame_NewWaitIcon(Window *window, u16 baseTile)
{
    BgConfig *config = Window_GetBgConfig(window);
    u32 layer = Window_GetLayer(window);
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(layer));
    if (chars == nullptr) {
        return nullptr;
    }
    u32 heapId = Bg_GetHeapId(config);
    auto *icon = static_cast<WaitIcon *>(Heap_AllocFromHead(heapId, sizeof(WaitIcon)));
    if (icon == nullptr) {
        return nullptr;
    }
    std::memset(icon, 0, sizeof(WaitIcon));
    // Saved before DrawWaitIcon overwrites these tiles below, so that erasing can restore them.
    std::memcpy(icon->savedTiles, chars + (baseTile + kArrowTile) * kTileBytes, sizeof(icon->savedTiles));
    // The border goes in first because the sheet's colour 0 is transparent and lets it show
    // through around the icon.
    FillBorderBlocks(layer, baseTile, &icon->frames[0][0], WINDOW_FRAME_WAIT_ICON_FRAMES);
    // The frames lie one after another, so together they act as one bitmap two tiles wide, with a
    // 16 x 16 picture every 16 pixels down.
    Bitmap to { &icon->frames[0][0], 16, 128 };
    BlitSheet(kWaitIconSheet, to, 0, 0, 16, 128, heapId);
    icon->window = window;
    icon->baseTile = baseTile;
    icon->task = SysTask_CreateOnIrqList(WaitIconTask, icon, 0);
    // Shows the first picture at once; later changes only reload the tiles.
    DrawWaitIcon(icon, WAIT_ICON_DRAW_CELLS);
    return icon;
}

// The border may be redrawn later, from a task, so the window must still exist until that has run.
void WindowFrame_EraseWaitIcon(WaitIcon *icon)
{
    StopWaitIcon(icon, WAIT_ICON_ERASE);
}

// Ends the icon without drawing, leaving its last picture on the layer; suits a window that is
// about to be cleared or redrawn.
void WindowFrame_RemoveWaitIcon(WaitIcon *icon)
{
    StopWaitIcon(icon, WAIT_ICON_STOP);
}
