#pragma once
// Main-engine window, scroll and line-count register helpers: the two
// rectangular windows (coordinates 8 bits each, right and bottom
// exclusive), their plane masks (BG0 1 .. BG3 8, OBJ 16) with the colour
// effect bit, the text BG scroll offsets and the line being drawn.
#include "zul/types.h"

void GX_SetWindow0InsidePlanes(u32 planes, u32 effects);
void GX_SetWindow1InsidePlanes(u32 planes, u32 effects);
void GX_SetWindowOutsidePlanes(u32 planes, u32 effects);
void GX_SetWindow0Rect(u32 x1, u32 y1, u32 x2, u32 y2);
void GX_SetWindow1Rect(u32 x1, u32 y1, u32 x2, u32 y2);
// Bit 0 window 0, bit 1 window 1, bit 2 the OBJ window.
void GX_SetVisibleWindows(u32 mask);
u32 GX_GetVisibleWindows();
void GX_SetBgOffset(u32 layer, s32 x, s32 y);
u32 GX_GetVCount();

void GX_SetMainBlendAlpha(u32 firstPlanes, u32 secondPlanes, u32 eva, u32 evb);
void GX_ChangeBlendAlpha(u32 eva, u32 evb);
void GX_BlendNone();
// BG mosaic block size, 0-15 each way (stored, never applied by the host).
void GX_SetBgMosaicSize(u32 h, u32 v);
