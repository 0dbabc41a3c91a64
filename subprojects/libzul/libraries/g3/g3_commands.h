#pragma once
// Single geometry commands of the 3D library: each posts one record to the
// renderer, which executes it at once. Matrices are 20.12, vertices 4.12,
// colours 15-bit. Bulk geometry goes as packed lists (g3_command_list.h,
// the display-list writer and the middleware's command buffer).
#include "fx/fx_types.h"
#include "zul/types.h"

void GX_SetMatrixMode(u32 mode);  // 0 projection, 1 position, 2 position and vector, 3 texture
void GX_PushMatrix();
void GX_PopMatrix(s32 count);
void GX_StoreMatrix(u32 slot);
void GX_RestoreMatrix(u32 slot);
void GX_Identity();
void GX_Scale(s32 x, s32 y, s32 z);
void GX_Translate(s32 x, s32 y, s32 z);
void GX_LoadMatrix44(const FixedMtx44 *m);
void GX_LoadMatrix43(const FixedMtx43 *m);
void GX_MultMatrix33(const FixedMtx33 *m);
void GX_MultMatrix43(const FixedMtx43 *m);
void GX_RotateX(s32 sine, s32 cosine);
void GX_RotateY(s32 sine, s32 cosine);
void GX_RotateZ(s32 sine, s32 cosine);

void GX_Color(u16 colour);
void GX_TexCoord(s32 s, s32 t);
void GX_Vertex(s16 x, s16 y, s16 z);
void GX_PolygonAttr(u32 lightMask, u32 polygonMode, u32 culling, u32 polygonId, u32 alpha, u32 flags);
void GX_TexImageParam(u32 format, u32 transform, u32 widthCode, u32 heightCode, u32 repeat, u32 flip,
                      u32 colour0Transparent, u32 address);
void GX_TexPlttBase(u32 address, u32 format);
void GX_Begin(u32 primitiveKind);
void GX_SwapBuffers(u32 sortMode, u32 depthMode);
void GX_MaterialDiffAmb(u16 diffuse, u16 ambient, u32 setVertexColour);
void GX_MaterialSpecEmi(u16 specular, u16 emission, u32 shininessTable);

// Any opcode with one parameter word, converted by the renderer.
void GX_PostRawCommand(u32 opcode, u32 parameter);
