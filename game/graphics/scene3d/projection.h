#pragma once
// The projection matrices and angle lookups the camera uses, over the
// fixed-point library with a w scale of 1.0.
#include "fx/fx_types.h"
#include "zul/types.h"

void Math_PerspectiveMatrix(s32 sine, s32 cosine, s32 aspect, s32 near, s32 far, FixedMtx44 *out);
void Math_OrthoMatrix(s32 top, s32 bottom, s32 left, s32 right, s32 near, s32 far, FixedMtx44 *out);
// 4.12 sine and cosine of a 16-bit angle, from table entry angle >> 4.
s32 Math_SinAngle(u16 angle);
s32 Math_CosAngle(u16 angle);
