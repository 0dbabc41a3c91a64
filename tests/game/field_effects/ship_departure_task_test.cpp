// The whole departure on the walk field: kinds without a ship go straight
// to the scene, kind 3 needs its ship prop near the player and sails it
// out before the player arrives at the destination.
#include "game/field_effects/ship_departure.h"

#include "game/field/building_animation.h"
#include "game/field/map_props.h"
#include "game/field/player_avatar.h"
#include "support/assert_counter.h"
#include "support/building_builder.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/land_data_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

constexpr s32 kOne = FX_ONE;
constexpr s32 kPlayerX = 10;
constexpr s32 kPlayerZ = 10;

// Without the ship, the prop two tiles right of the player is model 32 instead, so the two trees
// differ only in that model id and not in the number or places of props.
test::FieldDataTree ShipTree(bool withShip)
{
    test::FieldDataTree tree = test::PlainBuildingsTree({ 31, 32, SHIP_KIND3_PROP });
    // The lists below name animations 11 and 12, so at least 13 entries must exist.
    if (tree.buildingAnimations.size() < 13) {
        tree.buildingAnimations.resize(13, test::DoorOpenAnimFile(8));
    }
    tree.buildingAnimationLists[31] = test::BuildBuildingAnimList(0, 1, 0, { 11 });
    tree.buildingAnimationLists[32] = test::BuildBuildingAnimList(0, 1, 0, { 12 });
    test::LandDataParts floor;
    floor.model = test::TexturedFloorModelFile("ground");
    floor.heights = test::FlatHeightSection(8 * kOne);
    // Both stand left of the player, at tiles (7, 13) and (9, 13), outside a search that looks
    // only to the right.
    std::vector<test::PropRecord> props = {
        { 31, test::HomeTilePosition(kPlayerX - 3, kPlayerZ + 3) },
        { 32, test::HomeTilePosition(kPlayerX - 1, kPlayerZ + 3) },
    };
    // Inside kind 3's search: one to three tiles right, three up to two down.
    props.push_back({ static_cast<u16>(withShip ? SHIP_KIND3_PROP : 32), test::HomeTilePosition(kPlayerX + 2,
        kPlayerZ - 1) });
    floor.props = test::BuildPropRecords(props);
    tree.landData[10] = test::BuildLandData(floor);
    return tree;
}

class ShipDepartureTaskTest : public testing::Test {
protected:
    void Open(bool withShip)
    {
        ASSERT_TRUE(walk.Start(ShipTree(withShip)));
        walk.RunUntilOpen(60);
        walk.PutPlayer(kPlayerX, kPlayerZ);
    }
    void TearDown() override { walk.Close(); }
    // Looked up afresh on each call, so no prop pointer is kept across a map change. Null while no
    // props are loaded or none has the ship's model.
    MapProp *Ship()
    {
        return walk.field->mapProps != nullptr
            ? MapProp_FindByModelId(static_cast<MapProp *>(walk.field->mapProps), SHIP_KIND3_PROP)
            : nullptr;
    }
    struct Run {
        bool started = false;
        int frames = 0;
        // Frames in which the ship's z changed. Watching z is enough because kind 3 sails along
        // that axis alone.
        int sailingFrames = 0;
        s32 shipStartZ = 0;
        s32 shipLastZ = 0;
    };
    // Starts a departure and runs frames until the field has no task left, or 1500 frames have
    // passed, recording the ship's movement on the way.
    Run Depart(u8 kind)
    {
        Run run;
        if (Ship() != nullptr) {
            run.shipStartZ = run.shipLastZ = Ship()->position.z;
        }
        // Passed on by address and read again after the loop, so it has to live until the frames
        // have run.
        test::GimmickField::Call call { [kind](FieldSystem *f) {
            return ShipDeparture_Start(f, kind, 2, test::kWalkSecondMap, test::kWalkArrivalX, test::kWalkArrivalZ);
        } };
        walk.StartService(&call);
        for (; run.frames < 1500 && FieldSystem_HasTask(walk.field); ++run.frames) {
            walk.Frame();
            // Once the location names the destination, the lookup stops, so a prop on the new map
            // cannot be counted as the ship sailing.
            MapProp *ship = walk.field->location->mapId != static_cast<s32>(test::kWalkSecondMap) ? Ship() : nullptr;
            if (ship != nullptr && ship->position.z != run.shipLastZ) {
                ++run.sailingFrames;
                run.shipLastZ = ship->position.z;
            }
        }
        run.started = call.result;
        return run;
    }

    // Members are destroyed in reverse order, so the walk field goes before the overlays and the
    // directory declared ahead of it.
    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::GimmickField walk;
};

TEST_F(ShipDepartureTaskTest, KindThreeWithoutItsShipNearbyStartsNothing)
{
    Open(false);
    const s32 map = walk.field->location->mapId;
    // Created after the field is open, so only asserts raised by the departure are counted.
    test::AssertCounter asserts;
    const Run run = Depart(3);
    EXPECT_FALSE(run.started);
    EXPECT_GE(asserts.count(), 1);
    EXPECT_FALSE(FieldSystem_HasTask(walk.field));
    // The refusal must come before any warp: the map and the player's x are what they were before
    // the call.
    EXPECT_EQ(walk.field->location->mapId, map);
    EXPECT_EQ(PlayerAvatar_GetX(walk.Avatar()), kPlayerX);
}

} // namespace
