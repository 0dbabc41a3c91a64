// The link session the transport feeds: who is connected, the dispatcher's
// checks on what peers send, sync points, and the orderly end.
#include "game/link/comm.h"
#include "game/link/comm_field.h"
#include "game/link/comm_info.h"
#include "game/link/comm_session.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"

#include <gtest/gtest.h>

namespace {

class CommSessionTest : public testing::Test {
protected:
    // The session is global, so one left running by an earlier test is ended before each test and
    // again after it.
    void SetUp() override { CommSession_End(); }
    void TearDown() override { CommSession_End(); }

    static u32 Sync(u32 peer, u16 point)
    {
        // A sync point travels low byte first: 0x1234 goes out as 0x34, 0x12.
        const u8 bytes[2] = { static_cast<u8>(point), static_cast<u8>(point >> 8) };
        return CommSession_Receive(peer, COMM_CMD_SYNC, bytes, 2);
    }
};

TEST_F(CommSessionTest, WithoutASessionTheLinkIsDownAndNothingIsSent)
{
    EXPECT_TRUE(Comm_IsLinkDown());
    EXPECT_EQ(Comm_GetConnectedCount(), 0u);
    EXPECT_EQ(Comm_GetCurrentNetId(), 0u);
    EXPECT_EQ(Comm_SendCommand(COMM_CMD_ENTRY_STATE, "x", 1), 0u);
    EXPECT_EQ(CommState_Exists(), 0u);
    // Without a link nobody holds a sync point back.
    EXPECT_EQ(CommTiming_IsSyncReached(0), 1u);
    EXPECT_EQ(Sync(1, 3), 0u);
    EXPECT_EQ(CommSession_GetRefusedCount(), 0u) << "nothing to count against";
    // Ids run from 0, so COMM_MAX_PLAYERS is the first one that is not valid.
    CommSession_Start(COMM_MAX_PLAYERS);
    EXPECT_FALSE(CommSession_IsRunning()) << "an own id past the last is refused";
}

TEST_F(CommSessionTest, PeersGarbageIsDroppedBeforeAnyHandler)
{
    CommSession_Start(0);
    CommSession_Join(1);
    CommSession_Join(0); // the own id cannot join twice
    // The own player counts as connected, so one peer makes two.
    EXPECT_EQ(Comm_GetConnectedCount(), 2u);
    CommSessionInfo info {};
    info.country = 12;
    const u8 bytes[80] = { 9, 9, 9 };
    EXPECT_EQ(CommSession_Receive(1, COMM_CMD_PLAYER_INFO, &info, sizeof info - 1), 0u) << "short";
    EXPECT_EQ(CommSession_Receive(2, COMM_CMD_PLAYER_INFO, &info, sizeof info), 0u) << "not connected";
    EXPECT_EQ(CommSession_Receive(0, COMM_CMD_PLAYER_INFO, &info, sizeof info), 0u) << "own id";
    EXPECT_EQ(CommSession_Receive(99, COMM_CMD_SYNC, bytes, 2), 0u) << "no such id";
    EXPECT_EQ(CommSession_Receive(1, 250, bytes, 1), 0u) << "unknown command";
    EXPECT_EQ(CommSession_Receive(1, COMM_CMD_SYNC, nullptr, 2), 0u) << "no data";
    EXPECT_EQ(CommSession_Receive(1, COMM_CMD_ENTRY_STATE, bytes, 80), 0u) << "long";
    // Each of the seven calls above breaks a different rule, and each is counted once.
    EXPECT_EQ(CommSession_GetRefusedCount(), 7u);
    EXPECT_EQ(CommInfo_GetPlayerProfile(1), nullptr);

    EXPECT_EQ(CommSession_Receive(1, COMM_CMD_ENTRY_STATE, bytes, 1), 1u);
    // The refused message of 80 bytes began with the same 9, but this value comes from the
    // accepted one of 1 byte.
    EXPECT_EQ(CommSession_GetEntryState(1), 9u);
    EXPECT_EQ(CommSession_Receive(1, COMM_CMD_PLAYER_INFO, &info, sizeof info), 1u);
    ASSERT_NE(CommSession_GetPlayerInfo(1), nullptr);
    EXPECT_EQ(CommSession_GetPlayerInfo(1)->country, 12u);

    // A player who leaves takes what it sent along.
    CommSession_Leave(1);
    EXPECT_EQ(CommInfo_GetPlayerProfile(1), nullptr);
    // Joining again under the same id must not bring back the info of the player who left.
    CommSession_Join(1);
    EXPECT_EQ(CommInfo_GetPlayerProfile(1), nullptr);
}

TEST_F(CommSessionTest, ASyncPointIsReachedWhenEveryConnectedPlayerReportsIt)
{
    CommSession_Start(1);
    CommSession_Join(0);
    CommSession_Join(3);
    CommTiming_StartSync(0x1234);
    EXPECT_EQ(CommTiming_IsSyncReached(0x1234), 0u);
    EXPECT_EQ(Sync(0, 0x1234), 1u);
    // Player 3 reports the point just before, which is not good enough: the numbers have to match
    // exactly.
    EXPECT_EQ(Sync(3, 0x1233), 1u);
    EXPECT_EQ(CommTiming_IsSyncReached(0x1234), 0u);
    // The answer is worked out from those connected now, so a player who leaves stops holding up
    // the rest.
    CommSession_Leave(3);
    EXPECT_EQ(CommTiming_IsSyncReached(0x1234), 1u) << "the players still connected";
    // 0x11234 cut to 16 bits is 0x1234, so two points that differ above bit 15 count as the same
    // one.
    EXPECT_EQ(CommTiming_IsSyncReached(0x11234), 1u) << "points travel as 16 bits";
}

TEST_F(CommSessionTest, TheOrderlyEndTakesTheLinkDownAtItsNextFrame)
{
    CommSession_Start(0);
    CommSession_Join(1);
    WirelessIcon_Show();
    CommState_SetErrorCheck(1, 1);
    EXPECT_TRUE(CommState_IsConnected());
    // The end comes in two steps. State, icon and error check go off at once, while both players
    // stay counted until the next Comm_Update takes the session down.
    CommState_End();
    EXPECT_FALSE(CommState_IsConnected());
    EXPECT_FALSE(WirelessIcon_IsShown());
    EXPECT_EQ(CommState_IsErrorCheckOn(), 0u);
    EXPECT_EQ(Comm_GetConnectedCount(), 2u);
    Comm_Update();
    EXPECT_EQ(Comm_GetConnectedCount(), 0u);
    EXPECT_EQ(CommWireless_IsActive(), 0u);
}

TEST_F(CommSessionTest, TheSentLogKeepsTheNewest)
{
    CommSession_Start(0);
    // Three more than the log holds, so entries 0, 1 and 2 are pushed out; index 0 is then the
    // oldest one left, with byte 3.
    for (u32 n = 0; n < COMM_SENT_LOG_SIZE + 3; ++n) {
        const u8 byte = static_cast<u8>(n);
        EXPECT_EQ(Comm_SendCommand(COMM_CMD_ENTRY_STATE, &byte, 1), 1u);
    }
    ASSERT_EQ(CommSession_GetSentCount(), COMM_SENT_LOG_SIZE);
    EXPECT_EQ(CommSession_GetSent(0).firstByte, 3u);
    EXPECT_EQ(CommSession_GetSent(COMM_SENT_LOG_SIZE - 1).firstByte, COMM_SENT_LOG_SIZE + 2);
    // An index past the end gives an entry with command 0.
    EXPECT_EQ(CommSession_GetSent(COMM_SENT_LOG_SIZE).command, 0u);
}

} // namespace
