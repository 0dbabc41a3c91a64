// Camera shakes: the tween, the swing pattern of both shakes, the field
// camera left as it was, their sounds, and script command 671 waiting for
// the shake to end.
#include "fx/fx.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field_events/scenes/camera_shake.h"
#include "game/graphics/scene3d/camera.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/sound/sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Checks the tween's arithmetic by itself, then steps camera shakes frame by frame, first directly
// and then through the script command. The fixture makes a field camera and keeps a byte copy of
// it; a shake moves a camera of its own and must hand the active place back with the field camera
// unchanged. Sounds reach sSounds through an observer that is set up and removed around each test.
// kAfter is the script variable written right after the shake command, which shows that the script
// went on.
constexpr u16 kAfter = 0x4007;

// Global because the observer is a plain function with no argument for the test object; SetUp
// empties it.
std::vector<u32> sSounds;

void NoteSound(u32 effect)
{
    sSounds.push_back(effect);
}

TEST(LinearTweenTest, StepsFromStartToEndAndClampsTheTime)
{
    struct Case {
        s32 start, end, frames, t;
        s32 current;
        u32 complete;
    };
    // With t held to the frame count, the value is start + (end - start) * t / frames: 0x2000 * 1
    // / 4 = 0x800, and 0x1000 - 0x2000 * 1 / 2 = 0. Counts of zero or less cannot be divided by,
    // so those rows stay at start and are complete.
    const Case cases[] = {
        { 0, 0x2000, 4, 1, 0x800, 0 },
        { 0, 0x2000, 4, 4, 0x2000, 1 },
        { 0, 0x2000, 4, 9, 0x2000, 1 },      // past the end: clamped
        { 0x1000, -0x1000, 2, 1, 0, 0 },     // falling
        { 0x3000, 0x9000, 0, 0, 0x3000, 1 }, // no frames: complete where it starts
        { 0x3000, 0x9000, -5, 2, 0x3000, 1 },
    };
    for (const Case &c : cases) {
        LinearTween tween;
        LinearTween_Init(&tween, c.start, c.end, c.frames);
        EXPECT_EQ(LinearTween_Step(&tween, c.t), c.complete) << c.start << " " << c.end << " " << c.t;
        EXPECT_EQ(tween.current, c.current) << c.start << " " << c.end << " " << c.t;
    }
}

class CameraShakeTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x10000), 0);
        camera_ = Camera_New(HEAP_ID_FIELD_MAP);
        ASSERT_NE(camera_, nullptr);
        const FixedVec3 target { 0x10000, 0x2000, 0x30000 };
        const CameraAngle angles { 0xD602, 0, 0, 0 };
        Camera_InitWithTarget(&target, 0x29AEC1, &angles, 0x5C1, CAMERA_PERSPECTIVE, 0, camera_);
        Camera_SetActive(camera_);
        // Copied after the camera is set up and active, so any byte a shake changes and does not
        // put back shows in the comparison.
        std::memcpy(&before_, camera_, sizeof(Camera));
        field_.camera = camera_;
        sSounds.clear();
        FieldSound_SetObserver(NoteSound);
    }
    void TearDown() override
    {
        FieldSound_SetObserver(nullptr);
        ScriptFixture::TearDown();
        // The active pointer is cleared before the camera is freed, and the camera is freed before
        // the blocks are counted, so a block left over belongs to something else, such as a shake.
        Camera_ClearActive();
        Camera_Free(camera_);
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), 0u) << "the shakes gave heap 4 back";
        Heap_Destroy(HEAP_ID_FIELD_MAP);
    }
    bool FieldCameraUnchanged() const { return std::memcmp(&before_, camera_, sizeof(Camera)) == 0; }

    Camera *camera_ = nullptr;
    Camera before_ {};
};

TEST_F(CameraShakeTest, OneFrameQuarterSwingsJumpBetweenTheFourPoints)
{
    CameraShake *shake = CameraShake_New(HEAP_ID_FIELD_MAP);
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(CameraShake_IsDone(shake)) << "done until started";
    // One frame a quarter and two swings make 4 * 1 * 2 = 8 moving frames.
    CameraShake_Start(shake, 0x2000, 0x1000, 1, 2, camera_);
    EXPECT_EQ(Camera_GetActive(), shake->shakeCamera);
    const FixedVec3 base = Camera_GetTarget(camera_);
    const s32 xs[] = { 0x2000, 0, -0x2000, 0, 0x2000, 0, -0x2000, 0 };
    const s32 ys[] = { 0x1000, 0, -0x1000, 0, 0x1000, 0, -0x1000, 0 };
    for (int frame = 0; frame < 8; ++frame) {
        CameraShake_Step(shake);
        // The shake camera's target is read after this update, while shake->target is checked as
        // the step left it.
        Camera_UpdateActive();
        EXPECT_EQ(shake->target.x, base.x + xs[frame]) << frame;
        EXPECT_EQ(shake->target.y, base.y + ys[frame]) << frame;
        EXPECT_EQ(shake->target.z, base.z) << "z stays";
        EXPECT_EQ(Camera_GetTarget(shake->shakeCamera).x, base.x + xs[frame]) << "the shake camera follows";
        EXPECT_FALSE(CameraShake_IsDone(shake));
    }
    EXPECT_EQ(CameraShake_GetRepeatsLeft(shake), 0);
    // The eighth step ends the last swing but not the shake; a ninth makes the field camera active
    // again and marks it done.
    CameraShake_Step(shake);
    EXPECT_TRUE(CameraShake_IsDone(shake));
    EXPECT_EQ(Camera_GetActive(), camera_);
    EXPECT_TRUE(FieldCameraUnchanged());
    CameraShake_Free(shake);
    EXPECT_EQ(sSounds, std::vector<u32> { CAMERA_SHAKE_SOUND });
}

TEST_F(CameraShakeTest, LongerQuarterSwingsRampAndNoRepeatsStillEnd)
{
    CameraShake *shake = CameraShake_New(HEAP_ID_FIELD_MAP);
    ASSERT_NE(shake, nullptr);
    CameraShake_Start(shake, 0x4000, 0, 2, 1, camera_);
    const s32 base = Camera_GetTarget(camera_).x;
    // Two frames a quarter halve each move: 0x4000 / 2 = 0x2000 a frame.
    const s32 xs[] = { 0x2000, 0x4000, 0x2000, 0, -0x2000, -0x4000, -0x2000, 0 };
    for (s32 x : xs) {
        CameraShake_Step(shake);
        EXPECT_EQ(shake->target.x - base, x);
    }
    CameraShake_Step(shake);
    EXPECT_TRUE(CameraShake_IsDone(shake));

    // A shake asked for no swings makes one and ends rather than counting down for ever.
    CameraShake_Start(shake, 0x4000, 0, 1, 0, camera_);
    int frames = 0;
    while (!CameraShake_IsDone(shake) && frames < 100) {
        CameraShake_Step(shake);
        ++frames;
    }
    // Four one-frame quarters and the restoring step. The same shake object is started again here
    // after it was done.
    EXPECT_EQ(frames, 5);
    CameraShake_Free(shake);
    EXPECT_EQ(Camera_GetActive(), camera_);
}

TEST_F(CameraShakeTest, NoFieldCameraStartsNothing)
{
    CameraShake *shake = CameraShake_New(HEAP_ID_FIELD_MAP);
    ASSERT_NE(shake, nullptr);
    CameraShake_Start(shake, 0x4000, 0, 1, 3, nullptr);
    EXPECT_TRUE(CameraShake_IsDone(shake));
    EXPECT_EQ(Camera_GetActive(), camera_);
    CameraShake_Free(shake);
    // Null shakes are accepted by both calls; getting past these lines is the check.
    CameraShake_Step(nullptr);
    CameraShake_Free(nullptr);
}

class CameraShakeCommandTest : public CameraShakeTest {
protected:
    // Frames until the script has run past the command, each with the active camera's x offset.
    std::vector<s32> RunShake(u16 kind)
    {
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::ShakeCamera).Value(kind);
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
        WriteMapScripts(b);
        // Cleared first, so 0x77 can come from nothing but the script's SetVar.
        Var(kAfter) = 0;
        ScriptManager_Start(&field_, 1, nullptr);
        std::vector<s32> offsets;
        const s32 base = Camera_GetTarget(camera_).x;
        for (int i = 0; i < 400 && FieldSystem_HasTask(&field_); ++i) {
            Frame();
            Sound_Update(); // the main loop's music fades
            Camera_UpdateActive();
            Camera *active = Camera_GetActive();
            // The large value marks frames in which the field camera is active. Swing offsets stay
            // within 0x4000, so it cannot be mistaken for one, and an offset of 0 still counts as
            // a shaking frame.
            offsets.push_back(active == camera_ ? 0x7FFFFFFF : Camera_GetTarget(active).x - base);
        }
        EXPECT_FALSE(FieldSystem_HasTask(&field_));
        EXPECT_EQ(Var(kAfter), 0x77) << "the script resumed after the shake";
        EXPECT_EQ(Camera_GetActive(), camera_);
        EXPECT_TRUE(FieldCameraUnchanged());
        return offsets;
    }
    static int SwingFrames(const std::vector<s32> &offsets)
    {
        int n = 0;
        for (s32 offset : offsets) {
            n += offset != 0x7FFFFFFF ? 1 : 0;
        }
        return n;
    }
};

TEST_F(CameraShakeCommandTest, ShortShakeSwingsSixtyFourFramesAtTwo)
{
    // Sixteen swings of four one-frame quarters make the 64; the extra frame is the one in which
    // the command starts the shake.
    const std::vector<s32> offsets = RunShake(0);
    // The shake camera is active from the command's frame through the restoring step.
    EXPECT_EQ(SwingFrames(offsets), 1 + 64);
    // Entry 0 is the starting frame, so the pattern begins at 1: entries 1 to 4 are 0x2000, 0,
    // -0x2000, 0, and entry 5 begins again.
    for (size_t i = 1; i + 1 < offsets.size() && i < 65; ++i) {
        const s32 expected[] = { 0x2000, 0, -0x2000, 0 };
        EXPECT_EQ(offsets[i], expected[(i - 1) % 4]) << i;
    }
    EXPECT_EQ(sSounds, std::vector<u32> { CAMERA_SHAKE_SOUND });
}

TEST_F(CameraShakeCommandTest, LongShakeRumblesAndShrinksEachSwingByAnEighth)
{
    const std::vector<s32> offsets = RunShake(1);
    std::vector<s32> peaks;
    for (size_t i = 0; i < offsets.size(); ++i) {
        // One-frame quarters give each swing a single positive frame, so the number of peaks is
        // the number of swings.
        if (offsets[i] != 0x7FFFFFFF && offsets[i] > 0) {
            peaks.push_back(offsets[i]);
        }
    }
    ASSERT_EQ(peaks.size(), 24u);
    s32 amplitude = 0x4000;
    for (size_t i = 0; i < peaks.size(); ++i) {
        EXPECT_EQ(peaks[i], amplitude) << "swing " << i;
        // An eighth goes after each swing: 0x4000 loses 0x800 and becomes 0x3800, which loses
        // 0x700 and becomes 0x3100. FX_Div keeps the rounding in fixed point.
        amplitude -= FX_Div(amplitude, 8 * FX_ONE);
    }
    EXPECT_EQ(sSounds, (std::vector<u32> { CAMERA_SHAKE_SOUND, CAMERA_SHAKE_RUMBLE_SOUND }));
}

TEST_F(CameraShakeCommandTest, WithoutAFieldCameraTheScriptGoesOn)
{
    // Clears just the field's pointer; camera_ still holds the camera, so TearDown can free it.
    field_.camera = nullptr;
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::ShakeCamera).Value(0);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    // Ten frames are far fewer than a shake takes, so a command that waited anyway would fail
    // here.
    for (int i = 0; i < 10 && FieldSystem_HasTask(&field_); ++i) {
        Frame();
    }
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(Var(kAfter), 0x77);
    field_.camera = camera_;
}

} // namespace
