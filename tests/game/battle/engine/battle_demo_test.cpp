// The engine's demonstration: trainer battles of one creature a side from
// the battle setup through the battle application, fought to the end on
// the demonstration scripts, checked as the display stand-in's log of
// display commands (with the values they carry) and the result.
#include "../battle_fixture.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/turn_controller.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature_moves.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "support/battle_demo_data.h"
#include "support/input_registers.h"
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
        // Growth by the level cubed, so that a gain levels up only when
        // it reaches the next level's amount.
        test::WriteCreatureKindArchives({ .growthRate = 1 });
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
            // The player presses A every other frame: the level-up's
            // statistics window waits for it.
            test::HoldButtons(frames % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            Input_Update();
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
            { 0, 25, 0 },                                          // the experience gauge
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
            { 0, 66, 0 }, { 0, 20, move }, { 0, 22, move }, { 1, 23, 0 }, { 1, 39, 19 }, { 1, 24, 19 }, // 31
            { 0, 66, 0 }, { 1, 20, move }, { 1, 22, move }, { 0, 23, 0 }, { 0, 39, 26 }, { 0, 24, 26 }, // 34
            // Turn 2: both asked at once.
            { 0, 14, 0 }, { 1, 14, 0 }, { 0, 15, 0 }, { 1, 15, 0 }, { 0, 41, 0 }, { 1, 41, 0 },
            { 0, 66, 0 }, { 0, 20, move }, { 0, 22, move }, { 1, 23, 0 }, { 1, 39, 0 }, { 1, 24, 0 },
            { 1, 26, kTrainerKind }, { 0, 21, test::kDemoFaintMessage },
            { 0, 25, 0 }, // the experience gauge
            { 0, 21, test::kDemoWonMessage }, { 0, 28, 0 },
        } });
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(setup_->result, 1u);
    EXPECT_EQ(PartyHp(0), 26u) << "the HP command 39 wrote back is the setup's";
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

    // A wild battle won: the faint plays no victory music, the experience
    // task plays the wild one.
    BattleSetup_Free(setup_);
    BattleDisplay_ResetLog();
    NewSetup(BATTLE_TYPE_WILD);
    test::AddBattleDemoFighter(setup_, 0, { kPlayerKind, 60, 100, 100 });
    test::AddBattleDemoFighter(setup_, 1, { kTrainerKind, 30, 100, 100 });
    EXPECT_LT(Fight(), 600);
    EXPECT_EQ(setup_->result, 1u);
    EXPECT_EQ(Sound_GetCurrentBgm(), 1127u);
}

} // namespace

namespace {

class BattleDemoWildTest : public BattleDemoTest {
protected:
    void Wild(const Fighter &player, const Fighter &wild)
    {
        NewSetup(BATTLE_TYPE_WILD);
        test::AddBattleDemoFighter(setup_, 0, player);
        test::AddBattleDemoFighter(setup_, 1, wild);
    }
    CreatureRecord *PartyCreature() { return Party_GetCreature(setup_->parties[0], 0); }
    u32 Value(u32 id) { return Creature_GetValue(PartyCreature(), id, nullptr); }
};

// The wild creature's defeat: experience enough for a level whose move
// would be a fifth; the prompt is answered yes and the move in slot 2 is
// forgotten.
TEST_F(BattleDemoWildTest, TheWinnerLevelsUpAndForgetsAMoveForTheNewOne)
{
    test::WriteCreatureKindArchives({ .expYield = 255, .growthRate = 1 }, { { kPlayerKind, { { 11, 50 } } } });
    test::WriteBattleDemoData();
    // No kind evolves: the battle's end looks for evolutions of the slot that grew.
    test::WriteGameArchive(34, std::vector<test::Bytes>(test::kCreatureDataSpecies, test::Bytes(44, 0)));
    Wild({ kPlayerKind, 60, 100, 100, 10 }, { kTrainerKind, 30, 100, 100, 10 });
    CreatureRecord *creature = PartyCreature();
    for (u32 slot = 1; slot < 4; slot++) {
        Creature_ReplaceMoveInSlot(creature, 20 + slot, slot);
    }
    BattleDisplay_QueuePromptReply(1);
    BattleDisplay_QueuePromptReply(3);

    EXPECT_LT(Fight(1500), 1500);

    std::vector<u32> after;
    bool faint = false;
    for (const Sent &s : Log()) {
        faint = faint || (s.battler == 1 && s.command == 26);
        if (faint && s.battler == 0) {
            after.push_back(s.command);
        }
    }
    // Gauge, the level's animation and effect, the refreshed gauge, the
    // learn prompt and the forget choice.
    const std::vector<u32> expected { 21, 25, 22, 36, 38, 19, 43 };
    ASSERT_GE(after.size(), expected.size());
    EXPECT_EQ(std::vector<u32>(after.begin(), after.begin() + expected.size()), expected);
    EXPECT_EQ(Value(CREATURE_VALUE_LEVEL), 11u);
    EXPECT_EQ(Value(CREATURE_VALUE_MOVE_1 + 2), 50u);
    EXPECT_EQ(Value(CREATURE_VALUE_PP_UPS_1 + 2), 0u);
    EXPECT_EQ(Value(CREATURE_VALUE_PP_1 + 2), 10u);
    EXPECT_EQ(Value(CREATURE_VALUE_MOVE_1 + 1), 21u);
    EXPECT_EQ(Sound_GetCurrentBgm(), 1127u) << "the wild battle's victory music";
}

} // namespace
