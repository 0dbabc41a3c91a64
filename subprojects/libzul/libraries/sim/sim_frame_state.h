#pragma once
// Shared between the window set-up and the host frame.
#include "zul/types.h"

// Takes now as the start of the first host frame.
void SIM_StartFrameClock();
// Binds the 3D render target for the next frame's draw calls; its viewport
// is the half that shows on the screen the main engine drives.
void SIM_Bind3dTarget(bool mainOnTop);
u32 SIM_Get3dFrameTexture();
