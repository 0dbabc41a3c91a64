/*
 * Builds one geometry command record on the stack per call and hands it to
 * SIM_SubmitGeometryCommand before returning. Calls with loose values go through Post and matrices
 * through PostWords; both clear the record first and then lay the parameter words out four bytes
 * apart. Packed fields come from the GX_Pack helpers, so one call can squeeze many arguments into
 * a single word. GX_PostRawCommand is the exception and fills its record itself.
 */
#include "g3/g3_commands.h"

#include "g3/g3_params.h"
#include "sim/g3/sim_geometry_command.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kMaxWords = 16;

// Records live on the stack: the layout is the contract, not the heap.
// Only the header, the sixteen parameter words and the list length are
// cleared, as no type posted here reads further: clearing all 280 bytes
// cost more than running most commands.
void Clear(GeometryCommand &record, u32 type)
{
    // What lies beyond these words keeps whatever the stack held, so a command type that reads
    // further must clear more.
    std::memset(&record, 0, GEOMETRY_PARAMS_OFFSET + 4 * kMaxWords);
    record.type = type;
    record.listLength = 0;
    record.reserved2 = 0;
}

// An empty list is valid and submits the type with its parameter words left at zero. The callers
// here pass three words at most.
void Post(u32 type, std::initializer_list<u32> words)
{
    GeometryCommand record;
    Clear(record, type);
    u32 offset = GEOMETRY_PARAMS_OFFSET;
    for (u32 word : words) {
        GeometryCommand_Write32(&record, offset, word);
        offset += 4;
    }
    SIM_SubmitGeometryCommand(&record);
}

// Count may be 16 at most, the span Clear has zeroed; a 4x4 matrix fills it exactly. The cast
// keeps the bits, so -4096 is stored as 0xFFFFF000.
void PostWords(u32 type, const s32 *words, u32 count)
{
    GeometryCommand record;
    Clear(record, type);
    for (u32 i = 0; i < count; ++i) {
        GeometryCommand_Write32(&record, GEOMETRY_PARAMS_OFFSET + 4 * i, static_cast<u32>(words[i]));
    }
    SIM_SubmitGeometryCommand(&record);
}

// Takes the elements row by row, the order in which the nine words are posted.
void PostRotation(s32 m00, s32 m01, s32 m02, s32 m10, s32 m11, s32 m12, s32 m20, s32 m21, s32 m22)
{
    const s32 m[9] = { m00, m01, m02, m10, m11, m12, m20, m21, m22 };
    PostWords(GEOMETRY_MTX_MULT_33, m, 9);
}

// 1.0 in the 20.12 format of the matrices.
constexpr s32 kOne = 4096;

// Wraps as the handheld's 32-bit arithmetic does: the negation of the most
// negative sine is itself, not undefined.
s32 Negate(s32 value)
{
    return static_cast<s32>(0u - static_cast<u32>(value));
}

} // namespace

void GX_SetMatrixMode(u32 mode)
{
    Post(GEOMETRY_MTX_MODE, { mode });
}

void GX_PushMatrix()
{
    Post(GEOMETRY_MTX_PUSH, {});
}

// A negative count passes through as its bit pattern: -1 is posted as 0xFFFFFFFF.
void GX_PopMatrix(s32 count)
{
    Post(GEOMETRY_MTX_POP, { static_cast<u32>(count) });
}

void GX_StoreMatrix(u32 slot)
{
    Post(GEOMETRY_MTX_STORE, { slot });
}

void GX_RestoreMatrix(u32 slot)
{
    Post(GEOMETRY_MTX_RESTORE, { slot });
}

void GX_Identity()
{
    Post(GEOMETRY_MTX_IDENTITY, {});
}

void GX_Scale(s32 x, s32 y, s32 z)
{
    Post(GEOMETRY_MTX_SCALE, { static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(z) });
}

void GX_Translate(s32 x, s32 y, s32 z)
{
    Post(GEOMETRY_MTX_TRANSLATE, { static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(z) });
}

void GX_LoadMatrix44(const FixedMtx44 *m)
{
    PostWords(GEOMETRY_MTX_LOAD_44, &m->m[0][0], 16);
}

void GX_LoadMatrix43(const FixedMtx43 *m)
{
    PostWords(GEOMETRY_MTX_LOAD_43, &m->m[0][0], 12);
}

void GX_MultMatrix33(const FixedMtx33 *m)
{
    PostWords(GEOMETRY_MTX_MULT_33, &m->m[0][0], 9);
}

void GX_MultMatrix43(const FixedMtx43 *m)
{
    PostWords(GEOMETRY_MTX_MULT_43, &m->m[0][0], 12);
}

// Sine and cosine are 20.12 and not checked against each other. A sine of 4096 with a cosine of 0
// posts the rows (4096, 0, 0), (0, 0, 4096), (0, -4096, 0).
void GX_RotateX(s32 sine, s32 cosine)
{
    PostRotation(kOne, 0, 0, 0, cosine, sine, 0, Negate(sine), cosine);
}

// Here the negated sine sits above the diagonal, while for X and Z it sits below; swapping the two
// would turn the other way.
void GX_RotateY(s32 sine, s32 cosine)
{
    PostRotation(cosine, 0, Negate(sine), 0, kOne, 0, sine, 0, cosine);
}

void GX_RotateZ(s32 sine, s32 cosine)
{
    PostRotation(cosine, sine, 0, Negate(sine), cosine, 0, 0, 0, kOne);
}

void GX_Color(u16 colour)
{
    Post(GEOMETRY_COLOR, { colour });
}

void GX_TexCoord(s32 s, s32 t)
{
    Post(GEOMETRY_TEXCOORD, { GX_PackTexCoord(s, t) });
}

void GX_Vertex(s16 x, s16 y, s16 z)
{
    // The cast to u16 stops sign extension: a z of -1 gives 0x0000FFFF, with the upper half of the
    // word clear.
    Post(GEOMETRY_VTX_16, { GX_PackVertexPair(x, y), static_cast<u16>(z) });
}

void GX_PolygonAttr(u32 lightMask, u32 polygonMode, u32 culling, u32 polygonId, u32 alpha, u32 flags)
{
    Post(GEOMETRY_POLYGON_ATTR, { GX_PackPolygonAttr(lightMask, polygonMode, culling, polygonId, alpha, flags) });
}

void GX_TexImageParam(u32 format, u32 transform, u32 widthCode, u32 heightCode, u32 repeat, u32 flip,
                      u32 colour0Transparent, u32 address)
{
    Post(GEOMETRY_TEXIMAGE_PARAM,
        { GX_PackTexImageParam(format, transform, widthCode, heightCode, repeat, flip, colour0Transparent, address) });
}

void GX_TexPlttBase(u32 address, u32 format)
{
    Post(GEOMETRY_PLTT_BASE, { GX_PackTexPlttBase(address, format) });
}

void GX_Begin(u32 primitiveKind)
{
    Post(GEOMETRY_BEGIN, { primitiveKind });
}

void GX_SwapBuffers(u32 sortMode, u32 depthMode)
{
    Post(GEOMETRY_SWAP_BUFFERS, { GX_PackSwapBuffers(sortMode, depthMode) });
}

void GX_MaterialDiffAmb(u16 diffuse, u16 ambient, u32 setVertexColour)
{
    Post(GEOMETRY_DIF_AMB, { GX_PackMaterial(diffuse, ambient, setVertexColour) });
}

// Shares its packer with GX_MaterialDiffAmb; the third argument takes the place of setVertexColour
// there.
void GX_MaterialSpecEmi(u16 specular, u16 emission, u32 shininessTable)
{
    Post(GEOMETRY_SPE_EMI, { GX_PackMaterial(specular, emission, shininessTable) });
}

void GX_PostRawCommand(u32 opcode, u32 parameter)
{
    // The braces zero the whole record, so Clear is not needed. The opcode takes the first
    // parameter word, and the parameter goes in through the slot writer instead of following it as
    // a second word.
    GeometryCommand record {};
    record.type = GEOMETRY_OPCODE_RAW;
    GeometryCommand_Write32(&record, GEOMETRY_PARAMS_OFFSET, opcode);
    GeometryCommand_WriteSlot(&record, 0, parameter);
    SIM_SubmitGeometryCommand(&record);
}
