/*
 * Checks splashes, tile loops, landings, marks and patch changes by adding them to a test world,
 * counting updates until they end and reading their positions. The fixture sets the frame rate
 * before it opens the world and places one object on tile (5, 6), which the tests use as the
 * owner. Tiles are 16 units wide and positions refer to their centres, so that object stands at x
 * 88, z 104. Some models load on demand into a shared store, and the tests look up keys there to
 * see when a set arrives and when it goes.
 */
#include "game/field_effects/kinds/splash_effects.h"

#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/keyed_block_store.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/system/frame/game_port.h"
#include "support/assert_counter.h"
#include "support/effect_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr s32 kOne = 4096;

class SplashEffectsTest : public testing::Test {
protected:
    // At 30 frames a second, so that one update is one animation frame.
    void SetUp() override
    {
        // The port keeps a pointer, not a value, so it points at a static constant that outlives
        // the fixture.
        port.fps60 = &kOff;
        GamePort_Register(&port);
        world.Open();
        object = world.Add(5, 6);
        ASSERT_NE(object, nullptr);
    }
    void TearDown() override
    {
        world.Close();
        GamePort_Register(savedPort);
    }

    // Updates until the effect ends (at most limit).
    int Lifetime(PoolObject *effect, int limit = 200)
    {
        // The limit keeps an effect that never ends from hanging the test: 200 is returned
        // instead, far above the range a caller accepts.
        int updates = 0;
        while (ObjectPool_IsObjectActive(effect) && updates < limit) {
            world.Frame();
            updates++;
        }
        return updates;
    }

    bool HasModel(u32 key) const { return KeyedBlockStore_Has(world.Effects()->resources->models, key) != 0; }

    static constexpr s32 kOff = 0;
    const GamePort *savedPort = GamePort_Get();
    GamePort port = *GamePort_Get();
    test::TempDir dir;
    test::EffectField world;
    MapObject *object = nullptr;
};

TEST_F(SplashEffectsTest, SplashesSitOnTheGivenTileAndEndWithTheirAnimation)
{
    object->previousY = 2;
    // The tile passed in, (5, 7), differs from the object's own (5, 6), so the position shows
    // which one is used: x is 5 * 16 + 8 = 88 and z is 7 * 16 + 8 = 120, plus 1. The deep splash
    // gets no such extra: 6 * 16 + 8 = 104.
    PoolObject *splash = FieldEffect_AddSplash(object, 5, 0, 7);
    PoolObject *deep = FieldEffect_AddDeepSplash(object, 4, 0, 6);
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(deep, nullptr);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(splash, &at);
    EXPECT_EQ(at.x, 88 * kOne);
    EXPECT_EQ(at.y, 8 * kOne);
    EXPECT_EQ(at.z, 120 * kOne + kOne);
    ObjectPool_GetObjectPosition(deep, &at);
    EXPECT_EQ(at.x, 72 * kOne);
    EXPECT_EQ(at.z, 104 * kOne);
    FieldEffectManager_Draw(world.Effects());
    // The archive's animations have 8 frames.
    const int life = Lifetime(splash);
    EXPECT_GE(life, 8);
    EXPECT_LE(life, 10);
    EXPECT_FALSE(ObjectPool_IsObjectActive(deep));
}

TEST_F(SplashEffectsTest, TheTileLoopRepeatsWhileOnItsTileAndStopsWhenTheObjectLeaves)
{
    MapObject_SetStatus(object, MAP_OBJECT_TILE_EFFECT_MADE);
    // The last argument picks repeating (1) or a single run (0). The status bit set above must
    // come first, as the repeating effect ends once it is clear.
    PoolObject *loop = FieldEffect_AddTileLoop(object, 1);
    PoolObject *once = FieldEffect_AddTileLoop(object, 0);
    ASSERT_NE(loop, nullptr);
    world.Frames(12);
    EXPECT_FALSE(ObjectPool_IsObjectActive(once));
    EXPECT_EQ(Actor3D_GetAnimRelativeFrame(ActorAnimEffect_GetActor(loop)), 0u);
    world.Frames(20);
    EXPECT_TRUE(ObjectPool_IsObjectActive(loop));
    MapObject_ClearStatus(object, MAP_OBJECT_TILE_EFFECT_MADE);
    world.Frame();
    EXPECT_FALSE(ObjectPool_IsObjectActive(loop));
}

TEST_F(SplashEffectsTest, LandingsActionAnimsAndTheMarkEndAsTheirObjectOrAnimationDoes)
{
    PoolObject *landing = FieldEffect_AddLanding(object);
    PoolObject *action = FieldEffect_AddActionAnim(object);
    PoolObject *mark = FieldEffect_AddObjectMark(object);
    ASSERT_NE(landing, nullptr);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(landing, &at);
    EXPECT_EQ(at.x, 88 * kOne);
    EXPECT_EQ(at.z, 104 * kOne + 8 * kOne);
    // The updates add up: the action animation is over by the 7th, the landing by the 9th, and the
    // mark is still there after 29 because it waits for its object to go.
    world.Frames(7);
    EXPECT_FALSE(ObjectPool_IsObjectActive(action));
    world.Frames(2);
    EXPECT_FALSE(ObjectPool_IsObjectActive(landing));
    world.Frames(20);
    EXPECT_TRUE(ObjectPool_IsObjectActive(mark));
    MapObject_Delete(object);
    world.Frame();
    EXPECT_FALSE(ObjectPool_IsObjectActive(mark));
}

TEST_F(SplashEffectsTest, LandingExtrasLoadOnceAndAreNeededForIndicesOneToThree)
{
    test::AssertCounter asserts;
    // Index 1 needs the extra models, so asking before they are loaded gives null and one assert.
    EXPECT_EQ(FieldEffect_AddLandingAt(object, 1), nullptr);
    EXPECT_EQ(asserts.count(), 1);
    FieldEffect_LoadLandingExtras(world.Effects());
    // The second load must do nothing; the assert count at the end of the test is still 1.
    FieldEffect_LoadLandingExtras(world.Effects());
    EXPECT_TRUE(HasModel(12));
    EXPECT_TRUE(HasModel(14));
    // Offsets are from the object's position. Index 1 lands at x 88 + 11 = 99 and z 104 + 17 =
    // 121; index 2 mirrors it at x 77.
    const struct {
        s32 index;
        FixedVec3 offset;
    } cases[] = {
        { 0, { 0, 0, 8 * kOne } },
        { 1, { 11 * kOne, 14 * kOne, 17 * kOne } },
        { 2, { -11 * kOne, 14 * kOne, 17 * kOne } },
        { 3, { 0, 32 * kOne, 8 * kOne } },
    };
    for (const auto &c : cases) {
        PoolObject *landing = FieldEffect_AddLandingAt(object, c.index);
        ASSERT_NE(landing, nullptr) << c.index;
        EXPECT_NE(ActorAnimEffect_GetActor(landing), nullptr);
        FixedVec3 at {};
        ObjectPool_GetObjectPosition(landing, &at);
        EXPECT_EQ(at.x, 88 * kOne + c.offset.x);
        EXPECT_EQ(at.y, object->position.y + c.offset.y);
        EXPECT_EQ(at.z, 104 * kOne + c.offset.z);
    }
    // An index outside 0 to 3 is refused quietly, unlike a missing model, which asserts.
    EXPECT_EQ(FieldEffect_AddLandingAt(object, 4), nullptr);
    EXPECT_EQ(FieldEffect_AddLandingAt(object, -1), nullptr);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(SplashEffectsTest, PatchChangesPlayFivePassesAndShareTheirSetUntilTheLast)
{
    const auto *resource = static_cast<const PatchChangeResource *>(
        FieldEffectManager_GetKindResource(world.Effects(), FIELD_EFFECT_KIND_PATCH_CHANGE));
    ASSERT_NE(resource, nullptr);
    // The set is not loaded with the world but by the first patch change added.
    EXPECT_EQ(resource->loaded, 0u);
    PoolObject *first = FieldEffect_AddPatchChange(object);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(resource->loaded, 1u);
    EXPECT_TRUE(HasModel(11));
    world.Frames(5);
    PoolObject *second = FieldEffect_AddPatchChange(object);
    EXPECT_EQ(resource->liveCount, 2);
    // Passes at 1, 1, 2, 2, 1 frames per update over frames 0-9.
    std::vector<int> passStarts;
    s32 pass = 0;
    // Counting starts at 6 because five updates have already run. Ten frames take 10, 10, 5, 5 and
    // 10 updates at the given speeds, so new passes are seen at 11, 11 + 10 = 21, 21 + 5 = 26 and
    // 26 + 5 = 31.
    for (int update = 6; update <= 60 && ObjectPool_IsObjectActive(first); update++) {
        world.Frame();
        // The activity check keeps a value read from an effect that has just ended out of the
        // list.
        if (PatchChangeEffect_GetPass(first) != pass && ObjectPool_IsObjectActive(first)) {
            pass = PatchChangeEffect_GetPass(first);
            passStarts.push_back(update);
        }
    }
    EXPECT_EQ(passStarts, (std::vector<int> { 11, 21, 26, 31 }));
    EXPECT_FALSE(ObjectPool_IsObjectActive(first));
    EXPECT_TRUE(ObjectPool_IsObjectActive(second));
    EXPECT_EQ(resource->loaded, 1u);
    // The second change was added five updates after the first, so it ends five updates later.
    // With no user left, the set is unloaded and its model key disappears.
    world.Frames(5);
    EXPECT_FALSE(ObjectPool_IsObjectActive(second));
    EXPECT_EQ(resource->loaded, 0u);
    EXPECT_FALSE(HasModel(11));
}

} // namespace
