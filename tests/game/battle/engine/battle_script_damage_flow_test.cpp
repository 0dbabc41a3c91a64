// The hit and damage commands in whole battles: the controller repeats a
// multi-hit move as the count says, and a delayed attack lands on the
// defender's position turns later, through the end of the turn.
#include "../battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/creature/box_creature.h"
#include "game/data/storage/party.h"
#include "game/system/input/input.h"
#include "support/battle_demo_data.h"
#include "support/battle_script_builder.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/sound_layer.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using test::BattleScriptBuilder;
using Fighter = test::DemoFighter;

enum : u32 {
    kSetMultiHitCount = 49,
    kScheduleDelayedAttack = 121,
};

constexpr u32 kTrainerClass = 65;
constexpr u32 kPlayerKind = 7;
constexpr u32 kTrainerKind = 16;
constexpr u32 kMultiHitMove = 35;
constexpr u32 kDelayedMove = 36;
constexpr u32 kHitsMessage = 41;
constexpr u32 kScheduledMessage = 42;
constexpr u32 kFailedMessage = 43;
constexpr u32 kLandedMessage = 44;
constexpr u32 kKindNumber = 4;
constexpr u32 kSelMsgBattler = 21;
constexpr u32 kNumberOperand = 255;

void Silent(const char *) { }

struct Sent {
    u32 battler;
    u32 command;
    u32 value;
    u32 arg;
    bool operator==(const Sent &) const = default;
};

class BattleScriptDamageFlowTest : public test::BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        BattleScript_SetLogSink(Silent);
        test::WriteCreatureKindArchives({ .growthRate = 1 });
        test::WriteBattleDemoData();
        test::SoundArchiveDesc desc = test::SparseSoundArchive(1300);
        for (u32 id = 1100; id < 1300; ++id) {
            desc.sequences[id] = test::TimedSequence(0, 1);
        }
        layer_.emplace(desc);
    }
    void TearDown() override
    {
        BattleScript_SetLogSink(nullptr);
        BattleFixture::TearDown();
        layer_.reset();
    }
    std::optional<test::SoundLayer> layer_;

    // The demonstration's moves and scripts with the given move scripts and
    // sub-scripts added; the added moves are physical, power 80.
    void WriteScripts(const std::map<u32, test::Bytes> &moveScripts, const std::map<u32, test::Bytes> &subs)
    {
        std::vector<test::Bytes> moves(470, test::MoveRecord({ .pp = 10 }));
        moves[0] = test::MoveRecord({});
        for (u32 move : { test::kDemoMove, kMultiHitMove, kDelayedMove }) {
            moves[move] = test::MoveRecord({ .moveClass = 0, .power = test::kDemoPower, .accuracy = 100, .pp = 10 });
        }
        test::WriteGameArchive(9, moves);
        std::map<u32, test::Bytes> scripts = test::BattleDemoMoveScripts();
        scripts.insert(moveScripts.begin(), moveScripts.end());
        test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, scripts);
        std::map<u32, test::Bytes> all = test::BattleDemoSubScripts();
        for (const auto &[member, bytes] : subs) {
            all[member] = bytes;
        }
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(all));
    }

    int Fight(const Fighter &player, const Fighter &trainer, int maxFrames = 900)
    {
        setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        int frames = 0;
        while (frames < maxFrames && Process_Run(process) == 0) {
            test::HoldButtons(frames % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            Input_Update();
            SysTask_RunList(SysTask_GetMainList());
            layer_->Frame();
            frames++;
        }
        Process_Free(process);
        return frames;
    }

    // {battler, command, id or HP, the message's first argument} of the
    // blinks, gauges and messages.
    std::vector<Sent> Log() const
    {
        std::vector<Sent> sent;
        const BattleDisplayLog *log = BattleDisplay_GetLog();
        for (u32 i = 0; i < log->count; i++) {
            const BattleDisplayLogEntry &e = log->entries[i];
            if (e.command == 21) {
                sent.push_back({ e.battler, 21, BattleDisplay_ReadField(e, 2, 2), BattleDisplay_ReadField(e, 4, 4) });
            } else if (e.command == 23 || e.command == 24) {
                sent.push_back({ e.battler, e.command, BattleDisplay_ReadField(e, 2, 2), 0 });
            }
        }
        return sent;
    }
    u32 PartyHp(u32 side) const
    {
        return Creature_GetValue(Party_GetCreature(setup_->parties[side], 0), CREATURE_VALUE_HP, nullptr);
    }
};

// The demonstration's move script after a command of its own.
test::Bytes MoveScriptAfter(const BattleScriptBuilder &first)
{
    BattleScriptBuilder b = first;
    b.Op(test::kBtlPrintAttackMessage)
        .Op(test::kBtlCalcCriticalHit)
        .Op(test::kBtlCalcDamage)
        .Op(test::kBtlPlayMoveAnimation, { 0 })
        .Op(test::kBtlWaitDisplay)
        .Return();
    return b.Build();
}

TEST_F(BattleScriptDamageFlowTest, AThreeHitMoveStrikesThreeTimesAndReportsTheCount)
{
    WriteScripts({ { kMultiHitMove, MoveScriptAfter(BattleScriptBuilder().Op(kSetMultiHitCount, { 3, 0 })) } },
        { { 17, BattleScriptBuilder()
                    .Op(test::kBtlPrintMessage, { kHitsMessage, kKindNumber, kNumberOperand })
                    .Op(test::kBtlWaitDisplay)
                    .Return()
                    .Build() } });
    // The player acts first; the trainer's creature outlasts one turn.
    Fight({ kPlayerKind, 200, 100, 100, 50, kMultiHitMove, 20 }, { kTrainerKind, 150, 100, 100 });

    const std::vector<Sent> log = Log();
    const auto report = std::find_if(log.begin(), log.end(), [](const Sent &s) { return s.value == kHitsMessage; });
    ASSERT_NE(report, log.end()) << "sub-script 17 ran";
    EXPECT_EQ(report->arg, 3u) << "the count it reports";
    std::vector<u32> hpAfterHits;
    for (auto it = log.begin(); it != report; ++it) {
        if (it->battler == 1 && it->command == 24) {
            hpAfterHits.push_back(it->value);
        }
    }
    ASSERT_EQ(hpAfterHits.size(), 3u) << "three hits before the report";
    EXPECT_GT(hpAfterHits[0], hpAfterHits[1]);
    EXPECT_GT(hpAfterHits[1], hpAfterHits[2]);
    EXPECT_EQ(std::count(log.begin(), report, Sent { 1, 23, 0, 0 }), 3) << "a blink a hit";
}

TEST_F(BattleScriptDamageFlowTest, ADelayedAttackLandsTwoTurnsLaterAndASecondOneFails)
{
    // The delayed move only schedules; the controller's hit lands nothing.
    const test::Bytes delayed = BattleScriptBuilder()
                                    .Op(test::kBtlPrintAttackMessage)
                                    .Op(kScheduleDelayedAttack, { "failed" })
                                    .Op(test::kBtlPrintMessage, { kScheduledMessage, 0 })
                                    .Op(test::kBtlWaitDisplay)
                                    .UpdateVar(7, 14, 0)
                                    .Return()
                                    .Label("failed")
                                    .Op(test::kBtlPrintMessage, { kFailedMessage, 0 })
                                    .Op(test::kBtlWaitDisplay)
                                    .UpdateVar(7, 14, 0)
                                    .Return()
                                    .Build();
    // The end of the turn's landing: the hit from hpChange on msgBattler.
    const test::Bytes landing = BattleScriptBuilder()
                                    .Op(test::kBtlPrintMessage, { kLandedMessage, 0 })
                                    .Op(test::kBtlWaitDisplay)
                                    .Op(test::kBtlApplyHpChange, { kSelMsgBattler })
                                    .Op(test::kBtlUpdateHealthGauge, { kSelMsgBattler })
                                    .Op(test::kBtlCheckFaint, { kSelMsgBattler })
                                    .Op(test::kBtlWaitDisplay)
                                    .Return()
                                    .Build();
    WriteScripts({ { kDelayedMove, delayed } }, { { 121, landing } });
    // The trainer's creature only ever takes the delayed attacks; the
    // player's survives the trainer's hits for the turns it takes.
    Fight({ kPlayerKind, 400, 100, 250, 50, kDelayedMove, 20 }, { kTrainerKind, 300, 10, 100 }, 2400);

    const std::vector<Sent> log = Log();
    std::vector<u32> order;
    for (const Sent &s : log) {
        if (s.command == 21 && (s.value == kScheduledMessage || s.value == kFailedMessage || s.value == kLandedMessage)) {
            order.push_back(s.value);
        }
    }
    ASSERT_GE(order.size(), 4u);
    // Turn 1 schedules, turns 2 and 3 find one on its way, it lands at the
    // end of turn 3, and turn 4 schedules again.
    EXPECT_EQ(std::vector<u32>(order.begin(), order.begin() + 5),
        (std::vector<u32> { kScheduledMessage, kFailedMessage, kFailedMessage, kLandedMessage, kScheduledMessage }));
    const auto landed = std::find_if(log.begin(), log.end(), [](const Sent &s) { return s.value == kLandedMessage; });
    const auto gauge = std::find_if(landed, log.end(), [](const Sent &s) { return s.command == 24; });
    ASSERT_NE(gauge, log.end());
    EXPECT_EQ(gauge->battler, 1u);
    EXPECT_LT(gauge->value, 300u) << "the stored damage came off the trainer's creature";
}

} // namespace
