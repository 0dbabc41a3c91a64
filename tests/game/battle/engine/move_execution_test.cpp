/*
 * Drives the controller steps of a move one by one, from the attacker's checks at 22 through
 * damage, outcome, further hits and further targets to the move memory at 38. Each step either
 * sets controllerStep to its successor or loads a script and leaves in returnStep the place to
 * resume. No script is executed here: the tests look at what was loaded, then set the step by hand
 * and call again. Several steps also keep a position of their own in the context, which is why a
 * repeated call can give a different result.
 */
#include "game/battle/engine/move_execution.h"

#include "game/battle/engine/move_checks.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/turn_controller.h"
#include "move_fixture.h"

#include <vector>

namespace {

constexpr u32 kMove = 40;

class MoveExecutionTest : public test::MoveFixture {
protected:
    void SetUp() override
    {
        MoveFixture::SetUp();
        // Steps that lead to the move's script load it from this archive, so one must exist; a
        // script that returns at once is enough.
        test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, { { kMove, test::BattleScriptBuilder().Return().Build() } });
        SetMove(kMove, { .power = 40, .accuracy = 100, .moveClass = 0 });
        c_->currentMove = kMove;
        c_->startedMove = kMove;
        c_->battlers[0].moves[0] = kMove;
        c_->battlers[0].pp[0] = 10;
        // 0 would name battler 0 as fainting, so the empty value has to be set explicitly.
        c_->faintingBattler = static_cast<s32>(BATTLE_NO_BATTLER);
    }
    // The step number is set before each call because the function changes it, and a test can then
    // tell whether it moved on.
    void Step(s32 step, void (*run)(BattleSystem *, BattleContext *))
    {
        c_->controllerStep = step;
        run(&system_, c_);
    }
    // damage is negative, as in the hit records.
    void Damage(s32 damage, s32 hp)
    {
        c_->damage = damage;
        c_->battlers[1].hp = hp;
        Step(27, BattleController_ApplyDamage);
    }
};

TEST_F(MoveExecutionTest, TheDamageStepRecordsOnlyTheHpTheDefenderHad)
{
    Damage(-30, 20);
    // Only 20 HP were there to lose, so 20 counts as dealt, the figure that healing from damage is
    // based on. The other records keep the full 30.
    EXPECT_EQ(c_->hitRecords[0].damageDealt, -20);
    EXPECT_EQ(c_->damageTaken[1], -30);
    EXPECT_EQ(c_->hitRecords[1].physicalDamage, -30);
    EXPECT_EQ(c_->moveStates[1].lastHitDamage, -30);
    EXPECT_EQ(c_->lastAttacker[1], 0);
    EXPECT_EQ(c_->hpChange, -30);
    EXPECT_EQ(Loaded(), 2u);
    EXPECT_EQ(c_->returnStep, 28);
    EXPECT_EQ(c_->battlers[1].timesHit, 1);
    EXPECT_NE(c_->battleFlags & (1u << 13), 0u);
}

// The shield absorbs what it can, and the rest is lost instead of passing to HP: 10 of 25 here.
TEST_F(MoveExecutionTest, AShieldTakesTheHitAndBreaks)
{
    c_->battlers[1].volatileStatus = 1u << 24;
    c_->battlers[1].shieldHp = 10;
    Damage(-25, 100);
    EXPECT_EQ(c_->hpChangeApplied, -10) << "variable 54";
    EXPECT_EQ(c_->battlers[1].shieldHp, 0u);
    EXPECT_EQ(c_->battlers[1].volatileStatus & (1u << 24), 0u);
    EXPECT_EQ(c_->battlers[1].hp, 100) << "HP untouched";
    EXPECT_EQ(c_->damageTaken[1], 0);
    EXPECT_EQ(c_->hitRecords[0].damageDealt, -10);
    EXPECT_NE(c_->hitRecords[1].outcomeFlags & (1u << 3), 0u);
    EXPECT_EQ(Loaded(), 90u);

    // The broken shield cleared its bit, so it has to be raised again. This time 30 - 25 leaves 5,
    // and the whole 25 is reported.
    c_->battlers[1].volatileStatus = 1u << 24;
    c_->battlers[1].shieldHp = 30;
    Damage(-25, 100);
    EXPECT_EQ(c_->battlers[1].shieldHp, 5u) << "a shield that holds";
    EXPECT_EQ(c_->hpChangeApplied, -25);
}

// The loss is cut to one less than the current HP: 99 of 100, 19 of 20. The item works only from
// full HP, so in the last case the 500 goes through. Bit 8 names the item as the reason and bit 7
// the battler's own effect.
TEST_F(MoveExecutionTest, TheDefenderHoldsOnAt1Hp)
{
    struct Case {
        const char *name;
        u32 hold;
        u16 moveStateFlags;
        s32 hp;
        s32 damage;
        u32 bit;
    };
    const Case cases[] = {
        { "hold effect 103 at full HP", 103, 0, 100, -99, 1u << 8 },
        { "its own effect this turn", 0, 1u << 9, 20, -19, 1u << 7 },
        { "hold effect 103 below full HP", 103, 0, 20, -500, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c_->moveResultFlags = 0;
        // Cleared so that one case's hit does not add to the next.
        c_->hitRecords[1] = {};
        Hold(1, k.hold);
        c_->moveStates[1].flags = k.moveStateFlags;
        Damage(-500, k.hp);
        EXPECT_EQ(c_->hpChange, k.damage);
        EXPECT_EQ(c_->moveResultFlags & ((1u << 7) | (1u << 8)), k.bit);
    }
}

TEST_F(MoveExecutionTest, AMultiHitMoveFaintingItsTargetOnHitTwoReportsTwoHits)
{
    c_->hitsTotal = 3;
    c_->hitsLeft = 3;
    // The saved value is copied to skipChecks for every further hit.
    c_->savedSkipChecks = 0x20;
    Step(31, BattleController_NextHit);
    EXPECT_EQ(c_->hitsLeft, 2);
    EXPECT_EQ(c_->multiHitActive, 1);
    EXPECT_EQ(c_->skipChecks, 0x20u);
    EXPECT_EQ(c_->scriptArchive, static_cast<s32>(BATTLE_SCRIPT_MOVE_ARCHIVE)) << "the move's script again";
    // Later hits resume at 23, behind the attacker's checks at 22.
    EXPECT_EQ(c_->returnStep, 23);

    c_->faintingBattler = 1;
    Step(31, BattleController_NextHit);
    // hitsLeft still includes the hit just made, so the number is 3 - 2 + 1 = 2. With 1 left it
    // becomes 3.
    EXPECT_EQ(c_->msgNumber, 2);
    EXPECT_EQ(Loaded(), 17u);
    EXPECT_EQ(c_->returnStep, 33);

    c_->faintingBattler = static_cast<s32>(BATTLE_NO_BATTLER);
    c_->hitsLeft = 1;
    Step(31, BattleController_NextHit);
    EXPECT_EQ(c_->msgNumber, 3) << "the last hit";
}

// The first two rows also have the miss bit set, which proves that their rule is looked at before
// the miss. A miss on a later hit is not announced, since earlier hits did land.
TEST_F(MoveExecutionTest, TheOutcomeStepTakesTheFirstRuleThatApplies)
{
    struct Case {
        const char *name;
        u32 flags;
        s32 multiHit;
        s32 step;
        u32 subScript;
        s32 returnStep;
    };
    const Case cases[] = {
        { "the outcome ran", (1u << 31) | 1u, 0, 34, 0, 0 },
        { "no PP", (1u << 9) | 1u, 0, 21, 42, 38 },
        { "a later hit missed", 1u, 1, 28, 0, 0 },
        { "a miss", 1u, 0, 21, 7, 33 },
        { "shielded", 1u << 15, 0, 21, 7, 33 },
        { "a hit", 1u << 1, 0, 26, 0, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c_->moveResultFlags = k.flags;
        c_->multiHitActive = k.multiHit;
        // Reset so that a script from the previous row cannot pass for a new one.
        c_->scriptMember = 0;
        c_->returnStep = 0;
        Step(25, BattleController_ResolveOutcome);
        EXPECT_EQ(c_->controllerStep, k.step);
        EXPECT_EQ(Loaded(), k.subScript);
        EXPECT_EQ(c_->returnStep, k.returnStep);
    }
    EXPECT_EQ(c_->moveResultFlags, 1u << 1);
}

// The mode fixes the order of the three scripts, and 21 appears only with result bit 1 set. An
// unknown mode runs none and goes straight on to step 30.
TEST_F(MoveExecutionTest, TheHitOutcomeChecksRunInTheModesOrder)
{
    struct Case {
        s32 mode;
        u32 flags;
        std::vector<u32> scripts;
    };
    const Case cases[] = {
        { 0, 1u << 1, { 16, 21, 293 } },
        { 1, 1u << 1, { 16, 293, 21 } },
        { 0, 0, { 16, 293 } },
        { 5, 0, {} },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.mode);
        c_->hitCheckMode = k.mode;
        c_->hitCheckState = 0;
        c_->moveResultFlags = k.flags;
        std::vector<u32> scripts;
        // The limit keeps a check that never finishes from hanging the test.
        for (u32 call = 0; call < 10; call++) {
            Step(28, BattleController_CheckHitOutcome);
            // The call that reaches step 30 loads nothing, so it must not be recorded.
            if (c_->controllerStep == 30) {
                break;
            }
            scripts.push_back(Loaded());
        }
        EXPECT_EQ(c_->controllerStep, 30);
        EXPECT_EQ(scripts, k.scripts);
        EXPECT_EQ(c_->hitCheckState, 0);
    }
}

TEST_F(MoveExecutionTest, AnItemScriptFoundLastAfterTheHitIsReplacedBeforeItRuns)
{
    Hold(1, 9);
    c_->battlers[1].status = 1u << 5;
    // Jumps directly to the last of the checks made after a hit.
    c_->afterHitState = 6;
    Step(30, BattleController_AfterHit);
    EXPECT_EQ(Loaded(), 203u) << "loaded for battler 1";
    EXPECT_EQ(c_->msgBattler, 1);
    EXPECT_EQ(c_->controllerStep, 31) << "but the step goes on without running it";
    EXPECT_EQ(c_->afterHitState, 0);
    // With a hit still to come, the next step loads the move's script over the item's.
    c_->hitsTotal = 2;
    c_->hitsLeft = 2;
    BattleController_NextHit(&system_, c_);
    EXPECT_EQ(c_->scriptArchive, static_cast<s32>(BATTLE_SCRIPT_MOVE_ARCHIVE)) << "replaced by the next script";
}

TEST_F(MoveExecutionTest, AfterTheHitTheHeldItemsOfBothSidesAreChecked)
{
    Hold(0, 1, 10);
    // 40 HP is below half, which the attacker's item requires.
    c_->battlers[0].hp = 40;
    c_->afterHitState = 1;
    Step(30, BattleController_AfterHit);
    EXPECT_EQ(Loaded(), 198u) << "the entry checks' item scan finds it first";
    EXPECT_EQ(c_->msgBattler, 0);
    EXPECT_EQ(c_->afterHitState, 3);

    // Cleared so that the 10 seen below comes from this second call.
    c_->hpChange = 0;
    Step(30, BattleController_AfterHit);
    EXPECT_EQ(Loaded(), 198u) << "the attacker's item at half HP";
    EXPECT_EQ(c_->returnStep, 30);
    EXPECT_EQ(c_->hpChange, 10);
    EXPECT_EQ(c_->afterHitState, 4);
}

TEST_F(MoveExecutionTest, ASpreadMoveStrikesTheSecondFoeWithoutItsOwnChecks)
{
    Double();
    SetMove(kMove, { .power = 40, .range = 4 });
    // Targets are taken in speed order: battler 3 comes before battler 1, and battler 2 fights on
    // the attacker's own side.
    const u8 order[] = { 3, 0, 1, 2 };
    std::memcpy(c_->speedOrder, order, sizeof order);
    c_->defender = static_cast<s32>(BattleRules_ChooseTarget(&system_, c_, 0, kMove, 0, 0));
    EXPECT_EQ(c_->defender, 3);
    c_->moveResultFlags = 1u << 1;
    Step(34, BattleController_NextTarget);
    EXPECT_EQ(c_->defender, 1);
    EXPECT_EQ(c_->controllerStep, 22);
    // 13 is 1 + 4 + 8, one bit for each check left out. The step goes back to 22, so without these
    // bits the second target would cost PP again.
    EXPECT_EQ(c_->skipChecks, 13u) << "no PP, can-act or obedience check";
    EXPECT_EQ(c_->moveResultFlags, 0u);
    EXPECT_EQ(c_->lastMoveHitBy[3], 0u) << "memory of the first target kept without bit 2";
    Step(34, BattleController_NextTarget);
    EXPECT_EQ(c_->controllerStep, 34) << "none left: the step stays";
    Step(34, BattleController_NextTarget);
    EXPECT_EQ(c_->controllerStep, 35);
}

TEST_F(MoveExecutionTest, TheAttackerChecksLeadToTheMovesScript)
{
    std::vector<s32> steps;
    c_->controllerStep = 22;
    // Plays the part of the main loop: whenever a script would return to step 22, the step is set
    // back as if that script had finished.
    for (u32 call = 0; call < 10 && c_->controllerStep == 22; call++) {
        BattleController_CheckAttacker(&system_, c_);
        steps.push_back(c_->returnStep);
        if (c_->controllerStep == BATTLE_STEP_RUN_SCRIPT && c_->returnStep == 22) {
            c_->controllerStep = 22;
        }
    }
    EXPECT_EQ(steps.front(), 22) << "sub-script 278 first";
    EXPECT_EQ(c_->controllerStep, BATTLE_STEP_RUN_SCRIPT);
    EXPECT_EQ(c_->returnStep, 23);
    EXPECT_EQ(c_->scriptArchive, static_cast<s32>(BATTLE_SCRIPT_MOVE_ARCHIVE));
    EXPECT_EQ(c_->battlers[0].pp[0], 9);
    EXPECT_EQ(c_->battlers[0].movesUsed[0], kMove);
    EXPECT_EQ(BattleContext_GetBattlerValue(c_, 0, 78, nullptr), 1u);
    EXPECT_NE(c_->battleFlags2 & (1u << 6), 0u);
    // Adding a move a second time changes nothing, so the count stays at 1.
    BattleContext_AddMoveUsed(c_, 0, kMove);
    BattleContext_AddMoveUsed(c_, 0, 387);
    EXPECT_EQ(BattleContext_GetBattlerValue(c_, 0, 78, nullptr), 1u) << "once, and never 387";
}

TEST_F(MoveExecutionTest, TheMoveMemoryKeepsTheItemLockAndTheLastMoves)
{
    Hold(0, 55);
    // Bit 6 is left behind by the attacker's checks once the move's script has been reached.
    c_->battleFlags2 = (1u << 2) | (1u << 6);
    Step(38, BattleController_RecordMove);
    EXPECT_EQ(c_->battlers[0].itemLockedMove, kMove);
    EXPECT_EQ(c_->lastMoveUsed[0], kMove);
    EXPECT_EQ(c_->lastMoveStarted[0], kMove);
    EXPECT_EQ(c_->lastMoveHitBy[1], kMove);
    EXPECT_EQ(c_->lastAttackerOf[1], 0u);
    EXPECT_EQ(c_->lastDamagingMoveHitBy[1], kMove);
    EXPECT_EQ(c_->controllerStep, 39);

    // The last locked move, 40, stays in place because 165 neither sets nor clears it.
    c_->startedMove = 165;
    Step(38, BattleController_RecordMove);
    EXPECT_EQ(c_->battlers[0].itemLockedMove, kMove) << "move 165 does not lock";
    Hold(0, 0);
    Step(38, BattleController_RecordMove);
    EXPECT_EQ(c_->battlers[0].itemLockedMove, 0u) << "another item clears the lock";
}

TEST_F(MoveExecutionTest, ValuesOutsideTheirRangesTakeASafePath)
{
    // The empty value is no valid index, so the step must go on to 28 before touching the
    // defender's record.
    c_->defender = static_cast<s32>(BATTLE_NO_BATTLER);
    c_->damage = -30;
    Step(27, BattleController_ApplyDamage);
    EXPECT_EQ(c_->controllerStep, 28) << "no defender: no hit";

    c_->defender = 1;
    Hold(0, 88, 0);
    c_->battleFlags = 1u << 13;
    c_->hitRecords[0].damageDealt = -12;
    c_->battlers[0].hp = 50;
    Step(36, BattleController_AfterMoveItems);
    EXPECT_EQ(Loaded(), 213u);
    EXPECT_GT(c_->hpChange, 0) << "a power of 0 divides by nothing and still heals";

    c_->startedMove = 77;
    // Clears the mark that PP was taken; otherwise the call would stop there and say nothing about
    // the missing slot.
    c_->moveStates[0].flags = 0;
    c_->moveResultFlags = 0;
    BattleRules_TakePp(&system_, c_);
    EXPECT_EQ(c_->moveResultFlags, 0u) << "a move in no slot has no PP to take";
    EXPECT_EQ(c_->battlers[0].pp[0], 10);
}

} // namespace
