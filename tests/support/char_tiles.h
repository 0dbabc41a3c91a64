#pragma once
// 4-bit character tiles packed from a picture, for the fixture builders
// that draw their graphics as functions of the pixel. Header-only.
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

} // namespace test
