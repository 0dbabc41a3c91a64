#pragma once
// Fixed-point trigonometry. Angles are 16-bit, 65,536 steps per turn; an
// angle returned in an s32 means its low 16 bits (-8192 and 57344 are the
// same angle).
#include <array>

#include "zul/types.h"

// 4096 (sine, cosine) pairs of 4.12 values, sine first; entry i belongs to
// the angle 16 * i.
extern const std::array<s16, 4096 * 2> FX_SinCosTable;
// atan(i / 128) as a 16-bit angle, i = 0..128.
extern const std::array<u16, 129> FX_AtanTable;

s32 FX_SinAngle(u16 angle);
s32 FX_CosAngle(u16 angle);

// x in 20.12 radians, any value but the most negative; results in 32.32.
s64 FX_SinRad64(s32 x);
s64 FX_CosRad64(s32 x);

s32 FX_AtanIdx(s32 x);
// The direction of (x, y), -32768 to 32768; x and y share any scale.
s32 FX_Atan2Idx(s32 y, s32 x);
