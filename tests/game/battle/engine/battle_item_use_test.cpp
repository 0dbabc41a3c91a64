// An item from the bag on a creature of a battler's party: the creature
// and the battler fighting with it change together.
#include "game/battle/engine/battle_item_use.h"

#include "command_fixture.h"

namespace {

constexpr u32 kPotion = 17;
constexpr u32 kRevive = 28;
constexpr u32 kEther = 38;
constexpr u32 kElixir = 40;
constexpr u32 kMixedCure = 27;
constexpr u32 kFriendOnly = 60;
constexpr u32 kBooster = 55;
constexpr u32 kGuard = 56;

// A creature in a party and the battler fighting with it are separate records, so the tests read
// both after a use. Get, Set and Hurt take a party and slot, while Use takes the battler the item
// is used through.
class BattleItemUseTest : public test::CommandFixture {
protected:
    void SetUp() override
    {
        test::CommandFixture::SetUp();
        // These entries give the item numbers their effects. The potion's 20 is HP and its 3
        // friendship, and the 5 and 10 of kEther and kElixir are PP. The revive's 254 is not an
        // amount: it gives half the maximum.
        WriteItems({
            { kPotion, { { 38, 1 }, { 54, 20 }, { 45, 1 }, { 56, 3 } } },
            { kRevive, { { 38, 1 }, { 23, 1 }, { 54, 254 } } },
            { kEther, { { 36, 1 }, { 55, 5 } } },
            { kElixir, { { 37, 1 }, { 55, 10 } } },
            { kMixedCure, { { 15, 1 }, { 16, 1 }, { 17, 1 }, { 20, 1 } } },
            { kFriendOnly, { { 45, 1 }, { 56, 5 } } },
            { kBooster, { { 27, 1 }, { 31, 1 }, { 33, 1 } } },
            { kGuard, { { 22, 1 } } },
        });
    }

    CreatureRecord *Creature(u32 party, u32 slot) { return Party_GetCreature(parties_[party], slot); }
    u32 Get(u32 party, u32 slot, u32 field) { return Creature_GetValue(Creature(party, slot), field, nullptr); }
    void Set(u32 party, u32 slot, u32 field, u32 value) { Creature_SetValue(Creature(party, slot), field, &value); }
    // HP of a maximum: the creature and, for the slot on the field, its battler.
    void Hurt(u32 party, u32 slot, u32 hp, u32 max)
    {
        // Both values go to the party's creature alone, so a test that looks at the battler sets
        // B(n).hp itself.
        Set(party, slot, CREATURE_VALUE_MAX_HP, max);
        Set(party, slot, CREATURE_VALUE_HP, hp);
    }
    // The item comes before the move slot here, the reverse of the call below, so that uses
    // without a move can leave the slot out.
    u32 Use(u32 battler, u32 slot, u32 item, u32 moveSlot = 0)
    {
        return BattleSystem_ApplyItemToCreature(&system_, battler, slot, moveSlot, item);
    }
};

TEST_F(BattleItemUseTest, AnItemWithSeveralCuresCuresEveryConditionItFinds)
{
    GiveParty(0, { 50 });
    Set(0, 0, CREATURE_VALUE_STATUS, 0x2 | 0x8);
    B(0).status = 0x2 | 0x8;
    B(0).volatileStatus = (1u << 27) | 0x3;
    EXPECT_EQ(Use(0, 0, kMixedCure), 1u);
    EXPECT_EQ(Get(0, 0, CREATURE_VALUE_STATUS), 0u) << "sleep and poison";
    EXPECT_EQ(B(0).status, 0u);
    EXPECT_EQ(B(0).volatileStatus, 0u) << "nightmare and confusion go with them";
    EXPECT_EQ(Use(0, 0, kMixedCure), 0u) << "nothing left to cure";
}

TEST_F(BattleItemUseTest, HpItemsHealTheCreatureAndTheBattlerOnTheField)
{
    struct Case {
        const char *name;
        u32 item;
        u32 hp;
        u32 max;
        u32 result;
        u32 hpAfter;
    };
    // 45 + 20 would be 65 and stops at 50. Half of a maximum of 1 rounds down to 0, so the revive
    // raises it to 1. A use that changes no HP returns 0.
    const Case cases[] = {
        { "20 HP", kPotion, 10, 50, 1, 30 },
        { "20 HP stop at the maximum", kPotion, 45, 50, 1, 50 },
        { "at full HP nothing happens", kPotion, 50, 50, 0, 50 },
        { "a revive on a living creature does nothing", kRevive, 10, 50, 0, 10 },
        { "a revive on a fainted creature gives half", kRevive, 0, 50, 1, 25 },
        { "half of 1 is at least 1", kRevive, 0, 1, 1, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        GiveParty(0, { 1 });
        // The creature just added is the last one, and partySlot has to name it for the battler to
        // change with it.
        const u32 slot = Party_GetCount(parties_[0]) - 1;
        c_->partySlot[0] = static_cast<u8>(slot);
        Hurt(0, slot, k.hp, k.max);
        B(0).hp = static_cast<s32>(k.hp);
        B(0).maxHp = k.max;
        EXPECT_EQ(Use(0, slot, k.item), k.result);
        EXPECT_EQ(Get(0, slot, CREATURE_VALUE_HP), k.hpAfter);
        const bool revive = k.item == kRevive;
        EXPECT_EQ(B(0).hp, static_cast<s32>(revive ? k.hp : k.hpAfter)) << "a revive leaves the battler alone";
    }
}

TEST_F(BattleItemUseTest, ACreatureOffTheFieldChangesAloneAndTheFarSideKeepsTheAmount)
{
    GiveParty(0, { 50, 50 });
    c_->partySlot[0] = 0;
    Hurt(0, 1, 5, 50);
    B(0).hp = 5;
    // Battler 0 fights with slot 0, so slot 1 goes from 5 to 25 while the battler keeps its own 5.
    EXPECT_EQ(Use(0, 1, kPotion), 1u);
    EXPECT_EQ(Get(0, 1, CREATURE_VALUE_HP), 25u);
    EXPECT_EQ(B(0).hp, 5) << "the battler fights with another creature";

    GiveParty(1, { 50 });
    c_->partySlot[1] = 0;
    Hurt(1, 0, 5, 50);
    B(1).hp = 5;
    EXPECT_EQ(Use(1, 0, kPotion), 1u);
    EXPECT_EQ(B(1).hp, 5) << "the far side's battler gets the amount from its script";
    // The amount waits here for the script; adding it to B(1).hp as well would heal the battler
    // twice.
    EXPECT_EQ(B(1).lastScriptWord, 20u) << "battler value 95";
}

TEST_F(BattleItemUseTest, PpItemsRestoreOnlyMovesBelowTheirMaximum)
{
    GiveParty(0, { 50 });
    for (u32 m = 0; m < 4; m++) {
        Set(0, 0, CREATURE_VALUE_MOVE_1 + m, 1 + m);
        Set(0, 0, CREATURE_VALUE_PP_1 + m, m == 2 ? 10 : 3);
        B(0).moves[m] = static_cast<u16>(1 + m);
        B(0).pp[m] = m == 2 ? 10 : 3;
    }
    EXPECT_EQ(Use(0, 0, kEther, 2), 0u) << "slot 2 is at its maximum of 10";
    EXPECT_EQ(Use(0, 0, kEther, 1), 1u);
    EXPECT_EQ(Get(0, 0, CREATURE_VALUE_PP_1 + 1), 8u);
    EXPECT_EQ(B(0).pp[1], 8u);
    // A copied move's PP are not the creature's: the battler's stay.
    BattlerRecord_SetCounter(&B(0), 75, 1u << 0);
    // This item covers all the moves, so no slot is given. Bit 0 marks move 0 as copied: the
    // creature's PP go from 3 to 10 and the battler's stay at 3. Move 1 is not marked and goes
    // from 8 to 10 in both.
    EXPECT_EQ(Use(0, 0, kElixir), 1u);
    EXPECT_EQ(Get(0, 0, CREATURE_VALUE_PP_1), 10u);
    EXPECT_EQ(B(0).pp[0], 3u);
    EXPECT_EQ(Get(0, 0, CREATURE_VALUE_PP_1 + 1), 10u) << "clamped at the maximum";
    EXPECT_EQ(B(0).pp[1], 10u);
    EXPECT_EQ(B(0).pp[2], 10u);
}

TEST_F(BattleItemUseTest, InATrainerDoubleTheSharedPartysItemGoesToThePartnerFightingWithIt)
{
    Double();
    system_.battleType = BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE;
    GiveParty(0, { 50, 50 });
    // Battlers 0 and 2 share one party, so an item used through battler 0 must go to whichever of
    // them holds the slot. partySlot[2] is 1, so battler 2 goes from 10 to 30.
    system_.parties[2] = parties_[0];
    c_->partySlot[0] = 0;
    c_->partySlot[2] = 1;
    Hurt(0, 1, 10, 50);
    B(0).hp = 50;
    B(2).hp = 10;
    B(2).maxHp = 50;
    EXPECT_EQ(Use(0, 1, kPotion), 1u);
    EXPECT_EQ(B(2).hp, 30) << "the partner fights with slot 1";
    EXPECT_EQ(B(0).hp, 50);
    system_.parties[2] = nullptr;
}

TEST_F(BattleItemUseTest, FriendshipGrowsOnlyWhenTheItemDidSomethingElse)
{
    GiveParty(0, { 50 });
    Set(0, 0, CREATURE_VALUE_FRIENDSHIP, 10);
    B(0).friendship = 10;
    // Friendship alone does not count as an effect, so the use returns 0 and the value stays at
    // 10.
    EXPECT_EQ(Use(0, 0, kFriendOnly), 0u);
    EXPECT_EQ(Get(0, 0, CREATURE_VALUE_FRIENDSHIP), 10u);
    system_.placeNameId = 77;
    Hurt(0, 0, 10, 50);
    Set(0, 0, CREATURE_VALUE_BALL, 11);
    EXPECT_EQ(Use(0, 0, kPotion), 1u);
    EXPECT_EQ(Get(0, 0, CREATURE_VALUE_FRIENDSHIP), 14u) << "3, and 1 for ball 11";
    EXPECT_EQ(B(0).friendship, 14u);
    // One more where it was met.
    Set(0, 0, 152, 77);
    // The second potion adds 3, 1 for the ball and 1 because value 152 now equals placeNameId: 14
    // + 5 = 19.
    Hurt(0, 0, 10, 50);
    EXPECT_EQ(Use(0, 0, kPotion), 1u);
    EXPECT_EQ(Get(0, 0, CREATURE_VALUE_FRIENDSHIP), 19u);
}

TEST_F(BattleItemUseTest, BoostsRaiseStagesBelowTheTopAndTheGuardCoversTheSideOnce)
{
    GiveParty(0, { 50 });
    B(0).statStages[1] = 11;
    B(0).statStages[3] = 12;
    // One change is enough for a result of 1, here stage 1 going from 11 to 12. The second use
    // finds both stages at 12 and bit 20 already set, so it returns 0.
    EXPECT_EQ(Use(0, 0, kBooster), 1u);
    EXPECT_EQ(B(0).statStages[1], 12) << "attack";
    EXPECT_EQ(B(0).statStages[3], 12) << "speed stays at the top";
    EXPECT_NE(B(0).volatileStatus & (1u << 20), 0u);
    EXPECT_EQ(Use(0, 0, kBooster), 0u) << "nothing more to raise";

    // The guard belongs to side 0 and not to the battler: it sets bit 0x40 and starts a counter at
    // 5. While the counter runs, another use returns 0.
    EXPECT_EQ(Use(0, 0, kGuard), 1u);
    EXPECT_EQ(c_->sideConditions[0] & 0x40, 0x40u);
    EXPECT_EQ(BattleContext_GetValue(&system_, c_, 1, 0), 5u);
    EXPECT_EQ(Use(0, 0, kGuard), 0u) << "a counter running: nothing";
}

TEST_F(BattleItemUseTest, ABadBattlerOrSlotChangesNothing)
{
    GiveParty(0, { 50 });
    // At 10 of 50 a valid potion would give 30, so a use that slipped through would show. Battler
    // 4 is past 0 to 3, and slots 1 and 6 are past the party's one creature.
    Hurt(0, 0, 10, 50);
    EXPECT_EQ(Use(4, 0, kPotion), 0u);
    EXPECT_EQ(Use(0, 1, kPotion), 0u);
    EXPECT_EQ(Use(0, 6, kPotion), 0u);
    EXPECT_EQ(Get(0, 0, CREATURE_VALUE_HP), 10u);
}

} // namespace
