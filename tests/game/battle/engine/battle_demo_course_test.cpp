// The demonstration battles again, for the rest of a move's course and
// what follows it: the type chart's outcomes reaching the hit script, a
// disobedient traded creature, the move of a battler with nothing left to
// choose, a spread move in a double battle, a berry after a halving hit, a
// poison by chance and a recorded battle played back. Each battle runs in
// the battle application from its setup, checked as the display
// stand-in's log.
#include "demo_battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/turn_controller.h"
#include "game/data/creature/box_creature.h"
#include "game/data/items/item_data.h"
#include "game/data/records/battle_recording.h"
#include "game/data/storage/party.h"
#include "game/system/records/trainer_info.h"
#include "support/battle_demo_data.h"
#include "support/battle_script_builder.h"
#include "support/game_data_builder.h"
#include "support/sound_layer.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr u32 kTrainerClass = 65;
constexpr u32 kPlayerKind = 7;
constexpr u32 kTrainerKind = 16;
constexpr u32 kKindNone = 0;
constexpr u32 kVarMoveResult = 10;
constexpr u32 kMaskClear = 5;

using Fighter = test::DemoFighter;
using Sent = test::DemoSent;

// The value each logged command is checked by, as the first demonstration
// reads them: HP, message ids, moves, kinds.
u32 CheckedValue(const test::DisplayCommandEntry &e)
{
    switch (e.command) {
    case 20:
    case 21:
    case 22:
    case 26:
    case 39:
    case 12: return test::ReadField(e, 2, 2);
    case 24: return test::GaugeTarget(e);
    case 37: return test::ReadField(e, 6, 2);
    case 54: return e.value;
    default: return 0;
    }
}

test::BattleScriptBuilder Message(u32 id)
{
    test::BattleScriptBuilder b;
    b.Op(test::kBtlPrintMessage, { id, kKindNone }).Op(test::kBtlWaitDisplay).Return();
    return b;
}

// Kinds of their own types; every other kind keeps type 0.
void WriteKindTypes(const std::map<u32, u8> &types)
{
    std::vector<test::Bytes> records(test::kCreatureDataSpecies, test::SpeciesRecord({ .growthRate = 1 }));
    for (const auto &[kind, type] : types) {
        records[kind] = test::SpeciesRecord({ .types = { type, type }, .growthRate = 1 });
    }
    test::WriteGameArchive(2, records);
}

// The demonstration's moves with more records, each with the
// demonstration's script.
void WriteMoves(const std::map<u32, test::MoveFields> &more)
{
    std::vector<test::Bytes> moves(470, test::MoveRecord({ .pp = 10 }));
    moves[0] = test::MoveRecord({});
    moves[test::kDemoMove] = test::MoveRecord({ .power = test::kDemoPower, .accuracy = 100, .pp = 10 });
    std::map<u32, test::Bytes> scripts = test::BattleDemoMoveScripts();
    for (const auto &[move, fields] : more) {
        moves[move] = test::MoveRecord(fields);
        scripts.try_emplace(move, test::BattleDemoMoveScript(false));
    }
    test::WriteGameArchive(BATTLE_MOVE_ARCHIVE, moves);
    test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, scripts);
}

void WriteSubScripts(const std::map<u32, test::Bytes> &more)
{
    std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
    for (const auto &[n, bytes] : more) {
        subs[n] = bytes;
    }
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
}

class BattleDemoCourseTest : public test::DemoBattleFixture {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        BattleController_ResetStepTrace();
    }

    void Trainer(const Fighter &player, const Fighter &trainer)
    {
        setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);
    }

    CreatureRecord *Creature(u32 side, u32 slot = 0) { return Party_GetCreature(setup_->parties[side], slot); }

    void Set(u32 side, u32 id, u32 value, u32 slot = 0) { Creature_SetValue(Creature(side, slot), id, &value); }
    u32 Get(u32 side, u32 id, u32 slot = 0) { return Creature_GetValue(Creature(side, slot), id, nullptr); }

    // The application to its end with the system tasks run each frame.
    int Fight(int maxFrames = 900) { return RunBattleApp(maxFrames, false); }

    // Fight, also counting the battle's random draws: the steps of its
    // generator from the seed to its last state while the battle ran.
    u32 FightCountingDraws(int maxFrames = 900)
    {
        const u32 seed = setup_->randomSeed;
        u32 last = seed;
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        for (int frames = 0; frames < maxFrames && Process_Run(process) == 0; frames++) {
            const auto *system = static_cast<const BattleSystem *>(Process_GetData(process));
            if (process->subState == BATTLE_APP_RUN && system != nullptr) {
                last = system->randomState;
            }
            SysTask_RunList(SysTask_GetMainList());
            layer_->Frame();
        }
        Process_Free(process);
        u32 state = seed;
        for (u32 draws = 0; draws < 1'000'000; draws++) {
            if (state == last) {
                return draws;
            }
            state = state * 1'103'515'245u + 24'691u;
        }
        ADD_FAILURE() << "the generator's state is not reached from the seed";
        return 0;
    }

    static std::vector<Sent> Log() { return test::DemoDisplayLog(CheckedValue); }

    // The log's entries of the given commands, in order.
    std::vector<Sent> Only(std::initializer_list<u32> commands) const
    {
        std::vector<Sent> kept;
        for (const Sent &s : Log()) {
            if (std::find(commands.begin(), commands.end(), s.command) != commands.end()) {
                kept.push_back(s);
            }
        }
        return kept;
    }

    std::vector<u32> Messages() const
    {
        std::vector<u32> ids;
        for (const Sent &s : Only({ 21 })) {
            ids.push_back(s.value);
        }
        return ids;
    }

    void Again()
    {
        BattleSetup_Free(setup_);
        setup_ = nullptr;
        test::ResetDisplayLog();
        BattleController_ResetStepTrace();
    }
};

// The hit sub-script of these battles: the demonstration's hit, then the
// message of the effectiveness bits the type checks left in the move
// result (variable 10: 0x2 super effective, 0x4 not very effective).
constexpr u32 kSuperMessage = 50;
constexpr u32 kWeakMessage = 51;
constexpr u32 kNoEffectMessage = 52;
constexpr u32 kMissMessage = 53;

test::Bytes HitWithEffectiveness()
{
    test::BattleScriptBuilder b;
    b.Op(test::kBtlFlickerBattler, { 2 })
        .Op(test::kBtlUpdateHealthGauge, { 2 })
        .Op(test::kBtlApplyHpChange, { 2 })
        .Op(test::kBtlCheckFaint, { 2 })
        .Op(test::kBtlWaitDisplay)
        .Op(test::kBtlIfVar, { kMaskClear, kVarMoveResult, 0x2, "weak" })
        .Op(test::kBtlPrintMessage, { kSuperMessage, kKindNone })
        .Op(test::kBtlWaitDisplay)
        .Label("weak")
        .Op(test::kBtlIfVar, { kMaskClear, kVarMoveResult, 0x4, "done" })
        .Op(test::kBtlPrintMessage, { kWeakMessage, kKindNone })
        .Op(test::kBtlWaitDisplay)
        .Label("done")
        .Return();
    return b.Build();
}

// Sub-script 7 tells a move that did not land: no effect (0x8) or a miss.
test::Bytes MissOrNoEffect()
{
    test::BattleScriptBuilder b;
    b.Op(test::kBtlIfVar, { kMaskClear, kVarMoveResult, 0x8, "miss" })
        .Op(test::kBtlPrintMessage, { kNoEffectMessage, kKindNone })
        .Op(test::kBtlWaitDisplay)
        .Return()
        .Label("miss")
        .Op(test::kBtlPrintMessage, { kMissMessage, kKindNone })
        .Op(test::kBtlWaitDisplay)
        .Return();
    return b.Build();
}

constexpr u32 kFireMove = 40;   // type 10
constexpr u32 kGroundMove = 41; // type 4
constexpr u32 kWaterKind = 20;  // type 11
constexpr u32 kGrassKind = 21;  // type 12
constexpr u32 kFlyingKind = 22; // type 2

// A type-10 move on a type-12 defender is super effective, on a type-11
// one not very effective; the bits reach the hit script, which tells them;
// the hit on the weak side takes a quarter of the strong side's damage. A
// type-4 move on a type-2 defender has no effect: sub-script 7 tells it and
// the defender is neither struck nor hurt.
TEST_F(BattleDemoCourseTest, TheTypeChartsOutcomesReachTheHitScriptWithTheirMessages)
{
    WriteKindTypes({ { kWaterKind, 11 }, { kGrassKind, 12 }, { kFlyingKind, 2 } });
    WriteMoves({ { kFireMove, { .power = test::kDemoPower, .type = 10, .accuracy = 100, .pp = 10 } },
        { kGroundMove, { .power = test::kDemoPower, .type = 4, .accuracy = 100, .pp = 10 } } });
    WriteSubScripts({ { 2, HitWithEffectiveness() }, { 7, MissOrNoEffect() } });

    struct Case {
        u32 move;
        u32 defender;
        u32 message;
        bool struck;
    };
    const Case cases[] = {
        { kFireMove, kGrassKind, kSuperMessage, true },
        { kFireMove, kWaterKind, kWeakMessage, true },
        { kGroundMove, kFlyingKind, kNoEffectMessage, false },
    };
    u32 taken[2] = {};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // The defender lasts the turn; its own move is plain.
        Trainer({ kPlayerKind, 300, 100, 100, 50, c.move, 20 }, { c.defender, 300, 100, 100 });
        EXPECT_LT(Fight(), 900);
        const std::vector<Sent> log = Log();
        const auto attack = std::find(log.begin(), log.end(), Sent { 0, 20, c.move });
        ASSERT_NE(attack, log.end());
        const auto told = std::find(attack, log.end(), Sent { 0, 21, c.message });
        ASSERT_NE(told, log.end()) << "the first attack's message";
        const auto blink = std::find(attack, told, Sent { 1, 23, 0 });
        EXPECT_EQ(blink != told, c.struck);
        for (u32 other : { kSuperMessage, kWeakMessage, kNoEffectMessage, kMissMessage }) {
            if (other != c.message) {
                EXPECT_EQ(std::find(attack, log.end(), Sent { 0, 21, other }), log.end()) << other;
            }
        }
        // The defender's HP after the first attack, as command 39 writes it.
        const auto written = std::find_if(attack, log.end(), [](const Sent &s) { return s.battler == 1 && s.command == 39; });
        ASSERT_NE(written, log.end());
        if (c.struck) {
            taken[c.message == kSuperMessage ? 0 : 1] = 300 - written->value;
        } else {
            EXPECT_EQ(written->value, 300u) << "no HP lost";
        }
        Again();
    }
    EXPECT_GT(taken[1], 0u);
    // Super effective doubles and not very effective halves the same roll
    // range: four times, give or take the spread's rounding.
    EXPECT_GE(taken[0], 3 * taken[1]);
    EXPECT_LE(taken[0], 5 * taken[1]);
}

// Obedience by the rolls: a traded creature (another first owner) of level
// 60 with no badge (a cap of 10) obeys only when (10 + 60) x r / 256 < 10;
// on this seed's roll it does not, and one of the disobedience sub-scripts
// tells what it did instead; its own move never runs. At level 10 it obeys
// without a roll, and so it does at level 60 with eight badges.
TEST_F(BattleDemoCourseTest, ATradedLevel60CreatureWithoutBadgesDisobeys)
{
    constexpr u32 kIgnored = 60;
    constexpr u32 kNapped = 61;
    constexpr u32 kHurtItself = 62;
    constexpr u32 kOtherMove = 63;
    WriteSubScripts({ { 255, Message(kIgnored).Build() }, { 257, Message(kNapped).Build() },
        { 258, Message(kHurtItself).Build() }, { 256, Message(kOtherMove).Build() } });
    struct Case {
        u32 level;
        bool badges;
        bool obeys;
    };
    const Case cases[] = { { 60, false, false }, { 10, false, true }, { 60, true, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.badges ? " with badges" : ""));
        setup_ = BattleSetup_New(HEAP_ID_APPLICATION, BATTLE_TYPE_TRAINER);
        setup_->randomSeed = 0x1234'5678;
        setup_->trainers[1].data.trainerClass = static_cast<u8>(kTrainerClass);
        if (c.badges) {
            test::GiveBattleDemoBadges(setup_);
        }
        test::AddBattleDemoFighter(setup_, 0, { kPlayerKind, 300, 100, 100, c.level, test::kDemoMove, 20 });
        test::AddBattleDemoFighter(setup_, 1, { kTrainerKind, 60, 100, 100, 10 });
        Set(0, CREATURE_VALUE_OWNER_ID, TrainerInfo_GetId(setup_->trainerInfos[0]) + 1);
        EXPECT_LT(Fight(), 900);
        const std::vector<Sent> log = Log();
        const auto firstMessage = std::find_if(log.begin(), log.end(), [](const Sent &s) {
            return s.command == 21 && s.value >= kIgnored && s.value <= kOtherMove;
        });
        const auto firstAttack = std::find(log.begin(), log.end(), Sent { 0, 20, test::kDemoMove });
        if (c.obeys) {
            EXPECT_EQ(firstMessage, log.end());
            EXPECT_NE(firstAttack, log.end());
        } else {
            ASSERT_NE(firstMessage, log.end());
            EXPECT_NE(firstMessage->value, kOtherMove) << "the second roll fails as well";
            EXPECT_LT(firstMessage, firstAttack) << "the first turn's move did not run";
        }
        Again();
    }
}

// With no slot usable (the one move without PP, the others empty) the
// player is not asked for a move: message 608 waits through display
// command 37, and the battler uses move 165.
TEST_F(BattleDemoCourseTest, AllFourSlotsUnusableMakeMove165)
{
    constexpr u32 kNoMoveMove = 165;
    WriteMoves({ { kNoMoveMove, { .power = 50, .accuracy = 100, .pp = 1 } } });
    Trainer({ kPlayerKind, 300, 100, 100, 50, test::kDemoMove, 20 }, { kTrainerKind, 60, 100, 100 });
    Set(0, CREATURE_VALUE_PP_1, 0);

    EXPECT_LT(Fight(), 900);

    const std::vector<Sent> told = Only({ 20, 37 });
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[0], (Sent { 0, 37, 608 }));
    EXPECT_EQ(told[1], (Sent { 0, 20, kNoMoveMove }));
    const std::vector<Sent> attacks = Only({ 20 });
    for (const Sent &s : attacks) {
        EXPECT_TRUE(s.battler != 0 || s.value == kNoMoveMove) << s.value;
    }
    const std::vector<Sent> asked = Only({ 15 });
    EXPECT_TRUE(std::none_of(asked.begin(), asked.end(), [](const Sent &s) { return s.battler == 0; }))
        << "no move request for the player";
    EXPECT_EQ(setup_->result, 1u);
    EXPECT_EQ(Get(0, CREATURE_VALUE_MOVE_1), test::kDemoMove) << "its slot is unchanged";
}

// A double battle: the player's first creature's move of range 4 strikes
// both foes in speed order (the faster battler 3 before battler 1); the
// second strike runs without the PP and can-act checks (no write-back of
// the attacker between the strikes, one PP taken for both).
TEST_F(BattleDemoCourseTest, ASpreadMoveStrikesBothFoesInSpeedOrder)
{
    constexpr u32 kSpreadMove = 42;
    WriteMoves({ { kSpreadMove, { .power = 40, .accuracy = 100, .pp = 10, .range = 4 } } });
    setup_ = BattleSetup_New(HEAP_ID_APPLICATION, BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE);
    setup_->randomSeed = 0x1234'5678;
    setup_->trainers[1].data.trainerClass = static_cast<u8>(kTrainerClass);
    test::GiveBattleDemoBadges(setup_);
    test::AddBattleDemoFighter(setup_, 0, { kPlayerKind, 300, 100, 100, 50, kSpreadMove, 30 });
    test::AddBattleDemoFighter(setup_, 0, { kPlayerKind + 1, 300, 100, 100, 50, test::kDemoMove, 5 });
    test::AddBattleDemoFighter(setup_, 1, { kTrainerKind, 300, 100, 100, 50, test::kDemoMove, 10 });
    test::AddBattleDemoFighter(setup_, 1, { kTrainerKind + 1, 300, 100, 100, 50, test::kDemoMove, 20 });

    Fight(400);

    const std::vector<Sent> log = Log();
    const auto attack = std::find(log.begin(), log.end(), Sent { 0, 20, kSpreadMove });
    ASSERT_NE(attack, log.end());
    std::vector<Sent> strikes;
    auto end = attack + 1;
    for (; end != log.end() && end->command != 20; ++end) {
        if (end->command == 23 || (end->command == 39 && end->battler == 0)) {
            strikes.push_back(*end);
        }
    }
    const std::vector<Sent> expected { { 3, 23, 0 }, { 1, 23, 0 } };
    EXPECT_EQ(strikes, expected);
    EXPECT_NE(std::find(end, log.end(), Sent { 0, 20, kSpreadMove }), log.end()) << "the next turn";
}

// A berry of hold effect 1 (power 20) fires after the hit that takes its
// holder to half its HP or below: step 30 runs sub-script 198, which heals
// the 20 HP back and uses the berry up; the hits before that leave it
// alone.
TEST_F(BattleDemoCourseTest, ABerryFiresAfterTheHitThatHalvesItsHoldersHp)
{
    constexpr u32 kBerry = 92;
    constexpr u32 kBerryMessage = 70;
    constexpr u32 kHeldItemValue = 55;
    std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
    items[kBerry] = test::ItemRecord({ { ITEM_PARAM_HOLD_EFFECT, 1 }, { ITEM_PARAM_HOLD_EFFECT_POWER, 20 } });
    test::WriteGameArchive(BATTLE_ITEM_ARCHIVE, items);
    test::BattleScriptBuilder heal;
    heal.Op(test::kBtlPrintMessage, { kBerryMessage, kKindNone })
        .Op(test::kBtlWaitDisplay)
        .Op(test::kBtlUpdateHealthGauge, { 21 })
        .Op(test::kBtlApplyHpChange, { 21 })
        .Op(test::kBtlUpdateBattlerValue, { 7, 21, kHeldItemValue, 0 })
        .Op(test::kBtlWaitDisplay)
        .Return();
    WriteSubScripts({ { 198, heal.Build() } });
    Fighter holder { kTrainerKind, 140, 100, 100 };
    holder.item = kBerry;
    Trainer({ kPlayerKind, 300, 100, 100, 50, test::kDemoMove, 20 }, holder);

    EXPECT_LT(Fight(), 900);

    // The holder's HP as its gauge shows it, and where the berry's message
    // fell.
    std::vector<u32> hp;
    size_t berryAt = 0;
    u32 berries = 0;
    for (const Sent &s : Log()) {
        if (s.battler == 1 && s.command == 24) {
            hp.push_back(s.value);
        } else if (s.command == 21 && s.value == kBerryMessage) {
            berryAt = hp.size();
            berries++;
        }
    }
    ASSERT_EQ(berries, 1u) << "eaten once";
    ASSERT_GE(berryAt, 1u);
    ASSERT_LT(berryAt, hp.size());
    for (size_t i = 0; i + 1 < berryAt; i++) {
        EXPECT_GT(hp[i], 70u) << "not fired while above half";
    }
    EXPECT_LE(hp[berryAt - 1], 70u) << "the hit that halved it";
    EXPECT_EQ(hp[berryAt], hp[berryAt - 1] + 20) << "healed by the power";
    EXPECT_EQ(setup_->result, 1u);
    EXPECT_EQ(Get(1, CREATURE_VALUE_HELD_ITEM), 0u) << "eaten";
    // Step 30 (after the hit) started one script: the berry's.
    const BattleStepTrace *trace = BattleController_GetStepTrace();
    u32 fromStep30 = 0;
    for (u32 i = 0; i + 1 < trace->count; i++) {
        fromStep30 += trace->steps[i] == 30 && trace->steps[i + 1] == 21 ? 1 : 0;
    }
    EXPECT_EQ(fromStep30, 1u);
}

// A move with an added effect at chance 30: its script leaves request 2
// for effect 2 on the defender (variable 3, bit 31 the defender); after the
// hit the seeded roll decides, and on a roll below 30 sub-script 22
// poisons the defender. At the turn's end the poisoned creature loses an
// eighth of its maximum HP (entry 6, sub-script 23).
constexpr u32 kPoisonMove = 43;
constexpr u32 kPoisonedMessage = 80;
constexpr u32 kPoisonHurtsMessage = 81;
constexpr u32 kStatusValue = 52;
constexpr u32 kPoisoned = 1u << 3;

void WritePoisonBattleData()
{
    WriteMoves({ { kPoisonMove, { .power = test::kDemoPower, .accuracy = 100, .pp = 10, .effectChance = 30 } } });
    std::map<u32, test::Bytes> scripts = test::BattleDemoMoveScripts();
    test::BattleScriptBuilder move;
    move.UpdateVar(7, 3, (1u << 31) | 2).Call(300).Return();
    scripts[kPoisonMove] = move.Build();
    test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, scripts);
    test::BattleScriptBuilder poison;
    poison.Op(test::kBtlUpdateBattlerValue, { 10, 7, kStatusValue, kPoisoned })
        .Op(test::kBtlPrintMessage, { kPoisonedMessage, kKindNone })
        .Op(test::kBtlWaitDisplay)
        .Return();
    test::BattleScriptBuilder hurt;
    hurt.Op(test::kBtlPrintMessage, { kPoisonHurtsMessage, kKindNone })
        .Op(test::kBtlWaitDisplay)
        .Op(test::kBtlUpdateHealthGauge, { 21 })
        .Op(test::kBtlApplyHpChange, { 21 })
        .Op(test::kBtlCheckFaint, { 21 })
        .Op(test::kBtlWaitDisplay)
        .Return();
    WriteSubScripts({ { 22, poison.Build() }, { 23, hurt.Build() }, { 300, test::BattleDemoMoveScript(false) } });
}

TEST_F(BattleDemoCourseTest, AMoveWithChance30PoisonsOnTheSeededRollAndThePoisonTakesAnEighth)
{
    WritePoisonBattleData();
    u32 poisoned = 0;
    u32 clean = 0;
    for (u32 seed = 1; seed <= 16; seed++) {
        SCOPED_TRACE(seed);
        Trainer({ kPlayerKind, 300, 100, 100, 50, kPoisonMove, 20 }, { kTrainerKind, 160, 100, 100 });
        setup_->randomSeed = seed;
        EXPECT_LT(Fight(), 900);
        // The first poisoning, and the turn's end after it: the poison's
        // message, then the gauge an eighth (20) lower than the last. No
        // poison hurts before it.
        const std::vector<Sent> log = Log();
        const auto attack = std::find(log.begin(), log.end(), Sent { 0, 20, kPoisonMove });
        ASSERT_NE(attack, log.end());
        const auto answer = std::find(attack, log.end(), Sent { 1, 20, test::kDemoMove });
        const auto told = std::find(log.begin(), log.end(), Sent { 0, 21, kPoisonedMessage });
        const auto hurt = std::find(log.begin(), log.end(), Sent { 1, 21, kPoisonHurtsMessage });
        (told < answer ? poisoned : clean)++;
        if (told == log.end()) {
            EXPECT_EQ(hurt, log.end());
            Again();
            continue;
        }
        ASSERT_LT(told, hurt);
        ASSERT_NE(hurt, log.end()) << "the foe lived to the turn's end";
        const auto before = std::find_if(std::make_reverse_iterator(hurt), log.rend(),
            [](const Sent &s) { return s.battler == 1 && s.command == 24; });
        const auto after = std::find_if(hurt, log.end(), [](const Sent &s) { return s.battler == 1 && s.command == 24; });
        ASSERT_NE(before, log.rend());
        ASSERT_NE(after, log.end());
        EXPECT_EQ(before->value - after->value, std::min(160u / 8, before->value)) << "what is left at most";
        Again();
    }
    EXPECT_GT(poisoned, 0u) << "some first rolls fall below 30";
    EXPECT_GT(clean, poisoned) << "most do not";
}

// The demonstration battle recorded, then played back from its recording
// (record flag 0x10): the player's choices (fight, then the second slot,
// which the AI would not pick) are answered from the recorded bytes, and
// the playback gives the same log, the same result and the same number of
// random draws, and is not stopped.
TEST_F(BattleDemoCourseTest, ABattleRecordedAndPlayedBackGivesTheSameLogAndDraws)
{
    constexpr u32 kStrongMove = 44;
    WriteMoves({ { kStrongMove, { .power = 120, .accuracy = 100, .pp = 10 } } });
    const auto start = [this](u32 flags) {
        Trainer({ kPlayerKind, 200, 100, 100, 50, test::kDemoMove, 20 }, { kTrainerKind, 150, 100, 100 });
        Set(0, CREATURE_VALUE_MOVE_1 + 1, kStrongMove);
        Set(0, CREATURE_VALUE_PP_1 + 1, 10);
        setup_->specialFlags = flags;
    };
    start(0);
    for (u32 turn = 0; turn < 6; turn++) {
        BattleDisplay_QueueReply(1);
        BattleDisplay_QueueReply(2);
    }
    const u32 recordedDraws = FightCountingDraws();
    const std::vector<Sent> recorded = Log();
    const u32 result = setup_->result;
    const u32 hp = Get(0, CREATURE_VALUE_HP);
    ASSERT_EQ(result, 1u);
    ASSERT_NE(std::find(recorded.begin(), recorded.end(), Sent { 0, 20, kStrongMove }), recorded.end());
    EXPECT_EQ(std::find(recorded.begin(), recorded.end(), Sent { 0, 20, test::kDemoMove }), recorded.end())
        << "the player chose the second slot every turn";
    EXPECT_EQ(BattleRecording_GetInput(0, 0), 1) << "fight";
    EXPECT_EQ(BattleRecording_GetInput(0, 1), 2) << "slot 2";
    Again();

    start(BATTLE_RECORD_PLAYBACK);
    const u32 playedDraws = FightCountingDraws();
    EXPECT_EQ(Log(), recorded);
    EXPECT_EQ(playedDraws, recordedDraws);
    EXPECT_GT(playedDraws, 0u);
    EXPECT_EQ(setup_->result, result);
    EXPECT_EQ(Get(0, CREATURE_VALUE_HP), hp);
    EXPECT_EQ(setup_->recordedFlag, 0u) << "the playback was not stopped";
}

// A recorded choice that does not fit its request (an action byte of 2 is
// never recorded) stops the playback: the battle ends, written back as
// stopped, and the byte was forwarded, not replaced.
TEST_F(BattleDemoCourseTest, ARecordedByteThatDoesNotFitStopsThePlayback)
{
    struct Case {
        const char *what;
        std::vector<u8> bytes;
    };
    const Case cases[] = {
        { "action 0", { 0 } },
        { "action 2", { 2 } },
        { "slot 5", { 1, 5 } },
        { "an empty slot", { 1, 3 } },
        { "used up", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BattleRecording_ClearInputs();
        for (u32 i = 0; i < c.bytes.size(); i++) {
            BattleRecording_SetInput(0, i, c.bytes[i]);
        }
        Trainer({ kPlayerKind, 90, 100, 100, 50, test::kDemoMove, 20 }, { kTrainerKind, 150, 100, 100 });
        setup_->specialFlags = BATTLE_RECORD_PLAYBACK;
        EXPECT_LT(Fight(), 900);
        EXPECT_EQ(setup_->recordedFlag, 1u) << "stopped";
        const std::vector<Sent> log = Log();
        EXPECT_EQ(std::find(log.begin(), log.end(), Sent { 0, 20, test::kDemoMove }), log.end())
            << "the player's creature never moved";
        Again();
    }
}

} // namespace
