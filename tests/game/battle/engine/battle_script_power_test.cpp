// Commands 96, 110, 111, 114, 115, 119, 136, 140, 141, 146, 148, 149, 150,
// 153 and 172: powers and types worked out from the battle.
#include "game/battle/engine/battle_script_power_commands.h"

#include "command_fixture.h"
#include "game/battle/battle_context.h"
#include "support/assert_counter.h"
#include "support/battle_script_builder.h"

namespace {

using test::BattleScriptBuilder;

constexpr u32 kSetPowerByRemainingHp = 96;
constexpr u32 kComputeRollingPower = 110;
constexpr u32 kComputeRepeatedUsePower = 111;
constexpr u32 kComputeGiftPower = 114;
constexpr u32 kComputeStrengthLevelPower = 115;
constexpr u32 kComputeGeneticPowerAndType = 119;
constexpr u32 kSetPowerByUserHp = 136;
constexpr u32 kSetPowerByWeight = 140;
constexpr u32 kSetWeatherDependentPower = 141;
constexpr u32 kSetPowerBySpeedRatio = 146;
constexpr u32 kSetPowerIfTargetMoved = 148;
constexpr u32 kSetPowerByRemainingPp = 149;
constexpr u32 kSetPowerByTargetHp = 150;
constexpr u32 kSetPowerByTargetBoosts = 153;
constexpr u32 kSetPowerFromItem = 172;
constexpr u32 kSet = 7;
constexpr u32 kVarWhere = 23;
constexpr u32 kMove = 77;

// Battler 0 uses move 77 on battler 1, with a base power of 60 unless a test sets another.
class BattleScriptPowerTest : public test::CommandFixture {
protected:
    void SetUp() override
    {
        test::CommandFixture::SetUp();
        c_->attacker = 0;
        c_->defender = 1;
        c_->currentMove = kMove;
        Base(60);
    }

    // Rewrites the record of the current move. The power is cut to a u8, so a test can ask for 255
    // at most.
    void Base(u32 power) { SetMove(kMove, { .power = static_cast<u8>(power) }); }

    // The power the command leaves, from a power of 0 before it.
    u32 Power(u32 opcode)
    {
        // Without this a command that writes nothing would seem to give the power of the case
        // before.
        c_->powerOverride = 0;
        Run(BattleScriptBuilder().Op(opcode).Return());
        return static_cast<u32>(c_->powerOverride);
    }
    // The mark is cleared before the run and set on the label's path alone, so 1 means that the
    // command jumped.
    bool Branches(u32 opcode)
    {
        BattleScript_WriteVar(&system_, c_, kVarWhere, 0);
        Run(BattleScriptBuilder().Op(opcode, { "yes" }).Return().Label("yes").UpdateVar(kSet, kVarWhere, 1).Return());
        return Var(kVarWhere) == 1;
    }
};

TEST_F(BattleScriptPowerTest, RemainingHpByTheBarsPixels)
{
    struct Case {
        s32 hp;
        u32 maxHp;
        u32 power;
    };
    // With a maximum of 64 the power changes between 5 and 6, 12 and 13, 21 and 22, and 42 and 43
    // HP, so these steps are held from both sides. A maximum of 0 gives 200, the same as no HP
    // left.
    const Case cases[] = {
        { 1, 300, 200 }, { 300, 300, 20 }, { 0, 100, 200 }, { 5, 64, 150 }, { 6, 64, 100 }, { 12, 64, 100 },
        { 13, 64, 80 }, { 21, 64, 80 }, { 22, 64, 40 }, { 42, 64, 40 }, { 43, 64, 20 }, { 5, 0, 200 },
        { 1000, 100, 20 }, // more than the maximum counts as full
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.hp << " of " << k.maxHp);
        B(0).hp = k.hp;
        B(0).maxHp = k.maxHp;
        EXPECT_EQ(Power(kSetPowerByRemainingHp), k.power);
    }
}

TEST_F(BattleScriptPowerTest, RollingDoublesForFiveTurnsThenUnlocks)
{
    Base(30);
    c_->currentMove = kMove;
    // Each turn in a row doubles the base: 30, 60, 120, 240, and 480 on the fifth. The sixth use
    // starts again at 30.
    const u32 expected[] = { 30, 60, 120, 240, 480, 30 };
    // The first turn begins with the counter at 0 and leaves it at 4; it then falls by one a turn.
    // A count of 0 thus means that a new series starts.
    const u32 copies[] = { 0, 4, 3, 2, 1, 0 };
    for (u32 turn = 0; turn < 6; turn++) {
        SCOPED_TRACE(turn);
        // Set back to bit 0 alone each turn, so that the counter copy in bits 6 to 8 comes from
        // this run. Bit 0 must still be there afterwards, next to the copy.
        c_->hitRecords[0].flags = 1u << 0;
        EXPECT_EQ(Power(kComputeRollingPower), expected[turn]);
        EXPECT_EQ((c_->hitRecords[0].flags >> 6) & 7, copies[turn]) << "the counter as the turn began";
        EXPECT_NE(c_->hitRecords[0].flags & 1, 0u);
        // The fifth turn ends the series: the lock in bit 12 is taken off, while the other turns
        // leave it set.
        const bool last = turn == 4;
        EXPECT_EQ((B(0).volatileStatus & (1u << 12)) != 0, !last);
        if (!last) {
            EXPECT_EQ(c_->lockedMove[0], kMove);
        }
    }

    // The doubling bit, and a lock already set with no turns counted.
    B(0).volatileStatus = 1u << 30 | 1u << 12;
    // Clears the count the loop left behind, so that the command sees a lock but no turns.
    B(0).counterWordA = 0;
    // 60 is the base of 30 doubled by bit 30, not the power of a second turn: the counter goes
    // from 0 to 4, as on a first one.
    EXPECT_EQ(Power(kComputeRollingPower), 60u);
    EXPECT_EQ(BattlerRecord_GetCounter(&B(0), 67), 4u);
}

TEST_F(BattleScriptPowerTest, RepeatedUseDoublesUpToTheFifthUse)
{
    Base(10);
    // The power is 10 shifted left by the number of uses before, up to four: 10 << 4 is 160 on the
    // fifth use, and the sixth gives no more.
    const u32 expected[] = { 10, 20, 40, 80, 160, 160 };
    for (u32 use = 0; use < 6; use++) {
        EXPECT_EQ(Power(kComputeRepeatedUsePower), expected[use]) << "use " << use;
    }
    EXPECT_EQ(BattlerRecord_GetCounter(&B(0), 68), 5u);

    // 7 is above anything the command itself leaves here. It has to be brought back to 5, or the
    // shift would grow with it.
    BattlerRecord_SetCounter(&B(0), 68, 7);
    EXPECT_EQ(Power(kComputeRepeatedUsePower), 160u) << "a counter past 5 counts as 5";
    EXPECT_EQ(BattlerRecord_GetCounter(&B(0), 68), 5u);
}

TEST_F(BattleScriptPowerTest, TheGiftIsAPowerOrAHealByTheLowByte)
{
    struct Case {
        u32 low;
        u32 maxHp;
        u32 power;
        s32 heal;
    };
    // The rows stand on both sides of 102, 178 and 204: below 102 the power is 40, below 178 it is
    // 80, below 204 it is 120. From 204 on the target is healed by a quarter of its maximum: 100 /
    // 4 is 25, while 3 / 4 is 0 and is raised to 1.
    const Case cases[] = {
        { 0, 100, 40, 0 }, { 101, 100, 40, 0 }, { 102, 100, 80, 0 }, { 177, 100, 80, 0 }, { 178, 100, 120, 0 },
        { 203, 100, 120, 0 }, { 204, 100, 0, 25 }, { 255, 3, 0, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.low);
        // Searches for a generator state whose draw has the wanted low byte, so that the case does
        // not depend on luck.
        system_.randomState = SeedWhere([&](u16 r) { return (r & 0xFF) == k.low; });
        B(1).maxHp = k.maxHp;
        c_->powerOverride = 0;
        c_->hpChange = 0;
        // The branch is the healing path; the power then stays 0, and on the other paths the HP
        // change does.
        EXPECT_EQ(Branches(kComputeGiftPower), k.heal != 0);
        EXPECT_EQ(static_cast<u32>(c_->powerOverride), k.power);
        EXPECT_EQ(c_->hpChange, k.heal);
    }
}

TEST_F(BattleScriptPowerTest, TheStrengthLevelIsDrawnOnceAMove)
{
    struct Case {
        u32 roll;
        u8 level;
        u32 power;
    };
    // The draw is taken modulo 100, and the rows hold the first and last roll of each level.
    // Levels 4 to 10 cover 5, 10, 20, 30, 20, 10 and 5 rolls, so level 7 is the most frequent.
    const Case cases[] = {
        { 0, 4, 10 }, { 4, 4, 10 }, { 5, 5, 30 }, { 14, 5, 30 }, { 15, 6, 50 }, { 34, 6, 50 }, { 35, 7, 70 },
        { 64, 7, 70 }, { 65, 8, 90 }, { 84, 8, 90 }, { 85, 9, 110 }, { 94, 9, 110 }, { 95, 10, 150 }, { 99, 10, 150 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.roll);
        system_.randomState = SeedWhere([&](u16 r) { return r % 100 == k.roll; });
        // 0 means that no level is drawn yet. Without it the level of the case before would be
        // kept and the roll ignored.
        c_->randomPowerLevel = 0;
        EXPECT_EQ(Power(kComputeStrengthLevelPower), k.power);
        EXPECT_EQ(c_->randomPowerLevel, k.level);
        EXPECT_EQ(c_->msgNumber, k.level);
    }

    // A second hit of the same move keeps the level and draws nothing.
    const u32 state = system_.randomState;
    c_->powerOverride = 150;
    // Cleared to show that the number for the message is written again, even though the level, 10
    // from the last roll, is kept.
    c_->msgNumber = 0;
    Run(BattleScriptBuilder().Op(kComputeStrengthLevelPower).Return());
    EXPECT_EQ(system_.randomState, state);
    EXPECT_EQ(c_->randomPowerLevel, 10);
    EXPECT_EQ(c_->msgNumber, 10);
    EXPECT_EQ(c_->powerOverride, 150);
}

TEST_F(BattleScriptPowerTest, TheIndividualValuesGivePowerAndType)
{
    // Values in the order HP, attack, defense, speed, special attack,
    // special defense, five bits each.
    const auto pack = [](std::initializer_list<u32> values) {
        u32 word = 1u << 31; // the bits above the values are not read
        u32 k = 0;
        for (u32 v : values) {
            // The first value lands in bits 0 to 4, the next in bits 5 to 9, and the sixth ends at
            // bit 29.
            word |= v << (5 * k++);
        }
        return word;
    };
    struct Case {
        u32 word;
        u32 power;
        u32 type;
    };
    // Bit 1 of the six values forms a number n from 0 to 63, and the power is n * 40 / 63 + 30:
    // attack alone gives n = 2, so 80 / 63 is 1 and the power 31. Bit 0 forms the type in the same
    // way, as n * 15 / 63 + 1, with 9 skipped: special defense alone gives 480 / 63 = 7 and type
    // 8, while n = 35 gives 8 + 1 = 9, which becomes 10.
    const Case cases[] = {
        { pack({ 31, 31, 31, 31, 31, 31 }), 70, 17 },
        { pack({ 3, 3, 3, 3, 3, 3 }), 70, 17 },
        { pack({ 0, 0, 0, 0, 0, 0 }), 30, 1 },
        { pack({ 2, 2, 2, 2, 2, 2 }), 70, 1 },
        { pack({ 0, 0, 0, 0, 0, 1 }), 30, 8 },
        { pack({ 1, 1, 0, 0, 0, 1 }), 30, 10 },
        { pack({ 0, 2, 0, 0, 0, 0 }), 31, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.word);
        B(0).individualValues = k.word;
        c_->typeOverride = 0;
        EXPECT_EQ(Power(kComputeGeneticPowerAndType), k.power);
        EXPECT_EQ(static_cast<u32>(c_->typeOverride), k.type);
    }
}

TEST_F(BattleScriptPowerTest, UserAndTargetHpRatios)
{
    struct Case {
        s32 hp;
        u32 maxHp;
        s32 earlier;
        u32 userPower;
        u32 targetPower;
        int asserts;
    };
    Base(150);
    // The user's power is 150 * hp / maxHp and the target's is 120 * hp / maxHp + 1, so half HP
    // gives 75 and 61. The user's share is raised to at least 1: 150 / 300 is 0. A power already
    // set, here 77, is kept by the user's command. With a maximum of 0 both commands assert and
    // give 1, hence two assertions.
    const Case cases[] = {
        { 50, 100, 0, 75, 61, 0 },
        { 100, 100, 0, 150, 121, 0 },
        { 1, 300, 0, 1, 1, 0 },
        { 150, 300, 0, 75, 61, 0 },
        { 0, 100, 0, 1, 1, 0 },
        { 50, 100, 77, 77, 61, 0 },
        { 50, 0, 0, 1, 1, 2 },
        { 0x7FFF'FFFF, 100, 0, 150, 121, 0 }, // more than the maximum counts as full
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.hp << " of " << k.maxHp << ", earlier " << k.earlier);
        test::AssertCounter asserts;
        B(0).hp = B(1).hp = k.hp;
        B(0).maxHp = B(1).maxHp = k.maxHp;
        c_->powerOverride = k.earlier;
        // Run directly, because Power would clear the earlier power this case is about.
        Run(BattleScriptBuilder().Op(kSetPowerByUserHp).Return());
        EXPECT_EQ(static_cast<u32>(c_->powerOverride), k.userPower);
        EXPECT_EQ(Power(kSetPowerByTargetHp), k.targetPower);
        EXPECT_EQ(asserts.count(), k.asserts);
    }
}

TEST_F(BattleScriptPowerTest, WeightByTheFirstRowAtLeastAsHeavy)
{
    struct Case {
        u32 weight;
        u32 power;
    };
    // Each limit belongs to the lighter row: 100 still gives 20 and 101 gives 40. All bits set
    // gives 20, the result of the lightest row, as the weight is compared as a signed number and
    // counts as -1.
    const Case cases[] = {
        { 0, 20 }, { 100, 20 }, { 101, 40 }, { 250, 40 }, { 251, 60 }, { 500, 60 }, { 1000, 80 }, { 1001, 100 },
        { 2000, 100 }, { 2001, 120 }, { 0x7FFF'FFFF, 120 }, { 0xFFFF'FFFF, 20 },
    };
    for (const Case &k : cases) {
        B(1).weight = k.weight;
        EXPECT_EQ(Power(kSetPowerByWeight), k.power) << "weight " << k.weight;
    }
}

TEST_F(BattleScriptPowerTest, WeatherDoublesThePowerAndSetsItsType)
{
    Base(50);
    struct Case {
        const char *name;
        u32 weather;
        u8 ability;
        s32 abilityHp;
        u32 power;
        u32 type;
    };
    // The type starts at 99 and so shows whether the command wrote one. In 0x41 bit 0 asks for
    // type 11 and bit 6 for type 15, and the later check wins. Bit 15 doubles the power but brings
    // no type. Abilities 13 and 76 on the target switch the weather off, which for 13 needs a
    // holder with HP left.
    const Case cases[] = {
        { "no weather", 0, 0, 100, 50, 99 },
        { "rain", 0x1, 0, 100, 100, 11 },
        { "heavy rain bit", 0x2, 0, 100, 100, 11 },
        { "sandstorm", 0x8, 0, 100, 100, 5 },
        { "sun", 0x10, 0, 100, 100, 10 },
        { "hail", 0x80, 0, 100, 100, 15 },
        { "bit 15 alone keeps the type", 0x8000, 0, 100, 100, 99 },
        { "rain and hail: the last wins", 0x41, 0, 100, 100, 15 },
        { "another field bit is no weather", 0x100, 0, 100, 50, 99 },
        { "ability 13 clears the weather", 0x1, 13, 100, 50, 99 },
        { "ability 76 clears the weather", 0x10, 76, 100, 50, 99 },
        { "a fainted holder of 13 does not", 0x1, 13, 0, 100, 11 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c_->fieldConditions = k.weather;
        B(1).ability = k.ability;
        B(1).hp = k.abilityHp;
        c_->typeOverride = 99;
        EXPECT_EQ(Power(kSetWeatherDependentPower), k.power);
        EXPECT_EQ(static_cast<u32>(c_->typeOverride), k.type);
    }
}

TEST_F(BattleScriptPowerTest, SpeedRatioTargetMovedRemainingPpAndBoosts)
{
    struct Speeds {
        u32 attacker;
        u32 defender;
        u32 power;
        int asserts;
    };
    // The power is 25 * defender / attacker + 1, at most 150: 25 * 50 / 100 is 12, so 13; 25 *
    // 1000 / 10 would give 2,501 and is cut to 150. An attacker speed of 0 cannot be divided by,
    // so it asserts and gives 1.
    for (const Speeds &k : { Speeds { 50, 100, 51, 0 }, Speeds { 100, 50, 13, 0 }, Speeds { 10, 1000, 150, 0 },
             Speeds { 100, 0, 1, 0 }, Speeds { 0, 100, 1, 1 } }) {
        test::AssertCounter asserts;
        c_->effectiveSpeed[0] = k.attacker;
        c_->effectiveSpeed[1] = k.defender;
        EXPECT_EQ(Power(kSetPowerBySpeedRatio), k.power) << k.attacker << " against " << k.defender;
        EXPECT_EQ(asserts.count(), k.asserts);
    }

    // Step 39 counts as having moved already and doubles the base of 60; step 13 does not.
    c_->actions[1].handlerStep = 39;
    EXPECT_EQ(Power(kSetPowerIfTargetMoved), 120u);
    c_->actions[1].handlerStep = 13;
    EXPECT_EQ(Power(kSetPowerIfTargetMoved), 60u);

    c_->chosenSlot[0] = 2;
    // Indexed by the PP left: 0 gives the most, and from 4 on the power stays at 40.
    const u32 powers[] = { 200, 80, 60, 50, 40, 40, 40, 40 };
    for (u32 pp = 0; pp < 8; pp++) {
        B(0).pp[2] = static_cast<u8>(pp);
        EXPECT_EQ(Power(kSetPowerByRemainingPp), powers[pp]) << pp << " PP left";
    }
    test::AssertCounter asserts;
    // Slot 4 has no PP to read. The command asserts and gives 40, the same as with plenty left.
    c_->chosenSlot[0] = 4;
    EXPECT_EQ(Power(kSetPowerByRemainingPp), 40u);
    EXPECT_EQ(asserts.count(), 1) << "a slot past the four";

    struct Boosts {
        s8 stages[8];
        u32 power;
    };
    // Stage 6 is neutral. Each stage above it adds 20 to a base of 60, at most 200: stages 8 and
    // 12 are 2 + 6 = 8 above, which would give 220. Lowered stages take nothing away, so 0, 9 and
    // 1 give 60 + 3 * 20 = 120. The last row shows that the first and the last stage count too.
    for (const Boosts &k : { Boosts { { 6, 6, 6, 6, 6, 6, 6, 6 }, 60 }, Boosts { { 6, 8, 6, 6, 6, 6, 6, 6 }, 100 },
             Boosts { { 0, 9, 6, 1, 6, 6, 6, 6 }, 120 }, Boosts { { 6, 8, 12, 6, 6, 6, 6, 6 }, 200 },
             Boosts { { 7, 6, 6, 6, 6, 6, 6, 7 }, 100 } }) {
        std::memcpy(B(1).statStages, k.stages, sizeof k.stages);
        EXPECT_EQ(Power(kSetPowerByTargetBoosts), k.power);
    }
}

TEST_F(BattleScriptPowerTest, TheHeldItemGivesPowerAndTypeOrTheCommandBranches)
{
    WriteItems({ { 210, { { ITEM_PARAM_MOVE_POWER, 90 }, { ITEM_PARAM_MOVE_TYPE, 13 } } } });
    B(0).heldItem = 210;
    c_->typeOverride = 0;
    EXPECT_FALSE(Branches(kSetPowerFromItem));
    EXPECT_EQ(c_->powerOverride, 90);
    EXPECT_EQ(c_->typeOverride, 13);

    // Cleared after the successful run, so that a power written on the branching path would be
    // seen.
    c_->powerOverride = 0;
    B(0).ability = 103; // no use of held items
    EXPECT_TRUE(Branches(kSetPowerFromItem));
    EXPECT_EQ(c_->powerOverride, 0);
    // The ability is taken off again, so that this branch is due to the empty item alone.
    B(0).ability = 0;
    B(0).heldItem = 0;
    EXPECT_TRUE(Branches(kSetPowerFromItem));
}

TEST_F(BattleScriptPowerTest, NoAttackerOrDefenderLeavesThePower)
{
    // Some of these commands read the attacker and some the defender, so both are taken away. Each
    // has to stop at its first check, with one assertion and no power written.
    const u32 opcodes[] = { kSetPowerByRemainingHp, kComputeRollingPower, kComputeRepeatedUsePower,
        kComputeGeneticPowerAndType, kSetPowerByUserHp, kSetPowerByWeight, kSetPowerBySpeedRatio,
        kSetPowerByRemainingPp, kSetPowerByTargetHp, kSetPowerByTargetBoosts };
    for (u32 opcode : opcodes) {
        SCOPED_TRACE(opcode);
        test::AssertCounter asserts;
        c_->attacker = 255;
        c_->defender = 255;
        c_->powerOverride = 0;
        Run(BattleScriptBuilder().Op(opcode).Return());
        EXPECT_EQ(c_->powerOverride, 0);
        EXPECT_EQ(asserts.count(), 1);
    }
}

} // namespace
