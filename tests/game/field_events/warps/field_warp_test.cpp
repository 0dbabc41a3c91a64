// Walking by keys through a new game's field, headless: four tiles to the
// right frame by frame, a bump at the wall, the warp tile to the second
// map; and the warp flow's refusals and its arrival on a missing warp.
#include "game/field/map/map_matrix.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field_events/warps/map_change.h"
#include "game/field_events/warps/warp_transition.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

namespace {

class FieldWarp : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        ASSERT_TRUE(walk_.Start());
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
        sSounds.clear();
    }
    void TearDown() override
    {
        FieldSound_SetObserver(nullptr);
        walk_.Close();
    }
    const Location &Current() const
    {
        return *FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(walk_.save));
    }

    static inline std::vector<u32> sSounds;
    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
};

TEST_F(FieldWarp, HoldingRightWalksFourTilesBumpsAndTheWarpTileLeadsToTheSecondMap)
{
    PlayerAvatar *avatar = walk_.Avatar();
    ASSERT_NE(avatar, nullptr);
    MapObject *player = PlayerAvatar_GetMapObject(avatar);
    EXPECT_EQ(player->x, 4);
    EXPECT_EQ(player->z, 6);
    // Facing up, the first press turns; every later frame walks on.
    std::vector<s32> xs;
    for (int i = 0; i < 80 && player->x < test::kWalkWallX - 1; i++) {
        walk_.Frame({ SIM_BUTTON_RIGHT });
        xs.push_back(player->position.x);
    }
    EXPECT_EQ(player->x, 8);
    walk_.RunUntilOpen(5);
    for (int i = 0; i < 20 && !PlayerAvatar_IsFree(avatar); i++) {
        walk_.Frame({ SIM_BUTTON_RIGHT });
        xs.push_back(player->position.x);
    }
    const s32 tileStart = 4 * 0x10000 + 0x8000;
    const s32 arrived = 8 * 0x10000 + 0x8000;
    EXPECT_EQ(player->position.x, arrived);
    // From the first moving frame, 4096 a frame: 16 frames a tile.
    size_t first = 0;
    while (first < xs.size() && xs[first] == tileStart) {
        first++;
    }
    ASSERT_LT(first + 64, xs.size() + 1);
    for (size_t i = 0; i < 64; i++) {
        EXPECT_EQ(xs[first + i], tileStart + static_cast<s32>(i + 1) * 0x1000) << i;
    }

    // The wall: the bump sounds and the player stays.
    for (int i = 0; i < 20; i++) {
        walk_.Frame({ SIM_BUTTON_RIGHT });
    }
    EXPECT_EQ(player->x, 8);
    EXPECT_EQ(player->position.x, arrived);
    EXPECT_NE(std::find(sSounds.begin(), sSounds.end(), SOUND_BUMP), sSounds.end());

    // Down onto the warp tile: once the step ends the warp runs.
    int frames = 0;
    while (!FieldSystem_HasTask(walk_.field) && frames < 60) {
        walk_.Frame({ SIM_BUTTON_DOWN });
        frames++;
    }
    ASSERT_TRUE(FieldSystem_HasTask(walk_.field));
    EXPECT_LT(walk_.RunUntilOpen(120), 120);
    EXPECT_EQ(Current().mapId, static_cast<s32>(test::kWalkSecondMap));
    EXPECT_EQ(Current().x, test::kWalkArrivalX);
    EXPECT_EQ(Current().z, test::kWalkArrivalZ);
    avatar = walk_.Avatar();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(PlayerAvatar_GetX(avatar), test::kWalkArrivalX);
    EXPECT_EQ(PlayerAvatar_GetZ(avatar), test::kWalkArrivalZ);
    EXPECT_EQ(PlayerAvatar_GetDirection(avatar), 0);
    EXPECT_EQ(MapMatrix_GetId(walk_.field->mapMatrix), 3);
    // The player walks on the new map.
    walk_.Frame({ SIM_BUTTON_UP });
    for (int i = 0; i < 20; i++) {
        walk_.Frame({ SIM_BUTTON_UP });
    }
    EXPECT_LT(PlayerAvatar_GetZ(walk_.Avatar()), test::kWalkArrivalZ);
}

TEST_F(FieldWarp, AWarpTheNewMapLacksLeavesTheGivenTileKeptInsideTheNewMatrix)
{
    test::AssertCounter asserts;
    // Facing up: the arrival does not walk the player out.
    WarpTransition_StartAuto(walk_.field, static_cast<s32>(test::kWalkSecondMap), 7, 40, -3, 0);
    ASSERT_TRUE(FieldSystem_HasTask(walk_.field));
    EXPECT_LT(walk_.RunUntilOpen(120), 120);
    EXPECT_EQ(Current().mapId, static_cast<s32>(test::kWalkSecondMap));
    EXPECT_EQ(Current().x, 31);
    EXPECT_EQ(Current().z, 0);
    EXPECT_EQ(PlayerAvatar_GetX(walk_.Avatar()), 31);
    EXPECT_EQ(PlayerAvatar_GetZ(walk_.Avatar()), 0);
    EXPECT_EQ(asserts.count(), 1) << "the warp past the list, once";
}

TEST_F(FieldWarp, AWarpToAMapPastTheTableOrOverARunningTaskStartsNothing)
{
    test::AssertCounter asserts;
    WarpTransition_StartAuto(walk_.field, 593, 0, 1, 1, 0);
    WarpTransition_Start(walk_.field, 593, 0, 1, 1, 0, 2);
    WarpTransition_Start(walk_.field, static_cast<s32>(test::kWalkSecondMap), 0, 1, 1, 0, WARP_TRANSITION_KINDS);
    EXPECT_FALSE(FieldSystem_HasTask(walk_.field));
    EXPECT_EQ(asserts.count(), 3);
    FieldSystem_StartSpinningWarp(walk_.field, static_cast<s32>(test::kWalkSecondMap), 0);
    ASSERT_TRUE(FieldSystem_HasTask(walk_.field));
    FieldTask *running = walk_.field->task;
    WarpTransition_StartAuto(walk_.field, static_cast<s32>(test::kWalkSecondMap), 0, 0, 0, 0);
    EXPECT_EQ(walk_.field->task, running);
    EXPECT_EQ(asserts.count(), 4);
    EXPECT_LT(walk_.RunUntilOpen(120), 120);
    // The arrival keeps the facing the player had (up at home's start); the
    // spin in then ends facing down.
    EXPECT_EQ(Current().direction, 0);
    EXPECT_EQ(PlayerAvatar_GetDirection(walk_.Avatar()), DIRECTION_DOWN);
    EXPECT_EQ(Current().x, test::kWalkArrivalX);
}

} // namespace
