/*
 * Checks who counts as a creature's first owner, what a catch writes into the creature, and how
 * sides, gauges and party rows are read. Each test fills in battler records, the player's record
 * or the battle type, then calls the routine and looks at its answer or at the changed data. The
 * battle type decides whose party row a slot change lands in and which ball a caught creature
 * keeps. Several tests run on from the state of their earlier calls, so their steps cannot be
 * reordered freely.
 */
#include "game/battle/engine/owner_checks.h"

#include "game/battle/battle_system.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_met.h"
#include "game/system/records/trainer_info.h"
#include "battler_rules_fixture.h"
#include "support/creature_builder.h"

#include <vector>

namespace {

using test::BattlerRulesFixture;

constexpr u16 kEnd = 0xFFFF;

class OwnerChecksTest : public BattlerRulesFixture {
protected:
    // The battle system keeps only a pointer to this record, so it has to live as long as the
    // fixture.
    TrainerInfo player_ {};

    void SetUp() override
    {
        BattlerRulesFixture::SetUp();
        TrainerInfo_Init(&player_);
        // The player's name has seven characters and the end mark. The rows with six and eight
        // characters below test a mismatch on either side of that length.
        const u16 name[] = { 1, 2, 3, 4, 5, 6, 7, kEnd };
        TrainerInfo_SetNameChars(&player_, name);
        TrainerInfo_SetId(&player_, 0x12345678);
        TrainerInfo_SetGender(&player_, 1);
        system_.trainerInfo[0] = &player_;
    }

    void Owner(u32 battler, u32 id, u32 gender, std::vector<u16> name)
    {
        BattlerRecord &r = c_->battlers[battler];
        r.trainerId = id;
        // The gender goes above the low four bits, which hold a fixed 3: gender 1 gives 0x13. A
        // comparison that forgot to separate the two parts would fail for the true owner.
        r.genderAndOrigin = static_cast<u8>((gender << 4) | 0x3);
        // Short names are filled up with end marks and overlong ones cut, so the loop below can
        // read a full row of characters.
        name.resize(BATTLE_TRAINER_NAME_CHARS, kEnd);
        for (u32 i = 0; i < BATTLE_TRAINER_NAME_CHARS; i++) {
            r.trainerName[i] = name[i];
        }
    }

    std::vector<u8> Row(u32 row) { return std::vector<u8>(c_->partyOrder[row], c_->partyOrder[row] + 6); }
};

TEST_F(OwnerChecksTest, TheAttackersFirstOwnerMustMatchIdGenderAndName)
{
    c_->attacker = 1;
    struct Row {
        const char *what;
        u32 id;
        u32 gender;
        std::vector<u16> name;
        bool owned;
    };
    const Row rows[] = {
        { "the player", 0x12345678, 1, { 1, 2, 3, 4, 5, 6, 7 }, true },
        { "equal names, another id", 0x12345679, 1, { 1, 2, 3, 4, 5, 6, 7 }, false },
        { "another gender", 0x12345678, 0, { 1, 2, 3, 4, 5, 6, 7 }, false },
        { "another name", 0x12345678, 1, { 1, 2, 3, 9, 5, 6, 7 }, false },
        { "a shorter name", 0x12345678, 1, { 1, 2, 3, 4, 5, 6 }, false },
        { "a longer name", 0x12345678, 1, { 1, 2, 3, 4, 5, 6, 7, 8 }, false },
    };
    for (const Row &row : rows) {
        Owner(1, row.id, row.gender, row.name);
        EXPECT_EQ(Battler_IsPlayerFirstOwner(&system_, c_), row.owned) << row.what;
    }
    Owner(1, 0x12345678, 1, { 1, 2, 3, 4, 5, 6, 7 });
    // Battler 1 still carries the player's data; only the attacker number moves away from it.
    c_->attacker = 0;
    EXPECT_FALSE(Battler_IsPlayerFirstOwner(&system_, c_)) << "it is the attacker's creature that counts";
    c_->attacker = 1;
    system_.trainerInfo[0] = nullptr;
    EXPECT_FALSE(Battler_IsPlayerFirstOwner(&system_, c_)) << "no player record";
}

TEST_F(OwnerChecksTest, TheCaughtCreatureTakesThePlayerTheBallAndThePlace)
{
    CreatureRecord creature = test::MakeCreature({ 25 });
    system_.placeNameId = 17;
    c_->msgItem = 4;
    BattleRules_RecordCaughtCreature(&system_, c_, &creature);
    EXPECT_TRUE(Creature_IsOwnedBy(&creature, &player_));
    EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_BALL, nullptr), 4u);

    CreatureRecord parked = test::MakeCreature({ 26 });
    // The message item is still 4 from the first catch, so a final 11 shows that the ball was left
    // alone.
    const u32 ball = 11;
    Creature_SetValue(&parked, CREATURE_VALUE_BALL, &ball);
    system_.battleType = BATTLE_BIT_PARK;
    BattleRules_RecordCaughtCreature(&system_, c_, &parked);
    EXPECT_EQ(Creature_GetValue(&parked, CREATURE_VALUE_BALL, nullptr), 11u) << "its own ball in a battle of bit 9";
    // A null creature has to be accepted; the call only needs to return.
    BattleRules_RecordCaughtCreature(&system_, c_, nullptr);
}

TEST_F(OwnerChecksTest, TheFirstBattlerOfASide)
{
    EXPECT_EQ(BattleRules_FindFirstBattlerOfSide(&system_, c_, 0), 0u);
    EXPECT_EQ(BattleRules_FindFirstBattlerOfSide(&system_, c_, 1), 1u);
    // With one battler left, side 1 has none and the search returns the count, 1. That is also a
    // valid battler number, so a caller must compare the result with battlerCount to notice a
    // miss.
    system_.battlerCount = 1;
    EXPECT_EQ(BattleRules_FindFirstBattlerOfSide(&system_, c_, 1), 1u) << "none: the count";
}

TEST_F(OwnerChecksTest, TheGaugeAlertsWithAStatusOrAtHalfHpOrLess)
{
    struct Row {
        s32 hp;
        u32 maxHp;
        u32 status;
        u32 alert;
    };
    // Exactly half, 50 of 100, already alerts, and so does 0 HP. At full HP status 0x40 alerts but
    // 0x100 does not, so a non-zero status word is not enough by itself.
    const Row rows[] = {
        { 100, 100, 0, 0 }, { 60, 100, 0, 0 }, { 50, 100, 0, 11 }, { 10, 100, 0, 11 }, { 0, 100, 0, 11 },
        { 100, 100, 0x40, 11 }, { 100, 100, 0x100, 0 },
    };
    for (const Row &row : rows) {
        c_->battlers[0].hp = row.hp;
        c_->battlers[0].maxHp = row.maxHp;
        c_->battlers[0].status = row.status;
        EXPECT_EQ(Battler_GetGaugeAlertKind(c_, 0, 0, 0), row.alert) << row.hp << "/" << row.maxHp << " " << row.status;
    }
}

TEST_F(OwnerChecksTest, PartyRowsOwnAndSharedAndASlotNotInTheRow)
{
    BattleContext_InitPartyOrder(&system_, c_);
    EXPECT_EQ(Row(0), (std::vector<u8> { 0, 1, 2, 3, 4, 5 }));
    // The slot trades places with the one in front: 4 and 0 swap and the others stay put. Shifting
    // the row would give 4, 0, 1, 2, 3, 5 instead.
    BattleContext_MoveSlotToFront(&system_, c_, 1, 4);
    EXPECT_EQ(Row(1), (std::vector<u8> { 4, 1, 2, 3, 0, 5 })) << "a battler's own row, front 0";
    BattleContext_MoveSlotToFront(&system_, c_, 1, 6);
    BattleContext_MoveSlotToFront(&system_, c_, 1, 255);
    EXPECT_EQ(Row(1), (std::vector<u8> { 4, 1, 2, 3, 0, 5 })) << "a slot not in the row changes nothing";

    Double();
    // The partner's creature is party slot 1, in line with its place at position 1 of the shared
    // row.
    c_->partySlot[2] = 1;
    BattleContext_InitPartyOrder(&system_, c_);
    EXPECT_EQ(Row(0), (std::vector<u8> { 0, 1, 2, 3, 4, 5 })) << "shared: positions 0 and 1";
    BattleContext_MoveSlotToFront(&system_, c_, 2, 3);
    EXPECT_EQ(Row(0), (std::vector<u8> { 0, 3, 2, 1, 4, 5 })) << "the partner's creature at position 1 of row 0";
    // Slot 2 sits at position 2 and swaps with the 0 in front. The partner's 3 at position 1 stays
    // where the previous call put it.
    BattleContext_MoveSlotToFront(&system_, c_, 0, 2);
    EXPECT_EQ(Row(0), (std::vector<u8> { 2, 3, 0, 1, 4, 5 }));
    // The bit is added to the double battle already set. Battler 2 now has a party of its own, so
    // slot 5 goes to position 0 of row 2 and not to position 1 of row 0.
    system_.battleType |= BATTLE_BIT_FOUR_PLAYERS;
    BattleContext_MoveSlotToFront(&system_, c_, 2, 5);
    EXPECT_EQ(Row(2), (std::vector<u8> { 5, 1, 2, 3, 4, 0 })) << "own parties: the battler's own row";
}

} // namespace
