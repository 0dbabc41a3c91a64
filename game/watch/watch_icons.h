#pragma once
// Creature icons into the watch's sub OBJ character memory: for each listed
// member of the icon archive (19) the first 1,152 bytes are read and 512
// (one frame, kind 0) or 1,024 bytes (both frames, kind 1) of its
// characters copied at character offset x 32 + i x that size. An
// icon whose characters are shorter than the copy, or whose place would
// pass the end of sub OBJ memory (16 KiB), loads nothing and is logged.
//
// Sources: watch_icons.cpp.
#include "zul/types.h"

inline constexpr u32 WATCH_ICON_ARCHIVE = 19;
inline constexpr u32 WATCH_SUB_OBJ_BYTES = 0x4000;

// The icon archive's palettes into sub sprite palettes slot onwards (as
// many as the member holds, at most four, never past palette 15).
void WatchDevice_LoadIconPalettes(u32 slot);
// Whether a species (0-493) has icons; a species from the save outside
// them stays hidden and silent.
bool WatchIcon_IsSpecies(u32 species);

// The number of icons loaded.
u32 WatchDevice_LoadIconImages(u32 charOffset, const u32 *members, u32 count, u32 sizeKind);
