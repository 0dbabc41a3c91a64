#pragma once
// Pixels of buffers in the character layout (8x8 tiles in row-major tile
// order; 32 bytes a tile at 4 bits per pixel, the low nibble the left
// pixel; 64 bytes at 8 bits), read and written one at a time, and 16 x 16
// glyphs built from a pixel grid. A reference for the drawing code that
// shares nothing with it. Header-only.
#include "zul/types.h"

#include <array>
#include <vector>

namespace test {

inline u32 CharOffset4(u32 widthTiles, u32 x, u32 y)
{
    return ((y / 8) * widthTiles + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2;
}

inline u32 CharOffset8(u32 widthTiles, u32 x, u32 y)
{
    return ((y / 8) * widthTiles + x / 8) * 64 + (y % 8) * 8 + x % 8;
}

inline u8 CharPixel4(const u8 *buffer, u32 widthTiles, u32 x, u32 y)
{
    u8 pair = buffer[CharOffset4(widthTiles, x, y)];
    return x % 2 == 0 ? pair & 15 : pair >> 4;
}

inline void SetCharPixel4(u8 *buffer, u32 widthTiles, u32 x, u32 y, u8 value)
{
    u8 &pair = buffer[CharOffset4(widthTiles, x, y)];
    pair = x % 2 == 0 ? static_cast<u8>((pair & 0xF0) | (value & 15)) : static_cast<u8>((pair & 0x0F) | value << 4);
}

inline u8 CharPixel8(const u8 *buffer, u32 widthTiles, u32 x, u32 y)
{
    return buffer[CharOffset8(widthTiles, x, y)];
}

inline void SetCharPixel8(u8 *buffer, u32 widthTiles, u32 x, u32 y, u8 value)
{
    buffer[CharOffset8(widthTiles, x, y)] = value;
}

// A pixel grid of widthTiles x heightTiles tiles.
using PixelGrid = std::vector<std::vector<u8>>;

inline PixelGrid ReadGrid4(const u8 *buffer, u32 widthTiles, u32 heightTiles)
{
    PixelGrid grid(heightTiles * 8, std::vector<u8>(widthTiles * 8));
    for (u32 y = 0; y < heightTiles * 8; y++) {
        for (u32 x = 0; x < widthTiles * 8; x++) {
            grid[y][x] = CharPixel4(buffer, widthTiles, x, y);
        }
    }
    return grid;
}

inline PixelGrid ReadGrid8(const u8 *buffer, u32 widthTiles, u32 heightTiles)
{
    PixelGrid grid(heightTiles * 8, std::vector<u8>(widthTiles * 8));
    for (u32 y = 0; y < heightTiles * 8; y++) {
        for (u32 x = 0; x < widthTiles * 8; x++) {
            grid[y][x] = CharPixel8(buffer, widthTiles, x, y);
        }
    }
    return grid;
}

// Glyph tiles in the order top-left, top-right, bottom-left, bottom-right,
// each row one 32-bit little-endian word with pixel j in bits 4j..4j+3.
using GlyphPixels = std::array<std::array<u8, 16>, 16>;

inline std::array<u8, 128> BuildGlyph(const GlyphPixels &pixels)
{
    std::array<u8, 128> glyph {};
    for (u32 y = 0; y < 16; y++) {
        for (u32 x = 0; x < 16; x++) {
            u32 tile = (y / 8) * 2 + x / 8;
            u32 word = tile * 32 + (y % 8) * 4;
            u32 bit = (x % 8) * 4;
            glyph[word + bit / 8] |= static_cast<u8>((pixels[y][x] & 15) << (bit % 8));
        }
    }
    return glyph;
}

// A frame's tiles in one row of tiles, grid row by grid row: the corners,
// edges and (for 3 or more rows and columns) middle of a frame around a
// window, each a line of colour 1 on the outer edge with colour 2 inside it
// and transparent outside.
inline std::vector<u8> FrameSheetPixels(u32 columns, u32 rows)
{
    const u32 count = columns * rows;
    std::vector<u8> sheet(count * 32);
    for (u32 i = 0; i < count; i++) {
        u32 row = i / columns;
        u32 column = i % columns;
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                bool outside = (row == 0 && y < 5) || (row == rows - 1 && y > 2) || (column == 0 && x < 5)
                    || (column == columns - 1 && x > 2);
                bool line = (row == 0 && y == 5) || (row == rows - 1 && y == 2) || (column == 0 && x == 5)
                    || (column == columns - 1 && x == 2);
                SetCharPixel4(sheet.data(), count, i * 8 + x, y, outside ? 0 : line ? 1 : 2);
            }
        }
    }
    return sheet;
}

} // namespace test
