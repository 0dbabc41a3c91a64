// Stat changes and transformation in a whole battle: moves whose scripts
// leave a stat-change request, taken by the controller's effect step into
// sub-script 12, where command 51 changes the stage or is stopped, and
// the prepared message reaches the display; protection chains on their
// seeded rolls; a move that copies the foe.
#include "demo_battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/creature/box_creature.h"
#include "game/data/storage/party.h"
#include "game/system/memory/sys_task.h"
#include "support/battle_demo_data.h"
#include "support/battle_script_builder.h"
#include "support/game_data_builder.h"
#include "support/sound_layer.h"

#include <optional>
#include <vector>

namespace {

using test::BattleScriptBuilder;

constexpr u32 kRaiseOwnAttack = 40;
constexpr u32 kLowerFoesAttack = 41;
constexpr u32 kTransform = 42;
constexpr u32 kGuardOwnSide = 43;
constexpr u32 kProtect = 182;
constexpr u32 kTryProtect = 100;
constexpr u32 kProtectFailedMessage = 33;
constexpr u32 kEffectProtect = 111;
constexpr u8 kBlockedByProtection = 1u << 1;
constexpr u32 kVarAttackersSide = 11;
constexpr u32 kOr = 10;
constexpr u32 kStatGuard = 1u << 6;
constexpr u32 kTransformIntoTarget = 103;
constexpr u32 kTrainerClass = 65;
constexpr u32 kSet = 7;
constexpr u32 kVarEffectRequest = 2;
constexpr u32 kVarOutcome = 33;
constexpr u32 kOnAttacker = 1u << 30;
constexpr u32 kOnDefender = 1u << 31;
constexpr u32 kChangeStatStage = 51;
constexpr u32 kPrintPreparedMessage = 20;
constexpr u32 kStatSubScript = 12;

class StatCommandsBattleTest : public test::DemoBattleFixture {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();

        // Sub-script 12 prints what command 51 prepared; once a change is
        // stopped the battle ends won.
        std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
        subs[kStatSubScript] = BattleScriptBuilder()
                                   .Op(kChangeStatStage, { "stopped", "stopped", "stopped" })
                                   .Op(kPrintPreparedMessage)
                                   .Op(test::kBtlWaitDisplay)
                                   .Return()
                                   .Label("stopped")
                                   .Op(kPrintPreparedMessage)
                                   .Op(test::kBtlWaitDisplay)
                                   .UpdateVar(kSet, kVarOutcome, 1)
                                   .Return()
                                   .Build();
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
        std::map<u32, test::Bytes> moves = test::BattleDemoMoveScripts();
        moves[kRaiseOwnAttack] = StatMove(15 | kOnAttacker);
        moves[kLowerFoesAttack] = StatMove(22 | kOnDefender);
        // The stat guard's bit put up by the script itself.
        moves[kGuardOwnSide] = BattleScriptBuilder()
                                   .Op(test::kBtlPrintAttackMessage)
                                   .UpdateVar(kOr, kVarAttackersSide, kStatGuard)
                                   .Return()
                                   .Build();
        moves[kProtect] = BattleScriptBuilder()
                              .Op(test::kBtlPrintAttackMessage)
                              .Op(kTryProtect, { "failed" })
                              .Op(kPrintPreparedMessage)
                              .Op(test::kBtlWaitDisplay)
                              .Return()
                              .Label("failed")
                              .Op(test::kBtlPrintMessage, { kProtectFailedMessage, 0 })
                              .Op(test::kBtlWaitDisplay)
                              .Return()
                              .Build();
        moves[kTransform] =
            BattleScriptBuilder().Op(test::kBtlPrintAttackMessage).Op(kTransformIntoTarget).Return().Build();
        test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, moves);
        // The demonstration's moves; its strike is one that protection stops.
        std::vector<test::Bytes> records(470, test::MoveRecord({ .accuracy = 100, .pp = 10 }));
        records[0] = test::MoveRecord({});
        records[test::kDemoMove] = test::MoveRecord(
            { .power = test::kDemoPower, .accuracy = 100, .pp = 10, .flags = kBlockedByProtection });
        records[kProtect] = test::MoveRecord({ .effect = kEffectProtect, .accuracy = 100, .pp = 10 });
        test::WriteGameArchive(BATTLE_MOVE_ARCHIVE, records);
    }
    static test::Bytes StatMove(u32 request)
    {
        return BattleScriptBuilder()
            .Op(test::kBtlPrintAttackMessage)
            .Op(test::kBtlWaitDisplay)
            .UpdateVar(kSet, kVarEffectRequest, request)
            .Return()
            .Build();
    }

    int Fight(int maxFrames = 600) { return RunBattleApp(maxFrames, false); }

    // {battler, message id} of every message the display was sent.
    static std::vector<std::pair<u32, u32>> Messages()
    {
        std::vector<std::pair<u32, u32>> messages;
        const test::DisplayCommandLog *log = test::DisplayLog();
        for (u32 i = 0; i < log->count; i++) {
            const test::DisplayCommandEntry &e = log->entries[i];
            if (e.command == 21) {
                messages.emplace_back(e.battler, test::ReadField(e, 2, 2));
            }
        }
        return messages;
    }
};

TEST_F(StatCommandsBattleTest, ARiseWithMessage750ThenADropStoppedByAbility29With669)
{
    test::DemoFighter player { .species = 7, .hp = 60, .attack = 100, .defense = 100, .move = kRaiseOwnAttack,
        .speed = 20, .ability = 29 };
    test::DemoFighter trainer { .species = 16, .hp = 60, .attack = 100, .defense = 100, .move = kLowerFoesAttack };
    setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);

    EXPECT_LT(Fight(), 600);

    const std::vector<std::pair<u32, u32>> expected {
        { 0, test::kDemoOpeningMessage },
        { 0, 750 }, // the player's attack rises
        { 1, 669 }, // ability 29 keeps the trainer's drop away
        { 1, test::kDemoWonMessage }, // the end script runs for the last attacker
    };
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(setup_->result, 1u);
}

TEST_F(StatCommandsBattleTest, ADropStoppedByTheStatGuardWith273)
{
    test::DemoFighter player { .species = 7, .hp = 60, .attack = 100, .defense = 100, .move = kGuardOwnSide,
        .speed = 20 };
    test::DemoFighter trainer { .species = 16, .hp = 60, .attack = 100, .defense = 100, .move = kLowerFoesAttack };
    setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);

    EXPECT_LT(Fight(), 600);

    const std::vector<std::pair<u32, u32>> expected {
        { 0, test::kDemoOpeningMessage },
        { 1, 273 }, // the guard of the player's side keeps the drop away
        { 1, test::kDemoWonMessage },
    };
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(setup_->result, 1u);
}

// The trainer protects itself every turn and the player's strike (a move
// protection stops) knocks it out once it lands. A first protection
// always holds; the seeds decide the chained ones.
TEST_F(StatCommandsBattleTest, ProtectionHoldsThenFailsOnTheSeededChance)
{
    test::DemoFighter player { .species = 7, .hp = 60, .attack = 100, .defense = 100 };
    test::DemoFighter trainer { .species = 16, .hp = 40, .attack = 100, .defense = 100, .move = kProtect,
        .speed = 20 };
    struct Case {
        u32 seed;
        u32 holds; // protections that hold before one fails
    };
    for (const Case &k : { Case { 21, 1 }, Case { 6, 2 }, Case { 1, 3 } }) {
        SCOPED_TRACE(testing::Message() << "seed " << k.seed);
        setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);
        setup_->randomSeed = k.seed;
        test::ResetDisplayLog();

        EXPECT_LT(Fight(), 600);

        std::vector<std::pair<u32, u32>> expected { { 0, test::kDemoOpeningMessage } };
        expected.insert(expected.end(), k.holds, { 1, 282 });
        expected.insert(expected.end(),
            { { 1, kProtectFailedMessage }, { 0, test::kDemoFaintMessage }, { 0, test::kDemoWonMessage } });
        EXPECT_EQ(Messages(), expected);
        EXPECT_EQ(setup_->result, 1u);
        BattleSetup_Free(setup_);
        setup_ = nullptr;
    }
}

// The player's creature copies the foe: on the next turn it strikes with
// the foe's move from at most 5 PP, and its own party record keeps its
// own move when the battle writes it back.
TEST_F(StatCommandsBattleTest, TransformationCopiesTheFoesMoveWithPpAtMostFive)
{
    // With the foe's stats the copy hits as hard as the foe (46-55 HP) and
    // is as fast: either may strike first on the second turn.
    test::DemoFighter player { .species = 7, .hp = 200, .attack = 10, .defense = 100, .move = kTransform,
        .speed = 20 };
    test::DemoFighter trainer { .species = 16, .hp = 40, .attack = 100, .defense = 100 };
    setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);

    EXPECT_LT(Fight(), 600);
    EXPECT_EQ(setup_->result, 1u) << "the copied move knocks the foe out";

    // The write-backs of the player's battler: its own move, then the copy.
    std::vector<std::pair<u32, u32>> movesAndPp;
    const test::DisplayCommandLog *log = test::DisplayLog();
    for (u32 i = 0; i < log->count; i++) {
        const test::DisplayCommandEntry &e = log->entries[i];
        if (e.command == 39 && e.battler == 0) {
            movesAndPp.emplace_back(test::ReadField(e, 14, 2), test::ReadField(e, 22, 1));
        }
    }
    ASSERT_FALSE(movesAndPp.empty());
    EXPECT_EQ(movesAndPp.front(), std::make_pair(kTransform, 10u));
    EXPECT_EQ(movesAndPp.back(), std::make_pair(test::kDemoMove, 4u)) << "5 PP, one used";

    const CreatureRecord *creature = Party_GetCreature(setup_->parties[0], 0);
    EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_MOVE_1, nullptr), kTransform);
    EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_PP_1, nullptr), 9u);
}

} // namespace
