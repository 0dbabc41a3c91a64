#pragma once
// The window icon: a built-in 32 x 32 RGBA image.
#include "zul/types.h"

inline constexpr int PORT_ICON_SIZE = 32;

// 4,096 bytes, R, G, B, A per pixel, rows top to bottom.
const u8 *Port_GetIconPixels();
// Sets the icon on the host window; nothing happens while there is none.
void Port_SetWindowIcon();
