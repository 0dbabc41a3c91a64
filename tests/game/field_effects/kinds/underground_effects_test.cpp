/*
 * Checks the effects of the underground: growing and fixed-scale models, marks over an object, and
 * animations that end by themselves. The fixture opens the world in underground mode, because
 * these kinds are absent otherwise, as the last test shows. It also records field sounds through
 * an observer, which lets a test see what was played. Effects are added first, then the world is
 * updated and their position, scale or activity read back.
 */
#include "game/field_effects/kinds/underground_effects.h"

#include "game/field/objects/map_object.h"
#include "game/field/player/player_step.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/object_pool.h"
#include "support/assert_counter.h"
#include "support/effect_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr s32 kOne = 4096;

// Kept outside the fixture because the observer lambda captures nothing; SetUp empties it so that
// one test's sounds do not reach the next.
std::vector<u32> sSounds;

class UndergroundEffectsTest : public testing::Test {
protected:
    void SetUp() override
    {
        world.Open(test::FieldEffectArchiveMembers(), LOCATION_MODE_UNDERGROUND);
        sSounds.clear();
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
    }
    void TearDown() override
    {
        // The observer is global, so it is taken off here rather than left to record sounds from
        // later tests.
        FieldSound_SetObserver(nullptr);
        world.Close();
    }

    static FixedVec3 At(PoolObject *effect)
    {
        FixedVec3 at {};
        ObjectPool_GetObjectPosition(effect, &at);
        return at;
    }

    test::TempDir dir;
    test::EffectField world;
};

TEST_F(UndergroundEffectsTest, AGrowingModelReachesItsTargetInTwentyFiveUpdatesAndNeverShrinks)
{
    PoolObject *growing = FieldEffect_AddGrowingModel(&world.field, 2, 4, 5.0f, 32);
    ASSERT_NE(growing, nullptr);
    const FixedVec3 at = At(growing);
    // The x offset within the tile is 9 and z has none: 2 * 16 + 9 = 41 and 4 * 16 = 64.
    EXPECT_EQ(at.x, 2 * 16 * kOne + 9 * kOne);
    EXPECT_EQ(at.y, 0);
    EXPECT_EQ(at.z, 4 * 16 * kOne);
    EXPECT_EQ(UgScaledModel_GetScale(growing), 0.0f);
    int updates = 0;
    // Growing from 0 to 5.0 in about 25 updates is 0.2 at a time. That value has no exact binary
    // form, so the sum may cross the target an update early or late, hence the range 24 to 26.
    while (UgScaledModel_GetScale(growing) < 5.0f && updates < 100) {
        world.Frame();
        updates++;
    }
    EXPECT_GE(updates, 24);
    EXPECT_LE(updates, 26);
    const float reached = UgScaledModel_GetScale(growing);
    world.Frames(10);
    EXPECT_EQ(UgScaledModel_GetScale(growing), reached) << "stops at the first value not below the target";
    FieldEffectManager_Draw(world.Effects());

    PoolObject *still = FieldEffect_AddScaledModel(&world.field, 0, 0, 1.5f, 0);
    ASSERT_NE(still, nullptr);
    world.Frames(3);
    EXPECT_EQ(UgScaledModel_GetScale(still), 1.5f);
    // The count is one past the last model number, so it is refused.
    EXPECT_EQ(FieldEffect_AddScaledModel(&world.field, 0, 0, 1.0f, UG_SCALED_MODEL_COUNT), nullptr);
}

TEST_F(UndergroundEffectsTest, MarksHangOverTheirObjectAndOnlyMarkCLeavesBySixtyUpdates)
{
    MapObject *object = world.Add(5, 5);
    ASSERT_NE(object, nullptr);
    PoolObject *a = FieldEffect_AddUgMarkA(object);
    PoolObject *b = FieldEffect_AddUgMarkB(object);
    PoolObject *c = FieldEffect_AddUgMarkC(object);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    world.Frame();
    EXPECT_EQ(At(a).z, object->position.z - 10 * kOne);
    EXPECT_EQ(At(c).x, object->position.x);
    // With the frame above this makes 60 updates. Mark C is still active then and gone after the
    // 61st, while A and B have no such limit.
    world.Frames(59);
    EXPECT_TRUE(ObjectPool_IsObjectActive(c)) << "sixty updates";
    FieldEffectManager_Draw(world.Effects());
    world.Frame();
    EXPECT_FALSE(ObjectPool_IsObjectActive(c));
    world.Frames(100);
    EXPECT_TRUE(ObjectPool_IsObjectActive(a));
    EXPECT_TRUE(ObjectPool_IsObjectActive(b));

    // Created just before the deletion so that it counts the two surviving marks, one assert for
    // each; C has already ended and adds nothing.
    test::AssertCounter asserts;
    MapObject_Delete(object);
    world.Frame();
    EXPECT_EQ(asserts.count(), 2) << "marks outliving their object are reported";
    EXPECT_FALSE(ObjectPool_IsObjectActive(a));
    EXPECT_FALSE(ObjectPool_IsObjectActive(b));
}

TEST_F(UndergroundEffectsTest, TheAnimatedModelsSitWhereTheyAreAskedAndEndWithTheirAnimation)
{
    // The middle argument, 99, does not show in the height, which is 10. Here x is the tile's
    // centre, 3 * 16 + 8 = 56, but z is its edge, 7 * 16 = 112; the tile animation below uses the
    // centre for both.
    PoolObject *burst = FieldEffect_AddUgBurst(&world.field, 3, 99, 7);
    ASSERT_NE(burst, nullptr);
    FixedVec3 at = At(burst);
    EXPECT_EQ(at.x, 56 * kOne);
    EXPECT_EQ(at.y, 10 * kOne);
    EXPECT_EQ(at.z, 112 * kOne);
    EXPECT_EQ(sSounds, std::vector<u32> { UG_BURST_SOUND });

    PoolObject *tile = FieldEffect_AddUgTileAnim(&world.field, 3, 7);
    ASSERT_NE(tile, nullptr);
    at = At(tile);
    EXPECT_EQ(at.x, 56 * kOne);
    EXPECT_EQ(at.z, 120 * kOne);

    struct Case {
        s32 facing;
        s32 dx, dz;
    };
    MapObject *object = world.Add(8, 8);
    ASSERT_NE(object, nullptr);
    std::vector<PoolObject *> fronts;
    // One tile ahead in the facing direction: up is -16 in z, down +16, left -16 in x and right
    // +16.
    for (const Case c : { Case { 0, 0, -16 }, Case { 1, 0, 16 }, Case { 2, -16, 0 }, Case { 3, 16, 0 } }) {
        SCOPED_TRACE(c.facing);
        object->facingDirection = c.facing;
        PoolObject *front = FieldEffect_AddUgFrontAnim(object);
        ASSERT_NE(front, nullptr);
        at = At(front);
        EXPECT_EQ(at.x, object->position.x + c.dx * kOne);
        EXPECT_EQ(at.z, object->position.z + c.dz * kOne);
        fronts.push_back(front);
    }
    int frames = 0;
    // Drawing before each update covers the animation's frames from the first on. The tile and
    // front animations were added before any update, so they have run just as long and must be
    // over when the burst is.
    while (ObjectPool_IsObjectActive(burst) && frames < 100) {
        FieldEffectManager_Draw(world.Effects());
        world.Frame();
        frames++;
    }
    EXPECT_GT(frames, 2);
    EXPECT_LT(frames, 100);
    EXPECT_FALSE(ObjectPool_IsObjectActive(tile));
    for (PoolObject *front : fronts) {
        EXPECT_FALSE(ObjectPool_IsObjectActive(front));
    }
}

TEST_F(UndergroundEffectsTest, NothingIsMadeWithoutTheUndergroundsKinds)
{
    world.Close();
    // Opened without the underground mode, so the kinds are missing and adding gives null. A
    // refused burst must not play its sound either.
    world.Open();
    MapObject *object = world.Add(1, 1);
    EXPECT_EQ(FieldEffect_AddUgBurst(&world.field, 1, 0, 1), nullptr);
    EXPECT_EQ(FieldEffect_AddUgMarkC(object), nullptr);
    EXPECT_EQ(FieldEffect_AddGrowingModel(&world.field, 1, 1, 2.0f, 0), nullptr);
    EXPECT_EQ(FieldEffect_AddUgFrontAnim(nullptr), nullptr);
    EXPECT_EQ(FieldEffect_AddUgTileAnim(nullptr, 0, 0), nullptr);
    EXPECT_TRUE(sSounds.empty());
}

} // namespace
