#pragma once
// Plain colour arithmetic on 15-bit colours (5 bits each of red, green and
// blue from the low bit), with no palette buffers behind it.
#include "zul/types.h"

// Per channel c + (fraction x (target - c)) >> 4, the shift arithmetic.
void Palette_BlendColors(const u16 *source, u16 *destination, u32 count, u32 fraction, u16 targetColor);
// The 16 colours of each palette n of the mask.
void Palette_BlendPalettes(const u16 *source, u16 *destination, u16 paletteMask, u32 fraction, u16 targetColor);
// Luminance (76 R + 151 G + 29 B) >> 8 times each channel's factor / 256,
// 31 at most.
void Palette_Tint(u16 *colors, u32 count, u16 redFactor, u16 greenFactor, u16 blueFactor);
