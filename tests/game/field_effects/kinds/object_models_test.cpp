#include "game/field_effects/kinds/object_models.h"

#include "game/data/items/berry_plots.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/object_pool.h"
#include "game/field_events/berries/berry_patches.h"
#include "support/assert_counter.h"
#include "support/effect_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

constexpr s32 kOne = 4096;

class ObjectModelsTest : public testing::Test {
protected:
    void SetUp() override { world.Open(); }
    void TearDown() override { world.Close(); }

    static FixedVec3 At(PoolObject *effect)
    {
        FixedVec3 at {};
        ObjectPool_GetObjectPosition(effect, &at);
        return at;
    }

    test::TempDir dir;
    test::EffectField world;
};

TEST_F(ObjectModelsTest, TheNineGraphicsIdsHaveModelsThatFollowTheirObjects)
{
    for (u32 id : { 91u, 92u, 93u, 94u, 95u, 96u, 183u, 209u, 262u }) {
        SCOPED_TRACE(id);
        RenderObject *model = FieldEffect_GetObjectModel(world.Effects(), id);
        ASSERT_NE(model, nullptr);
        EXPECT_NE(model->model, nullptr) << "loaded from its member";
        MapObject *object = world.Add(4, 5, id);
        ASSERT_NE(object, nullptr);
        object->spriteOffset = { 0, 2 * kOne, 0 };
        const FixedVec3 offset { kOne, 0, -3 * kOne };
        PoolObject *effect = FieldEffect_AddObjectModel(object, &offset);
        ASSERT_NE(effect, nullptr);
        world.Frame();
        const FixedVec3 at = At(effect);
        EXPECT_EQ(at.x, object->position.x + kOne);
        EXPECT_EQ(at.y, object->position.y + 2 * kOne);
        EXPECT_EQ(at.z, object->position.z - 3 * kOne);
        MapObject_Delete(object);
        world.Frame();
        EXPECT_FALSE(ObjectPool_IsObjectActive(effect)) << "gone with its object";
    }
}

TEST_F(ObjectModelsTest, AnyOtherGraphicsIdHasNoModelAndMakesNoEffect)
{
    MapObject *object = world.Add(4, 5, 90);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(FieldEffect_AddObjectModel(object, nullptr), nullptr);
    test::AssertCounter asserts;
    EXPECT_EQ(FieldEffect_GetObjectModel(world.Effects(), 90), nullptr);
    EXPECT_EQ(FieldEffect_GetObjectModel(world.Effects(), OBJECT_MODEL_FREE), nullptr);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(FieldEffect_AddObjectModel(nullptr, nullptr), nullptr);
    FieldEffect_InitObjectModels(world.Effects());
    EXPECT_EQ(asserts.count(), 2) << "ids present already are skipped";
}

TEST_F(ObjectModelsTest, APatchShowsTheGroundModelOfItsValueLevelWhileSomethingGrows)
{
    struct Case {
        u8 stage;
        u8 moisture;
        bool hidden;
        s32 model; // -1 not shown
    };
    const Case cases[] = {
        { 0, 80, false, -1 },
        { 2, 0, false, 0 },
        { 2, 1, false, 1 },
        { 3, 50, false, 1 },
        { 3, 51, false, 2 },
        { 5, 100, false, 2 },
        { 3, 51, true, -1 },
    };
    MapObject *patch = world.Add(6, 6, BERRY_PATCH_GRAPHICS_ID);
    ASSERT_NE(patch, nullptr);
    patch->data[0] = 3;
    BerryPlot &plot = BerryPatches_GetPlots()[3];
    PoolObject *effect = FieldEffect_AddPatch(patch);
    ASSERT_NE(effect, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.stage) << " " << int(c.moisture) << " " << c.hidden);
        plot.stage = c.stage;
        plot.moisture = c.moisture;
        if (c.hidden) {
            MapObject_SetStatus(patch, MAP_OBJECT_HIDDEN);
        }
        world.Frame();
        EXPECT_EQ(PatchEffect_GetShownModel(effect), c.model);
        FieldEffectManager_Draw(world.Effects());
    }
    plot = BerryPlot {};
}

TEST_F(ObjectModelsTest, AFinishedObjectAnimationOutlivesItsObjectUntilItEnds)
{
    MapObject *object = world.Add(3, 3, 118);
    ASSERT_NE(object, nullptr);
    PoolObject *effect = FieldEffect_AddObjectAnim(object);
    ASSERT_NE(effect, nullptr);
    world.Frames(5);
    EXPECT_EQ(ObjectAnimEffect_GetFrame(effect), 0) << "still on its first frame";
    object->position.x += 16 * kOne;
    world.Frame();
    const FixedVec3 where = At(effect);
    EXPECT_EQ(where.x, object->position.x);
    FieldEffect_FinishObjectAnim(effect);
    MapObject_Delete(object);
    int frames = 0;
    while (ObjectPool_IsObjectActive(effect) && frames < 100) {
        EXPECT_EQ(At(effect).x, where.x) << "where the object was";
        world.Frame();
        frames++;
    }
    EXPECT_GT(frames, 4) << "the animation plays on after the object";
    EXPECT_LT(frames, 100);
}

TEST_F(ObjectModelsTest, ATileModelSitsOnTheTileCentreAndItsEndFreesTheObjectsLink)
{
    world.ground.SetHeight(7, 2, 3 * kOne);
    MapObject *object = world.Add(7, 2, 1);
    ASSERT_NE(object, nullptr);
    PoolObject *effect = FieldEffect_AddTileModel(object, 2);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(TileModelEffect_GetModel(effect), 2);
    const FixedVec3 at = At(effect);
    EXPECT_EQ(at.x, 7 * 16 * kOne + 8 * kOne);
    EXPECT_EQ(at.y, 3 * kOne);
    EXPECT_EQ(at.z, 2 * 16 * kOne + 8 * kOne);
    auto **link = reinterpret_cast<PoolObject **>(object->movementWork + TILE_MODEL_LINK_OFFSET);
    *link = effect;
    ObjectPool_RemoveObject(effect);
    EXPECT_EQ(*link, nullptr);
    EXPECT_EQ(FieldEffect_AddTileModel(object, 4), nullptr);
}

TEST_F(ObjectModelsTest, TheEffectDrawnObjectsKeepTheirModelsWhileTheyAreDrawn)
{
    const s32 before = ObjectPool_GetActiveCount(world.Effects()->pool);
    MapObject *model = world.Add(2, 2, 183);
    MapObject *attached = world.Add(4, 4, 118);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(attached, nullptr);
    const ObjectDrawCallbacks *modelDraw = ObjectDraw_GetCallbacks(183);
    const ObjectDrawCallbacks *attachedDraw = ObjectDraw_GetCallbacks(118);
    ASSERT_NE(modelDraw, nullptr);
    ASSERT_NE(attachedDraw, nullptr);
    modelDraw->init(model);
    attachedDraw->init(attached);
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), before + 2);
    modelDraw->suspend(model);
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), before + 1);
    modelDraw->resume(model);
    modelDraw->resume(model);
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), before + 2) << "one model each";
    modelDraw->remove(model);
    attachedDraw->remove(attached);
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), before + 1) << "the finished animation plays on";
    MapObject_Delete(attached);
    world.Frames(100);
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), before);
}

} // namespace
