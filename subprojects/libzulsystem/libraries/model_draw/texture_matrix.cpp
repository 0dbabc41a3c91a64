/*
 * Turns a material's animated scale, rotation and translation into a texture matrix and queues it
 * for the geometry hardware. ModelDraw_GetTextureMatrixFunc picks one of four mode functions,
 * which share one path: Read fills in defaults, the mode computes its matrix, Magnify applies the
 * extra size factors and Send packs the commands. The modes differ in the point they scale and
 * rotate about and in the signs of their terms. Matrix factors carry 12 fraction bits,
 * translations 16.
 */
#include "model_draw/model_draw.h"

#include "fx/fx.h"
#include "geom_buffer/geom_buffer.h"

namespace {

// Products of two 20.12 values.
s32 Mul(s64 a, s64 b)
{
    // The raw product has 24 fraction bits, so 12 are dropped: 8192 (2.0) times 6144 (1.5) gives
    // 12288 (3.0). It needs 64 bits until after the shift.
    return static_cast<s32>((a * b) >> 12);
}

// The translation terms of a damaged model's huge scale and translation
// pass 64 bits: they wrap there (and at 32 in the matrix), defined, while
// every value in range keeps its exact result.
s64 WrapMul(s64 a, s64 b)
{
    return static_cast<s64>(static_cast<u64>(a) * static_cast<u64>(b));
}

s64 WrapAdd(s64 a, s64 b)
{
    return static_cast<s64>(static_cast<u64>(a) + static_cast<u64>(b));
}

s64 WrapSub(s64 a, s64 b)
{
    return static_cast<s64>(static_cast<u64>(a) - static_cast<u64>(b));
}

// The values the formulas read, with 1, no rotation or no translation put
// in for the parts the result's flags mark.
struct Inputs {
    s64 sS, sT, sn, cs, tS, tT;
    s64 w, h;
    s32 r1, r2;  // h / w and w / h
};

s32 Ratio(u32 a, u32 b)
{
    // A zero size gives a ratio of 1 instead of a division by zero. Sizes must stay below 524288
    // for the shifted value to fit a signed 32-bit number.
    return b == 0 ? FX_ONE : FX_Div(static_cast<s32>(a << 12), static_cast<s32>(b << 12));
}

Inputs Read(const MaterialAnimResult *r)
{
    Inputs in {};
    // A field whose flag is set is never read, so it may hold leftover data.
    bool scaleOne = (r->flags & MATERIAL_RESULT_SCALE_ONE) != 0;
    bool rotationZero = (r->flags & MATERIAL_RESULT_ROTATION_ZERO) != 0;
    bool translationZero = (r->flags & MATERIAL_RESULT_TRANSLATION_ZERO) != 0;
    in.sS = scaleOne ? FX_ONE : r->scaleS;
    in.sT = scaleOne ? FX_ONE : r->scaleT;
    in.sn = rotationZero ? 0 : r->rotationSin;
    in.cs = rotationZero ? FX_ONE : r->rotationCos;
    in.tS = translationZero ? 0 : r->translationS;
    in.tT = translationZero ? 0 : r->translationT;
    in.w = r->referenceWidth;
    in.h = r->referenceHeight;
    in.r1 = Ratio(r->referenceHeight, r->referenceWidth);
    in.r2 = Ratio(r->referenceWidth, r->referenceHeight);
    return in;
}

struct Matrix {
    s32 m00, m01, m10, m11, m30, m31;
};

void Magnify(const MaterialAnimResult *r, Matrix *m, bool fourByThree)
{
    if (r->magnificationW != FX_ONE) {
        m->m00 = Mul(m->m00, r->magnificationW);
        m->m30 = Mul(m->m30, r->magnificationW);
        // A 4x3 matrix from Mode1 has no cross terms, and Send does not read them in that shape.
        if (!fourByThree) {
            m->m01 = Mul(m->m01, r->magnificationW);
        }
    }
    if (r->magnificationH != FX_ONE) {
        m->m11 = Mul(m->m11, r->magnificationH);
        m->m31 = Mul(m->m31, r->magnificationH);
        if (!fourByThree) {
            m->m10 = Mul(m->m10, r->magnificationH);
        }
    }
}

// Matrix mode 3, the matrix, matrix mode 2, as one packed list.
void Send(const MaterialAnimResult *r, const Matrix &m, bool fourByThree)
{
    bool load = (r->flags & MATERIAL_RESULT_LOAD_MATRIX) != 0;
    // The size fits the longest case exactly: a mode word, 16 matrix words and a closing mode
    // word. Entries not set below stay zero.
    u32 words[18] = {};
    words[0] = 3;
    u32 *e = words + 1;
    u32 count;
    u32 opcodes;
    if (fourByThree) {
        e[0] = static_cast<u32>(m.m00);
        e[4] = static_cast<u32>(m.m11);
        e[9] = static_cast<u32>(m.m30);
        e[10] = static_cast<u32>(m.m31);
        count = 12;
        // Command bytes run from the lowest up: 0x10 sets the mode at both ends, and the middle
        // byte loads or multiplies the matrix, as the flag says.
        opcodes = load ? 0x00101710 : 0x00101910;
    } else {
        e[0] = static_cast<u32>(m.m00);
        e[1] = static_cast<u32>(m.m01);
        e[4] = static_cast<u32>(m.m10);
        e[5] = static_cast<u32>(m.m11);
        e[12] = static_cast<u32>(m.m30);
        e[13] = static_cast<u32>(m.m31);
        e[15] = FX_ONE;
        count = 16;
        opcodes = load ? 0x00101610 : 0x00101810;
    }
    e[count] = 2;
    GeomBuffer_AppendCommand(opcodes, words, count + 2);
}

void Mode0(MaterialAnimResult *r)
{
    Inputs in = Read(r);
    Matrix m;
    m.m00 = Mul(in.sS, in.cs);
    m.m11 = Mul(in.sT, in.cs);
    m.m01 = Mul(in.r1, -s64 { Mul(in.sT, in.sn) });
    m.m10 = Mul(Mul(in.sS, in.sn), in.r2);
    // With scale 1 and no rotation the bracket is 4096 - 0 - 4096 = 0, leaving just the
    // translation. A shift of 4096 (1.0) at width 64 then gives -65536 * 64, which is -64 with 16
    // fraction bits.
    m.m30 = static_cast<s32>(WrapSub(in.w * (in.sS - s64 { Mul(in.sS, in.sn) } - Mul(in.sS, in.cs)) * 8,
        WrapMul((in.sS * in.tS) >> 8, in.w)));
    m.m31 = static_cast<s32>(WrapAdd((s64 { Mul(in.sT, in.sn) } - Mul(in.sT, in.cs) - in.sT + 8192) * in.h * 8,
        WrapMul((in.sT * in.tT) >> 8, in.h)));
    Magnify(r, &m, false);
    Send(r, m, false);
}

// Rotation is not applied even if the result carries one, which is why the shorter 4x3 form is
// enough.
void Mode1(MaterialAnimResult *r)
{
    Inputs in = Read(r);
    Matrix m {};
    m.m00 = static_cast<s32>(in.sS);
    m.m11 = static_cast<s32>(in.sT);
    // For scale 8192, translation 2048 and width 32, the product shifted by 8 is 65536, so m30
    // becomes -2097152, or -32.
    m.m30 = static_cast<s32>(WrapMul(in.w, -((in.sS * in.tS) >> 8)));
    m.m31 = static_cast<s32>(WrapMul(in.h, -((in.sT * in.tT) >> 8)));
    Magnify(r, &m, true);
    Send(r, m, true);
}

void Mode2(MaterialAnimResult *r)
{
    Inputs in = Read(r);
    Matrix m;
    s32 sScs = Mul(in.sS, in.cs);
    s32 sSsn = Mul(in.sS, in.sn);
    s32 sTsn = Mul(in.sT, in.sn);
    s32 sTcs = Mul(in.sT, in.cs);
    m.m00 = sScs;
    m.m11 = sTcs;
    m.m01 = Mul(sTsn, in.r1);
    m.m10 = Mul(in.r2, -s64 { sSsn });
    // The 2048 is one half, so scale and rotation act about the texture's centre; the 32768 terms
    // below move it back. At width 64 and scale 2, m30 is -4194304 + 2097152, or -32, and S = 32
    // maps to 2 * 32 - 32 = 32.
    s64 o = -2048 * in.w - in.tS * in.w;
    s64 q = in.h * (in.tT - 2048);
    m.m30 = static_cast<s32>(WrapAdd(WrapSub(WrapMul(sScs, o), WrapMul(sSsn, q)) >> 8, 32768 * in.w));
    m.m31 = static_cast<s32>(WrapAdd(WrapAdd(WrapMul(sTsn, o), WrapMul(q, sTcs)) >> 8, 32768 * in.h));
    Magnify(r, &m, false);
    Send(r, m, false);
}

void Mode3(MaterialAnimResult *r)
{
    // Unlike the other modes, this one writes the defaults back into the caller's result, so it
    // changes r; the flags stay set.
    if ((r->flags & MATERIAL_RESULT_SCALE_ONE) != 0) {
        r->scaleS = r->scaleT = FX_ONE;
    }
    if ((r->flags & MATERIAL_RESULT_ROTATION_ZERO) != 0) {
        r->rotationSin = 0;
        r->rotationCos = FX_ONE;
    }
    if ((r->flags & MATERIAL_RESULT_TRANSLATION_ZERO) != 0) {
        r->translationS = r->translationT = 0;
    }
    Inputs in = Read(r);
    Matrix m;
    m.m00 = Mul(in.sS, in.cs);
    m.m11 = Mul(in.sT, in.cs);
    m.m01 = Mul(Mul(in.sT, in.sn), in.r1);
    m.m10 = Mul(in.r2, -s64 { Mul(in.sS, in.sn) });
    // The translation is rotated first and scaled afterwards, in the two lines that follow.
    s64 along = (in.tS * in.cs + in.tT * in.sn) >> 12;
    s64 across = (in.tS * in.sn - in.tT * in.cs) >> 12;
    m.m30 = static_cast<s32>(WrapMul(WrapSub(Mul(in.sS, in.sn), WrapMul(along, in.sS) >> 12), in.w * 16));
    // Scaling keeps the far T edge fixed: at height 64 and scale 2, (8192 - 4096) * -64 * 16 is
    // -64 with 16 fraction bits, so T = 64 stays at 64.
    m.m31 = static_cast<s32>(WrapMul(WrapAdd(s64 { Mul(in.sT, in.cs) } - 4096, WrapMul(across, in.sT) >> 12), -in.h * 16));
    Magnify(r, &m, false);
    Send(r, m, false);
}

constexpr TextureMatrixFunc kModes[4] = { Mode0, Mode1, Mode2, Mode3 };

} // namespace

// The mode number indexes the table directly, so its order must not change. Modes of 4 and up give
// nullptr, which the caller has to check before calling.
TextureMatrixFunc ModelDraw_GetTextureMatrixFunc(u32 textureMatrixMode)
{
    return textureMatrixMode < 4 ? kModes[textureMatrixMode] : nullptr;
}
