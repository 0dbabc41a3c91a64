/*
 * Builds full 4x4 transforms and projections for row vectors. Rotations are made by the 3x3 code
 * and set into an identity, while projections take reciprocals of their extents from the shared
 * division unit and multiply them into the elements. Each reciprocal is read into a local before
 * the next one starts, because the unit holds one quotient. wScale multiplies the whole
 * projection, leaving the point after the divide by w unchanged apart from rounding.
 */
#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "fx/fx_wrap.h"

namespace {

void SetRotation(FixedMtx44 *m, const FixedMtx33 &rotation)
{
    // The identity comes first because it writes all sixteen elements; the copy then replaces only
    // the 3x3 part.
    FX_Mtx44Identity(m);
    FX_Mtx33ToMtx44(&rotation, m);
}

// The raw 32.32 reciprocal 2^44 / d from the division unit, scaled by
// w / 4096 (truncating toward zero) when w is not 1.0.
s64 ScaledInverse(s32 d, s32 wScale)
{
    FX_InvAsync(d);
    s64 inverse = FX_GetDivResult64();
    if (wScale != FX_ONE) {
        // The full 64-bit quotient is scaled, keeping its 32 fraction bits for the later products.
        // For d = 2.0 the quotient is 2^31, and a wScale of 2.0 makes it 2^32, or 1.0.
        inverse = static_cast<s64>(FXi_Prod64(inverse, wScale)) / FX_ONE;
    }
    return inverse;
}

}

void FX_Mtx44Identity(FixedMtx44 *m)
{
    *m = {{{FX_ONE, 0, 0, 0}, {0, FX_ONE, 0, 0}, {0, 0, FX_ONE, 0}, {0, 0, 0, FX_ONE}}};
}

void FX_Mtx44RotX(FixedMtx44 *m, s32 s, s32 c)
{
    FixedMtx33 rotation;
    FX_Mtx33RotX(&rotation, s, c);
    SetRotation(m, rotation);
}

void FX_Mtx44RotY(FixedMtx44 *m, s32 s, s32 c)
{
    FixedMtx33 rotation;
    FX_Mtx33RotY(&rotation, s, c);
    SetRotation(m, rotation);
}

void FX_Mtx44RotZ(FixedMtx44 *m, s32 s, s32 c)
{
    FixedMtx33 rotation;
    FX_Mtx33RotZ(&rotation, s, c);
    SetRotation(m, rotation);
}

void FX_Mtx44RotAxis(FixedMtx44 *m, const FixedVec3 *axis, s32 s, s32 c)
{
    FixedMtx33 rotation;
    FX_Mtx33RotAxis(&rotation, axis, s, c);
    SetRotation(m, rotation);
}

void FX_Mtx44Scale(const FixedMtx44 *src, FixedMtx44 *dst, s32 x, s32 y, s32 z)
{
    const s32 scale[3] = {x, y, z};
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 4; c++) {
            dst->m[r][c] = FX_MulTrunc(scale[r], src->m[r][c]);
        }
    }
    // Row 3 is not scaled, so in place it already holds the right values.
    if (dst != src) {
        for (int c = 0; c < 4; c++) {
            dst->m[3][c] = src->m[3][c];
        }
    }
}

void FX_Mtx44PreTranslate(const FixedMtx44 *src, FixedMtx44 *dst, s32 x, s32 y, s32 z)
{
    if (dst != src) {
        *dst = *src;
    }
    for (int j = 0; j < 4; j++) {
        s32 moved = FXi_Shift12(FXi_Prod(x, dst->m[0][j]) + FXi_Prod(y, dst->m[1][j]) +
                                FXi_Prod(z, dst->m[2][j]));
        // Only row 3 changes, so the rows read by later columns are still those of src.
        dst->m[3][j] = FXi_Add32(dst->m[3][j], moved);
    }
}

void FX_Mtx44Concat(const FixedMtx44 *a, const FixedMtx44 *b, FixedMtx44 *out)
{
    FixedMtx44 result;
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            result.m[r][c] = FXi_Shift12(FXi_Prod(a->m[r][0], b->m[0][c]) +
                                         FXi_Prod(a->m[r][1], b->m[1][c]) +
                                         FXi_Prod(a->m[r][2], b->m[2][c]) +
                                         FXi_Prod(a->m[r][3], b->m[3][c]));
        }
    }
    *out = result;
}

void FX_Mtx44ToMtx33(const FixedMtx44 *src, FixedMtx33 *dst)
{
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            dst->m[r][c] = src->m[r][c];
        }
    }
}

void FX_Mtx44ToMtx43(const FixedMtx44 *src, FixedMtx43 *dst)
{
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 3; c++) {
            // Column 3 is dropped, so nothing is lost only if it was 0, 0, 0, 1.
            dst->m[r][c] = src->m[r][c];
        }
    }
}

void FX_Mtx44Frustum(s32 top, s32 bottom, s32 left, s32 right, s32 near, s32 far, s32 wScale,
                     FixedMtx44 *out)
{
    s64 h = ScaledInverse(FXi_Sub32(right, left), wScale);
    s64 v = ScaledInverse(FXi_Sub32(top, bottom), wScale);
    // near - far is negative for far beyond near, which gives the depth terms their sign.
    s64 d = ScaledInverse(FXi_Sub32(near, far), wScale);
    s32 near2 = FXi_Add32(near, near);
    FixedMtx44 m{};
    m.m[0][0] = FX_Mul32x64(near2, h);
    m.m[1][1] = FX_Mul32x64(near2, v);
    m.m[2][0] = FX_Mul32x64(FXi_Add32(right, left), h);
    m.m[2][1] = FX_Mul32x64(FXi_Add32(top, bottom), v);
    m.m[2][2] = FX_Mul32x64(FXi_Add32(near, far), d);
    // Makes the output w equal to -z times wScale, so points in front of the camera, at negative
    // z, get a positive w.
    m.m[2][3] = FXi_Neg32(wScale);
    // The 20.12 product 2 * near * far has to stay below 524288.0 or it wraps. With near 1.0 and
    // far 3.0, d is -0.5, m[2][2] is -2.0 and this is -3.0, so z = -1 maps to depth -1 and z = -3
    // to 3 / 3 = 1.
    m.m[3][2] = FX_Mul32x64(FX_Mul(near2, far), d);
    *out = m;
}

void FX_Mtx44Perspective(s32 sinHalfFov, s32 cosHalfFov, s32 aspect, s32 near, s32 far,
                         s32 wScale, FixedMtx44 *out)
{
    // The cotangent of half the field of view: a narrower angle gives a larger scale.
    s32 k = FX_Div(cosHalfFov, sinHalfFov);
    if (wScale != FX_ONE) {
        k = static_cast<s32>(static_cast<u32>(k) * static_cast<u32>(wScale)) / FX_ONE;
    }
    s64 d = ScaledInverse(FXi_Sub32(near, far), wScale);
    s32 near2 = FXi_Add32(near, near);
    FixedMtx44 m{};
    m.m[1][1] = k;
    // k already contains wScale, so the x scale inherits it. This division replaces the quotient
    // in the unit, which is harmless as d was read earlier.
    m.m[0][0] = FX_Div(k, aspect);
    m.m[2][2] = FX_Mul32x64(FXi_Add32(near, far), d);
    m.m[3][2] = FX_Mul32x64(FX_Mul(near2, far), d);
    m.m[2][3] = FXi_Neg32(wScale);
    *out = m;
}

void FX_Mtx44Ortho(s32 top, s32 bottom, s32 left, s32 right, s32 near, s32 far, s32 wScale,
                   FixedMtx44 *out)
{
    s64 h = ScaledInverse(FXi_Sub32(right, left), wScale);
    s64 v = ScaledInverse(FXi_Sub32(top, bottom), wScale);
    s64 d = ScaledInverse(FXi_Sub32(near, far), wScale);
    FixedMtx44 m{};
    m.m[0][0] = FX_Mul32x64(2 * FX_ONE, h);
    m.m[1][1] = FX_Mul32x64(2 * FX_ONE, v);
    m.m[2][2] = FX_Mul32x64(2 * FX_ONE, d);
    // Centres the box on 0. With left 0 and right 4.0, h is 0.25, the x scale is 0.5 and this
    // offset is -1.0, so x runs from -1 to 1.
    m.m[3][0] = FX_Mul32x64(FXi_Sub32(FXi_Neg32(right), left), h);
    m.m[3][1] = FX_Mul32x64(FXi_Sub32(FXi_Neg32(top), bottom), v);
    m.m[3][2] = FX_Mul32x64(FXi_Add32(near, far), d);
    // The rest of column 3 is 0, so w is the same for every point with an input w of 1 and depth
    // does not shrink the image.
    m.m[3][3] = wScale;
    *out = m;
}
