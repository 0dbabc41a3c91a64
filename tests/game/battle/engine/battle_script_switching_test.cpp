// Commands that switch creatures in, force and refuse switches, escape,
// take and use items, pay money and find items after the battle.
#include "game/battle/engine/battle_script_switching.h"

#include "command_fixture.h"
#include "game/data/storage/box_storage.h"
#include "game/data/trainers/trainer_data.h"
#include "game/system/records/trainer_info.h"
#include "support/battle_script_builder.h"
#include "support/trainer_builder.h"

#include <memory>

namespace {

using test::BattleScriptBuilder;

// Script variable 29 is backed by scriptWord29, which is how Path can preset it from C++ and read
// it back after the run.
constexpr u32 kVarPath = 29;
constexpr u32 kVarScattered = 23;
// Party slot s uses bit kGone + s, so slot 1 is bit 24.
constexpr u32 kGone = 23; // the first item-gone bit of a side's counters

// Most tests build a one-command script and ask Path which way it left. Parties made by GiveParty
// stay in parties_ until DropParty, and the player record is made on first use.
class BattleScriptSwitchingTest : public test::CommandFixture {
protected:
    TrainerInfo *player_ = nullptr;

    void SetUp() override
    {
        test::CommandFixture::SetUp();
        // A battle heap of its own is set up after the base fixture and destroyed before it. The
        // ASSERT leaves SetUp at once if the heap can't be made.
        ASSERT_NE(Heap_Create(3, BATTLE_HEAP, 0x4000), 0u);
        c_->attacker = 0;
        c_->defender = 1;
        // The prize is multiplied by this, so a 0 would turn each payment into 0 and hide what the
        // table gives.
        c_->prizeMultiplier = 1;
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            // Slot 0 is a valid choice, so "nothing chosen" has to be written explicitly as
            // BATTLE_NO_SLOT.
            c_->pendingSlot[b] = BATTLE_NO_SLOT;
        }
    }
    void TearDown() override
    {
        if (player_ != nullptr) {
            Heap_Free(player_);
        }
        Heap_Destroy(BATTLE_HEAP);
        test::CommandFixture::TearDown();
    }

    // 0 when the command went on, 1 when it took its first offset, 2 its
    // second: the script's tail tells which.
    u32 Path(BattleScriptBuilder script)
    {
        // 99 is none of the three answers, so a script that stops before reaching a tail can't
        // pass for one that did. It also shows that operation 7 stores the value rather than
        // adding it.
        c_->scriptWord29 = 99;
        script.UpdateVar(7, kVarPath, 0).Return();
        script.Label("a").UpdateVar(7, kVarPath, 1).Return();
        script.Label("b").UpdateVar(7, kVarPath, 2).Return();
        Run(script);
        return Var(kVarPath);
    }

    // The record is made once and reused, with only its money set again; TearDown frees it. The
    // returned pointer must therefore not be freed by a test.
    TrainerInfo *Player(u32 money)
    {
        if (player_ == nullptr) {
            player_ = TrainerInfo_New(HEAP_ID_APPLICATION);
            TrainerInfo_Init(player_);
        }
        TrainerInfo_SetMoney(player_, money);
        system_.trainerInfo[0] = player_;
        return player_;
    }

    // Trainers 0-3 of the data: class and the levels of their members.
    void WriteTrainers(const std::vector<std::pair<u8, std::vector<u16>>> &trainers)
    {
        std::vector<test::Bytes> records;
        std::vector<test::Bytes> parties;
        for (const auto &[trainerClass, levels] : trainers) {
            std::vector<test::TrainerMemberFields> members;
            for (u16 level : levels) {
                members.push_back({ .level = level, .species = 1 });
            }
            // partySize is taken from the list of levels, so a trainer without levels really has a
            // party of 0 in both archives.
            records.push_back(test::TrainerRecord(
                { .trainerClass = trainerClass, .partySize = static_cast<u8>(levels.size()) }));
            parties.push_back(test::TrainerPartyMembers(0, members));
        }
        test::WriteGameArchive(TRAINER_ARCHIVE_DATA, records);
        test::WriteGameArchive(TRAINER_ARCHIVE_PARTY, parties);
    }

    // Needed before a fresh party, since GiveParty adds to the one that is there. Only the
    // fixture's pointer is cleared, so a new party has to be given before a command looks at that
    // battler's party again.
    void DropParty(u32 battler)
    {
        if (parties_[battler] != nullptr) {
            Heap_Free(parties_[battler]);
            parties_[battler] = nullptr;
        }
    }
    CreatureRecord *Creature(u32 battler, u32 slot) { return Party_GetCreature(parties_[battler], slot); }
    u32 CreatureValue(u32 battler, u32 slot, u32 field)
    {
        return Creature_GetValue(Creature(battler, slot), field, nullptr);
    }
    // The value is passed as the address of a u32 parameter, so this suits fields that
    // Creature_SetValue reads from a u32.
    void SetCreature(u32 battler, u32 slot, u32 field, u32 value)
    {
        Creature_SetValue(Creature(battler, slot), field, &value);
    }
};

TEST_F(BattleScriptSwitchingTest, SwitchingInLoadsThePendingCreatureForCodes1_6And18Only)
{
    struct Case {
        u32 code;
        bool loads;
        u32 battler;
    };
    const Case cases[] = {
        { 1, true, 0 }, { 6, true, 1 }, { 18, true, 1 }, { 2, false, 0 }, { 0, false, 0 }, { 19, false, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.code);
        GiveParty(0, { 30, 25 });
        GiveParty(1, { 40, 35 });
        c_->attacker = 0;
        c_->defender = 1;
        // Codes 1, 6 and 18 choose the battler from the context: 1 loads battler 0, the attacker,
        // and the other two load battler 1.
        c_->switchingBattler = 1;
        // Both battlers start in the same state, with an HP of 7 that no party creature has, so
        // loading the wrong one would be noticed.
        for (u32 b = 0; b < 2; b++) {
            c_->partySlot[b] = 0;
            c_->pendingSlot[b] = 1;
            c_->battlerTurnFlags[b] = 1;
            B(b).hp = 7;
            // Starts from the order 0, 1, 2 and so on; after the switch slot 1 must stand first.
            for (u32 i = 0; i < BATTLE_PARTY_SLOTS; i++) {
                c_->partyOrder[b][i] = static_cast<u8>(i);
            }
        }
        // Bits 0 and 1 mark both battlers absent. The switch clears the bit of the one that came
        // in and leaves the other: loading battler 1 turns 3 into 1.
        c_->absentMask = 3;
        c_->enemyStartHp = 0;
        Run(BattleScriptBuilder().Op(test::kBtlSwitchInBattler, { k.code }).Return());
        if (!k.loads) {
            EXPECT_EQ(c_->absentMask, 3u) << "no battler is touched";
            EXPECT_EQ(c_->pendingSlot[0], 1u);
            EXPECT_EQ(c_->pendingSlot[1], 1u);
            EXPECT_EQ(B(0).hp, 7);
            EXPECT_EQ(B(1).hp, 7);
            continue;
        }
        const u32 b = k.battler;
        EXPECT_EQ(c_->partySlot[b], 1u);
        EXPECT_EQ(c_->pendingSlot[b], BATTLE_NO_SLOT);
        EXPECT_EQ(c_->battlerTurnFlags[b] & 1, 0u);
        EXPECT_EQ(c_->absentMask, 3u & ~(1u << b));
        EXPECT_EQ(B(b).hp, b == 0 ? 25 : 35) << "the second creature's HP";
        EXPECT_EQ(c_->partyOrder[b][0], 1u) << "moved to the front";
        // This follows battler 1 whoever came in: 7 when battler 0 was loaded, 35 when battler 1
        // was.
        EXPECT_EQ(c_->enemyStartHp, B(1).hp);
        EXPECT_EQ(c_->actions[b].handlerStep, static_cast<s32>(BATTLE_ACTION_NONE)) << "it has acted";
        DropParty(0);
        DropParty(1);
    }
}

// With no pending slot the command logs and stops before it changes state: the battler keeps its
// HP of 7 and its request to switch stays set.
TEST_F(BattleScriptSwitchingTest, SwitchingInWithoutAChosenCreatureTouchesNothing)
{
    GiveParty(0, { 30, 25 });
    c_->pendingSlot[0] = BATTLE_NO_SLOT;
    c_->battlerTurnFlags[0] = 1;
    B(0).hp = 7;
    Run(BattleScriptBuilder().Op(test::kBtlSwitchInBattler, { 1 }).Return());
    EXPECT_EQ(B(0).hp, 7);
    EXPECT_EQ(c_->battlerTurnFlags[0], 1u);
    EXPECT_TRUE(Logged("no creature chosen"));
}

// The flag of battler 3 is set first, yet 2 is found, because the search goes by index and not by
// the order of the requests. When nobody asks, switchingBattler is left as it was.
TEST_F(BattleScriptSwitchingTest, TheFirstBattlerAskedToSwitchIsFoundInIndexOrder)
{
    Double();
    c_->battlerTurnFlags[3] = 1;
    c_->battlerTurnFlags[2] = 1;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlFindBattlerToSwitch, { "a" })), 1u);
    EXPECT_EQ(c_->switchingBattler, 2);
    c_->battlerTurnFlags[2] = c_->battlerTurnFlags[3] = 0;
    c_->switchingBattler = 0;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlFindBattlerToSwitch, { "a" })), 0u) << "none: goes on";
    EXPECT_EQ(c_->switchingBattler, 0);
}

// Slot 0 is on the field and slot 1 has no HP, which leaves 2 and 3. Several seeds are tried
// because one draw could miss a forbidden slot by chance.
TEST_F(BattleScriptSwitchingTest, AForcedSwitchInATrainerBattleDrawsACreatureOffTheField)
{
    system_.battleType = BATTLE_BIT_TRAINER;
    GiveParty(1, { 10, 0, 10, 10 });
    c_->partySlot[1] = 0;
    for (u32 seed : { 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u }) {
        system_.randomState = seed;
        // Cleared for each seed, so the slot read below comes from this run and not from the one
        // before.
        c_->pendingSlot[1] = BATTLE_NO_SLOT;
        ASSERT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryForceSwitch, { "a" })), 0u);
        const u32 e = c_->pendingSlot[1];
        EXPECT_TRUE(e == 2 || e == 3) << "never the creature out, never the fainted one: " << e;
    }
    // Only the creature on the field can fight: nothing to force in.
    DropParty(1);
    GiveParty(1, { 10, 0 });
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryForceSwitch, { "a" })), 1u);
}

// With 60 x r >> 8 the low byte of the draw has to be at least 52: 60 x 51 >> 8 is 11 and 11 + 1
// is not above 12, while 60 x 52 >> 8 is 12 and 13 is.
TEST_F(BattleScriptSwitchingTest, AForcedSwitchAgainstAHigherLevelSucceedsOnlyByTheRandomTest)
{
    // Attacker 10, defender 50: needs 50 / 4 = 12 < (60 x r >> 8) + 1.
    B(0).level = 10;
    B(1).level = 50;
    const u32 pass = SeedWhere([](u16 r) { return 12 < ((60 * (r & 0xFF)) >> 8) + 1; });
    const u32 fail = SeedWhere([](u16 r) { return !(12 < ((60 * (r & 0xFF)) >> 8) + 1); });
    // The state is set again before each run, because a run that draws moves it on.
    system_.randomState = pass;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryForceSwitch, { "a" })), 0u) << "a wild battle goes on";
    system_.randomState = fail;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryForceSwitch, { "a" })), 1u);
    B(0).level = 50;
    // The seed that just failed is used again, so success here can only come from the level
    // comparison.
    system_.randomState = fail;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryForceSwitch, { "a" })), 0u) << "an equal level needs no draw";
}

// Another creature with HP besides the one in slot 0 is needed; a fainted one or none takes the
// branch. Mode 0 only asks, while mode 1 also sets bit 0 of the turn flags, the bit that requests
// a switch, and only if the switch is possible.
TEST_F(BattleScriptSwitchingTest, CannotSwitchBranchesAndMode1MarksOnlyABattlerThatCan)
{
    struct Case {
        std::initializer_list<u32> hps;
        u32 mode;
        u32 path;
        u32 marked;
    };
    const Case cases[] = {
        { { 10, 10 }, 1, 0, 1 },
        { { 10, 10 }, 0, 0, 0 },
        { { 10, 0 }, 1, 1, 0 },
        { { 10 }, 1, 1, 0 },
    };
    for (const Case &k : cases) {
        DropParty(0);
        GiveParty(0, k.hps);
        c_->partySlot[0] = 0;
        c_->battlerTurnFlags[0] = 0;
        EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlJumpIfCannotSwitch, { 1, k.mode, "a" })), k.path);
        EXPECT_EQ(c_->battlerTurnFlags[0] & 1, k.marked);
    }
}

// One party goes through three states. Slot 1 keeps its 3 HP when it is turned into an egg, so the
// last answer depends on the egg flag alone.
TEST_F(BattleScriptSwitchingTest, APartyIsDefeatedWhenNoCreatureThatCanFightHasHp)
{
    GiveParty(1, { 0, 0 });
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlJumpIfPartyDefeated, { 2, "a" })), 1u);
    SetCreature(1, 1, CREATURE_VALUE_HP, 3);
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlJumpIfPartyDefeated, { 2, "a" })), 0u);
    // An egg with HP does not count.
    SetCreature(1, 1, CREATURE_VALUE_EGG_FLAG, 1);
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlJumpIfPartyDefeated, { 2, "a" })), 1u);
}

// Battler 0's own creature has fainted and battler 2's has 5 HP. Only the battle type changes
// between the two runs, so the four-player bit decides whether the partner's party counts.
TEST_F(BattleScriptSwitchingTest, AFourPlayerBattlersPartyCountsItsPartnersCreaturesToo)
{
    Double();
    system_.battleType = BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE | BATTLE_BIT_FOUR_PLAYERS;
    GiveParty(0, { 0 });
    GiveParty(2, { 5 });
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlJumpIfPartyDefeated, { 1, "a" })), 0u);
    system_.battleType = BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlJumpIfPartyDefeated, { 1, "a" })), 1u)
        << "a plain double battle looks at the battler's own party only";
}

// Taking the offset means that catching can go on. It needs a ball left and either a free party
// slot or a box storage, so 3 creatures without boxes are enough but 6 are not.
TEST_F(BattleScriptSwitchingTest, CatchingGoesOnOnlyWithSpecialBallsAndRoomForTheCatch)
{
    std::unique_ptr<BoxStorage> boxes = std::make_unique<BoxStorage>();
    BoxStorage_InitEmpty(boxes.get());
    struct Case {
        u32 partySize;
        bool boxes;
        u32 balls;
        u32 path;
    };
    const Case cases[] = {
        { 6, false, 5, 0 }, // a full party and nowhere to store: goes on (the encounter ends)
        { 6, true, 5, 1 },
        { 3, false, 5, 1 },
        { 3, true, 0, 0 }, // no balls left
    };
    for (const Case &k : cases) {
        DropParty(0);
        // Starts from an empty party and adds one creature per call, up to the size the row asks
        // for.
        GiveParty(0, {});
        for (u32 i = 0; i < k.partySize; i++) {
            GiveParty(0, { 10 });
        }
        system_.boxStorage = k.boxes ? boxes.get() : nullptr;
        system_.specialBallCount = k.balls;
        EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlJumpIfCanKeepCatching, { "a" })), k.path)
            << k.partySize << " " << k.boxes << " " << k.balls;
    }
    // The boxes are destroyed when the test returns, so the system must not keep a pointer to them
    // into TearDown.
    system_.boxStorage = nullptr;
}

// The battler's own numbers, 1 HP and level 3, are made different from the party creature's 30 HP
// and level 10, so what is found afterwards can only have come from the party.
TEST_F(BattleScriptSwitchingTest, ReloadingTakesThePartyCreaturesStatsAndHp)
{
    GiveParty(0, { 30 });
    c_->partySlot[0] = 0;
    B(0).hp = 1;
    B(0).level = 3;
    Run(BattleScriptBuilder().Op(test::kBtlReloadBattlerFromParty, { 1 }).Return());
    EXPECT_EQ(B(0).hp, 30);
    EXPECT_EQ(B(0).maxHp, 30u);
    EXPECT_EQ(B(0).level, 10u);
}

// Only the last member's level counts: levels 3 and 7 with a payout of 4 give 4 x 7 x 4 = 112.
// Classes past the end of the payout table must give 0 rather than read beyond it, and a trainer
// without members gives 0 as well.
TEST_F(BattleScriptSwitchingTest, PrizeMoneyIsPayoutTimesLevelTimesFourOrEightInADouble)
{
    struct Case {
        const char *name;
        u32 type;
        u8 trainerClass;
        std::vector<u16> levels;
        u32 multiplier;
        u32 paid;
    };
    const Case cases[] = {
        { "class 2 pays 4 x the last level 7 x 4", BATTLE_BIT_TRAINER, 2, { 3, 7 }, 1, 4 * 7 * 4 },
        { "class 86 pays 45", BATTLE_BIT_TRAINER, 86, { 12 }, 1, 45 * 12 * 4 },
        { "the multiplier counts", BATTLE_BIT_TRAINER, 7, { 5 }, 2, 8 * 5 * 2 * 4 },
        { "a double against one trainer pays x 8", BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE, 2, { 5 }, 1, 4 * 5 * 8 },
        { "class 97 pays nothing", BATTLE_BIT_TRAINER, 97, { 50 }, 1, 0 },
        { "class 111, the last, pays nothing", BATTLE_BIT_TRAINER, 111, { 50 }, 1, 0 },
        { "class 112 is past the table: 0", BATTLE_BIT_TRAINER, 112, { 50 }, 1, 0 },
        { "class 255: 0", BATTLE_BIT_TRAINER, 255, { 50 }, 1, 0 },
        { "an empty party has no last member: 0", BATTLE_BIT_TRAINER, 2, {}, 1, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Id 0 is a filler; the trainer under test is id 1 and is put on battler 1 below.
        WriteTrainers({ { 0, {} }, { k.trainerClass, k.levels } });
        system_.trainerIds[1] = 1;
        system_.battleType = k.type;
        // Outcome 1 makes the command pay the player; the test of a loss sets 2 and the same
        // command takes money instead.
        system_.outcome = 1;
        c_->prizeMultiplier = static_cast<s32>(k.multiplier);
        Player(1000);
        GiveParty(0, { 10 });
        Run(BattleScriptBuilder().Op(test::kBtlAwardPrizeMoney).Return());
        // Variable 22 carries the amount in both directions, paid or lost.
        EXPECT_EQ(Var(22), k.paid) << "the message shows it";
        EXPECT_EQ(TrainerInfo_GetMoney(player_), 1000 + k.paid);
        DropParty(0);
    }
}

// Trainers 1 and 3 stand at battlers 1 and 3, and their prizes are added: 80 + 320 = 400. The
// double bit is set too, so this guards against doubling when there are two opponents.
TEST_F(BattleScriptSwitchingTest, TwoTrainersBothPay)
{
    WriteTrainers({ { 0, {} }, { 2, { 5 } }, { 0, {} }, { 7, { 10 } } });
    system_.trainerIds[1] = 1;
    system_.trainerIds[3] = 3;
    system_.battleType = BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE | BATTLE_BIT_TWO_OPPONENTS;
    system_.outcome = 1;
    Player(0);
    GiveParty(0, { 10 });
    Run(BattleScriptBuilder().Op(test::kBtlAwardPrizeMoney).Return());
    EXPECT_EQ(Var(22), 4u * 5 * 4 + 8u * 10 * 4) << "x 4 each: two trainers are not a double against one";
}

// The amount shown is the amount really taken: with 50 the loss of 80 is cut to 50, which leaves 0
// instead of wrapping the unsigned money.
TEST_F(BattleScriptSwitchingTest, ALossTakesTheMoneyLossButNeverMoreThanThePlayerHas)
{
    system_.outcome = 2;
    GiveParty(0, { 10 });
    // No badges: the base of 2 x the highest level 10 x 4 = 80.
    for (const auto &[money, lost] : { std::pair { 1000u, 80u }, std::pair { 50u, 50u }, std::pair { 0u, 0u } }) {
        Player(money);
        Run(BattleScriptBuilder().Op(test::kBtlAwardPrizeMoney).Return());
        EXPECT_EQ(Var(22), lost);
        EXPECT_EQ(TrainerInfo_GetMoney(player_), money - lost);
    }
}

// 300 x 2 = 600 is paid as it is and 40,000 x 2 = 80,000 is cut to 65,535. The product of
// 0xFFFFFFFF and 2 no longer fits in 32 bits, and the payment must still be the cap.
TEST_F(BattleScriptSwitchingTest, ScatteredMoneyIsMultipliedAndCappedAt65535)
{
    GiveParty(0, { 10 });
    for (const auto &[scattered, multiplier, paid] :
        { std::tuple { 300u, 2u, 600u }, std::tuple { 40'000u, 2u, 65'535u },
            std::tuple { 0xFFFF'FFFFu, 2u, 65'535u } }) {
        // Money starts from 0 in each round, so the player's total equals the payment.
        Player(0);
        c_->prizeMultiplier = static_cast<s32>(multiplier);
        BattleScript_WriteVar(&system_, c_, kVarScattered, scattered);
        Run(BattleScriptBuilder().Op(test::kBtlAwardScatteredMoney).Return());
        EXPECT_EQ(Var(22), paid);
        EXPECT_EQ(TrainerInfo_GetMoney(player_), paid);
    }
}

// The command goes on both when the item is knocked off and when ability 60 keeps it, so the path
// can't tell the two apart; the message and the held item do. Only an empty hand takes the offset.
TEST_F(BattleScriptSwitchingTest, KnockingOffAnItemMarksItGoneButAbility60KeepsIt)
{
    GiveParty(1, { 10, 10 });
    c_->partySlot[1] = 1;
    B(1).heldItem = 40;
    B(1).ability = 60;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryKnockOffItem, { "a" })), 0u);
    EXPECT_EQ(c_->message.id, 714u);
    EXPECT_EQ(c_->message.kind, 37u);
    EXPECT_EQ(c_->message.args[1], 60);
    EXPECT_EQ(B(1).heldItem, 40u) << "the item stays";

    B(1).ability = 0;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryKnockOffItem, { "a" })), 0u);
    EXPECT_EQ(c_->message.id, 552u);
    EXPECT_EQ(c_->message.kind, 33u);
    EXPECT_EQ(c_->message.args[2], 40);
    EXPECT_EQ(B(1).heldItem, 0u);
    // The mark is kept per party slot, not per battler: partySlot is 1, so bit 24 is set in the
    // word of side 1.
    EXPECT_EQ((c_->sideCounters[1] >> (kGone + 1)) & 1, 1u) << "slot 1 of the far side lost its item";
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryKnockOffItem, { "a" })), 1u) << "nothing held: branches";
}

// The first offset is the plain refusal and the second is kept for ability 60, which lets a script
// show a different message for it.
TEST_F(BattleScriptSwitchingTest, StealingNeedsAnEmptyHandAndATakeableItem)
{
    struct Case {
        const char *name;
        u16 attackerItem;
        u16 defenderItem;
        u32 defenderAbility;
        u32 attackerSide;
        u32 path;
    };
    const Case cases[] = {
        { "taken", 0, 40, 0, 0, 0 },
        { "the thief holds something", 7, 40, 0, 0, 1 },
        { "nothing to take", 0, 0, 0, 0, 1 },
        { "ability 60 keeps it", 0, 40, 60, 0, 2 },
        { "ability 121 on the defender", 0, 40, 121, 0, 1 },
        { "item 112 cannot be stolen", 0, 112, 0, 0, 1 },
        { "a far-side thief in a plain battle", 0, 40, 0, 1, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c_->attacker = static_cast<s32>(k.attackerSide);
        // Exclusive or with 1 swaps the two battlers: a thief on side 0 faces battler 1 and a
        // thief on side 1 faces battler 0.
        c_->defender = static_cast<s32>(k.attackerSide ^ 1);
        B(c_->attacker).heldItem = k.attackerItem;
        B(c_->defender).heldItem = k.defenderItem;
        B(c_->defender).ability = static_cast<u8>(k.defenderAbility);
        EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryStealItem, { "a", "b" })), k.path);
        // Both battlers are wiped, since a theft may have moved the item and the last row swaps
        // the roles.
        B(0) = {};
        B(1) = {};
    }
}

// One item between the two is enough. The command decides but doesn't swap: at the end only
// battler 1's item is removed, and still neither holds anything, although the first run went on.
TEST_F(BattleScriptSwitchingTest, SwappingItemsNeedsAnItemOnEitherSideAndNoneGone)
{
    B(0).heldItem = 0;
    B(1).heldItem = 40;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTrySwapItems, { "a", "b" })), 0u);
    B(1).ability = 60;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTrySwapItems, { "a", "b" })), 2u);
    B(1).ability = 0;
    // Battler 1 still holds item 40 here, so the gone mark alone causes the refusal. It is cleared
    // again below so that the last run fails only for lack of items.
    c_->sideCounters[1] |= u64 { 1 } << kGone;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTrySwapItems, { "a", "b" })), 1u)
        << "the defender's item is gone";
    c_->sideCounters[1] = 0;
    B(1).heldItem = 0;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTrySwapItems, { "a", "b" })), 1u) << "neither holds anything";
}

// Consuming moves the id from heldItem to consumedItem, and restoring hands it to msgItem and
// clears consumedItem. That clearing is what makes the second attempt branch.
TEST_F(BattleScriptSwitchingTest, AUsedUpItemIsKeptAndCanBeRestoredOnce)
{
    GiveParty(0, { 10 });
    B(0).heldItem = 150;
    Run(BattleScriptBuilder().Op(test::kBtlConsumeHeldItem, { 1 }).Return());
    EXPECT_EQ(B(0).heldItem, 0u);
    EXPECT_EQ(c_->consumedItem[0], 150u);
    const std::vector<test::SentCommand> sent = Sent();
    // ASSERT, because sent[0] is read next and would be out of range if nothing had been sent.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 39u) << "the party creature learns it holds nothing";
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryRestoreConsumedItem, { "a" })), 0u);
    EXPECT_EQ(c_->msgItem, 150);
    EXPECT_EQ(c_->consumedItem[0], 0u);
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryRestoreConsumedItem, { "a" })), 1u)
        << "nothing left to restore";
}

// Level 100 belongs to row (100 - 1) / 10 = 9. Slot 0 is checked because it draws first and so
// receives the two draws the seed was chosen for.
TEST_F(BattleScriptSwitchingTest, AGatheringCreatureOfLevel100FindsFromRow9)
{
    // Ability 53, no item: a draw of 0 mod 10, then the roll.
    GiveParty(0, {});
    for (u32 level : { 100u, 100u, 5u }) {
        CreatureRecord creature = test::MakeBattler({ .species = 1, .level = level });
        const u32 ability = 53;
        Creature_SetValue(&creature, CREATURE_VALUE_ABILITY, &ability);
        Party_AddCreature(parties_[0], &creature);
    }
    SetCreature(0, 2, CREATURE_VALUE_HELD_ITEM, 5);
    // Roll 0 gives the common row's first step: row 9 is common item 9 (28).
    BattleSystem probe {};
    for (u32 seed = 1;; seed++) {
        probe.randomState = seed;
        // The second draw happens only if the first succeeded, in the order the command uses them.
        // About one seed in 1000 fits, and the limit below turns an endless search into a failure.
        if (BattleSystem_Random(&probe) % 10 == 0 && BattleSystem_Random(&probe) % 100 == 0) {
            system_.randomState = seed;
            break;
        }
        ASSERT_LT(seed, 1u << 22);
    }
    Run(BattleScriptBuilder().Op(test::kBtlFindItemsAfterBattle).Return());
    EXPECT_EQ(CreatureValue(0, 0, CREATURE_VALUE_HELD_ITEM), 28u);
    EXPECT_EQ(CreatureValue(0, 2, CREATURE_VALUE_HELD_ITEM), 5u) << "a creature holding an item finds nothing";
}

// The step is (level - 1) / 10 and the chance is 5 x (step + 1) percent: level 55 gives step 5 and
// 30 %, and level 11 is the first with 10 %.
TEST_F(BattleScriptSwitchingTest, HoneyIsFoundByLevelStepAndNeverAboveLevel100)
{
    struct Case {
        u32 level;
        u32 chance;
    };
    // Levels 1-10 step 0 (5 %), 11-20 step 1, ..., 91-100 step 9 (50 %).
    const Case cases[] = { { 1, 5 }, { 10, 5 }, { 11, 10 }, { 20, 10 }, { 55, 30 }, { 100, 50 } };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.level);
        for (const bool below : { true, false }) {
            DropParty(0);
            GiveParty(0, {});
            CreatureRecord creature = test::MakeBattler({ .species = 1, .level = k.level });
            const u32 ability = 118;
            Creature_SetValue(&creature, CREATURE_VALUE_ABILITY, &ability);
            Party_AddCreature(parties_[0], &creature);
            // Both sides of the limit are tried. At level 55 a draw of 29 finds item 94 and a draw
            // of 30 finds nothing.
            const u32 edge = below ? k.chance - 1 : k.chance;
            system_.randomState = SeedWhere([&](u16 r) { return r % 100 == edge; });
            Run(BattleScriptBuilder().Op(test::kBtlFindItemsAfterBattle).Return());
            EXPECT_EQ(CreatureValue(0, 0, CREATURE_VALUE_HELD_ITEM), below ? 94u : 0u);
        }
    }
    // Level 101 has no row in the chance table: nothing, even on a draw of 0.
    DropParty(0);
    GiveParty(0, {});
    CreatureRecord creature = test::MakeBattler({ .species = 1, .level = 101 });
    const u32 ability = 118;
    Creature_SetValue(&creature, CREATURE_VALUE_ABILITY, &ability);
    Party_AddCreature(parties_[0], &creature);
    // Makes sure the creature really has level 101; a level held at 100 would test the last row
    // instead of the missing one.
    ASSERT_EQ(CreatureValue(0, 0, CREATURE_VALUE_LEVEL), 101u);
    // A draw of 0 is below any chance above 0, so finding nothing shows that the level was turned
    // away before the table was used.
    system_.randomState = SeedWhere([](u16 r) { return r % 100 == 0; });
    Run(BattleScriptBuilder().Op(test::kBtlFindItemsAfterBattle).Return());
    EXPECT_EQ(CreatureValue(0, 0, CREATURE_VALUE_HELD_ITEM), 0u);
}

// Taking the offset means the escape worked. The first attempt also sets the count to 1, and the
// second part relies on it for the + 30 in its formula.
TEST_F(BattleScriptSwitchingTest, EscapingBranchesOnSuccessAndAFailureCountsItsRecord)
{
    B(0).speed = 80;
    B(1).speed = 50;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlJumpIfEscaped, { 1, "a" })), 1u) << "faster: away";
    EXPECT_EQ(c_->escapeAttempts, 1u);
    // Empties the list of sent commands, so the one counted below belongs to the failed escape.
    Sent();
    // Slower: 10 x 128 / 250 + 30 = 35 (one attempt so far); a draw of 35 or more fails.
    B(0).speed = 10;
    B(1).speed = 250;
    // The low byte of the draw must be below 35 to get away, so 35 itself is already a failure.
    system_.randomState = SeedWhere([](u16 r) { return (r & 0xFF) >= 35; });
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlJumpIfEscaped, { 1, "a" })), 0u);
    const std::vector<test::SentCommand> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 54u);
    EXPECT_EQ(sent[0].Field(2, 2), 98u) << "record 98";
}

// The two runs differ only in the foe's ability, so the branch is due to it and not to anything on
// the attacker.
TEST_F(BattleScriptSwitchingTest, ATrappedAttackerBranches)
{
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlJumpIfTrapped, { "a" })), 0u);
    B(1).ability = 23;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlJumpIfTrapped, { "a" })), 1u) << "a foe's ability 23";
}

// The offsets have the opposite meaning to the stealing command: here ability 60 takes the first,
// and a berry that is barred or not there takes the second.
TEST_F(BattleScriptSwitchingTest, EatingTheTargetsBerryIsKeptByAbility60AndBarredByItsItemFlag)
{
    B(1).heldItem = 150;
    B(1).ability = 60;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryEatTargetBerry, { "a", "b" })), 1u);
    B(1).ability = 0;
    B(1).counterWordB |= 1u << 28;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryEatTargetBerry, { "a", "b" })), 2u) << "it cannot be eaten";
    // The barring bit is cleared first, so the last run takes the second offset because of the
    // empty hand alone.
    B(1).counterWordB = 0;
    B(1).heldItem = 0;
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryEatTargetBerry, { "a", "b" })), 2u) << "nothing to eat";
}

// The item is the same in both runs and only its data changes. Once it has a thrown power, that
// power goes to powerOverride for the move to use.
TEST_F(BattleScriptSwitchingTest, AHeldItemWithoutThrownPowerIsNotThrown)
{
    Hold(0, 150, 0, 0);
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryThrowHeldItem, { "a" })), 1u);
    WriteItems({ { 150, { { ITEM_PARAM_THROWN_POWER, 30 } } } });
    EXPECT_EQ(Path(BattleScriptBuilder().Op(test::kBtlTryThrowHeldItem, { "a" })), 0u);
    EXPECT_EQ(c_->powerOverride, 30);
}

// The item is named by msgItem. Its 20 HP have to reach both copies, the party creature and the
// battler on the field: 10 + 20 = 30, below the maximum of 50, so no cap interferes.
TEST_F(BattleScriptSwitchingTest, TheUsedItemGoesOnTheBattlersCreature)
{
    WriteItems({ { 17, { { 38, 1 }, { 54, 20 } } } });
    GiveParty(0, { 50 });
    SetCreature(0, 0, CREATURE_VALUE_HP, 10);
    B(0).hp = 10;
    B(0).maxHp = 50;
    c_->msgItem = 17;
    Run(BattleScriptBuilder().Op(test::kBtlApplyItemToBattler, { 1 }).Return());
    EXPECT_EQ(CreatureValue(0, 0, CREATURE_VALUE_HP), 30u);
    EXPECT_EQ(B(0).hp, 30);
}

} // namespace
