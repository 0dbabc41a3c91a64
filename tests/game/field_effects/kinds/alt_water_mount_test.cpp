/*
 * Runs the mount against a real avatar in an alternate-world field and checks its bob, orbit
 * position, rotation and flags frame by frame. The update reads the rider's facing and position,
 * writes the bob into the rider's sprite offset and places the mount around the rider. Tests
 * therefore change the rider or the flags first, run a frame, and only then read the results.
 * Positions are fixed-point sums of a centre, a radius of 20, a lift of 8 and the offset.
 */
#include "game/field_effects/kinds/alt_water_mount.h"

#include "game/field/player/player_avatar.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/object_pool.h"
#include "support/assert_counter.h"
#include "support/effect_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 1.0 in fixed point with 12 fraction bits. A tile is 16.0 wide.
constexpr s32 kOne = 4096;
constexpr s32 kDown = 1;
constexpr s32 kLeft = 2;

class AltWaterMountTest : public testing::Test {
protected:
    void SetUp() override
    {
        world.Open(test::FieldEffectArchiveMembers(), LOCATION_MODE_ALTERNATE_WORLD);
        avatar = PlayerAvatar_New(world.manager, 5, 6, kDown, 2, 0, 0, &save);
        ASSERT_NE(avatar, nullptr);
        rider = PlayerAvatar_GetMapObject(avatar);
        ASSERT_NE(rider, nullptr);
    }
    void TearDown() override
    {
        // The mounts were made from the avatar, so the world that runs them is closed before the
        // avatar's record is freed.
        world.Close();
        PlayerAvatar_FreeRecord(avatar);
    }

    FixedVec3 At(PoolObject *mount) const
    {
        FixedVec3 at {};
        ObjectPool_GetObjectPosition(mount, &at);
        return at;
    }

    test::TempDir dir;
    test::EffectField world;
    PlayerSaveState save {};
    PlayerAvatar *avatar = nullptr;
    MapObject *rider = nullptr;
};

TEST_F(AltWaterMountTest, AFollowingMountBobsTwelveUpAndDownAndOrbitsItsRiderOnTheFloor)
{
    PoolObject *mount = AltWaterMount_Create(avatar, 5, 0, 6, kDown, 1, 0);
    ASSERT_NE(mount, nullptr);
    EXPECT_EQ(AltWaterMount_GetFlags(mount), ALT_WATER_MOUNT_ACTIVE);
    std::vector<s32> bobs;
    for (int n = 0; n < 24; n++) {
        world.Frame();
        bobs.push_back(AltWaterMount_GetBob(mount));
    }
    // The bob starts at 1.0 and moves by 0.25 a frame: twelve steps up give 1.0 + 12 * 0.25 = 4.0
    // at index 11, then twelve down return to 1.0 at index 23. The whole cycle is 24 frames.
    EXPECT_EQ(bobs[0], kOne + kOne / 4);
    EXPECT_EQ(bobs[11], 4 * kOne);
    EXPECT_EQ(bobs[12], 4 * kOne - kOne / 4);
    EXPECT_EQ(bobs[23], kOne);
    EXPECT_EQ(rider->spriteOffset.y, kOne) << "the rider rises and falls with the bob";
    // Orbit centre (0.25, 6, -5), angle 270 at radius 20, 8 up, plus the bob.
    const FixedVec3 at = At(mount);
    EXPECT_EQ(at.x, rider->position.x + kOne / 4);
    // At angle 270 the radius points straight down, so the sum is 6 - 20 + 8 + 1 = -5.0 from the
    // rider.
    EXPECT_EQ(at.y, rider->position.y + 6 * kOne - 20 * kOne + 8 * kOne + kOne);
    EXPECT_EQ(at.z, rider->position.z - 5 * kOne);
    const u16 *rotation = AltWaterMount_GetRotation(mount);
    EXPECT_EQ(rotation[1], 0) << "facing down";
}

TEST_F(AltWaterMountTest, OnTheCeilingTheMountTurnsOverAndHangsFromTheOrbit)
{
    struct Case {
        s32 direction;
        u16 rotation[3];
    };
    // Turning over adds 180 about x and swaps the side views: facing left is 90 here but 270 on
    // the floor, while up and down keep 180 and 0.
    const Case cases[] = {
        { 0, { 180, 180, 0 } },
        { 1, { 180, 0, 0 } },
        { 2, { 180, 90, 0 } },
        { 3, { 180, 270, 0 } },
    };
    PlayerAvatar_SetOrientation(avatar, 5);
    PoolObject *mount = AltWaterMount_Create(avatar, 5, 0, 6, kDown, 1, 5);
    ASSERT_NE(mount, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.direction);
        // The facing is written on the rider, not the mount, because the mount picks it up in its
        // next update.
        rider->facingDirection = c.direction;
        world.Frame();
        EXPECT_EQ(AltWaterMount_GetOrientation(mount), 5);
        const u16 *rotation = AltWaterMount_GetRotation(mount);
        EXPECT_EQ(rotation[0], c.rotation[0]);
        EXPECT_EQ(rotation[1], c.rotation[1]);
        EXPECT_EQ(rotation[2], c.rotation[2]);
    }
    // Four frames have run, one for each case, so the bob is read back here instead of being
    // assumed to be at its start.
    const s32 bob = AltWaterMount_GetBob(mount);
    const FixedVec3 at = At(mount);
    // Centre (0, 0, 6), angle 90: straight up by the radius.
    EXPECT_EQ(at.x, rider->position.x);
    EXPECT_EQ(at.y, rider->position.y + 20 * kOne + 8 * kOne + bob);
    EXPECT_EQ(at.z, rider->position.z + 6 * kOne);
}

TEST_F(AltWaterMountTest, AMountOnItsTileWaitsUntilTheJumpMakesItActive)
{
    PoolObject *mount = AltWaterMount_Create(avatar, 2, 1, 3, kLeft, 0, 5);
    ASSERT_NE(mount, nullptr);
    FixedVec3 at = At(mount);
    // Tile (2, 1, 3) gives x = 2 * 16 + 8 = 40, z = 3 * 16 + 8 = 56 and y = 1 * 16 + 40 = 56. The
    // 8 centres the mount on its tile.
    EXPECT_EQ(at.x, 40 * kOne);
    EXPECT_EQ(at.y, 56 * kOne) << "the ceiling's start is 40 above the tile";
    EXPECT_EQ(at.z, 56 * kOne);
    world.Frames(4);
    EXPECT_EQ(AltWaterMount_GetBob(mount), kOne) << "inactive: no update runs";
    AltWaterMount_SetFlags(mount, ALT_WATER_MOUNT_ACTIVE);
    world.Frame();
    EXPECT_EQ(AltWaterMount_GetBob(mount), kOne + kOne / 4);
    AltWaterMount_ClearFlags(mount, ALT_WATER_MOUNT_ACTIVE);
    world.Frames(3);
    // Clearing the flag holds the bob where it stopped; it does not go back to 1.0.
    EXPECT_EQ(AltWaterMount_GetBob(mount), kOne + kOne / 4);
}

TEST_F(AltWaterMountTest, TheFrozenBitStopsTheMovesButNotTheBob)
{
    PoolObject *mount = AltWaterMount_Create(avatar, 5, 0, 6, kDown, 1, 0);
    ASSERT_NE(mount, nullptr);
    world.Frame();
    const FixedVec3 before = At(mount);
    const s32 lift = rider->spriteOffset.y;
    AltWaterMount_SetFlags(mount, ALT_WATER_MOUNT_FROZEN);
    // Moved one tile while frozen, so a mount that still followed would show it in x.
    rider->position.x += 16 * kOne;
    world.Frames(3);
    const FixedVec3 after = At(mount);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(rider->spriteOffset.y, lift);
    // One frame before the freeze and three during it make four steps: 1.0 + 4 * 0.25 = 2.0.
    EXPECT_EQ(AltWaterMount_GetBob(mount), kOne + 4 * (kOne / 4));
    AltWaterMount_ClearFlags(mount, ALT_WATER_MOUNT_FROZEN);
    world.Frame();
    // Only x is compared, since y also takes in the bob gained during the freeze.
    EXPECT_EQ(At(mount).x, before.x + 16 * kOne);
}

TEST_F(AltWaterMountTest, TheCustomOffsetCentreAndAngleReplaceTheTables)
{
    PoolObject *mount = AltWaterMount_Create(avatar, 5, 0, 6, kDown, 1, 0);
    ASSERT_NE(mount, nullptr);
    *AltWaterMount_GetCustomOffset(mount) = { kOne, 2 * kOne, 3 * kOne };
    *AltWaterMount_GetCustomCentre(mount) = { 0, 0, 0 };
    // The values are written first and take effect through these bits. Without the keep-angle bit
    // the angle set below would give way to the one from the tables.
    AltWaterMount_SetFlags(mount,
        ALT_WATER_MOUNT_CUSTOM_OFFSET | ALT_WATER_MOUNT_CUSTOM_CENTRE | ALT_WATER_MOUNT_KEEP_ANGLE);
    AltWaterMount_SetAngle(mount, 0);
    world.Frame();
    EXPECT_EQ(rider->spriteOffset.x, kOne);
    EXPECT_EQ(rider->spriteOffset.y, 2 * kOne);
    EXPECT_EQ(rider->spriteOffset.z, 3 * kOne);
    const FixedVec3 at = At(mount);
    // Angle 0 puts the whole radius on x: 20 + 1 = 21.0. The custom offset stands in for the bob,
    // so y is 8 + 2 = 10.0.
    EXPECT_EQ(at.x, rider->position.x + 20 * kOne + kOne);
    EXPECT_EQ(at.y, rider->position.y + 8 * kOne + 2 * kOne);
    EXPECT_EQ(at.z, rider->position.z + 3 * kOne);
}

TEST_F(AltWaterMountTest, FacingNowhereHidesTheMountForThatFrameAndBadInputChangesNothing)
{
    PoolObject *mount = AltWaterMount_Create(avatar, 5, 0, 6, kDown, 1, 0);
    ASSERT_NE(mount, nullptr);
    world.Frame();
    const s32 bob = AltWaterMount_GetBob(mount);
    rider->facingDirection = -1;
    world.Frame();
    EXPECT_EQ(AltWaterMount_IsShown(mount), 0);
    // An update without a valid facing stops before the bob step, so the cycle resumes where it
    // was.
    EXPECT_EQ(AltWaterMount_GetBob(mount), bob);
    FieldEffectManager_Draw(world.Effects());
    rider->facingDirection = kDown;
    world.Frame();
    EXPECT_EQ(AltWaterMount_IsShown(mount), 1);

    test::AssertCounter asserts;
    const u16 kept[3] = { AltWaterMount_GetRotation(mount)[0], AltWaterMount_GetRotation(mount)[1],
        AltWaterMount_GetRotation(mount)[2] };
    // Orientations run from 0 to 5 and directions start at 0. Each bad argument fails one check
    // and leaves the rotation alone.
    AltWaterMount_SetRotation(mount, kLeft, 6);
    AltWaterMount_SetRotation(mount, -1, 0);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(AltWaterMount_GetRotation(mount)[1], kept[1]);
    AltWaterMount_SetRotation(mount, kLeft, 0);
    EXPECT_EQ(AltWaterMount_GetRotation(mount)[1], 270);
    EXPECT_EQ(AltWaterMount_Create(avatar, 0, 0, 0, kDown, 1, 6), nullptr);
    EXPECT_EQ(AltWaterMount_Create(nullptr, 0, 0, 0, kDown, 1, 0), nullptr);
    AltWaterMount_SetFlags(nullptr, 1);
    EXPECT_EQ(AltWaterMount_GetRotation(nullptr), nullptr);
    EXPECT_EQ(AltWaterMount_GetCustomOffset(nullptr), nullptr);
}

} // namespace
