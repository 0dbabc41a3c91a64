/*
 * Records geometry commands into a display list instead of sending them to the engine. The generic
 * Put calls take an opcode with ready-made parameter words, while the per-command calls take
 * library arguments, whose encodings are in g3_params.h. All of them work on the one writer passed
 * in, so the order of the calls is the order of the commands in the list. Two Put calls in a row
 * land on the same place, and the second replaces the first unless Advance comes between them.
 */
#pragma once
// The display-list writer: puts geometry commands, one per command group
// (the opcode word with three no-operation bytes, then the parameter
// words), into a list opened with GX_BeginMakeDisplayList. A put form
// writes a command without moving the writer; Advance moves past it; an
// append form does both. A command that does not fit the buffer closes the
// list where it stands, so nothing is written past the buffer and no later
// command lands out of order.
#include "fx/fx_types.h"
#include "gx/gx_display_list.h"
#include "zul/types.h"

// Moving past a command without parameters still takes an Advance, with 0 words: the opcode
// pointer then steps onto the parameter pointer, just past the opcode word.
void DisplayListWriter_Put(DisplayListWriter *writer, u32 opcode);
void DisplayListWriter_Put1(DisplayListWriter *writer, u32 opcode, u32 p0);
void DisplayListWriter_Put2(DisplayListWriter *writer, u32 opcode, u32 p0, u32 p1);
void DisplayListWriter_Put3(DisplayListWriter *writer, u32 opcode, u32 p0, u32 p1, u32 p2);
// count is in words, not bytes, and parameters must hold that many. Advance takes the same number
// afterwards: with 12 words the next opcode goes 13 words after this one.
void DisplayListWriter_PutArray(DisplayListWriter *writer, u32 opcode, const u32 *parameters, u32 count);
// The opcode pointer moves to the parameter pointer plus words, the
// parameter pointer one word after it.
void DisplayListWriter_Advance(DisplayListWriter *writer, u32 words);

// Per command: Put<Command> writes it, Append<Command> writes it and moves past it.
void DisplayListWriter_PutNop(DisplayListWriter *writer);
void DisplayListWriter_AppendNop(DisplayListWriter *writer);
// Later matrix commands in the list act on the mode chosen here: 0 projection, 1 position, 2
// position and vector together, 3 texture.
void DisplayListWriter_PutMatrixMode(DisplayListWriter *writer, u32 mode);
void DisplayListWriter_AppendMatrixMode(DisplayListWriter *writer, u32 mode);
void DisplayListWriter_PutPushMatrix(DisplayListWriter *writer);
void DisplayListWriter_AppendPushMatrix(DisplayListWriter *writer);
void DisplayListWriter_PutPopMatrix(DisplayListWriter *writer, s32 count);
void DisplayListWriter_AppendPopMatrix(DisplayListWriter *writer, s32 count);
// Store and restore name a stack slot directly and leave the stack level alone, so unlike push and
// pop they need no pairing.
void DisplayListWriter_PutStoreMatrix(DisplayListWriter *writer, u32 slot);
void DisplayListWriter_AppendStoreMatrix(DisplayListWriter *writer, u32 slot);
void DisplayListWriter_PutRestoreMatrix(DisplayListWriter *writer, u32 slot);
void DisplayListWriter_AppendRestoreMatrix(DisplayListWriter *writer, u32 slot);
void DisplayListWriter_PutIdentity(DisplayListWriter *writer);
void DisplayListWriter_AppendIdentity(DisplayListWriter *writer);
// A 4x4 matrix is 16 parameter words, 17 with the opcode, or 68 bytes of the buffer. The 4x3 forms
// need 13 words and the plain 3x3 form 10.
void DisplayListWriter_PutLoadMatrix44(DisplayListWriter *writer, const FixedMtx44 *m);
void DisplayListWriter_AppendLoadMatrix44(DisplayListWriter *writer, const FixedMtx44 *m);
void DisplayListWriter_PutLoadMatrix43(DisplayListWriter *writer, const FixedMtx43 *m);
void DisplayListWriter_AppendLoadMatrix43(DisplayListWriter *writer, const FixedMtx43 *m);
void DisplayListWriter_PutMultMatrix44(DisplayListWriter *writer, const FixedMtx44 *m);
void DisplayListWriter_AppendMultMatrix44(DisplayListWriter *writer, const FixedMtx44 *m);
void DisplayListWriter_PutMultMatrix43(DisplayListWriter *writer, const FixedMtx43 *m);
void DisplayListWriter_AppendMultMatrix43(DisplayListWriter *writer, const FixedMtx43 *m);
void DisplayListWriter_PutMultMatrix33(DisplayListWriter *writer, const FixedMtx33 *m);
void DisplayListWriter_AppendMultMatrix33(DisplayListWriter *writer, const FixedMtx33 *m);
// Nine matrix words and three translation words amount to the 12 of a 4x3 matrix, so the caller
// need not build one.
void DisplayListWriter_PutMultMatrix33Translate(DisplayListWriter *writer, const FixedMtx33 *m, const FixedVec3 *translation);
void DisplayListWriter_AppendMultMatrix33Translate(DisplayListWriter *writer, const FixedMtx33 *m, const FixedVec3 *translation);
void DisplayListWriter_PutScale(DisplayListWriter *writer, s32 x, s32 y, s32 z);
void DisplayListWriter_AppendScale(DisplayListWriter *writer, s32 x, s32 y, s32 z);
void DisplayListWriter_PutTranslate(DisplayListWriter *writer, s32 x, s32 y, s32 z);
void DisplayListWriter_AppendTranslate(DisplayListWriter *writer, s32 x, s32 y, s32 z);
void DisplayListWriter_PutColor(DisplayListWriter *writer, u16 colour);
void DisplayListWriter_AppendColor(DisplayListWriter *writer, u16 colour);
// Components are 4.12 and must stay below 1.0. 4095 packs to 511, the largest signed ten-bit
// value, but 4096 packs to 512, which reads as -1.0.
void DisplayListWriter_PutNormal(DisplayListWriter *writer, s32 x, s32 y, s32 z);
void DisplayListWriter_AppendNormal(DisplayListWriter *writer, s32 x, s32 y, s32 z);
// Coordinates are in texels: 1.5 is 0x1800 in 20.12 and packs to 0x18. Each keeps 16 bits, so the
// range is -2048 to just under 2048.
void DisplayListWriter_PutTexCoord(DisplayListWriter *writer, s32 s, s32 t);
void DisplayListWriter_AppendTexCoord(DisplayListWriter *writer, s32 s, s32 t);
void DisplayListWriter_PutVertex(DisplayListWriter *writer, s16 x, s16 y, s16 z);
void DisplayListWriter_AppendVertex(DisplayListWriter *writer, s16 x, s16 y, s16 z);
// One parameter word in place of the two of PutVertex, at the price of the low six bits: 1.0 goes
// from 4096 to 64, and steps finer than 1/64 are lost.
void DisplayListWriter_PutVertex10(DisplayListWriter *writer, s16 x, s16 y, s16 z);
void DisplayListWriter_AppendVertex10(DisplayListWriter *writer, s16 x, s16 y, s16 z);
// The coordinate a two-component form leaves out keeps its value from the vertex before, so a
// vertex with all three has to come first.
void DisplayListWriter_PutVertexXY(DisplayListWriter *writer, s16 x, s16 y);
void DisplayListWriter_AppendVertexXY(DisplayListWriter *writer, s16 x, s16 y);
void DisplayListWriter_PutVertexXZ(DisplayListWriter *writer, s16 x, s16 z);
void DisplayListWriter_AppendVertexXZ(DisplayListWriter *writer, s16 x, s16 z);
void DisplayListWriter_PutVertexYZ(DisplayListWriter *writer, s16 y, s16 z);
void DisplayListWriter_AppendVertexYZ(DisplayListWriter *writer, s16 y, s16 z);
// Each difference must lie in -512 to 511, just under an eighth of a unit either way; 512 would
// wrap to -512.
void DisplayListWriter_PutVertexDiff(DisplayListWriter *writer, s32 dx, s32 dy, s32 dz);
void DisplayListWriter_AppendVertexDiff(DisplayListWriter *writer, s32 dx, s32 dy, s32 dz);
// The fields are combined without masks, so each must fit its width. A polygonMode of 4, for
// instance, would set bit 6, which belongs to culling.
void DisplayListWriter_PutPolygonAttr(DisplayListWriter *writer, u32 lightMask, u32 polygonMode, u32 culling, u32 polygonId, u32 alpha, u32 flags);
void DisplayListWriter_AppendPolygonAttr(DisplayListWriter *writer, u32 lightMask, u32 polygonMode, u32 culling, u32 polygonId, u32 alpha, u32 flags);
// address is in bytes and loses its low three bits, so it must be a multiple of 8: 0x400 is stored
// as 0x80. The size codes stand for 8 shifted left by the code, so 0 is 8 texels and 7 is 1024.
void DisplayListWriter_PutTexImageParam(DisplayListWriter *writer, u32 format, u32 transform, u32 widthCode, u32 heightCode, u32 repeat, u32 flip, u32 colour0Transparent, u32 address);
void DisplayListWriter_AppendTexImageParam(DisplayListWriter *writer, u32 format, u32 transform, u32 widthCode, u32 heightCode, u32 repeat, u32 flip, u32 colour0Transparent, u32 address);
// format must match the one given for the texture, because it sets the unit: address 0x100 becomes
// 0x20 for format 2 and 0x10 for the others.
void DisplayListWriter_PutTexPlttBase(DisplayListWriter *writer, u32 address, u32 format);
void DisplayListWriter_AppendTexPlttBase(DisplayListWriter *writer, u32 address, u32 format);
// The flag is bit 15 of the parameter word, so diffuse must come with its own bit 15 clear or the
// flag is set regardless of setVertexColour.
void DisplayListWriter_PutMaterialDiffAmb(DisplayListWriter *writer, u16 diffuse, u16 ambient, u32 setVertexColour);
void DisplayListWriter_AppendMaterialDiffAmb(DisplayListWriter *writer, u16 diffuse, u16 ambient, u32 setVertexColour);
void DisplayListWriter_PutMaterialSpecEmi(DisplayListWriter *writer, u16 specular, u16 emission, u32 shininessTable);
void DisplayListWriter_AppendMaterialSpecEmi(DisplayListWriter *writer, u16 specular, u16 emission, u32 shininessTable);
// light goes into the top two bits, so only 0-3 are distinct; 4 would shift out and land on light
// 0.
void DisplayListWriter_PutLightVector(DisplayListWriter *writer, u32 light, s32 x, s32 y, s32 z);
void DisplayListWriter_AppendLightVector(DisplayListWriter *writer, u32 light, s32 x, s32 y, s32 z);
void DisplayListWriter_PutLightColor(DisplayListWriter *writer, u32 light, u16 colour);
void DisplayListWriter_AppendLightColor(DisplayListWriter *writer, u32 light, u16 colour);
// table must hold 32 words, four one-byte entries in each.
void DisplayListWriter_PutShininess(DisplayListWriter *writer, const u32 *table);
void DisplayListWriter_AppendShininess(DisplayListWriter *writer, const u32 *table);
void DisplayListWriter_PutBegin(DisplayListWriter *writer, u32 primitiveKind);
void DisplayListWriter_AppendBegin(DisplayListWriter *writer, u32 primitiveKind);
void DisplayListWriter_PutEnd(DisplayListWriter *writer);
void DisplayListWriter_AppendEnd(DisplayListWriter *writer);
void DisplayListWriter_PutSwapBuffers(DisplayListWriter *writer, u32 sortMode, u32 depthMode);
void DisplayListWriter_AppendSwapBuffers(DisplayListWriter *writer, u32 sortMode, u32 depthMode);
// The corners are inclusive pixel positions, a byte each: 0, 0, 255, 191 covers the whole screen
// and packs to 0xBFFF0000.
void DisplayListWriter_PutViewport(DisplayListWriter *writer, u32 x1, u32 y1, u32 x2, u32 y2);
void DisplayListWriter_AppendViewport(DisplayListWriter *writer, u32 x1, u32 y1, u32 x2, u32 y2);
// box must point to six 16-bit values, which fill three parameter words.
void DisplayListWriter_PutBoxTest(DisplayListWriter *writer, const s16 *box);
void DisplayListWriter_AppendBoxTest(DisplayListWriter *writer, const s16 *box);
void DisplayListWriter_PutPositionTest(DisplayListWriter *writer, s16 x, s16 y, s16 z);
void DisplayListWriter_AppendPositionTest(DisplayListWriter *writer, s16 x, s16 y, s16 z);
void DisplayListWriter_PutVectorTest(DisplayListWriter *writer, s32 x, s32 y, s32 z);
void DisplayListWriter_AppendVectorTest(DisplayListWriter *writer, s32 x, s32 y, s32 z);
