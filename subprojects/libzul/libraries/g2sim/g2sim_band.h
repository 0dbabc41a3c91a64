#pragma once
// Inside the rasteriser: the drawers of the CPU frame, which rasterises and
// composes a screen a band of lines at a time so that the layer rows are
// used while still in cache. A band's rows lie top line first, 256 pixels
// apart, in buffers of the caller; the pixels are those of the layer
// images (g2sim_layers.h) at the same lines. Bands of an engine are drawn
// in order from line 0, all of one engine before the other's.
//
// Sources: g2sim_bg.cpp (BGs), g2sim_obj_frame.cpp (OBJs).
#include "g2sim/g2sim_layers.h"
#include "zul/types.h"

inline constexpr int G2SIM_BAND_LINES = 8;
inline constexpr int G2SIM_BAND_COUNT = G2SIM_SCREEN_LINES / G2SIM_BAND_LINES;
inline constexpr int G2SIM_BAND_PIXELS = G2SIM_BAND_LINES * G2SIM_LAYER_WIDTH;
// 16 pixels: per band line one bit for each of them says whether a
// sparse row holds any pixel there; where the bit is clear the row's
// pixels are not written.
inline constexpr int G2SIM_BAND_CHUNK = 16;

// Prepares one BG for its bands; false when the mode has no such BG or
// main BG0 shows the 3D layer (then it has no pixels).
bool G2Sim_BeginBgBands(int bg, u32 bgMode, bool bg0Is3d, int engine);
// Per band line, one bit per pixel: set where a BG in front is opaque, so
// that a BG beneath never shows there (with no colour effect and no OBJ
// window in the pass).
struct G2SimBandCover {
    u64 words[G2SIM_BAND_LINES][G2SIM_LAYER_WIDTH / 64];
};

// Band band's lines of a BG begun above, every pixel of each row set, or
// with hide, every pixel but some of those cover marks (left as they
// were). With add, pixels the BG makes opaque are marked in cover (not
// necessarily all of them).
void G2Sim_DrawBgBand(int bg, int band, u32 *rows, G2SimBandCover *cover, bool hide, bool add);

// Which chunks of a band line hold pixels, bit c for pixels 16c to 16c + 15,
// and for each priority the chunks that may hold pixels of it.
struct G2SimObjBand {
    u16 colorChunks[G2SIM_BAND_LINES];
    u16 windowChunks[G2SIM_BAND_LINES];
    u16 priorityChunks[G2SIM_BAND_LINES][4];
};

// Collects the engine's OBJs for its bands; false when none can show.
// Whether any OBJ of a priority (0-3) or of the OBJ window (4) shows.
bool G2Sim_BeginObjBands(int engine, bool layerUsed[5]);
// One band of the OBJ images merged into one row per line: at each pixel
// the pixel of the smallest priority that has one, which alone can show
// (what lies beneath an OBJ pixel never does), with 255 - priority as its
// alpha. The OBJ window's pixels go to windowRows. Pixels of chunks
// without a bit in out are left as they were. hidden[p] (or null) marks
// pixels where a BG in front of OBJ priority p is opaque: OBJs of priority
// p and beyond may leave them empty (with no colour effect and no OBJ
// window in the pass).
void G2Sim_DrawObjBand(int band, u32 *colorRows, u32 *windowRows, const G2SimBandCover *const hidden[4],
    G2SimObjBand *out);
