/*
 * Checks the props of a land block: reading them from land data, adding, moving and clearing them
 * by slot, drawing them, and searching for them by model and rectangle. MapPropsTest loads an
 * area, an animation set and one block of prop slots, which its tests fill through LoadSection or
 * MapProp_Add. Drawing is judged by recording what is posted to the renderer and comparing it with
 * the same draw spelled out by hand. The search test instead opens a whole map and looks through
 * the blocks its loader holds.
 */
#include "game/field/map/map_props.h"

#include "game/field/map/area_data.h"
#include "game/field/map/building_animation.h"
#include "game/field/map/land_data.h"
#include "game/system/files/archive.h"
#include "geom_buffer/geom_buffer.h"
#include "global3d/global3d.h"
#include "model_draw/model_draw.h"
#include "support/area_fixture.h"
#include "support/assert_counter.h"
#include "support/building_builder.h"
#include "support/building_home.h"
#include "support/field_overlay.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"
#include "support/land_data_builder.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <vector>

namespace {

using Words = std::vector<u32>;

// What a call posts to the renderer: each record's type and words.
template <typename Call>
Words Sent(Call call)
{
    // Commands still buffered from earlier work go out before the recorder exists, so they are not
    // counted as the call's own. The flush after the call brings its buffered commands to the
    // recorder.
    GeomBuffer_Flush();
    test::GeometryRecorder recorder;
    call();
    GeomBuffer_Flush();
    Words words;
    for (const test::PostedCommand &c : recorder.Commands()) {
        // The type goes in front of the words, so two records with equal words but different types
        // do not compare equal.
        words.push_back(c.type);
        if (c.type == GEOMETRY_COMMAND_LIST) {
            // A command list has its own length, while other records contribute a fixed 16 words.
            words.insert(words.end(), c.list.begin(), c.list.end());
        } else {
            words.insert(words.end(), c.words, c.words + 16);
        }
    }
    return words;
}

bool InChainOf(const MapProp &prop)
{
    return prop.renderObject.visibilityAnims != nullptr;
}

class MapPropsTest : public testing::Test {
protected:
    test::AreaFixture area;
    AreaData *data = nullptr;
    BuildingAnimationSet *set = nullptr;
    MapProp *props = nullptr;
    // Set by a test that has built area.tree itself, so that Load writes that tree instead of
    // replacing it with the default one.
    bool written = false;

    void SetUp() override
    {
        test::ResetGeometry();
        area.Open();
    }

    // Tests call this themselves after any change to area.tree, because the files are written
    // here. The animation set comes before the area data, which is created with it. A failed
    // assertion leaves only this helper, not the calling test.
    void Load()
    {
        if (!written) {
            area.tree = test::HomeWithBuildingsTree();
        }
        area.Write();
        set = BuildingAnimationSet_New(HEAP_ID_FIELD_MAP);
        data = AreaData_New(0, set);
        AreaData_Load(data);
        props = MapProps_New(HEAP_ID_FIELD_MAP);
        ASSERT_NE(props, nullptr);
    }

    void TearDown() override
    {
        // The props go first, while the area data and the animation set they were filled from
        // still exist. The set is emptied before the area data is freed and is itself freed last.
        MapProps_Free(props);
        BuildingAnimationSet_FreeAll(set);
        AreaData_Free(&data);
        BuildingAnimationSet_Free(set);
        area.Close();
    }

    // Reads the section as land data member 0 holds it at its start.
    void LoadSection(const std::vector<u8> &section, u32 length)
    {
        ArchiveHandle *archive = Archive_Open(ARCHIVE_ID_LAND_DATA, HEAP_ID_FIELD_MAP);
        ASSERT_NE(archive, nullptr);
        u32 offset = 0;
        u32 size = 0;
        // Member 21 has to be the section the test appended to area.tree.landData. Changing how
        // many members the default tree has moves that index.
        ASSERT_TRUE(Archive_LocateMember(archive, 21, &offset, &size));
        ASSERT_GE(size, section.size());
        MapProps_LoadFromLandData(archive, offset, length, data, props, set);
        Archive_Close(archive);
    }

    u32 InUse() const
    {
        u32 n = 0;
        for (u32 i = 0; i < MAP_PROPS_PER_BLOCK; ++i) {
            // Adds the flags up, which counts slots as long as inUse is 0 or 1.
            n += props[i].inUse;
        }
        return n;
    }
};

TEST_F(MapPropsTest, SectionsOfNoneAndFortyRecordsAndHostileIds)
{
    std::vector<test::PropRecord> records(40, { test::kHomeHouse, { 1, 2, 3 } });
    for (u32 i = 0; i < 40; ++i) {
        // x equals the record number, so slot 31 holding x 31 shows that the first 32 records were
        // taken in order.
        records[i].position[0] = static_cast<s32>(i);
    }
    // All three ids fall back to building 0, but only the two past the models are reported,
    // together in one message. Id 2 is a valid model number that this area lacks.
    records[1].buildingId = 2;      // not in the area
    records[2].buildingId = 768;    // past the models
    records[3].buildingId = 0xFFFFFFFF;
    const std::vector<u8> section = test::BuildPropRecords(records);
    area.tree = test::HomeWithBuildingsTree();
    area.tree.landData.push_back(section);
    written = true;
    Load();

    LoadSection(section, 0);
    EXPECT_EQ(InUse(), 0u) << "a 0-byte section";

    test::AssertCounter asserts;
    LoadSection(section, static_cast<u32>(section.size()));
    EXPECT_EQ(asserts.count(), 1) << "one message for both hostile ids";
    EXPECT_EQ(InUse(), 32u) << "only 32 of 40 are used";
    EXPECT_EQ(props[31].position.x, 31);
    EXPECT_EQ(MapProp_GetBuildingId(&props[0]), test::kHomeHouse);
    EXPECT_EQ(props[0].rotationSet, 0u);
    for (u32 i : { 1u, 2u, 3u }) {
        EXPECT_EQ(MapProp_GetBuildingId(&props[i]), 0u) << i;
        EXPECT_NE(MapProp_GetModel(&props[i]), nullptr) << "building 0's model " << i;
    }
    // Slots 1, 2 and 3 all hold building 0 by now, and the search returns the lowest.
    EXPECT_EQ(MapProp_FindByModelId(props, 0), &props[1]);

    // A section of 47 bytes holds no whole record.
    LoadSection(section, 47);
    EXPECT_EQ(InUse(), 0u);
}

TEST_F(MapPropsTest, PairsSendEachMaterialOnceAndAHiddenPropIsNeitherDrawnNorTested)
{
    Load();
    const FixedVec3 at { 0, 0, 0 };
    ASSERT_EQ(MapProp_Add(props, data, test::kHomeHouse, &at, nullptr, set), 0u);
    Model *model = MapProp_GetModel(&props[0]);
    ASSERT_NE(model, nullptr);
    const Words drawn = Sent([&] { MapProps_Draw(props, data); });
    static constexpr FixedMtx33 kIdentity { { { FX_ONE, 0, 0 }, { 0, FX_ONE, 0 }, { 0, 0, FX_ONE } } };
    const FixedVec3 one { FX_ONE, FX_ONE, FX_ONE };
    // The hand-written draw sets the transform, then sends three material and shape pairs.
    // Material 0 goes out with shape 0 and is reused for shape 2, so that pair passes false.
    // Material 1 is new and passes true.
    const Words expected = Sent([&] {
        Global3D_SetBaseTranslation(&at);
        Global3D_SetBaseRotation(&kIdentity);
        Global3D_SetBaseScale(&one);
        Global3D_Flush();
        Model_DrawMaterialShape(model, 0, 0, true);
        Model_DrawMaterialShape(model, 0, 2, false);
        Model_DrawMaterialShape(model, 1, 1, true);
        GeomBuffer_Flush();
    });
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, expected);
    // Shows that the comparison above can fail: sending the material again makes the stream
    // longer.
    const Words resent = Sent([&] { Model_DrawMaterialShape(model, 0, 2, true); });
    const Words once = Sent([&] { Model_DrawMaterialShape(model, 0, 2, false); });
    EXPECT_GT(resent.size(), once.size()) << "the second pair would have sent its material";

    // The door building is drawn whole (no pairs), as its render object.
    ASSERT_EQ(MapProp_Add(props, data, test::kHomeDoor, &at, nullptr, set), 1u);
    // With the house in slot 0 hidden, whatever MapProps_Draw posts belongs to the door in slot 1.
    MapProp_SetHidden(&props[0], 1);
    RenderObject *door = MapProp_GetRenderObject(&props[1]);
    const Words whole = Sent([&] { MapProps_Draw(props, data); });
    const Words direct = Sent([&] { Render3D_DrawRenderObj(door, &at, &kIdentity, &one); });
    EXPECT_EQ(whole, direct);

    MapProp_SetHidden(&props[1], 1);
    EXPECT_TRUE(Sent([&] { MapProps_Draw(props, data); }).empty());
    const FixedVec3 origin { 0, 0, 0 };
    EXPECT_TRUE(Sent([&] { MapProps_DrawLandBlock(&origin, data, 1, nullptr, props); }).empty())
        << "no box test for a hidden prop";
}

TEST_F(MapPropsTest, FieldPropsArePlacedMovedAndClearedBySlot)
{
    Load();
    const FixedVec3 a { 1 * FX_ONE, 0, 2 * FX_ONE };
    const FixedVec3 turned { 0, 0x4000, 0 };
    // The return value is the slot taken. A rotation pointer sets rotationSet, while null leaves
    // it 0 and the prop unturned.
    EXPECT_EQ(MapProp_Add(props, data, test::kHomeHouse, &a, &turned, set), 0u);
    EXPECT_EQ(MapProp_Add(props, data, test::kHomeHouse, &a, nullptr, set), 1u);
    EXPECT_EQ(props[0].rotationSet, 1u);
    EXPECT_EQ(MapProp_GetRotation(&props[0])->y, 0x4000);
    EXPECT_EQ(props[1].rotationSet, 0u);
    EXPECT_EQ(props[1].scale.x, FX_ONE);
    EXPECT_TRUE(InChainOf(props[0])) << "animation 0 bound";
    const FixedVec3 b { 5 * FX_ONE, 0, 6 * FX_ONE };
    MapProp_SetPosition(MapProp_GetActiveSlot(props, 1), &b);
    EXPECT_EQ(MapProp_GetPosition(&props[1])->x, 5 * FX_ONE);
    MapProp_Clear(0, props);
    EXPECT_EQ(props[0].inUse, 0u);
    // Clearing a slot must also detach the animation bound when the prop was added.
    EXPECT_EQ(props[0].renderObject.visibilityAnims, nullptr);
    EXPECT_EQ(MapProp_Add(props, data, test::kHomeDoor, &a, nullptr, set), 0u) << "the cleared slot again";

    test::AssertCounter asserts;
    EXPECT_EQ(MapProp_GetActiveSlot(props, 5), nullptr);
    EXPECT_EQ(MapProp_GetSlot(props, 32), nullptr);
    MapProp_Clear(32, props);
    EXPECT_EQ(MapProp_Add(props, data, 768, &a, nullptr, set), MAP_PROP_NONE);
    // One report each for the unused slot 5, the two uses of slot 32 and the model id 768.
    EXPECT_EQ(asserts.count(), 4);
    // Slots 0 and 1 are taken, and the refused add used none up, so the next ones run from 2 to
    // 31.
    for (u32 n = 2; n < MAP_PROPS_PER_BLOCK; ++n) {
        EXPECT_EQ(MapProp_Add(props, data, test::kHomeHouse, &a, nullptr, set), n);
    }
    asserts.reset();
    EXPECT_EQ(MapProp_Add(props, data, test::kHomeHouse, &a, nullptr, set), MAP_PROP_NONE) << "all 32 taken";
    EXPECT_EQ(asserts.count(), 1);
}

TEST(MapPropSearch, RectanglesAndTheLandBlocksProps)
{
    MapPropRect rect;
    // The arguments are a tile, an offset and a size in tiles. A tile is 16.0 units, or 65536 in
    // 20.12. Here x runs from tile 10 to 11 and z from 4 - 1 = 3 to 3 + 2 = 5, which is 196608 to
    // 327680.
    MapProp_MakeSearchRect(10, 4, 0, -1, 1, 2, &rect);
    EXPECT_EQ(rect.minX, 655360);
    EXPECT_EQ(rect.minZ, 196608);
    EXPECT_EQ(rect.maxX, 720896);
    EXPECT_EQ(rect.maxZ, 327680);

    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::BuildingHome home;
    home.Open(false);
    ASSERT_EQ(home.OpenMap(), 4);
    const LandDataLoader *loader = home.field.landDataLoader;
    // A block's place in the loader's buffers is looked up instead of assumed. A result of
    // LAND_DATA_WINDOW_BLOCKS or more cannot be used as an index.
    const u32 block = LandDataLoader_FindBlockBuffer(0, loader);
    ASSERT_LT(block, LAND_DATA_WINDOW_BLOCKS);
    MapProp *blockProps = LandDataLoader_GetBlockProps(loader, block);
    EXPECT_EQ(blockProps[0].buildingId, test::kHomeHouse);
    EXPECT_EQ(blockProps[1].buildingId, test::kHomeDoor);
    EXPECT_EQ(blockProps[6].inUse, 0u);
    MapProp *found = nullptr;
    u32 id = 0;
    // Tile (4, 5) covers x 64.0 to 80.0 and z 80.0 to 96.0, which holds the door at (72.0, 88.0).
    // Tile (5, 6) starts at (80.0, 96.0) and misses it.
    MapProp_MakeSearchRect(4, 5, 0, 0, 1, 1, &rect);
    EXPECT_TRUE(MapProp_FindAnyInRect(&home.field, kDoorBuildingIds, DOOR_BUILDING_COUNT, &rect, &found, &id));
    EXPECT_EQ(found, &blockProps[1]);
    EXPECT_EQ(id, test::kHomeDoor);
    MapProp_MakeSearchRect(5, 6, 0, 0, 1, 1, &rect);
    EXPECT_FALSE(MapProp_FindInRect(&home.field, test::kHomeDoor, &rect, &found));
    // The door's centre (72.0, 88.0) on the rectangle's max edges still matches.
    const MapPropRect edge { 0, 0, 72 * 4096, 88 * 4096 };
    EXPECT_TRUE(FieldSystem_FindPropByModelInRect(&home.field, test::kHomeDoor, &edge, nullptr));
    // One 4096th less than the door's x is enough to lose it.
    const MapPropRect short_ { 0, 0, 72 * 4096 - 1, 88 * 4096 };
    EXPECT_FALSE(FieldSystem_FindPropByModelInRect(&home.field, test::kHomeDoor, &short_, nullptr));

    // Anywhere in the blocks: the first prop of any listed model wins, not the first listed model.
    const u32 list[] = { 130, test::kHomeDoor };
    EXPECT_TRUE(FieldSystem_FindPropByModels(&home.field, list, 2, &found, &id));
    EXPECT_EQ(id, test::kHomeDoor);
    EXPECT_EQ(found, &blockProps[1]);
    u32 blockIndex = 99;
    EXPECT_TRUE(FieldSystem_FindPropByModel(&home.field, 130, &found, &blockIndex));
    EXPECT_EQ(found, &blockProps[5]);
    EXPECT_EQ(blockIndex, 0u);
    EXPECT_FALSE(FieldSystem_FindPropByModel(&home.field, 767, nullptr, nullptr));
    FixedVec3 origin {};
    FieldSystem_GetBlockOrigin(5, 3, &origin);
    // Block 5 in a grid 3 wide is column 5 % 3 = 2, row 5 / 3 = 1. A block is 512.0 units, 2097152
    // in 20.12, and the added 1048576 is half of that, so the origin is the block's centre.
    EXPECT_EQ(origin.x, 2 * 2097152 + 1048576);
    EXPECT_EQ(origin.z, 1 * 2097152 + 1048576);
    EXPECT_EQ(origin.y, 0);
    // No blocks loaded: false, the outs untouched.
    FieldSystem bare {};
    found = nullptr;
    // A value the search would not give for block 0, so a stray write would show.
    blockIndex = 99;
    EXPECT_FALSE(FieldSystem_FindPropByModel(&bare, 130, &found, &blockIndex));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(blockIndex, 99u);
    home.Close();
}

} // namespace
