#pragma once
// The frame's 3D buffer swap: applications request it at the end of their
// 3D drawing, and the main loop issues it once per game frame before the
// V-blank wait. A second request in a frame replaces the first.
#include "zul/types.h"

void Render3D_RequestSwapBuffers(u32 sortMode, u32 depthMode);
void Render3D_ProcessSwapRequest();
void Render3D_ClearSwapRequest();
