#pragma once
// Where a BG's screen (or bitmap) and character data lie in its engine's BG
// image under the current BG mode and BG control.
#include "gx/gx_display.h"
#include "zul/types.h"

constexpr s32 GX_BG_AREA_NONE = -1;

// main dispcnt bits 27-29 and 24-26, in bytes.
u32 GX_GetBgScreenOffset();
u32 GX_GetBgCharOffset();

// Byte offset into the engine's BG image, or GX_BG_AREA_NONE when the BG has
// no such area in the current mode.
s32 GX_GetBgScreenArea(GxEngine engine, u32 bg);
s32 GX_GetBgCharArea(GxEngine engine, u32 bg);

// The same as pointers into the engine's BG image, or null.
void *GX_GetBgScreenPtr(GxEngine engine, u32 bg);
void *GX_GetBgCharPtr(GxEngine engine, u32 bg);

// The engine's BG image and its size.
u8 *GX_GetBgImage(GxEngine engine);
u32 GX_GetBgImageSize(GxEngine engine);
