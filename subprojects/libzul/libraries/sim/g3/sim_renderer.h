#pragma once
// The OpenGL 3D renderer: its lifetime, its program and the per-frame flush.
#include "zul/types.h"

void SIM_CreateRenderer();
// Compiles the 3D program (with the window's context current); its id.
u32 SIM_Create3dProgram();
void SIM_SetUpRenderer(u32 program);

// Per host frame: upload the textures the frame's draw calls use, then run
// the draw calls into the bound 3D render target.
void SIM_FlushTextures();
void SIM_FlushDrawCalls();
// A swap-buffers command asks for the 3D target to be cleared after the frame.
bool SIM_TakePendingClear();
void SIM_ResetPolygonAlpha();
