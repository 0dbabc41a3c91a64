/*
 * Runs the battle controller one step at a time and compares the numbers of the steps it passed
 * through with the expected path. A test prepares the context and the sub-scripts, RunFrom writes
 * the scripts, starts at a chosen step and returns the trace, and the test then reads the state
 * left behind. Step 21 runs a script and then hands control on, which is why it appears between
 * other steps in the traces. Results other than the path, such as the outcome, the message or the
 * order of actions, are read from the system and the context.
 */
#include "game/battle/engine/turn_controller.h"

#include "game/battle/battle_controller.h"
#include "game/system/files/archive.h"
#include "script_fixture.h"

#include <algorithm>
#include <vector>

namespace {

using test::BattleScriptBuilder;

class TurnControllerStepsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        BattleController_ResetStepTrace();
    }
    // Runs steps from the given one until the battle ends or the cap.
    std::vector<u8> RunFrom(s32 step, u32 cap = 12)
    {
        WriteSubs();
        // The trace is kept outside the fixture, so a second RunFrom in one test would otherwise
        // also return the earlier steps.
        BattleController_ResetStepTrace();
        c_->controllerStep = step;
        for (u32 n = 0; n < cap && BattleController_RunStep(&system_, c_) == 0; n++) {
        }
        const BattleStepTrace *trace = BattleController_GetStepTrace();
        // A copy, so a later reset of the trace does not change what the test holds.
        return { trace->steps, trace->steps + trace->count };
    }
    void OpeningScriptSets(u32 outcome)
    {
        // Operation 7 sets a variable, and variable 33 is the battle's outcome.
        Sub(0, BattleScriptBuilder().UpdateVar(7, 33, outcome).Return());
    }
};

TEST_F(TurnControllerStepsTest, AResultFromTheOpeningScriptEndsTheBattleOnce)
{
    OpeningScriptSets(1);
    EXPECT_EQ(RunFrom(1), (std::vector<u8> { 1, 21, 41, 21, 43, 44 })) << "won: end sub-script 4";
    EXPECT_EQ(c_->endHandled, 1);
    // endHandled is already 1, so this new outcome must not send step 2 to the ending again.
    system_.outcome = 5;
    c_->controllerStep = 2;
    BattleController_RunStep(&system_, c_);
    EXPECT_EQ(c_->controllerStep, 3) << "once handled, a later result forces nothing";
}

TEST_F(TurnControllerStepsTest, AResultWithBit6DoesNotForceTheEnd)
{
    // 0x41 is outcome 1 with bit 6 added. The same 1 without that bit ends the battle in the test
    // above.
    OpeningScriptSets(0x41);
    const std::vector<u8> steps = RunFrom(1, 5);
    EXPECT_EQ(steps, (std::vector<u8> { 1, 21, 2, 3, 4 }));
}

TEST_F(TurnControllerStepsTest, AMissingScriptEndsTheBattleWon)
{
    // No sub-script was given, but RunFrom still writes the archive, so the log speaks of a
    // missing member and not of a missing archive.
    const std::vector<u8> steps = RunFrom(1);
    EXPECT_EQ(steps, (std::vector<u8> { 1, 21, 41, 21, 43, 44 }));
    EXPECT_EQ(system_.outcome, 1);
    EXPECT_TRUE(Logged("no such member"));
}

TEST_F(TurnControllerStepsTest, BeforeTheTurnAbsentAndStatusHeldBattlersAreSkipped)
{
    Double();
    Sub(232, BattleScriptBuilder().Return());
    // All four battlers get the same action and move, so the three changes below are the only
    // reasons to skip one.
    for (u32 b = 0; b < 4; b++) {
        c_->actionOrder[b] = static_cast<u8>(b);
        c_->actions[b] = { 13, 0, 1, 1 };
        c_->battlers[b].moves[0] = 264;
    }
    c_->absentMask = 0x1;
    c_->battlers[1].status = 0x2;
    c_->actions[2].choice = 0;
    const std::vector<u8> steps = RunFrom(7, 3);
    // The first step 7 finds battler 3, step 21 runs sub-script 232 for it, and the second step 7
    // finds nobody left.
    EXPECT_EQ(steps, (std::vector<u8> { 7, 21, 7 }));
    EXPECT_EQ(c_->msgBattler, 3) << "0 absent, 1 asleep, 2 with no slot chosen";
    EXPECT_EQ(c_->controllerStep, 8) << "none left after battler 3";
    EXPECT_EQ(c_->preTurnIndex, 0);
}

TEST_F(TurnControllerStepsTest, AnActionFlaggedToReorderStartsTheOrderAgain)
{
    Double();
    const u16 speeds[] = { 10, 40, 30, 20 };
    for (u32 b = 0; b < 4; b++) {
        // The order starts as 3, 2, 1, 0, so orderIndex 2 points at battler 1, the attacker set
        // below.
        c_->actionOrder[b] = static_cast<u8>(3 - b);
        c_->battlers[b].hp = 10;
        c_->battlers[b].speed = speeds[b];
        c_->battlers[b].statStages[3] = 6;
        c_->actions[b].kind = 1;
    }
    c_->orderIndex = 2;
    c_->attacker = 1;
    RunFrom(39, 1);
    EXPECT_EQ(c_->orderIndex, 3);
    EXPECT_EQ(c_->actions[1].handlerStep, 39);
    // Bit 4 in the attacker's hit record asks for the new order. Speeds 10, 40, 30, 20 then sort
    // to battlers 1, 2, 3, 0, and orderIndex returns to 0 instead of moving on to 3.
    c_->hitRecords[1].flags = 1u << 4;
    c_->orderIndex = 2;
    RunFrom(39, 1);
    EXPECT_EQ(c_->orderIndex, 0);
    EXPECT_EQ(std::vector<u8>(c_->actionOrder, c_->actionOrder + 4), (std::vector<u8> { 1, 2, 3, 0 }))
        << "sorted again, fastest first";
    c_->actions[0].handlerStep = 39;
    // Battler 1 now leads the order and its handlerStep was already 39, so step 8 sends it there
    // instead of letting it act twice.
    RunFrom(8, 1);
    EXPECT_EQ(c_->controllerStep, 39) << "a finished battler passes through step 39 again";
}

TEST_F(TurnControllerStepsTest, AWildFoesEscapeEndsTheBattleThroughStep43)
{
    Sub(230, BattleScriptBuilder().Return());
    // Battler 1, the foe, is first to act, so the escape in step 16 is the foe's.
    c_->actionOrder[0] = 1;
    c_->orderIndex = 0;
    EXPECT_EQ(RunFrom(16), (std::vector<u8> { 16, 21, 43, 44 }));
    EXPECT_EQ(system_.outcome, 0);
}

TEST_F(TurnControllerStepsTest, TheRunStepRollsTheEscapeAndCountsEachAttempt)
{
    Sub(3, BattleScriptBuilder().Return());
    Sub(8, BattleScriptBuilder().Return());
    // Speeds 30 and 128 give a first threshold of 30 * 128 / 128 = 30; each earlier attempt adds
    // 30.
    c_->battlers[0].speed = 30;
    c_->battlers[1].speed = 128;
    c_->battlers[0].hp = 1; // no side is out: the battle goes on
    c_->battlers[1].hp = 1;
    c_->actionOrder[0] = 0;
    c_->orderIndex = 0;
    // A seed whose first draw is not below 30 (the first threshold) and
    // whose second is below 60.
    u32 seed = 0;
    // Repeats the generator's step outside the battle: multiply, add, take the upper 16 bits, then
    // keep the low 8, giving 0 to 255. The arithmetic must match the generator, or the seeds found
    // here would not produce the wanted rolls.
    auto draw = [](u32 state) { return static_cast<u16>((state * 1'103'515'245u + 24'691u) >> 16) & 0xFF; };
    while (!(draw(seed) >= 30 && draw(seed * 1'103'515'245u + 24'691u) < 60)) {
        seed++;
    }
    system_.randomState = seed;
    EXPECT_EQ(RunFrom(16, 3), (std::vector<u8> { 16, 21, 39 })) << "failed: sub-script 8";
    EXPECT_EQ(c_->escapeAttempts, 1);
    bool counted = false;
    // Empties the queue while searching. Peek does not remove the message, so without Advance the
    // loop would see the same one for ever.
    while (const u8 *m = BattleRing_Peek(&system_.queue1)) {
        counted = counted || (m[BATTLE_RING_HEADER_SIZE] == 54 && m[BATTLE_RING_HEADER_SIZE + 2] == 98);
        BattleRing_Advance(&system_.queue1);
    }
    EXPECT_TRUE(counted) << "record 98 counted";
    // The end of the failed action may draw numbers of its own, so the
    // second attempt gets a seed whose first draw is not below 30 but
    // below 60: only the attempt's +30 lets it get away.
    seed = 0;
    while (!(draw(seed) >= 30 && draw(seed) < 60)) {
        seed++;
    }
    system_.randomState = seed;
    // A draw of 30 to 59 fails against 30 but passes against 60, so this escape proves that the
    // first attempt was counted.
    EXPECT_EQ(RunFrom(16), (std::vector<u8> { 16, 21, 43, 44 })) << "the second attempt, +30, gets away";
    EXPECT_EQ(c_->escapeAttempts, 2);
}

} // namespace

namespace {

class TrainerMessageStepTest : public TurnControllerStepsTest {};

TEST_F(TrainerMessageStepTest, TheHalfHpMessageFiresAtHalfTheMaximumRoundedDownAndNotAbove)
{
    constexpr u16 kTrainer = 7;
    test::WriteTrainerMessageTables({ { kTrainer, 14 } });
    Sub(41, BattleScriptBuilder().Return());
    struct Case {
        s32 hp;
        u32 maxHp;
        bool fires;
    };
    // Half of 41 is 20 and half of 3 is 1 after rounding down, so 20 of 41 fires and 21 does not.
    // 0 HP fires too.
    const Case cases[] = {
        { 20, 40, true }, { 21, 40, false }, { 20, 41, true }, { 21, 41, false }, { 0, 40, true }, { 1, 3, true },
        { 2, 3, false },
    };
    for (const Case &c : cases) {
        system_.battleType = BATTLE_BIT_TRAINER;
        system_.trainerIds[1] = kTrainer;
        // Clearing the battler also clears the bit in scriptByte that marks the message as shown;
        // without this only the first firing case would fire.
        c_->battlers[1] = {};
        c_->battlers[1].hp = c.hp;
        c_->battlers[1].maxHp = c.maxHp;
        c_->msgNumber = 0;
        const std::vector<u8> steps = RunFrom(2, 1);
        EXPECT_EQ(c_->msgNumber, c.fires ? 14 : 0) << c.hp << "/" << c.maxHp;
        EXPECT_EQ(c_->controllerStep, c.fires ? BATTLE_STEP_RUN_SCRIPT : 3) << c.hp << "/" << c.maxHp;
        EXPECT_EQ((c_->battlers[1].scriptByte & 0x2) != 0, c.fires) << "the message is shown once";
    }
    // 20 of 40 HP fired in the first case above, so the double battle bit is what keeps the
    // message away.
    system_.battleType = BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE;
    c_->battlers[1] = {};
    c_->battlers[1].hp = 20;
    c_->battlers[1].maxHp = 40;
    c_->msgNumber = 0;
    RunFrom(2, 1);
    EXPECT_EQ(c_->msgNumber, 0) << "double battles show no trainer messages";
}

} // namespace

namespace {

TEST_F(TurnControllerStepsTest, WithoutTheSubScriptArchiveTheBattleEndsWonAndAsksForNothing)
{
    ASSERT_FALSE(Archive_Exists(BATTLE_SCRIPT_SUB_ARCHIVE));
    // The steps are run here directly because RunFrom would write the archive this test needs to
    // be absent.
    c_->controllerStep = 1;
    u32 steps = 0;
    while (steps < 12 && BattleController_RunStep(&system_, c_) == 0) {
        steps++;
    }
    EXPECT_LT(steps, 12u);
    EXPECT_EQ(system_.outcome, 1);
    EXPECT_TRUE(Logged("no such archive"));
}

TEST_F(TurnControllerStepsTest, TheTurnEndsThroughItsThreeEffectStepsAndAnActionThroughTheEntryChecks)
{
    Sub(104, BattleScriptBuilder().Return());
    Sub(186, BattleScriptBuilder().Return());
    c_->fieldConditions = 0x2;
    for (u32 b = 0; b < 2; b++) {
        c_->battlers[b].hp = 10;
        c_->battlers[b].ability = 59;
    }
    // Step 9 runs one script for the weather, comes back to find nothing more, and passes on to 10
    // and 11.
    EXPECT_EQ(RunFrom(9, 5), (std::vector<u8> { 9, 21, 9, 10, 11 }));
    EXPECT_EQ(c_->controllerStep, 12);
    EXPECT_EQ(c_->message.id, 801) << "the lasting weather of bits 0-1";

    // Battler 1 now has an ability that starts a script on entry. The first pass through step 39
    // runs it, and the second finds nothing and lets the action end.
    c_->battlers[1].ability = 22;
    c_->speedOrder[1] = 1;
    c_->attacker = 0;
    c_->orderIndex = 0;
    EXPECT_EQ(RunFrom(39, 3), (std::vector<u8> { 39, 21, 39 }));
    EXPECT_EQ(c_->msgBattler, 1);
    EXPECT_EQ(c_->controllerStep, 8) << "the action ends once the entry checks answer 0";
}

// A cure sub-script that leaves the status in place (damaged data) is run
// again and again; then the action ends instead of asking for ever.
TEST_F(TurnControllerStepsTest, ACureThatNeverCuresEndsTheActionInsteadOfHoldingTheBattle)
{
    // The script returns without touching the status, so the check at the action's end finds the
    // same paralysis each time.
    Sub(221, BattleScriptBuilder().Return());
    for (u32 b = 0; b < 2; b++) {
        c_->battlers[b].hp = 10;
        c_->battlers[b].ability = 59;
    }
    c_->battlers[0].ability = 7;
    c_->battlers[0].status = 1u << 6; // paralysis, which ability 7 cures
    c_->attacker = 0;
    c_->defender = 1;
    c_->orderIndex = 0;
    // The cap is far above the usual 12 so that the controller's own limit, not the loop here,
    // ends the repetition.
    const std::vector<u8> steps = RunFrom(39, 2000);
    EXPECT_NE(c_->controllerStep, 39) << "the action ended and the battle went on";
    EXPECT_NE(c_->controllerStep, BATTLE_STEP_RUN_SCRIPT);
    EXPECT_GT(std::count(steps.begin(), steps.end(), 21), 100) << "asked again many times first";
    EXPECT_TRUE(Logged("the checks at an action's end keep starting scripts"));
    EXPECT_TRUE(Logged("keeps answering sub-script 221"));
}

} // namespace
