// The certificate, the television clip and the title demo run headless
// frame by frame: which input ends them (none for the clip and the demo),
// the slide, the clip's timing and its black sub screen, the demo's sound
// and zoom, damaged data.
#include "game/scenes/demos/certificate.h"
#include "game/scenes/scene_apps.h"
#include "game/scenes/script_scene_apps.h"
#include "game/scenes/demos/title_demo.h"
#include "game/scenes/demos/tv_demo.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/camera.h"
#include "game/sound/sound.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "reg/reg_display.h"
#include "support/archive_builder.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/scene_demo_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Runs the three scenes without a window through one loop, Run, which asks the test case for a
// frame's keys and touch, steps the process and the task lists, and then calls the optional watch
// hook. The tests gather their measurements in watch and check them once Run has returned the
// number of frames. A finished process is freed by Run; one that hits the limit stays in process_,
// for the test or TearDown to free. Tests with several cases set watch and their counters anew for
// each case, while the data files stay in the fixture's directory from one case to the next.
struct Input {
    std::vector<SimButton> keys;
    bool touch = false;
};

class SceneDemosTest : public testing::Test {
protected:
    // As a member it exists before SetUp writes the font archive and lasts until after TearDown.
    test::TempDir dir_;
    Process *process_ = nullptr;
    u32 state_ = 0;

    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::ResetTextSystems();
        Font_InitManager();
        test::WriteDemoFontArchive();
        Font_Load(0, HEAP_ID_APPLICATION);
        // Reading the released state once gives the first frame of a run a baseline with no keys
        // down, so a key held on that frame is a new press.
        test::ReleaseAllInput();
        Input_Update();
    }
    void TearDown() override
    {
        // Still set when a run reached its limit and the test did not free the process itself.
        if (process_ != nullptr) {
            Process_Free(process_);
        }
        // The callback and both brightness values are global, so they are put back for the next
        // test.
        VBlank_SetCallback(nullptr, nullptr);
        ScreenWipe_SetMainMasterBrightness(0);
        ScreenWipe_SetSubMasterBrightness(0);
        Font_Unload(0);
    }

    // Frames until the application ends (-1 if it does not within limit);
    // input gives the frame's input from the sub-state before it.
    int Run(const ProcessTemplate *app, void *args, const std::function<Input(u32)> &input, int limit = 2000)
    {
        process_ = Process_Create(app, args, HEAP_ID_APPLICATION);
        for (int frame = 0; frame < limit; ++frame) {
            // Read before the step, so the input is chosen for the sub-state the process is about
            // to run.
            const Input in = input(process_->subState);
            // Clears the keys of the frame before. Input_Update does not run between this and the
            // new keys, so a key returned on two frames in a row counts as held and not as pressed
            // again.
            test::ReleaseAllInput();
            test::HoldButtons(in.keys);
            if (in.touch) {
                test::SetTouch(100, 100, 1);
            }
            Input_Update();
            const bool ended = Process_Run(process_) != 0;
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetPrintList());
            ScreenWipe_Update();
            VBlank_RunCallback();
            SysTask_RunList(SysTask_GetVBlankList());
            // Runs before the process is freed, so the ending frame is watched too. The data block
            // may be gone by then, which is why the hooks test it for null.
            if (watch) {
                watch(process_);
            }
            if (ended) {
                Process_Free(process_);
                process_ = nullptr;
                // Counted from 1, so an application that ends in its first step gives 1 and a
                // result above 0 means it ended.
                return frame + 1;
            }
        }
        // process_ is left set here, so the caller can still look at the state the run stopped in.
        return -1;
    }
    // Called after a frame's tasks when set. The hooks capture locals of the test by reference, so
    // they are cleared before those locals go out of scope.
    std::function<void(Process *)> watch;
};

// With ends false the run must use up its whole limit. The second argument of input starts again
// at 0 whenever the sub-state changes.
struct CertificateCase {
    const char *name;
    std::function<Input(u32, int)> input; // sub-state, frames in it
    bool ends;
};

TEST_F(SceneDemosTest, OnlyANewPressOrTouchInTheLastStateEndsTheCertificate)
{
    test::WriteCertificateData();
    CertificateArgs args { nullptr, 0 };
    auto pressEveryOther = [](u32 state, int n) -> Input {
        // A stays down throughout the states before 4, while the touch comes and goes on alternate
        // frames and so makes new touches again and again. Nothing is held in state 4, so an
        // ending there could come only from input remembered from before.
        if (state < 4) {
            return { { SIM_BUTTON_A }, n % 2 == 0 };
        }
        return {};
    };
    // The cases with n == 3 press on the fourth frame of state 4, after three frames with nothing
    // held, so the key or touch is new there. The second case holds A from the first frame on and
    // so makes no new press in state 4.
    const CertificateCase cases[] = {
        { "presses and touches before the page has come are ignored", pressEveryOther, false },
        { "A held from before the last state", [](u32, int) -> Input { return { { SIM_BUTTON_A } }; }, false },
        { "a new A", [](u32 state, int n) -> Input { return state == 4 && n == 3 ? Input { { SIM_BUTTON_A } } : Input {}; },
            true },
        { "a new B", [](u32 state, int n) -> Input { return state == 4 && n == 3 ? Input { { SIM_BUTTON_B } } : Input {}; },
            true },
        { "a new touch", [](u32 state, int n) -> Input { return state == 4 && n == 3 ? Input { {}, true } : Input {}; },
            true },
        { "X does nothing", [](u32 state, int) -> Input {
             // X goes down on the first frame of state 4, which makes it a new press, and the run
             // must still reach its limit.
             return state == 4 ? Input { { SIM_BUTTON_X } } : Input {};
         }, false },
    };
    for (const CertificateCase &c : cases) {
        SCOPED_TRACE(c.name);
        u32 last = 99;
        int inState = 0;
        int slideFrames = 0;
        // Both start at 1, which neither check below accepts, so a hook that read no offset would
        // fail the test.
        s32 mainY = 1;
        s32 subY = 1;
        watch = [&](Process *p) {
            auto *app = static_cast<CertificateApp *>(Process_GetData(p));
            if (app != nullptr && p->subState == 3) {
                ++slideFrames;
            }
            if (app != nullptr && app->bgConfig != nullptr) {
                mainY = Bg_GetYOffset(app->bgConfig, 0);
                subY = Bg_GetYOffset(app->bgConfig, 4);
            }
        };
        const int frames = Run(&Certificate_ProcessTemplate, &args, [&](u32 state) {
            // On a change of sub-state the count returns to 0. The 99 in last makes the first call
            // count as such a change.
            inState = state == last ? inState + 1 : 0;
            last = state;
            return c.input(state, inState);
        }, 400);
        // Run gives -1 at the limit, so a result of 0 or more stands for a certificate that ended
        // by itself.
        EXPECT_EQ(frames >= 0, c.ends);
        // 48 steps of 4 pixels make the 192 pixels by which the main screen's layer is shifted at
        // the end.
        EXPECT_EQ(slideFrames, 49) << "48 steps of 4 pixels, then the last";
        if (!c.ends) {
            EXPECT_EQ(process_->subState, 4u);
            EXPECT_EQ(mainY, -192);
            EXPECT_EQ(subY, 0) << "the page on the lower screen";
            u32 exitState = 0;
            // A run stopped by its limit has not been through its exit step. It is called by hand
            // before the process is freed, so the heap check below holds for both kinds of case.
            Certificate_Exit(process_, &exitState);
            Process_Free(process_);
            process_ = nullptr;
        }
        EXPECT_FALSE(Heap_Exists(CERTIFICATE_HEAP));
        watch = nullptr;
    }
}

TEST_F(SceneDemosTest, TheCertificateWithoutItsDataStillWaitsAndEnds)
{
    struct Damage {
        const char *name;
        std::function<void()> write;
    };
    // The second case replaces archive 132 alone and finds the other files as the first case left
    // them, so the order of the cases matters.
    const Damage cases[] = {
        { "no archive", [] { test::WriteCertificateData(false); test::WriteDataFile(Archive_GetPath(132), test::BuildArchive({})); } },
        { "short members", [] { test::WriteDataFile(Archive_GetPath(132), test::BuildArchive(std::vector<std::vector<u8>>(12, { 1, 2 }))); } },
        { "no texts", [] { test::WriteCertificateData(false); test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), {}); } },
    };
    for (const Damage &c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        CertificateArgs args { nullptr, 1 };
        const int frames = Run(&Certificate_ProcessTemplate, &args, [](u32 state) -> Input {
            // n counts the frames spent in state 4 and A is down on the even ones, so it is
            // released in between and pressed anew. Being static, n runs on into the next case,
            // which shifts the first press by a frame at most.
            static int n = 0;
            return state == 4 && ++n % 2 == 0 ? Input { { SIM_BUTTON_A } } : Input {};
        });
        EXPECT_GT(frames, 0);
        EXPECT_FALSE(Heap_Exists(CERTIFICATE_HEAP));
    }
}

TEST_F(SceneDemosTest, TheTvClipIgnoresInputHoldsAndKeepsTheSubScreenBlack)
{
    test::WriteTvClipData();
    struct Case {
        const char *name;
        std::function<Input(u32)> input;
    };
    const Case cases[] = {
        { "nothing", [](u32) { return Input {}; } },
        { "keys and touches every frame", [](u32) { return Input { { SIM_BUTTON_A, SIM_BUTTON_B, SIM_BUTTON_START }, true }; } },
    };
    // The first case sets the length that the second case and the run without pictures must match.
    int firstFrames = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int countdownEnd = -1;
        int wipeOut = -1;
        int frame = 0;
        u32 subLayers = 0;
        s32 overlay = 0;
        watch = [&](Process *p) {
            ++frame;
            auto *app = static_cast<TvDemoApp *>(Process_GetData(p));
            // Bits 8 to 12 of the display control register switch the layers on. They are gathered
            // by OR over the whole run, so a layer shown for a single frame stays recorded. This
            // comes before the null check to cover frames without a data block.
            subLayers |= DisplayRegisters.sub.dispcnt >> 8 & 0x1F;
            if (app == nullptr) {
                return;
            }
            // The first frame that shows the countdown at 0 is kept; the test against -1 stops
            // later frames from replacing it.
            if (p->subState == 4 && app->countdown == 0 && countdownEnd < 0) {
                countdownEnd = frame;
            }
            if (p->subState == 5 && wipeOut < 0) {
                wipeOut = frame;
            }
            if (app->bgConfig != nullptr) {
                // Keeps the last offset read, since the background configuration may be gone when
                // the run ends. At a pixel every four frames, more than 60 pixels takes over 240
                // frames.
                overlay = Bg_GetYOffset(app->bgConfig, 1);
            }
        };
        const int frames = Run(&TvDemo_ProcessTemplate, nullptr, c.input);
        ASSERT_GT(frames, 0);
        if (firstFrames < 0) {
            firstFrames = frames;
        }
        EXPECT_EQ(frames, firstFrames) << "the same length whatever the input";
        EXPECT_EQ(wipeOut - countdownEnd, 1) << "the wipe out on the frame after the countdown";
        EXPECT_EQ(subLayers, 0u) << "only the black backdrop below";
        EXPECT_GT(overlay, 60) << "the overlay rose a pixel every four frames";
        EXPECT_FALSE(Heap_Exists(TV_DEMO_HEAP));
        watch = nullptr;
    }
    // Without its pictures the clip still runs its course.
    test::WriteDataFile(Archive_GetPath(136), test::BuildArchive({}));
    test::WriteDataFile(Archive_GetPath(193), test::BuildArchive({ {}, {} }));
    EXPECT_EQ(Run(&TvDemo_ProcessTemplate, nullptr, [](u32) { return Input {}; }), firstFrames);
}

// The demo ignores every key and touch; its sound plays once, on the 16th
// frame of state 1; its field of view shrinks by 60, 59, 59, 58 ... and by
// 16 a frame from the 88th frame on; its heap is gone after it.
TEST_F(SceneDemosTest, TheTitleDemoZoomsInPlaysItsSoundOnceAndIgnoresInput)
{
    test::WriteTitleDemoData();
    const std::function<Input(u32)> inputs[] = {
        [](u32) { return Input {}; },
        [](u32) { return Input { { SIM_BUTTON_A, SIM_BUTTON_B, SIM_BUTTON_START }, true }; },
    };
    int firstFrames = -1;
    for (const auto &input : inputs) {
        // The log outlives a run, so without this the second input's run would also count the
        // sound of the first.
        Sound_ResetEffectLog();
        std::vector<s32> steps;
        s32 lastFov = -1;
        int soundStep = -1;
        bool drawn = false;
        watch = [&](Process *p) {
            auto *app = static_cast<TitleDemoApp *>(Process_GetData(p));
            if (app == nullptr || app->camera == nullptr) {
                return;
            }
            drawn = drawn || app->model.model != nullptr;
            const s32 fov = Camera_GetFovY(app->camera);
            // The first reading only gives the value to subtract from, so n readings yield n - 1
            // steps.
            if (lastFov >= 0) {
                steps.push_back(lastFov - fov);
            }
            lastFov = fov;
            // Takes the demo's own step count when the sound is first seen in the log.
            if (soundStep < 0 && Sound_CountLoggedEffect(TITLE_DEMO_SOUND) > 0) {
                soundStep = static_cast<int>(app->steps);
            }
        };
        const int frames = Run(&TitleDemo_ProcessTemplate, nullptr, input);
        // Cleared before the assertions, which can leave the test early while the hook still
        // refers to these locals.
        watch = nullptr;
        ASSERT_GT(frames, 0);
        if (firstFrames < 0) {
            firstFrames = frames;
        }
        EXPECT_EQ(frames, firstFrames) << "the same length whatever the input";
        EXPECT_TRUE(drawn) << "the model loaded";
        EXPECT_EQ(Sound_CountLoggedEffect(TITLE_DEMO_SOUND), 1u);
        EXPECT_EQ(soundStep, 16) << "counted after the 16th frame of state 1";
        // The loop below reads up to index 99, so at least 100 steps must be there.
        ASSERT_GE(steps.size(), 100u);
        // The first zoom may come before the watch's first reading.
        const size_t skipped = steps.front() == 60 ? 0 : 1;
        // If the first difference is not 60, the first reading was taken after the first zoom. The
        // list then has to begin with the 59 of k = 1, and the comparison moves along by one.
        for (size_t k = skipped; k < 100; ++k) {
            // The step loses 128 a frame and is shifted down by 8 bits, so it falls by 1 every two
            // frames: 60 for k = 0, 59 for k = 1 and 2, 58 for k = 3. The floor stops the fall.
            const s32 step = std::max<s32>(TITLE_DEMO_ZOOM_START - 128 * static_cast<s32>(k), TITLE_DEMO_ZOOM_FLOOR);
            ASSERT_EQ(steps[k - skipped], step >> 8) << "frame " << k;
        }
        // k counts from 0, so the 88th frame is k = 87, where 128 * 87 = 11136 has been taken off.
        EXPECT_EQ((TITLE_DEMO_ZOOM_START - 128 * 87) >> 8, 16) << "16 a frame from the 88th";
        // 16 in, 86 run, the wipe started, 20 out.
        EXPECT_GE(frames, 16 + 86 + 20);
        // Together with the check above this allows 122 to 128 frames.
        EXPECT_LE(frames, 16 + 86 + 20 + 6) << "the set-up, state 2 and the last wipe frames";
        EXPECT_FALSE(Heap_Exists(TITLE_DEMO_HEAP));
    }
    // Without its archive the demo still runs its course.
    test::WriteDataFile(Archive_GetPath(TITLE_DEMO_ARCHIVE), test::BuildArchive({}));
    EXPECT_EQ(Run(&TitleDemo_ProcessTemplate, nullptr, [](u32) { return Input {}; }), firstFrames);
    EXPECT_FALSE(Heap_Exists(TITLE_DEMO_HEAP));
}

} // namespace
