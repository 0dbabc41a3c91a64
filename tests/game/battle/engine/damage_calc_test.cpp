/*
 * Checks the base damage, the random spread, the critical-hit roll, the type multiplier step and
 * the lookups of battler and move types against numbers worked by hand. The tables start from
 * plain battlers and change one or a few things per row, so a wrong result points to one rule.
 * Tests of random draws pick a generator state with SeedWhere, so that the next number has a
 * wanted property, and compare with NextState to prove how many numbers were drawn. Tests with bad
 * arguments count the asserts and check the fallback result. A final test throws random bytes at
 * the same routines.
 */
#include "game/battle/engine/damage_calc.h"

#include "plain_battlers_fixture.h"
#include "support/assert_counter.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// With the plain battlers, power 80 and type 0 give 37, the number to measure the tables below
// against.
constexpr u32 kPhysical = 33;     // power 80, type 0
constexpr u32 kSpecial = 52;      // power 80, type 0
constexpr u32 kStatus = 45;       // category 2, power 200
constexpr u32 kSpreadFoes = 57;   // range 4
constexpr u32 kSpreadAll = 89;    // range 8
constexpr u32 kPierceScreen = 280; // effect 186
constexpr u32 kHalveDefense = 120; // effect 7
constexpr u32 kMove76 = 76;
constexpr u32 kPower60 = 60;
constexpr u32 kListedMove = 7; // in ability 89's list
constexpr u32 kItem = 200;

// Gives the test moves the same power of 80 where possible, so that two rows differ only by the
// rule they test. Class 0 uses attack and defense, class 1 the special pair, and class 2 deals no
// real damage whatever its power.
class DamageCalcTest : public test::PlainBattlersFixture {
protected:
    void SetUp() override
    {
        PlainBattlersFixture::SetUp();
        SetMove(kPhysical, { .moveClass = 0, .power = 80 });
        SetMove(kSpecial, { .moveClass = 1, .power = 80 });
        SetMove(kStatus, { .moveClass = 2, .power = 200 });
        SetMove(kSpreadFoes, { .moveClass = 0, .power = 80, .range = 4 });
        SetMove(kSpreadAll, { .moveClass = 0, .power = 80, .range = 8 });
        SetMove(kPierceScreen, { .effect = 186, .moveClass = 0, .power = 80 });
        SetMove(kHalveDefense, { .effect = 7, .moveClass = 0, .power = 80 });
        SetMove(kMove76, { .moveClass = 0, .power = 80 });
        SetMove(kPower60, { .moveClass = 0, .power = 60 });
        SetMove(kListedMove, { .moveClass = 0, .power = 80 });
    }

    // Battler 0 against battler 1, the defender's side conditions and the
    // field's.
    s32 Damage(u32 move, u32 crit = 1, u32 type = 0)
    {
        // The power argument is 0, which asks for the power from the move table, and a type of 0
        // asks for the table's type in the same way. Battler 0 attacks battler 1, so only side 1's
        // conditions are handed over.
        return BattleRules_CalcBaseDamage(
            &system_, c_, move, c_->sideConditions[1], c_->fieldConditions, 0, type, 0, 1, crit);
    }

    // Undoes what a table row may have changed before the next one runs. It does not touch
    // turnCount, so a row that depends on the turn has to set it, as the rows for ability 112 do.
    void Fresh()
    {
        Single();
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            Plain(b);
        }
        c_->fieldConditions = 0;
        c_->sideConditions[0] = c_->sideConditions[1] = 0;
        // The factor counts in tenths, so 10 leaves the power as it is.
        c_->powerFactor = 10;
        c_->moveStates[0] = {};
    }
};

// The critical multiplier is not part of the base damage: a plain critical hit still gives 37, and
// the flag only decides which stages and screens count. Stage 6 is neutral, 4 halves a stat and 8
// doubles it. Attack stage 4 against defense stage 8 gives 50 x 80 x 22 / 200 / 50 = 8, + 2 = 10,
// and stage 8 against 4 gives 200 x 80 x 22 / 50 / 50 = 140, + 2 = 142.
TEST_F(DamageCalcTest, DamageVectors)
{
    struct Case {
        std::string name;
        // Runs after Fresh and just before the call, so building the table changes no battler.
        std::function<void()> setup;
        u32 move;
        u32 crit;
        // Every division drops its fraction before the next step. Screens, spread and weather act
        // on the 35 before the 2 is added: a half gives 17 + 2 = 19, two thirds 23 + 2 = 25, three
        // quarters 26 + 2 = 28, and one and a half times 52 + 2 = 54.
        s32 damage;
        // Rows that leave this at 0 use the move's own type. Only the low six bits of a given type
        // count: 0x4B & 0x3F = 11, so that row gets the bonus of weather A.
        u32 type = 0;
    };
    // The order of the power rules shows in the rows for ability 101. Factor 15 turns power 60
    // into 90, and 100 x 90 x 22 / 100 / 50 = 39, + 2 = 41. At 90 the move is too strong for the
    // ability; were the ability applied first or as well, the power would be 135 and the damage
    // 61.
    const std::vector<Case> cases = {
        // 100 x 80 x 22 / 100 / 50 = 35, + 2.
        { "plain", [] {}, kPhysical, 1, 37 },
        { "status move", [] {}, kStatus, 1, 2 },
        { "status move on a critical hit", [] {}, kStatus, 2, 2 },
        // A critical hit ignores the stages that do not favour the attacker.
        { "no critical: attack stage 4, defense stage 8",
            [this] { B(0).statStages[1] = 4, B(1).statStages[2] = 8; }, kPhysical, 1, 10 },
        { "critical: attack stage 4, defense stage 8 plain",
            [this] { B(0).statStages[1] = 4, B(1).statStages[2] = 8; }, kPhysical, 2, 37 },
        { "critical: attack stage 8, defense stage 4 applied",
            [this] { B(0).statStages[1] = 8, B(1).statStages[2] = 4; }, kPhysical, 2, 142 },
        { "no critical: attack stage 8, defense stage 4",
            [this] { B(0).statStages[1] = 8, B(1).statStages[2] = 4; }, kPhysical, 1, 142 },
        // Screens.
        { "physical screen", [this] { c_->sideConditions[1] = 1; }, kPhysical, 1, 19 },
        { "physical screen, critical", [this] { c_->sideConditions[1] = 1; }, kPhysical, 2, 37 },
        { "physical screen, effect 186", [this] { c_->sideConditions[1] = 1; }, kPierceScreen, 1, 37 },
        { "physical screen, special move", [this] { c_->sideConditions[1] = 1; }, kSpecial, 1, 37 },
        { "special screen, special move", [this] { c_->sideConditions[1] = 2; }, kSpecial, 1, 19 },
        { "physical screen, double, both defenders up",
            [this] { Double(), c_->sideConditions[1] = 1; }, kPhysical, 1, 25 },
        { "physical screen, double, the partner down",
            [this] { Double(), c_->sideConditions[1] = 1, B(3).hp = 0; }, kPhysical, 1, 19 },
        // Spread moves.
        { "range 4, single", [] {}, kSpreadFoes, 1, 37 },
        { "range 8, single", [] {}, kSpreadAll, 1, 37 },
        { "range 4, double", [this] { Double(); }, kSpreadFoes, 1, 28 },
        { "range 8, double", [this] { Double(); }, kSpreadAll, 1, 28 },
        { "range 4, double, one foe left", [this] { Double(), B(3).hp = 0; }, kSpreadFoes, 1, 37 },
        { "range 8, double, only the attacker besides",
            [this] { Double(), B(2).hp = 0, B(3).hp = 0; }, kSpreadAll, 1, 37 },
        // Weather.
        { "weather A, type 11", [this] { c_->fieldConditions = 0x01; }, kPhysical, 1, 54, 11 },
        { "weather A, type 10", [this] { c_->fieldConditions = 0x02; }, kPhysical, 1, 19, 10 },
        { "weather C, type 10", [this] { c_->fieldConditions = 0x10; }, kPhysical, 1, 54, 10 },
        { "weather C, type 11", [this] { c_->fieldConditions = 0x20; }, kPhysical, 1, 19, 11 },
        { "weather A under ability 13",
            [this] { c_->fieldConditions = 0x01, B(1).ability = 13; }, kPhysical, 1, 37, 11 },
        { "weather A, ability 76 on a fainted battler",
            [this] { c_->fieldConditions = 0x01, B(1).ability = 76, B(1).hp = 0; }, kPhysical, 1, 54, 11 },
        { "weather B against type 5, special", [this] { c_->fieldConditions = 0x04, B(1).type2 = 5; }, kSpecial,
            1, 25 },
        { "move 76 in weather B", [this] { c_->fieldConditions = 0x04; }, kMove76, 1, 19 },
        { "move 76 with field bit 15", [this] { c_->fieldConditions = 0x8000; }, kMove76, 1, 19 },
        { "move 76 in weather C", [this] { c_->fieldConditions = 0x10; }, kMove76, 1, 37 },
        // Power.
        { "power factor 15 on power 60", [this] { c_->powerFactor = 15; }, kPower60, 1, 41 },
        { "power factor before ability 101", [this] { c_->powerFactor = 15, B(0).ability = 101; }, kPower60,
            1, 41 },
        { "ability 101 on power 60", [this] { B(0).ability = 101; }, kPower60, 1, 41 },
        { "ability 89, a listed move", [this] { B(0).ability = 89; }, kListedMove, 1, 44 },
        { "ability 89, another move", [this] { B(0).ability = 89; }, kPhysical, 1, 37 },
        { "type-boosting hold effect 57, type 6", [this] { Hold(0, kItem, 57, 20); }, kPhysical, 1, 44, 6 },
        { "type-boosting hold effect 126, type 10", [this] { Hold(0, kItem, 126, 20); }, kPhysical, 1, 44, 10 },
        { "type-boosting hold effect 57, another type", [this] { Hold(0, kItem, 57, 20); }, kPhysical, 1, 37 },
        { "fire-boost flag, type 10", [this] { B(0).counterWordA = 1u << 31; }, kPhysical, 1, 54, 10 },
        { "fire-boost flag, type 0", [this] { B(0).counterWordA = 1u << 31; }, kPhysical, 1, 37 },
        { "burned", [this] { B(0).status = 1u << 4; }, kPhysical, 1, 19 },
        { "burned with ability 62", [this] { B(0).status = 1u << 4, B(0).ability = 62; }, kPhysical, 1, 54 },
        { "burned, special move", [this] { B(0).status = 1u << 4; }, kSpecial, 1, 37 },
        { "ability 96 drops the given type", [this] { c_->fieldConditions = 0x01, B(0).ability = 96; }, kPhysical,
            1, 37, 11 },
        { "a given type keeps its low 6 bits", [this] { c_->fieldConditions = 0x01; }, kPhysical, 1, 54, 0x4B },
        { "ability 86 doubles attack stage 7", [this] { B(0).ability = 86, B(0).statStages[1] = 7; }, kPhysical,
            1, 72 },
        { "defender ability 109 ignores attack stage 8", [this] { B(1).ability = 109, B(0).statStages[1] = 8; },
            kPhysical, 1, 37 },
        { "ability 79, same gender", [this] { B(0).ability = 79; }, kPhysical, 1, 46 },
        { "ability 79, other gender", [this] { B(0).ability = 79, B(1).genderAndOrigin = 1; }, kPhysical, 1, 28 },
        { "ability 79, genderless defender", [this] { B(0).ability = 79, B(1).genderAndOrigin = 2; }, kPhysical,
            1, 37 },
        // No defense left divides as 1: 100 x 80 x 22 / 50 + 2.
        { "defense 0", [this] { B(1).defense = 0; }, kPhysical, 1, 3522 },
        { "defense 1 halved by effect 7", [this] { B(1).defense = 1; }, kHalveDefense, 1, 3522 },
        { "defense 3 at stage 0", [this] { B(1).defense = 3, B(1).statStages[2] = 0; }, kPhysical, 1, 3522 },
    };
    // The rows share one battle context, so without the reset a screen, weather or ability from
    // one row would change the next.
    for (const Case &c : cases) {
        Fresh();
        c.setup();
        EXPECT_EQ(Damage(c.move, c.crit, c.type), c.damage) << c.name;
    }
}

// Holds the rules that change a stat or the power through an item, an ability or a flag. Many come
// in pairs, one row where the rule applies and one where a single condition is missing, and the
// second must fall back to 37. For ability 112, turn 4 still halves the attack and turn 5 does
// not. The row with INT32_MIN subtracts an entry turn of 1, which wraps to INT32_MAX and so counts
// as long after the entry.
TEST_F(DamageCalcTest, HeldItemsAndAbilitiesThatAdjustPowerAndStats)
{
    struct Case {
        std::string name;
        std::function<void()> setup;
        u32 move;
        // Changes to the defender's stat go through the division: at 150 % it is 176,000 / 150 =
        // 1,173, / 50 = 23, + 2 = 25. Power raised by a fifth is 96 and gives 42 + 2 = 44, by a
        // quarter 100 and 44 + 2 = 46. The low-HP abilities apply at 33 HP and no longer at 34.
        s32 damage;
        u32 type = 0;
    };
    // 150 % of a stat or power gives 54, double 72, half 19; 150 % of the
    // defender's stat 25, double 19.
    const std::vector<Case> cases = {
        { "ability 37 doubles attack", [this] { B(0).ability = 37; }, kPhysical, 72 },
        { "ability 74 doubles attack", [this] { B(0).ability = 74; }, kPhysical, 72 },
        { "ability 37, special move", [this] { B(0).ability = 37; }, kSpecial, 37 },
        { "ability 112 within five turns", [this] { B(0).ability = 112, c_->turnCount = 4; }, kPhysical, 19 },
        { "ability 112 after five turns", [this] { B(0).ability = 112, c_->turnCount = 5; }, kPhysical, 37 },
        { "ability 112, turn counts far apart",
            [this] { B(0).ability = 112, c_->turnCount = INT32_MIN, B(0).entryTurn2 = 1; }, kPhysical, 37 },
        { "hold effect 55", [this] { Hold(0, kItem, 55); }, kPhysical, 54 },
        { "hold effect 55, special", [this] { Hold(0, kItem, 55); }, kSpecial, 37 },
        { "hold effect 125", [this] { Hold(0, kItem, 125); }, kSpecial, 54 },
        { "hold effect 60, kind 380", [this] { Hold(0, kItem, 60), B(0).species = 380; }, kSpecial, 54 },
        { "hold effect 60, kind 381, battle type bit 7",
            [this] { Hold(0, kItem, 60), B(0).species = 381, system_.battleType = 0x80; }, kSpecial, 37 },
        { "defender's hold effect 60, kind 381", [this] { Hold(1, kItem, 60), B(1).species = 381; }, kSpecial, 25 },
        { "hold effect 61, kind 366", [this] { Hold(0, kItem, 61), B(0).species = 366; }, kSpecial, 72 },
        { "defender's hold effect 62, kind 366", [this] { Hold(1, kItem, 62), B(1).species = 366; }, kSpecial, 19 },
        { "hold effect 71, kind 25", [this] { Hold(0, kItem, 71), B(0).species = 25; }, kPhysical, 72 },
        { "hold effect 71, another kind", [this] { Hold(0, kItem, 71); }, kPhysical, 37 },
        { "defender's hold effect 90, kind 132", [this] { Hold(1, kItem, 90), B(1).species = 132; }, kPhysical, 19 },
        { "hold effect 91, kind 105", [this] { Hold(0, kItem, 91), B(0).species = 105; }, kPhysical, 72 },
        { "hold effect 3, kind 483, type 8", [this] { Hold(0, kItem, 3, 20), B(0).species = 483; }, kPhysical, 44,
            8 },
        { "hold effect 3, kind 483, type 0", [this] { Hold(0, kItem, 3, 20), B(0).species = 483; }, kPhysical, 37 },
        { "hold effect 4, kind 484, type 16", [this] { Hold(0, kItem, 4, 20), B(0).species = 484; }, kPhysical, 44,
            16 },
        { "hold effect 2, kind 487, type 7", [this] { Hold(0, kItem, 2, 20), B(0).species = 487; }, kPhysical, 44,
            7 },
        { "hold effect 2, kind 487 transformed",
            [this] { Hold(0, kItem, 2, 20), B(0).species = 487, B(0).volatileStatus = 1u << 21; }, kPhysical, 37,
            7 },
        // 80 x 110 / 100 = 88: 100 x 88 x 22 / 100 / 50 + 2.
        { "hold effect 94, physical", [this] { Hold(0, kItem, 94, 10); }, kPhysical, 40 },
        { "hold effect 94, special", [this] { Hold(0, kItem, 94, 10); }, kSpecial, 37 },
        { "hold effect 95, special", [this] { Hold(0, kItem, 95, 10); }, kSpecial, 40 },
        { "defender ability 47, type 15", [this] { B(1).ability = 47; }, kPhysical, 19, 15 },
        { "defender ability 47, type 11", [this] { B(1).ability = 47; }, kPhysical, 37, 11 },
        { "ability 55", [this] { B(0).ability = 55; }, kPhysical, 54 },
        { "ability 62 with a status", [this] { B(0).ability = 62, B(0).status = 1u << 6; }, kPhysical, 54 },
        { "ability 62 without", [this] { B(0).ability = 62; }, kPhysical, 37 },
        { "defender ability 63 with a status", [this] { B(1).ability = 63, B(1).status = 1u << 3; }, kPhysical, 25 },
        { "ability 57 with a partner of 58", [this] { Double(), B(0).ability = 57, B(2).ability = 58; }, kSpecial,
            54 },
        { "ability 58 with a fainted partner of 57",
            [this] { Double(), B(0).ability = 58, B(2).ability = 57, B(2).hp = 0; }, kSpecial, 37 },
        { "ability 57 with a foe of 58", [this] { Double(), B(0).ability = 57, B(1).ability = 58; }, kSpecial, 37 },
        { "type 13 and effect bit 16 anywhere", [this] { B(1).battlerEffectFlags = 1u << 16; }, kPhysical, 19, 13 },
        { "type 10 and effect bit 17 anywhere", [this] { B(0).battlerEffectFlags = 1u << 17; }, kPhysical, 19, 10 },
        { "ability 66 at a third of its HP", [this] { B(0).ability = 66, B(0).hp = 33; }, kPhysical, 54, 10 },
        { "ability 66 above a third", [this] { B(0).ability = 66, B(0).hp = 34; }, kPhysical, 37, 10 },
        { "ability 65, type 12", [this] { B(0).ability = 65, B(0).hp = 1; }, kPhysical, 54, 12 },
        { "ability 67, type 11", [this] { B(0).ability = 67, B(0).hp = 1; }, kPhysical, 54, 11 },
        { "ability 68, type 6", [this] { B(0).ability = 68, B(0).hp = 1; }, kPhysical, 54, 6 },
        { "ability 68, type 7", [this] { B(0).ability = 68, B(0).hp = 1; }, kPhysical, 37, 7 },
        { "defender ability 85, type 10", [this] { B(1).ability = 85; }, kPhysical, 19, 10 },
        { "defender ability 87, type 10", [this] { B(1).ability = 87; }, kPhysical, 46, 10 },
        { "effect bit 9 and type 13", [this] { B(0).battlerEffectFlags = 1u << 9; }, kPhysical, 72, 13 },
        { "effect bit 9 and type 12", [this] { B(0).battlerEffectFlags = 1u << 9; }, kPhysical, 37, 12 },
        { "move state bit 3", [this] { c_->moveStates[0].flags = 1u << 3; }, kPhysical, 54 },
        { "ability 94 in weather C", [this] { B(0).ability = 94, c_->fieldConditions = 0x10; }, kSpecial, 54 },
        { "ability 122 on the attacker's side, weather C", [this] { B(0).ability = 122, c_->fieldConditions = 0x10; },
            kPhysical, 54 },
        { "ability 122 on the defender's side, weather C",
            [this] { B(1).ability = 122, c_->fieldConditions = 0x20; }, kSpecial, 25 },
        { "the same against ability 104",
            [this] { B(1).ability = 122, B(0).ability = 104, c_->fieldConditions = 0x20; }, kSpecial, 37 },
        { "defender ability 86 doubles defense stage 7", [this] { B(1).ability = 86, B(1).statStages[2] = 7; },
            kPhysical, 19 },
        { "ability 109 ignores defense stage 8", [this] { B(0).ability = 109, B(1).statStages[2] = 8; }, kPhysical,
            37 },
        { "defense stage 8", [this] { B(1).statStages[2] = 8; }, kPhysical, 19 },
    };
    // Passes a critical multiplier of 1 throughout, so stages and screens are never skipped here.
    for (const Case &c : cases) {
        Fresh();
        c.setup();
        EXPECT_EQ(Damage(c.move, 1, c.type), c.damage) << c.name;
    }
}

// A zero argument means "take it from the move table", for the power and the type alike. The two
// direct calls also show that the conditions come from the arguments: the first passes none and
// loses the weather bonus set in the context, the second would give 19 if the context's weather A
// were used for type 10.
TEST_F(DamageCalcTest, TheTablePowerAndTypeStandInForZero)
{
    c_->fieldConditions = 0x01;
    SetMove(kPhysical, { .moveClass = 0, .power = 80, .type = 11 });
    EXPECT_EQ(Damage(kPhysical), 54) << "the table's type 11 in weather A";
    EXPECT_EQ(BattleRules_CalcBaseDamage(&system_, c_, kPhysical, 0, 0, 40, 0, 0, 1, 1), 19)
        << "power 40 given: 100 x 40 x 22 / 100 / 50 + 2";
    EXPECT_EQ(BattleRules_CalcBaseDamage(&system_, c_, kPhysical, 0, 0x10, 0, 10, 0, 1, 1), 54)
        << "the given type and field conditions, not the context's";
}

TEST_F(DamageCalcTest, ABattlerHittingItselfDrawsNothing)
{
    // The table power of 0 makes sure the 40 used below can only come from the argument.
    SetMove(1, { .moveClass = 0, .power = 0 });
    B(0).attack = 120;
    B(0).defense = 80;
    system_.randomState = 1234;
    // 120 x 40 x 22 / 80 / 50 + 2.
    EXPECT_EQ(BattleRules_CalcBaseDamage(&system_, c_, 1, 0, 0, 40, 0, 0, 0, 1), 28);
    EXPECT_EQ(system_.randomState, 1234u) << "the base damage draws no number";
}

// The screen tells the two readings apart: counted as 1 the damage is halved to 19, while a
// critical hit would pass the screen and give 37. The bad multiplier raises one assert and the
// calculation goes on.
TEST_F(DamageCalcTest, ACriticalMultiplierOfZeroCountsAsOne)
{
    test::AssertCounter asserts;
    c_->sideConditions[1] = 1;
    EXPECT_EQ(Damage(kPhysical, 0), 19) << "the screen still halves it";
    EXPECT_EQ(asserts.count(), 1);
}

// A factor of 0 would otherwise wipe out the power and leave only the final 2. It is raised to the
// neutral 10 with one assert.
TEST_F(DamageCalcTest, APowerFactorBelowTenCountsAsTen)
{
    test::AssertCounter asserts;
    c_->powerFactor = 0;
    EXPECT_EQ(Damage(kPhysical), 37);
    EXPECT_EQ(asserts.count(), 1);
}

// Pins the exact result of arithmetic that leaves 32 bits, so a change of type or order in the
// formula shows up. The attack is 65,535 x 8 / 2 = 262,140 at stage 12, and the level factor is 2
// x 255 / 5 + 2 = 104. The negative result is the wrapped product read as a signed number.
TEST_F(DamageCalcTest, HugeStatsWrapInsteadOfOverflowing)
{
    B(0).attack = 0xFFFF;
    B(0).statStages[1] = 12;
    B(1).defense = 1;
    B(0).level = 255;
    SetMove(kPhysical, { .moveClass = 0, .power = 255 });
    c_->powerFactor = 0x7FFF'FFFF;
    // Power 255 x factor wraps in 32 bits, / 10, kept in 16: 52,403; then
    // 262,140 x 52,403 x 104 wraps too, / 1 / 50 + 2.
    EXPECT_EQ(Damage(kPhysical), -31'683'555);
}

// Checks the attacker with the first index out of range and the defender with 255. Both answer 0
// and raise one assert each.
TEST_F(DamageCalcTest, BattlersPastThreeDealNothing)
{
    test::AssertCounter asserts;
    EXPECT_EQ(BattleRules_CalcBaseDamage(&system_, c_, kPhysical, 0, 0, 0, 0, 4, 1, 1), 0);
    EXPECT_EQ(BattleRules_CalcBaseDamage(&system_, c_, kPhysical, 0, 0, 0, 0, 0, 255, 1), 0);
    EXPECT_EQ(asserts.count(), 2);
}

// The low four bits of the draw, 0 to 15, are the percent taken off, so 85 to 100 percent remain.
// A damage of 1 would become 85 / 100 = 0 and is kept at 1, and a negative damage is scaled
// towards zero the same way.
TEST_F(DamageCalcTest, TheSpreadTakesUpToFifteenPercentAndKeepsADamageAboveZero)
{
    struct Case {
        s32 damage;
        u32 r;
        s32 result;
    };
    const Case cases[] = {
        { 37, 15, 31 }, // 37 x 85 / 100
        { 37, 0, 37 },
        { 100, 7, 93 },
        { 1, 15, 1 },
        { -37, 15, -31 },
    };
    for (const Case &c : cases) {
        // Looks for a generator state whose next number ends in the wanted four bits, since the
        // routine takes no number directly.
        const u32 seed = SeedWhere([&](u16 r) { return (r & 15) == c.r; });
        system_.randomState = seed;
        EXPECT_EQ(BattleRules_ApplyDamageVariance(&system_, c_, c.damage), c.result) << c.damage << " " << c.r;
        EXPECT_EQ(system_.randomState, NextState(seed)) << "one draw";
    }
    system_.randomState = 77;
    EXPECT_EQ(BattleRules_ApplyDamageVariance(&system_, c_, 0), 0);
    // Matters for the random sequence: a draw here would shift the results of later rolls.
    EXPECT_EQ(system_.randomState, 77u) << "no draw for no damage";
}

class CriticalHitTest : public test::PlainBattlersFixture {
protected:
    // Sets the generator state, then rolls for battler 0 against battler 1 with the defender's
    // side conditions. The result is a damage multiplier: 1 for no critical hit, 2 for one, and 3
    // with ability 97.
    u32 Roll(u32 seed, s32 stage = 0)
    {
        system_.randomState = seed;
        return BattleRules_CheckCriticalHit(&system_, c_, 0, 1, stage, c_->sideConditions[1]);
    }
};

// The number of draws must not depend on the stage, the outcome or a condition that forbids the
// hit, or the random sequence would differ after it. The last part forbids the hit through side
// bit 13 and still expects one draw.
TEST_F(CriticalHitTest, TheRollDrawsExactlyOneNumberAtEveryStage)
{
    // The odds are 1 in 16, 8, 4, 3 and 2, and 48 is a multiple of all of these.
    const u32 hit = SeedWhere([](u16 r) { return r % 48 == 0; }); // a hit at every stage
    // A number divisible by neither 2 nor 3 is divisible by none of the odds, so it misses at
    // every stage.
    const u32 miss = SeedWhere([](u16 r) { return r % 2 != 0 && r % 3 != 0; });
    for (s32 stage = 0; stage <= 5; stage++) {
        EXPECT_EQ(Roll(hit, stage), 2u) << stage;
        EXPECT_EQ(system_.randomState, NextState(hit)) << stage;
        EXPECT_EQ(Roll(miss, stage), 1u) << stage;
        EXPECT_EQ(system_.randomState, NextState(miss)) << stage;
    }
    // Refused hits draw too.
    c_->sideConditions[1] = 1u << 13;
    EXPECT_EQ(Roll(hit), 1u);
    EXPECT_EQ(system_.randomState, NextState(hit));
}

// A roll hits when the number divides evenly by the odds of its stage. The test uses numbers that
// divide at one stage and not at the one before, which proves each step of the table. A remainder
// of 8 from 16, for example, hits at stage 1 and misses at stage 0.
TEST_F(CriticalHitTest, OddsByStage)
{
    const u32 odds[] = { 16, 8, 4, 3, 2 };
    EXPECT_EQ(Roll(SeedWhere([](u16 r) { return r % 16 == 0; }), 0), 2u);
    EXPECT_EQ(Roll(SeedWhere([](u16 r) { return r % 16 == 8; }), 0), 1u);
    for (s32 stage = 1; stage <= 4; stage++) {
        const u32 n = odds[stage];
        const u32 lower = odds[stage - 1];
        // A number that hits at this stage's odds but not at the one below.
        const u32 seed = SeedWhere([&](u16 r) { return r % n == 0 && r % lower != 0; });
        EXPECT_EQ(Roll(seed, stage), 2u) << stage;
        EXPECT_EQ(Roll(seed, stage - 1), 1u) << stage;
    }
    // Stages past 4 share 1 in 2.
    const u32 even = SeedWhere([](u16 r) { return r % 2 == 0 && r % 3 != 0; });
    const u32 odd = SeedWhere([](u16 r) { return r % 2 != 0; });
    // An even number that does not divide by 3 separates odds of 1 in 2 from 1 in 3, so these
    // stages must all have reached the last entry.
    for (s32 stage : { 5, 9, 100 }) {
        EXPECT_EQ(Roll(even, stage), 2u) << stage;
        EXPECT_EQ(Roll(odd, stage), 1u) << stage;
    }
    EXPECT_EQ(Roll(SeedWhere([](u16 r) { return r % 16 == 8; }), -3), 1u) << "a negative stage counts as 0";
    EXPECT_EQ(Roll(SeedWhere([](u16 r) { return r % 16 == 8; }), INT32_MIN), 1u);
    // This bit raises the stage, so with INT32_MAX as the start a plain addition would overflow
    // before the limit to 4 is applied.
    B(0).volatileStatus = 1u << 20;
    EXPECT_EQ(Roll(even, INT32_MAX), 2u) << "no overflow past stage 4";
}

// Two kinds of number test the two kinds of rule. Rules that raise the stage get one that misses
// at stages 0 and 1, so a result of 2 proves a raise of at least two. Hold effect 67 alone falls
// short of that and needs ability 105 besides.
TEST_F(CriticalHitTest, WhatRaisesTheStageAndWhatPreventsTheHit)
{
    const u32 quarter = SeedWhere([](u16 r) { return r % 4 == 0 && r % 8 != 0; }); // hits from stage 2
    // Hits at stage 0 already, so a result of 1 can only mean that the rule forbids the hit.
    const u32 sixteenth = SeedWhere([](u16 r) { return r % 16 == 0; });
    struct Case {
        const char *name;
        std::function<void()> setup;
        u32 seed;
        u32 result;
    };
    const std::vector<Case> cases = {
        { "stage 0", [] {}, quarter, 1 },
        { "volatile bit 20", [this] { B(0).volatileStatus = 1u << 20; }, quarter, 2 },
        { "species 83 with hold effect 92", [this] { B(0).species = 83, Hold(0, kItem, 92); }, quarter, 2 },
        { "species 113 with hold effect 89", [this] { B(0).species = 113, Hold(0, kItem, 89); }, quarter, 2 },
        { "hold effect 92 on another species", [this] { Hold(0, kItem, 92); }, quarter, 1 },
        { "hold effect 67 and ability 105", [this] { Hold(0, kItem, 67), B(0).ability = 105; }, quarter, 2 },
        { "hold effect 67 alone", [this] { Hold(0, kItem, 67); }, quarter, 1 },
        { "ability 97 triples", [this] { B(0).ability = 97; }, sixteenth, 3 },
        { "defender ability 4", [this] { B(1).ability = 4; }, sixteenth, 1 },
        { "defender ability 75", [this] { B(1).ability = 75; }, sixteenth, 1 },
        { "defender side bit 12", [this] { c_->sideConditions[1] = 1u << 12; }, sixteenth, 1 },
        { "defender side bit 14", [this] { c_->sideConditions[1] = 1u << 14; }, sixteenth, 1 },
        { "attacker side bit 13 does not count", [this] { c_->sideConditions[0] = 1u << 13; }, sixteenth, 2 },
        { "defender effect flag 15", [this] { B(1).battlerEffectFlags = 1u << 15; }, sixteenth, 1 },
    };
    for (const Case &c : cases) {
        // Only these two battlers and both sides' conditions are changed by the rows, so resetting
        // them is enough here.
        Plain(0);
        Plain(1);
        c_->sideConditions[0] = c_->sideConditions[1] = 0;
        c.setup();
        EXPECT_EQ(Roll(c.seed), c.result) << c.name;
    }
}

// Applies one row of a type chart to a damage and keeps the result bits in step with it. A second
// matching row may undo the first: half after double clears the super-effective bit and sets no
// other.
TEST_F(DamageCalcTest, TypeMultiplierStep)
{
    struct Case {
        // Counts in tenths: 20 doubles, 5 halves and 0 cancels the damage. 37 x 5 / 10 gives 18,
        // and 1 x 5 / 10 would give 0 but is kept at 1.
        u32 multiplier;
        s32 damage;
        // With no power the effectiveness bits stay untouched, though the damage is still scaled.
        // The no-effect bit is the exception and is set anyway.
        u32 power;
        u32 flagsBefore;
        // Bits 11 and 15 keep the damage at 37 but still let the result bits change, so the
        // message bits do not follow from the damage alone.
        u32 battleFlags;
        s32 result;
        u32 flagsAfter;
    };
    constexpr u32 kSuper = BATTLE_RESULT_SUPER_EFFECTIVE;
    constexpr u32 kWeak = BATTLE_RESULT_NOT_VERY_EFFECTIVE;
    constexpr u32 kNone = BATTLE_RESULT_NO_EFFECT;
    const Case cases[] = {
        { 20, 37, 80, 0, 0, 74, kSuper },
        { 20, 37, 80, kWeak, 0, 74, 0 },       // the two rows cancel
        { 5, 37, 80, 0, 0, 18, kWeak },
        { 5, 37, 80, kSuper, 0, 18, 0 },
        { 5, 1, 80, 0, 0, 1, kWeak },          // never rounds a hit to 0
        { 0, 37, 80, kSuper | kWeak, 0, 0, kNone },
        { 0, 37, 0, 0, 0, 0, kNone },          // also without power
        { 20, 37, 0, 0, 0, 74, 0 },            // no bits without power
        { 20, 37, 80, 0, 1u << 11, 37, kSuper }, // no scaling
        { 5, 37, 80, 0, 1u << 15, 37, kWeak },
        { 20, 0, 80, 0, 0, 0, kSuper },
    };
    for (const Case &c : cases) {
        c_->battleFlags = c.battleFlags;
        // The routine updates the flags in place, so it gets a copy and the row keeps its starting
        // value for reading.
        u32 flags = c.flagsBefore;
        EXPECT_EQ(BattleRules_ApplyTypeMultiplier(c_, 0, c.multiplier, c.damage, c.power, &flags), c.result)
            << c.multiplier << " " << c.damage;
        EXPECT_EQ(flags, c.flagsAfter) << c.multiplier << " " << c.damage;
    }
}

// Effects 26 and 273 are left out of the guard until battle flag 9 is set, while effect 27 is
// covered without it. The flag is set only after the first three checks, so their order matters.
TEST_F(DamageCalcTest, TheAbility25GuardCoversStagedEffectsOnlyWithBattleFlag9)
{
    SetMove(100, { .effect = 26 });
    SetMove(101, { .effect = 273 });
    SetMove(102, { .effect = 27 });
    EXPECT_FALSE(BattleRules_AbilityGuardApplies(c_, 100));
    EXPECT_FALSE(BattleRules_AbilityGuardApplies(c_, 101));
    EXPECT_TRUE(BattleRules_AbilityGuardApplies(c_, 102));
    c_->battleFlags = 1u << 9;
    EXPECT_TRUE(BattleRules_AbilityGuardApplies(c_, 100));
    EXPECT_TRUE(BattleRules_AbilityGuardApplies(c_, 101));
}

// Values 27 and 28 ask for the first and second type. Both species 493 and ability 121 are needed
// before the held item decides, and then it replaces both types at once: hold effect 130 gives 15
// for each. An item whose effect has no type gives 0 and not the stored 3 and 7.
TEST_F(DamageCalcTest, TypesFollowTheRawHeldItemOnlyForKind493WithAbility121)
{
    B(0).type1 = 3;
    B(0).type2 = 7;
    EXPECT_EQ(Battler_GetTypeValue(c_, 0, 27), 3u);
    EXPECT_EQ(Battler_GetTypeValue(c_, 0, 28), 7u);
    Hold(0, kItem, 130);
    B(0).species = 493;
    EXPECT_EQ(Battler_GetTypeValue(c_, 0, 27), 3u) << "without ability 121";
    B(0).ability = 121;
    EXPECT_EQ(Battler_GetTypeValue(c_, 0, 27), 15u);
    EXPECT_EQ(Battler_GetTypeValue(c_, 0, 28), 15u);
    EXPECT_EQ(BattleContext_GetBattlerValue(c_, 0, 27, nullptr), 15u) << "scripts see it too";
    Hold(0, kItem, 57);
    EXPECT_EQ(Battler_GetTypeValue(c_, 0, 27), 0u) << "a hold effect not in the item-type table";
    // Counting starts here, so it covers only the two bad calls: a value past 28 and a battler
    // past 3. Each answers 0.
    test::AssertCounter asserts;
    EXPECT_EQ(Battler_GetTypeValue(c_, 0, 29), 0u);
    EXPECT_EQ(Battler_GetTypeValue(c_, 4, 27), 0u);
    EXPECT_EQ(asserts.count(), 2);
}

// Four moves take their type from something other than the move table. The rows for move 237 read
// the lowest bit of each 5-bit individual value as a 6-bit number n and fit n x 15 / 63 + 1, with
// one more from 9 up. Bit 25 alone gives n = 32 and type 8; bits 5 and 25 give n = 34, which would
// be 9 and becomes 10. With all bits set, 16 becomes 17.
TEST_F(DamageCalcTest, VariableMoveTypes)
{
    struct Case {
        const char *name;
        std::function<void()> setup;
        u32 move;
        // A result of 0 means that nothing chose a type, or that the move has a fixed one. For
        // move 311 a later weather replaces an earlier one, so 0x11 ends as type 10.
        u32 type;
    };
    const std::vector<Case> cases = {
        { "237, all individual values odd", [this] { B(0).individualValues = 0x3FFF'FFFF; }, 237, 17 },
        { "237, all even", [this] { B(0).individualValues = 0x3DEF'7BDE; }, 237, 1 },
        { "237, special defense odd", [this] { B(0).individualValues = 1u << 25; }, 237, 8 },
        { "237, never type 9", [this] { B(0).individualValues = 1u << 5 | 1u << 25; }, 237, 10 },
        { "311 without weather", [] {}, 311, 0 },
        { "311, field bit 15 alone", [this] { c_->fieldConditions = 0x8000; }, 311, 0 },
        { "311, weather A", [this] { c_->fieldConditions = 0x01; }, 311, 11 },
        { "311, weather B", [this] { c_->fieldConditions = 0x08; }, 311, 5 },
        { "311, weather C", [this] { c_->fieldConditions = 0x10; }, 311, 10 },
        { "311, weather D", [this] { c_->fieldConditions = 0x40; }, 311, 15 },
        { "311, weathers A and C: the later", [this] { c_->fieldConditions = 0x11; }, 311, 10 },
        { "311, weather under ability 76", [this] { c_->fieldConditions = 0x01, B(1).ability = 76; }, 311, 0 },
        { "311, ability 13 on a fainted battler", [this] { c_->fieldConditions = 0x01, B(1).ability = 13,
            B(1).hp = 0; }, 311, 11 },
        { "449, hold effect 126", [this] { Hold(0, kItem, 126); }, 449, 10 },
        { "449, hold effect 57", [this] { Hold(0, kItem, 57); }, 449, 0 },
        { "363, item move type", [this] { WriteItems({ { kItem, { { ITEM_PARAM_MOVE_TYPE, 6 } } } }),
            B(0).heldItem = kItem; }, 363, 6 },
        { "a move of fixed type", [this] { Hold(0, kItem, 126); }, 33, 0 },
    };
    for (const Case &c : cases) {
        // Clears the item, ability and individual values of the row before, which would otherwise
        // choose the type here too.
        Plain(0);
        Plain(1);
        c_->fieldConditions = 0;
        c.setup();
        EXPECT_EQ(Battler_GetVariableMoveType(&system_, c_, 0, c.move), c.type) << c.name;
    }
}

// Records, moves and context values from the scripts and the data can hold
// anything: the routines answer without a trap (the sanitizers watch).
TEST_F(DamageCalcTest, RandomRecordsAndMovesNeverTrap)
{
    // Bad battlers and values are expected to raise asserts here. The number is not checked, since
    // it depends on the random input.
    test::AssertCounter asserts;
    // A fixed seed repeats the same 3000 rounds, so a failure can be reproduced.
    std::mt19937 random(98);
    auto fill = [&](void *data, size_t size) {
        auto *bytes = static_cast<u8 *>(data);
        for (size_t n = 0; n < size; n++) {
            bytes[n] = static_cast<u8>(random());
        }
    };
    // Writes item data with the largest one-byte parameter once. The records are overwritten in
    // the loop, but this item data stays for a record that happens to hold the item.
    Hold(0, kItem, 126, 255);
    for (int round = 0; round < 3000; round++) {
        round % 2 == 0 ? Single() : Double();
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            // Fills the whole record, so stages, types, species and items leave their normal
            // ranges together, and an index taken from any of them has to be checked by the
            // routines.
            fill(&B(b), sizeof(BattlerRecord));
        }
        // Goes up to seven numbers past the last move, so the routines also meet moves that have
        // no table entry.
        const u32 move = random() % (MOVE_COUNT + 8);
        // The test's own write needs this limit; only the routines under test get the moves past
        // the table.
        if (move < MOVE_COUNT) {
            fill(c_->aiArea.moveTable[move].bytes, MOVE_DATA_SIZE);
        }
        c_->powerFactor = static_cast<s32>(random());
        c_->turnCount = static_cast<s32>(random());
        c_->fieldConditions = static_cast<u32>(random());
        c_->battleFlags = static_cast<u32>(random());
        fill(&c_->moveStates[0].flags, sizeof c_->moveStates[0].flags);
        // Index 4 is one past the last battler and comes up in about a fifth of the rounds.
        // Attacker and defender may also be the same battler.
        const u32 attacker = random() % 5;
        const u32 defender = random() % 5;
        BattleRules_CalcBaseDamage(&system_, c_, move, static_cast<u32>(random()), static_cast<u32>(random()),
            random() % 0x20000, static_cast<u32>(random()), attacker, defender, random() % 4);
        BattleRules_ApplyDamageVariance(&system_, c_, static_cast<s32>(random()));
        BattleRules_CheckCriticalHit(&system_, c_, attacker, defender, static_cast<s32>(random()),
            static_cast<u32>(random()));
        u32 flags = static_cast<u32>(random());
        // Multipliers 0 to 29 go beyond the 0, 5 and 20 of the table test, and a power of 0 to 2
        // covers the branch without power.
        BattleRules_ApplyTypeMultiplier(c_, attacker, random() % 30, static_cast<s32>(random()), random() % 3, &flags);
        BattleRules_AbilityGuardApplies(c_, move);
        // Asks for 26 to 29, one value on either side of the valid 27 and 28.
        Battler_GetTypeValue(c_, attacker, 26 + random() % 4);
        for (u32 variable : { 449u, 363u, 237u, 311u }) {
            const u32 type = Battler_GetVariableMoveType(&system_, c_, attacker, variable);
            // The one result checked in this test: whatever the individual values are, move 237
            // gives a type from 1 to 17 and skips 9. Battler 4 is left out because it has no
            // record to take a type from.
            if (variable == 237 && attacker < BATTLE_MAX_BATTLERS) {
                EXPECT_TRUE(type >= 1 && type <= 17 && type != 9) << type;
            }
        }
    }
}

} // namespace
