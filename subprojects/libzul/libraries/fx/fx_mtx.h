#pragma once
// Fixed-point matrices. Rotations take the sine s and cosine c of the angle
// (20.12). Products, matrix-vector products and scaling truncate: the
// element products are exact on 64 bits, summed and shifted right by 12
// once. Outputs may alias inputs unless a comment says otherwise.
//
// Sources: fx_mtx22.cpp, fx_mtx33.cpp, fx_mtx43.cpp and fx_mtx44.cpp, one
// per matrix size.
#include "fx/fx_types.h"

void FX_Mtx22Identity(FixedMtx22 *m);
void FX_Mtx22Rot(FixedMtx22 *m, s32 s, s32 c);
void FX_Mtx22Scale(const FixedMtx22 *src, FixedMtx22 *dst, s32 sx, s32 sy);
void FX_Mtx22Transpose(const FixedMtx22 *src, FixedMtx22 *dst);
void FX_Mtx22Concat(const FixedMtx22 *a, const FixedMtx22 *b, FixedMtx22 *out);
// 0, or -1 with dst untouched when the rounded determinant is 0.
s32 FX_Mtx22Inverse(const FixedMtx22 *src, FixedMtx22 *dst);

void FX_Mtx33Identity(FixedMtx33 *m);
void FX_Mtx33RotX(FixedMtx33 *m, s32 s, s32 c);
void FX_Mtx33RotY(FixedMtx33 *m, s32 s, s32 c);
void FX_Mtx33RotZ(FixedMtx33 *m, s32 s, s32 c);
void FX_Mtx33RotAxis(FixedMtx33 *m, const FixedVec3 *axis, s32 s, s32 c);
void FX_Mtx33Scale(const FixedMtx33 *src, FixedMtx33 *dst, s32 x, s32 y, s32 z);
void FX_Mtx33Concat(const FixedMtx33 *a, const FixedMtx33 *b, FixedMtx33 *out);
void FX_Mtx33MulVec(const FixedVec3 *v, const FixedMtx33 *m, FixedVec3 *out);
s32 FX_Mtx33Inverse(const FixedMtx33 *src, FixedMtx33 *dst);
// Rows and columns 0-2 of dst; the rest of dst is left as it was.
void FX_Mtx33ToMtx44(const FixedMtx33 *src, FixedMtx44 *dst);

void FX_Mtx43Identity(FixedMtx43 *m);
// The translation row is left as it was.
void FX_Mtx43RotX(FixedMtx43 *m, s32 s, s32 c);
void FX_Mtx43RotY(FixedMtx43 *m, s32 s, s32 c);
void FX_Mtx43RotZ(FixedMtx43 *m, s32 s, s32 c);
// Sets the translation to 0.
void FX_Mtx43RotAxis(FixedMtx43 *m, const FixedVec3 *axis, s32 s, s32 c);
// Writes the three diagonal elements only.
void FX_Mtx43SetDiagonal(FixedMtx43 *m, s32 x, s32 y, s32 z);
void FX_Mtx43Scale(const FixedMtx43 *src, FixedMtx43 *dst, s32 x, s32 y, s32 z);
// A translation by (x, y, z) followed by src.
void FX_Mtx43PreTranslate(const FixedMtx43 *src, FixedMtx43 *dst, s32 x, s32 y, s32 z);
void FX_Mtx43Concat(const FixedMtx43 *a, const FixedMtx43 *b, FixedMtx43 *out);
void FX_Mtx43MulVec(const FixedVec3 *v, const FixedMtx43 *m, FixedVec3 *out);
s32 FX_Mtx43Inverse(const FixedMtx43 *src, FixedMtx43 *dst);
// The view matrix of a camera at position looking at target.
void FX_Mtx43LookAt(const FixedVec3 *position, const FixedVec3 *up, const FixedVec3 *target,
                    FixedMtx43 *out);
// Columns 0-2 of dst; column 3 is left as it was.
void FX_Mtx43ToMtx44(const FixedMtx43 *src, FixedMtx44 *dst);

void FX_Mtx44Identity(FixedMtx44 *m);
void FX_Mtx44RotX(FixedMtx44 *m, s32 s, s32 c);
void FX_Mtx44RotY(FixedMtx44 *m, s32 s, s32 c);
void FX_Mtx44RotZ(FixedMtx44 *m, s32 s, s32 c);
void FX_Mtx44RotAxis(FixedMtx44 *m, const FixedVec3 *axis, s32 s, s32 c);
void FX_Mtx44Scale(const FixedMtx44 *src, FixedMtx44 *dst, s32 x, s32 y, s32 z);
void FX_Mtx44PreTranslate(const FixedMtx44 *src, FixedMtx44 *dst, s32 x, s32 y, s32 z);
void FX_Mtx44Concat(const FixedMtx44 *a, const FixedMtx44 *b, FixedMtx44 *out);
void FX_Mtx44ToMtx33(const FixedMtx44 *src, FixedMtx33 *dst);
void FX_Mtx44ToMtx43(const FixedMtx44 *src, FixedMtx43 *dst);

// Projections write every element of out. A zero extent (top = bottom,
// left = right, near = far, sine 0) leaves the division unit's previous
// quotient in place and the matrix is built from it.
void FX_Mtx44Frustum(s32 top, s32 bottom, s32 left, s32 right, s32 near, s32 far, s32 wScale,
                     FixedMtx44 *out);
void FX_Mtx44Perspective(s32 sinHalfFov, s32 cosHalfFov, s32 aspect, s32 near, s32 far,
                         s32 wScale, FixedMtx44 *out);
void FX_Mtx44Ortho(s32 top, s32 bottom, s32 left, s32 right, s32 near, s32 far, s32 wScale,
                   FixedMtx44 *out);
