#pragma once
// The main engine's display capture control and the BG3 setters through
// which a captured picture is shown as a direct-colour bitmap. The host
// stores the capture image and never performs a capture: a capture bank
// keeps what the game wrote into it.
//
// Capture control layout: bits 0-4 eva, 8-12 evb, 16-17 destination bank,
// 20-21 size, 24 source A, 25 source B, 29-30 mode, 31 armed. An arm lasts
// one frame on the handheld; whoever models the capture clears bit 31.
#include "fx/fx_types.h"
#include "zul/types.h"

inline constexpr u32 GX_CAPTURE_ARMED = 1u << 31;

void GX_SetCapture(u32 size, u32 mode, u32 sourceA, u32 sourceB, u32 destination, u32 eva, u32 evb);
u32 GX_GetCapture();

// Main BG3 becomes an extended direct-colour bitmap (its priority kept).
void GX_SetBg3DirectColorBitmap(u32 screenSize, u32 areaOver, u32 screenBase);
void GX_SetBg3Affine(const FixedMtx22 *matrix, s32 centreX, s32 centreY, s32 x, s32 y);
