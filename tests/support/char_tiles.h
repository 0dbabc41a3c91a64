#pragma once
// 4-bit character tiles packed from a picture, for the fixture builders
// that draw their graphics as functions of the pixel, with the object
// sheet and the plain-tile ground several of them build. Header-only.
#include "g2d_resource/g2d_records.h"
#include "support/g2d_file_builder.h"
#include "zul/types.h"

#include <functional>
#include <vector>

namespace test {

// The 8 x 8 tiles of a width x height picture in row-major tile order, 4
// bits a pixel, the low nibble the left pixel (each value's low nibble).
inline std::vector<u8> CharTiles4(u32 width, u32 height, const std::function<u8(u32 x, u32 y)> &pixel)
{
    std::vector<u8> out;
    for (u32 ty = 0; ty < height / 8; ++ty) {
        for (u32 tx = 0; tx < width / 8; ++tx) {
            for (u32 y = 0; y < 8; ++y) {
                for (u32 x = 0; x < 8; x += 2) {
                    const u8 lo = pixel(tx * 8 + x, ty * 8 + y) & 15;
                    const u8 hi = pixel(tx * 8 + x + 1, ty * 8 + y) & 15;
                    out.push_back(static_cast<u8>(lo | hi << 4));
                }
            }
        }
    }
    return out;
}

// Object characters in the 32 KiB one-dimensional mapping: names count
// 32-byte tiles.
struct ObjTileSheet {
    std::vector<u8> bytes;
    u16 Add(const std::vector<u8> &tiles)
    {
        const u16 name = static_cast<u16>(bytes.size() / 32);
        bytes.insert(bytes.end(), tiles.begin(), tiles.end());
        return name;
    }
    std::vector<u8> File() const { return ObjCharacterFile(static_cast<u16>(bytes.size() / 32), 1, bytes); }
};

// A ground of 32 x 24 tiles, {characters, screen}: tile i of the
// characters is a plain tile of colour plain[i]; pick names the tile of
// each screen cell.
inline std::vector<std::vector<u8>> PlainGround(
    const std::vector<u8> &plain, const std::function<u16(u32 x, u32 y)> &pick)
{
    std::vector<u8> tiles;
    for (u8 colour : plain) {
        const std::vector<u8> one = CharTiles4(8, 8, [colour](u32, u32) { return colour; });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    ScreenDesc screen;
    for (u32 y = 0; y < 24; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            screen.entries.push_back(pick(x, y));
        }
    }
    return { CharacterFile(static_cast<u16>(plain.size()), 1, tiles),
        G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen)) };
}

} // namespace test
