/*
 * Computes sums, products, lengths and unit vectors on raw fixed-point integers. Products are
 * summed at double scale and brought back by a single 12-bit shift, while lengths and unit vectors
 * go through the shared division and square-root units. Those calls therefore overwrite any result
 * a caller has yet to read from the units.
 */
#include "fx/fx_vec.h"

#include "fx/fx_units.h"
#include "fx/fx_wrap.h"

namespace {

s16 Low16(s32 value)
{
    return static_cast<s16>(static_cast<u16>(static_cast<u32>(value)));
}

// 32-bit square of a 32-bit value, wrapping.
s32 Square32(s32 value)
{
    return static_cast<s32>(static_cast<u32>(value) * static_cast<u32>(value));
}

// Root of 4 S, halved with rounding: the length of a vector whose squared
// length is S.
s32 MagnitudeOfSquare(u64 sumOfSquares)
{
    // Doubling the root gives one extra bit to round by: S = 3 gives root(12) = 3, then (3 + 1) >>
    // 1 = 2. S must be below 2^62 or the product wraps.
    SqrtUnit_Start64(sumOfSquares * 4);
    return static_cast<s32>((u64{SqrtUnit_GetResult()} + 1) >> 1);
}

// The factor 2^56 / S * root(4 S), which the components are scaled by
// (>> 45) to unit length.
s64 NormalizeFactor(u64 sumOfSquares)
{
    // Together the factors make 2^57 / length. For S = 0 the quotient is left over from an earlier
    // division, but the root is 0 and so is the factor. Above S = 2^56, a raw length of 2^28, the
    // quotient is 0 and the result is a zero vector.
    DivUnit_Start64(s64{1} << 56, static_cast<s64>(sumOfSquares));
    SqrtUnit_Start64(sumOfSquares * 4);
    s32 root = static_cast<s32>(SqrtUnit_GetResult());
    return static_cast<s64>(FXi_Prod64(DivUnit_GetQuotient64(), root));
}

s32 ScaleToUnit(s64 factor, s32 component)
{
    // 2^57 / length * component >> 45 is 4096 * component / length; 2^44 is the rounding half. For
    // (3.0, 4.0, 0), x is 2457.6, rounded to 2458.
    return FXi_Low32(FXi_Asr(FXi_Prod64(factor, component) + (u64{1} << 44), 45));
}

}

void FX_VecAdd(const FixedVec3 *a, const FixedVec3 *b, FixedVec3 *out)
{
    *out = {FXi_Add32(a->x, b->x), FXi_Add32(a->y, b->y), FXi_Add32(a->z, b->z)};
}

void FX_VecSub(const FixedVec3 *a, const FixedVec3 *b, FixedVec3 *out)
{
    *out = {FXi_Sub32(a->x, b->x), FXi_Sub32(a->y, b->y), FXi_Sub32(a->z, b->z)};
}

void FX_VecAdd16(const FixedVec3Short *a, const FixedVec3Short *b, FixedVec3Short *out)
{
    *out = {Low16(a->x + b->x), Low16(a->y + b->y), Low16(a->z + b->z)};
}

void FX_VecSub16(const FixedVec3Short *a, const FixedVec3Short *b, FixedVec3Short *out)
{
    *out = {Low16(a->x - b->x), Low16(a->y - b->y), Low16(a->z - b->z)};
}

s32 FX_VecDot(const FixedVec3 *a, const FixedVec3 *b)
{
    // Rounded once, after summing: products 1024 and 1024 give 1, where rounding each first would
    // give 0.
    return FXi_Round12(FXi_Prod(a->x, b->x) + FXi_Prod(a->y, b->y) + FXi_Prod(a->z, b->z));
}

s32 FX_VecDot16(const FixedVec3Short *a, const FixedVec3Short *b)
{
    // This 32-bit sum wraps only when all four components are -32768, as 2^30 + 2^30 does not fit;
    // z is then added on 64 bits.
    s32 xy = static_cast<s32>(static_cast<u32>(a->x * b->x) + static_cast<u32>(a->y * b->y));
    s32 z = FXi_Add32(a->z * b->z, 2048);
    return FXi_Low32(FXi_Asr(static_cast<u64>(s64{xy} + z), 12));
}

void FX_VecCross(const FixedVec3 *a, const FixedVec3 *b, FixedVec3 *out)
{
    // All three components are computed before out is written, since out may be a or b.
    s32 x = FXi_Round12(FXi_Prod(a->y, b->z) - FXi_Prod(a->z, b->y));
    s32 y = FXi_Round12(FXi_Prod(a->z, b->x) - FXi_Prod(a->x, b->z));
    s32 z = FXi_Round12(FXi_Prod(a->x, b->y) - FXi_Prod(a->y, b->x));
    *out = {x, y, z};
}

void FX_VecCross16(const FixedVec3Short *a, const FixedVec3Short *b, FixedVec3Short *out)
{
    auto component = [](s32 p, s32 q) {
        u32 sum = static_cast<u32>(p) - static_cast<u32>(q) + 2048u;
        // Only the low 16 bits are kept: 4.0 * 2.0 gives 32768, which wraps to -32768.
        return Low16(static_cast<s32>(sum) >> 12);
    };
    s16 x = component(a->y * b->z, a->z * b->y);
    s16 y = component(a->z * b->x, a->x * b->z);
    s16 z = component(a->x * b->y, a->y * b->x);
    *out = {x, y, z};
}

// The shift rounds toward minus infinity: s = 2048 with a component of -1 contributes -1, not 0.
void FX_VecMulAdd(s32 s, const FixedVec3 *a, const FixedVec3 *b, FixedVec3 *out)
{
    *out = {FXi_Add32(FXi_Shift12(FXi_Prod(s, a->x)), b->x),
            FXi_Add32(FXi_Shift12(FXi_Prod(s, a->y)), b->y),
            FXi_Add32(FXi_Shift12(FXi_Prod(s, a->z)), b->z)};
}

void FX_VecMulSub(s32 s, const FixedVec3 *a, const FixedVec3 *b, FixedVec3 *out)
{
    *out = {FXi_Sub32(FXi_Shift12(FXi_Prod(s, a->x)), b->x),
            FXi_Sub32(FXi_Shift12(FXi_Prod(s, a->y)), b->y),
            FXi_Sub32(FXi_Shift12(FXi_Prod(s, a->z)), b->z)};
}

s32 FX_VecMag(const FixedVec3 *v)
{
    return MagnitudeOfSquare(FXi_Prod(v->x, v->x) + FXi_Prod(v->y, v->y) + FXi_Prod(v->z, v->z));
}

s32 FX_VecMag16(const FixedVec3Short *v)
{
    // Each square fits an int (at most 2^30) but three together may not, so the first is widened
    // to make the additions 64-bit.
    u64 sum = static_cast<u64>(s64{v->x * v->x} + v->y * v->y + v->z * v->z);
    return MagnitudeOfSquare(sum);
}

s32 FX_VecDistance(const FixedVec3 *a, const FixedVec3 *b)
{
    FixedVec3 d;
    FX_VecSub(a, b, &d);
    return FX_VecMag(&d);
}

s32 FX_VecDistance16(const FixedVec3Short *a, const FixedVec3Short *b)
{
    // Exact while no difference exceeds 46340 (about 11.3) in magnitude, the largest whose square
    // fits an s32.
    s64 sum = s64{Square32(a->x - b->x)} + Square32(a->y - b->y) + Square32(a->z - b->z);
    return MagnitudeOfSquare(static_cast<u64>(sum));
}

void FX_VecNormalize(const FixedVec3 *v, FixedVec3 *out)
{
    s64 k = NormalizeFactor(FXi_Prod(v->x, v->x) + FXi_Prod(v->y, v->y) + FXi_Prod(v->z, v->z));
    *out = {ScaleToUnit(k, v->x), ScaleToUnit(k, v->y), ScaleToUnit(k, v->z)};
}

void FX_VecNormalize16(const FixedVec3Short *v, FixedVec3Short *out)
{
    u64 sum = static_cast<u64>(s64{v->x * v->x} + v->y * v->y + v->z * v->z);
    s64 k = NormalizeFactor(sum);
    *out = {Low16(ScaleToUnit(k, v->x)), Low16(ScaleToUnit(k, v->y)), Low16(ScaleToUnit(k, v->z))};
}
