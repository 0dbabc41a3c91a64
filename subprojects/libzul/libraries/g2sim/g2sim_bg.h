#pragma once
// The BG drawers of the 2D layer rasteriser: text, affine and extended
// (16-bit-map affine or bitmap) BGs, one line at a time, into the engine's
// BG layer images (g2sim_layers.h). Each line drawer sets every pixel of its
// row: the colour of an opaque pixel, or 0.
#include "zul/types.h"

enum G2SimBgKind {
    G2SIM_BG_NONE,
    G2SIM_BG_TEXT,
    G2SIM_BG_AFFINE,
    G2SIM_BG_EXTENDED,
};

// Which drawer the BG mode (dispcnt bits 0-2) gives BG0-BG3; modes 6 and 7
// have none.
G2SimBgKind G2SIM_GetBgKind(u32 bgMode, int bg);

// All 192 lines of one BG into the engine's BG image; false (the image left
// empty) when the mode has no such BG or main BG0 shows the 3D layer.
bool G2SIM_RasterizeBg(int bg, u32 bgMode, bool bg0Is3d, int engine);

// One line of one BG. The affine drawers reload their reference point from
// the registers at line 0 and step it after every line, so lines are drawn
// in order from 0.
void G2SIM_DrawTextBgLine(int line, int bg, int engine);
void G2SIM_DrawAffineBgLine(int line, int bg, int engine);
void G2SIM_DrawExtendedBgLine(int line, int bg, int engine);
