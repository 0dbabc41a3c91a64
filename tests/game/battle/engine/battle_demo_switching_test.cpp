// The demonstration of switching, items and prize money: trainer battles
// through the battle application on the demonstration scripts, where the
// trainer sends its next creature in by the replacement rule, the player
// is asked whether to switch too and picks a creature, heals with an item
// from the bag and is paid at the end; and a wild battle where a ball from
// the bag starts the capture.
#include "../battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/turn_controller.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"
#include "game/system/input/input.h"
#include "game/system/records/trainer_info.h"
#include "support/battle_demo_data.h"
#include "support/battle_script_builder.h"
#include "support/creature_data_tree.h"
#include "support/input_registers.h"
#include "support/trainer_builder.h"

#include <algorithm>
#include <vector>

namespace {

using Fighter = test::DemoFighter;
using test::BattleScriptBuilder;

// The question, choice and wait commands of the replacement offer.
constexpr u32 kAskYesNo = 175;
constexpr u32 kWaitYesNo = 176;
constexpr u32 kChooseReplacement = 177;
constexpr u32 kWaitReplacementChoice = 178;

constexpr u32 kTrainerClass = 65; // pays 30 a level
constexpr u32 kLastLevel = 25;
constexpr u32 kAskMessage = 45;
constexpr u32 kPotion = 17;
constexpr u32 kAlwaysCatches = 1;
constexpr u32 kMedicinePage = 1;
constexpr u32 kBallPage = 2;

// Kinds and their types: the player's are normal; the trainer's second
// creature is fighting (its matchup 160 beats the third's 80) but knows
// only a normal move; the third knows a fighting move.
constexpr u32 kPlayerKind = 7;
constexpr u32 kPlayerSecondKind = 8;
constexpr u32 kPlayerThirdKind = 9;
constexpr u32 kTrainerKind = 16;
constexpr u32 kFighterKind = 17;
constexpr u32 kNormalKind = 18;
constexpr u32 kFightingType = 1;
constexpr u32 kFightingMove = 36;

enum Selector : u32 {
    kAttacker = 1,
    kSwitching = 6,
};

void Silent(const char *) { }

struct Sent {
    u32 battler;
    u32 command;
    bool operator==(const Sent &) const = default;
};

class BattleDemoSwitchingTest : public test::BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        BattleController_ResetStepTrace();
        BattleScript_SetLogSink(Silent);
        test::WriteCreatureKindArchives({ .growthRate = 1 });
        std::vector<test::Bytes> kinds(test::kCreatureDataSpecies, test::SpeciesRecord({ .growthRate = 1 }));
        kinds[kFighterKind] = test::SpeciesRecord({ .types = { kFightingType, kFightingType }, .growthRate = 1 });
        test::WriteGameArchive(2, kinds);
        test::WriteBattleDemoData();
        std::vector<test::Bytes> moves(470, test::MoveRecord({ .pp = 10 }));
        moves[0] = test::MoveRecord({});
        moves[test::kDemoMove] = test::MoveRecord({ .power = test::kDemoPower, .accuracy = 100, .pp = 10 });
        moves[kFightingMove] = test::MoveRecord({ .power = 40, .type = kFightingType, .accuracy = 100, .pp = 10 });
        test::WriteGameArchive(9, moves);
        std::map<u32, test::Bytes> moveScripts = test::BattleDemoMoveScripts();
        moveScripts[kFightingMove] = test::BattleDemoMoveScript(false);
        test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, moveScripts);
        WriteItemData();
        WriteSubScripts();
    }
    void TearDown() override
    {
        BattleScript_SetLogSink(nullptr);
        BattleFixture::TearDown();
    }

    static void WriteItemData()
    {
        u32 members = 0;
        for (u32 i = 0; i < ITEM_COUNT; i++) {
            members = std::max(members, ItemTable_GetValue(i, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        std::vector<test::Bytes> records(members, test::ItemRecord({}));
        // 20 HP.
        records[ItemTable_GetValue(kPotion, ITEM_TABLE_DATA_MEMBER)] = test::ItemRecord({ { 38, 1 }, { 54, 20 } });
        test::WriteGameArchive(BATTLE_ITEM_ARCHIVE, records);
    }

    static void WriteSubScripts()
    {
        std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
        // The replacement offer: the trainer's choice, the question, the
        // player's choice; then whoever switches is loaded and sent out.
        subs[231] = BattleScriptBuilder()
                        .Op(test::kBtlRequestReplacements)
                        .Op(test::kBtlWaitReplacements)
                        .Op(kAskYesNo, { kAskMessage })
                        .Op(kWaitYesNo, { "yes", "trainer" })
                        .Label("yes")
                        .Op(kChooseReplacement)
                        .Op(kWaitReplacementChoice, { "trainer" })
                        .Op(test::kBtlSwitchInBattler, { kSwitching })
                        .Op(test::kBtlSendOutCreature, { kSwitching })
                        .Op(test::kBtlWaitDisplay)
                        .Label("trainer")
                        .Op(test::kBtlFindBattlerToSwitch, { "found" })
                        .Return()
                        .Label("found")
                        .Op(test::kBtlSwitchInBattler, { kSwitching })
                        .Op(test::kBtlSendOutCreature, { kSwitching })
                        .Op(test::kBtlWaitDisplay)
                        .Return()
                        .Build();
        // A medicine on the user's own creature, its gauge after.
        subs[223] = BattleScriptBuilder()
                        .Op(test::kBtlApplyItemToBattler, { kAttacker })
                        .Op(test::kBtlUpdateHealthGauge, { kAttacker })
                        .Op(test::kBtlWaitDisplay)
                        .Return()
                        .Build();
        // A ball: the capture sequence.
        subs[11] = BattleScriptBuilder()
                       .Op(test::kBtlStartCaptureSequence, { 0 })
                       .Op(test::kBtlWaitForEngineTask)
                       .Return()
                       .Build();
        // Won: the prize money, shown by the message.
        subs[4] = BattleScriptBuilder()
                      .Op(test::kBtlAwardPrizeMoney)
                      .Op(test::kBtlPrintMessage, { test::kDemoWonMessage, 4, 255 })
                      .Op(test::kBtlWaitDisplay)
                      .Op(test::kBtlFadeOutBattle)
                      .Op(test::kBtlWaitDisplay)
                      .Return()
                      .Build();
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
    }

    // The trainer's data as the prize reads it: its class and the levels
    // of its three creatures.
    static void WriteTrainerData()
    {
        test::WriteGameArchive(TRAINER_ARCHIVE_DATA,
            { test::TrainerRecord({ .trainerClass = kTrainerClass, .partySize = 3 }) });
        test::WriteGameArchive(TRAINER_ARCHIVE_PARTY,
            { test::TrainerPartyMembers(0,
                { { .level = 20, .species = kTrainerKind }, { .level = 20, .species = kFighterKind },
                    { .level = kLastLevel, .species = kNormalKind } }) });
    }

    // The player's three creatures, the third hurt (20 of 80 HP); the
    // trainer's three, each falling to one hit.
    void TrainerBattle()
    {
        WriteTrainerData();
        setup_ = test::NewBattleDemoSetup({ kPlayerKind, 80, 200, 100, 50, test::kDemoMove, 20 },
            { kTrainerKind, 30, 10, 100, 20 }, kTrainerClass);
        test::AddBattleDemoFighter(setup_, 0, { kPlayerSecondKind, 80, 200, 100, 50, test::kDemoMove, 20 });
        test::AddBattleDemoFighter(setup_, 0, { kPlayerThirdKind, 80, 200, 100, 50, test::kDemoMove, 20 });
        const u32 hurt = 20;
        Creature_SetValue(Party_GetCreature(setup_->parties[0], 2), CREATURE_VALUE_HP, &hurt);
        test::AddBattleDemoFighter(setup_, 1, { kFighterKind, 30, 10, 100, 20 });
        test::AddBattleDemoFighter(setup_, 1, { kNormalKind, 30, 10, 100, kLastLevel, kFightingMove });
        Bag_TryAddItem(setup_->bag, kPotion, 3, HEAP_ID_APPLICATION);
        TrainerInfo_SetMoney(setup_->trainerInfos[0], 500);
    }

    int Fight(int maxFrames = 1500)
    {
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        int frames = 0;
        while (frames < maxFrames && Process_Run(process) == 0) {
            test::HoldButtons(frames % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            Input_Update();
            SysTask_RunList(SysTask_GetMainList());
            frames++;
        }
        Process_Free(process);
        return frames;
    }

    static std::vector<const test::DisplayCommandEntry *> Entries(u32 battler, u32 command)
    {
        std::vector<const test::DisplayCommandEntry *> found;
        const test::DisplayCommandLog *log = test::DisplayLog();
        for (u32 i = 0; i < log->count; i++) {
            if (log->entries[i].battler == battler && log->entries[i].command == command) {
                found.push_back(&log->entries[i]);
            }
        }
        return found;
    }
    static const test::DisplayCommandEntry *Message(u32 id)
    {
        const test::DisplayCommandLog *log = test::DisplayLog();
        for (u32 i = 0; i < log->count; i++) {
            if (log->entries[i].command == 21 && test::ReadField(log->entries[i], 2, 2) == id) {
                return &log->entries[i];
            }
        }
        return nullptr;
    }
    // Whether the log holds these commands in this order (others between).
    static bool InOrder(const std::vector<Sent> &wanted)
    {
        const test::DisplayCommandLog *log = test::DisplayLog();
        size_t next = 0;
        for (u32 i = 0; i < log->count && next < wanted.size(); i++) {
            if (Sent { log->entries[i].battler, log->entries[i].command } == wanted[next]) {
                next++;
            }
        }
        return next == wanted.size();
    }
    u32 PartyValue(u32 side, u32 slot, u32 id) const
    {
        return Creature_GetValue(Party_GetCreature(setup_->parties[side], slot), id, nullptr);
    }
};

TEST_F(BattleDemoSwitchingTest, TheTrainerSendsItsNextCreatureThePlayerSwitchesHealsAndIsPaid)
{
    TrainerBattle();
    // Turn 1: fight. The offer: yes, slot 2. Turn 2: the bag's medicine on
    // page 1. Then fight on; the second offer is declined.
    for (u32 reply : { 1u, 1u, 3u, 2u, kPotion | (kMedicinePage << 16), 1u, 1u, 1u, 1u, 1u, 1u }) {
        BattleDisplay_QueueReply(reply);
    }
    BattleDisplay_QueuePromptReply(1);
    BattleDisplay_QueuePromptReply(255);

    EXPECT_LT(Fight(), 1500);

    EXPECT_EQ(setup_->result, 1u) << "won";
    // The trainer's first replacement is slot 2: the fighting creature of
    // slot 1 matches better but has no super-effective move.
    const auto trainerSends = Entries(1, 3);
    ASSERT_GE(trainerSends.size(), 3u) << "the opening and two replacements";
    EXPECT_EQ(test::ReadField(*trainerSends[1], 12, 4) & 0xFF, 2u) << "slot 2 first";
    EXPECT_EQ(test::ReadField(*trainerSends[2], 12, 4) & 0xFF, 1u) << "then the last, slot 1";
    // The player was asked (19), chose (18) and sent slot 2 in (3).
    EXPECT_TRUE(InOrder({ { 1, 18 }, { 0, 19 }, { 0, 18 }, { 0, 3 }, { 1, 3 } }));
    const auto playerSends = Entries(0, 3);
    ASSERT_EQ(playerSends.size(), 2u) << "the opening and the switch only: the second offer was declined";
    EXPECT_EQ(test::ReadField(*playerSends[1], 12, 4) & 0xFF, 2u);
    // The medicine: 20 HP onto the 20 left, shown by the gauge.
    bool healed = false;
    for (const test::DisplayCommandEntry *gauge : Entries(0, 24)) {
        healed = healed || test::ReadField(*gauge, 2, 2) == 40;
    }
    EXPECT_TRUE(healed) << "the gauge shows 40";
    EXPECT_EQ(Bag_GetItemQuantity(setup_->bag, kPotion, HEAP_ID_APPLICATION), 2u) << "one fewer";
    // The prize: payout 30 x the last creature's level 25 x 4, in the end message.
    const u32 prize = 30 * kLastLevel * 4;
    const test::DisplayCommandEntry *won = Message(test::kDemoWonMessage);
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(test::ReadField(*won, 4, 4), prize) << "the money shown";
    EXPECT_EQ(TrainerInfo_GetMoney(setup_->trainerInfos[0]), 500 + prize);
}

TEST_F(BattleDemoSwitchingTest, AReplacementChoiceNamingACreatureThatCannotComeInIsTakenAsCancel)
{
    TrainerBattle();
    const u32 zero = 0;
    Creature_SetValue(Party_GetCreature(setup_->parties[0], 1), CREATURE_VALUE_HP, &zero);
    // Yes, then slot 1: fainted. No switch; the trainer sends its creature.
    for (u32 reply : { 1u, 1u, 2u, 1u, 1u, 1u, 1u, 1u, 1u }) {
        BattleDisplay_QueueReply(reply);
    }
    BattleDisplay_QueuePromptReply(1);
    BattleDisplay_QueuePromptReply(255);

    EXPECT_LT(Fight(), 1500);

    EXPECT_EQ(Entries(0, 3).size(), 1u) << "the player's creature stayed";
    EXPECT_GE(Entries(1, 3).size(), 2u) << "the trainer's came in all the same";
    EXPECT_EQ(PartyValue(0, 1, CREATURE_VALUE_HP), 0u);
    EXPECT_EQ(setup_->result, 1u);
}

TEST_F(BattleDemoSwitchingTest, InAWildBattleABallFromTheBagStartsTheCapture)
{
    NewSetup(BATTLE_TYPE_WILD);
    test::GiveBattleDemoBadges(setup_);
    test::AddBattleDemoFighter(setup_, 0, { kPlayerKind, 80, 100, 100, 50, test::kDemoMove, 20 });
    test::AddBattleDemoFighter(setup_, 1, { kTrainerKind, 60, 10, 100, 5 });
    Bag_TryAddItem(setup_->bag, kAlwaysCatches, 3, HEAP_ID_APPLICATION);
    BattleDisplay_QueueReply(2);
    BattleDisplay_QueueReply(kAlwaysCatches | (kBallPage << 16));
    // No nickname: the naming keyboard would wait for its OK.
    BattleDisplay_QueuePromptReply(255);

    EXPECT_LT(Fight(3000), 3000);

    EXPECT_EQ(setup_->result, 4u) << "caught by the capture task command 47 started";
    EXPECT_EQ(setup_->caughtSlot, 1u);
    ASSERT_EQ(Party_GetCount(setup_->parties[0]), 2u);
    EXPECT_EQ(PartyValue(0, 1, CREATURE_VALUE_SPECIES), kTrainerKind);
    EXPECT_EQ(Bag_GetItemQuantity(setup_->bag, kAlwaysCatches, HEAP_ID_APPLICATION), 2u) << "the ball was used up";
}

// A replacement sub-script that sends nobody in (damaged data) would come
// back to the turn's end for the same fainted battler for ever: the second
// time the battle ends won instead, whatever the member holds.
TEST_F(BattleDemoSwitchingTest, AReplacementScriptThatSendsNobodyInEndsTheBattle)
{
    struct Case {
        const char *name;
        test::Bytes script;
    };
    const Case cases[] = {
        { "an empty member", {} },
        { "a script that only returns", BattleScriptBuilder().Return().Build() },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
        subs[10] = k.script;
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
        if (setup_ != nullptr) {
            BattleSetup_Free(setup_);
        }
        // The player has no other creature: the foe's replacement is forced.
        setup_ = test::NewBattleDemoSetup({ kPlayerKind, 80, 200, 100, 50, test::kDemoMove, 20 },
            { kTrainerKind, 30, 10, 100, 20 }, kTrainerClass);
        test::AddBattleDemoFighter(setup_, 1, { kFighterKind, 30, 10, 100, 20 });
        BattleController_ResetStepTrace();

        EXPECT_LT(Fight(), 1500);

        EXPECT_EQ(setup_->result, 1u);
        const BattleStepTrace *trace = BattleController_GetStepTrace();
        u32 returns = 0;
        for (u32 i = 0; i + 2 < trace->count; i++) {
            returns += trace->steps[i] == 12 && trace->steps[i + 1] == 21 && trace->steps[i + 2] == 12;
        }
        EXPECT_LE(returns, 1u) << "the script ran once";
    }
}

// In the same flow, the player's three-hit move reports its count through
// sub-script 17, and its delayed attack lands two turns on at the end of
// the turn with message 475 through sub-script 121.
TEST_F(BattleDemoSwitchingTest, AThreeHitMoveReports3AndADelayedAttackLandsWithMessage475)
{
    constexpr u32 kSetMultiHitCount = 49;
    constexpr u32 kScheduleDelayedAttack = 121;
    constexpr u32 kThreeHitMove = 38;
    constexpr u32 kDelayedMove = 39;
    constexpr u32 kHitsMessage = 46;
    constexpr u32 kDelayedLanded = 475;
    constexpr u32 kVarDamage = 14;
    std::vector<test::Bytes> moves(470, test::MoveRecord({ .pp = 10 }));
    moves[0] = test::MoveRecord({});
    for (u32 move : { test::kDemoMove, kThreeHitMove, kDelayedMove }) {
        moves[move] = test::MoveRecord({ .power = 20, .accuracy = 100, .pp = 10 });
    }
    test::WriteGameArchive(9, moves);
    std::map<u32, test::Bytes> moveScripts = test::BattleDemoMoveScripts();
    moveScripts[kThreeHitMove] = BattleScriptBuilder()
                                     .Op(kSetMultiHitCount, { 3, 0 })
                                     .Op(test::kBtlPrintAttackMessage)
                                     .Op(test::kBtlCalcCriticalHit)
                                     .Op(test::kBtlCalcDamage)
                                     .Op(test::kBtlPlayMoveAnimation, { 0 })
                                     .Op(test::kBtlWaitDisplay)
                                     .Return()
                                     .Build();
    // The delayed move only schedules: the controller lands nothing now.
    moveScripts[kDelayedMove] = BattleScriptBuilder()
                                    .Op(test::kBtlPrintAttackMessage)
                                    .Op(kScheduleDelayedAttack, { "failed" })
                                    .Label("failed")
                                    .UpdateVar(7, kVarDamage, 0)
                                    .Return()
                                    .Build();
    test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, moveScripts);
    std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
    subs[17] = BattleScriptBuilder()
                   .Op(test::kBtlPrintMessage, { kHitsMessage, 4, 255 })
                   .Op(test::kBtlWaitDisplay)
                   .Return()
                   .Build();
    subs[121] = BattleScriptBuilder()
                    .Op(test::kBtlPrintPreparedMessage)
                    .Op(test::kBtlWaitDisplay)
                    .Op(test::kBtlUpdateHealthGauge, { 21 })
                    .Op(test::kBtlApplyHpChange, { 21 })
                    .Op(test::kBtlCheckFaint, { 21 })
                    .Op(test::kBtlWaitDisplay)
                    .Return()
                    .Build();
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
    setup_ = test::NewBattleDemoSetup({ kPlayerKind, 300, 100, 250, 50, kDelayedMove, 20 },
        { kTrainerKind, 300, 10, 100 }, kTrainerClass);
    const u32 second = kThreeHitMove;
    const u32 pp = 10;
    CreatureRecord *creature = Party_GetCreature(setup_->parties[0], 0);
    Creature_SetValue(creature, CREATURE_VALUE_MOVE_1 + 1, &second);
    Creature_SetValue(creature, CREATURE_VALUE_PP_1 + 1, &pp);
    // Turn 1 schedules, turns 2 and 3 strike three times.
    for (u32 reply : { 1u, 1u, 1u, 2u, 1u, 2u }) {
        BattleDisplay_QueueReply(reply);
    }

    Fight(2400);

    const test::DisplayCommandEntry *hits = Message(kHitsMessage);
    ASSERT_NE(hits, nullptr) << "sub-script 17 ran";
    EXPECT_EQ(test::ReadField(*hits, 4, 4), 3u) << "the count it reports";
    const test::DisplayCommandEntry *landed = Message(kDelayedLanded);
    ASSERT_NE(landed, nullptr) << "sub-script 121 printed the landing";
    EXPECT_EQ(test::ReadField(*landed, 8, 4), kDelayedMove) << "the move that landed";
    EXPECT_GT(hits, Entries(0, 20).front()) << "after the first attack";
    bool struck = false;
    for (const test::DisplayCommandEntry *gauge : Entries(1, 24)) {
        struck = struck || (gauge > landed && test::ReadField(*gauge, 2, 2) < 300);
    }
    EXPECT_TRUE(struck) << "the stored damage came off the trainer's creature";
}

} // namespace
