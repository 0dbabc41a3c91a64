#pragma once
// Shared between the window set-up, the host frame, the compositor and the
// 3D renderer. The 3D render target is made on first use: binding it,
// drawing into it or asking for its texture makes it.
#include "zul/types.h"

// Takes now as the start of the first host frame.
void SIM_StartFrameClock();
// Binds the 3D render target for the next frame's draw calls; its viewport
// is the half that shows on the screen the main engine drives.
void SIM_Bind3dTarget(bool mainOnTop);
// Whether the target was made; until then the 3D frame is empty.
bool SIM_Has3dTarget();
// Before a draw call: the target bound, and marked as drawn into.
void SIM_Prepare3dDraw();
// The host bound another framebuffer.
void SIM_Note3dTargetUnbound();
// A swap request's clear, skipped while nothing was drawn since the last.
void SIM_Clear3dTargetIfDrawn();
u32 SIM_Get3dFrameTexture();
// The 3D frame at one texel per screen pixel into the main engine's half of
// a 256 x 384 image (rows bottom-up); false, image untouched, before the
// target was made.
bool SIM_Read3dFrame(bool mainOnTop, u32 *image);
