#pragma once
// The 15-bit colour of palettes and direct-colour pixels: bits 0-4 red,
// 5-9 green, 10-14 blue; bit 15 marks opaque direct-colour pixels.
#include "zul/types.h"

constexpr u16 COLOR_OPAQUE = 0x8000;

// 0 gives 0 and 31 gives 255.
constexpr u8 Color_5To8(u32 component)
{
    return static_cast<u8>(((component & 0x1F) * 527 + 23) >> 6);
}

constexpr u32 Color_Red(u16 color) { return color & 0x1F; }
constexpr u32 Color_Green(u16 color) { return (color >> 5) & 0x1F; }
constexpr u32 Color_Blue(u16 color) { return (color >> 10) & 0x1F; }
