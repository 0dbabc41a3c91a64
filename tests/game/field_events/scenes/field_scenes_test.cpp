// The scene control of script command 525 and the flash scene as frame
// traces: the one handle (cleared when its scene goes), actions with no
// scene, the flash scene's phases and twelve blend steps, the model's
// animation holding the end back, and the direction pad left alone.
#include "game/field_events/scenes/field_scenes.h"

#include "game/field/process/field_map.h"
#include "game/field/process/map_tasks.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/input/input.h"
#include "reg/reg_display.h"
#include "support/assert_counter.h"
#include "support/input_registers.h"
#include "support/object_world.h"
#include "support/scene_graphics_archive.h"
#include "support/scene_rings_archive.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Weights = std::pair<u32, u32>;

// Plays the flash scene frame by frame and checks the single current-scene handle around it.
// Control sends an action, RunFlash advances the frames while recording the blend weights at each
// step change, and the end poll removes the scene once its phase is done. A new start overwrites
// the handle without stopping the scene already running, and closing the map frees its scenes and
// clears the handle. RunFlash leaves the finished scene in place, so callers can inspect it before
// polling it away.
class FieldScenesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world_.Make());
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x40000), 0);
        OpenMap();
        world_.field.mapActive = 1;
        world_.block.mapProcess = reinterpret_cast<Process *>(&fakeProcess_);
        ASSERT_NE(world_.AddPlayer(6, 9, 0), nullptr);
        // The flash scene needs object 1 as its anchor; without it the scene reports an assertion,
        // as the last test shows.
        test::ObjectPlacement anchor;
        anchor.localId = 1;
        anchor.x = 7;
        anchor.z = 3;
        ASSERT_NE(world_.Add(anchor), nullptr);
        // Cleared so that weights read later come from the scene and not from an earlier test.
        DisplayRegisters.main.blend = {};
        baseBlocks_ = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    }
    void TearDown() override
    {
        CloseMap();
        // Checked after CloseMap, since a test may leave a scene running and freeing the map's
        // tasks must drop its handle.
        EXPECT_EQ(FieldScene_GetCurrent(), nullptr) << "the handle went with the map's scenes";
        world_.Free();
        Heap_Destroy(HEAP_ID_FIELD_MAP);
        test::ReleaseAllInput();
    }
    void OpenMap()
    {
        tasks_ = FieldMapTasks_New(&world_.field, HEAP_ID_FIELD_MAP, 8);
        ASSERT_NE(tasks_, nullptr);
        context_.mapTasks = tasks_;
        world_.field.mapContext = &context_;
    }
    // Does nothing the second time, so a test can close the map itself and TearDown can still call
    // this. The null map context is what makes later start actions find no map.
    void CloseMap()
    {
        if (tasks_ != nullptr) {
            FieldMapTasks_Free(tasks_);
            tasks_ = nullptr;
            world_.field.mapContext = nullptr;
        }
    }
    u16 Control(u32 action) { return FieldScene_Control(&world_.field, action); }
    static Weights Register()
    {
        const u16 v = DisplayRegisters.main.blend.bldalpha;
        // The low byte is the first weight and the high byte the second: 0x0E02 reads as 2 and 14.
        return { v & 0xFFu, v >> 8 };
    }
    // Looks the work up through the current handle on each call, so a scene must be running when
    // the result is used.
    FlashSceneWork *Flash() { return static_cast<FlashSceneWork *>(FieldMapTasks_GetWork(FieldScene_GetCurrent())); }

    // Frames until the flash scene reaches phase 11 (at most limit): the
    // weights at the end of each blend step, and the frames at which
    // phases 4 and 11 began.
    struct FlashTrace {
        std::vector<Weights> steps;
        // Frames are counted from 1, so -1 means the phase was never reached.
        int fallFrame = -1;
        int doneFrame = -1;
    };
    // Runs until the done phase or the limit, with the given buttons held throughout. A scene must
    // already have been started, because its work is read without a null check.
    FlashTrace RunFlash(int limit, const std::vector<SimButton> &held = {})
    {
        FlashTrace trace;
        u32 step = 0;
        for (int frame = 1; frame <= limit; ++frame) {
            // The buttons are set and sampled before the frame runs, so the scene sees them in
            // that same frame.
            test::HoldButtons(held);
            Input_Update();
            world_.Frame();
            FlashSceneWork *w = Flash();
            // A changed step number means the previous step has just ended, and the register still
            // holds the weights it ended with.
            if (w->blendStep != step) {
                step = w->blendStep;
                trace.steps.push_back(Register());
            }
            if (w->phase == 4 && trace.fallFrame < 0) {
                trace.fallFrame = frame;
            }
            if (w->phase == FIELD_SCENE_FLASH_DONE) {
                trace.doneFrame = frame;
                // Leaves before the poll below, which would remove a finished scene and take its
                // work from the caller.
                break;
            }
            EXPECT_EQ(Control(FIELD_SCENE_END_FLASH), 0) << "still running at frame " << frame;
        }
        return trace;
    }

    test::TempDir dir_;
    test::ObjectWorld world_;
    FieldMapContext context_ {};
    FieldMapTasks *tasks_ = nullptr;
    u32 baseBlocks_ = 0;
    alignas(16) u8 fakeProcess_[64] {};
};

TEST_F(FieldScenesTest, ActionsWithoutASceneDoNothingAndThePollsEnd)
{
    test::AssertCounter asserts;
    // Actions 1 and 6 are the end polls and must answer 1 without a scene, or a script waiting on
    // them would never go on. Actions 3 and 5 have nothing to act on and answer 0.
    const std::pair<u32, u16> cases[] = { { 1, 1 }, { 3, 0 }, { 5, 0 }, { 6, 1 } };
    for (const auto &[action, result] : cases) {
        EXPECT_EQ(Control(action), result) << "action " << action;
    }
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(Control(10), 0);
    EXPECT_EQ(Control(255), 0);
    // Actions 10 and 255 are outside the known range and are reported once each.
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(FieldScene_Control(nullptr, 0), 0);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), baseBlocks_);
}

TEST_F(FieldScenesTest, TheFlashSceneSettlesThenPulsesElevenTimesAndFallsToZero)
{
    // Members 4 and 5 get animations of 10 frames, short enough that the blend steps and not the
    // model decide when the fall starts.
    test::WriteSceneGraphicsArchive({ { 4, 10 }, { 5, 10 } });
    EXPECT_EQ(Control(FIELD_SCENE_START_FLASH), 0);
    ASSERT_NE(FieldScene_GetCurrent(), nullptr);
    EXPECT_EQ(Register(), (Weights { 0, 31 })) << "set up at 0 and 31";
    EXPECT_EQ(DisplayRegisters.main.blend.bldcnt & 0x3F3F, 0x0104) << "layer 2 over the 3D layer";
    EXPECT_EQ(Bg_GetPriority(nullptr, 0), 2u) << "the 3D layer below layer 2's priority 1, so the blend shows";
    const FlashTrace trace = RunFlash(2000);
    // The first step settles at 0 and 16. Eleven pulses follow, returning to 8 and 8 each time,
    // with the low points rising from 2 to 3 to 4. Both weights add up to 16 throughout.
    const std::vector<Weights> expected = { { 0, 16 }, { 8, 8 }, { 2, 14 }, { 8, 8 }, { 2, 14 }, { 8, 8 }, { 3, 13 },
        { 8, 8 }, { 3, 13 }, { 8, 8 }, { 4, 12 }, { 8, 8 } };
    EXPECT_EQ(trace.steps, expected);
    ASSERT_GT(trace.fallFrame, 0);
    // The last step ends at 8 and 8, so one off each per frame takes eight frames to reach 0.
    EXPECT_EQ(trace.doneFrame, trace.fallFrame + 9) << "eight falls and the call that finds both at 0";
    EXPECT_EQ(Register(), (Weights { 0, 0 }));
    EXPECT_FALSE(Model3D_GetObjectVisible(&Flash()->flash->object)) << "hidden once its animation ended";
    EXPECT_EQ(Control(FIELD_SCENE_END_FLASH), 1);
    EXPECT_EQ(FieldScene_GetCurrent(), nullptr);
    EXPECT_EQ(Bg_GetPriority(nullptr, 0), 1u) << "the field's 3D priority given back";
    EXPECT_EQ(Control(FIELD_SCENE_END_FLASH), 1) << "the handle is cleared: a second poll ends too";
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), baseBlocks_);
}

TEST_F(FieldScenesTest, ALongAnimationHoldsTheFallBackAndThePadChangesNothing)
{
    test::WriteSceneGraphicsArchive({ { 4, 10 }, { 5, 10 } });
    Control(FIELD_SCENE_START_FLASH);
    const FlashTrace plain = RunFlash(2000);
    // This poll removes the finished scene, so the next start begins from nothing and does not
    // leave a scene running behind it.
    Control(FIELD_SCENE_END_FLASH);

    Control(FIELD_SCENE_START_FLASH);
    const FlashTrace pressed = RunFlash(2000, { SIM_BUTTON_UP, SIM_BUTTON_RIGHT });
    EXPECT_EQ(pressed.steps, plain.steps) << "the direction pad does not move the weights";
    EXPECT_EQ(pressed.doneFrame, plain.doneFrame);
    Control(FIELD_SCENE_END_FLASH);

    // Only member 5 gets longer, so a later fall can be put down to that animation alone.
    test::WriteSceneGraphicsArchive({ { 4, 10 }, { 5, 600 } });
    Control(FIELD_SCENE_START_FLASH);
    const FlashTrace slow = RunFlash(2000);
    EXPECT_EQ(slow.steps, plain.steps);
    EXPECT_EQ(slow.fallFrame, 600) << "the twelfth step was long done; the model's end starts the fall";
    EXPECT_LT(plain.fallFrame, 600);
    Control(FIELD_SCENE_END_FLASH);
}

TEST_F(FieldScenesTest, RemoveTakesTheLastStartedAndAClosingMapClearsTheHandle)
{
    test::WriteSceneGraphicsArchive();
    test::WriteSceneRingsArchive();
    test::AssertCounter asserts;
    Control(FIELD_SCENE_START_FLASH);
    FieldMapTask *first = FieldScene_GetCurrent();
    // Started while the flash scene still plays, to make the handle move on to the newer scene.
    Control(FIELD_SCENE_START_RINGS);
    EXPECT_EQ(asserts.count(), 1) << "no person 0 to send the rings up from";
    FieldMapTask *second = FieldScene_GetCurrent();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    Control(FIELD_SCENE_REMOVE);
    EXPECT_EQ(FieldScene_GetCurrent(), nullptr);
    // A task with an update task is still live, so removing the second scene did not touch the
    // first.
    EXPECT_NE(first->updateTask, nullptr) << "the first scene's handle was lost; it plays on";
    EXPECT_EQ(Control(FIELD_SCENE_REMOVE), 0);

    Control(FIELD_SCENE_START_FLIGHT);
    ASSERT_NE(FieldScene_GetCurrent(), nullptr);
    // Frees the flight and also the flash scene that no handle points to any more.
    CloseMap();
    EXPECT_EQ(FieldScene_GetCurrent(), nullptr);
    EXPECT_EQ(Control(FIELD_SCENE_END_FLIGHT), 1) << "no dangling handle after the map's tasks went";
    EXPECT_EQ(Control(FIELD_SCENE_END_FLIGHT_EARLY), 0);
    EXPECT_EQ(Control(FIELD_SCENE_START_FLASH), 0) << "no map: nothing starts";
    EXPECT_EQ(FieldScene_GetCurrent(), nullptr);
}

TEST_F(FieldScenesTest, AFlashSceneWithoutItsMembersOrAnchorStillEnds)
{
    // The archive opens but all 77 members are empty, so the scene gets neither model nor
    // animations.
    test::WriteGameArchive(172, std::vector<test::Bytes>(77));
    MapObject_Delete(MapObjectManager_FindByLocalId(world_.manager, 1));
    test::AssertCounter asserts;
    Control(FIELD_SCENE_START_FLASH);
    const FlashTrace trace = RunFlash(2000);
    // With no animation to wait for, the blend steps alone must carry the scene to its end.
    EXPECT_GT(trace.doneFrame, 0);
    EXPECT_EQ(asserts.count(), 1) << "the missing anchor is reported";
    EXPECT_EQ(Control(FIELD_SCENE_END_FLASH), 1);
}

} // namespace
