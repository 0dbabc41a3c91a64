#pragma once
// Applet 21, the colour picker: a row of eight swatches; touching one, or
// sliding the stylus along the row, stores that theme in the watch save
// block at once, loads its palette and moves the cursor under it. Every
// applet set up later draws with the new theme. Touches outside the row,
// on the current swatch or while a field task runs change nothing.
//
// Sources: colour_picker_applet.cpp (the applet and its display).
#include "zul/types.h"

struct WatchDevice;

void ColourPickerApplet_Entry(WatchDevice *device);

// The swatch under a touch, or -1 outside the row.
s32 ColourPicker_SwatchAt(u32 x, u32 y);
