/*
 * Checks the ground queries of the field: a tile's attribute and behaviour, the ground height
 * there, and whether a step onto it is blocked. The fixture builds a 2 by 2 matrix of 32-tile
 * blocks, three cells sharing one land-data member and the fourth empty, then hangs the loader,
 * height areas and matrix on the field system that the queries read. Tiles are counted across the
 * whole matrix, so 32 + 5 is column 5 of the right-hand blocks. The last test swaps in preloaded
 * operations, which answer from a flat array, and then returns to the streamed ones.
 */
#include "game/field_events/terrain_ops.h"

#include "game/field/field_map.h"
#include "game/field/field_system.h"
#include "game/field/land_data.h"
#include "game/field/map_matrix.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/land_data_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

constexpr s32 kOne = 4096;
constexpr s32 kTile = 0x10000;
// 256.0 with 12 fraction bits: 16 tiles of 16.0, half of a block's 32.
constexpr s32 kHalfBlock = 256 * kOne;

// Tiles of the block: (3, 3) cannot be entered; (4, 4) has behaviour 0x59;
// (5, 5) behaviour 0x20. The ground is 0 on the block's left half and
// 24.0 on its right half (tiles 16-31).
std::vector<u8> Block()
{
    test::LandDataParts parts;
    // Rows are 32 entries long; all three special tiles lie on the diagonal, so row and column are
    // equal.
    parts.attributes[3 * 32 + 3] = 0x8000;
    parts.attributes[4 * 32 + 4] = 0x59;
    parts.attributes[5 * 32 + 5] = 0x20;
    test::HeightSectionParts heights;
    // Plate corners are measured from the block's centre. The left plate stops at -1, a 4096th
    // below zero, so x = 0 belongs to the right plate alone.
    heights.AddFlatPlate(-kHalfBlock, -kHalfBlock, -1, kHalfBlock, 0);
    heights.AddFlatPlate(0, -kHalfBlock, kHalfBlock, kHalfBlock, 24 * kOne);
    parts.heights = heights.Build();
    return test::BuildLandData(parts);
}

class TerrainOpsTest : public testing::Test {
protected:
    test::TempDir dir;
    MapMatrix matrix {};
    FieldSystem fieldSystem {};
    LandDataLoader *loader = nullptr;
    HeightAreas *areas = nullptr;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x100000), 0);
        matrix.width = 2;
        matrix.height = 2;
        for (u16 n = 0; n < 4; ++n) {
            matrix.landDataIds[n] = 0;
        }
        matrix.landDataIds[3] = MAP_MATRIX_NO_LAND_DATA;
        // The archive must be on disk before the loader reads it. Its single member is number 0,
        // the id that cells 0 to 2 carry.
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_LAND_DATA), test::BuildArchive({ Block() }));
        loader = LandDataLoader_New(&matrix, nullptr, nullptr, LAND_DATA_MODE_FULL);
        ASSERT_NE(loader, nullptr);
        LandDataLoader_LoadInitial(loader, 40, 40); // block 3, quadrant 0: the whole matrix
        areas = HeightAreas_New(8, HEAP_ID_FIELD_MAP);
        fieldSystem.landDataLoader = loader;
        fieldSystem.heightAreas = areas;
        fieldSystem.mapMatrix = &matrix;
    }

    void TearDown() override
    {
        HeightAreas_Free(areas);
        LandDataLoader_ReleaseBlocks(loader);
        LandDataLoader_Free(loader);
    }

    // Samples the tile's centre, which keeps the query off plate and area edges: tile 5 gives 5 *
    // 0x10000 + 0x8000 = 0x58000.
    s32 Height(s32 current, s32 tileX, s32 tileZ, u8 *kind)
    {
        return TerrainOps_GetHeightStreamed(&fieldSystem, current, tileX * kTile + kTile / 2, tileZ * kTile + kTile / 2, kind);
    }
};

TEST_F(TerrainOpsTest, AttributesAndBehaviours)
{
    u16 attribute = 0;
    EXPECT_EQ(TerrainOps_GetAttributeStreamed(&fieldSystem, 32 + 5, 5, &attribute), 1);
    EXPECT_EQ(attribute, 0x20u);
    EXPECT_EQ(TerrainAttributes_GetBehavior(&fieldSystem, 32 + 5, 5), 0x20u);
    EXPECT_EQ(TerrainAttributes_GetBehavior(&fieldSystem, 32 + 3, 32 + 3), TERRAIN_BEHAVIOR_NOT_LOADED); // empty cell
    test::AssertCounter asserts;
    EXPECT_EQ(TerrainOps_GetAttributeStreamed(&fieldSystem, 70, 5, &attribute), 0); // past the matrix
    // A failed lookup still writes its output: 255 replaces the 0x20 of the first call.
    EXPECT_EQ(attribute, 255u);
}

TEST_F(TerrainOpsTest, HeightsCombinePlatesAndAreas)
{
    u8 kind = 9;
    EXPECT_EQ(Height(0, 5, 5, &kind), 0);
    EXPECT_EQ(kind, TERRAIN_HEIGHT_PLATES);
    EXPECT_EQ(Height(0, 32 + 20, 5, &kind), 24 * kOne); // the right half of block 1
    EXPECT_EQ(kind, TERRAIN_HEIGHT_PLATES);
    EXPECT_EQ(Height(0, 40, 40, &kind), 0); // block 3 is empty
    EXPECT_EQ(kind, TERRAIN_HEIGHT_NONE);

    // Covers 3 by 3 tiles from (4, 4), so (5, 5) lies inside. From 7.0 the area is 1.0 away and
    // the plates 7.0; from 1.0 the distances swap.
    HeightAreas_Set(0, 4, 4, 3, 3, 8 * kOne, areas);
    // Above the plates and nearer the current height: the area.
    EXPECT_EQ(Height(7 * kOne, 5, 5, &kind), 8 * kOne);
    EXPECT_EQ(kind, TERRAIN_HEIGHT_AREA);
    // Nearer the plates: the plates.
    EXPECT_EQ(Height(kOne, 5, 5, &kind), 0);
    EXPECT_EQ(kind, TERRAIN_HEIGHT_PLATES);
    // An area alone counts.
    HeightAreas_Set(1, 40, 40, 1, 1, 3 * kOne, areas);
    EXPECT_EQ(Height(0, 40, 40, &kind), 3 * kOne);
    EXPECT_EQ(kind, TERRAIN_HEIGHT_AREA);
}

TEST_F(TerrainOpsTest, StepsAreBlockedByHeightCollisionAndAreasOnBehaviour59)
{
    const FixedVec3 low { 0, 0, 0 };
    s8 flag = 9;
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 6, 6, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 20, 6, &flag), 1); // 24.0 higher
    EXPECT_EQ(flag, 1);
    const FixedVec3 high { 0, 24 * kOne, 0 };
    u8 byteFlag = 0;
    EXPECT_EQ(TerrainAttributes_IsStepBlocked(&fieldSystem, &high, 6, 6, &byteFlag), 1);
    // A drop is reported as -1, which reads as 255 through the unsigned byte.
    EXPECT_EQ(byteFlag, 255u);
    const FixedVec3 nearly { 0, 19 * kOne, 0 };
    // 19.0 passes where 24.0 was refused, so the limit lies between them. The flag pointer may be
    // null.
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &nearly, 6, 6, nullptr), 0); // 19.0 lower
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 3, 3, &flag), 1);       // collision
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 4, 4, &flag), 0); // 0x59 on plates
    HeightAreas_Set(0, 4, 4, 1, 1, 2 * kOne, areas);
    // Standing at the area's own height rules out a height difference, which leaves behaviour 0x59
    // as the reason for the refusal.
    const FixedVec3 raised { 0, 2 * kOne, 0 };
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &raised, 4, 4, &flag), 1); // 0x59 on an area
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 40, 40, &flag), 1);   // nothing loaded
}

TEST_F(TerrainOpsTest, PreloadedOpsReadTheCopyOnFlatGround)
{
    std::vector<u16> copy(64 * 64, 0x0011);
    copy[10 * 64 + 50] = 0x8000;
    fieldSystem.terrainAttributes = copy.data();
    const TerrainOps *ops = nullptr;
    TerrainAttributes_SelectOps(&ops, TERRAIN_OPS_PRELOADED);
    fieldSystem.terrainAttributeOps = ops;
    // Block 3 is empty in the matrix, so 0x11 has to come from the copy.
    EXPECT_EQ(TerrainAttributes_GetBehavior(&fieldSystem, 40, 40), 0x11u);
    const FixedVec3 low { 0, 0, 0 };
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 50, 10, nullptr), 1);
    // Column 51 is column 19 of block 1, where the plates stand at 24.0. The step from 0 passes
    // because these operations take the ground as flat.
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 51, 10, nullptr), 0);
    // Index 10 * 64 + 64 would fall on the open tile (0, 11), so column 64 has to be refused by
    // its range.
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 64, 10, nullptr), 1); // past the copy
    test::AssertCounter asserts;
    TerrainAttributes_SelectOps(&ops, 7);
    EXPECT_EQ(asserts.count(), 1);
    TerrainAttributes_SelectOps(&ops, TERRAIN_OPS_STREAMED);
    fieldSystem.terrainAttributeOps = ops;
    EXPECT_EQ(TerrainAttributes_GetBehavior(&fieldSystem, 32 + 5, 5), 0x20u);
}

} // namespace
