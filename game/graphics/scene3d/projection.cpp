/*
 * Passes the camera's matrix requests to the fixed-point library and reads sines and cosines
 * straight from its table.
 */
#include "game/graphics/scene3d/projection.h"

#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"

namespace {

constexpr s32 kOne = 4096;

} // namespace

void Math_PerspectiveMatrix(s32 sine, s32 cosine, s32 aspect, s32 near, s32 far, FixedMtx44 *out)
{
    FX_Mtx44Perspective(sine, cosine, aspect, near, far, kOne, out);
}

void Math_OrthoMatrix(s32 top, s32 bottom, s32 left, s32 right, s32 near, s32 far, FixedMtx44 *out)
{
    FX_Mtx44Ortho(top, bottom, left, right, near, far, kOne, out);
}

s32 Math_SinAngle(u16 angle)
{
    // Sine and cosine lie in pairs: angle 0x4000 gives entry 1024, so index 2048 here and 2049 for
    // the cosine.
    return FX_SinCosTable[(angle >> 4) * 2];
}

s32 Math_CosAngle(u16 angle)
{
    return FX_SinCosTable[(angle >> 4) * 2 + 1];
}
