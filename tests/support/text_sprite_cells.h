#pragma once
// The cell banks of the text sprites' archive (35): one a shape, in the
// shapes' order (8x8, 8x4, 4x8, 4x4, 4x2, 4x1, 2x4, 2x2, 2x1, 1x4, 1x2 and
// 1x1 tiles), each one OAM entry at the sprite's position. Header-only.
#include "support/g2d_file_builder.h"

#include <vector>

namespace test {

inline std::vector<std::vector<u8>> TextSpriteShapeCellBanks()
{
    const u16 shapeAndSize[12][2] = {
        { 0, 3 }, { 1, 3 }, { 2, 3 }, { 0, 2 }, { 1, 2 }, { 1, 1 },
        { 2, 2 }, { 0, 1 }, { 1, 0 }, { 2, 1 }, { 2, 0 }, { 0, 0 },
    };
    std::vector<std::vector<u8>> members;
    for (const auto &[shape, size] : shapeAndSize) {
        CellBankDesc bank;
        CellDesc cell;
        cell.oams.push_back({ static_cast<u16>(shape << 14), static_cast<u16>(size << 14), 0 });
        bank.cells.push_back(cell);
        members.push_back(G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)));
    }
    return members;
}

} // namespace test
