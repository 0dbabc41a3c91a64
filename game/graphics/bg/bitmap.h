#pragma once
// Pixel rectangles in the character layout (8x8 tiles in row-major tile
// order; 4 bits a pixel with the low nibble the left pixel, or 8 bits) and
// the blits and fills between them that windows and screens use.
#include "zul/types.h"

// Pixels in the character layout, width and height in pixels.
struct Bitmap {
    u8 *pixels;
    u16 width;
    u16 height;
};

inline constexpr u16 BITMAP_NO_COLOR_KEY = 0xFFFF;

// Row length in tiles is (width + width mod 8) / 8; the accessors take
// coordinates inside the bitmap.
inline u32 Bitmap_RowLength(u32 width)
{
    return (width + width % 8) / 8;
}

inline u32 Bitmap_Offset4(u32 rowLength, u32 x, u32 y)
{
    return (x / 8) * 32 + (y / 8) * 32 * rowLength + (y % 8) * 4 + (x % 8) / 2;
}

inline u32 Bitmap_Offset8(u32 rowLength, u32 x, u32 y)
{
    return (x / 8) * 64 + (y / 8) * 64 * rowLength + (y % 8) * 8 + (x % 8);
}

inline u8 Bitmap_Read4(const Bitmap &b, u32 x, u32 y)
{
    u8 pair = b.pixels[Bitmap_Offset4(Bitmap_RowLength(b.width), x, y)];
    return (x & 1) != 0 ? pair >> 4 : pair & 15;
}

inline void Bitmap_Write4(const Bitmap &b, u32 x, u32 y, u8 value)
{
    u8 &pair = b.pixels[Bitmap_Offset4(Bitmap_RowLength(b.width), x, y)];
    pair = (x & 1) != 0 ? static_cast<u8>((pair & 0x0F) | (value & 15) << 4) : static_cast<u8>((pair & 0xF0) | (value & 15));
}

inline u8 Bitmap_Read8(const Bitmap &b, u32 x, u32 y)
{
    return b.pixels[Bitmap_Offset8(Bitmap_RowLength(b.width), x, y)];
}

inline void Bitmap_Write8(const Bitmap &b, u32 x, u32 y, u8 value)
{
    b.pixels[Bitmap_Offset8(Bitmap_RowLength(b.width), x, y)] = value;
}

// How many of count items from start fit below limit.
inline u32 Bitmap_Fit(u32 start, u32 count, u32 limit)
{
    if (start >= limit) {
        return 0;
    }
    return count < limit - start ? count : limit - start;
}

// The blits clip to both bitmaps and skip pixels equal to a colour key
// other than BITMAP_NO_COLOR_KEY.
void Bitmap_BlitRect4bpp(const Bitmap *source, const Bitmap *destination, u16 sourceX, u16 sourceY,
    u16 destinationX, u16 destinationY, u16 width, u16 height, u16 colorKey);
void Bitmap_BlitRect8bpp(const Bitmap *source, const Bitmap *destination, u16 sourceX, u16 sourceY,
    u16 destinationX, u16 destinationY, u16 width, u16 height, u16 colorKey);
void Bitmap_FillRect4bpp(const Bitmap *destination, u16 x, u16 y, u16 width, u16 height, u8 color);
void Bitmap_FillRect8bpp(const Bitmap *destination, u16 x, u16 y, u16 width, u16 height, u8 color);
// Size bytes of 4-bit pixels as one byte a pixel, palette x 16 + p for a
// nonzero p and 0 for 0, in a block from the head of the heap (null when
// out of memory).
u8 *Bitmap_NewExpanded8bpp(const void *source, u32 size, u8 palette, u32 heapId);
