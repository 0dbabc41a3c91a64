#pragma once
// The 3D display settings the 3D engine setup uses. Each write keeps
// disp3dcnt bits 12-13 at 0.
#include "zul/types.h"

void Render3D_SetDisp3dBit1(u32 value);
// disp3dcnt bit 2; when on, the alpha-test reference is stored too.
void Render3D_SetAlphaTest(u32 on, u16 reference);
void Render3D_SetDisp3dBit3(u32 on);
void Render3D_SetDisp3dBit4(u32 on);
void Render3D_SetDisp3dBit5(u32 on);
// The priority of the 3D layer: main bg0cnt bits 0-1.
void Render3D_SetBg0Priority(u32 priority);
// Posts a swap-buffers command with sort mode | depth mode << 1.
void Render3D_SwapBuffersNow(u32 sortMode, u32 depthMode);
// The 3D viewport register image = x1 | y1 << 8 | x2 << 16 | y2 << 24.
void Render3D_SetViewport(u32 x1, u32 y1, u32 x2, u32 y2);
