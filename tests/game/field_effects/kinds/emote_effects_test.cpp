/*
 * Follows emote icons from creation to removal in an open field: the arc, the delayed start,
 * loading by set, fog and sound. An icon is a pool object whose timing advances once per frame,
 * while its models, loaded flags and fog setting sit in the resource of kind 20, which the icons
 * share. Timing tests count frames from the moment the icon is added. Bad arguments give null, and
 * the other calls accept that null.
 */
#include "game/field_effects/kinds/emote_effects.h"

#include "game/field/player/player_step.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/field_effects/kinds/gimmick_effects_stand_ins.h"
#include "game/field_effects/kinds/keyed_block_store.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/actor3d.h"
#include "model_file/model_file.h"
#include "support/effect_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr s32 kOne = 4096;

class EmoteEffectsTest : public testing::Test {
protected:
    void SetUp() override
    {
        world.Open();
        object = world.Add(5, 6);
        ASSERT_NE(object, nullptr);
    }
    void TearDown() override { world.Close(); }

    // Kind 20 holds the emotes' shared state. The pointer belongs to the effect manager and goes
    // when the world closes.
    EmoteResource *Resource() const
    {
        return static_cast<EmoteResource *>(FieldEffectManager_GetKindResource(world.Effects(), 20));
    }

    bool HasModel(u32 key) const { return KeyedBlockStore_Has(world.Effects()->resources->models, key) != 0; }

    test::TempDir dir;
    test::EffectField world;
    MapObject *object = nullptr;
};

TEST_F(EmoteEffectsTest, AnIconArcsOverSevenUpdatesAndIsDoneThirtyLater)
{
    PoolObject *icon = FieldEffect_AddEmote(object, 0, 1, 0);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(EmoteEffect_GetActor(icon), nullptr);
    std::vector<s32> heights;
    for (int n = 0; n < 7; n++) {
        world.Frame();
        heights.push_back(EmoteEffect_GetOffsetY(icon) / kOne);
    }
    EXPECT_EQ(heights, (std::vector<s32> { 6, 10, 12, 12, 10, 6, 0 }));
    // Seven updates for the arc and 29 more make 36, still one short; the 37th ends the wait.
    world.Frames(29);
    EXPECT_EQ(FieldEffect_IsEmoteDone(icon), 0);
    world.Frame();
    EXPECT_EQ(FieldEffect_IsEmoteDone(icon), 1);
    // Drawn above the head: position + (0, 32.0, 1.0) + the arc's height.
    FieldEffectManager_Draw(world.Effects());
    const FixedVec3 *at = Actor3D_GetPosition(EmoteEffect_GetActor(icon));
    EXPECT_EQ(at->x, object->position.x);
    // The arc is back at 0 by now, so only the fixed 32.0 of height remains.
    EXPECT_EQ(at->y, object->position.y + 32 * kOne);
    EXPECT_EQ(at->z, object->position.z + kOne);
    ObjectPool_RemoveObject(icon);
}

TEST_F(EmoteEffectsTest, TheDelayedIconShowsThreeUpdatesLaterAndIsDoneAtForty)
{
    PoolObject *icon = FieldEffect_AddEmote(object, 0, 1, 1);
    ASSERT_NE(icon, nullptr);
    // The actor is not made until the delay has passed, so callers must expect null here.
    EXPECT_EQ(EmoteEffect_GetActor(icon), nullptr);
    world.Frames(3);
    ASSERT_NE(EmoteEffect_GetActor(icon), nullptr);
    EXPECT_EQ(Actor3D_GetDrawFlag(EmoteEffect_GetActor(icon)), 0);
    world.Frame();
    EXPECT_EQ(Actor3D_GetDrawFlag(EmoteEffect_GetActor(icon)), 1);
    EXPECT_EQ(EmoteEffect_GetOffsetY(icon), 6 * kOne);
    // The fourth update was the first of the arc. With these 35 that makes 39, and the 40th
    // finishes: the usual 37 plus the delay of 3.
    world.Frames(35);
    EXPECT_EQ(FieldEffect_IsEmoteDone(icon), 0);
    world.Frame();
    EXPECT_EQ(FieldEffect_IsEmoteDone(icon), 1);
}

TEST_F(EmoteEffectsTest, EachSetIsLoadedWhileItsIconsLiveAndFreedWithTheLast)
{
    EmoteResource *resource = Resource();
    ASSERT_NE(resource, nullptr);
    PoolObject *first = FieldEffect_AddEmote(object, 0, 0, 0);
    PoolObject *second = FieldEffect_AddEmote(object, 0, 0, 0);
    PoolObject *other = FieldEffect_AddEmote(object, 1, 0, 0);
    // Still 1 with two icons of set 0 alive, so this is a flag and not a count.
    EXPECT_EQ(resource->loaded[0], 1);
    EXPECT_EQ(resource->loaded[1], 1);
    EXPECT_TRUE(HasModel(1));
    EXPECT_TRUE(HasModel(10));
    ObjectPool_RemoveObject(other);
    EXPECT_EQ(resource->loaded[1], 0);
    EXPECT_FALSE(HasModel(10));
    EXPECT_EQ(resource->loaded[0], 1);
    ObjectPool_RemoveObject(first);
    // One icon of the set remains, so removing the first must not free the model that the second
    // still draws with.
    EXPECT_EQ(resource->loaded[0], 1);
    ObjectPool_RemoveObject(second);
    EXPECT_EQ(resource->loaded[0], 0);
    EXPECT_FALSE(HasModel(1));
}

TEST_F(EmoteEffectsTest, AHiddenIconKeepsRunningAndASetAboveOneMakesNothing)
{
    PoolObject *icon = FieldEffect_AddEmote(object, 1, 0, 0);
    FieldEffect_HideEmote(icon);
    EXPECT_EQ(Actor3D_GetDrawFlag(EmoteEffect_GetActor(icon)), 0);
    // Hiding only stops the drawing: the timer still reaches its end on the 37th update, as for a
    // visible icon.
    world.Frames(37);
    EXPECT_EQ(FieldEffect_IsEmoteDone(icon), 1);
    FieldEffect_HideEmote(nullptr);
    const s32 live = ObjectPool_GetActiveCount(world.Effects()->pool);
    EXPECT_EQ(FieldEffect_AddEmote(object, 2, 1, 0), nullptr);
    EXPECT_EQ(FieldEffect_AddEmote(nullptr, 0, 1, 0), nullptr);
    // Refused adds must not use up a pool place either.
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), live);
    // Null counts as done, so a caller waiting on an icon that could not be made does not wait
    // forever.
    EXPECT_EQ(FieldEffect_IsEmoteDone(nullptr), 1);
}

TEST_F(EmoteEffectsTest, IconsMadeWithFogOffHaveNoFog)
{
    FieldEffect_SetEmoteFogOff(&world.field, 1);
    PoolObject *icon = FieldEffect_AddEmote(object, 0, 0, 0);
    ASSERT_NE(EmoteEffect_GetActor(icon), nullptr);
    Model *model = Actor3D_GetModel(EmoteEffect_GetActor(icon));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Model_TestMaterialFlag(model, 0, 15), 0u);
    FieldEffect_SetEmoteFogOff(&world.field, 0);
    // The second icon comes from set 1, which has its own model, so it cannot pick up the fog
    // state given to set 0.
    PoolObject *foggy = FieldEffect_AddEmote(object, 1, 0, 0);
    Model *other = Actor3D_GetModel(EmoteEffect_GetActor(foggy));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(Model_TestMaterialFlag(other, 0, 15), 0u);
}

TEST_F(EmoteEffectsTest, TheGimmicksKindTwentyOptionSixIsTheFogOffFlag)
{
    struct Case {
        u32 option;
        u32 value;
        u8 fogOff;
    };
    // The order matters: option 6 sets the flag, option 5 must leave it at 1, option 6 clears it,
    // and option 7 must leave it at 0.
    const Case cases[] = { { 6, 1, 1 }, { 5, 0, 1 }, { 6, 0, 0 }, { 7, 1, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << " " << c.value);
        FieldEffects_SetKind20Option(&world.field, c.option, c.value);
        EXPECT_EQ(Resource()->fogOff, c.fogOff);
    }
    FieldEffects_SetKind20Option(nullptr, 6, 1);
}

// The observer lambda captures nothing, so the effects it hears are collected here. Each case
// clears the list first.
std::vector<u32> sHeard;

TEST_F(EmoteEffectsTest, TheSoundFlagPlays1501AtOnceOrWhenTheDelayedIconShows)
{
    FieldSound_SetObserver([](u32 effect) { sHeard.push_back(effect); });
    struct Case {
        u32 set;
        s32 sound;
        s32 delayed;
        // For a delayed icon this is 4: three updates of delay, then the one that shows it and
        // plays the sound.
        int silentUpdates; // updates before the sound
        bool heard;
    };
    const Case cases[] = {
        { 0, 1, 0, 0, true },
        { 1, 1, 0, 0, true },
        { 0, 0, 0, 0, false },
        { 0, 1, 1, 4, true },
        { 0, 0, 1, 4, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " " << c.sound << " " << c.delayed);
        sHeard.clear();
        PoolObject *icon = FieldEffect_AddEmote(object, c.set, c.sound, c.delayed);
        ASSERT_NE(icon, nullptr);
        for (int n = 0; n < c.silentUpdates; n++) {
            // Checked before each frame, so a sound that came even one update early would fail.
            EXPECT_TRUE(sHeard.empty());
            world.Frame();
        }
        EXPECT_EQ(sHeard, c.heard ? std::vector<u32> { EMOTE_SOUND } : std::vector<u32> {});
        // Further updates must not play the sound a second time.
        world.Frames(5);
        EXPECT_EQ(sHeard.size(), c.heard ? 1u : 0u) << "once";
        ObjectPool_RemoveObject(icon);
    }
    // The observer is global, so it is removed before other tests make sounds.
    FieldSound_SetObserver(nullptr);
}

} // namespace
