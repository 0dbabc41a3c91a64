// The link's stand-in peer: the players it plays, their sync points (a
// point stays reached while the others move on), the ids it lets through
// and the player profiles it keeps.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_session.h"
#include "game/link/comm_timing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Filled by the callbacks below and emptied before each test, so a test sees its own traffic
// alone.
std::vector<u32> sSent;
std::vector<u32> sHandled;

void Note(void *, u32 command, const void *, u32) { sSent.push_back(command); }

void Handle(u32 netId, u32, const void *, void *) { sHandled.push_back(netId); }

const CommCmdEntry kTable[] = { { Handle, nullptr } };
// The table's entry 0 answers this id, so Handle runs for it.
constexpr u32 kCommand = COMM_FIRST_TABLE_ID;

class CommPeerTest : public testing::Test {
protected:
    void SetUp() override
    {
        CommSession_End();
        sSent.clear();
        sHandled.clear();
    }
    void TearDown() override
    {
        // A null peer detaches the current one, which also drops the profiles it kept, as the last
        // test shows.
        Comm_AttachPeer(nullptr, 0);
        CommCmd_SetTable(nullptr, 0, nullptr);
    }

    static void Attach(u32 own, u32 players)
    {
        const CommPeer peer { Note, nullptr };
        Comm_AttachPeer(&peer, own, players);
    }

    // Sends the point low byte first, as player netId would: 50 travels as 0x32 0x00.
    static void Report(u32 netId, u16 point)
    {
        const u8 bytes[2] = { static_cast<u8>(point), static_cast<u8>(point >> 8) };
        Comm_ReceiveCommand(netId, COMM_CMD_SYNC, bytes, 2);
    }
};

TEST_F(CommPeerTest, APointIsReachedWhenEveryPlayerReportedItAndStaysWhileTheyMoveOn)
{
    Attach(1, 4);
    EXPECT_EQ(Comm_GetConnectedCount(), 4u);
    // Starting a point announces it with a single sync command.
    CommTiming_StartSync(50);
    EXPECT_EQ(sSent, (std::vector<u32> { COMM_CMD_SYNC }));
    // This side is player 1, so the point needs reports from 0, 2 and 3. After this pair only 3 is
    // missing.
    Report(0, 50);
    Report(2, 50);
    EXPECT_EQ(CommTiming_IsSyncReached(50), 0u) << "player 3 has not come";
    Report(1, 50);
    EXPECT_EQ(CommTiming_IsSyncReached(50), 0u) << "the own id is not a peer's";
    Report(3, 50);
    EXPECT_EQ(CommTiming_IsSyncReached(50), 1u);
    // The others see it too and go on before this side looks again.
    Report(0, 51);
    Report(2, 51);
    Report(3, 51);
    // All three now report 51, yet 50 still reads as reached. Otherwise a side that looks a little
    // late would wait for ever.
    EXPECT_EQ(CommTiming_IsSyncReached(50), 1u);
    EXPECT_EQ(CommTiming_IsSyncReached(51), 0u) << "not started here";
    CommTiming_StartSync(51);
    EXPECT_EQ(CommTiming_IsSyncReached(51), 1u) << "they were there first";
    // One point is current at a time: starting 51 ends the answer for 50.
    EXPECT_EQ(CommTiming_IsSyncReached(50), 0u);
}

TEST_F(CommPeerTest, APeerReportingBeforeThisSideStartsCountsOnceItDoes)
{
    Attach(0, 2);
    // The report is kept although nothing is started here, so the other side need not send it
    // again.
    Report(1, 7);
    EXPECT_EQ(CommTiming_IsSyncReached(7), 0u);
    CommTiming_StartSync(7);
    EXPECT_EQ(CommTiming_IsSyncReached(7), 1u);
    // A new peer starts over.
    Attach(0, 2);
    EXPECT_EQ(CommTiming_IsSyncReached(7), 0u);
}

// Commands come from the ids below the players' count; a count the peer
// cannot play reads as two players.
TEST_F(CommPeerTest, CommandsComeOnlyFromThePlayersIds)
{
    // Counts 2 to 4 are taken as given; 5 and 1 both fall back to 2.
    struct Case {
        u32 players;
        u32 connected;
        std::vector<u32> handled; // of ids 0-4 sending
    };
    const Case cases[] = {
        { 2, 2, { 0, 1 } },
        { 3, 3, { 0, 1, 2 } },
        { 4, 4, { 0, 1, 2, 3 } },
        { 5, 2, { 0, 1 } },
        { 1, 2, { 0, 1 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.players);
        Attach(0, c.players);
        CommCmd_SetTable(kTable, 1, nullptr);
        sHandled.clear();
        EXPECT_EQ(Comm_GetConnectedCount(), c.connected);
        // Five ids are one more than the largest count, so each case has at least one to refuse.
        // Id 0 is this side's own and is still handled, unlike in sync reports and profiles.
        for (u32 id = 0; id < 5; id++) {
            Comm_ReceiveCommand(id, kCommand, "x", 1);
        }
        EXPECT_EQ(sHandled, c.handled);
    }
}

TEST_F(CommPeerTest, APeerPlayersProfileIsKeptWhenItHasTheInfosSize)
{
    Attach(0, 4);
    CommSessionInfo info {};
    info.trainer.gameVersion = 0;
    info.trainer.id = 0x1234;
    // Each refused attempt changes one thing from the good one: a byte too few, the own id, then
    // an id beyond the four players. Checking for null before the good send shows that none of
    // them stored anything.
    Comm_ReceiveCommand(2, COMM_CMD_PLAYER_INFO, &info, sizeof info - 1);
    EXPECT_EQ(CommInfo_GetPlayerProfile(2), nullptr) << "short";
    Comm_ReceiveCommand(0, COMM_CMD_PLAYER_INFO, &info, sizeof info);
    EXPECT_EQ(CommInfo_GetPlayerProfile(0), nullptr) << "the own id";
    Comm_ReceiveCommand(5, COMM_CMD_PLAYER_INFO, &info, sizeof info);
    EXPECT_EQ(CommInfo_GetPlayerProfile(5), nullptr) << "no such player";
    Comm_ReceiveCommand(2, COMM_CMD_PLAYER_INFO, &info, sizeof info);
    ASSERT_NE(CommInfo_GetPlayerProfile(2), nullptr);
    EXPECT_EQ(CommInfo_GetPlayerProfile(2)->id, 0x1234u);
    EXPECT_EQ(CommInfo_GetPlayerProfile(2)->gameVersion, 0u);
    Comm_AttachPeer(nullptr, 0);
    EXPECT_EQ(CommInfo_GetPlayerProfile(2), nullptr) << "gone with the peer";
}

} // namespace
