/*
 * Builds, combines and inverts 3x3 matrices that act on row vectors, so Concat applies its first
 * operand first and scaling multiplies rows. Products are summed at full width before one shift,
 * which keeps rounding error to a single step per element. The inverse shares the process-wide
 * division unit: it starts the reciprocal, works out the remaining minors, then reads the
 * quotient.
 */
#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "fx/fx_wrap.h"

namespace {

// A 2x2 minor p * q - r * t, truncated or rounded by the caller's choice.
u64 Minor(s32 p, s32 q, s32 r, s32 t)
{
    // The result still has 24 fraction bits, so the caller has to shift it by 12 to get back to
    // 20.12.
    return FXi_Prod(p, q) - FXi_Prod(r, t);
}

s32 ScaleBy(s32 e, s32 value)
{
    return FXi_Shift12(FXi_Prod(e, value));
}

}

void FX_Mtx33Identity(FixedMtx33 *m)
{
    *m = {{{FX_ONE, 0, 0}, {0, FX_ONE, 0}, {0, 0, FX_ONE}}};
}

void FX_Mtx33RotX(FixedMtx33 *m, s32 s, s32 c)
{
    *m = {{{FX_ONE, 0, 0}, {0, c, s}, {0, FXi_Neg32(s), c}}};
}

void FX_Mtx33RotY(FixedMtx33 *m, s32 s, s32 c)
{
    *m = {{{c, 0, FXi_Neg32(s)}, {0, FX_ONE, 0}, {s, 0, c}}};
}

void FX_Mtx33RotZ(FixedMtx33 *m, s32 s, s32 c)
{
    *m = {{{c, s, 0}, {FXi_Neg32(s), c, 0}, {0, 0, FX_ONE}}};
}

// Triple products are exact on 64 bits and shifted by 24 once; products with
// s are shifted by 12. Everything truncates.
void FX_Mtx33RotAxis(FixedMtx33 *m, const FixedVec3 *axis, s32 s, s32 c)
{
    s32 x = axis->x;
    s32 y = axis->y;
    s32 z = axis->z;
    // The 1 - cos factor of the axis-angle formula; the result is a pure rotation only if axis has
    // unit length.
    s32 t = FXi_Sub32(FX_ONE, c);
    auto triple = [](s32 p, s32 q, s32 r) {
        // Three 20.12 factors carry 36 fraction bits, and dropping 24 leaves 12: 0.5 cubed is
        // 2^33, which becomes 512, or 0.125.
        return FXi_Low32(FXi_Asr(FXi_Prod64(FXi_Prod64(p, q), r), 24));
    };
    auto sine = [s](s32 p) { return FXi_Shift12(FXi_Prod(s, p)); };
    // Each mixed term serves two mirrored elements, which differ only in the sign of their sine
    // term.
    s32 xy = triple(t, x, y);
    s32 xz = triple(t, x, z);
    s32 yz = triple(t, y, z);
    *m = {{{FXi_Add32(triple(x, x, t), c), FXi_Add32(xy, sine(z)), FXi_Sub32(xz, sine(y))},
           {FXi_Sub32(xy, sine(z)), FXi_Add32(triple(y, y, t), c), FXi_Add32(yz, sine(x))},
           {FXi_Add32(xz, sine(y)), FXi_Sub32(yz, sine(x)), FXi_Add32(triple(z, z, t), c)}}};
}

void FX_Mtx33Scale(const FixedMtx33 *src, FixedMtx33 *dst, s32 x, s32 y, s32 z)
{
    const s32 scale[3] = {x, y, z};
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            dst->m[r][c] = FX_MulTrunc(scale[r], src->m[r][c]);
        }
    }
}

void FX_Mtx33Concat(const FixedMtx33 *a, const FixedMtx33 *b, FixedMtx33 *out)
{
    FixedMtx33 result;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            result.m[r][c] = FXi_Shift12(FXi_Prod(a->m[r][0], b->m[0][c]) +
                                         FXi_Prod(a->m[r][1], b->m[1][c]) +
                                         FXi_Prod(a->m[r][2], b->m[2][c]));
        }
    }
    *out = result;
}

void FX_Mtx33MulVec(const FixedVec3 *v, const FixedMtx33 *m, FixedVec3 *out)
{
    // The copy lets out be the same vector as v.
    s32 in[3] = {v->x, v->y, v->z};
    s32 result[3];
    for (int c = 0; c < 3; c++) {
        result[c] = FXi_Shift12(FXi_Prod(in[0], m->m[0][c]) + FXi_Prod(in[1], m->m[1][c]) +
                                FXi_Prod(in[2], m->m[2][c]));
    }
    *out = {result[0], result[1], result[2]};
}

// Element n is m[n / 3][n % 3]. The cofactors of the first row are rounded,
// the other minors truncated.
s32 FX_Mtx33Inverse(const FixedMtx33 *src, FixedMtx33 *dst)
{
    // Walks the three rows as nine consecutive elements.
    const s32 *m = &src->m[0][0];
    s32 a = FXi_Round12(Minor(m[4], m[8], m[5], m[7]));
    s32 b = FXi_Round12(Minor(m[3], m[8], m[5], m[6]));
    s32 c = FXi_Round12(Minor(m[3], m[7], m[4], m[6]));
    // A determinant whose low 32 bits are 0 would divide by zero too.
    s32 det = FXi_Round12(FXi_Prod(m[0], a) + FXi_Prod(m[2], c) - FXi_Prod(m[1], b));
    if (det == 0) {
        return -1;
    }
    // No other division may start before FX_GetDivResult below, or e would be the wrong
    // reciprocal.
    FX_InvAsync(det);
    s32 p = FXi_Shift12(Minor(m[1], m[8], m[7], m[2]));
    s32 q = FXi_Shift12(Minor(m[1], m[5], m[4], m[2]));
    s32 r = FXi_Shift12(Minor(m[0], m[8], m[6], m[2]));
    s32 u = FXi_Shift12(Minor(m[0], m[5], m[3], m[2]));
    s32 v = FXi_Shift12(Minor(m[0], m[7], m[6], m[1]));
    s32 w = FXi_Shift12(Minor(m[0], m[4], m[3], m[1]));
    // The minors are placed transposed and with alternating signs, then scaled by e. For a
    // diagonal of 2.0, a is 4.0, det is 8.0 and e is 512, so each diagonal element becomes 2048,
    // or 0.5.
    s32 e = FX_GetDivResult();
    *dst = {{{ScaleBy(e, a), FXi_Neg32(ScaleBy(e, p)), ScaleBy(e, q)},
             {FXi_Neg32(ScaleBy(e, b)), ScaleBy(e, r), FXi_Neg32(ScaleBy(e, u))},
             {ScaleBy(e, c), FXi_Neg32(ScaleBy(e, v)), ScaleBy(e, w)}}};
    return 0;
}

void FX_Mtx33ToMtx44(const FixedMtx33 *src, FixedMtx44 *dst)
{
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            dst->m[r][c] = src->m[r][c];
        }
    }
}
