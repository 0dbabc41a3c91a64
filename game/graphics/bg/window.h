#pragma once
// Text windows: tile-aligned rectangles of a BG layer, each with a pixel
// buffer of its own in the character layout (8x8 tiles in row-major tile
// order, 32 bytes a tile at 4 bits per pixel with the low nibble the left
// pixel, 64 bytes at 8 bits). The game draws glyphs, bitmaps and fills into
// the buffer; a put writes the window's tilemap entries into the layer's
// tilemap buffer and its pixels into the layer's character area.
//
// Every writer stays inside its buffers: tiles that fall outside the
// layer's screen size or tilemap buffer are skipped, and pixels outside the
// window's buffer are clipped.
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/bitmap.h"
#include "zul/types.h"

inline constexpr u8 WINDOW_NO_LAYER = 255;

struct Window {
    BgConfig *config;  // null while the window is free
    u8 layer;          // 0-7, or WINDOW_NO_LAYER
    u8 left;           // tiles
    u8 top;
    u8 width;
    u8 height;
    u8 palette;
    u16 baseTile : 15;
    u16 is8Bit : 1;    // the layer had 256 colours at Window_Add
    void *pixels;
    u32 pixelsSize;    // bytes of the pixel buffer
};

struct WindowTemplate {
    u8 layer;
    u8 left;
    u8 top;
    u8 width;
    u8 height;
    u8 palette;
    u16 baseTile;
};

enum WindowScrollDirection : u8 {
    WINDOW_SCROLL_UP = 0,
    WINDOW_SCROLL_DOWN = 1,
    WINDOW_SCROLL_LEFT = 2,   // accepted, changes nothing
    WINDOW_SCROLL_RIGHT = 3,  // accepted, changes nothing
};

// Count windows from the head of the heap, each reset; null when out of
// memory.
Window *Window_NewArray(u32 heapId, u32 count);
void Window_Init(Window *window);
bool Window_IsInUse(const Window *window);
// Nothing happens when the layer has no tilemap buffer or the pixel buffer
// cannot be had.
void Window_Add(BgConfig *config, Window *window, u8 layer, u8 left, u8 top, u8 width, u8 height, u8 palette,
    u16 baseTile);
void Window_AddFromTemplate(BgConfig *config, Window *window, const WindowTemplate *windowTemplate);
// A 4-bit pixel buffer only, every pixel the fill colour; layer, position
// and palette are left as they are.
void Window_AddOffscreen(BgConfig *config, Window *window, u8 width, u8 height, u16 baseTile, u8 fillColor);
void Window_Remove(Window *window);
void Window_FreeArray(Window *windows, u32 count);

BgConfig *Window_GetBgConfig(const Window *window);
u8 Window_GetLayer(const Window *window);
u8 Window_GetLeft(const Window *window);
u8 Window_GetTop(const Window *window);
u8 Window_GetWidth(const Window *window);
u8 Window_GetHeight(const Window *window);
u16 Window_GetBaseTile(const Window *window);
// Only the field changes; the next put shows it.
void Window_SetLeft(Window *window, u8 left);
void Window_SetTop(Window *window, u8 top);
void Window_SetPalette(Window *window, u8 palette);

// Puts, by the type of the window's layer.
void Window_PutAndCopy(Window *window);
void Window_ScheduleCopyToVram(Window *window);
void Window_WriteTilemap(Window *window);
// As if the window were width x height tiles, tile numbers running on
// over the smaller or larger rectangle.
void Window_WriteTilemapResized(Window *window, u8 width, u8 height);
void Window_ClearTilemap(Window *window);
void Window_ClearAndCopyToVram(Window *window);
void Window_ClearAndScheduleCopy(Window *window);
void Window_LoadPixels(Window *window);

// Drawing into the pixel buffer.
void Window_FillColor(Window *window, u8 color);
void Window_FillRectWithColor(Window *window, u8 color, u16 x, u16 y, u16 width, u16 height);
// Source pixels of value 0 are not copied.
void Window_BlitBitmapRect(Window *window, const void *source, u16 sourceX, u16 sourceY, u16 sourceWidth,
    u16 sourceHeight, u16 x, u16 y, u16 width, u16 height);
// BITMAP_NO_COLOR_KEY copies every pixel; any other key skips source
// pixels equal to it.
void Window_BlitBitmapRectWithColorKey(Window *window, const void *source, u16 sourceX, u16 sourceY,
    u16 sourceWidth, u16 sourceHeight, u16 x, u16 y, u16 width, u16 height, u16 colorKey);
// A glyph of up to 16 x 16 pixels as four 4-bit tiles (top-left, top-right,
// bottom-left, bottom-right). Bit r of the mask doubles row r of the top
// tiles, bit 8 + r row r of the bottom tiles.
void Window_DrawGlyph(Window *window, const void *glyph, u16 glyphWidth, u16 glyphHeight, u16 x, u16 y,
    u16 doublingMask);
void Window_Scroll(Window *window, u8 direction, u8 distance, u8 fillByte);
