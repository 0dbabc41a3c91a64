#pragma once
// The strength icon's files, into the working directory: a palette of 16
// colours (1 dark grey frame, 2 green bars, 3 blue bars, 4 unlit grey) and
// the two looks' characters, four 16 x 16 frames each. Frame f lights
// 4 - f bars (f = 0 is the best signal); the local look's bars are green,
// the online look's blue.
#include "support/archive_builder.h"
#include "support/g2d_file_builder.h"
#include "zul/types.h"

#include <vector>

namespace test {

inline constexpr u16 kIconFrameColour = 0x2108;
inline constexpr u16 kIconGreen = 0x03E0;
inline constexpr u16 kIconBlue = 0x7C00 | 0x0200;
inline constexpr u16 kIconUnlit = 0x4210;

inline std::vector<u16> WirelessIconColours()
{
    std::vector<u16> colours(16, 0);
    colours[1] = kIconFrameColour;
    colours[2] = kIconGreen;
    colours[3] = kIconBlue;
    colours[4] = kIconUnlit;
    colours[15] = 0x7FFF;
    return colours;
}

// Colour index of pixel (x, y) of frame f in the given look.
inline u8 WirelessIconPixel(u32 frame, u32 x, u32 y, bool online)
{
    if (x == 0 || y == 0 || x == 15 || y == 15) {
        return 1;
    }
    // Four bars, each 2 wide with a gap, rising to the right.
    for (u32 bar = 0; bar < 4; bar++) {
        const u32 left = 3 + bar * 3;
        const u32 top = 11 - bar * 3;
        if (x >= left && x < left + 2 && y >= top && y < 14) {
            return bar < 4 - frame ? (online ? 3 : 2) : 4;
        }
    }
    return 0;
}

// 512 bytes: frames in order, each 2 x 2 tiles in row order, 4 bits a pixel.
inline std::vector<u8> WirelessIconCharacters(bool online)
{
    std::vector<u8> bytes(512, 0);
    for (u32 f = 0; f < 4; f++) {
        for (u32 y = 0; y < 16; y++) {
            for (u32 x = 0; x < 16; x++) {
                const u32 tile = f * 4 + (y / 8) * 2 + x / 8;
                const u32 at = tile * 32 + (y % 8) * 4 + (x % 8) / 2;
                const u8 pixel = WirelessIconPixel(f, x, y, online);
                bytes[at] |= static_cast<u8>((x % 2) != 0 ? pixel << 4 : pixel);
            }
        }
    }
    return bytes;
}

inline void WriteWirelessIconData()
{
    WriteDataFile("data/vd_wm.NCLR", PaletteFile(WirelessIconColours()));
    WriteDataFile("data/vd_wm.NCGR", ObjCharacterFile(2, 8, WirelessIconCharacters(false)));
    WriteDataFile("data/vd_wifi.NCGR", ObjCharacterFile(2, 8, WirelessIconCharacters(true)));
}

} // namespace test
