#pragma once
// 3D engine start-up and reset, the 3D display settings (fog, clear
// colour, edges, tables, shading and blending switches) and the read-backs
// the renderer fills (clip and vector matrices, box test). Settings live in
// the register images of g3_registers.h and disp3dcnt; the renderer reads
// only the fog ones.
#include "fx/fx_types.h"
#include "zul/types.h"

void GX_Init3dEngine();
// Resets the matrix stacks but keeps the projection matrix.
void GX_Reset3dEngine();
void GX_ResetMatrixStacks();

void GX_SetFog(u32 on, u32 alphaOnly, u32 shift, u32 offset);
void GX_SetFogTable(const void *table);      // 32 densities 0-127
void GX_SetEdgeColorTable(const void *table); // 8 colours, 16 bytes
void GX_SetClearColor(u16 colour, u32 alpha, u16 depth, u32 polygonId, u32 fog);
void GX_SetShading(u32 mode);
void GX_SetAlphaTest(u32 on, u16 reference);
void GX_SetAlphaBlend(u32 on);
void GX_SetAntiAlias(u32 on);
void GX_SetEdgeMarking(u32 on);
// The 3D layer's BG0 offset on the main engine.
void GX_SetBg0Offset(u32 value);

// 0 with the result stored, or -1 while the engine reports itself busy.
s32 GX_GetClipMatrix(FixedMtx44 *out);
s32 GX_GetVectorMatrix(FixedMtx33 *out);
s32 GX_GetBoxTestResult(s32 *out);  // stores 2 when the box is visible, else 0
s32 GX_GetPositionTestResult(FixedVec3 *vector, s32 *w);
u32 GX_IsGeometryBusy();
