#pragma once
// Fixed-point geometry the 3D screens share: rotation matrices from three
// angles, the angle between two directions in the XZ plane, the extent of a
// perspective view at a distance, and whole-pixel distances. Stateless.
#include "fx/fx_types.h"
#include "zul/types.h"

struct AngleTriple {
    u16 x;
    u16 y;
    u16 z;
};

// RotX(x) . RotY(y) . RotZ(z) of 16-bit angles.
void Matrix_FromAngles(FixedMtx33 *out, const AngleTriple *angles);
// The same in whole degrees (360 and above give sine and cosine 0).
void Matrix_FromDegrees(FixedMtx33 *out, u16 x, u16 y, u16 z);
u16 Vec_AngleBetweenXZ(const FixedVec3 *a, const FixedVec3 *b);
// height = 2 x distance x tan(angle), width = height x aspect (20.12).
void Math_ViewSizeAtDistance(u16 angle, s32 distance, s32 aspect, s32 *width, s32 *height);
s32 Math_Min(s32 a, s32 b);
s32 Math_Max(s32 a, s32 b);
// Whole pixels, rounded down; the square is summed in 64 bits.
s32 Math_Distance2D(s32 x1, s32 y1, s32 x2, s32 y2);
