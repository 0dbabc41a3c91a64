/*
 * Checks the rules that decide a wild encounter by calling them directly, with no map or player.
 * Tables of cases cover the rate modifiers, the date's effect on the chance, the step roll, the
 * repel and the slot drawn, and a last test covers the saved bytes behind the repel steps and the
 * rate mode. The random generator and the disable switch are global, so tests that draw set a seed
 * first and the fixture resets the switch. Exact cases pin the boundaries, while long seeded runs
 * check that the shares come out right.
 */
#include "game/field_events/encounters/wild_encounter.h"

#include "game/data/world/encounter_block.h"

#include "game/system/numbers/random.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Clears the disable switch for every test and after it.
class WildEncounterTest : public testing::Test {
protected:
    void SetUp() override { WildEncounter_SetDisableSwitch(nullptr); }
    // The switch is held as a pointer, and one test aims it at a local variable. Clearing it here
    // keeps later rolls from reading that variable after its test has ended.
    void TearDown() override { WildEncounter_SetDisableSwitch(nullptr); }
};

// Builds the parameters for a lead creature. With the egg flag the stored ability becomes
// WILD_ABILITY_EGG, whatever ability is passed.
WildEncounterParams Lead(u32 ability, bool egg = false)
{
    WildEncounterParams params;
    WildEncounterParams_Fill(&params, egg, ability, nullptr, 0x12345678);
    return params;
}

// Without a date entry the chance stays at its base, 40, or 70 when fast is set.
WildEncounterRollInput Input(u32 rate, bool fast = false)
{
    // 1 June has no date entry.
    return WildEncounterRollInput { rate, fast, false, 6, 1 };
}

TEST_F(WildEncounterTest, AbilityFluteAndItemModifiers)
{
    struct Case {
        u32 ability;
        bool egg;
        u32 weather;
        u32 rate;
        u32 expected;
    };
    // Abilities 71 and 99 double the rate, and 60 doubled stops at the cap of 100. Halving rounds
    // down, 31 to 15 and 9 to 4; ability 8 halves only in weather 10 and 81 only in weather 6
    // among the weathers tried. The last row shows that a rate of 150 is capped as well.
    const Case cases[] = {
        { 71, false, 0, 30, 60 }, { 99, false, 0, 60, 100 }, { 35, true, 0, 30, 30 }, { 8, false, 10, 31, 15 },
        { 8, false, 0, 31, 31 }, { 81, false, 6, 31, 15 }, { 81, false, 10, 31, 31 }, { 73, false, 0, 31, 15 },
        { 1, false, 0, 9, 4 }, { 60, false, 0, 150, 100 },
    };
    for (const Case &c : cases) {
        const WildEncounterParams params = Lead(c.ability, c.egg);
        EXPECT_EQ(WildEncounter_ApplyAbilityToRate(0, c.rate, &params, c.weather), c.expected) << c.ability;
    }
    const WildEncounterParams doubling = Lead(71);
    EXPECT_EQ(WildEncounter_ApplyAbilityToRate(1, 30, &doubling, 0), 30u); // fishing: unchanged
    EXPECT_EQ(Lead(71, true).leadAbility, WILD_ABILITY_EGG);

    EXPECT_EQ(WildEncounter_ApplyFluteToRate(31, 0), 31u);
    EXPECT_EQ(WildEncounter_ApplyFluteToRate(31, 1), 15u);
    // Mode 2 adds half and has no cap at 100, which is why the roll is also tested with a rate of
    // 150.
    EXPECT_EQ(WildEncounter_ApplyFluteToRate(100, 2), 150u);
    // Items 224 and 320 take off about a third, rounded down: 31 becomes 20.
    EXPECT_EQ(WildEncounter_ApplyHeldItemToRate(31, 224), 20u);
    EXPECT_EQ(WildEncounter_ApplyHeldItemToRate(31, 320), 20u);
    EXPECT_EQ(WildEncounter_ApplyHeldItemToRate(31, 1), 31u);
}

TEST_F(WildEncounterTest, DateTable)
{
    struct Case {
        u32 chance;
        u32 suppressed;
        u32 month;
        u32 day;
        u32 expected;
    };
    // 1 January lowers 40 to 30, yet 5 becomes 1 and does not wrap below zero. 26 April turns 5
    // into 0, so 1 is not a floor for every day. A chance of 0 stays 0, and the suppressed flag
    // leaves 40 as it was on 1 January.
    const Case cases[] = {
        { 40, 0, 1, 1, 30 }, { 5, 0, 4, 26, 0 }, { 5, 0, 1, 1, 1 }, { 40, 0, 2, 14, 40 }, { 40, 0, 5, 1, 40 },
        { 40, 0, 11, 23, 40 }, { 70, 0, 7, 7, 80 }, { 40, 0, 12, 31, 35 }, { 40, 1, 1, 1, 40 }, { 0, 0, 1, 12, 0 },
        { 40, 0, 6, 2, 40 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Encounter_AdjustRateForDay(c.chance, c.suppressed, c.month, c.day), c.expected)
            << c.month << "/" << c.day;
    }
    // Counting starts after the table, so the single assert belongs to month 13, which hands the
    // chance back unchanged.
    test::AssertCounter asserts;
    EXPECT_EQ(Encounter_AdjustRateForDay(40, 0, 13, 1), 40u);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(WildEncounterTest, WalkedEnoughThresholdAndCounter)
{
    // Refused rolls only: counter changes by the threshold test alone.
    struct Case {
        u32 rate;
        u16 before;
        u16 after; // when the walked-enough test refuses (or is passed)
    };
    // The threshold is 8 - min(rate / 10, 8), and a counter below it goes up by one. Rate 30 gives
    // 5, so 4 becomes 5 and 5 stays; 79 still gives 1, while 80 gives 0 and the counter no longer
    // moves.
    const Case cases[] = { { 5, 0, 1 }, { 5, 7, 8 }, { 5, 8, 8 }, { 79, 0, 1 }, { 80, 0, 0 }, { 150, 0, 0 },
        { 30, 4, 5 }, { 30, 5, 5 } };
    for (const Case &c : cases) {
        Random_SetSeed(1);
        u16 counter = c.before;
        const WildEncounterRollInput input = Input(c.rate);
        WildEncounter_RollStepWith(&counter, &input);
        EXPECT_EQ(counter, c.after) << c.rate << " " << c.before;
    }
}

// The roll with its three draws replayed from the same seed.
TEST_F(WildEncounterTest, SeededRollsFollowTheDrawOrder)
{
    struct Case {
        u32 rate;
        u16 counter;
        bool fast;
        u32 month;
        u32 day;
    };
    const Case cases[] = { { 100, 8, false, 6, 1 }, { 25, 8, true, 6, 1 }, { 5, 0, false, 6, 1 },
        { 60, 8, false, 1, 1 }, { 60, 8, true, 7, 7 }, { 150, 0, false, 6, 1 } };
    int hits = 0;
    for (const Case &c : cases) {
        for (u32 seed = 0; seed < 200; seed++) {
            Random_SetSeed(seed);
            u16 counter = c.counter;
            const WildEncounterRollInput input { c.rate, c.fast, false, c.month, c.day };
            const bool got = WildEncounter_RollStepWith(&counter, &input);

            // The same seed again, so the draws made by hand below meet the numbers the roll has
            // just used.
            Random_SetSeed(seed);
            bool expected = true;
            // The inner limit matters because the numbers are unsigned: at rate 150, 8 - 15 would
            // wrap to a huge threshold instead of giving 0.
            const u32 threshold = 8 - std::min<u32>(c.rate / 10, 8);
            // A counter at the threshold makes no draw here. Below it, draws 0 to 4 still pass, 5
            // in 100.
            if (c.counter < threshold && Random_Below(100) > 4) {
                expected = false;
            }
            const u32 chance = Encounter_AdjustRateForDay(c.fast ? 70 : 40, 0, c.month, c.day);
            // A refusal ends the sequence: once expected is false the later draws are skipped, and
            // this order is part of what the test pins.
            if (expected && Random_Below(100) >= chance) {
                expected = false;
            }
            if (expected && Random_Below(100) >= c.rate) {
                expected = false;
            }
            EXPECT_EQ(got, expected) << c.rate << " seed " << seed;
            hits += got;
        }
    }
    // Without a single hit the comparison above could pass on refusals alone.
    EXPECT_GT(hits, 0);
}

TEST_F(WildEncounterTest, DisabledWalkingNeverRollsOrDraws)
{
    s32 disabled = 1;
    WildEncounter_SetDisableSwitch(&disabled);
    Random_SetSeed(77);
    u16 counter = 0;
    const WildEncounterRollInput input = Input(150, true);
    for (int i = 0; i < 1000; i++) {
        EXPECT_FALSE(WildEncounter_RollStepWith(&counter, &input));
    }
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(Random_GetSeed(), 77u);
    // Changing the variable is enough to allow encounters again, as the switch is read through its
    // pointer on each roll.
    disabled = 0;
    int hits = 0;
    for (int i = 0; i < 1000; i++) {
        hits += WildEncounter_RollStepWith(&counter, &input);
    }
    // About 700 hits are expected, with a standard deviation near 15, so 600 leaves a wide margin.
    EXPECT_GT(hits, 600); // rate above 100 with chance 70
}

TEST_F(WildEncounterTest, RepelNeedsStepsAndALead)
{
    WildEncounterParams params = Lead(0);
    struct Case {
        u32 steps;
        u32 leadLevel;
        u32 wildLevel;
        bool repelled;
    };
    // The wild level must be strictly below the lead's: 29 against 30 is repelled, 30 is not. One
    // remaining step is enough.
    const Case cases[] = { { 0, 30, 5, false }, { 100, 30, 29, true }, { 100, 30, 30, false }, { 1, 30, 2, true },
        { 100, 0, 1, false } }; // no creature able to battle: the repel does nothing
    for (const Case &c : cases) {
        WildEncounterParams_SetRepel(&params, c.steps, c.leadLevel);
        EXPECT_EQ(WildEncounter_IsRepelled(c.wildLevel, &params), c.repelled) << c.steps << " " << c.leadLevel;
        // An active repel need not repel: with 100 steps and both levels at 30 the flag is set,
        // yet the creature appears.
        EXPECT_EQ(params.repelActive, c.steps != 0 && c.leadLevel != 0);
    }
}

TEST_F(WildEncounterTest, SlotBoundaries)
{
    struct Case {
        u32 kind;
        u32 rod;
        u32 draw;
        u32 slot;
    };
    // A draw from 0 to 99 is placed by running totals of the shares. For kind 0 these begin 20,
    // 40, 50, so 19 is slot 0 and 20 is slot 1; for kind 2 with rod 2, 94 is the last draw of slot
    // 2.
    const Case cases[] = { { 0, 0, 0, 0 }, { 0, 0, 19, 0 }, { 0, 0, 20, 1 }, { 0, 0, 40, 2 }, { 0, 0, 89, 7 },
        { 0, 0, 97, 9 }, { 0, 0, 98, 10 }, { 0, 0, 99, 11 }, { 1, 0, 59, 0 }, { 1, 0, 60, 1 }, { 1, 0, 99, 4 },
        { 2, 0, 89, 1 }, { 2, 1, 79, 1 }, { 2, 2, 94, 2 }, { 2, 2, 95, 3 }, { 2, 1, 99, 4 } };
    for (const Case &c : cases) {
        EXPECT_EQ(WildEncounter_SlotOfDraw(c.kind, c.rod, c.draw), c.slot) << c.kind << c.rod << " " << c.draw;
    }
    test::AssertCounter asserts;
    // A rod past the table raises one assert and falls back to slot 0.
    EXPECT_EQ(WildEncounter_SlotOfDraw(2, 3, 99), 0u);
    EXPECT_EQ(asserts.count(), 1);
}

// Over 10^5 draws each share lies within 0.6 points of its table value
// (over four standard deviations for every share).
TEST_F(WildEncounterTest, SlotSharesOverManyDraws)
{
    struct Table {
        u32 kind;
        u32 rod;
        std::vector<double> shares;
    };
    const Table tables[] = {
        { 0, 0, { 20, 20, 10, 10, 10, 10, 5, 5, 4, 4, 1, 1 } },
        { 1, 0, { 60, 30, 5, 4, 1 } },
        { 2, 0, { 60, 30, 5, 4, 1 } },
        { 2, 1, { 40, 40, 15, 4, 1 } },
        { 2, 2, { 40, 40, 15, 4, 1 } },
    };
    constexpr int kDraws = 100000;
    // Seeded once for the five tables, so each uses the stretch of draws after the previous one;
    // reordering them changes the counts.
    Random_SetSeed(0xC0FFEE);
    for (const Table &t : tables) {
        // One counter per share. The slot indexes it directly, so a table must list every slot its
        // kind can give.
        std::vector<int> counts(t.shares.size(), 0);
        for (int i = 0; i < kDraws; i++) {
            counts[WildEncounter_ChooseSlot(t.kind, t.rod)]++;
        }
        for (size_t s = 0; s < counts.size(); s++) {
            EXPECT_NEAR(100.0 * counts[s] / kDraws, t.shares[s], 0.6) << t.kind << t.rod << " slot " << s;
        }
    }
}

// With enough steps walked, rate 100 and chance 40: 40 in 100 steps.
TEST_F(WildEncounterTest, EncounterShareOverManySteps)
{
    Random_SetSeed(4242);
    constexpr int kSteps = 100000;
    int hits = 0;
    const WildEncounterRollInput input = Input(100);
    for (int i = 0; i < kSteps; i++) {
        u16 counter = 0;
        hits += WildEncounter_RollStepWith(&counter, &input);
    }
    // The standard deviation is about 0.15 points here, so 0.8 is some five of them.
    EXPECT_NEAR(100.0 * hits / kSteps, 40.0, 0.8);
}

} // namespace

namespace {

TEST(SpecialEncounterBlockTest, StepCounterAndRateModeBytes)
{
    SpecialEncounters block {};
    SpecialEncounters_SetRepelSteps(&block, 250);
    SpecialEncounters_SetRateMode(&block, 2);
    const u8 *bytes = reinterpret_cast<const u8 *>(&block);
    // Pins the byte positions inside the block, not just the values read back through the getters.
    EXPECT_EQ(bytes[335], 250);
    EXPECT_EQ(bytes[337], 2);
    EXPECT_EQ(SpecialEncounters_GetRepelSteps(&block), 250u);
    // The value is limited, not cut to its low byte, which would have read back as 232.
    SpecialEncounters_SetRepelSteps(&block, 1000); // kept in its byte
    EXPECT_EQ(SpecialEncounters_GetRepelSteps(&block), 255u);
    block.rateMode = 7; // a stored mode past 2 reads as none
    EXPECT_EQ(SpecialEncounters_GetRateMode(&block), 0u);
    EXPECT_EQ(WildEncounter_ApplyFluteToRate(40, SpecialEncounters_GetRateMode(&block)), 40u);
}

} // namespace
