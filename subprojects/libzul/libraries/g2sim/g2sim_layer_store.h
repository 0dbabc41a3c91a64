#pragma once
// Inside the rasteriser: drawers that write every pixel of a half take the
// image without clearing it first.
#include "g2sim/g2sim_layers.h"

// The caller writes all 192 rows of the engine's current half.
u32 *G2Sim_BeginLayerOverwrite(int engine, int layer);
// The image holds no pixel from now on (after an overwrite that set none,
// or when the BG does not exist in the current mode).
void G2Sim_MarkLayerEmpty(int engine, int layer);
// The CPU frame drew the engine's screen without its layer images: they
// are owed, and drawn whole (from the registers and memory as they are
// then) when anyone next reads or writes one.
void G2Sim_OweLayerImages(int engine);
