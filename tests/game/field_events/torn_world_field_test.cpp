// Kind 9 on a running walk field: home (map 415) given a layer of a floor
// and a wall, the player standing on the turn trigger's tile. Pressing right
// there carries the player onto the wall: the field task's steps, the roll,
// the new plane and avatar plane, and the camera swing of the same press.
#include "game/field_events/torn_world.h"

#include "game/field/field_map.h"
#include "game/field/field_save_state.h"
#include "game/field/field_system.h"
#include "game/field/map_object.h"
#include "game/field/player_avatar.h"
#include "game/field_events/field_action_stand_ins.h"
#include "game/field_events/field_task.h"
#include "game/graphics/scene3d/camera.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"
#include "support/torn_world_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kHome = 415;
constexpr s32 kX = 6;
constexpr s32 kZ = 6;

class TornWorldFieldTest : public testing::Test {
protected:
    test::TempDir dir;
    test::GimmickField walk;

    void SetUp() override
    {
        ASSERT_TRUE(walk.Start());
        walk.RunUntilOpen(60);
        walk.PutPlayer(kX, kZ, 3);
    }
    void TearDown() override { walk.Close(); }

    void OpenOnLayer(s32 y, const std::vector<u8> &floorGrid = test::TornGrid(9, 21, 0x0001))
    {
        test::TornLayerRecord layer;
        const s16 top = static_cast<s16>(y);
        layer.planes = {
            { 0, 0, { 0, static_cast<s16>(top - 1), 0, 8, 1, 20 }, 9 },
            { 1, 1, { 9, top, 0, 0, 6, 20 }, 7 },
        };
        // Right at (6, y, 6): one tile right and two up over 12 frames, roll 90.
        layer.turns = { { 3, { kX, top, kZ, 0, 0, 0 }, 1, 2, 0, 90, 12, 1, 0, 0, 1, 1 } };
        layer.cameras = { { { kX, top, kZ, 0, 0, 0 }, 8, 0, 0, 3, 6 } };
        test::WriteTornWorldArchives({ test::TornDirectory({ { kHome, 0, 0, 0, 0 } }), test::TornLayerFile(layer) },
            { floorGrid, test::TornGrid(7, 21, 0x0001) });
        walk.ReopenWith(TORN_WORLD_GIMMICK_KIND);
    }
};

TEST_F(TornWorldFieldTest, PressingRightOnTheTriggerTurnsThePlayerOntoTheWall)
{
    const s32 y = walk.Player()->y / 2;
    OpenOnLayer(y);
    TornWorldSystem *system = TornWorld_Get(walk.field);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->currentPlane, 0);
    EXPECT_EQ(PlayerAvatar_GetOrientation(walk.Avatar()), 2u); // the floor
    EXPECT_EQ(walk.field->customCameraActive, 1u);
    EXPECT_EQ(Camera_GetFovY(walk.field->camera), 0x5C1 + 192); // widened everywhere but map 582
    const s32 startY = walk.Player()->y;

    ASSERT_EQ(AltWorld_TryStepAction(walk.field, 3), 1);
    EXPECT_EQ(system->camera.moving, 1u);
    EXPECT_TRUE(FieldSystem_HasTask(walk.field));
    s32 frames = 0;
    while (FieldSystem_HasTask(walk.field) && frames < 60) {
        walk.Frame();
        ++frames;
    }
    EXPECT_LT(frames, 30);
    EXPECT_EQ(walk.Player()->x, kX + 1);
    EXPECT_EQ(walk.Player()->y, startY + 4); // half tiles
    EXPECT_EQ(walk.Player()->spriteOffset.y, 0);
    EXPECT_EQ(system->currentPlane, 1);
    EXPECT_EQ(TornWorld_GetSavedPlaneIndex(system), 1u);
    EXPECT_EQ(PlayerAvatar_GetOrientation(walk.Avatar()), 3u); // the first wall
    EXPECT_EQ(TornWorld_GetObjectRollAngle(walk.field, walk.Player()), 90);
    EXPECT_EQ(system->camera.moving, 0u);
    EXPECT_EQ(system->camera.offsets[0], 8 * 256);
    const CameraAngle angle = Camera_GetAngle(walk.field->camera);
    EXPECT_EQ(angle.x, static_cast<u16>(0xD602 + 8 * 256));

    // Pressed the other way on the same tile, nothing fires.
    EXPECT_EQ(AltWorld_TryStepAction(walk.field, 2), 0);
}

TEST_F(TornWorldFieldTest, TheModeComesBackAfterTheMapProcessRestarts)
{
    OpenOnLayer(walk.Player()->y / 2);
    TornWorldSystem *system = TornWorld_Get(walk.field);
    ASSERT_NE(system, nullptr);
    TornWorld_SelectPlane(system, 1);
    walk.CloseMap();
    EXPECT_EQ(walk.field->customCameraActive, 0u);
    walk.OpenMap();
    system = TornWorld_Get(walk.field);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->currentPlane, 1);
    EXPECT_EQ(PlayerAvatar_GetOrientation(walk.Avatar()), 3u);
}

TEST_F(TornWorldFieldTest, TheFloorsGridDecidesWhereThePlayerMayStep)
{
    std::vector<u8> grid = test::TornGrid(9, 21, 0x0001);
    grid[2 * ((kX - 1) + kZ * 9) + 1] = 0x80; // (5, 6) blocked
    OpenOnLayer(walk.Player()->y / 2, grid);
    ASSERT_EQ(PlayerAvatar_GetOrientation(walk.Avatar()), 2u);
    for (int i = 0; i < 20; ++i) {
        walk.Frame({ SIM_BUTTON_LEFT });
    }
    EXPECT_EQ(walk.Player()->x, kX);
    EXPECT_EQ(walk.Player()->facingDirection, 2);
    for (int i = 0; i < 12; ++i) {
        walk.Frame({ SIM_BUTTON_UP });
    }
    for (int i = 0; i < 10; ++i) {
        walk.Frame();
    }
    EXPECT_LT(walk.Player()->z, kZ);
    EXPECT_EQ(walk.Player()->x, kX);
    // One row up the same step to the left is open.
    for (int i = 0; i < 12; ++i) {
        walk.Frame({ SIM_BUTTON_LEFT });
    }
    for (int i = 0; i < 10; ++i) {
        walk.Frame();
    }
    EXPECT_LT(walk.Player()->x, kX);
}

// Kind 9 keeps no weather manager: the saved weather is not shown and every
// request of the map's callers is skipped.
TEST_F(TornWorldFieldTest, TheMapKeepsNoWeatherManagerUnderKind9)
{
    ASSERT_NE(walk.field->mapContext->weather, nullptr);
    FieldSaveState_SetWeather(SaveData_GetFieldSaveState(walk.save), 2);
    OpenOnLayer(walk.Player()->y / 2);
    EXPECT_EQ(walk.field->mapContext->weather, nullptr);
    for (int i = 0; i < 5; ++i) {
        walk.Frame();
    }
    EXPECT_EQ(walk.field->mapContext->weather, nullptr);
    EXPECT_EQ(FieldSaveState_GetWeather(SaveData_GetFieldSaveState(walk.save)), 2);
}

} // namespace
