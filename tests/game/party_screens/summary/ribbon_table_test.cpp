// The ribbon table: every one of the 80 ribbon bits of a creature named
// once, the way back from a field to its row, the pictures, palettes and
// description texts with the event ribbons' slots.
#include "game/party_screens/summary/ribbon_table.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A field named by two rows would shrink the set below 80, and it would also fail the way back,
// which can return just one row for it.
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
    // A text value with 0x8000 set is a slot in the event ribbons' record and not a text entry:
    // row 25 holds slot 0, row 79 holds 0x800D for slot 13. Rows 52 and 72 hold their entries
    // directly, 125 and 145. Column 5 gives 0 even on row 40, which exists.
    const Case cases[] = {
        { 0, RIBBON_COLUMN_FIELD, 98 }, { 1, RIBBON_COLUMN_FIELD, 78 }, { 20, RIBBON_COLUMN_FIELD, 97 },
        { 21, RIBBON_COLUMN_FIELD, 99 }, { 31, RIBBON_COLUMN_FIELD, 109 }, { 32, RIBBON_COLUMN_FIELD, 25 },
        { 33, RIBBON_COLUMN_FIELD, 123 }, { 52, RIBBON_COLUMN_FIELD, 142 }, { 53, RIBBON_COLUMN_FIELD, 26 },
        { 79, RIBBON_COLUMN_FIELD, 52 }, { 80, RIBBON_COLUMN_FIELD, 0 }, { 0x100 + 33, RIBBON_COLUMN_FIELD, 123 },
        { 40, RIBBON_COLUMN_NAME, 40 }, { 40, RIBBON_COLUMN_PICTURE, 92 }, { 40, 5, 0 },
        { 0, RIBBON_COLUMN_PICTURE, 72 }, { 5, RIBBON_COLUMN_PICTURE, 73 }, { 5, RIBBON_COLUMN_PALETTE, 1 },
        { 20, RIBBON_COLUMN_PALETTE, 4 }, { 22, RIBBON_COLUMN_PICTURE, 77 }, { 33, RIBBON_COLUMN_PICTURE, 89 },
        { 52, RIBBON_COLUMN_PALETTE, 4 }, { 53, RIBBON_COLUMN_PICTURE, 93 }, { 59, RIBBON_COLUMN_PALETTE, 2 },
        { 79, RIBBON_COLUMN_PICTURE, 119 }, { 79, RIBBON_COLUMN_PALETTE, 0 }, { 78, RIBBON_COLUMN_PALETTE, 1 },
        { 25, RIBBON_COLUMN_TEXT, 0x8000 }, { 73, RIBBON_COLUMN_TEXT, 0x8007 }, { 79, RIBBON_COLUMN_TEXT, 0x800D },
        { 72, RIBBON_COLUMN_TEXT, 145 }, { 52, RIBBON_COLUMN_TEXT, 125 }, { 80, RIBBON_COLUMN_TEXT, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Ribbon_GetInfo(c.ribbon, c.column), c.expected) << c.ribbon << "/" << c.column;
    }
    EXPECT_EQ(Ribbon_FromCreatureField(25), 32);
    EXPECT_EQ(Ribbon_FromCreatureField(53), -1);
    EXPECT_EQ(Ribbon_FromCreatureField(0), -1);
}

TEST(RibbonTableTest, DescriptionsTakeEventRibbonsFromTheSavedRecord)
{
    u8 special[RIBBON_SPECIAL_RECORD_SIZE] = {};
    // Byte 0 belongs to row 25 and byte 13 to row 79, the lowest and highest slots in use; the
    // bytes between stay 0.
    special[0] = 5;
    special[13] = 40;
    struct Case {
        u32 ribbon;
        u32 entry;
    };
    // An event ribbon's entry is 146 plus its byte: row 25 gives 146 + 5 = 151, row 79 gives 146 +
    // 40 = 186, and row 26 with byte 0 gives 146. Row 80, past the table, gives 0.
    const Case cases[] = {
        { 25, 151 }, { 26, 146 }, { 79, 186 }, { 28, 178 }, { 31, 178 }, { 0, 80 }, { 20, 100 }, { 21, 101 },
        { 33, 106 }, { 53, 126 }, { 80, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Ribbon_GetDescriptionEntry(special, c.ribbon), c.entry) << c.ribbon;
    }
    // With no record the byte counts as 0, so row 25 falls back to 146 and the null pointer is not
    // read.
    EXPECT_EQ(Ribbon_GetDescriptionEntry(nullptr, 25), 146u);
}

TEST(RibbonTableTest, EventSlotsAreRows25To27And73To79WithoutBytes3To6)
{
    std::set<s32> slots;
    for (u32 ribbon = 0; ribbon < RIBBON_COUNT; ++ribbon) {
        const s32 slot = Ribbon_GetSpecialSlot(ribbon);
        // Rows 25 to 27 take slots 0 to 2 and rows 73 to 79 take 7 to 13.
        const bool event = (ribbon >= 25 && ribbon <= 27) || ribbon >= 73;
        EXPECT_EQ(slot >= 0, event) << ribbon;
        // A row without a slot answers -1, so the sign is tested before the 0x8000 mark is taken
        // off.
        if (slot >= 0) {
            slots.insert(slot - 0x8000);
        }
    }
    EXPECT_EQ(slots, (std::set<s32> { 0, 1, 2, 7, 8, 9, 10, 11, 12, 13 }));
    // The row counts by its low byte here too: 0x100 + 25 = 281 is row 25. Row 90 fits in a byte
    // but lies past row 79, so it has no slot.
    EXPECT_EQ(Ribbon_GetSpecialSlot(0x100 + 25), 0x8000);
    EXPECT_EQ(Ribbon_GetSpecialSlot(90), -1);
}

} // namespace
