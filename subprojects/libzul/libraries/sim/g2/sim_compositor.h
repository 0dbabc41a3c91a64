#pragma once
// The 2D screen compositor, in one of two ways. With the shader, for each
// engine the rasteriser's layer images go into textures, and one draw of
// the engine's screen quad with the composition program decides, per
// pixel, layer order, the OBJ window, colour effects, the backdrop and
// master brightness. On the CPU (g2sim/g2sim_compose.h) both screens are
// composed into one picture by the same rules, uploaded as one texture and
// drawn over the same quads. The CPU way is taken where OpenGL names a
// software renderer, which runs the program far slower than the CPU
// composes.
#include "zul/types.h"

// The programs, the layer, OBJ-window, blank and picture textures, the
// vertex array and buffer; made once with the window, which also picks the
// compositor. Returns the composition program.
u32 SIM_CreateCompositor();

enum SimCompositorKind {
    SIM_COMPOSITOR_SHADER,
    SIM_COMPOSITOR_CPU,
};
// True for the names software renderers give as GL_RENDERER (null: false).
bool SIM_IsSoftwareRenderer(const char *renderer);
// The compositor in use; tests set it to check both.
void SIM_SetCompositor(SimCompositorKind kind);
SimCompositorKind SIM_GetCompositor();
// Asks the next host frame to compose its screens with kind first and read
// that picture as SIM_RequestFrameCapture does, then compose them again with
// the compositor in use: both pictures of one frame (sim_frame.cpp).
void SIM_RequestFirstComposition(SimCompositorKind kind, u8 *rgba, int capacity, int *width, int *height);

// The host frame's composition: both engines into the bound framebuffer
// and viewport (the BG images emptied first).
void SIM_ComposeScreens();

// One pass for engine 0 (main) or 1 (sub) into the bound framebuffer and
// viewport: rasterise, upload, draw.
void G2SIM_ComposeEngine(int engine);
// The upload and the draw of a pass on their own, after the engine's layers
// were rasterised (g2sim/g2sim_frame.h).
void G2SIM_UploadLayers(int engine);
void G2SIM_DrawScreens(int engine);

// Draws all 192 lines of one BG and makes the image the content of BG
// texture bg (bound to unit bg); a BG the mode lacks binds the blank texture.
void G2SIM_DrawBG(int bg, u32 bgMode, bool bg0Is3d, int engine);

// The screen quads of a layout (0 vertical, 1 horizontal, 2 large) with or
// without swapped screens: two triangles per quad, t 0.5..1 the top screen.
struct SimScreenVertex {
    float x, y, z, w;
    float s, t;
    float pad[4];
};
static_assert(sizeof(SimScreenVertex) == 40);
const SimScreenVertex *G2SIM_GetScreenQuads(s32 layout, bool swap);
int G2SIM_GetScreenQuadCount(s32 layout, bool swap);
// The quad of the top or the bottom screen alone, which a pass of the
// composition program draws.
void G2SIM_GetEngineQuad(s32 layout, bool swap, bool topScreen, SimScreenVertex quad[6]);

// The uniform values of a pass, as the draw sets them.
struct G2SimPassUniforms {
    float backdropColor[4];
    s32 bgPriorities[4];
    s32 bgOrder[4];     // back to front
    s32 bldcnt;
    s32 bldalpha;
    s32 bldy;
    s32 topScreen;
    s32 dispcnt;
    s32 winout;
    s32 bg0as3d;
    float masterBrightFactor;
    s32 masterBrightMode;
};
G2SimPassUniforms G2SIM_GetPassUniforms(int engine);
