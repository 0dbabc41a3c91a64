// The ring emitter's timing and slots, the ring scene at a person's feet
// and the camera set-ups' views, each left in place when removed.
#include "game/field_events/scenes/field_scene_rings.h"

#include "game/field/process/field_map.h"
#include "game/field/process/map_tasks.h"
#include "game/field_events/scenes/field_scenes.h"
#include "game/graphics/scene3d/camera.h"
#include "support/assert_counter.h"
#include "support/object_world.h"
#include "support/scene_rings_archive.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tests the ring emitter on its own, calling RingEmitter_Update by hand, and then inside the ring
// scene and the camera set-ups, which are started through FieldScene_Control. For the scenes, the
// current task's work is cast to its struct to read the emitter, model and positions the scene
// chose. An emitter must be configured before its updates start rings, and each ring holds a slot
// while it grows. Removing a scene must return the heap to its earlier block count, while the
// camera keeps the view it was given.
constexpr s32 kTile = 16 * FX_ONE;

class FieldSceneRingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world_.Make());
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x40000), 0);
        tasks_ = FieldMapTasks_New(&world_.field, HEAP_ID_FIELD_MAP, 8);
        ASSERT_NE(tasks_, nullptr);
        context_.mapTasks = tasks_;
        world_.field.mapContext = &context_;
        world_.field.mapActive = 1;
        world_.block.mapProcess = reinterpret_cast<Process *>(&fakeProcess_);
        ASSERT_NE(world_.AddPlayer(6, 9, 0), nullptr);
        test::WriteSceneRingsArchive();
        // Counted after the fixture's own allocations, so a test can compare against it once its
        // emitter or scene is gone.
        baseBlocks_ = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    }
    void TearDown() override
    {
        FieldMapTasks_Free(tasks_);
        world_.field.mapContext = nullptr;
        world_.Free();
        Heap_Destroy(HEAP_ID_FIELD_MAP);
    }
    // Adds up the active flags. A ring that has finished growing stays visible but is no longer
    // counted here.
    static u32 Growing(const RingEmitter *emitter)
    {
        u32 n = 0;
        for (const RingSlot &slot : emitter->slots) {
            n += slot.active;
        }
        return n;
    }

    test::TempDir dir_;
    test::ObjectWorld world_;
    FieldMapContext context_ {};
    FieldMapTasks *tasks_ = nullptr;
    u32 baseBlocks_ = 0;
    alignas(16) u8 fakeProcess_[64] {};
};

TEST_F(FieldSceneRingsTest, RingsStartSixtyFiveUpdatesApartAndAtMostTwoGrow)
{
    RingEmitter *emitter = RingEmitter_New(HEAP_ID_FIELD_MAP, RING_MODEL_MEMBER);
    ASSERT_NE(emitter, nullptr);
    RingEmitter_Update(emitter);
    EXPECT_EQ(Growing(emitter), 0u) << "nothing before it is configured";
    // An interval of 64 puts 65 updates between starts, since the update that starts a ring comes
    // on top of the 64 waited.
    RingEmitter_Configure(emitter, 100 * FX_ONE, 20 * FX_ONE, 50 * FX_ONE, 64, 0, 0x4000, 0);
    std::vector<int> starts;
    u32 most = 0;
    test::AssertCounter asserts;
    for (int update = 1; update <= 400; ++update) {
        const u32 before = Growing(emitter);
        const s32 firstFrames = emitter->slots[0].frames;
        RingEmitter_Update(emitter);
        // A start normally raises the number of growing rings. If another ring ended in the same
        // update the number would not rise, so slot 0's frame count dropping back also marks a
        // start.
        if (Growing(emitter) > before || (emitter->slots[0].active && emitter->slots[0].frames < firstFrames)) {
            starts.push_back(update);
        }
        most = std::max(most, Growing(emitter));
    }
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(starts[0], 1);
    EXPECT_EQ(starts[1], 66);
    EXPECT_EQ(starts[2], 131);
    // A ring grows for 96 updates, so the one from update 1 overlaps the one from 66 until 96, and
    // has ended before the third starts at 131.
    EXPECT_EQ(most, 2u);
    EXPECT_EQ(asserts.count(), 0);
    s32 x, y, z;
    Model3D_GetObjectScale(&emitter->slots[1].object, &x, &y, &z);
    // The height stays at 1; only x and z grow.
    EXPECT_EQ(y, FX_ONE);
    Model3D_GetObjectPosition(&emitter->slots[0].object, &x, &y, &z);
    EXPECT_EQ(x, 100 * FX_ONE);
    EXPECT_EQ(Model3D_GetObjectRotation(&emitter->slots[0].object, 1), 0x4000);
    RingEmitter_Free(emitter);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), baseBlocks_);
}

TEST_F(FieldSceneRingsTest, ARingGrowsToSixteenInNinetySixAndStaysShown)
{
    RingEmitter *emitter = RingEmitter_New(HEAP_ID_FIELD_MAP, RING_MODEL_MEMBER);
    ASSERT_NE(emitter, nullptr);
    // An interval of 1000 is far longer than the growth, so no second ring starts during the test.
    RingEmitter_Configure(emitter, 0, 0, 0, 1000, 0, 0, 0);
    s32 x, y, z;
    RingEmitter_Update(emitter);
    Model3D_GetObjectScale(&emitter->slots[0].object, &x, &y, &z);
    // The first update already scales the ring by one step: 65536 / 96 is 682 in whole numbers,
    // and the tolerance of 1 allows for rounding.
    EXPECT_NEAR(x, 0x10000 / 96, 1);
    // With the update above this makes 96, the full growth.
    for (int i = 0; i < 95; ++i) {
        RingEmitter_Update(emitter);
    }
    Model3D_GetObjectScale(&emitter->slots[0].object, &x, &y, &z);
    EXPECT_EQ(x, 0x10000);
    EXPECT_EQ(z, 0x10000);
    EXPECT_EQ(emitter->slots[0].active, 0u);
    EXPECT_TRUE(Model3D_GetObjectVisible(&emitter->slots[0].object)) << "kept at its final size";
    RingEmitter_Free(emitter);
}

TEST_F(FieldSceneRingsTest, NoFreeSlotSkipsTheRingAndASecondConfigurationIsReportedAndKept)
{
    RingEmitter *emitter = RingEmitter_New(HEAP_ID_FIELD_MAP, RING_MODEL_MEMBER);
    ASSERT_NE(emitter, nullptr);
    test::AssertCounter asserts;
    RingEmitter_Configure(emitter, 0, 0, 0, 64, 0, 0, 0);
    // The second call is reported but still takes effect, so its interval of 9 replaces 64 and
    // rings are due every 10 updates.
    RingEmitter_Configure(emitter, 5 * FX_ONE, 0, 0, 9, 0, 0, 0);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(emitter->interval, 9);
    // Rings are due at updates 1, 11, 21 and 31. The first still grows until update 96, so the
    // fourth finds all three slots taken.
    for (int update = 0; update < 31; ++update) {
        RingEmitter_Update(emitter);
    }
    EXPECT_EQ(Growing(emitter), 3u);
    EXPECT_EQ(asserts.count(), 2) << "the fourth ring at update 31 found no slot";
    RingEmitter_Free(emitter);
    // Freeing a null emitter has to be accepted as well.
    RingEmitter_Free(nullptr);
}

TEST_F(FieldSceneRingsTest, TheRingSceneStandsAtObjectZerosFeet)
{
    test::ObjectPlacement person;
    person.localId = 0;
    person.x = 4;
    person.z = 11;
    ASSERT_NE(world_.Add(person), nullptr);
    FieldScene_Control(&world_.field, FIELD_SCENE_START_RINGS);
    FieldMapTask *task = FieldScene_GetCurrent();
    ASSERT_NE(task, nullptr);
    const RingEmitter *emitter = static_cast<RingSceneWork *>(FieldMapTasks_GetWork(task))->emitter;
    ASSERT_NE(emitter, nullptr);
    // In whole units x is 4 * 16 + 8 = 72, the middle of the tile, while z is 11 * 16 + 16 = 192,
    // its far edge in +z rather than its centre.
    EXPECT_EQ(emitter->position.x, 4 * kTile + kTile / 2);
    EXPECT_EQ(emitter->position.y, 160 * FX_ONE);
    EXPECT_EQ(emitter->position.z, 11 * kTile + kTile);
    world_.Frames(3);
    FieldMapTasks_RunDraw(tasks_);
    EXPECT_EQ(Growing(emitter), 1u);
    FieldScene_Control(&world_.field, FIELD_SCENE_REMOVE);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), baseBlocks_);
}

TEST_F(FieldSceneRingsTest, ACameraSetUpMovesTheCameraAndLeavesItThere)
{
    Camera *camera = Camera_New(HEAP_ID_FIELD_MAP);
    ASSERT_NE(camera, nullptr);
    const FixedVec3 start { 0, 0, 0 };
    const CameraAngle angles { 0xD602, 0, 0, 0 };
    // The starting distance of 2731713 and field of view of 1473 differ from the values expected
    // below, so a set-up that changed nothing would fail.
    Camera_InitWithTarget(&start, 0x29AEC1, &angles, 0x5C1, CAMERA_PERSPECTIVE, 0, camera);
    world_.field.camera = camera;
    // The camera lives in the same heap, so baseBlocks_ would be too low to compare with while it
    // exists.
    const u32 withCamera = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    FieldScene_Control(&world_.field, FIELD_SCENE_START_CAMERA_0);
    FieldMapTask *task = FieldScene_GetCurrent();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(Camera_GetFovY(camera), 5889);
    EXPECT_EQ(Camera_GetDistance(camera), 821845);
    const FixedVec3 target = Camera_GetTarget(camera);
    EXPECT_EQ(target.x, 2261231);
    EXPECT_EQ(target.y, 828452);
    EXPECT_EQ(target.z, 2526288);
    EXPECT_EQ(Camera_GetAngle(camera).x, 8866);
    EXPECT_EQ(Camera_GetAngle(camera).y, 63488);
    EXPECT_EQ(camera->near, 2 * FX_ONE);
    EXPECT_EQ(camera->far, 2000 * FX_ONE);
    const auto *work = static_cast<CameraSetUpWork *>(FieldMapTasks_GetWork(task));
    s32 x, y, z;
    Model3D_GetObjectPosition(&work->model->object, &x, &y, &z);
    // The model is placed relative to the camera's target: 2261231 + 170920 = 2432151 in x. The
    // emitter has its own offset from the same target.
    EXPECT_EQ(x, 2261231 + 170920);
    EXPECT_EQ(y, 828452 - 225940);
    EXPECT_EQ(z, 2526288 - 747638);
    EXPECT_TRUE(Model3D_GetObjectVisible(&work->model->object));
    EXPECT_EQ(Model3D_GetObjectRotation(&work->model->object, 0), 62623);
    EXPECT_EQ(work->emitter->position.x, 2261231 + 69632);
    EXPECT_EQ(work->emitter->interval, 64);
    world_.Frames(12);
    FieldMapTasks_RunDraw(tasks_);
    // After 12 frames a 10-frame loop stands at frame 2.
    EXPECT_EQ(Model3D_GetAnimFrame(&work->model->anims[0]), 2 * FX_ONE) << "looping its 10 frames";
    FieldScene_Control(&world_.field, FIELD_SCENE_REMOVE);
    EXPECT_EQ(Camera_GetDistance(camera), 821845) << "the view stays";
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), withCamera);

    // A second set-up with other clip planes shows that the values come from the chosen action.
    FieldScene_Control(&world_.field, FIELD_SCENE_START_CAMERA_2);
    EXPECT_EQ(Camera_GetFovY(camera), 1217);
    EXPECT_EQ(camera->near, 176 * FX_ONE);
    EXPECT_EQ(camera->far, 1480 * FX_ONE);
    FieldScene_Control(&world_.field, FIELD_SCENE_REMOVE);
    // Cleared before the camera is freed, so the field does not keep a pointer to it through
    // TearDown.
    world_.field.camera = nullptr;
    Camera_Free(camera);
}

} // namespace
