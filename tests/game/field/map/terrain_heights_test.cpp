/*
 * Checks how the ground height at a point is found from a block's plates, and how rectangular
 * height areas are looked up by tile. Plate tests build a section from parts, lay it into a buffer
 * through LoadedHeights and query it with At. A query picks a strip by z, takes the plates listed
 * there that hold the point, and returns the plate height nearest to the current one. The height
 * areas are a separate table that lives in a game heap, hence their own fixture.
 */
#include "game/field/map/terrain_heights.h"

#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/display_hardware.h"
#include "support/land_data_builder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// 1.0 in 20.12 fixed point, the unit of the heights and plate coordinates here.
constexpr s32 kOne = 4096;
// Coordinates are measured from the block's centre, so a block reaches from -256.0 to 256.0 on
// both axes.
constexpr s32 kHalfBlock = 256 * kOne;

// A section laid into a buffer as the loader lays it; 1 when it loaded.
struct LoadedHeights {
    // Layout is given the address of buffer's storage along with this record, so the buffer must
    // keep its size and place while data is in use.
    HeightData data {};
    std::vector<u8> buffer = std::vector<u8>(HEIGHT_BUFFER_SIZE);

    int Load(const std::vector<u8> &section)
    {
        // Layout has to accept the section before anything is copied, since the copy takes its
        // size from counts in the section itself. Validate comes last because it checks the arrays
        // once they are in the buffer.
        if (!HeightData_Layout(section.data(), static_cast<u32>(section.size()), &data, buffer.data())) {
            return 0;
        }
        std::memcpy(buffer.data(), section.data() + HEIGHT_SECTION_HEADER_SIZE, HeightData_GetArraysSize(section.data()));
        return HeightData_Validate(&data, section.data());
    }

    // The height found, or -1 (as 20.12) when none is.
    s32 At(s32 current, s32 x, s32 z) const
    {
        s32 height = 0;
        return HeightData_GetHeight(current, x, z, &data, &height) ? height : -kOne;
    }
};

TEST(TerrainHeights, TileQuadrants)
{
    struct Case {
        u32 x, z, quadrant;
    };
    // Quadrants are 16 tiles a side and repeat every 32: bit 0 is x / 16 odd, bit 1 is z / 16 odd.
    // For (48, 47), 48 / 16 = 3 is odd and 47 / 16 = 2 is even, which gives 1.
    const Case cases[] = { { 0, 0, 0 }, { 15, 15, 0 }, { 16, 0, 1 }, { 0, 16, 2 }, { 31, 31, 3 }, { 32, 0, 0 },
        { 48, 48, 3 }, { 48, 47, 1 }, { 63, 32, 1 } };
    for (const Case &c : cases) {
        EXPECT_EQ(LandData_GetTileQuadrant(c.x + c.z * 64, 64), c.quadrant) << c.x << "," << c.z;
    }
    test::AssertCounter asserts;
    // With a width of 0 the index cannot be split into column and row, and the answer is quadrant
    // 0.
    EXPECT_EQ(LandData_GetTileQuadrant(5, 0), 0u);
}

TEST(TerrainHeights, FlatPlateAndUnloadedRecord)
{
    LoadedHeights heights;
    ASSERT_EQ(heights.Load(test::FlatHeightSection(3 * kOne)), 1);
    EXPECT_EQ(heights.At(0, 0, 0), 3 * kOne);
    EXPECT_EQ(heights.At(0, kHalfBlock, -kHalfBlock), 3 * kOne); // edges included
    EXPECT_EQ(heights.At(0, kHalfBlock + 1, 0), -kOne);
    // The arrays stay in the buffer. The loaded mark alone decides that the same query now finds
    // nothing.
    HeightData_MarkUnloaded(&heights.data);
    EXPECT_EQ(heights.At(0, 0, 0), -kOne);
}

TEST(TerrainHeights, SlopedPlateUsesRoundedFixedPoint)
{
    test::HeightSectionParts parts;
    parts.AddFlatPlate(0, 0, 64 * kOne, 64 * kOne, 0);
    // y = x / 2 + 1: -0.5 x + y - 1 = 0.
    parts.normals[0] = { -kOne / 2, kOne, 0 };
    parts.constants[0] = -kOne;
    LoadedHeights heights;
    ASSERT_EQ(heights.Load(parts.Build()), 1);
    EXPECT_EQ(heights.At(0, 10 * kOne, 5 * kOne), 6 * kOne);
    // The product -1.5 becomes -1, so y is 4096 + 1 = 4097 units.
    EXPECT_EQ(heights.At(0, 3, 0), kOne + 1); // -0.5 * 3 units rounds half up, to -1
}

TEST(TerrainHeights, SharedEdgeGivesTheNearerPlateAndTheEarlierOnATie)
{
    test::HeightSectionParts parts;
    parts.AddFlatPlate(0, 0, 16 * kOne, 16 * kOne, 2 * kOne);
    parts.AddFlatPlate(16 * kOne, 0, 32 * kOne, 16 * kOne, 6 * kOne);
    LoadedHeights heights;
    ASSERT_EQ(heights.Load(parts.Build()), 1);
    const s32 edge = 16 * kOne;
    // Both plates hold x = 16.0. From 7.0 the heights 2.0 and 6.0 are 5.0 and 1.0 away, so 6.0
    // wins. From 4.0 both are 2.0 away.
    EXPECT_EQ(heights.At(0, edge, kOne), 2 * kOne);
    EXPECT_EQ(heights.At(7 * kOne, edge, kOne), 6 * kOne);
    EXPECT_EQ(heights.At(4 * kOne, edge, kOne), 2 * kOne); // equally near: the earlier
    EXPECT_EQ(heights.At(7 * kOne, kOne, kOne), 2 * kOne); // only one plate holds it
}

TEST(TerrainHeights, AZOnAStripBoundBelongsToTheNextStrip)
{
    test::HeightSectionParts parts;
    // Both plates cover the same square, so the height returned tells which strip was used.
    parts.AddFlatPlate(0, 0, 32 * kOne, 32 * kOne, kOne);
    parts.AddFlatPlate(0, 0, 32 * kOne, 32 * kOne, 5 * kOne);
    // Strip 0 (z below 8.0) lists plate 0, strip 1 plate 1.
    parts.strips = { { 8 * kOne, 1, 0 }, { 0, 1, 1 } };
    LoadedHeights heights;
    ASSERT_EQ(heights.Load(parts.Build()), 1);
    EXPECT_EQ(heights.At(0, kOne, 8 * kOne - 1), kOne);
    EXPECT_EQ(heights.At(0, kOne, 8 * kOne), 5 * kOne);
    EXPECT_EQ(heights.At(0, kOne, -100 * kOne), -kOne); // strip 0 has no lower bound, but its plate ends at 0
}

TEST(TerrainHeights, OnlyTheFirstTenPlatesCount)
{
    test::HeightSectionParts parts;
    for (s32 i = 1; i <= 11; ++i) {
        parts.AddFlatPlate(0, 0, 8 * kOne, 8 * kOne, i * kOne);
    }
    LoadedHeights heights;
    ASSERT_EQ(heights.Load(parts.Build()), 1);
    // The eleventh plate lies exactly at the current height and would win if it were looked at.
    // The tenth is the nearest of those that count.
    EXPECT_EQ(heights.At(11 * kOne, kOne, kOne), 10 * kOne);
}

TEST(TerrainHeights, AVerticalPlateIsSkipped)
{
    test::HeightSectionParts parts;
    parts.AddFlatPlate(0, 0, 8 * kOne, 8 * kOne, kOne);
    parts.AddFlatPlate(0, 0, 8 * kOne, 8 * kOne, 4 * kOne);
    // With a y part of 0 the plane cannot be solved for y. The plate was built at the current
    // height 4.0, so getting 1.0 shows it was passed over.
    parts.normals[1] = { kOne, 0, 0 };
    LoadedHeights heights;
    ASSERT_EQ(heights.Load(parts.Build()), 1);
    EXPECT_EQ(heights.At(4 * kOne, kOne, kOne), kOne);
}

TEST(TerrainHeights, HostileSectionsAreRefused)
{
    struct Case {
        const char *what;
        void (*spoil)(test::HeightSectionParts &);
    };
    // Each entry spoils one value of a valid section with a single plate. That plate has two
    // points and one normal, so point 2 and normal 1 are the first indices out of range.
    const Case cases[] = {
        { "a plate's point past the points", [](test::HeightSectionParts &p) { p.plates[0].pointB = 2; } },
        { "a plate's normal past the normals", [](test::HeightSectionParts &p) { p.plates[0].normal = 1; } },
        { "a plate's constant past the constants", [](test::HeightSectionParts &p) { p.plates[0].constant = 9; } },
        { "a strip's run past the plate indices", [](test::HeightSectionParts &p) { p.strips[0].plateCount = 2; } },
        { "a plate index past the plates", [](test::HeightSectionParts &p) { p.plateIndices[0] = 1; } },
        { "arrays over the buffer", [](test::HeightSectionParts &p) { p.points.resize(4700); } },
    };
    for (const Case &c : cases) {
        test::HeightSectionParts parts;
        parts.AddFlatPlate(0, 0, kOne, kOne, 0);
        c.spoil(parts);
        test::AssertCounter asserts;
        LoadedHeights heights;
        EXPECT_EQ(heights.Load(parts.Build()), 0) << c.what;
        EXPECT_EQ(heights.data.loaded, 0u) << c.what;
        EXPECT_EQ(heights.At(0, 0, 0), -kOne) << c.what;
        EXPECT_GE(asserts.count(), 1) << c.what;
    }
    // Counts that run past the section's own size.
    std::vector<u8> section = test::FlatHeightSection(0);
    // The counts still describe the full arrays, which now end two bytes past the section.
    section.resize(section.size() - 2);
    test::AssertCounter asserts;
    HeightData data {};
    std::vector<u8> buffer(HEIGHT_BUFFER_SIZE);
    EXPECT_EQ(HeightData_Layout(section.data(), static_cast<u32>(section.size()), &data, buffer.data()), 0);
    EXPECT_EQ(HeightData_Layout(section.data(), 8, &data, buffer.data()), 0);
}

class HeightAreasTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
    }
};

TEST_F(HeightAreasTest, FindTakesTheFirstUsedEntryHoldingTheTile)
{
    // Taken before the table is created, so the last check shows that freeing it returns every
    // block.
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_APPLICATION);
    HeightAreas *areas = HeightAreas_New(8, HEAP_ID_APPLICATION);
    ASSERT_NE(areas, nullptr);
    u32 n = 99;
    EXPECT_EQ(HeightAreas_Find(3, 3, areas, &n), 0);
    // The arguments are entry, x, z, width, depth and height. Entry 2 covers x 2 to 4 and z 2 to
    // 3. Entry 5 covers tiles 0 to 9 both ways, so it catches what entry 2 misses, and x = 10 is
    // outside both.
    HeightAreas_Set(2, 2, 2, 3, 2, 5 * kOne, areas);
    HeightAreas_Set(5, 0, 0, 10, 10, 7 * kOne, areas);
    HeightAreas_Set(1, 4, 4, 0, 4, kOne, areas); // width 0 holds no tile
    EXPECT_EQ(HeightAreas_Find(4, 3, areas, &n), 1);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(HeightAreas_Find(5, 3, areas, &n), 1); // x past entry 2's last column
    EXPECT_EQ(n, 5u);
    // Entry 1 begins at column 4 and comes before entry 5, so it would win here if a width of 0
    // held its first column.
    EXPECT_EQ(HeightAreas_Find(4, 5, areas, &n), 1);
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(HeightAreas_Find(10, 0, areas, &n), 0);
    HeightAreas_SetHeight(2, 9 * kOne, areas);
    EXPECT_EQ(HeightAreas_GetHeight(2, areas), 9 * kOne);
    {
        test::AssertCounter asserts;
        EXPECT_EQ(HeightAreas_GetHeight(3, areas), 0); // unused
        EXPECT_EQ(HeightAreas_GetHeight(8, areas), 0);
        HeightAreas_Set(8, 0, 0, 1, 1, 0, areas);
        HeightAreas_SetHeight(8, 0, areas);
        EXPECT_EQ(HeightAreas_Find(0, 0, areas, nullptr), 0);
        // One report per call. The last Find is refused for its null result pointer, although
        // entry 5 holds tile (0, 0).
        EXPECT_EQ(asserts.count(), 5);
    }
    HeightAreas_Free(areas);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), blocks);
}

} // namespace
