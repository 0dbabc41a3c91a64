// The story cutscene's scene objects, walk scripts and camera moves, and
// its screen effects: how long walks last and how far they go, how the
// four-animation objects stop, how a camera move spreads its change, the
// light sprites' scale and jitter, the palette pulses and the wave.
#include "game/scenes/story_cutscene/story_cutscene_internal.h"

#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scanline/scanline.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/story_cutscene_data.h"
#include "support/temp_dir.h"
#include "tex_vram/tex_vram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Drives the cutscene's building blocks directly, one call at a time, with no process or scene
// around them. The fixture resets the heaps and task lists for each test, writes and opens the
// test archives where a test calls Open, and remembers the objects made so that they go before the
// archive and the heap. The object tests count updates until the playing flag falls, then check
// positions and animation frames. The camera, light, palette and wave tests call their functions
// on local structures and release what they allocate themselves. Distances and animation frames
// are fixed-point, with kOne as 1.0.
constexpr s32 kOne = CUTSCENE_ONE;

class StoryCutsceneObjectsTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, STORY_CUTSCENE_HEAP, STORY_CUTSCENE_HEAP_SIZE));
        // The allocator draws on the cutscene heap, so it can only be set up once that heap
        // exists; the ASSERT above ends the setup if it does not.
        Heap_InitAllocator(&allocator_, STORY_CUTSCENE_HEAP, 32);
    }
    void TearDown() override
    {
        // Teardown runs backwards: objects return their four animation slots through allocator_,
        // which lives on the cutscene heap, so the heap has to be destroyed last.
        for (SceneObject *object : made_) {
            SceneObject_Free(object, &allocator_, 4);
            delete object;
        }
        if (archive_ != nullptr) {
            Archive_Close(archive_);
        }
        Heap_Destroy(STORY_CUTSCENE_HEAP);
        Gfd_ResetVramHooks();
    }

    void Open(const test::StoryCutsceneDataOptions &options = {})
    {
        test::WriteStoryCutsceneArchives(options);
        archive_ = Archive_Open(STORY_CUTSCENE_ARCHIVE, STORY_CUTSCENE_HEAP);
        ASSERT_NE(archive_, nullptr);
    }

    // Loads the archive members in anims into slots 0, 1, 2 and so on in list order, so { 77, 78,
    // 80, 81 } puts member 81 in slot 3. Open must have run first. The fixture owns the result; a
    // test must not delete it.
    SceneObject *Make(u32 model, std::initializer_list<u32> anims)
    {
        auto *object = new SceneObject {};
        made_.push_back(object);
        SceneObject_LoadModel(object, model, archive_);
        u32 slot = 0;
        for (u32 member : anims) {
            SceneObject_LoadAnim(slot++, object, member, archive_, &allocator_);
        }
        return object;
    }

    // Frames until the playing flag falls, counting the frame that stops it.
    static int FramesToStop(SceneObject *object, int limit = 1000)
    {
        // Updates before it checks, so an object that stops on its first update gives 1, and one
        // that is already stopped does too. The -1 after the limit can't be mistaken for a frame
        // count.
        for (int frame = 1; frame <= limit; ++frame) {
            SceneObject_Update(object);
            if (object->playing == 0) {
                return frame;
            }
        }
        return -1;
    }

    Allocator allocator_ {};
    ArchiveHandle *archive_ = nullptr;
    std::vector<SceneObject *> made_;
    test::TempDir dir_;
};

// Prepares an object for SceneObject_StartWalk. At a quarter of a frame per update a pose lasts
// four updates, and the four poses of a step take 16, which the expected lengths below rest on.
SceneObject *Walker(SceneObject *object)
{
    object->loop = 1;
    object->speed = kOne / 4;
    object->walkKind = 2;
    return object;
}

TEST_F(StoryCutsceneObjectsTest, WalkScriptsLastAndMoveAsTheirStepsSay)
{
    Open();
    // A step holds a kind, a repeat count and a movement value, and the row of zeros ends the
    // script.
    const WalkStep hold[] = { { 6, 4, 0 }, { 0, 0, 0 } };
    const WalkStep holdThenStand[] = { { 6, 4, 0 }, { 5, 4, 0 }, { 0, 0, 0 } };
    const WalkStep twoSteps[] = { { 2, 2, kOne }, { 0, 0, 0 } };
    const WalkStep sideways[] = { { 3, 2, kOne }, { 0, 0, 0 } };
    const WalkStep poseZero[] = { { 9, 2, kOne }, { 0, 0, 0 } };
    const WalkStep turning[] = { { 11, 2, kOne }, { 0, 0, 0 } };
    struct Case {
        const char *name;
        const WalkStep *script;
        int frames;
        s32 dx;
        s32 dz;
    };
    // Lengths are 16 updates per repeat plus the one that finds the end of the script: 4 x 16 + 1
    // = 65, (4 + 4) x 16 + 1 = 129, 2 x 16 + 1 = 33. The turn is given a movement of kOne as well
    // and must still end where it began.
    const Case cases[] = {
        { "four held steps", hold, 65, 0, 0 },
        { "held then standing", holdThenStand, 129, 0, 0 },
        { "two steps along z", twoSteps, 33, 0, -27 * kOne },
        { "two steps along x", sideways, 33, 27 * kOne, 0 },
        { "pose 0 moving", poseZero, 33, 0, -27 * kOne },
        { "a turn in place", turning, 33, 0, 0 },
    };
    for (const Case &c : cases) {
        SceneObject *figure = Walker(Make(13, { 14 }));
        SceneObject_StartWalk(figure, c.script);
        EXPECT_EQ(FramesToStop(figure), c.frames) << c.name;
        EXPECT_EQ(figure->object.position.x, c.dx) << c.name;
        EXPECT_EQ(figure->object.position.z, c.dz) << c.name;
        // The end of a script also clears the walk state, so the object no longer counts as
        // walking.
        EXPECT_EQ(figure->index, static_cast<s32>(CUTSCENE_WALK_NONE)) << c.name;
        EXPECT_EQ(figure->walkKind, 0) << c.name;
    }
}

TEST_F(StoryCutsceneObjectsTest, AWalkHoldsEachPoseForFourFramesAtAQuarterSpeed)
{
    Open();
    const WalkStep poseZero[] = { { 9, 1, kOne }, { 0, 0, 0 } };
    const WalkStep turning[] = { { 11, 1, 0 }, { 0, 0, 0 } };
    SceneObject *still = Walker(Make(13, { 14 }));
    SceneObject_StartWalk(still, poseZero);
    SceneObject *turner = Walker(Make(13, { 14 }));
    SceneObject_StartWalk(turner, turning);
    std::vector<s32> turnerPoses;
    for (int frame = 1; frame <= 16; ++frame) {
        SceneObject_Update(still);
        SceneObject_Update(turner);
        EXPECT_LT(Model3D_GetAnimFrame(&still->anims[0]), 4 * kOne) << "kind 9 stays in pose 0, frame " << frame;
        // A pose spans four animation frames, so dividing by 4 * kOne gives the pose number:
        // animation frame 20 is pose 5.
        turnerPoses.push_back(Model3D_GetAnimFrame(&turner->anims[0]) / (4 * kOne));
    }
    // Kind 11 runs poses 4-7, a new one on every fourth frame.
    const std::vector<s32> expected = { 0, 0, 0, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7 };
    EXPECT_EQ(turnerPoses, expected);
}

TEST_F(StoryCutsceneObjectsTest, AnAllFourObjectStopsWhenSlotThreeEnds)
{
    // Slot 3 gets 10 frames and slot 0 gets 50, so the frame count shows which of the two slots
    // stopped the object.
    Open({ .frames = [](u32 member) { return member == 81 ? 10 : member == 77 ? 50 : -1; } });
    SceneObject *object = Make(79, { 77, 78, 80, 81 });
    object->playing = 1;
    object->allFour = 1;
    EXPECT_EQ(FramesToStop(object), 10);
    EXPECT_EQ(Model3D_GetAnimFrame(&object->anims[0]), 10 * kOne) << "slot 0 is longer and not at its end";
    EXPECT_EQ(Model3D_GetAnimFrame(&object->anims[3]), 10 * kOne) << "slot 3 stays on its last frame";
    EXPECT_EQ(object->object.visible, 1) << "the stopped object is still drawn";

    // Slot 0 alone decides without the all-four flag; slot 1's advance never stops it.
    SceneObject *single = Make(79, { 81, 77 });
    single->playing = 1;
    // Here the short animation is in slot 0 and the 50-frame one in slot 1, which is only 10
    // frames in when the object stops.
    single->advance1 = 1;
    EXPECT_EQ(FramesToStop(single), 10);
    EXPECT_EQ(Model3D_GetAnimFrame(&single->anims[1]), 10 * kOne);
}

TEST_F(StoryCutsceneObjectsTest, AnObjectWithoutDataStopsAtOnceAndDrawsNothing)
{
    // Every member empty: no model, no animations.
    Open({ .edit = [](u32, std::vector<u8> &bytes) { bytes.clear(); } });
    SceneObject *object = Make(79, { 77, 78, 80, 81 });
    EXPECT_EQ(object->model.model, nullptr);
    object->playing = 1;
    object->allFour = 1;
    EXPECT_EQ(FramesToStop(object), 1);
    SceneObject *walker = Walker(Make(13, { 14 }));
    const WalkStep script[] = { { 2, 1, kOne }, { 0, 0, 0 } };
    SceneObject_StartWalk(walker, script);
    // The length comes from the script and not from the animation data: one repeat gives 16 + 1 =
    // 17.
    EXPECT_EQ(FramesToStop(walker), 17) << "a walk on an empty animation still ends";
}

TEST_F(StoryCutsceneObjectsTest, CameraMovesSpreadTheirChangeAndLandOnTheFinalAngles)
{
    CutsceneFrame frame {};
    frame.camera = Camera_New(STORY_CUTSCENE_HEAP);
    ASSERT_NE(frame.camera, nullptr);
    const CameraAngle start { 0xD602, 0, 0, 0 };
    Camera_InitWithTarget(&frame.target, 100 * kOne, &start, 0xC01, CAMERA_PERSPECTIVE, 1, frame.camera);

    // Over two frames the first step adds half the change, 5.0 and -23.0. The last step sets the
    // angles and reports the end but adds nothing, so a move of n frames covers n - 1 shares of
    // its distance.
    CameraMove_Begin(&frame, 2, 0, 0, 0, 10 * kOne, 0, -46 * kOne);
    EXPECT_EQ(CameraMove_Step(&frame.move), 0);
    EXPECT_EQ(frame.target.x, 5 * kOne);
    EXPECT_EQ(frame.target.z, -23 * kOne);
    EXPECT_EQ(CameraMove_Step(&frame.move), 1);
    EXPECT_EQ(frame.target.x, 5 * kOne) << "the last frame does not move the target";
    EXPECT_EQ(CameraMove_Step(&frame.move), 1) << "a finished move stays finished";

    frame.target = {};
    CameraMove_Begin(&frame, 60, 20, 0, 0, 0, 0, 70 * kOne);
    // Starts at 1 because the loop body counts only the steps that return 0, and the final step
    // has to be counted too.
    int frames = 1;
    while (CameraMove_Step(&frame.move) == 0) {
        ++frames;
    }
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(Camera_GetAngle(frame.camera).x, static_cast<u16>(0xD602 + 20 * 182));
    // The share is divided first and then multiplied by 59, as the move adds a rounded share each
    // frame; multiplying first could give a different last digit.
    EXPECT_EQ(frame.target.z, 59 * (70 * kOne / 60));

    // A move of no frames lands at once rather than dividing by zero.
    CameraMove_Begin(&frame, 0, 10, 0, 0, kOne, 0, 0);
    EXPECT_EQ(CameraMove_Step(&frame.move), 1);
    // The angle changes add up over moves: 20 from the one before and 10 from this one, at 182
    // angle units a degree.
    EXPECT_EQ(Camera_GetAngle(frame.camera).x, static_cast<u16>(0xD602 + 30 * 182));
    Camera_Free(frame.camera);
}

TEST_F(StoryCutsceneObjectsTest, LightsScaleByHeightAndJitterBackToSeeking)
{
    struct Case {
        s32 height;
        float scale;
    };
    // The scale is 0.6 up to height 20, falls by 0.01 per unit, and stays at 0.2 from 60 on: at 30
    // it is 0.6 - 10 x 0.01 = 0.5.
    for (const Case &c : { Case { 0, 0.6f }, Case { 20, 0.6f }, Case { 30, 0.5f }, Case { 50, 0.3f },
             Case { 60, 0.2f }, Case { 120, 0.2f } }) {
        EXPECT_NEAR(LightSprite_ScaleOfHeight(c.height), c.scale, 1e-5) << c.height;
    }
    // How long the jitter lasts depends on the angle it starts from, so starts around the whole
    // circle are tried. The limit of 100 keeps a light that never leaves mode 3 from hanging the
    // test.
    for (s32 angle = 0; angle < 360; angle += 7) {
        LightSprite light {};
        LightSprite_Init(&light, nullptr, 0, 3);
        light.wobbleAngle = angle;
        int frames = 0;
        while (light.mode == 3 && frames < 100) {
            LightSprite_RunMode(&light);
            ++frames;
        }
        EXPECT_LE(frames, 45) << "from wobble angle " << angle;
        EXPECT_EQ(light.mode, 2);
        EXPECT_GE(light.amplitudeX, 1);
        EXPECT_LE(light.amplitudeX, 2);
    }
}

TEST_F(StoryCutsceneObjectsTest, TheSecondScenePulsePausesLongestForTheThirdMember)
{
    CutsceneFrame frame {};
    for (s32 member = 0; member < 4; ++member) {
        // One step above the bottom on the way down, so the next call reaches level 0 and begins
        // the pause, direction 2.
        frame.pulseDirection = 1;
        frame.pulseLevel = 1;
        frame.pulseWait = 0;
        CutsceneScene2_PulsePalette(&frame, member);
        ASSERT_EQ(frame.pulseDirection, 2);
        int paused = 0;
        while (frame.pulseDirection == 2 && paused < 50) {
            CutsceneScene2_PulsePalette(&frame, member);
            ++paused;
        }
        // Members past 2 pause as long as member 2, which makes the pauses 3, 5, 7 and 7 calls.
        // The count includes the call that ends the pause.
        const s32 m = member > 2 ? 2 : member;
        EXPECT_EQ(paused, (m + 1) * 2 + 1) << "member " << member;
        EXPECT_EQ(frame.pulseLevel, 0);
    }
    // The third scene's pulse: 31 frames up, 31 down.
    frame.pulseDirection = 0;
    frame.pulseLevel = 0;
    int frames = 0;
    // The pulse begins in the very state that marks its end, direction 0 at level 0, so the test
    // has to come after the first call.
    do {
        CutsceneFrame_PulseSubPalette(&frame);
        ++frames;
    } while (!(frame.pulseDirection == 0 && frame.pulseLevel == 0) && frames < 200);
    EXPECT_EQ(frames, 62);
}

TEST_F(StoryCutsceneObjectsTest, TheWaveOffsetsTheSubScreenLinesByItsAmplitude)
{
    for (s32 amplitude : { 8192, 16384 }) {
        SceneWave wave {};
        SceneWave_Init(&wave, STORY_CUTSCENE_HEAP);
        ASSERT_NE(wave.wave, nullptr);
        SceneWave_StartSubBg1(&wave, amplitude);
        EXPECT_EQ(wave.wave->vertical, 1);
        EXPECT_EQ(wave.wave->firstLine, 0);
        EXPECT_EQ(wave.wave->lastLine, 191);
        EXPECT_EQ(wave.wave->destination, &DisplayRegisters.sub.bgofs[1].ofs);
        s32 highest = 0;
        for (s16 offset : wave.wave->offsets) {
            highest = std::max<s32>(highest, std::abs(offset));
        }
        EXPECT_EQ(highest, amplitude / kOne);
        // 682 angle units a line: a quarter turn after 24 lines.
        EXPECT_EQ(wave.wave->offsets[0], 0);
        // 24 x 682 is 16368, just short of the 16384 units of a quarter turn and near enough for
        // the full amplitude.
        EXPECT_EQ(wave.wave->offsets[24], amplitude / kOne);
        // The task swaps the buffers on every second call from the third on.
        for (int call = 0; call < 3; ++call) {
            SysTask_RunList(SysTask_GetVBlankList());
        }
        EXPECT_EQ(wave.counter, 1);
        // Stopping clears both pointers and has to happen before the next pass and before TearDown
        // destroys the heap the wave was made on.
        SceneWave_Stop(&wave);
        EXPECT_EQ(wave.wave, nullptr);
        EXPECT_EQ(wave.task, nullptr);
    }
}

} // namespace
