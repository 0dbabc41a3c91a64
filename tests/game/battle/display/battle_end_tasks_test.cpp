// A battle whose damaged scripts end it while its display tasks still run
// (the battle fuzz loop's findings, each a small script fixture): the
// teardown ends every task that holds the battle before it frees anything,
// and frees the battlers' sprites before the sprite system they come from.
// Free blocks of the game's heaps are poisoned, so that a task left to run
// on a freed battle is a use after free, and the frames after the battle
// must find no task of it left.
#include "../engine/demo_battle_fixture.h"
#include "game/battle/bag/bag_internal.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/display_command.h"
#include "game/battle/engine/turn_controller.h"
#include "heap/exp_heap.h"
#include "support/battle_reply_queue.h"
#include "support/battle_script_builder.h"
#include "support/drawn_battle_data.h"
#include "support/loaded_fonts.h"

#include <functional>
#include <optional>

namespace {

using test::BattleScriptBuilder;
using test::Bytes;

constexpr u32 kPlayerKind = 7;
constexpr u32 kFoeKind = 16;
constexpr u32 kTrainerClass = 1;
constexpr u32 kEveryone = 0;
constexpr u32 kNear = 3;
constexpr u32 kFar = 4;
constexpr u32 kKindNone = 0;
constexpr u32 kBagCommand = 2;
constexpr u32 kShowLineup = 189;
constexpr u32 kLoadLineupGraphics = 193;
constexpr u32 kWonScript = 4;
constexpr u32 kOpeningScript = 0;
constexpr u32 kLandHitScript = 2;

// The demo's opening with one damage put in before its gauges.
Bytes Opening(const std::function<void(BattleScriptBuilder &)> &damage)
{
    BattleScriptBuilder b;
    b.Op(test::kBtlStartBattleDisplay)
        .Op(test::kBtlShowTrainers, { kEveryone })
        .Op(test::kBtlWaitDisplay)
        .Op(test::kBtlTrainerThrowBalls, { kEveryone, test::kDemoThrowMotion })
        .Op(test::kBtlSendOutCreature, { kFar })
        .Op(test::kBtlSendOutCreature, { kNear });
    damage(b);
    b.Op(test::kBtlShowHealthGaugesStaggered, { kEveryone })
        .Op(test::kBtlPrintMessage, { test::kDemoOpeningMessage, kKindNone })
        .Op(test::kBtlWaitDisplay)
        .Return();
    return b.Build();
}

// A battle of damaged scripts; with cutAfter, one a damaged script ends
// cutDelay frames after that display command arrives (the controller
// sent to its last step, as the fuzz loop ends a battle at its cap).
struct EndCase {
    const char *name;
    bool drawn;
    std::map<u32, Bytes> scripts;
    u32 cutAfter = 0;
    // A battle message long enough to be printing when the battle ends.
    bool longMessages = false;
    // Frames from the command to the end.
    int cutDelay = 0;
    // Answers queued for the player; without them the menus ask.
    bool answered = true;
};

std::vector<EndCase> EndCases()
{
    return {
        { "the fade-out is not waited for", false,
            { { kWonScript, BattleScriptBuilder()
                                .Op(test::kBtlPrintMessage, { test::kDemoWonMessage, kKindNone })
                                .Op(test::kBtlWaitDisplay)
                                .Op(test::kBtlFadeOutBattle)
                                .Return()
                                .Build() } } },
        { "the battle ends as the opening's message prints", true, {}, DISPLAY_COMMAND_MESSAGE, true },
        // Two slides on one gauge: the second command's task took the
        // gauge's task field, the first was held nowhere.
        { "the gauges shown while they slide out", true,
            { { kWonScript, BattleScriptBuilder()
                                .Op(test::kBtlHideHealthGauges, { kEveryone })
                                .Op(test::kBtlWait, { 1 })
                                .Op(test::kBtlShowHealthGauges, { kEveryone })
                                .Return()
                                .Build() } } },
        { "the lineup still comes in", true,
            { { kWonScript,
                BattleScriptBuilder().Op(kLoadLineupGraphics).Op(kShowLineup, { kEveryone }).Return().Build() } } },
        { "the fade-out is not waited for, drawn", true,
            { { kWonScript, BattleScriptBuilder()
                                .Op(test::kBtlPrintMessage, { test::kDemoWonMessage, kKindNone })
                                .Op(test::kBtlFadeOutBattle)
                                .Return()
                                .Build() } } },
        // The player's creature bobs while its action is chosen: the bob
        // stops before the creature sprites go.
        { "the battle ends as the player chooses", true, {}, DISPLAY_COMMAND_CHOOSE_ACTION, false, 20, false },
        // The opening cut short after its first command: the ball throws
        // made at set-up, never thrown, go before the sprite system.
        { "the opening cut short", true, { { kOpeningScript, BattleScriptBuilder().Words({ 0, 32, 5 }).Build() } } },
        // A hit whose script sends creatures out (selectors 14 and 27) as
        // it lands: copies of the same battler's picture made twice at
        // once, the second making none instead of unloading the first's.
        { "creatures sent out as the hit lands", true,
            { { kLandHitScript, BattleScriptBuilder().Words({ 25, 2, 26, 14, 2, 27, 2, 28, 2, 14 }).Build() } } },
        // The trainers shown again while their throw still moves them.
        { "the trainers shown twice during their throw", true,
            { { kOpeningScript, Opening([](BattleScriptBuilder &b) {
                  b.Op(test::kBtlShowTrainers, { kEveryone }).Op(test::kBtlTrainerThrowBalls, { kEveryone, 1 });
              }) } } },
    };
}

class BattleEndTasksTest : public test::DemoBattleFixture {
protected:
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

    std::optional<test::LoadedFonts> fonts_;

    // The player's creature wins with its first hit.
    void NewDemoBattle(const std::map<u32, Bytes> &overrides, bool drawn, bool longMessages = false, bool answered = true)
    {
        if (drawn) {
            const std::string text = "A message long enough to take a good while to print";
            test::WriteDrawnBattleData(kTrainerClass + 1, { kPlayerKind, kFoeKind },
                longMessages ? std::map<u32, std::string> { { test::kDemoOpeningMessage, text } }
                             : std::map<u32, std::string> {});
        }
        if (longMessages) {
            fonts_.reset();
            fonts_.emplace();
        }
        std::map<u32, Bytes> subs = test::BattleDemoSubScripts();
        for (const auto &[member, script] : overrides) {
            subs[member] = script;
        }
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
        setup_ = test::NewBattleDemoSetup({ .species = kPlayerKind, .hp = 60, .attack = 200, .defense = 40, .speed = 30 },
            { .species = kFoeKind, .hp = 1, .attack = 10, .defense = 10 }, kTrainerClass);
        for (int turn = 0; turn < 4 && answered; turn++) {
            BattleDisplay_QueueReply(1);
        }
    }

    // The application to its end (or maxFrames), with what it leaves run
    // for a few more frames; each frame calls watch. False when not ended.
    bool RunAndAfter(int maxFrames, const std::function<void(Process *, int)> &watch = nullptr)
    {
        BattleChannel_ResetLog();
        const u16 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
        const u16 vblankTasks = SysTask_GetUsedCount(SysTask_GetVBlankList());
        const u16 printTasks = SysTask_GetUsedCount(SysTask_GetPrintList());
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        bool ended = false;
        for (int frame = 0; frame < maxFrames && !ended; frame++) {
            if (watch) {
                watch(process, frame);
            }
            ended = Process_Run(process) != 0;
            test::HoldButtons(frame % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            Input_Update();
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetPrintList());
            ScreenWipe_Update();
            layer_->Frame();
        }
        Process_Free(process);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks) << "a task of the battle outlives it";
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), vblankTasks);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetPrintList()), printTasks) << "a printer outlives the battle";
        EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));
        for (int frame = 0; frame < 4; frame++) {
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetVBlankList());
            SysTask_RunList(SysTask_GetPrintList());
        }
        return ended;
    }
};

TEST_F(BattleEndTasksTest, ABattleEndedMidTaskTakesItsTasksDownFirst)
{
    for (const EndCase &k : EndCases()) {
        SCOPED_TRACE(k.name);
        if (setup_ != nullptr) {
            BattleSetup_Free(setup_);
            setup_ = nullptr;
        }
        BattleDisplay_ResetStandIns();
        NewDemoBattle(k.scripts, k.drawn, k.longMessages, k.answered);
        bool cut = false;
        int seenAt = -1;
        EXPECT_TRUE(RunAndAfter(3000, [&](Process *process, int frame) {
            if (k.cutAfter == 0 || cut || process->subState != BATTLE_APP_RUN) {
                return;
            }
            const BattleChannelLog *log = BattleChannel_GetLog();
            for (u32 i = 0; i < log->count && seenAt < 0; i++) {
                if (log->entries[i].kind == BATTLE_CHANNEL_COMMAND && log->entries[i].bytes[0] == k.cutAfter) {
                    seenAt = frame;
                }
            }
            if (seenAt >= 0 && frame >= seenAt + k.cutDelay) {
                cut = true;
                static_cast<BattleSystem *>(Process_GetData(process))->ctx->controllerStep = BATTLE_STEP_DONE;
            }
        }));
        EXPECT_TRUE(k.cutAfter == 0 || cut) << "the command came";
    }
}

// A battle ended (here from outside, as a damaged script can send the
// controller to its last step) while the player's bag is open: the bag's
// screen closes with the battle instead of reading its freed answer.
TEST_F(BattleEndTasksTest, TheBagOpenWhenTheBattleEndsClosesWithIt)
{
    NewDemoBattle({}, true);
    BattleDisplay_ResetStandIns();
    BattleDisplay_QueueReply(kBagCommand);
    int openedAt = -1;
    const bool ended = RunAndAfter(3000, [&](Process *process, int frame) {
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        if (openedAt < 0 && BattleBag_GetOpenScreen() != nullptr) {
            openedAt = frame;
        }
        if (openedAt >= 0 && frame == openedAt + 30 && process->subState == BATTLE_APP_RUN) {
            system->ctx->controllerStep = BATTLE_STEP_DONE;
        }
    });
    EXPECT_GE(openedAt, 0) << "the bag opened";
    EXPECT_TRUE(ended);
    EXPECT_EQ(BattleBag_GetOpenScreen(), nullptr);
}

} // namespace
