// The demonstration's battle scripts and move records, damaged, through
// the battle application on the synthetic tree, undrawn and drawn: each
// battle ends or runs to the frame cap without a sanitizer report, and an
// ended battle leaves no heap 5 and none of its tasks behind.
#include "../engine/demo_battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/turn_controller.h"
#include "heap/exp_heap.h"
#include "support/battle_reply_queue.h"
#include "support/battle_script_builder.h"
#include "support/drawn_battle_data.h"
#include "support/fuzz.h"
#include "support/loaded_fonts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The sanitizers' runtime, when the program has one: its death names the
// input that caused it.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

using test::Bytes;

constexpr int kFrameCap = 900;
constexpr int kEndFrames = 300;
constexpr u32 kPlayerKind = 7;
constexpr u32 kFoeKind = 16;
constexpr u32 kTrainerClass = 1;
// The party lineup's commands (the script builder names none of them).
constexpr u32 kShowLineup = 189;
constexpr u32 kHideLineup = 190;
constexpr u32 kShowFoeLineup = 191;
constexpr u32 kHideFoeLineup = 192;
constexpr u32 kLoadLineupGraphics = 193;
constexpr u32 kFreeLineupGraphics = 194;

// Words a damaged script gains: the display commands and waits the demo
// scripts use and their neighbours, small operands and edge values.
u32 RandomWord(std::mt19937 &random)
{
    static const u32 kOps[] = { test::kBtlStartBattleDisplay, test::kBtlShowEncounterCreatures,
        test::kBtlSendOutCreature, test::kBtlRestoreCreatureSprite, test::kBtlWithdrawCreature,
        test::kBtlRemoveCreatureSprite, test::kBtlShowTrainers, test::kBtlTrainerThrowBalls, test::kBtlHideTrainers,
        test::kBtlSlideTrainers, test::kBtlShowHealthGauges, test::kBtlShowHealthGaugesStaggered,
        test::kBtlHideHealthGauges, test::kBtlWaitDisplay, test::kBtlPrintMessage, test::kBtlPlayMoveAnimation,
        test::kBtlFlickerBattler, test::kBtlApplyHpChange, test::kBtlUpdateHealthGauge, test::kBtlCheckFaint,
        test::kBtlFaintCreature, test::kBtlWait, test::kBtlFadeOutBattle, test::kBtlStartExpTask,
        test::kBtlWaitExpTask, test::kBtlStartCaptureSequence, test::kBtlWaitForEngineTask, test::kBtlGoTo,
        kShowLineup, kHideLineup, kShowFoeLineup, kHideFoeLineup, kLoadLineupGraphics, kFreeLineupGraphics };
    const u32 pick = random() % 100;
    if (pick < 45) {
        return kOps[random() % std::size(kOps)];
    }
    if (pick < 75) {
        return random() % 8;
    }
    if (pick < 85) {
        return random() % 256;
    }
    if (pick < 92) {
        return static_cast<u32>(-static_cast<s32>(1 + random() % 8));
    }
    return random();
}

// Damage by whole words (a script is a list of them): a word dropped, set,
// put in, a run repeated or the end cut off; now and then byte damage.
void MutateScript(Bytes &script, std::mt19937 &random)
{
    std::vector<u32> words(script.size() / 4);
    for (size_t i = 0; i < words.size(); i++) {
        words[i] = static_cast<u32>(script[4 * i]) | static_cast<u32>(script[4 * i + 1]) << 8
            | static_cast<u32>(script[4 * i + 2]) << 16 | static_cast<u32>(script[4 * i + 3]) << 24;
    }
    const u32 edits = 1 + random() % 3;
    for (u32 e = 0; e < edits; e++) {
        const u32 at = words.empty() ? 0 : static_cast<u32>(random() % words.size());
        switch (random() % 6) {
        case 0:
            if (!words.empty()) {
                words.erase(words.begin() + at);
            }
            break;
        case 1:
            if (!words.empty()) {
                words[at] = RandomWord(random);
            }
            break;
        case 2:
            words.insert(words.begin() + at, RandomWord(random));
            break;
        case 3: {
            const u32 from = words.empty() ? 0 : static_cast<u32>(random() % words.size());
            const u32 length = std::min<u32>(1 + random() % 8, static_cast<u32>(words.size()) - from);
            std::vector<u32> run(words.begin() + from, words.begin() + from + length);
            words.insert(words.begin() + at, run.begin(), run.end());
            break;
        }
        case 4:
            words.resize(at);
            break;
        default:
            if (!words.empty()) {
                words[at] += static_cast<u32>(random() % 5) - 2u;
            }
            break;
        }
    }
    script.clear();
    for (u32 word : words) {
        for (u32 b = 0; b < 4; b++) {
            script.push_back(static_cast<u8>(word >> (8 * b)));
        }
    }
    if (random() % 8 == 0) {
        test::MutateBytes(script, random);
    }
}

// The demo's scripts, a few of them damaged; the moves' records too.
void WriteDamagedDemoData(std::mt19937 &random)
{
    std::map<u32, Bytes> subs = test::BattleDemoSubScripts();
    std::map<u32, Bytes> moves = test::BattleDemoMoveScripts();
    const u32 damaged = 1 + random() % 3;
    for (u32 d = 0; d < damaged; d++) {
        const u32 pick = random() % (subs.size() + moves.size());
        auto &map = pick < subs.size() ? subs : moves;
        auto it = std::next(map.begin(), pick < subs.size() ? pick : pick - subs.size());
        MutateScript(it->second, random);
    }
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
    test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, moves);
    test::WriteBattleScripts(BATTLE_SCRIPT_EFFECT_ARCHIVE, {});
    std::vector<Bytes> records(470, test::MoveRecord({ .pp = 10 }));
    records[0] = test::MoveRecord({});
    for (u32 move : { test::kDemoMove, test::kDemoRecoilMove }) {
        records[move] = test::MoveRecord({ .moveClass = 0, .power = 80, .type = 0, .accuracy = 100, .pp = 10 });
        if (random() % 4 == 0) {
            test::MutateBytes(records[move], random);
        }
    }
    test::WriteGameArchive(9, records);
}

test::DemoFighter RandomFighter(std::mt19937 &random, u32 species)
{
    return { .species = species,
        .hp = 1 + static_cast<u32>(random() % 80),
        .attack = 1 + static_cast<u32>(random() % 120),
        .defense = 1 + static_cast<u32>(random() % 120),
        .level = 1 + static_cast<u32>(random() % 100),
        .move = random() % 3 == 0 ? test::kDemoRecoilMove : test::kDemoMove,
        .speed = 1 + static_cast<u32>(random() % 60) };
}

u32 sCurrentInput = 0;

void NameInput()
{
    std::fprintf(stderr, "fuzz input %u\n", sCurrentInput);
}

// ZUL_FUZZ_TRACE names a file that holds the input being run, for the
// reports that end the program without the callback.
void TraceInput(u32 index)
{
    static const char *path = std::getenv("ZUL_FUZZ_TRACE");
    if (path != nullptr) {
        if (FILE *file = std::fopen(path, "w")) {
            std::fprintf(file, "%u\n", index);
            std::fclose(file);
        }
    }
}

// ZUL_FUZZ_FIRST skips the inputs before it: a run resumes past one that
// stopped it.
u32 FirstInput()
{
    const char *text = std::getenv("ZUL_FUZZ_FIRST");
    return text == nullptr ? 0 : static_cast<u32>(std::strtoul(text, nullptr, 0));
}

struct FuzzFigures {
    u32 inputs = 0;
    u32 ended = 0;
    u32 capped = 0;
    double seconds = 0;
};

class BattleAppFuzzTest : public test::DemoBattleFixture {
protected:
    // A task or record the battle left behind in its heap is reported as
    // a use after free, not only on the host's heap.
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        ExpHeap_SetPoisonFree(true);
    }
    void TearDown() override
    {
        ExpHeap_SetPoisonFree(false);
        // The fonts, held A and unused answers go before the heaps the next
        // test resets.
        fonts_.reset();
        test::ReleaseAllInput();
        Input_Update();
        BattleDisplay_ResetStandIns();
        DemoBattleFixture::TearDown();
    }

    // One damaged battle from its seed: the application to its end or the
    // frame cap, A held every other frame for the prompts.
    bool RunOne(u32 seed)
    {
        std::mt19937 random(seed);
        WriteDamagedDemoData(random);
        if (setup_ != nullptr) {
            BattleSetup_Free(setup_);
            setup_ = nullptr;
        }
        test::ResetDisplayLog();
        BattleDisplay_ResetStandIns();
        const test::DemoFighter player = RandomFighter(random, kPlayerKind);
        const test::DemoFighter foe = RandomFighter(random, kFoeKind);
        setup_ = test::NewBattleDemoSetup(player, foe, kTrainerClass);
        if (random() % 3 == 0) {
            setup_->battleType = BATTLE_TYPE_WILD;
        }
        setup_->randomSeed = static_cast<u32>(random());
        for (u32 n = 0; n < 8; n++) {
            BattleDisplay_QueueReply(random() % 4 == 0 ? random() % 5 : 1);
        }
        const u16 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
        const u16 vblankTasks = SysTask_GetUsedCount(SysTask_GetVBlankList());
        const u16 printTasks = SysTask_GetUsedCount(SysTask_GetPrintList());
        const bool ended = RunToEnd();
        // The frames after the battle, as the game's loop runs them: no
        // task of the battle is left to run on.
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks) << "input seed " << seed;
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), vblankTasks) << "input seed " << seed;
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetPrintList()), printTasks) << "input seed " << seed;
        EXPECT_FALSE(Heap_Exists(BATTLE_HEAP)) << "input seed " << seed;
        for (int frame = 0; frame < 4; frame++) {
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetVBlankList());
            SysTask_RunList(SysTask_GetPrintList());
        }
        return ended;
    }

    // The application to its end, A held every other frame for the prompts;
    // at the frame cap the controller is sent to its last step, as a
    // damaged script may send it, and the battle must then finish within
    // a few frames. False when capped.
    bool RunToEnd()
    {
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        int frames = 0;
        bool done = false;
        bool capped = false;
        while (!done && frames < kFrameCap + kEndFrames) {
            if (frames == kFrameCap) {
                capped = true;
                auto *system = static_cast<BattleSystem *>(Process_GetData(process));
                if (process->subState == BATTLE_APP_RUN && system != nullptr && system->ctx != nullptr) {
                    system->ctx->controllerStep = BATTLE_STEP_DONE;
                }
            }
            done = Process_Run(process) != 0;
            test::HoldButtons(frames % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            Input_Update();
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetPrintList());
            ScreenWipe_Update();
            layer_->Frame();
            frames++;
        }
        EXPECT_TRUE(done) << "the battle hangs past its end";
        Process_Free(process);
        return !capped;
    }

    std::optional<test::LoadedFonts> fonts_;

    FuzzFigures RunMany(u32 firstSeed, u32 count)
    {
        FuzzFigures figures;
        if (__sanitizer_set_death_callback != nullptr) {
            __sanitizer_set_death_callback(NameInput);
        }
        const auto start = std::chrono::steady_clock::now();
        for (u32 index = FirstInput(); index < count; index++) {
            sCurrentInput = index;
            TraceInput(index);
            const bool ended = RunOne(firstSeed + index);
            figures.inputs++;
            (ended ? figures.ended : figures.capped)++;
            if (HasFatalFailure() || HasFailure()) {
                break;
            }
        }
        figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%u inputs: %u ended, %u at the frame cap, %.1f s\n", figures.inputs, figures.ended,
            figures.capped, figures.seconds);
        return figures;
    }
};

// Each of the two loops runs half the full count; the suite's quick run
// keeps to a few hundred battles each, a battle being a few hundred frames.
u32 BattleCount()
{
    constexpr u32 kQuickBattles = 300;
    return test::FuzzCount() == test::kFuzzQuickCount ? kQuickBattles : std::max(test::FuzzCount() / 2, 1u);
}

TEST_F(BattleAppFuzzTest, UndrawnBattlesOnDamagedScriptsEndCleanly)
{
    const FuzzFigures figures = RunMany(0xBA7E'0000u, BattleCount());
    EXPECT_GT(figures.ended, 0u);
}

TEST_F(BattleAppFuzzTest, DrawnBattlesOnDamagedScriptsEndCleanly)
{
    // The screens, the menus and the party list the random answers open.
    // Messages that take frames to print, in the fonts the game loads.
    const std::string text = "A message that prints for a while";
    test::WriteDrawnBattleData(kTrainerClass + 1, { kPlayerKind, kFoeKind },
        { { test::kDemoOpeningMessage, text }, { test::kDemoWonMessage, text }, { test::kDemoLostMessage, text },
            { test::kDemoFaintMessage, text } });
    fonts_.emplace();
    const FuzzFigures figures = RunMany(0xD7A0'0000u, BattleCount());
    EXPECT_GT(figures.ended, 0u);
}

} // namespace
