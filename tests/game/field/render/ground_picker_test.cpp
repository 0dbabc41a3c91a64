/*
 * Checks the conversion of a screen point to a ground position, given as x and z, for a camera
 * that looks at a target. The centre of the screen must land on the target, points straight above
 * and below it must keep the target's x, and a ray that misses the ground falls back to the
 * target. Camera and picker share the field heap. The camera is aimed before a picker is made from
 * it.
 */
#include "game/field/render/ground_picker.h"

#include "game/field/process/field_map.h"
#include "game/graphics/scene3d/camera.h"
#include "game/system/memory/heap.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

namespace {

class GroundPickerTest : public testing::Test {
protected:
    Camera *camera = nullptr;
    // In fixed point: x 100, y 8 and z 200, three different values so that swapped axes would
    // show.
    FixedVec3 target { 100 * FX_ONE, 8 * FX_ONE, 200 * FX_ONE };

    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x10000), 0);
        camera = Camera_New(HEAP_ID_FIELD_MAP);
        ASSERT_NE(camera, nullptr);
    }

    void TearDown() override
    {
        Camera_Free(camera);
        Heap_Destroy(HEAP_ID_FIELD_MAP);
    }

    // Sets up a perspective camera that is tilted about the x axis alone. With no sideways turn,
    // the middle column keeps the target's x.
    void Aim(u16 angleX, s32 distance = 2731713, u16 fov = 1473)
    {
        const CameraAngle angles { angleX, 0, 0, 0 };
        Camera_InitWithTarget(&target, distance, &angles, fov, CAMERA_PERSPECTIVE, 0, camera);
    }
};

TEST_F(GroundPickerTest, TheScreenCentreGivesTheTargetAndItsColumnTheTargetsX)
{
    for (u16 angle : { 54786, 53090, 58147, 51268 }) {
        Aim(angle);
        GroundPicker *picker = GroundPicker_New(camera);
        ASSERT_NE(picker, nullptr);
        s32 x = 0;
        s32 z = 0;
        // 128, 96 is the centre of the 256 by 192 screen. Results may be off by one whole unit, as
        // fixed-point steps round.
        GroundPicker_ScreenToGround(picker, 128, 96, &x, &z);
        EXPECT_NEAR(x, target.x, FX_ONE) << angle;
        EXPECT_NEAR(z, target.z, FX_ONE) << angle;
        s32 nearZ = 0;
        s32 farZ = 0;
        GroundPicker_ScreenToGround(picker, 128, 180, &x, &nearZ);
        EXPECT_NEAR(x, target.x, FX_ONE) << angle;
        GroundPicker_ScreenToGround(picker, 128, 10, &x, &farZ);
        EXPECT_NEAR(x, target.x, FX_ONE) << angle;
        // Rows far apart must reach different depths; which of the two is larger is left open.
        EXPECT_NE(nearZ, farZ) << angle;
        s32 left = 0;
        s32 right = 0;
        GroundPicker_ScreenToGround(picker, 10, 96, &left, &z);
        GroundPicker_ScreenToGround(picker, 245, 96, &right, &z);
        EXPECT_NE(left, right) << angle;
        // The target is read at the query: a moved camera answers its new target.
        const FixedVec3 moved { target.x + 16 * FX_ONE, target.y, target.z };
        // Moves the target and keeps the orbit, while the picker stays the same object. Values
        // stored at its creation would miss the new x by 16 units.
        Camera_SetTargetKeepOrbit(&moved, camera);
        GroundPicker_ScreenToGround(picker, 128, 96, &x, &z);
        EXPECT_NEAR(x, moved.x, FX_ONE) << angle;
        GroundPicker_Free(&picker);
        EXPECT_EQ(picker, nullptr);
        // The first call set the pointer to null, and a second call with null must be accepted.
        GroundPicker_Free(&picker);
    }
}

TEST_F(GroundPickerTest, ARayParallelToTheGroundAnswersTheTarget)
{
    // A level camera: the centre ray never meets the plane.
    Aim(0);
    GroundPicker *picker = GroundPicker_New(camera);
    // Both start at 1, so an answer that was never written would be noticed. The fallback copies
    // the target, hence the exact comparison.
    s32 x = 1;
    s32 z = 1;
    GroundPicker_ScreenToGround(picker, 128, 96, &x, &z);
    EXPECT_EQ(x, target.x);
    EXPECT_EQ(z, target.z);
    GroundPicker_Free(&picker);
}

} // namespace
