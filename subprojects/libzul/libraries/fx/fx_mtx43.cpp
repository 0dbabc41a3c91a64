/*
 * Handles affine transforms stored as a 3x3 part in rows 0-2 and a translation in row 3, with an
 * implied fourth column of 0, 0, 0, 1. Rotations and the inverse borrow the 3x3 code and copy its
 * result in. Points are row vectors: they go through the 3x3 part first, and the translation is
 * added afterwards.
 */
#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "fx/fx_vec.h"
#include "fx/fx_wrap.h"

namespace {

void SetPart33(FixedMtx43 *m, const FixedMtx33 &part)
{
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            m->m[r][c] = part.m[r][c];
        }
    }
}

FixedMtx33 Part33(const FixedMtx43 &m)
{
    FixedMtx33 part;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            part.m[r][c] = m.m[r][c];
        }
    }
    return part;
}

// (v . column j of the 3x3 part) >> 12, truncating.
s32 RowTimesColumn(s32 x, s32 y, s32 z, const FixedMtx43 &m, int j)
{
    return FXi_Shift12(FXi_Prod(x, m.m[0][j]) + FXi_Prod(y, m.m[1][j]) + FXi_Prod(z, m.m[2][j]));
}

}

void FX_Mtx43Identity(FixedMtx43 *m)
{
    *m = {{{FX_ONE, 0, 0}, {0, FX_ONE, 0}, {0, 0, FX_ONE}, {0, 0, 0}}};
}

void FX_Mtx43RotX(FixedMtx43 *m, s32 s, s32 c)
{
    FixedMtx33 rotation;
    FX_Mtx33RotX(&rotation, s, c);
    SetPart33(m, rotation);
}

void FX_Mtx43RotY(FixedMtx43 *m, s32 s, s32 c)
{
    FixedMtx33 rotation;
    FX_Mtx33RotY(&rotation, s, c);
    SetPart33(m, rotation);
}

void FX_Mtx43RotZ(FixedMtx43 *m, s32 s, s32 c)
{
    FixedMtx33 rotation;
    FX_Mtx33RotZ(&rotation, s, c);
    SetPart33(m, rotation);
}

void FX_Mtx43RotAxis(FixedMtx43 *m, const FixedVec3 *axis, s32 s, s32 c)
{
    FixedMtx33 rotation;
    FX_Mtx33RotAxis(&rotation, axis, s, c);
    SetPart33(m, rotation);
    // SetPart33 leaves row 3 alone, so the translation has to be cleared separately.
    m->m[3][0] = m->m[3][1] = m->m[3][2] = 0;
}

void FX_Mtx43SetDiagonal(FixedMtx43 *m, s32 x, s32 y, s32 z)
{
    m->m[0][0] = x;
    m->m[1][1] = y;
    m->m[2][2] = z;
}

void FX_Mtx43Scale(const FixedMtx43 *src, FixedMtx43 *dst, s32 x, s32 y, s32 z)
{
    const s32 scale[3] = {x, y, z};
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            dst->m[r][c] = FX_MulTrunc(scale[r], src->m[r][c]);
        }
    }
    // The scale acts before src, so the translation of src is carried over unscaled.
    for (int c = 0; c < 3; c++) {
        dst->m[3][c] = src->m[3][c];
    }
}

void FX_Mtx43PreTranslate(const FixedMtx43 *src, FixedMtx43 *dst, s32 x, s32 y, s32 z)
{
    if (dst != src) {
        *dst = *src;
    }
    for (int j = 0; j < 3; j++) {
        // Only row 3 is written while rows 0-2 are read, so working in place is sound. The offset
        // passes through the 3x3 part: if that part scales by 2.0, moving x by 3.0 adds 6.0.
        dst->m[3][j] = FXi_Add32(dst->m[3][j], RowTimesColumn(x, y, z, *dst, j));
    }
}

void FX_Mtx43Concat(const FixedMtx43 *a, const FixedMtx43 *b, FixedMtx43 *out)
{
    FixedMtx43 result;
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 3; c++) {
            // For row 3 this only turns the translation of a by the 3x3 part of b.
            result.m[r][c] = RowTimesColumn(a->m[r][0], a->m[r][1], a->m[r][2], *b, c);
        }
    }
    for (int c = 0; c < 3; c++) {
        // The implied fourth column is 1 in row 3 alone, so only that row picks up the translation
        // of b.
        result.m[3][c] = FXi_Add32(result.m[3][c], b->m[3][c]);
    }
    *out = result;
}

void FX_Mtx43MulVec(const FixedVec3 *v, const FixedMtx43 *m, FixedVec3 *out)
{
    FixedVec3 result = {FXi_Add32(RowTimesColumn(v->x, v->y, v->z, *m, 0), m->m[3][0]),
                        FXi_Add32(RowTimesColumn(v->x, v->y, v->z, *m, 1), m->m[3][1]),
                        FXi_Add32(RowTimesColumn(v->x, v->y, v->z, *m, 2), m->m[3][2])};
    *out = result;
}

s32 FX_Mtx43Inverse(const FixedMtx43 *src, FixedMtx43 *dst)
{
    FixedMtx33 part = Part33(*src);
    FixedMtx33 inverse;
    // A zero determinant returns before dst is touched.
    if (FX_Mtx33Inverse(&part, &inverse) != 0) {
        return -1;
    }
    const s32 *t = src->m[3];
    FixedMtx43 result;
    SetPart33(&result, inverse);
    for (int j = 0; j < 3; j++) {
        // Undoing v * R + t gives v * R' - t * R', where R' is the inverse part. With a scale of
        // 2.0 and a translation of 6.0, the part is 0.5 and the new translation -3.0.
        result.m[3][j] = FXi_Neg32(FXi_Shift12(FXi_Prod(inverse.m[0][j], t[0]) +
                                               FXi_Prod(inverse.m[1][j], t[1]) +
                                               FXi_Prod(inverse.m[2][j], t[2])));
    }
    *dst = result;
    return 0;
}

void FX_Mtx43LookAt(const FixedVec3 *position, const FixedVec3 *up, const FixedVec3 *target,
                    FixedMtx43 *out)
{
    FixedVec3 z;
    // The z axis points from the target back to the camera, so the view looks along negative z.
    FX_VecSub(position, target, &z);
    FX_VecNormalize(&z, &z);
    FixedVec3 x;
    // up must not be parallel to z, since their cross product would be zero and give no x axis.
    FX_VecCross(up, &z, &x);
    FX_VecNormalize(&x, &x);
    FixedVec3 y;
    // Two perpendicular unit vectors have a unit cross product, so y needs no normalizing. The
    // axes become the columns of out, so that each dot product with a column gives one camera
    // coordinate, and the last row brings position to the origin.
    FX_VecCross(&z, &x, &y);
    *out = {{{x.x, y.x, z.x},
             {x.y, y.y, z.y},
             {x.z, y.z, z.z},
             {FXi_Neg32(FX_VecDot(position, &x)), FXi_Neg32(FX_VecDot(position, &y)),
              FXi_Neg32(FX_VecDot(position, &z))}}};
}

void FX_Mtx43ToMtx44(const FixedMtx43 *src, FixedMtx44 *dst)
{
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 3; c++) {
            dst->m[r][c] = src->m[r][c];
        }
    }
}
