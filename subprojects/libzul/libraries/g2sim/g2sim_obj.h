#pragma once
// The OBJ drawer of the 2D layer rasteriser: for one line and one priority,
// which OBJ pixel wins at each x (the lowest OAM index), and where the OBJ
// window is set.
//
// Sources: g2sim_obj.cpp (per line) and g2sim_obj_frame.cpp (what is
// worked out once per frame).
#include "g2sim/g2sim_layers.h"
#include "zul/types.h"

// The OBJ line record of an engine: the winning pixel's colour at each x as
// RGBA (0 for none), and G2SIM_WHITE where an OBJ-window OBJ is opaque.
struct G2SimObjLineRecord {
    u32 color[G2SIM_LAYER_WIDTH];
    u32 window[G2SIM_LAYER_WIDTH];
};

G2SimObjLineRecord *G2SIM_GetObjLineRecord(int engine);
void G2SIM_ClearObjLineRecord(int engine);

// Draws the OBJs of one priority at one line into the engine's record, over
// what it holds; nothing when OBJs are off (dispcnt bit 12).
void G2SIM_DrawObjLine(int line, int engine, int priority);

// The engine's four OBJ priority images and its OBJ-window image for all
// 192 lines: the same pixels as clearing them and running the record, line
// by line and priority by priority, into the images.
void G2SIM_RasterizeObjs(int engine);
