// The trade film's driver run headless: which scenes each mode plays and
// what they cost in frames, the string template and flip flag by mode, the
// deferred frees, and a film that cannot start or gets hostile input.
#include "game/scenes/trade_film/trade_anim.h"
#include "game/scenes/trade_film/trade_anim_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/trade_anim_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// What the recording scenes saw: (scene, frame of the driver, step word).
struct Call {
    u32 scene;
    u32 frame;
    u32 step;
};

std::vector<Call> sCalls;
std::vector<u32> sExits;
u32 sFrame = 0;
u32 sNullInit = 99;

template <u32 N>
void *RecordingInit(TradeAnimApp *app)
{
    if (N == sNullInit) {
        return nullptr;
    }
    auto *state = static_cast<u32 *>(Heap_AllocFromHead(TRADE_ANIM_SCENE_HEAP_ID, sizeof(u32)));
    *state = N;
    (void)app;
    return state;
}

// Each recording scene runs for scene + 1 frames.
s32 RecordingMain(void *scene, u32 *step)
{
    const u32 n = *static_cast<u32 *>(scene);
    sCalls.push_back({ n, sFrame, *step });
    return (*step)++ == n ? 1 : 0;
}

void RecordingExit(void *scene)
{
    if (scene != nullptr) {
        sExits.push_back(*static_cast<u32 *>(scene));
        Heap_Free(scene);
    }
}

// The real table's masks with recording scenes in place of the real ones.
std::array<TradeSceneTemplate, TRADE_ANIM_SCENE_COUNT> RecordingTable()
{
    const TradeSceneTemplate *real = TradeAnim_GetSceneTable();
    void *(*inits[])(TradeAnimApp *) = { RecordingInit<0>, RecordingInit<1>, RecordingInit<2>, RecordingInit<3>,
        RecordingInit<4>, RecordingInit<5>, RecordingInit<6> };
    std::array<TradeSceneTemplate, TRADE_ANIM_SCENE_COUNT> table {};
    for (u32 i = 0; i < TRADE_ANIM_SCENE_COUNT; ++i) {
        table[i] = { inits[i], RecordingMain, RecordingExit, real[i].modeMask };
    }
    return table;
}

class TradeAnimTest : public testing::Test {
protected:
    test::TempDir dir_;
    CreatureRecord sent_ {};
    CreatureRecord received_ {};
    TrainerInfo partner_ {};
    Options options_ {};
    TradeAnimArgs args_ {};

    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ScreenWipe_Abort();
        WriteKinds(false);
        sent_ = test::MakeCreature({ .species = 25 });
        received_ = test::MakeCreature({ .species = 133, .form = 0 });
        TrainerInfo_Init(&partner_);
        const u16 name[] = { 0x012B, 0x012C, 0xFFFF };
        TrainerInfo_SetNameChars(&partner_, name);
        Options_Init(&options_);
        args_ = { Creature_GetBoxForm(&sent_), Creature_GetBoxForm(&received_), &partner_, 1,
            TRADE_ANIM_MODE_EXCHANGE, &options_ };
        sCalls.clear();
        sExits.clear();
        sFrame = 0;
        sNullInit = 99;
    }

    void WriteKinds(bool noFlip)
    {
        test::WriteTradeAnimData(noFlip);
    }

    // Init until done; the process stays for main and exit.
    Process *Start()
    {
        Process *process = Process_Create(&TradeAnim_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        u32 sub = 0;
        EXPECT_EQ(TradeAnim_Init(process, &sub), 1);
        return process;
    }

    void Finish(Process *process)
    {
        u32 sub = 0;
        EXPECT_EQ(TradeAnim_Exit(process, &sub), 1);
        Process_Free(process);
    }
};

TEST_F(TradeAnimTest, EachModePlaysItsScenesAndASkippedSceneCostsOneFrame)
{
    struct Case {
        u32 mode;
        std::vector<u32> scenes;
    };
    const Case cases[] = {
        { TRADE_ANIM_MODE_EXCHANGE, { 0, 1, 2, 3, 4, 5, 6 } },
        { TRADE_ANIM_MODE_SEND, { 0, 1, 2 } },
        { TRADE_ANIM_MODE_RECEIVE, { 4, 5, 6 } },
        { 8, {} }, // no mode bit of the table: nothing plays
        { 0, {} },
    };
    const auto table = RecordingTable();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        sCalls.clear();
        sExits.clear();
        args_.mode = c.mode;
        Process *process = Start();
        auto *app = static_cast<TradeAnimApp *>(Process_GetData(process));
        ASSERT_NE(app, nullptr);
        u32 step = 0;
        u32 frames = 0;
        for (sFrame = 0; sFrame < 200; ++sFrame) {
            ++frames;
            if (TradeAnim_StepScenes(app, table.data(), &step) != 0) {
                break;
            }
        }
        EXPECT_EQ(sExits, c.scenes);
        // Scene n runs n + 1 frames; a scene not of the mode one frame; the
        // last frame reports the end.
        u32 expected = 1;
        u32 first = 0;
        for (u32 n = 0; n < TRADE_ANIM_SCENE_COUNT; ++n) {
            const bool runs = std::find(c.scenes.begin(), c.scenes.end(), n) != c.scenes.end();
            if (runs) {
                const auto start = std::find_if(sCalls.begin(), sCalls.end(), [n](const Call &call) {
                    return call.scene == n;
                });
                ASSERT_NE(start, sCalls.end());
                EXPECT_EQ(start->frame, first) << "scene " << n << " starts the frame after the one before ended";
                EXPECT_EQ(start->step, 0u) << "the step word starts at 0";
            }
            first += runs ? n + 1 : 1;
            expected += runs ? n + 1 : 1;
        }
        EXPECT_EQ(frames, expected);
        for (const Call &call : sCalls) {
            EXPECT_LE(call.step, call.scene) << "the step word is the scene's own from 0";
        }
        Finish(process);
    }
}

TEST_F(TradeAnimTest, ASceneThatCannotMakeItsStateIsSkipped)
{
    test::AssertCounter asserts;
    sNullInit = 1;
    const auto table = RecordingTable();
    Process *process = Start();
    asserts.reset();
    auto *app = static_cast<TradeAnimApp *>(Process_GetData(process));
    u32 step = 0;
    for (sFrame = 0; sFrame < 200 && TradeAnim_StepScenes(app, table.data(), &step) == 0; ++sFrame) {
    }
    EXPECT_EQ(sExits, (std::vector<u32> { 0, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(asserts.count(), 1) << "the skip is logged";
    Finish(process);
}

// A film cut short ends the scene that runs, and only once.
TEST_F(TradeAnimTest, EndingMidSceneRunsThatScenesExit)
{
    const auto table = RecordingTable();
    Process *process = Start();
    auto *app = static_cast<TradeAnimApp *>(Process_GetData(process));
    u32 step = 0;
    for (sFrame = 0; sFrame < 4; ++sFrame) {
        TradeAnim_StepScenes(app, table.data(), &step);
    }
    // Scenes 0 (one frame) and 1 (two) are over; scene 2 has run one frame.
    EXPECT_EQ(sExits, (std::vector<u32> { 0, 1 }));
    TradeAnim_EndScene(app, table.data());
    TradeAnim_EndScene(app, table.data());
    EXPECT_EQ(sExits, (std::vector<u32> { 0, 1, 2 }));
    EXPECT_EQ(app->scene, nullptr);
    Finish(process);
}

TEST_F(TradeAnimTest, TheTemplateAndFlipFlagFollowTheMode)
{
    struct Case {
        u32 mode;
        bool noFlip;
        std::array<bool, 3> slots; // sent nickname, received nickname, partner
        u32 flipClear;
    };
    const Case cases[] = {
        { TRADE_ANIM_MODE_EXCHANGE, false, { true, true, true }, 1 },
        { TRADE_ANIM_MODE_EXCHANGE, true, { true, true, true }, 0 },
        { TRADE_ANIM_MODE_SEND, false, { true, false, false }, 0 },
        { TRADE_ANIM_MODE_RECEIVE, false, { false, true, false }, 1 },
        { TRADE_ANIM_MODE_RECEIVE, true, { false, true, false }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " noFlip " << c.noFlip);
        WriteKinds(c.noFlip);
        args_.mode = c.mode;
        Process *process = Start();
        auto *app = static_cast<TradeAnimApp *>(Process_GetData(process));
        ASSERT_NE(app, nullptr);
        const StringTemplate *words = TradeAnim_GetStringTemplate(app);
        for (u32 slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(String_GetLength(words->slots[slot].string) > 0, c.slots[slot]) << "slot " << slot;
        }
        EXPECT_EQ(TradeAnim_GetFlipClear(app), c.flipClear);
        EXPECT_EQ(TradeAnim_GetSentSpecies(app), 25u);
        EXPECT_EQ(TradeAnim_GetReceivedSpecies(app), 133u);
        EXPECT_EQ(TradeAnim_GetBgVariant(app), 1u);
        EXPECT_EQ(TradeAnim_GetMode(app), c.mode);
        EXPECT_NE(TradeAnim_GetBgConfig(app), nullptr);
        EXPECT_EQ(Sound_GetScene(), 3u);
        Finish(process);
        EXPECT_FALSE(Heap_Exists(TRADE_ANIM_HEAP_ID));
        EXPECT_FALSE(Heap_Exists(TRADE_ANIM_SCENE_HEAP_ID));
    }
}

// The film as the game runs it: init waits for the wipe, the scenes play
// (those without their data as far as they can), and the heaps are gone
// after exit.
TEST_F(TradeAnimTest, TheProcessWaitsForTheWipeAndEndsAfterItsScenes)
{
    ScreenWipe_Start(0, 1, 1, 0, 6, 1, HEAP_ID_APPLICATION);
    Process *process = Process_Create(&TradeAnim_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
    ASSERT_NE(process, nullptr);
    const u16 printTasks = SysTask_GetUsedCount(SysTask_GetPrintList());
    u32 frames = 0;
    bool heapsDuringWipe = false;
    bool heapsSeen = false;
    for (;;) {
        const bool wipeWasDone = ScreenWipe_IsDone();
        if (frames >= 3000 || Process_Run(process) != 0) {
            break;
        }
        // The scenes' own wipes come later; the first heap waits for the caller's.
        if (!heapsSeen && Heap_Exists(TRADE_ANIM_HEAP_ID)) {
            heapsSeen = true;
            heapsDuringWipe = !wipeWasDone;
        }
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        SysTask_RunList(SysTask_GetVBlankList());
        ScreenWipe_Update();
        ++frames;
    }
    EXPECT_LT(frames, 3000u);
    EXPECT_TRUE(heapsSeen);
    EXPECT_FALSE(heapsDuringWipe) << "nothing is made before the wipe ends";
    EXPECT_FALSE(Heap_Exists(TRADE_ANIM_HEAP_ID));
    EXPECT_FALSE(Heap_Exists(TRADE_ANIM_SCENE_HEAP_ID));
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetPrintList()), printTasks) << "the sprite task is removed";
    Process_Free(process);
}

// Without its heaps the film has no data block: main ends at once and exit
// leaves a heap it did not make alone.
TEST_F(TradeAnimTest, AFilmThatCannotStartEndsAtOnce)
{
    test::AssertCounter asserts;
    ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, TRADE_ANIM_HEAP_ID, 0x1000));
    Process *process = Start();
    EXPECT_EQ(Process_GetData(process), nullptr);
    u32 sub = 0;
    EXPECT_EQ(TradeAnim_Main(process, &sub), 1);
    Finish(process);
    EXPECT_TRUE(Heap_Exists(TRADE_ANIM_HEAP_ID)) << "not the film's heap";
    EXPECT_FALSE(Heap_Exists(TRADE_ANIM_SCENE_HEAP_ID));
    EXPECT_GE(asserts.count(), 1);
    Heap_Destroy(TRADE_ANIM_HEAP_ID);

    args_.receivedCreature = nullptr;
    process = Start();
    EXPECT_EQ(Process_GetData(process), nullptr);
    EXPECT_EQ(TradeAnim_Main(process, &sub), 1);
    Finish(process);
    EXPECT_FALSE(Heap_Exists(TRADE_ANIM_HEAP_ID));
}

TEST_F(TradeAnimTest, HostileCreaturesStillPlayTheFilm)
{
    // A kind outside the data and a record whose checksum fails.
    BoxCreatureRecord *box = Creature_GetBoxForm(&received_);
    u32 kind = 0xFFFF;
    BoxCreature_SetValue(box, CREATURE_VALUE_SPECIES, &kind);
    reinterpret_cast<u8 *>(Creature_GetBoxForm(&sent_))[0x10] ^= 0x5A;
    Process *process = Start();
    auto *app = static_cast<TradeAnimApp *>(Process_GetData(process));
    ASSERT_NE(app, nullptr);
    // The damaged record plays as a bad egg; the unknown kind reads as one.
    EXPECT_EQ(TradeAnim_GetSentSpecies(app), CREATURE_SPECIES_BAD_EGG_VALUE);
    EXPECT_EQ(TradeAnim_GetReceivedSpecies(app), CREATURE_SPECIES_BAD_EGG_VALUE);
    u32 sub = 0;
    int frames = 0;
    while (frames < 3000 && TradeAnim_Main(process, &sub) == 0) {
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetVBlankList());
        ScreenWipe_Update();
        ++frames;
    }
    EXPECT_LT(frames, 3000);
    Finish(process);
}

TEST_F(TradeAnimTest, DeferredFreesWaitForTheFlushAndNeverOverflow)
{
    test::AssertCounter asserts;
    ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, TRADE_ANIM_HEAP_ID, 0x4000));
    TradeAnim_ResetDeferredFrees();
    const u32 before = Heap_GetBlockCount(TRADE_ANIM_HEAP_ID);
    for (u32 i = 0; i < TRADE_ANIM_DEFERRED_FREES; ++i) {
        void *block = Heap_AllocFromHead(TRADE_ANIM_HEAP_ID, 16);
        EXPECT_EQ(TradeAnim_DeferFree(block), block);
    }
    EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_HEAP_ID), before + TRADE_ANIM_DEFERRED_FREES) << "nothing freed yet";
    EXPECT_EQ(asserts.count(), 0);
    // The list is full: the next block goes at once.
    EXPECT_EQ(TradeAnim_DeferFree(Heap_AllocFromHead(TRADE_ANIM_HEAP_ID, 16)), nullptr);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_HEAP_ID), before + TRADE_ANIM_DEFERRED_FREES);
    EXPECT_EQ(TradeAnim_GetDeferredFreeCount(), TRADE_ANIM_DEFERRED_FREES);
    TradeAnim_FlushDeferredFrees();
    EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_HEAP_ID), before);
    EXPECT_EQ(TradeAnim_GetDeferredFreeCount(), 0u);
    Heap_Destroy(TRADE_ANIM_HEAP_ID);
}

// The main step flushes what the V-blank queued, whether or not a scene
// ends on that frame.
TEST_F(TradeAnimTest, EveryMainStepFlushesTheDeferredFrees)
{
    const auto table = RecordingTable();
    Process *process = Start();
    auto *app = static_cast<TradeAnimApp *>(Process_GetData(process));
    const u32 before = Heap_GetBlockCount(TRADE_ANIM_HEAP_ID);
    u32 step = 0;
    for (sFrame = 0; sFrame < 30; ++sFrame) {
        TradeAnim_DeferFree(Heap_AllocFromHead(TRADE_ANIM_HEAP_ID, 8));
        if (TradeAnim_StepScenes(app, table.data(), &step) != 0) {
            break; // past the last scene exit flushes
        }
        ASSERT_EQ(TradeAnim_GetDeferredFreeCount(), 0u) << "frame " << sFrame;
        ASSERT_EQ(Heap_GetBlockCount(TRADE_ANIM_HEAP_ID), before) << "frame " << sFrame;
    }
    EXPECT_GT(sFrame, 7u);
    Finish(process);
    EXPECT_EQ(TradeAnim_GetDeferredFreeCount(), 0u);
}

} // namespace
