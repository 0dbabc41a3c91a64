#pragma once
// The layer images the rasteriser draws and the compositor uploads: for each
// engine four BG images, four OBJ priority images and the OBJ-window mask.
// Each is 256 x 384 RGBA8 pixels stored bottom-up as the texture upload
// expects: rows 192-383 are the top screen (row 383 is its line 0), rows
// 0-191 the bottom screen. An engine draws only into the half of the screen
// it drives; an untouched pixel is 0 (transparent). After a CPU frame
// (G2SIM_DrawScreenOnCpu) an engine's images are drawn when first used.
#include "zul/types.h"

inline constexpr int G2SIM_LAYER_WIDTH = 256;
inline constexpr int G2SIM_LAYER_HEIGHT = 384;
inline constexpr int G2SIM_LAYER_PIXELS = G2SIM_LAYER_WIDTH * G2SIM_LAYER_HEIGHT;
inline constexpr int G2SIM_SCREEN_LINES = 192;
inline constexpr int G2SIM_ENGINE_COUNT = 2; // 0 main, 1 sub

enum G2SimLayer {
    G2SIM_LAYER_BG0 = 0,
    G2SIM_LAYER_OBJ0 = 4,            // OBJ priority 0 .. 3 follow
    G2SIM_LAYER_OBJ_WINDOW = 8,
    G2SIM_LAYER_COUNT = 9,
};

// One pixel as a word whose bytes in memory are red, green, blue, alpha.
constexpr u32 G2SIM_Rgba(u32 r, u32 g, u32 b, u32 a)
{
    return r | g << 8 | b << 16 | a << 24;
}
inline constexpr u32 G2SIM_WHITE = 0xFFFFFFFF;
// Cleared in the alpha of a semi-transparent OBJ's pixels (whole OBJ images
// are otherwise 255, merged ones 255 - priority), so that the compositors
// blend them over the layer below.
inline constexpr u32 G2SIM_SEMI_TRANSPARENT_BIT = 4u << 24;

// powcnt bit 15 says whether the main engine drives the top screen.
bool G2SIM_DrivesTopScreen(int engine);
// The image row of an engine's screen line.
int G2SIM_GetLayerRow(int engine, int line);

// The image as it stands (a pending clear is carried out first).
const u32 *G2SIM_GetLayerImage(int engine, int layer);
// The image for writing single pixels into the engine's current half.
u32 *G2SIM_EditLayerImage(int engine, int layer);
// True when no pixel of the image is set; the compositor then binds its
// blank texture instead of uploading.
bool G2SIM_IsLayerEmpty(int engine, int layer);
// The first row of the half that may hold pixels (0 or 192), or -1 when
// the image is empty.
int G2SIM_GetLayerFirstRow(int engine, int layer);

// The host frame empties both engines' BG images before composing; the
// compositor empties an engine's OBJ images at the start of its pass.
void G2SIM_ClearBgLayers();
void G2SIM_ClearObjLayers(int engine);

// One opaque pixel at screen (x, line) of the engine's half.
void G2SIM_PutPixel(u32 *layerImage, u8 r, u8 g, u8 b, int x, int line, int engine);
