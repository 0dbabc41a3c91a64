#pragma once
// The 2D screen compositor: nine layer images per frame, drawn into the
// window's picture with the composition program.
#include "zul/types.h"

inline constexpr int SIM_LAYER_WIDTH = 256;
inline constexpr int SIM_LAYER_HEIGHT = 384;
inline constexpr int SIM_LAYER_BYTES = SIM_LAYER_WIDTH * SIM_LAYER_HEIGHT * 4;
inline constexpr int SIM_LAYER_COUNT = 9; // BG0-3, then OBJ priority 0-4

// RGBA8, rows from the bottom of the layer texture up: the upper half
// (t 0.5..1) is the top screen.
u8 *SIM_GetLayerBuffer(int layer);
void SIM_ClearLayerBuffers();

// GL objects of the compositor, made with the window; the program id.
u32 SIM_CreateCompositor();
// One pass for engine 0 (main) or 1 (sub) into the bound framebuffer.
void SIM_ComposeEngine(int engine);

// The screen quads of a layout: 4 floats of position and 2 of texture
// coordinate per vertex, 6 vertices per screen.
struct SimScreenVertex {
    float x, y, z, w;
    float s, t;
    float pad[4];
};
static_assert(sizeof(SimScreenVertex) == 40);
const SimScreenVertex *G2SIM_GetScreenQuads(s32 layout, bool swap);
int G2SIM_GetScreenQuadCount(s32 layout, bool swap);
