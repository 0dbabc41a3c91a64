// Kind 3's ship halfway out in the real window, on the walk field at a fixed
// midday: the player at (10, 28) facing up, the ship (a grey block) two
// tiles right and one up. The departure sails it 200.0 (12.5 tiles) towards
// -z; the camera follows the ship's vector, shifted 2.0 to the right, so the
// ship stands right of the picture's middle and the player is out of sight
// below.
#include "game/field/map/map_props.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/scenes/ship_departure.h"
#include "game/graphics/scene3d/camera.h"
#include "game/system/frame/clock.h"
#include "support/building_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/host_clock.h"
#include "support/land_data_builder.h"
#include "support/temp_dir.h"
#include "support/window_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr s32 kOne = FX_ONE;
constexpr s32 kPlayerX = 10;
constexpr s32 kPlayerZ = 28;
constexpr s32 kUp = 0;

test::FieldDataTree HarbourTree()
{
    test::FieldDataTree tree = test::PlainBuildingsTree({ 31, 32, SHIP_KIND3_PROP });
    tree.buildingAnimations.resize(std::max<size_t>(tree.buildingAnimations.size(), 13), test::DoorOpenAnimFile(8));
    tree.buildingAnimationLists[31] = test::BuildBuildingAnimList(0, 1, 0, { 11 });
    tree.buildingAnimationLists[32] = test::BuildBuildingAnimList(0, 1, 0, { 12 });
    test::LandDataParts floor;
    floor.model = test::TexturedFloorModelFile("ground");
    floor.heights = test::FlatHeightSection(8 * kOne);
    floor.props = test::BuildPropRecords({
        { 31, test::HomeTilePosition(kPlayerX - 3, kPlayerZ + 2) },
        { 32, test::HomeTilePosition(kPlayerX - 1, kPlayerZ + 2) },
        { SHIP_KIND3_PROP, test::HomeTilePosition(kPlayerX + 2, kPlayerZ - 1) },
    });
    tree.landData[10] = test::BuildLandData(floor);
    return tree;
}

int RunHalfway()
{
    test::FieldOverlayScope overlays;
    test::HostClock clock { "UTC0" };
    clock.SetUtc(2008, 9, 28, 12, 0, 0);
    Clock_Init();
    test::WindowWalkField harbour;
    harbour.prepare = [](SaveData *save) {
        Location_Set(FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save)), 415, -1, kPlayerX,
            kPlayerZ, kUp);
    };
    harbour.OpenWindow();
    if (!harbour.StartInWindow(HarbourTree())) {
        return 90;
    }
    harbour.RunUntilOpen(60);
    ShipDeparture *ship = nullptr;
    test::GimmickField::Call call { [&](FieldSystem *field) {
        const bool started = ShipDeparture_Start(field, 3, kUp, test::kWalkSecondMap, test::kWalkArrivalX,
            test::kWalkArrivalZ);
        ship = started ? static_cast<ShipDeparture *>(FieldTask_GetEnv(field->task)) : nullptr;
        return started;
    } };
    FieldTask_Start(harbour.field, test::GimmickField::CallTask, &call);
    harbour.Frame();
    if (ship == nullptr) {
        std::printf("not started\n");
        harbour.Close();
        return 91;
    }
    int frames = 0;
    for (; frames < 400 && ship->travelled < 200 * kOne; frames++) {
        harbour.Frame();
    }
    MapProp *prop = ship->ship;
    const FixedVec3 target = Camera_GetTarget(harbour.field->camera);
    std::printf("sailed %d frames, travelled %d, shift %d, ship z %d, camera target x %d z %d, following %d\n",
        frames, ship->travelled, ship->cameraShift, prop->position.z, target.x, target.z,
        harbour.field->camera->followed == &ship->cameraTarget ? 1 : 0);
    // The map's frames run the field's tasks too: the ship is held where it
    // is for the two pictures.
    ship->speed = 0;
    const int failures = harbour.CompareStillFrame(__FILE__, "ship_kind3_halfway.png") != 0;
    std::printf("after the pictures travelled %d\n", ship->travelled);
    std::fflush(stdout);
    harbour.Close();
    return failures;
}

TEST(ShipDepartureScreenshot, KindThreeHalfwayWithTheCameraShifted)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunHalfway, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // 24 frames at 0.25, then 1.25 a frame: the first frame past 200.0 is at 201.0.
    EXPECT_NE(child.output.find("travelled 823296, shift 8192"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("following 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("after the pictures travelled 823296"), std::string::npos) << child.output;
}

} // namespace
