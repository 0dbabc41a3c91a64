/*
 * Checks the end-of-turn steps of the battle controller, which work through the field, then the
 * battlers, then the delayed effects. A step call either starts one sub-script, which shows as
 * controllerStep 21 with the step's own number in returnStep, or moves on to the next step. Call
 * makes one such call and RunUntilDone repeats it, so a list of sub-script numbers stands for one
 * whole turn of that step. The sub-scripts are not run, so a test that needs their effect writes
 * it into the context by hand.
 */
#include "game/battle/engine/end_of_turn.h"

#include "effects_fixture.h"
#include "game/data/storage/party.h"

#include <vector>

namespace {

using Step = void (*)(BattleSystem *, BattleContext *);

class EndOfTurnTest : public test::EffectsFixture {
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        std::map<u32, test::Bytes> subs;
        // Every number from 0 to 299 gets a script that returns at once, so whichever one a step
        // starts can be loaded; the highest expected below is 288.
        for (u32 n = 0; n < 300; n++) {
            subs[n] = test::BattleScriptBuilder().Return().Build();
        }
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, subs);
        // Each side keeps a living creature, so a battler at 0 HP is one
        // waiting for its replacement, not the end of the battle.
        for (u32 b = 0; b < 2; b++) {
            parties_[b] = Party_New(HEAP_ID_APPLICATION);
            CreatureRecord creature = test::MakeBattler({ .species = 1, .hp = 20 });
            Party_AddCreature(parties_[b], &creature);
            system_.parties[b] = parties_[b];
        }
    }
    void TearDown() override
    {
        for (Party *party : parties_) {
            Heap_Free(party);
        }
        EffectsFixture::TearDown();
    }
    Party *parties_[2] {};
    // One call of the step: the sub-script it started (its return step the
    // step's own), or 0 when it moved on.
    u32 Call(Step step, s32 number)
    {
        // Set again before each call, because the last one left 21 or the following step's number
        // here. What the step has already done this turn must therefore be remembered elsewhere in
        // the context.
        c_->controllerStep = number;
        step(&system_, c_);
        if (c_->controllerStep != 21) {
            return 0;
        }
        EXPECT_EQ(c_->returnStep, number);
        return static_cast<u32>(c_->scriptMember);
    }
    // Calls until the step moves on; the sub-scripts in order.
    std::vector<u32> RunUntilDone(Step step, s32 number, s32 next)
    {
        std::vector<u32> subs;
        // The limit turns a step that keeps starting scripts into a failure instead of an endless
        // loop. No turn in these tests comes near 40 scripts.
        for (u32 n = 0; n < 40; n++) {
            const u32 sub = Call(step, number);
            if (sub == 0) {
                EXPECT_EQ(c_->controllerStep, next);
                return subs;
            }
            subs.push_back(sub);
        }
        ADD_FAILURE() << "the step never moved on";
        return subs;
    }
    std::vector<u32> Field() { return RunUntilDone(BattleController_FieldEffects, 9, 10); }
    std::vector<u32> Battlers() { return RunUntilDone(BattleController_BattlerEffects, 10, 11); }
    std::vector<u32> Delayed() { return RunUntilDone(BattleController_DelayedEffects, 11, 12); }
};

using Subs = std::vector<u32>;

TEST_F(EndOfTurnTest, ThePlayersSideConditionEndsFirstThenTheFoes)
{
    // Condition bit 0 has its count from bit 2 of sideCounters, so 1ull << 2 is a count of 1 and
    // this turn ends it on both sides.
    for (u32 side = 0; side < 2; side++) {
        c_->sideConditions[side] = 1u << 0;
        c_->sideCounters[side] = 1ull << 2;
    }
    EXPECT_EQ(Call(BattleController_FieldEffects, 9), 50u);
    EXPECT_EQ(c_->msgBattler, 0);
    EXPECT_EQ(c_->msgMove, 115);
    EXPECT_EQ(c_->sideConditions[0], 0u);
    EXPECT_EQ(c_->sideConditions[1], 1u) << "side 1 waits for the next call";
    EXPECT_EQ(Call(BattleController_FieldEffects, 9), 50u);
    EXPECT_EQ(c_->msgBattler, 1);
    EXPECT_EQ(c_->sideConditions[1], 0u);
    EXPECT_EQ(Field(), Subs {});
}

TEST_F(EndOfTurnTest, SideCountersCountWithinTheirFieldsAndEndAtZero)
{
    struct Case {
        u32 condition;
        u64 counters;
        u32 sub;
        s32 msgMove;
    };
    // The first three rows put a 1 at the low bit of the condition's own count: bit 7, 12 or 17.
    // The last two leave sideCounters at 0 and still end, so those conditions do not depend on it.
    const Case cases[] = {
        { 1u << 1, 1ull << 7, 50, 113 },
        { 1u << 6, 1ull << 12, 50, 54 },
        { 1u << 3, 1ull << 17, 110, 0 },
        { 0x100, 0, 233, 0 },
        { 0x1000, 0, 250, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.sub);
        c_->msgMove = 0;
        c_->sideConditions[1] = k.condition;
        c_->sideCounters[1] = k.counters;
        EXPECT_EQ(Field(), Subs { k.sub });
        EXPECT_EQ(c_->msgMove, k.msgMove);
        EXPECT_EQ(c_->msgBattler, 1);
    }
    c_->sideConditions[0] = 1u << 0;
    // A count of 3 with bit 5 set just above it is 12 + 32 = 44. One turn takes 4 off and leaves
    // 40: the count is 2 and bit 5 is untouched.
    c_->sideCounters[0] = (3ull << 2) | (1ull << 5);
    EXPECT_EQ(Field(), Subs {});
    EXPECT_EQ(c_->sideCounters[0], (2ull << 2) | (1ull << 5)) << "the neighbouring bits stay";
    EXPECT_EQ(c_->sideConditions[0], 1u);
}

TEST_F(EndOfTurnTest, ALastingWeatherShowsEveryTurnWithoutCounting)
{
    c_->fieldConditions = 0x2;
    c_->weatherTurns = 3;
    for (u32 turn = 0; turn < 3; turn++) {
        EXPECT_EQ(Field(), Subs { 104 });
        EXPECT_EQ(c_->message.id, 801);
        EXPECT_EQ(c_->scriptParam, 19);
    }
    EXPECT_EQ(c_->weatherTurns, 3);

    c_->fieldConditions = 0x1;
    c_->weatherTurns = 2;
    EXPECT_EQ(Field(), Subs { 104 });
    EXPECT_EQ(Field(), Subs { 234 }) << "the second turn ends it";
    EXPECT_EQ(c_->weatherTurns, 0);
}

TEST_F(EndOfTurnTest, FieldStatesRunOnceEachInOrder)
{
    // Five conditions give five scripts in one turn. Three of them share weatherTurns and take one
    // off each; the other two leave it alone.
    c_->fieldConditions = 0x4 | 0x10 | 0x40 | (1u << 15) | 0x1000;
    c_->weatherTurns = 5;
    EXPECT_EQ(Field(), (Subs { 104, 104, 104, 104, 238 }));
    EXPECT_EQ(c_->weatherTurns, 2) << "three counting weathers";
    EXPECT_EQ(c_->scriptParam, 18);
}

TEST_F(EndOfTurnTest, ADelayedHealLandsOnALivingBattler)
{
    c_->delayedHealTurns[1] = 2;
    c_->delayedHealSlot[1] = 3;
    EXPECT_EQ(Field(), Subs {});
    EXPECT_EQ(Field(), Subs { 136 });
    EXPECT_EQ(c_->message.id, 533);
    EXPECT_EQ(c_->message.args[0], 1 + (3 << 8));
    EXPECT_EQ(c_->hpChange, 50);
    c_->delayedHealTurns[0] = 1;
    Alive(0, 0);
    EXPECT_EQ(Field(), Subs {}) << "a fainted battler gets nothing";
    EXPECT_EQ(c_->delayedHealTurns[0], 0);
}

TEST_F(EndOfTurnTest, AFaintedBattlerIsVisitedButSkipsWhatNeedsHp)
{
    c_->battlers[0].status = 1u << 3;
    Alive(0, 0);
    c_->battlers[1].status = 1u << 3;
    EXPECT_EQ(Battlers(), Subs { 23 });
    EXPECT_EQ(c_->msgBattler, 1);
    EXPECT_EQ(c_->hpChange, -12) << "an eighth";
}

TEST_F(EndOfTurnTest, TheGrowingConditionCountsUpToFifteen)
{
    // Bits 8 to 11 hold the count, which goes up before the damage is worked out: 2 becomes 3, and
    // 3 times a sixteenth of 100, cut to 6, is 18.
    c_->battlers[0].status = (1u << 7) | (2u << 8);
    EXPECT_EQ(Battlers(), Subs { 23 });
    EXPECT_EQ(c_->hpChange, -18);
    EXPECT_EQ((c_->battlers[0].status >> 8) & 0xF, 3u);
    // At 15 the count stays, since one more would carry into bit 12. With 10 maximum HP, 10 / 16
    // is 0, raised to 1, and times 15 gives 15.
    c_->battlers[0].status = (1u << 7) | (15u << 8);
    Alive(0, 100, 10);
    EXPECT_EQ(Battlers(), Subs { 23 });
    EXPECT_EQ(c_->hpChange, -15) << "a sixteenth of 10 is kept at 1";
}

TEST_F(EndOfTurnTest, AbsentBattlersAreSkippedAndEntriesRunInSpeedOrder)
{
    Double();
    c_->speedOrder[0] = 3;
    c_->speedOrder[1] = 1;
    c_->speedOrder[2] = 0;
    c_->speedOrder[3] = 2;
    // Battler 1 is second in speed order and has the same status as the others, so only the mask
    // can keep it out of the expected 3, 0, 2.
    c_->absentMask = 1u << 1;
    for (u32 b = 0; b < 4; b++) {
        c_->battlers[b].status = 1u << 4;
    }
    std::vector<s32> named;
    for (u32 n = 0; n < 3; n++) {
        EXPECT_EQ(Call(BattleController_BattlerEffects, 10), 26u);
        named.push_back(c_->msgBattler);
    }
    EXPECT_EQ(named, (std::vector<s32> { 3, 0, 2 }));
    EXPECT_EQ(Battlers(), Subs {});
    EXPECT_EQ(c_->battlerEffectIndex, 0);
}

TEST_F(EndOfTurnTest, TheWakingEntryWakesOneSleeperPerScriptBeforeItsCounterMoves)
{
    Double();
    // Bits 4 to 6 are battler 0's counter, here 2. The sleepers are 1, 2 and 3, and the counter
    // must wait until those that can wake have had their script.
    c_->battlers[0].volatileStatus = 0x20;
    c_->battlers[1].status = 0x2;
    c_->battlers[3].status = 0x1;
    c_->battlers[2].status = 0x3;
    c_->battlers[2].ability = 43;
    EXPECT_EQ(Call(BattleController_BattlerEffects, 10), 19u);
    EXPECT_EQ(c_->msgBattler, 1);
    c_->battlers[1].status = 0;
    EXPECT_EQ(Call(BattleController_BattlerEffects, 10), 19u);
    EXPECT_EQ(c_->msgBattler, 3) << "ability 43 sleeps on";
    // Battler 3's script left it asleep: it is not woken again in the pass.
    EXPECT_EQ(Call(BattleController_BattlerEffects, 10), 240u);
    EXPECT_EQ(c_->msgBattler, 0);
    EXPECT_EQ(c_->battlers[0].volatileStatus, 0x10u);
    c_->battlers[3].status = 0;
    EXPECT_EQ(Battlers(), Subs {});

    c_->fieldConditions = 1u << 8;
    EXPECT_EQ(Battlers(), Subs { 241 }) << "the counter's last turn";
    EXPECT_EQ(c_->battlers[0].volatileStatus & 0x70, 0u);
    EXPECT_EQ(c_->fieldConditions, 0u);
}

TEST_F(EndOfTurnTest, BattlerCountdownsEndWithTheirScripts)
{
    struct Case {
        u32 id;
        u32 sub;
    };
    for (const Case &k : { Case { 64, 288 }, Case { 79, 242 }, Case { 80, 243 }, Case { 81, 244 } }) {
        SCOPED_TRACE(k.id);
        // These values go from 2 to 1 without a script and run it as 1 becomes 0. The value is
        // handed over by address, as a u8.
        const u8 two = 2;
        BattleContext_SetBattlerValue(c_, 1, k.id, &two);
        EXPECT_EQ(Battlers(), Subs {});
        EXPECT_EQ(Battlers(), Subs { k.sub });
        EXPECT_EQ(c_->msgBattler, 1);
        EXPECT_EQ(BattleContext_GetBattlerValue(c_, 1, k.id, nullptr), 0u);
    }
}

TEST_F(EndOfTurnTest, ADisabledMoveEndsWhenItsCountRunsOutOrTheSlotLosesIt)
{
    c_->battlers[0].moves[1] = 50;
    c_->battlers[0].disabledMove = 50;
    const u8 one = 1;
    // Unlike the countdowns above, a count of 1 passes its turn silently, and the script comes on
    // the turn that finds 0.
    BattleContext_SetBattlerValue(c_, 0, 61, &one);
    EXPECT_EQ(Battlers(), Subs {});
    EXPECT_EQ(Battlers(), Subs { 72 });
    EXPECT_EQ(c_->battlers[0].disabledMove, 0);
    // Move 51 is in no slot, so the condition ends at once although a turn is still left.
    c_->battlers[0].disabledMove = 51;
    BattleContext_SetBattlerValue(c_, 0, 61, &one);
    EXPECT_EQ(Battlers(), Subs { 72 }) << "no slot holds it";
}

TEST_F(EndOfTurnTest, ADelayedAttackCountsOnAFaintedBattlerSilentlyAndNotOnAnAbsentOne)
{
    c_->delayedAttackTurns[1] = 2;
    c_->delayedAttackMove[1] = 248;
    c_->delayedAttackUser[1] = 0;
    c_->delayedAttackDamage[1] = -30;
    // Side bit 4 goes with the pending attack and is cleared when it lands. Of the 2 turns, the
    // first counts silently and the second runs the script.
    c_->sideConditions[1] = 1u << 4;
    EXPECT_EQ(Delayed(), Subs {});
    EXPECT_EQ(Delayed(), Subs { 121 });
    EXPECT_EQ(c_->message.id, 475);
    EXPECT_EQ(c_->message.args[1], 248);
    EXPECT_EQ(c_->hpChange, -30);
    EXPECT_EQ(c_->selectedBattler, 0);
    EXPECT_EQ(c_->sideConditions[1], 0u);

    c_->delayedAttackTurns[1] = 1;
    Alive(1, 0);
    EXPECT_EQ(Delayed(), Subs {});
    EXPECT_EQ(c_->delayedAttackTurns[1], 0) << "counted to 0 without a script";

    c_->delayedAttackTurns[1] = 1;
    c_->absentMask = 1u << 1;
    EXPECT_EQ(Delayed(), Subs {});
    EXPECT_EQ(c_->delayedAttackTurns[1], 1) << "an absent battler does not count";
}

TEST_F(EndOfTurnTest, TheCountdownShowsTwoThenOneThenTakesAllHp)
{
    // Flag bit 5 switches the countdown on and value 66 holds the number. That number is shown
    // before it drops, so 2 gives three turns, 2, 1 and 0, and the HP goes on the last.
    c_->battlers[1].battlerEffectFlags = 1u << 5;
    const u8 two = 2;
    BattleContext_SetBattlerValue(c_, 1, 66, &two);
    std::vector<s32> shown;
    for (u32 turn = 0; turn < 3; turn++) {
        c_->hpChange = 0;
        EXPECT_EQ(Delayed(), Subs { 102 });
        shown.push_back(c_->msgNumber);
    }
    EXPECT_EQ(shown, (std::vector<s32> { 2, 1, 0 }));
    EXPECT_EQ(c_->hpChange, -100);
    EXPECT_NE(c_->battleFlags & (1u << 6), 0u);
    EXPECT_EQ(c_->battlers[1].battlerEffectFlags, 0u);
    EXPECT_EQ(Delayed(), Subs {});
}

TEST_F(EndOfTurnTest, TheFieldCounterAtOneRuns251Once)
{
    c_->fieldConditions = 1u << 16;
    EXPECT_EQ(Delayed(), Subs { 251 });
    EXPECT_EQ(c_->fieldConditions, 0u);
    c_->fieldConditions = 2u << 16;
    EXPECT_EQ(Delayed(), Subs {});
    EXPECT_EQ(c_->fieldConditions, 1u << 16);
}

TEST_F(EndOfTurnTest, EndedEffectFlagsAreAnnouncedOncePerBattler)
{
    // An effect has ended when its bit was in the previous flags and nothing now carries it on.
    // Bit 2 does not carry on bit 7, but bit 29 does carry on bit 18.
    c_->battlers[1].battlerEffectFlagsPrev = 1u << 7;
    c_->battlers[1].battlerEffectFlags = 1u << 2;
    c_->battlers[0].battlerEffectFlagsPrev = 1u << 18;
    c_->battlers[0].battlerEffectFlags = 1u << 29;
    c_->controllerStep = 39;
    ASSERT_TRUE(BattleController_EndEffectFlags(&system_, c_));
    EXPECT_EQ(c_->scriptMember, 287);
    EXPECT_EQ(c_->msgBattler, 1) << "battler 0's condition goes on";
    EXPECT_EQ(c_->returnStep, 39);
    EXPECT_EQ(c_->battlers[1].battlerEffectFlagsPrev, 0u);
    EXPECT_FALSE(BattleController_EndEffectFlags(&system_, c_));
    EXPECT_EQ(c_->statusEndIndex, 0);
}

} // namespace
