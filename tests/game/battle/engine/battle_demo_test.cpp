// The engine's demonstration: trainer battles of one creature a side from
// the battle setup through the battle application, fought to the end on
// the demonstration scripts, checked as the display stand-in's log of
// display commands (with the values they carry) and the result.
#include "../battle_fixture.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/turn_controller.h"
#include "game/data/creature/box_creature.h"
#include "game/sound/sound.h"
#include "game/data/storage/party.h"
#include "support/battle_demo_data.h"
#include "support/battle_script_builder.h"
#include "support/sound_layer.h"

#include <optional>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr u32 kTrainerClass = 65;
constexpr u32 kPlayerKind = 7;
constexpr u32 kTrainerKind = 16;

void Silent(const char *) { }

using Fighter = test::DemoFighter;

// {battler, command, the value the command carries that the check reads}
struct Sent {
    u32 battler;
    u32 command;
    u32 value;
    bool operator==(const Sent &) const = default;
};

void PrintTo(const Sent &s, std::ostream *out)
{
    *out << "{" << s.battler << ", " << s.command << ", " << s.value << "}";
}

// The value each logged command is checked by: the seed, the class, the
// throw, the party slot, HP, message ids, moves, species.
u32 CheckedValue(const BattleDisplayLogEntry &e)
{
    switch (e.command) {
    case 1: return BattleDisplay_ReadField(e, 4, 4);
    case 8:
    case 20:
    case 21:
    case 22:
    case 24:
    case 26:
    case 39:
    case 12: return BattleDisplay_ReadField(e, 2, 2);
    case 9: return BattleDisplay_ReadField(e, 1, 1);
    case 3: return BattleDisplay_ReadField(e, 12, 4);
    case 14: return e.value & 0xFF;
    default: return 0;
    }
}

class BattleDemoTest : public test::BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        BattleController_ResetStepTrace();
        BattleScript_SetLogSink(Silent);
        test::WriteBattleDemoData();
        // Music for the victory tunes to start on.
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

    void Trainer(const Fighter &player, const Fighter &trainer)
    {
        setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);
    }

    // The application to its end with the system tasks run each frame, as
    // the main loop runs them (the experience task is one).
    int Fight(int maxFrames = 600)
    {
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        int frames = 0;
        while (frames < maxFrames && Process_Run(process) == 0) {
            SysTask_RunList(SysTask_GetMainList());
            layer_->Frame();
            frames++;
        }
        Process_Free(process);
        return frames;
    }

    std::vector<Sent> Log() const
    {
        std::vector<Sent> sent;
        const BattleDisplayLog *log = BattleDisplay_GetLog();
        for (u32 i = 0; i < log->count; i++) {
            sent.push_back({ log->entries[i].battler, log->entries[i].command, CheckedValue(log->entries[i]) });
        }
        return sent;
    }

    std::vector<u8> Steps() const
    {
        const BattleStepTrace *trace = BattleController_GetStepTrace();
        return { trace->steps, trace->steps + trace->count };
    }

    u32 PartyHp(u32 side) const
    {
        return Creature_GetValue(Party_GetCreature(setup_->parties[side], 0), CREATURE_VALUE_HP, nullptr);
    }
};

// The opening, as sub-script 0 plays it, and the first turn's input.
const std::vector<Sent> kOpening {
    { 0, 1, 0x1234'5678 },                   // the opening flash with the start seed
    { 0, 8, 0 }, { 1, 8, kTrainerClass },    // the trainers by class
    { 0, 9, test::kDemoThrowMotion }, { 1, 9, test::kDemoThrowMotion },
    { 1, 3, 0 }, { 0, 3, 0 },                // the far side sent out first, slot 0
};
const std::vector<Sent> kTurnInput {
    { 1, 14, 0 }, { 1, 15, 0 }, { 1, 41, 0 }, // the AI battler first
    { 0, 14, 0 }, { 0, 15, 0 }, { 0, 41, 0 },
};

std::vector<Sent> Join(std::initializer_list<std::vector<Sent>> parts)
{
    std::vector<Sent> all;
    for (const std::vector<Sent> &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST_F(BattleDemoTest, TheTrainersCreatureFaintsAndTheBattleIsWon)
{
    Trainer({ kPlayerKind, 60, 100, 100 }, { kTrainerKind, 30, 100, 100 });

    EXPECT_LT(Fight(), 600);

    const std::vector<Sent> expected = Join({ kOpening,
        {
            { 0, 12, 60 }, { 1, 12, 30 },                         // gauges with their HP
            { 0, 21, test::kDemoOpeningMessage },
        },
        kTurnInput,
        {
            { 0, 66, 0 },
            { 0, 20, test::kDemoMove }, { 0, 22, test::kDemoMove }, // the attack message and animation
            { 1, 23, 0 },                                          // the blink
            { 1, 39, 0 }, { 1, 24, 0 },                            // the HP written back, the gauge
            { 1, 26, kTrainerKind },                               // the faint
            { 0, 21, test::kDemoFaintMessage },
            { 0, 21, test::kDemoWonMessage }, { 0, 28, 0 },        // the end script
        } });
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(setup_->result, 1u) << "won, back in the field's script";
    EXPECT_EQ(Sound_GetCurrentBgm(), BattleRules_GetVictoryMusic(kTrainerClass));
    EXPECT_EQ(Sound_GetCurrentBgm(), 1133u);
    EXPECT_EQ(PartyHp(0), 60u);
    const std::vector<u8> steps = Steps();
    const auto end = std::find(steps.begin(), steps.end(), 41);
    ASSERT_NE(end, steps.end());
    EXPECT_EQ(std::vector<u8>(end, end + 2), (std::vector<u8> { 41, 21 })) << "the end sub-script";
    EXPECT_EQ(std::vector<u8>(steps.end() - 2, steps.end()), (std::vector<u8> { 43, 44 }));
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 41), 1);
}

// Seeded, each hit takes 31-37 HP (power 80, level 50, 100 against 100);
// the trainer's creature survives the first and answers, the second ends it.
TEST_F(BattleDemoTest, TurnByTurnTheHpFallsUntilTheTrainersCreatureFaints)
{
    Trainer({ kPlayerKind, 60, 100, 100 }, { kTrainerKind, 50, 100, 100 });

    EXPECT_LT(Fight(), 600);

    const u32 move = test::kDemoMove;
    const std::vector<Sent> expected = Join({ kOpening,
        { { 0, 12, 60 }, { 1, 12, 50 }, { 0, 21, test::kDemoOpeningMessage } },
        kTurnInput,
        {
            { 0, 66, 0 }, { 0, 20, move }, { 0, 22, move }, { 1, 23, 0 }, { 1, 39, 16 }, { 1, 24, 16 }, // 34
            { 0, 66, 0 }, { 1, 20, move }, { 1, 22, move }, { 0, 23, 0 }, { 0, 39, 27 }, { 0, 24, 27 }, // 33
            { 0, 66, 0 }, // the turn's delayed effects
            // Turn 2: both asked at once.
            { 0, 14, 0 }, { 1, 14, 0 }, { 0, 15, 0 }, { 1, 15, 0 }, { 0, 41, 0 }, { 1, 41, 0 },
            { 0, 66, 0 }, { 0, 20, move }, { 0, 22, move }, { 1, 23, 0 }, { 1, 39, 0 }, { 1, 24, 0 },
            { 1, 26, kTrainerKind }, { 0, 21, test::kDemoFaintMessage },
            { 0, 21, test::kDemoWonMessage }, { 0, 28, 0 },
        } });
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(setup_->result, 1u);
    EXPECT_EQ(PartyHp(0), 27u) << "the HP command 39 wrote back is the setup's";
}

TEST_F(BattleDemoTest, ThePlayersCreatureFaintsAndTheBattleIsLost)
{
    // The player's creature hits first and barely; the answer knocks it out.
    Trainer({ kPlayerKind, 20, 10, 100 }, { kTrainerKind, 60, 200, 100 });

    EXPECT_LT(Fight(), 600);

    const std::vector<Sent> log = Log();
    const std::vector<Sent> tail {
        { 1, 20, test::kDemoMove }, { 1, 22, test::kDemoMove }, { 0, 23, 0 },
        { 0, 39, 0 }, { 0, 24, 0 }, { 0, 26, kPlayerKind },
        { 1, 21, test::kDemoFaintMessage },
        { 1, 21, test::kDemoLostMessage }, { 0, 28, 0 },
    };
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(std::vector<Sent>(log.end() - tail.size(), log.end()), tail);
    EXPECT_EQ(setup_->result, 2u);
    EXPECT_EQ(PartyHp(0), 0u) << "the HP command 39 wrote back";
    EXPECT_NE(Sound_GetCurrentBgm(), 1133u) << "no victory music";
}

TEST_F(BattleDemoTest, BothCreaturesFaintInOneMoveAndTheLostEndPlays)
{
    Trainer({ kPlayerKind, 30, 100, 100, 50, test::kDemoRecoilMove }, { kTrainerKind, 30, 100, 100 });

    EXPECT_LT(Fight(), 600);

    const std::vector<Sent> log = Log();
    const std::vector<Sent> tail {
        // The faints in speed order (index order until the turn-order rules).
        { 0, 26, kPlayerKind }, { 0, 21, test::kDemoFaintMessage },
        { 1, 26, kTrainerKind }, { 0, 21, test::kDemoFaintMessage },
        { 0, 21, test::kDemoLostMessage }, { 0, 28, 0 },
    };
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(std::vector<Sent>(log.end() - tail.size(), log.end()), tail);
    EXPECT_EQ(setup_->result, 3u);
    EXPECT_EQ(PartyHp(0), 0u);
}

TEST_F(BattleDemoTest, InAWildBattleBothFaintingGivesResult3AndTheLostEnd)
{
    NewSetup(BATTLE_TYPE_WILD);
    test::AddBattleDemoFighter(setup_, 0, { kPlayerKind, 30, 100, 100, 50, test::kDemoRecoilMove });
    test::AddBattleDemoFighter(setup_, 1, { kTrainerKind, 30, 100, 100 });

    EXPECT_LT(Fight(), 600);

    const std::vector<Sent> log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back(), (Sent { 0, 28, 0 }));
    EXPECT_EQ(log[log.size() - 2], (Sent { 0, 21, test::kDemoLostMessage }));
    EXPECT_EQ(setup_->result, 3u);

    // A wild battle won plays no victory music.
    BattleSetup_Free(setup_);
    BattleDisplay_ResetLog();
    NewSetup(BATTLE_TYPE_WILD);
    test::AddBattleDemoFighter(setup_, 0, { kPlayerKind, 60, 100, 100 });
    test::AddBattleDemoFighter(setup_, 1, { kTrainerKind, 30, 100, 100 });
    EXPECT_LT(Fight(), 600);
    EXPECT_EQ(setup_->result, 1u);
    EXPECT_EQ(Sound_GetCurrentBgm(), 0u);
}

} // namespace

namespace {

// The end of the turn and the entry checks in the demonstration: the
// location's rain (weather code 3) is announced once at the start (271,
// whose script sets the lasting weather A) and shows at each turn's end
// (104 with message 801); a creature of kind 351 with ability 59 takes the
// rain's form at the start and weather C's when a move sets it (262); the
// poisoned trainer's creature loses an eighth at each turn's end (23); the
// countdown a move set (value 66 at 2) shows twice, then takes all HP (102).
constexpr u32 kSetupMove = 35;
constexpr u32 kCountdownMessage = 1020;

test::BattleScriptBuilder Announce(u32 message)
{
    test::BattleScriptBuilder b;
    b.Op(test::kBtlPrintMessage, { message, 0 }).Op(test::kBtlWaitDisplay).Return();
    return b;
}

// Selector 21: the battler the sub-script is about.
test::BattleScriptBuilder &LoseHp(test::BattleScriptBuilder &b)
{
    return b.Op(test::kBtlApplyHpChange, { 21 })
        .Op(test::kBtlUpdateHealthGauge, { 21 })
        .Op(test::kBtlCheckFaint, { 21 })
        .Op(test::kBtlWaitDisplay);
}

std::map<u32, test::Bytes> TurnEndSubScripts()
{
    std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
    test::BattleScriptBuilder rain;
    rain.UpdateVar(10, 7, 0x2).Op(test::kBtlPrintMessage, { 271, 0 }).Op(test::kBtlWaitDisplay).Return();
    subs[271] = rain.Build();
    test::BattleScriptBuilder weather;
    weather.Op(test::kBtlPrintPreparedMessage).Op(test::kBtlWaitDisplay).Return();
    subs[104] = weather.Build();
    test::BattleScriptBuilder poison;
    subs[23] = LoseHp(poison).Return().Build();
    test::BattleScriptBuilder countdown;
    countdown.UpdateVar(7, 39, 0).CompareVars(1, 22, 39, "counting");
    LoseHp(countdown).Return().Label("counting");
    countdown.Op(test::kBtlPrintMessage, { kCountdownMessage, 0 }).Op(test::kBtlWaitDisplay).Return();
    subs[102] = countdown.Build();
    subs[262] = Announce(262).Build();
    return subs;
}

// The first use starts the foe's countdown, the second turns the weather
// to C.
test::Bytes SetupMoveScript()
{
    test::BattleScriptBuilder b;
    b.UpdateVar(7, 39, 0)
        .CompareVars(1, 9, 39, "later")
        .Op(test::kBtlUpdateBattlerValue, { 10, 4, 59, 1u << 5 })
        .Op(test::kBtlUpdateBattlerValue, { 7, 4, 66, 2 })
        .UpdateVar(7, 9, 1)
        .GoTo("done")
        .Label("later")
        .UpdateVar(7, 39, 1)
        .CompareVars(1, 9, 39, "done")
        .UpdateVar(7, 7, 0x20)
        .UpdateVar(7, 9, 2)
        .Label("done")
        .Op(test::kBtlPrintAttackMessage)
        .Op(test::kBtlWaitDisplay)
        .Return();
    return b.Build();
}

TEST_F(BattleDemoTest, TurnsEndWithTheWeatherThePoisonAndTheCountdownAndAFormFollowsTheWeather)
{
    Trainer({ 351, 300, 100, 100, 50, kSetupMove }, { kTrainerKind, 80, 100, 100 });
    setup_->weather = 3;
    const u32 ability = 59;
    Creature_SetValue(Party_GetCreature(setup_->parties[0], 0), CREATURE_VALUE_ABILITY, &ability);
    const u32 poisoned = 1u << 3;
    Creature_SetValue(Party_GetCreature(setup_->parties[1], 0), CREATURE_VALUE_STATUS, &poisoned);
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, TurnEndSubScripts());
    std::map<u32, test::Bytes> moves = test::BattleDemoMoveScripts();
    moves[kSetupMove] = SetupMoveScript();
    test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, moves);

    EXPECT_LT(Fight(), 900);

    std::vector<u32> messages;
    std::vector<u32> foeHp;
    for (const Sent &s : Log()) {
        if (s.command == 21) {
            messages.push_back(s.value);
        } else if (s.command == 39 && s.battler == 1) {
            foeHp.push_back(s.value);
        }
    }
    const std::vector<u32> expected {
        test::kDemoOpeningMessage, 271, 262,         // the start: the rain once, the rain's form
        801, kCountdownMessage,                      // turn 1's end
        262, 808, kCountdownMessage,                 // turn 2: weather C's form and message
        808, test::kDemoFaintMessage, test::kDemoWonMessage, // turn 3: the countdown ends it
    };
    EXPECT_EQ(messages, expected);
    // The countdown's two value changes are written back first.
    EXPECT_EQ(foeHp, (std::vector<u32> { 80, 80, 70, 60, 50, 0 })) << "an eighth of 80 each turn, then all";
    EXPECT_EQ(setup_->result, 1u);
}

} // namespace

namespace {

constexpr u32 kContactMove = 36;
constexpr u32 kDemoMoveAsSubScript = 300;

// The demonstration's hit as a sub-script, then the defender's answer to
// the contact: its sub-script (left in variable 43) is called; 31 shows
// the attacker paralysed.
void WriteContactBattleData()
{
    std::vector<test::Bytes> moves(470, test::MoveRecord({ .pp = 10 }));
    moves[0] = test::MoveRecord({});
    moves[test::kDemoMove] = test::MoveRecord({ .power = test::kDemoPower, .accuracy = 100, .pp = 10 });
    moves[kContactMove] = test::MoveRecord({ .power = test::kDemoPower, .accuracy = 100, .pp = 10, .flags = 1 });
    test::WriteGameArchive(9, moves);
    std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
    subs[kDemoMoveAsSubScript] = test::BattleDemoMoveScript(false);
    subs[31] = Announce(31).Build();
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, subs);
    std::map<u32, test::Bytes> scripts = test::BattleDemoMoveScripts();
    test::BattleScriptBuilder contact;
    // The defender's hit record takes the damage (variable 65 from 14), as
    // the controller's damage step records it.
    contact.Call(kDemoMoveAsSubScript)
        .Op(test::kBtlUpdateVarFromVar, { 7, 65, 14 })
        .Op(test::kBtlJumpIfNoContactAbilityEffect, { "none" })
        .Op(test::kBtlCallSubscriptFromVar, { 43 })
        .Label("none")
        .Return();
    scripts[kContactMove] = contact.Build();
    test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, scripts);
}

TEST_F(BattleDemoTest, ContactWithAbility9ParalysesTheAttackerOnlyOnItsRoll)
{
    WriteContactBattleData();
    u32 paralysed = 0;
    u32 seeds = 0;
    for (u32 seed = 1; seed <= 12; seed++, seeds++) {
        for (u32 ability : { 9u, 0u }) {
            BattleSetup_Free(setup_);
            Trainer({ kPlayerKind, 200, 100, 100, 50, kContactMove }, { kTrainerKind, 120, 100, 100 });
            setup_->randomSeed = seed;
            Creature_SetValue(Party_GetCreature(setup_->parties[1], 0), CREATURE_VALUE_ABILITY, &ability);
            BattleDisplay_ResetLog();
            ASSERT_LT(Fight(), 900);
            ASSERT_EQ(setup_->result, 1u);
            // Each message 31 follows a hit of the player's contact move.
            const std::vector<Sent> log = Log();
            for (size_t i = 0; i < log.size(); i++) {
                if (log[i].command != 21 || log[i].value != 31) {
                    continue;
                }
                EXPECT_EQ(ability, 9u) << "seed " << seed;
                const auto hit = std::find(log.rbegin() + static_cast<long>(log.size() - i), log.rend(),
                    Sent { 0, 20, kContactMove });
                EXPECT_NE(hit, log.rend()) << "seed " << seed;
                paralysed++;
            }
        }
    }
    EXPECT_GT(paralysed, 0u) << "three in ten over " << seeds << " battles";
}

} // namespace
