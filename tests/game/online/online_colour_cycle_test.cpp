/*
 * Checks the palette fade that runs through four 16-colour palettes. BuildRows has to give seven
 * rows for each of the three steps between palettes, and Step has to walk those 21 rows up and
 * back. Each test starts from its own zeroed cycle, so none depends on another.
 */
#include "game/online/online_colour_cycle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Red takes bits 0-4, green 5-9 and blue 10-14. Each part must stay within 31, or it spills into
// the next one.
u16 Rgb(u32 r, u32 g, u32 b)
{
    return static_cast<u16>(r | g << 5 | b << 10);
}

TEST(OnlineColourCycle, RowsBlendEachPaletteTowardTheNextAndKeepColourZeroBlack)
{
    u16 source[4][16] {};
    for (u32 p = 0; p < 4; p++) {
        for (u32 c = 0; c < 16; c++) {
            source[p][c] = Rgb(p * 8, 31 - p * 8, c);
        }
    }
    OnlineColourCycle cycle {};
    OnlineColourCycle_BuildRows(&cycle, source);
    for (u32 from = 0; from < 3; from++) {
        EXPECT_EQ(cycle.rows[from * 7][5], source[from][5]) << from;      // 0 sixteenths
        EXPECT_EQ(cycle.rows[from * 7 + 6][5], source[from + 1][5]) << from; // 16 sixteenths
        for (u32 step = 0; step < 7; step++) {
            EXPECT_EQ(cycle.rows[from * 7 + step][0], 0) << from << " " << step;
        }
    }
    // 9 sixteenths of the way from red 0 to red 8: 72 / 16 = 4; green 31 to 23: (31 * 7 + 23 * 9) / 16 = 26.
    EXPECT_EQ(cycle.rows[3][2], Rgb(4, 26, 2));
}

TEST(OnlineColourCycle, EverySecondStepWalksTheRowsUpAndBackDown)
{
    OnlineColourCycle cycle {};
    cycle.direction = 1;
    std::vector<u32> loaded;
    // Two steps a row make 88 frames give 44 moves: 21 rows up (0 to 20), 19 down (19 to 1), then
    // 0 to 3.
    for (u32 frame = 0; frame < 2 * 44; frame++) {
        const u16 before = cycle.row;
        OnlineColourCycle_Step(&cycle);
        if (cycle.row != before) {
            loaded.push_back(before);
        }
    }
    std::vector<u32> expected;
    for (u32 r = 0; r <= 20; r++) {
        expected.push_back(r);
    }
    for (u32 r = 19; r >= 1; r--) {
        expected.push_back(r);
    }
    expected.push_back(0);
    expected.push_back(1);
    expected.push_back(2);
    expected.push_back(3);
    ASSERT_EQ(loaded.size(), 44u);
    EXPECT_EQ(loaded, expected);
}

TEST(OnlineColourCycle, AnAbsentPaletteLeavesItOffAndStoppingTwiceIsHarmless)
{
    OnlineColourCycle cycle {};
    EXPECT_FALSE(OnlineColourCycle_Start(&cycle, 92, 4, 0, 4, 0));
    EXPECT_EQ(cycle.task, nullptr);
    OnlineColourCycle_Stop(&cycle);
    OnlineColourCycle_Stop(&cycle);
    EXPECT_EQ(cycle.task, nullptr);
}

} // namespace
