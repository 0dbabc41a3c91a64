/*
 * Keeps a drawing in the pixel buffer of one window, restores it from the scratch buffer on
 * creation and stores it again when freed. Fills change the buffer first and then upload just the
 * tiles they touched. The line walker is separate: it reports the points between two ends to a
 * callback and draws nothing itself.
 */
#include "game/watch/toys/watch_canvas.h"

#include "game/graphics/bg/window.h"
#include "game/party_screens/scratch_buffer.h"
#include "game/watch/watch_device.h"
#include "gx/gx_load.h"

#include <algorithm>
#include <cstdlib>

namespace {

// At 8 pixels a tile, the window is 160 by 152 pixels.
constexpr u32 kWidthTiles = 20;
constexpr u32 kHeightTiles = 19;

} // namespace

// Nonzero means a stored drawing was restored. Zero means either a blank canvas or a failure; only
// a null window tells them apart.
u32 WatchCanvas_Create(WatchCanvas *canvas, BgConfig *config, u16 firstTile, s32 stashKey)
{
    canvas->firstTile = firstTile;
    canvas->window = Window_NewArray(WATCH_APPLET_HEAP, 1);
    if (canvas->window == nullptr) {
        return 0;
    }
    const WindowTemplate place = { WATCH_CANVAS_LAYER, 2, 2, kWidthTiles, kHeightTiles, 0, firstTile };
    Window_AddFromTemplate(config, canvas->window, &place);
    u32 loaded = 0;
    // Checked before loading, so the copy cannot run past the pixel buffer.
    if (canvas->window->pixels == nullptr || canvas->window->pixelsSize < WATCH_CANVAS_BYTES) {
        Window_Remove(canvas->window);
        Window_FreeArray(canvas->window, 1);
        canvas->window = nullptr;
        return 0;
    }
    loaded = ScratchBuffer_Load(stashKey, canvas->window->pixels, WATCH_CANVAS_BYTES);
    if (loaded == 0) {
        Window_FillColor(canvas->window, WATCH_CANVAS_BLANK);
    }
    Window_WriteTilemap(canvas->window);
    Window_LoadPixels(canvas->window);
    return loaded;
}

void WatchCanvas_Free(WatchCanvas *canvas, s32 stashKey)
{
    if (canvas->window == nullptr) {
        return;
    }
    // The pixels are stored while the window still exists.
    ScratchBuffer_Store(stashKey, canvas->window->pixels, WATCH_CANVAS_BYTES);
    Window_Remove(canvas->window);
    Window_FreeArray(canvas->window, 1);
    canvas->window = nullptr;
}

void WatchCanvas_Fill(WatchCanvas *canvas, u8 colour, s32 x, s32 y, s32 width, s32 height)
{
    if (canvas->window == nullptr) {
        return;
    }
    const s32 left = std::max(x, 0);
    const s32 top = std::max(y, 0);
    const s32 right = std::min(x + width, static_cast<s32>(WATCH_CANVAS_WIDTH));
    const s32 bottom = std::min(y + height, static_cast<s32>(WATCH_CANVAS_HEIGHT));
    // Right and bottom are exclusive: x -3 with width 8 becomes columns 0-4. An empty result stops
    // here, before the casts to u16.
    if (left >= right || top >= bottom) {
        return;
    }
    Window_FillRectWithColor(canvas->window, colour, static_cast<u16>(left), static_cast<u16>(top),
        static_cast<u16>(right - left), static_cast<u16>(bottom - top));
    const auto *pixels = static_cast<const u8 *>(canvas->window->pixels);
    for (s32 row = top / 8; row <= (bottom - 1) / 8; ++row) {
        // For x 6-9 in tile row 2, first is 40 and count is 2.
        const u32 first = static_cast<u32>(row) * kWidthTiles + static_cast<u32>(left / 8);
        const u32 count = static_cast<u32>((right - 1) / 8 - left / 8 + 1);
        GX_LoadSubBg3Char(pixels + 32 * first, 32 * (canvas->firstTile + first), 32 * count);
    }
}

void WatchCanvas_Clear(WatchCanvas *canvas)
{
    if (canvas->window == nullptr) {
        return;
    }
    Window_FillColor(canvas->window, WATCH_CANVAS_BLANK);
    Window_LoadPixels(canvas->window);
}

const u8 *WatchCanvas_GetPixels(const WatchCanvas *canvas)
{
    return canvas->window != nullptr ? static_cast<const u8 *>(canvas->window->pixels) : nullptr;
}

// Both ends are left out, so neighbouring points give no visit. Points are not clipped.
void WatchLine_Walk(s32 x0, s32 y0, s32 x1, s32 y1, void (*visit)(void *context, s32 x, s32 y), void *context)
{
    const s32 dx = std::abs(x1 - x0);
    const s32 dy = std::abs(y1 - y0);
    if (dx == 0 && dy == 0) {
        return;
    }
    // Steps one pixel along the longer axis, with 12 fraction bits on the other: 0,0 to 4,2 has
    // slope 2048 and visits 1,0, 2,1 and 3,1.
    if (dy < dx) {
        const s32 slope = (y1 - y0) * 4096 / dx;
        const s32 step = x1 > x0 ? 1 : -1;
        s32 y = y0 * 4096 + slope;
        for (s32 x = x0 + step; x != x1; x += step, y += slope) {
            visit(context, x, y >> 12);
        }
    } else {
        const s32 slope = (x1 - x0) * 4096 / dy;
        const s32 step = y1 > y0 ? 1 : -1;
        s32 x = x0 * 4096 + slope;
        for (s32 y = y0 + step; y != y1; y += step, x += slope) {
            visit(context, x >> 12, y);
        }
    }
}
