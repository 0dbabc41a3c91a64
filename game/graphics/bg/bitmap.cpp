/*
 * Copies and fills pixel rectangles in tiled bitmaps and widens 4-bit pixels to 8-bit ones. The
 * clipping and loops are written once, in BlitRect and FillRect, and the public functions choose
 * the pixel depth by passing the matching accessors as template arguments. The accessors do no
 * bounds checks, so they depend on the clipping done here with Bitmap_Fit.
 */
#include "game/graphics/bg/bitmap.h"

#include "game/system/memory/heap.h"

namespace {

// Source and destination must both have the depth of the chosen accessors, as a Bitmap does not
// record its own.
template <u8 (*Read)(const Bitmap &, u32, u32), void (*Write)(const Bitmap &, u32, u32, u8)>
void BlitRect(const Bitmap *source, const Bitmap *destination, u16 sourceX, u16 sourceY, u16 destinationX,
    u16 destinationY, u16 width, u16 height, u16 colorKey)
{
    if (source == nullptr || destination == nullptr || source->pixels == nullptr || destination->pixels == nullptr) {
        return;
    }
    // The width is cut to the destination first and the result to the source. Width 20 at x 24 of
    // a 32-wide destination leaves 8, and from x 12 of a 16-wide source 4.
    u32 columns = Bitmap_Fit(sourceX, Bitmap_Fit(destinationX, width, destination->width), source->width);
    u32 rows = Bitmap_Fit(sourceY, Bitmap_Fit(destinationY, height, destination->height), source->height);
    for (u32 i = 0; i < rows; i++) {
        for (u32 j = 0; j < columns; j++) {
            u8 pixel = Read(*source, sourceX + j, sourceY + i);
            if (colorKey != BITMAP_NO_COLOR_KEY && pixel == colorKey) {
                continue;
            }
            Write(*destination, destinationX + j, destinationY + i, pixel);
        }
    }
}

// A start outside the bitmap gives a count of 0 and so draws nothing.
template <void (*Write)(const Bitmap &, u32, u32, u8)>
void FillRect(const Bitmap *destination, u16 x, u16 y, u16 width, u16 height, u8 color)
{
    if (destination == nullptr || destination->pixels == nullptr) {
        return;
    }
    u32 columns = Bitmap_Fit(x, width, destination->width);
    u32 rows = Bitmap_Fit(y, height, destination->height);
    for (u32 i = 0; i < rows; i++) {
        for (u32 j = 0; j < columns; j++) {
            Write(*destination, x + j, y + i, color);
        }
    }
}

} // namespace

void Bitmap_BlitRect4bpp(const Bitmap *source, const Bitmap *destination, u16 sourceX, u16 sourceY,
    u16 destinationX, u16 destinationY, u16 width, u16 height, u16 colorKey)
{
    BlitRect<Bitmap_Read4, Bitmap_Write4>(source, destination, sourceX, sourceY, destinationX, destinationY, width, height, colorKey);
}

void Bitmap_BlitRect8bpp(const Bitmap *source, const Bitmap *destination, u16 sourceX, u16 sourceY,
    u16 destinationX, u16 destinationY, u16 width, u16 height, u16 colorKey)
{
    BlitRect<Bitmap_Read8, Bitmap_Write8>(source, destination, sourceX, sourceY, destinationX, destinationY, width, height, colorKey);
}

void Bitmap_FillRect4bpp(const Bitmap *destination, u16 x, u16 y, u16 width, u16 height, u8 color)
{
    // Bitmap_Write4 keeps only the low four bits of color.
    FillRect<Bitmap_Write4>(destination, x, y, width, height, color);
}

void Bitmap_FillRect8bpp(const Bitmap *destination, u16 x, u16 y, u16 width, u16 height, u8 color)
{
    FillRect<Bitmap_Write8>(destination, x, y, width, height, color);
}

// The caller owns the returned block and must free it. Null also results from a null source, a
// zero size or a doubled size beyond 32 bits.
u8 *Bitmap_NewExpanded8bpp(const void *source, u32 size, u8 palette, u32 heapId)
{
    u64 expandedSize = u64 { size } * 2;
    if (source == nullptr || size == 0 || expandedSize > 0xFFFFFFFFu) {
        return nullptr;
    }
    auto *expanded = static_cast<u8 *>(Heap_AllocFromHead(heapId, static_cast<u32>(expandedSize)));
    if (expanded == nullptr) {
        return nullptr;
    }
    const u8 *from = static_cast<const u8 *>(source);
    u8 base = static_cast<u8>(palette * 16);
    for (u32 i = 0; i < size; i++) {
        u8 low = from[i] & 15;
        u8 high = from[i] >> 4;
        // Zero stays 0 in any palette so that it can still serve as the transparent colour. With
        // palette 2, byte 0x50 becomes 0 and then 32 + 5 = 37.
        expanded[2 * i] = low != 0 ? static_cast<u8>(base + low) : 0;
        expanded[2 * i + 1] = high != 0 ? static_cast<u8>(base + high) : 0;
    }
    return expanded;
}
