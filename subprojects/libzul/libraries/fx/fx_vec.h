/*
 * Declares the vector arithmetic, with scalar results in 20.12 for both vector types; length,
 * distance and normalise calls replace the last results held by the units in fx_units.h.
 */
#pragma once
// Three-component vectors in 20.12 (FixedVec3) and 4.12 (FixedVec3Short).
// Outputs may alias inputs.
#include "fx/fx_types.h"

void FX_VecAdd(const FixedVec3 *a, const FixedVec3 *b, FixedVec3 *out);
void FX_VecSub(const FixedVec3 *a, const FixedVec3 *b, FixedVec3 *out);
void FX_VecAdd16(const FixedVec3Short *a, const FixedVec3Short *b, FixedVec3Short *out);
void FX_VecSub16(const FixedVec3Short *a, const FixedVec3Short *b, FixedVec3Short *out);

s32 FX_VecDot(const FixedVec3 *a, const FixedVec3 *b);  // rounded
s32 FX_VecDot16(const FixedVec3Short *a, const FixedVec3Short *b);
void FX_VecCross(const FixedVec3 *a, const FixedVec3 *b, FixedVec3 *out);  // rounded
// Rounded too, but components wrap to 16 bits, so results must stay within -8.0 and just under
// 8.0.
void FX_VecCross16(const FixedVec3Short *a, const FixedVec3Short *b, FixedVec3Short *out);

// out = ((s * a) >> 12) +/- b per component, truncating.
void FX_VecMulAdd(s32 s, const FixedVec3 *a, const FixedVec3 *b, FixedVec3 *out);
// b is taken from the scaled a, not the reverse: s = 8192, a.x = 4096, b.x = 1000 gives 7192.
void FX_VecMulSub(s32 s, const FixedVec3 *a, const FixedVec3 *b, FixedVec3 *out);

s32 FX_VecMag(const FixedVec3 *v);
s32 FX_VecMag16(const FixedVec3Short *v);
s32 FX_VecDistance(const FixedVec3 *a, const FixedVec3 *b);
s32 FX_VecDistance16(const FixedVec3Short *a, const FixedVec3Short *b);

// A zero vector normalises to (0, 0, 0).
void FX_VecNormalize(const FixedVec3 *v, FixedVec3 *out);
void FX_VecNormalize16(const FixedVec3Short *v, FixedVec3Short *out);
