/*
 * Checks the lookup of underground goods data, which works from built-in known rows or from a full
 * table found inside the program files. Locating the table picks the source, and the getters then
 * answer from it by goods id alone. The same expected rows and ranges are run against both
 * sources, so they must agree wherever the known rows have values. Row 100 tells the sources
 * apart, since it has values only in the program's table.
 */
#include "game/data/underground/underground_goods_table.h"

#include "support/archive_builder.h"
#include "support/map_data_builder.h"
#include "support/temp_dir.h"
#include "support/underground_goods_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One expected row. The footprint is always nine cells, three to a line, whatever the width and
// depth.
struct GoodsCase {
    u32 goods;
    u32 width, depth;
    std::vector<u8> footprint;
    u32 kind, minSize, maxSize, price, interaction, flagA, flagB;
};

// Row 38 shows the layout: 2 wide and 3 deep fills the first two cells of each line of three.
// Footprints need not fill their size: row 28 is 3 by 3 with two cells set, and row 7 is 1 by 1
// with none.
const GoodsCase kKnown[] = {
    { 0, 0, 0, { 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 0, 0, 0, 0, 0, 0, 0 },
    { 10, 3, 3, { 1, 1, 1, 1, 1, 1, 1, 1, 1 }, 4, 12, 15, 0, 0, 0, 0 },
    { 28, 3, 3, { 0, 1, 0, 0, 0, 0, 0, 1, 0 }, 4, 33, 40, 0, 0, 0, 0 },
    { 38, 2, 3, { 1, 1, 0, 1, 1, 0, 1, 1, 0 }, 1, 90, 99, 0, 45, 0, 0 },
    { 7, 1, 1, { 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 3, 8, 10, 500, 0, 0, 0 },
    { 25, 2, 1, { 1, 1, 0, 0, 0, 0, 0, 0, 0 }, 1, 9, 10, 4'500, 32, 0, 0 },
    { 46, 3, 3, { 1, 1, 1, 1, 1, 1, 1, 1, 1 }, 0, 0, 0, 0, 33, 0, 1 },
    // An id past the table reads row 0.
    { 139, 0, 0, { 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 0, 0, 0, 0, 0, 0, 0 },
    { 0xFFFFFFFF, 0, 0, { 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 0, 0, 0, 0, 0, 0, 0 },
};

void ExpectRow(const GoodsCase &c)
{
    SCOPED_TRACE(c.goods);
    EXPECT_EQ(UndergroundGoods_GetWidth(c.goods), c.width);
    EXPECT_EQ(UndergroundGoods_GetDepth(c.goods), c.depth);
    const u8 *cells = UndergroundGoods_GetFootprint(c.goods);
    EXPECT_EQ(std::vector<u8>(cells, cells + 9), c.footprint);
    EXPECT_EQ(UndergroundGoods_GetSphereKind(c.goods), c.kind);
    EXPECT_EQ(UndergroundGoods_GetMinSphereSize(c.goods), c.minSize);
    EXPECT_EQ(UndergroundGoods_GetMaxSphereSize(c.goods), c.maxSize);
    EXPECT_EQ(UndergroundGoods_GetPrice(c.goods), c.price);
    EXPECT_EQ(UndergroundGoods_GetInteractionId(c.goods), c.interaction);
    EXPECT_EQ(UndergroundGoods_GetFlagA(c.goods), c.flagA);
    EXPECT_EQ(UndergroundGoods_GetFlagB(c.goods), c.flagB);
}

// Covers runs of rows that share a value, for which full rows would be repetitive. It must hold
// for either source.
void ExpectRanges()
{
    for (u32 goods = 56; goods <= 71; goods++) {
        EXPECT_EQ(UndergroundGoods_GetFlagA(goods), 1u) << goods;
    }
    for (u32 goods = 72; goods <= 91; goods++) {
        EXPECT_EQ(UndergroundGoods_GetSphereKind(goods), 0u) << goods;
        EXPECT_EQ(UndergroundGoods_GetFlagB(goods), 1u) << goods;
    }
    for (u32 goods : { 115u, 116u, 117u }) {
        EXPECT_EQ(UndergroundGoods_GetPrice(goods), 2'000u);
    }
    for (u32 goods : { 119u, 120u, 121u }) {
        EXPECT_EQ(UndergroundGoods_GetPrice(goods), 3'000u);
    }
}

class GoodsTableTest : public testing::Test {
protected:
    // The chosen source is kept outside the fixture, so without this a table found by one test
    // would still answer in the next.
    void TearDown() override { UndergroundGoods_UseKnownRows(); }
    test::TempDir dir_;
};

TEST_F(GoodsTableTest, TheKnownRowsStandAloneWithoutAProgram)
{
    test::WriteDataFile("arm9.bin", test::BuildProgramImage(9'000, {}));
    test::WriteDataFile("arm9ovt.bin", {});
    // Only the call that locates the table is captured, so the text compared is exactly its one
    // message.
    testing::internal::CaptureStdout();
    UndergroundGoods_LocateTable();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "The underground goods table was not found in the program files; only its known rows are used.\n");
    EXPECT_EQ(UndergroundGoods_GetSource(), UNDERGROUND_GOODS_SOURCE_KNOWN_ROWS);
    for (const GoodsCase &c : kKnown) {
        ExpectRow(c);
    }
    ExpectRanges();
    // Row 100 is not among the known rows and reads as zeros.
    EXPECT_EQ(UndergroundGoods_GetWidth(100), 0u);
}

TEST_F(GoodsTableTest, ATablePlantedInTheProgramIsFoundAndRead)
{
    const std::vector<u8> table = test::BuildUndergroundGoodsTable();
    // The table is planted at an odd offset, so a search that tried only aligned positions would
    // miss it.
    test::WriteDataFile("arm9.bin", test::BuildProgramImage(20'000, { { 4'321, table } }));
    test::WriteDataFile("arm9ovt.bin", {});
    u32 matches = 0;
    const std::vector<u8> image = test::BuildProgramImage(20'000, { { 4'321, table } });
    // The search returns the offset of the table and reports separately how many places matched.
    EXPECT_EQ(UndergroundGoods_FindTable(image.data(), static_cast<u32>(image.size()), &matches), 4'321);
    EXPECT_EQ(matches, 1u);
    UndergroundGoods_LocateTable();
    EXPECT_EQ(UndergroundGoods_GetSource(), UNDERGROUND_GOODS_SOURCE_PROGRAM);
    for (const GoodsCase &c : kKnown) {
        ExpectRow(c);
    }
    ExpectRanges();
    // A row the game gives no values for comes from the program.
    EXPECT_EQ(UndergroundGoods_GetPrice(100), 1'000u);
    // The planted table gives this row a minimum size of 64 + 100 = 164.
    EXPECT_EQ(UndergroundGoods_GetMinSphereSize(100), 0x40u + 100u);
}

TEST_F(GoodsTableTest, ATableWithOneKnownRowChangedIsNotTaken)
{
    std::vector<u8> table = test::BuildUndergroundGoodsTable();
    // Rows are 28 bytes long, so this is byte 38 * 28 + 20 = 1084. Changing its 45 to 46 is enough
    // for the whole table to be refused.
    table[38 * 28 + 20] = 46; // interaction id of row 38
    // Starts at 7 so that the 0 below shows that a search without a result still writes the count.
    u32 matches = 7;
    EXPECT_EQ(UndergroundGoods_FindTable(table.data(), static_cast<u32>(table.size()), &matches), -1);
    EXPECT_EQ(matches, 0u);
    // 100 bytes end within the fourth row, too short for a table.
    EXPECT_EQ(UndergroundGoods_FindTable(table.data(), 100, &matches), -1);
    EXPECT_EQ(UndergroundGoods_FindTable(nullptr, 0, &matches), -1);
}

} // namespace
