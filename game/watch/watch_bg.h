#pragma once
// Background helpers of the watch's applets.
//
// Sources: watch_bg.cpp.
#include "zul/types.h"

struct BgConfig;

// A label and a two-digit number as 2 x 2 glyphs on row 11 of the layer's
// tilemap buffer: glyphs 1, 2, 3 at columns 9, 11, 13, then 4 + the tens
// and 4 + the ones at 15 and 17. Glyphs come from a sheet 8 tiles wide.
// Values above 99 show 99; nothing without a buffer.
void WatchBg_DrawLabeledNumber(BgConfig *config, u32 value, u32 layer);
