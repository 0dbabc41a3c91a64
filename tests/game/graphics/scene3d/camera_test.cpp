/*
 * Checks the camera by its fixed-point numbers: where an orbit puts it, what it writes to the
 * global 3D state, and how it follows a moving vector, at once or some frames late. A camera's
 * setters work on the camera passed in, while the update calls act on whichever camera was made
 * active and do nothing without one. Following needs a vector to be set first, and a delay can be
 * added only after that. The active camera is shared between tests, so the fixture clears it on
 * both sides of each one.
 */
#include "game/graphics/scene3d/camera.h"

#include "fx/fx.h"
#include "game/graphics/scene3d/projection.h"
#include "game/system/memory/heap.h"
#include "global3d/global3d.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr s32 kOne = 4096;
// Angles count 0x10000 to a full turn, so this is 16.875 degrees. It goes into sine and cosine as
// it stands and measures from the middle of the view to its upper edge.
constexpr u16 kFov = 0x0C00;

// Compares bit for bit. No tolerance is needed, since the same integer arithmetic on the same
// input gives the same matrix.
bool SameMatrix(const FixedMtx44 &a, const FixedMtx44 &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct CameraTest : testing::Test {
    Camera *camera = nullptr;

    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        Global3D_Init();
        Camera_ClearActive();
        camera = Camera_New(kHeap);
        ASSERT_NE(camera, nullptr);
    }

    void TearDown() override
    {
        Camera_ClearActive();
        // The delay record is a heap block of its own that Camera_Free leaves alone, so it has to
        // go first, while the camera still points to it.
        Camera_ClearTrackDelay(camera);
        Camera_Free(camera);
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
    }
};

TEST_F(CameraTest, TheOrbitPlacesThePositionAroundTheTarget)
{
    const FixedVec3 origin { 0, 0, 0 };
    // With both angles 0 the camera stands on +z. A quarter turn in y moves it to +x, and a
    // quarter turn in x moves it to -y. The z angle of 0x1234 is there to show that roll does not
    // affect the place.
    const struct {
        u16 x;
        u16 y;
        FixedVec3 position;
    } cases[] = {
        { 0, 0, { 0, 0, 100 * kOne } },
        { 0, 0x4000, { 100 * kOne, 0, 0 } },
        { 0x4000, 0, { 0, -100 * kOne, 0 } },
        { 0, 0x8000, { 0, 0, -100 * kOne } },
    };
    for (const auto &c : cases) {
        const CameraAngle angles { c.x, c.y, 0x1234, 0 };
        Camera_InitWithTarget(&origin, 100 * kOne, &angles, kFov, CAMERA_PERSPECTIVE, 0, camera);
        FixedVec3 p = Camera_GetPosition(camera);
        EXPECT_EQ(p.x, c.position.x) << c.x << ", " << c.y;
        EXPECT_EQ(p.y, c.position.y) << c.x << ", " << c.y;
        EXPECT_EQ(p.z, c.position.z) << c.x << ", " << c.y;
    }
    // Around the position instead: the target lies opposite the offset.
    const FixedVec3 eye { 0, 0, 100 * kOne };
    const CameraAngle level { 0, 0, 0, 0 };
    Camera_InitWithPosition(&eye, 100 * kOne, &level, kFov, CAMERA_PERSPECTIVE, camera);
    EXPECT_EQ(Camera_GetTarget(camera).z, 0);
    const CameraAngle quarter { 0, 0x4000, 0, 0 };
    Camera_SetAngleAroundPosition(&quarter, camera);
    // Now the camera stays and the target is the position minus the orbit offset: a quarter turn
    // in y makes the offset +100 in x, so the target goes to -100.
    EXPECT_EQ(Camera_GetTarget(camera).x, -100 * kOne);
    EXPECT_EQ(Camera_GetPosition(camera).z, 100 * kOne);
}

TEST_F(CameraTest, DefaultsAndTheDistanceAndAnglesFromTwoPoints)
{
    const FixedVec3 target { 0, 0, 0 }, position { 0, 0, 100 * kOne };
    Camera_InitWithTargetAndPosition(&target, &position, kFov, CAMERA_PERSPECTIVE, 0, camera);
    EXPECT_EQ(Camera_GetDistance(camera), 100 * kOne);
    CameraAngle a = Camera_GetAngle(camera);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.z, 0);
    // 5461 is 4/3 in 1/4096 steps, rounded down. The clip planes are 150 and 900 units: 150 * 4096
    // = 614400 and 900 * 4096 = 3686400.
    EXPECT_EQ(camera->aspect, 5461);
    EXPECT_EQ(camera->near, 614400);
    EXPECT_EQ(camera->far, 3686400);
    EXPECT_EQ(camera->up.y, kOne);
    EXPECT_EQ(camera->followed, nullptr);
    EXPECT_EQ(Camera_GetFovY(camera), kFov);

    const FixedVec3 side { 50 * kOne, 0, 0 };
    Camera_InitWithTargetAndPosition(&target, &side, kFov, CAMERA_PERSPECTIVE, 1, camera);
    // The reverse of the orbit: a camera on +x gives back the quarter turn in y that would have
    // put it there. The 1 passed above also makes the target the followed vector, kept by address.
    EXPECT_EQ(Camera_GetAngle(camera).y, 0x4000);
    EXPECT_EQ(camera->followed, &target);
    EXPECT_EQ(Camera_GetDistance(camera), 50 * kOne);
}

TEST_F(CameraTest, PerspectiveAndOrthographicProjectionsReachTheGlobalState)
{
    const FixedVec3 origin { 0, 0, 0 };
    const CameraAngle angles { 0, 0, 0, 0 };
    // Set beforehand so that the 0 read afterwards must come from the initialisation.
    Camera_SetWBufferRequest(1);
    Camera_InitWithTarget(&origin, 200 * kOne, &angles, kFov, CAMERA_PERSPECTIVE, 0, camera);
    EXPECT_EQ(Camera_GetWBufferRequest(), 0u);
    FixedMtx44 expected;
    Math_PerspectiveMatrix(Math_SinAngle(kFov), Math_CosAngle(kFov), 5461, 614400, 3686400, &expected);
    EXPECT_TRUE(SameMatrix(*Global3D_GetProjectionMatrix(), expected));

    // Adjusting by 0 applies the same projection again.
    Global3D_SetOrtho(kOne, -kOne, -kOne, kOne, kOne, 2 * kOne);
    Camera_AdjustFovY(0, camera);
    EXPECT_TRUE(SameMatrix(*Global3D_GetProjectionMatrix(), expected));

    Camera_SetProjection(CAMERA_ORTHOGRAPHIC, camera);
    EXPECT_EQ(camera->projection, CAMERA_ORTHOGRAPHIC);
    // Half the height seen at the target's distance: tan(16.875 degrees) * 200 is about 60.7
    // units, and 4/3 of that, about 80.9, is half the width. Dividing before multiplying matters,
    // because another order could round differently and fail the exact comparison.
    s32 top = FX_Mul(FX_Div(Math_SinAngle(kFov), Math_CosAngle(kFov)), 200 * kOne);
    s32 right = FX_Mul(top, 5461);
    Math_OrthoMatrix(top, -top, -right, right, 614400, 3686400, &expected);
    EXPECT_TRUE(SameMatrix(*Global3D_GetProjectionMatrix(), expected));
    Camera_SetClipPlanes(kOne, 10 * kOne, camera);
    Math_OrthoMatrix(top, -top, -right, right, kOne, 10 * kOne, &expected);
    EXPECT_TRUE(SameMatrix(*Global3D_GetProjectionMatrix(), expected)) << "the kind is kept";
    Camera_SetProjection(7, camera);
    EXPECT_EQ(camera->projection, CAMERA_ORTHOGRAPHIC) << "any other kind is orthographic";
}

TEST_F(CameraTest, FollowingMovesByTheVectorsStepOnTheFollowedAxes)
{
    FixedVec3 player { 0, 0, 0 };
    const CameraAngle angles { 0, 0, 0, 0 };
    Camera_InitWithTarget(&player, 100 * kOne, &angles, kFov, CAMERA_PERSPECTIVE, 0, camera);
    Camera_SetTrackTarget(&player, camera);
    // Turns off one axis: the player's step of 2 in y must be left out while x and z are followed.
    camera->followY = 0;
    Camera_SetActive(camera);
    player = { kOne, 2 * kOne, 3 * kOne };
    Camera_UpdateActive();
    FixedVec3 target = Camera_GetTarget(camera);
    FixedVec3 position = Camera_GetPosition(camera);
    EXPECT_EQ(target.x, kOne);
    EXPECT_EQ(target.y, 0);
    EXPECT_EQ(target.z, 3 * kOne);
    EXPECT_EQ(position.x, kOne);
    EXPECT_EQ(position.y, 0);
    // Target and position move by the same step, so the orbit is kept: 100 + 3 = 103.
    EXPECT_EQ(position.z, 103 * kOne);
    EXPECT_EQ(Global3D_Get()->cameraPosition.z, 103 * kOne) << "the look-at was written";

    Camera_ClearTrackTarget(camera);
    player.x = 50 * kOne;
    Camera_UpdateActive();
    EXPECT_EQ(Camera_GetTarget(camera).x, kOne);
}

TEST_F(CameraTest, ADelayedAxisMovesDelayFramesLateOnceTheRecordIsPrimed)
{
    FixedVec3 player { 0, 0, 0 };
    const CameraAngle angles { 0, 0, 0, 0 };
    Camera_InitWithTarget(&player, 100 * kOne, &angles, kFov, CAMERA_PERSPECTIVE, 1, camera);
    // The 1 in the initialisation already made the camera follow, which the delay requires. Eight
    // slots hold the steps, four is the delay, and just x is delayed.
    ASSERT_EQ(Camera_SetTrackDelay(8, 4, CAMERA_DELAY_X, kHeap, camera), 1);
    Camera_SetActive(camera);
    for (int i = 0; i < 5; ++i) {
        Camera_UpdateActive();  // steps 1 to D + 1 prime the record
    }
    ASSERT_EQ(camera->delay->primed, 1u);
    std::vector<s32> xs, ys;
    for (int step = 6; step <= 12; ++step) {
        // The player moves once, at step 6, and then stands still. y takes the step in the same
        // update; x takes it at step 6 + 4 = 10, the fifth value recorded.
        if (step == 6) {
            player.x += kOne;
            player.y += kOne;
        }
        Camera_UpdateActive();
        xs.push_back(Camera_GetTarget(camera).x);
        ys.push_back(Camera_GetTarget(camera).y);
    }
    EXPECT_EQ(ys, (std::vector<s32> { kOne, kOne, kOne, kOne, kOne, kOne, kOne })) << "y at once";
    EXPECT_EQ(xs, (std::vector<s32> { 0, 0, 0, 0, kOne, kOne, kOne })) << "x four frames later";
}

TEST_F(CameraTest, ADelayOfTheSlotCountOrMoreIsRefused)
{
    FixedVec3 player { 0, 0, 0 };
    const CameraAngle angles { 0, 0, 0, 0 };
    Camera_InitWithTarget(&player, 100 * kOne, &angles, kFov, CAMERA_PERSPECTIVE, 0, camera);
    EXPECT_EQ(Camera_SetTrackDelay(8, 4, CAMERA_DELAY_X, kHeap, camera), 0) << "not following";
    Camera_SetTrackTarget(&player, camera);
    EXPECT_EQ(Camera_SetTrackDelay(8, 8, CAMERA_DELAY_X, kHeap, camera), 0);
    // With no slots even a delay of 0 is refused, since the delay must be smaller than the slot
    // count.
    EXPECT_EQ(Camera_SetTrackDelay(0, 0, CAMERA_DELAY_X, kHeap, camera), 0);
    EXPECT_EQ(camera->delay, nullptr);
    // The one block is the camera itself, so the refused calls left nothing allocated.
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 1u);
    EXPECT_EQ(Camera_SetTrackDelay(8, 7, CAMERA_DELAY_X | CAMERA_DELAY_Z, kHeap, camera), 1);
    Camera_SetActive(camera);
    // Forty updates go round the eight slots several times, enough to show that both indices wrap
    // and stay within 0 to 7.
    for (int i = 0; i < 40; ++i) {
        player.x += kOne;
        Camera_UpdateActive();
    }
    EXPECT_LE(camera->delay->readIndex, 7u);
    EXPECT_LE(camera->delay->writeIndex, 7u);

    Camera *copy = Camera_New(kHeap);
    // Copies the pointer and not the record. Freeing the copy leaves the record in place, and
    // TearDown clears it once through the original.
    Camera_Copy(camera, copy);
    EXPECT_EQ(copy->delay, camera->delay) << "the copy shares the record";
    Camera_Free(copy);
}

TEST_F(CameraTest, NoActiveCameraWritesNothingAndOrbitChangesMoveThePosition)
{
    const FixedVec3 origin { 0, 0, 0 };
    const CameraAngle angles { 0, 0, 0, 0 };
    Camera_InitWithTarget(&origin, 100 * kOne, &angles, kFov, CAMERA_PERSPECTIVE, 0, camera);
    // Taken by value, as Global3D_Get returns the live state. The camera has been initialised but
    // not made active, so neither update may touch it.
    FixedVec3 before = Global3D_Get()->cameraPosition;
    Camera_UpdateActive();
    Camera_UpdateActiveWithRoll();
    EXPECT_EQ(std::memcmp(&before, &Global3D_Get()->cameraPosition, sizeof before), 0);

    Camera_SetDistance(50 * kOne, camera);
    EXPECT_EQ(Camera_GetPosition(camera).z, 50 * kOne);
    Camera_AdjustDistance(10 * kOne, camera);
    EXPECT_EQ(Camera_GetPosition(camera).z, 60 * kOne);
    const CameraAngle quarter { 0, 0x4000, 0, 0 };
    // Each change works on the orbit left by the one before: distance 50 + 10 = 60, then a quarter
    // turn in y brings the 60 from z to x.
    Camera_AdjustAngle(&quarter, camera);
    EXPECT_EQ(Camera_GetPosition(camera).x, 60 * kOne);
    const FixedVec3 elsewhere { kOne, 0, 0 };
    Camera_SetTargetKeepOrbit(&elsewhere, camera);
    // The orbit moves along with its target: 1 + 60 = 61.
    EXPECT_EQ(Camera_GetPosition(camera).x, 61 * kOne);
    const FixedVec3 step { 0, kOne, 0 };
    Camera_Move(&step, camera);
    EXPECT_EQ(Camera_GetPosition(camera).y, kOne);
    EXPECT_EQ(Camera_GetTarget(camera).y, kOne);
}

TEST_F(CameraTest, TheRollVariantLooksAtTheFollowedVector)
{
    FixedVec3 player { 3 * kOne, 0, 4 * kOne };
    const CameraAngle angles { 0, 0, 0x4000, 0 };
    Camera_InitWithTarget(&player, 100 * kOne, &angles, kFov, CAMERA_PERSPECTIVE, 1, camera);
    Camera_SetActive(camera);
    Camera_UpdateActiveWithRoll();
    const Global3DState *g = Global3D_Get();
    EXPECT_EQ(g->cameraTarget.x, 3 * kOne);
    EXPECT_EQ(g->cameraTarget.z, 4 * kOne);
    // The position comes from the orbit around the player: 4 + 100 = 104 in z.
    EXPECT_EQ(g->cameraPosition.z, 104 * kOne);
    EXPECT_EQ(g->cameraUp.x, kOne) << "rolled a quarter turn";
    // Roll puts its sine, 1 for a quarter turn, into x and leaves y at its default of 1; the
    // vector is not brought back to unit length here.
    EXPECT_EQ(g->cameraUp.y, kOne);
}

} // namespace
