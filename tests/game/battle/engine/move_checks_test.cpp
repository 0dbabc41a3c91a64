/*
 * Tests the checks a move goes through before it deals damage: whether the battler may act and
 * obeys, whether it has PP and a target, and whether an ability, a shield, reach or accuracy stops
 * it. A check answers partly by its return value and partly through the shared context, by loading
 * a sub-script and setting bits in moveResultFlags. When it loads one, returnStep tells how the
 * action goes on: the check's own step means it continues after the script, 38 means it is over.
 * Random draws are fixed in advance by predicates, in the order in which the checks consume them.
 */
#include "game/battle/engine/move_checks.h"

#include "game/battle/engine/move_execution.h"
#include "move_fixture.h"

namespace {

constexpr u32 kMove = 40;
constexpr u32 kMissed = 1u << 0;

// Starts at step 22 with the move in slot 0 and 10 PP. currentMove and startedMove agree until
// disobedience replaces both.
class MoveChecksTest : public test::MoveFixture {
protected:
    void SetUp() override
    {
        MoveFixture::SetUp();
        c_->controllerStep = 22;
        c_->currentMove = kMove;
        c_->startedMove = kMove;
        c_->battlers[0].moves[0] = kMove;
        c_->battlers[0].pp[0] = 10;
    }
    void Accuracy(u32 accuracy)
    {
        SetMove(kMove, { .power = 40, .accuracy = accuracy });
    }
    bool Misses(u32 roll)
    {
        // Result bits are only added by the check, so a miss from an earlier roll would otherwise
        // still count.
        c_->moveResultFlags = 0;
        // Only the remainder modulo 100 matters, which lets a test name the exact roll from 0 to
        // 99.
        NextRandom([roll](u16 r) { return r % 100 == roll; });
        BattleRules_CheckAccuracy(&system_, c_, 0, 1, kMove);
        return (c_->moveResultFlags & kMissed) != 0;
    }
};

// The counter is the low three bits of status. Each attempt to act takes 1 off, or 2 with ability
// 48, and the battler wakes at 0: 1 - 1 and 2 - 2 wake, while 3 - 1 leaves 2 and sleeps on.
TEST_F(MoveChecksTest, ASleeperWakesWhenItsCounterRunsOut)
{
    struct Case {
        const char *name;
        u32 counter;
        u32 ability;
        u32 counterAfter;
        u32 subScript;
        s32 returnStep;
    };
    const Case cases[] = {
        { "counter 1 wakes and acts", 1, 0, 0, 19, 22 },
        { "counter 2 with ability 48 wakes at once", 2, 48, 0, 19, 22 },
        { "counter 3 sleeps on, the action ends", 3, 0, 2, 20, 38 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The check remembers its position between calls, so each case has to send it back to the
        // beginning.
        c_->canActState = 0;
        c_->controllerStep = 22;
        c_->moveResultFlags = 0;
        c_->battlers[0].status = k.counter;
        c_->battlers[0].ability = static_cast<u8>(k.ability);
        EXPECT_EQ(BattleRules_CheckCanAct(&system_, c_), 1u);
        EXPECT_EQ(c_->battlers[0].status & 7, k.counterAfter);
        EXPECT_EQ(Loaded(), k.subScript);
        EXPECT_EQ(c_->returnStep, k.returnStep);
        EXPECT_EQ(c_->moveResultFlags & (1u << 31), 0u) << "no stop flags";
    }
}

TEST_F(MoveChecksTest, AStopEndsTheActionWithBothFlags)
{
    // The flinch bit, which is cleared once it has stopped an action.
    c_->battlers[0].volatileStatus = 1u << 3;
    EXPECT_EQ(BattleRules_CheckCanAct(&system_, c_), 1u);
    EXPECT_EQ(Loaded(), 15u);
    EXPECT_EQ(c_->returnStep, 38);
    EXPECT_NE(c_->battleFlags & (1u << 1), 0u);
    EXPECT_NE(c_->moveResultFlags & (1u << 31), 0u);
    EXPECT_NE(c_->moveFailFlags[0] & (1u << 6), 0u);
    EXPECT_EQ(c_->battlers[0].volatileStatus & (1u << 3), 0u) << "the flinch is used up";

    // The stop left its position and flags behind; without these resets the second call would not
    // begin as a fresh action.
    c_->canActState = 0;
    c_->battlers[0].volatileStatus = 0;
    c_->battleFlags = 0;
    c_->moveResultFlags = 0;
    EXPECT_EQ(BattleRules_CheckCanAct(&system_, c_), 0u) << "nothing holds it back";
    // After passing everything the position is back at 0, ready for the next action.
    EXPECT_EQ(c_->canActState, 0);
}

TEST_F(MoveChecksTest, ObedienceAtLevelCap10TakesTheFirstRoll)
{
    c_->battlers[0].level = 11;
    struct Case {
        u32 r1;
        bool obeys;
    };
    // The two ends of the byte used for the roll, so the test does not depend on the exact
    // threshold.
    for (const Case k : { Case { 0, true }, Case { 255, false } }) {
        SCOPED_TRACE(k.r1);
        NextRandom([&](u16 r) { return (r & 0xFF) == k.r1; });
        u32 sub = 0;
        const u32 result = BattleRules_CheckObedience(&system_, c_, &sub);
        EXPECT_EQ(result == OBEDIENCE_OBEYS, k.obeys);
        EXPECT_EQ(sub != 0, !k.obeys);
    }
    c_->battlers[0].level = 10;
    u32 sub = 0;
    EXPECT_EQ(BattleRules_CheckObedience(&system_, c_, &sub), OBEDIENCE_OBEYS) << "at the cap: no roll";
    c_->battlers[0].level = 90;
    c_->attacker = 1;
    EXPECT_EQ(BattleRules_CheckObedience(&system_, c_, &sub), OBEDIENCE_OBEYS) << "the enemy side always obeys";
}

// The draws decide in turn: the first whether it disobeys, the second whether it tries another
// move, and the later ones which slot, or whether it naps, hurts itself or loafs.
TEST_F(MoveChecksTest, ADisobedientBattlerTakesAnotherMoveNapsOrHurtsItself)
{
    BattlerRecord &r = c_->battlers[0];
    r.level = 90;
    r.moves[1] = 41;
    r.pp[1] = 5;
    SetMove(41, { .power = 40 });
    // Level 90 against cap 10: a byte of 26 or more fails a roll.
    const auto fails = [](u16 v) { return (v & 0xFF) >= 128; };
    const auto passes = [](u16 v) { return (v & 0xFF) < 16; };
    const auto slot = [](u32 value) { return [value](u16 v) { return (v & 3) == value; }; };
    // Slot 0 is the one already chosen, so it is rejected and a fourth draw is needed, which lands
    // on move 41 in slot 1.
    NextRandoms({ fails, passes, slot(0), slot(1) });
    u32 sub = 0;
    EXPECT_EQ(BattleRules_CheckObedience(&system_, c_, &sub), OBEDIENCE_OTHER_MOVE);
    EXPECT_EQ(sub, 256u);
    EXPECT_EQ(c_->chosenSlot[0], 1u) << "the chosen slot is drawn again";
    EXPECT_EQ(c_->currentMove, 41);
    EXPECT_EQ(c_->startedMove, 41);
    EXPECT_EQ(c_->actions[0].target, 1);
    EXPECT_NE(c_->skipChecks & 1, 0u);

    // With slot 1 empty no replacement exists, so the same two draws now end in loafing.
    r.moves[1] = 0;
    c_->chosenSlot[0] = 0;
    NextRandoms({ fails, passes });
    EXPECT_EQ(BattleRules_CheckObedience(&system_, c_, &sub), OBEDIENCE_ENDS_ACTION);
    EXPECT_EQ(sub, 255u) << "no other move to take";

    // d = 80: r3 below it naps; r3 - d below d (r3 < 160) hurts itself.
    NextRandoms({ fails, fails, [](u16 v) { return (v & 0xFF) < 80; } });
    EXPECT_EQ(BattleRules_CheckObedience(&system_, c_, &sub), OBEDIENCE_ENDS_ACTION);
    EXPECT_EQ(sub, 257u) << "a nap";
    // Same draws as for the nap, but a battler that already has a status cannot fall asleep and
    // drops through to the next outcome.
    r.status = 1u << 6;
    NextRandoms({ fails, fails, [](u16 v) { return (v & 0xFF) < 80; } });
    EXPECT_EQ(BattleRules_CheckObedience(&system_, c_, &sub), OBEDIENCE_HURTS_ITSELF) << "no nap with a status";
    EXPECT_EQ(sub, 258u);
    // The battler becomes its own defender.
    EXPECT_EQ(c_->defender, 0);
    EXPECT_LT(c_->hpChange, 0);
    NextRandoms({ fails, fails, [](u16 v) { return (v & 0xFF) >= 160; } });
    EXPECT_EQ(BattleRules_CheckObedience(&system_, c_, &sub), OBEDIENCE_ENDS_ACTION);
    EXPECT_EQ(sub, 255u) << "it loafs";
}

// A roll hits when it is below the accuracy: with 95, rolls 90 to 94 hit and 95 to 99 miss.
TEST_F(MoveChecksTest, Accuracy100NeverMissesAnd95MissesOnTheTopFive)
{
    Accuracy(100);
    for (u32 roll : { 0u, 50u, 95u, 99u }) {
        EXPECT_FALSE(Misses(roll)) << roll;
    }
    Accuracy(95);
    for (u32 roll = 90; roll < 100; roll++) {
        EXPECT_EQ(Misses(roll), roll >= 95) << roll;
    }
    Accuracy(0);
    EXPECT_FALSE(Misses(99)) << "accuracy 0 never misses";
}

// Stage 6 is neutral. Evasion at 12 pulls the combined stage down to 6 - (12 - 6) = 0, which turns
// accuracy 100 into 33, so roll 32 hits and 50 misses.
TEST_F(MoveChecksTest, HighEvasionIsIgnoredAgainstVolatileBit29)
{
    Accuracy(100);
    c_->battlers[1].statStages[7] = 12;
    EXPECT_TRUE(Misses(50)) << "stage 0: 33";
    EXPECT_FALSE(Misses(32));
    c_->battlers[1].volatileStatus |= 1u << 29;
    EXPECT_FALSE(Misses(99)) << "stage 6 again";
}

// The item takes its power in percent off the accuracy: 100 less 10 is 90. For 150 the result
// would be negative, and as an unsigned number larger than any roll; held at 100 it gives accuracy
// 0, so even roll 0 misses.
TEST_F(MoveChecksTest, HoldEffect48PowerAbove100CountsAs100)
{
    Accuracy(100);
    Hold(1, 48, 10);
    EXPECT_TRUE(Misses(90));
    EXPECT_FALSE(Misses(89));
    Hold(1, 48, 150);
    EXPECT_TRUE(Misses(0)) << "no wrap past every roll";
    EXPECT_TRUE(Misses(99));
}

TEST_F(MoveChecksTest, AShieldStopsFlag1MovesButNotMove174WithoutType7)
{
    // Bit 2 is the raised shield. It stays up for all four cases, so only the move and the
    // attacker's type vary.
    c_->moveStates[1].flags |= 1u << 2;
    struct Case {
        const char *name;
        u32 move;
        u32 flags;
        u32 attackerType;
        bool shielded;
    };
    const Case cases[] = {
        { "a move with flag bit 1", kMove, 0x2, 0, true },
        { "a move without it", kMove, 0x0, 0, false },
        { "move 174 by a battler without type 7", 174, 0x2, 0, false },
        { "move 174 by a type-7 battler", 174, 0x2, 7, true },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        SetMove(k.move, { .power = 40, .flags = k.flags });
        c_->currentMove = static_cast<s32>(k.move);
        c_->battlers[0].type1 = static_cast<u8>(k.attackerType);
        c_->moveResultFlags = 0;
        BattleRules_CheckShieldAndReach(&system_, c_, 0, 1, k.move);
        EXPECT_EQ((c_->moveResultFlags & (1u << 15)) != 0, k.shielded);
    }
    c_->moveStates[1].flags = 0;
    c_->battlers[1].battlerEffectFlags = 1u << 6;
    c_->currentMove = kMove;
    c_->moveResultFlags = 0;
    BattleRules_CheckShieldAndReach(&system_, c_, 0, 1, kMove);
    EXPECT_NE(c_->moveResultFlags & (1u << 16), 0u) << "out of reach";
    // The target is still out of reach and a miss is already recorded, yet both are dropped.
    c_->battlers[0].ability = 99;
    c_->moveResultFlags = kMissed;
    BattleRules_CheckShieldAndReach(&system_, c_, 0, 1, kMove);
    EXPECT_EQ(c_->moveResultFlags, 0u) << "ability 99: a sure hit, and nothing further";
}

TEST_F(MoveChecksTest, APreventionRunsOncePerAction)
{
    SetMove(kMove, { .power = 40, .type = 13 });
    c_->battlers[1].ability = 10;
    // After the script, control returns to this same step. The check must remember that it has
    // run, or the script would load again without end.
    c_->controllerStep = 23;
    EXPECT_EQ(BattleRules_CheckMovePrevented(&system_, c_), 1u);
    EXPECT_EQ(Loaded(), 178u);
    EXPECT_EQ(c_->returnStep, 23);
    EXPECT_NE(c_->moveResultFlags & (1u << 31), 0u);
    // The first call moved on to running the script; this stands in for the script finishing.
    c_->controllerStep = 23;
    EXPECT_EQ(BattleRules_CheckMovePrevented(&system_, c_), 0u) << "the step runs again and passes";
    EXPECT_EQ(c_->controllerStep, 23);
    EXPECT_EQ(c_->moveScriptCheckIndex, 0);
}

TEST_F(MoveChecksTest, PpIsTakenOncePerTurnAndAnEmptySlotFails)
{
    SetMove(kMove, { .power = 40 });
    BattleRules_TakePp(&system_, c_);
    EXPECT_EQ(c_->battlers[0].pp[0], 9);
    BattleRules_TakePp(&system_, c_);
    EXPECT_EQ(c_->battlers[0].pp[0], 9) << "move-state bit 1: taken already";
    // Clears the mark that PP was taken, as if a new turn had begun. Ability 46 then makes the
    // cost 2, from 9 to 7.
    c_->moveStates[0].flags = 0;
    c_->battlers[1].ability = 46;
    BattleRules_TakePp(&system_, c_);
    EXPECT_EQ(c_->battlers[0].pp[0], 7) << "ability 46 on the defender: two";
    c_->moveStates[0].flags = 0;
    c_->battlers[0].pp[0] = 0;
    BattleRules_TakePp(&system_, c_);
    // An empty slot sets bit 9, which the outcome step later reports as having no PP.
    EXPECT_NE(c_->moveResultFlags & (1u << 9), 0u);
}

TEST_F(MoveChecksTest, AMoveWithoutATargetFailsUnlessItIsStaged)
{
    c_->defender = static_cast<s32>(BATTLE_NO_BATTLER);
    SetMove(kMove, { .power = 40 });
    EXPECT_EQ(BattleRules_CheckNoTarget(&system_, c_), 1u);
    EXPECT_EQ(Loaded(), 281u);
    EXPECT_EQ(c_->returnStep, 38);
    SetMove(kMove, { .power = 40, .effect = 145 });
    EXPECT_EQ(BattleRules_CheckNoTarget(&system_, c_), 0u);
    // The user's own index replaces the empty target, so later steps have a valid battler to work
    // with.
    EXPECT_EQ(c_->defender, 0) << "a staged move aims at its user";
}

} // namespace
