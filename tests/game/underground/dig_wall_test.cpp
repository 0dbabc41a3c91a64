// The dig wall: each tool's strike pattern, the edges, a rock that stops
// the neighbours, the gauge's floor, piece placement and generation (the
// first dig, the items that come once, the rocks), the uncover test and a
// dug sphere's size.
#include "game/data/underground/underground_block.h"
#include "game/underground/dig_wall.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// The seed goes into the generator before DigWall_Reset runs, so whatever the reset draws follows
// from it and a failing seed can be replayed. The wall is returned by value, and the tests rely on
// such plain copies for their before and after snapshots.
DigWall FreshWall(u64 seed = 1)
{
    DigWall wall {};
    wall.random.state = seed;
    DigWall_Reset(&wall);
    return wall;
}

// The screen point in the middle of a cell.
s32 X(u32 column)
{
    // Cells are 16 pixels wide and the 8 moves to the middle: column 6 gives 16 * 6 + 8 = 104.
    // Column 12, the last one used here, covers x 192 to 207.
    return static_cast<s32>(16 * column + 8);
}

s32 Y(u32 row)
{
    // The grid starts two cells down the screen, hence row + 2: row 0 covers y 32 to 47 and row 9
    // covers y 176 to 191. Row 4 gives 16 * 6 + 8 = 104.
    return static_cast<s32>(16 * (row + 2) + 8);
}

u32 LayersLost(const DigWall &before, const DigWall &after, u32 column, u32 row)
{
    // The result is unsigned, so a cell that gained layers shows up as a huge number and matches
    // none of the expected losses.
    return before.layerGrid[row][column] - after.layerGrid[row][column];
}

TEST(DigWall, EachToolStrikesItsOwnPattern)
{
    // dc and dr are the checked cell's offset from the struck cell, in columns and rows, with
    // negative values meaning left and up. lost is the number of layers that cell must lose to a
    // single strike.
    struct Case {
        const char *name;
        u32 tool;
        s32 dc;
        s32 dr;
        u32 lost;
    };
    // Every cell starts at 6 here so that nothing hits the floor.
    const Case cases[] = {
        { "heavy centre", DIG_TOOL_HEAVY, 0, 0, 2 },
        { "heavy side", DIG_TOOL_HEAVY, 1, 0, 2 },
        { "heavy above", DIG_TOOL_HEAVY, 0, -1, 2 },
        { "heavy corner", DIG_TOOL_HEAVY, 1, 1, 1 },
        { "heavy corner other", DIG_TOOL_HEAVY, -1, 1, 1 },
        { "heavy two away", DIG_TOOL_HEAVY, 2, 0, 0 },
        { "light centre", DIG_TOOL_LIGHT, 0, 0, 2 },
        { "light side", DIG_TOOL_LIGHT, -1, 0, 1 },
        { "light below", DIG_TOOL_LIGHT, 0, 1, 1 },
        { "light corner", DIG_TOOL_LIGHT, 1, 1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new wall for each case keeps the strikes from adding up. The target, column 6 and row
        // 4, lies far enough inside that the whole pattern lands on the grid.
        DigWall wall = FreshWall();
        std::memset(wall.layerGrid, 6, sizeof wall.layerGrid);
        const DigWall before = wall;
        const DigStrike strike = DigWall_Strike(&wall, X(6), Y(4), c.tool);
        EXPECT_TRUE(strike.inside);
        EXPECT_EQ(LayersLost(before, wall, 6 + c.dc, 4 + c.dr), c.lost);
        // The gauge is lowered by DigWall_Drain, which the caller has to run as a step of its own.
        EXPECT_EQ(wall.gauge, DIG_GAUGE_FULL) << "a strike itself costs nothing";
    }
}

TEST(DigWall, AStrikeAtTheEdgeTouchesOnlyCellsInsideAndOutsideNothing)
{
    DigWall wall = FreshWall();
    std::memset(wall.layerGrid, 6, sizeof wall.layerGrid);
    // At the top left corner the heavy pattern keeps four cells: the centre, its right and lower
    // neighbours at 6 - 2 = 4, and one diagonal at 6 - 1 = 5.
    DigWall_Strike(&wall, X(0), Y(0), DIG_TOOL_HEAVY);
    EXPECT_EQ(wall.layerGrid[0][0], 4);
    EXPECT_EQ(wall.layerGrid[0][1], 4);
    EXPECT_EQ(wall.layerGrid[1][0], 4);
    EXPECT_EQ(wall.layerGrid[1][1], 5);
    // Counting the cells still at 6 catches a stray write anywhere, such as an offset of -1 that
    // lands at the end of another row. It has to happen before the second strike, which changes
    // more cells.
    u32 untouched = 0;
    for (const auto &row : wall.layerGrid) {
        for (u8 cell : row) {
            untouched += cell == 6 ? 1 : 0;
        }
    }
    EXPECT_EQ(untouched, DIG_COLUMNS * DIG_ROWS - 4);
    // The opposite corner tests the upper limits: column 12 and row 9 are the last ones, and the
    // diagonal that remains inside is up and to the left.
    DigWall_Strike(&wall, X(12), Y(9), DIG_TOOL_HEAVY);
    EXPECT_EQ(wall.layerGrid[9][12], 4);
    EXPECT_EQ(wall.layerGrid[8][11], 5);

    const DigWall before = wall;
    // These points sit just past the borders: x 208 is one pixel right of column 12, y 31 one
    // above row 0 and y 192 one below row 9. The other two lie further out.
    for (const auto &point : std::vector<std::pair<s32, s32>> { { 208, 40 }, { 100, 31 }, { 100, 192 }, { 255, 255 },
             { 100, 16 } }) {
        EXPECT_FALSE(DigWall_Strike(&wall, point.first, point.second, DIG_TOOL_HEAVY).inside) << point.first;
    }
    EXPECT_EQ(std::memcmp(before.layerGrid, wall.layerGrid, sizeof wall.layerGrid), 0);
}

TEST(DigWall, ARockCellDugThroughStopsTheNeighboursWithEitherTool)
{
    for (u32 tool : { DIG_TOOL_HEAVY, DIG_TOOL_LIGHT }) {
        SCOPED_TRACE(tool);
        DigWall wall = FreshWall();
        // The arguments after the piece row are column, then row, so the rock covers columns 5 and
        // 6 of rows 5 and 6. The later fill touches the layers alone and leaves the piece in
        // place.
        ASSERT_EQ(DigWall_PlacePiece(&wall, 73, 5, 5), 1u); // a 2 x 2 rock
        std::memset(wall.layerGrid, 6, sizeof wall.layerGrid);
        // Both tools take 2 layers at the centre, so this cell reaches exactly 0 with either one,
        // which is what sets off the rock hit.
        wall.layerGrid[5][5] = 2;
        const DigWall before = wall;
        const DigStrike strike = DigWall_Strike(&wall, X(5), Y(5), tool);
        EXPECT_TRUE(strike.rockHit);
        EXPECT_FALSE(strike.itemExposed);
        EXPECT_EQ(wall.layerGrid[5][5], 0);
        // The neighbours must keep their layers even where the tool's pattern would have reached
        // them, so the whole grid is compared except for the struck cell.
        for (u32 r = 0; r < DIG_ROWS; r++) {
            for (u32 c = 0; c < DIG_COLUMNS; c++) {
                if (r != 5 || c != 5) {
                    EXPECT_EQ(wall.layerGrid[r][c], before.layerGrid[r][c]) << r << "," << c;
                }
            }
        }
        // A rock cell with layers left passes the strike on.
        const DigWall mid = wall;
        // Cell (6, 6) belongs to the same rock but goes from 6 to 4, so the strike counts as an
        // ordinary one. The cell below loses 2 layers to the heavy tool and 1 to the light one,
        // which is why the last check asks just for a lower value.
        EXPECT_FALSE(DigWall_Strike(&wall, X(6), Y(6), tool).rockHit);
        EXPECT_EQ(wall.layerGrid[6][6], 4);
        EXPECT_LT(wall.layerGrid[7][6], mid.layerGrid[7][6]);
    }
}

TEST(DigWall, TheGaugeStopsAtZeroAndEachToolCostsItsShare)
{
    DigWall wall = FreshWall();
    DigWall_Drain(&wall, DIG_TOOL_HEAVY);
    EXPECT_EQ(wall.gauge, DIG_GAUGE_FULL - DIG_HEAVY_COST);
    DigWall_Drain(&wall, DIG_TOOL_LIGHT);
    EXPECT_EQ(wall.gauge, DIG_GAUGE_FULL - DIG_HEAVY_COST - DIG_LIGHT_COST);
    // Starting from 4, a heavy drain has to stop at 0 instead of wrapping round, and a light drain
    // from 0 has to leave it there.
    wall.gauge = 4;
    DigWall_Drain(&wall, DIG_TOOL_HEAVY);
    EXPECT_EQ(wall.gauge, 0);
    DigWall_Drain(&wall, DIG_TOOL_LIGHT);
    EXPECT_EQ(wall.gauge, 0);
}

TEST(DigWall, APieceFitsOnlyInsideOnFreeCellsAndAtMostEightAtATime)
{
    DigWall wall = FreshWall();
    // Row 55 is a full 4 x 3 item: columns 9-12 still fit, 10 does not.
    EXPECT_EQ(DigWall_PlacePiece(&wall, 55, 10, 0), 0u);
    // Columns 9 to 12 and rows 7 to 9 fill the bottom right corner exactly. One column further
    // right, or one row further down, the 4 x 3 shape would stick out.
    EXPECT_EQ(DigWall_PlacePiece(&wall, 55, 9, 7), 1u);
    EXPECT_EQ(DigWall_PlacePiece(&wall, 55, 0, 8), 0u);
    EXPECT_EQ(DigWall_PlacePiece(&wall, 55, 8, 6), 0u) << "overlaps the first";
    // itemGrid holds the piece's slot plus one, with 0 for a free cell. The next piece placed gets
    // 2, which shows that the refused placements in between used up no slot.
    EXPECT_EQ(wall.itemGrid[7][9], 1);
    EXPECT_EQ(wall.itemGrid[9][12], 1);
    // A shaped piece leaves its 'o' cells free: row 12 is oxo / xxx / xxx.
    EXPECT_EQ(DigWall_PlacePiece(&wall, 12, 0, 0), 1u);
    EXPECT_EQ(wall.itemGrid[0][0], 0);
    EXPECT_EQ(wall.itemGrid[0][1], 2);
    EXPECT_EQ(DigWall_PlacePiece(&wall, 72, 0, 0), 0u) << "a 1 x 4 rock over the piece's column";
    EXPECT_EQ(DigWall_PlacePiece(&wall, 72, 0, 3), 1u) << "below it";
    // Five rocks at columns 3, 5, 7, 9 and 11 fill the top two rows beside the shaped piece. With
    // the three pieces already down, that makes eight.
    for (u32 i = 0; i < 5; i++) {
        EXPECT_EQ(DigWall_PlacePiece(&wall, 73, 3 + 2 * i, 0), 1u);
    }
    // The cells at columns 4 and 5 of rows 4 and 5 are free and inside, so the lack of a slot is
    // what refuses this rock.
    EXPECT_EQ(DigWall_PlacePiece(&wall, 73, 4, 4), 0u) << "no ninth piece";
    EXPECT_EQ(DigWall_PlacePiece(&wall, DIG_PIECE_ROWS, 4, 4), 0u);
}

TEST(DigWall, TheFirstDigHasThreeItemsAndNoRocksLaterWallsTwoToFourAndRocks)
{
    std::set<u32> counts;
    for (u64 seed = 1; seed < 200; seed++) {
        DigWall first = FreshWall(seed);
        ASSERT_EQ(DigWall_GeneratePieces(&first, 0, true, nullptr), 3u);
        for (u32 i = 3; i < DIG_SLOTS; i++) {
            EXPECT_EQ(first.pieces[i].def, nullptr);
        }
        DigWall later = FreshWall(seed);
        // The return value counts the items, not the rocks. Items take slots 0 to n - 1 and rocks
        // come after them, an order the two loops below depend on.
        const u32 n = DigWall_GeneratePieces(&later, seed % 4, false, nullptr);
        counts.insert(n);
        for (u32 i = 0; i < n; i++) {
            EXPECT_LT(later.pieces[i].item, DIG_FIRST_ROCK);
        }
        bool rock = false;
        for (u32 i = n; i < DIG_SLOTS; i++) {
            rock = rock || (later.pieces[i].def != nullptr && later.pieces[i].item >= DIG_FIRST_ROCK);
        }
        EXPECT_TRUE(rock) << seed;
    }
    // Comparing the whole set proves two things: no wall had fewer than 2 or more than 4 items,
    // and each of the three counts did turn up.
    EXPECT_EQ(counts, (std::set<u32> { 2, 3, 4 }));
}

TEST(DigWall, ItemsFortyFourToFiftyNineComeOnceAWallAndNeverWhenTheSaveHoldsThem)
{
    UndergroundBlock block {};
    // The step of 2 marks 44, 46 and so on up to 58 as held and leaves the odd numbers free to
    // appear.
    for (u32 item = 44; item <= 59; item += 2) {
        UndergroundBlock_SetItemBit(&block, item);
    }
    u32 seen = 0;
    for (u64 seed = 1; seed < 3'000; seed++) {
        DigWall wall = FreshWall(seed);
        const u32 n = DigWall_GeneratePieces(&wall, 2, false, &block);
        // The set is made anew for each wall, because an item may come again on a later wall.
        // Items outside 44 to 59 are skipped, as the rule doesn't cover them.
        std::set<u32> unique;
        for (u32 i = 0; i < n; i++) {
            const u32 item = wall.pieces[i].item;
            if (item < 44 || item > 59) {
                continue;
            }
            ++seen;
            EXPECT_FALSE(UndergroundBlock_HasItemBit(&block, item)) << item;
            EXPECT_TRUE(unique.insert(item).second) << "twice: " << item;
        }
    }
    // Without this count the test would also pass if no item of the range were ever generated.
    EXPECT_GT(seen, 0u) << "the odd ones still come";
}

TEST(DigWall, AnItemIsUncoveredWhenNoneOfItsCellsHasLayersAndIsFlaggedOnce)
{
    DigWall wall = FreshWall();
    ASSERT_EQ(DigWall_PlacePiece(&wall, 46, 2, 2), 1u); // xo / xx
    ASSERT_EQ(DigWall_PlacePiece(&wall, 0, 8, 2), 1u);
    // fresh tells which pieces have just been uncovered, not how many: 1 stands for the first
    // slot, 2 for the second and 0 for none. The call writes it anew each time, while its return
    // value turns 1 once both items are uncovered.
    u32 fresh = 0;
    EXPECT_EQ(DigWall_CheckUncovered(&wall, 2, &fresh), 0u);
    EXPECT_EQ(fresh, 0u);
    wall.layerGrid[2][2] = 0;
    wall.layerGrid[3][2] = 0;
    wall.layerGrid[3][3] = 0; // (2, 3) is not the piece's and keeps its layers
    EXPECT_EQ(DigWall_CheckUncovered(&wall, 2, &fresh), 0u);
    EXPECT_EQ(fresh, 1u);
    EXPECT_EQ(DigWall_CheckUncovered(&wall, 2, &fresh), 0u);
    EXPECT_EQ(fresh, 0u) << "flagged once";
    for (u32 r = 2; r < 4; r++) {
        for (u32 c = 8; c < 10; c++) {
            wall.layerGrid[r][c] = 0;
        }
    }
    EXPECT_EQ(DigWall_CheckUncovered(&wall, 2, &fresh), 1u);
    EXPECT_EQ(fresh, 2u);
}

TEST(DigWall, ASpheresSizeFollowsItsItemAndTheGauge)
{
    struct Case {
        u32 item;
        u8 gauge;
        // Both bounds are inclusive. Sizes with a random part are tried with 49 seeds, and a range
        // of 0 to 0 means the item is no sphere.
        u32 low;
        u32 high;
    };
    const Case cases[] = {
        { 1, 0, 1, 1 },          // no bonus at all at gauge 0
        { 2, 0, 1, 1 },
        { 1, 196, 11, 11 },      // 1 + 196 / 39 + 5
        { 6, 0, 11, 11 },        // large: + 10
        { 3, 0, 1, 4 },
        { 8, 100, 18, 21 },      // 1-4 + 10 + 2 + 5
        { 11, 196, 0, 0 },       // a treasure
        { 60, 196, 0, 0 },
    };
    for (const Case &c : cases) {
        for (u64 seed = 1; seed < 50; seed++) {
            DigWall wall = FreshWall(seed);
            wall.gauge = c.gauge;
            const u32 size = DigWall_SphereSize(&wall, c.item);
            EXPECT_GE(size, c.low) << c.item;
            EXPECT_LE(size, c.high) << c.item;
        }
    }
}

TEST(DigWall, TheGeneratorIsTheSixtyFourBitOneAndEveryWeightColumnIsMeant)
{
    DigRandom random { 5 };
    // Unsigned 64-bit arithmetic wraps, which is the modulus the generator needs. A limit of 0
    // returns the upper 32 bits of the new state unscaled.
    const u64 state = 5ULL * 0x5D588B656C078965ULL + 2'531'011ULL;
    EXPECT_EQ(DigRandom_Next(&random, 0), static_cast<u32>(state >> 32));
    const u64 next = state * 0x5D588B656C078965ULL + 2'531'011ULL;
    // A limit of 13 scales the upper half to 0 to 12 by multiplying and shifting, without a
    // remainder: an upper half of 0x80000000 would give 6. The step continues from the full 64-bit
    // state, not from the number returned before.
    EXPECT_EQ(DigRandom_Next(&random, 13), static_cast<u32>((13 * (next >> 32)) >> 32));
    // The first argument moves the column up by one between 3 and 4, and the flag adds two, so the
    // four calls give 0 to 3.
    EXPECT_EQ(DigWall_WeightColumn(3, false), 0u);
    EXPECT_EQ(DigWall_WeightColumn(4, false), 1u);
    EXPECT_EQ(DigWall_WeightColumn(3, true), 2u);
    EXPECT_EQ(DigWall_WeightColumn(4, true), 3u);
}

} // namespace
