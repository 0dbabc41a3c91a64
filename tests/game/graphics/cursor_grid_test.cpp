/*
 * Checks moves over a small linked grid: a move takes the starting cell's neighbour index, returns
 * it and writes the destination's two value pairs through optional pointers.
 */
#include "game/graphics/cursor_grid.h"

#include <gtest/gtest.h>

namespace {

// Three cells in a row; the middle one wraps up and down onto itself.
const CursorGridEntry kGrid[3] = {
    { 10, 20, 1, 2, 0, 0, 2, 1 },
    { 40, 20, 3, 4, 1, 1, 0, 2 },
    { 70, 20, 5, 6, 2, 2, 1, 0 },
};

TEST(CursorGrid, EachDirectionTakesItsNeighbourAndWritesItsPairs)
{
    // Directions 4 and 200 select no neighbour, so the cursor must stay put and still report its
    // own cell's pairs.
    const struct {
        u8 from;
        u32 direction;
        u8 to;
    } cases[] = { { 0, CURSOR_GRID_RIGHT, 1 }, { 0, CURSOR_GRID_LEFT, 2 }, { 1, CURSOR_GRID_UP, 1 },
        { 2, CURSOR_GRID_RIGHT, 0 }, { 1, 4, 1 }, { 2, 200, 2 } };
    for (const auto &c : cases) {
        // No cell in the grid holds a zero, so an output that was not written fails its
        // comparison.
        u8 x = 0, y = 0, a = 0, b = 0;
        EXPECT_EQ(CursorGrid_Move(kGrid, &x, &y, &a, &b, c.from, c.direction), c.to);
        EXPECT_EQ(x, kGrid[c.to].x);
        EXPECT_EQ(y, kGrid[c.to].y);
        EXPECT_EQ(a, kGrid[c.to].a);
        EXPECT_EQ(b, kGrid[c.to].b);
    }
}

TEST(CursorGrid, NullOutputsAreSkippedAndThePairsReadBack)
{
    u8 x = 0, b = 0;
    EXPECT_EQ(CursorGrid_Move(kGrid, &x, nullptr, nullptr, &b, 0, CURSOR_GRID_RIGHT), 1);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(b, 4);
    u8 px, py, sa, sb;
    CursorGrid_GetPosition(&kGrid[2], &px, &py);
    CursorGrid_GetSecondPair(&kGrid[2], &sa, &sb);
    EXPECT_EQ(px, 70);
    EXPECT_EQ(py, 20);
    EXPECT_EQ(sa, 5);
    EXPECT_EQ(sb, 6);
}

} // namespace
