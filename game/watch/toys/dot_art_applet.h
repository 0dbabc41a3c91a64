#pragma once
// Applet 17, the dot picture: 24 x 20 cells in four shades on the face; a
// tap moves a cell to the next shade (1 after 4), a drag changes each cell
// it enters once, and a cell held on changes once. The picture is the
// watch save block's drawing (two bits a cell), written back when the field
// announces a save and when the applet ends; a save block without a drawing
// shows the default picture.
//
// Sources: dot_art_applet.cpp.
#include "zul/types.h"

struct WatchDevice;

inline constexpr u32 DOT_ART_COLUMNS = 24;
inline constexpr u32 DOT_ART_ROWS = 20;
inline constexpr u32 DOT_ART_PACKED_BYTES = DOT_ART_COLUMNS * DOT_ART_ROWS / 4;

void DotArtApplet_Entry(WatchDevice *device);

// Shades 1-4 by row (cell (c, r) at r x 24 + c) to and from the drawing.
void DotArt_Pack(const u8 *grid, u8 *packed);
void DotArt_Unpack(const u8 *packed, u8 *grid);
void DotArt_DefaultPicture(u8 *grid);
// The layer's tile of a shade (tile i is filled with colour i).
u16 DotArt_ShadeTile(u8 shade);
