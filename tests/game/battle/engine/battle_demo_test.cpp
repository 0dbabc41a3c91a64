// The engine's demonstration: trainer battles of one creature a side from
// the battle setup through the battle application, fought to the end on
// the demonstration scripts, checked as the display stand-in's log of
// display commands (with the values they carry) and the result.
#include "../battle_fixture.h"
#include "demo_battle_fixture.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_tasks.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/turn_controller.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/records/battle_recording.h"
#include "game/data/storage/party.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "support/battle_demo_data.h"
#include "support/battle_script_builder.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/sound_layer.h"

#include <optional>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// The first seed whose escape rolls (of 256) fail the first threshold, 30,
// and pass the second, 60, with the foe's move (its slot drawn by the wild
// rule) drawing in between.
constexpr u32 kEscapeSeed = 10;
constexpr u32 kTrainerClass = 65;
constexpr u32 kPlayerKind = 7;
constexpr u32 kTrainerKind = 16;

void Silent(const char *) { }

using Fighter = test::DemoFighter;

// The fighter made faster than the default, so that it acts first.
Fighter Fast(Fighter f)
{
    f.speed = 20;
    return f;
}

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
u32 CheckedValue(const test::DisplayCommandEntry &e)
{
    switch (e.command) {
    case 1: return test::ReadField(e, 4, 4);
    case 8:
    case 20:
    case 21:
    case 22:
    case 26:
    case 39:
    case 12: return test::ReadField(e, 2, 2);
    // The HP the gauge drains to: its HP before the hit and the change.
    case 24: return test::GaugeTarget(e);
    case 9: return test::ReadField(e, 1, 1);
    case 3: return test::ReadField(e, 12, 4);
    case 14: return e.value & 0xFF;
    case 37: return test::ReadField(e, 6, 2);
    case 54: return e.value;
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
        const test::DisplayCommandLog *log = test::DisplayLog();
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
    Trainer(Fast({ kPlayerKind, 60, 100, 100 }), { kTrainerKind, 30, 100, 100 });

    EXPECT_LT(Fight(), 600);

    const std::vector<Sent> expected = Join({ kOpening,
        {
            { 0, 12, 60 }, { 1, 12, 30 },                         // gauges with their HP
            { 0, 21, test::kDemoOpeningMessage },
        },
        kTurnInput,
        {
            { 0, 66, 0 },
            { 0, 39, 60 }, { 0, 39, 60 },                          // the can-act and PP checks write it back
            { 0, 20, test::kDemoMove }, { 0, 22, test::kDemoMove }, // the attack message and animation
            { 1, 23, 0 },                                          // the blink
            { 1, 24, 0 }, { 1, 39, 0 },                            // the gauge, the HP written back
            { 1, 26, kTrainerKind },                               // the faint
            { 1, 13, 0 },                                          // its gauge leaves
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

// Seeded, each hit takes 46-55 HP (power 80, level 50, 100 against 100,
// the same-type bonus); the trainer's creature survives the first and
// answers, the second ends it. The can-act and PP checks write the
// attacker back (command 39) before its move.
TEST_F(BattleDemoTest, TurnByTurnTheHpFallsUntilTheTrainersCreatureFaints)
{
    Trainer(Fast({ kPlayerKind, 90, 100, 100 }), { kTrainerKind, 80, 100, 100 });

    EXPECT_LT(Fight(), 600);

    const u32 move = test::kDemoMove;
    const std::vector<Sent> expected = Join({ kOpening,
        { { 0, 12, 90 }, { 1, 12, 80 }, { 0, 21, test::kDemoOpeningMessage } },
        kTurnInput,
        {
            { 0, 66, 0 }, { 0, 39, 90 }, { 0, 39, 90 }, { 0, 20, move }, { 0, 22, move }, { 1, 23, 0 },
            { 1, 24, 32 }, { 1, 39, 32 }, // 48
            { 0, 66, 0 }, { 1, 39, 32 }, { 1, 39, 32 }, { 1, 20, move }, { 1, 22, move }, { 0, 23, 0 },
            { 0, 24, 42 }, { 0, 39, 42 }, // 48
            { 0, 66, 0 },                 // the delayed effects' step clears the message window
            // Turn 2: both asked at once.
            { 0, 14, 0 }, { 1, 14, 0 }, { 0, 15, 0 }, { 1, 15, 0 }, { 0, 41, 0 }, { 1, 41, 0 },
            { 0, 66, 0 }, { 0, 39, 42 }, { 0, 39, 42 }, { 0, 20, move }, { 0, 22, move }, { 1, 23, 0 },
            { 1, 24, 0 }, { 1, 39, 0 }, { 1, 26, kTrainerKind }, { 1, 13, 0 }, { 0, 21, test::kDemoFaintMessage },
            { 0, 25, 0 }, // the experience gauge
            { 0, 21, test::kDemoWonMessage }, { 0, 28, 0 },
        } });
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(setup_->result, 1u);
    EXPECT_EQ(PartyHp(0), 42u) << "the HP command 39 wrote back is the setup's";
}

TEST_F(BattleDemoTest, ThePlayersCreatureFaintsAndTheBattleIsLost)
{
    // The player's creature hits first and barely; the answer knocks it out.
    Trainer(Fast({ kPlayerKind, 20, 10, 100 }), { kTrainerKind, 60, 200, 100 });

    EXPECT_LT(Fight(), 600);

    const std::vector<Sent> log = Log();
    const std::vector<Sent> tail {
        { 1, 20, test::kDemoMove }, { 1, 22, test::kDemoMove }, { 0, 23, 0 },
        { 0, 24, 0 }, { 0, 39, 0 }, { 0, 26, kPlayerKind }, { 0, 13, 0 },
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
    Trainer(Fast({ kPlayerKind, 30, 100, 100, 50, test::kDemoRecoilMove }), { kTrainerKind, 30, 100, 100 });

    EXPECT_LT(Fight(), 600);

    const std::vector<Sent> log = Log();
    const std::vector<Sent> tail {
        // The faints in speed order: the faster player's creature first.
        { 0, 26, kPlayerKind }, { 0, 13, 0 }, { 0, 21, test::kDemoFaintMessage },
        { 1, 26, kTrainerKind }, { 1, 13, 0 }, { 0, 21, test::kDemoFaintMessage },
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
    test::GiveBattleDemoBadges(setup_);
    test::AddBattleDemoFighter(setup_, 0, Fast({ kPlayerKind, 30, 100, 100, 50, test::kDemoRecoilMove }));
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
    test::ResetDisplayLog();
    NewSetup(BATTLE_TYPE_WILD);
    test::GiveBattleDemoBadges(setup_);
    test::AddBattleDemoFighter(setup_, 0, Fast({ kPlayerKind, 60, 100, 100 }));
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

// Two balls of item 4 from the bag: the first wobbles three times by the
// seeded formula and the creature breaks free (866); the second catches
// it (867) with the catch's music, the new entry shown, the nickname
// refused; the creature joins the party and the battle ends with result
// 4. The messages are read from the battle's message buffer frame by frame
// (a bank whose entry n is the text "n"); the first seed that gives this
// course is taken.
TEST_F(BattleDemoWildTest, ABallBreaksFreeAfterThreeShakesAndTheNextCatches)
{
    constexpr u32 kBall = 4;
    constexpr u32 kBallPage = 2;
    constexpr u32 kBagCommand = 2;
    constexpr u32 kNewEntryState = 12;
    test::WriteCreatureKindArchives({ .catchRate = 120, .growthRate = 1 });
    std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
    subs[11] = test::BattleScriptBuilder()
                   .Op(test::kBtlStartCaptureSequence, { 0 })
                   .Op(test::kBtlWaitForEngineTask)
                   .Return()
                   .Build();
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
    std::vector<test::Codes> entries;
    for (u32 id = 0; id < 1200; id++) {
        entries.push_back(test::GameText(std::to_string(id)));
    }
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { 368, test::BuildMessageBank(entries, 0x1234) },
            { MESSAGE_BANK_SPECIES_NAMES,
                test::BuildMessageBank(std::vector<test::Codes>(test::kCreatureDataSpecies, test::GameText("Name")), 0x4321) } });
    const u16 zero = test::GameChars("0")[0];
    u32 members = 0;
    for (u32 i = 0; i < ITEM_COUNT; i++) {
        members = std::max(members, ItemTable_GetValue(i, ITEM_TABLE_DATA_MEMBER) + 1);
    }
    test::WriteGameArchive(BATTLE_ITEM_ARCHIVE, std::vector<test::Bytes>(members, test::ItemRecord({})));

    bool found = false;
    for (u32 seed = 1; seed < 400 && !found; seed++) {
        if (setup_ != nullptr) {
            BattleSetup_Free(setup_);
        }
        Wild({ kPlayerKind, 200, 10, 100, 10 }, { kTrainerKind, 30, 10, 100, 10 });
        setup_->randomSeed = seed;
        Bag_TryAddItem(setup_->bag, kBall, 2, HEAP_ID_APPLICATION);
        test::ResetDisplayLog();
        for (u32 reply : { kBagCommand, kBall | (kBallPage << 16), kBagCommand, kBall | (kBallPage << 16) }) {
            BattleDisplay_QueueReply(reply);
        }
        BattleDisplay_QueuePromptReply(255); // no nickname
        std::vector<u32> printed;
        bool newEntry = false;
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        for (int frames = 0; frames < 1500 && Process_Run(process) == 0; frames++) {
            test::HoldButtons(frames % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            Input_Update();
            SysTask_RunList(SysTask_GetMainList());
            layer_->Frame();
            auto *system = static_cast<BattleSystem *>(Process_GetData(process));
            if (process->subState != BATTLE_APP_RUN || system == nullptr || system->msgBuffer == nullptr) {
                continue;
            }
            newEntry = newEntry || (system->ctx != nullptr && BattleTask_GetCaptureState(system->ctx) == kNewEntryState);
            const u16 *chars = String_GetChars(system->msgBuffer);
            u32 id = 0;
            for (u32 i = 0; i < String_GetLength(system->msgBuffer); i++) {
                id = id * 10 + (chars[i] - zero);
            }
            if (String_GetLength(system->msgBuffer) != 0 && (printed.empty() || printed.back() != id)) {
                printed.push_back(id);
            }
        }
        const u32 bgm = Sound_GetCurrentBgm();
        Process_Free(process);
        const auto free = std::find(printed.begin(), printed.end(), 866u);
        if (setup_->result != 4 || free == printed.end() || std::find(printed.begin(), free, 867u) != free) {
            continue;
        }
        found = true;
        EXPECT_NE(std::find(free, printed.end(), 867u), printed.end()) << "caught by the second";
        EXPECT_EQ(bgm, 1127u) << "the catch's music";
        EXPECT_TRUE(newEntry) << "a first catch shows the new entry";
        ASSERT_EQ(Party_GetCount(setup_->parties[0]), 2u);
        EXPECT_EQ(Creature_GetValue(Party_GetCreature(setup_->parties[0], 1), CREATURE_VALUE_SPECIES, nullptr), kTrainerKind);
        EXPECT_EQ(setup_->caughtSlot, 1u);
        EXPECT_EQ(Bag_GetItemQuantity(setup_->bag, kBall, HEAP_ID_APPLICATION), 0u) << "both balls used up";
    }
    EXPECT_TRUE(found) << "some seed gives three shakes, then a catch";
}

// A move of accuracy 95 misses on a roll of 95-99: the move's own script
// has run, the target checks set the miss and sub-script 7 tells it (its
// message here); the defender is not struck. The first seed whose roll
// misses is taken.
TEST_F(BattleDemoTest, AMoveOfAccuracy95MissesThroughSubScript7)
{
    constexpr u32 kShakyMove = 35;
    constexpr u32 kMissMessage = 40;
    std::vector<test::Bytes> moves(470, test::MoveRecord({ .pp = 10 }));
    moves[test::kDemoMove] = test::MoveRecord({ .moveClass = 0, .power = test::kDemoPower, .accuracy = 100, .pp = 10 });
    moves[kShakyMove] = test::MoveRecord({ .moveClass = 0, .power = test::kDemoPower, .accuracy = 95, .pp = 10 });
    test::WriteGameArchive(9, moves);
    std::map<u32, test::Bytes> scripts = test::BattleDemoMoveScripts();
    scripts[kShakyMove] = test::BattleDemoMoveScript(false);
    test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, scripts);
    std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
    subs[7] = test::BattleScriptBuilder()
                  .Op(test::kBtlPrintMessage, { kMissMessage, 0 })
                  .Op(test::kBtlWaitDisplay)
                  .Return()
                  .Build();
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));

    const Sent missed { 0, 21, kMissMessage };
    bool found = false;
    for (u32 seed = 1; seed < 200 && !found; seed++) {
        BattleSetup_Free(setup_);
        Trainer({ kPlayerKind, 90, 100, 100, 50, kShakyMove }, { kTrainerKind, 200, 100, 100 });
        setup_->randomSeed = seed;
        test::ResetDisplayLog();
        Fight(300);
        const std::vector<Sent> log = Log();
        const auto miss = std::find(log.begin(), log.end(), missed);
        if (miss == log.end()) {
            continue;
        }
        found = true;
        // The attack the miss belongs to: the last one before it (an
        // earlier turn's may have hit).
        const auto before = std::find(std::make_reverse_iterator(miss), log.rend(), Sent { 0, 20, kShakyMove });
        ASSERT_NE(before, log.rend()) << "the move's script ran first";
        const auto attack = std::prev(before.base());
        EXPECT_EQ(std::find(attack, miss, Sent { 1, 23, 0 }), miss) << "no blink of the defender";
    }
    EXPECT_TRUE(found) << "some seed's roll lands on 95-99";
}

// A slot without PP is refused with message 823 through display command
// 37, and the player's battler is asked for its move again.
TEST_F(BattleDemoTest, ASlotWithoutPpIsRefusedWithMessage823)
{
    Trainer({ kPlayerKind, 90, 100, 100 }, { kTrainerKind, 30, 100, 100 });
    CreatureRecord *creature = Party_GetCreature(setup_->parties[0], 0);
    const u32 move = test::kDemoMove;
    const u32 noPp = 0;
    Creature_SetValue(creature, CREATURE_VALUE_MOVE_1 + 1, &move);
    Creature_SetValue(creature, CREATURE_VALUE_PP_1 + 1, &noPp);
    for (u32 reply : { 1u, 2u, 1u }) {
        BattleDisplay_QueueReply(reply);
    }

    EXPECT_LT(Fight(), 600);

    const test::DisplayCommandLog *log = test::DisplayLog();
    std::vector<std::pair<u32, u32>> requests;
    for (u32 i = 0; i < log->count; i++) {
        const test::DisplayCommandEntry &e = log->entries[i];
        if (e.battler == 0 && (e.command == 15 || e.command == 37)) {
            requests.emplace_back(e.command, e.command == 37 ? test::ReadField(e, 6, 2) : 0);
        }
    }
    const std::vector<std::pair<u32, u32>> expected { { 15, 0 }, { 37, 823 }, { 15, 0 } };
    EXPECT_EQ(requests, expected);
    EXPECT_EQ(setup_->result, 1u) << "slot 1 fought on";
}

// The rules of the turn order, items and escapes in the same flow.
class BattleDemoRulesTest : public BattleDemoTest {
protected:
    static constexpr u32 kQuickMove = 35;
    static constexpr u32 kTypeBoostItem = 90;
    static constexpr u32 kActFirstItem = 91;
    static constexpr u32 kEscapedMessage = 40;
    static constexpr u32 kNoEscapeMessage = 41;
    static constexpr u8 kRunSteps[] = { 16, 21 };

    void SetUp() override
    {
        BattleDemoTest::SetUp();
        // A priority-1 copy of the demonstration move.
        std::vector<test::Bytes> moves(470, test::MoveRecord({ .pp = 10 }));
        moves[0] = test::MoveRecord({});
        for (u32 move : { test::kDemoMove, test::kDemoRecoilMove, kQuickMove }) {
            moves[move] = test::MoveRecord({ .power = test::kDemoPower, .accuracy = 100, .pp = 10,
                .priority = static_cast<s8>(move == kQuickMove ? 1 : 0) });
        }
        test::WriteGameArchive(BATTLE_MOVE_ARCHIVE, moves);
        std::map<u32, test::Bytes> moveScripts = test::BattleDemoMoveScripts();
        moveScripts[kQuickMove] = test::BattleDemoMoveScript(false);
        test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, moveScripts);
        // The escape's sub-scripts: 3 got away, 8 did not.
        std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
        subs[3] = test::BattleScriptBuilder()
                      .Op(test::kBtlPrintMessage, { kEscapedMessage, 0 })
                      .Op(test::kBtlWaitDisplay)
                      .Return()
                      .Build();
        subs[8] = test::BattleScriptBuilder()
                      .Op(test::kBtlPrintMessage, { kNoEscapeMessage, 0 })
                      .Op(test::kBtlWaitDisplay)
                      .Return()
                      .Build();
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
        // Item 90 raises type 0 by 20 %; item 91 lets its holder act first
        // one turn in five.
        std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
        items[kTypeBoostItem] =
            test::ItemRecord({ { ITEM_PARAM_HOLD_EFFECT, 86 }, { ITEM_PARAM_HOLD_EFFECT_POWER, 20 } });
        items[kActFirstItem] =
            test::ItemRecord({ { ITEM_PARAM_HOLD_EFFECT, 52 }, { ITEM_PARAM_HOLD_EFFECT_POWER, 20 } });
        test::WriteGameArchive(BATTLE_ITEM_ARCHIVE, items);
    }

    void Wild(const Fighter &player, const Fighter &wild, u32 seed)
    {
        setup_ = BattleSetup_New(HEAP_ID_APPLICATION, BATTLE_TYPE_WILD);
        setup_->randomSeed = seed;
        test::GiveBattleDemoBadges(setup_);
        test::AddBattleDemoFighter(setup_, 0, player);
        test::AddBattleDemoFighter(setup_, 1, wild);
    }

    // The battler of the first attack message (command 20).
    u32 FirstAttacker() const
    {
        for (const Sent &sent : Log()) {
            if (sent.command == 20) {
                return sent.battler;
            }
        }
        return BATTLE_NO_BATTLER;
    }
    // HP written back by the first command 39 for the battler.
    u32 HpAfterFirstHit(u32 battler) const
    {
        for (const Sent &sent : Log()) {
            if (sent.command == 39 && sent.battler == battler) {
                return sent.value;
            }
        }
        return 0;
    }
    u32 Count(const Sent &wanted) const
    {
        const std::vector<Sent> log = Log();
        return static_cast<u32>(std::count(log.begin(), log.end(), wanted));
    }
};

TEST_F(BattleDemoRulesTest, TheFasterCreatureActsFirstUnlessAPriorityMoveComesBefore)
{
    Trainer({ kPlayerKind, 60, 100, 100 }, Fast({ kTrainerKind, 60, 100, 100 }));
    EXPECT_LT(Fight(), 600);
    EXPECT_EQ(FirstAttacker(), 1u) << "the trainer's faster creature";
    BattleSetup_Free(setup_);
    setup_ = nullptr;
    test::ResetDisplayLog();

    Trainer({ kPlayerKind, 60, 100, 100, 50, kQuickMove }, Fast({ kTrainerKind, 60, 100, 100 }));
    EXPECT_LT(Fight(), 600);
    EXPECT_EQ(FirstAttacker(), 0u) << "a priority-1 move beats the faster creature";
}

TEST_F(BattleDemoRulesTest, ATypeBoostingItemRaisesTheDamage)
{
    Trainer(Fast({ kPlayerKind, 60, 100, 100 }), { kTrainerKind, 200, 100, 100 });
    EXPECT_LT(Fight(), 2000);
    const u32 plain = 200 - HpAfterFirstHit(1);
    BattleSetup_Free(setup_);
    setup_ = nullptr;
    test::ResetDisplayLog();

    Fighter holder = Fast({ kPlayerKind, 60, 100, 100 });
    holder.item = kTypeBoostItem;
    Trainer(holder, { kTrainerKind, 200, 100, 100 });
    EXPECT_LT(Fight(), 2000);
    const u32 boosted = 200 - HpAfterFirstHit(1);
    EXPECT_GT(plain, 0u);
    EXPECT_GT(boosted, plain) << "hold effect 86 of power 20 on a type-0 move";
}

TEST_F(BattleDemoRulesTest, TheFirstEscapeFailsByTheRollAndTheSecondGetsAway)
{
    // Speeds 30 against 128: thresholds 30, then 60.
    Fighter player { kPlayerKind, 200, 10, 200 };
    player.speed = 30;
    Fighter wild { kTrainerKind, 60, 10, 200 };
    wild.speed = 128;
    Wild(player, wild, kEscapeSeed);
    for (u32 turn = 0; turn < 2; turn++) {
        BattleDisplay_QueueReply(4);
    }
    EXPECT_LT(Fight(), 600);
    EXPECT_EQ(Count({ 0, 54, 98u << 8 }), 1u) << "one failed attempt counted as record 98";
    EXPECT_EQ(Count({ 0, 21, kNoEscapeMessage }), 1u) << "sub-script 8";
    EXPECT_EQ(Count({ 0, 21, kEscapedMessage }), 1u) << "sub-script 3";
    const std::vector<u8> steps = Steps();
    const auto run = std::find_end(steps.begin(), steps.end(), std::begin(kRunSteps), std::end(kRunSteps));
    ASSERT_NE(run, steps.end());
    EXPECT_EQ(std::vector<u8>(steps.end() - 2, steps.end()), (std::vector<u8> { 43, 44 }))
        << "the escape's return step ends the battle";
    EXPECT_EQ(std::count(run, steps.end(), 41), 0) << "no end script";
    // The turns' choices in the recording: escape (4) and its 1, twice.
    for (u32 n = 0; n < 4; n++) {
        EXPECT_EQ(BattleRecording_GetInput(0, n), n % 2 == 0 ? 4 : 1) << n;
    }
    EXPECT_EQ(BattleRecording_GetInput(1, 0), 1) << "the wild creature's fight";
    EXPECT_EQ(BattleRecording_GetInput(1, 1), 1) << "with its first slot";
}

TEST_F(BattleDemoRulesTest, AFoeWithAbility23RefusesTheRunWithMessage39)
{
    Fighter wild { kTrainerKind, 10, 10, 100 };
    wild.ability = 23;
    Wild(Fast({ kPlayerKind, 60, 200, 100 }), wild, 0x1234'5678);
    BattleDisplay_QueueReply(4);
    EXPECT_LT(Fight(), 600);
    EXPECT_EQ(Count({ 0, 37, 39 }), 1u) << "the refusal through display command 37";
    EXPECT_EQ(Count({ 0, 54, 98u << 8 }), 0u) << "no attempt was made";
    EXPECT_EQ(setup_->result, 1u) << "the fight that followed was won";
}

TEST_F(BattleDemoRulesTest, HoldEffect52LetsTheSlowerHolderActFirstNowAndThen)
{
    // Over seeded battles the slower creature strikes first only with the
    // item, and then only on some draws (a random word that is a multiple
    // of 5).
    u32 firstWithItem = 0;
    u32 firstWithout = 0;
    const u32 seeds = 25;
    for (u32 seed = 1; seed <= seeds; seed++) {
        for (const u32 item : { 0u, kActFirstItem }) {
            Fighter holder { kPlayerKind, 60, 100, 100 };
            holder.item = item;
            Trainer(holder, Fast({ kTrainerKind, 60, 100, 100 }));
            setup_->randomSeed = seed * 0x9E37'79B9u;
            EXPECT_LT(Fight(), 600);
            (item != 0 ? firstWithItem : firstWithout) += FirstAttacker() == 0 ? 1 : 0;
            BattleSetup_Free(setup_);
            setup_ = nullptr;
            test::ResetDisplayLog();
        }
    }
    EXPECT_EQ(firstWithout, 0u);
    EXPECT_GT(firstWithItem, 0u);
    EXPECT_LT(firstWithItem, seeds);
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
    return b.Op(test::kBtlUpdateHealthGauge, { 21 })
        .Op(test::kBtlApplyHpChange, { 21 })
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
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(TurnEndSubScripts()));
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
    // The countdown's two value changes are written back first; the foe's
    // can-act and PP checks write it back before each of its moves.
    EXPECT_EQ(foeHp, (std::vector<u32> { 80, 80, 80, 80, 70, 70, 70, 60, 60, 60, 50, 0 }))
        << "an eighth of 80 each turn, then all";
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
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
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
            // Faster, so that it strikes first: equal speeds draw the order.
            Trainer(Fast({ kPlayerKind, 200, 100, 100, 50, kContactMove }), { kTrainerKind, 120, 100, 100 });
            setup_->randomSeed = seed;
            Creature_SetValue(Party_GetCreature(setup_->parties[1], 0), CREATURE_VALUE_ABILITY, &ability);
            test::ResetDisplayLog();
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
