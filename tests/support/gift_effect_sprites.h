#pragma once
// The arrival effect's sprite set (archive 116 members 36-39: palette,
// animations, cells, characters): an 8 x 8 yellow spark (cell 0) and a
// 32 x 32 white ring (cell 1); animations 1 and 5 show the spark, 2-4 the
// ring, both semi-transparent (the effect darkens the layers beneath
// them). Header-only.
#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/sprites/sprite.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/g2d_file_builder.h"

#include <cstdlib>
#include <vector>

namespace test {

inline constexpr u32 kGiftEffectFirstMember = 36;

// One 4-bit pixel of tile t in a character run of 8 x 8 tiles.
inline void SetObjPixel(std::vector<u8> &chars, u32 tile, u32 x, u32 y, u8 colour)
{
    u8 &pair = chars[tile * 32 + y * 4 + x / 2];
    pair = static_cast<u8>(x % 2 == 0 ? (pair & 0xF0) | colour : (pair & 0x0F) | colour << 4);
}

// Members 36-39 in that order.
inline std::vector<std::vector<u8>> GiftEffectSpriteMembers()
{
    std::vector<u8> chars(17 * 32, 0);
    for (u32 i = 0; i < 8; i++) {
        SetObjPixel(chars, 0, i, 3, 1);
        SetObjPixel(chars, 0, i, 4, 1);
        SetObjPixel(chars, 0, 3, i, 1);
        SetObjPixel(chars, 0, 4, i, 1);
    }
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            const int dx = static_cast<int>(x) - 16;
            const int dy = static_cast<int>(y) - 16;
            const int r2 = dx * dx + dy * dy;
            if (r2 <= 15 * 15) {
                const u32 tile = 1 + (y / 8) * 4 + x / 8;
                SetObjPixel(chars, tile, x % 8, y % 8, r2 >= 11 * 11 ? 2 : 3);
            }
        }
    }
    CellBankDesc cells;
    CellDesc spark;
    spark.oams.push_back({ static_cast<u16>(0x0400 | 0x00FC), static_cast<u16>(0x01FC), 0 });
    spark.minX = spark.minY = -4;
    spark.maxX = spark.maxY = 4;
    CellDesc ring;
    ring.oams.push_back({ static_cast<u16>(0x0400 | 0x00F0), static_cast<u16>(0x8000 | 0x01F0), 1 });
    ring.minX = ring.minY = -16;
    ring.maxX = ring.maxY = 16;
    cells.cells = { spark, ring };
    AnimBankDesc anims;
    for (u16 cell : { 0, 0, 1, 1, 1, 0 }) {
        AnimSequenceDesc sequence;
        AnimFrameDesc frame;
        frame.duration = 4;
        frame.index = cell;
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    std::vector<u16> colours(16, 0);
    colours[1] = 0x03FF;
    colours[2] = 0x7FFF;
    colours[3] = 0x7F9C;
    return { PaletteFile(colours), G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)),
        G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells)), ObjCharacterFile(17, 1, chars) };
}

} // namespace test
