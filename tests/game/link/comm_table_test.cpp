// The command tables: built-in ids 0-21 below the feature's table from id
// 22, the command error for ids outside them, and the table-drop handshake.
#include "game/link/comm_command.h"
#include "game/link/comm_session.h"
#include "game/link/comm_system.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/link_seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Puts recording handlers into a small command table, dispatches ids and compares the calls logged
// in sCalls with the expected ones. Size lookup and dispatch are also checked for the command
// error, which is cleared between steps so that each check sees only its own. The last two tests
// run the table-drop handshake over a seam that plays the other consoles, with the game as parent
// and then as child. Log, table and error are global, so the fixture resets them around each test.
struct Call {
    u32 netId;
    u32 entry;
    u32 size;
    void *context;
    bool operator==(const Call &) const = default;
};
std::vector<Call> sCalls;

// A handler is told its table's context but not its command id. The template argument makes a
// distinct function per entry, so the log shows which entry was chosen.
template <u32 Entry> void Record(u32 netId, u32 size, const void *, void *context)
{
    sCalls.push_back({ netId, Entry, size, context });
}

// Entry i answers id 22 + i: a fixed size of 1, a fixed size of 40 and a variable size.
const CommCmdEntry kThree[] = {
    { Record<0>, CommCmd_SizeOne },
    { Record<1>, CommCmd_Size<40> },
    { Record<2>, CommCmd_SizeVariable },
};

// A local service of four players (29, of three, is an online one).
constexpr u32 kFourPlayers = 4;

// Reduces what the game sent to its command ids, in order. The seam's list keeps growing over a
// test, so a later call shows the earlier commands again.
std::vector<u32> Commands(const test::LinkSeam &seam)
{
    std::vector<u32> commands;
    for (const test::LinkBlock &block : seam.Received()) {
        commands.push_back(block.command);
    }
    return commands;
}

class CommTableTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The link of the handshake's cases lives on the game's heaps.
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        CommSession_End();
        sCalls.clear();
        Comm_ClearCommandError();
    }
    void TearDown() override
    {
        // The table was given the address of context_, which ends with this fixture object, so it
        // is cleared first.
        CommCmd_ClearTable();
        Comm_ClearCommandError();
    }
    // Only the address matters: it goes in as the table's context and must come back in each
    // recorded call.
    int context_ = 0;
};

TEST_F(CommTableTest, FeatureIdsStartAt22AndEndWithTheTable)
{
    CommCmd_SetTable(kThree, 3, &context_);
    struct Case {
        u32 command;
        u32 size;
        bool error;
        std::vector<Call> calls;
    };
    // For the variable entry the lookup gives 0xFFFF, while its handler gets the 5 bytes really
    // dispatched. Id 25 is the first past the table (22 + 3 entries): size 0, an error and no
    // call.
    const Case cases[] = {
        { 22, 1, false, { { 3, 0, 1, &context_ } } },
        { 23, 40, false, { { 3, 1, 40, &context_ } } },
        { 24, 0xFFFF, false, { { 3, 2, 5, &context_ } } },
        { 25, 0, true, {} },
        { 255, 0, true, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        sCalls.clear();
        Comm_ClearCommandError();
        EXPECT_EQ(CommCmd_GetSize(c.command), c.size);
        EXPECT_EQ(Comm_HasError(), c.error ? 1u : 0u);
        // Cleared again so that the next check proves the dispatch raises the error by itself.
        Comm_ClearCommandError();
        // The size comes to 5 - 4 = 1 for id 22, 5 + 35 = 40 for id 23 and 5 for the rest. The
        // string is long enough for the 40.
        CommCmd_Dispatch(3, c.command, 5 - (c.command == 22) * 4 + (c.command == 23) * 35, "abcdefghijklmnopqrstuvwxyz0123456789abcde");
        EXPECT_EQ(Comm_HasError(), c.error ? 1u : 0u);
        EXPECT_EQ(sCalls, c.calls);
    }
}

TEST_F(CommTableTest, BuiltInSizesAndAnEmptyTableRefusingFeatureIds)
{
    const std::pair<u32, u32> sizes[] = { { 0, 0 }, { 2, 0 }, { 3, 104 }, { 4, 104 }, { 6, 6 }, { 7, 6 }, { 10, 1 },
        { 12, 1 }, { 13, 0 }, { 16, 1 }, { 17, 1 }, { 18, 2 }, { 19, 2 }, { 20, 70 }, { 21, 0 } };
    CommCmd_SetTable(nullptr, 0, nullptr);
    for (const auto &[command, size] : sizes) {
        SCOPED_TRACE(command);
        EXPECT_EQ(CommCmd_GetSize(command), size);
        EXPECT_EQ(CommCmd_HasBuffer(command), 0u);
        // The payload is null even where the size is 104, and no error may come of it.
        CommCmd_Dispatch(1, command, size, nullptr);
        EXPECT_EQ(Comm_HasError(), 0u);
    }
    EXPECT_EQ(CommCmd_GetSize(22), 0u);
    EXPECT_EQ(Comm_HasError(), 1u) << "an emptied table has no ids";
    Comm_ClearCommandError();
    CommCmd_ClearTable();
    CommCmd_Dispatch(1, 22, 0, nullptr);
    EXPECT_EQ(Comm_HasError(), 1u) << "nor does a cleared one";
    EXPECT_TRUE(sCalls.empty());
    EXPECT_EQ(CommCmd_GetContext(), nullptr);
}

u8 sGathered[64];
// Logs 99 as the entry, a number no Record handler uses, so buffer requests stand apart from
// dispatched commands.
void *GiveBuffer(u32 netId, void *context, u32 size)
{
    sCalls.push_back({ netId, 99, size, context });
    return size <= sizeof sGathered ? sGathered : nullptr;
}

TEST_F(CommTableTest, AMissingHandlerSwallowsAndAMissingSizeIsZeroAndBuffersGetTheContext)
{
    // Id 22 lacks a handler, id 23 a size function and a buffer function, and only id 24 can give
    // a buffer.
    const CommCmdEntry entries[] = { { nullptr, CommCmd_Size<8> }, { Record<1>, nullptr }, { Record<2>, CommCmd_SizeVariable, GiveBuffer } };
    CommCmd_SetTable(entries, 3, &context_);
    CommCmd_Dispatch(1, 22, 8, "12345678");
    EXPECT_TRUE(sCalls.empty());
    EXPECT_EQ(CommCmd_GetSize(23), 0u);
    EXPECT_EQ(CommCmd_HasBuffer(23), 0u);
    EXPECT_EQ(CommCmd_HasBuffer(24), 1u);
    EXPECT_EQ(CommCmd_GetBuffer(24, 5, 10), sGathered);
    EXPECT_EQ(CommCmd_GetBuffer(23, 5, 10), nullptr);
    // One call in the log: the request for id 23 returned null without reaching GiveBuffer.
    EXPECT_EQ(sCalls, (std::vector<Call> { { 5, 99, 10, &context_ } }));
    EXPECT_EQ(Comm_HasError(), 0u);
}

// Three connected players (the game the parent), the game's commands
// noted by the first child: the parent drops the tables only when all of
// them are ready, and its own table is empty afterwards.
TEST_F(CommTableTest, TheParentDropsTheTablesOnceEveryConnectedPlayerIsReady)
{
    test::LinkSeam seam(0, kFourPlayers);
    seam.Start();
    seam.SetTakeServices(true);
    // The scripted consoles answer nothing, so readiness comes only from the explicit sends below.
    seam.SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
    CommCmd_SetTable(kThree, 3, &context_);
    ASSERT_EQ(seam.PeerSend(1, COMM_CMD_TABLE_READY, nullptr, 0), 1u);
    ASSERT_EQ(seam.PeerSend(2, COMM_CMD_TABLE_READY, nullptr, 0), 1u);
    ASSERT_EQ(seam.PeerSend(3, COMM_CMD_TABLE_READY, nullptr, 0), 1u);
    seam.Frames(6);
    EXPECT_EQ(Commands(seam), std::vector<u32> {}) << "the parent itself is not ready";
    EXPECT_EQ(CommCmd_IsKnown(22), 1u);
    // The parent reports its own readiness through the same command as the children, and this
    // completes the set.
    ASSERT_EQ(Comm_SendCommandEmpty(COMM_CMD_TABLE_READY), 1u);
    seam.Frames(6);
    EXPECT_EQ(Commands(seam), std::vector<u32> { COMM_CMD_TABLE_DROP }) << "broadcast to the children";
    EXPECT_EQ(CommCmd_IsKnown(22), 0u) << "the parent dropped its own table too";
    EXPECT_EQ(Comm_HasError(), 0u);
    CommCmd_Dispatch(1, 22, 1, "x");
    EXPECT_EQ(Comm_HasError(), 1u) << "the next user command finds no table";
    EXPECT_TRUE(sCalls.empty());
    // A new table works again and starts with nobody ready.
    Comm_ClearCommandError();
    CommCmd_SetTable(kThree, 3, &context_);
    ASSERT_EQ(Comm_SendCommandEmpty(COMM_CMD_TABLE_READY), 1u);
    seam.Frames(6);
    // Still the one drop from before. Had the children's old readiness survived the new table, the
    // parent's report would have completed the set and caused a second drop.
    EXPECT_EQ(Commands(seam), std::vector<u32> { COMM_CMD_TABLE_DROP });
    EXPECT_EQ(CommCmd_IsKnown(22), 1u);
}

// Only the parent counts readiness.
TEST_F(CommTableTest, AChildIgnoresReadiness)
{
    // Own id 1 makes the game a child.
    test::LinkSeam seam(1, 1);
    seam.Start();
    seam.SetTakeServices(true);
    seam.SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
    CommCmd_SetTable(kThree, 3, &context_);
    ASSERT_EQ(seam.PeerBroadcast(COMM_CMD_TABLE_READY, nullptr, 0), 1u);
    ASSERT_EQ(Comm_SendCommandEmpty(COMM_CMD_TABLE_READY), 1u);
    seam.Frames(6);
    EXPECT_EQ(Commands(seam), std::vector<u32> { COMM_CMD_TABLE_READY }) << "its own readiness, and no drop";
    EXPECT_EQ(CommCmd_IsKnown(22), 1u);
}

} // namespace
