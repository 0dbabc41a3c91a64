/*
 * Checks the tracks an object leaves behind: which model is chosen, where the mark is put and how
 * it fades. The model choice is tested alone as a plain function of type, previous direction and
 * direction, then again through marks added to a test world. Directions are 0 up, 1 down, 2 left
 * and 3 right. A mark takes its tile from the object's previous position and its model from the
 * facing directions, so the fixture fills in both by hand.
 */
#include "game/field_effects/kinds/track_effects.h"

#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "model_file/model_file.h"
#include "support/effect_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

constexpr s32 kOne = 4096;

TEST(TrackModels, MarksPointTheWayAndPiecesJoinThePreviousDirection)
{
    // Footprints take the direction itself as model and ignore the previous one, so -1 is accepted
    // there. Wheels join two directions: opposite ones form a straight piece (1 then 0 gives 4, 3
    // then 2 gives 5), while a turn such as 3 then 0 gives 9. A result of -1 means no model.
    const struct {
        s32 type, previous, direction, model;
    } cases[] = {
        { TRACK_TYPE_FOOTPRINT, 3, 0, 0 },
        { TRACK_TYPE_SECOND_FOOTPRINT, 0, 3, 3 },
        { TRACK_TYPE_DEEP_FOOTPRINT, -1, 2, 2 },
        { TRACK_TYPE_WHEEL, 0, 2, 7 }, // up, then left
        { TRACK_TYPE_WHEEL, 2, 2, 5 },
        { TRACK_TYPE_DEEP_WHEEL, 3, 2, 5 },
        { TRACK_TYPE_WHEEL, 1, 0, 4 },
        { TRACK_TYPE_DEEP_WHEEL, 3, 0, 9 },
        { TRACK_TYPE_WHEEL, -1, 0, -1 },
        { TRACK_TYPE_WHEEL, 4, 0, -1 },
        { TRACK_TYPE_FOOTPRINT, 0, -1, -1 },
        { TRACK_TYPE_FOOTPRINT, 0, 4, -1 },
        { 5, 0, 0, -1 },
        { -1, 0, 0, -1 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Tracks_GetModelIndex(c.type, c.previous, c.direction), c.model)
            << c.type << " " << c.previous << " " << c.direction;
    }
}

class TrackEffectsTest : public testing::Test {
protected:
    void SetUp() override
    {
        world.Open();
        object = world.Add(5, 6, 1, 0);
        ASSERT_NE(object, nullptr);
        // Stepped up from (5, 7), then turned left.
        object->previousX = 5;
        object->previousZ = 7;
        // A height other than 0 shows that marks are placed relative to the object: 2 - 8 = -6 for
        // the ordinary types and 2 - 10 = -8 for the deep ones.
        object->position.y = 2 * kOne;
        object->previousFacingDirection = 0;
        object->facingDirection = 2;
    }
    void TearDown() override { world.Close(); }

    test::TempDir dir;
    test::EffectField world;
    MapObject *object = nullptr;
};

TEST_F(TrackEffectsTest, AMarkSitsOnTheTileLeftWithItsTypesOffsets)
{
    // The tile left is (5, 7), whose centre is x 88, z 120. Ordinary marks lie 1 further south at
    // 121, deep ones 2 further north at 118.
    const struct {
        s32 type;
        s32 model;
        s32 y, z;
    } cases[] = {
        { TRACK_TYPE_FOOTPRINT, 2, -6 * kOne, 121 * kOne },
        { TRACK_TYPE_WHEEL, 7, -6 * kOne, 121 * kOne },
        { TRACK_TYPE_DEEP_FOOTPRINT, 2, -8 * kOne, 118 * kOne },
        { TRACK_TYPE_DEEP_WHEEL, 7, -8 * kOne, 118 * kOne },
        { TRACK_TYPE_SECOND_FOOTPRINT, 2, -6 * kOne, 121 * kOne },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        PoolObject *mark = FieldEffect_AddTracks(object, c.type);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(TrackEffect_GetModelIndex(mark), c.model);
        FixedVec3 at {};
        ObjectPool_GetObjectPosition(mark, &at);
        EXPECT_EQ(at.x, 88 * kOne);
        EXPECT_EQ(at.y, c.y);
        EXPECT_EQ(at.z, c.z);
        ObjectPool_RemoveObject(mark);
    }
}

TEST_F(TrackEffectsTest, AMarkStands16FramesAndFades16More)
{
    PoolObject *mark = FieldEffect_AddTracks(object, TRACK_TYPE_FOOTPRINT);
    ASSERT_NE(mark, nullptr);
    world.Frames(16);
    EXPECT_EQ(TrackEffect_GetAlpha(mark), 31);
    world.Frame();
    // Fading takes 2 off per frame: 31 becomes 29 on frame 17, and 14 frames later 29 - 28 = 1.
    // Frame 32 ends the mark.
    EXPECT_EQ(TrackEffect_GetAlpha(mark), 29);
    world.Frames(14);
    EXPECT_EQ(TrackEffect_GetAlpha(mark), 1);
    // The model's material gets the mark's alpha when drawn, so the draw has to come before the
    // check below.
    FieldEffectManager_Draw(world.Effects());
    const auto *resource =
        static_cast<const TrackResource *>(FieldEffectManager_GetKindResource(world.Effects(), FIELD_EFFECT_KIND_TRACKS));
    ASSERT_NE(resource->sets[0].models[2].model, nullptr);
    EXPECT_EQ(Model_GetMaterialAlpha(resource->sets[0].models[2].model, 0), 1u);
    world.Frame();
    EXPECT_FALSE(ObjectPool_IsObjectActive(mark));
}

TEST_F(TrackEffectsTest, ATypeAboveFourOrABadDirectionMakesNothing)
{
    // Compared again at the end, so that a refused call cannot leave an entry behind in the pool.
    const s32 live = ObjectPool_GetActiveCount(world.Effects()->pool);
    EXPECT_EQ(FieldEffect_AddTracks(object, 5), nullptr);
    EXPECT_EQ(FieldEffect_AddTracks(object, -1), nullptr);
    object->facingDirection = -1;
    EXPECT_EQ(FieldEffect_AddTracks(object, TRACK_TYPE_FOOTPRINT), nullptr);
    // The facing is valid again, so the wheel can only be refused for its previous direction.
    object->facingDirection = 1;
    object->previousFacingDirection = 7;
    EXPECT_EQ(FieldEffect_AddTracks(object, TRACK_TYPE_WHEEL), nullptr);
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), live);
}

} // namespace
