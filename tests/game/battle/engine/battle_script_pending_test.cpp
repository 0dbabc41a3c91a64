/*
 * Checks the bookkeeping that makes a script wait for its display commands. Adding a command
 * writes its number into a free slot of a row chosen by two indexes, and acknowledging it sets one
 * matching slot back to 0. While a slot is still taken, the done query answers 0 and the frame
 * counter keeps its value; once the rows are empty it answers 1 and the counter stands at 0. The
 * script's wait command relies on the same state, so the last test runs it frame by frame.
 */
#include "game/battle/engine/battle_script.h"

#include "script_fixture.h"
#include "support/assert_counter.h"

namespace {

using test::BattleScriptBuilder;

class BattleScriptPendingTest : public test::ScriptFixture { };

TEST_F(BattleScriptPendingTest, TwoSlotsAndOneAcknowledgement)
{
    test::AssertCounter asserts;
    BattleContext_AddPendingCommand(c_, 0, 1, 21);
    // The same number twice takes two slots, so it needs two acknowledgements.
    BattleContext_AddPendingCommand(c_, 0, 1, 21);
    EXPECT_EQ(c_->pendingCommands[0][1][0], 21);
    EXPECT_EQ(c_->pendingCommands[0][1][1], 21);
    BattleContext_RemovePendingCommand(c_, 0, 1, 21);
    EXPECT_EQ(c_->pendingCommands[0][1][0], 0) << "the first slot is freed";
    EXPECT_EQ(c_->pendingCommands[0][1][1], 21);
    EXPECT_EQ(BattleContext_ArePendingCommandsDone(c_), 0u);
    BattleContext_RemovePendingCommand(c_, 0, 1, 21);
    EXPECT_EQ(BattleContext_ArePendingCommandsDone(c_), 1u);
    EXPECT_EQ(asserts.count(), 0);

    // Both copies are gone by now, so a third acknowledgement matches nothing and asserts.
    BattleContext_RemovePendingCommand(c_, 0, 1, 21);
    BattleContext_RemovePendingCommand(c_, 0, 1, 0);
    BattleContext_AddPendingCommand(c_, 4, 0, 1);
    EXPECT_EQ(asserts.count(), 3) << "not pending, command 0, player 4";
    // Numbers start at 1, because 0 marks a free slot.
    for (u32 i = 0; i < BATTLE_PENDING_SLOTS; i++) {
        BattleContext_AddPendingCommand(c_, 3, 3, i + 1);
    }
    BattleContext_AddPendingCommand(c_, 3, 3, 99);
    EXPECT_EQ(asserts.count(), 4) << "a full row takes nothing";
    // Adding and removing do not count frames.
    EXPECT_EQ(c_->pendingWaitFrames, 0);
}

TEST_F(BattleScriptPendingTest, TheLinkFlagIsRaisedFromThe1801stFrame)
{
    // The alarm count is read without a context and may hold earlier alarms, so the test compares
    // differences.
    const u32 before = BattleContext_GetWaitAlarmCount();
    BattleContext_AddPendingCommand(c_, 0, 0, 3);
    for (u32 n = 0; n < 1'800; n++) {
        BattleContext_CountWaitFrame(c_);
    }
    EXPECT_EQ(BattleContext_GetWaitAlarmCount(), before);
    BattleContext_CountWaitFrame(c_);
    BattleContext_CountWaitFrame(c_);
    EXPECT_EQ(BattleContext_GetWaitAlarmCount(), before + 2) << "and on every further frame";
    // Asking while a command is pending must not restart the count.
    EXPECT_EQ(BattleContext_ArePendingCommandsDone(c_), 0u);
    EXPECT_EQ(c_->pendingWaitFrames, 1'802) << "kept while commands are pending";
    BattleContext_RemovePendingCommand(c_, 0, 0, 3);
    EXPECT_EQ(BattleContext_ArePendingCommandsDone(c_), 1u);
    EXPECT_EQ(c_->pendingWaitFrames, 0);
}

TEST_F(BattleScriptPendingTest, TheDisplayWaitHoldsTheScriptUntilAllAreAcknowledged)
{
    BattleContext_AddPendingCommand(c_, 0, 1, 21);
    BattleScriptBuilder script;
    script.Op(test::kBtlWaitDisplay).UpdateVar(7, 23, 1).Return();
    Sub(0, script);
    WriteSubs();
    BattleScript_Load(c_, 1, 0);
    for (u32 n = 0; n < 3; n++) {
        EXPECT_EQ(BattleScript_Exec(&system_, c_), 0u);
        // The position stays on the wait, so the next run meets it again and counts one more
        // frame.
        EXPECT_EQ(c_->scriptPos, 0);
    }
    EXPECT_EQ(c_->pendingWaitFrames, 3);
    BattleContext_RemovePendingCommand(c_, 0, 1, 21);
    EXPECT_EQ(BattleScript_Exec(&system_, c_), 0u) << "the wait ends this frame's run";
    EXPECT_EQ(c_->scriptPos, 1);
    // The variable is written in the run after the one that passed the wait.
    EXPECT_EQ(BattleScript_Exec(&system_, c_), 1u);
    EXPECT_EQ(Var(23), 1u);
}

} // namespace
