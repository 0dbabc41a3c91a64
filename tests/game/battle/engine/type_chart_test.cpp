/*
 * Checks how the type chart changes damage and which effectiveness bits it reports. Apply sends a
 * hit from battler 0 to battler 1 through the full rule, which takes in the same-type bonus, the
 * chart or a levitation check, and ability reactions. Other tests call the flags-only rule, the
 * matchup score and the row lookup directly. Flags are passed in by pointer and start from 0
 * wherever a test checks them, so that bits from an earlier hit cannot show up in a later one.
 */
#include "game/battle/engine/type_chart.h"

#include "game/battle/engine/ability_rules.h"
#include "move_fixture.h"

namespace {

constexpr u32 kMove = 40;
constexpr u32 kSuper = 1u << 1;
constexpr u32 kNotVery = 1u << 2;
constexpr u32 kNoEffect = 1u << 3;

class TypeChartTest : public test::MoveFixture {
protected:
    s32 Apply(s32 damage, u32 *flags)
    {
        return BattleRules_ApplyTypeEffectiveness(&system_, c_, kMove, 0, 0, 1, damage, flags);
    }
    void Types(u32 battler, u32 type1, u32 type2)
    {
        c_->battlers[battler].type1 = static_cast<u8>(type1);
        c_->battlers[battler].type2 = static_cast<u8>(type2);
    }
};

TEST_F(TypeChartTest, TheChartScalesTheHitRowByRowAndSetsItsBits)
{
    struct Case {
        const char *name;
        u32 moveType;
        u32 defenderType1;
        u32 defenderType2;
        u32 defenderHold;
        u32 defenderVolatile;
        u32 attackerAbility;
        s32 damage;
        u32 bits;
    };
    // Each matching row scales the damage in turn and sets its own bit. Ground on flying takes 100
    // to 0, yet the bug row still runs and adds kNotVery. Opposite results cancel: 100 doubled and
    // halved is 100 with neither bit left.
    const Case cases[] = {
        { "ground on flying and bug: no effect, then a half of 0", 4, 2, 6, 0, 0, 0, 0, kNoEffect | kNotVery },
        { "the same holding hold effect 106: only the half", 4, 2, 6, 106, 0, 0, 50, kNotVery },
        { "normal on ghost: row 109", 0, 7, 7, 0, 0, 0, 0, kNoEffect },
        { "normal on ghost with volatile bit 29: rows after the mark skipped", 0, 7, 7, 0, 1u << 29, 0, 100, 0 },
        { "normal on ghost by ability 113", 0, 7, 7, 0, 0, 113, 100, 0 },
        { "equal types are scaled once", 10, 12, 12, 0, 0, 0, 200, kSuper },
        { "two resisting types: a quarter", 10, 10, 11, 0, 0, 0, 25, kNotVery },
        { "super and resisted cancel", 10, 12, 10, 0, 0, 0, 100, 0 },
    };
    SetMove(kMove, { .power = 40 });
    // The attacker has type 1, which no case uses as its move type, so the same-type bonus stays
    // out of the numbers.
    Types(0, 1, 1);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Byte 4 of the move record is its type; the power set above is left alone.
        c_->aiArea.moveTable[kMove].bytes[4] = static_cast<u8>(k.moveType);
        Types(1, k.defenderType1, k.defenderType2);
        Hold(1, k.defenderHold);
        c_->battlers[1].volatileStatus = k.defenderVolatile;
        c_->battlers[0].ability = static_cast<u8>(k.attackerAbility);
        u32 flags = 0;
        EXPECT_EQ(Apply(100, &flags), k.damage);
        EXPECT_EQ(flags & (kSuper | kNotVery | kNoEffect), k.bits);
    }
}

TEST_F(TypeChartTest, TheSameTypeBonusIsHalfAgainOrDoubleWithAbility91)
{
    SetMove(kMove, { .power = 40, .type = 10 });
    Types(0, 10, 3);
    Types(1, 1, 1);
    u32 flags = 0;
    EXPECT_EQ(Apply(100, &flags), 150);
    c_->battlers[0].ability = 91;
    EXPECT_EQ(Apply(100, &flags), 200);
    c_->battleFlags = 1u << 11;
    EXPECT_EQ(Apply(100, &flags), 100) << "battleFlags bit 11: no bonus";
}

// Damage a damaged move record made huge (the fuzz loop's input: -1053335320
// before the same-type bonus) wraps at 32 bits as the handheld's products
// do, in the bonus, the chart and the reactions, instead of overflowing.
TEST_F(TypeChartTest, HugeDamageWrapsAtThirtyTwoBits)
{
    // The product is formed in 64 bits, where it fits, and then cut to its low 32 bits and read as
    // signed.
    auto wrap = [](s64 v) { return static_cast<s32>(static_cast<u32>(static_cast<u64>(v))); };
    SetMove(kMove, { .power = 40, .type = 10 });
    Types(0, 10, 3);
    Types(1, 1, 1);
    u32 flags = 0;
    const s32 huge = -1053335320;
    // The product -15800029800 wraps to 1379839384, so a negative hit comes out positive, at
    // 137983938.
    EXPECT_EQ(Apply(huge, &flags), wrap(s64 { huge } * 15) / 10);
    c_->battlers[0].ability = 91;
    EXPECT_EQ(Apply(huge, &flags), wrap(s64 { huge } * 2));

    c_->battlers[0].ability = 110;
    Types(0, 1, 1);
    Types(1, 10, 10);
    flags = 0;
    const s32 big = 0x7000'0000;
    // The wrap comes before the division: 1879048192 * 5 wraps to 805306368, and a tenth of that
    // is 80530636.
    const s32 halved = wrap(s64 { big } * 5) / 10;
    EXPECT_EQ(Apply(big, &flags), wrap(s64 { halved } * 2)) << "resisted, then doubled by ability 110";

    c_->battlers[0].ability = 0;
    Types(1, 12, 12);
    c_->battlers[1].ability = 111;
    flags = 0;
    // Here the product wraps to -1073741824, so the doubled damage is already negative,
    // -107374182, when ability 111 takes three quarters of it.
    const s32 doubled = wrap(s64 { big } * 20) / 10;
    EXPECT_EQ(Apply(big, &flags), BattleRules_DivideNonZero(wrap(s64 { doubled } * 3), 4));
}

TEST_F(TypeChartTest, GroundMovesMissLevitatingDefendersWithTheirOwnBits)
{
    SetMove(kMove, { .power = 40, .type = 4 });
    // Ground is super effective on type 10, so a result of 100 instead of 200 shows that the chart
    // was not walked.
    Types(1, 10, 10);
    c_->battlers[1].ability = 26;
    u32 flags = 0;
    EXPECT_EQ(Apply(100, &flags), 100) << "the chart is skipped";
    EXPECT_EQ(flags, 1u << 11);

    c_->battlers[1].ability = 0;
    const u8 turns = 3;
    BattleContext_SetBattlerValue(c_, 1, 79, &turns);
    flags = 0;
    EXPECT_EQ(Apply(100, &flags), 100);
    EXPECT_EQ(flags, 1u << 20);

    // Value 79 is still 3, so the item has to override it for the chart to apply again.
    Hold(1, 106);
    flags = 0;
    EXPECT_EQ(Apply(100, &flags), 200) << "hold effect 106 grounds it: fire-weak";
    EXPECT_EQ(flags, kSuper);
}

TEST_F(TypeChartTest, EffectivenessReactionsFollowTheBits)
{
    SetMove(kMove, { .power = 40, .type = 10 });
    Types(1, 12, 12);
    c_->battlers[1].ability = 111;
    u32 flags = 0;
    // The chart runs before the reaction: 100 * 2 = 200, then 200 * 3 / 4 = 150.
    EXPECT_EQ(Apply(100, &flags), 150) << "super effective: x 3 / 4 for ability 111";
    c_->battlers[1].ability = 25;
    Types(1, 10, 10);
    flags = 0;
    EXPECT_EQ(Apply(100, &flags), 50);
    // The guard shows only in bit 18; the damage is still the chart's 50, so callers have to look
    // at the flag.
    EXPECT_NE(flags & (1u << 18), 0u) << "ability 25 guards against what is not super effective";
    c_->battlers[1].ability = 0;
    c_->battlers[0].ability = 110;
    flags = 0;
    EXPECT_EQ(Apply(100, &flags), 100) << "not very effective doubled by ability 110";
}

TEST_F(TypeChartTest, TheFlagsAloneComeFromTheAbilitiesItemAndTypesGiven)
{
    SetMove(kMove, { .power = 40, .type = 4 });
    u32 flags = 0;
    BattleRules_GetEffectivenessFlags(c_, kMove, 0, 0, 26, 0, 10, 10, &flags);
    EXPECT_EQ(flags, kNoEffect) << "ability 26 against ground";
    flags = 0;
    // Defender ability 26 is passed again, so the changed result comes from the attacker's 104
    // alone.
    BattleRules_GetEffectivenessFlags(c_, kMove, 0, 104, 26, 0, 10, 10, &flags);
    EXPECT_EQ(flags, kSuper) << "ability 104 walks the chart";
    flags = 0;
    BattleRules_GetEffectivenessFlags(c_, kMove, 0, 0, 25, 0, 12, 12, &flags);
    EXPECT_EQ(flags, kNotVery | kNoEffect) << "ability 25: not super effective";
    flags = 0;
    BattleRules_GetEffectivenessFlags(c_, 165, 0, 0, 0, 0, 2, 2, &flags);
    EXPECT_EQ(flags, 0u) << "move 165 has no type";
}

TEST_F(TypeChartTest, TheMatchupScoreWalksEveryRowOfTheType)
{
    struct Case {
        u32 attacking;
        u32 type1;
        u32 type2;
        u32 score;
    };
    // The score starts at 40 and is scaled by each matching row: 40 * 2 * 2 = 160 when both types
    // are weak, 20 when one row halves it. Equal types count once, or 10 on 10/10 would give 10. A
    // row of 0 keeps the score at 0 whatever the other type does.
    const Case cases[] = {
        { 4, 2, 5, 0 },
        { 10, 12, 6, 160 },
        { 0, 7, 7, 0 },
        { 10, 10, 10, 20 },
        { 13, 11, 2, 160 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.attacking << " on " << k.type1 << "/" << k.type2);
        EXPECT_EQ(BattleRules_GetMatchupScore(k.attacking, k.type1, k.type2), k.score);
    }
}

TEST_F(TypeChartTest, AnIndexPastTheChartDrawsARowThatMayBeTheMark)
{
    u32 attacking = 0;
    u32 defending = 0;
    u32 multiplier = 0;
    EXPECT_EQ(BattleRules_GetTypeChartRow(&system_, 5, &attacking, &defending, &multiplier), 1u);
    EXPECT_EQ(attacking, 10u);
    EXPECT_EQ(defending, 15u);
    EXPECT_EQ(multiplier, 20u);

    // An index past the end is replaced by a draw modulo the 112 rows. The next draw is steered to
    // row 108, the mark, which returns 0 where an ordinary row returns 1.
    NextRandom([](u16 r) { return r % 112 == 108; });
    EXPECT_EQ(BattleRules_GetTypeChartRow(&system_, 200, &attacking, &defending, &multiplier), 0u);
    EXPECT_EQ(attacking, 254u);
    EXPECT_EQ(defending, 254u);
    EXPECT_EQ(multiplier, 0u);
    NextRandom([](u16 r) { return r % 112 == 111; });
    // 112 is the first index out of range, as the last row is 111.
    BattleRules_GetTypeChartRow(&system_, 112, &attacking, &defending, &multiplier);
    EXPECT_EQ(attacking, 255u) << "the end row too";
}

} // namespace
