/*
 * Exercises what happens right after a hit: the defender's ability and held item, the attacker's
 * item, a status passed back, the repeat counter and the extra PP cost. Battler 0 has struck
 * battler 1 with a contact move, and a test then alters single fields to see whether a check fires
 * and which sub-script it picks. The ability and item checks hand that number back through an out
 * parameter, while the pass-back loads the script itself. Everything works on one shared
 * BattleContext, so a field set for one call stays in force for the next until the test resets it.
 */
#include "game/battle/engine/hit_reactions.h"

#include "effects_fixture.h"

#include <cstring>

namespace {

constexpr u32 kContactMove = 33;
// Bit 0 of moveResultFlags, the miss.
constexpr u32 kMissed = 1;
constexpr u32 kItemA = 150;
constexpr u32 kItemB = 151;

// The starting state is one in which a contact ability may react, so a refusal can be traced to
// the single field a test changes.
class HitReactionsTest : public test::EffectsFixture {
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        // Bit 0 of flags is the contact bit. It ends up in byte 11 of the move's table entry,
        // which the no-contact case below clears.
        Move(kContactMove, { .power = 40, .type = 0, .flags = 1 });
        c_->currentMove = kContactMove;
        c_->startedMove = kContactMove;
        // Damage is stored as a negative number. It must not be 0, because a zero here means the
        // defender was not hit and its ability stays silent.
        c_->hitRecords[1].physicalDamage = -10;
    }
    // Shared by the three wrappers below, so a number from an earlier call can linger. Tests set
    // it to 0 first where a stale value could pass for a fresh one.
    u32 sub_ = 0;
    bool DefenderAbility() { return BattleRules_CheckDefenderAbilityOnHit(&system_, c_, &sub_); }
    bool DefenderItem() { return BattleRules_CheckDefenderItemOnHit(&system_, c_, &sub_); }
    bool AfterHit() { return BattleRules_CheckAttackerItemAfterHit(&system_, c_, &sub_); }
    // Remainders 0, 1 and 2 out of ten make the ability fire, which is the three-in-ten chance.
    void SeedFirstBelow3() { SeedFor([](const std::vector<u16> &v) { return v[0] % 10 < 3; }); }
};

TEST_F(HitReactionsTest, ContactAbilitiesAfflictTheAttackerOnThreeInTen)
{
    // Pairs of ability and the sub-script it must choose.
    const std::pair<u8, u32> abilities[] = { { 9, 31 }, { 38, 22 }, { 49, 25 }, { 56, 106 } };
    for (const auto &[ability, sub] : abilities) {
        SCOPED_TRACE(ability);
        c_->battlers[1].ability = ability;
        SeedFirstBelow3();
        sub_ = 0;
        ASSERT_TRUE(DefenderAbility());
        EXPECT_EQ(sub_, sub);
        EXPECT_EQ(c_->effectSource, 3);
        EXPECT_EQ(c_->effectTarget, 0);
        EXPECT_EQ(c_->msgBattler, 1);
        // The other side of the boundary: remainders 3 to 9 refuse. A new seed is needed because
        // the call before has already used up its draw.
        SeedFor([](const std::vector<u16> &v) { return v[0] % 10 >= 3; });
        EXPECT_FALSE(DefenderAbility());
    }
}

// Drawing a number too early would shift every later result that comes from the same random state.
// Each case therefore breaks one condition and expects both a refusal and a draw count of 0.
TEST_F(HitReactionsTest, NoRandomNumberIsDrawnUnlessEveryEarlierConditionHolds)
{
    c_->battlers[1].ability = 9;
    struct Case {
        const char *what;
        // Lambdas without captures convert to a plain function pointer, so a case can touch only
        // the context it is given.
        void (*apply)(BattleContext *);
    };
    const Case cases[] = {
        { "a statused attacker", [](BattleContext *c) { c->battlers[0].status = 0x8; } },
        { "a miss", [](BattleContext *c) { c->moveResultFlags = kMissed; } },
        { "a move without contact", [](BattleContext *c) { c->aiArea.moveTable[kContactMove].bytes[11] = 0; } },
        { "a defender not hit", [](BattleContext *c) { c->hitRecords[1].physicalDamage = 0; } },
        { "battleFlags bit 5", [](BattleContext *c) { c->battleFlags = 1u << 5; } },
        { "battleFlags2 bit 4", [](BattleContext *c) { c->battleFlags2 = 1u << 4; } },
        { "a fainted attacker", [](BattleContext *c) { c->battlers[0].hp = 0; } },
        { "the shield took the hit", [](BattleContext *c) { c->hitRecords[1].outcomeFlags = 1u << 3; } },
        { "no defender", [](BattleContext *c) { c->defender = BATTLE_NO_BATTLER; } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Wipes what the previous case changed. The order matters: SetUp rebuilds the state from
        // zero, the ability is set again because the wipe removed it, and the case's change comes
        // last so that nothing overwrites it.
        std::memset(c_, 0, sizeof *c_);
        SetUp();
        c_->battlers[1].ability = 9;
        k.apply(c_);
        system_.randomState = 1;
        EXPECT_FALSE(DefenderAbility());
        EXPECT_EQ(DrawsSince(1), 0u);
    }
}

// The first draw decides whether the ability fires and the second, modulo 3, which condition it
// gives: 0 leads to 22, 1 to 31 and 2 to 18.
TEST_F(HitReactionsTest, Ability27DrawsASecondTimeForTheCondition)
{
    c_->battlers[1].ability = 27;
    for (const auto &[r, sub] : { std::pair { 0u, 22u }, { 1u, 31u }, { 2u, 18u } }) {
        SCOPED_TRACE(r);
        // A plain copy for the lambda, since capturing a structured binding is only allowed from
        // C++20 on.
        const u32 want = r;
        SeedFor([want](const std::vector<u16> &v) { return v[0] % 10 < 3 && v[1] % 3 == want; }, 2);
        // Saved before the call, which moves randomState on; the count of 2 is measured from here.
        const u32 seed = system_.randomState;
        ASSERT_TRUE(DefenderAbility());
        EXPECT_EQ(sub_, sub);
        EXPECT_EQ(DrawsSince(seed), 2u);
        EXPECT_EQ(c_->effectTarget, 0);
    }
}

TEST_F(HitReactionsTest, Ability56NeedsTheAttackersMaskClear)
{
    c_->battlers[1].ability = 56;
    // The seed chosen next would let the ability fire, so only this bit can explain the refusal.
    c_->battlers[0].volatileStatus = 1u << 17;
    SeedFirstBelow3();
    EXPECT_FALSE(DefenderAbility());
}

// The type to take travels in msgNumber. No seed is set, as this reaction does not depend on
// chance.
TEST_F(HitReactionsTest, Ability16TakesTheMovesTypeOnlyForAPoweredMoveOfANewType)
{
    c_->battlers[1].ability = 16;
    Move(kContactMove, { .power = 40, .type = 10, .flags = 1 });
    ASSERT_TRUE(DefenderAbility());
    EXPECT_EQ(sub_, 188u);
    EXPECT_EQ(c_->msgNumber, 10);

    c_->typeOverride = 12;
    ASSERT_TRUE(DefenderAbility());
    EXPECT_EQ(c_->msgNumber, 12) << "the override decides";
    // 0 means no override, so the move's own type 10 counts again in the calls that follow.
    c_->typeOverride = 0;

    // One matching type field is enough to refuse.
    c_->battlers[1].type2 = 10;
    EXPECT_FALSE(DefenderAbility()) << "already of the type";
    c_->battlers[1].type2 = 0;
    c_->currentMove = 165;
    // Same power, type and flags as the contact move, so the move number alone makes the
    // difference.
    Move(165, { .power = 40, .type = 10, .flags = 1 });
    EXPECT_FALSE(DefenderAbility()) << "move 165";
    c_->currentMove = kContactMove;
    Move(kContactMove, { .power = 0, .type = 10, .flags = 1 });
    EXPECT_FALSE(DefenderAbility()) << "no power";
    Move(kContactMove, { .power = 40, .type = 10, .flags = 0 });
    EXPECT_TRUE(DefenderAbility()) << "contact is not needed";
}

TEST_F(HitReactionsTest, Ability24HurtsTheAttackerAnEighth)
{
    c_->battlers[1].ability = 24;
    ASSERT_TRUE(DefenderAbility());
    EXPECT_EQ(sub_, 189u);
    // An eighth of 100 HP is 12.5 and the fraction is dropped. The minus sign marks a loss;
    // healing is positive.
    EXPECT_EQ(c_->hpChange, -12);
    EXPECT_EQ(c_->msgBattler, 0);
    c_->battlers[0].ability = 98;
    EXPECT_FALSE(DefenderAbility());
}

TEST_F(HitReactionsTest, Ability106OnlyWhileItsHolderFaintsAndNoAbility6Lives)
{
    Double();
    c_->battlers[1].ability = 106;
    // Having 0 HP is not enough. faintingBattler must also name the holder, which is why the first
    // call still refuses.
    Alive(1, 0);
    c_->faintingBattler = BATTLE_NO_BATTLER;
    EXPECT_FALSE(DefenderAbility()) << "its faint is not being handled";
    c_->faintingBattler = 1;
    c_->battlers[2].ability = 6;
    EXPECT_FALSE(DefenderAbility()) << "a living battler has ability 6";
    Alive(2, 0);
    ASSERT_TRUE(DefenderAbility()) << "a fainted one does not count";
    EXPECT_EQ(sub_, 193u);
    // A quarter of 100 HP, charged to battler 0 although the ability belongs to battler 1.
    EXPECT_EQ(c_->hpChange, -25);
    EXPECT_EQ(c_->msgBattler, 0);
}

// Effect 47 answers special damage and 46 physical damage, so the second row stays silent. The
// loss is 100 divided by the item's power: 100 / 8 gives 12. Effect 43 heals 100 / 4 = 25, but
// only with result bit 1 set.
TEST_F(HitReactionsTest, DefenderItemsStrikeBackOrHeal)
{
    struct Case {
        s32 effect;
        s32 power;
        s32 physical;
        s32 special;
        u32 result;
        u32 sub;
        s32 hpChange;
    };
    const Case cases[] = {
        { 47, 8, 0, -10, 0, 266, -12 },
        { 47, 8, -10, 0, 0, 0, 0 },
        { 46, 8, -10, 0, 0, 266, -12 },
        { 46, 0, -10, 0, 0, 266, -100 }, // a power of 0 divides as 1
        { 43, 4, -10, 0, 1u << 1, 198, 25 },
        { 43, 4, -10, 0, 0, 0, 0 },
        { 116, 0, -10, 0, 0, 216, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.effect << " " << k.power << " " << k.physical);
        Items({ { kItemA, { k.effect, k.power } } });
        c_->battlers[1].heldItem = kItemA;
        c_->hitRecords[1].physicalDamage = k.physical;
        c_->hitRecords[1].specialDamage = k.special;
        c_->moveResultFlags = k.result;
        // Cleared in each round so that a silent row can be seen to leave 0 behind.
        c_->hpChange = 0;
        sub_ = 0;
        EXPECT_EQ(DefenderItem(), k.sub != 0);
        EXPECT_EQ(sub_, k.sub);
        EXPECT_EQ(c_->hpChange, k.hpChange);
    }
    EXPECT_EQ(c_->msgItem, static_cast<s32>(kItemA)) << "the healing item names itself";
}

TEST_F(HitReactionsTest, HoldEffect116PassesOnlyToAnAttackerWithoutItemOrGoneSlot)
{
    Items({ { kItemA, { 116, 0 } } });
    c_->battlers[1].heldItem = kItemA;
    ASSERT_TRUE(DefenderItem());
    // Lost items are marked from bit 23 upwards, one bit per slot; the 0 is the attacker's slot.
    c_->sideCounters[0] = 1ull << (23 + 0);
    EXPECT_FALSE(DefenderItem()) << "the attacker's slot has lost its item";
    c_->sideCounters[0] = 0;
    c_->battlers[0].heldItem = kItemB;
    EXPECT_FALSE(DefenderItem()) << "the attacker holds one";
    // The same effect is also reached through the check after the hit, which must refuse for the
    // same reason.
    EXPECT_FALSE(AfterHit());
    c_->battlers[0].heldItem = 0;
    EXPECT_TRUE(AfterHit());
    EXPECT_EQ(sub_, 216u);
}

TEST_F(HitReactionsTest, HoldEffect88HealsFromDamageDealtButNotFromHittingItself)
{
    Items({ { kItemA, { 88, 2 } }, { kItemB, { 46, 8 } } });
    c_->battlers[0].heldItem = kItemA;
    // The damage step sets this bit when a hit goes through.
    c_->battleFlags = 1u << 13;
    c_->hitRecords[0].damageDealt = -40;
    Alive(0, 50);
    ASSERT_TRUE(AfterHit());
    EXPECT_EQ(sub_, 213u);
    // Damage dealt was 40 and the item's power is 2, so 40 / 2 = 20 is healed.
    EXPECT_EQ(c_->hpChange, 20);
    EXPECT_EQ(c_->msgBattler, 0);

    // Attacker and defender are now the same battler.
    c_->defender = 0;
    sub_ = 0;
    EXPECT_FALSE(AfterHit()) << "it hit itself";

    c_->defender = 1;
    c_->battlers[1].heldItem = kItemB;
    ASSERT_TRUE(AfterHit());
    // Both items could act here. The defender's is looked at first, so hpChange holds its loss of
    // 12 and not the healing of 20.
    EXPECT_EQ(sub_, 266u) << "the defender's item wins";
    EXPECT_EQ(c_->hpChange, -12);
}

TEST_F(HitReactionsTest, HoldEffect98TakesATenthForAnAttackingMove)
{
    Items({ { kItemA, { 98, 0 } } });
    c_->battlers[0].heldItem = kItemA;
    c_->battleFlags = 1u << 13;
    ASSERT_TRUE(AfterHit());
    EXPECT_EQ(sub_, 214u);
    EXPECT_EQ(c_->hpChange, -10);
    Move(kContactMove, { .power = 0, .flags = 1, .category = 2 });
    EXPECT_FALSE(AfterHit()) << "a move of category 2";
}

TEST_F(HitReactionsTest, Ability28PassesTheStatusBackByItsKind)
{
    Sub(22, test::BattleScriptBuilder().Return());
    Sub(25, test::BattleScriptBuilder().Return());
    Sub(31, test::BattleScriptBuilder().Return());
    Sub(106, test::BattleScriptBuilder().Return());
    // The pass-back loads its script from the archive, so all four must be written before the
    // first call. Their content does not matter, as they are never run.
    WriteSubs();
    c_->battlers[1].ability = 28;
    c_->battleFlags = 1u << 7;
    for (const auto &[status, sub] : { std::pair { 0x8u, 22 }, { 0x10u, 25 }, { 0x40u, 31 } }) {
        SCOPED_TRACE(status);
        // A successful call turns effectTarget round from 1 to 0, so it has to be put back for
        // every status.
        c_->effectTarget = 1;
        c_->battlers[1].status = status;
        c_->controllerStep = 30;
        ASSERT_TRUE(BattleRules_CheckStatusPassBack(&system_, c_, 31));
        EXPECT_EQ(c_->scriptMember, sub);
        EXPECT_EQ(c_->msgBattler, 1);
        EXPECT_EQ(c_->effectTarget, 0);
        EXPECT_EQ(c_->effectSource, 3);
        // The third argument comes back as returnStep: step 21 runs the loaded script and control
        // then goes on at 31.
        EXPECT_EQ(c_->returnStep, 31);
        EXPECT_EQ(c_->controllerStep, 21);
    }
    c_->effectTarget = 1;
    c_->battleFlags = 0;
    EXPECT_FALSE(BattleRules_CheckStatusPassBack(&system_, c_, 31)) << "without battleFlags bit 7";

    Items({ { kItemA, { 108, 0 } } });
    c_->battlers[0].heldItem = kItemA;
    c_->effectTarget = 0;
    // The item path depends on this outcome bit and not on battleFlags bit 7, which is still 0
    // here.
    c_->hitRecords[0].outcomeFlags = 1u << 2;
    ASSERT_TRUE(BattleRules_CheckStatusPassBack(&system_, c_, 31));
    EXPECT_EQ(c_->scriptMember, 106);
    EXPECT_EQ(c_->msgBattler, 0);
    EXPECT_EQ(c_->effectTarget, 1);
    EXPECT_EQ(c_->effectSource, 5);
}

TEST_F(HitReactionsTest, APassBackWithoutAStatusGoesOnToTheFormChanges)
{
    Sub(262, test::BattleScriptBuilder().Return());
    WriteSubs();
    c_->speedOrder[1] = 1;
    // Battler 0 has the passing ability but no status, so the first part finds no script to load
    // and the check carries on to battler 1's form.
    c_->battlers[0].ability = 28;
    c_->effectTarget = 0;
    c_->battleFlags = 1u << 7;
    c_->battlers[1].species = 351;
    c_->battlers[1].ability = 59;
    c_->battlers[1].type1 = 1;
    c_->battlers[1].type2 = 1;
    c_->fieldConditions = 0x10;
    ASSERT_TRUE(BattleRules_CheckStatusPassBack(&system_, c_, 31));
    EXPECT_EQ(c_->scriptMember, 262);
    EXPECT_EQ(c_->returnStep, 31);
    EXPECT_EQ(c_->msgBattler, 1);
    // The form number sits in the low five bits.
    EXPECT_EQ(c_->battlers[1].formFlags & 0x1F, 1);
    EXPECT_EQ(c_->effectTarget, 1) << "the pass-back matched and turned the target round";
}

// The first use of a move only stores it and leaves the counter at 0; each repeat adds one.
// Fourteen repeats would give 14, but the counter stops at 10.
TEST_F(HitReactionsTest, TheRepeatCounterStopsAt10AndAnotherMoveResetsIt)
{
    Items({ { kItemA, { 105, 0 } } });
    c_->battlers[0].heldItem = kItemA;
    auto counter = [&] { return BattleContext_GetBattlerValue(c_, 0, 83, nullptr); };
    Battler_UpdateRepeatCounter(&system_, c_);
    EXPECT_EQ(counter(), 0u);
    EXPECT_EQ(c_->repeatMove[0], kContactMove);
    for (u32 n = 0; n < 14; n++) {
        Battler_UpdateRepeatCounter(&system_, c_);
    }
    EXPECT_EQ(counter(), 10u);
    c_->moveResultFlags = kMissed;
    Battler_UndoRepeatCounter(&system_, c_);
    EXPECT_EQ(counter(), 9u) << "a miss takes its count back";
    c_->moveResultFlags = 0;
    c_->battleFlags = 1u << 9;
    Battler_UpdateRepeatCounter(&system_, c_);
    EXPECT_EQ(counter(), 9u) << "battleFlags bit 9 holds it";
    c_->battleFlags = 0;
    c_->startedMove = kContactMove + 1;
    Battler_UpdateRepeatCounter(&system_, c_);
    EXPECT_EQ(counter(), 0u);
    EXPECT_EQ(c_->repeatMove[0], kContactMove + 1);
    Battler_UpdateRepeatCounter(&system_, c_);
    EXPECT_EQ(counter(), 1u);
    c_->battlers[0].heldItem = 0;
    Battler_UpdateRepeatCounter(&system_, c_);
    EXPECT_EQ(counter(), 0u) << "another hold effect resets it";
}

TEST_F(HitReactionsTest, Ability46TakesOneMorePpWhenThereIsSome)
{
    c_->chosenSlot[0] = 2;
    c_->battlers[0].pp[2] = 1;
    Battler_ApplyPressure(c_, 0, 1);
    EXPECT_EQ(c_->battlers[0].pp[2], 1) << "no ability 46";
    c_->battlers[1].ability = 46;
    Battler_ApplyPressure(c_, 0, 1);
    EXPECT_EQ(c_->battlers[0].pp[2], 0);
    // With 0 PP left the extra cost is skipped, so the value cannot drop below 0.
    Battler_ApplyPressure(c_, 0, 1);
    EXPECT_EQ(c_->battlers[0].pp[2], 0);
    Battler_ApplyPressure(c_, 0, BATTLE_NO_BATTLER);
    c_->chosenSlot[0] = 9;
    Battler_ApplyPressure(c_, 0, 1);
}

} // namespace
