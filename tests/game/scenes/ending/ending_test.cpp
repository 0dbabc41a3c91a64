// The ending run headless frame by frame in the main loop's order: when
// each scene ends by the frame counter, the skip of a repeat completion
// and its limits, the pages of both genders, damaged data keeping the
// timing, and heap 75 gone at the exit.
#include "game/scenes/ending/ending.h"

#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scenes/ending/ending_internal.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "reg/reg_memory.h"
#include "support/display_scene.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "image_proxy/image_proxy.h"
#include "support/ending_data.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <functional>
#include <vector>

namespace {

// Plays the whole ending as a process without a window and records what happened on which frame.
// Play drives one run: it feeds buttons, steps the process and the system lists, notes scene
// changes in this struct and hands the status to a callback after each main step that does not end
// the run. Most tests supply such a callback and read sprites, models, palettes or video memory
// through app_, which points at the live ending during the callback. Ending data has to be written
// before Play. The dancer and model choice tests call their functions directly, without a process.
struct EndingRun {
    std::vector<u32> sceneEnds;  // the frame counter of the call that ended each scene
    u32 lastCounter = 0;
    int calls = 0;
    int mainCalls = 0;  // the ending's main step calls
    bool ended = false;
    bool heapGone = false;
};

class EndingTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        BlendFade_Init();
        test::WriteDemoFontArchive();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
    }
    void TearDown() override
    {
        Font_Unload(0);
        test::ReleaseAllInput();
    }

    // keys(main call, status before it) gives the keys of each main call from
    // 1; after(main call, status) sees the status after it.
    EndingRun Play(EndingArgs args, const std::function<std::vector<SimButton>(int, const EndingStatus &)> &keys = {},
        const std::function<void(int, const EndingStatus &)> &after = {}, int limit = 11000)
    {
        // Counted before the process exists, so that after Process_Free the same number shows
        // nothing was left in the application heap.
        const u32 blocks = Heap_GetBlockCount(HEAP_ID_APPLICATION);
        Process *process = Process_Create(&Ending_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        EndingRun run;
        u8 scene = 0;
        int mainCalls = 0;
        for (run.calls = 0; run.calls < limit && !run.ended;) {
            const EndingStatus before = Ending_GetStatus(Process_GetData(process));
            const bool inMain = process->state == PROCESS_STATE_MAIN;
            ++run.calls;
            // Counts before the keys are asked for, so the first main call is number 1. Calls in
            // other process states get no keys and do not reach the after callback.
            mainCalls += inMain ? 1 : 0;
            test::HoldButtons(keys && inMain ? keys(mainCalls, before) : std::vector<SimButton> {});
            Input_Update();
            run.ended = Process_Run(process) != 0;
            // The lists, fades, wipes and V-blank work follow the process step and come before the
            // after callback, so whatever a step left to them has been carried out when a test
            // reads palettes or tiles.
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetPrintList());
            Render3D_ProcessSwapRequest();
            BlendFade_Update();
            ScreenWipe_Update();
            VBlank_RunCallback();
            SysTask_RunList(SysTask_GetVBlankList());
            // Leaves before the process data is read again. The returning call is therefore
            // counted in calls and mainCalls, but the after callback does not see it and
            // lastCounter keeps the value of the call before.
            if (run.ended) {
                break;
            }
            app_ = static_cast<const EndingApp *>(Process_GetData(process));
            const EndingStatus status = Ending_GetStatus(app_);
            if (status.scene != scene && process->state == PROCESS_STATE_MAIN) {
                // Adds one entry for every scene number passed, so a skip from scene 0 to 6 adds
                // six entries with the same frame. The step has already advanced the counter,
                // hence the 1 taken off.
                for (u32 s = scene; s < status.scene; ++s) {
                    run.sceneEnds.push_back(status.frameCounter - 1);
                }
                scene = status.scene;
            }
            run.lastCounter = status.frameCounter;
            if (after && inMain) {
                after(mainCalls, status);
            }
        }
        run.mainCalls = mainCalls;
        Process_Free(process);
        // Read after Process_Free, so both the process's own block and the ending's heap must be
        // gone by then.
        run.heapGone = Heap_GetBlockCount(HEAP_ID_APPLICATION) == blocks && !Heap_Exists(ENDING_HEAP);
        return run;
    }

    test::TempDir dir_;
    const EndingApp *app_ = nullptr;  // during the after callback
};

TEST_F(EndingTest, EachSceneEndsOnItsFrameAndTheCounterStopsOnTheReturningCall)
{
    test::WriteEndingData();
    std::vector<u32> fadeOutStarts;
    u32 lastScene = 0;
    u32 counterAtScene6Exit = 0;
    const EndingRun run = Play({ 0, 0 }, {}, [&](int, const EndingStatus &s) {
        if (s.scene != lastScene) {
            lastScene = s.scene;
        }
        if (s.scene == 6) {
            counterAtScene6Exit = s.frameCounter;
        }
    });
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.sceneEnds.size(), 7u);
    // Scene 0: its 24-frame fade-out starts at 1830.
    EXPECT_EQ(run.sceneEnds[0], 1830u + 24);
    // Scene 1: seven pages, then above 4814.
    EXPECT_EQ(run.sceneEnds[1], 4815u);
    // Scene 2: the fade-out past 5999.
    EXPECT_EQ(run.sceneEnds[2], 6000u + 24);
    // Scene 3: pages 7-9, each held until 300 frames after the previous
    // page began to fade out, then the last fade-out.
    EXPECT_EQ(run.sceneEnds[3], 6962u);
    // Scene 4: the fade-out past 7979.
    EXPECT_EQ(run.sceneEnds[4], 7980u + 24);
    // Scene 5: three cross-fades of 28 + 1 + 16 frames, 28 more, the fade-out.
    EXPECT_EQ(run.sceneEnds[5], 8202u);
    // Scene 6: held past 10080, then the 45-frame wipe.
    EXPECT_EQ(run.sceneEnds[6], 10081u + 45 + 1);
    // Scene 6 ends on frame 10127, which leaves the counter at 10128. One more main call returns
    // without counting, so there are 10129 main calls.
    EXPECT_EQ(run.sceneEnds[6] + 1, run.lastCounter);
    EXPECT_EQ(run.mainCalls, static_cast<int>(run.lastCounter) + 1) << "the returning call does not count";
    EXPECT_TRUE(run.heapGone);
    EXPECT_FALSE(Heap_Exists(ENDING_HEAP));
}

TEST_F(EndingTest, AFirstCompletionIgnoresStartAndARepeatSkipsFromTheFirstFrame)
{
    test::WriteEndingData();
    // START every 40 frames up to the last screen, where it would close it.
    auto startOften = [](int call, const EndingStatus &s) {
        // START is down on calls 1, 41, 81 and so on and up in between, so each one arrives as a
        // new press.
        return call % 40 == 1 && s.scene <= 5 ? std::vector<SimButton> { SIM_BUTTON_START }
                                              : std::vector<SimButton> {};
    };
    // Keeps the highest skip state of the whole run, so a skip that began and was over again would
    // still be noticed.
    u8 maxSkip = 0;
    const EndingRun first = Play({ 0, 0 }, startOften, [&](int, const EndingStatus &s) {
        maxSkip = s.skipState > maxSkip ? s.skipState : maxSkip;
    });
    EXPECT_EQ(maxSkip, 0);
    EXPECT_EQ(first.sceneEnds.size(), 7u);
    EXPECT_GE(first.lastCounter, 10081u);

    // A repeat: START on the first main call (before scene 0 is set up) or
    // on the second (frame counter 1, scene 0 running).
    for (int press : { 1, 2 }) {
        SCOPED_TRACE(press);
        std::vector<EndingStatus> seen;
        const EndingRun repeat = Play({ 0, 1 },
            [&](int call, const EndingStatus &) {
                return call == press ? std::vector<SimButton> { SIM_BUTTON_START } : std::vector<SimButton> {};
            },
            [&](int, const EndingStatus &s) { seen.push_back(s); });
        ASSERT_GT(seen.size(), 10u);
        // The callback adds one status per main call from call 1, so the status after call n is at
        // index n - 1.
        const EndingStatus &pressed = seen[static_cast<size_t>(press - 1)];
        EXPECT_EQ(pressed.skipState, 1);
        // Pressed on call 1, the skip comes before scene 0 has loaded anything, and the set-up
        // must not start under the wipe. Pressed on call 2, the two models of scene 0 are already
        // there and stay until the wipe is over.
        EXPECT_EQ(pressed.modelsLoaded, press == 1 ? 0 : 2) << "the next scene's set-up waits for the wipe";
        size_t done = static_cast<size_t>(press - 1);
        // Walks to the first status with skip state 2. For a press on call 2 the walk starts at
        // index 1 and has to end at index 8, seven calls later, with scene 0 still current on
        // every call between.
        while (done < seen.size() && seen[done].skipState != 2) {
            EXPECT_EQ(seen[done].scene, 0);
            ++done;
        }
        ASSERT_LT(done, seen.size());
        // Six wipe steps, seen done by the call after the last.
        EXPECT_EQ(done - static_cast<size_t>(press - 1), 7u);
        const EndingStatus &at = seen[done];
        EXPECT_EQ(at.scene, 6);
        EXPECT_EQ(at.modelsLoaded, 0) << "scene 0's exit hooks freed its models";
        EXPECT_EQ(at.threeDActive, 0);
        EXPECT_EQ(at.flightGroups, 0);
        EXPECT_EQ(at.rollsAlive, 0);
        EXPECT_EQ(at.twoD, 1);
        EXPECT_EQ(at.sceneReady, 1) << "the last screen is set up on the same call";
        EXPECT_TRUE(repeat.ended);
        EXPECT_GE(repeat.lastCounter, 10081u) << "the last screen stays until frame 10080 without a key";
        EXPECT_TRUE(repeat.heapGone);
    }
}

TEST_F(EndingTest, StartInTheLastScreenEndsItOnlyAfterItsWipeInAndASkipInSceneFiveKeepsItsLayout)
{
    test::WriteEndingData();
    // Skip at once, then START every frame: only the presses after the
    // 30-frame wipe-in count, and they never start a second skip.
    int sixFrom = -1;
    const EndingRun run = Play({ 0, 1 },
        [&](int call, const EndingStatus &s) {
            if (call == 1) {
                return std::vector<SimButton> { SIM_BUTTON_START };
            }
            // START is held on even calls and released on odd ones, since a button that stayed
            // down would count as one press.
            return s.scene == 6 && call % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_START }
                                                 : std::vector<SimButton> {};
        },
        [&](int call, const EndingStatus &s) {
            if (s.scene == 6 && sixFrom < 0) {
                sixFrom = call;
            }
            if (s.scene == 6) {
                EXPECT_EQ(s.skipState, 2) << "no second skip in scene 6 at call " << call;
            }
        },
        2000);
    ASSERT_TRUE(run.ended);
    // Wipe-in 30 frames, a press, then the 45-frame wipe-out.
    EXPECT_GE(run.calls - sixFrom, 30 + 45);
    // calls also counts process calls outside the main state, while sixFrom is a main call number.
    // The window of 75 to 81 calls leaves room for that difference and for waiting until the next
    // even call.
    EXPECT_LE(run.calls - sixFrom, 30 + 45 + 6);

    // A skip in scene 5: the 2D layout made by scene 5 stays.
    const void *bgOfScene5 = nullptr;
    bool sameLayout = true;
    bool skipped = false;
    const EndingRun five = Play({ 0, 1 },
        [](int, const EndingStatus &s) {
            // Frame 8100 lies inside scene 5, which the timing test sees run from after frame 8004
            // to frame 8202.
            return s.scene == 5 && s.frameCounter == 8100 ? std::vector<SimButton> { SIM_BUTTON_START }
                                                          : std::vector<SimButton> {};
        },
        [&](int, const EndingStatus &s) {
            if (s.scene == 5 && s.twoD != 0 && bgOfScene5 == nullptr) {
                bgOfScene5 = s.bgConfig;
            }
            // The config pointer is compared rather than its contents: a layout that was torn down
            // and rebuilt alike would still be the wrong result.
            if (s.scene == 6 && s.bgConfig != bgOfScene5) {
                sameLayout = false;
            }
            skipped = skipped || s.skipState == 2;
        },
        12000);
    ASSERT_TRUE(five.ended);
    EXPECT_NE(bgOfScene5, nullptr);
    EXPECT_TRUE(sameLayout);
    EXPECT_TRUE(skipped);
}

// Colour 1 of the page picture in the main BG extended palette slot 3
// (bank G holds slots 2 and 3).
u16 PageColour()
{
    // Slot 3 is the second 0x2000-byte slot of bank G, and colour 1 lies 2 bytes into it because a
    // colour takes two bytes, low byte first.
    const u32 at = VRAM_BANK_OFFSETS[VRAM_BANK_G] + 0x2000 + 2;
    return static_cast<u16>(BankImage[at] | BankImage[at + 1] << 8);
}

TEST_F(EndingTest, EachGenderShowsItsOwnPages)
{
    test::WriteEndingData();
    for (u32 gender : { 0u, 1u }) {
        SCOPED_TRACE(gender);
        std::vector<u16> colours;
        u8 page = 0;
        Play({ gender, 0 }, {}, [&](int, const EndingStatus &s) {
            // Takes the colour on the call that changes the page counter, so each page is read
            // once. Seven pages from scene 1 and three from scene 3 give the ten entries compared
            // below.
            if ((s.scene == 1 || s.scene == 3) && s.pageCounter != page) {
                page = s.pageCounter;
                colours.push_back(PageColour());
            }
        });
        ASSERT_EQ(colours.size(), 10u);
        for (u32 n = 0; n < 10; ++n) {
            EXPECT_EQ(colours[n], test::EndingPageColour(0, gender, n)) << "page " << n;
        }
    }
}

TEST_F(EndingTest, DamagedDataLeavesPicturesAndLinesBlankAndKeepsTheTiming)
{
    test::WriteEndingData();
    // The undamaged run is the reference. The damaged runs are compared with it rather than with
    // fixed frame numbers, so this test is about damage and not about the timing itself.
    const EndingRun whole = Play({ 0, 0 });
    struct Case {
        const char *name;
        test::EndingDataOptions options;
    };
    std::vector<Case> cases(4);
    cases[0].name = "empty members";
    // Even members are emptied here and odd ones cut in the next case, so between the two cases
    // every member is damaged once while its neighbours stay whole.
    for (u32 m = 0; m < ENDING_MEMBER_COUNT; m += 2) {
        cases[0].options.emptyMembers.insert(m);
    }
    cases[1].name = "cut members";
    for (u32 m = 1; m < ENDING_MEMBER_COUNT; m += 2) {
        cases[1].options.cutMembers.insert(m);
    }
    cases[2].name = "short bank";
    cases[2].options.bankEntries = 40;
    cases[3].name = "models without materials";
    cases[3].options.modelsWithoutMaterials = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteEndingData(c.options);
        const EndingRun run = Play({ 0, 0 });
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(run.sceneEnds, whole.sceneEnds);
        EXPECT_EQ(run.lastCounter, whole.lastCounter);
        EXPECT_TRUE(run.heapGone);
    }
}

TEST(EndingModelChoice, SceneFourTakesSlotThreeOnMultiplesOfEightThenTheTableThenSlotOne)
{
    struct Case {
        u32 counter;
        u32 slot;
    };
    // 16, 24 and 32 take slot 3 on both sides of the table's end, while 28 and 29 lie past the
    // table and fall to slot 1. The pairs 17 and 18, and 5 and 6, show the table giving different
    // slots to neighbouring counters.
    const Case cases[] = { { 16, 3 }, { 17, 1 }, { 18, 0 }, { 24, 3 }, { 27, 1 }, { 28, 1 }, { 29, 1 }, { 32, 3 },
        { 5, 1 }, { 6, 0 } };
    for (const Case &c : cases) {
        EXPECT_EQ(Ending_ModelSlotFor(c.counter), c.slot) << c.counter;
    }
}

s32 FxY(const SpriteHandle *handle)
{
    s32 x = 0;
    s32 y = 0;
    // The getter takes a handle that is not const, though it is used here just to read. Positions
    // come back in fixed point, 4096 to the pixel.
    SpriteHandle_GetPositionFx(const_cast<SpriteHandle *>(handle), &x, &y);
    return y;
}

s32 FxX(const SpriteHandle *handle)
{
    s32 x = 0;
    s32 y = 0;
    SpriteHandle_GetPositionFx(const_cast<SpriteHandle *>(handle), &x, &y);
    return x;
}

bool Drawn(const SpriteHandle *handle)
{
    // A handle that does not exist counts as not drawn, so callers may pass one before the scene
    // has made it.
    return handle != nullptr && Sprite_GetDrawFlag(handle->sprite) != 0;
}

TEST_F(EndingTest, SceneZerosDriftSpritesWaitTheirDelaysOffTheLeftEdge)
{
    test::WriteEndingData();
    constexpr s32 kStartX = -64 * 4096;
    int firstMove[3] = { -1, -1, -1 };
    Play({ 0, 0 }, {}, [&](int call, const EndingStatus &s) {
        // Call 1 sets the scene up, so looking starts with call 2, the first call that steps the
        // sprites.
        if (s.scene != 0 || call < 2) {
            return;
        }
        for (u32 i = 0; i < 3; ++i) {
            const SpriteHandle *h = app_->handles[2 + i];
            ASSERT_NE(h, nullptr);
            // Notes the first call on which the sprite has left its start place; later movement
            // does not change the entry. A first move on call 902 means the 900 steps of calls 2
            // to 901 left it still.
            if (firstMove[i] < 0 && FxX(h) != kStartX) {
                firstMove[i] = call;
            }
        }
    });
    // Main call 1 sets the scene up; its steps start at call 2.
    EXPECT_EQ(firstMove[0] - 2, 900);
    EXPECT_EQ(firstMove[1] - 2, 1350);
    EXPECT_EQ(firstMove[2] - 2, 1590);
}

TEST_F(EndingTest, EachStarFallsEighteenFramesOnTheUpperScreenAndTwentyOnTheLowerAndNoneOverlap)
{
    test::WriteEndingData();
    constexpr s32 kPx = 4096;
    // The upper screen's sprites lie this far down in sprite coordinates, so it is taken off to
    // get pixels on that screen.
    constexpr s32 kSub = ENDING_SUB_OFFSET * kPx;
    struct Fall {
        u32 startFrame = 0;
        std::vector<s32> upperY;  // screen pixels while shown
        std::vector<s32> lowerY;
        std::vector<s32> x;
    };
    std::vector<Fall> falls;
    bool bothShown = false;
    bool upperBefore = false;
    Play({ 0, 0 }, {}, [&](int, const EndingStatus &s) {
        if (s.scene != 4 || s.sceneReady == 0) {
            return;
        }
        const SpriteHandle *upper = app_->handles[4];
        const SpriteHandle *lower = app_->handles[3];
        ASSERT_NE(upper, nullptr);
        ASSERT_NE(lower, nullptr);
        const bool u = Drawn(upper);
        const bool l = Drawn(lower);
        bothShown = bothShown || (u && l);
        // A fall begins when the upper star turns from hidden to drawn. Its start is the counter
        // less 1, because the step that showed it has already advanced the counter.
        if (u && !upperBefore) {
            falls.push_back({});
            falls.back().startFrame = s.frameCounter - 1;
        }
        upperBefore = u;
        if (u) {
            falls.back().upperY.push_back((FxY(upper) - kSub) / kPx);
            falls.back().x.push_back(FxX(upper) / kPx);
        }
        // The lower star belongs to the fall opened last, so it is ignored until an upper star has
        // opened one.
        if (l && !falls.empty()) {
            falls.back().lowerY.push_back(FxY(lower) / kPx);
            falls.back().x.push_back(FxX(lower) / kPx);
        }
    });
    ASSERT_EQ(falls.size(), 3u);
    const u32 starts[3] = { 7200, 7380, 7440 };
    const s32 startX[3] = { 200, 144, 180 };
    EXPECT_FALSE(bothShown);
    for (u32 n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const Fall &f = falls[n];
        EXPECT_EQ(f.startFrame, starts[n]);
        // Moved on its start frame; its 18th move takes it past 224.
        ASSERT_EQ(f.upperY.size(), 17u);
        for (u32 k = 0; k < f.upperY.size(); ++k) {
            EXPECT_EQ(f.upperY[k], 13 * static_cast<s32>(k + 1));
        }
        // Shown at -32 on the lower screen, then 20 moves, the last past 224.
        ASSERT_EQ(f.lowerY.size(), 20u);
        // The first lower position is -32, seen before the star has moved there. The 20th is -32 +
        // 13 * 19 = 215, and the next move reaches 228 and hides it.
        for (u32 k = 0; k < f.lowerY.size(); ++k) {
            EXPECT_EQ(f.lowerY[k], -32 + 13 * static_cast<s32>(k));
        }
        EXPECT_EQ(f.x.front(), startX[n] - 6);
        // The last position seen follows 18 moves of the upper star and 19 of the lower, 37 in all
        // at 6 pixels to the left. The first star ends at 200 - 222 = -22.
        EXPECT_EQ(f.x.back(), startX[n] - 6 * 37);
    }
}

TEST_F(EndingTest, SceneFourWrapsTakeTheSlotOfAModelCounterStartingAtSixteen)
{
    test::WriteEndingData();
    // A frame in which any object of either procession wraps moves the
    // counter on; the wrapping objects of group 0 take its slot.
    std::vector<std::pair<u32, u32>> wraps;  // counter, slot taken
    std::vector<u32> firstSlots;
    // The processions' start places: the front objects wrap on the first step.
    s32 lastX[2][16];
    // The start places are worked out here because the first positions the callback can see have
    // already been stepped. Without them a wrap on that first step would go unnoticed.
    for (u32 i = 0; i < 16; ++i) {
        lastX[0][i] = 415744 - static_cast<s32>(i) * 116736;
        lastX[1][i] = 634880 - static_cast<s32>(i) * 116736;
    }
    u32 counter = 16;
    int callsInScene = 0;
    Play({ 0, 0 }, {}, [&](int, const EndingStatus &s) {
        // The first call sets the scene up, the second attaches the models.
        if (s.scene != 4 || s.sceneReady == 0 || ++callsInScene < 2) {
            return;
        }
        // Finds the slot by comparing model pointers. An object whose model is in none of the four
        // slots gives 99, which matches no expected slot.
        auto slotOf = [&](const Model3DObject &o) {
            for (u32 slot = 0; slot < 4; ++slot) {
                if (o.renderObj.model == app_->models[slot].model) {
                    return slot;
                }
            }
            return 99u;
        };
        bool wrapped = false;
        for (u32 g = 0; g < 2; ++g) {
            for (u32 i = 0; i < 16; ++i) {
                const Model3DObject &o = app_->flights[g][i];
                // Reads the starting models on the first stepped call. An object 0 that wrapped on
                // that same step still reads slot 3, since its own number 0 and the counter's 16
                // are both multiples of eight.
                if (callsInScene == 2 && g == 0) {
                    firstSlots.push_back(slotOf(o));
                }
                // The objects travel toward larger x, so a smaller x than on the previous call
                // means the object was put back to the start.
                if (o.position.x < lastX[g][i]) {
                    wrapped = true;
                    if (g == 0) {
                        wraps.push_back({ counter, slotOf(o) });
                    }
                }
                lastX[g][i] = o.position.x;
            }
        }
        // Moves on once per frame, however many objects wrapped and in whichever group. Objects
        // that wrap together therefore share one counter value, and a wrap in group 1 alone still
        // uses one up.
        counter += wrapped ? 1 : 0;
    });
    ASSERT_EQ(firstSlots.size(), 16u);
    for (u32 i = 0; i < 16; ++i) {
        EXPECT_EQ(firstSlots[i], Ending_ModelSlotFor(i)) << "object " << i;
    }
    EXPECT_EQ(firstSlots[0], 3u);
    EXPECT_EQ(firstSlots[5], 1u);
    ASSERT_GE(wraps.size(), 10u);
    bool pastTable = false;
    for (const auto &[at, slot] : wraps) {
        EXPECT_EQ(slot, Ending_ModelSlotFor(at)) << "model counter " << at;
        // Makes sure the run got as far as counter 28, so that the slots past the table were
        // really tested.
        pastTable = pastTable || at >= 28;
    }
    EXPECT_EQ(wraps.front().first, 16u) << "the first wrapping object takes slot 3";
    EXPECT_EQ(wraps.front().second, 3u);
    EXPECT_TRUE(pastTable);
}

TEST(EndingDancer, AfterItsDelayItArcsInHoversSlowsFromFrame5970AndEndsItsExitAtAngle180)
{
    struct Case {
        u32 dancer;
        u32 startFrame;  // the ending's frame counter when the dancer starts
        s32 delay;
        s32 wobbleSpeed;
    };
    // The second start has the hover begin after 5970: it slows at once.
    const Case cases[] = { { 0, 5000, 90, 6912 }, { 1, 5000, 100, 7424 }, { 0, 5960, 90, 6912 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dancer << " from " << c.startFrame);
        // The dancer is stepped against a bare ending whose frame counter the test moves by hand,
        // so a start can be placed just before frame 5970.
        auto app = std::make_unique<EndingApp>();
        app->frameCounter = c.startFrame;
        EndingDancer d {};
        Ending_StartDancer(&d, c.dancer);
        const s32 startY = d.baseY;
        int steps = 0;
        int hoverAt = -1;
        int firstSlowAt = -1;
        int exitAt = -1;
        while (d.phase != 6 && steps < 3000) {
            const s32 phase = d.phase;
            Ending_StepDancer(app.get(), &d, c.dancer);
            ++steps;
            // For the whole delay the dancer has to stay in phase 0 at its starting height, so the
            // delay's last step counts as waiting too.
            if (steps <= c.delay) {
                EXPECT_EQ(d.phase, 0) << "waiting its delay";
                EXPECT_EQ(d.baseY, startY);
            }
            if (phase == 2 && d.phase == 3) {
                hoverAt = steps;
            }
            // Catches the first step with a reduced speed. Zero is left out, because before the
            // hover the speed may not have been set yet.
            if (firstSlowAt < 0 && d.phase >= 3 && d.wobbleSpeedX < c.wobbleSpeed && d.wobbleSpeedX != 0) {
                firstSlowAt = static_cast<int>(app->frameCounter);
                // One slowing step takes off a twentieth in whole numbers: 6912 - 345 = 6567 for
                // dancer 0 and 7424 - 371 = 7053 for dancer 1.
                EXPECT_EQ(d.wobbleSpeedX, c.wobbleSpeed - c.wobbleSpeed / 20);
            }
            if (phase == 4 && d.phase == 5) {
                exitAt = steps;
            }
            ++app->frameCounter;
        }
        ASSERT_EQ(d.phase, 6);
        EXPECT_EQ(d.angle, 180 * 4096) << "the exit half-circle ends at 180";
        ASSERT_GT(hoverAt, c.delay);
        // The hover phase is entered by step hoverAt, which runs with the counter one lower than
        // this. The sum is therefore the frame of the first step taken inside the hover.
        const u32 hoverFrame = c.startFrame + static_cast<u32>(hoverAt);
        // Slowing starts at 5970, or on the first hover frame when that is later.
        EXPECT_EQ(firstSlowAt, static_cast<int>(hoverFrame > 5970 ? hoverFrame : 5970));
        EXPECT_GT(exitAt, hoverAt);
    }
}

u16 PaletteColour(u32 offset)
{
    // The offset counts bytes, so callers multiply a colour's index by 2. The low byte comes
    // first.
    return static_cast<u16>(PaletteImage[offset] | PaletteImage[offset + 1] << 8);
}

TEST_F(EndingTest, SceneTwoCyclesItsUpperColoursAndSceneFourSweepsBothFromFrame7620)
{
    test::WriteEndingData();
    auto row = [](s32 r) {
        // Rebuilds a row's colour from its number: row 0 is (2, 2, 10) and row 7 is (23, 23, 24).
        // No two rows are alike, so a match names the row.
        return test::Rgb15(static_cast<u32>(2 + 3 * r), static_cast<u32>(2 + 3 * r), static_cast<u32>(10 + 2 * r));
    };
    std::vector<u16> cycle;               // sub BG colour 33 after each step call of scene 2
    std::map<u32, std::pair<u16, u16>> sweep;  // frame -> main and sub BG colour 17
    int callsInScene2 = 0;
    Play({ 0, 0 }, {}, [&](int, const EndingStatus &s) {
        // The call that sets the scene up is passed over, so the first entry follows the first
        // step of the cycle.
        if (s.scene == 2 && s.sceneReady != 0 && ++callsInScene2 >= 2) {
            cycle.push_back(PaletteColour(SUB_BG_PALETTE_OFFSET + 33 * 2));
        }
        if (s.scene == 4) {
            // Stored under the frame the step ran with, one less than the counter seen after it.
            sweep[s.frameCounter - 1] = { PaletteColour(MAIN_BG_PALETTE_OFFSET + 17 * 2),
                PaletteColour(SUB_BG_PALETTE_OFFSET + 17 * 2) };
        }
    });
    // Eight frames a step: rows 1, 2, 3, then back down and up again.
    const s32 rows[] = { 1, 2, 3, 2, 1, 0, 1, 2 };
    ASSERT_GT(cycle.size(), 8u * 8);
    for (u32 k = 0; k < 8; ++k) {
        // Entry 8k + 7 is the eighth and last of step k, when the blend has arrived at its row:
        // entry 7 shows row 1 and entry 63 row 2. Entry 3 is taken inside the first blend.
        EXPECT_EQ(cycle[8 * k + 7], row(rows[k])) << "step " << k;
    }
    EXPECT_NE(cycle[3], row(0));
    EXPECT_NE(cycle[3], row(1)) << "half-way between the rows";
    ASSERT_TRUE(sweep.count(7619));
    EXPECT_EQ(sweep[7619].first, row(0));
    for (u32 k = 1; k <= 7; ++k) {
        // The sweep moves one row every five frames, so row 1 is expected on frame 7625 and row 7
        // on frame 7655.
        const u32 frame = 7620 + 5 * k;
        // Checked before the lookup because indexing a map with a missing frame would add an empty
        // entry and hide the gap.
        ASSERT_TRUE(sweep.count(frame));
        EXPECT_EQ(sweep[frame].first, row(static_cast<s32>(k))) << frame;
        EXPECT_EQ(sweep[frame].second, row(static_cast<s32>(k))) << frame;
    }
    EXPECT_EQ(sweep[7700].first, row(7)) << "the sweep stops on row 7";
}

// Each channel 4/16 of the way toward the scene's colour.
u16 QuarterToward(u16 from, u16 to)
{
    u16 out = 0;
    for (u32 shift : { 0u, 5u, 10u }) {
        const int a = from >> shift & 31;
        const int b = to >> shift & 31;
        // The division drops the fraction toward zero in both directions: 10 toward 28 gives 10 +
        // 4 = 14, and 31 toward 12 gives 31 - 4 = 27. Each 5-bit channel is worked out alone, so
        // none carries into the next.
        out = static_cast<u16>(out | ((a + (b - a) / 4) & 31) << shift);
    }
    return out;
}

TEST_F(EndingTest, ThePlayerFigureUsesItsGendersMembersTintAndBlinkOffsetsInEveryFlight)
{
    test::WriteEndingData();
    // One tint for each of the scenes 0, 2 and 4. A 0 means the palette is expected unchanged.
    constexpr u16 kTints[3] = { 0x199C, 0, 0x416B };
    for (u32 gender : { 0u, 1u }) {
        SCOPED_TRACE(gender);
        struct Seen {
            bool set = false;
            u16 colour = 0;
            u32 animations = 0;
            u32 cells = 0;
            u8 pixel = 0;
            u8 overlay[2] = {};
            s16 x[2] = {};
            s16 y[2] = {};
            u16 secondAnimation = 0;
            std::set<u8> copied;  // what the blink left on the set's four tiles
            bool otherTilesTouched = false;
        };
        Seen seen[3];
        bool leftAfterExit = false;
        Play({ gender, 0 }, {}, [&](int, const EndingStatus &s) {
            // The figure belongs to scenes 0, 2 and 4. In the other scenes both handles and the
            // overlay must be null, and one leftover in any frame is remembered until the end.
            if (s.scene % 2 != 0 || s.scene > 4) {
                leftAfterExit = leftAfterExit || app_->handles[0] != nullptr || app_->handles[1] != nullptr
                    || app_->figure.overlay != nullptr;
                return;
            }
            SpriteHandle *figure = app_->handles[0];
            if (figure == nullptr || app_->handles[1] == nullptr) {
                return;
            }
            Seen &v = seen[s.scene / 2];
            // The loaded data is read once per scene, on the first call with both handles. The
            // tile check below runs on every later call as well, since the blink changes those
            // tiles over time.
            if (!v.set) {
                v.set = true;
                const s32 index = SpriteSystem_GetPaletteIndex(app_->spriteManager, ENDING_FIGURE_ID,
                    SPRITE_SCREEN_MAIN);
                // A palette takes 32 bytes and a colour two. The colour read is number 1 for
                // gender 0 and number 2 for gender 1.
                v.colour = PaletteColour(MAIN_OBJ_PALETTE_OFFSET + static_cast<u32>(index) * 32 + (1 + gender) * 2);
                v.animations = SpriteHandle_GetAnimationCount(figure);
                v.cells = figure->header->cellBank->cellCount;
                v.pixel = static_cast<const u8 *>(figure->header->charData->data)[0];
                v.overlay[0] = app_->figure.overlay[0];
                // The overlay holds two images of four 32-byte tiles, so the second one starts at
                // byte 128.
                v.overlay[1] = app_->figure.overlay[128];
                for (u32 n = 0; n < 2; ++n) {
                    SpriteHandle_GetPosition(app_->handles[n], &v.x[n], &v.y[n]);
                }
                v.secondAnimation = SpriteHandle_GetAnimation(app_->handles[1]);
            }
            const u32 base = ImageProxy_GetVramLocation(Sprite_GetImageProxy(figure->sprite), VRAM_KIND_MAIN_OBJ);
            for (u32 k = 0; k < 4; ++k) {
                for (u32 b = 0; b < 32; ++b) {
                    const u8 own = MainObjImage[base + ENDING_FIGURE_OVERLAY_OFFSETS[gender][k] + b];
                    // The figure's characters are filled with one known byte, so a different byte
                    // in these tiles was put there by the blink. Gathering them over the scene
                    // shows whether both images appeared.
                    if (own != test::EndingFigurePixel(gender)) {
                        v.copied.insert(own);
                    }
                    // The other gender's tile places must keep the figure's own byte, which would
                    // show a blink that used the wrong row of offsets.
                    const u8 other = MainObjImage[base + ENDING_FIGURE_OVERLAY_OFFSETS[1 - gender][k] + b];
                    v.otherTilesTouched = v.otherTilesTouched || other != test::EndingFigurePixel(gender);
                }
            }
        });
        for (u32 f = 0; f < 3; ++f) {
            SCOPED_TRACE(f * 2);
            const Seen &v = seen[f];
            ASSERT_TRUE(v.set);
            const u16 colour = test::kEndingFigureColours[gender];
            EXPECT_EQ(v.colour, kTints[f] == 0 ? colour : QuarterToward(colour, kTints[f])) << "palette 31 / 36";
            EXPECT_EQ(v.animations, 3 + gender) << "animations 30 / 35";
            EXPECT_EQ(v.cells, 1 + gender) << "cells 29 / 34";
            EXPECT_EQ(v.pixel, test::EndingFigurePixel(gender)) << "characters 28 / 33";
            EXPECT_EQ(v.overlay[0], test::EndingOverlayPixel(gender, 0)) << "overlay 27 / 32";
            EXPECT_EQ(v.overlay[1], test::EndingOverlayPixel(gender, 1));
            for (u32 n = 0; n < 2; ++n) {
                EXPECT_EQ(v.x[n], 192);
                EXPECT_EQ(v.y[n], 160);
            }
            EXPECT_EQ(v.secondAnimation, 2);
            // Both images land on the gender's four tiles and nowhere else.
            EXPECT_EQ(v.copied, (std::set<u8> { test::EndingOverlayPixel(gender, 0),
                                    test::EndingOverlayPixel(gender, 1) }));
            EXPECT_FALSE(v.otherTilesTouched);
        }
        EXPECT_FALSE(leftAfterExit);
    }
}

// Characters too short for the overlay's last two tiles: only the first
// two are written, the memory after the figure's own stays as it was.
TEST_F(EndingTest, AFigureTooShortForTheOverlayGetsOnlyTheTilesInsideIt)
{
    test::EndingDataOptions options;
    options.figureTiles = 32;  // 1024 bytes: offsets 928 and 960 inside
    test::WriteEndingData(options);
    std::set<u8> inside;
    std::set<u8> past;
    Play({ 0, 0 }, {}, [&](int, const EndingStatus &s) {
        SpriteHandle *figure = app_->handles[0];
        if (s.scene != 0 || figure == nullptr) {
            return;
        }
        // The figure's place in video memory is asked for on every call, and the overlay offsets
        // count in bytes from there.
        const u32 base = ImageProxy_GetVramLocation(Sprite_GetImageProxy(figure->sprite), VRAM_KIND_MAIN_OBJ);
        for (u32 k = 0; k < 4; ++k) {
            for (u32 b = 0; b < 32; ++b) {
                (k < 2 ? inside : past).insert(MainObjImage[base + ENDING_FIGURE_OVERLAY_OFFSETS[0][k] + b]);
            }
        }
    });
    // Both images must have reached the first two tiles. Without this check, a blink that did not
    // run at all would also leave the later tiles alone.
    EXPECT_TRUE(inside.count(test::EndingOverlayPixel(0, 0)) == 1 && inside.count(test::EndingOverlayPixel(0, 1)) == 1);
    EXPECT_EQ(past.count(test::EndingOverlayPixel(0, 0)) + past.count(test::EndingOverlayPixel(0, 1)), 0u);
}

// The last byte of each engine's character and tilemap memory.
std::vector<u8> VramTails()
{
    return { MainBgImage[sizeof MainBgImage - 1], MainObjImage[sizeof MainObjImage - 1],
        SubBgImage[sizeof SubBgImage - 1], SubObjImage[sizeof SubObjImage - 1] };
}

void MarkVramTails()
{
    // A non-zero mark in the last byte shows whether the clearing reaches the very end of each
    // memory.
    MainBgImage[sizeof MainBgImage - 1] = 0x5A;
    MainObjImage[sizeof MainObjImage - 1] = 0x5A;
    SubBgImage[sizeof SubBgImage - 1] = 0x5A;
    SubObjImage[sizeof SubObjImage - 1] = 0x5A;
}

TEST_F(EndingTest, BothLayoutsStartFromClearedMemoryAndTheEndingSamplesTouchWithKeyRepeat)
{
    test::WriteEndingData();
    test::StartPxiChannel();  // the touch panel answers
    TouchScreen_ResetSampling();
    MarkVramTails();
    std::vector<u8> afterInit;
    std::vector<u8> after2D;
    bool marked = false;
    u32 rate = 0;
    u32 delay = 0;
    s32 sampling = 0;
    const EndingRun run = Play({ 0, 0 }, {}, [&](int call, const EndingStatus &s) {
        // Sampled after the first main call. The marks were set before the process was created, so
        // zeros here mean the memory was cleared since then.
        if (call == 1) {
            afterInit = VramTails();
            rate = Input_GetState()->repeatRate;
            delay = Input_GetState()->repeatDelay;
            sampling = TouchScreen_Update(nullptr, 0, 0);
        }
        // The first clearing has removed the marks, so they are set once more in scene 4. Zeros
        // seen at the first 2D layout then come from a second clearing.
        if (s.scene == 4 && !marked) {
            marked = true;
            MarkVramTails();
        }
        if (s.twoD != 0 && after2D.empty()) {
            after2D = VramTails();
        }
    });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(afterInit, std::vector<u8>(4, 0));
    // Confirms that the marks were set again; otherwise the zeros after the 2D set-up could be
    // left from the first clearing.
    EXPECT_TRUE(marked);
    EXPECT_EQ(after2D, std::vector<u8>(4, 0));
    EXPECT_EQ(rate, 4u);
    EXPECT_EQ(delay, 8u);
    EXPECT_EQ(sampling, 1) << "sampling on";
    EXPECT_EQ(TouchScreen_Update(nullptr, 0, 0), 3) << "stopped at the exit";
}

} // namespace
