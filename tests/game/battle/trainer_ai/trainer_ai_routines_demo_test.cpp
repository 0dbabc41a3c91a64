// The trainer AI program the game carries in whole battles: the
// demonstration's trainer battle from the setup through the battle
// application, seeded, with the trainer's AI flags 0x7 (routines 0, 1 and
// 2), as a double battle (routine 7 added) and as a roaming creature's
// battle (routine 29 alone). Each choice is read from the display
// stand-in's log: the answer to the move request (slot + 1, 5 to flee) and
// to the target request (battler + 1), and the attack messages.
#include "../battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/trainer_ai/trainer_ai_program.h"
#include "game/data/storage/party.h"
#include "support/battle_demo_data.h"
#include "support/battle_script_builder.h"
#include "support/display_log.h"
#include "support/game_data_builder.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

using namespace test;

constexpr u32 kTrainerClass = 65;
constexpr u32 kPlayerKind = 7;
constexpr u32 kTrainerKind = 16;
constexpr u32 kAiFlags = 0x7;

// Moves: kDemoMove is the trainer's weak physical move of type 0.
constexpr u32 kImmuneMove = 35; // type 13, which type 4 is immune to
constexpr u32 kKnockOutMove = 36;
constexpr u32 kStatMove = 37; // effect 10: the user's attack up
constexpr u32 kFireMove = 38; // type 10
constexpr u32 kPlayerMove = 39; // strong: the trainer's creature falls to it
constexpr u32 kUntyingMove = 40; // drops the user's ability (script below)
constexpr u32 kBindingMove = 41; // that, and binds the target for 3 turns
constexpr u32 kGroundType = 4;
constexpr u32 kFireAbsorbing = 18;
constexpr u32 kNoEscapeAbility = 23;

// Battle script values and selectors.
constexpr u32 kSet = 7;
constexpr u32 kOr = 10;
constexpr u32 kSelectAttacker = 1;
constexpr u32 kSelectDefender = 2;
constexpr u32 kAbilityValue = 26;
constexpr u32 kSecondStatusValue = 53;
constexpr u32 kBoundTwoTurns = 0x4000;

constexpr u32 kMoveRequest = 15;
constexpr u32 kTargetRequest = 16;
constexpr u32 kAttackMessage = 20;
constexpr u32 kFleeAnswer = 5;

void Silent(const char *) { }

// The seeds each demonstration is fought with: far apart, since near ones
// give the generator's low bits alike.
std::vector<u32> Seeds(u32 count)
{
    std::vector<u32> seeds;
    for (u32 k = 1; k <= count; k++) {
        seeds.push_back(k * 2'654'435'761u);
    }
    return seeds;
}

class TrainerAIRoutinesDemoTest : public test::BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        BattleScript_SetLogSink(Silent);
        // The program the game carries, not a test's.
        TrainerAI_SetProgramForTests(nullptr, 0);
        Kinds(0);
        WriteScripts();
        WriteMoves();
    }
    void TearDown() override
    {
        BattleScript_SetLogSink(nullptr);
        BattleFixture::TearDown();
    }

    // Every kind of the given type (0: the data's default).
    void Kinds(u32 type)
    {
        SpeciesFields fields;
        fields.growthRate = 1;
        if (type != 0) {
            fields.types = { static_cast<u8>(type), static_cast<u8>(type) };
        }
        WriteCreatureKindArchives(fields);
        WriteMoves();
    }

    // The demonstration's scripts: every move here hits as kDemoMove does;
    // the untying and binding moves first change the battlers.
    void WriteScripts()
    {
        WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, StandardSubScripts(BattleDemoSubScripts()));
        std::map<u32, Bytes> moves = BattleDemoMoveScripts();
        for (u32 move : { kImmuneMove, kKnockOutMove, kStatMove, kFireMove, kPlayerMove }) {
            moves[move] = BattleDemoMoveScript(false);
        }
        const Bytes hit = BattleDemoMoveScript(false);
        BattleScriptBuilder untie;
        untie.Op(kBtlUpdateBattlerValue, { kSet, kSelectAttacker, kAbilityValue, 0 });
        BattleScriptBuilder bind = untie;
        bind.Op(kBtlUpdateBattlerValue, { kOr, kSelectDefender, kSecondStatusValue, kBoundTwoTurns });
        for (auto [move, script] : { std::pair { kUntyingMove, untie }, std::pair { kBindingMove, bind } }) {
            Bytes bytes = script.Build();
            bytes.insert(bytes.end(), hit.begin(), hit.end());
            moves[move] = bytes;
        }
        WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, moves);
        WriteBattleScripts(BATTLE_SCRIPT_EFFECT_ARCHIVE, {});
    }

    void WriteMoves()
    {
        std::vector<Bytes> records(470, MoveRecord({ .pp = 10 }));
        records[0] = MoveRecord({});
        records[kDemoMove] = MoveRecord({ .power = 10, .type = 0, .accuracy = 100, .pp = 10 });
        records[kImmuneMove] = MoveRecord({ .power = 10, .type = 13, .accuracy = 100, .pp = 10 });
        records[kKnockOutMove] = MoveRecord({ .power = 150, .type = 0, .accuracy = 100, .pp = 10 });
        records[kStatMove] = MoveRecord({ .effect = 10, .moveClass = 2, .type = 0, .accuracy = 100, .pp = 10,
            .range = 0x10 });
        records[kFireMove] = MoveRecord({ .power = 10, .type = 10, .accuracy = 100, .pp = 10 });
        records[kPlayerMove] = MoveRecord({ .power = 150, .type = 0, .accuracy = 100, .pp = 10 });
        records[kUntyingMove] = MoveRecord({ .power = 5, .type = 0, .accuracy = 100, .pp = 10 });
        records[kBindingMove] = MoveRecord({ .power = 5, .type = 0, .accuracy = 100, .pp = 10 });
        WriteGameArchive(9, records);
    }

    void Trainer(const DemoFighter &player, const DemoFighter &trainer, u32 aiFlags, u32 seed)
    {
        NewSetupOf(BATTLE_TYPE_TRAINER, seed);
        setup_->trainers[1].data.trainerClass = static_cast<u8>(kTrainerClass);
        setup_->trainers[1].data.aiFlags = aiFlags;
        AddBattleDemoFighter(setup_, 0, player);
        AddBattleDemoFighter(setup_, 1, trainer);
    }
    void NewSetupOf(u32 type, u32 seed)
    {
        if (setup_ != nullptr) {
            BattleSetup_Free(setup_);
        }
        test::ResetDisplayLog();
        setup_ = BattleSetup_New(HEAP_ID_APPLICATION, type);
        setup_->randomSeed = seed;
        GiveBattleDemoBadges(setup_);
    }
    void Learn(u32 side, u32 slot, u32 moveSlot, u32 move)
    {
        CreatureRecord *creature = Party_GetCreature(setup_->parties[side], slot);
        const u32 pp = 10;
        Creature_SetValue(creature, CREATURE_VALUE_MOVE_1 + moveSlot, &move);
        Creature_SetValue(creature, CREATURE_VALUE_PP_1 + moveSlot, &pp);
    }
    void SetHp(u32 side, u32 slot, u32 hp)
    {
        Creature_SetValue(Party_GetCreature(setup_->parties[side], slot), CREATURE_VALUE_HP, &hp);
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

    // The answers the battler was given for a request, in order.
    std::vector<u32> Answers(u32 battler, u32 request) const
    {
        std::vector<u32> answers;
        const test::DisplayCommandLog *log = test::DisplayLog();
        for (u32 i = 0; i < log->count; i++) {
            if (log->entries[i].battler == battler && log->entries[i].command == request) {
                answers.push_back(log->entries[i].answer);
            }
        }
        return answers;
    }
    // The moves the battler's attack messages name, in order.
    std::vector<u32> MovesUsed(u32 battler) const
    {
        std::vector<u32> moves;
        const test::DisplayCommandLog *log = test::DisplayLog();
        for (u32 i = 0; i < log->count; i++) {
            const test::DisplayCommandEntry &e = log->entries[i];
            if (e.battler == battler && e.command == kAttackMessage) {
                moves.push_back(test::ReadField(e, 2, 2));
            }
        }
        return moves;
    }
    // The slot the trainer's first move request was answered with, -1
    // when none was asked.
    int FirstSlot(u32 battler) const
    {
        const std::vector<u32> answers = Answers(battler, kMoveRequest);
        return answers.empty() ? -1 : static_cast<int>(answers[0]) - 1;
    }
};

// The player's creature: slow, strong and hard to knock out; the
// trainer's: faster, so that its one choice is shown before it falls.
DemoFighter Player()
{
    DemoFighter f { kPlayerKind, 200, 200, 100 };
    f.move = kPlayerMove;
    return f;
}
DemoFighter TrainerCreature()
{
    DemoFighter f { kTrainerKind, 100, 100, 100 };
    f.speed = 30;
    return f;
}

TEST_F(TrainerAIRoutinesDemoTest, TheTrainerNeverPicksTheMoveThePlayersCreatureIsImmuneTo)
{
    Kinds(kGroundType);
    u32 immuneWithoutRoutines = 0;
    for (u32 seed : Seeds(12)) {
        Trainer(Player(), TrainerCreature(), kAiFlags, seed);
        Learn(1, 0, 1, kImmuneMove);
        EXPECT_LT(Fight(), 900) << seed;
        EXPECT_EQ(FirstSlot(1), 0) << seed << ": the log shows slot 0 chosen";
        const std::vector<u32> used = MovesUsed(1);
        ASSERT_FALSE(used.empty()) << seed;
        EXPECT_EQ(std::count(used.begin(), used.end(), kImmuneMove), 0) << seed;

        // Without the routines the two moves are alike to the trainer.
        Trainer(Player(), TrainerCreature(), 0, seed);
        Learn(1, 0, 1, kImmuneMove);
        Fight();
        immuneWithoutRoutines += FirstSlot(1) == 1 ? 1 : 0;
    }
    EXPECT_GT(immuneWithoutRoutines, 0u);
}

TEST_F(TrainerAIRoutinesDemoTest, TheTrainerTakesAMoveThatKnocksOut)
{
    // 60 HP: the weak move takes a few, the strong one all of them.
    DemoFighter player = Player();
    player.hp = 60;
    player.defense = 100;
    u32 weakWithoutRoutines = 0;
    for (u32 seed : Seeds(12)) {
        Trainer(player, TrainerCreature(), kAiFlags, seed);
        Learn(1, 0, 1, kKnockOutMove);
        EXPECT_LT(Fight(), 900) << seed;
        EXPECT_EQ(FirstSlot(1), 1) << seed;
        const std::vector<u32> used = MovesUsed(1);
        ASSERT_FALSE(used.empty()) << seed;
        EXPECT_EQ(used[0], kKnockOutMove) << seed;
        EXPECT_EQ(setup_->result, 2u) << seed << ": the player's creature fell";

        Trainer(player, TrainerCreature(), 0, seed);
        Learn(1, 0, 1, kKnockOutMove);
        Fight();
        weakWithoutRoutines += FirstSlot(1) == 0 ? 1 : 0;
    }
    EXPECT_GT(weakWithoutRoutines, 0u);
}

TEST_F(TrainerAIRoutinesDemoTest, TheTrainerRatesAStatMoveByItsHp)
{
    // At full HP the attack raise may gain 2 over the hit; below 40 % it
    // loses 2 and is never chosen.
    std::map<u32, u32> chosen; // HP -> times the stat move came first
    for (u32 hp : { 100u, 30u }) {
        for (u32 seed : Seeds(12)) {
            DemoFighter trainer = TrainerCreature();
            trainer.move = kStatMove;
            Trainer(Player(), trainer, kAiFlags, seed);
            Learn(1, 0, 1, kDemoMove);
            SetHp(1, 0, hp);
            EXPECT_LT(Fight(), 900) << seed;
            const int slot = FirstSlot(1);
            ASSERT_GE(slot, 0) << seed;
            chosen[hp] += slot == 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(chosen[30], 0u);
    EXPECT_GE(chosen[100], 6u);
}

class TrainerAIRoutinesDoubleDemoTest : public TrainerAIRoutinesDemoTest {
protected:
    // Two creatures a side: the trainer's, faster, choose before each
    // turn's hits; they fall to two of the player's strong hits, while
    // their own weak hits hardly hurt. The trainer's second holds
    // `ability`, its first knows `move`.
    void Double(u32 seed, u32 move, u32 ability)
    {
        NewSetupOf(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE, seed);
        setup_->trainers[1].data.trainerClass = static_cast<u8>(kTrainerClass);
        setup_->trainers[1].data.aiFlags = kAiFlags;
        AddBattleDemoFighter(setup_, 0, { kPlayerKind, 300, 200, 100, 50, kPlayerMove, 5 });
        AddBattleDemoFighter(setup_, 0, { kPlayerKind + 1, 300, 200, 100, 50, kPlayerMove, 6 });
        AddBattleDemoFighter(setup_, 1, { kTrainerKind, 250, 10, 100, 50, move, 20 });
        DemoFighter second { kTrainerKind + 1, 250, 10, 100, 50, kDemoMove, 21 };
        second.ability = ability;
        AddBattleDemoFighter(setup_, 1, second);
    }
};

TEST_F(TrainerAIRoutinesDoubleDemoTest, TheTrainerNeverAimsADamagingMoveAtItsPartner)
{
    for (u32 seed : Seeds(4)) {
        Double(seed, kDemoMove, 0);
        EXPECT_LT(Fight(3000), 3000) << seed;
        for (u32 battler : { 1u, 3u }) {
            const std::vector<u32> targets = Answers(battler, kTargetRequest);
            ASSERT_FALSE(targets.empty()) << seed;
            for (u32 target : targets) {
                EXPECT_TRUE(target == 1 || target == 3) << seed << ": battler " << battler << " aimed at "
                                                        << target - 1;
            }
        }
    }
}

TEST_F(TrainerAIRoutinesDoubleDemoTest, TheTrainerAimsAtItsPartnerWhenThePartnerAbsorbsTheMovesType)
{
    // Battler 3 takes in fire: battler 1's fire move goes to it on the
    // first turn; battler 3's own hit, which battler 1 does not absorb,
    // never goes to battler 1.
    for (u32 seed : Seeds(4)) {
        Double(seed, kFireMove, kFireAbsorbing);
        EXPECT_LT(Fight(3000), 3000) << seed;
        const std::vector<u32> first = Answers(1, kTargetRequest);
        ASSERT_FALSE(first.empty()) << seed;
        EXPECT_EQ(first[0], 4u) << seed << ": battler 3";
        for (u32 target : Answers(3, kTargetRequest)) {
            EXPECT_NE(target, 2u) << seed;
        }
    }
}

class TrainerAIRoutinesRoamerDemoTest : public TrainerAIRoutinesDemoTest {
protected:
    // A roaming creature's battle: the roamer knows a weak hit and is hard
    // to knock out, as is the player's creature.
    void Roamer(u32 seed, u32 playerAbility, u32 playerMove)
    {
        NewSetupOf(BATTLE_TYPE_ROAMER, seed);
        DemoFighter player { kPlayerKind, 300, 10, 100, 50, playerMove, 30 };
        player.ability = playerAbility;
        AddBattleDemoFighter(setup_, 0, player);
        AddBattleDemoFighter(setup_, 1, { kTrainerKind, 300, 10, 100, 50, kDemoMove, 5 });
    }
};

TEST_F(TrainerAIRoutinesRoamerDemoTest, TheRoamerFleesUnlessThePlayersCreatureHasAbility23)
{
    for (u32 seed : Seeds(4)) {
        Roamer(seed, 0, kDemoMove);
        EXPECT_LT(Fight(), 900) << seed << ": the battle ends";
        const std::vector<u32> asked = Answers(1, kMoveRequest);
        ASSERT_EQ(asked.size(), 1u) << seed;
        EXPECT_EQ(asked[0], kFleeAnswer) << seed;
        EXPECT_TRUE(MovesUsed(1).empty()) << seed;

        Roamer(seed, kNoEscapeAbility, kDemoMove);
        Fight(20000);
        const std::vector<u32> stayed = Answers(1, kMoveRequest);
        ASSERT_GE(stayed.size(), 2u) << seed;
        for (u32 answer : stayed) {
            EXPECT_EQ(answer, 1u) << seed << ": it fights";
        }
        EXPECT_FALSE(MovesUsed(1).empty()) << seed;
    }
}

TEST_F(TrainerAIRoutinesRoamerDemoTest, ABoundRoamerDoesNotFlee)
{
    // The player's creature holds ability 23 on the first turn; its move
    // drops the ability, and the binding move binds the roamer as well.
    // On the second turn only the bound roamer stays.
    for (u32 seed : Seeds(4)) {
        Roamer(seed, kNoEscapeAbility, kBindingMove);
        Fight(20000);
        const std::vector<u32> bound = Answers(1, kMoveRequest);
        ASSERT_GE(bound.size(), 2u) << seed;
        EXPECT_EQ(bound[0], 1u) << seed;
        EXPECT_EQ(bound[1], 1u) << seed << ": bound, it fights on";

        Roamer(seed, kNoEscapeAbility, kUntyingMove);
        EXPECT_LT(Fight(), 900) << seed;
        const std::vector<u32> free = Answers(1, kMoveRequest);
        ASSERT_EQ(free.size(), 2u) << seed;
        EXPECT_EQ(free[0], 1u) << seed;
        EXPECT_EQ(free[1], kFleeAnswer) << seed;
    }
}

} // namespace
