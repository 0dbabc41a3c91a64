/*
 * Builds and combines 2x2 matrices for row vectors: scaling multiplies whole rows, and in a
 * product the first operand acts first. Results that mix elements are completed before the output
 * is written, which is what permits aliasing.
 */
#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "fx/fx_wrap.h"

void FX_Mtx22Identity(FixedMtx22 *m)
{
    *m = {{{FX_ONE, 0}, {0, FX_ONE}}};
}

void FX_Mtx22Rot(FixedMtx22 *m, s32 s, s32 c)
{
    *m = {{{c, s}, {FXi_Neg32(s), c}}};
}

void FX_Mtx22Scale(const FixedMtx22 *src, FixedMtx22 *dst, s32 sx, s32 sy)
{
    const s32 scale[2] = {sx, sy};
    for (int r = 0; r < 2; r++) {
        for (int c = 0; c < 2; c++) {
            dst->m[r][c] = FX_MulTrunc(scale[r], src->m[r][c]);
        }
    }
}

void FX_Mtx22Transpose(const FixedMtx22 *src, FixedMtx22 *dst)
{
    *dst = {{{src->m[0][0], src->m[1][0]}, {src->m[0][1], src->m[1][1]}}};
}

void FX_Mtx22Concat(const FixedMtx22 *a, const FixedMtx22 *b, FixedMtx22 *out)
{
    // Writing straight to out would destroy elements that later sums still read when out is a or
    // b.
    FixedMtx22 result;
    for (int r = 0; r < 2; r++) {
        for (int c = 0; c < 2; c++) {
            result.m[r][c] = FXi_Shift12(FXi_Prod(a->m[r][0], b->m[0][c]) +
                                         FXi_Prod(a->m[r][1], b->m[1][c]));
        }
    }
    *out = result;
}

s32 FX_Mtx22Inverse(const FixedMtx22 *src, FixedMtx22 *dst)
{
    const auto &m = src->m;
    // A determinant whose low 32 bits are 0 would divide by zero too.
    s32 det = FXi_Round12(FXi_Prod(m[0][0], m[1][1]) - FXi_Prod(m[0][1], m[1][0]));
    if (det == 0) {
        return -1;
    }
    s32 e = FX_Inv(det);
    // Swaps the diagonal, negates the rest and multiplies by 1 / det. For a diagonal of 2.0, det
    // is 4.0, e is 1024 and each diagonal element becomes 2048, or 0.5.
    FixedMtx22 result = {{{FXi_Shift12(FXi_Prod(e, m[1][1])), FXi_Neg32(FXi_Shift12(FXi_Prod(e, m[0][1])))},
                          {FXi_Neg32(FXi_Shift12(FXi_Prod(e, m[1][0]))), FXi_Shift12(FXi_Prod(e, m[0][0]))}}};
    *dst = result;
    return 0;
}
