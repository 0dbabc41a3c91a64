/*
 * Holds one swap request from the end of the drawing until the main loop sends it.
 */
#include "game/graphics/scene3d/render3d_swap.h"

#include "game/graphics/scene3d/render3d_display.h"

namespace {

struct SwapRequest {
    bool pending;
    u32 sortMode;
    u32 depthMode;
};

SwapRequest sRequest;

} // namespace

void Render3D_RequestSwapBuffers(u32 sortMode, u32 depthMode)
{
    sRequest = { true, sortMode, depthMode };
}

void Render3D_ProcessSwapRequest()
{
    if (!sRequest.pending) {
        return;
    }
    Render3D_SwapBuffersNow(sRequest.sortMode, sRequest.depthMode);
    // Without this the same swap would be sent again in a frame that requested none.
    sRequest.pending = false;
}

void Render3D_ClearSwapRequest()
{
    sRequest = {};
}
