// The egg hatch application run headless frame by frame through its shell:
// the nickname answer, when the question opens, the special egg, the egg's
// shake rows, bursts that never overlap, the panels, and damaged data.
#include "game/scenes/egg_hatch/egg_hatch_scene.h"
#include "game/scenes/egg_hatch/egg_hatch_screen.h"

#include "game/data/creature/creature.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/graphics/particles/particle_manager.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "support/archive_builder.h"
#include "support/creature_builder.h"
#include "support/egg_hatch_data.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Runs the whole hatch from outside and judges it by the application's data block, its sprites,
// the sound log and the answer left in the task. Start builds an egg and a task and creates the
// process; Run and RunToState then step it through Frame. Run shows the data block to the test's
// function before a frame and holds the keys it returns, so what a frame changes is seen at the
// next call. A process that ends is freed by Run. One left part way is taken through its exit step
// and freed by TearDown.
constexpr int kMaxFrames = 3000;

// Gives 0 while the effect or its particle system does not exist, so it can be asked at any point
// of a run.
s32 Emitters(const EggHatchApp *app)
{
    return app->effect != nullptr && app->effect->system != nullptr
        ? ParticleSystem_GetActiveEmitterCount(app->effect->system)
        : 0;
}

class EggHatchSceneTest : public testing::Test {
protected:
    test::TempDir dir_;
    // The task points at the options and the creature, so the three are members and outlive the
    // process that uses them.
    Options options_ {};
    CreatureRecord creature_ {};
    EggHatchTask task_ {};
    Process *process_ = nullptr;
    // Frames completed since Start. A watch function runs before its frame, so it sees the number
    // already done.
    int frames_ = 0;
    u32 particleRandom_ = 0;

    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::ResetTextSystems();
        Font_InitManager();
        test::WriteEggHatchData();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        Options_Init(&options_);
        // Taken before a burst can draw random numbers; TearDown puts this state back.
        particleRandom_ = ParticleRandom_GetState();
        Sound_ResetEffectLog();
        test::ReleaseAllInput();
        Input_Update();
    }
    void TearDown() override
    {
        if (process_ != nullptr) {
            // Left mid-run: its exit step frees what it made.
            if (App() != nullptr) {
                u32 state = 0;
                EggHatchApp_Exit(process_, &state);
            }
            Process_Free(process_);
        }
        VBlank_SetCallback(nullptr, nullptr);
        // The later tests of the program see the bursts' random numbers as
        // if these had not run.
        ParticleRandom_SetState(particleRandom_);
        ScreenWipe_SetMainMasterBrightness(0);
        ScreenWipe_SetSubMasterBrightness(0);
        Font_Unload(0);
        Font_Unload(1);
    }

    // The process from an earlier call must be gone, because process_ is overwritten. Tests that
    // loop make sure of it by asserting that Run ended.
    void Start(u32 kind = test::kEggHatchKind)
    {
        creature_ = test::MakeCreature({ .species = kind });
        const u32 one = 1;
        // The creature starts as an egg; the answer test checks that the flag is 0 once the hatch
        // is over.
        Creature_SetValue(&creature_, CREATURE_VALUE_EGG_FLAG, &one);
        task_ = {};
        task_.creature = &creature_;
        task_.options = &options_;
        // Neither 0 nor 1, the two answers the tests expect, so an answer that was not written
        // shows up.
        task_.nicknameAnswer = 7;
        process_ = Process_Create(&EggHatchAppTemplate, &task_, HEAP_ID_APPLICATION);
        frames_ = 0;
    }

    // Null until the application has made its data block. Run clears process_ at the end, so this
    // is for use between Start and that point.
    EggHatchApp *App() { return static_cast<EggHatchApp *>(Process_GetData(process_)); }

    // One frame in the main loop's order; true when the application ended.
    bool Frame(const std::vector<SimButton> &keys = {})
    {
        test::HoldButtons(keys);
        Input_Update();
        const bool ended = Process_Run(process_) != 0;
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        Render3D_ProcessSwapRequest();
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
        ++frames_;
        return ended;
    }

    // Runs to the end; watch sees the data block before every frame and
    // gives the keys to hold. True when it ended.
    bool Run(const std::function<std::vector<SimButton>(EggHatchApp *)> &watch)
    {
        for (int i = 0; i < kMaxFrames; ++i) {
            EggHatchApp *app = App();
            // The watch function is skipped while there is no data block, so it can use its
            // argument without a null check.
            std::vector<SimButton> keys = app != nullptr ? watch(app) : std::vector<SimButton> {};
            if (Frame(keys)) {
                // The task and the creature belong to the fixture, so their results can still be
                // read after this.
                Process_Free(process_);
                process_ = nullptr;
                return true;
            }
        }
        return false;
    }

    bool RunToState(s32 state)
    {
        for (int i = 0; i < kMaxFrames; ++i) {
            // Accepts a later state too, so one that is passed through within a single frame does
            // not make the search run on. The test comes before the step, so a state already
            // reached costs no frame.
            if (App() != nullptr && App()->state >= state) {
                return true;
            }
            Frame();
        }
        return false;
    }
};

// With bank false the question must not open, so asked is compared with this same flag.
struct AnswerCase {
    const char *name;
    bool bank;
    std::vector<SimButton> keys; // once the question is open, one every other frame
    u32 answer;
};

TEST_F(EggHatchSceneTest, TheNicknameAnswer)
{
    const AnswerCase cases[] = {
        { "A on the first choice", true, { SIM_BUTTON_A }, 1 },
        { "down and A: the second", true, { SIM_BUTTON_DOWN, SIM_BUTTON_A }, 0 },
        { "B", true, { SIM_BUTTON_B }, 0 },
        { "no bank: no question, no nickname", false, {}, 0 },
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, as the cases differ in whether the bank is there.
        test::WriteEggHatchData({ .bank = c.bank });
        Start();
        bool asked = false;
        size_t pressed = 0;
        int frame = 0;
        const bool ended = Run([&](EggHatchApp *app) -> std::vector<SimButton> {
            asked = asked || app->menu != nullptr;
            // The counter moves only while the menu is open and keys are left. Keys go down on its
            // even values, so down comes on the second frame and A on the fourth, with a released
            // frame between them that makes A a new press.
            if (app->menu != nullptr && pressed < c.keys.size() && ++frame % 2 == 0) {
                return { c.keys[pressed++] };
            }
            return {};
        });
        ASSERT_TRUE(ended);
        EXPECT_EQ(task_.nicknameAnswer, c.answer);
        EXPECT_EQ(asked, c.bank);
        EXPECT_EQ(Creature_GetValue(&creature_, CREATURE_VALUE_EGG_FLAG, nullptr), 0u) << "the picture's creature";
        EXPECT_FALSE(Heap_Exists(EGG_HATCH_HEAP));
        EXPECT_EQ(EggHatchScene_LastSequence(), 1u);
    }
}

TEST_F(EggHatchSceneTest, TheQuestionWaitsForTheTextAndThePicture)
{
    // Set before Start, so the application runs with this speed from its first frame.
    Options_SetTextSpeed(&options_, 0); // slowest: the text outlasts the animations
    Start();
    int opened = -1;
    int textDone = -1;
    Run([&](EggHatchApp *app) -> std::vector<SimButton> {
        // Notes the first call in state 11 that finds the printer idle, which is the earliest
        // moment the question could follow.
        if (app->state == 11 && textDone < 0 && TextPrinter_IsActive(app->printer) == 0) {
            textDone = frames_;
        }
        // The conditions are checked at the first call that sees the menu, before another frame
        // can change them. B is then held for that one frame to answer the question.
        if (app->menu != nullptr && opened < 0) {
            opened = frames_;
            EXPECT_EQ(TextPrinter_IsActive(app->printer), 0) << "entry 1 has printed";
            EXPECT_EQ(CreatureSprite_IsAnimating(app->picture), 0);
            // A slot without a task has no animation to wait for and counts as finished.
            EXPECT_TRUE(app->animPlayer->slots[0].task == nullptr
                || CreatureSpriteAnim_IsFinished(app->animPlayer, 0));
            return { SIM_BUTTON_B };
        }
        return {};
    });
    ASSERT_GE(opened, 0);
    // 0 means that the idle printer and the menu were first seen at the same call, 1 that the menu
    // came a frame later. If the end of the text was not seen, textDone is still -1 and the
    // difference comes out too large.
    EXPECT_LE(opened - textDone, 1) << "asked on the frame after the text";
}

TEST_F(EggHatchSceneTest, TheOrdinaryEggCracksOneBurstAtATime)
{
    Start();
    // The panels and the picture are read right after this, so the application must have got past
    // its set-up.
    ASSERT_TRUE(RunToState(1));
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(App()->upperPanel, &x, &y);
    EXPECT_EQ(y, EGG_HATCH_UPPER_PANEL_Y);
    SpriteHandle_GetPosition(App()->lowerPanel, &x, &y);
    EXPECT_EQ(y, EGG_HATCH_LOWER_PANEL_Y);
    EXPECT_EQ(CreatureSprite_GetAttribute(App()->picture, CREATURE_SPRITE_HIDDEN), 1) << "hidden until the hatch";
    s32 before = 0;
    u32 bursts = 0;
    bool shownBeforeHatch = false;
    bool pictureShown = false;
    std::vector<s32> trace;
    Run([&](EggHatchApp *app) -> std::vector<SimButton> {
        const s32 now = Emitters(app);
        trace.push_back(now);
        // A rise in the number of live emitters marks a new burst, and it must start from 0.
        // Emitters 2 and 3 have to appear in the same frame: one after the other would be a rise
        // from a number above 0.
        if (now > before) {
            EXPECT_EQ(before, 0) << "a burst started while one lived, frame " << frames_;
            ++bursts;
        }
        before = now;
        // Any sight of the picture before state 7 is remembered in shownBeforeHatch, so a single
        // early frame is enough to fail the test.
        if (app->picture != nullptr && CreatureSprite_GetAttribute(app->picture, CREATURE_SPRITE_HIDDEN) == 0) {
            shownBeforeHatch = shownBeforeHatch || app->state < 7;
            pictureShown = true;
        }
        return app->menu != nullptr ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {};
    });
    EXPECT_EQ(bursts, 3u) << "emitter 0, emitter 1, then 2 and 3 together";
    EXPECT_FALSE(shownBeforeHatch);
    EXPECT_TRUE(pictureShown);
    EXPECT_EQ(Sound_CountLoggedEffect(EGG_HATCH_CRACK_SOUND), 4u);
    EXPECT_EQ(Sound_CountLoggedEffect(EGG_HATCH_BURST_SOUND), 1u);
}

TEST_F(EggHatchSceneTest, ShakeRowsEndAndReturnTheEgg)
{
    // calls includes the last call, the one that returns 0.
    struct Row {
        u32 row;
        int calls;
    };
    const Row rows[] = { { 0, 11 }, { 1, 10 }, { 2, 11 }, { 3, 11 } };
    Start();
    // The egg must exist before it can be shaken. No frames are run after this, so only the direct
    // calls below move it.
    ASSERT_TRUE(RunToState(3));
    EggHatchApp *app = App();
    for (const Row &r : rows) {
        SCOPED_TRACE(r.row);
        s16 x0 = 0;
        s16 y0 = 0;
        SpriteHandle_GetPosition(app->egg, &x0, &y0);
        int calls = 0;
        s32 result = 1;
        // The limit of 20 turns a row that does not end into a failed count instead of a hang.
        while (result != 0 && calls < 20) {
            ++calls;
            result = EggShake_Step(app, r.row);
        }
        EXPECT_EQ(calls, r.calls);
        // The index is shared by the rows, so it has to be back at 0 for the next shake to start
        // at its first step.
        EXPECT_EQ(app->shakeIndex, 0);
        s16 x = 0;
        s16 y = 0;
        SpriteHandle_GetPosition(app->egg, &x, &y);
        EXPECT_EQ(x, x0);
        EXPECT_EQ(y, y0);
        float sx = 0;
        float sy = 0;
        SpriteHandle_GetAffineScale(app->egg, &sx, &sy);
        EXPECT_FLOAT_EQ(sx, 1.0f);
        EXPECT_FLOAT_EQ(sy, 1.0f);
        // The signal comes on the sixth step, the end as 2.
        int withSignal = 0;
        s32 s = 0;
        int signalled = -1;
        // The same row again through the other function, from the index the first loop left at 0.
        // It returns 2 where the plain step returns 0, so the number of calls must agree.
        while (s != 2 && withSignal < 20) {
            s = EggShake_StepWithSignal(app, r.row);
            ++withSignal;
            if (s == 1) {
                // Keeps the last call that returned 1; a signal given again after the sixth step
                // would fail the check.
                signalled = withSignal;
            }
        }
        EXPECT_EQ(signalled, 6);
        EXPECT_EQ(withSignal, r.calls);
    }
    // A row past the table ends at once.
    EXPECT_EQ(EggShake_Step(app, 9), 0);
}

TEST_F(EggHatchSceneTest, TheSpecialEggIsNeverSeenAndThePanelsPart)
{
    Start(test::kEggHatchSpecialKind);
    bool eggSeen = false;
    // Counted from burstStart and not from the start of the run, so the length of the opening does
    // not matter.
    int soundFrames[3] = { -1, -1, -1 };
    int burstStart = -1;
    s16 upper = 0;
    s16 lower = 0;
    u32 emitted = 0;
    const u32 sounds[3] = { 2054, 1962, 2069 };
    Run([&](EggHatchApp *app) -> std::vector<SimButton> {
        if (app->egg != nullptr) {
            eggSeen = eggSeen || SpriteHandle_GetDrawFlag(app->egg) != 0;
        }
        // The first call that sees state 3, sub-step 1 sets the zero point for the sounds. The
        // emitters are counted at that same call, so the 4 expected below must already be alive
        // together.
        if (app->state == 3 && app->subStep == 1 && burstStart < 0) {
            burstStart = frames_;
            emitted = static_cast<u32>(Emitters(app));
        }
        for (u32 i = 0; i < 3; ++i) {
            if (soundFrames[i] < 0 && Sound_CountLoggedEffect(sounds[i]) > 0) {
                soundFrames[i] = frames_ - burstStart;
            }
        }
        // Overwritten at each call, so after the run these hold the last positions seen. The x
        // value is not used.
        if (app->lowerPanel != nullptr) {
            s16 x = 0;
            SpriteHandle_GetPosition(app->upperPanel, &x, &upper);
            SpriteHandle_GetPosition(app->lowerPanel, &x, &lower);
        }
        return app->menu != nullptr ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {};
    });
    EXPECT_EQ(EggHatchScene_LastSequence(), 2u);
    EXPECT_FALSE(eggSeen);
    EXPECT_EQ(emitted, 4u);
    // Seen before the frame after the one that played it.
    EXPECT_EQ(soundFrames[0], 26);
    EXPECT_EQ(soundFrames[1], 81);
    EXPECT_EQ(soundFrames[2], 143);
    EXPECT_LT(upper, -47);
    EXPECT_GT(lower, 191);
    EXPECT_EQ(task_.nicknameAnswer, 0u);
    EXPECT_EQ(Sound_CountLoggedEffect(EGG_HATCH_CRACK_SOUND), 0u);
}

// damage runs after a full set of data has been written and spoils one part of it.
struct DamageCase {
    const char *name;
    std::function<void()> damage;
    u32 kind;
};

TEST_F(EggHatchSceneTest, DamagedDataStaysBlankAndTheHatchCompletes)
{
    // Gives back a function that holds its own copies of the index and the bytes, as it is called
    // long after this helper has returned. It starts from the full set of members, so the one at
    // index is the only one changed.
    auto member = [](u32 index, std::vector<u8> bytes) {
        return [index, bytes] {
            std::vector<std::vector<u8>> m = test::EggHatchGraphicsMembers();
            m[index] = bytes;
            test::WriteEggHatchGraphics(m);
        };
    };
    // The whole egg cell member, from which the cut case keeps the first 20 bytes; it must be at
    // least that long.
    const std::vector<u8> cells = test::EggHatchGraphicsMembers()[3];
    const DamageCase cases[] = {
        { "no graphics archive", [] { test::WriteDataFile(Archive_GetPath(118), test::BuildArchive({})); }, 7 },
        { "empty egg characters", member(4, {}), 7 },
        { "short background tiles", member(0, { 0x10, 0x20 }), 7 },
        { "cut egg cells", member(3, std::vector<u8>(cells.begin(), cells.begin() + 20)), 7 },
        { "no particles", [] { test::WriteDataFile(Archive_GetPath(119), test::BuildArchive({})); }, 7 },
        { "empty particle member", [] {
             test::WriteDataFile(Archive_GetPath(119), test::BuildArchive({ {}, {} }));
         }, 490 },
        { "no animation records", [] { test::WriteDataFile(Archive_GetPath(147), test::BuildArchive({})); }, 7 },
        { "a kind without a picture", [] {}, 300 },
        { "no sub-screen graphics", [] { test::WriteDataFile(Archive_GetPath(12), test::BuildArchive({ {} })); }, 7 },
    };
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The full data comes first: it undoes the damage of the case before, and in the other
        // order it would write over the new damage.
        test::WriteEggHatchData();
        c.damage();
        Start(c.kind);
        const bool ended = Run([](EggHatchApp *app) -> std::vector<SimButton> {
            // A is held for as long as the menu is open. It was up before that, so its first frame
            // is a new press and picks the first choice, answer 1.
            return app->menu != nullptr ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {};
        });
        ASSERT_TRUE(ended);
        EXPECT_EQ(task_.nicknameAnswer, 1u);
        EXPECT_FALSE(Heap_Exists(EGG_HATCH_HEAP));
    }
}

} // namespace
