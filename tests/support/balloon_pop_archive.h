#pragma once
// Balloon pop's picture archive (173), synthetic: only the upper screen's
// sprite set (members 20 characters, 21 animations, 22 cells, 23 nine
// palette lines); the other members are short placeholders. Characters:
// eight 16 x 16 blocks of colours 1-8. Cells 0-7 are 16 x 16 squares of
// colour n + 1, cells 8-15 8 x 8 ones. Animations as the game numbers them:
// queue icons 0-2 (small green, teal, navy squares), their warnings 3-5
// (orange),
// the burst 6 (white then orange, once), skin 11, the items 12, 15, 18
// (colours 1-3 of palette 2: yellow, cyan, magenta) with white flash frames,
// confetti 21-24 (small squares of colours 1-4: in palette 5 red, blue,
// green, yellow), sparkle 27, fragments 28-30 (greys), seat markers 31-32,
// the flash 33 and shadows 34-36 (dark squares). Header-only.
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/minigame_tool_archive.h"

#include <array>
#include <vector>

namespace test {

inline constexpr u32 kBalloonPopArchive = 173;

inline std::vector<std::vector<u8>> BalloonPopArchiveMembers()
{
    std::vector<std::vector<u8>> m(24, std::vector<u8>(4));
    std::vector<u8> chars;
    for (u8 c = 1; c <= 8; c++) {
        const std::vector<u8> tiles = MinigameSolidTiles(4, c);
        chars.insert(chars.end(), tiles.begin(), tiles.end());
    }
    m[20] = ObjCharacterFile(32, 1, chars);
    std::vector<CellDesc> cells;
    for (u16 n = 0; n < 8; n++) {
        cells.push_back(MinigameCell(0, 1, static_cast<u16>(4 * n), 8, 8));
    }
    for (u16 n = 0; n < 8; n++) {
        cells.push_back(MinigameCell(0, 0, static_cast<u16>(4 * n), 4, 4));
    }
    m[22] = MinigameCells(cells);
    // Cell by animation number; the burst's two frames play once.
    const u16 big[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
    const u16 small[8] = { 8, 9, 10, 11, 12, 13, 14, 15 };
    std::vector<std::vector<std::array<u16, 2>>> anims(37, { { small[0], 4 } });
    anims[0] = { { small[0], 4 } };
    anims[1] = { { small[1], 4 } };
    anims[2] = { { small[2], 4 } };
    for (u32 i = 3; i <= 5; i++) {
        anims[i] = { { small[3], 4 } };
    }
    anims[6] = { { small[4], 4 }, { small[3], 4 } };
    anims[11] = { { small[0], 4 } };
    for (u32 kind = 0; kind < 3; kind++) {
        anims[12 + 3 * kind] = { { big[kind], 4 } };
        anims[13 + 3 * kind] = { { big[4], 4 } };
        anims[14 + 3 * kind] = { { big[4], 4 } };
    }
    for (u32 seat = 0; seat < 4; seat++) {
        anims[21 + seat] = { { small[seat], 4 } };
    }
    anims[27] = { { small[4], 4 } };
    for (u32 i = 0; i < 3; i++) {
        anims[28 + i] = { { small[5 + i], 4 } };
    }
    anims[31] = { { big[5], 4 } };
    anims[32] = { { big[6], 4 } };
    anims[33] = { { big[4], 4 } };
    for (u32 i = 34; i <= 36; i++) {
        anims[i] = { { big[7], 4 } };
    }
    m[21] = MinigameAnims(anims);
    const u16 red = Rgb15(31, 6, 6);
    const u16 blue = Rgb15(8, 12, 31);
    const u16 green = Rgb15(8, 28, 8);
    const u16 yellow = Rgb15(31, 29, 6);
    const u16 white = Rgb15(31, 31, 31);
    const u16 dark = Rgb15(5, 5, 7);
    const std::array<u16, 8> lines[9] = {
        { green, Rgb15(6, 24, 24), Rgb15(4, 8, 24), Rgb15(31, 16, 4), white, Rgb15(24, 24, 26), Rgb15(16, 16, 18), dark },
        { dark, dark, dark, dark, dark, dark, dark, dark },
        { yellow, Rgb15(6, 28, 31), Rgb15(28, 6, 28), white, white, white, white, dark },
        { red, red, red, red, white, white, white, dark },
        { blue, blue, blue, blue, white, white, white, dark },
        { red, blue, green, yellow, white, white, white, dark },
        { Rgb15(31, 18, 22), white, white, white, white, white, white, dark },
        { Rgb15(31, 24, 26), white, white, white, white, white, white, dark },
        { Rgb15(22, 10, 26), white, white, white, white, white, white, dark },
    };
    PaletteDesc palette;
    for (const auto &line : lines) {
        palette.colors.push_back(0);
        for (u16 colour : line) {
            palette.colors.push_back(colour);
        }
        for (u32 i = 9; i < 16; i++) {
            palette.colors.push_back(0);
        }
    }
    m[23] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    return m;
}

inline void WriteBalloonPopArchive()
{
    WriteDataFile(Archive_GetPath(kBalloonPopArchive), BuildArchive(BalloonPopArchiveMembers()));
}

} // namespace test
