#pragma once
// The online screens' backdrop from archive 92: its palette (member 3) on
// both screens' BG palettes, the main picture (tiles 2, tilemap 5) and the
// sub picture (tiles 10, tilemap 11) on the given layers, and the moving
// colours of member 4 on the text layers. Load the backdrop before the
// font and frame palettes: its palette is loaded whole from colour 0.
// A missing archive or member leaves that part undrawn.
#include "game/online/online_colour_cycle.h"
#include "zul/types.h"

struct BgConfig;

inline constexpr u32 ONLINE_BACKDROP_ARCHIVE = 92;

// False when the archive is missing (said on stderr with the screen's name).
bool OnlineBackdrop_Load(BgConfig *bg, u8 mainPictureLayer, u8 subPictureLayer, u32 heap, const char *screen);
// OnlineColourCycle_Start over member 4.
bool OnlineBackdrop_StartCycle(OnlineColourCycle *cycle, u8 mainTextLayer, u8 subTextLayer, u32 heap);
