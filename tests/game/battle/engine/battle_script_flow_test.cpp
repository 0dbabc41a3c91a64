/*
 * Builds short battle scripts, runs them through the fixture and checks the script variables and
 * the fields of the battle context `c_` that they leave behind. A test first puts values into
 * `c_`, then runs a command through `RunOne`, or through `Branches` when the question is whether a
 * jump was taken. googletest makes a new fixture object for each test, so state carries over
 * between the steps of one test but not between tests. Within a test the order of steps therefore
 * matters, as later expectations often build on values left by earlier commands.
 */
#include "game/battle/engine/battle_script_commands.h"

#include "script_fixture.h"
#include "support/assert_counter.h"

namespace {

using test::BattleArg;
using test::BattleScriptBuilder;

// The operation code that stores the operand as it is: in the table below, code 7 turns 5 with
// operand 3 into 3.
constexpr u32 kSet = 7;
constexpr u32 kVarA = 23;
constexpr u32 kVarB = 29;
// Reserved for `Branches`, which overwrites it on each call; a test that kept its own value here
// would lose it.
constexpr u32 kVarFlag = 56;

class BattleScriptFlowTest : public test::ScriptFixture {
protected:
    // Runs the command (its last operand the offset to "yes"): whether it
    // branched.
    bool Branches(u32 opcode, std::initializer_list<BattleArg> operands)
    {
        // Cleared first because a test calls this many times on one context, and a 1 left by an
        // earlier taken branch would read as a branch now.
        BattleScript_WriteVar(&system_, c_, kVarFlag, 0);
        BattleScriptBuilder script;
        // Not branching falls into the first Return and leaves the flag at 0; branching skips that
        // Return and sets it to 1. Without the first Return both paths would set the flag.
        script.Op(opcode, operands).Return().Label("yes").UpdateVar(kSet, kVarFlag, 1).Return();
        Run(script);
        return Var(kVarFlag) == 1;
    }
    void RunOne(u32 opcode, std::initializer_list<BattleArg> operands)
    {
        BattleScriptBuilder script;
        script.Op(opcode, operands).Return();
        Run(script);
    }
};

TEST_F(BattleScriptFlowTest, OperationCodes)
{
    struct Case {
        u32 code;
        u32 x;
        u32 y;
        u32 result;
        int asserts;
    };
    // Arithmetic wraps at 32 bits: code 9 gives 3 - 5 = 0xFFFF'FFFE, while code 18 stops at 0.
    // Code 13 divides as signed, so -7 / 2 is -3, and it keeps the old value with one failed check
    // for a zero divisor or for 0x8000'0000 / -1. Code 14 takes its shift count modulo 32, so 33
    // shifts by 1. Code 16 ignores the old value and stores 1 << y, for y up to 31. Codes 6, 17
    // and 21 are refused here and leave the variable alone.
    const Case cases[] = {
        { 7, 5, 3, 3, 0 },
        { 8, 5, 3, 8, 0 },
        { 9, 3, 5, 0xFFFF'FFFE, 0 },
        { 10, 0x5, 0x3, 0x7, 0 },
        { 11, 0x7, 0x2, 0x5, 0 },
        { 12, 6, 7, 42, 0 },
        { 13, static_cast<u32>(-7), 2, static_cast<u32>(-3), 0 },
        { 13, 9, 0, 9, 1 },
        { 13, 0x8000'0000, 0xFFFF'FFFF, 0x8000'0000, 1 },
        { 14, 1, 33, 2, 0 },
        { 15, 0x8000'0000, 31, 1, 0 },
        { 16, 9, 5, 32, 0 },
        { 16, 9, 31, 0x8000'0000, 0 },
        { 16, 9, 32, 9, 1 },
        { 17, 9, 1, 9, 1 },
        { 18, 3, 5, 0, 0 },
        { 18, 5, 3, 2, 0 },
        { 19, 0x6, 0x3, 0x5, 0 },
        { 20, 0x6, 0x3, 0x2, 0 },
        { 6, 9, 1, 9, 1 },
        { 21, 9, 1, 9, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "code " << k.code << " x " << k.x << " y " << k.y);
        // Declared inside the loop so that the expected 0 or 1 is the count for this case alone.
        test::AssertCounter asserts;
        BattleScript_WriteVar(&system_, c_, kVarA, k.x);
        RunOne(test::kBtlUpdateVar, { k.code, kVarA, k.y });
        EXPECT_EQ(Var(kVarA), k.result);
        EXPECT_EQ(asserts.count(), k.asserts);
    }
}

TEST_F(BattleScriptFlowTest, ComparisonCodesAreUnsigned)
{
    struct Case {
        u32 code;
        u32 a;
        u32 b;
        bool branches;
    };
    // Codes 0 to 3 test equal, not equal, greater and not greater. Code 4 wants a shared bit, code
    // 5 wants none, and code 6 wants all bits of b present in a: 7 & 6 is 6, but 5 & 6 is only 4.
    // Codes from 7 up do not branch, even for equal values.
    const Case cases[] = {
        { 0, 4, 4, true }, { 0, 4, 5, false }, { 1, 4, 5, true }, { 1, 4, 4, false },
        { 2, 0xFFFF'FFFF, 1, true }, { 2, 1, 1, false }, { 3, 1, 1, true }, { 3, 0xFFFF'FFFF, 1, false },
        { 4, 0x6, 0x2, true }, { 4, 0x4, 0x2, false }, { 5, 0x4, 0x2, true }, { 5, 0x6, 0x2, false },
        { 6, 0x7, 0x6, true }, { 6, 0x5, 0x6, false }, { 7, 4, 4, false }, { 0xFFFF'FFFF, 4, 4, false },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "code " << k.code << " a " << k.a << " b " << k.b);
        BattleScript_WriteVar(&system_, c_, kVarA, k.a);
        BattleScript_WriteVar(&system_, c_, kVarB, k.b);
        EXPECT_EQ(Branches(test::kBtlCompareVars, { k.code, kVarA, kVarB, "yes" }), k.branches);
    }
}

TEST_F(BattleScriptFlowTest, BattlerValueComparesUnsignedAndBattlerValueUpdatesSync)
{
    // The -1 widens to 0xFFFF'FFFF, which is above 0x7FFF'FFFF only when compared as unsigned; a
    // signed comparison would not branch.
    c_->battlers[0].hp = -1;
    BattleScript_WriteVar(&system_, c_, kVarA, 0x7FFF'FFFF);
    EXPECT_TRUE(Branches(test::kBtlCompareBattlerValue, { 2, 1, 47, kVarA, "yes" })) << "HP read as 4294967295";

    c_->battlers[1].ability = 3;
    c_->defender = 1;
    // Selector 2 resolves to the defender, here battler 1, and value 26 is its ability, so code 8
    // adds 4 to 3.
    RunOne(test::kBtlUpdateBattlerValue, { 8, 2, 26, 4 });
    EXPECT_EQ(c_->battlers[1].ability, 7);
    EXPECT_EQ(c_->aiArea.state.knownAbilities[1], 7) << "an ability change is known to the AI";

    RunOne(test::kBtlUpdateBattlerValueFromVar, { 17, 2, 26, kVarB });
    EXPECT_EQ(Var(kVarB), 7u) << "code 17 reads the value into the variable";
    BattleScript_WriteVar(&system_, c_, kVarA, 2);
    // Here the variable is the operand and the battler value the target: 7 * 2 = 14.
    RunOne(test::kBtlUpdateBattlerValueFromVar, { 12, 2, 26, kVarA });
    EXPECT_EQ(c_->battlers[1].ability, 14);

    // The nickname is no number: never written.
    c_->battlers[0].nickname[0] = 0x1234;
    RunOne(test::kBtlUpdateBattlerValue, { 7, 1, 45, 0 });
    EXPECT_EQ(c_->battlers[0].nickname[0], 0x1234);
}

TEST_F(BattleScriptFlowTest, SelectorsNamingNoBattlerMakeTheCommandDoNothing)
{
    test::AssertCounter asserts;
    c_->msgBattler = 255;
    RunOne(test::kBtlSetBattlerFlags, { 21, 0xFF });
    EXPECT_EQ(asserts.count(), 1) << "255 from the resolver is a failed check";
    // A single battle has battlers 0 and 1, so index 2 is the first one out of range and no mask
    // may change.
    c_->msgBattler = 2;
    RunOne(test::kBtlSetBattlerFlags, { 21, 0xFF }) ;
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        EXPECT_EQ(c_->volatileClearMask[i], 0u) << "battler 2 is the count in a single battle";
    }
    c_->msgBattler = 1;
    RunOne(test::kBtlSetBattlerFlags, { 21, 0x30 });
    EXPECT_EQ(c_->volatileClearMask[1], 0x30u);
}

TEST_F(BattleScriptFlowTest, RandomScratchOfTheWholeRangeGivesTheBase)
{
    // The first operand is the largest offset, inclusive: 9 with base 100 allows the ten values
    // 100 to 109. For 0xFFFF'FFFF the number of values, one more than that, wraps to 0 in 32 bits,
    // and the result must be the bare base.
    RunOne(test::kBtlSetRandomScratch, { 0xFFFF'FFFF, 40 });
    EXPECT_EQ(c_->scratchValue, 40u);
    for (int n = 0; n < 20; n++) {
        RunOne(test::kBtlSetRandomScratch, { 9, 100 });
        EXPECT_GE(c_->scratchValue, 100u);
        EXPECT_LE(c_->scratchValue, 109u);
    }
}

TEST_F(BattleScriptFlowTest, VarFromVarAndCode17CopiesTheOtherWay)
{
    BattleScript_WriteVar(&system_, c_, kVarA, 6);
    BattleScript_WriteVar(&system_, c_, kVarB, 4);
    RunOne(test::kBtlUpdateVarFromVar, { 9, kVarA, kVarB });
    EXPECT_EQ(Var(kVarA), 2u);
    // Code 17 reverses the direction: the 2 just computed in the first variable goes into the
    // second, replacing its 4.
    RunOne(test::kBtlUpdateVarFromVar, { 17, kVarA, kVarB });
    EXPECT_EQ(Var(kVarB), 2u);
}

TEST_F(BattleScriptFlowTest, ActiveAbilityOverTheSpeedOrderFindsTheFirstFainted)
{
    Double();
    for (u32 i = 0; i < 4; i++) {
        c_->battlers[i].ability = 5;
        c_->battlers[i].hp = 10;
    }
    c_->battlers[2].hp = 0;
    c_->battlers[0].hp = 0;
    const u8 order[] = { 3, 2, 1, 0 };
    std::copy(order, order + 4, c_->speedOrder);
    // Selector 0 searches the speed order. With mode 1 a battler matches when it is fainted or
    // lacks the ability, so living battler 3 is passed over and battler 2 is found; with mode 0
    // battler 3 matches at once.
    EXPECT_TRUE(Branches(test::kBtlJumpIfActiveAbility, { 0, 1, 5, "yes" }));
    EXPECT_EQ(c_->abilityBattler, 2) << "the first fainted by speed, though all have the ability";
    EXPECT_TRUE(Branches(test::kBtlJumpIfActiveAbility, { 0, 0, 5, "yes" }));
    EXPECT_EQ(c_->abilityBattler, 3);
    // Only the fainted battlers 0 and 2 still have ability 5, so the mode 0 search must find
    // nobody.
    c_->battlers[3].ability = 1;
    c_->battlers[1].ability = 1;
    EXPECT_FALSE(Branches(test::kBtlJumpIfActiveAbility, { 0, 0, 5, "yes" })) << "the living lack it";
    c_->attacker = 2;
    EXPECT_TRUE(Branches(test::kBtlJumpIfActiveAbility, { 1, 1, 5, "yes" })) << "0 HP counts as lacking it";
    EXPECT_TRUE(Branches(test::kBtlJumpIfAbility, { 1, 0, 5, "yes" })) << "the plain test ignores fainting";
}

TEST_F(BattleScriptFlowTest, AbilityTestWithSelectorZeroBranchesOnlyForMode0)
{
    c_->battlers[1].ability = 9;
    EXPECT_TRUE(Branches(test::kBtlJumpIfAbility, { 0, 0, 9, "yes" }));
    EXPECT_EQ(c_->abilityBattler, 1);
    // Unlike the active-ability command, this one does not search for a battler lacking the
    // ability: battler 0 lacks it, yet mode 1 does not branch.
    EXPECT_FALSE(Branches(test::kBtlJumpIfAbility, { 0, 1, 9, "yes" }));
    EXPECT_FALSE(Branches(test::kBtlJumpIfAbility, { 0, 0, 8, "yes" }));
}

TEST_F(BattleScriptFlowTest, ReturnAfterCallSubscriptGoesOnAfterItsOperand)
{
    Sub(60, BattleScriptBuilder().UpdateVar(kSet, kVarB, 1).Return());
    BattleScriptBuilder script;
    script.Call(60).UpdateVar(kSet, kVarA, 2).Return();
    EXPECT_EQ(Run(script), 2u);
    EXPECT_EQ(Var(kVarB), 1u);
    EXPECT_EQ(Var(kVarA), 2u);

    // The first half left 1 here, so without this reset the last check would pass even if the
    // subscript never ran.
    BattleScript_WriteVar(&system_, c_, kVarB, 0);
    BattleScript_WriteVar(&system_, c_, kVarA, 60);
    BattleScriptBuilder fromVar;
    fromVar.Op(test::kBtlCallSubscriptFromVar, { kVarA }).Return();
    EXPECT_EQ(Run(fromVar), 2u);
    EXPECT_EQ(Var(kVarB), 1u);
}

TEST_F(BattleScriptFlowTest, LoopsOverBattlersAndTheSpeedOrder)
{
    Double();
    const u8 order[] = { 2, 0, 3, 1 };
    std::copy(order, order + 4, c_->speedOrder);
    c_->turnOrderIndex = 2;
    // Index 2 of the order 2, 0, 3, 1 names battler 3.
    RunOne(test::kBtlGetOrderedBattler, { kVarA });
    EXPECT_EQ(Var(kVarA), 3u);
    c_->turnOrderIndex = 9;
    RunOne(test::kBtlGetOrderedBattler, { kVarA });
    EXPECT_EQ(Var(kVarA), BATTLE_NO_BATTLER) << "a position past the order names no battler";

    BattleScriptBuilder loop;
    // The body runs before the test, and the jump is taken while the index is below the four
    // battlers of a double battle. It jumps at 1, 2 and 3 and stops at 4, so four passes add 40.
    loop.UpdateVar(kSet, kVarA, 0)
        .UpdateVar(kSet, kVarB, 0)
        .Label("next")
        .UpdateVar(8, kVarB, 10)
        .UpdateVar(8, kVarA, 1)
        .Op(test::kBtlJumpIfBattlerIndexBelowCount, { kVarA, "next" })
        .Return();
    Run(loop);
    EXPECT_EQ(Var(kVarB), 40u);
}

TEST_F(BattleScriptFlowTest, TurnFlagsBits0To6Only)
{
    // The operands are selector, bit and value: 3 & 1 is 1, so bit 3 is set, giving 0x8.
    RunOne(test::kBtlSetTurnFlag, { 1, 3, 3 });
    EXPECT_EQ(c_->moveStates[0].flags, 0x8) << "value AND 1";
    RunOne(test::kBtlSetTurnFlag, { 1, 7, 1 });
    EXPECT_EQ(c_->moveStates[0].flags, 0x8);
    EXPECT_TRUE(Branches(test::kBtlJumpIfTurnFlag, { 1, 3, 1, "yes" }));
    EXPECT_FALSE(Branches(test::kBtlJumpIfTurnFlag, { 1, 3, 0, "yes" }));
    // Written directly because the command ignores bit 7. The test must ignore it too, and
    // clearing bit 3 must leave it in place.
    c_->moveStates[0].flags = 0x80;
    EXPECT_FALSE(Branches(test::kBtlJumpIfTurnFlag, { 1, 7, 1, "yes" }));
    RunOne(test::kBtlSetTurnFlag, { 1, 3, 0 });
    EXPECT_EQ(c_->moveStates[0].flags, 0x80);
}

TEST_F(BattleScriptFlowTest, BattlerTests)
{
    c_->defender = 1;
    EXPECT_FALSE(Branches(test::kBtlJumpIfSameSide, { 1, 2, "yes" }));
    EXPECT_TRUE(Branches(test::kBtlJumpIfSameSide, { 1, 3, "yes" }));
    c_->actions[1].handlerStep = 39;
    EXPECT_TRUE(Branches(test::kBtlJumpIfAlreadyActed, { 2, "yes" }));
    EXPECT_FALSE(Branches(test::kBtlJumpIfAlreadyActed, { 1, "yes" }));
    EXPECT_FALSE(Branches(test::kBtlJumpIfSubstituteOrHidden, { 2, "yes" }));
    c_->battlers[1].volatileStatus = 1u << 24;
    EXPECT_TRUE(Branches(test::kBtlJumpIfSubstituteOrHidden, { 2, "yes" }));
    // Cleared so that the next check rests on the hit record alone; either condition is enough to
    // branch.
    c_->battlers[1].volatileStatus = 0;
    c_->hitRecords[1].outcomeFlags = 1u << 3;
    EXPECT_TRUE(Branches(test::kBtlJumpIfSubstituteOrHidden, { 2, "yes" }));
    EXPECT_TRUE(Branches(test::kBtlJumpIfNoContactAbilityEffect, { "yes" })) << "no after-hit effect yet";
    EXPECT_TRUE(Branches(test::kBtlJumpIfHoldEffect, { 0, 1, 0, "yes" })) << "no item, hold effect 0";
    // Only the first operand differs from the line above, and it inverts the test.
    EXPECT_FALSE(Branches(test::kBtlJumpIfHoldEffect, { 1, 1, 0, "yes" }));
}

TEST_F(BattleScriptFlowTest, MoveFieldsAndTypesOfTheCurrentMove)
{
    c_->currentMove = 33;
    c_->aiArea.moveTable[33].bytes[3] = 40; // power
    c_->aiArea.moveTable[33].bytes[4] = 12; // type
    RunOne(test::kBtlGetMoveField, { 2 });
    EXPECT_EQ(c_->scratchValue, 40u);
    EXPECT_TRUE(Branches(test::kBtlJumpIfMoveType, { 12, "yes" }));
    EXPECT_FALSE(Branches(test::kBtlJumpIfMoveType, { 11, "yes" }));
    c_->currentMove = 5'000;
    RunOne(test::kBtlGetMoveField, { 2 });
    EXPECT_EQ(c_->scratchValue, 0u) << "a move past the table reads 0";
    // Type 0 must not match either, although reading a field of such a move gives 0.
    EXPECT_FALSE(Branches(test::kBtlJumpIfMoveType, { 0, "yes" }));
}

} // namespace

namespace {

// Commands 197, 204 and 213 go on with the reaction's sub-script in
// variable 43 (scriptParam) and branch when nothing reacts.
TEST_F(BattleScriptFlowTest, HitReactionCommandsLeaveTheirSubScriptForTheScript)
{
    c_->attacker = 0;
    c_->defender = 1;
    for (u32 b = 0; b < 2; b++) {
        c_->battlers[b].hp = 50;
        c_->battlers[b].maxHp = 80;
    }
    c_->currentMove = 33;
    c_->aiArea.moveTable[33].bytes[3] = 40;
    c_->aiArea.moveTable[33].bytes[11] = 1;
    c_->hitRecords[1].physicalDamage = -5;
    for (u32 opcode : { 197u, 204u, 213u }) {
        EXPECT_TRUE(Branches(opcode, { "yes" })) << opcode << " without a reaction";
    }
    c_->battlers[1].ability = 24;
    // Zeroed so that the 189 below can only come from command 197.
    c_->scriptParam = 0;
    EXPECT_FALSE(Branches(197, { "yes" }));
    EXPECT_EQ(c_->scriptParam, 189);
    // With `maxHp` at 80, -10 is one eighth of it, as a loss.
    EXPECT_EQ(c_->hpChange, -10);
}

} // namespace
