#pragma once
// Projection and view matrices of the 3D library: built with the
// fixed-point library and, with the load flag, loaded into the engine.
#include "fx/fx_types.h"
#include "zul/types.h"

// out may be null (a local matrix is built); with load set, posts matrix
// mode 0 and loads the 4x4 result.
void GX_Ortho(s32 top, s32 bottom, s32 left, s32 right, s32 near, s32 far, s32 wScale, u32 load, FixedMtx44 *out);
// With load set, posts matrix mode 2 and loads the 4x3 result.
void GX_LookAt(const FixedVec3 *camera, const FixedVec3 *up, const FixedVec3 *target, u32 load, FixedMtx43 *out);
