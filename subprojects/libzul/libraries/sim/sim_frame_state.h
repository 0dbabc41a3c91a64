#pragma once
// Shared between the window set-up, the host frame, the compositor and the
// 3D renderer. The 3D render target is made on first use: binding it,
// drawing into it or asking for its texture makes it.
//
// Sources: sim_window.cpp (the render target) and sim_window_surface.cpp
// (the CPU compositor's picture put into the window without OpenGL).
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

// On a software renderer, drawing the picture into the window through
// OpenGL costs several times what composing it does. Where SDL runs on X11
// the CPU compositor's picture (256 x 384 RGBA, rows bottom-up) is scaled
// into SDL's window surface instead, by the layout's screen quads with
// nearest sampling, black around them; false, nothing drawn, elsewhere or
// for a surface format not written here, and OpenGL draws it.
bool SIM_DrawPictureToWindowSurface(const u32 *picture);
// Whether this frame's picture went to the surface; the frame then shows
// the surface in place of swapping the OpenGL buffers, and clears neither.
// While the window still shows the last picture put, only the rows that
// changed since are drawn and put.
bool SIM_IsPictureInWindowSurface();
void SIM_ShowWindowSurface();
// The window was drawn over (an OpenGL swap, an expose, a resize): the
// next picture is put whole.
void SIM_NoteWindowRedrawn();
// A composition that follows replaces the surface's picture.
void SIM_ForgetWindowSurface();
// The surface as SIM_ReadWindowPixels reads the window (R, G, B, A, rows
// bottom to top; 0 x 0 when it does not fit the capacity).
void SIM_ReadWindowSurface(int *width, int *height, u8 *rgba, int capacity);
