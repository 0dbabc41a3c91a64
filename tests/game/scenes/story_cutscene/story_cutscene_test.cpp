// The story cutscene run headless frame by frame as a process: each
// scene's states in order, the first scene's sound schedule, flashes and
// growers, the second scene's members and its last frames, the third
// scene's messages, darkening, pitches, cries and black frames, the camera
// target carried from scene to scene, the player figure by gender, and
// damaged data that still reaches the end.
#include "game/scenes/story_cutscene/story_cutscene_internal.h"

#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scenes/script_scene_apps.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "reg/reg_display.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/story_cutscene_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "tex_vram/tex_vram.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

// Plays the whole cutscene through its process entry points and checks what was recorded on the
// way. Play stands in for the game's main loop: each pass runs the process, the task lists, the
// buffer swap, the wipe and the vertical blank work, then stores a FrameRecord and pairs new sound
// log entries with it. The tests work on the finished Playback through States, FramesIn and
// Sounds, since the scene structures are gone by then. Write has to come before Play, as it
// creates the data files and loads the fonts. The frame limit turns a cutscene that hangs into a
// failed check of ended.
constexpr int kMaxFrames = 6000;
constexpr s32 kOne = CUTSCENE_ONE;

// A copy of the values at the end of one frame. Fields that belong to another scene stay 0, and
// state is -1 while no scene structure exists, so filters on state >= 0 skip the gaps between
// scenes.
struct FrameRecord {
    s32 scene;
    s32 state;
    s32 counter;
    s32 level;
    u32 logCount;
    FixedVec3 target;
    s32 growerScale;
    s32 drawn;  // the second scene's draw count
};

// What one run leaves behind. log and logAt grow together, so entry i of one belongs to entry i of
// the other. The frame on which the process ends is counted in frames but has no record.
struct Playback {
    bool ended = false;
    int frames = 0;
    std::vector<FrameRecord> records;
    std::vector<StoryCutsceneSound> log;
    // The state and counter after the frame each log entry came in.
    std::vector<FrameRecord> logAt;
    std::vector<u8> playerModel[2];  // the first and third scenes' player file
    int lightSprites[2] = {};        // the second and third scenes' light sprites made
    u32 subLayers[2] = {};           // the sub screen's visible planes then
};

class StoryCutsceneTest : public testing::Test {
protected:
    test::TempDir dir_;
    Options options_ {};
    TrainerInfo *info_ = nullptr;
    StoryCutsceneArgs args_ {};
    Process *process_ = nullptr;

    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::ResetTextSystems();
        Font_InitManager();
        Options_Init(&options_);
        info_ = TrainerInfo_New(HEAP_ID_APPLICATION);
        TrainerInfo_Init(info_);
        test::Codes name = test::GameChars("ANA");
        // The name setter takes a bare pointer, so the 0xFFFF terminator is added here.
        name.push_back(0xFFFF);
        TrainerInfo_SetNameChars(info_, name.data());
        args_ = { 0, &options_, info_ };
        System_SetTopScreen(0);
    }
    void TearDown() override
    {
        // Play clears process_ when it is done, so this frees only a process that Play was stopped
        // from finishing.
        if (process_ != nullptr) {
            Process_Free(process_);
        }
        VBlank_SetCallback(nullptr, nullptr);
        // The cutscene fades both screens, so the brightness is put back to 0 before another test
        // runs.
        ScreenWipe_SetMainMasterBrightness(0);
        ScreenWipe_SetSubMasterBrightness(0);
        Font_Unload(0);
        Font_Unload(1);
        Gfd_ResetVramHooks();
    }

    void Write(const test::StoryCutsceneDataOptions &options = {})
    {
        test::WriteStoryCutsceneData(options);
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
    }

    const StoryCutsceneApp_Data *App() const
    {
        return static_cast<const StoryCutsceneApp_Data *>(Process_GetData(process_));
    }

    static FrameRecord Record(const StoryCutsceneApp_Data *app)
    {
        FrameRecord r {};
        r.scene = app->scene;
        r.state = -1;
        r.level = app->frame.level;
        r.target = app->frame.target;
        r.logCount = StoryCutscene_GetSoundLog()->count;
        // The state pointer is untyped and the scene number alone tells which structure it points
        // to. A new scene needs its own case here, or it is read as a CutsceneScene3.
        if (app->state != nullptr) {
            switch (app->scene) {
            case 0: {
                const auto *s = static_cast<const CutsceneScene1 *>(app->state);
                r.state = s->state;
                r.counter = s->counter;
                r.growerScale = s->objects[S1_GROWER_1].scale;
                break;
            }
            case 1: {
                const auto *s = static_cast<const CutsceneScene2 *>(app->state);
                r.state = s->state;
                r.counter = s->counter;
                r.drawn = s->drawn;
                break;
            }
            default: {
                const auto *s = static_cast<const CutsceneScene3 *>(app->state);
                r.state = s->state;
                r.counter = s->counter;
                break;
            }
            }
        }
        return r;
    }

    // Returns a copy, because the model file is released with its scene while the bytes are
    // compared after the run. An object without a model file gives an empty vector.
    static std::vector<u8> PlayerFile(const SceneObject &player)
    {
        if (player.model.file == nullptr) {
            return {};
        }
        const auto *bytes = static_cast<const u8 *>(player.model.file);
        // The model file's size is in its header.
        u32 size = 0;
        // Copied byte by byte so that the read does not depend on the alignment of the file in
        // memory.
        std::memcpy(&size, bytes + 8, 4);
        return std::vector<u8>(bytes, bytes + size);
    }

    Playback Play(u32 gender = 0)
    {
        args_.gender = gender;
        process_ = Process_Create(&StoryCutsceneApp, &args_, HEAP_ID_APPLICATION);
        Playback run;
        // The order within a pass matters: the process and main tasks prepare the frame, then the
        // swap and wipe act on it, and the vertical blank callback runs before the vertical blank
        // tasks. The record is taken after all of them.
        for (int i = 0; i < kMaxFrames && !run.ended; ++i) {
            run.ended = Process_Run(process_) != 0;
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetPrintList());
            Render3D_ProcessSwapRequest();
            ScreenWipe_Update();
            VBlank_RunCallback();
            SysTask_RunList(SysTask_GetVBlankList());
            ++run.frames;
            // Leaves before App() is used, since a process that has ended may no longer have its
            // data.
            if (run.ended) {
                break;
            }
            const StoryCutsceneApp_Data *app = App();
            // There is nothing to record until the process has allocated its data.
            if (app == nullptr) {
                continue;
            }
            const FrameRecord r = Record(app);
            const StoryCutsceneSoundLog *log = StoryCutscene_GetSoundLog();
            // The size of run.log doubles as the read position, so only entries new in this frame
            // are added. They get the record from after the frame: a sound played on the frame
            // that changes state is listed under the new state, often with counter 0.
            while (run.log.size() < log->count) {
                run.log.push_back(log->sounds[run.log.size()]);
                run.logAt.push_back(r);
            }
            run.records.push_back(r);
            // Taken once, on the first frame where the scene has a model file; while the copy is
            // still empty the next frame tries again.
            if (app->state != nullptr && app->scene == 0 && run.playerModel[0].empty()) {
                run.playerModel[0] = PlayerFile(static_cast<const CutsceneScene1 *>(app->state)->objects[S1_PLAYER]);
            }
            // Scenes 1 and 2 map to entries 0 and 1. The count is repeated until it finds a
            // sprite, so subLayers holds the planes of the first frame with sprites, or of the
            // scene's last recorded frame if none are made.
            if (app->state != nullptr && app->scene >= 1 && run.lightSprites[app->scene - 1] == 0) {
                int made = 0;
                if (app->scene == 1) {
                    for (const LightSprite &l : static_cast<const CutsceneScene2 *>(app->state)->followers) {
                        made += l.sprite != nullptr ? 1 : 0;
                    }
                    for (const LightSprite &l : static_cast<const CutsceneScene2 *>(app->state)->circling) {
                        made += l.sprite != nullptr ? 1 : 0;
                    }
                } else {
                    for (const LightSprite &l : static_cast<const CutsceneScene3 *>(app->state)->lights) {
                        made += l.sprite != nullptr ? 1 : 0;
                    }
                }
                run.lightSprites[app->scene - 1] = made;
                // Bits 8 to 12 of the display control register switch on BG0 to BG3 and the
                // sprites. After the shift 0x13 means BG0, BG1 and sprites, and 0x12 the same
                // without BG0.
                run.subLayers[app->scene - 1] = DisplayRegisters.sub.dispcnt >> 8 & 0x1F;
            }
            if (app->state != nullptr && app->scene == 2 && run.playerModel[1].empty()) {
                run.playerModel[1] = PlayerFile(static_cast<const CutsceneScene3 *>(app->state)->objects[S3_PLAYER]);
            }
        }
        // Also reached when the frame limit runs out, so a test can call Play again after a run
        // that never ended.
        Process_Free(process_);
        process_ = nullptr;
        return run;
    }

    // The scene's states in the order they were entered.
    static std::vector<s32> States(const Playback &run, s32 scene)
    {
        std::vector<s32> states;
        for (const FrameRecord &r : run.records) {
            // Only neighbouring repeats are merged, so a state that is entered again later appears
            // again. That is how the closing 0 of the first scene shows up after 17.
            if (r.scene == scene && r.state >= 0 && (states.empty() || states.back() != r.state)) {
                states.push_back(r.state);
            }
        }
        return states;
    }

    static int FramesIn(const Playback &run, s32 scene, s32 state)
    {
        int n = 0;
        for (const FrameRecord &r : run.records) {
            n += r.scene == scene && r.state == state ? 1 : 0;
        }
        return n;
    }

    struct Heard {
        StoryCutsceneSoundKind kind;
        u32 id;
        s32 pan;
        s32 state;
        s32 counter;
        // Lets whole vectors be compared at once, so a missing, extra or misplaced sound fails the
        // check.
        bool operator==(const Heard &) const = default;
    };

    // Gives either the messages alone or everything except them, never both. The second form still
    // contains the pitch changes, so a test that wants only cries has to filter further.
    static std::vector<Heard> Sounds(const Playback &run, s32 scene, bool withMessages = false)
    {
        std::vector<Heard> out;
        for (size_t i = 0; i < run.log.size(); ++i) {
            const StoryCutsceneSound &s = run.log[i];
            if (run.logAt[i].scene != scene || (s.kind == CUTSCENE_SOUND_MESSAGE) != withMessages) {
                continue;
            }
            out.push_back({ s.kind, s.id, s.pan, run.logAt[i].state, run.logAt[i].counter });
        }
        return out;
    }
};

constexpr auto kEffect = CUTSCENE_SOUND_EFFECT;
constexpr auto kCry = CUTSCENE_SOUND_CRY;

TEST_F(StoryCutsceneTest, TheFirstScenePlaysItsStatesSoundsFlashesAndGrowers)
{
    Write();
    const Playback run = Play();
    ASSERT_TRUE(run.ended) << run.frames;
    // State 1 falls through within a frame; the last one sets the state back to 0.
    const std::vector<s32> states = States(run, 0);
    EXPECT_EQ(states, (std::vector<s32> { 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0 }));
    // The length of slot 3 in the test data; the sounds of states 7 and 8 depend on it, so a
    // change to the data moves the expected counter as well.
    const s32 pop = test::kStoryCutsceneFourSlot3Frames;
    const std::vector<Heard> expected = {
        { kEffect, 1746, -70, 6, 80 }, { kEffect, 1746, 70, 6, 135 }, { kEffect, 1747, -70, 6, 165 },
        { kEffect, 1747, 70, 6, 220 }, { kEffect, 1749, 0, 6, 284 }, { kEffect, 1748, 0, 6, 310 },
        { kEffect, 1749, 0, 6, 338 }, { kEffect, 1748, 0, 6, 375 }, { kEffect, 1749, 0, 6, 406 },
        { kEffect, 1748, 0, 6, 432 }, { kEffect, 1750, -70, 6, 470 }, { kEffect, 1750, 70, 6, 520 },
        // Object 1's slot 3 ends after its length; its pop-in cries 8 frames on.
        { kEffect, 1751, -70, 7, pop + 1 }, { kCry, 483, -80, 7, pop + 1 }, { kEffect, 1751, 70, 8, 0 },
        { kCry, 484, 80, 8, 7 },
    };
    EXPECT_EQ(Sounds(run, 0), expected);
    for (size_t i = 0; i < run.log.size(); ++i) {
        if (run.log[i].kind == kCry && run.logAt[i].scene == 0) {
            EXPECT_EQ(run.log[i].value, 80) << "a pop-in cry's volume";
        }
    }

    std::vector<s32> levels;
    for (const FrameRecord &r : run.records) {
        // Repeated levels are merged, so the list shows the steps of the flashes and not how long
        // a level is held. The first rises by 1 to 8 and falls by 2, the second does the same to
        // 12, and the third rises by 2 to 16 and falls by 1.
        if (r.scene == 0 && r.state >= 9 && r.state <= 13 && (levels.empty() || levels.back() != r.level)) {
            levels.push_back(r.level);
        }
    }
    // From the level 0 the flashes start at.
    const std::vector<s32> flashes = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 6, 4, 2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
        10, 8, 6, 4, 2, 0, 2, 4, 6, 8, 10, 12, 14, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 };
    EXPECT_EQ(levels, flashes);

    int growing = 0;
    int shrinking = 0;
    for (size_t i = 1; i < run.records.size(); ++i) {
        const FrameRecord &a = run.records[i - 1];
        const FrameRecord &b = run.records[i];
        // The jump from 0 to the first scale is left out here, as is the final drop to 0 below, so
        // both counts cover only the changes between two visible sizes.
        if (a.scene == 0 && b.scene == 0 && a.growerScale != 0 && b.growerScale > a.growerScale) {
            ++growing;
        }
        if (a.scene == 0 && b.scene == 0 && b.growerScale != 0 && b.growerScale < a.growerScale) {
            ++shrinking;
        }
    }
    EXPECT_EQ(growing, 35);
    EXPECT_EQ(shrinking, 35);
}

TEST_F(StoryCutsceneTest, TheSecondSceneShowsItsMembersAndEndsUndrawn)
{
    Write();
    const Playback run = Play();
    ASSERT_TRUE(run.ended);
    const std::vector<Heard> expected = {
        { kEffect, 1479, 0, 3, 101 }, { kCry, 480, 0, 3, 146 },
        { kEffect, 1479, 0, 3, 20 }, { kCry, 481, 0, 4, 0 }, // on the member's last frame
        { kEffect, 1479, 0, 3, 19 }, { kCry, 482, 0, 3, 101 },
    };
    EXPECT_EQ(Sounds(run, 1), expected) << "counters are read after the step that adds 1";
    for (size_t i = 0; i < run.log.size(); ++i) {
        if (run.log[i].kind == kCry && run.logAt[i].scene == 1) {
            EXPECT_EQ(run.log[i].value, 100);
        }
    }
    EXPECT_EQ(FramesIn(run, 1, 3), 210 + 120 + 120) << "each member: its state-2 frame, then its length less one";
    EXPECT_EQ(FramesIn(run, 1, 6), 119 + 16) << "from the last flash to the frame before the end";
    // Every main frame before the last draws (states 1-6 after it); the last does not.
    s32 lastDrawn = 0;
    int drawingFrames = 0;
    for (const FrameRecord &r : run.records) {
        if (r.scene == 1 && r.state >= 1) {
            ++drawingFrames;
        }
        if (r.scene == 1) {
            // The highest value is kept because records without a scene structure read 0 and would
            // hide the total if the last one were used.
            lastDrawn = std::max(lastDrawn, r.drawn);
        }
    }
    EXPECT_EQ(lastDrawn, drawingFrames) << "the frame the scene ends draws nothing";
}

TEST_F(StoryCutsceneTest, TheCameraTargetCarriesFromSceneToScene)
{
    Write();
    const Playback run = Play();
    ASSERT_TRUE(run.ended);
    FixedVec3 endOfFirst {};
    FixedVec3 startOfSecond {};
    FixedVec3 startOfThird {};
    bool second = false;
    bool third = false;
    for (const FrameRecord &r : run.records) {
        if (r.scene == 0) {
            // Overwritten on each record of the first scene, so the value left is the one the
            // second scene starts from.
            endOfFirst = r.target;
        }
        // Needs a live scene structure: before that, app->scene may already be 1 while the target
        // is still the one from the scene before.
        if (r.scene == 1 && r.state >= 0 && !second) {
            startOfSecond = r.target;
            second = true;
        }
        if (r.scene == 2 && r.state >= 0 && !third) {
            startOfThird = r.target;
            third = true;
        }
    }
    ASSERT_TRUE(second && third);
    EXPECT_EQ(startOfSecond.x, endOfFirst.x);
    EXPECT_EQ(startOfSecond.z, endOfFirst.z);
    EXPECT_EQ(startOfSecond.y, endOfFirst.y + 25 * kOne);
    EXPECT_EQ(startOfThird.y, 0);
    EXPECT_EQ(startOfThird.z, startOfSecond.z);
    // The glide moved z from 34.0 by 59 steps of -46.0 / 60.
    EXPECT_EQ(endOfFirst.z, 34 * kOne + 59 * (-46 * kOne / 60));
}

TEST_F(StoryCutsceneTest, TheThirdSceneTellsItsMessagesDarkensAndEndsInBlack)
{
    Write();
    const Playback run = Play();
    ASSERT_TRUE(run.ended);
    std::vector<u32> messages;
    for (const Heard &h : Sounds(run, 2, true)) {
        messages.push_back(h.id);
    }
    EXPECT_EQ(messages, (std::vector<u32> { 20, 21, 22, 23, 24, 25, 26 }));
    std::vector<u32> earlier;
    for (s32 scene : { 0, 1 }) {
        for (const Heard &h : Sounds(run, scene, true)) {
            earlier.push_back(h.id);
        }
    }
    EXPECT_EQ(earlier, (std::vector<u32> { 14, 16, 18, 19 }));

    s32 darkest = 0;
    for (const FrameRecord &r : run.records) {
        // Negative levels darken the screen. The search starts from 0, so a scene that never
        // darkened would give 0 and fail.
        if (r.scene == 2 && r.state >= 8 && r.state <= 18) {
            darkest = std::min(darkest, r.level);
        }
    }
    EXPECT_EQ(darkest, -6);

    std::vector<s32> pitches;
    // Goes through the whole log and not just the third scene, so a pitch change in an earlier
    // scene would fail this check too.
    for (const StoryCutsceneSound &s : run.log) {
        if (s.kind == CUTSCENE_SOUND_PITCH) {
            EXPECT_EQ(s.id, 1477u);
            pitches.push_back(s.value);
        }
    }
    EXPECT_EQ(pitches, (std::vector<s32> { 150, 162, 174, 406, 286, 148, 298 }));

    std::vector<Heard> cries;
    for (const Heard &h : Sounds(run, 2)) {
        if (h.kind == kCry) {
            cries.push_back(h);
        }
    }
    // The last two are the same cry, 487, at different points: at the start of state 17 and at
    // counter 238 of state 19. The second depends on the length of an animation, which has its own
    // test below.
    const std::vector<Heard> expectedCries = { { kCry, 483, -80, 15, 40 }, { kCry, 484, 80, 15, 65 },
        { kCry, 487, 0, 17, 0 }, { kCry, 487, 0, 19, 238 } };
    EXPECT_EQ(cries, expectedCries);
    EXPECT_EQ(FramesIn(run, 2, 22), 60) << "60 black frames, the last returning";
    EXPECT_EQ(run.lightSprites[0], 6);
    EXPECT_EQ(run.lightSprites[1], 3);
    // BG0, BG1 and the sprites; the second scene's exit hid BG0.
    EXPECT_EQ(run.subLayers[0], 0x13u);
    EXPECT_EQ(run.subLayers[1], 0x12u);
    // The cutscene has to leave the top screen setting as SetUp made it and give back its heap.
    EXPECT_EQ(System_GetTopScreen(), 0);
    EXPECT_FALSE(Heap_Exists(STORY_CUTSCENE_HEAP));
}

// The hooks are plain function pointers and can't capture a test's locals, so they write to this
// global. The address of handle serves as a recognisable blur handle and is never read through.
struct BlurCalls {
    std::vector<std::vector<s32>> starts;
    std::vector<std::vector<u32>> stops;
    int handle = 0;
};
BlurCalls sBlur;

TEST_F(StoryCutsceneTest, TheFirstSceneRunsTheMotionBlurFromItsShakeToItsExit)
{
    sBlur = {};
    const StoryCutsceneBlurHooks hooks {
        [](const MotionBlurParams *p) -> void * {
            sBlur.starts.push_back({ p->displayMode, p->bgMode, p->bg0Is3d, p->size, p->source, p->sourceA,
                p->sourceB, p->destination, p->weightA, p->weightB, p->heapId });
            return &sBlur.handle;
        },
        [](void **handle, u32 displayMode, u32 bgMode, u32 bg0Is3d) {
            // Notes whether the handle from the start hook came back, then clears it through the
            // pointer, so the caller holds no handle after the stop.
            sBlur.stops.push_back({ *handle == &sBlur.handle ? 1u : 0u, displayMode, bgMode, bg0Is3d });
            *handle = nullptr;
        },
    };
    StoryCutscene_RegisterMotionBlur(&hooks);
    Write();
    const Playback run = Play();
    // Removed before the ASSERT below, because a failed ASSERT leaves the test at once and would
    // keep the hooks registered for later tests.
    StoryCutscene_RegisterMotionBlur(nullptr);
    ASSERT_TRUE(run.ended);
    // A single inner list means a single start; a second call with the same values would fail as
    // well.
    EXPECT_EQ(sBlur.starts, (std::vector<std::vector<s32>> { { 10, 0, 1, 3, 2, 0, 0, 2, 4, 12, 111 } }));
    EXPECT_EQ(sBlur.stops, (std::vector<std::vector<u32>> { { 1, 1, 0, 1 } })) << "the handle back, mode 1, BG0 3D";
}

TEST_F(StoryCutsceneTest, TheSecondCryOfTheLastObjectNeedsItsLongAnimation)
{
    struct Case {
        int frames;
        u32 cries;
    };
    // The cry comes at counter 238, so 238 is the shortest animation that still reaches it and 237
    // ends one frame too early. The other two lengths lie well to either side.
    for (const Case &c : { Case { 250, 2 }, Case { 238, 2 }, Case { 237, 1 }, Case { 200, 1 } }) {
        Write({ .frames = [&](u32 m) { return m == 37 || m == 39 ? c.frames : -1; } });
        const Playback run = Play();
        ASSERT_TRUE(run.ended) << c.frames;
        u32 cries = 0;
        for (const StoryCutsceneSound &s : run.log) {
            cries += s.kind == kCry && s.id == 487 ? 1 : 0;
        }
        EXPECT_EQ(cries, c.cries) << "object 38 of " << c.frames << " frames";
    }
}

TEST_F(StoryCutsceneTest, TheFemaleFigureIsChosenByGenderOne)
{
    const std::vector<std::vector<u8>> members = test::StoryCutsceneMembers();
    // Gender 2 shows that only the value 1 selects member 63; any other tested value falls back to
    // member 61. Both the first and the third scene's figure are compared.
    for (u32 gender : { 0u, 1u, 2u }) {
        Write();
        const Playback run = Play(gender);
        ASSERT_TRUE(run.ended);
        const u32 model = gender == 1 ? 63 : 61;
        for (const std::vector<u8> &file : run.playerModel) {
            EXPECT_EQ(file, members[model]) << "gender " << gender;
        }
    }
}

TEST_F(StoryCutsceneTest, DamagedDataStillReachesTheEnd)
{
    using Edit = std::function<void(u32, std::vector<u8> &)>;
    struct Case {
        const char *name;
        test::StoryCutsceneDataOptions options;
    };
    const Edit empty = [](u32, std::vector<u8> &bytes) { bytes.clear(); };
    // Cuts members to their first 12 bytes, so they are not empty but hold no usable contents.
    // Those of 12 bytes or fewer stay as they are.
    const Edit shortened = [](u32, std::vector<u8> &bytes) {
        if (bytes.size() > 12) {
            bytes.resize(12);
        }
    };
    const Case cases[] = {
        { "every member empty", { .edit = empty } },
        { "every member short", { .edit = shortened } },
        { "archive 12 empty", { .editSub = empty } },
        { "archive 12 short", { .editSub = shortened } },
        { "one-frame animations", { .frames = [](u32) { return 1; } } },
        { "a bank without entries 14-26", { .bankEntries = 14 } },
        { "no bank", { .bank = false } },
    };
    // Each case rewrites the data and plays it from the start. The EXPECT checks carry the case
    // name and let the remaining cases run after a failure.
    for (const Case &c : cases) {
        Write(c.options);
        const Playback run = Play();
        EXPECT_TRUE(run.ended) << c.name;
        EXPECT_FALSE(Heap_Exists(STORY_CUTSCENE_HEAP)) << c.name;
        EXPECT_EQ(System_GetTopScreen(), 0) << c.name;
        const std::vector<s32> last = States(run, 2);
        // Guards the index below: with fewer than two states, size() - 2 would wrap round to a
        // huge value.
        ASSERT_GE(last.size(), 2u) << c.name;
        EXPECT_EQ(last[last.size() - 2], 22) << c.name << ": the black frames, then the end";
    }
}

} // namespace
