// The display commands in whole battles: a trainer battle fought on the
// demonstration's scripts whose won end plays the outcome message, the
// trainer's words, music and a frame wait before its message, each reaching
// the display stand-in in order and acknowledged, and the wait holding the
// battle for its frames.
#include "../battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "support/battle_demo_data.h"
#include "support/battle_script_builder.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using test::BattleScriptBuilder;

constexpr u32 kTrainerClass = 65;
constexpr u32 kMusic = 1100;
constexpr u32 kTrainerWords = 3;
constexpr u32 kSelectorFoe = 10;
constexpr u32 kSelectorPlayer = 9;

void Silent(const char *) { }

class BattleDisplayFlowTest : public test::BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        BattleScript_SetLogSink(Silent);
        test::WriteCreatureKindArchives({ .growthRate = 1 });
        test::WriteBattleDemoData();
    }
    void TearDown() override
    {
        BattleScript_SetLogSink(nullptr);
        BattleFixture::TearDown();
    }

    // The won end with the display commands ahead of its message.
    void WriteWonEnd(u32 waitFrames)
    {
        BattleScriptBuilder end;
        end.Op(205)
            .Op(test::kBtlWaitDisplay)
            .Op(67, { kSelectorFoe, kTrainerWords })
            .Op(test::kBtlWaitDisplay)
            .Op(218, { waitFrames })
            .Op(216, { kSelectorPlayer, kMusic })
            .Op(test::kBtlPrintMessage, { test::kDemoWonMessage, 0 })
            .Op(test::kBtlWaitDisplay)
            .Op(test::kBtlFadeOutBattle)
            .Op(test::kBtlWaitDisplay)
            .Return();
        std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
        subs[4] = end.Build();
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
    }

    // A battle the player wins in one hit; the frames it took.
    int Fight()
    {
        test::ResetDisplayLog();
        if (setup_ != nullptr) {
            BattleSetup_Free(setup_);
        }
        setup_ = test::NewBattleDemoSetup({ 7, 60, 100, 100, 50, test::kDemoMove, 20 }, { 16, 30, 100, 100 }, kTrainerClass);
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        int frames = 0;
        while (frames < 800 && Process_Run(process) == 0) {
            SysTask_RunList(SysTask_GetMainList());
            frames++;
        }
        Process_Free(process);
        return frames;
    }

    // The log from the first outcome message on: {battler, command, value}.
    std::vector<std::vector<u32>> EndLog() const
    {
        const test::DisplayCommandLog *log = test::DisplayLog();
        std::vector<std::vector<u32>> end;
        bool started = false;
        for (u32 i = 0; i < log->count; i++) {
            const test::DisplayCommandEntry &e = log->entries[i];
            started = started || e.command == 59;
            if (!started) {
                continue;
            }
            const u32 value = e.command == 31 ? test::ReadField(e, 1, 1)
                : e.command == 64 || e.command == 21 ? test::ReadField(e, 2, 2)
                                                     : 0;
            end.push_back({ e.battler, e.command, value });
        }
        return end;
    }
};

TEST_F(BattleDisplayFlowTest, TheWonEndsDisplayCommandsReachTheDisplayInOrder)
{
    WriteWonEnd(0);
    ASSERT_LT(Fight(), 800);
    EXPECT_EQ(setup_->result, 1u) << "won";
    const std::vector<std::vector<u32>> expected {
        { 0, 59, 0 },                    // the outcome message to battler 0
        { 1, 31, kTrainerWords },        // the trainer's words, to the foe
        { 0, 64, kMusic },               // the music
        { 0, 21, test::kDemoWonMessage }, { 0, 28, 0 },
    };
    EXPECT_EQ(EndLog(), expected);
    const test::DisplayCommandLog *log = test::DisplayLog();
    EXPECT_EQ(log->acknowledged, log->count) << "every command was acknowledged";
}

TEST_F(BattleDisplayFlowTest, TheFrameWaitHoldsTheBattleForItsFrames)
{
    WriteWonEnd(0);
    const int plain = Fight();
    WriteWonEnd(60);
    const int held = Fight();
    ASSERT_LT(held, 800);
    // A local frame runs the engine up to twice: 61 runs take 31 to 61 frames.
    EXPECT_GE(held - plain, 30);
    EXPECT_LE(held - plain, 61);
    EXPECT_EQ(EndLog().size(), 5u) << "the same end after the wait";
}

} // namespace
