// A visited base's goods as props of home (the buildings tree): their
// positions from tile, base block and the goods' half-tile offsets; empty,
// unknown and unplaced boulder slots place nothing; and the picture of
// three goods (the house at (2, 9), the detach-style building at (6, 9)
// and the side door at (10, 1)) standing among home's own buildings.
#include "game/field_effects/progress/base_goods.h"

#include "game/data/underground/base_layout.h"
#include "game/field/map/map_props.h"
#include "game/link/field_comm_base.h"
#include "support/building_home.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr u32 kSideDoor = 130;

BaseLayout ThreeGoods()
{
    BaseLayout layout {};
    layout.slots[0] = { 0, 0, 0, 0 };
    layout.slots[1] = { static_cast<u8>(test::kHomeHouse), 2, 9, 0 };
    layout.slots[2] = { static_cast<u8>(test::kHomeDetachBuilding), 6, 9, 0 };
    layout.slots[3] = { static_cast<u8>(kSideDoor), 10, 1, 0 };
    layout.slots[4] = { 200, 3, 3, 0 }; // past the goods table
    layout.slots[16] = { 0, 5, 0, 0 };  // a boulder not placed
    return layout;
}

std::vector<const MapProp *> InUse(FieldSystem *field)
{
    std::vector<const MapProp *> found;
    auto *props = static_cast<MapProp *>(field->mapProps);
    for (u32 n = 0; n < MAP_PROPS_PER_BLOCK; n++) {
        if (const MapProp *prop = MapProp_GetActiveSlot(props, n); prop != nullptr) {
            found.push_back(prop);
        }
    }
    return found;
}

struct BaseGoodsTest : testing::Test {
    test::TempDir dir;
    void TearDown() override
    {
        FieldComm_SetBaseLayout(nullptr);
        Underground_SetBaseBlock(0, 0);
    }
};

TEST_F(BaseGoodsTest, LayoutSlotsFollowTheirRules)
{
    BaseLayout layout {};
    layout.slots[0] = { 9, 1, 1, 0 };
    layout.slots[5] = { 40, 7, 8, 0 };
    layout.slots[16] = { 0, 4, 5, 0 };
    layout.slots[17] = { 0, 4, 0, 0 };
    struct Case {
        u32 slot, goods, x, z;
    };
    const Case cases[] = { { 0, 9, 15, 12 }, { 5, 40, 7, 8 }, { 6, 0, 0, 0 }, { 16, 6, 4, 5 }, { 17, 0, 4, 0 },
        { 32, 0, 0, 0 } };
    for (const Case &c : cases) {
        EXPECT_EQ(BaseLayout_GetGoods(&layout, c.slot), c.goods) << c.slot;
        EXPECT_EQ(BaseLayout_GetX(&layout, c.slot), c.x) << c.slot;
        EXPECT_EQ(BaseLayout_GetZ(&layout, c.slot), c.z) << c.slot;
    }
    EXPECT_EQ(BaseLayout_GetGoods(nullptr, 1), 0u);
}

TEST_F(BaseGoodsTest, OutsideABaseNothingIsPlacedAndInsideEachGoodsStandsOnItsTile)
{
    test::BuildingHome home;
    home.Open(false);
    home.OpenMap();
    EXPECT_TRUE(InUse(&home.field).empty()) << "no base visited";
    home.Close();

    const BaseLayout layout = ThreeGoods();
    FieldComm_SetBaseLayout(&layout);
    Underground_SetBaseBlock(0, 0);
    test::BuildingHome inBase;
    inBase.Open(false);
    inBase.OpenMap();
    const std::vector<const MapProp *> props = InUse(&inBase.field);
    ASSERT_EQ(props.size(), 3u) << "three goods; slot 0's goods 0, goods 200 and the boulder place nothing";
    const u32 models[3] = { test::kHomeHouse, test::kHomeDetachBuilding, kSideDoor };
    const s32 tiles[3][2] = { { 2, 9 }, { 6, 9 }, { 10, 1 } };
    for (u32 i = 0; i < 3; i++) {
        const u32 goods = models[i];
        EXPECT_EQ(MapProp_GetBuildingId(props[i]), models[i]);
        const FixedVec3 *at = MapProp_GetPosition(props[i]);
        EXPECT_EQ(at->x, (tiles[i][0] * 16 + static_cast<s32>(BaseGoods_GetOffsetX(goods)) * 8) * FX_ONE) << i;
        EXPECT_EQ(at->y, FX_ONE);
        EXPECT_EQ(at->z, (tiles[i][1] * 16 + static_cast<s32>(BaseGoods_GetOffsetZ(goods)) * 8) * FX_ONE) << i;
    }
    inBase.Close();

    // The base's block moves every goods by 512 units a block.
    FieldSystem field {};
    MapProp *props2 = MapProps_New(HEAP_ID_FIELD);
    ASSERT_NE(props2, nullptr);
    field.mapProps = props2;
    Underground_SetBaseBlock(1, 2);
    BaseLayout one {};
    one.slots[1] = { 0, 3, 4, 0 };
    FieldComm_SetBaseLayout(&one);
    EXPECT_EQ(FieldMap_PlaceBaseGoods(&field), 0u) << "an empty slot takes no prop";
    EXPECT_EQ(MapProp_GetActiveSlot(props2, 0), nullptr);
    MapProps_Free(props2);
}

TEST(BaseGoodsScreenshot, ThreeGoodsStandInTheBase)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        const BaseLayout layout = ThreeGoods();
        FieldComm_SetBaseLayout(&layout);
        test::BuildingHome home;
        home.Open(true);
        std::printf("init frames %d\n", home.OpenMap());
        home.Frame();
        const int result = test::CompareEachCompositorWithGolden([&] { home.Frame(); }, __FILE__, "base_three_goods.png");
        std::fflush(stdout);
        return result != 0 ? 1 : 0;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
