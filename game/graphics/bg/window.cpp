/*
 * Gives tile rectangles of a background layer their own pixel buffers, draws into those buffers
 * and hands the result to the layer. Window_Add ties a window to a layer that already has a
 * tilemap buffer; the drawing functions then change main memory alone, and a put makes the result
 * visible. A put looks up a table of handlers by layer type, writes tilemap entries that number
 * the window's tiles from its base tile, and sends the entries and pixels on through the Bg_
 * functions. Scheduled variants leave the tilemap copy to Bg_RunScheduledUpdates. The window owns
 * its pixel buffer until Window_Remove or Window_FreeArray frees it.
 */
#include "game/graphics/bg/window.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <bit>
#include <cstring>

namespace {

constexpr u32 kTile4 = 32;
constexpr u32 kTile8 = 64;
constexpr u32 kTilePixels = 8;

// Null stands for a window without a layer. The range check also covers WINDOW_NO_LAYER, so an
// offscreen window, which does have a config, never indexes past the layer records.
BgLayer *LayerOf(const Window *window)
{
    if (window->config == nullptr || window->layer >= BG_LAYER_COUNT) {
        return nullptr;
    }
    return &window->config->layers[window->layer];
}

// Offscreen windows have no layer and 4-bit pixels.
bool Uses8BitPixels(const Window *window)
{
    const BgLayer *bg = LayerOf(window);
    return bg != nullptr && bg->colorMode != 0;
}

u32 LayerTileSize(const Window *window)
{
    // Without a layer the answer is 32 bytes, the size Window_AddOffscreen allocates for each
    // tile.
    const BgLayer *bg = LayerOf(window);
    return bg != nullptr ? bg->tileSize : kTile4;
}

// The buffer was sized by the layer at Window_Add; a layer set up again
// with larger tiles since then must not make a drawer run past it.
bool BufferHolds(const Window *window, u32 tileSize)
{
    return window->pixels != nullptr && u32 { window->width } * window->height * tileSize <= window->pixelsSize;
}

Bitmap WindowBitmap(const Window *window)
{
    // The largest side, 255 tiles or 2040 pixels, still fits the 16-bit sizes.
    return { static_cast<u8 *>(window->pixels), static_cast<u16>(window->width * kTilePixels),
        static_cast<u16>(window->height * kTilePixels) };
}

// Calls write(entry index) for each tile of a w x h rectangle at the
// window's position that lies on the layer, with the tile's running number.
template <typename Write>
void ForEachWindowTile(const Window *window, const BgLayer &bg, u32 width, u32 height, Write write)
{
    u32 layerWidth = Bg_GetScreenWidthInTiles(bg.screenSize);
    u32 layerHeight = Bg_GetScreenHeightInTiles(bg.screenSize);
    // The tile number advances for skipped positions too, so clipping does not shift the picture.
    // A window 4 tiles wide at column 30 of a 32-tile layer writes base and base + 1, skips two,
    // and starts its next row with base + 4.
    u32 tile = window->baseTile;
    for (u32 r = 0; r < height; r++) {
        for (u32 c = 0; c < width; c++, tile++) {
            u32 column = window->left + c;
            u32 row = window->top + r;
            if (column < layerWidth && row < layerHeight) {
                write(Bg_GetLayerTilemapIndex(&bg, column, row), tile);
            }
        }
    }
}

void PutEntry16(BgLayer &bg, u32 index, u16 value)
{
    // The whole two-byte entry has to fit; the 64-bit product keeps a large index from wrapping
    // back into range.
    if (u64 { index } * 2 + 2 <= bg.bufferSize) {
        std::memcpy(static_cast<u8 *>(bg.tilemapBuffer) + u64 { index } * 2, &value, sizeof value);
    }
}

void PutEntry8(BgLayer &bg, u32 index, u8 value)
{
    if (index < bg.bufferSize) {
        static_cast<u8 *>(bg.tilemapBuffer)[index] = value;
    }
}

void WriteTextEntriesSized(Window *window, u32 width, u32 height)
{
    // The layer is dereferenced unchecked here and in the helpers below, so they may run only
    // after HandlersOf has accepted the window.
    BgLayer &bg = *LayerOf(window);
    if (bg.tilemapBuffer == nullptr) {
        return;
    }
    // The palette goes to bits 12-15 of an entry: palette 3 with tile 0x25 gives 0x3025. The later
    // cast to 16 bits drops palette bits above the fourth.
    u32 palette = u32 { window->palette } << 12;
    ForEachWindowTile(window, bg, width, height,
        [&](u32 index, u32 tile) { PutEntry16(bg, index, static_cast<u16>(tile | palette)); });
}

void WriteAffineEntriesSized(Window *window, u32 width, u32 height)
{
    BgLayer &bg = *LayerOf(window);
    if (bg.tilemapBuffer == nullptr) {
        return;
    }
    // Affine entries are one byte with no palette, so just the low 8 bits of the tile number
    // survive: tile 300 is stored as 44.
    ForEachWindowTile(window, bg, width, height,
        [&](u32 index, u32 tile) { PutEntry8(bg, index, static_cast<u8>(tile)); });
}

void WriteTextEntries(Window *window)
{
    WriteTextEntriesSized(window, window->width, window->height);
}

void WriteAffineEntries(Window *window)
{
    WriteAffineEntriesSized(window, window->width, window->height);
}

// Cleared positions point at tile 0 with palette 0; the window's pixels and its tiles in the
// character area stay as they are.
void ClearTextEntries(Window *window)
{
    BgLayer &bg = *LayerOf(window);
    if (bg.tilemapBuffer != nullptr) {
        ForEachWindowTile(window, bg, window->width, window->height, [&](u32 index, u32) { PutEntry16(bg, index, 0); });
    }
}

void ClearAffineEntries(Window *window)
{
    BgLayer &bg = *LayerOf(window);
    if (bg.tilemapBuffer != nullptr) {
        ForEachWindowTile(window, bg, window->width, window->height, [&](u32 index, u32) { PutEntry8(bg, index, 0); });
    }
}

void LoadPixelsSized(Window *window, u32 tileSize)
{
    u32 size = u32 { window->width } * window->height * tileSize;
    // If the layer's tiles have grown since Window_Add, the product exceeds the allocation, and
    // the cut keeps the load from reading past the buffer.
    if (size > window->pixelsSize) {
        size = window->pixelsSize;
    }
    // Size 0 would ask Bg_LoadTiles to decompress the buffer.
    if (window->pixels != nullptr && size != 0) {
        Bg_LoadTiles(window->config, window->layer, window->pixels, size, window->baseTile);
    }
}

void LoadTextPixels(Window *window)
{
    LoadPixelsSized(window, LayerOf(window)->tileSize);
}

void LoadAffinePixels(Window *window)
{
    // Bg_InitLayer gives affine layers 64-byte tiles whatever their colour mode, hence the fixed
    // size.
    LoadPixelsSized(window, kTile8);
}

void CopyNow(Window *window)
{
    // This sends the layer's entire tilemap buffer, so pending edits by other windows on the same
    // layer go out with it.
    Bg_CopyTilemapToVram(window->config, window->layer);
}

void ScheduleCopy(Window *window)
{
    Bg_ScheduleTilemapCopy(window->config, window->layer);
}

void PutAndCopyText(Window *window)
{
    // The entries have to be in the tilemap buffer before CopyNow, which reads that buffer at
    // once.
    WriteTextEntries(window);
    LoadTextPixels(window);
    CopyNow(window);
}

void PutAndCopyAffine(Window *window)
{
    WriteAffineEntries(window);
    CopyNow(window);
    LoadAffinePixels(window);
}

void PutAndScheduleText(Window *window)
{
    WriteTextEntries(window);
    // This merely marks the layer. The pixels below are loaded immediately, while the new entries
    // reach the screen at the next Bg_RunScheduledUpdates.
    ScheduleCopy(window);
    LoadTextPixels(window);
}

void PutAndScheduleAffine(Window *window)
{
    WriteAffineEntries(window);
    ScheduleCopy(window);
    LoadAffinePixels(window);
}

void ClearAndCopyText(Window *window)
{
    ClearTextEntries(window);
    CopyNow(window);
}

void ClearAndCopyAffine(Window *window)
{
    ClearAffineEntries(window);
    CopyNow(window);
}

void ClearAndScheduleText(Window *window)
{
    ClearTextEntries(window);
    ScheduleCopy(window);
}

void ClearAndScheduleAffine(Window *window)
{
    ClearAffineEntries(window);
    ScheduleCopy(window);
}

// One set of operations for a kind of tilemap entry: two bytes with palette bits, or one byte. The
// public functions pick a set through HandlersOf and need not know the layer type.
struct LayerHandlers {
    void (*putAndCopy)(Window *);
    void (*putAndSchedule)(Window *);
    void (*clearAndCopy)(Window *);
    void (*clearAndSchedule)(Window *);
    void (*writeEntries)(Window *);
    void (*clearEntries)(Window *);
    void (*writeEntriesSized)(Window *, u32, u32);
};

// The initializers are positional, so their order must follow the members of LayerHandlers.
// Several members share a signature, and a swap would compile unnoticed.
constexpr LayerHandlers kTextHandlers = { PutAndCopyText, PutAndScheduleText, ClearAndCopyText,
    ClearAndScheduleText, WriteTextEntries, ClearTextEntries, WriteTextEntriesSized };
constexpr LayerHandlers kAffineHandlers = { PutAndCopyAffine, PutAndScheduleAffine, ClearAndCopyAffine,
    ClearAndScheduleAffine, WriteAffineEntries, ClearAffineEntries, WriteAffineEntriesSized };

// By layer type: text, affine, extended affine.
const LayerHandlers *const kHandlers[] = { &kTextHandlers, &kAffineHandlers, &kTextHandlers };

// The handlers of the window's layer, or null (after the assertion routine
// when asked) when the window has no usable layer.
const LayerHandlers *HandlersOf(const Window *window, bool assertOnFailure)
{
    const BgLayer *bg = window != nullptr ? LayerOf(window) : nullptr;
    // The type indexes kHandlers, so a value past the last type has to be turned away before the
    // lookup.
    if (bg == nullptr || bg->type > BG_TYPE_EXTENDED_AFFINE) {
        if (assertOnFailure) {
            Debug_AssertFailed();
        }
        return nullptr;
    }
    return kHandlers[bg->type];
}

void Blit(Window *window, const void *source, u16 sourceX, u16 sourceY, u16 sourceWidth, u16 sourceHeight, u16 x,
    u16 y, u16 width, u16 height, u16 colorKey)
{
    if (window == nullptr || source == nullptr) {
        return;
    }
    Bitmap from { static_cast<u8 *>(const_cast<void *>(source)), sourceWidth, sourceHeight };
    Bitmap to = WindowBitmap(window);
    // The window's layer alone chooses the routine. No depth is passed for the source, so its
    // pixels must already be in the window's format.
    if (Uses8BitPixels(window)) {
        if (BufferHolds(window, kTile8)) {
            Bitmap_BlitRect8bpp(&from, &to, sourceX, sourceY, x, y, width, height, colorKey);
        }
    } else if (BufferHolds(window, kTile4)) {
        Bitmap_BlitRect4bpp(&from, &to, sourceX, sourceY, x, y, width, height, colorKey);
    }
}

// Where a glyph quarter is drawn: its source tile, first column and the
// number of its columns and rows.
struct GlyphQuarter {
    // 0 for the left and 1 for the right tile of a pair; DrawGlyphHalf adds 2 for the bottom pair.
    u32 tile;
    u32 x;
    u32 columns;
};

u8 GlyphPixel4(const u8 *glyph, u32 tile, u32 row, u32 column)
{
    // Two pixels share a byte. Tile 1, row 2, column 3 is in byte 32 + 8 + 1 = 41, and the odd
    // column takes its high nibble.
    u8 pair = glyph[tile * kTile4 + row * 4 + column / 2];
    return (column & 1) != 0 ? pair >> 4 : pair & 15;
}

u8 GlyphPixel8(const u8 *glyph, u32 tile, u32 row, u32 column)
{
    return glyph[tile * kTile8 + row * 8 + column];
}

// Draws the top (half 0) or bottom (half 1) pair of glyph tiles. The
// current row advances by 2 after a doubled row; rows past the window's
// last pixel row are not drawn.
template <bool Wide>
void DrawGlyphHalf(const Bitmap &to, const u8 *glyph, u32 half, u32 rows, u32 startY, u32 doubling,
    const GlyphQuarter (&sides)[2])
{
    // The target row is counted apart from the glyph row, because each doubled row moves
    // everything below it down by one.
    u32 y = startY;
    for (u32 r = 0; r < rows; r++) {
        bool doubled = ((doubling >> r) & 1) != 0;
        for (const GlyphQuarter &side : sides) {
            for (u32 j = 0; j < side.columns; j++) {
                u32 tile = half * 2 + side.tile;
                u8 pixel = Wide ? GlyphPixel8(glyph, tile, r, j) : GlyphPixel4(glyph, tile, r, j);
                u32 x = side.x + j;
                // Pixel value 0 is transparent and leaves the window's pixel alone. The row test
                // is needed although the glyph height was fitted earlier, since doubling can push
                // later rows past the bottom.
                if (pixel == 0 || y >= to.height) {
                    continue;
                }
                if (Wide) {
                    Bitmap_Write8(to, x, y, pixel);
                    // The second line of a doubled row needs its own test: the first may be the
                    // window's last pixel row.
                    if (doubled && y + 1 < to.height) {
                        Bitmap_Write8(to, x, y + 1, pixel);
                    }
                } else {
                    Bitmap_Write4(to, x, y, pixel);
                    if (doubled && y + 1 < to.height) {
                        u32 rowLength = Bitmap_RowLength(to.width);
                        // This copies the byte just written, which holds two pixels, so the
                        // neighbour in the pair is carried down along with the glyph pixel.
                        to.pixels[Bitmap_Offset4(rowLength, x, y + 1)] = to.pixels[Bitmap_Offset4(rowLength, x, y)];
                    }
                }
            }
        }
        y += doubled ? 2 : 1;
    }
}

// Splits a glyph into four tiles of 8 x 8. A width of 12 gives 8 columns from the left tiles and 4
// from the right; a width of 8 or less leaves the right side with 0 columns, and its loop does
// nothing.
template <bool Wide>
void DrawGlyphPixels(const Bitmap &to, const u8 *glyph, u32 columns, u32 rows, u32 x, u32 y, u16 mask)
{
    u32 leftColumns = columns < 8 ? columns : 8;
    u32 rightColumns = columns > 8 ? columns - 8 : 0;
    const GlyphQuarter sides[2] = { { 0, x, leftColumns }, { 1, x + 8, rightColumns } };
    u32 topRows = rows < 8 ? rows : 8;
    DrawGlyphHalf<Wide>(to, glyph, 0, topRows, y, mask & 0xFF, sides);
    if (rows > 8) {
        // The bottom half starts below the stretched top half. A mask of 0x0005 doubles top rows 0
        // and 2, so the bottom tiles begin at y + 10 instead of y + 8.
        u32 bottomY = y + 8 + static_cast<u32>(std::popcount(static_cast<u32>(mask & 0xFF)));
        DrawGlyphHalf<Wide>(to, glyph, 1, rows - 8, bottomY, mask >> 8, sides);
    }
}

// The byte of pixel row y of tile column column in a buffer of tiles.
u8 *PixelRow(const Window *window, u32 tileSize, u32 rowBytes, u32 column, u32 y)
{
    // Whole tile rows are skipped first, then tiles, then pixel rows. In a 4-bit window 4 tiles
    // wide, column 1 and y 10 give 128 + 32 + 8 = byte 168.
    return static_cast<u8 *>(window->pixels) + (y / 8) * window->width * tileSize + column * tileSize
        + (y % 8) * rowBytes;
}

} // namespace

Window *Window_NewArray(u32 heapId, u32 count)
{
    // The 64-bit product exposes a count whose byte size would not fit the allocator's 32-bit
    // argument. A count of 0 also gives null.
    u64 size = u64 { count } * sizeof(Window);
    if (size == 0 || size > 0xFFFFFFFFu) {
        return nullptr;
    }
    auto *windows = static_cast<Window *>(Heap_AllocFromHead(heapId, static_cast<u32>(size)));
    if (windows == nullptr) {
        return nullptr;
    }
    // The reset gives every element a null pixel pointer, which Window_FreeArray relies on to tell
    // which windows own a buffer.
    for (u32 i = 0; i < count; i++) {
        Window_Init(&windows[i]);
    }
    return windows;
}

// Overwrites the pixel pointer without freeing it, so a window that owns a buffer has to go
// through Window_Remove instead.
void Window_Init(Window *window)
{
    window->config = nullptr;
    window->layer = WINDOW_NO_LAYER;
    window->left = 0;
    window->top = 0;
    window->width = 0;
    window->height = 0;
    window->palette = 0;
    window->baseTile = 0;
    window->is8Bit = 0;
    window->pixels = nullptr;
    window->pixelsSize = 0;
}

// An offscreen window whose layer is still WINDOW_NO_LAYER counts as not in use here, even though
// it owns a pixel buffer.
bool Window_IsInUse(const Window *window)
{
    return window->config != nullptr && window->layer != WINDOW_NO_LAYER && window->pixels != nullptr;
}

// The layer must have been set up with a tilemap buffer first. The fields are written after the
// allocation succeeds, so a failed call leaves the window unchanged. A buffer the window already
// owns is not freed, so remove the window before adding it again.
void Window_Add(BgConfig *config, Window *window, u8 layer, u8 left, u8 top, u8 width, u8 height, u8 palette,
    u16 baseTile)
{
    if (config == nullptr || window == nullptr || layer >= BG_LAYER_COUNT) {
        return;
    }
    const BgLayer &bg = config->layers[layer];
    if (bg.tilemapBuffer == nullptr) {
        return;
    }
    // A window of 30 x 4 tiles takes 3840 bytes at 32 bytes a tile and 7680 at 64.
    u32 size = u32 { width } * height * bg.tileSize;
    void *pixels = Heap_AllocFromHead(config->heapId, size);
    if (pixels == nullptr) {
        return;
    }
    window->config = config;
    window->layer = layer;
    window->left = left;
    window->top = top;
    window->width = width;
    window->height = height;
    window->palette = palette;
    window->baseTile = baseTile & 0x7FFF;
    window->is8Bit = bg.colorMode != 0 ? 1 : 0;
    window->pixels = pixels;
    window->pixelsSize = size;
}

void Window_AddFromTemplate(BgConfig *config, Window *window, const WindowTemplate *windowTemplate)
{
    if (windowTemplate == nullptr) {
        return;
    }
    Window_Add(config, window, windowTemplate->layer, windowTemplate->left, windowTemplate->top,
        windowTemplate->width, windowTemplate->height, windowTemplate->palette, windowTemplate->baseTile);
}

void Window_AddOffscreen(BgConfig *config, Window *window, u8 width, u8 height, u16 baseTile, u8 fillColor)
{
    if (config == nullptr || window == nullptr) {
        return;
    }
    u32 size = u32 { width } * height * kTile4;
    void *pixels = Heap_AllocFromHead(config->heapId, size);
    if (pixels == nullptr) {
        return;
    }
    // Each byte holds two 4-bit pixels, so colour 3 becomes 0x33.
    std::memset(pixels, static_cast<u8>(fillColor | fillColor << 4), size);
    window->config = config;
    window->width = width;
    window->height = height;
    window->baseTile = baseTile & 0x7FFF;
    window->is8Bit = 0;
    window->pixels = pixels;
    window->pixelsSize = size;
}

void Window_Remove(Window *window)
{
    if (window->pixels != nullptr) {
        Heap_Free(window->pixels);
    }
    // The reset clears the freed pointer, so a second removal frees nothing. Tilemap entries that
    // show the window remain; clear them beforehand, while the window still knows its layer and
    // position.
    Window_Init(window);
}

void Window_FreeArray(Window *windows, u32 count)
{
    if (windows == nullptr) {
        return;
    }
    // The count has to match the one given to Window_NewArray. The pixel buffers go first because
    // their pointers live inside the array.
    for (u32 i = 0; i < count; i++) {
        if (windows[i].pixels != nullptr) {
            Heap_Free(windows[i].pixels);
            windows[i].pixels = nullptr;
        }
    }
    Heap_Free(windows);
}

BgConfig *Window_GetBgConfig(const Window *window)
{
    return window->config;
}

u8 Window_GetLayer(const Window *window)
{
    return window->layer;
}

u8 Window_GetLeft(const Window *window)
{
    return window->left;
}

u8 Window_GetTop(const Window *window)
{
    return window->top;
}

u8 Window_GetWidth(const Window *window)
{
    return window->width;
}

u8 Window_GetHeight(const Window *window)
{
    return window->height;
}

u16 Window_GetBaseTile(const Window *window)
{
    return window->baseTile;
}

void Window_SetLeft(Window *window, u8 left)
{
    window->left = left;
}

void Window_SetTop(Window *window, u8 top)
{
    window->top = top;
}

// For text entries the palette is applied at the next put. On an 8-bit window it is also passed to
// the expansion of later glyphs, so pixels already drawn keep their values.
void Window_SetPalette(Window *window, u8 palette)
{
    window->palette = palette;
}

void Window_PutAndCopy(Window *window)
{
    // The two plain puts treat a window without a usable layer as a programming error and reach
    // the assertion; the tilemap-only and clearing calls below pass over it quietly.
    if (const LayerHandlers *handlers = HandlersOf(window, true)) {
        handlers->putAndCopy(window);
    }
}

void Window_ScheduleCopyToVram(Window *window)
{
    if (const LayerHandlers *handlers = HandlersOf(window, true)) {
        handlers->putAndSchedule(window);
    }
}

void Window_WriteTilemap(Window *window)
{
    // This changes the tilemap buffer alone; Bg_CopyTilemapToVram or a scheduled copy has to
    // follow before it shows.
    if (const LayerHandlers *handlers = HandlersOf(window, false)) {
        handlers->writeEntries(window);
    }
}

void Window_WriteTilemapResized(Window *window, u8 width, u8 height)
{
    if (const LayerHandlers *handlers = HandlersOf(window, false)) {
        handlers->writeEntriesSized(window, width, height);
    }
}

void Window_ClearTilemap(Window *window)
{
    if (const LayerHandlers *handlers = HandlersOf(window, false)) {
        handlers->clearEntries(window);
    }
}

void Window_ClearAndCopyToVram(Window *window)
{
    if (const LayerHandlers *handlers = HandlersOf(window, false)) {
        handlers->clearAndCopy(window);
    }
}

void Window_ClearAndScheduleCopy(Window *window)
{
    if (const LayerHandlers *handlers = HandlersOf(window, false)) {
        handlers->clearAndSchedule(window);
    }
}

void Window_LoadPixels(Window *window)
{
    // Pixels go out without touching the tilemap, which is enough after redrawing a window whose
    // entries are already in place.
    if (window != nullptr && LayerOf(window) != nullptr) {
        LoadPixelsSized(window, LayerOf(window)->tileSize);
    }
}

void Window_FillColor(Window *window, u8 color)
{
    if (window == nullptr || window->pixels == nullptr) {
        return;
    }
    // The byte pattern follows the layer's tile size: colour 5 fills 32-byte tiles with 0x55, two
    // pixels a byte, and 64-byte tiles with 0x05.
    u8 value = LayerTileSize(window) == kTile4 ? static_cast<u8>(color | color << 4) : color;
    std::memset(window->pixels, value, window->pixelsSize);
}

void Window_FillRectWithColor(Window *window, u8 color, u16 x, u16 y, u16 width, u16 height)
{
    if (window == nullptr) {
        return;
    }
    Bitmap to = WindowBitmap(window);
    if (Uses8BitPixels(window)) {
        if (BufferHolds(window, kTile8)) {
            Bitmap_FillRect8bpp(&to, x, y, width, height, color);
        }
    } else if (BufferHolds(window, kTile4)) {
        Bitmap_FillRect4bpp(&to, x, y, width, height, color);
    }
}

void Window_BlitBitmapRect(Window *window, const void *source, u16 sourceX, u16 sourceY, u16 sourceWidth,
    u16 sourceHeight, u16 x, u16 y, u16 width, u16 height)
{
    Blit(window, source, sourceX, sourceY, sourceWidth, sourceHeight, x, y, width, height, 0);
}

void Window_BlitBitmapRectWithColorKey(Window *window, const void *source, u16 sourceX, u16 sourceY,
    u16 sourceWidth, u16 sourceHeight, u16 x, u16 y, u16 width, u16 height, u16 colorKey)
{
    Blit(window, source, sourceX, sourceY, sourceWidth, sourceHeight, x, y, width, height, colorKey);
}

void Window_DrawGlyph(Window *window, const void *glyph, u16 glyphWidth, u16 glyphHeight, u16 x, u16 y,
    u16 doublingMask)
{
    if (window == nullptr || glyph == nullptr || window->pixels == nullptr) {
        return;
    }
    Bitmap to = WindowBitmap(window);
    u32 columns = Bitmap_Fit(x, glyphWidth < 16 ? glyphWidth : 16, to.width);
    u32 rows = Bitmap_Fit(y, glyphHeight < 16 ? glyphHeight : 16, to.height);
    if (columns == 0 || rows == 0) {
        return;
    }
    // The depth recorded at Window_Add decides, not the layer's present mode. No size check is
    // needed for 4-bit drawing, as Window_Add and Window_AddOffscreen allocate at least 32 bytes a
    // tile.
    if (window->is8Bit == 0) {
        DrawGlyphPixels<false>(to, static_cast<const u8 *>(glyph), columns, rows, x, y, doublingMask);
        return;
    }
    // Bg_SetLayerControl can change the colour mode without the tile size, so a window added
    // afterwards may be marked 8-bit yet hold just 32 bytes a tile.
    if (!BufferHolds(window, kTile8)) {
        Debug_AssertFailed();
        return;
    }
    // The glyph is always read as four 4-bit tiles, 128 bytes, even when it is narrower or lower
    // than 16 pixels. The expanded copy is temporary and is freed after drawing.
    u8 *expanded = Bitmap_NewExpanded8bpp(glyph, 4 * kTile4, window->palette, window->config->heapId);
    if (expanded == nullptr) {
        return;
    }
    DrawGlyphPixels<true>(to, expanded, columns, rows, x, y, doublingMask);
    Heap_Free(expanded);
}

void Window_Scroll(Window *window, u8 direction, u8 distance, u8 fillByte)
{
    if (window == nullptr || (direction != WINDOW_SCROLL_UP && direction != WINDOW_SCROLL_DOWN)) {
        return;
    }
    bool wide = Uses8BitPixels(window);
    u32 tileSize = wide ? kTile8 : kTile4;
    if (!BufferHolds(window, tileSize)) {
        return;
    }
    u32 rowBytes = tileSize / 8;
    u32 height = u32 { window->height } * kTilePixels;
    // Scrolling goes column by column because vertically adjacent pixel rows of one tile column
    // are a fixed few bytes apart only inside a tile; PixelRow handles the jump between tiles.
    for (u32 column = 0; column < window->width; column++) {
        for (u32 i = 0; i < height; i++) {
            // Rows are visited towards the source side, top down for up and bottom up for down, so
            // a row is read before it is overwritten.
            u32 y = direction == WINDOW_SCROLL_UP ? i : height - 1 - i;
            u8 *row = PixelRow(window, tileSize, rowBytes, column, y);
            // With 16 rows scrolled up by 3, rows 0-12 take rows 3-15 and rows 13-15 are filled. A
            // distance of the full height or more fills everything.
            bool inside = direction == WINDOW_SCROLL_UP ? y + distance < height : y >= distance;
            if (inside) {
                u32 from = direction == WINDOW_SCROLL_UP ? y + distance : y - distance;
                std::memcpy(row, PixelRow(window, tileSize, rowBytes, column, from), rowBytes);
            } else {
                // The fill is a raw byte, not a colour: in a 4-bit window it sets two pixels, so
                // colour 1 has to be passed as 0x11.
                std::memset(row, fillByte, rowBytes);
            }
        }
    }
}
