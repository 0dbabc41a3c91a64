/*
 * Checks shadows and reflections by stepping a small test world frame by frame and reading the
 * effects' state back. The hour has to be set before the world opens, because the first frame
 * takes its shadow values from the period then in force. Shadows share one resource that holds
 * alpha, scale and models, while a reflection keeps its own scale. Effects watch their object's
 * status bits and graphics, so a change made to the object shows in the effect after the next
 * frame.
 */
#include "game/field_effects/kinds/shadow_effects.h"

#include "game/field_effects/kinds/anim_resource.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/keyed_block_store.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/game_port.h"
#include "support/assert_counter.h"
#include "support/effect_field.h"
#include "support/host_clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// 1.0 in fixed point with 12 fractional bits: 18 * kOne is 73728, and kOne + kOne / 4 is 5120, or
// 1.25.
constexpr s32 kOne = 4096;

class ShadowEffectsTest : public testing::Test {
protected:
    void SetUp() override { At(12); }
    void TearDown() override
    {
        // The reflection wobble test has already closed its last world by now, so this can be a
        // second Close in a row.
        world.Close();
        // The switch may still hold the address of a test body's local variable, which is gone by
        // now, so it must not stay set for the next test.
        AnimResource_SetSpeedFixSwitch(nullptr);
        GamePort_Register(savedPort);
    }

    void At(int hour)
    {
        clock.SetUtc(2008, 9, 28, hour, 0, 0);
        Clock_Init();
    }

    ShadowResource *Shadow() const
    {
        // Kind 0 is the shadow kind. The pointer leads to the live resource, so one fetch after
        // Open shows later changes too, until the world closes.
        return static_cast<ShadowResource *>(FieldEffectManager_GetKindResource(world.Effects(), 0));
    }

    test::TempDir dir;
    test::HostClock clock { "UTC0" };
    test::EffectField world;
    // Taken before any test registers its own port, and declared ahead of the copy below, which
    // keeps the other settings while a test changes fps60.
    const GamePort *savedPort = GamePort_Get();
    GamePort port = *GamePort_Get();
};

TEST_F(ShadowEffectsTest, APeriodChangeFadesTheShadowOverFrames)
{
    world.Open();
    ShadowResource *shadow = Shadow();
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(shadow->models[0].model, nullptr);
    ASSERT_NE(shadow->models[1].model, nullptr);
    ASSERT_NE(shadow->models[2].model, nullptr);
    world.Frame();
    // Day: alpha 18, scale 1.25, 1, 1.25 at once.
    EXPECT_EQ(shadow->state, SHADOW_DAY_STEADY);
    EXPECT_EQ(shadow->period, 1u);
    EXPECT_EQ(shadow->alpha, 18 * kOne);
    EXPECT_EQ(shadow->scale.x, kOne + kOne / 4);
    EXPECT_EQ(shadow->scale.z, kOne + kOne / 4);
    EXPECT_EQ(Model_GetMaterialAlpha(shadow->models[0].model, 0), 18u);
    // Night: alpha 8, scale 1.125, 1, 1.
    At(21);
    // Both counters keep the first frame at which the target is met; 0 means not yet. Alpha drops
    // 10 units in 80 frames, an average of 1/8 a frame, and scale x drops 512 in 32 frames, an
    // average of 16.
    int alphaFrames = 0;
    int scaleFrames = 0;
    for (int frame = 1; frame <= 200 && shadow->state != SHADOW_DAY_STEADY + 10; frame++) {
        world.Frame();
        if (alphaFrames == 0 && shadow->alpha == 8 * kOne) {
            alphaFrames = frame;
        }
        if (scaleFrames == 0 && shadow->scale.x == kOne + kOne / 8) {
            scaleFrames = frame;
        }
        // The check comes after the frame, so the fade must already have begun on frame 1. If the
        // state were still steady there, the loop would end with both counters at 0.
        if (shadow->state == SHADOW_DAY_STEADY) {
            break;
        }
    }
    EXPECT_EQ(alphaFrames, 80);
    EXPECT_EQ(scaleFrames, 32);
    EXPECT_EQ(shadow->state, SHADOW_DAY_STEADY);
    EXPECT_EQ(shadow->period, 3u);
    EXPECT_EQ(shadow->scale.z, kOne);
    EXPECT_EQ(Model_GetMaterialAlpha(shadow->models[0].model, 0), 8u);
}

TEST_F(ShadowEffectsTest, AShadowFollowsItsObjectHidesWithItAndEndsWhenItChanges)
{
    world.Open();
    MapObject *person = world.Add(4, 4);
    test::EffectField::MarkDrawn(person);
    PoolObject *effect = FieldEffect_AddShadow(person);
    ASSERT_NE(effect, nullptr);
    world.Frame();
    EXPECT_TRUE(ShadowEffect_IsShown(effect));
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    EXPECT_EQ(at.x, person->position.x);
    EXPECT_EQ(at.z, person->position.z);
    struct Case {
        const char *name;
        u32 status;
        bool shown;
    };
    const Case cases[] = {
        { "hidden", MAP_OBJECT_HIDDEN, false },
        { "shadow hidden", MAP_OBJECT_SHADOW_HIDDEN, false },
        { "both", MAP_OBJECT_HIDDEN | MAP_OBJECT_SHADOW_HIDDEN, false },
        { "neither", 0, true },
    };
    for (const Case &c : cases) {
        // Clearing both bits first keeps one case's status out of the next, and lets the last
        // case, which sets nothing, bring the shadow back.
        MapObject_ClearStatus(person, MAP_OBJECT_HIDDEN | MAP_OBJECT_SHADOW_HIDDEN);
        MapObject_SetStatus(person, c.status);
        world.Frame();
        EXPECT_EQ(ShadowEffect_IsShown(effect), c.shown) << c.name;
        EXPECT_TRUE(ObjectPool_IsObjectActive(effect)) << c.name;
    }
    // Drawing a shown shadow and a hidden one reads nothing amiss.
    FieldEffectManager_Draw(world.Effects());
    // A new graphics id ends the shadow even though the object itself lives on.
    MapObject_SetGraphicsId(person, 21);
    world.Frame();
    EXPECT_FALSE(ObjectPool_IsObjectActive(effect));
    // Shadows off: template A ends, template B stays.
    MapObject *other = world.Add(6, 6);
    test::EffectField::MarkDrawn(other);
    PoolObject *scaled = FieldEffect_AddShadow(other);
    PoolObject *plain = FieldEffect_AddShadowModel(other, 2);
    EXPECT_EQ(FieldEffect_AddShadowModel(other, 3), nullptr);
    // The flag is set on the object manager, not on one object. Both effects belong to the same
    // object, so the different outcomes come from how they were added.
    world.manager->flags |= MAP_OBJECT_MANAGER_NO_SHADOWS;
    world.Frame();
    EXPECT_FALSE(ObjectPool_IsObjectActive(scaled));
    EXPECT_TRUE(ObjectPool_IsObjectActive(plain));
    MapObject_Delete(other);
    world.Frame();
    EXPECT_FALSE(ObjectPool_IsObjectActive(plain));
}

TEST_F(ShadowEffectsTest, AReflectionWobblesByGroundTypeAndTheSpeedFix)
{
    struct Case {
        const char *name;
        s32 groundType;
        bool speedFix;
        int swing; // frames from one end to the other, 0: none
    };
    const Case cases[] = {
        { "water", 0, false, 16 },
        { "ice", 1, false, 16 },
        { "still", 2, false, 0 },
        { "water, speed fix", 0, true, 32 },
        { "still, speed fix", 2, true, 0 },
    };
    const s32 on = 1;
    const s32 off = 0;
    for (const Case &c : cases) {
        // The port and the animation switch are given the same setting, so the frame rate and the
        // speed fix agree within a case.
        port.fps60 = c.speedFix ? &on : &off;
        GamePort_Register(&port);
        AnimResource_SetSpeedFixSwitch(c.speedFix ? &on : &off);
        world.Open();
        MapObject *person = world.Add(4, 4);
        test::EffectField::MarkDrawn(person);
        // Without this bit the reflection would end on its first update.
        MapObject_SetStatus(person, MAP_OBJECT_REFLECTION_MADE);
        PoolObject *effect = FieldEffect_AddReflection(person, c.groundType);
        ASSERT_NE(effect, nullptr) << c.name;
        EXPECT_EQ(ReflectionEffect_GetScaleX(effect), kOne) << c.name;
        int firstHigh = 0;
        int firstLow = 0;
        s32 lowest = kOne;
        s32 highest = kOne;
        for (int frame = 1; frame <= 80; frame++) {
            world.Frame();
            const s32 x = ReflectionEffect_GetScaleX(effect);
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
            if (firstHigh == 0 && x == 4608) {
                firstHigh = frame;
            }
            // A low counts only after a high, so the difference is one full swing whichever way
            // the wobble starts. From 4608 (1.125) to 3584 (0.875) is 1024: 64 a frame on average
            // over 16 frames, or 32 over 32 frames with the speed fix.
            if (firstHigh != 0 && firstLow == 0 && x == 3584) {
                firstLow = frame;
            }
        }
        if (c.swing == 0) {
            EXPECT_EQ(lowest, kOne) << c.name;
            EXPECT_EQ(highest, kOne) << c.name;
        } else {
            EXPECT_EQ(lowest, 3584) << c.name;
            EXPECT_EQ(highest, 4608) << c.name;
            EXPECT_EQ(firstLow - firstHigh, c.swing) << c.name;
        }
        // The next case registers its port before opening, so its world starts under its own
        // setting.
        world.Close();
    }
}

TEST_F(ShadowEffectsTest, AReflectionEndsWhenItsBitClearsAndWithoutAnActorRecordDrawsNothing)
{
    world.Open();
    MapObject *person = world.Add(4, 4);
    test::EffectField::MarkDrawn(person);
    MapObject_SetStatus(person, MAP_OBJECT_REFLECTION_MADE);
    // The objects' drawing is not set up: no actor record for the figure.
    PoolObject *effect = FieldEffect_AddReflection(person, 1);
    ASSERT_NE(effect, nullptr);
    // Several rounds show that a missing actor neither ends the reflection nor upsets drawing,
    // however often the two are repeated.
    for (int n = 0; n < 3; n++) {
        world.Frame();
        FieldEffectManager_Draw(world.Effects());
        EXPECT_EQ(ReflectionEffect_GetActor(effect), nullptr);
        EXPECT_TRUE(ObjectPool_IsObjectActive(effect));
    }
    // Placed 7.0 north and 16.0 under the ground on ice.
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    EXPECT_EQ(at.z, person->position.z - 7 * kOne);
    EXPECT_EQ(at.y, -16 * kOne);
    MapObject_ClearStatus(person, MAP_OBJECT_REFLECTION_MADE);
    world.Frame();
    EXPECT_FALSE(ObjectPool_IsObjectActive(effect));
}

} // namespace
