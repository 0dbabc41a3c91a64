#pragma once
// The connection screen's picture archive (92): a backdrop of stripes on
// main layer 1 and sub layer 5 (tiles 2 and 10, tilemaps 5 and 11) in
// palette line 0, the screens' palette (member 3) and the four lines the
// backdrop's colours cycle through (member 4: blue, green, red, grey).
// Header-only.
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/temp_dir.h"

#include <vector>

namespace test {

inline constexpr u32 kOnlineConnectArchive = 92;

inline std::vector<u8> OnlineConnectStripes(u8 first)
{
    // Four tiles: tile 0 clear, tiles 1-3 of colours first .. first + 2.
    std::vector<u8> pixels(4 * 64, 0);
    for (u32 tile = 1; tile < 4; tile++) {
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                pixels[y * 32 + tile * 8 + x] = static_cast<u8>(first + tile - 1);
            }
        }
    }
    return CharacterFile(4, 1, pixels);
}

inline std::vector<u8> OnlineConnectTilemap(u32 period)
{
    ScreenDesc screen;
    for (u32 row = 0; row < 24; row++) {
        for (u32 column = 0; column < 32; column++) {
            screen.entries.push_back(static_cast<u16>(1 + (row / period + column / period) % 3));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

inline void WriteOnlineConnectArchive()
{
    std::vector<std::vector<u8>> members(12, PaletteFile({ 0 }));
    members[3] = PaletteFile({ Rgb15(0, 0, 0), Rgb15(4, 8, 20), Rgb15(6, 12, 24), Rgb15(8, 16, 28) });
    PaletteDesc cycle;
    for (u16 line = 0; line < 4; line++) {
        for (u16 c = 0; c < 16; c++) {
            const u16 v = static_cast<u16>(8 + c);
            const u16 colours[4] = { Rgb15(2, 4, v), Rgb15(2, v, 4), Rgb15(v, 4, 2), Rgb15(v, v, v) };
            cycle.colors.push_back(c == 0 ? 0 : colours[line]);
        }
    }
    members[4] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(cycle));
    members[2] = OnlineConnectStripes(1);
    members[5] = OnlineConnectTilemap(4);
    members[10] = OnlineConnectStripes(1);
    members[11] = OnlineConnectTilemap(2);
    WriteDataFile(Archive_GetPath(kOnlineConnectArchive), BuildArchive(members));
}

} // namespace test
