/*
 * Builds a projection or view matrix in the caller's storage, or in a local one when none is
 * given, and loads it on request.
 */
#include "g3/g3_matrix.h"

#include "fx/fx_mtx.h"
#include "g3/g3_commands.h"

void GX_Ortho(s32 top, s32 bottom, s32 left, s32 right, s32 near, s32 far, s32 wScale, u32 load, FixedMtx44 *out)
{
    FixedMtx44 local;
    FixedMtx44 *m = out != nullptr ? out : &local;
    FX_Mtx44Ortho(top, bottom, left, right, near, far, wScale, m);
    if (load != 0) {
        // The mode goes first because a load replaces the current mode's matrix; mode 0 stays
        // selected afterwards.
        GX_SetMatrixMode(0);
        GX_LoadMatrix44(m);
    }
}

void GX_LookAt(const FixedVec3 *camera, const FixedVec3 *up, const FixedVec3 *target, u32 load, FixedMtx43 *out)
{
    FixedMtx43 local;
    FixedMtx43 *m = out != nullptr ? out : &local;
    FX_Mtx43LookAt(camera, up, target, m);
    if (load != 0) {
        GX_SetMatrixMode(2);
        GX_LoadMatrix43(m);
    }
}
