// The commands that decide whether a move hits and how much it does: the
// multi-hit count, the one-hit knock-out, the divisions, the accuracy and
// type steps, the rolls, the items that hold on at 1 HP, the random foe.
#include "game/battle/engine/battle_script_damage.h"

#include "command_fixture.h"
#include "game/data/creature/voice_record.h"
#include "support/assert_counter.h"
#include "support/battle_script_builder.h"

#include <climits>

namespace {

using test::BattleScriptBuilder;

// The opcode numbers of the commands under test. The tests write them straight into scripts
// through BattleScriptBuilder::Op, so a number that differs from the engine's own runs another
// command.
enum : u32 {
    kSetMultiHitCount = 49,
    kTryOneHitKnockOut = 84,
    kDivideVar = 85,
    kDivideVarByVar = 86,
    kCheckAccuracy = 122,
    kSetRetaliationMultiplier = 132,
    kApplyTypeEffectiveness = 143,
    kRollSecondaryEffect = 181,
    kRollVoiceConfusion = 182,
    kCheckEndureItem = 208,
    kPickRandomOpponent = 212,
};

// Numbers of two script variables, not their values. The division test loads them with
// BattleScript_WriteVar and reads them back with Var.
constexpr u32 kVarA = 22;
constexpr u32 kVarB = 29;
// These selectors are operands that name a role, not a battler number: with the fixture's setup, 1
// leads to battler 0 and 2 to battler 1.
constexpr u32 kSelAttacker = 1;
constexpr u32 kSelDefender = 2;
constexpr u32 kMove = 20;
constexpr u32 kOtherMove = 21;

// Runs one damage command at a time on the shared context c_ and checks what it leaves there. The
// random steps are made repeatable by searching for a seed whose coming numbers fit the case, and
// Draws then tells how many numbers the command used.
class BattleScriptDamageTest : public test::CommandFixture {
protected:
    // The base class is set up first, because the roles and the move are written into the context
    // it provides.
    void SetUp() override
    {
        test::CommandFixture::SetUp();
        c_->attacker = 0;
        c_->defender = 1;
        c_->currentMove = kMove;
    }

    // Runs the command (its branch operand labelled "branch"): true when
    // it branched, false when the script went on after it.
    bool Branched(const BattleScriptBuilder &command)
    {
        // RunBranching gives 2 for the branch and 0 when the script ran to an end instead of
        // coming back. The check on 0 doesn't stop the test, so such a run is reported as a
        // failure and also returns false.
        const u32 end = RunBranching(command);
        EXPECT_NE(end, 0u) << "the script ran to one of its ends";
        return end == 2;
    }
    // The seed whose next number gives this remainder by 100.
    static u32 SeedFor100(u32 remainder)
    {
        // The remainder has to be below 100, since no number divided by 100 can leave more.
        return SeedWhere([&](u16 r) { return r % 100 == remainder; });
    }
    // The seed whose next two numbers pass both tests.
    static u32 SeedWhereTwo(const std::function<bool(u16)> &first, const std::function<bool(u16)> &second)
    {
        // Each seed gets a fresh probe, so the search never moves system_'s own generator. The &&
        // matters: the second number is drawn from the state the first draw left behind, just as a
        // command that rolls twice would see it. A pair of one-in-four tests passes for about one
        // seed in sixteen, far inside the limit.
        for (u32 seed = 1; seed < (1u << 20); seed++) {
            BattleSystem probe {};
            probe.randomState = seed;
            if (first(BattleSystem_Random(&probe)) && second(BattleSystem_Random(&probe))) {
                return seed;
            }
        }
        ADD_FAILURE() << "no seed gives such numbers";
        return 0;
    }
    // Counts the random numbers used since the seed was set, by stepping a copy of the state until
    // it meets system_.randomState. An untouched state gives 0 and one roll gives 1. The search
    // stops at 8, so 8 can also mean that the state isn't reachable from this seed.
    u32 Draws(u32 seed) const
    {
        u32 state = seed;
        u32 n = 0;
        while (state != system_.randomState && n < 8) {
            state = NextState(state);
            n++;
        }
        return n;
    }
};

// The order of precedence is a nonzero operand, then ability 92, then the rolls. A first roll
// whose low two bits are 0 or 1 gives 2 or 3 hits; 2 or 3 calls for a second roll, whose low two
// bits plus 2 are the count, so a second 3 gives 5.
TEST_F(BattleScriptDamageTest, TheMultiHitCountComesFromTheOperandTheAbilityOrTheRolls)
{
    struct Case {
        const char *name;
        u32 count;
        u32 ability;
        std::function<bool(u16)> first;
        std::function<bool(u16)> second;
        u32 hits;
        u32 draws;
    };
    auto any = [](u16) { return true; };
    // The inner lambda copies v, because low's parameter is gone by the time the predicate is
    // called.
    auto low = [](u32 v) { return [v](u16 r) { return (r & 3) == v; }; };
    const Case cases[] = {
        { "the operand", 3, 0, any, any, 3, 0 },
        { "the operand before ability 92", 2, 92, any, any, 2, 0 },
        { "ability 92: five, no roll", 0, 92, any, any, 5, 0 },
        { "first roll 0: two", 0, 0, low(0), any, 2, 1 },
        { "first roll 1: three", 0, 0, low(1), any, 3, 1 },
        { "first roll 2: a second roll of 0 gives two", 0, 0, low(2), low(0), 2, 2 },
        { "first roll 3: a second roll of 3 gives five", 0, 0, low(3), low(3), 5, 2 },
        { "first roll 2: a second roll of 2 gives four", 0, 0, low(2), low(2), 4, 2 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A count still standing makes the command do nothing, as the next test shows. Without
        // these resets the second case would find the first one's 3 hits instead of its own 2.
        c_->hitsTotal = 0;
        c_->hitsLeft = 0;
        B(0).ability = static_cast<u8>(k.ability);
        const u32 seed = SeedWhereTwo(k.first, k.second);
        system_.randomState = seed;
        Run(BattleScriptBuilder().Op(kSetMultiHitCount, { k.count, 0x77 }).Return());
        EXPECT_EQ(c_->hitsTotal, k.hits);
        EXPECT_EQ(c_->hitsLeft, k.hits);
        // The second operand is stored whichever way the count was found.
        EXPECT_EQ(c_->savedSkipChecks, 0x77u);
        EXPECT_EQ(Draws(seed), k.draws);
    }
}

TEST_F(BattleScriptDamageTest, ASecondMultiHitCountDuringTheMoveChangesNothing)
{
    B(0).ability = 92;
    Run(BattleScriptBuilder().Op(kSetMultiHitCount, { 0, 5 }).Return());
    ASSERT_EQ(c_->hitsTotal, 5);
    // Ability 92 would give 5 again, so the total alone couldn't reveal a second setup. With 3
    // hits left, a refill shows as a jump back to 5.
    c_->hitsLeft = 3; // two hits done
    const u32 state = system_.randomState;
    // The first command has a count of its own and the second leaves it to the ability; both must
    // be ignored, and so must their 9 for savedSkipChecks.
    Run(BattleScriptBuilder().Op(kSetMultiHitCount, { 2, 9 }).Op(kSetMultiHitCount, { 0, 9 }).Return());
    EXPECT_EQ(c_->hitsTotal, 5);
    EXPECT_EQ(c_->hitsLeft, 3);
    EXPECT_EQ(c_->savedSkipChecks, 5u);
    EXPECT_EQ(system_.randomState, state);
}

// Each row sets levels, marks, abilities and the roll, and expects the exact result bits. The
// order shows in the rows: ability 5 stops the command before any roll, a higher-level target
// fails even with ability 99, and a sure hit skips the comparison but still uses up a number.
TEST_F(BattleScriptDamageTest, AOneHitKnockOutByLevelsMarksAndAbilities)
{
    constexpr u32 kMissed = 0x1;
    constexpr u32 kKnockedOut = 0x20;
    // This bit reports a mark or ability 99, not that the move landed: with another battler's mark
    // it stands beside kMissed, because there the roll still decides.
    constexpr u32 kSureHit = 0x400;
    constexpr u32 kLevelTooLow = 0x1000;
    constexpr u32 kBlocked = 0x80000;
    struct Case {
        const char *name;
        u32 attackerLevel;
        u32 defenderLevel;
        u32 roll; // the draw by 100
        u32 mark; // the defender's move-effect bits
        // The battler the mark belongs to, stored in counterWordB. 0 is the attacker here, but it
        // counts for nothing while the mark bits are clear, as in the first rows.
        u32 markUser;
        u32 attackerAbility;
        u32 defenderAbility;
        u32 result;
        // A command that drew one number more or fewer would shift every later roll of the battle,
        // so the use of the generator is checked along with the result.
        bool drawn;
    };
    // Accuracy 30: the roll must be below 30 + the attacker's lead.
    const Case cases[] = {
        { "equal levels, roll 29 hits", 50, 50, 29, 0, 0, 0, 0, kKnockedOut, true },
        { "equal levels, roll 30 misses", 50, 50, 30, 0, 0, 0, 0, kMissed, true },
        { "ten levels ahead widen the chance", 60, 50, 39, 0, 0, 0, 0, kKnockedOut, true },
        { "ten levels ahead, roll 40 misses", 60, 50, 40, 0, 0, 0, 0, kMissed, true },
        { "a higher-level target: 0x1000, not a miss", 49, 50, 0, 0, 0, 0, 0, kLevelTooLow, true },
        { "the defender's ability 5 blocks it, no roll", 50, 50, 0, 0, 0, 0, 5, kBlocked, false },
        { "the attacker's own mark: a sure hit", 50, 50, 99, 0x8, 0, 0, 0, kKnockedOut | kSureHit, true },
        { "a mark of bit 4 counts too", 50, 50, 99, 0x10, 0, 0, 0, kKnockedOut | kSureHit, true },
        { "another battler's mark: the roll decides", 50, 50, 99, 0x8, 1, 0, 0, kMissed | kSureHit, true },
        { "ability 99 on the attacker: a sure hit", 50, 50, 99, 0, 0, 99, 0, kKnockedOut | kSureHit, true },
        { "ability 99 on the defender: a sure hit", 50, 50, 99, 0, 0, 0, 99, kKnockedOut | kSureHit, true },
        { "ability 99 against a higher level: still too low", 40, 50, 0, 0, 0, 99, 0, kLevelTooLow | kSureHit, true },
    };
    // With accuracy 30, level 60 against level 50 gives a limit of 30 + 10 = 40: a roll of 39 hits
    // and 40 misses.
    SetMove(kMove, { .effect = 38, .power = 1, .accuracy = 30 });
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        B(0).level = static_cast<u8>(k.attackerLevel);
        B(1).level = static_cast<u8>(k.defenderLevel);
        B(1).hp = 77;
        B(1).battlerEffectFlags = k.mark;
        B(1).counterWordB = k.markUser;
        B(0).ability = static_cast<u8>(k.attackerAbility);
        B(1).ability = static_cast<u8>(k.defenderAbility);
        c_->moveResultFlags = 0;
        c_->battleFlags = 0;
        // A stand-out value that no knock-out gives. A hit replaces it with the defender's whole
        // HP as a negative number, -77, and every other outcome must leave the -5 alone.
        c_->damage = -5;
        const u32 seed = SeedFor100(k.roll);
        system_.randomState = seed;
        Run(BattleScriptBuilder().Op(kTryOneHitKnockOut).Return());
        EXPECT_EQ(c_->moveResultFlags, k.result);
        EXPECT_EQ(c_->damage, (k.result & kKnockedOut) != 0 ? -77 : -5);
        // Bit 10 is expected in every row, including the blocked one that never rolls.
        EXPECT_NE(c_->battleFlags & (1u << 10), 0u);
        EXPECT_EQ(Draws(seed), k.drawn ? 1u : 0u);
    }
}

// With no defender there is no battler record to read a level or ability from, so the command has
// to report a miss and raise one assert.
TEST_F(BattleScriptDamageTest, AOneHitKnockOutWithoutADefenderMisses)
{
    test::AssertCounter asserts;
    c_->defender = BATTLE_NO_BATTLER;
    Run(BattleScriptBuilder().Op(kTryOneHitKnockOut).Return());
    EXPECT_EQ(c_->moveResultFlags, 0x1u);
    EXPECT_EQ(asserts.count(), 1);
}

// Quotients are cut towards zero, so -7 / 2 is -3. One that would come out as 0 becomes 1 or -1 by
// the sign of the dividend. The two commands differ for a dividend of 0, which 85 keeps and 86
// turns into 1. Where no quotient exists or fits, the value stays and one assert is raised.
TEST_F(BattleScriptDamageTest, DivisionsRoundAwayFromZeroAndKeepTheVariableWithoutAQuotient)
{
    struct Case {
        const char *name;
        u32 opcode;
        s32 a;
        s32 b;
        s32 result;
        int asserts;
    };
    const Case cases[] = {
        { "85: 0 stays 0", kDivideVar, 0, 3, 0, 0 },
        { "85: 7 / 2", kDivideVar, 7, 2, 3, 0 },
        { "85: 1 / 3 becomes 1", kDivideVar, 1, 3, 1, 0 },
        { "85: -1 / 3 becomes -1", kDivideVar, -1, 3, -1, 0 },
        { "85: -7 / 2 truncates", kDivideVar, -7, 2, -3, 0 },
        { "85: 5 / -10 becomes 1, by the sign of the value", kDivideVar, 5, -10, 1, 0 },
        { "85: -5 / -10 becomes -1", kDivideVar, -5, -10, -1, 0 },
        { "85: by 0 keeps the value", kDivideVar, 7, 0, 7, 1 },
        { "85: the lowest by -1 keeps the value", kDivideVar, INT32_MIN, -1, INT32_MIN, 1 },
        { "86: 0 becomes 1", kDivideVarByVar, 0, 5, 1, 0 },
        { "86: 7 / 2", kDivideVarByVar, 7, 2, 3, 0 },
        { "86: 1 / 3 becomes 1", kDivideVarByVar, 1, 3, 1, 0 },
        { "86: -1 / 3 becomes -1", kDivideVarByVar, -1, 3, -1, 0 },
        { "86: 5 / -10 becomes 1 (a was positive)", kDivideVarByVar, 5, -10, 1, 0 },
        { "86: by 0 keeps the value", kDivideVarByVar, 9, 0, 9, 1 },
        { "86: the lowest by -1 keeps the value", kDivideVarByVar, INT32_MIN, -1, INT32_MIN, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A new counter for each case keeps an assert of one row out of the next row's count.
        test::AssertCounter asserts;
        // Variables and operands are unsigned words, so the casts carry the bit pattern: -1
        // travels as 0xFFFFFFFF and is read back as -1 by the signed cast below.
        BattleScript_WriteVar(&system_, c_, kVarA, static_cast<u32>(k.a));
        BattleScript_WriteVar(&system_, c_, kVarB, static_cast<u32>(k.b));
        if (k.opcode == kDivideVar) {
            // 85 has the divisor itself in the script, while 86 has the number of the variable
            // that holds it.
            Run(BattleScriptBuilder().Op(kDivideVar, { kVarA, static_cast<u32>(k.b) }).Return());
        } else {
            Run(BattleScriptBuilder().Op(kDivideVarByVar, { kVarA, kVarB }).Return());
        }
        EXPECT_EQ(static_cast<s32>(Var(kVarA)), k.result);
        EXPECT_EQ(static_cast<s32>(Var(kVarB)), k.b) << "the divisor variable is left alone";
        EXPECT_EQ(asserts.count(), k.asserts);
    }
}

// The source operand picks the move: 1 takes currentMove, 255 takes msgMove and 0 gives no move.
// The branch depends on the failure bits in moveResultFlags after the check, so a bit left by an
// earlier step branches even when this move can't miss.
TEST_F(BattleScriptDamageTest, TheAccuracyCheckTakesTheMoveItsSourceNamesAndBranchesOnFailureBits)
{
    struct Case {
        const char *name;
        u32 source;
        u32 current;
        u32 message;
        u32 flagsBefore;
        bool branches;
    };
    // kMove misses at roll 50 (accuracy 1); kOtherMove (accuracy 0) never misses.
    const Case cases[] = {
        { "source 1: the current move misses", 1, kMove, kOtherMove, 0, true },
        { "source 1: a sure current move", 1, kOtherMove, kMove, 0, false },
        { "source 255: the message move misses", 255, kOtherMove, kMove, 0, true },
        { "source 0: no move, no miss", 0, kMove, kMove, 0, false },
        { "a super-effective bit is no failure", 1, kOtherMove, kOtherMove, 0x2, false },
        { "a failure bit set before branches", 1, kOtherMove, kOtherMove, 0x40, true },
        { "bit 20 is in the mask", 1, kOtherMove, kOtherMove, 1u << 20, true },
        { "bit 21 is not", 1, kOtherMove, kOtherMove, 1u << 21, false },
    };
    SetMove(kMove, { .power = 40, .accuracy = 1 });
    SetMove(kOtherMove, { .power = 40 });
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c_->currentMove = static_cast<s32>(k.current);
        c_->msgMove = static_cast<s32>(k.message);
        c_->moveResultFlags = k.flagsBefore;
        // The state is set again for each row, because a row that rolls moves it and the next
        // kMove would no longer meet the 50 that makes it miss.
        system_.randomState = SeedFor100(50);
        EXPECT_EQ(Branched(BattleScriptBuilder().Op(kCheckAccuracy, { kSelAttacker, kSelDefender, k.source, "branch" })),
            k.branches);
    }
    // A source number outside the ones used above gives move 0 as well.
    EXPECT_EQ(BattleContext_GetMoveBySource(c_, 7), 0u);
}

// Both reasons to branch are in place, a move that can miss and the failure bit 0x40. The script
// must still go on and the random state stay put, so the command has to leave before the roll and
// before the bits are looked at.
TEST_F(BattleScriptDamageTest, TheAccuracyCheckNamingNoBattlerDoesNothing)
{
    SetMove(kMove, { .power = 40, .accuracy = 1 });
    c_->defender = BATTLE_NO_BATTLER;
    c_->moveResultFlags = 0x40;
    const u32 state = system_.randomState;
    EXPECT_FALSE(Branched(BattleScriptBuilder().Op(kCheckAccuracy, { kSelAttacker, kSelDefender, 1, "branch" })));
    EXPECT_EQ(system_.randomState, state);
}

// A factor of 10 is the plain power and 20 the double. Damage and attacker bit have to agree
// within the same category; either one alone leaves 10.
TEST_F(BattleScriptDamageTest, TheRetaliationMultiplierDoublesOnlyForAHitByTheDefenderThisTurn)
{
    struct Case {
        const char *name;
        s32 physical;
        u32 physicalMask;
        s32 special;
        u32 specialMask;
        s32 factor;
    };
    const Case cases[] = {
        { "a physical hit by the defender", -20, 1u << 1, 0, 0, 20 },
        { "a special hit by the defender", 0, 0, -20, 1u << 1, 20 },
        { "damage without the defender's bit", -20, 1u << 2, 0, 0, 10 },
        { "the defender's bit without damage", 0, 1u << 1, 0, 1u << 1, 10 },
        { "not hit at all", 0, 0, 0, 0, 10 },
    };
    Double();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // 15 is neither of the two results, so a command that left the factor alone, or multiplied
        // it instead of setting it, would show.
        c_->powerFactor = 15;
        // The whole record is cleared before the row is filled in, and battler 3's hit has to be
        // added after that or the clearing would wipe it out.
        c_->moveStates[0] = {};
        c_->moveStates[0].physicalDamageFrom[1] = k.physical;
        c_->moveStates[0].physicalAttackers = k.physicalMask;
        c_->moveStates[0].specialDamageFrom[1] = k.special;
        c_->moveStates[0].specialAttackers = k.specialMask;
        c_->moveStates[0].physicalDamageFrom[3] = -50; // a hit by someone else
        Run(BattleScriptBuilder().Op(kSetRetaliationMultiplier).Return());
        EXPECT_EQ(c_->powerFactor, k.factor);
    }
}

// An override of 0 means the move's own type is used. Type 11 halves -30 to -15 and sets 0x4; type
// 10 in its place doubles it to -60 and sets 0x2.
TEST_F(BattleScriptDamageTest, TheTypeStepScalesTheDamageAndSetsTheEffectivenessBits)
{
    struct Case {
        const char *name;
        u32 typeOverride;
        s32 damage;
        u32 bits;
    };
    // The move's own type 11 is resisted by type 12; type 10 beats it.
    const Case cases[] = {
        { "the table's type: resisted", 0, -15, 0x4 },
        { "the override's type: super effective", 10, -60, 0x2 },
    };
    SetMove(kMove, { .power = 40, .type = 11 });
    // The attacker shares no type with the move, which keeps a same-type bonus out of the numbers.
    // The defender has 12 in both places and it must count once: counted twice, -30 would become
    // -7 or -120.
    B(0).type1 = B(0).type2 = 1;
    B(1).type1 = B(1).type2 = 12;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c_->typeOverride = static_cast<s32>(k.typeOverride);
        c_->damage = -30;
        c_->moveResultFlags = 0;
        Run(BattleScriptBuilder().Op(kApplyTypeEffectiveness).Return());
        EXPECT_EQ(c_->damage, k.damage);
        EXPECT_EQ(c_->moveResultFlags & 0x6, k.bits);
    }
}

// The script goes on when the roll is below the chance and branches otherwise. Ability 32 turns 30
// into 60, so 59 passes and 60 doesn't.
TEST_F(BattleScriptDamageTest, TheAddedEffectRollsAgainstTheChanceAndNeedsAStandingTarget)
{
    struct Case {
        const char *name;
        u32 chance;
        u32 ability;
        u32 roll;
        s32 targetHp;
        bool goesOn;
        int asserts;
    };
    const Case cases[] = {
        { "roll 29 under 30", 30, 0, 29, 10, true, 0 },
        { "roll 30 is not under 30", 30, 0, 30, 10, false, 0 },
        { "ability 32 doubles the chance", 30, 32, 59, 10, true, 0 },
        { "ability 32, roll 60", 30, 32, 60, 10, false, 0 },
        { "a fainted target", 100, 0, 0, 0, false, 0 },
        { "chance 0 is a failed check and always fails", 0, 32, 0, 10, false, 1 },
    };
    c_->effectTarget = 1;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        test::AssertCounter asserts;
        SetMove(kMove, { .power = 40, .effectChance = static_cast<u8>(k.chance) });
        B(0).ability = static_cast<u8>(k.ability);
        B(1).hp = k.targetHp;
        system_.randomState = SeedFor100(k.roll);
        EXPECT_EQ(Branched(BattleScriptBuilder().Op(kRollSecondaryEffect, { "branch" })), !k.goesOn);
        EXPECT_EQ(asserts.count(), k.asserts);
    }
    // Battler 1 stands and the chance is 100, so the missing effect target is the one thing left
    // that can make the command branch.
    c_->effectTarget = BATTLE_NO_BATTLER;
    B(1).hp = 10;
    SetMove(kMove, { .power = 40, .effectChance = 100 });
    EXPECT_TRUE(Branched(BattleScriptBuilder().Op(kRollSecondaryEffect, { "branch" }))) << "no effect target";
}

// Unlike the added effect, this roll passes when it equals its limit: 30 at level 2, 10 at level 1
// and 0 at level 0. The conditions on the attacker's species, its transformation and the
// defender's HP come before the roll, so those rows use no number.
TEST_F(BattleScriptDamageTest, TheVoiceRollNeedsKind441AndTheRecordingsLevel)
{
    struct Case {
        const char *name;
        u32 species;
        u32 volatileStatus;
        s32 defenderHp;
        bool playback;
        u32 playbackLevel;
        s8 recordedLevel; // the recording's level byte (0: none recorded)
        u32 roll;
        bool goesOn;
        bool drawn;
    };
    const Case cases[] = {
        { "level 2 from the playback: roll 30", 441, 0, 10, true, 2, 0, 30, true, true },
        { "level 2 from the playback: roll 31", 441, 0, 10, true, 2, 0, 31, false, true },
        { "level 1 from the playback: roll 10", 441, 0, 10, true, 1, 0, 10, true, true },
        { "level 1 from the playback: roll 11", 441, 0, 10, true, 1, 0, 11, false, true },
        { "level 0 still passes a roll of 0", 441, 0, 10, true, 0, 0, 0, true, true },
        { "level 0, roll 1", 441, 0, 10, true, 0, 0, 1, false, true },
        { "a loud recording is level 2", 441, 0, 10, false, 0, 30, 30, true, true },
        { "a quiet recording is level 1", 441, 0, 10, false, 0, -31, 10, true, true },
        { "a quiet recording, roll 11", 441, 0, 10, false, 0, -31, 11, false, true },
        { "no recording: level 0", 441, 0, 10, false, 0, 0, 5, false, true },
        { "another kind: no roll", 440, 0, 10, true, 2, 0, 0, false, false },
        { "transformed: no roll", 441, 1u << 21, 10, true, 2, 0, 0, false, false },
        { "a fainted defender: no roll", 441, 0, 0, true, 2, 0, 0, false, false },
    };
    VoiceRecord recording {};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        B(0).species = static_cast<u16>(k.species);
        B(0).volatileStatus = k.volatileStatus;
        B(1).hp = k.defenderHp;
        // With this bit set the level comes from playbackBytes; without it, from the trainer's
        // recording. The first rows leave the recording empty, so a level taken from the wrong
        // place fails them.
        system_.recordFlags = k.playback ? 0x10 : 0;
        system_.playbackBytes[0] = static_cast<u8>(k.playbackLevel);
        recording.recorded = k.recordedLevel != 0 ? 1 : 0;
        // The level is a signed byte in an unsigned array: -31 is stored as 0xE1 and has to be
        // read back as signed to count as quiet.
        recording.packed[15] = static_cast<u8>(k.recordedLevel);
        system_.voiceRecordings[0] = &recording;
        const u32 seed = SeedFor100(k.roll);
        system_.randomState = seed;
        EXPECT_EQ(Branched(BattleScriptBuilder().Op(kRollVoiceConfusion, { "branch" })), !k.goesOn);
        EXPECT_EQ(Draws(seed), k.drawn ? 1u : 0u);
    }
    B(0).species = 441;
    B(0).volatileStatus = 0;
    B(1).hp = 10;
    system_.recordFlags = 0;
    // A null recording must be handled as level 0. The roll of 0 still passes there, so the script
    // goes on instead of branching. This also drops the pointer to the local recording before the
    // test returns.
    system_.voiceRecordings[0] = nullptr;
    system_.randomState = SeedFor100(0);
    EXPECT_FALSE(Branched(BattleScriptBuilder().Op(kRollVoiceConfusion, { "branch" })))
        << "a trainer without a recording rolls at level 0";
}

// Holding on rewrites the change to 1 - HP: at 40 HP a change of -50 becomes -39. Effect 65 rolls
// below its power, and does so even when the hit isn't lethal; effect 103 needs full HP and never
// rolls.
TEST_F(BattleScriptDamageTest, AnEnduringItemHoldsOnAt1HpOnlyAgainstALethalChange)
{
    struct Case {
        const char *name;
        s32 holdEffect;
        s32 power;
        s32 hp;
        s32 change;
        u32 roll;
        s32 changeAfter;
        bool heldOn;
        bool drawn;
    };
    const Case cases[] = {
        { "hold effect 65, roll 9 under 10", 65, 10, 40, -50, 9, -39, true, true },
        { "hold effect 65, roll 10", 65, 10, 40, -50, 10, -50, false, true },
        { "hold effect 65, exactly lethal", 65, 10, 40, -40, 0, -39, true, true },
        { "hold effect 65, not lethal", 65, 10, 40, -39, 0, -39, false, true },
        { "hold effect 103 at full HP", 103, 0, 100, -150, 0, -99, true, false },
        { "hold effect 103 below full HP", 103, 0, 99, -150, 0, -150, false, false },
        { "another item", 7, 100, 40, -50, 0, -50, false, false },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Hold(1, 1, k.holdEffect, k.power);
        B(1).hp = k.hp;
        c_->hpChange = k.change;
        c_->moveResultFlags = 0;
        const u32 seed = SeedFor100(k.roll);
        system_.randomState = seed;
        Run(BattleScriptBuilder().Op(kCheckEndureItem, { kSelDefender }).Return());
        EXPECT_EQ(c_->hpChange, k.changeAfter);
        // In the row that isn't lethal the change is -39 too, so this bit is what tells a hit that
        // left 1 HP by itself from one the item stopped.
        EXPECT_EQ(c_->moveResultFlags, k.heldOn ? 0x100u : 0u);
        EXPECT_EQ(Draws(seed), k.drawn ? 1u : 0u);
    }
}

// In a single battle the answer follows from the battler number alone: 0 xor 1 is 1. With two a
// side the low bit of one draw chooses the foe, and a fainted choice gives way to the other.
TEST_F(BattleScriptDamageTest, TheRandomOpponentIsTheOtherSideOrAStandingFoeOfTwo)
{
    Run(BattleScriptBuilder().Op(kPickRandomOpponent, { kSelAttacker }).Return());
    EXPECT_EQ(c_->defender, 1) << "a single battle: battler xor 1";

    Double();
    struct Case {
        const char *name;
        bool oddDraw;
        s32 hp3;
        s32 hp1;
        s32 picked;
    };
    // Battler 0's foe at position 0 is battler 3 (kind 5), at position 2
    // battler 1 (kind 3); an odd draw takes the second.
    const Case cases[] = {
        { "an even draw: the first foe", false, 10, 10, 3 },
        { "an odd draw: the second foe", true, 10, 10, 1 },
        { "the drawn foe fainted: the other", true, 10, 0, 3 },
        { "the first fainted: the second", false, 0, 10, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        B(3).hp = k.hp3;
        B(1).hp = k.hp1;
        // Both parities are forced by seed, so the rows with a fainted foe prove the fallback and
        // don't pass by a lucky draw.
        system_.randomState = SeedWhere([&](u16 r) { return (r & 1) == (k.oddDraw ? 1 : 0); });
        Run(BattleScriptBuilder().Op(kPickRandomOpponent, { kSelAttacker }).Return());
        EXPECT_EQ(c_->defender, k.picked);
    }
}

} // namespace
