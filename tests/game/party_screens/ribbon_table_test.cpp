// The ribbon table's field column: every one of the 80 ribbon bits of a
// creature named once, and the way back from a field to its row.
#include "game/party_screens/ribbon_table.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Two checks together prove the mapping complete. The runs 25 to 52, 78 to 109 and 123 to 142 hold
// 28 + 32 + 20 = 80 fields, so 80 distinct fields inside them leave no gap and no double.
TEST(RibbonTableTest, FieldsCoverTheEightyRibbonBitsOnce)
{
    std::set<u32> fields;
    for (u32 ribbon = 0; ribbon < RIBBON_COUNT; ++ribbon) {
        const u32 field = Ribbon_GetInfo(ribbon, RIBBON_COLUMN_FIELD);
        const bool inRun =
            (field >= 25 && field <= 52) || (field >= 78 && field <= 109) || (field >= 123 && field <= 142);
        EXPECT_TRUE(inRun) << "ribbon " << ribbon << " field " << field;
        fields.insert(field);
        EXPECT_EQ(Ribbon_FromCreatureField(field), static_cast<s32>(ribbon));
    }
    EXPECT_EQ(fields.size(), RIBBON_COUNT);
}

TEST(RibbonTableTest, KnownRowsAndRowsPastTheTable)
{
    struct Case {
        u32 ribbon;
        u32 column;
        u32 expected;
    };
    // Row 80 is the first past the table and gives 0, yet 0x100 + 33 = 289 gives row 33's field:
    // the row counts by its low byte.
    const Case cases[] = {
        { 0, RIBBON_COLUMN_FIELD, 98 }, { 1, RIBBON_COLUMN_FIELD, 78 }, { 20, RIBBON_COLUMN_FIELD, 97 },
        { 21, RIBBON_COLUMN_FIELD, 99 }, { 31, RIBBON_COLUMN_FIELD, 109 }, { 32, RIBBON_COLUMN_FIELD, 25 },
        { 33, RIBBON_COLUMN_FIELD, 123 }, { 52, RIBBON_COLUMN_FIELD, 142 }, { 53, RIBBON_COLUMN_FIELD, 26 },
        { 79, RIBBON_COLUMN_FIELD, 52 }, { 80, RIBBON_COLUMN_FIELD, 0 }, { 0x100 + 33, RIBBON_COLUMN_FIELD, 123 },
        { 40, RIBBON_COLUMN_NAME, 40 }, { 40, 1, 0 }, { 40, 5, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Ribbon_GetInfo(c.ribbon, c.column), c.expected) << c.ribbon << "/" << c.column;
    }
    EXPECT_EQ(Ribbon_FromCreatureField(25), 32);
    // Field 53 follows the first run's end at 52, and 0 is what a row past the table answers, so
    // neither may lead back to a row.
    EXPECT_EQ(Ribbon_FromCreatureField(53), -1);
    EXPECT_EQ(Ribbon_FromCreatureField(0), -1);
}

} // namespace
