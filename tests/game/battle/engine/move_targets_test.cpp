/*
 * Checks how a move gets its target and which of a battler's move slots may be used, against
 * battle state set by hand. Move records written into the context's table supply range, type and
 * power, which the routines weigh against the speed order, side counters, chosen actions and
 * battler records. Some calls also write to the context: choosing a spread target moves
 * spreadTargetIndex, redirection changes the defender, and a usability check can clear an item
 * lock. Statement order inside a test therefore matters, as later expectations build on what
 * earlier calls left.
 */
#include "game/battle/engine/move_targets.h"

#include "move_fixture.h"

namespace {

constexpr u32 kMove = 40;
constexpr u32 kOther = 41;

class MoveTargetsTest : public test::MoveFixture {
protected:
    // The last argument, a range, counts when the move is 0. It stays 0 here, so the range comes
    // from the move's record.
    u32 Target(u32 attacker, u32 move, u32 afresh = 0)
    {
        return BattleRules_ChooseTarget(&system_, c_, attacker, move, afresh, 0);
    }
    void SpeedOrder(u8 a, u8 b, u8 c, u8 d)
    {
        const u8 order[] = { a, b, c, d };
        std::memcpy(c_->speedOrder, order, sizeof order);
    }
    // Bit 20 switches the redirection on and the battler number starts at bit 21: battler 3 gives
    // 0x100000 | 0x600000 = 0x700000. The bits are ORed in, so a second call for the same side
    // would mix both battler numbers.
    void Redirect(u32 side, u32 battler)
    {
        c_->sideCounters[side] |= (1ull << 20) | (static_cast<u64>(battler) << 21);
    }
};

TEST_F(MoveTargetsTest, SpreadRangesWalkTheSpeedOrderFromTheStart)
{
    Double();
    SpeedOrder(3, 1, 0, 2);
    SetMove(kMove, { .range = 4 });
    SetMove(kOther, { .range = 8 });
    // A leftover index of 3 must not matter. The walk restarts at position 0, finds foe 3 there
    // and leaves the index at 1.
    c_->spreadTargetIndex = 3;
    EXPECT_EQ(Target(0, kMove), 3u) << "every foe: the fastest";
    EXPECT_EQ(c_->spreadTargetIndex, 1u) << "one past it";
    c_->battlers[3].hp = 0;
    EXPECT_EQ(Target(0, kMove), 1u);
    EXPECT_EQ(c_->spreadTargetIndex, 2u);
    c_->battlers[1].hp = 0;
    EXPECT_EQ(Target(0, kMove), BATTLE_NO_BATTLER) << "no living foe";
    EXPECT_EQ(c_->spreadTargetIndex, 4u) << "the battler count";

    // The attacker at position 0 is skipped and its partner at position 1 is taken, which leaves
    // the index at 2. Battlers 1 and 3 are still fainted, but the walk stops before reaching them.
    SpeedOrder(0, 2, 1, 3);
    EXPECT_EQ(Target(0, kOther), 2u) << "every other battler: not the attacker";
    EXPECT_EQ(c_->spreadTargetIndex, 2u);
}

TEST_F(MoveTargetsTest, ARedirectingBattlerDrawsSingleTargetMovesOnly)
{
    Double();
    SetMove(kMove, { .range = 0 });
    SetMove(kOther, { .range = 4 });
    c_->actions[0].target = 1;
    Redirect(1, 3);
    EXPECT_EQ(Target(0, kMove), 3u) << "the chosen foe gives way";
    // The 1 comes from the fixture's speed order 0, 1, 2, 3, in which battler 1 is the first
    // living foe.
    EXPECT_EQ(Target(0, kOther), 1u) << "a spread move is not drawn";
    // The side counter still names battler 3, so it is the HP that switches the redirection off.
    c_->battlers[3].hp = 0;
    EXPECT_EQ(Target(0, kMove), 1u) << "a fainted redirector draws nothing";
}

TEST_F(MoveTargetsTest, RangesPickTheirTargets)
{
    struct Case {
        const char *name;
        u32 range;
        bool isDouble;
        u32 afresh;
        u32 target;
    };
    const Case cases[] = {
        { "the user", 0x10, false, 0, 0 },
        { "the partner", 0x100, true, 0, 2 },
        { "the partner outside a double battle is the user", 0x100, false, 0, 0 },
        { "a chosen target in a single battle", 0, false, 0, 1 },
        { "the chosen partner-or-self target", 0x200, true, 0, 2 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        k.isDouble ? Double() : Single();
        // Only the 0x200 row chooses battler 2. The user and partner rows choose battler 1, so
        // their answers 0 and 2 cannot come from the chosen target.
        c_->actions[0].target = k.range == 0x200 ? 2 : 1;
        SetMove(kMove, { .range = k.range });
        EXPECT_EQ(Target(0, kMove, k.afresh), k.target);
    }
    Single();
    c_->battlers[1].hp = 0;
    // A single battle has one foe, so the outcome is the same whatever the random draw gives.
    SetMove(kMove, { .range = 2 });
    EXPECT_EQ(Target(0, kMove), BATTLE_NO_BATTLER) << "a random foe that has fainted";
    EXPECT_EQ(BattleRules_ChooseTarget(&system_, c_, 0, 0, 0, 0x10), 0u) << "no move: the range given";
}

TEST_F(MoveTargetsTest, Ability31DrawsAType13MoveAimedAtThePartner)
{
    Double();
    SetMove(kMove, { .power = 40, .type = 13, .range = 0 });
    c_->battlers[1].ability = 31;
    // Battler 2 is the attacker's partner; the ability works from the other side and pulls the
    // move to battler 1. The redirection leaves 0x2 in that battler's hit record, which the later
    // call turns into a script and clears.
    c_->defender = 2;
    BattleRules_RedirectTarget(&system_, c_, 0, kMove);
    EXPECT_EQ(c_->defender, 1);
    EXPECT_EQ(c_->hitRecords[1].flags & 0x6, 0x2u);
    EXPECT_EQ(BattleRules_ShowRedirection(&system_, c_), 1u);
    EXPECT_EQ(Loaded(), 180u);
    EXPECT_EQ(c_->hitRecords[1].flags & 0x6, 0u) << "shown once";

    c_->battlers[1].ability = 0;
    c_->battlers[0].ability = 31;
    c_->defender = 1;
    BattleRules_RedirectTarget(&system_, c_, 0, kMove);
    EXPECT_EQ(c_->defender, 1) << "not the attacker's own move";
    EXPECT_EQ(c_->hitRecords[0].flags, 0u);
}

TEST_F(MoveTargetsTest, RefusalsComeInTheirOrderWithNoPpLast)
{
    SetMove(kMove, { .power = 0 });
    SetMove(kOther, { .power = 40 });
    Double();
    BattlerRecord &r = c_->battlers[0];
    r.moves[0] = kMove;
    // The PP stay at 0 through all the steps below, so message 823 is hidden each time by a check
    // that comes earlier.
    r.pp[0] = 0;
    r.moves[1] = kOther;
    r.pp[1] = 5;
    BattleMessage message {};
    EXPECT_EQ(BattleRules_CheckMoveUsable(&system_, c_, 0, 0, &message), 0u);
    EXPECT_EQ(message.id, 823) << "only the PP fails";
    EXPECT_EQ(message.kind, 0);
    EXPECT_EQ(BattleRules_CheckMoveUsable(&system_, c_, 0, 1, &message), 1u);

    // Each failing check added in turn pushes its message in front.
    struct Step {
        const char *name;
        std::function<void()> fail;
        u16 id;
        u8 kind;
    };
    // The steps run from the weakest check to the strongest, and their effects pile up. After the
    // last one slot 0 is also tormented, taunted and sealed, yet 609 is reported because the
    // disabled check answers first.
    const Step steps[] = {
        { "item lock", [&] { Hold(0, 55); r.itemLockedMove = kOther; }, 911, 24 },
        { "banned for the battler", [&] { const u8 on = 1; BattleContext_SetBattlerValue(c_, 0, 80, &on);
              c_->aiArea.moveTable[kMove] = c_->aiArea.moveTable[kOther]; r.moves[0] = 105; SetMove(105, {}); }, 1057, 34 },
        { "banned by the field", [&] { c_->fieldConditions |= 0x1000; r.moves[0] = 26; SetMove(26, {});
              // Bit 12 makes the field counter read 1, which refuses move 26. Value 80 is off
              // again from here on, so the later steps stack on the field ban, the item lock and
              // the empty PP.
              const u8 off = 0; BattleContext_SetBattlerValue(c_, 0, 80, &off); }, 1001, 10 },
        { "sealed", [&] { c_->battlers[1].battlerEffectFlags |= 1u << 13; c_->battlers[1].moves[3] = 26; }, 616, 10 },
        { "taunted", [&] { const u8 on = 2; BattleContext_SetBattlerValue(c_, 0, 64, &on); }, 613, 10 },
        { "tormented", [&] { c_->lastMoveStarted[0] = 26; r.volatileStatus |= 1u << 31; }, 612, 2 },
        { "disabled", [&] { r.disabledMove = 26; }, 609, 10 },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.fail();
        EXPECT_EQ(BattleRules_CheckMoveUsable(&system_, c_, 0, 0, &message), 0u);
        EXPECT_EQ(message.id, step.id);
        EXPECT_EQ(message.kind, step.kind);
    }
    EXPECT_EQ(message.args[1], 26) << "the slot's move";
    // 0xD is binary 1101, one bit for each unusable slot: slot 0 fails the checks above and slots
    // 2 and 3 were given no move. Slot 1 has PP, power 40 and the very move the item locks to.
    EXPECT_EQ(BattleRules_GetUnusableMoves(&system_, c_, 0, 0, MOVE_CHECK_ALL), 0xDu) << "slot 1 alone is usable";
}

TEST_F(MoveTargetsTest, TheItemLockHoldsUntilItsMoveIsGone)
{
    BattlerRecord &r = c_->battlers[0];
    r.moves[0] = kMove;
    r.moves[1] = kOther;
    r.pp[0] = r.pp[1] = 5;
    Hold(0, 55);
    r.itemLockedMove = kOther;
    BattleMessage message {};
    EXPECT_EQ(BattleRules_CheckMoveUsable(&system_, c_, 0, 0, &message), 0u);
    EXPECT_EQ(message.id, 911);
    // The message names the move the battler is locked to, not the one in the refused slot.
    EXPECT_EQ(message.args[1], static_cast<s32>(kOther));
    EXPECT_EQ(BattleRules_CheckMoveUsable(&system_, c_, 0, 1, &message), 1u);
    // With the locked move in no slot, the check itself resets itemLockedMove to 0 and lets slot 0
    // through. Asking whether a slot is usable can thus change the battler record.
    r.moves[1] = 0;
    EXPECT_EQ(BattleRules_CheckMoveUsable(&system_, c_, 0, 0, &message), 1u) << "gone: the lock clears";
    EXPECT_EQ(r.itemLockedMove, 0u);
}

TEST_F(MoveTargetsTest, AForcedMoveRefusesTheOtherSlotsWithTheFirstMessage)
{
    BattlerRecord &r = c_->battlers[0];
    r.moves[0] = kMove;
    r.moves[1] = kOther;
    r.pp[0] = r.pp[1] = 5;
    // Both slots have PP, so the forced move is the only reason for refusing slot 0. The message
    // is the same 609 as for a disabled move.
    r.forcedMove = kOther;
    BattleMessage message {};
    EXPECT_EQ(BattleRules_CheckMoveUsable(&system_, c_, 0, 0, &message), 0u);
    EXPECT_EQ(message.id, 609);
    EXPECT_EQ(BattleRules_CheckMoveUsable(&system_, c_, 0, 1, &message), 1u);
}

TEST_F(MoveTargetsTest, SmallQueriesAnswerFromTheSlotsAndTables)
{
    BattlerRecord &r = c_->battlers[0];
    r.moves[0] = 10;
    r.moves[1] = 20;
    // Slot 2 stays empty on purpose: the count stops there and gives 2, although slot 3 holds a
    // move. A search that finds nothing gives 4, one past the last slot.
    r.moves[3] = 30;
    EXPECT_EQ(Battler_FindMoveSlot(&r, 20), 1u);
    EXPECT_EQ(Battler_FindMoveSlot(&r, 99), 4u);
    EXPECT_EQ(BattleRules_CountMoves(&system_, c_, 0), 2u) << "leading slots only";
    c_->actions[0] = { 13, 1, 2, 1 };
    EXPECT_EQ(Battler_GetChosenMove(c_, 0), 20u);
    // Only the kind changes, from 13 to 2, and the answer drops from move 20 to 0.
    c_->actions[0].kind = 2;
    EXPECT_EQ(Battler_GetChosenMove(c_, 0), 0u) << "not a fight";
    SetMove(kMove, { .effect = 151 });
    EXPECT_TRUE(BattleRules_IsStagedEffect(c_, kMove));
    EXPECT_TRUE(BattleRules_IsSkippedByMovePick(118));
    EXPECT_FALSE(BattleRules_IsSkippedByMovePick(1));
    // A 7 in the second type is enough for the check.
    r.type2 = 7;
    EXPECT_TRUE(BattleRules_IsMove174WithType7(c_, 174, 0));
    EXPECT_EQ(BattleRules_ChooseTarget(&system_, c_, 9, kMove, 0, 0), BATTLE_NO_BATTLER) << "no such battler";
}

} // namespace
