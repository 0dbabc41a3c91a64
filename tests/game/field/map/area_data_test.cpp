/*
 * Loads one area from a data tree built in memory and checks which building models, textures, edge
 * colours and material-shape pairs come out of it, for good and for damaged data. Each test
 * changes the fixture's tree first and then calls Load, which writes the tree out and reads it
 * back through AreaData_New and AreaData_Load; a change made after Load would not reach the area.
 * Unload frees the area and compares the heap's block count with the one taken before the load, so
 * leaks show too. The area answers with building 0 for an id it has not loaded.
 */
#include "game/graphics/scene3d/model3d.h"
#include "game/field/map/area_data.h"

#include "game/field/map/building_animation.h"
#include "game/field/map/map_props.h"
#include "game/graphics/scene3d/tex_pattern.h"
#include "game/graphics/scene3d/texture_resource.h"
#include "model_file/model_file.h"
#include "reg/reg_display.h"
#include "reg/reg_geometry.h"
#include "support/area_fixture.h"
#include "support/assert_counter.h"
#include "support/building_builder.h"
#include "support/model_file_fixture.h"
#include "support/tex_pattern_fixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class AreaDataTest : public testing::Test {
protected:
    test::AreaFixture area;
    AreaData *data = nullptr;
    BuildingAnimationSet *animations = nullptr;
    // Block count of the map heap with the animation set already made but no area yet, so Unload
    // must compare before it frees the set.
    u32 blocks = 0;

    void SetUp() override
    {
        area.Open();
        DefaultTree();
    }

    // Building list 1 names 1 and 66, and building 0 is given a model though no list names it. The
    // model archive has 67 members so that 66 is its last, and the ones between are empty.
    void DefaultTree()
    {
        area.tree = test::HomeFieldDataTree();
        // Area 0 uses building set 1: the house (1) and the door building (66).
        area.tree.areas = { test::BuildAreaRecord(1, 0, 1) };
        area.tree.buildingLists = { test::BuildBuildingList({}), test::BuildBuildingList({ 1, 66 }) };
        area.tree.buildingModels.assign(67, {});
        area.tree.buildingModels[0] = test::PlainBlockModelFile();
        area.tree.buildingModels[1] = test::HouseModelFile();
        area.tree.buildingModels[66] = test::DoorBuildingModelFile();
        area.tree.buildingTextureSets.assign(2, test::CheckerTextureFile("wall", 0x6318, 0x4A52));
        // Each entry is a pair count and a first pair: building 0 has none, building 1 has three
        // starting at pair 0.
        area.tree.matShapeTable = test::BuildMatShapeTable({ { 0, 0 }, { 3, 0 } }, test::kHousePairs);
    }

    void TearDown() override
    {
        Unload();
        area.Close();
    }

    void Load()
    {
        area.Write();
        animations = BuildingAnimationSet_New(HEAP_ID_FIELD_MAP);
        blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
        data = AreaData_New(0, animations);
        ASSERT_NE(data, nullptr);
        AreaData_Load(data);
    }

    void Unload()
    {
        // AreaData_Free sets the pointer to null, so TearDown can call this again after a test has
        // already unloaded.
        if (data != nullptr) {
            AreaData_Free(&data);
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks);
        }
        if (animations != nullptr) {
            BuildingAnimationSet_Free(animations);
            animations = nullptr;
        }
    }
};

TEST_F(AreaDataTest, AnEmptyListStillLoadsBuildingZeroWithItsOwnTextures)
{
    // Area 0 now uses building list 0, which is empty. Texture set 0 does exist in the tree, so
    // the null building textures below come from the empty list and not from an absent file.
    area.tree.areas = { test::BuildAreaRecord(0, 0, 1) };
    area.tree.buildingModels[0] = test::FaceModelFile(4096).bytes;
    test::AssertCounter asserts;
    Load();
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(AreaData_GetBuildingTextures(data), nullptr);
    EXPECT_EQ(data->buildingTextureFile, nullptr);
    EXPECT_NE(AreaData_GetMapTextures(data), nullptr);
    ASSERT_NE(data->buildingModels[0], nullptr);
    const TextureBlock *own = ModelFile_GetTextureBlock(data->buildingModels[0]);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->texKey, 0u) << "building 0's own textures are uploaded";
    EXPECT_EQ(AreaData_GetBuildingId(data, 0), 0u);
    EXPECT_EQ(AreaData_GetBuildingModel(1, data), &data->buildingModels[0]);
}

TEST_F(AreaDataTest, ListedBuildingsLoadAndAnyOtherIdGivesBuildingZero)
{
    test::AssertCounter asserts;
    Load();
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_NE(data->buildingModels[1], nullptr);
    EXPECT_NE(data->buildingModels[66], nullptr);
    EXPECT_NE(data->buildingModels[0], nullptr) << "building 0 is loaded though not listed";
    EXPECT_TRUE(AreaData_IsBuildingLoaded(data, 66));
    EXPECT_FALSE(AreaData_IsBuildingLoaded(data, 2));
    EXPECT_FALSE(AreaData_IsBuildingLoaded(data, 900));
    EXPECT_EQ(AreaData_GetBuildingModel(66, data), &data->buildingModels[66]);
    EXPECT_EQ(AreaData_GetBuildingModel(2, data), &data->buildingModels[0]);
    EXPECT_EQ(AreaData_GetBuildingModel(900, data), &data->buildingModels[0]);
    // Index 0 gives the count and the ids follow from 1, so the list { 1, 66 } reads as 2, 1, 66;
    // index 3 is past the count and gives 0.
    EXPECT_EQ((std::vector<u16> { AreaData_GetBuildingId(data, 0), AreaData_GetBuildingId(data, 1),
                  AreaData_GetBuildingId(data, 2), AreaData_GetBuildingId(data, 3) }),
        (std::vector<u16> { 2, 1, 66, 0 }));
    ASSERT_NE(AreaData_GetBuildingTextures(data), nullptr);
    EXPECT_NE(AreaData_GetBuildingTextures(data)->texKey, 0u);
    EXPECT_EQ(MatShapeTable_GetPairCount(1, AreaData_GetMatShapeTable(data)), 3u);
}

TEST_F(AreaDataTest, EdgeColoursFollowTheLightKind)
{
    for (u16 kind : { 0, 1, 2, 3 }) {
        area.tree.areas = { test::BuildAreaRecord(1, 0, kind) };
        Load();
        EXPECT_EQ(AreaData_UsesAreaLight(data), kind == 0 || kind == 3);
        EXPECT_NE(DisplayRegisters.disp3dcnt & DISP3DCNT_EDGE_MARKING, 0) << kind;
        // Only the first of the eight edge colours depends on the light kind: kinds 0 and 3 set it
        // to 0x1084 like the rest, kinds 1 and 2 set it to 0.
        EXPECT_EQ(GeometryRegisters.edge_color[0], (kind == 0 || kind == 3) ? 0x1084 : 0) << kind;
        for (u32 i = 1; i < 8; ++i) {
            EXPECT_EQ(GeometryRegisters.edge_color[i], 0x1084) << kind;
        }
        Unload();
    }
}

TEST_F(AreaDataTest, TextureFilesKeepOnlyTheirHeadersOnceUploaded)
{
    Load();
    const u32 mapSize = static_cast<u32>(area.tree.mapTextureSets[0].size());
    const u32 buildingSize = static_cast<u32>(area.tree.buildingTextureSets[1].size());
    // The loaded block must be smaller than the file, as the uploaded part is given back, yet hold
    // at least the trimmed size; for the building set fewer than 8 bytes may be left over it.
    EXPECT_LT(Heap_GetBlockSize(data->mapTextureFile), mapSize);
    EXPECT_GE(Heap_GetBlockSize(data->mapTextureFile), TextureResource_GetTrimmedSize(data->mapTextureFile));
    EXPECT_LT(Heap_GetBlockSize(data->buildingTextureFile), buildingSize);
    EXPECT_LT(Heap_GetBlockSize(data->buildingTextureFile), TextureResource_GetTrimmedSize(data->buildingTextureFile) + 8);
    // The names stay readable: the land and the texture animations look them up.
    const ResourceName ground = ResourceName_Make("ground");
    EXPECT_NE(TextureBlock_FindTexture(AreaData_GetMapTextures(data), &ground), nullptr);
    EXPECT_EQ(TextureBlock_GetTexSizeByName(AreaData_GetMapTextures(data), "ground"), 32u);
}

// A damaged building model or texture set is named by its archive member,
// on one line; the area loads without it.
TEST_F(AreaDataTest, ADamagedMemberIsNamedAndTheAreaLoadsWithoutIt)
{
    area.tree.buildingModels[66] = test::DoorBuildingModelFile();
    test::WriteU32(area.tree.buildingModels[66], 16, 0x7FFFFF); // its block past the member
    area.tree.buildingTextureSets[1].resize(24);
    test::AssertCounter asserts;
    // A tree of its own: its refused members are told afresh.
    Render3D_ForgetRefusedMembers();
    testing::internal::CaptureStdout();
    Load();
    const std::string said = testing::internal::GetCapturedStdout();
    const std::string without = "the area draws without it";
    // The whole output is compared, so the order counts too: the texture set is refused before
    // model 66, and nothing else may be printed.
    EXPECT_EQ(said,
        test::RefusedMemberLine(ARCHIVE_ID_BUILDING_TEXTURE_SETS, 1, without)
            + test::RefusedMemberLine(ARCHIVE_ID_BUILDING_MODELS, 66, without))
        << "one line each";
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(data->buildingModels[66], nullptr);
    EXPECT_NE(data->buildingModels[1], nullptr) << "the house still loads";
    EXPECT_NE(data->buildingModels[0], nullptr);
}

TEST_F(AreaDataTest, HostileAreaDataIsRefusedWithOneMessageAndNothingReadOutside)
{
    struct Case {
        const char *what;
        std::function<void(test::FieldDataTree &)> change;
        std::vector<u32> loaded; // building ids loaded besides 0
        u32 housePairs = 3;
    };
    // A bad count drops the whole list, while a bad or repeated id drops only itself: { 65535, 66
    // } still loads 66. A bad pair table leaves the models alone and gives building 1 no pairs;
    // for example a count of 3 from pair 1 needs a fourth pair where there are three.
    const std::vector<Case> cases = {
        { "a count of 768", [](test::FieldDataTree &t) { t.buildingLists[1] = test::BuildBuildingList({ 1 }, 768); }, {} },
        { "a count past the member", [](test::FieldDataTree &t) { t.buildingLists[1] = test::BuildBuildingList({ 1 }, 9); }, {} },
        { "an id of 768", [](test::FieldDataTree &t) { t.buildingLists[1] = test::BuildBuildingList({ 1, 768 }); }, { 1 } },
        { "an id of 65535", [](test::FieldDataTree &t) { t.buildingLists[1] = test::BuildBuildingList({ 65535, 66 }); }, { 66 } },
        { "an id listed twice", [](test::FieldDataTree &t) { t.buildingLists[1] = test::BuildBuildingList({ 66, 66 }); }, { 66 } },
        { "a model that is no model file", [](test::FieldDataTree &t) { t.buildingModels[66] = { 1, 2, 3, 4, 5 }; }, { 1 } },
        { "a list member past the archive", [](test::FieldDataTree &t) { t.areas = { test::BuildAreaRecord(7, 0, 1) }; }, {}, 3 },
        { "a range past the pairs", [](test::FieldDataTree &t) {
              t.matShapeTable = test::BuildMatShapeTable({ { 0, 0 }, { 3, 1 } }, test::kHousePairs); }, { 1, 66 }, 0 },
        { "a table shorter than its counts", [](test::FieldDataTree &t) {
              t.matShapeTable = test::BuildMatShapeTable({ { 0, 0 }, { 3, 0 } }, test::kHousePairs, 40); }, { 1, 66 }, 0 },
    };
    // DefaultTree undoes the last case's change, and the fixture is closed and opened again at the
    // end of each round, so one case cannot affect the next; the last open is closed by TearDown.
    for (const Case &c : cases) {
        DefaultTree();
        c.change(area.tree);
        test::AssertCounter asserts;
        Load();
        EXPECT_EQ(asserts.count(), 1) << c.what;
        EXPECT_NE(data->buildingModels[0], nullptr) << c.what;
        for (u32 id = 1; id < AREA_BUILDING_MODELS; ++id) {
            const bool expected = std::find(c.loaded.begin(), c.loaded.end(), id) != c.loaded.end();
            EXPECT_EQ(data->buildingModels[id] != nullptr, expected) << c.what << " building " << id;
        }
        EXPECT_EQ(MatShapeTable_GetPairCount(1, AreaData_GetMatShapeTable(data)), c.housePairs) << c.what;
        Unload();
        area.Close();
        area.Open();
    }
}

} // namespace
