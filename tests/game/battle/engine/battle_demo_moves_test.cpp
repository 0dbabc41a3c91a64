// The demonstration of moves with special effects: trainer battles of one
// creature a side through the battle application on the demonstration
// scripts, with move scripts that set the weather, heal by it, lay spikes
// and call a random move; checked as the display stand-in's log.
#include "demo_battle_fixture.h"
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
#include <iterator>
#include <optional>
#include <vector>

namespace {

constexpr u32 kTrainerClass = 65;
constexpr u32 kPlayerKind = 7;
constexpr u32 kTrainerKind = 16;
constexpr u32 kRainMove = 40;
constexpr u32 kHealMove = 41;
constexpr u32 kCallMove = 42;
constexpr u32 kSpikesMove = 43;
constexpr u32 kRaiseMove = 44;
constexpr u32 kDropMove = 45;
constexpr u32 kGuardMove = 46;
constexpr u32 kTransformMove = 47;
constexpr u32 kProtectMove = 182;
constexpr u32 kStruggle = 165;
constexpr u32 kFailedMessage = 41;
constexpr u32 kFightReply = 1;

// Script operation codes and variables.
constexpr u32 kOpSet = 7;
constexpr u32 kOpOr = 10;
constexpr u32 kOpClear = 11;
constexpr u32 kVarFieldConditions = 7;
constexpr u32 kVarWeatherTurns = 38;
constexpr u32 kSelectAttacker = 1;
constexpr u32 kSelectSwitching = 6;
constexpr u32 kSwitchInSwitching = 6;
constexpr u32 kVarEffectRequest = 2;
constexpr u32 kEffectAttackUp = 15;
constexpr u32 kEffectAttackDown = 22;
constexpr u32 kTargetsAttacker = 1u << 30;
constexpr u32 kTargetsDefender = 1u << 31;

constexpr u32 kOpComputeWeatherHealAmount = 118;
constexpr u32 kOpPickRandomMove = 88;
constexpr u32 kOpAddSpikesLayer = 104;
constexpr u32 kOpComputeSpikesDamage = 105;
constexpr u32 kOpSwitchInBattler = 45;
constexpr u32 kOpChangeStatStage = 51;
constexpr u32 kOpSetStatGuard = 83;
constexpr u32 kOpTryProtect = 100;
constexpr u32 kOpTransformIntoTarget = 103;

using Fighter = test::DemoFighter;
using Sent = test::DemoSent;

// Attack messages and animations carry the move, messages their id, the
// write-backs and gauges the HP.
u32 CheckedValue(const test::DisplayCommandEntry &e)
{
    switch (e.command) {
    case 20:
    case 21:
    case 22:
    case 24:
    case 26:
    case 39: return test::ReadField(e, 2, 2);
    case 3: return test::ReadField(e, 12, 4);
    default: return 0;
    }
}

test::BattleScriptBuilder &Attack(test::BattleScriptBuilder &b)
{
    return b.Op(test::kBtlPrintAttackMessage).Op(test::kBtlWaitDisplay);
}

class BattleDemoMovesTest : public test::DemoBattleFixture {
protected:
    std::map<u32, test::Bytes> subs_;
    std::map<u32, test::Bytes> moveScripts_;

    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        subs_ = test::BattleDemoSubScripts();
        moveScripts_ = test::BattleDemoMoveScripts();
        // The weather goes on (104 prints the prepared message) and ends.
        subs_[104] = test::BattleScriptBuilder()
                         .Op(test::kBtlPrintPreparedMessage)
                         .Op(test::kBtlWaitDisplay)
                         .Return()
                         .Build();
        subs_[234] = test::BattleScriptBuilder()
                         .UpdateVar(kOpClear, kVarFieldConditions, 0x3)
                         .Op(test::kBtlPrintMessage, { 234, 0 })
                         .Op(test::kBtlWaitDisplay)
                         .Return()
                         .Build();
        // The rain for five turns.
        test::BattleScriptBuilder rain;
        rain.UpdateVar(kOpOr, kVarFieldConditions, 0x1).UpdateVar(kOpSet, kVarWeatherTurns, 5);
        moveScripts_[kRainMove] = Attack(rain).Return().Build();
        // The heal by the weather, on the user.
        test::BattleScriptBuilder heal;
        heal.Op(kOpComputeWeatherHealAmount);
        Attack(heal)
            .Op(test::kBtlUpdateHealthGauge, { kSelectAttacker })
            .Op(test::kBtlApplyHpChange, { kSelectAttacker })
            .Op(test::kBtlWaitDisplay)
            .Return();
        moveScripts_[kHealMove] = heal.Build();
        // A random move, then its own script.
        test::BattleScriptBuilder call;
        Attack(call).Op(kOpPickRandomMove).Op(test::kBtlJumpToMoveScript, { 0 });
        moveScripts_[kCallMove] = call.Build();
        // Effect requests the controller carries out after the move: the
        // user's attack up, the target's attack down (sub-script 12).
        test::BattleScriptBuilder raise;
        raise.UpdateVar(kOpSet, kVarEffectRequest, kEffectAttackUp | kTargetsAttacker);
        moveScripts_[kRaiseMove] = Attack(raise).Return().Build();
        test::BattleScriptBuilder drop;
        drop.UpdateVar(kOpSet, kVarEffectRequest, kEffectAttackDown | kTargetsDefender);
        moveScripts_[kDropMove] = Attack(drop).Return().Build();
        subs_[12] = test::BattleScriptBuilder()
                        .Op(kOpChangeStatStage, { "shown", "quiet", "shown" })
                        .Label("shown")
                        .Op(test::kBtlPrintPreparedMessage)
                        .Op(test::kBtlWaitDisplay)
                        .Label("quiet")
                        .Return()
                        .Build();
        test::BattleScriptBuilder guard;
        Attack(guard).Op(kOpSetStatGuard, { "failed" }).Return().Label("failed");
        moveScripts_[kGuardMove] = Failed(guard).Build();
        test::BattleScriptBuilder protect;
        Attack(protect)
            .Op(kOpTryProtect, { "failed" })
            .Op(test::kBtlPrintPreparedMessage)
            .Op(test::kBtlWaitDisplay)
            .Return()
            .Label("failed");
        moveScripts_[kProtectMove] = Failed(protect).Build();
        test::BattleScriptBuilder transform;
        Attack(transform).Op(kOpTransformIntoTarget).Return();
        moveScripts_[kTransformMove] = transform.Build();
        moveScripts_[kStruggle] = test::BattleDemoMoveScript(false);
        test::BattleScriptBuilder spikes;
        Attack(spikes).Op(kOpAddSpikesLayer, { "failed" }).Return().Label("failed");
        moveScripts_[kSpikesMove] = Failed(spikes).Build();
    }
    // The replacement of fainted battlers (sub-script 10): asked for,
    // switched in and sent out, then hurt by the spikes of its side.
    void WriteReplacementWithSpikes()
    {
        subs_[10] = test::BattleScriptBuilder()
                         .Op(test::kBtlRequestReplacements)
                         .Op(test::kBtlWaitReplacements)
                         .Op(kOpSwitchInBattler, { kSwitchInSwitching })
                         .Op(test::kBtlSendOutCreature, { kSelectSwitching })
                         .Op(test::kBtlWaitDisplay)
                         .Op(kOpComputeSpikesDamage, { kSelectSwitching, "none" })
                         .Op(test::kBtlUpdateHealthGauge, { kSelectSwitching })
                         .Op(test::kBtlApplyHpChange, { kSelectSwitching })
                         .Op(test::kBtlCheckFaint, { kSelectSwitching })
                         .Op(test::kBtlWaitDisplay)
                         .Label("none")
                         .Return()
                         .Build();
    }
    static test::BattleScriptBuilder &Failed(test::BattleScriptBuilder &b)
    {
        return b.Op(test::kBtlPrintMessage, { kFailedMessage, 0 }).Op(test::kBtlWaitDisplay).Return();
    }
    void WriteScripts()
    {
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs_));
        test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, moveScripts_);
    }

    // The party creature of the side learns these moves in slots 1-3.
    void Teach(u32 side, std::initializer_list<u32> moves, u32 pp = 10)
    {
        CreatureRecord *creature = Party_GetCreature(setup_->parties[side], 0);
        u32 slot = 1;
        for (u32 move : moves) {
            Creature_SetValue(creature, CREATURE_VALUE_MOVE_1 + slot, &move);
            Creature_SetValue(creature, CREATURE_VALUE_PP_1 + slot, &pp);
            slot++;
        }
    }
    // The moves of slots 0 and 1 swapped, with their PP.
    void SwapFirstSlots(u32 side)
    {
        CreatureRecord *creature = Party_GetCreature(setup_->parties[side], 0);
        for (u32 base : { static_cast<u32>(CREATURE_VALUE_MOVE_1), static_cast<u32>(CREATURE_VALUE_PP_1) }) {
            const u32 first = Creature_GetValue(creature, base, nullptr);
            const u32 second = Creature_GetValue(creature, base + 1, nullptr);
            Creature_SetValue(creature, base, &second);
            Creature_SetValue(creature, base + 1, &first);
        }
    }
    void SetAbility(u32 side, u32 ability)
    {
        Creature_SetValue(Party_GetCreature(setup_->parties[side], 0), CREATURE_VALUE_ABILITY, &ability);
    }
    // The move records: the demonstration's, 182 protecting (effect 111).
    void WriteMoves(std::initializer_list<std::pair<u32, test::MoveFields>> records)
    {
        std::vector<test::Bytes> moves(470, test::MoveRecord({ .pp = 10 }));
        moves[0] = test::MoveRecord({});
        for (u32 move : { test::kDemoMove, test::kDemoRecoilMove }) {
            moves[move] = test::MoveRecord({ .power = test::kDemoPower, .accuracy = 100, .pp = 10 });
        }
        for (const auto &[move, fields] : records) {
            moves[move] = test::MoveRecord(fields);
        }
        test::WriteGameArchive(BATTLE_MOVE_ARCHIVE, moves);
    }
    // The player's choices: fight with these slots (1-4), in turn order.
    static void Choose(std::initializer_list<u32> slots)
    {
        for (u32 slot : slots) {
            BattleDisplay_QueueReply(kFightReply);
            BattleDisplay_QueueReply(slot);
        }
    }

    int Fight(int maxFrames) { return RunBattleApp(maxFrames, true); }

    static std::vector<Sent> Log() { return test::DemoDisplayLog(CheckedValue); }
    std::vector<u32> Values(u32 command, u32 battler = BATTLE_NO_BATTLER) const
    {
        std::vector<u32> values;
        for (const Sent &s : Log()) {
            if (s.command == command && (battler == BATTLE_NO_BATTLER || s.battler == battler)) {
                values.push_back(s.value);
            }
        }
        return values;
    }
};

// The player's creature, slower, takes a hit each turn before it acts: it
// brings the rain on turn 1, heals by it on turn 4 and fights on. The rain
// goes on at the end of turns 1-4 (message 801) and ends after the fifth
// (234); the heal restores a quarter of 400.
TEST_F(BattleDemoMovesTest, RainSetByAMoveLastsFiveTurnsAndItsHealRestoresAQuarter)
{
    WriteScripts();
    setup_ = test::NewBattleDemoSetup({ kPlayerKind, 400, 100, 100, 50, test::kDemoMove, 5 },
        { kTrainerKind, 260, 60, 100, 50, test::kDemoMove, 20 }, kTrainerClass);
    Teach(0, { kRainMove, kHealMove });
    Choose({ 2, 1, 1, 3 });

    EXPECT_LT(Fight(4000), 4000);

    const std::vector<u32> messages = Values(21);
    const std::vector<u32> expected { test::kDemoOpeningMessage, 801, 801, 801, 801, 234 };
    ASSERT_GE(messages.size(), expected.size() + 2);
    EXPECT_EQ(std::vector<u32>(messages.begin(), messages.begin() + 6), expected);
    EXPECT_EQ(std::vector<u32>(messages.end() - 2, messages.end()),
        (std::vector<u32> { test::kDemoFaintMessage, test::kDemoWonMessage }));
    EXPECT_EQ(std::count(messages.begin(), messages.end(), 234u), 1) << "the rain ends once";

    const std::vector<u32> playerMoves = Values(20, 0);
    ASSERT_GE(playerMoves.size(), 5u);
    EXPECT_EQ(std::vector<u32>(playerMoves.begin(), playerMoves.begin() + 5),
        (std::vector<u32> { kRainMove, test::kDemoMove, test::kDemoMove, kHealMove, test::kDemoMove }));

    // The HP written back just before the heal's message and the next
    // write-back after it.
    const std::vector<Sent> log = Log();
    const auto healed = std::find(log.begin(), log.end(), Sent { 0, 20, kHealMove });
    ASSERT_NE(healed, log.end());
    const auto before = std::find_if(std::make_reverse_iterator(healed), log.rend(),
        [](const Sent &s) { return s.battler == 0 && s.command == 39; });
    const auto after = std::find_if(healed, log.end(), [](const Sent &s) { return s.battler == 0 && s.command == 39; });
    ASSERT_NE(before, log.rend());
    ASSERT_NE(after, log.end());
    EXPECT_LT(before->value, 300u) << "more than a quarter lost, so none of the heal is cut off";
    EXPECT_EQ(after->value, before->value + 100) << "a quarter of 400 under the rain";
    EXPECT_EQ(setup_->result, 1u);
}

// A called move is drawn at random from every move the caller may call:
// in each of these seeded battles the move named after the call is in
// range, not the caller's own and callable, and its own script runs (its
// animation follows).
TEST_F(BattleDemoMovesTest, ARandomCalledMoveIsOneTheCallerMayCall)
{
    for (u32 move = 1; move < MOVE_COUNT; move++) {
        if (moveScripts_.count(move) == 0) {
            moveScripts_[move] = test::BattleDemoMoveScript(false);
        }
    }
    WriteScripts();
    std::vector<u32> called;
    for (u32 seed = 1; seed <= 12; seed++) {
        SCOPED_TRACE(seed);
        BattleSetup_Free(setup_);
        test::ResetDisplayLog();
        setup_ = test::NewBattleDemoSetup({ kPlayerKind, 30, 100, 100, 50, kCallMove, 20 },
            { kTrainerKind, 200, 200, 100 }, kTrainerClass);
        setup_->randomSeed = seed;
        ASSERT_LT(Fight(900), 900);
        const std::vector<u32> moves = Values(20, 0);
        ASSERT_GE(moves.size(), 2u);
        EXPECT_EQ(moves[0], kCallMove);
        const u32 m = moves[1];
        EXPECT_GE(m, 1u);
        EXPECT_LE(m, 467u);
        EXPECT_NE(m, kCallMove);
        static const u32 kCallBanned[] = { 118, 165, 166, 102, 448, 214, 274, 119, 68, 243, 182, 197, 203, 194, 168,
            266, 289, 270, 343, 271, 264, 364, 383, 382, 415 };
        EXPECT_EQ(std::find(std::begin(kCallBanned), std::end(kCallBanned), m), std::end(kCallBanned));
        const std::vector<u32> animations = Values(22, 0);
        EXPECT_NE(std::find(animations.begin(), animations.end(), m), animations.end()) << "its script ran";
        called.push_back(m);
        EXPECT_EQ(setup_->result, 2u);
    }
    std::sort(called.begin(), called.end());
    EXPECT_GT(std::unique(called.begin(), called.end()) - called.begin(), 6) << "the draws differ by seed";
}

// The trainer's creature, faster, raises its stat guard on turn 1 while
// the player's raises its attack (sub-script 12, message 750); the drop of
// turn 2 is stopped by the guard (273). Against ability 29 the drop is
// stopped by the ability (669). Then the player's creature fights on.
TEST_F(BattleDemoMovesTest, AStatRisesAndDropsAreStoppedByTheGuardAndByAbility29)
{
    WriteScripts();
    struct Case {
        const char *name;
        u32 ability;
        u32 stopped;
    };
    const Case cases[] = { { "the stat guard", 0, 273 }, { "ability 29", 29, 669 } };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        BattleSetup_Free(setup_);
        test::ResetDisplayLog();
        setup_ = test::NewBattleDemoSetup({ kPlayerKind, 300, 100, 100, 50, test::kDemoMove, 5 },
            { kTrainerKind, 100, 100, 100, 50, test::kDemoMove, 20 }, kTrainerClass);
        Teach(0, { kRaiseMove, kDropMove });
        if (k.ability == 0) {
            // Used once, then the trainer's creature fights.
            Teach(1, { kGuardMove }, 1);
            SwapFirstSlots(1);
        }
        SetAbility(1, k.ability);
        Choose({ 2, 3 });

        ASSERT_LT(Fight(3000), 3000);

        const std::vector<u32> messages = Values(21);
        const std::vector<u32> expected { test::kDemoOpeningMessage, 750, k.stopped, test::kDemoFaintMessage,
            test::kDemoWonMessage };
        EXPECT_EQ(messages, expected);
        const std::vector<u32> playerMoves = Values(20, 0);
        ASSERT_GE(playerMoves.size(), 3u);
        EXPECT_EQ(std::vector<u32>(playerMoves.begin(), playerMoves.begin() + 2),
            (std::vector<u32> { kRaiseMove, kDropMove }));
        if (k.ability == 0) {
            EXPECT_EQ(Values(20, 1).front(), kGuardMove) << "the guard came first";
        }
        EXPECT_EQ(setup_->result, 1u);
    }
}

// The trainer's creature protects itself twice running: the first always
// holds (282); the second has the half chance, 32767 of 65536. Over these
// seeds it fails at least once (message 41) and holds at least once.
TEST_F(BattleDemoMovesTest, ProtectionHoldsThenFailsOnTheSeededHalfChance)
{
    WriteMoves({ { kProtectMove, { .effect = 111, .pp = 10 } } });
    WriteScripts();
    u32 failed = 0;
    u32 held = 0;
    for (u32 seed = 30; seed <= 40; seed++) {
        SCOPED_TRACE(seed);
        BattleSetup_Free(setup_);
        test::ResetDisplayLog();
        setup_ = test::NewBattleDemoSetup({ kPlayerKind, 300, 100, 100, 50, test::kDemoMove, 5 },
            { kTrainerKind, 150, 100, 100, 50, test::kDemoMove, 20 }, kTrainerClass);
        setup_->randomSeed = seed;
        Teach(1, { kProtectMove }, 2);
        SwapFirstSlots(1);
        ASSERT_LT(Fight(3000), 3000);
        const std::vector<u32> trainerMoves = Values(20, 1);
        ASSERT_GE(trainerMoves.size(), 2u);
        EXPECT_EQ(trainerMoves[0], kProtectMove);
        EXPECT_EQ(trainerMoves[1], kProtectMove);
        const std::vector<u32> messages = Values(21);
        ASSERT_GE(messages.size(), 3u);
        EXPECT_EQ(messages[1], 282u) << "the first protection always holds";
        if (messages[2] == kFailedMessage) {
            failed++;
        } else if (messages[2] == 282u) {
            held++;
        } else {
            ADD_FAILURE() << "message " << messages[2];
        }
    }
    EXPECT_GT(failed, 0u);
    EXPECT_GT(held, 0u);
}

// The player's creature turns into the foe's: it then has the foe's move
// with at most 5 PP (of the move's 10), uses it five times and, with no PP
// left in any slot, struggles (move 165).
TEST_F(BattleDemoMovesTest, TransformationCopiesTheFoeWithAtMostFivePp)
{
    WriteMoves({ { kStruggle, { .power = 50, .accuracy = 100, .pp = 1 } } });
    WriteScripts();
    setup_ = test::NewBattleDemoSetup({ kPlayerKind, 400, 30, 100, 50, kTransformMove, 20 },
        { kTrainerKind, 400, 30, 100, 50, test::kDemoMove, 5 }, kTrainerClass);

    ASSERT_LT(Fight(12000), 12000);

    const std::vector<u32> playerMoves = Values(20, 0);
    ASSERT_GE(playerMoves.size(), 7u);
    const std::vector<u32> expected { kTransformMove, test::kDemoMove, test::kDemoMove, test::kDemoMove,
        test::kDemoMove, test::kDemoMove, kStruggle };
    EXPECT_EQ(std::vector<u32>(playerMoves.begin(), playerMoves.begin() + 7), expected);
    EXPECT_EQ(std::count(playerMoves.begin(), playerMoves.end(), test::kDemoMove), 5);
    EXPECT_NE(setup_->result, 0u);
}

// The player's creature lays spikes twice (a third try would still
// work), then fights; when the trainer's first creature faints, the one
// that comes in (slot 1) loses a sixth of its 120 HP to the two layers.
TEST_F(BattleDemoMovesTest, SpikesLaidTwiceTakeASixthFromTheCreatureSwitchedIn)
{
    WriteReplacementWithSpikes();
    WriteScripts();
    setup_ = test::NewBattleDemoSetup({ kPlayerKind, 300, 100, 100, 50, test::kDemoMove, 20 },
        { kTrainerKind, 60, 100, 100, 50, test::kDemoMove, 5 }, kTrainerClass);
    test::AddBattleDemoFighter(setup_, 1, { kTrainerKind + 1, 120, 100, 100, 50, test::kDemoMove, 5 });
    Teach(0, { kSpikesMove });
    Choose({ 2, 2 });

    ASSERT_LT(Fight(6000), 6000);

    const std::vector<u32> playerMoves = Values(20, 0);
    ASSERT_GE(playerMoves.size(), 3u);
    EXPECT_EQ(std::vector<u32>(playerMoves.begin(), playerMoves.begin() + 3),
        (std::vector<u32> { kSpikesMove, kSpikesMove, test::kDemoMove }));
    const std::vector<u32> messages = Values(21);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), kFailedMessage), 0) << "both layers were laid";

    const std::vector<Sent> log = Log();
    const auto sentIn = std::find(log.begin(), log.end(), Sent { 1, 3, 1 });
    ASSERT_NE(sentIn, log.end()) << "slot 1 was sent in";
    const auto hurt = std::find_if(sentIn, log.end(), [](const Sent &s) { return s.battler == 1 && s.command == 39; });
    ASSERT_NE(hurt, log.end());
    EXPECT_EQ(hurt->value, 100u) << "a sixth of 120";
    EXPECT_EQ(setup_->result, 1u);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), test::kDemoFaintMessage), 2);
}

} // namespace
