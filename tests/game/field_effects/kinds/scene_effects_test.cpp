#include "game/field_effects/kinds/scene_effects.h"

#include "game/field/objects/map_object.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/gimmick_effects_stand_ins.h"
#include "game/graphics/object_pool.h"
#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/effect_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr s32 kOne = 4096;
constexpr s32 kTile = 16 * kOne;

constexpr s32 F(double v)
{
    return static_cast<s32>(v * 4096.0);
}

class SceneEffectsTest : public testing::Test {
protected:
    void SetUp() override
    {
        world.Open();
        for (u32 kind : { FIELD_EFFECT_KIND_SCENE_PIECES, FIELD_EFFECT_KIND_SCENE_BEAM }) {
            FieldEffectManager_LoadKind(world.Effects(), kind);
        }
    }
    void TearDown() override { world.Close(); }

    static FixedVec3 At(PoolObject *effect)
    {
        FixedVec3 at {};
        ObjectPool_GetObjectPosition(effect, &at);
        return at;
    }

    // Frames until the effect ends (at most limit).
    int RunOut(PoolObject *effect, int limit = 100)
    {
        int frames = 0;
        while (ObjectPool_IsObjectActive(effect) && frames < limit) {
            world.Frame();
            frames++;
        }
        return frames;
    }

    test::TempDir dir;
    test::EffectField world;
};

TEST_F(SceneEffectsTest, AFreeWayReachesTheFullLengthWithItsTableRow)
{
    struct Case {
        s32 direction;
        s32 length;
        FixedVec3 offset;
        FixedVec3 scale;
    };
    const Case cases[] = {
        { 0, 3, { 0, F(-15), F(-63) }, { kOne, F(0.75), kOne } },
        { 1, 0, { 0, 0, F(13) }, { F(0.75), F(0.0625), kOne } },
        { 1, 5, { 0, 0, F(93) }, { kOne, F(1.25), kOne } },
        { 2, 5, { F(-85), 0, F(10) }, { kOne, F(1.25), kOne } },
        { 3, 2, { F(45), 0, F(10) }, { kOne, F(0.625), kOne } },
    };
    MapObject *object = world.Add(10, 10);
    ASSERT_NE(object, nullptr);
    object->rangeX = object->rangeZ = -1; // free to roam, as the player is
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.length);
        object->facingDirection = c.direction;
        PoolObject *beam = FieldEffect_AddSceneBeam(world.Effects(), object, c.length, 3);
        ASSERT_NE(beam, nullptr);
        world.Frame();
        s32 reach = -1;
        FixedVec3 offset {};
        FixedVec3 scale {};
        ASSERT_TRUE(SceneBeam_GetShape(beam, &reach, &offset, &scale));
        EXPECT_EQ(reach, c.length);
        EXPECT_EQ(offset.x, c.offset.x);
        EXPECT_EQ(offset.y, c.offset.y);
        EXPECT_EQ(offset.z, c.offset.z);
        EXPECT_EQ(scale.x, c.scale.x);
        EXPECT_EQ(scale.y, c.scale.y);
        EXPECT_EQ(scale.z, c.scale.z);
        EXPECT_EQ(At(beam).z, object->position.z + c.offset.z);
        FieldEffectManager_Draw(world.Effects());
        ObjectPool_RemoveObject(beam);
    }
}

TEST_F(SceneEffectsTest, SomethingInTheWayShortensTheReachAndABlockerIsInterpolatedTo)
{
    MapObject *object = world.Add(10, 10, 1, 0);
    ASSERT_NE(object, nullptr);
    object->rangeX = object->rangeZ = -1;
    PoolObject *beam = FieldEffect_AddSceneBeam(world.Effects(), object, 3, 3);
    ASSERT_NE(beam, nullptr);
    s32 reach = -1;
    FixedVec3 offset {};
    FixedVec3 scale {};

    // A blocked tile two ahead: one free step, the tile's centre 32 away.
    world.ground.SetBlocked(10, 8);
    world.Frame();
    ASSERT_TRUE(SceneBeam_GetShape(beam, &reach, &offset, &scale));
    EXPECT_EQ(reach, 1);
    EXPECT_EQ(offset.z, F(-31));
    EXPECT_EQ(scale.y, F(0.3125));
    world.ground.SetBlocked(10, 8, false);

    // An object two tiles ahead, half a tile on its way toward us: 24 away.
    MapObject *blocker = world.Add(10, 8);
    ASSERT_NE(blocker, nullptr);
    blocker->position.z += 8 * kOne;
    world.Frame();
    ASSERT_TRUE(SceneBeam_GetShape(beam, &reach, &offset, &scale));
    EXPECT_EQ(reach, 1);
    EXPECT_EQ(offset.z, F(-15) + 5 * ((F(-31) - F(-15)) / 10));
    EXPECT_EQ(scale.y, F(0.0625) + 5 * ((F(0.3125) - F(0.0625)) / 10));
    EXPECT_EQ(scale.x, F(0.75) + 5 * ((kOne - F(0.75)) / 10));

    object->facingDirection = -1;
    world.Frame();
    EXPECT_FALSE(SceneBeam_GetShape(beam, &reach, &offset, &scale)) << "facing nowhere: hidden";
    FieldEffectManager_Draw(world.Effects());
    EXPECT_EQ(FieldEffect_AddSceneBeam(world.Effects(), object, 6, 3), nullptr);
    EXPECT_EQ(FieldEffect_AddSceneBeam(world.Effects(), object, -1, 3), nullptr);
    EXPECT_EQ(FieldEffect_AddSceneBeam(world.Effects(), nullptr, 2, 3), nullptr);
}

TEST_F(SceneEffectsTest, SceneModelsStandOnTheirTileAndAnIndexAboveSevenMakesNothing)
{
    world.ground.SetHeight(4, 5, 2 * kOne);
    PoolObject *model = FieldEffect_AddSceneModel(world.Effects(), 4, 5, 7);
    ASSERT_NE(model, nullptr);
    const FixedVec3 at = At(model);
    EXPECT_EQ(at.x, 4 * kTile + 8 * kOne);
    EXPECT_EQ(at.y, 2 * kOne - 3 * kOne);
    EXPECT_EQ(at.z, 5 * kTile + 8 * kOne - 4 * kOne);
    EXPECT_EQ(FieldEffect_AddSceneModel(world.Effects(), 4, 5, 8), nullptr);
    FieldEffectManager_Draw(world.Effects());
}

TEST_F(SceneEffectsTest, RowsStandOnTheirTilesAndFinishingRowBLeavesRowALooping)
{
    test::AssertCounter asserts;
    FieldEffect_FinishSceneRow(&world.field, SCENE_ROW_A);
    EXPECT_EQ(asserts.count(), 1) << "not loaded yet";
    const s32 before = ObjectPool_GetActiveCount(world.Effects()->pool);
    FieldEffect_AddSceneRows(&world.field, SCENE_ROWS_BOTH);
    ASSERT_TRUE(FieldEffectManager_IsKindLoaded(world.Effects(), FIELD_EFFECT_KIND_SCENE_ROW));
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), before + 8);
    auto *rows = static_cast<SceneRowResource *>(
        FieldEffectManager_GetKindResource(world.Effects(), FIELD_EFFECT_KIND_SCENE_ROW));
    for (u32 column = 0; column < 4; column++) {
        EXPECT_EQ(At(rows->rows[0][column]).x, static_cast<s32>(1 + column) * kTile + 8 * kOne);
        EXPECT_EQ(At(rows->rows[1][column]).x, static_cast<s32>(18 + column) * kTile + 8 * kOne);
        EXPECT_EQ(At(rows->rows[1][column]).z, 19 * kTile + 8 * kOne);
    }
    FieldEffect_AddSceneRows(&world.field, SCENE_ROW_A);
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), before + 8) << "a standing row is not doubled";
    PoolObject *lastB = rows->rows[1][3];
    PoolObject *firstA = rows->rows[0][0];
    FieldEffect_FinishSceneRow(&world.field, SCENE_ROW_B);
    EXPECT_EQ(SceneRow_IsFinishing(lastB), 1);
    const int frames = RunOut(lastB);
    EXPECT_GT(frames, 2);
    EXPECT_LT(frames, 100);
    EXPECT_EQ(rows->rows[1][3], nullptr);
    world.Frames(100);
    EXPECT_EQ(SceneRow_IsFinishing(firstA), 0) << "row A still loops";
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), before + 4);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(SceneEffectsTest, PiecesFillTheirGroupsSlotsAndAFullGroupMakesNothing)
{
    FieldEffect_SetScenePieceCounts(world.Effects(), 11, 9);
    std::vector<PoolObject *> pieces;
    for (s32 n = 0; n < 9; n++) {
        PoolObject *piece = FieldEffect_AddScenePieceB(&world.field, n, 3, 2 * kOne);
        ASSERT_NE(piece, nullptr);
        pieces.push_back(piece);
    }
    EXPECT_EQ(At(pieces[2]).x, 2 * kTile + 8 * kOne);
    EXPECT_EQ(At(pieces[2]).y, 2 * kOne + 6 * kOne);
    test::AssertCounter asserts;
    EXPECT_EQ(FieldEffect_AddScenePieceB(&world.field, 9, 3, 0), nullptr);
    EXPECT_EQ(asserts.count(), 1) << "the full group is reported";
    ObjectPool_RemoveObject(pieces[4]);
    EXPECT_NE(FieldEffect_AddScenePieceB(&world.field, 9, 3, 0), nullptr) << "a freed slot is used again";
    ScenePieceContext context {};
    EXPECT_EQ(FieldEffect_FindScenePieceSlot(&world.field, 0, 0, 0, 2, &context), -1);
    FieldEffect_SetScenePieceCounts(world.Effects(), 0, 1);
    EXPECT_EQ(FieldEffect_AddScenePieceA(&world.field, 0, 0, 0), nullptr) << "a group of none";
}

TEST_F(SceneEffectsTest, PieceAPlaysItsFourAnimationsOnceAndPieceBThePushedWay)
{
    FieldEffect_SetScenePieceCounts(world.Effects(), 11, 9);
    PoolObject *a = FieldEffect_AddScenePieceA(&world.field, 2, 2, 0);
    ASSERT_NE(a, nullptr);
    world.Frames(3);
    EXPECT_EQ(FieldEffect_IsScenePieceADone(a), 0);
    FieldEffect_StartScenePieceA(a);
    int frames = 0;
    while (FieldEffect_IsScenePieceADone(a) == 0 && frames < 100) {
        world.Frame();
        frames++;
    }
    EXPECT_GT(frames, 2);
    EXPECT_LT(frames, 100);
    test::AssertCounter asserts;
    FieldEffect_StartScenePieceA(a);
    EXPECT_EQ(asserts.count(), 1) << "only once";

    struct Case {
        s32 direction;
        u32 alternate;
        s32 anim;
    };
    PoolObject *b = FieldEffect_AddScenePieceB(&world.field, 5, 5, 0);
    ASSERT_NE(b, nullptr);
    for (const Case c : { Case { 0, 0, 1 }, Case { 1, 0, 0 }, Case { 2, 1, 7 }, Case { 3, 1, 6 } }) {
        SCOPED_TRACE(c.direction);
        FieldEffect_PlayScenePieceB(b, c.direction, c.alternate);
        EXPECT_EQ(ScenePiece_GetAnimIndex(b), c.anim);
        EXPECT_EQ(FieldEffect_IsScenePieceBDone(b), 0);
        frames = 0;
        while (FieldEffect_IsScenePieceBDone(b) == 0 && frames < 100) {
            world.Frame();
            frames++;
        }
        EXPECT_LT(frames, 100);
    }
    FieldEffect_SetScenePieceBSpeed(b, 2 * kOne);
    FieldEffect_PlayScenePieceB(b, 0, 0);
    int fast = 0;
    while (FieldEffect_IsScenePieceBDone(b) == 0 && fast < 100) {
        world.Frame();
        fast++;
    }
    EXPECT_LT(fast, frames) << "twice the speed";
    FieldEffect_PlayScenePieceB(b, -1, 0);
    EXPECT_EQ(ScenePiece_GetAnimIndex(b), 1) << "no way: nothing plays";
    FieldEffectManager_Draw(world.Effects());
}

TEST_F(SceneEffectsTest, APieceAStartedWithoutRoomForItsAnimationsIsDoneAtOnce)
{
    // Its waiter (the sliding blocks' break) must not wait for ever.
    FieldEffect_SetScenePieceCounts(world.Effects(), 11, 9);
    PoolObject *a = FieldEffect_AddScenePieceA(&world.field, 2, 2, 0);
    ASSERT_NE(a, nullptr);
    const u32 heap = FieldEffectManager_GetHeapId(world.Effects());
    std::vector<void *> filler;
    for (u32 size : { 0x1000u, 0x100u, 0x10u }) {
        while (void *block = Heap_AllocFromTail(heap, size)) {
            filler.push_back(block);
        }
    }
    FieldEffect_StartScenePieceA(a);
    for (void *block : filler) {
        Heap_Free(block);
    }
    EXPECT_EQ(FieldEffect_IsScenePieceADone(a), 1);
    world.Frame();
    EXPECT_TRUE(ObjectPool_IsObjectActive(a));
}

TEST_F(SceneEffectsTest, TheClockRoomsRowCallsPlaceAndCloseTheSceneRows)
{
    ClockRowEffect_Reset();
    ClockRowEffect_Activate(&world.field, CLOCK_ROW_LEFT);
    EXPECT_FALSE(FieldEffectManager_IsKindLoaded(world.Effects(), FIELD_EFFECT_KIND_SCENE_ROW)) << "nothing to close";
    ClockRowEffect_Place(&world.field, CLOCK_ROW_LEFT);
    auto *rows = static_cast<SceneRowResource *>(
        FieldEffectManager_GetKindResource(world.Effects(), FIELD_EFFECT_KIND_SCENE_ROW));
    ASSERT_NE(rows, nullptr);
    EXPECT_NE(rows->rows[0][0], nullptr);
    EXPECT_EQ(rows->rows[1][0], nullptr) << "the left row only";
    ClockRowEffect_Activate(&world.field, CLOCK_ROW_LEFT);
    EXPECT_EQ(SceneRow_IsFinishing(rows->rows[0][2]), 1);
    EXPECT_EQ(ClockRowEffect_GetPlaced(), CLOCK_ROW_LEFT);
    EXPECT_EQ(ClockRowEffect_GetActivated(), CLOCK_ROW_LEFT);
    ClockRowEffect_Place(nullptr, CLOCK_ROW_BOTH);
    ClockRowEffect_Reset();
}

TEST_F(SceneEffectsTest, TheRandomExitsMarkersAreBeamsAndDoorModels)
{
    MarkerEffect_ResetLog();
    MapObject *trainer = world.Add(6, 6, 1, 2);
    ASSERT_NE(trainer, nullptr);
    trainer->rangeX = trainer->rangeZ = -1;
    const s32 before = ObjectPool_GetActiveCount(world.Effects()->pool);
    void *beam = MarkerEffect_AttachToObject(&world.field, trainer, 3, 3);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), before + 1);
    world.Frame();
    s32 reach = -1;
    FixedVec3 offset {};
    FixedVec3 scale {};
    ASSERT_TRUE(SceneBeam_GetShape(static_cast<PoolObject *>(beam), &reach, &offset, &scale));
    EXPECT_EQ(reach, 3);
    EXPECT_EQ(offset.x, F(-61)) << "facing left";
    EXPECT_NE(MarkerEffect_AttachToObject(&world.field, trainer, 6, 3), nullptr) << "a handle all the same";
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), before + 1) << "no beam beyond 5";

    world.ground.SetHeight(4, 5, 8 * kOne);
    MarkerEffect_PlaceDoorMarker(&world.field, 4 * kTile + 8 * kOne, 5 * kOne, 5 * kTile + 4 * kOne, 2);
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), before + 2);
    EXPECT_EQ(MarkerEffect_GetLog()->attached, 2u);
    EXPECT_EQ(MarkerEffect_GetLog()->doorMarkers, 1u);
    MarkerEffect_ResetLog();
}

} // namespace
