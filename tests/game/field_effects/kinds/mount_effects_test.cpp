#include "game/field_effects/kinds/mount_effects.h"

#include "game/field/player/player_avatar.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/object_pool.h"
#include "support/effect_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr s32 kOne = 4096;

class MountEffectsTest : public testing::Test {
protected:
    void SetUp() override
    {
        world.Open();
        world.ground.SetHeight(6, 6, 2 * kOne);
        rider = world.Add(5, 6, 1, 2);
        ASSERT_NE(rider, nullptr);
    }
    void TearDown() override { world.Close(); }

    test::TempDir dir;
    test::EffectField world;
    MapObject *rider = nullptr;
};

TEST_F(MountEffectsTest, AnAttachedMountBobsTwelveUpAndTwelveDownAndLiftsItsRider)
{
    PoolObject *mount = FieldEffect_AddMount(rider, 5, 6, 2, 1);
    ASSERT_NE(mount, nullptr);
    EXPECT_EQ(rider->spriteOffset.y, 7 * kOne);
    EXPECT_EQ(rider->spriteOffset.z, 4 * kOne);
    std::vector<s32> bobs;
    for (int n = 0; n < 24; n++) {
        world.Frame();
        bobs.push_back(MountEffect_GetBob(mount));
    }
    EXPECT_EQ(bobs[11], 4 * kOne);
    EXPECT_EQ(bobs[10], 4 * kOne - kOne / 4);
    EXPECT_EQ(bobs[12], 4 * kOne - kOne / 4);
    EXPECT_EQ(bobs[23], kOne);
    EXPECT_EQ(rider->spriteOffset.y, 7 * kOne + kOne);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(mount, &at);
    EXPECT_EQ(at.y, rider->position.y);
    world.Frames(12);
    EXPECT_EQ(rider->spriteOffset.y, 11 * kOne);
    ObjectPool_GetObjectPosition(mount, &at);
    EXPECT_EQ(at.y, rider->position.y + 3 * kOne);
    ObjectPool_RemoveObject(mount);
    EXPECT_EQ(rider->spriteOffset.x, 0);
    EXPECT_EQ(rider->spriteOffset.y, 0);
    EXPECT_EQ(rider->spriteOffset.z, 0);
}

TEST_F(MountEffectsTest, AFreeMountWaitsOnItsTileAndARiderFacingNowhereHidesIt)
{
    PoolObject *mount = FieldEffect_AddMount(rider, 6, 6, 2, 0);
    ASSERT_NE(mount, nullptr);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(mount, &at);
    EXPECT_EQ(at.x, 104 * kOne);
    EXPECT_EQ(at.y, 2 * kOne);
    EXPECT_EQ(at.z, 104 * kOne);
    world.Frames(5);
    EXPECT_EQ(MountEffect_GetBob(mount), kOne);
    EXPECT_EQ(rider->spriteOffset.y, 0);
    FieldEffect_SetMountAttached(mount, 1);
    world.Frame();
    EXPECT_EQ(MountEffect_GetBob(mount), kOne + kOne / 4);
    rider->facingDirection = -1;
    world.Frame();
    EXPECT_EQ(MountEffect_IsShown(mount), 0);
    EXPECT_EQ(MountEffect_GetBob(mount), kOne + kOne / 4);
    FieldEffectManager_Draw(world.Effects());
    rider->facingDirection = 1;
    world.Frame();
    EXPECT_EQ(MountEffect_IsShown(mount), 1);
    EXPECT_EQ(FieldEffect_AddMount(rider, 6, 6, -1, 0), nullptr);
    EXPECT_EQ(FieldEffect_AddMount(rider, 6, 6, 4, 0), nullptr);
    FieldEffect_SetMountAttached(nullptr, 1);
}

TEST_F(MountEffectsTest, StillMountsShareOneModelFreedWithTheLast)
{
    const auto *resource = static_cast<const MountStillResource *>(
        FieldEffectManager_GetKindResource(world.Effects(), FIELD_EFFECT_KIND_MOUNT_STILL));
    ASSERT_NE(resource, nullptr);
    PoolObject *first = FieldEffect_AddMountStill(rider, 6, 6, 0, 0);
    PoolObject *second = FieldEffect_AddMountStill(rider, 4, 6, 3, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(resource->liveCount, 2);
    EXPECT_NE(resource->model.model, nullptr);
    const FixedVec3 lift { 0, kOne, 0 };
    MapObject_SetSpriteOffset(rider, &lift);
    rider->position.x += kOne;
    world.Frame();
    EXPECT_EQ(rider->spriteOffset.y, 0);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(second, &at);
    EXPECT_EQ(at.x, rider->position.x);
    ObjectPool_RemoveObject(first);
    EXPECT_EQ(resource->loaded, 1u);
    ObjectPool_RemoveObject(second);
    EXPECT_EQ(resource->loaded, 0u);
    EXPECT_EQ(resource->model.model, nullptr);
}

TEST(CurrentArrow, TheCurrentsBehavioursGiveTheirDirections)
{
    const struct {
        u32 behavior;
        s32 direction;
    } cases[] = { { 0x64, 0 }, { 0x65, 1 }, { 0x63, 2 }, { 0x62, 3 }, { 0x61, -1 }, { 0x66, -1 }, { 0, -1 } };
    for (const auto &c : cases) {
        EXPECT_EQ(CurrentArrow_GetDirection(c.behavior), c.direction) << c.behavior;
    }
}

TEST_F(MountEffectsTest, TheArrowShowsAlongTheCurrentAndHopsEvery16Frames)
{
    PlayerSaveState save {};
    world.ground.SetBehavior(8, 9, 0x63);
    PlayerAvatar *avatar = PlayerAvatar_New(world.manager, 8, 9, 2, PLAYER_FORM_WALKING, 0, 0, &save);
    ASSERT_NE(avatar, nullptr);
    MapObject *player = PlayerAvatar_GetMapObject(avatar);
    PoolObject *arrow = FieldEffect_AddCurrentArrow(avatar);
    ASSERT_NE(arrow, nullptr);
    player->tileBehavior = 0x63;
    world.Frame();
    player->tileBehavior = 0x63;
    EXPECT_EQ(CurrentArrowEffect_IsShown(arrow), 1);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(arrow, &at);
    EXPECT_EQ(at.x, 7 * 16 * kOne + 8 * kOne);
    EXPECT_EQ(at.z, 9 * 16 * kOne + 8 * kOne);
    std::vector<s32> phases;
    for (int n = 2; n <= 33; n++) {
        world.Frame();
        player->tileBehavior = 0x63;
        phases.push_back(CurrentArrowEffect_GetPhase(arrow));
    }
    // Frames 2-15 at phase 0, 16-31 at phase 1, 32 and on at 0.
    EXPECT_EQ(phases[13], 0);
    EXPECT_EQ(phases[14], 1);
    EXPECT_EQ(phases[29], 1);
    EXPECT_EQ(phases[30], 0);
    PlayerAvatar_SetDirection(avatar, 1);
    world.Frame();
    EXPECT_EQ(CurrentArrowEffect_IsShown(arrow), 0);
    EXPECT_EQ(CurrentArrowEffect_GetPhase(arrow), 0);
    FieldEffectManager_Draw(world.Effects());
    EXPECT_EQ(FieldEffect_AddCurrentArrow(nullptr), nullptr);
}

} // namespace
