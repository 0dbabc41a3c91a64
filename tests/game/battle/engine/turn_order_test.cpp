/*
 * Checks who acts first: the comparison of two battlers, the effective speed behind it, the orders
 * sorted from it, and the recording of the turn's choices. The tests write battler records, held
 * items, actions and field bits straight into the context c_, call one rule and read back its
 * result or the context fields it filled. Act-first items come from a stored random word per
 * battler, while speed ties draw from system_.randomState, so both can be fixed beforehand. State
 * carries over between the steps of a test, which is why many of them undo a setting before the
 * next check.
 */
#include "game/battle/engine/turn_order.h"

#include "game/battle/battle_system.h"
#include "game/data/records/battle_recording.h"
#include "battler_rules_fixture.h"

#include <vector>

namespace {

using test::BattlerRulesFixture;

class TurnOrderTest : public BattlerRulesFixture {
protected:
    u32 Compare(u32 a = 0, u32 b = 1, bool ignore = false)
    {
        return BattleRules_CompareTurnOrder(&system_, c_, a, b, ignore);
    }
    // The comparison leaves each speed it works out in effectiveSpeed, so comparing a battler with
    // itself is enough to get one. Priorities are ignored so that the chosen action plays no part.
    u32 SpeedOf(u32 battler)
    {
        Compare(battler, battler, true);
        return c_->effectiveSpeed[battler];
    }
    // Copies only as many entries as there are battlers: two in a single battle, four after
    // Double().
    std::vector<u8> Order(const u8 *order) { return std::vector<u8>(order, order + system_.battlerCount); }
};

TEST_F(TurnOrderTest, EqualSpeedsAreExchangedExactlyWhenTheDrawHasBit0)
{
    u32 exchanged = 0;
    for (u32 seed = 0; seed < 400; seed++) {
        system_.randomState = seed * 7919;
        // The expected draw has to be worked out from the seed before Compare uses it up.
        const u32 expected = (NextDraw() & 1) != 0 ? TURN_ORDER_SECOND_BY_DRAW : TURN_ORDER_FIRST;
        const u32 result = Compare();
        ASSERT_EQ(result, expected) << seed;
        exchanged += result != TURN_ORDER_FIRST ? 1 : 0;
    }
    // Even odds give about 200 of 400. The seeds are fixed, so the count is the same on every run
    // and the wide bounds cannot fail by chance.
    EXPECT_GT(exchanged, 150u);
    EXPECT_LT(exchanged, 250u) << "about half of the draws";
}

TEST_F(TurnOrderTest, PriorityIsASignedByteThatDecidesBeforeSpeed)
{
    struct Row {
        s8 priorityA;
        s8 priorityB;
        u16 speedA;
        u16 speedB;
        u32 expected;
    };
    // The rows with -1 pin down the sign: read as an unsigned byte it would be 255 and beat 0,
    // turning both results round.
    const Row rows[] = {
        { 1, 0, 10, 90, TURN_ORDER_FIRST },
        { 0, 1, 90, 10, TURN_ORDER_SECOND },
        { -1, 0, 90, 10, TURN_ORDER_SECOND },
        { 0, -1, 10, 90, TURN_ORDER_FIRST },
        { 0, 0, 90, 10, TURN_ORDER_FIRST },
        { 0, 0, 10, 90, TURN_ORDER_SECOND },
    };
    for (const Row &row : rows) {
        Priority(10, row.priorityA);
        Priority(11, row.priorityB);
        Fight(0, 10);
        Fight(1, 11);
        c_->battlers[0].speed = row.speedA;
        c_->battlers[1].speed = row.speedB;
        EXPECT_EQ(Compare(), row.expected) << int(row.priorityA) << " " << int(row.priorityB) << " " << row.speedA;
    }
    Priority(10, 1);
    c_->battlers[0].speed = 10;
    c_->battlers[1].speed = 90;
    EXPECT_EQ(Compare(0, 1, true), TURN_ORDER_SECOND) << "ignored priorities leave speed to decide";
    // Move 10 still has priority 1, which would put battler 0 first. With kind 2 that priority is
    // not used, so 10 against 90 speed decides.
    c_->actions[0].kind = 2;
    EXPECT_EQ(Compare(), TURN_ORDER_SECOND) << "an action other than a fight takes move 0's priority";
}

TEST_F(TurnOrderTest, FieldBits16To18ReverseSpeedButNotPriorityOrActFirstItems)
{
    Priority(10, 0);
    Priority(11, 1);
    Fight(0, 10);
    Fight(1, 10);
    c_->battlers[0].speed = 10;
    c_->battlers[1].speed = 90;
    for (const u32 bit : { 16u, 17u, 18u }) {
        c_->fieldConditions = 1u << bit;
        EXPECT_EQ(Compare(), TURN_ORDER_FIRST) << "the slower first under bit " << bit;
    }
    c_->fieldConditions = 0;
    EXPECT_EQ(Compare(), TURN_ORDER_SECOND);
    c_->fieldConditions = 1u << 17;
    // Bit 17 alone would put the slower battler 0 first, so a result of SECOND can only come from
    // move 11's priority of 1.
    Fight(1, 11);
    EXPECT_EQ(Compare(), TURN_ORDER_SECOND) << "priority still decides first";
    Fight(1, 10);
    // Power 100 gives 100 / 100 = 1, and every word is a multiple of 1, so the item fires whatever
    // battlerRandom holds.
    Hold(1, 200, 52, 100);
    c_->battlerRandom[1] = 7;
    EXPECT_EQ(Compare(), TURN_ORDER_SECOND) << "an act-first item still decides before speed";
}

TEST_F(TurnOrderTest, HoldEffect52OfPower20ActsFirstOnAMultipleOf5AndMarksValue86)
{
    Fight(0, 10);
    Fight(1, 10);
    c_->battlers[0].speed = 10;
    c_->battlers[1].speed = 90;
    // The divisor is 100 / power, here 100 / 20 = 5. The item fires when the battler's word leaves
    // no remainder: 35 does, 36 leaves 1.
    Hold(0, 200, 52, 20);
    const u32 zero = 0;
    for (const u16 word : { 0, 5, 35, 65530 }) {
        c_->battlerRandom[0] = word;
        // Cleared on each pass, or the mark left by the word before would satisfy the check.
        BattleContext_SetBattlerValue(c_, 0, 86, &zero);
        EXPECT_EQ(Compare(), TURN_ORDER_FIRST) << word;
        EXPECT_EQ(Value(0, 86), 1u) << word;
    }
    for (const u16 word : { 1, 4, 36 }) {
        c_->battlerRandom[0] = word;
        EXPECT_EQ(Compare(), TURN_ORDER_SECOND) << word;
    }
    BattleContext_SetBattlerValue(c_, 0, 86, &zero);
    c_->battlerRandom[0] = 5;
    EXPECT_EQ(Compare(0, 1, true), TURN_ORDER_FIRST);
    EXPECT_EQ(Value(0, 86), 0u) << "not marked while priorities are ignored";
}

TEST_F(TurnOrderTest, ActFirstPowersThatWouldDivideByZeroNeverFire)
{
    c_->battlers[0].speed = 10;
    c_->battlers[1].speed = 90;
    // A word of 0 is a multiple of any divisor but 0, so an item that stays quiet here has been
    // stopped by the divisor check. Power 0 cannot divide 100 at all, and 100 / 101 and 100 / 255
    // both round down to 0.
    c_->battlerRandom[0] = 0;
    for (const u32 power : { 0u, 101u, 255u }) {
        Hold(0, 200, 52, power);
        EXPECT_EQ(Compare(), TURN_ORDER_SECOND) << "hold effect 52, power " << power;
    }
    c_->battlers[0].hp = 1;
    // Hold effect 45 compares HP with the maximum divided by the power, so a power of 0 would
    // divide by zero here too.
    Hold(0, 201, 45, 1);
    EXPECT_EQ(Compare(), TURN_ORDER_FIRST) << "power 1: any HP up to the maximum";
    c_->battlers[0].ability = 82;
    EXPECT_EQ(Compare(), TURN_ORDER_SECOND) << "power 1 halved to 0 does not fire";
    // Ability 82 is still set and halves 8 to 4, giving a limit of 100 / 4 = 25 HP: 25 fires and
    // 26 does not. Unhalved, the limit would be 12.
    Hold(0, 201, 45, 8);
    c_->battlers[0].hp = 25;
    EXPECT_EQ(Compare(), TURN_ORDER_FIRST) << "halved to 4: a quarter of the maximum HP";
    EXPECT_EQ(Value(0, 85), 1u);
    c_->battlers[0].hp = 26;
    EXPECT_EQ(Compare(), TURN_ORDER_SECOND);
}

TEST_F(TurnOrderTest, HoldEffect107AndAbility100MakeTheirHolderActLast)
{
    c_->battlers[0].speed = 90;
    c_->battlers[1].speed = 10;
    Hold(0, 200, 107);
    EXPECT_EQ(Compare(), TURN_ORDER_SECOND);
    Hold(1, 200, 107);
    EXPECT_EQ(Compare(), TURN_ORDER_SECOND) << "both: the slower first";
    // The items have to go first, or hold effect 107 would hide what ability 100 does.
    c_->battlers[0].heldItem = 0;
    c_->battlers[1].heldItem = 0;
    c_->battlers[0].ability = 100;
    EXPECT_EQ(Compare(), TURN_ORDER_SECOND);
    c_->battlers[0].ability = 0;
    c_->battlers[1].ability = 100;
    EXPECT_EQ(Compare(), TURN_ORDER_FIRST);
}

TEST_F(TurnOrderTest, EffectiveSpeedFollowsTheStagesAbilitiesItemsAndSides)
{
    struct Row {
        const char *what;
        s8 stage;
        u8 ability;
        u32 holdEffect;
        u32 status;
        u32 field;
        u32 side;
        u32 expected;
    };
    // Stage 6 is neutral. Below it the speed is scaled by 2 / (8 - stage), so stage 3 gives 100 *
    // 2 / 5 = 40; above it by (stage - 4) / 2, so stage 12 gives 400. Ability 86 doubles the
    // distance from 6: stage 8 counts as 10 and gives 300, and stage 1 would be -4 and stops at 0.
    // With ability 95 paralysis raises speed to 150 instead of cutting it to a quarter.
    const Row rows[] = {
        { "stage 6", 6, 0, 0, 0, 0, 0, 100 },
        { "stage 0", 0, 0, 0, 0, 0, 0, 25 },
        { "stage 12", 12, 0, 0, 0, 0, 0, 400 },
        { "stage 3", 3, 0, 0, 0, 0, 0, 40 },
        { "stage out of range reads as 12", 40, 0, 0, 0, 0, 0, 400 },
        { "ability 86 doubles the stage's distance", 8, 86, 0, 0, 0, 0, 300 },
        { "ability 86 clamps to 0", 1, 86, 0, 0, 0, 0, 25 },
        { "ability 33 in rain", 6, 33, 0, 0, 0x1, 0, 200 },
        { "ability 33 without rain", 6, 33, 0, 0, 0x10, 0, 100 },
        { "ability 34 in sun", 6, 34, 0, 0, 0x20, 0, 200 },
        { "a halving item", 6, 0, 117, 0, 0, 0, 50 },
        { "hold effect 115", 6, 0, 115, 0, 0, 0, 150 },
        { "ability 95 with a status", 6, 95, 0, 0x8, 0, 0, 150 },
        { "ability 95 with paralysis", 6, 95, 0, 0x40, 0, 0, 150 },
        { "paralysis", 6, 0, 0, 0x40, 0, 0, 25 },
        { "side bit 8", 6, 0, 0, 0, 0, 1u << 8, 200 },
        { "side bit 9", 6, 0, 0, 0, 0, 1u << 9, 200 },
    };
    // The same battler serves every row, so each field a row can change is written again, and the
    // item is taken away before a new one is given.
    for (const Row &row : rows) {
        BattlerRecord &r = c_->battlers[0];
        r.speed = 100;
        r.statStages[3] = row.stage;
        r.ability = row.ability;
        r.status = row.status;
        r.heldItem = 0;
        if (row.holdEffect != 0) {
            Hold(0, 200, row.holdEffect);
        }
        c_->fieldConditions = row.field;
        c_->sideConditions[0] = row.side;
        EXPECT_EQ(SpeedOf(0), row.expected) << row.what;
    }
}

TEST_F(TurnOrderTest, SpeedRulesThatDependOnOtherState)
{
    BattlerRecord &r = c_->battlers[0];
    r.speed = 100;
    r.ability = 33;
    c_->fieldConditions = 0x2;
    c_->battlers[1].ability = 13;
    EXPECT_EQ(SpeedOf(0), 100u) << "a living battler with ability 13 stops the weather";
    c_->battlers[1].hp = 0;
    EXPECT_EQ(SpeedOf(0), 200u) << "a fainted one does not";
    // Battler 1 is put back and the weather cleared, so that neither affects the speeds that
    // follow.
    c_->battlers[1].hp = 100;
    c_->battlers[1].ability = 0;
    c_->fieldConditions = 0;

    r.ability = 103;
    Hold(0, 200, 50);
    EXPECT_EQ(SpeedOf(0), 50u) << "the halving reads the raw item, even when items are suppressed";
    Hold(0, 200, 115);
    EXPECT_EQ(SpeedOf(0), 100u) << "hold effect 115 is read as the rules see it";
    r.ability = 0;
    Hold(0, 200, 102);
    EXPECT_EQ(SpeedOf(0), 100u);
    r.species = 132;
    EXPECT_EQ(SpeedOf(0), 200u) << "hold effect 102 on species 132";
    r.heldItem = 0;

    r.ability = 112;
    // Turns are counted from entryTurn2: 7 - 3 = 4 still halves the speed, 8 - 3 = 5 no longer
    // does.
    r.entryTurn2 = 3;
    c_->turnCount = 7;
    EXPECT_EQ(SpeedOf(0), 50u) << "ability 112 within 4 turns of entry";
    c_->turnCount = 8;
    EXPECT_EQ(SpeedOf(0), 100u);

    r.ability = 84;
    const u32 one = 1;
    BattleContext_SetBattlerValue(c_, 0, 82, &one);
    EXPECT_EQ(SpeedOf(0), 200u) << "ability 84 after its item is gone";
    // The item has hold effect 0, so merely holding something is what ends the doubling; value 82
    // is still set.
    Hold(0, 200, 0);
    EXPECT_EQ(SpeedOf(0), 100u) << "not while it holds one";
}

TEST_F(TurnOrderTest, ABattlerWithoutHpSortsAfterEveryLivingOne)
{
    Double();
    // Battler 0 would lead by speed but has no HP and goes last; the others follow at 30, 20 and
    // 10.
    const u16 speeds[] = { 200, 10, 30, 20 };
    for (u32 b = 0; b < 4; b++) {
        c_->battlers[b].speed = speeds[b];
        Fight(b, 10);
    }
    c_->battlers[0].hp = 0;
    BattleContext_ComputeSpeedOrder(&system_, c_);
    EXPECT_EQ(Order(c_->speedOrder), (std::vector<u8> { 2, 3, 1, 0 }));
    BattleController_OrderActions(&system_, c_);
    EXPECT_EQ(Order(c_->actionOrder), (std::vector<u8> { 2, 3, 1, 0 }));
    EXPECT_EQ(c_->controllerStep, 7);
}

TEST_F(TurnOrderTest, ActionOrderPutsEscapesThenBagAndPartyActionsFirst)
{
    struct Row {
        const char *what;
        u32 battleType;
        s32 kinds[4];
        std::vector<u8> expected;
    };
    // Kinds are 1 fight, 2 bag, 3 party and 4 escape, and speeds rise with the index: 10, 20, 30,
    // 40. Sorting exchanges only battlers of the same kind. In the foe's escape row 0, 1, 2, 3
    // becomes 2, 1, 0, 3, then 3, 1, 0, 2, then 3, 1, 2, 0, with battler 1 never moving.
    const Row rows[] = {
        { "fights by speed", BATTLE_BIT_DOUBLE, { 1, 1, 1, 1 }, { 3, 2, 1, 0 } },
        { "battler 2 escapes: no sort", BATTLE_BIT_DOUBLE, { 1, 1, 4, 1 }, { 2, 0, 1, 3 } },
        { "battler 2 wins over battler 0", BATTLE_BIT_DOUBLE, { 4, 1, 4, 1 }, { 2, 0, 1, 3 } },
        { "battler 0 escapes", BATTLE_BIT_DOUBLE, { 4, 1, 1, 1 }, { 0, 1, 2, 3 } },
        { "a foe's escape outside link battles keeps its place", BATTLE_BIT_DOUBLE, { 1, 4, 1, 1 }, { 3, 1, 2, 0 } },
        { "link: the lowest escaper", BATTLE_BIT_DOUBLE | BATTLE_BIT_LINK, { 1, 4, 1, 4 }, { 1, 0, 2, 3 } },
        { "bag and party before fights, never exchanged", BATTLE_BIT_DOUBLE, { 1, 2, 1, 3 }, { 1, 3, 2, 0 } },
        { "two bag actions by speed", BATTLE_BIT_DOUBLE, { 2, 1, 2, 1 }, { 2, 0, 3, 1 } },
        { "catching zone: index order", BATTLE_BIT_DOUBLE | BATTLE_BIT_CATCHING_ZONE, { 1, 2, 1, 1 }, { 0, 1, 2, 3 } },
        { "park: index order", BATTLE_BIT_DOUBLE | BATTLE_BIT_PARK, { 1, 1, 1, 1 }, { 0, 1, 2, 3 } },
    };
    for (const Row &row : rows) {
        Double();
        system_.battleType = row.battleType;
        for (u32 b = 0; b < 4; b++) {
            Fight(b, 10);
            c_->actions[b].kind = row.kinds[b];
            c_->battlers[b].speed = static_cast<u16>(10 + 10 * b);
        }
        BattleController_OrderActions(&system_, c_);
        EXPECT_EQ(Order(c_->actionOrder), row.expected) << row.what;
    }
}

TEST_F(TurnOrderTest, ABagActionStaysBeforeAFasterFightWhenSortedAgain)
{
    c_->actions[0].kind = 1;
    c_->actions[1].kind = 2;
    c_->battlers[0].speed = 200;
    c_->battlers[1].speed = 1;
    // The sort works on the order already in place, so the starting order is written by hand.
    c_->actionOrder[0] = 1;
    c_->actionOrder[1] = 0;
    BattleRules_SortTurnOrder(&system_, c_);
    EXPECT_EQ(Order(c_->actionOrder), (std::vector<u8> { 1, 0 }));
    c_->actions[1].kind = 1;
    BattleRules_SortTurnOrder(&system_, c_);
    EXPECT_EQ(Order(c_->actionOrder), (std::vector<u8> { 0, 1 })) << "the same kind is sorted";
}

TEST_F(TurnOrderTest, TheTurnsChoicesGoIntoTheBattleRecording)
{
    Double();
    // The recording is kept outside system_ and c_, so it is emptied separately.
    BattleRecording_ClearInputs();
    // Fields are handler step, target, choice and kind. Battler 0 records kind 1, choice 3 and
    // target 2 + 1 = 3. Battler 1's choice 0x20011 keeps only its low 16 bits, low byte first:
    // 0x11, then 0. Battler 2's choice 4 is stored as 5.
    c_->actions[0] = { 13, 2, 3, 1 };
    c_->inputRecordFlags[0] = 7;
    c_->actions[1] = { 14, 0, 0x20011, 2 };
    c_->inputRecordFlags[1] = 1;
    c_->actions[2] = { 15, 0, 4, 3 };
    c_->inputRecordFlags[2] = 1;
    c_->actions[3] = { 16, 0, 0, 4 };
    c_->inputRecordFlags[3] = 1;
    BattleController_RecordInputs(&system_, c_);
    auto stream = [&](u32 b) {
        std::vector<u8> bytes;
        for (u32 n = 0; n < system_.inputPos[b]; n++) {
            bytes.push_back(BattleRecording_GetInput(b, n));
        }
        return bytes;
    };
    EXPECT_EQ(stream(0), (std::vector<u8> { 1, 3, 3 })) << "fight, slot choice, target + 1";
    EXPECT_EQ(stream(1), (std::vector<u8> { 2, 0x11, 0 }));
    EXPECT_EQ(stream(2), (std::vector<u8> { 3, 5 }));
    EXPECT_EQ(stream(3), (std::vector<u8> { 4, 1 }));

    c_->inputRecordFlags[0] = 0;
    c_->actions[1].handlerStep = static_cast<s32>(BATTLE_ACTION_NONE);
    // Battler 3 is unchanged, so this call appends its two bytes again and its stream grows to
    // four. The playback call below must leave it at four.
    BattleController_RecordInputs(&system_, c_);
    EXPECT_EQ(stream(0).size(), 3u) << "a forced fight records nothing";
    EXPECT_EQ(stream(1).size(), 3u) << "no action, nothing";

    system_.recordFlags |= BATTLE_RECORD_PLAYBACK;
    BattleController_RecordInputs(&system_, c_);
    EXPECT_EQ(stream(3).size(), 4u) << "nothing during playback";
}

} // namespace
