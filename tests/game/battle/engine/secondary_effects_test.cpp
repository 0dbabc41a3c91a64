/*
 * Checks how a move's stored effect requests are taken or refused, and how certain abilities step
 * in around a move or at the turn's end. Entry 0 of effectRequest goes through
 * BattleRules_CheckEffectRequest, entries 1 and 2 through BattleRules_CheckAddedEffect; both give
 * the sub-script number through an out parameter. A request carries the effect number in its low
 * bits and flags in its high bits. Chances are made certain by picking a seed before the call, and
 * DrawsSince tells how many random numbers a rule used.
 */
#include "game/battle/engine/secondary_effects.h"

#include "effects_fixture.h"

namespace {

constexpr u32 kMove = 33;
// Added to a request, this flag aims the effect at the defender, so effectTarget becomes 1 in
// these tests.
constexpr u32 kToDefender = 1u << 31;
constexpr u32 kPoison = 2; // effect 2: sub-script 22
// Bit 0 of moveResultFlags.
constexpr u32 kMissed = 1;

u32 Bit(u32 n)
{
    return 1u << n;
}

class SecondaryEffectsTest : public test::EffectsFixture {
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        // The chance of 30 is the threshold the percentage tests work around: a draw of 0 to 29
        // succeeds and 30 to 99 fails.
        Move(kMove, { .effect = 0, .power = 40, .type = 0, .chance = 30 });
        c_->currentMove = kMove;
    }
    // The first draw as a percentage, in [low, high).
    void SeedPercent(u32 low, u32 high)
    {
        // Searches for a seed instead of naming one, so the test states the range it needs. The
        // upper end is excluded: (30, 60) allows 30 to 59, which fails at 30 percent and succeeds
        // at 60.
        SeedFor([&](const std::vector<u16> &v) { return v[0] % 100 >= low && v[0] % 100 < high; });
    }
};

TEST_F(SecondaryEffectsTest, AbilityThirtyTwoDoublesTheChanceTo60)
{
    SeedPercent(30, 60);
    // The roll moves randomState on, so the seed is kept to replay the same draw once the ability
    // is set. The ability is then the one thing that differs between the two calls.
    const u32 seed = system_.randomState;
    c_->effectRequest[1] = kPoison | kToDefender;
    u32 sub = 0;
    EXPECT_FALSE(BattleRules_CheckAddedEffect(&system_, c_, &sub)) << "the roll is above 30";
    EXPECT_EQ(c_->effectRequest[1], kPoison | kToDefender) << "a failed roll leaves the request";

    system_.randomState = seed;
    c_->battlers[0].ability = 32;
    EXPECT_TRUE(BattleRules_CheckAddedEffect(&system_, c_, &sub));
    EXPECT_EQ(sub, 22u);
    EXPECT_EQ(c_->effectRequest[1], 0u);
    EXPECT_EQ(c_->effectTarget, 1);
    EXPECT_EQ(c_->effectSource, 2);
    EXPECT_EQ(DrawsSince(seed), 1u);
}

TEST_F(SecondaryEffectsTest, AFailedPlainRequestStaysUntilTheActionEnds)
{
    SeedPercent(30, 100);
    c_->effectRequest[1] = kPoison;
    // 77 is a marker: it would change if the refused call wrote to its out parameter.
    u32 sub = 77;
    EXPECT_FALSE(BattleRules_CheckAddedEffect(&system_, c_, &sub));
    EXPECT_EQ(sub, 77u) << "nothing taken, nothing written";
    EXPECT_EQ(c_->effectRequest[1], kPoison);
    // The failed roll alone does not drop the request; this reset does, so it cannot reach the
    // next action.
    BattleContext_ResetActionState(c_);
    EXPECT_EQ(c_->effectRequest[1], 0u);
}

TEST_F(SecondaryEffectsTest, Bit26SetsFlag22OnTheRollAndClearsItForAFaintedTarget)
{
    struct Case {
        bool rollSucceeds;
        s32 targetHp;
        bool flag22;
    };
    // With the roll won, a living target sets flag 22 and a target at 0 HP leaves it clear. With
    // the roll lost it is clear too, yet the request is used up in all three cases.
    for (const Case &k : { Case { true, 50, true }, Case { true, 0, false }, Case { false, 50, false } }) {
        SCOPED_TRACE(testing::Message() << k.rollSucceeds << " " << k.targetHp);
        k.rollSucceeds ? SeedPercent(0, 30) : SeedPercent(30, 100);
        c_->battleFlags = 0;
        Alive(1, k.targetHp);
        c_->effectRequest[1] = kPoison | Bit(26) | kToDefender;
        u32 sub = 0;
        EXPECT_TRUE(BattleRules_CheckAddedEffect(&system_, c_, &sub)) << "the answer is 1 either way";
        EXPECT_EQ((c_->battleFlags & Bit(22)) != 0, k.flag22);
        EXPECT_EQ(c_->effectRequest[1], 0u);
    }
}

TEST_F(SecondaryEffectsTest, AddedEffectFlagsDecideWithoutARoll)
{
    struct Case {
        u32 request2;
        u32 request3;
        u32 result;
        s32 targetHp;
        bool shieldHit;
        bool answer;
    };
    // Bit 29 needs only that the move landed. Bits 24 and 25 need a living target in the rows
    // here, and bit 24 is also stopped by a shield hit. Bit 28 works through a miss but not on a
    // target at 0 HP. The third request behaves like bit 28: alive passes even with the missed
    // bit, fainted does not.
    const Case cases[] = {
        { Bit(29), 0, 0, 50, false, true },
        { Bit(29), 0, kMissed, 50, false, false },
        { Bit(24) | kToDefender, 0, 0, 50, false, true },
        { Bit(24) | kToDefender, 0, 0, 50, true, false },
        { Bit(25) | kToDefender, 0, 0, 0, false, false },
        { Bit(25) | kToDefender, 0, 0, 50, false, true },
        { Bit(28) | kToDefender, 0, kMissed, 50, false, true },
        { Bit(28) | kToDefender, 0, 0, 0, false, false },
        { 0, kPoison | kToDefender, kMissed, 50, false, true }, // the third request, alive
        { 0, kPoison | kToDefender, 0, 0, false, false },
        { 0, 0, 0, 50, false, false },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.request2 << " " << k.request3 << " " << k.result);
        // Set again for each case, because DrawsSince(1) below counts from this state.
        system_.randomState = 1;
        c_->effectTarget = BATTLE_NO_BATTLER;
        c_->effectRequest[1] = k.request2;
        c_->effectRequest[2] = k.request3;
        c_->moveResultFlags = k.result;
        // Bit 3 of the defender's outcomeFlags is what tells the rule that a shield took the hit.
        c_->hitRecords[1].outcomeFlags = k.shieldHit ? Bit(3) : 0;
        Alive(1, k.targetHp);
        u32 sub = 0;
        EXPECT_EQ(BattleRules_CheckAddedEffect(&system_, c_, &sub), k.answer);
        // A request refused by its flags is cleared as well, unlike a plain request that loses its
        // roll.
        EXPECT_EQ(c_->effectRequest[1], 0u);
        EXPECT_EQ(c_->effectRequest[2], 0u);
        EXPECT_EQ(DrawsSince(1), 0u);
    }
}

TEST_F(SecondaryEffectsTest, TheFirstRequestRunsWhenItsTargetLivesAndTheMoveLandedOrItsFlagAllows)
{
    struct Case {
        u32 request;
        u32 result;
        s32 targetHp;
        bool answer;
    };
    // Bit 23 excuses result bit 3 but not bit 0, so the same request passes in one row and fails
    // in the next. A request without such a flag needs both a landed move and a living target.
    const Case cases[] = {
        { 0, 0, 50, false },
        { Bit(29), 0, 0, true },                  // only the landing counts
        { Bit(29), kMissed, 50, false },
        { kPoison | kToDefender, 0, 50, true },
        { kPoison | kToDefender, 0, 0, false },
        { kPoison | kToDefender, kMissed, 50, false },
        { kPoison | kToDefender | Bit(23), Bit(3), 50, true },
        { kPoison | kToDefender | Bit(23), Bit(0), 50, false },
        { kPoison | kToDefender | Bit(28), Bit(16), 50, true },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.request << " " << k.result << " " << k.targetHp);
        c_->effectRequest[0] = k.request;
        c_->moveResultFlags = k.result;
        Alive(1, k.targetHp);
        u32 sub = 0;
        EXPECT_EQ(BattleRules_CheckEffectRequest(&system_, c_, &sub), k.answer);
        EXPECT_EQ(c_->effectRequest[0], 0u);
    }
}

TEST_F(SecondaryEffectsTest, AbsorbingAbilitiesAnswerTheirTypesAndAbility104DefeatsEveryOne)
{
    struct Case {
        u32 ability;
        u32 type;
        u32 power;
        u32 move;
        u32 sub;
        s32 hpChange;
    };
    // Most rows match by move type. The second row of ability 18 has power 0 and answers for move
    // 261, and ability 43 is tested with move 45 of type 0. Only the rows for sub-script 178 also
    // leave an hpChange.
    const Case absorbing[] = {
        { 10, 13, 40, kMove, 178, 25 },
        { 11, 11, 40, kMove, 178, 25 },
        { 18, 10, 40, kMove, 179, 0 },
        { 18, 10, 0, 261, 179, 0 },
        { 43, 0, 40, 45, 181, 0 },
        { 78, 13, 40, kMove, 182, 0 },
        { 87, 11, 40, kMove, 178, 25 },
    };
    for (const Case &k : absorbing) {
        // Each row runs twice. With attacker ability 104 the same setup must give no script and no
        // hpChange, and leave its mark in two flag words.
        for (u32 attackerAbility : { 0u, 104u }) {
            SCOPED_TRACE(testing::Message() << k.ability << " against " << attackerAbility);
            Move(k.move, { .power = k.power, .type = k.type });
            c_->currentMove = static_cast<s32>(k.move);
            c_->battlers[0].ability = static_cast<u8>(attackerAbility);
            c_->battlers[1].ability = static_cast<u8>(k.ability);
            // These are results of the call. Without the reset, the marks from a run with ability
            // 104 would still be there when the next row expects them clear.
            c_->hitRecords[0].flags = 0;
            c_->battleFlags = 0;
            c_->hpChange = 0;
            const u32 sub = BattleRules_GetPreventionScript(c_, 0, 1);
            EXPECT_EQ(sub, attackerAbility == 104 ? 0 : k.sub);
            EXPECT_EQ(c_->hpChange, attackerAbility == 104 ? 0 : k.hpChange);
            EXPECT_EQ((c_->battleFlags & Bit(23)) != 0, attackerAbility == 104);
            EXPECT_EQ((c_->hitRecords[0].flags & Bit(3)) != 0, attackerAbility == 104);
        }
    }
}

TEST_F(SecondaryEffectsTest, TheMoveTypeComesFromAbility96TheOverrideOrTheMove)
{
    Move(kMove, { .power = 40, .type = 13 });
    c_->battlers[1].ability = 10;
    EXPECT_EQ(BattleRules_GetPreventionScript(c_, 0, 1), 178u);
    EXPECT_EQ(BattleRules_GetPreventionScript(c_, 1, 1), 0u) << "its own move";
    c_->battlers[0].ability = 96;
    EXPECT_EQ(BattleRules_GetPreventionScript(c_, 0, 1), 0u) << "ability 96 makes every move type 0";
    c_->battlers[0].ability = 0;
    // The move's own type goes back to 0, so an answer of 178 can come only from typeOverride.
    Move(kMove, { .power = 40, .type = 0 });
    c_->typeOverride = 13;
    EXPECT_EQ(BattleRules_GetPreventionScript(c_, 0, 1), 178u);
    c_->battlers[1].ability = 11;
    c_->typeOverride = 11;
    c_->battleFlags = Bit(5);
    EXPECT_EQ(BattleRules_GetPreventionScript(c_, 0, 1), 0u) << "battleFlags bit 5 stops the water absorber";
    c_->battlers[1].ability = 18;
    c_->typeOverride = 10;
    c_->battleFlags = 0;
    c_->battlers[1].status = Bit(5);
    EXPECT_EQ(BattleRules_GetPreventionScript(c_, 0, 1), 0u) << "status bit 5 stops ability 18";
}

TEST_F(SecondaryEffectsTest, Ability3ActsAfterTheEntryTurnBelowStage12)
{
    Sub(12, test::BattleScriptBuilder().Return());
    WriteSubs();
    c_->battlers[0].ability = 3;
    c_->battlers[0].statStages[3] = 6;
    c_->turnCount = 4;
    c_->controllerStep = 10;
    // The turn count is 4, so an entryTurn of 5 blocks the ability and 4 lets it through. The next
    // call keeps 4, leaving the stage limit as the only obstacle.
    c_->battlers[0].entryTurn = 5;
    EXPECT_FALSE(BattleRules_RunTurnEndAbility(&system_, c_, 0)) << "it entered this turn";
    c_->battlers[0].entryTurn = 4;
    c_->battlers[0].statStages[3] = 12;
    EXPECT_FALSE(BattleRules_RunTurnEndAbility(&system_, c_, 0)) << "already at stage 12";
    // Stage 11 is the highest that can still rise. The call then moves the controller from step 10
    // to step 21 to run sub-script 12, with 10 kept in returnStep as the way back.
    c_->battlers[0].statStages[3] = 11;
    ASSERT_TRUE(BattleRules_RunTurnEndAbility(&system_, c_, 0));
    EXPECT_EQ(c_->effectId, 17);
    EXPECT_EQ(c_->effectSource, 3);
    EXPECT_EQ(c_->effectTarget, 0);
    EXPECT_EQ(c_->scriptMember, 12);
    EXPECT_EQ(c_->controllerStep, 21);
    EXPECT_EQ(c_->returnStep, 10);
}

TEST_F(SecondaryEffectsTest, Ability61CuresByKindOnThreeInTenAndDrawsOnlyForAStatus)
{
    Sub(190, test::BattleScriptBuilder().Return());
    WriteSubs();
    c_->battlers[0].ability = 61;
    system_.randomState = 1;
    EXPECT_FALSE(BattleRules_RunTurnEndAbility(&system_, c_, 0));
    EXPECT_EQ(DrawsSince(1), 0u) << "no status, no draw";
    // Pairs of status bit and the message number it leads to. 0x8 and 0x80 share number 1.
    const std::pair<u32, s32> kinds[] = { { 0x1, 0 }, { 0x8, 1 }, { 0x80, 1 }, { 0x10, 2 }, { 0x40, 3 }, { 0x20, 4 } };
    for (const auto &[status, kind] : kinds) {
        SCOPED_TRACE(status);
        c_->battlers[0].status = status;
        SeedFor([](const std::vector<u16> &v) { return v[0] % 10 < 3; });
        ASSERT_TRUE(BattleRules_RunTurnEndAbility(&system_, c_, 0));
        EXPECT_EQ(c_->msgNumber, kind);
        EXPECT_EQ(c_->msgBattler, 0);
        EXPECT_EQ(c_->scriptMember, 190);
    }
    // Remainders 0, 1 and 2 cure; 3 to 9 do not.
    SeedFor([](const std::vector<u16> &v) { return v[0] % 10 >= 3; });
    EXPECT_FALSE(BattleRules_RunTurnEndAbility(&system_, c_, 0));
}

TEST_F(SecondaryEffectsTest, Ability54LoafsWhenItsCounterDiffersFromTheTurnParity)
{
    c_->battlers[0].ability = 54;
    c_->turnCount = 3;
    // Turn 3 is odd while bit 30 of counterWordA is 0, so they differ and the battler loafs.
    // Setting the bit makes both 1 and stops it.
    EXPECT_TRUE(Battler_IsLoafing(c_, 0));
    c_->battlers[0].counterWordA = 1u << 30;
    EXPECT_FALSE(Battler_IsLoafing(c_, 0));
    c_->battlers[0].ability = 0;
    c_->battlers[0].counterWordA = 0;
    EXPECT_FALSE(Battler_IsLoafing(c_, 0));
    // The battler number may be BATTLE_NO_BATTLER, which answers false.
    EXPECT_FALSE(Battler_IsLoafing(c_, BATTLE_NO_BATTLER));
}

} // namespace
