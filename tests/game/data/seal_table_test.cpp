/*
 * Holds the seal table to known rows through its getters: each looks up one column by seal id, and
 * the tests check the borders of its runs, the extent of the flagged group and the ids outside the
 * table.
 */
#include "game/data/seal_table.h"

#include <gtest/gtest.h>

namespace {

// One expected row, with a value for each getter in the order the test calls them.
struct SealCase {
    u32 seal;
    u32 picture;
    u32 name;
    u32 effect;
    u32 flag;
    u32 price;
    u32 description;
};

// Rows at the borders of every run of the table.
constexpr SealCase kCases[] = {
    { 0, 184, 0, 37, 0, 999, 0 },
    { 1, 185, 1, 37, 0, 50, 0 },
    { 2, 186, 2, 38, 0, 50, 1 },
    { 4, 188, 4, 40, 0, 50, 3 },
    { 5, 189, 5, 41, 0, 100, 4 },
    { 6, 190, 6, 42, 0, 100, 5 },
    { 7, 192, 7, 43, 0, 50, 6 },
    { 8, 191, 8, 44, 0, 50, 7 },
    { 11, 196, 11, 47, 0, 100, 10 },
    { 12, 195, 12, 48, 0, 100, 11 },
    { 13, 197, 13, 49, 0, 100, 12 },
    { 15, 199, 15, 51, 0, 100, 14 },
    { 16, 200, 77, 52, 0, 100, 15 },
    { 17, 201, 16, 57, 0, 100, 16 },
    { 20, 204, 19, 60, 0, 100, 19 },
    { 21, 205, 20, 53, 0, 100, 20 },
    { 24, 208, 23, 56, 0, 100, 23 },
    { 25, 209, 24, 61, 0, 50, 24 },
    { 29, 214, 28, 65, 0, 50, 28 },
    { 30, 213, 29, 66, 0, 50, 29 },
    { 32, 215, 31, 68, 0, 50, 31 },
    { 33, 217, 32, 69, 0, 50, 32 },
    { 35, 219, 34, 71, 0, 100, 34 },
    { 36, 220, 35, 72, 0, 100, 35 },
    { 37, 221, 36, 73, 0, 50, 36 },
    { 49, 233, 48, 85, 0, 50, 48 },
    { 50, 234, 49, 86, 1, 0, 0 },
    { 77, 261, 76, 113, 1, 0, 0 },
    { 78, 262, 78, 114, 0, 0, 49 },
    { 80, 264, 80, 116, 0, 0, 51 },
};

// The columns do not run in step, so a single offset cannot replace the table. Seal 16 takes name
// 77, which leaves later names one behind (17 has 16, 77 has 76) until seal 78 has name 78.
// Pictures swap at 7 and 8, and effects jump from 52 to 57 at seal 17.
TEST(SealTableTest, RowsFollowTheirRuns)
{
    for (const SealCase &c : kCases) {
        SCOPED_TRACE(c.seal);
        EXPECT_EQ(SealTable_GetCharMember(c.seal), c.picture);
        EXPECT_EQ(SealTable_GetNameEntry(c.seal), c.name);
        EXPECT_EQ(SealTable_GetEffectMember(c.seal), c.effect);
        EXPECT_EQ(SealTable_GetEffectFlag(c.seal), c.flag);
        EXPECT_EQ(SealTable_GetPrice(c.seal), c.price);
        EXPECT_EQ(SealTable_GetDescriptionEntry(c.seal), c.description);
    }
}

TEST(SealTableTest, TheGroupFlagMarksSeals50To77Only)
{
    u32 flagged = 0;
    for (u32 s = 0; s < SEAL_TABLE_ROWS; s++) {
        flagged += SealTable_GetEffectFlag(s);
    }
    // 77 - 50 + 1 = 28. The sum gives only the size of the group; the rows for 49, 50, 77 and 78
    // above fix its ends.
    EXPECT_EQ(flagged, 28u);
}

TEST(SealTableTest, IdsPastTheTableReadThePlaceholder)
{
    // Taken as a byte: 256 + 5 is seal 5; 81-255 read row 0.
    EXPECT_EQ(SealTable_GetEffectMember(256 + 5), 41u);
    // 0xFFFFFFFF cut to a byte is 255, so it lands on row 0 too, with effect 37 and price 999.
    for (u32 s : { 81u, 200u, 255u, 0xFFFFFFFFu }) {
        SCOPED_TRACE(s);
        EXPECT_EQ(SealTable_GetEffectMember(s), 37u);
        EXPECT_EQ(SealTable_GetPrice(s), 999u);
    }
}

} // namespace
