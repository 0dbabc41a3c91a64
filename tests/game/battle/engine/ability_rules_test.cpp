/*
 * Checks the battle rules for abilities, living battlers, held items, signed division, the level
 * chance and switching. Each test writes battler records, flags and counters straight into the
 * fixture's shared context, calls one rule or a closely related pair, and compares the answer with
 * hand-worked values. Within a test the state builds up from step to step, so reordering the
 * assignments changes what later expectations mean. Tests that need four battlers call Double()
 * before they set up that part.
 */
#include "game/battle/engine/ability_rules.h"

#include "game/battle/battle_system.h"
#include "game/data/items/item.h"
#include "game/data/storage/party.h"
#include "battler_rules_fixture.h"

#include <climits>

namespace {

using test::BattlerRulesFixture;

class AbilityRulesTest : public BattlerRulesFixture { };

TEST_F(AbilityRulesTest, Ability26ReadsAs0WhileGroundedAndSuppressionSpares121)
{
    BattlerRecord &r = c_->battlers[0];
    r.ability = 26;
    EXPECT_EQ(Battler_GetAbility(c_, 0), 26u);
    // Each of the three bits is enough by itself; bit 15, tried next, lies just outside the group
    // and changes nothing.
    for (const u32 bit : { 12u, 13u, 14u }) {
        c_->fieldConditions = 1u << bit;
        EXPECT_EQ(Battler_GetAbility(c_, 0), 0u) << "field bit " << bit;
    }
    c_->fieldConditions = 1u << 15;
    EXPECT_EQ(Battler_GetAbility(c_, 0), 26u);
    // The field is cleared so that the next answer can come only from the battler's own flag.
    c_->fieldConditions = 0;
    r.battlerEffectFlags = 1u << 10;
    EXPECT_EQ(Battler_GetAbility(c_, 0), 0u) << "its own effect bit 10";
    r.ability = 50;
    EXPECT_EQ(Battler_GetAbility(c_, 0), 50u) << "bit 10 grounds only ability 26";
    // A plain assignment, so bit 10 is gone and bit 21 alone causes the 0.
    r.battlerEffectFlags = 1u << 21;
    EXPECT_EQ(Battler_GetAbility(c_, 0), 0u) << "suppressed";
    r.ability = 121;
    EXPECT_EQ(Battler_GetAbility(c_, 0), 121u) << "121 is never suppressed";
    // Index 4 lies past battlers 0 to 3 and reads as no ability.
    EXPECT_EQ(Battler_GetAbility(c_, 4), 0u);
}

// Battler 0 attacks and battler 1 defends. The rule answers whether the defender has the given
// ability and it still counts against this attacker.
TEST_F(AbilityRulesTest, Ability104IgnoresTheDefendersAbilityAndMarksOncePerAction)
{
    c_->battlers[1].ability = 5;
    EXPECT_TRUE(BattleRules_DefenderAbilityApplies(c_, 0, 1, 5));
    EXPECT_FALSE(BattleRules_DefenderAbilityApplies(c_, 0, 1, 6));
    c_->battlers[0].ability = 104;
    EXPECT_FALSE(BattleRules_DefenderAbilityApplies(c_, 0, 1, 6));
    EXPECT_EQ(c_->hitRecords[0].flags, 0u) << "nothing ignored when the defender lacks it";
    EXPECT_FALSE(BattleRules_DefenderAbilityApplies(c_, 0, 1, 5));
    EXPECT_EQ(c_->hitRecords[0].flags, 1u << 3);
    EXPECT_EQ(c_->battleFlags, 1u << 23);
    // Only the battle flag is cleared. Bit 3 stays in the attacker's hit record, so the second
    // call still ignores the ability but does not raise bit 23 again.
    c_->battleFlags = 0;
    EXPECT_FALSE(BattleRules_DefenderAbilityApplies(c_, 0, 1, 5));
    EXPECT_EQ(c_->battleFlags, 0u) << "marked once per action";
}

TEST_F(AbilityRulesTest, CountAbilityByMode)
{
    Double();
    // Battlers 0 and 2 on the player's side, 1 and 3 on the foe's; battler 3 fainted.
    c_->battlers[0].ability = 7;
    c_->battlers[1].ability = 7;
    c_->battlers[2].ability = 7;
    c_->battlers[3].ability = 7;
    c_->battlers[3].hp = 0;
    struct Row {
        u32 mode;
        u32 battler;
        u32 expected;
    };
    // Modes differ in what they return, not only in whom they count. Mode 4 gives a bit mask of
    // living foes: battler 0 gets 0x2 for battler 1, and battler 1 gets 0x5 for battlers 0 and 2.
    // Mode 5 counts all four, the fainted one included. Mode 7 gives a battler's index plus one,
    // which leaves 0 free to mean none. Modes 10 and 255 give 0.
    const Row rows[] = {
        { 0, 0, 2 }, { 1, 0, 2 }, { 2, 0, 2 }, { 3, 0, 1 }, { 4, 0, 0x2 }, { 4, 1, 0x5 }, { 5, 0, 4 }, { 6, 0, 3 },
        { 7, 0, 2 }, { 7, 1, 1 }, { 8, 0, 3 }, { 9, 0, 2 }, { 9, 3, 3 }, { 10, 0, 0 }, { 255, 0, 0 },
    };
    for (const Row &row : rows) {
        EXPECT_EQ(BattleRules_CountAbility(&system_, c_, row.mode, row.battler, 7), row.expected)
            << "mode " << row.mode << " battler " << row.battler;
    }
    EXPECT_EQ(BattleRules_CountAbility(&system_, c_, 7, 0, 8), 0u) << "none: 0";
    // Suppressing battler 1 takes mode 5 from 4 down to 3.
    c_->battlers[1].battlerEffectFlags = 1u << 21;
    EXPECT_EQ(BattleRules_CountAbility(&system_, c_, 5, 0, 7), 3u) << "a suppressed ability does not count";
}

TEST_F(AbilityRulesTest, LivingBattlersAndEffectsAcrossTheField)
{
    Double();
    // Battler 0 is now alone on its side, so mode 1 gives 1 when asked for battler 0 and 2 for
    // battler 1.
    c_->battlers[2].hp = 0;
    EXPECT_EQ(BattleRules_CountLivingBattlers(&system_, c_, 0, 0), 2u);
    EXPECT_EQ(BattleRules_CountLivingBattlers(&system_, c_, 1, 0), 1u);
    EXPECT_EQ(BattleRules_CountLivingBattlers(&system_, c_, 1, 1), 2u);
    EXPECT_EQ(BattleRules_CountLivingBattlers(&system_, c_, 2, 1), 0u);
    EXPECT_FALSE(BattleRules_AnyBattlerHasEffect(&system_, c_, 1u << 16));
    c_->battlers[3].battlerEffectFlags = 1u << 16;
    // Only bit 16 is set on battler 3, so one matching bit of the mask is enough.
    EXPECT_TRUE(BattleRules_AnyBattlerHasEffect(&system_, c_, (1u << 16) | (1u << 17)));
}

TEST_F(AbilityRulesTest, DivideNonZeroTruncatesTowardZeroButKeepsASign)
{
    struct Row {
        s32 a;
        s32 b;
        s32 expected;
    };
    // A nonzero dividend never yields 0: -3 / 4 truncates to 0 and becomes -1, while 0 / 4 stays
    // 0. Division by zero gives the dividend's sign, 1, -1 or 0. INT_MIN / -1 does not fit in 32
    // bits and is held at INT_MAX.
    const Row rows[] = {
        { -3, 4, -1 }, { 0, 4, 0 }, { 9, 4, 2 }, { 3, 4, 1 }, { -9, 4, -2 }, { 16, -8, -2 }, { -1, 100, -1 },
        { 5, 0, 1 }, { -5, 0, -1 }, { 0, 0, 0 }, { INT_MIN, -1, INT_MAX },
    };
    for (const Row &row : rows) {
        EXPECT_EQ(BattleRules_DivideNonZero(row.a, row.b), row.expected) << row.a << " / " << row.b;
    }
}

TEST_F(AbilityRulesTest, AnItemIsTakeableUnlessGoneFromItsSlotOrMail)
{
    c_->partySlot[1] = 2;
    EXPECT_FALSE(Battler_HasTakeableItem(&system_, c_, 1)) << "no item";
    c_->battlers[1].heldItem = 10;
    EXPECT_TRUE(Battler_HasTakeableItem(&system_, c_, 1));
    // The side's mask starts at bit 23 with one bit per party slot, so slot 2 is bit 25. Battler 1
    // reads the mask of side 1.
    c_->sideCounters[1] = 1ull << (23 + 2);
    EXPECT_FALSE(Battler_HasTakeableItem(&system_, c_, 1)) << "its slot's item is gone";
    c_->sideCounters[1] = 1ull << (23 + 1);
    EXPECT_TRUE(Battler_HasTakeableItem(&system_, c_, 1)) << "another slot's";
    c_->sideCounters[0] = 1ull << (23 + 2);
    c_->sideCounters[1] = 0;
    EXPECT_TRUE(Battler_HasTakeableItem(&system_, c_, 1)) << "the other side's mask";
    c_->battlers[1].heldItem = static_cast<u16>(ITEM_MAIL_FIRST);
    EXPECT_FALSE(Battler_HasTakeableItem(&system_, c_, 1)) << "mail";
    EXPECT_FALSE(Battler_HeldItemIsNotMail(c_, 1));
    c_->battlers[1].heldItem = 10;
    EXPECT_TRUE(Battler_HeldItemIsNotMail(c_, 1));
}

TEST_F(AbilityRulesTest, TheLevelChanceDrawsOnlyForALowerAttacker)
{
    c_->attacker = 0;
    c_->defender = 1;
    c_->battlers[0].level = 30;
    c_->battlers[1].level = 30;
    // An arbitrary state that must come back unchanged, which shows that no random number was
    // drawn.
    system_.randomState = 99;
    EXPECT_TRUE(BattleRules_LevelChanceSucceeds(&system_, c_));
    EXPECT_EQ(system_.randomState, 99u) << "no draw";
    c_->battlers[0].level = 10;
    c_->battlers[1].level = 90;
    for (u32 seed = 0; seed < 50; seed++) {
        system_.randomState = seed * 104729;
        const u32 r = NextDraw() & 0xFF;
        // With levels 10 and 90 the left side is 22. A draw of 56 gives (5600 >> 8) + 1 = 22 and
        // fails; 57 gives (5700 >> 8) + 1 = 23 and succeeds.
        const bool expected = 90 / 4 < ((10 + 90) * r >> 8) + 1;
        EXPECT_EQ(BattleRules_LevelChanceSucceeds(&system_, c_), expected) << seed;
    }
}

TEST_F(AbilityRulesTest, SwitchingNeedsAnotherLivingCreatureThanTheOnesOnTheField)
{
    Party party;
    Party_Init(&party);
    // Slots 0 and 1 can fight, slot 2 has no hit points and slot 3 is an egg, so at most two slots
    // can ever count.
    const test::Battler members[] = { { 25 }, { 26 }, { 27, 0 }, { 28, 20, 10, true } };
    for (const test::Battler &member : members) {
        const CreatureRecord creature = test::MakeBattler(member);
        Party_AddCreature(&party, &creature);
    }
    system_.parties[0] = &party;
    c_->partySlot[0] = 0;
    EXPECT_TRUE(BattleRules_CanSwitch(&system_, c_, 0)) << "slot 1";
    c_->partySlot[0] = 1;
    EXPECT_TRUE(BattleRules_CanSwitch(&system_, c_, 0)) << "slot 0";

    Double();
    system_.parties[0] = &party;
    system_.parties[1] = nullptr;
    c_->partySlot[0] = 0;
    c_->partySlot[2] = 1;
    EXPECT_FALSE(BattleRules_CanSwitch(&system_, c_, 0)) << "the partner holds the only other; 2 fainted, 3 an egg";
    // With four players, battler 2 draws on party 2. Its slot 1 no longer blocks slot 1 of party
    // 0, even though both pointers lead to the same party here.
    system_.battleType |= BATTLE_BIT_FOUR_PLAYERS;
    system_.parties[2] = &party;
    EXPECT_TRUE(BattleRules_CanSwitch(&system_, c_, 0)) << "own parties: the partner's slot does not count";
    // Battler 1's party pointer was set to null above; the rule answers false for it.
    EXPECT_FALSE(BattleRules_CanSwitch(&system_, c_, 1)) << "no party";
}

} // namespace
