#pragma once
// Composition on the CPU: one engine's layer images (g2sim_layers.h), as
// the rasteriser left them, into the finished picture of the screen it
// drives, by the rules the host's composition program follows: layer order
// by priority, the OBJ window, colour effects, the backdrop and master
// brightness. The picture is the pixels that program puts in the window
// before scaling, in the layer images' layout (256 x 384 RGBA8, bottom-up,
// the top screen in rows 192-383), alpha 255; pixels of the other half are
// not touched. Arithmetic is exact fixed point, rounded to nearest at the
// end, where the program's floats may round a half step the other way.
#include "zul/types.h"

// Four picks of the not yet picked BG with the largest priority value, the
// higher BG number among equals: back to front.
void G2SIM_OrderBgs(const s32 priorities[4], s32 order[4]);

// Composes the engine's screen into image. frame3d is the 3D frame in the
// same layout (its engine's half read) when main BG0 shows it, or null for
// an empty one.
void G2SIM_ComposeScreen(int engine, const u32 *frame3d, u32 *image);

// The engine's screen rasterised and composed into image a band of lines at
// a time, never through the layer images: the same picture as emptying its
// BG images, G2SIM_RasterizeEngine, then G2SIM_ComposeScreen. The layer
// images are drawn whole only when next used (g2sim_layers.h).
void G2SIM_DrawScreenOnCpu(int engine, const u32 *frame3d, u32 *image);
