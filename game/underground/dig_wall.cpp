/*
 * Builds a dig wall from its own generator and applies the strikes to it. DigWall_Reset comes
 * first, since placement fills the first free slots and the once-a-wall test reads the slots from
 * 0 up; then the pieces and the layers are drawn. All of these draws advance the one generator in
 * the wall, so changing the order of the calls, or adding a draw, gives another wall for the same
 * seed. A strike lowers layerGrid and leaves itemGrid as it is; the uncover test compares the two
 * grids. The gauge is spent by a separate call and later adds to a sphere's size.
 */
#include "game/underground/dig_wall.h"

#include "game/data/underground/underground_block.h"

#include <cstring>

namespace {

// Row order matters: rows 0-70 are the items drawn by weight, and the 14 rows from 71 on are the
// rocks, which the generator finds by counting back from the end. Several rows may share an item,
// one per shape, and their weights add up: item 23 has four rows of weight 3 in the third column,
// so 12 in all there, and 0 in the first two columns. A mask must hold width / 2 times height / 2
// characters.
constexpr DigPieceDef kPieces[DIG_PIECE_ROWS] = {
    { nullptr, { 30, 22, 27, 20 }, 4, 4, 1, 57, 55 },
    { nullptr, { 22, 30, 20, 27 }, 4, 4, 2, 103, 101 },
    { nullptr, { 167, 194, 110, 164 }, 4, 4, 3, 2, 0 },
    { nullptr, { 194, 167, 150, 124 }, 4, 4, 4, 5, 3 },
    { nullptr, { 150, 150, 107, 107 }, 4, 4, 5, 63, 61 },
    { nullptr, { 15, 13, 13, 10 }, 6, 6, 6, 56, 55 },
    { nullptr, { 13, 15, 10, 13 }, 6, 6, 7, 102, 101 },
    { nullptr, { 83, 96, 61, 75 }, 6, 6, 8, 1, 0 },
    { nullptr, { 96, 83, 75, 61 }, 6, 6, 9, 4, 3 },
    { nullptr, { 75, 75, 53, 53 }, 6, 6, 10, 62, 61 },
    { nullptr, { 0, 0, 0, 0 }, 6, 6, 11, 59, 60 },
    { nullptr, { 0, 0, 2, 2 }, 8, 8, 12, 47, 48 },
    { "oxoxxxxxx", { 4, 1, 15, 3 }, 6, 6, 13, 106, 107 },
    { "oxoxxxoxo", { 2, 2, 10, 10 }, 6, 6, 14, 104, 105 },
    { "oxxxxxxo", { 1, 2, 1, 8 }, 8, 4, 15, 66, 67 },
    { "xoxxxxox", { 1, 2, 2, 7 }, 4, 8, 15, 68, 67 },
    { nullptr, { 4, 4, 20, 20 }, 4, 4, 16, 18, 19 },
    { "oxxxxxxxo", { 4, 1, 30, 5 }, 6, 6, 17, 45, 46 },
    { nullptr, { 4, 4, 20, 20 }, 8, 4, 18, 50, 51 },
    { nullptr, { 4, 1, 30, 5 }, 6, 6, 19, 24, 25 },
    { "xxxxxxxxo", { 1, 4, 5, 30 }, 6, 6, 20, 64, 65 },
    { "oxoxxxxxxoxo", { 1, 2, 3, 15 }, 6, 8, 21, 96, 97 },
    { "oxxoxxxxoxxo", { 1, 2, 2, 15 }, 8, 6, 21, 98, 97 },
    { "oxxxxxxxxxxxxxxo", { 0, 0, 3, 1 }, 8, 8, 23, 41, 49 },
    { "xxxoxxxxxxxxoxxx", { 0, 0, 3, 1 }, 8, 8, 23, 44, 49 },
    { "oxxxxxxxxxxxxxxo", { 0, 0, 3, 1 }, 8, 8, 23, 42, 49 },
    { "xxxoxxxxxxxxoxxx", { 0, 0, 3, 1 }, 8, 8, 23, 43, 49 },
    { "xxxxxxxxxxxxxxxoxxxo", { 0, 0, 1, 13 }, 10, 8, 24, 58, 49 },
    { "ooxxoxxxoxxxxxxoxxoo", { 0, 0, 3, 1 }, 8, 10, 25, 109, 49 },
    { "xxoooxxxxooxxxxooxxx", { 0, 0, 3, 1 }, 10, 8, 25, 112, 49 },
    { "ooxxoxxxxxxoxxxoxxoo", { 0, 0, 3, 1 }, 8, 10, 25, 110, 49 },
    { "xxxooxxxxooxxxxoooxx", { 0, 0, 3, 1 }, 10, 8, 25, 111, 49 },
    { "xxxxoxxxxxxxoxxoooxxooxxo", { 0, 0, 1, 3 }, 10, 10, 26, 69, 49 },
    { "ooxxxooxxxxooxxxxxxxoxxxo", { 0, 0, 1, 3 }, 10, 10, 26, 72, 49 },
    { "oxxooxxoooxxoxxxxxxxoxxxx", { 0, 0, 1, 3 }, 10, 10, 26, 70, 49 },
    { "oxxxoxxxxxxxooxxxxooxxxoo", { 0, 0, 1, 3 }, 10, 10, 26, 71, 49 },
    { "oxxxxxxxxxxxxxxo", { 0, 0, 2, 2 }, 8, 8, 27, 52, 53 },
    { "xxxoxxxxxxxxoxxx", { 0, 0, 3, 3 }, 8, 8, 27, 54, 53 },
    { "xxxoxooxooxooxoxxx", { 1, 1, 5, 5 }, 6, 12, 28, 10, 11 },
    { "xooooxxxxxxxxoooox", { 1, 1, 5, 5 }, 12, 6, 28, 12, 11 },
    { "oxoxxxoxo", { 8, 8, 10, 10 }, 6, 6, 29, 17, 15 },
    { nullptr, { 1, 1, 2, 2 }, 6, 6, 30, 16, 15 },
    { "xxxxxoxxx", { 13, 13, 17, 17 }, 6, 6, 31, 88, 79 },
    { "xxxxxxxxo", { 13, 13, 17, 17 }, 6, 6, 32, 75, 93 },
    { "xoxoxxxoxxxx", { 13, 13, 17, 17 }, 8, 6, 33, 95, 92 },
    { "xxxxxxxxxxox", { 13, 13, 17, 17 }, 8, 6, 34, 81, 89 },
    { "xoxx", { 33, 33, 30, 30 }, 4, 4, 35, 20, 21 },
    { "oxxxooxxxoxxxxxoxxxo", { 0, 25, 0, 12 }, 10, 8, 36, 108, 49 },
    { "xxxxxxxxxxxxoxxo", { 25, 0, 12, 0 }, 8, 8, 37, 115, 49 },
    { "xoxoxxxxxxxxoxox", { 1, 1, 5, 2 }, 8, 8, 38, 73, 74 },
    { nullptr, { 1, 1, 2, 5 }, 6, 6, 39, 6, 7 },
    { "oxxoxxxxxxxxxoox", { 2, 1, 11, 5 }, 8, 8, 40, 13, 14 },
    { "ooxoxxxooxxxoxoo", { 1, 2, 5, 11 }, 8, 8, 41, 99, 100 },
    { "xoxoxxxxxxxx", { 2, 1, 11, 5 }, 8, 6, 42, 22, 23 },
    { "xxxxxxxox", { 1, 2, 5, 11 }, 6, 6, 43, 113, 114 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 44, 86, 79 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 45, 86, 93 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 46, 86, 92 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 47, 86, 89 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 48, 86, 84 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 49, 86, 80 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 50, 86, 87 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 51, 86, 83 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 52, 86, 91 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 53, 86, 94 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 54, 86, 76 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 55, 86, 90 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 56, 86, 82 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 57, 86, 78 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 58, 86, 77 },
    { nullptr, { 1, 1, 1, 1 }, 8, 6, 59, 86, 85 },
    { nullptr, { 1, 1, 1, 1 }, 8, 2, 60, 27, 26 },
    { nullptr, { 1, 1, 1, 1 }, 2, 8, 60, 28, 26 },
    { nullptr, { 1, 1, 1, 1 }, 4, 4, 61, 29, 26 },
    { "xxxoxo", { 1, 1, 1, 1 }, 6, 4, 62, 30, 26 },
    { "oxxxox", { 1, 1, 1, 1 }, 4, 6, 62, 33, 26 },
    { "oxoxxx", { 1, 1, 1, 1 }, 6, 4, 62, 31, 26 },
    { "xoxxxo", { 1, 1, 1, 1 }, 4, 6, 62, 32, 26 },
    { "xxooxx", { 1, 1, 1, 1 }, 6, 4, 63, 34, 26 },
    { "oxxxxo", { 1, 1, 1, 1 }, 4, 6, 63, 35, 26 },
    { "oxxxxo", { 1, 1, 1, 1 }, 6, 4, 64, 36, 26 },
    { "xoxxox", { 1, 1, 1, 1 }, 4, 6, 64, 37, 26 },
    { nullptr, { 1, 1, 1, 1 }, 6, 6, 65, 38, 26 },
    { nullptr, { 1, 1, 1, 1 }, 4, 8, 66, 39, 26 },
    { nullptr, { 1, 1, 1, 1 }, 8, 4, 66, 40, 26 },
};

constexpr u64 kMultiplier = 0x5D588B656C078965ULL;
constexpr u64 kAddend = 2'531'011;
// As many layers as a strike takes off the cell it hits, so a cell that no pattern covered is bare
// after one direct hit.
constexpr u8 kStartLayers = 2;
// Far more than a wall ever needs; a bound so that no draw loops for ever.
constexpr u32 kMaxDraws = 10'000;
// Tries, not rocks: a try that overlaps a piece, leaves the grid or finds the slots full places
// nothing.
constexpr u32 kRockTries = 100;
constexpr u32 kFirstUniqueItem = 44;
constexpr u32 kLastUniqueItem = 59;

// In both patterns a 0 leaves the cell as it was; any other value replaces the layer count and is
// not added to it.
constexpr u8 kPatternA[8][8] = {
    { 0, 0, 4, 4, 4, 4, 0, 0 },
    { 0, 4, 4, 4, 4, 4, 4, 0 },
    { 4, 4, 4, 4, 4, 4, 0, 0 },
    { 4, 4, 4, 4, 4, 4, 0, 0 },
    { 4, 4, 4, 4, 4, 4, 0, 0 },
    { 4, 4, 4, 4, 4, 4, 0, 0 },
    { 0, 4, 4, 4, 4, 4, 4, 0 },
    { 0, 0, 4, 4, 4, 4, 0, 0 },
};
constexpr u8 kPatternB[5][5] = {
    { 0, 6, 6, 6, 0 },
    { 6, 6, 6, 6, 6 },
    { 6, 6, 6, 6, 6 },
    { 6, 6, 6, 6, 6 },
    { 0, 6, 6, 6, 0 },
};

// (row, column) steps.
constexpr s32 kDiagonal[4][2] = { { 1, 1 }, { -1, -1 }, { 1, -1 }, { -1, 1 } };
constexpr s32 kSide[4][2] = { { 1, 0 }, { -1, 0 }, { 0, -1 }, { 0, 1 } };

// Takes signed values so that a cell left of or above the grid is refused too. The grids have no
// border, so a computed cell has to pass here before it is used as an index.
bool Inside(s32 column, s32 row)
{
    return column >= 0 && column < static_cast<s32>(DIG_COLUMNS) && row >= 0 && row < static_cast<s32>(DIG_ROWS);
}

// Stops at 0, since the unsigned cell would otherwise wrap to 255 layers. The caller has already
// checked that the cell is inside.
void Lower(DigWall *wall, s32 column, s32 row, u32 layers)
{
    u8 &cell = wall->layerGrid[row][column];
    for (u32 i = 0; i < layers && cell > 0; i++) {
        --cell;
    }
}

bool IsUnique(u32 item)
{
    return item >= kFirstUniqueItem && item <= kLastUniqueItem;
}

// Rows 0-70 by weight; -1 when the column weighs nothing.
s32 ChooseItemRow(DigWall *wall, u32 column, u32 total)
{
    if (total == 0) {
        return -1;
    }
    // The draw is walked down the table, each row taking its weight off, and the row that brings
    // it below 0 is chosen. In the first column a draw of 35 loses 30 at row 0, leaving 5, then 22
    // at row 1, which makes -17: row 1. A row of weight 0 can't change the sign and so is not
    // chosen. The total must be the sum of this same column.
    s32 v = static_cast<s32>(DigRandom_Next(&wall->random, total));
    for (u32 row = 0; row < DIG_ITEM_ROWS; row++) {
        v -= kPieces[row].weights[column];
        if (v < 0) {
            return static_cast<s32>(row);
        }
    }
    return -1;
}

} // namespace

const DigPieceDef *DigPieces_Get(u32 row)
{
    return row < DIG_PIECE_ROWS ? &kPieces[row] : nullptr;
}

bool DigPiece_HasCell(const DigPieceDef *def, u32 column, u32 row)
{
    const u32 columns = def->width / 2u;
    const u32 rows = def->height / 2u;
    // The test must come before the mask is read, as the index row * columns + column would
    // otherwise run into the next row or past the string. For a 6 x 6 definition (3 x 3 cells)
    // with mask "oxoxxxxxx", cell (1, 0) is character 1, an 'x', and cell (2, 0) is character 2,
    // an 'o'.
    if (column >= columns || row >= rows) {
        return false;
    }
    return def->mask == nullptr || def->mask[row * columns + column] == 'x';
}

u32 DigRandom_Next(DigRandom *random, u32 n)
{
    // The product wraps at 64 bits on purpose. The result comes from the upper half, because the
    // low bits of such a generator repeat after short periods. With n = 3 and an upper half of
    // 0x80000000 the product is 0x180000000, and its upper part is 1. A state of 0 steps to
    // 2531011, whose upper half is still 0, so the first draw from a zero seed is 0 for any n.
    random->state = random->state * kMultiplier + kAddend;
    const u64 high = random->state >> 32;
    return n == 0 ? static_cast<u32>(high) : static_cast<u32>((n * high) >> 32);
}

// The index adds 2 for the national index and 1 for an even id: 12345 without it gives 0, 12346
// with it gives 3.
u32 DigWall_WeightColumn(u32 trainerId, bool nationalIndex)
{
    const bool odd = (trainerId & 1) != 0;
    return (nationalIndex ? 2 : 0) + (odd ? 0 : 1);
}

void DigWall_Reset(DigWall *wall)
{
    // The generator is carried over the clear, so a seed set before the reset still holds after
    // it.
    const DigRandom random = wall->random;
    std::memset(wall, 0, sizeof *wall);
    wall->random = random;
    std::memset(wall->layerGrid, kStartLayers, sizeof wall->layerGrid);
    wall->gauge = DIG_GAUGE_FULL;
    wall->tool = DIG_TOOL_LIGHT;
}

// All tests run before the first write, so a refused piece leaves the wall as it was and the
// caller may simply draw again.
u32 DigWall_PlacePiece(DigWall *wall, u32 defRow, u32 column, u32 row)
{
    const DigPieceDef *def = DigPieces_Get(defRow);
    if (def == nullptr) {
        return 0;
    }
    // A slot is free while its def is null. The search takes the lowest one, which keeps the
    // pieces of a fresh wall without gaps, in the order they were placed.
    u32 slot = 0;
    while (slot < DIG_SLOTS && wall->pieces[slot].def != nullptr) {
        ++slot;
    }
    const u32 columns = def->width / 2u;
    const u32 rows = def->height / 2u;
    // The whole rectangle has to fit, holes of the mask included: a piece 3 cells wide may start
    // at column 10 (10 + 3 = 13) but not at column 11.
    if (slot == DIG_SLOTS || column + columns >= DIG_COLUMNS + 1 || row + rows > DIG_ROWS) {
        return 0;
    }
    for (u32 r = 0; r < rows; r++) {
        for (u32 c = 0; c < columns; c++) {
            // Cells are compared and not rectangles, so a piece may reach into the hole of another
            // one's mask.
            if (DigPiece_HasCell(def, c, r) && wall->itemGrid[row + r][column + c] != 0) {
                return 0;
            }
        }
    }
    wall->pieces[slot] = { def, def->item, static_cast<u8>(column), static_cast<u8>(row), 0 };
    for (u32 r = 0; r < rows; r++) {
        for (u32 c = 0; c < columns; c++) {
            if (DigPiece_HasCell(def, c, r)) {
                // The slot is stored plus one because 0 means that no piece covers the cell;
                // readers subtract the one again.
                wall->itemGrid[row + r][column + c] = static_cast<u8>(slot + 1);
            }
        }
    }
    return 1;
}

u32 DigWall_GeneratePieces(DigWall *wall, u32 weightColumn, bool firstDig, const UndergroundBlock *block)
{
    const u32 column = weightColumn < 4 ? weightColumn : 0;
    u32 total = 0;
    for (u32 row = 0; row < DIG_ITEM_ROWS; row++) {
        total += kPieces[row].weights[column];
    }
    // Counting the rocks gives the first rock row below as 85 - 14 = 71, and this holds as long as
    // the rocks stay at the table's end.
    u32 rockRows = 0;
    for (const DigPieceDef &def : kPieces) {
        rockRows += def.item >= DIG_FIRST_ROCK ? 1 : 0;
    }
    // Drawn on a first dig too, where the result is replaced by 3, so the generator advances by
    // the same step either way.
    u32 itemCount = 2 + DigRandom_Next(&wall->random, 3);
    if (firstDig) {
        itemCount = 3;
    }
    u32 placed = 0;
    for (u32 draws = 0; placed < itemCount && draws < kMaxDraws; draws++) {
        const s32 row = ChooseItemRow(wall, column, total);
        if (row < 0) {
            break;
        }
        const u32 item = kPieces[row].item;
        // A once-a-wall item is refused when the block has its bit or when this wall already holds
        // it. The loop over the first placed slots relies on an empty wall at the start. A refused
        // draw is repeated with a new row and uses up one of the bounded draws.
        if (IsUnique(item)) {
            bool taken = UndergroundBlock_HasItemBit(block, item);
            for (u32 i = 0; i < placed; i++) {
                taken = taken || wall->pieces[i].item == item;
            }
            if (taken) {
                continue;
            }
        }
        const u32 c = DigRandom_Next(&wall->random, DIG_COLUMNS);
        const u32 r = DigRandom_Next(&wall->random, DIG_ROWS);
        placed += DigWall_PlacePiece(wall, static_cast<u32>(row), c, r);
    }
    // The rocks come after the items, so the items hold slots 1 to placed and the rocks those
    // behind them; the uncover test counts on this. Each rock row is equally likely, so a rock
    // with four rows (item 62) is drawn four times as often as one with a single row (item 61).
    if (!firstDig) {
        for (u32 i = 0; i < kRockTries; i++) {
            const u32 defRow = DIG_PIECE_ROWS - rockRows + DigRandom_Next(&wall->random, rockRows);
            const u32 c = DigRandom_Next(&wall->random, DIG_COLUMNS);
            const u32 r = DigRandom_Next(&wall->random, DIG_ROWS);
            DigWall_PlacePiece(wall, defRow, c, r);
        }
    }
    return placed;
}

void DigWall_GenerateLayers(DigWall *wall)
{
    // Ten patches of 4 layers at columns -8 to 12 and rows -5 to 12. The corner may lie outside
    // the grid, so a patch can be cut by an edge or miss the wall: at column -8 it covers -8 to
    // -1. Overlapping patches don't add up.
    for (u32 i = 0; i < 10; i++) {
        const s32 c0 = static_cast<s32>(DigRandom_Next(&wall->random, 21)) - 8;
        const s32 r0 = static_cast<s32>(DigRandom_Next(&wall->random, 18)) - 5;
        for (s32 r = 0; r < 8; r++) {
            for (s32 c = 0; c < 8; c++) {
                if (kPatternA[r][c] != 0 && Inside(c0 + c, r0 + r)) {
                    wall->layerGrid[r0 + r][c0 + c] = kPatternA[r][c];
                }
            }
        }
    }
    // The 15 smaller patches come after the wide ones because their test reads the layers those
    // have left. Their corners run from column -5 to 12 and from row -5 to 9.
    for (u32 i = 0; i < 15; i++) {
        const s32 c0 = static_cast<s32>(DigRandom_Next(&wall->random, 18)) - 5;
        const s32 r0 = static_cast<s32>(DigRandom_Next(&wall->random, 15)) - 5;
        bool deep = true;
        for (s32 r = 0; r < 5 && deep; r++) {
            for (s32 c = 0; c < 5 && deep; c++) {
                if (kPatternA[r][c] != 0 && Inside(c0 + c, r0 + r) && wall->layerGrid[r0 + r][c0 + c] <= 3) {
                    deep = false;
                }
            }
        }
        if (!deep) {
            continue;
        }
        for (s32 r = 0; r < 5; r++) {
            for (s32 c = 0; c < 5; c++) {
                if (kPatternB[r][c] != 0 && Inside(c0 + c, r0 + r)) {
                    wall->layerGrid[r0 + r][c0 + c] = kPatternB[r][c];
                }
            }
        }
    }
}

DigStrike DigWall_Strike(DigWall *wall, s32 x, s32 y, u32 tool)
{
    DigStrike strike {};
    const s32 column = x / 16;
    // The grid starts two cells down the screen: the point (40, 40) is column 2 and row 2 - 2 = 0.
    const s32 row = y / 16 - 2;
    if (!Inside(column, row)) {
        return strike;
    }
    strike.inside = true;
    strike.column = static_cast<u8>(column);
    strike.row = static_cast<u8>(row);
    // The hit cell loses 2 layers with either tool, before the tests below. A strike that removes
    // the last layers over a rock is therefore already a rock hit.
    Lower(wall, column, row, 2);
    const u8 slot = wall->itemGrid[row][column];
    const bool layersGone = wall->layerGrid[row][column] == 0;
    const u8 item = slot != 0 ? wall->pieces[slot - 1].item : 0;
    strike.rockHit = slot != 0 && item >= DIG_FIRST_ROCK && layersGone;
    strike.itemExposed = slot != 0 && item < DIG_FIRST_ROCK && layersGone;
    // A bared rock stops the strike: the cell hit has been lowered, but its neighbours keep their
    // layers.
    if (strike.rockHit) {
        return strike;
    }
    const bool heavy = tool == DIG_TOOL_HEAVY;
    if (heavy) {
        for (const auto &step : kDiagonal) {
            if (Inside(column + step[1], row + step[0])) {
                Lower(wall, column + step[1], row + step[0], 1);
            }
        }
    }
    // The four side cells lose 2 layers to the heavy tool and 1 to the light one. Away from edges
    // and bare cells a light strike takes 2 + 4 = 6 layers and a heavy one 2 + 4 + 8 = 14.
    for (const auto &step : kSide) {
        if (Inside(column + step[1], row + step[0])) {
            Lower(wall, column + step[1], row + step[0], heavy ? 2 : 1);
        }
    }
    return strike;
}

// The comparison keeps the unsigned gauge from wrapping. From 196 it takes 49 light strikes to
// reach 0, or 25 heavy ones: 24 of them leave 4, and the last one sets 0.
void DigWall_Drain(DigWall *wall, u32 tool)
{
    const u8 cost = tool == DIG_TOOL_HEAVY ? DIG_HEAVY_COST : DIG_LIGHT_COST;
    wall->gauge = wall->gauge > cost ? static_cast<u8>(wall->gauge - cost) : 0;
}

// The slot counts from 0 here, while the grid holds it plus one. A slot that covers no cell counts
// as uncovered.
bool DigWall_IsItemUncovered(const DigWall *wall, u32 slot)
{
    for (u32 r = 0; r < DIG_ROWS; r++) {
        for (u32 c = 0; c < DIG_COLUMNS; c++) {
            if (wall->itemGrid[r][c] == slot + 1 && wall->layerGrid[r][c] != 0) {
                return false;
            }
        }
    }
    return true;
}

// itemCount should be what DigWall_GeneratePieces answered; a larger count would take in the slots
// of rocks, and the wall would not be done until these were bare too. A count of 0 answers 1.
u32 DigWall_CheckUncovered(DigWall *wall, u32 itemCount, u32 *newlyUncovered)
{
    u32 fresh = 0;
    bool all = true;
    for (u32 i = 0; i < itemCount && i < DIG_SLOTS; i++) {
        if (wall->pieces[i].def == nullptr) {
            continue;
        }
        if (!DigWall_IsItemUncovered(wall, i)) {
            all = false;
            continue;
        }
        // The flag stays set, so a piece is reported as new in one call and not again in later
        // ones, while it still counts towards all.
        if (wall->pieces[i].uncovered == 0) {
            wall->pieces[i].uncovered = 1;
            fresh |= 1u << i;
        }
    }
    if (newlyUncovered != nullptr) {
        *newlyUncovered = fresh;
    }
    return all ? 1 : 0;
}

bool Underground_IsSphereItem(u32 item)
{
    return item >= 1 && item <= 10;
}

// Items 29 to 35 lie between the two groups and do not count.
bool Underground_IsFossilItem(u32 item)
{
    return (item >= 23 && item <= 28) || item == 36 || item == 37;
}

u32 DigWall_SphereSize(DigWall *wall, u32 item)
{
    if (!Underground_IsSphereItem(item)) {
        return 0;
    }
    // For these four the draw has one outcome, 0, but it still advances the generator.
    const bool small = item == 1 || item == 2 || item == 6 || item == 7;
    u32 size = 1 + DigRandom_Next(&wall->random, small ? 1 : 4);
    if (item >= 6) {
        size += 10;
    }
    // A full gauge adds 196 / 39 = 5 here and 5 more below, so item 6 on an untouched gauge comes
    // to 1 + 10 + 5 + 5 = 21. An empty gauge adds nothing.
    size += wall->gauge / 39u;
    if (wall->gauge != 0) {
        size += 5;
    }
    return size;
}
