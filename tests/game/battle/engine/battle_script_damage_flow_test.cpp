// The hit and damage commands in whole battles: the controller repeats a
// multi-hit move as the count says and a party strike once per striker, a
// delayed attack and a delayed heal land turns later through the end of
// the turn, and a counter answers the hit the controller recorded.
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
#include <optional>
#include <vector>

namespace {

using test::BattleScriptBuilder;
using Fighter = test::DemoFighter;

enum : u32 {
    kSetMultiHitCount = 49,
    kScheduleDelayedAttack = 121,
    kPartyStrikeHit = 124,
    kScheduleDelayedHeal = 128,
    kCounterPhysical = 90,
};

constexpr u32 kTrainerClass = 65;
constexpr u32 kPlayerKind = 7;
constexpr u32 kTrainerKind = 16;
// Moves 35 to 39 are free for these tests: WriteScripts gives each of them a record, and a test
// supplies the script of the one it uses.
constexpr u32 kMultiHitMove = 35;
constexpr u32 kDelayedMove = 36;
constexpr u32 kStrikeMove = 37;
constexpr u32 kHealMove = 38;
constexpr u32 kCounterMove = 39;
constexpr u32 kHitsMessage = 41;
constexpr u32 kScheduledMessage = 42;
constexpr u32 kFailedMessage = 43;
constexpr u32 kLandedMessage = 44;
constexpr u32 kHealedMessage = 45;
constexpr u32 kKindNumber = 4;
constexpr u32 kSelMsgBattler = 21;
// Not a literal number: the three-hit test prints with this operand and finds 3, the hit count, as
// the message argument.
constexpr u32 kNumberOperand = 255;

// One logged display command in a form that can be compared whole. The meaning of value depends on
// command: a message id for 21, the target HP for a gauge, 24. The defaulted comparison lets
// std::count look for an exact entry.
struct Sent {
    u32 battler;
    u32 command;
    u32 value;
    u32 arg;
    bool operator==(const Sent &) const = default;
};

// Runs complete battles between two small parties and judges them by the display commands they
// sent. A test writes its scripts, sets up the fighters, runs the battle for a number of frames
// and then reads the log in sending order.
class BattleScriptDamageFlowTest : public test::DemoBattleFixture {
protected:
    // The demonstration's moves and scripts with the given move scripts and
    // sub-scripts added; the added moves are physical, power 80.
    void WriteScripts(const std::map<u32, test::Bytes> &moveScripts, const std::map<u32, test::Bytes> &subs)
    {
        // Every move gets a record with 10 PP, so a number not listed below still has valid data;
        // move 0 is left empty.
        std::vector<test::Bytes> moves(470, test::MoveRecord({ .pp = 10 }));
        moves[0] = test::MoveRecord({});
        for (u32 move : { test::kDemoMove, kMultiHitMove, kDelayedMove, kStrikeMove, kHealMove }) {
            moves[move] = test::MoveRecord({ .moveClass = 0, .power = test::kDemoPower, .accuracy = 100, .pp = 10 });
        }
        // The counter has no power of its own: no type step scales it.
        moves[kCounterMove] = test::MoveRecord({ .moveClass = 0, .accuracy = 100, .pp = 10 });
        test::WriteGameArchive(9, moves);
        std::map<u32, test::Bytes> scripts = test::BattleDemoMoveScripts();
        // Inserting into a map keeps an entry that already exists, so a script given for a move
        // the demonstration already has would be ignored.
        scripts.insert(moveScripts.begin(), moveScripts.end());
        test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, scripts);
        std::map<u32, test::Bytes> all = test::BattleDemoSubScripts();
        for (const auto &[member, bytes] : subs) {
            // Assignment replaces, unlike the insert above, so a test can put its own sub-script
            // in place of one from the demonstration.
            all[member] = bytes;
        }
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(all));
    }

    // Builds the setup without running it, so a test can still add party members before Run.
    void Start(const Fighter &player, const Fighter &trainer)
    {
        setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);
    }
    // The limit is in frames, not turns. Tests that follow a battle over several turns pass a
    // larger one, up to 2400.
    int Run(int maxFrames = 900) { return RunBattleApp(maxFrames, true); }
    int Fight(const Fighter &player, const Fighter &trainer, int maxFrames = 900)
    {
        Start(player, trainer);
        return Run(maxFrames);
    }

    // {battler, command, id or HP, the message's first argument} of the
    // blinks, gauges and messages.
    std::vector<Sent> Log() const
    {
        std::vector<Sent> sent;
        const test::DisplayCommandLog *log = test::DisplayLog();
        for (u32 i = 0; i < log->count; i++) {
            // The entries are visited in sending order, and the tests rely on it: they look for a
            // gauge before or after a given message. Commands other than 21, 23 and 24 are
            // dropped.
            const test::DisplayCommandEntry &e = log->entries[i];
            if (e.command == 21) {
                // The message id is the two-byte field at offset 2 and its first argument the
                // four-byte field at offset 4.
                sent.push_back({ e.battler, 21, test::ReadField(e, 2, 2), test::ReadField(e, 4, 4) });
            } else if (e.command == 23) {
                sent.push_back({ e.battler, e.command, test::ReadField(e, 2, 2), 0 });
            } else if (e.command == 24) {
                sent.push_back({ e.battler, e.command, test::GaugeTarget(e), 0 });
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
    // The builder passed in is const and usually a temporary, so the shared ending is added to a
    // copy.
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
    // The script asks for three hits once and contains a single damage step; striking three times
    // is up to the controller. Sub-script 17 is replaced by one that prints the count, which also
    // marks the end of the hits in the log.
    WriteScripts({ { kMultiHitMove, MoveScriptAfter(BattleScriptBuilder().Op(kSetMultiHitCount, { 3, 0 })) } },
        { { 17, BattleScriptBuilder()
                    .Op(test::kBtlPrintMessage, { kHitsMessage, kKindNumber, kNumberOperand })
                    .Op(test::kBtlWaitDisplay)
                    .Return()
                    .Build() } });
    // The player acts first; the trainer's creature outlasts one turn.
    Fight({ kPlayerKind, 200, 100, 100, 50, kMultiHitMove, 20 }, { kTrainerKind, 150, 100, 100 });

    const std::vector<Sent> log = Log();
    // The report is the boundary for everything below: gauges after it belong to later actions.
    const auto report = std::find_if(log.begin(), log.end(), [](const Sent &s) { return s.value == kHitsMessage; });
    ASSERT_NE(report, log.end()) << "sub-script 17 ran";
    EXPECT_EQ(report->arg, 3u) << "the count it reports";
    std::vector<u32> hpAfterHits;
    for (auto it = log.begin(); it != report; ++it) {
        // Battler 1 is the trainer's creature; gauges of battler 0 would be hits on the player.
        if (it->battler == 1 && it->command == 24) {
            hpAfterHits.push_back(it->value);
        }
    }
    ASSERT_EQ(hpAfterHits.size(), 3u) << "three hits before the report";
    // A gauge carries the HP left after the hit, so strictly falling values prove that each hit
    // took something off and that none was logged twice.
    EXPECT_GT(hpAfterHits[0], hpAfterHits[1]);
    EXPECT_GT(hpAfterHits[1], hpAfterHits[2]);
    // The whole entry must match: a blink of battler 1 with value 0. There must be one for each
    // gauge counted above.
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
                                    .Op(test::kBtlUpdateHealthGauge, { kSelMsgBattler })
                                    .Op(test::kBtlApplyHpChange, { kSelMsgBattler })
                                    .Op(test::kBtlCheckFaint, { kSelMsgBattler })
                                    .Op(test::kBtlWaitDisplay)
                                    .Return()
                                    .Build();
    // Here 121 is the number of a sub-script, the one that runs when the attack lands. It merely
    // equals the command number of kScheduleDelayedAttack.
    WriteScripts({ { kDelayedMove, delayed } }, { { 121, landing } });
    // The trainer's creature only ever takes the delayed attacks; the
    // player's survives the trainer's hits for the turns it takes.
    Fight({ kPlayerKind, 400, 100, 250, 50, kDelayedMove, 20 }, { kTrainerKind, 300, 10, 100 }, 2400);

    const std::vector<Sent> log = Log();
    // Reduces the log to the three messages that mark scheduling, failing and landing, so hits by
    // the trainer's creature in between do not disturb the expected order.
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
    // The landing script prints its message before it moves the gauge, so the first gauge from
    // here on is the one of the delayed attack. Searching from the start of the log would find the
    // trainer's hits on the player.
    const auto landed = std::find_if(log.begin(), log.end(), [](const Sent &s) { return s.value == kLandedMessage; });
    const auto gauge = std::find_if(landed, log.end(), [](const Sent &s) { return s.command == 24; });
    ASSERT_NE(gauge, log.end());
    EXPECT_EQ(gauge->battler, 1u);
    // The creature started with 300 HP and takes nothing but delayed attacks, so any value below
    // 300 must come from this landing.
    EXPECT_LT(gauge->value, 300u) << "the stored damage came off the trainer's creature";
}

TEST_F(BattleScriptDamageFlowTest, APartyStrikeHitsOnceFromEachEligibleCreatureInSlotOrder)
{
    // Every kind with base attack and defense 100 and type 1 (no bonus
    // for the move's type 0): a strike of power 80 from level 50 takes
    // 100 x 80 x 22 / 100 / 50 + 2 = 37 at the most.
    test::WriteCreatureKindArchives({ .baseStats = { 100, 100, 100, 100, 100, 100 }, .types = { 1, 1 }, .growthRate = 1 });
    // The script has no damage or critical step of its own: the strike command works out the
    // damage, and the controller repeats the script for each striker. The prepared message is the
    // one that names the striker.
    const test::Bytes strike = BattleScriptBuilder()
                                   .Op(test::kBtlPrintAttackMessage)
                                   .Op(kPartyStrikeHit)
                                   .Op(test::kBtlPrintPreparedMessage)
                                   .Op(test::kBtlWaitDisplay)
                                   .Return()
                                   .Build();
    WriteScripts({ { kStrikeMove, strike } }, {});
    // Start is used here and not Fight, because the party has to grow to four before the battle
    // runs.
    Start({ kPlayerKind, 200, 100, 100, 50, kStrikeMove, 20 }, { kTrainerKind, 300, 10, 100 });
    // Slot 1 has fainted; slots 2 and 3 strike.
    test::AddBattleDemoFighter(setup_, 0, { kPlayerKind, 0, 100, 100 });
    // These two can strike, and slot 1 between them and the leader cannot. A strike order that
    // simply counted up would give 0, 1, 2 and not the expected 0, 2, 3.
    test::AddBattleDemoFighter(setup_, 0, { kPlayerKind, 50, 100, 100 });
    test::AddBattleDemoFighter(setup_, 0, { kPlayerKind, 50, 100, 100 });
    // Creature_SetValue takes its value by address, so even a zero needs a variable.
    const u32 zero = 0;
    Creature_SetValue(Party_GetCreature(setup_->parties[0], 1), CREATURE_VALUE_HP, &zero);
    Run();

    const std::vector<Sent> log = Log();
    std::vector<u32> slots;
    std::vector<u32> hp;
    // The HP the trainer's creature starts with. The gauges give HP left, so damage is found by
    // subtracting neighbours: 300 and then 265 would mean a strike of 35.
    u32 last = 300;
    for (const Sent &s : log) {
        if (s.command == 21 && s.value == 481) {
            // The argument holds the party slot above the low byte and the battler in it, so slot
            // 2 of battler 0 arrives as 2 * 256 = 512.
            slots.push_back(s.arg >> 8);
            EXPECT_EQ(s.arg & 0xFF, 0u) << "the player's battler";
        } else if (s.command == 24 && s.battler == 1 && slots.size() <= 3 && hp.size() < 3) {
            // Despite its name, hp collects the damage of each strike, not the HP left.
            hp.push_back(last - s.value);
            last = s.value;
        }
        // One turn is complete with three strikers and three differences. Going on would mix in
        // the strikes of the next turn.
        if (slots.size() == 3 && hp.size() == 3) {
            break;
        }
    }
    ASSERT_GE(slots.size(), 3u);
    EXPECT_EQ(std::vector<u32>(slots.begin(), slots.begin() + 3), (std::vector<u32> { 0, 2, 3 })) << "one turn's strikes";
    ASSERT_EQ(hp.size(), 3u);
    // In whole numbers the greatest strike is 176000 / 100 = 1760, then 1760 / 50 = 35, plus 2 =
    // 37. The lower bound leaves room for the random part of the damage, and none of the three may
    // fall outside.
    for (u32 taken : hp) {
        EXPECT_GE(taken, 31u);
        EXPECT_LE(taken, 37u);
    }
}

TEST_F(BattleScriptDamageFlowTest, ADelayedHealRestoresHalfTheMaximumAtTheEndOfTheNextTurn)
{
    // Both paths set variable 14 to 0 before they return, as in the delayed attack, so that the
    // heal move itself does not go on to land a hit.
    const test::Bytes wish = BattleScriptBuilder()
                                 .Op(test::kBtlPrintAttackMessage)
                                 .Op(kScheduleDelayedHeal, { "failed" })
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
    // The first message is the one the end of the turn has prepared, the second is a marker of the
    // test's own. The gauge moves after both, so the search below can start at the marker.
    const test::Bytes healing = BattleScriptBuilder()
                                    .Op(test::kBtlPrintPreparedMessage)
                                    .Op(test::kBtlWaitDisplay)
                                    .Op(test::kBtlPrintMessage, { kHealedMessage, 0 })
                                    .Op(test::kBtlUpdateHealthGauge, { kSelMsgBattler })
                                    .Op(test::kBtlApplyHpChange, { kSelMsgBattler })
                                    .Op(test::kBtlWaitDisplay)
                                    .Return()
                                    .Build();
    // Sub-script 136 is the one that runs when the delayed heal is due.
    WriteScripts({ { kHealMove, wish } }, { { 136, healing } });
    // The trainer's creature hits hard enough for the heal to show.
    Fight({ kPlayerKind, 300, 100, 100, 50, kHealMove, 20 }, { kTrainerKind, 300, 100, 100 }, 1200);

    const std::vector<Sent> log = Log();
    std::vector<u32> order;
    for (const Sent &s : log) {
        if (s.command == 21 && (s.value == kScheduledMessage || s.value == kFailedMessage || s.value == kHealedMessage)) {
            order.push_back(s.value);
        }
    }
    ASSERT_GE(order.size(), 4u);
    // Turn 1 schedules, turn 2 finds a heal on its way and fails, the heal comes at the end of
    // turn 2, and turn 3 can schedule again.
    EXPECT_EQ(std::vector<u32>(order.begin(), order.begin() + 4),
        (std::vector<u32> { kScheduledMessage, kFailedMessage, kHealedMessage, kScheduledMessage }));
    const auto announce = std::find_if(log.begin(), log.end(), [](const Sent &s) { return s.value == 533; });
    ASSERT_NE(announce, log.end()) << "the end of the turn's message";
    // Slot and battler are packed into one number, so slot 0 and battler 0 give 0.
    EXPECT_EQ(announce->arg, 0u) << "battler 0 from party slot 0";
    const auto healed = std::find_if(log.begin(), log.end(), [](const Sent &s) { return s.value == kHealedMessage; });
    // A reverse iterator made from healed starts at the entry just before it and walks back, so
    // this finds the latest HP shown for the player before the heal, not the earliest.
    const auto gaugeBefore = std::find_if(std::make_reverse_iterator(healed), log.rend(),
        [](const Sent &s) { return s.command == 24 && s.battler == 0; });
    const auto gaugeAfter = std::find_if(healed, log.end(), [](const Sent &s) { return s.command == 24; });
    ASSERT_NE(gaugeBefore, log.rend());
    ASSERT_NE(gaugeAfter, log.end());
    EXPECT_EQ(gaugeAfter->battler, 0u);
    // Half of 300 is 150, capped at the maximum: 120 before the heal gives 270 after it, while 200
    // gives 300 and not 350.
    EXPECT_EQ(gaugeAfter->value, std::min(300u, gaugeBefore->value + 150)) << "half of 300 back";
}

TEST_F(BattleScriptDamageFlowTest, ACounterPaysBackTwiceThePhysicalHitTakenThisTurn)
{
    // There is no damage step: the counter command sets the damage itself from the hit recorded
    // earlier in the turn.
    const test::Bytes counter = BattleScriptBuilder()
                                    .Op(test::kBtlPrintAttackMessage)
                                    .Op(kCounterPhysical)
                                    .Op(test::kBtlPlayMoveAnimation, { 0 })
                                    .Op(test::kBtlWaitDisplay)
                                    .Return()
                                    .Build();
    // The demonstration already has a script for the move the trainer uses, so just the counter's
    // is added.
    WriteScripts({ { kCounterMove, counter } }, {});
    // The trainer's creature is faster and hits first.
    Fight({ kPlayerKind, 200, 100, 100, 50, kCounterMove, 10 }, { kTrainerKind, 300, 100, 100, 50, test::kDemoMove, 20 });

    const std::vector<Sent> log = Log();
    // The first gauge of the battle must belong to the player. If it were the trainer's creature,
    // the counter would have had no hit to answer, so the ASSERT below stops the test there.
    const auto hit = std::find_if(log.begin(), log.end(), [](const Sent &s) { return s.command == 24; });
    ASSERT_NE(hit, log.end());
    ASSERT_EQ(hit->battler, 0u) << "the trainer's creature struck first";
    // The player starts with 200 HP. If the gauge goes to 163, the hit took 37, and the counter
    // must then take 74 and leave the trainer's creature at 226.
    const u32 taken = 200 - hit->value;
    ASSERT_GT(taken, 0u);
    // The search starts one entry further on; from hit itself it would find the same gauge again.
    const auto answer = std::find_if(hit + 1, log.end(), [](const Sent &s) { return s.command == 24; });
    ASSERT_NE(answer, log.end());
    EXPECT_EQ(answer->battler, 1u);
    EXPECT_EQ(300 - answer->value, 2 * taken);
}

} // namespace
