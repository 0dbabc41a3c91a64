// Sync points, status pairs and shared blocks between the game and the
// consoles played by the test seam.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/link_seam.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

class CommTimingTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
    }

    void TearDown() override { seam_.reset(); }

    // A started link of three players; the partner takes the link
    // services' commands the game sends and answers with reply.
    void Link(u32 ownId, test::LinkSeam::Reply reply = nullptr)
    {
        seam_ = std::make_unique<test::LinkSeam>(ownId, 6);
        seam_->SetTakeServices(true);
        seam_->SetReply(reply ? std::move(reply) : [](u32, const std::vector<u8> &) {
            return std::vector<test::LinkBlock> {};
        });
        seam_->Start();
        if (ownId == 0) {
            seam_->Leave(3);
        }
        // A parent game relays, as the link services run; a child game's
        // scripted parent keeps parent mode (it answers no handshake).
        if (ownId == 0) {
            Comm_RequestRelayMode();
            for (u32 i = 0; i < 30 && Comm_IsRelayMode() == 0; i++) {
                seam_->Frame();
            }
            ASSERT_EQ(Comm_IsRelayMode(), 1u);
        }
        seam_->Frames(3);
        ASSERT_EQ(CommTiming_Exists(), 1u);
    }

    std::vector<std::vector<u8>> Sent(u32 command) const
    {
        std::vector<std::vector<u8>> sent;
        for (const test::LinkBlock &block : seam_->Received()) {
            if (block.command == command) {
                sent.push_back(block.data);
            }
        }
        return sent;
    }

    std::unique_ptr<test::LinkSeam> seam_;
};

TEST_F(CommTimingTest, WithoutALinkASyncPointIsReachedAtOnce)
{
    EXPECT_EQ(CommTiming_Exists(), 0u);
    CommTiming_StartSync(5);
    EXPECT_EQ(CommTiming_IsSyncReached(5), 1u);
    EXPECT_EQ(CommTiming_GetPlayerSyncNo(0), COMM_NO_SYNC);
    EXPECT_EQ(CommTiming_GetStatus(0, 0), -1);
    EXPECT_EQ(CommTiming_GetSharedData(0), nullptr);
    CommTiming_Update();
    CommTiming_ClearStatus();
}

TEST_F(CommTimingTest, AfterInitNoPlayerHoldsANumberAnd255ReadsReached)
{
    Link(0);
    CommTiming_Init(COMM_HEAP_ID);
    for (u32 id = 0; id < 8; id++) {
        EXPECT_EQ(CommTiming_GetPlayerSyncNo(id), COMM_NO_SYNC) << id;
    }
    EXPECT_EQ(CommTiming_IsSyncReached(255), 1u);
    EXPECT_EQ(CommTiming_IsSyncReached(0), 0u);
}

// The parent starts 7 at once, the children three frames later: 17 goes
// out once the last child's 16 came, and every player learns every number.
TEST_F(CommTimingTest, TheParentAnnouncesAPointOnceEveryConnectedPlayerHoldsIt)
{
    Link(0);
    CommTiming_StartSync(7);
    seam_->Frames(3);
    EXPECT_EQ(CommTiming_IsSyncReached(7), 0u);
    EXPECT_EQ(CommTiming_GetPlayerSyncNo(0), 7u);
    const u8 seven = 7;
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_SYNC_NO, &seven, 1), 1u);
    seam_->Frames(3);
    EXPECT_EQ(CommTiming_IsSyncReached(7), 0u) << "child 2 holds it back";
    EXPECT_TRUE(Sent(COMM_CMD_SYNC_REACHED).empty());
    ASSERT_EQ(seam_->PeerSend(2, COMM_CMD_SYNC_NO, &seven, 1), 1u);
    seam_->Frames(3);
    EXPECT_EQ(CommTiming_IsSyncReached(7), 1u);
    EXPECT_EQ(Sent(COMM_CMD_SYNC_REACHED), (std::vector<std::vector<u8>> { { 7 } }));
    const std::vector<std::vector<u8>> players = Sent(COMM_CMD_PLAYER_SYNC_NO);
    EXPECT_EQ(players, (std::vector<std::vector<u8>> { { 0, 7 }, { 1, 7 }, { 2, 7 } }));
    // Numbers are bytes: 256 is point 0.
    CommTiming_StartSync(256);
    seam_->Frames(2);
    EXPECT_EQ(CommTiming_GetPlayerSyncNo(0), 0u);
    // A player who leaves holds nobody back.
    seam_->Leave(2);
    seam_->Frame();
    const u8 zero = 0;
    seam_->PeerSend(1, COMM_CMD_SYNC_NO, &zero, 1);
    seam_->Frames(3);
    EXPECT_EQ(CommTiming_IsSyncReached(0), 1u);
}

// The last player's number arrives while the parent's server queue is full:
// the announcement goes out once there is room instead of being lost, which
// left every player waiting at the point for ever.
TEST_F(CommTimingTest, AnAnnouncementTheFullQueueRefusedGoesOutLater)
{
    Link(0);
    CommTiming_StartSync(9);
    const u8 nine = 9;
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_SYNC_NO, &nine, 1), 1u);
    seam_->Frames(3);
    const u8 filler[2] = { 200, 0 };
    u32 queued = 0;
    while (Comm_SendServerFixedSizeCommand(COMM_CMD_STATUS, filler) != 0 && queued < 10'000) {
        queued++;
    }
    ASSERT_LT(queued, 10'000u) << "the server queue takes only so much";
    // Child 2's number, taken while the queue has no room.
    CommTiming_OnSyncNo(2, 1, &nine, nullptr);
    EXPECT_EQ(CommTiming_IsSyncReached(9), 0u);
    seam_->Frames(10);
    EXPECT_EQ(CommTiming_IsSyncReached(9), 1u);
    EXPECT_EQ(Sent(COMM_CMD_SYNC_REACHED), (std::vector<std::vector<u8>> { { 9 } }));
}

// A reached point stays reached while the others move on to their next
// one, until the parent announces that; players there first count once
// the game comes.
TEST_F(CommTimingTest, AReachedPointStaysWhileTheOthersMoveOnAndEarlyPlayersCount)
{
    Link(0);
    CommTiming_StartSync(50);
    const u8 fifty = 50;
    const u8 fiftyOne = 51;
    for (u32 id : { 1u, 2u }) {
        ASSERT_EQ(seam_->PeerSend(id, COMM_CMD_SYNC_NO, &fifty, 1), 1u);
    }
    seam_->Frames(3);
    ASSERT_EQ(CommTiming_IsSyncReached(50), 1u);
    for (u32 id : { 1u, 2u }) {
        ASSERT_EQ(seam_->PeerSend(id, COMM_CMD_SYNC_NO, &fiftyOne, 1), 1u);
    }
    seam_->Frames(3);
    EXPECT_EQ(CommTiming_IsSyncReached(50), 1u) << "the others went on";
    EXPECT_EQ(CommTiming_IsSyncReached(51), 0u) << "not started here";
    CommTiming_StartSync(51);
    seam_->Frames(3);
    EXPECT_EQ(CommTiming_IsSyncReached(51), 1u) << "they were there first";
    EXPECT_EQ(CommTiming_IsSyncReached(50), 0u);
}

// A child sends two numbers close together (a point passed at once, then
// the next): the parent's own announcement of the older one comes back
// after it took the newer. The last player's number must still find every
// player at the point; with the older number put back the parent waited,
// and every player with it, for ever.
TEST_F(CommTimingTest, TheParentsOwnLateAnnouncementDoesNotPutBackAnOlderNumber)
{
    Link(0);
    CommTiming_StartSync(111);
    seam_->Frames(3);
    ASSERT_EQ(CommTiming_GetPlayerSyncNo(0), 111u);
    const u8 older = 202;
    const u8 point = 111;
    CommTiming_OnSyncNo(1, 1, &older, nullptr);
    CommTiming_OnSyncNo(1, 1, &point, nullptr);
    const u8 lateAnnouncement[2] = { 1, older };
    CommTiming_OnPlayerSyncNo(0, 2, lateAnnouncement, nullptr);
    EXPECT_EQ(CommTiming_GetPlayerSyncNo(1), 111u) << "the parent keeps the number that came last";
    CommTiming_OnSyncNo(2, 1, &point, nullptr);
    seam_->Frames(6);
    EXPECT_EQ(CommTiming_IsSyncReached(111), 1u);
    EXPECT_EQ(Sent(COMM_CMD_SYNC_REACHED), (std::vector<std::vector<u8>> { { 111 } }));
    for (u32 id = 0; id < 3; id++) {
        EXPECT_EQ(CommTiming_GetPlayerSyncNo(id), 111u) << id;
    }
}

TEST_F(CommTimingTest, AChildTakesReachedPointsAndPlayerNumbersOnlyFromTheParent)
{
    struct Case {
        const char *name;
        test::LinkBlock block;
        bool reached;
        u32 player; // link id whose number becomes 9, 8 for none
    };
    const Case cases[] = {
        { "reached, from the parent", { COMM_CMD_SYNC_REACHED, { 9 }, 0 }, true, 8 },
        { "reached, from a child", { COMM_CMD_SYNC_REACHED, { 9 }, 2 }, false, 8 },
        { "a player's number, from the parent", { COMM_CMD_PLAYER_SYNC_NO, { 2, 9 }, 0 }, false, 2 },
        { "a player's number, from a child", { COMM_CMD_PLAYER_SYNC_NO, { 2, 9 }, 2 }, false, 8 },
        { "link id 8", { COMM_CMD_PLAYER_SYNC_NO, { 8, 9 }, 0 }, false, 8 },
        { "link id 255", { COMM_CMD_PLAYER_SYNC_NO, { 255, 9 }, 0 }, false, 8 },
        { "a sync number at a child", { COMM_CMD_SYNC_NO, { 9 }, 2 }, false, 8 },
    };
    for (const Case &c : cases) {
        const test::LinkBlock block = c.block;
        Link(1, [block](u32 command, const std::vector<u8> &) {
            return command == COMM_CMD_SYNC_NO ? std::vector<test::LinkBlock> { block } : std::vector<test::LinkBlock> {};
        });
        CommTiming_StartSync(9);
        seam_->Frames(6);
        EXPECT_EQ(CommTiming_IsSyncReached(9), c.reached ? 1u : 0u) << c.name;
        for (u32 id = 0; id < 8; id++) {
            EXPECT_EQ(CommTiming_GetPlayerSyncNo(id), id == c.player ? 9u : COMM_NO_SYNC) << c.name << " " << id;
        }
        EXPECT_TRUE(Sent(COMM_CMD_SYNC_REACHED).empty()) << c.name;
        seam_.reset();
    }
}

TEST_F(CommTimingTest, AStatusIsReadOnlyUnderItsTag)
{
    Link(0);
    const u8 other[2] = { 4, 9 };
    seam_->PeerSend(2, COMM_CMD_STATUS, other, 2);
    seam_->Frames(3);
    EXPECT_EQ(CommTiming_GetStatus(2, 3), -1);
    EXPECT_EQ(CommTiming_GetStatus(2, 4), 9);
    const u8 mine[2] = { 3, 9 };
    seam_->PeerSend(2, COMM_CMD_STATUS, mine, 2);
    seam_->Frames(3);
    EXPECT_EQ(CommTiming_GetStatus(2, 3), 9);
    EXPECT_EQ(CommTiming_GetStatus(2, 0x103), 9) << "tags are bytes";
    CommTiming_ClearStatus();
    EXPECT_EQ(CommTiming_GetStatus(2, 3), -1);
    CommTiming_SendStatus(5, 6);
    seam_->Frames(3);
    EXPECT_EQ(Sent(COMM_CMD_STATUS), (std::vector<std::vector<u8>> { { 5, 6 } }));
}

TEST_F(CommTimingTest, ASharedBlockIsReadBackByTheSendersId)
{
    Link(0);
    std::vector<u8> block(COMM_SHARED_BLOCK_SIZE);
    for (u32 i = 0; i < block.size(); i++) {
        block[i] = static_cast<u8>(i * 3);
    }
    seam_->PeerSend(1, COMM_CMD_SHARED_BLOCK, block.data(), COMM_SHARED_BLOCK_SIZE);
    seam_->Frames(6);
    const auto *got = static_cast<const u8 *>(CommTiming_GetSharedData(1));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::vector<u8>(got, got + COMM_SHARED_BLOCK_SIZE), block);
    EXPECT_EQ(CommTiming_GetSharedData(2), nullptr);
    CommTiming_ClearSharedData();
    EXPECT_EQ(CommTiming_GetSharedData(1), nullptr);
    EXPECT_EQ(CommTiming_SendSharedData(0, block.data()), 1u);
    seam_->Frames(6);
    EXPECT_EQ(Sent(COMM_CMD_SHARED_BLOCK), (std::vector<std::vector<u8>> { block }));
}

// Every console sends the timing commands full of random bytes: the game
// keeps to its eight slots (ASan) and never announces a point itself.
TEST_F(CommTimingTest, RandomTimingCommandsStayInTheSlots)
{
    for (const u32 own : { 0u, 1u }) {
        Link(own);
        std::mt19937 random(110 + own);
        for (u32 round = 0; round < 300; round++) {
            const u32 command = COMM_CMD_SYNC_NO + random() % 5;
            std::vector<u8> data(command == COMM_CMD_SHARED_BLOCK ? COMM_SHARED_BLOCK_SIZE : command >= 18 ? 2 : 1);
            for (u8 &byte : data) {
                byte = static_cast<u8>(random());
            }
            const u32 from = random() % 3;
            if (from != own) {
                seam_->PeerSend(from, command, data.data(), static_cast<u32>(data.size()));
            }
            seam_->Frame();
        }
        seam_->Frames(10);
        if (own == 1) {
            EXPECT_TRUE(Sent(COMM_CMD_SYNC_REACHED).empty());
        }
        seam_.reset();
    }
}

} // namespace
