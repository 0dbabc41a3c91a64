/*
 * Writes geometry commands into a caller's buffer, each as an opcode word followed by its
 * parameter words. The writer holds two cursors, one for the opcode and one for the parameters. A
 * Put function writes at the cursors without moving them, DisplayListWriter_Advance moves both
 * past the command, and an Append function does the two in turn. Writes funnel into PutWords,
 * which checks the space first. When a command does not fit, the writer's size is cut down to the
 * commands already completed, and from then on nothing more is accepted.
 */
#include "g3/g3_display_list.h"

#include "g3/g3_params.h"
#include "sim/g3/sim_geometry_command.h"

#include <cstring>

namespace {

// Worked out afresh on each use, because Close lowers size and with it the end.
u8 *End(const DisplayListWriter *w)
{
    return w->start + w->size;
}

// An opcode word at the opcode pointer and count words at the parameter
// pointer must lie inside the buffer.
bool Fits(const DisplayListWriter *w, u32 count)
{
    // The pointer order is tested before the differences are used: a negative difference cast to
    // u64 would look like a huge amount of room. The needed bytes are computed in 64 bits, as a
    // count of 0x40000000 times 4 would wrap to 0 in 32 bits and pass.
    u8 *end = End(w);
    u8 *parameters = reinterpret_cast<u8 *>(w->parameter);
    return w->opcode >= w->start && w->opcode <= end && end - w->opcode >= 4 && parameters >= w->start
        && parameters <= end && static_cast<u64>(end - parameters) >= 4ull * count;
}

// Turns size from the capacity into the length of the finished commands. The opcode pointer then
// equals the end, so Fits refuses even a command without parameters, and no shorter command can
// slip in after a dropped one. Closing again at the same opcode pointer gives the same size.
void Close(DisplayListWriter *w)
{
    w->size = static_cast<u32>(w->opcode - w->start);
}

// Writes a command whole or not at all. The cursors stay put, so a second Put without an Advance
// between them overwrites the first. Example: in a 16-byte buffer with 8 bytes used, a vertex
// needs 4 + 8 bytes, so nothing is written and size becomes 8.
void PutWords(DisplayListWriter *w, u32 opcode, const u32 *words, u32 count)
{
    if (!Fits(w, count)) {
        Close(w);
        return;
    }
    // Copied bytewise, as the opcode cursor is a byte pointer and promises no alignment.
    std::memcpy(w->opcode, &opcode, 4);
    // DisplayListWriter_Put passes a null pointer with a count of 0, and memcpy must not be given
    // null even for zero bytes.
    if (count != 0) {
        std::memcpy(w->parameter, words, 4ull * count);
    }
}

// Count must not exceed the 16 words of the local array, which is the size of a 4x4 matrix. The
// conversion keeps the bit patterns of negative values.
void PutSigned(DisplayListWriter *w, u32 opcode, const s32 *words, u32 count)
{
    u32 converted[16];
    for (u32 i = 0; i < count; ++i) {
        converted[i] = static_cast<u32>(words[i]);
    }
    PutWords(w, opcode, converted, count);
}

} // namespace

void DisplayListWriter_Put(DisplayListWriter *writer, u32 opcode)
{
    PutWords(writer, opcode, nullptr, 0);
}

void DisplayListWriter_Put1(DisplayListWriter *writer, u32 opcode, u32 p0)
{
    const u32 words[1] = { p0 };
    PutWords(writer, opcode, words, 1);
}

void DisplayListWriter_Put2(DisplayListWriter *writer, u32 opcode, u32 p0, u32 p1)
{
    const u32 words[2] = { p0, p1 };
    PutWords(writer, opcode, words, 2);
}

void DisplayListWriter_Put3(DisplayListWriter *writer, u32 opcode, u32 p0, u32 p1, u32 p2)
{
    const u32 words[3] = { p0, p1, p2 };
    PutWords(writer, opcode, words, 3);
}

// The count is not compared with what the opcode expects, so a wrong one makes a reader take
// parameters for opcodes or the reverse. The array is read only if the command fits, and must then
// hold count words.
void DisplayListWriter_PutArray(DisplayListWriter *writer, u32 opcode, const u32 *parameters, u32 count)
{
    PutWords(writer, opcode, parameters, count);
}

// Completes the command at the cursors. Words must equal the count just put: with fewer, the next
// opcode overwrites the last parameters; with more, unwritten words stay in the list. Example:
// with the opcode at byte 0 and the parameters at 4, advancing by 2 moves the opcode cursor to 12
// and the parameter cursor to 16.
void DisplayListWriter_Advance(DisplayListWriter *writer, u32 words)
{
    u8 *parameters = reinterpret_cast<u8 *>(writer->parameter);
    u8 *end = End(writer);
    // Checked again because an Append calls this even when its Put was refused. Close has then
    // pulled the end back to the opcode cursor, the parameter cursor lies beyond it, and the
    // cursors stay where they are.
    if (parameters < writer->start || parameters > end || static_cast<u64>(end - parameters) < 4ull * words) {
        Close(writer);
        return;
    }
    writer->opcode = parameters + 4ull * words;
    // One word past the buffer is the next command's parameter pointer;
    // nothing is written there unless a command fits.
    writer->parameter = reinterpret_cast<u32 *>(writer->opcode + 4);
}

void DisplayListWriter_PutNop(DisplayListWriter *writer)
{
    DisplayListWriter_Put(writer, GEOMETRY_OP_NOP);
}

// Pattern of the Append functions: the Put writes at the cursors, then the Advance takes the same
// number of parameter words, here 0, so the list grows by the 4 bytes of the opcode. Change the
// two counts together.
void DisplayListWriter_AppendNop(DisplayListWriter *writer)
{
    DisplayListWriter_PutNop(writer);
    DisplayListWriter_Advance(writer, 0);
}

void DisplayListWriter_PutMatrixMode(DisplayListWriter *writer, u32 mode)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_MTX_MODE, mode);
}

void DisplayListWriter_AppendMatrixMode(DisplayListWriter *writer, u32 mode)
{
    DisplayListWriter_PutMatrixMode(writer, mode);
    DisplayListWriter_Advance(writer, 1);
}

void DisplayListWriter_PutPushMatrix(DisplayListWriter *writer)
{
    DisplayListWriter_Put(writer, GEOMETRY_OP_MTX_PUSH);
}

void DisplayListWriter_AppendPushMatrix(DisplayListWriter *writer)
{
    DisplayListWriter_PutPushMatrix(writer);
    DisplayListWriter_Advance(writer, 0);
}

// The signed count is stored as its bit pattern, so -1 becomes 0xFFFFFFFF.
void DisplayListWriter_PutPopMatrix(DisplayListWriter *writer, s32 count)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_MTX_POP, static_cast<u32>(count));
}

void DisplayListWriter_AppendPopMatrix(DisplayListWriter *writer, s32 count)
{
    DisplayListWriter_PutPopMatrix(writer, count);
    DisplayListWriter_Advance(writer, 1);
}

void DisplayListWriter_PutStoreMatrix(DisplayListWriter *writer, u32 slot)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_MTX_STORE, slot);
}

void DisplayListWriter_AppendStoreMatrix(DisplayListWriter *writer, u32 slot)
{
    DisplayListWriter_PutStoreMatrix(writer, slot);
    DisplayListWriter_Advance(writer, 1);
}

void DisplayListWriter_PutRestoreMatrix(DisplayListWriter *writer, u32 slot)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_MTX_RESTORE, slot);
}

void DisplayListWriter_AppendRestoreMatrix(DisplayListWriter *writer, u32 slot)
{
    DisplayListWriter_PutRestoreMatrix(writer, slot);
    DisplayListWriter_Advance(writer, 1);
}

void DisplayListWriter_PutIdentity(DisplayListWriter *writer)
{
    DisplayListWriter_Put(writer, GEOMETRY_OP_MTX_IDENTITY);
}

void DisplayListWriter_AppendIdentity(DisplayListWriter *writer)
{
    DisplayListWriter_PutIdentity(writer);
    DisplayListWriter_Advance(writer, 0);
}

// Needs 68 bytes of room, the opcode and 16 words; with less, no part of the matrix is written.
void DisplayListWriter_PutLoadMatrix44(DisplayListWriter *writer, const FixedMtx44 *m)
{
    PutSigned(writer, GEOMETRY_OP_MTX_LOAD_44, &m->m[0][0], 16);
}

void DisplayListWriter_AppendLoadMatrix44(DisplayListWriter *writer, const FixedMtx44 *m)
{
    DisplayListWriter_PutLoadMatrix44(writer, m);
    DisplayListWriter_Advance(writer, 16);
}

// Twelve words: nine for the 3x3 part and then three for the translation, the order
// DisplayListWriter_PutMultMatrix33Translate builds by hand.
void DisplayListWriter_PutLoadMatrix43(DisplayListWriter *writer, const FixedMtx43 *m)
{
    PutSigned(writer, GEOMETRY_OP_MTX_LOAD_43, &m->m[0][0], 12);
}

void DisplayListWriter_AppendLoadMatrix43(DisplayListWriter *writer, const FixedMtx43 *m)
{
    DisplayListWriter_PutLoadMatrix43(writer, m);
    DisplayListWriter_Advance(writer, 12);
}

void DisplayListWriter_PutMultMatrix44(DisplayListWriter *writer, const FixedMtx44 *m)
{
    PutSigned(writer, GEOMETRY_OP_MTX_MULT_44, &m->m[0][0], 16);
}

void DisplayListWriter_AppendMultMatrix44(DisplayListWriter *writer, const FixedMtx44 *m)
{
    DisplayListWriter_PutMultMatrix44(writer, m);
    DisplayListWriter_Advance(writer, 16);
}

void DisplayListWriter_PutMultMatrix43(DisplayListWriter *writer, const FixedMtx43 *m)
{
    PutSigned(writer, GEOMETRY_OP_MTX_MULT_43, &m->m[0][0], 12);
}

void DisplayListWriter_AppendMultMatrix43(DisplayListWriter *writer, const FixedMtx43 *m)
{
    DisplayListWriter_PutMultMatrix43(writer, m);
    DisplayListWriter_Advance(writer, 12);
}

void DisplayListWriter_PutMultMatrix33(DisplayListWriter *writer, const FixedMtx33 *m)
{
    PutSigned(writer, GEOMETRY_OP_MTX_MULT_33, &m->m[0][0], 9);
}

void DisplayListWriter_AppendMultMatrix33(DisplayListWriter *writer, const FixedMtx33 *m)
{
    DisplayListWriter_PutMultMatrix33(writer, m);
    DisplayListWriter_Advance(writer, 9);
}

// Joins a 3x3 matrix and a translation into one 4x3 multiplication. That takes 13 words in the
// list, where a 3x3 multiplication and a separate translation would take 14.
void DisplayListWriter_PutMultMatrix33Translate(DisplayListWriter *writer, const FixedMtx33 *m, const FixedVec3 *translation)
{
    s32 words[12];
    // The nine elements lie row after row without gaps, so one copy fills words 0 to 8. An
    // identity matrix with a translation of (4096, 0, 0) gives 4096, 0, 0, 0, 4096, 0, 0, 0, 4096,
    // 4096, 0, 0.
    std::memcpy(words, &m->m[0][0], 9 * sizeof(s32));
    words[9] = translation->x;
    words[10] = translation->y;
    words[11] = translation->z;
    PutSigned(writer, GEOMETRY_OP_MTX_MULT_43, words, 12);
}

void DisplayListWriter_AppendMultMatrix33Translate(DisplayListWriter *writer, const FixedMtx33 *m, const FixedVec3 *translation)
{
    DisplayListWriter_PutMultMatrix33Translate(writer, m, translation);
    // Twelve, not nine: the translation counts among the parameters.
    DisplayListWriter_Advance(writer, 12);
}

void DisplayListWriter_PutScale(DisplayListWriter *writer, s32 x, s32 y, s32 z)
{
    DisplayListWriter_Put3(writer, GEOMETRY_OP_MTX_SCALE, static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(z));
}

void DisplayListWriter_AppendScale(DisplayListWriter *writer, s32 x, s32 y, s32 z)
{
    DisplayListWriter_PutScale(writer, x, y, z);
    DisplayListWriter_Advance(writer, 3);
}

void DisplayListWriter_PutTranslate(DisplayListWriter *writer, s32 x, s32 y, s32 z)
{
    DisplayListWriter_Put3(writer, GEOMETRY_OP_MTX_TRANSLATE, static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(z));
}

void DisplayListWriter_AppendTranslate(DisplayListWriter *writer, s32 x, s32 y, s32 z)
{
    DisplayListWriter_PutTranslate(writer, x, y, z);
    DisplayListWriter_Advance(writer, 3);
}

void DisplayListWriter_PutColor(DisplayListWriter *writer, u16 colour)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_COLOR, colour);
}

void DisplayListWriter_AppendColor(DisplayListWriter *writer, u16 colour)
{
    DisplayListWriter_PutColor(writer, colour);
    DisplayListWriter_Advance(writer, 1);
}

// The three components share one word, which is why the Append advances by 1 and not by 3.
void DisplayListWriter_PutNormal(DisplayListWriter *writer, s32 x, s32 y, s32 z)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_NORMAL, GX_PackNormal(x, y, z));
}

void DisplayListWriter_AppendNormal(DisplayListWriter *writer, s32 x, s32 y, s32 z)
{
    DisplayListWriter_PutNormal(writer, x, y, z);
    DisplayListWriter_Advance(writer, 1);
}

void DisplayListWriter_PutTexCoord(DisplayListWriter *writer, s32 s, s32 t)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_TEXCOORD, GX_PackTexCoord(s, t));
}

void DisplayListWriter_AppendTexCoord(DisplayListWriter *writer, s32 s, s32 t)
{
    DisplayListWriter_PutTexCoord(writer, s, t);
    DisplayListWriter_Advance(writer, 1);
}

// The first word holds x and y, the second z alone. The cast to u16 keeps the sign of z out of the
// upper half: -1 is stored as 0x0000FFFF.
void DisplayListWriter_PutVertex(DisplayListWriter *writer, s16 x, s16 y, s16 z)
{
    DisplayListWriter_Put2(writer, GEOMETRY_OP_VTX_16, GX_PackVertexPair(x, y), static_cast<u16>(z));
}

void DisplayListWriter_AppendVertex(DisplayListWriter *writer, s16 x, s16 y, s16 z)
{
    DisplayListWriter_PutVertex(writer, x, y, z);
    DisplayListWriter_Advance(writer, 2);
}

// One parameter word instead of two, so 8 bytes in the list against 12 for
// DisplayListWriter_PutVertex. Three 16-bit inputs cannot all survive in 32 bits, so use it only
// where the loss is acceptable.
void DisplayListWriter_PutVertex10(DisplayListWriter *writer, s16 x, s16 y, s16 z)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_VTX_10, GX_PackVertex10(x, y, z));
}

void DisplayListWriter_AppendVertex10(DisplayListWriter *writer, s16 x, s16 y, s16 z)
{
    DisplayListWriter_PutVertex10(writer, x, y, z);
    DisplayListWriter_Advance(writer, 1);
}

// Only x and y enter the list; z is not stored in any form. The XZ and YZ variants use the same
// pair packing, and the opcode alone tells which coordinates the pair holds.
void DisplayListWriter_PutVertexXY(DisplayListWriter *writer, s16 x, s16 y)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_VTX_XY, GX_PackVertexPair(x, y));
}

void DisplayListWriter_AppendVertexXY(DisplayListWriter *writer, s16 x, s16 y)
{
    DisplayListWriter_PutVertexXY(writer, x, y);
    DisplayListWriter_Advance(writer, 1);
}

void DisplayListWriter_PutVertexXZ(DisplayListWriter *writer, s16 x, s16 z)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_VTX_XZ, GX_PackVertexPair(x, z));
}

void DisplayListWriter_AppendVertexXZ(DisplayListWriter *writer, s16 x, s16 z)
{
    DisplayListWriter_PutVertexXZ(writer, x, z);
    DisplayListWriter_Advance(writer, 1);
}

void DisplayListWriter_PutVertexYZ(DisplayListWriter *writer, s16 y, s16 z)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_VTX_YZ, GX_PackVertexPair(y, z));
}

void DisplayListWriter_AppendVertexYZ(DisplayListWriter *writer, s16 y, s16 z)
{
    DisplayListWriter_PutVertexYZ(writer, y, z);
    DisplayListWriter_Advance(writer, 1);
}

// Takes differences, not positions, and packs the three into a single word.
void DisplayListWriter_PutVertexDiff(DisplayListWriter *writer, s32 dx, s32 dy, s32 dz)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_VTX_DIFF, GX_PackVertexDiff(dx, dy, dz));
}

void DisplayListWriter_AppendVertexDiff(DisplayListWriter *writer, s32 dx, s32 dy, s32 dz)
{
    DisplayListWriter_PutVertexDiff(writer, dx, dy, dz);
    DisplayListWriter_Advance(writer, 1);
}

// All six arguments end up in one word, so a caller that wants to change one field must supply the
// others as well.
void DisplayListWriter_PutPolygonAttr(DisplayListWriter *writer, u32 lightMask, u32 polygonMode, u32 culling, u32 polygonId, u32 alpha, u32 flags)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_POLYGON_ATTR, GX_PackPolygonAttr(lightMask, polygonMode, culling, polygonId, alpha, flags));
}

void DisplayListWriter_AppendPolygonAttr(DisplayListWriter *writer, u32 lightMask, u32 polygonMode, u32 culling, u32 polygonId, u32 alpha, u32 flags)
{
    DisplayListWriter_PutPolygonAttr(writer, lightMask, polygonMode, culling, polygonId, alpha, flags);
    DisplayListWriter_Advance(writer, 1);
}

void DisplayListWriter_PutTexImageParam(DisplayListWriter *writer, u32 format, u32 transform, u32 widthCode, u32 heightCode, u32 repeat, u32 flip, u32 colour0Transparent, u32 address)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_TEXIMAGE_PARAM, GX_PackTexImageParam(format, transform, widthCode, heightCode, repeat, flip, colour0Transparent, address));
}

void DisplayListWriter_AppendTexImageParam(DisplayListWriter *writer, u32 format, u32 transform, u32 widthCode, u32 heightCode, u32 repeat, u32 flip, u32 colour0Transparent, u32 address)
{
    DisplayListWriter_PutTexImageParam(writer, format, transform, widthCode, heightCode, repeat, flip, colour0Transparent, address);
    DisplayListWriter_Advance(writer, 1);
}

void DisplayListWriter_PutTexPlttBase(DisplayListWriter *writer, u32 address, u32 format)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_PLTT_BASE, GX_PackTexPlttBase(address, format));
}

void DisplayListWriter_AppendTexPlttBase(DisplayListWriter *writer, u32 address, u32 format)
{
    DisplayListWriter_PutTexPlttBase(writer, address, format);
    DisplayListWriter_Advance(writer, 1);
}

void DisplayListWriter_PutMaterialDiffAmb(DisplayListWriter *writer, u16 diffuse, u16 ambient, u32 setVertexColour)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_DIF_AMB, GX_PackMaterial(diffuse, ambient, setVertexColour));
}

void DisplayListWriter_AppendMaterialDiffAmb(DisplayListWriter *writer, u16 diffuse, u16 ambient, u32 setVertexColour)
{
    DisplayListWriter_PutMaterialDiffAmb(writer, diffuse, ambient, setVertexColour);
    DisplayListWriter_Advance(writer, 1);
}

// Packed by the same helper as the diffuse and ambient pair; the opcode tells the two apart.
void DisplayListWriter_PutMaterialSpecEmi(DisplayListWriter *writer, u16 specular, u16 emission, u32 shininessTable)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_SPE_EMI, GX_PackMaterial(specular, emission, shininessTable));
}

void DisplayListWriter_AppendMaterialSpecEmi(DisplayListWriter *writer, u16 specular, u16 emission, u32 shininessTable)
{
    DisplayListWriter_PutMaterialSpecEmi(writer, specular, emission, shininessTable);
    DisplayListWriter_Advance(writer, 1);
}

// The light number travels in the same word as the direction, so each light needs a command of its
// own.
void DisplayListWriter_PutLightVector(DisplayListWriter *writer, u32 light, s32 x, s32 y, s32 z)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_LIGHT_VECTOR, GX_PackLightVector(light, x, y, z));
}

void DisplayListWriter_AppendLightVector(DisplayListWriter *writer, u32 light, s32 x, s32 y, s32 z)
{
    DisplayListWriter_PutLightVector(writer, light, x, y, z);
    DisplayListWriter_Advance(writer, 1);
}

void DisplayListWriter_PutLightColor(DisplayListWriter *writer, u32 light, u16 colour)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_LIGHT_COLOR, GX_PackLightColor(light, colour));
}

void DisplayListWriter_AppendLightColor(DisplayListWriter *writer, u32 light, u16 colour)
{
    DisplayListWriter_PutLightColor(writer, light, colour);
    DisplayListWriter_Advance(writer, 1);
}

// Reads 32 words from the table, which must hold that many. They go straight to PutWords, as they
// are unsigned already and would overrun the 16-word array of PutSigned. At 132 bytes with its
// opcode this is the longest command with a fixed size here, and so the likeliest to be refused
// near the end of a buffer.
void DisplayListWriter_PutShininess(DisplayListWriter *writer, const u32 *table)
{
    PutWords(writer, GEOMETRY_OP_SHININESS, table, 32);
}

void DisplayListWriter_AppendShininess(DisplayListWriter *writer, const u32 *table)
{
    DisplayListWriter_PutShininess(writer, table);
    DisplayListWriter_Advance(writer, 32);
}

void DisplayListWriter_PutBegin(DisplayListWriter *writer, u32 primitiveKind)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_BEGIN, primitiveKind);
}

void DisplayListWriter_AppendBegin(DisplayListWriter *writer, u32 primitiveKind)
{
    DisplayListWriter_PutBegin(writer, primitiveKind);
    DisplayListWriter_Advance(writer, 1);
}

// Has no parameters, unlike DisplayListWriter_PutBegin with its one word, so its Append advances
// by 0.
void DisplayListWriter_PutEnd(DisplayListWriter *writer)
{
    DisplayListWriter_Put(writer, GEOMETRY_OP_END);
}

void DisplayListWriter_AppendEnd(DisplayListWriter *writer)
{
    DisplayListWriter_PutEnd(writer);
    DisplayListWriter_Advance(writer, 0);
}

void DisplayListWriter_PutSwapBuffers(DisplayListWriter *writer, u32 sortMode, u32 depthMode)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_SWAP_BUFFERS, GX_PackSwapBuffers(sortMode, depthMode));
}

void DisplayListWriter_AppendSwapBuffers(DisplayListWriter *writer, u32 sortMode, u32 depthMode)
{
    DisplayListWriter_PutSwapBuffers(writer, sortMode, depthMode);
    DisplayListWriter_Advance(writer, 1);
}

// The four corner values are packed into one word.
void DisplayListWriter_PutViewport(DisplayListWriter *writer, u32 x1, u32 y1, u32 x2, u32 y2)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_VIEWPORT, GX_PackViewport(x1, y1, x2, y2));
}

void DisplayListWriter_AppendViewport(DisplayListWriter *writer, u32 x1, u32 y1, u32 x2, u32 y2)
{
    DisplayListWriter_PutViewport(writer, x1, y1, x2, y2);
    DisplayListWriter_Advance(writer, 1);
}

// Box must hold six values. They are packed two by two in array order, (0, 1), (2, 3) and (4, 5),
// which gives three parameter words.
void DisplayListWriter_PutBoxTest(DisplayListWriter *writer, const s16 *box)
{
    DisplayListWriter_Put3(writer, GEOMETRY_OP_BOX_TEST, GX_PackVertexPair(box[0], box[1]), GX_PackVertexPair(box[2], box[3]), GX_PackVertexPair(box[4], box[5]));
}

void DisplayListWriter_AppendBoxTest(DisplayListWriter *writer, const s16 *box)
{
    DisplayListWriter_PutBoxTest(writer, box);
    DisplayListWriter_Advance(writer, 3);
}

// Lays out its two words just as DisplayListWriter_PutVertex does; only the opcode differs.
void DisplayListWriter_PutPositionTest(DisplayListWriter *writer, s16 x, s16 y, s16 z)
{
    DisplayListWriter_Put2(writer, GEOMETRY_OP_POS_TEST, GX_PackVertexPair(x, y), static_cast<u16>(z));
}

void DisplayListWriter_AppendPositionTest(DisplayListWriter *writer, s16 x, s16 y, s16 z)
{
    DisplayListWriter_PutPositionTest(writer, x, y, z);
    DisplayListWriter_Advance(writer, 2);
}

// Packs its vector as DisplayListWriter_PutNormal does, so the same input gives the same parameter
// word.
void DisplayListWriter_PutVectorTest(DisplayListWriter *writer, s32 x, s32 y, s32 z)
{
    DisplayListWriter_Put1(writer, GEOMETRY_OP_VEC_TEST, GX_PackNormal(x, y, z));
}

void DisplayListWriter_AppendVectorTest(DisplayListWriter *writer, s32 x, s32 y, s32 z)
{
    DisplayListWriter_PutVectorTest(writer, x, y, z);
    DisplayListWriter_Advance(writer, 1);
}
