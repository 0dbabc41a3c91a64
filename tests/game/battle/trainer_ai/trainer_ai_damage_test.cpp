/*
 * Checks the trainer AI's damage estimates, its best-damage pick and its move typing against the
 * battle's own formula, run on the same battle state. A test puts the battlers in a known state,
 * calls the AI function, then compares the result with Formula from the fixture, which takes an
 * explicit power and type where the move works out its own. Cases in tables share one context, so
 * their loops call Fresh before the setup wherever a case changes the battlers. The random tests
 * pick a generator state first and count the draws made from it.
 */
#include "game/battle/trainer_ai/trainer_ai_damage.h"

#include "support/assert_counter.h"
#include "trainer_ai_estimate_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr u32 kPlain = 33;       // power 80, type 0
constexpr u32 kStatus = 45;      // category 2, power 0
constexpr u32 kWeak = 34;        // power 1
constexpr u32 kPower2 = 35;      // power 2
constexpr u32 kExcluded = 120;   // effect 7, power 80
constexpr u32 kAlwaysCounted = 40; // effect 135, power 0
constexpr u32 kFire = 52;        // power 80, type 10
// Differs from each power the cases expect, so an estimate that falls back to the data can be told
// from one that worked a power out.
constexpr u8 kDataPower = 7;
constexpr u32 kItemA = 200;
constexpr u32 kItemB = 201;

constexpr u32 kTypeNormal = 0;
constexpr u32 kTypeFighting = 1;
constexpr u32 kTypeRock = 5;
constexpr u32 kTypeGhost = 7;
constexpr u32 kTypeSteel = 8;
constexpr u32 kTypeFire = 10;
constexpr u32 kTypeWater = 11;
constexpr u32 kTypeGrass = 12;
constexpr u32 kTypePsychic = 14;
constexpr u32 kTypeIce = 15;
constexpr u32 kTypeDragon = 16;
constexpr u32 kTypeDark = 17;

constexpr u8 kIvs0[6] = { 0, 0, 0, 0, 0, 0 };

// Adds the move table these tests share and a short call for the usual estimate, battler 0 against
// battler 1.
class TrainerAIDamageTest : public test::TrainerAIEstimateFixture {
protected:
    void SetUp() override
    {
        // The base call comes first because it builds the battle; Fresh leaves the move table
        // alone, so the moves set here outlast the resets inside the case loops.
        TrainerAIEstimateFixture::SetUp();
        SetMove(kPlain, { .moveClass = 0, .power = 80 });
        SetMove(kStatus, { .moveClass = 2, .power = 0 });
        SetMove(kWeak, { .moveClass = 0, .power = 1 });
        SetMove(kPower2, { .moveClass = 0, .power = 2 });
        SetMove(kExcluded, { .effect = 7, .moveClass = 0, .power = 80 });
        SetMove(kAlwaysCounted, { .effect = 135, .moveClass = 0, .power = 0 });
        SetMove(kFire, { .moveClass = 1, .power = 80, .type = kTypeFire });
        // The moves whose power, type or damage the estimate works out hold
        // a power of their own and type 0 in the data.
        for (u32 move : { 49u, 67u, 69u, 82u, 101u, 149u, 216u, 218u, 222u, 237u, 311u, 360u, 363u, 447u, 449u }) {
            SetMove(move, { .moveClass = 0, .power = kDataPower });
        }
    }

    // With the defaults the roll is 100, so the result can be compared with Formula directly.
    // Item, individual values and ability come in as arguments, not from the battler's own fields.
    s32 Estimate(u32 move, u32 roll = 100, const u8 *ivs = kIvs0, u32 item = 0, u32 ability = 0, u32 blocked = 0)
    {
        return TrainerAI_CalcMoveDamage(&system_, c_, move, item, ivs, 0, ability, blocked, roll);
    }
};

TEST_F(TrainerAIDamageTest, MovesThatWorkOutTheirPowerAndTypeUseTheFormulaWithThem)
{
    struct Case {
        std::string name;
        std::function<void()> setup;
        u32 move;
        // 0 here, and in type, makes Formula use the move's own data, which is how a case says
        // that nothing was worked out.
        u32 power;
        u32 type = 0;
        std::vector<u8> ivs = { 0, 0, 0, 0, 0, 0 };
        u32 item = 0;
        u32 ability = 0;
        // The cases use 1 and 2, and either value must keep the item from giving a power or type.
        u32 blocked = 0;
    };
    // These helpers return the setup instead of running it, because Fresh would wipe its writes.
    // The values are captured by copy since the helper has returned by the time the setup runs.
    const auto weighs = [this](u32 weight) { return [this, weight] { B(1).weight = weight; }; };
    // The expected powers follow friendship * 10 / 25, rounded down: 100 gives 40. The inverse
    // move uses 255 - friendship, so 100 gives 155 * 10 / 25 = 62.
    const auto friendship = [this](u8 f) { return [this, f] { B(0).friendship = f; }; };
    // The expected powers follow 25 * theirs / own + 1 with a ceiling of 150: speeds 100 and 599
    // give 149 + 1 = 150, while 600 would give 151 and is held at 150.
    const auto speeds = [this](u32 own, u32 theirs) {
        return [this, own, theirs] {
            c_->effectiveSpeed[0] = own;
            c_->effectiveSpeed[1] = theirs;
        };
    };
    // The fixture's default type meets no row of the chart, so a worked-out type shows in the
    // damage when the defender has a type that reacts to it.
    const auto defender = [this](u32 type) { return [this, type] { Types(1, type, type); }; };
    const auto items = [this](std::map<u32, s32> params) {
        return [this, params] { WriteItems({ { kItemA, params } }); };
    };
    const std::vector<Case> cases = {
        { "weight 0", weighs(0), 67, 20 },
        { "weight 100", weighs(100), 67, 20 },
        { "weight 101", weighs(101), 67, 40 },
        { "weight 250", weighs(250), 447, 40 },
        { "weight 251", weighs(251), 447, 60 },
        { "weight 1000", weighs(1000), 67, 80 },
        { "weight 2000", weighs(2000), 67, 100 },
        { "weight 2001", weighs(2001), 67, 120 },
        { "friendship 255", friendship(255), 216, 102 },
        { "friendship 100", friendship(100), 216, 40 },
        { "friendship 0, inverse", friendship(0), 218, 102 },
        { "friendship 100, inverse", friendship(100), 218, 62 },
        // Power 0 leaves the table's power.
        { "friendship 255, inverse", friendship(255), 218, 0 },
        { "individual values all 31", defender(kTypePsychic), 237, 70, kTypeDark, { 31, 31, 31, 31, 31, 31 } },
        { "individual values all 0", defender(kTypeNormal), 237, 30, kTypeFighting },
        // Low bits 62 and second bits 1: type 14 + 2, power 30.
        { "individual values 2, 1, 1, 1, 1, 1", defender(kTypeDragon), 237, 30, kTypeDragon, { 2, 1, 1, 1, 1, 1 } },
        { "defender 4 times as fast", speeds(100, 400), 360, 101 },
        { "defender 5 times as fast", speeds(100, 500), 360, 126 },
        { "defender just under 6 times as fast", speeds(100, 599), 360, 150 },
        { "defender 6 times as fast", speeds(100, 600), 360, 150 },
        { "user as fast", speeds(100, 100), 360, 26 },
        { "user of speed 0 counts as 1", speeds(0, 1), 360, 26 },
        { "both of speed 0", speeds(0, 0), 360, 1 },
        { "item power and type", [=] { items({ { 11, 90 }, { 12, kTypeFire } })(); defender(kTypeGrass)(); }, 363, 90,
            kTypeFire, {}, kItemA },
        { "item type without item power", [=] { items({ { 11, 0 }, { 12, kTypeFire } })(); defender(kTypeGrass)(); },
            363, 0, 0, {}, kItemA },
        { "item power under ability 103", items({ { 11, 90 }, { 12, kTypeFire } }), 363, 0, 0, {}, kItemA, 103 },
        { "item power while items are blocked", items({ { 11, 90 }, { 12, kTypeFire } }), 363, 0, 0, {}, kItemA, 0,
            2 },
        { "hold effect 126", [=] { items({ { 1, 126 } })(); defender(kTypeGrass)(); }, 449, 0, kTypeFire, {}, kItemA },
        { "hold effect 141", [=] { items({ { 1, 141 } })(); defender(kTypeRock)(); }, 449, 0, kTypeSteel, {}, kItemA },
        { "hold effect 125 has no type", items({ { 1, 125 } }), 449, 0, 0, {}, kItemA },
        { "hold effect under ability 103", items({ { 1, 126 } }), 449, 0, 0, {}, kItemA, 103 },
        { "hold effect while items are blocked", items({ { 1, 126 } }), 449, 0, 0, {}, kItemA, 0, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Clears what the previous case wrote to the battlers; it must come before the attack and
        // the setup, or it would undo them.
        Fresh();
        // Strong enough that every step of power shows in the damage.
        B(0).attack = 1000;
        k.setup();
        std::vector<u8> ivs = k.ivs;
        // Cases that give {} for the values hold an empty vector; this fills it with zeros so that
        // the pointer passed on covers six bytes.
        ivs.resize(6);
        // Taken after the setup, so the formula sees the same speeds, types and stats as the
        // estimate.
        const s32 expected = Formula(k.move, k.power, k.type);
        EXPECT_EQ(TrainerAI_CalcMoveDamage(&system_, c_, k.move, k.item, ivs.data(), 0, k.ability, k.blocked, 100),
            expected);
        // Guards the case itself: if the type made no difference to the damage, an estimate that
        // ignored it would pass unnoticed.
        if (k.type != 0) {
            EXPECT_NE(expected, Formula(k.move, k.power, 0)) << "the case does not show the type";
        }
        // The same guard for power: passing 0 gives the damage at the table's 7, which must differ
        // from the damage at the expected power.
        if (k.power != 0) {
            EXPECT_NE(expected, Formula(k.move, 0, k.type)) << "the case does not show the power";
        }
    }
}

TEST_F(TrainerAIDamageTest, FixedDamageIgnoresStatsBonusAndChartButNotImmunity)
{
    struct Case {
        std::string name;
        std::function<void()> setup;
        u32 move;
        u32 moveType;
        // A negative value means that the formula's result is expected instead of a fixed number.
        s32 damage;
    };
    const std::vector<Case> cases = {
        { "20", [] {}, 49, kTypeNormal, 20 },
        { "40", [] {}, 82, kTypeNormal, 40 },
        { "the user's level", [] {}, 69, kTypeNormal, 50 },
        { "the user's level 7", [this] { B(0).level = 7; }, 101, kTypeNormal, 7 },
        { "strong attacker", [this] { B(0).attack = 400; }, 49, kTypeNormal, 20 },
        { "same type as the user", [this] { Types(0, kTypeFire, kTypeFire); }, 49, kTypeFire, 20 },
        { "super effective", [this] { Types(1, kTypeGrass, kTypeGrass); }, 49, kTypeFire, 20 },
        { "not very effective", [this] { Types(1, kTypeWater, kTypeWater); }, 82, kTypeFire, 40 },
        { "immune defender", [this] { Types(1, kTypeGhost, kTypeGhost); }, 49, kTypeNormal, 0 },
        { "immune by the floating ability", [this] { B(1).ability = 26; }, 82, 4, 0 },
        // Level 0 gives no fixed damage: the formula runs.
        { "level 0", [this] { B(0).level = 0; }, 69, kTypeNormal, -1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        // The type goes into the move's data because Formula and the immunity check need it there;
        // this replaces the type 0 given in SetUp.
        SetMove(k.move, { .moveClass = 0, .power = 1, .type = static_cast<u8>(k.moveType) });
        k.setup();
        // The bit is set beforehand, and the comparison is with the whole word, so both a cleared
        // bit and an added one fail.
        c_->battleFlags = 0x1;
        const s32 expected = k.damage >= 0 ? k.damage : Formula(k.move);
        EXPECT_EQ(Estimate(k.move), expected);
        EXPECT_EQ(c_->battleFlags, 0x1u) << "the fixed-damage bit stays set";
    }
}

TEST_F(TrainerAIDamageTest, TheRollNeverTurnsADamageIntoNothing)
{
    // At level 1 move 69 deals 1, and 1 * 85 / 100 rounds down to 0, yet 1 is expected. Move 49
    // shows the ordinary rounding: 20 * 85 / 100 = 17. An immune defender still gives 0, so the
    // minimum of 1 must not apply there.
    B(0).level = 1;
    EXPECT_EQ(Estimate(69, 85), 1);
    EXPECT_EQ(Estimate(49, 85), 17);
    EXPECT_EQ(Estimate(kPlain, 85), Formula(kPlain) * 85 / 100);
    EXPECT_EQ(Estimate(kPlain, 100), Formula(kPlain));
    Types(1, kTypeGhost, kTypeGhost);
    EXPECT_EQ(Estimate(kPlain, 85), 0);
}

TEST_F(TrainerAIDamageTest, AnImmuneDefenderEstimatesNothingWhateverTheFormulaGives)
{
    // The floating ability leaves the chart's damage as it was: only the
    // outcome bit tells the immunity.
    SetMove(kPlain, { .moveClass = 0, .power = 80, .type = 4 });
    B(1).ability = 26;
    // Formula drops the outcome flags it collects, so its positive result shows that the 0 below
    // cannot come from the damage number.
    EXPECT_GT(Formula(kPlain), 0);
    EXPECT_EQ(Estimate(kPlain), 0);
    B(1).ability = 0;
    EXPECT_EQ(Estimate(kPlain), Formula(kPlain));
}

TEST_F(TrainerAIDamageTest, AnIgnoredAbilityLeavesNoMarkAfterAnEstimate)
{
    // The user ignores the defender's floating ability: the ground move
    // hits, and the rules mark the ignored ability for the move in use.
    SetMove(kPlain, { .moveClass = 0, .power = 80, .type = 4 });
    B(0).ability = 104;
    B(1).ability = 26;
    c_->battleFlags = 0x1;
    c_->hitRecords[0].flags = 0x4;
    // Running the formula directly shows that the rules do set bit 23 in this state; without that,
    // the final checks would pass even if the estimate cleaned up nothing.
    const s32 expected = Formula(kPlain);
    ASSERT_GT(expected, 0);
    ASSERT_NE(c_->battleFlags & (1u << 23), 0u) << "the rules no longer mark it: the test shows nothing";
    // The direct run has left its marks, so both words go back to their starting values before the
    // AI functions are called.
    c_->battleFlags = 0x1;
    c_->hitRecords[0].flags = 0x4;
    EXPECT_EQ(Estimate(kPlain), expected);
    // The defender's types meet no row of the chart, so 40 is the score of an unchanged hit; the
    // ignored ability must not turn it into an immunity.
    EXPECT_EQ(TrainerAI_CalcEffectivenessScore(&system_, c_, kPlain), 40u);
    s32 estimates[4];
    const u16 moves[4] = { kPlain, 49, 0, 0 };
    // The user's ability is an argument here, so 104 is passed to match the one set on battler 0.
    TrainerAI_CalcBestDamage(&system_, c_, 0, moves, estimates, 0, kIvs0, 104, 0, 0);
    EXPECT_EQ(c_->battleFlags, 0x1u);
    EXPECT_EQ(c_->hitRecords[0].flags, 0x4u);
}

TEST_F(TrainerAIDamageTest, RandomFixedDamageDrawsOnEveryEstimate)
{
    struct Case {
        // The expected damage follows level * (remainder + 5) / 10 at level 50: 0 gives 25, 5
        // gives 50 and 10 gives 75.
        u32 remainder;
        s32 damage;
    };
    for (const Case &k : { Case { 0, 25 }, Case { 5, 50 }, Case { 10, 75 } }) {
        SCOPED_TRACE(k.remainder);
        const u32 seed = SeedWhere([&](u16 r) { return r % 11 == k.remainder; });
        system_.randomState = seed;
        EXPECT_EQ(Estimate(149), k.damage);
        EXPECT_EQ(DrawsSince(seed), 1u);
        // Its value is left unchecked because the second draw is not chosen; what matters is that
        // the first result was not kept and reused.
        Estimate(149);
        EXPECT_EQ(DrawsSince(seed), 2u);
    }
}

TEST_F(TrainerAIDamageTest, RandomPowerDrawsOnEveryEstimate)
{
    struct Case {
        u32 draw;
        u32 power;
    };
    // Both ends of each band are listed, so a limit off by one fails: 4 still gives power 10 and 5
    // already gives 30.
    const std::vector<Case> cases = { { 0, 10 }, { 4, 10 }, { 5, 30 }, { 14, 30 }, { 15, 50 }, { 34, 50 },
        { 35, 70 }, { 64, 70 }, { 65, 90 }, { 84, 90 }, { 85, 110 }, { 94, 110 }, { 95, 150 }, { 99, 150 } };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.draw);
        const u32 seed = SeedWhere([&](u16 r) { return r % 100 == k.draw; });
        system_.randomState = seed;
        const s32 estimate = Estimate(222);
        // Counted before Formula runs, so the draw can belong to the estimate alone.
        EXPECT_EQ(DrawsSince(seed), 1u);
        EXPECT_EQ(estimate, Formula(222, k.power));
    }
}

TEST_F(TrainerAIDamageTest, OtherMovesDrawNothing)
{
    for (u32 move : { kPlain, 49u, 67u, 69u, 237u, 360u, 363u, 449u }) {
        SCOPED_TRACE(move);
        const u32 seed = system_.randomState;
        Estimate(move);
        EXPECT_EQ(DrawsSince(seed), 0u);
    }
}

TEST_F(TrainerAIDamageTest, NoMoveAndBadBattlersEstimateNothing)
{
    // The formula would give 2 for move 0; no move does no damage.
    EXPECT_EQ(Estimate(0), 0);
    EXPECT_EQ(Estimate(MOVE_COUNT), 0);
    // Counting starts after the two move cases, so the 2 expected at the end comes from the bad
    // user and the bad defender.
    test::AssertCounter asserts;
    EXPECT_EQ(TrainerAI_CalcMoveDamage(&system_, c_, kPlain, 0, kIvs0, 4, 0, 0, 100), 0);
    Ai().defender = 4;
    EXPECT_EQ(Estimate(kPlain), 0);
    EXPECT_EQ(asserts.count(), 2);
}

TEST_F(TrainerAIDamageTest, TheBestDamageCountsOnlyDamagingMoves)
{
    struct Case {
        std::string name;
        std::vector<u16> moves;
        std::vector<bool> counted;
    };
    const std::vector<Case> cases = {
        { "plain and status", { kPlain, kStatus, 0, 0 }, { true, false, false, false } },
        { "power 1 does not count, 2 does", { kWeak, kPower2, 0, 0 }, { false, true, false, false } },
        { "excluded effect with power 80", { kExcluded, kPlain, 0, 0 }, { false, true, false, false } },
        { "always-counted effect with power 0", { kAlwaysCounted, kStatus, 0, 0 }, { true, false, false, false } },
        { "all empty", { 0, 0, 0, 0 }, { false, false, false, false } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The odd starting value shows that slots which do not count are written as 0 and not just
        // skipped.
        s32 estimates[4] = { -7, -7, -7, -7 };
        const s32 best = TrainerAI_CalcBestDamage(&system_, c_, 0, k.moves.data(), estimates, 0, kIvs0, 0, 0, 0);
        // Starting from 0 matches the result for four empty slots, where no move counts.
        s32 expectedBest = 0;
        for (u32 slot = 0; slot < 4; slot++) {
            const s32 expected = k.counted[slot] ? Formula(k.moves[slot]) : 0;
            EXPECT_EQ(estimates[slot], expected) << "slot " << slot;
            expectedBest = std::max(expectedBest, expected);
        }
        EXPECT_EQ(best, expectedBest);
    }
}

TEST_F(TrainerAIDamageTest, RollMode1AppliesEachSlotsOwnRoll)
{
    const u16 moves[4] = { kPlain, kPlain, kPlain, kPlain };
    const u8 rolls[4] = { 85, 90, 95, 100 };
    // The rolls are read from the AI's state, one per slot, and are not passed to the call.
    std::copy(std::begin(rolls), std::end(rolls), Ai().damageRolls);
    const s32 full = Formula(kPlain);
    for (u32 mode : { 0u, 1u, 2u }) {
        SCOPED_TRACE(mode);
        s32 estimates[4];
        const s32 best = TrainerAI_CalcBestDamage(&system_, c_, 0, moves, estimates, 0, kIvs0, 0, 0, mode);
        for (u32 slot = 0; slot < 4; slot++) {
            EXPECT_EQ(estimates[slot], mode == 1 ? full * rolls[slot] / 100 : full);
        }
        // Holds in mode 1 too, because the last slot's roll is 100 and leaves the full damage as
        // the highest.
        EXPECT_EQ(best, full);
    }
}

TEST_F(TrainerAIDamageTest, TheBestDamageOfAnotherUserUsesItsItemForItsMoves)
{
    WriteItems({ { kItemA, { { 11, 90 }, { 12, kTypeFire } } } });
    Types(1, kTypeGrass, kTypeGrass);
    const u16 moves[4] = { 363, 0, 0, 0 };
    // Gives the move a data power of 80 in place of 7; with kItemB, which has no entry in the item
    // table written above, the estimate falls back to it and to type 0.
    SetMove(363, { .moveClass = 0, .power = 80 });
    s32 estimates[4];
    EXPECT_EQ(TrainerAI_CalcBestDamage(&system_, c_, 0, moves, estimates, kItemA, kIvs0, 0, 0, 0),
        Formula(363, 90, kTypeFire));
    EXPECT_EQ(TrainerAI_CalcBestDamage(&system_, c_, 0, moves, estimates, kItemB, kIvs0, 0, 0, 0), Formula(363));
}

TEST_F(TrainerAIDamageTest, MoveTypesForTheUserOnTheField)
{
    struct Case {
        std::string name;
        std::function<void()> setup;
        u32 move;
        // 0 means that the move works out no type of its own, not that its type is 0: kFire has
        // type 10 in the data and still gives 0.
        u32 type;
    };
    // Where two weathers are set the later check must not win by accident: 0x41 holds hail and
    // rain and gives ice, 0x14 holds sun and sand and gives fire.
    const auto weather = [this](u32 bits) { return [this, bits] { c_->fieldConditions = bits; }; };
    // Unlike the damage estimate, this call takes no item, ability or values, so the setups write
    // them to the battler. 0x3FFF'FFFF is thirty set bits, six values of five bits, each 31.
    const std::vector<Case> cases = {
        { "a plain move keeps its type", [] {}, kFire, 0 },
        { "no weather", weather(0), 311, 0 },
        { "rain", weather(0x01), 311, kTypeWater },
        { "sand", weather(0x04), 311, kTypeRock },
        { "sun", weather(0x10), 311, kTypeFire },
        { "hail", weather(0x40), 311, kTypeIce },
        { "fog alone reads as rain", weather(0x8000), 311, kTypeWater },
        { "hail over rain", weather(0x41), 311, kTypeIce },
        { "sun over sand", weather(0x14), 311, kTypeFire },
        { "bits outside the weathers", weather(0x7F00), 311, 0 },
        { "ability 13 on the field", [=, this] { weather(0x10)(); B(1).ability = 13; }, 311, 0 },
        { "ability 76 on the user", [=, this] { weather(0x10)(); B(0).ability = 76; }, 311, 0 },
        { "ability 13 on a fainted battler", [=, this] { weather(0x10)(); B(1).ability = 13; B(1).hp = 0; }, 311,
            kTypeFire },
        { "individual values all 31", [this] { B(0).individualValues = 0x3FFF'FFFF; }, 237, kTypeDark },
        { "individual values all 0", [] {}, 237, kTypeFighting },
        { "item type", [this] { Hold(0, kItemA, 0); WriteItems({ { kItemA, { { 12, kTypeFire } } } }); }, 363,
            kTypeFire },
        { "item type under ability 103",
            [this] {
                Hold(0, kItemA, 0);
                WriteItems({ { kItemA, { { 12, kTypeFire } } } });
                B(0).ability = 103;
            },
            363, 0 },
        { "hold effect type", [this] { Hold(0, kItemA, 139); }, 449, kTypeDragon },
        { "hold effect without a type", [this] { Hold(0, kItemA, 142); }, 449, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        k.setup();
        EXPECT_EQ(TrainerAI_GetMoveType(&system_, c_, 0, k.move), k.type);
    }
    test::AssertCounter asserts;
    // Move 237 needs the user's individual values, so a user outside the battle must be turned
    // away with 0 and one assert before they are read.
    EXPECT_EQ(TrainerAI_GetMoveType(&system_, c_, 4, 237), 0u);
    EXPECT_EQ(asserts.count(), 1);
}

} // namespace
