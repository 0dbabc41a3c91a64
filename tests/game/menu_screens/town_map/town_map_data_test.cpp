// The town map's tables and rules: block files read only as far as they
// hold whole records and the heap has room, the first record of a block
// deciding, the conditions of texts, the name substitutes, the marker
// kinds, the scroll clamp and the recent-position marks.
#include "game/menu_screens/town_map/town_map_data.h"

#include "game/menu_screens/town_map/town_map_args.h"
#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/town_map_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fixture creates this heap afresh for each of its tests, and Load takes its tables from it.
constexpr u32 kHeap = 17;

using Record = test::TownMapBlockRecord;

// The stated count goes in separately from the records, so a case can write a header that
// disagrees with what follows it.
std::vector<u8> BlockFile(u32 count, const std::vector<Record> &records)
{
    return test::TownMapBlockFile(records, count);
}

class TownMapDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        // A failed assertion here keeps the test body from running, so no table is loaded from a
        // heap that was not created. The size matters too: 0x20000 is 131072 bytes, which the
        // oversized file below must exceed.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x20000), 0);
    }
    void TearDown() override { Heap_Destroy(kHeap); }

    // Writes the bytes under the real file name and loads them through the ordinary path. The
    // caller owns the table and frees it before the heap is destroyed.
    TownMapBlockTable *Load(const std::vector<u8> &bytes)
    {
        test::WriteDataFile(TOWN_MAP_BLOCK_FILE, bytes);
        return TownMapBlockTable_Load(TOWN_MAP_BLOCK_FILE, kHeap);
    }

    test::TempDir dir_;
};

TEST_F(TownMapDataTest, TheRecordCountIsHeldToWholeRecordsOfTheFile)
{
    const std::vector<Record> three = { { 1, 6 }, { 2, 7 }, { 3, 8 } };
    struct Case {
        const char *name;
        u32 count;
        size_t cut; // bytes dropped from the end
        u32 expected;
    };
    // The expected count is the smaller of the stated one and the number of whole 24-byte records.
    // Three records take 72 bytes: cutting 10 leaves 62, which is two records and 14 spare bytes,
    // and cutting 67 leaves 5, which is none.
    const Case cases[] = {
        { "as stated", 3, 0, 3 },
        { "fewer stated", 2, 0, 2 },
        { "count past the file", 1000, 0, 3 },
        { "count of 0xFFFFFFFF", 0xFFFFFFFFu, 0, 3 },
        { "last record cut short", 3, 10, 2 },
        { "only a partial record", 3, 24 * 3 - 5, 0 },
        { "zero", 0, 0, 0 },
    };
    for (const Case &c : cases) {
        std::vector<u8> bytes = BlockFile(c.count, three);
        bytes.resize(bytes.size() - c.cut);
        TownMapBlockTable *table = Load(bytes);
        ASSERT_NE(table, nullptr) << c.name;
        EXPECT_EQ(table->count, c.expected) << c.name;
        for (u32 i = 0; i < table->count; i++) {
            // The index is the record's position in the file. The lookup cases further down rely
            // on it to tell which record was found.
            EXPECT_EQ(table->blocks[i].index, i) << c.name;
            EXPECT_EQ(table->blocks[i].x, three[i].x) << c.name;
        }
        TownMapBlockTable_Free(table);
    }
}

TEST_F(TownMapDataTest, AFileLargerThanTheHeapKeepsWhatFits)
{
    // 131072 / 24 is 5461, so this makes 5561 records, or 133464 bytes, more than the whole heap.
    // They are identical, so the lookup below succeeds whichever of them are kept.
    std::vector<Record> many(0x20000 / 24 + 100, Record { 4, 9 });
    // The header states the true count and the file holds that many records, so only the room in
    // the heap can lower the result.
    TownMapBlockTable *table = Load(BlockFile(static_cast<u32>(many.size()), many));
    ASSERT_NE(table, nullptr);
    EXPECT_GT(table->count, 0u);
    EXPECT_LT(table->count, many.size());
    EXPECT_NE(TownMapBlockTable_Find(table, 4, 9, 0), nullptr);
    TownMapBlockTable_Free(table);
}

TEST_F(TownMapDataTest, AMissingOrHeadlessFileGivesAnEmptyTable)
{
    // Counts from here on, before either load, because both failing loads are expected to add to
    // it.
    test::AssertCounter asserts;
    TownMapBlockTable *missing = TownMapBlockTable_Load("data/none.dat", kHeap);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->count, 0u);
    EXPECT_EQ(TownMapBlockTable_Find(missing, 1, 6, 0xF), nullptr);
    TownMapBlockTable_Free(missing);
    // Two bytes are too short for the 32-bit count, so there is no header to read.
    TownMapBlockTable *headless = Load({ 1, 0 });
    ASSERT_NE(headless, nullptr);
    EXPECT_EQ(headless->count, 0u);
    TownMapBlockTable_Free(headless);
    // One assertion for each failed load. The lookup in the empty table and the two frees add
    // none.
    EXPECT_EQ(asserts.count(), 2);
}

TEST_F(TownMapDataTest, TheFirstRecordOfABlockDecidesEvenWhenItsFeaturesDoNotMatch)
{
    Record needsBit2 { 5, 10 };
    needsBit2.features = 0x4;
    Record always { 5, 10 };
    always.textA = 3;
    Record other { 6, 10 };
    other.features = 0x3;
    TownMapBlockTable *table = Load(BlockFile(3, { needsBit2, always, other }));
    ASSERT_NE(table, nullptr);
    struct Case {
        s32 x, y;
        u32 features;
        s32 index; // -1 none
    };
    // At 5,10 only record 0 is considered: features 0x3 miss its bit 2, and the search does not go
    // on to record 1, which asks for nothing. One shared bit is enough, as 0x2 against record 2's
    // 0x3 shows.
    const Case cases[] = {
        { 5, 10, 0x0, -1 }, { 5, 10, 0x3, -1 }, { 5, 10, 0x4, 0 }, { 5, 10, 0xF, 0 },
        { 6, 10, 0x0, -1 }, { 6, 10, 0x2, 2 }, { 7, 10, 0xF, -1 },
    };
    for (const Case &c : cases) {
        const TownMapBlock *block = TownMapBlockTable_Find(table, c.x, c.y, c.features);
        EXPECT_EQ(block == nullptr ? -1 : block->index, c.index) << c.x << "," << c.y << " features " << c.features;
    }
    TownMapBlockTable_Free(table);
}

TEST_F(TownMapDataTest, AConditionalTextIsDrawnOnlyWhenItsConditionHolds)
{
    TownMapBlock block {};
    block.textA = 1;
    block.textB = 2;
    block.index = 0;
    struct Case {
        u8 condition;
        bool a, b;
    };
    // Text A goes by the low four bits and text B by the high four. In each half, a value in the
    // lower pair makes the text conditional and any bit in the upper pair satisfies it: 0x09 has
    // bit 0 set but also bit 3, so A is drawn.
    const Case cases[] = {
        { 0x00, true, true },  // not conditional
        { 0x01, false, true }, // bits 0-1 set, 2-3 clear
        { 0x03, false, true }, { 0x05, true, true }, { 0x09, true, true },
        { 0x10, true, false }, { 0x50, true, true }, { 0x11, false, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TownMapBlock_TextAllowed(&block, &c.condition, 1, 0), c.a) << int(c.condition);
        EXPECT_EQ(TownMapBlock_TextAllowed(&block, &c.condition, 1, 1), c.b) << int(c.condition);
    }
    // Records past the opener's conditions read condition 0; a missing text is never drawn.
    const u8 conditional = 0x11;
    // One condition is passed, so index 200 lies beyond it. At index 0 the byte 0x11 would refuse
    // text A; being allowed shows that it was not applied.
    block.index = 200;
    EXPECT_TRUE(TownMapBlock_TextAllowed(&block, &conditional, 1, 0));
    // With no conditions at all the text would count as unconditional, so the refusal can only
    // come from the missing text.
    block.textB = TOWN_MAP_NO_TEXT;
    EXPECT_FALSE(TownMapBlock_TextAllowed(&block, nullptr, 0, 1));
}

TEST(TownMapRulesTest, NameSubstitutesStandOnlyForMapZeroOnTheirBlocks)
{
    struct Case {
        u32 mapId;
        s32 x, y;
        u32 expected;
    };
    // A map id other than 0 comes back unchanged even on a substitute's block, as 411 does at
    // 20,12. Map 0 on a neighbouring block such as 11,18 stays 0.
    const Case cases[] = {
        { 0, 12, 15, 207 }, { 0, 11, 19, 207 }, { 0, 11, 22, 207 }, { 0, 12, 12, 207 }, { 0, 20, 12, 560 },
        { 0, 11, 18, 0 }, { 0, 13, 15, 0 }, { 5, 12, 15, 5 }, { 411, 20, 12, 411 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TownMap_NameMapId(c.mapId, c.x, c.y), c.expected) << c.mapId << " at " << c.x << "," << c.y;
    }
}

TEST(TownMapRulesTest, MarkersMatchByMapAndTheirKindsBlock)
{
    struct Case {
        u32 mapId;
        s32 x, y;
        s32 row;
    };
    // Map 411 matches wherever the cursor is, while 392 and 172 also depend on the block. Map 172
    // has two rows, told apart by y: 18 gives row 18 and 17 gives row 19.
    const Case cases[] = {
        { 411, 0, 0, 0 }, { 411, 27, 3, 0 }, { 188, 14, 14, 16 }, { 392, 9, 28, 17 }, { 392, 9, 27, -1 },
        { 172, 26, 18, 18 }, { 172, 26, 17, 19 }, { 172, 25, 18, -1 }, { 999, 3, 27, -1 }, { 0, 3, 27, -1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TownMapMarkers_FindRow(c.mapId, c.x, c.y), c.row) << c.mapId << " at " << c.x << "," << c.y;
    }
    // Row 19 is found above, so 20 is the first index past the end.
    EXPECT_EQ(TownMapMarkers_GetRow(20), nullptr);
}

TEST(TownMapRulesTest, TheGridAnswersZeroOutsideItself)
{
    // The grid is 30 by 30, stored row by row, so a block is at x + 30 * y. The second value sits
    // in the last cell, 29 + 870 = 899.
    std::vector<u16> grid(900);
    grid[3 + 30 * 27] = 411;
    grid[29 + 30 * 29] = 9;
    EXPECT_EQ(TownMapGrid_GetMapId(grid.data(), 3, 27), 411);
    EXPECT_EQ(TownMapGrid_GetMapId(grid.data(), 29, 29), 9);
    // Each side is tried one step out. Without a range check 0,30 would read index 900, just past
    // the array.
    for (auto [x, y] : { std::pair { -1, 0 }, { 0, -1 }, { 30, 0 }, { 0, 30 }, { 1000, 1000 } }) {
        EXPECT_EQ(TownMapGrid_GetMapId(grid.data(), x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(TownMapGrid_GetMapId(nullptr, 3, 27), 0);
}

TEST(TownMapRulesTest, TheBottomMapScrollIsClampedAndBlocksHaveTheirPixels)
{
    struct Case {
        s32 x, y;
        s32 rawX, rawY, layerX, layerY;
    };
    // The raw scroll is 16 * x - 104 and 16 * y - 96, then held to 8..248 across and 80..304 down.
    // Block 3,27 gives -56 and 336, which become 8 and 304; block 14,15 gives 120 and 144, which
    // stay.
    const Case cases[] = {
        { 1, 6, -88, 0, 8, 80 },
        { 3, 27, -56, 336, 8, 304 },
        { 14, 15, 120, 144, 120, 144 },
        { 28, 28, 344, 352, 248, 304 },
    };
    for (const Case &c : cases) {
        s32 rawX = 0, rawY = 0, layerX = 0, layerY = 0;
        TownMap_ScrollForBlock(c.x, c.y, &rawX, &rawY);
        TownMap_ClampScroll(rawX, rawY, &layerX, &layerY);
        EXPECT_EQ(rawX, c.rawX);
        EXPECT_EQ(rawY, c.rawY);
        EXPECT_EQ(layerX, c.layerX) << c.x << "," << c.y;
        EXPECT_EQ(layerY, c.layerY) << c.x << "," << c.y;
    }
    s32 px = 0, py = 0;
    TownMap_BlockPixel(3, 27, &px, &py);
    EXPECT_EQ(px, 46);
    EXPECT_EQ(py, 155);
}

TEST(TownMapRulesTest, RecentPositionsShareMarksSkipThePlayerAndBlinkFromTheLast)
{
    // Each stop is x, y, kind and a present flag. The kind chooses the mark's value, and that is
    // not the same number: kind 1 gives 2, kind 2 gives 3 and kind 3 gives 1.
    const TownMapTrailStop stops[5] = {
        { 4, 20, 1, 1 }, // value 2
        { 3, 27, 0, 1 }, // the player's block: no mark
        { 5, 20, 3, 1 }, // value 1
        { 4, 20, 2, 1 }, // shares the first mark, value 3
        { 9, 9, 0, 0 },  // not present: the list ends
    };
    TownMapRecentMarks trail;
    TownMapRecent_Build(&trail, stops, 5, 3, 27);
    // Four stops are present, but one is on the player's block and two share 4,20, which leaves
    // two marks. The later stop overwrites the shared mark's value, so it reads 3 and not 2.
    ASSERT_EQ(trail.count, 2u);
    EXPECT_EQ(trail.marks[0].x, 4);
    EXPECT_EQ(trail.marks[0].value, 3);
    EXPECT_EQ(trail.marks[0].index, 3);
    EXPECT_EQ(trail.marks[1].value, 1);
    EXPECT_EQ(trail.current, 1u);

    // The first run and every 26 frames after: 1, 0, then wrapping to 1.
    std::vector<u32> shown;
    for (u32 frame = 0; frame < 26 * 3; frame++) {
        if (TownMapRecent_Blink(&trail)) {
            EXPECT_EQ(frame % 26, 0u);
            shown.push_back(trail.previous);
        }
    }
    EXPECT_EQ(shown, (std::vector<u32> { 1, 0, 1 }));

    // Five different blocks away from the player, so no stop is merged or skipped and mark i
    // belongs to kind i.
    const TownMapTrailStop kinds[5] = { { 1, 7, 0, 1 }, { 1, 8, 1, 1 }, { 1, 9, 2, 1 }, { 1, 10, 3, 1 },
        { 1, 11, 4, 1 } };
    TownMapRecent_Build(&trail, kinds, 5, 3, 27);
    ASSERT_EQ(trail.count, 5u);
    const u16 values[5] = { 0, 2, 3, 1, 0 };
    for (u32 i = 0; i < 5; i++) {
        EXPECT_EQ(trail.marks[i].value, values[i]) << "kind " << i;
    }
}

TEST(TownMapRulesTest, NoRecentPositionMeansNoBlink)
{
    // Zeroed stops have a clear present flag, so the list ends at its first entry.
    const TownMapTrailStop none[5] = {};
    TownMapRecentMarks trail;
    TownMapRecent_Build(&trail, none, 5, 3, 27);
    EXPECT_EQ(trail.count, 0u);
    EXPECT_FALSE(TownMapRecent_Blink(&trail));
    // This stop is present but lies on the player's block, so the count is 0 by the other route.
    const TownMapTrailStop onPlayer[1] = { { 3, 27, 0, 1 } };
    TownMapRecent_Build(&trail, onPlayer, 1, 3, 27);
    EXPECT_EQ(trail.count, 0u);
}

} // namespace
