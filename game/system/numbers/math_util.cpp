/*
 * Turns whole degrees into 16-bit angles for the sine table and builds rotation matrices and
 * circle measures on top. The degree functions reduce their input first and then share one
 * conversion, so they agree on rounding.
 */
#include "game/system/numbers/math_util.h"

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "fx/fx_vec.h"

namespace {

u16 WrapDegrees(s32 degrees)
{
    return static_cast<u16>(static_cast<u16>(degrees) % 360);
}

// Shifts as unsigned so that negative values are well defined: -3 becomes -12288.
s32 ToFixed(s32 value)
{
    return static_cast<s32>(static_cast<u32>(value) << 12);
}

}

u16 Math_DegreesToAngle(u16 degrees)
{
    if (degrees >= 360) {
        return 0;
    }
    // The factor is 65536 / 360 with 32 fraction bits; the 12 from the shift make 44. Adding half
    // before dropping them rounds to nearest, so 90 gives 16384 and 1 gives 182.
    u64 scaled = (u64{degrees} << 12) * 0xB60B60B60Bull;
    return static_cast<u16>((scaled + (u64{1} << 43)) >> 44);
}

u16 Math_DegreesToAngleWrapped(s32 degrees)
{
    return Math_DegreesToAngle(WrapDegrees(degrees));
}

// The table value is returned as it stands: a round trip through float and
// back gives the same value.
s32 Math_SinDegreesInRange(u16 degrees)
{
    if (degrees >= 360) {
        return 0;
    }
    return FX_SinAngle(Math_DegreesToAngle(degrees));
}

s32 Math_CosDegreesInRange(u16 degrees)
{
    // The conversion gives angle 0 from 360 on, whose cosine is 1.0, so this check is what makes
    // the result 0.
    if (degrees >= 360) {
        return 0;
    }
    return FX_CosAngle(Math_DegreesToAngle(degrees));
}

s32 Math_SinDegrees(s32 degrees)
{
    return Math_SinDegreesInRange(WrapDegrees(degrees));
}

s32 Math_CosDegrees(s32 degrees)
{
    return Math_CosDegreesInRange(WrapDegrees(degrees));
}

s32 Math_SinDegreesFx(s32 degrees)
{
    return Math_SinDegrees(degrees >> 12);
}

s32 Math_CosDegreesFx(s32 degrees)
{
    return Math_CosDegrees(degrees >> 12);
}

void Math_RotScaleMatrix2D(FixedMtx22 *matrix, u16 angle, s32 scaleX, s32 scaleY, int angleKind)
{
    u32 turn = angle;
    if (angleKind == MATH_ANGLE_256THS) {
        // A full turn counts as 0xFFFF here, so a quarter turn, 64, gives 16383. The product fits
        // in 32 bits for every u16 angle.
        turn = (turn * 0xFFFFu) >> 8;
    } else if (angleKind == MATH_ANGLE_DEGREES) {
        turn = turn * 0xFFFFu / 360;
    }
    u16 angle16 = static_cast<u16>(turn);
    FX_Mtx22Rot(matrix, FX_SinAngle(angle16), FX_CosAngle(angle16));
    FX_Mtx22Scale(matrix, matrix, scaleX, scaleY);
}

s32 Math_CircularDragDelta(s32 x1, s32 y1, s32 x2, s32 y2)
{
    // A first point on the centre has no direction along the circle.
    if (x1 == 0 && y1 == 0) {
        return 0;
    }
    FixedVec3 first = {ToFixed(x1), ToFixed(y1), 0};
    FixedVec3 second = {ToFixed(x2), ToFixed(y2), 0};
    s64 cross = s64{FX_Mul(first.x, second.y)} - FX_Mul(second.x, first.y);

    FixedVec3 direction = {first.y, first.x, 0};
    FX_VecNormalize(&direction, &direction);
    FixedVec3 step;
    FX_VecSub(&second, &first, &step);
    s32 along = FX_VecDot(&direction, &step) >> 12;
    s32 magnitude = along < 0 ? -along : along;
    // The projection gives only the size and the cross product the sign; a cross product of 0
    // takes the negative branch.
    return cross > 0 ? magnitude : -magnitude;
}

s32 Math_ArcLengthToAngle(u16 radius, s32 length)
{
    // Whole units: radius 10 gives 62, and a length of 31 then gives 32767.
    s32 circumference = FX_Mul(radius * 8192, 12861) >> 12;
    if (circumference <= 0) {
        return 0;
    }
    return static_cast<s32>(s64{length} * 0xFFFF / circumference);
}
