#pragma once
// The 3D renderer's lifetime and its part of the host frame. Geometry
// commands fill the current draw call; closing it draws it at once when
// opaque or holds a copy back for the next host frame when translucent.
#include "zul/types.h"

namespace SIM::G3 {
struct GeometryEngine;
}

// At start-up, before the window: the current draw call, a renderer
// without GL objects, identity matrices and stacks.
void SIM_CreateRenderer();
// Compiles and links the 3D program (with the window's context current).
u32 SIM_Create3dProgram();
// With the GL context current: the renderer's vertex array and buffer,
// then the 3D program it draws with.
void SIM_SetUpRenderer(u32 program);

// Closes the current draw call (texture, fog, draw or defer). Texture and
// palette commands, polygon attribute changes and the host frame call it.
void SIM_CommitDrawCall(SIM::G3::GeometryEngine *engine);
// Draws the held-back draw calls in the order they were closed, empties
// the list and retires textures left unused.
void SIM_FlushDrawCalls(SIM::G3::GeometryEngine *engine);

// A swap-buffers command asks the host to clear the 3D frame after the
// next host frame.
bool SIM_IsSwapRequested();
void SIM_ClearSwapRequest();
// After each host frame: the current draw call's alpha back to 1.0.
void SIM_ResetPolygonAlpha();
