#pragma once
// Archive 7's member 264: the tilemap that lays a battler's 80 x 80 picture
// on layer 2 at the map's top left corner, in the order the picture loader
// writes its characters (64 x 64, two 16 x 32 beside it, two 32 x 16 below
// and a 16 x 16 in the corner), on palette 8 (the picture's colours sit at
// 128). The rest of the map shows character 100, past the picture, which
// the opcode clears. Header-only.
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"

#include <vector>

namespace test {

inline constexpr u32 kPictureBgTilemapMember = 264;

// The picture's character at tile (x, y) of its 10 x 10.
inline u16 PictureBgCharacter(u32 x, u32 y)
{
    if (x < 8 && y < 8) {
        return static_cast<u16>(y * 8 + x);
    }
    if (y < 8) {
        return static_cast<u16>(64 + (y / 4) * 8 + (y % 4) * 2 + (x - 8));
    }
    if (x < 8) {
        return static_cast<u16>(80 + (x / 4) * 8 + (y - 8) * 4 + x % 4);
    }
    return static_cast<u16>(96 + (y - 8) * 2 + (x - 8));
}

inline std::vector<u8> PictureBgTilemapFile()
{
    std::vector<u16> entries(32 * 32, 100 | 8 << 12);
    for (u32 y = 0; y < 10; y++) {
        for (u32 x = 0; x < 10; x++) {
            entries[y * 32 + x] = static_cast<u16>(PictureBgCharacter(x, y) | 8 << 12);
        }
    }
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

inline void AddPictureBgMembers(std::vector<std::vector<u8>> &members)
{
    if (members.size() <= kPictureBgTilemapMember) {
        members.resize(kPictureBgTilemapMember + 1, std::vector<u8>(4));
    }
    members[kPictureBgTilemapMember] = PictureBgTilemapFile();
}

} // namespace test
