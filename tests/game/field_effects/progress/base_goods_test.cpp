// A visited base's goods as props of home (the buildings tree), read from
// the visited base's record: their positions from tile, the base's region
// and the goods' half-tile offsets; the PC stands at (15, 12); empty,
// unknown and unplaced boulder slots place nothing; and the picture of
// three goods (the house at (2, 9), the detach-style building at (6, 9)
// and the side door at (10, 1)) standing among home's own buildings.
#include "game/field_effects/progress/base_goods.h"

#include "game/data/underground/base_layout.h"
#include "game/field/map/map_props.h"
#include "game/system/memory/heap.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_visit.h"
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

// Slot 0 is the PC of level 1 (goods 1) at (15, 12).
UndergroundBaseRecord ThreeGoods()
{
    // The record starts zeroed and slot 0 is never set here: the PC is read from slot 0 even of an
    // empty record, so the list gives four props although only three goods are valid.
    UndergroundBaseRecord record {};
    UndergroundBaseRecord_SetGoods(&record, 1, test::kHomeHouse, 2, 9);
    UndergroundBaseRecord_SetGoods(&record, 2, test::kHomeDetachBuilding, 6, 9);
    UndergroundBaseRecord_SetGoods(&record, 3, kSideDoor, 10, 1);
    UndergroundBaseRecord_SetGoods(&record, 4, 200, 3, 3); // past the goods table
    // Only the position is stored for a boulder slot; z 0 is what marks it as not placed, whatever
    // x holds.
    UndergroundBaseRecord_SetSlotPosition(&record, 16, 5, 0); // a boulder not placed
    return record;
}

// The base of a slot visited as the visit keeps it: the bases' record in
// the visit's heap, the slot's entry the visited one. The own slot's
// region is the strip's first block.
struct VisitedBase {
    // Construct it after the home's Open, because the visit's heap is carved from the application
    // heap, and before OpenMap where the map itself is to place the goods. Two of these must not
    // overlap, since the destructor destroys the heap even if the constructor found it already
    // there.
    VisitedBase(u32 slot, const UndergroundBaseRecord &record)
    {
        if (!Heap_Exists(UNDERGROUND_VISIT_HEAP_ID)) {
            Heap_Create(HEAP_ID_APPLICATION, UNDERGROUND_VISIT_HEAP_ID, 0x2000);
        }
        UndergroundBases_Init();
        UndergroundBases *bases = UndergroundBases_Get();
        if (bases != nullptr) {
            bases->entries[slot].record = record;
            // The record is copied into the entry, but `visited` points at the entry itself, so it
            // holds only until the bases are freed.
            bases->visited = &bases->entries[slot];
        }
    }
    ~VisitedBase()
    {
        // The bases live in the visit's heap, so they are freed before that heap is destroyed.
        UndergroundBases_Free();
        Heap_Destroy(UNDERGROUND_VISIT_HEAP_ID);
    }
};

// Collects the active props in slot order, so a caller can compare them by index with the order of
// placing. The pointers lead into the field's own prop array and are good only while that array
// lives.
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
};

TEST_F(BaseGoodsTest, RecordSlotsFollowTheirRules)
{
    UndergroundBaseRecord record {};
    UndergroundBaseRecord_SetGoods(&record, 5, 40, 7, 8);
    UndergroundBaseRecord_SetSlotPosition(&record, 16, 4, 5);
    UndergroundBaseRecord_SetSlotPosition(&record, 17, 4, 0);
    struct Case {
        u32 slot, goods, x, z;
    };
    // Slot 0 gives the PC although nothing was stored there. Slot 16 gives goods 6 from a position
    // alone, while slot 17, with z 0, gives goods 0 yet still reports its x of 4. Slot 32 is one
    // past the last slot and reads as zeros.
    const Case cases[] = { { 0, 1, 15, 12 }, { 5, 40, 7, 8 }, { 6, 0, 0, 0 }, { 16, 6, 4, 5 }, { 17, 0, 4, 0 },
        { 32, 0, 0, 0 } };
    for (const Case &c : cases) {
        EXPECT_EQ(UndergroundBaseRecord_GetGoodsId(&record, c.slot), c.goods) << c.slot;
        EXPECT_EQ(UndergroundBaseRecord_GetGoodsX(&record, c.slot), c.x) << c.slot;
        EXPECT_EQ(UndergroundBaseRecord_GetGoodsZ(&record, c.slot), c.z) << c.slot;
    }
    EXPECT_EQ(UndergroundBaseRecord_GetGoodsId(nullptr, 1), 0u);
}

TEST_F(BaseGoodsTest, OutsideABaseNothingIsPlacedAndInsideEachGoodsStandsOnItsTile)
{
    test::BuildingHome home;
    home.Open(false);
    home.OpenMap();
    EXPECT_TRUE(InUse(&home.field).empty()) << "no base visited";
    // The first home is closed before the second opens, so the empty result and the full one come
    // from separate maps.
    home.Close();

    test::BuildingHome inBase;
    inBase.Open(false);
    // The visit has to be in place before OpenMap: this test never calls the placing itself, so
    // the props it finds come from opening the map.
    const VisitedBase visited(UNDERGROUND_BASE_OWN_SLOT, ThreeGoods());
    inBase.OpenMap();
    const std::vector<const MapProp *> props = InUse(&inBase.field);
    ASSERT_EQ(props.size(), 4u) << "the PC and three goods; goods 200 and the boulder place nothing";
    // A goods id serves as the building id of its prop, so one list gives both the expected models
    // and the arguments for the offsets.
    const u32 models[4] = { 1, test::kHomeHouse, test::kHomeDetachBuilding, kSideDoor };
    const s32 tiles[4][2] = { { 15, 12 }, { 2, 9 }, { 6, 9 }, { 10, 1 } };
    for (u32 i = 0; i < 4; i++) {
        const u32 goods = models[i];
        EXPECT_EQ(MapProp_GetBuildingId(props[i]), models[i]);
        const FixedVec3 *at = MapProp_GetPosition(props[i]);
        // For the PC, 15 * 16 gives 240 units, to which its offset in steps of 8 units is added.
        // The own slot's region adds nothing, so no block term appears here.
        EXPECT_EQ(at->x, (tiles[i][0] * 16 + static_cast<s32>(BaseGoods_GetOffsetX(goods)) * 8) * FX_ONE) << i;
        EXPECT_EQ(at->y, FX_ONE);
        EXPECT_EQ(at->z, (tiles[i][1] * 16 + static_cast<s32>(BaseGoods_GetOffsetZ(goods)) * 8) * FX_ONE) << i;
    }
    inBase.Close();
}

TEST_F(BaseGoodsTest, TheVisitedRegionMovesEveryGoodsByAMapBlock)
{
    test::BuildingHome home;
    home.Open(false);
    home.OpenMap();
    // A zeroed field with a prop array of its own keeps the counts free of whatever home's map
    // holds.
    FieldSystem field {};
    MapProp *props = MapProps_New(HEAP_ID_FIELD);
    ASSERT_NE(props, nullptr);
    field.mapProps = props;
    UndergroundBaseRecord record {};
    UndergroundBaseRecord_SetGoods(&record, 1, test::kHomeHouse, 3, 4);
    UndergroundBaseRecord_SetGoods(&record, 2, 0, 5, 5); // an empty slot takes no prop
    {
        // Slot 9's region: the strip's second column, second row.
        const VisitedBase visited(9, record);
        const s32 blockX = 2;
        const s32 blockZ = 1;
        EXPECT_EQ(FieldMap_PlaceBaseGoods(&field), 2u) << "the PC and the house";
        // The PC is placed first and takes prop slot 0, which leaves slot 1 for the house.
        const MapProp *prop = MapProp_GetActiveSlot(props, 1);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(MapProp_GetBuildingId(prop), test::kHomeHouse);
        const s32 offsetX = static_cast<s32>(BaseGoods_GetOffsetX(test::kHomeHouse)) * 8;
        const s32 offsetZ = static_cast<s32>(BaseGoods_GetOffsetZ(test::kHomeHouse)) * 8;
        // A block is 32 tiles of 16 units, or 512. Before the offset, x is 3 * 16 + 2 * 512 = 1072
        // units and z below is 4 * 16 + 1 * 512 = 576.
        EXPECT_EQ(MapProp_GetPosition(prop)->x, (3 * 16 + blockX * 512 + offsetX) * FX_ONE);
        EXPECT_EQ(MapProp_GetPosition(prop)->z, (4 * 16 + blockZ * 512 + offsetZ) * FX_ONE);
    }
    EXPECT_EQ(FieldMap_PlaceBaseGoods(&field), 0u) << "no visit, no new prop";
    MapProps_Free(props);
    home.Close();
}

// A level-up replaces the PC's prop where it stands; without a PC placed
// (outside a base, or a map opened since without one) nothing changes.
TEST_F(BaseGoodsTest, ThePcPropIsReplacedWhereItStands)
{
    test::BuildingHome home;
    home.Open(false);
    home.OpenMap();
    FieldSystem field {};
    MapProp *props = MapProps_New(HEAP_ID_FIELD);
    ASSERT_NE(props, nullptr);
    field.mapProps = props;
    EXPECT_EQ(FieldMap_ReplaceBasePc(nullptr, test::kHomeHouse), 0u);
    {
        const VisitedBase visited(9, ThreeGoods());
        ASSERT_EQ(FieldMap_PlaceBaseGoods(&field), 4u);
        const MapProp *pc = MapProp_GetActiveSlot(props, 0);
        ASSERT_NE(pc, nullptr);
        ASSERT_EQ(MapProp_GetBuildingId(pc), 1u);
        // Copied by value, because the replacement may reuse this slot and change the position
        // behind the pointer.
        const FixedVec3 at = *MapProp_GetPosition(pc);
        EXPECT_EQ(FieldMap_ReplaceBasePc(&field, test::kHomeDetachBuilding), 1u);
        u32 inUse = 0;
        u32 atThePc = 0;
        const MapProp *replaced = nullptr;
        // The new prop may land in another slot than the old one, so the scan goes through the
        // whole array and knows the PC by its exact position.
        for (u32 n = 0; n < MAP_PROPS_PER_BLOCK; n++) {
            if (const MapProp *prop = MapProp_GetActiveSlot(props, n); prop != nullptr) {
                inUse++;
                const FixedVec3 *p = MapProp_GetPosition(prop);
                if (p->x == at.x && p->y == at.y && p->z == at.z) {
                    replaced = prop;
                    atThePc++;
                }
            }
        }
        EXPECT_EQ(inUse, 4u) << "replaced, not added";
        EXPECT_EQ(atThePc, 1u) << "the old PC is gone";
        ASSERT_NE(replaced, nullptr);
        EXPECT_EQ(MapProp_GetBuildingId(replaced), test::kHomeDetachBuilding);
        // Works only if the first replacement also recorded the new prop as the PC.
        EXPECT_EQ(FieldMap_ReplaceBasePc(&field, test::kHomeHouse), 1u) << "the new PC is replaced again";
        EXPECT_EQ(FieldMap_ReplaceBasePc(&field, MAP_PROP_BUILDING_LIMIT), 0u) << "no such model";
    }
    // A full base: the PC, 15 goods and 16 boulders take every slot.
    MapProps_Clear(props);
    // Every z is nonzero, so each boulder counts as placed: slots 16 to 31 stand at x 6 to 21 in
    // row 20, and goods 1 to 15 at x 1 to 15 in row 2.
    UndergroundBaseRecord full {};
    for (u32 slot = 1; slot < 16; slot++) {
        UndergroundBaseRecord_SetGoods(&full, slot, test::kHomeHouse, slot, 2);
    }
    for (u32 slot = 16; slot < BASE_LAYOUT_SLOTS; slot++) {
        UndergroundBaseRecord_SetSlotPosition(&full, slot, slot - 10, 20);
    }
    {
        const VisitedBase visited(9, full);
        ASSERT_EQ(FieldMap_PlaceBaseGoods(&field), MAP_PROPS_PER_BLOCK);
        // With no slot free, the old PC must be given up before the new one is added, or the
        // adding would find no room.
        EXPECT_EQ(FieldMap_ReplaceBasePc(&field, test::kHomeDetachBuilding), 1u) << "the old PC's slot is the new one's";
        u32 detached = 0;
        for (u32 n = 0; n < MAP_PROPS_PER_BLOCK; n++) {
            const MapProp *prop = MapProp_GetActiveSlot(props, n);
            ASSERT_NE(prop, nullptr) << n;
            detached += MapProp_GetBuildingId(prop) == test::kHomeDetachBuilding ? 1 : 0;
        }
        EXPECT_EQ(detached, 1u);
        // The PC's slot given to another prop: that prop is no PC.
        const u32 pcSlot = [&] {
            for (u32 n = 0; n < MAP_PROPS_PER_BLOCK; n++) {
                if (MapProp_GetBuildingId(MapProp_GetActiveSlot(props, n)) == test::kHomeDetachBuilding) {
                    return n;
                }
            }
            return 0u;
        }();
        // Only this slot becomes free in a full array, so the side door added next has to land in
        // it.
        MapProp_Clear(pcSlot, props);
        const FixedVec3 somewhere {};
        ASSERT_EQ(MapProp_Add(props, field.areaData, kSideDoor, &somewhere, nullptr, nullptr), pcSlot);
        // Remembering the slot number is not enough: the prop found there must still be the PC, or
        // an unrelated prop would be swapped for a house.
        EXPECT_EQ(FieldMap_ReplaceBasePc(&field, test::kHomeHouse), 0u);
        EXPECT_EQ(MapProp_GetBuildingId(MapProp_GetActiveSlot(props, pcSlot)), kSideDoor);
    }
    MapProps_Clear(props);
    EXPECT_EQ(FieldMap_PlaceBaseGoods(&field), 0u);
    EXPECT_EQ(FieldMap_ReplaceBasePc(&field, test::kHomeHouse), 0u) << "a map without a base has no PC";
    for (u32 n = 0; n < MAP_PROPS_PER_BLOCK; n++) {
        EXPECT_EQ(MapProp_GetActiveSlot(props, n), nullptr) << n;
    }
    MapProps_Free(props);
    home.Close();
}

TEST(BaseGoodsScreenshot, ThreeGoodsStandInTheBase)
{
    test::TempDir dir;
    // The window runs in a child process, which hands back its result as an exit code and its
    // printed text as output.
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::BuildingHome home;
        home.Open(true);
        const VisitedBase visited(UNDERGROUND_BASE_OWN_SLOT, ThreeGoods());
        std::printf("init frames %d\n", home.OpenMap());
        home.Frame();
        const int result = test::CompareEachCompositorWithGolden([&] { home.Frame(); }, __FILE__, "base_three_goods.png");
        // Text still in the buffer could be lost when the child ends, and the failure messages
        // below rely on it.
        std::fflush(stdout);
        return result != 0 ? 1 : 0;
    }, 120);
    // The exit code means something only if the child ended by itself, so that is asserted first.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
