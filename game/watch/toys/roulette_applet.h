#pragma once
// Applet 18, the roulette board: a canvas to draw the choices on with a
// pointer at its centre, and three buttons: start sets the pointer
// spinning up to full speed, stop slows it to a halt after 0-7 random
// frames, clear blanks the canvas (on release; sliding off clears
// nothing). The canvas goes to the scratch buffer under the applet id when
// the applet ends, so a close and reopen keeps it; a switch blanks it and
// ends a spin at once. Cells are marked as drawn so that a stroke begun on
// a drawn cell starts at the first undrawn one; cells past the canvas are
// never drawn.
//
// Sources: roulette_applet.cpp.
#include "zul/types.h"

struct WatchDevice;

inline constexpr u32 ROULETTE_GRID_COLUMNS = 156;
inline constexpr u32 ROULETTE_GRID_ROWS = 150;
inline constexpr u16 ROULETTE_FULL_SPEED = 12288;
inline constexpr u16 ROULETTE_STOP_SPEED = 6656;

void RouletteApplet_Entry(WatchDevice *device);
