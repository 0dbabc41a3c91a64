/*
 * Checks how field code learns a tile's behaviour, its height and whether a step onto it is
 * refused. One fixture streams blocks through a land-data loader and combines their ground plates
 * with height areas; the other loads the attributes of the whole matrix into one buffer at once.
 * Both write a small archive and a matrix of block ids first, then ask in tile coordinates that
 * run across the matrix, 32 tiles to a block. The step tests also fix the order of the questions:
 * height first, then the map gimmick for the player, then the tile itself.
 */
#include "game/field_events/tasks/terrain_ops.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/map/land_data.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_matrix.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/misc_data.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/land_data_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// 1.0 in fixed point with 12 fraction bits; heights and positions in these tests are multiples of
// it.
constexpr s32 kOne = 4096;
// One tile is 16.0 units wide: 0x10000 / 4096 = 16.
constexpr s32 kTile = 0x10000;
// Plates are placed from the block's centre, so a block of 32 tiles reaches 256.0 units to either
// side.
constexpr s32 kHalfBlock = 256 * kOne;

// Tiles of the block: (3, 3) cannot be entered; (4, 4) has behaviour 0x59;
// (5, 5) behaviour 0x20. The ground is 0 on the block's left half and
// 24.0 on its right half (tiles 16-31).
std::vector<u8> Block()
{
    test::LandDataParts parts;
    // Entries are indexed z * 32 + x. The top bit refuses entry and the low byte is the behaviour.
    parts.attributes[3 * 32 + 3] = 0x8000;
    parts.attributes[4 * 32 + 4] = 0x59;
    parts.attributes[5 * 32 + 5] = 0x20;
    test::HeightSectionParts heights;
    // The left plate stops at -1 and the right one starts at 0, so they share no edge. The centre
    // of tile 15 lies at 248 - 256 = -8.0, on the left; that of tile 16 at +8.0, on the right.
    heights.AddFlatPlate(-kHalfBlock, -kHalfBlock, -1, kHalfBlock, 0);
    heights.AddFlatPlate(0, -kHalfBlock, kHalfBlock, kHalfBlock, 24 * kOne);
    parts.heights = heights.Build();
    return test::BuildLandData(parts);
}

// A matrix of 2 x 2 blocks in which cells 0 to 2 share one land-data member and cell 3 has none.
// Tiles 0 to 63 are on the matrix in both directions, and the same tile pattern repeats in the
// three filled cells.
class TerrainOpsTest : public testing::Test {
protected:
    test::TempDir dir;
    MapMatrix matrix {};
    FieldSystem fieldSystem {};
    LandDataLoader *loader = nullptr;
    HeightAreas *areas = nullptr;
    SaveData *save = nullptr;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        save = test::StartSaveContainer(); // fresh heaps too
        ASSERT_NE(save, nullptr);
        SysTask_InitSystemLists();
        // Has to follow the save container, whose start renews the heaps; the loader and the areas
        // work from this heap.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x100000), 0);
        matrix.width = 2;
        matrix.height = 2;
        for (u16 n = 0; n < 4; ++n) {
            matrix.landDataIds[n] = 0;
        }
        matrix.landDataIds[3] = MAP_MATRIX_NO_LAND_DATA;
        // The archive must be on disk before the loader below reads from it.
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_LAND_DATA), test::BuildArchive({ Block() }));
        loader = LandDataLoader_New(&matrix, nullptr, nullptr, LAND_DATA_MODE_FULL);
        ASSERT_NE(loader, nullptr);
        // Tile 40 is 32 + 8: cell 1 on each axis, and the first half of that block.
        LandDataLoader_LoadInitial(loader, 40, 40); // block 3, quadrant 0: the whole matrix
        areas = HeightAreas_New(8, HEAP_ID_FIELD_MAP);
        fieldSystem.landDataLoader = loader;
        fieldSystem.heightAreas = areas;
        fieldSystem.mapMatrix = &matrix;
    }

    void TearDown() override
    {
        HeightAreas_Free(areas);
        // The loader's blocks are released while the loader still exists.
        LandDataLoader_ReleaseBlocks(loader);
        LandDataLoader_Free(loader);
    }

    s32 Height(s32 current, s32 tileX, s32 tileZ, u8 *kind)
    {
        // Asks at the centre of the tile, away from plate edges: tile 5 becomes 5 * 16 + 8 = 88.0
        // units.
        return TerrainOps_GetHeightStreamed(&fieldSystem, current, tileX * kTile + kTile / 2, tileZ * kTile + kTile / 2, kind);
    }
};

TEST_F(TerrainOpsTest, AttributesAndBehaviours)
{
    u16 attribute = 0;
    // Tile 37 is tile 5 of the second block, so this reads the (5, 5) entry of the shared member.
    EXPECT_EQ(TerrainOps_GetAttributeStreamed(&fieldSystem, 32 + 5, 5, &attribute), 1);
    EXPECT_EQ(attribute, 0x20u);
    EXPECT_EQ(TerrainAttributes_GetBehavior(&fieldSystem, 32 + 5, 5), 0x20u);
    EXPECT_EQ(TerrainAttributes_GetBehavior(&fieldSystem, 32 + 3, 32 + 3), TERRAIN_BEHAVIOR_NOT_LOADED); // empty cell
    test::AssertCounter asserts;
    // Column 70 would be in cell 2 of a matrix two cells wide. The failed read still overwrites
    // the 0x20 left from before.
    EXPECT_EQ(TerrainOps_GetAttributeStreamed(&fieldSystem, 70, 5, &attribute), 0); // past the matrix
    EXPECT_EQ(attribute, 255u);
}

TEST_F(TerrainOpsTest, HeightsCombinePlatesAndAreas)
{
    u8 kind = 9;
    EXPECT_EQ(Height(0, 5, 5, &kind), 0);
    EXPECT_EQ(kind, TERRAIN_HEIGHT_PLATES);
    // Tile 52 is tile 20 of block 1, past the step at tile 16.
    EXPECT_EQ(Height(0, 32 + 20, 5, &kind), 24 * kOne); // the right half of block 1
    EXPECT_EQ(kind, TERRAIN_HEIGHT_PLATES);
    EXPECT_EQ(Height(0, 40, 40, &kind), 0); // block 3 is empty
    EXPECT_EQ(kind, TERRAIN_HEIGHT_NONE);

    // Covers tile (5, 5), where the plates give 0. From 7.0 the area is 1 away and the plates 7;
    // from 1.0 it is the other way round.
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
    // The height of this position is what the target tile's ground is compared with; the tile
    // itself is passed separately.
    const FixedVec3 low { 0, 0, 0 };
    // Starts at a value no result uses, so the 0 below shows that a free step writes the flag too.
    s8 flag = 9;
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 6, 6, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 20, 6, &flag), 1); // 24.0 higher
    EXPECT_EQ(flag, 1);
    const FixedVec3 high { 0, 24 * kOne, 0 };
    u8 byteFlag = 0;
    EXPECT_EQ(TerrainAttributes_IsStepBlocked(&fieldSystem, &high, 6, 6, &byteFlag), 1);
    // The same -1 for ground that is too low, seen through an unsigned byte.
    EXPECT_EQ(byteFlag, 255u);
    const FixedVec3 nearly { 0, 19 * kOne, 0 };
    // The flag pointer may be null when the caller wants the answer alone.
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &nearly, 6, 6, nullptr), 0); // 19.0 lower
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 3, 3, &flag), 1);       // collision
    // Refused with flag 0: the flag reports a height difference, so callers can tell it from a
    // tile that cannot be entered.
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 4, 4, &flag), 0); // 0x59 on plates
    HeightAreas_Set(0, 4, 4, 1, 1, 2 * kOne, areas);
    // Standing at the area's own height makes the area the nearer ground and the difference zero,
    // which leaves behaviour 0x59 as the reason for the refusal.
    const FixedVec3 raised { 0, 2 * kOne, 0 };
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &raised, 4, 4, &flag), 1); // 0x59 on an area
    // The empty cell's block is held with every tile refused.
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 40, 40, &flag), 1);
    EXPECT_EQ(TerrainAttributes_GetBehavior(&fieldSystem, 40, 40), TERRAIN_BEHAVIOR_NOT_LOADED);
    // A tile of no loaded block is not blocked and has no behaviour.
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 200, 3, &flag), 0);
    EXPECT_FALSE(TerrainAttributes_IsBlocked(&fieldSystem, 200, 3));
    EXPECT_EQ(TerrainAttributes_GetBehavior(&fieldSystem, 200, 3), TERRAIN_BEHAVIOR_NOT_LOADED);
    EXPECT_EQ(TerrainAttributes_GetBehavior(&fieldSystem, -1, 3), TERRAIN_BEHAVIOR_NOT_LOADED);
}

TEST_F(TerrainOpsTest, TheNearerOfPlatesAndAreaWinsOnlyWhenTheAreaIsHigher)
{
    // Plates 24, area 40 at tile (50, 5): both 16 apart as in plates 10, area 30.
    HeightAreas_Set(0, 50, 5, 1, 1, 40 * kOne, areas);
    u8 kind = 0;
    // Area 40, plates 24: at 33 the area is nearer (7 against 9).
    EXPECT_EQ(Height(33 * kOne, 50, 5, &kind), 40 * kOne);
    EXPECT_EQ(kind, TERRAIN_HEIGHT_AREA);
    // At 32 both are 8 away: the plates.
    EXPECT_EQ(Height(32 * kOne, 50, 5, &kind), 24 * kOne);
    EXPECT_EQ(kind, TERRAIN_HEIGHT_PLATES);
    // Plates not below the area: the plates, however near the area is.
    HeightAreas_Set(0, 50, 5, 1, 1, 24 * kOne, areas);
    // With equal heights the kind is what tells the two sources apart.
    EXPECT_EQ(Height(24 * kOne, 50, 5, &kind), 24 * kOne);
    EXPECT_EQ(kind, TERRAIN_HEIGHT_PLATES);
}

TEST_F(TerrainOpsTest, TheStepLimitIsTwentyUnitsEitherWay)
{
    // The right half of block 1 is 24.0 high; stand 20.0 and 19.99 below it.
    const FixedVec3 twenty { 0, 4 * kOne, 0 };
    // 41 / 4096 is about 0.01, so the ground is 19.99 higher and the step just passes, while
    // exactly 20.0 is refused.
    const FixedVec3 nearly { 0, 4 * kOne + 41, 0 };
    s8 delta = 0;
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &twenty, 50, 6, &delta), 1);
    EXPECT_EQ(delta, 1);
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &nearly, 50, 6, &delta), 0);
    EXPECT_EQ(delta, 0);
    // The limit from the other side: 44.0 down to 24.0 is again 20.0, now reported as -1.
    const FixedVec3 above { 0, 44 * kOne, 0 };
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &above, 50, 6, &delta), 1);
    EXPECT_EQ(delta, -1);
    // Tiles far past the fixed-point range read nothing and stay in range.
    const FixedVec3 low { 0, 0, 0 };
    // 70000 * 0x10000 does not fit in 32 bits; a signed position ends at tile 32767.
    EXPECT_EQ(FieldSystem_IsTerrainBlocked(&fieldSystem, &low, 70000, -70000, &delta), 0);
    EXPECT_EQ(delta, 0);
}

// The hook is a plain function without a context argument, so it counts its calls here.
int sGimmickCalls = 0;

// Decides tile (6, 6) free and (7, 6) blocked; leaves other tiles alone
// even though it writes the answer.
int GimmickCollision(FieldSystem *, s32 x, s32 z, s32, int *blocked)
{
    ++sGimmickCalls;
    *blocked = x == 7 ? 1 : 0;
    // The return value says whether the hook decided; the answer counts only then. For (3, 3) it
    // writes 0 but returns 0, and the tile's collision bit still refuses the step.
    return (x == 6 || x == 7) && z == 6 ? 1 : 0;
}

TEST_F(TerrainOpsTest, ThePlayerAsksTheGimmickAfterTheHeightAndBeforeTheTile)
{
    // The gimmick kind is kept in the save, so the field system needs it before the player's check
    // can find the hooks.
    fieldSystem.saveData = save;
    Location location { 1, -1, 0, 0, 0 };
    fieldSystem.location = &location;
    const MapGimmickHooks hooks = { nullptr, nullptr, GimmickCollision };
    MapGimmick_SetHooks(3, &hooks);
    // The kind set in the save must match the number the hooks were registered under, here 3.
    MapGimmickState_InitKind(SaveData_GetMapGimmickState(save), 3);
    MapObject object {};
    object.position = { 0, 0, 0 };
    s8 delta = 5;
    // Tile (3, 3) has the collision bit; the gimmick leaves it to the tile.
    EXPECT_TRUE(FieldSystem_IsPlayerMoveBlocked(&fieldSystem, &object, 3, 3, &delta));
    EXPECT_EQ(delta, 0);
    EXPECT_TRUE(FieldSystem_IsObjectMoveBlocked(&fieldSystem, &object, 3, 3, &delta));
    // The gimmick decides (6, 6) and (7, 6); other objects never ask it.
    sGimmickCalls = 0;
    EXPECT_FALSE(FieldSystem_IsPlayerMoveBlocked(&fieldSystem, &object, 6, 6, &delta));
    EXPECT_TRUE(FieldSystem_IsPlayerMoveBlocked(&fieldSystem, &object, 7, 6, &delta));
    EXPECT_FALSE(FieldSystem_IsObjectMoveBlocked(&fieldSystem, &object, 7, 6, &delta));
    EXPECT_EQ(sGimmickCalls, 2);
    // A height delta refuses first, without asking.
    EXPECT_TRUE(FieldSystem_IsPlayerMoveBlocked(&fieldSystem, &object, 20, 6, &delta));
    EXPECT_EQ(delta, 1);
    EXPECT_EQ(sGimmickCalls, 2);
    u8 kind = 0;
    // The same difference without the blocking decision, along with the source of the height.
    EXPECT_EQ(FieldSystem_GetStepHeightDelta(&fieldSystem, &object, 20, 6, &kind), 1);
    EXPECT_EQ(kind, TERRAIN_HEIGHT_PLATES);
    // The registration belongs to no fixture object, so it is taken back here. The checks above do
    // not end the test on failure, so this line is still reached.
    MapGimmick_SetHooks(3, nullptr);
}

// Land-data members: n gives each tile the behaviour n and tile (1, 2) of
// the block behaviour 0x40 + n with the collision bit.
std::vector<u8> Member(u16 n)
{
    test::LandDataParts parts;
    for (u16 &a : parts.attributes) {
        a = n;
    }
    // Gives each member one tile that refuses entry and names its block: member 1 holds 0x8041
    // there, behaviour 0x41.
    parts.attributes[2 * 32 + 1] = static_cast<u16>(0x8040 + n);
    return test::BuildLandData(parts);
}

// Works without a land-data loader: the matrix and the archive are enough for the preloaded reads.
// Each test writes both before it calls TerrainAttributes_LoadAll.
class PreloadedTerrainTest : public testing::Test {
protected:
    test::TempDir dir;
    MapMatrix matrix {};
    FieldSystem fieldSystem {};
    const TerrainOps *ops = nullptr;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, 0x20000), 0);
        fieldSystem.mapMatrix = &matrix;
        // The TerrainAttributes calls go through the table chosen here, so it has to be set before
        // the first load or read.
        TerrainAttributes_SelectOps(&ops, TERRAIN_OPS_PRELOADED);
        fieldSystem.terrainAttributeOps = ops;
    }

    void TearDown() override
    {
        // Also runs after a test that has freed the buffer itself; freeing with none held does
        // nothing.
        TerrainAttributes_FreeAll(&fieldSystem);
    }

    void WriteMembers(u16 count, std::vector<u8> shortMember = {})
    {
        std::vector<std::vector<u8>> members;
        for (u16 n = 0; n < count; ++n) {
            members.push_back(Member(n));
        }
        if (!shortMember.empty()) {
            // Placed after the full members, so its id equals count.
            members.push_back(shortMember);
        }
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_LAND_DATA), test::BuildArchive(members));
    }

    void SetMatrix(u8 width, u8 height, std::vector<u16> ids)
    {
        matrix.width = width;
        matrix.height = height;
        for (size_t n = 0; n < ids.size(); ++n) {
            // Ids go row by row, cell = z * width + x. Entries beyond the list keep their old
            // values.
            matrix.landDataIds[n] = ids[n];
        }
    }

    u32 Behaviour(s32 x, s32 z)
    {
        return TerrainAttributes_GetBehavior(&fieldSystem, x, z);
    }
};

TEST_F(PreloadedTerrainTest, EachCellReadsItsSlotOfDistinctBlocks)
{
    WriteMembers(4);
    // Ids 3, 1, 3, 2 in a 2 x 2 matrix: slots 0, 1, 0, 2.
    SetMatrix(2, 2, { 3, 1, 3, 2 });
    const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_FIELD);
    TerrainAttributes_LoadAll(&fieldSystem, 1); // the count the mode expects is not a limit
    ASSERT_NE(fieldSystem.terrainAttributes, nullptr);
    // At least, not exactly, since the heap may take bytes of its own for the block.
    EXPECT_EQ(freeBefore - Heap_GetFreeSize(HEAP_ID_FIELD) >= TERRAIN_PRELOADED_SIZE, true);
    const auto *bytes = static_cast<const u8 *>(fieldSystem.terrainAttributes);
    // The buffer begins with one slot number per cell. Slots are given out in order of first use,
    // so both cells with id 3 share slot 0.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 2);
    // Tile (33, 2): cell byte 1 (block id 1), entry 2 x 32 + 1 of its slot.
    u16 attribute = 0;
    EXPECT_EQ(TerrainOps_GetAttributePreloaded(&fieldSystem, 33, 2, &attribute), 1);
    EXPECT_EQ(attribute, 0x8041);
    EXPECT_TRUE(TerrainAttributes_IsBlocked(&fieldSystem, 33, 2));
    EXPECT_EQ(Behaviour(33, 2), 0x41u);
    EXPECT_EQ(Behaviour(34, 2), 1u);
    // Row 40 is in the second row of cells: 1 * 2 + 0 = cell 2.
    EXPECT_EQ(Behaviour(5, 40), 3u);  // cell 2: block 3 again
    EXPECT_EQ(Behaviour(63, 63), 2u); // cell 3
    EXPECT_FALSE(TerrainAttributes_IsBlocked(&fieldSystem, 5, 5));
    // A second load keeps the buffer; the free returns it.
    void *first = fieldSystem.terrainAttributes;
    TerrainAttributes_LoadAll(&fieldSystem, 1);
    EXPECT_EQ(fieldSystem.terrainAttributes, first);
    TerrainAttributes_FreeAll(&fieldSystem);
    EXPECT_EQ(fieldSystem.terrainAttributes, nullptr);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), freeBefore);
    TerrainAttributes_FreeAll(&fieldSystem);
}

TEST_F(PreloadedTerrainTest, TilesOffTheMatrixAreNotRead)
{
    WriteMembers(1);
    SetMatrix(2, 1, { 0, 0 });
    TerrainAttributes_LoadAll(&fieldSystem, 1);
    u16 attribute = 0;
    // The matrix covers x 0 to 63 and z 0 to 31. The first four tiles lie one step past each edge,
    // the last far outside.
    for (const auto &[x, z] : std::vector<std::pair<s32, s32>> { { -1, 0 }, { 0, -1 }, { 64, 0 }, { 0, 32 }, { 5000, 5000 } }) {
        EXPECT_EQ(TerrainOps_GetAttributePreloaded(&fieldSystem, x, z, &attribute), 0) << x << "," << z;
        EXPECT_EQ(attribute, 255u);
        EXPECT_EQ(Behaviour(x, z), TERRAIN_BEHAVIOR_NOT_LOADED);
        // An unread tile counts as free: its 255 lacks the collision bit 0x8000.
        EXPECT_FALSE(TerrainAttributes_IsBlocked(&fieldSystem, x, z));
    }
    EXPECT_EQ(Behaviour(63, 31), 0u);
}

TEST_F(PreloadedTerrainTest, HostileMatricesAndMembersReadAsNotReadWithOneMessage)
{
    // Each case pairs a tile that cannot be read with one that still must be, so a bad cell may
    // not spoil its neighbours.
    struct Case {
        const char *name;
        u8 width;
        u8 height;
        std::vector<u16> ids;
        bool shortMember;
        s32 unreadX;
        s32 unreadZ;
        s32 readX;
        s32 readZ;
        u32 readBehaviour;
    };
    // Ids 0 to 16 need one slot more than the sixteen available; cell 15 still reads and cell 16
    // does not.
    std::vector<u16> seventeen;
    for (u16 n = 0; n < 17; ++n) {
        seventeen.push_back(n);
    }
    std::vector<u16> wide(30 * 8, 0); // 240 cells: the last 14 have no slot byte
    // Differs from the other cells, so a read of cell 239 would show up as behaviour 1. It is 7 *
    // 30 + 29, and cell 225, the last with a slot byte, is 7 * 30 + 15.
    wide[239] = 1;
    const Case cases[] = {
        { "seventeen blocks", 17, 1, seventeen, false, 16 * 32, 0, 15 * 32, 0, 15 },
        { "cells past 226", 30, 8, wide, false, 29 * 32, 7 * 32, 15 * 32, 7 * 32, 0 }, // cells 239 and 225
        { "short member", 2, 1, { 0, 17 }, true, 32, 0, 0, 0, 0 },
        { "member past the archive", 2, 1, { 0, 40 }, false, 32, 0, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        // A load keeps a buffer that is already there, so without this the next case would be
        // judged on the previous one's data.
        TerrainAttributes_FreeAll(&fieldSystem);
        std::vector<u8> shortMember = test::BuildLandData({});
        shortMember.resize(2063);
        // Members 0 to 16 are full, which makes the short one number 17, the id its case uses.
        WriteMembers(17, c.shortMember ? shortMember : std::vector<u8> {});
        // Clears ids left by a longer list, since SetMatrix writes no more than it is given.
        matrix = {};
        SetMatrix(c.width, c.height, c.ids);
        test::AssertCounter asserts;
        TerrainAttributes_LoadAll(&fieldSystem, 16);
        EXPECT_EQ(asserts.count(), 1) << c.name;
        EXPECT_EQ(Behaviour(c.unreadX, c.unreadZ), TERRAIN_BEHAVIOR_NOT_LOADED) << c.name;
        // The offset (1, 2) picks the tile that carries the collision bit in the numbered members;
        // it must not block when its block was not read.
        EXPECT_FALSE(TerrainAttributes_IsBlocked(&fieldSystem, c.unreadX + 1, c.unreadZ + 2)) << c.name;
        EXPECT_EQ(Behaviour(c.readX, c.readZ), c.readBehaviour) << c.name;
    }
}

TEST_F(PreloadedTerrainTest, NoLandDataCellsAndAnEmptyMatrixReadNothing)
{
    WriteMembers(1);
    SetMatrix(2, 1, { MAP_MATRIX_NO_LAND_DATA, 0 });
    test::AssertCounter asserts;
    TerrainAttributes_LoadAll(&fieldSystem, 1);
    // A cell marked as having no land data is a normal case and raises no message.
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(Behaviour(3, 3), TERRAIN_BEHAVIOR_NOT_LOADED);
    EXPECT_EQ(Behaviour(35, 3), 0u);
    // Frees the first buffer, which the second load would otherwise keep and go on reading.
    TerrainAttributes_FreeAll(&fieldSystem);
    fieldSystem.mapMatrix = nullptr;
    TerrainAttributes_LoadAll(&fieldSystem, 1);
    EXPECT_EQ(Behaviour(0, 0), TERRAIN_BEHAVIOR_NOT_LOADED);
}

// Uses the streaming fixture because the preloaded height still asks the loader whether it holds
// the tile.
TEST_F(TerrainOpsTest, PreloadedHeightIsFlatAndFoundWhereTheLoaderHoldsTheTile)
{
    const TerrainOps *ops = nullptr;
    TerrainAttributes_SelectOps(&ops, TERRAIN_OPS_PRELOADED);
    fieldSystem.terrainAttributeOps = ops;
    u8 kind = 9;
    // The answer is 0 although the current height passed in is 5.0: the ground is flat in this
    // mode.
    EXPECT_EQ(TerrainAttributes_GetHeight(&fieldSystem, 5 * kOne, 5 * kTile, 5 * kTile, &kind), 0);
    EXPECT_EQ(kind, TERRAIN_HEIGHT_PLATES);
    test::AssertCounter quiet;
    // Each position leaves the matrix on one axis and one side; all four are answered without a
    // message.
    for (const auto &[x, z] : std::vector<std::pair<s32, s32>> { { 100, 5 }, { 5, 100 }, { -3, 5 }, { 5, -3 } }) {
        EXPECT_EQ(TerrainAttributes_GetHeight(&fieldSystem, 0, x * kTile, z * kTile, &kind), 0);
        EXPECT_EQ(kind, TERRAIN_HEIGHT_NONE) << x << "," << z;
    }
    EXPECT_EQ(quiet.count(), 0);
    // With no loader no tile counts as held, even one that was found a moment ago.
    fieldSystem.landDataLoader = nullptr;
    EXPECT_EQ(TerrainAttributes_GetHeight(&fieldSystem, 0, 5 * kTile, 5 * kTile, &kind), 0);
    EXPECT_EQ(kind, TERRAIN_HEIGHT_NONE);
    // The streamed read at the end needs the loader again.
    fieldSystem.landDataLoader = loader;
    test::AssertCounter asserts;
    // An unknown mode number is reported once; a known one is selected before the table is used
    // again.
    TerrainAttributes_SelectOps(&ops, 7);
    EXPECT_EQ(asserts.count(), 1);
    TerrainAttributes_SelectOps(&ops, TERRAIN_OPS_STREAMED);
    fieldSystem.terrainAttributeOps = ops;
    EXPECT_EQ(TerrainAttributes_GetBehavior(&fieldSystem, 32 + 5, 5), 0x20u);
}

} // namespace
