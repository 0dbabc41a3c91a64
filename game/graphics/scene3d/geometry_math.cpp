/*
 * Computes rotation matrices, plane angles, view extents and pixel distances in fixed point,
 * keeping nothing between calls. Both matrix functions build one rotation for each axis and join
 * them through the same helper. The distance goes through a 128-bit integer square root, so
 * far-apart points do not overflow it.
 */
#include "game/graphics/scene3d/geometry_math.h"

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "fx/fx_vec.h"
#include "game/graphics/scene3d/projection.h"
#include "game/system/numbers/math_util.h"

#include <limits>

namespace {

void Concat(FixedMtx33 *out, const FixedMtx33 &x, const FixedMtx33 &y, const FixedMtx33 &z)
{
    FixedMtx33 xy;
    FX_Mtx33Concat(&x, &y, &xy);
    FX_Mtx33Concat(&xy, &z, out);
}

using u128 = unsigned __int128;

// Finds the root rounded down, one binary digit a step. For 10, bit starts at 4: taking 4 leaves 6
// with root 4, then taking 5 leaves 1 with root 3, which is returned. 0 gives 0.
u128 SquareRoot(u128 value)
{
    u128 root = 0;
    u128 bit = static_cast<u128>(1) << 126;
    while (bit > value) {
        bit >>= 2;
    }
    while (bit != 0) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

} // namespace

void Matrix_FromAngles(FixedMtx33 *out, const AngleTriple *angles)
{
    FixedMtx33 x, y, z;
    FX_Mtx33RotX(&x, Math_SinAngle(angles->x), Math_CosAngle(angles->x));
    FX_Mtx33RotY(&y, Math_SinAngle(angles->y), Math_CosAngle(angles->y));
    FX_Mtx33RotZ(&z, Math_SinAngle(angles->z), Math_CosAngle(angles->z));
    Concat(out, x, y, z);
}

void Matrix_FromDegrees(FixedMtx33 *out, u16 x, u16 y, u16 z)
{
    FixedMtx33 rx, ry, rz;
    FX_Mtx33RotX(&rx, Math_SinDegreesInRange(x), Math_CosDegreesInRange(x));
    FX_Mtx33RotY(&ry, Math_SinDegreesInRange(y), Math_CosDegreesInRange(y));
    FX_Mtx33RotZ(&rz, Math_SinDegreesInRange(z), Math_CosDegreesInRange(z));
    Concat(out, rx, ry, rz);
}

// Signed angle from a to b, positive when turning from +z towards +x: a along +z and b along +x
// give dot 0 and a positive cross, so 0x4000.
u16 Vec_AngleBetweenXZ(const FixedVec3 *a, const FixedVec3 *b)
{
    FixedVec3 na, nb;
    FX_VecNormalize(a, &na);
    FX_VecNormalize(b, &nb);
    s32 dot = FX_Mul(na.z, nb.z) + FX_Mul(na.x, nb.x);
    s32 cross = FX_Mul(na.z, nb.x) - FX_Mul(na.x, nb.z);
    if (dot != 0) {
        return static_cast<u16>(FX_Atan2Idx(cross, dot));
    }
    return cross <= 0 ? 0xC000 : 0x4000;
}

void Math_ViewSizeAtDistance(u16 angle, s32 distance, s32 aspect, s32 *width, s32 *height)
{
    // The angle covers half the view's height, hence the doubling: 45 degrees at distance 10 gives
    // height 20.
    s32 tangent = FX_Div(Math_SinAngle(angle), Math_CosAngle(angle));
    *height = FX_Mul(FX_Mul(distance, tangent), 2 * FX_ONE);
    *width = FX_Mul(*height, aspect);
}

s32 Math_Min(s32 a, s32 b)
{
    return a < b ? a : b;
}

s32 Math_Max(s32 a, s32 b)
{
    return a > b ? a : b;
}

s32 Math_Distance2D(s32 x1, s32 y1, s32 x2, s32 y2)
{
    // The square root unit's steps (a 20.12 operand shifted up by 32, the
    // root rounded by 10 bits) on a square that 32 bits cannot hold.
    s64 dx = static_cast<s64>(x1) - x2;
    s64 dy = static_cast<s64>(y1) - y2;
    u64 ax = static_cast<u64>(dx < 0 ? -dx : dx);
    u64 ay = static_cast<u64>(dy < 0 ? -dy : dy);
    // Each difference is below 2^32, so its square fits 64 bits, but the sum of the two may not.
    u128 square = static_cast<u128>(ax * ax) + ay * ay;
    u128 root = (SquareRoot(square << 44) + 512) >> 10;
    u128 pixels = root >> 12;
    constexpr s32 kMax = std::numeric_limits<s32>::max();
    return pixels > static_cast<u128>(kMax) ? kMax : static_cast<s32>(pixels);
}
