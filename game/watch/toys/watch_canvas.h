#pragma once
// The drawing canvas of the memo pad and the roulette: a 20 x 19-tile text
// window (160 x 152 pixels, 12,160 bytes) on the device's layer 7 at tile
// (2, 2). Its pixels come from the scratch buffer under a key, else it is
// blank (colour 4); a fill is clipped to the canvas and sends only the
// tiles it touched to the sub screen's layer-3 characters.
//
// Sources: watch_canvas.cpp.
#include "zul/types.h"

struct BgConfig;
struct Window;

inline constexpr u32 WATCH_CANVAS_WIDTH = 160;
inline constexpr u32 WATCH_CANVAS_HEIGHT = 152;
inline constexpr u32 WATCH_CANVAS_BYTES = 12160;
inline constexpr u8 WATCH_CANVAS_INK = 1;
inline constexpr u8 WATCH_CANVAS_BLANK = 4;
inline constexpr u32 WATCH_CANVAS_LAYER = 7;

struct WatchCanvas {
    Window *window; // null when it could not be made
    u16 firstTile;
};

// Layer 7 of config must be set up; 1 when the stash held the key's pixels.
u32 WatchCanvas_Create(WatchCanvas *canvas, BgConfig *config, u16 firstTile, s32 stashKey);
// Stores the pixels under the key and frees the window.
void WatchCanvas_Free(WatchCanvas *canvas, s32 stashKey);
// x and y may be negative or past the canvas: only the part inside is
// filled and sent.
void WatchCanvas_Fill(WatchCanvas *canvas, u8 colour, s32 x, s32 y, s32 width, s32 height);
void WatchCanvas_Clear(WatchCanvas *canvas);
// The cells strictly between two cells on the line from one to the other,
// stepping along the longer axis with the other coordinate in 20.12 (as
// both canvases join their touch samples); visit is called for each.
void WatchLine_Walk(s32 x0, s32 y0, s32 x1, s32 y1, void (*visit)(void *context, s32 x, s32 y), void *context);
// Null without a window.
const u8 *WatchCanvas_GetPixels(const WatchCanvas *canvas);
