#include "game/field/map/land_data_secondary.h"

#include "game/field/map/land_data.h"
#include "game/field/map/map_matrix.h"
#include "game/field/process/field_map.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "global3d/global3d.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/geometry_recorder.h"
#include "support/land_data_builder.h"
#include "support/land_layer_builder.h"
#include "support/model_file_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

constexpr u32 kMapHeapSize = 0x200000;

class SecondLoaderTest : public testing::Test {
protected:
    test::TempDir dir;
    test::LandLayers layers;
    MapMatrix upper {};
    MapMatrix lower {};
    LandDataLoader *field = nullptr;
    LandDataLoader *second = nullptr;
    u32 mapHeapBlocks = 0;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, kMapHeapSize), 0);
        mapHeapBlocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
        upper = layers.AddLayer(2, 2, 100);
        lower = layers.AddLayer(2, 2, 200);
    }

    void TearDown() override
    {
        FreeBoth();
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), mapHeapBlocks);
    }

    void WriteArchive()
    {
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_LAND_DATA), test::BuildArchive(layers.members));
    }

    // The field's loader on the upper layer, the second loader's models of
    // the lower one, 32 tiles below it.
    void OpenBoth()
    {
        WriteArchive();
        field = LandDataLoader_New(&upper, nullptr, nullptr, LAND_DATA_MODE_FULL);
        ASSERT_NE(field, nullptr);
        LandDataLoader_SetFixedWindow(field);
        LandDataLoader_SetNoProps(field);
        LandDataLoader_LoadInitial(field, 10, 10);
        second = LandDataLoader_NewSecondary(&lower, nullptr, LandDataLoader_GetArchive(field));
        ASSERT_NE(second, nullptr);
        LandDataLoader_SetFixedWindow(second);
        LandDataLoader_SetNoProps(second);
        LandDataLoader_SetOrigin(second, 0, -32, 0);
        LandDataLoader_LoadInitialModels(second, 10, 10);
    }

    void FreeBoth()
    {
        if (second != nullptr) {
            LandDataLoader_ReleaseSecondary(second);
            LandDataLoader_FreeSecondary(second);
            second = nullptr;
        }
        if (field != nullptr) {
            LandDataLoader_ReleaseBlocks(field);
            for (int i = 0; i < 5 && !LandDataLoader_IsReleased(field); ++i) {
                LandDataLoader_Update(nullptr, field);
                SysTask_RunList(SysTask_GetMainList());
            }
            LandDataLoader_Free(field);
            field = nullptr;
        }
    }

    static u32 DrawnModels(const LandDataLoader *loader)
    {
        test::GeometryRecorder recorder;
        LandDataLoader_DrawModels(loader);
        u32 lists = 0;
        for (const test::PostedCommand &c : recorder.Commands()) {
            lists += c.type == GEOMETRY_COMMAND_LIST || c.type == GEOMETRY_BEGIN ? 1 : 0;
        }
        return lists;
    }
};

TEST_F(SecondLoaderTest, LoadsOnlyTheModelsOfTheLinkedLayer)
{
    OpenBoth();
    for (u32 n = 0; n < 4; ++n) {
        const LandDataBlock *block = LandDataLoader_GetBlock(second, n);
        EXPECT_EQ(block->matrixIndex, static_cast<s32>(n));
        EXPECT_EQ(block->modelLoaded, 1u);
        EXPECT_EQ(block->heights, nullptr);
        EXPECT_NE(block->attributes[0], 200 + n); // attributes are not its business
    }
    EXPECT_EQ(second->pool.kind, 2);
    EXPECT_EQ(second->pool.heights[0], nullptr);
    const u32 drawn = DrawnModels(second);
    EXPECT_GE(drawn, 4u);
    // The last block drawn is cell 3, placed by the layer's origin.
    EXPECT_EQ(Global3D_GetBaseTranslation()->x, (256 + 512) * 4096);
    EXPECT_EQ(Global3D_GetBaseTranslation()->y, -32 * 65536);
}

TEST_F(SecondLoaderTest, HiddenModelsWaitToBeMarkedLoaded)
{
    OpenBoth();
    const u32 allFour = DrawnModels(second);
    s32 cells[4];
    LandDataLoader_ResetBlocksForTile(second, 10, 10, cells);
    EXPECT_EQ(std::vector<s32>(cells, cells + 4), (std::vector<s32> { 0, 1, 2, 3 }));
    EXPECT_EQ(DrawnModels(second), 0u);
    for (u32 n = 0; n < 4; ++n) {
        LandDataLoader_LoadModelHidden(second, n, cells[n]);
        EXPECT_EQ(LandDataLoader_GetBlockMatrixIndex(second, n), cells[n]);
    }
    EXPECT_EQ(DrawnModels(second), 0u);
    for (u32 n = 0; n < 4; ++n) {
        LandDataLoader_SetBlockLoaded(second, n, 1);
    }
    EXPECT_EQ(DrawnModels(second), allFour);
}

TEST_F(SecondLoaderTest, TakeBlocksFromKeepsTheModelsAndReadsFreshAttributesAndHeights)
{
    OpenBoth();
    u8 *models[4];
    for (u32 n = 0; n < 4; ++n) {
        models[n] = LandDataLoader_GetBlock(second, n)->model;
    }
    LandDataLoader_StopForSwap(field);
    EXPECT_EQ(LandDataLoader_GetTileAttribute(field, 0, 0), TILE_ATTRIBUTES_NONE);
    const u32 before = field->bytesRead;
    LandDataLoader_TakeBlocksFrom(&lower, nullptr, second, field, 10, 10);
    // The upper layer's matrix record now holds the lower one.
    EXPECT_EQ(std::memcmp(&upper, &lower, sizeof upper), 0);
    EXPECT_EQ(field->originY, -32);
    EXPECT_EQ(field->released, 0u);
    for (u32 n = 0; n < 4; ++n) {
        const LandDataBlock *block = LandDataLoader_GetBlock(field, n);
        EXPECT_EQ(block->model, models[n]) << n;
        EXPECT_EQ(block->modelLoaded, 1u);
        EXPECT_EQ(block->renderObject.model, LandDataLoader_GetBlock(second, n)->renderObject.model);
        EXPECT_EQ(block->attributes[0], 200 + n);
        EXPECT_EQ(block->heights->loaded, 1u);
        EXPECT_EQ(block->matrixIndex, static_cast<s32>(n));
    }
    // Headers, attributes and heights only: no model was read again.
    EXPECT_LT(field->bytesRead - before, 4 * (16 + 2048 + test::FlatHeightSection(0).size()) + 1);
    EXPECT_EQ(field->pool.kind, 2);
    EXPECT_EQ(second->pool.kind, 1);
}

TEST_F(SecondLoaderTest, CopyBlocksFromHandsTheFieldsModelsOverWithoutReading)
{
    OpenBoth();
    u8 *fieldModel = LandDataLoader_GetBlock(field, 2)->model;
    const u32 readBySecond = second->bytesRead;
    const u32 readByField = field->bytesRead;
    LandDataLoader_CopyBlocksFrom(second, field);
    EXPECT_EQ(second->bytesRead, readBySecond);
    EXPECT_EQ(field->bytesRead, readByField);
    EXPECT_EQ(std::memcmp(&lower, &upper, sizeof lower), 0);
    EXPECT_EQ(LandDataLoader_GetBlock(second, 2)->model, fieldModel);
    EXPECT_EQ(second->originY, 0);
    EXPECT_GE(DrawnModels(second), 4u);
}

// Members the field's loader refuses leave the second loader's block empty.
TEST_F(SecondLoaderTest, RefusedMembersStayEmpty)
{
    test::ModelSpec spec;
    spec.nodes = { { "land" } };
    test::ModelSpec other = spec;
    other.name = "other";
    struct Case {
        const char *name;
        test::LandDataParts parts;
    };
    std::vector<Case> cases(5);
    cases[0].name = "short attributes";
    cases[0].parts.attributeSize = 1024;
    cases[1].name = "model over the buffer";
    cases[1].parts.model.resize(LAND_DATA_MODEL_BUFFER_SIZE + 16);
    cases[2].name = "sections past the end";
    cases[2].parts.modelSize = 0x7FFFFFF0;
    cases[3].name = "two models";
    cases[3].parts.model = test::BuildModelFile({ spec, other }, nullptr).bytes;
    cases[4].name = "no model";
    cases[4].parts.model.clear();
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        layers.members[lower.landDataIds[1]] = test::BuildLandData(c.parts);
        test::AssertCounter asserts;
        testing::internal::CaptureStdout();
        OpenBoth();
        testing::internal::GetCapturedStdout();
        const LandDataBlock *block = LandDataLoader_GetBlock(second, 1);
        EXPECT_EQ(block->modelLoaded, 0u);
        EXPECT_EQ(block->matrixIndex, LAND_DATA_NO_BLOCK);
        EXPECT_EQ(LandDataLoader_GetBlock(second, 0)->modelLoaded, 1u);
        EXPECT_GE(asserts.count(), 1);
        // Taken over, the refused cell gives blocked tiles and no heights.
        testing::internal::CaptureStdout();
        LandDataLoader_TakeBlocksFrom(&lower, nullptr, second, field, 10, 10);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(LandDataLoader_GetBlock(field, 1)->attributes[0], TILE_ATTRIBUTES_NONE);
        EXPECT_EQ(LandDataLoader_GetBlock(field, 1)->heights->loaded, 0u);
        EXPECT_EQ(LandDataLoader_GetBlock(field, 0)->attributes[0], 200u);
        FreeBoth();
        upper = test::LandLayers {}.AddLayer(2, 2, 100);
    }
}

TEST_F(SecondLoaderTest, CellsOutsideTheMatrixAndNoMatrixStayEmpty)
{
    WriteArchive();
    test::AssertCounter asserts;
    second = LandDataLoader_NewSecondary(nullptr, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    LandDataLoader_LoadInitialModels(second, 10, 10);
    for (u32 n = 0; n < 4; ++n) {
        EXPECT_EQ(LandDataLoader_GetBlockMatrixIndex(second, n), LAND_DATA_NO_BLOCK);
    }
    EXPECT_EQ(DrawnModels(second), 0u);
    LandDataLoader_Reinit(second, &lower, nullptr, nullptr);
    for (const s32 m : { -1, 4, 1000 }) {
        LandDataLoader_LoadModelNow(second, 0, m);
        EXPECT_EQ(LandDataLoader_GetBlockMatrixIndex(second, 0), LAND_DATA_NO_BLOCK) << m;
    }
    LandDataLoader_LoadModelNow(second, 0, 3);
    EXPECT_EQ(LandDataLoader_GetBlockMatrixIndex(second, 0), 3);
    LandDataLoader_LoadModelNow(second, 7, 3); // no such position
    EXPECT_GE(asserts.count(), 1);
}

TEST_F(SecondLoaderTest, FreeingTheSecondLoaderLeavesTheSharedArchiveOpen)
{
    OpenBoth();
    LandDataLoader_ReleaseSecondary(second);
    LandDataLoader_FreeSecondary(second);
    second = nullptr;
    LandDataLoader_ReloadBlock(field, 3, 3);
    EXPECT_EQ(LandDataLoader_GetBlock(field, 3)->attributes[0], 103u);
    EXPECT_EQ(LandDataLoader_GetBlock(field, 3)->modelLoaded, 1u);
}

} // namespace
