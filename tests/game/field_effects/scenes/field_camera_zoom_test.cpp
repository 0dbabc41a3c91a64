// The camera distance tween: equal steps landing on the target, mode 2
// returning to the distance the task was made with, and the null paths.
#include "game/field_effects/scenes/field_camera_zoom.h"

#include "game/field/process/field_system.h"
#include "game/graphics/scene3d/camera.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kHeap = 4;
// Distances in these tests are measured as offsets from this value, which keeps the expected lists
// short.
constexpr s32 kStart = 0x29AEC1;

class CameraDistanceTweenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x10000), 0);
        camera_ = Camera_New(kHeap);
        ASSERT_NE(camera_, nullptr);
        FixedVec3 target {};
        CameraAngle angle {};
        Camera_InitWithTarget(&target, kStart, &angle, 0x5C1, 0, 0, camera_);
        fieldSystem_.camera = camera_;
        // The baseline is taken after the camera is allocated, so a later difference can only come
        // from the tween tasks.
        blocks_ = Heap_GetBlockCount(kHeap);
    }

    // Each frame is one pass over the main task list, with the offset from kStart noted after it.
    // A caller that needs to look at the task between frames runs one frame at a time.
    std::vector<s32> Run(SysTask *task, u32 frames)
    {
        std::vector<s32> distances;
        for (u32 i = 0; i < frames; i++) {
            SysTask_RunList(SysTask_GetMainList());
            distances.push_back(Camera_GetDistance(camera_) - kStart);
        }
        return distances;
    }

    FieldSystem fieldSystem_ {};
    Camera *camera_ = nullptr;
    u32 blocks_ = 0;
};

TEST_F(CameraDistanceTweenTest, MovesInEqualStepsAndLandsOnTheTarget)
{
    struct Case {
        s32 delta;
        u32 frames;
        std::vector<s32> distances;
    };
    // The step is the delta divided by the frames, rounded toward zero, and the last frame sets
    // the target itself. 10 over 3 moves by 3 to 3 and 6, then lands on 10 instead of 9. Each list
    // has one entry more than the move needs, to show that the camera stays there.
    const std::vector<Case> cases = {
        { 10, 3, { 3, 6, 10, 10 } },
        { -10, 3, { -3, -6, -10, -10 } },
        { -120 * 4096, 1, { -120 * 4096, -120 * 4096 } },
        { 7, 0, { 7, 7 } }, // no frames: one frame
    };
    for (const Case &c : cases) {
        // The previous case left the camera at its own target. The distance must be put back
        // before the task is made, since the expected offsets count from kStart.
        Camera_SetDistance(kStart, camera_);
        SysTask *task = CameraDistanceTween_Start(&fieldSystem_, kHeap);
        ASSERT_NE(task, nullptr);
        CameraDistanceTween_Set(task, CAMERA_DISTANCE_TWEEN_BY_DELTA, c.delta, c.frames);
        std::vector<s32> seen;
        std::vector<bool> done;
        for (size_t i = 0; i < c.distances.size(); i++) {
            seen.push_back(Run(task, 1).back());
            done.push_back(CameraDistanceTween_IsDone(task));
        }
        EXPECT_EQ(seen, c.distances) << c.delta << " over " << c.frames;
        // Only moves of one frame, including the one given as 0 frames, are done after the first
        // pass.
        EXPECT_EQ(done.front(), c.frames <= 1);
        EXPECT_TRUE(done.back());
        CameraDistanceTween_Free(task);
        EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks_);
    }
}

TEST_F(CameraDistanceTweenTest, DoneOnlyInTheFrameTheTargetIsReached)
{
    SysTask *task = CameraDistanceTween_Start(&fieldSystem_, kHeap);
    CameraDistanceTween_Set(task, CAMERA_DISTANCE_TWEEN_BY_DELTA, -150 * 4096, 15);
    EXPECT_FALSE(CameraDistanceTween_IsDone(task)); // set: not done before it runs
    u32 doneAt = 0;
    // The loop stops at the first frame reported done, so finishing early fails the check just as
    // finishing late does. Each of the 15 steps is 10 * 4096.
    for (u32 frame = 1; frame <= 20 && doneAt == 0; frame++) {
        Run(task, 1);
        if (CameraDistanceTween_IsDone(task)) {
            doneAt = frame;
        }
    }
    EXPECT_EQ(doneAt, 15u);
    EXPECT_EQ(Camera_GetDistance(camera_), kStart - 150 * 4096);
    CameraDistanceTween_Free(task);
}

TEST_F(CameraDistanceTweenTest, ModeTwoReturnsToTheDistanceTheTaskWasMadeWith)
{
    SysTask *task = CameraDistanceTween_Start(&fieldSystem_, kHeap);
    CameraDistanceTween_Set(task, CAMERA_DISTANCE_TWEEN_BY_DELTA, -100, 4);
    Run(task, 4);
    // A second delta starts from where the first ended, so -100 and -50 add up to -150. The task
    // still remembers kStart, not the -100 in between.
    CameraDistanceTween_Set(task, CAMERA_DISTANCE_TWEEN_BY_DELTA, -50, 2);
    Run(task, 2);
    EXPECT_EQ(Camera_GetDistance(camera_), kStart - 150);
    // The delta of 0 plays no part in this mode. Four steps of 37 would only reach -2, so the last
    // frame has to set the stored distance, and the fifth frame shows that it holds.
    CameraDistanceTween_Set(task, CAMERA_DISTANCE_TWEEN_BACK, 0, 4);
    std::vector<s32> back = Run(task, 5);
    // (0 - -150) / 4 = 37 a frame, then the initial distance itself.
    EXPECT_EQ(back, (std::vector<s32> { -113, -76, -39, 0, 0 }));
    EXPECT_TRUE(CameraDistanceTween_IsDone(task));
    CameraDistanceTween_Free(task);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks_);
}

TEST_F(CameraDistanceTweenTest, IdleOrCameraLessTasksReportDoneAndTouchNothing)
{
    SysTask *idle = CameraDistanceTween_Start(&fieldSystem_, kHeap);
    Run(idle, 1);
    EXPECT_TRUE(CameraDistanceTween_IsDone(idle));
    // Were the mode accepted, one frame would move the camera by 500 and leave the task
    // unfinished, so the two checks below would both fail.
    CameraDistanceTween_Set(idle, 7, 1000, 2); // no such mode
    Run(idle, 1);
    EXPECT_TRUE(CameraDistanceTween_IsDone(idle));
    EXPECT_EQ(Camera_GetDistance(camera_), kStart);
    CameraDistanceTween_Free(idle);

    // A task can be made without a field system. The move set here needs two frames, so being done
    // after one shows that it was dropped and not carried out.
    SysTask *blind = CameraDistanceTween_Start(nullptr, kHeap);
    ASSERT_NE(blind, nullptr);
    CameraDistanceTween_Set(blind, CAMERA_DISTANCE_TWEEN_BY_DELTA, 1000, 2);
    Run(blind, 1);
    EXPECT_TRUE(CameraDistanceTween_IsDone(blind));
    CameraDistanceTween_Free(blind);

    // A null task counts as done, so code waiting on a task that was never made does not wait for
    // ever.
    EXPECT_TRUE(CameraDistanceTween_IsDone(nullptr));
    CameraDistanceTween_Set(nullptr, 1, 1, 1);
    CameraDistanceTween_Free(nullptr);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks_);
}

} // namespace
