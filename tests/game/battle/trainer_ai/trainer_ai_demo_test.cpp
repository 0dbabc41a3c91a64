// The trainer AI in whole battles: the demonstration's trainer battle from
// the setup through the battle application, the trainer's creature
// choosing its action and move through the AI with a program of the
// test's own, checked in the display stand-in's log.
#include "../battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/trainer_ai/trainer_ai_program.h"
#include "game/data/storage/party.h"
#include "game/system/input/input.h"
#include "support/battle_demo_data.h"
#include "support/battle_script_builder.h"
#include "support/game_data_builder.h"
#include "support/trainer_ai_program_builder.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

using namespace test;

constexpr u32 kTrainerClass = 65;
constexpr u32 kPlayerKind = 7;
constexpr u32 kTrainerKind = 16;
constexpr u32 kSecondMove = 35;
constexpr u32 kPlayerMove = 36;
constexpr u32 kItemMessage = 40;

void Silent(const char *) { }

struct Sent {
    u32 battler;
    u32 command;
    u32 value;
    bool operator==(const Sent &) const = default;
};

class TrainerAIDemoTest : public test::BattleFixture {
protected:
    std::vector<u32> program_;

    void SetUp() override
    {
        BattleFixture::SetUp();
        BattleScript_SetLogSink(Silent);
        test::WriteCreatureKindArchives({ .growthRate = 1 });
        WriteScripts({});
        WriteMoves({});
    }
    void TearDown() override
    {
        TrainerAI_SetProgramForTests(nullptr, 0);
        BattleScript_SetLogSink(nullptr);
        BattleFixture::TearDown();
    }

    // The demonstration's scripts; kSecondMove hits as kDemoMove does and
    // sub-script 289 (item 23 used) prints its message.
    void WriteScripts(const std::map<u32, Bytes> &extra)
    {
        std::map<u32, Bytes> subs = BattleDemoSubScripts();
        subs[289] = BattleScriptBuilder().Op(kBtlPrintMessage, { kItemMessage, 0 }).Op(kBtlWaitDisplay).Return().Build();
        for (const auto &[n, bytes] : extra) {
            subs[n] = bytes;
        }
        WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, StandardSubScripts(subs));
        std::map<u32, Bytes> moves = BattleDemoMoveScripts();
        moves[kSecondMove] = BattleDemoMoveScript(false);
        moves[kPlayerMove] = BattleDemoMoveScript(false);
        WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, moves);
        WriteBattleScripts(BATTLE_SCRIPT_EFFECT_ARCHIVE, {});
    }
    // The moves: the trainer's kDemoMove and kSecondMove weak, the player's
    // strong, every one physical of type 0 unless given.
    void WriteMoves(const std::map<u32, MoveFields> &moves)
    {
        std::vector<Bytes> records(470, MoveRecord({ .pp = 10 }));
        records[0] = MoveRecord({});
        for (u32 move : { kDemoMove, kSecondMove }) {
            records[move] = MoveRecord({ .power = 10, .type = 0, .accuracy = 100, .pp = 10 });
        }
        records[kPlayerMove] = MoveRecord({ .power = 150, .type = 0, .accuracy = 100, .pp = 10 });
        for (const auto &[move, fields] : moves) {
            records[move] = MoveRecord(fields);
        }
        WriteGameArchive(9, records);
    }

    void Program(const TrainerAIProgramBuilder &b)
    {
        program_ = b.Build();
        TrainerAI_SetProgramForTests(program_.data(), static_cast<u32>(program_.size()));
    }

    void Trainer(const DemoFighter &player, const DemoFighter &trainer, u32 aiFlags, u32 seed = 0x1234'5678)
    {
        if (setup_ != nullptr) {
            BattleSetup_Free(setup_);
            test::ResetDisplayLog();
        }
        setup_ = NewBattleDemoSetup(player, trainer, kTrainerClass);
        setup_->randomSeed = seed;
        setup_->trainers[1].data.aiFlags = aiFlags;
    }
    void SecondMove(u32 side, u32 slot, u32 move)
    {
        CreatureRecord *creature = Party_GetCreature(setup_->parties[side], slot);
        const u32 pp = 10;
        Creature_SetValue(creature, CREATURE_VALUE_MOVE_1 + 1, &move);
        Creature_SetValue(creature, CREATURE_VALUE_PP_1 + 1, &pp);
    }

    int Fight(int maxFrames = 900)
    {
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        int frames = 0;
        while (frames < maxFrames && Process_Run(process) == 0) {
            SysTask_RunList(SysTask_GetMainList());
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
            const test::DisplayCommandEntry &e = log->entries[i];
            const u32 value = e.command == 20 || e.command == 21 ? test::ReadField(e, 2, 2) : 0;
            sent.push_back({ e.battler, e.command, value });
        }
        return sent;
    }
    // The moves the battler's attack messages name, in order.
    std::vector<u32> MovesUsed(u32 battler) const
    {
        std::vector<u32> moves;
        for (const Sent &s : Log()) {
            if (s.battler == battler && s.command == 20) {
                moves.push_back(s.value);
            }
        }
        return moves;
    }
    u32 Count(const Sent &wanted) const
    {
        const std::vector<Sent> log = Log();
        return static_cast<u32>(std::count(log.begin(), log.end(), wanted));
    }
};

// The trainer's creature is faster and weak; the player's knocks it out
// after the first turn's hit.
DemoFighter Weak()
{
    DemoFighter f { kTrainerKind, 30, 10, 100 };
    f.speed = 30;
    return f;
}
DemoFighter Strong()
{
    DemoFighter f { kPlayerKind, 200, 200, 100 };
    f.move = kPlayerMove;
    return f;
}

TEST_F(TrainerAIDemoTest, WithFlagsZeroTheTrainersSlotIsUniformAmongItsUsableMoves)
{
    WriteMoves({ { kDemoMove, { .power = 2, .accuracy = 100, .pp = 10 } },
        { kSecondMove, { .power = 2, .accuracy = 100, .pp = 10 } } });
    std::map<u32, u32> first;
    // Seeds far apart: near ones give the generator's low bits alike.
    for (u32 k = 1; k <= 24; k++) {
        const u32 seed = k * 2'654'435'761u;
        Trainer(Strong(), Weak(), 0, seed);
        SecondMove(1, 0, kSecondMove);
        EXPECT_LT(Fight(), 900) << seed;
        const std::vector<u32> used = MovesUsed(1);
        ASSERT_FALSE(used.empty()) << seed;
        first[used[0]]++;
        // The same seed chooses the same way again.
        const std::vector<u32> again = [&] {
            Trainer(Strong(), Weak(), 0, seed);
            SecondMove(1, 0, kSecondMove);
            Fight();
            return MovesUsed(1);
        }();
        EXPECT_EQ(again, used) << seed;
    }
    EXPECT_EQ(first[kDemoMove] + first[kSecondMove], 24u);
    EXPECT_GE(first[kDemoMove], 6u);
    EXPECT_GE(first[kSecondMove], 6u);
}

TEST_F(TrainerAIDemoTest, ARoutineThatLowersAMoveKeepsTheTrainerFromIt)
{
    // Routine 0: the second move loses 10, so the first always wins.
    Program(TrainerAIProgramBuilder().Routine(0, "r").Label("r").Op(kAiIfMoveNotEqual, { kSecondMove, "end" })
                .Score(-10).Label("end").Return());
    for (u32 k = 1; k <= 8; k++) {
        const u32 seed = k * 2'654'435'761u;
        Trainer(Strong(), Weak(), 1, seed);
        SecondMove(1, 0, kSecondMove);
        EXPECT_LT(Fight(), 900);
        const std::vector<u32> used = MovesUsed(1);
        ASSERT_FALSE(used.empty());
        EXPECT_EQ(used[0], kDemoMove) << seed;
    }
}

TEST_F(TrainerAIDemoTest, ARoutineLoweringMovesOfEffectiveness0NeverPicksTheMoveThePlayerIsImmuneTo)
{
    // Every kind is of type 4, which type 13 does not touch; type 0 hits it.
    SpeciesFields ground;
    ground.types = { 4, 4 };
    ground.growthRate = 1;
    WriteCreatureKindArchives(ground);
    WriteMoves({ { kSecondMove, { .power = 10, .type = 13, .accuracy = 100, .pp = 10 } } });
    Program(TrainerAIProgramBuilder().Routine(0, "r").Label("r").Op(kAiIfEffectivenessEqual, { 0, "useless" }).Return()
                .Label("useless").Score(-10).Return());
    std::map<u32, u32> first;
    for (u32 k = 1; k <= 12; k++) {
        Trainer(Strong(), Weak(), 1, k * 2'654'435'761u);
        SecondMove(1, 0, kSecondMove);
        EXPECT_LT(Fight(), 900);
        const std::vector<u32> used = MovesUsed(1);
        ASSERT_FALSE(used.empty());
        first[used[0]]++;
    }
    EXPECT_EQ(first[kDemoMove], 12u);
    EXPECT_EQ(first[kSecondMove], 0u);
}

// Every kind is of type 4: type 13 does not touch it, type 11 is super
// effective. The trainer's creature knows only type-13 moves; its second
// reserve splashes.
TEST_F(TrainerAIDemoTest, ATrainerWhoseMovesAllFailSwitchesToTheReserveWithASuperEffectiveMove)
{
    constexpr u32 kUseless = 37, kUseless2 = 38, kSplash = 39, kSwitching = 6;
    SpeciesFields ground;
    ground.types = { 4, 4 };
    ground.growthRate = 1;
    WriteCreatureKindArchives(ground);
    WriteMoves({ { kUseless, { .power = 10, .type = 13, .accuracy = 100, .pp = 10 } },
        { kUseless2, { .power = 10, .type = 13, .accuracy = 100, .pp = 10 } },
        { kSplash, { .power = 10, .type = 11, .accuracy = 100, .pp = 10 } } });
    // The party action's sub-script: the chosen reserve comes in.
    WriteScripts({ { 9, BattleScriptBuilder().Op(kBtlSwitchInBattler, { kSwitching }).Op(kBtlSendOutCreature, { kSwitching })
                              .Op(kBtlWaitDisplay).Return().Build() } });
    std::map<u32, Bytes> moves = BattleDemoMoveScripts();
    for (u32 move : { kPlayerMove, kSecondMove, kUseless, kUseless2, kSplash }) {
        moves[move] = BattleDemoMoveScript(false);
    }
    WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, moves);
    // The player's creature hits weakly and falls to one splash; the
    // trainer's first creature outlasts the turns it fights, and each
    // turn's choice switches with two chances of 2 in 3.
    DemoFighter player { kPlayerKind, 10, 200, 100 };
    player.move = kSecondMove;
    DemoFighter first { kTrainerKind, 100, 10, 100 };
    first.move = kUseless;
    Trainer(player, first, 0);
    SecondMove(1, 0, kUseless2);
    DemoFighter other { 17, 100, 200, 100 };
    other.move = kUseless;
    AddBattleDemoFighter(setup_, 1, other);
    other.species = 18;
    other.move = kSplash;
    other.speed = 30;
    AddBattleDemoFighter(setup_, 1, other);
    EXPECT_LT(Fight(), 1800);
    const std::vector<Sent> log = Log();
    const auto party = std::find(log.begin(), log.end(), Sent { 1, 18, 0 });
    ASSERT_NE(party, log.end()) << "the trainer's party request";
    // The send-out of sub-script 9 names the reserve of slot 2.
    const test::DisplayCommandLog *raw = test::DisplayLog();
    bool sentOut = false;
    for (u32 i = static_cast<u32>(party - log.begin()); i < raw->count; i++) {
        const test::DisplayCommandEntry &e = raw->entries[i];
        sentOut = sentOut || (e.battler == 1 && (e.command == 3 || e.command == 4) && test::ReadField(e, 2, 2) == 18);
    }
    EXPECT_TRUE(sentOut) << "kind 18 came in";
    // The splash that follows knocks the player's creature out.
    EXPECT_EQ(MovesUsed(1).back(), kSplash);
    EXPECT_EQ(setup_->result, 2u) << "lost";
}

TEST_F(TrainerAIDemoTest, ATrainerHoldingItem23UsesItBelowAQuarterOfItsHp)
{
    // 24 of 100 HP: the trainer's first action is its item (sub-script
    // 289, its message shown for the trainer's battler); the item is gone
    // afterwards.
    DemoFighter trainer = Weak();
    trainer.hp = 100;
    Trainer(Strong(), trainer, 0);
    setup_->trainers[1].data.items[0] = 23;
    const u32 hp = 24;
    Creature_SetValue(Party_GetCreature(setup_->parties[1], 0), CREATURE_VALUE_HP, &hp);
    EXPECT_LT(Fight(), 900);
    const std::vector<Sent> log = Log();
    const auto item = std::find(log.begin(), log.end(), Sent { 1, 21, kItemMessage });
    ASSERT_NE(item, log.end()) << "sub-script 289 ran";
    EXPECT_EQ(Count({ 1, 21, kItemMessage }), 1u) << "used once";
    EXPECT_EQ(Count({ 1, 17, 0 }), 1u) << "the AI's bag request";
    // The item came before any move of the turn.
    const auto firstMove = std::find_if(log.begin(), log.end(), [](const Sent &s) { return s.command == 20; });
    EXPECT_LT(item - log.begin(), firstMove - log.begin());
    EXPECT_EQ(setup_->result, 1u);

    // At a quarter it fights.
    Trainer(Strong(), trainer, 0);
    setup_->trainers[1].data.items[0] = 23;
    const u32 quarter = 25;
    Creature_SetValue(Party_GetCreature(setup_->parties[1], 0), CREATURE_VALUE_HP, &quarter);
    Fight();
    EXPECT_EQ(Count({ 1, 21, kItemMessage }), 0u);
}

} // namespace
