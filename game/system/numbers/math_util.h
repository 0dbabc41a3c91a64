#pragma once
// Degree-based trigonometry and small geometric helpers over the fixed-point
// sine table. Degrees are whole numbers; sines and cosines are 4.12 values
// returned as 20.12.
#include "fx/fx_types.h"
#include "zul/types.h"

enum MathAngleKind {
    MATH_ANGLE_16BIT = 0,    // 65,536 steps per turn
    MATH_ANGLE_256THS = 1,   // 256 steps per turn
    MATH_ANGLE_DEGREES = 2,
};

// degrees * 65536 / 360 rounded to nearest; 0 for 360 and above.
u16 Math_DegreesToAngle(u16 degrees);
// Any number of degrees, taken as a u16 and then modulo 360.
u16 Math_DegreesToAngleWrapped(s32 degrees);

// 0 for 360 and above.
s32 Math_SinDegreesInRange(u16 degrees);
s32 Math_CosDegreesInRange(u16 degrees);
// Taken as a u16 and then modulo 360: -1 becomes 65535, that is 15 degrees.
s32 Math_SinDegrees(s32 degrees);
s32 Math_CosDegrees(s32 degrees);
// Degrees in 20.12; the fraction is dropped.
s32 Math_SinDegreesFx(s32 degrees);
s32 Math_CosDegreesFx(s32 degrees);

// The rotation by angle, read as angleKind says (any other kind counts as
// 16-bit), first row scaled by scaleX and second by scaleY.
void Math_RotScaleMatrix2D(FixedMtx22 *matrix, u16 angle, s32 scaleX, s32 scaleY, int angleKind);

// How far a touch drag from (x1, y1) to (x2, y2), relative to a centre,
// moves along the circle: positive when the points' cross product is
// positive, negative otherwise. 0 when the first point is the centre.
s32 Math_CircularDragDelta(s32 x1, s32 y1, s32 x2, s32 y2);

// A 16-bit angle for an arc of length on a circle of radius; 0 for radius 0.
s32 Math_ArcLengthToAngle(u16 radius, s32 length);
