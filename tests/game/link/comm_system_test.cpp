// The link system between the game and consoles played below it by the
// test seam: who hears what in parent and relay mode, ordered streams,
// the mode handshake, end requests, lost and silent players, flow control,
// hostile frames and the heap.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/link_seam.h"
#include "game/link/comm_keys.h"
#include "game/system/input/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

// One handler call. The handler is told only the sender, so the receiver is read from the seam
// while the call runs, and the bytes are copied so that a record can be checked long after the
// frame that brought them.
struct Heard {
    u32 receiver;
    u32 sender;
    u32 command;
    std::vector<u8> data;
};
// Filled in call order, which the ordering checks rely on. It lives outside the fixture, so
// records last until something clears them, and loops that link again clear it themselves.
std::vector<Heard> sHeard;

// A handler's arguments do not include the command number, so each table entry gets its own
// instantiation with the number built in. A size of 0 records an empty vector.
template <u32 Command> void Record(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    sHeard.push_back({ test::LinkSeam::Receiver(), netId, Command, std::vector<u8>(bytes, bytes + size) });
}

// 22: four bytes; 23: variable; 24: a 4-byte counter; 25: no data.
const CommCmdEntry kTable[] = {
    { Record<22>, CommCmd_Size<4> },
    { Record<23>, CommCmd_SizeVariable },
    { Record<24>, CommCmd_Size<4> },
    { Record<25>, CommCmd_SizeZero },
};

// A set hides duplicates: a command heard twice by one player looks the same as one heard once.
// Tests that care about double delivery also count the records.
std::set<u32> ReceiversOf(u32 command, u32 sender)
{
    std::set<u32> receivers;
    for (const Heard &h : sHeard) {
        if (h.command == command && h.sender == sender) {
            receivers.insert(h.receiver);
        }
    }
    return receivers;
}

class CommSystemTest : public testing::Test {
protected:
    // The records and the command error can both outlast a test, so they are cleared here along
    // with the heaps and task lists.
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        sHeard.clear();
        Comm_ClearCommandError();
    }

    // Call seam_.reset() before linking again in the same test. The assignment builds the new seam
    // before it destroys the old one, so without the reset two would exist at once. The command
    // table goes in after Start, which leaves these four handlers in place for whatever the test
    // sends.
    void Link(u32 ownId, u32 service = 4)
    {
        seam_ = std::make_unique<test::LinkSeam>(ownId, service);
        seam_->Start();
        CommCmd_SetTable(kTable, 4, nullptr);
    }

    // This also runs when a failed ASSERT leaves the test body early, so the link is gone before
    // the next SetUp resets the heaps.
    void TearDown() override { seam_.reset(); }

    std::unique_ptr<test::LinkSeam> seam_;
};

TEST_F(CommSystemTest, TheChildFindsTheParentAndJoinsWithItsLinkId)
{
    Link(1);
    EXPECT_EQ(Comm_GetCurrentNetId(), 1u);
    EXPECT_EQ(Comm_GetConnectedCount(), 4u) << "the parent's bitmap names everybody";
    EXPECT_TRUE(Comm_IsLinkActive());
    EXPECT_EQ(Comm_HasError(), 0u);
}

// One way of sending a command and the exact set of players who must hear it. The peer field
// matters only for PEER_SEND; the other three ways ignore it.
struct Route {
    const char *name;
    u32 ownId;
    bool relay;
    // The GAME values send through the game's own Comm calls, the PEER values through a console
    // played by the seam.
    enum { GAME_SEND, GAME_BROADCAST, PEER_SEND, PEER_BROADCAST } how;
    u32 peer;
    u32 sender;
    std::set<u32> receivers;
};

TEST_F(CommSystemTest, EachCommandReachesExactlyThePlayersItsModeNames)
{
    // In parent mode a plain command ends at player 0 whoever sends it, and only a broadcast
    // reaches all four. In relay mode every row reaches all four, from the parent and from a child
    // alike.
    const Route routes[] = {
        { "parent's own command", 0, false, Route::GAME_SEND, 0, 0, { 0 } },
        { "parent's broadcast", 0, false, Route::GAME_BROADCAST, 0, 0, { 0, 1, 2, 3 } },
        { "a child's command on the parent", 0, false, Route::PEER_SEND, 2, 2, { 0 } },
        { "the game child's command", 1, false, Route::GAME_SEND, 0, 1, { 0 } },
        { "the played parent's broadcast", 1, false, Route::PEER_BROADCAST, 0, 0, { 0, 1, 2, 3 } },
        { "another child's command", 1, false, Route::PEER_SEND, 3, 3, { 0 } },
        { "relay: the parent's command", 0, true, Route::GAME_SEND, 0, 0, { 0, 1, 2, 3 } },
        { "relay: a child's command", 0, true, Route::PEER_SEND, 3, 3, { 0, 1, 2, 3 } },
        { "relay: the game child's command", 2, true, Route::GAME_SEND, 0, 2, { 0, 1, 2, 3 } },
        { "relay: the parent's broadcast", 2, true, Route::PEER_BROADCAST, 0, 0, { 0, 1, 2, 3 } },
    };
    for (const Route &r : routes) {
        SCOPED_TRACE(r.name);
        Link(r.ownId);
        if (r.relay) {
            // The request comes from the game, as parent in two of the relay rows and as child 2
            // in the other two. Three frames let the change complete before the command is queued;
            // a command queued earlier could be thrown away with the old buffers.
            Comm_RequestRelayMode();
            seam_->Frames(3);
            ASSERT_EQ(Comm_GetTransferMode(), 1u);
        }
        // Drops what the previous route left behind, since the count below covers the whole list.
        sHeard.clear();
        const u8 data[4] = { 1, 2, 3, 4 };
        u32 queued = 0;
        switch (r.how) {
        case Route::GAME_SEND: queued = Comm_SendCommand(22, data, 4); break;
        case Route::GAME_BROADCAST: queued = Comm_SendServerCommand(22, data, 4); break;
        case Route::PEER_SEND: queued = seam_->PeerSend(r.peer, 22, data, 4); break;
        case Route::PEER_BROADCAST: queued = seam_->PeerBroadcast(22, data, 4); break;
        }
        ASSERT_EQ(queued, 1u);
        seam_->Frames(6);
        EXPECT_EQ(ReceiversOf(22, r.sender), r.receivers);
        // Catches what the set cannot: if player 2 heard a broadcast twice, the set would still
        // hold 4 receivers but the list would hold 5 records.
        EXPECT_EQ(sHeard.size(), r.receivers.size()) << "once each, from its sender only";
        for (const Heard &h : sHeard) {
            EXPECT_EQ(h.data, std::vector<u8>(data, data + 4));
        }
        EXPECT_EQ(Comm_HasError(), 0u);
        seam_.reset();
    }
}

TEST_F(CommSystemTest, ACounterEachWayArrivesInOrderWhileCommandsSplitAcrossFrames)
{
    for (u32 ownId : { 0u, 1u }) {
        SCOPED_TRACE(ownId);
        Link(ownId, 1);
        const u32 other = ownId == 0 ? 1 : 0;
        // Each counter is both the next value to send and the number accepted so far. It grows by
        // the call's result, so a refused command leaves it alone and the same value is tried
        // again next frame. The accepted stream is therefore 0, 1, 2 and so on without gaps.
        u32 sentOwn = 0;
        u32 sentPeer = 0;
        for (u32 frame = 0; frame < 2000; frame++) {
            u8 bytes[4];
            std::memcpy(bytes, &sentOwn, 4);
            sentOwn += ownId == 0 ? Comm_SendServerCommand(24, bytes, 4) : Comm_SendCommand(24, bytes, 4);
            std::memcpy(bytes, &sentPeer, 4);
            // A parent's own commands stay with it; it reaches a child by
            // broadcast.
            sentPeer += other == 0 ? seam_->PeerBroadcast(24, bytes, 4) : seam_->PeerSend(other, 24, bytes, 4);
            // 2000 frames offer 500 blocks. The result of the send is ignored, so some may be
            // refused, and the check below asks for more than 400. Each block is filled with the
            // low byte of its frame number, so bytes mixed in from a neighbouring block would
            // show.
            if (frame % 4 == 0) {
                // A variable-size block longer than a frame rides along.
                const std::vector<u8> big(30, static_cast<u8>(frame));
                Comm_SendCommand(23, big.data(), static_cast<u32>(big.size()));
            }
            seam_->Frame();
        }
        // Lets commands still queued or in flight arrive before the totals are compared.
        seam_->Frames(8);
        std::vector<u32> toGame;
        std::vector<u32> toPeer;
        u32 bigs = 0;
        for (const Heard &h : sHeard) {
            // A parent's broadcast is also heard by the parent itself. Those copies are skipped,
            // because they never crossed the link and would double the stream.
            if (h.command == 24 && h.sender != h.receiver) {
                u32 value;
                std::memcpy(&value, h.data.data(), 4);
                (h.receiver == ownId ? toGame : toPeer).push_back(value);
            }
            if (h.command == 23) {
                bigs++;
                EXPECT_EQ(h.data.size(), 30u);
                EXPECT_TRUE(std::all_of(h.data.begin(), h.data.end(), [&](u8 b) { return b == h.data[0]; }));
            }
        }
        // Tolerates up to 99 refusals in 2000 tries, but fails if flow control throttles the
        // stream heavily.
        ASSERT_GT(sentPeer, 1900u);
        ASSERT_GT(sentOwn, 1900u);
        EXPECT_GT(bigs, 400u);
        // Equal sizes together with value i at place i rule out loss, duplication and reordering.
        // The sizes are asserted first so that the loops cannot pass on a stream that was cut
        // short.
        ASSERT_EQ(toGame.size(), sentPeer);
        ASSERT_EQ(toPeer.size(), sentOwn);
        for (u32 i = 0; i < toGame.size(); i++) {
            ASSERT_EQ(toGame[i], i);
        }
        for (u32 i = 0; i < toPeer.size(); i++) {
            ASSERT_EQ(toPeer[i], i);
        }
        EXPECT_EQ(Comm_HasError(), 0u);
        sHeard.clear();
        seam_.reset();
    }
}

TEST_F(CommSystemTest, TheModeHandshakeSwitchesToRelayWithEmptyBuffers)
{
    Link(0);
    const u8 relay = 1;
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_MODE_REQUEST, &relay, 1), 1u);
    seam_->Frames(3);
    EXPECT_EQ(Comm_GetTransferMode(), 0u) << "the parent waits for a confirmation";
    // Something queued just before the change is thrown away with it.
    const u8 data[4] = { 9, 9, 9, 9 };
    // The confirmation of child 1 alone completes the change here, although children 2 and 3 are
    // linked too.
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_MODE_CONFIRM, &relay, 1), 1u);
    seam_->Frame();
    Comm_SendCommand(22, data, 4);
    seam_->Frames(3);
    EXPECT_EQ(Comm_GetTransferMode(), 1u);
    EXPECT_EQ(Comm_IsSendQueueEmpty(), 1u);
    // The whole ring is free again, so not even part of the command queued above survived the
    // switch.
    EXPECT_EQ(Comm_GetSendRingFree(), COMM_SEND_DATA_SIZE);
    sHeard.clear();
    // Shows that the new mode is really in use: in parent mode a child's command would reach
    // player 0 only.
    ASSERT_EQ(seam_->PeerSend(2, 22, data, 4), 1u);
    seam_->Frames(6);
    EXPECT_EQ(ReceiversOf(22, 2), (std::set<u32> { 0, 1, 2, 3 }));
}

TEST_F(CommSystemTest, ARepeatedRequestGivesOnePendingChange)
{
    Link(0);
    Comm_RequestRelayMode();
    Comm_RequestRelayMode();
    EXPECT_EQ(Comm_GetTransferMode(), 0u) << "pending does not count yet";
    seam_->Frame();
    EXPECT_EQ(Comm_GetTransferMode(), 1u);
    // A request made when relay mode is already on must leave it on, not toggle it back.
    Comm_RequestRelayMode();
    seam_->Frame();
    EXPECT_EQ(Comm_GetTransferMode(), 1u);
}

TEST_F(CommSystemTest, AnEndRequestEndsTheChildAtOnceAndTheParentWhenAlone)
{
    Link(1);
    ASSERT_EQ(Comm_SendCommandEmpty(COMM_CMD_END_REQUEST), 1u);
    // The link may vanish in any of these frames, so the loop looks before each one and gives up
    // after six.
    for (u32 i = 0; i < 6 && CommSys_Exists() != 0; i++) {
        seam_->Frame();
    }
    EXPECT_EQ(CommSys_Exists(), 0u) << "the child ends in its next update";
    seam_.reset();

    Link(0);
    // The same request on a parent is only remembered: the link must outlive the next six frames
    // and end once children 1, 2 and 3 have all left.
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_END_REQUEST, nullptr, 0), 1u);
    seam_->Frames(6);
    EXPECT_EQ(CommSys_Exists(), 1u) << "children still connected";
    EXPECT_EQ(CommWireless_IsEndRequested(), 1u);
    for (u32 id = 1; id < 4; id++) {
        seam_->Leave(id);
    }
    seam_->Frame();
    EXPECT_EQ(CommSys_Exists(), 0u);
}

TEST_F(CommSystemTest, ALostPlayerIsResetAndFailsTheArmedLink)
{
    Link(0);
    // Arming with everybody present must not raise an error by itself; the two frames that follow
    // establish this before the loss.
    CommWireless_ArmErrorCheck(1);
    seam_->Frames(2);
    EXPECT_EQ(Comm_HasError(), 0u);
    const u8 data[4] = { 5, 6, 7, 8 };
    // Queued but not yet carried when the player leaves. The reset of the player's rings must
    // discard it, so nobody may hear it afterwards.
    seam_->PeerSend(2, 22, data, 4);
    seam_->Leave(2);
    seam_->Frames(2);
    EXPECT_EQ(Comm_HasError(), 1u);
    EXPECT_EQ(Comm_IsPlayerConnected(2), 0u);
    EXPECT_EQ(CommSys_GetFramesInFlight(2), 0u) << "its counters and rings start over";
    EXPECT_TRUE(ReceiversOf(22, 2).empty());
}

// A parent whose only child is lost sends no frames any more, so the bitmap
// its own frames carry keeps the child: the armed link must fail all the same.
TEST_F(CommSystemTest, AnArmedParentFailsWhenItsOnlyChildIsLost)
{
    Link(0, 1);
    CommWireless_ArmErrorCheck(1);
    seam_->Frames(2);
    // Without this baseline the error at the end could come from the arming and not from the loss.
    ASSERT_EQ(Comm_HasError(), 0u);
    seam_->Leave(1);
    seam_->Frames(3);
    EXPECT_EQ(Comm_GetChildBitmap(), 0u);
    EXPECT_EQ(Comm_HasError(), 1u);
}

// A parent held back by flow control builds no frames, so the bitmap its
// own frames carry lags the radio's: a child that joined meanwhile must
// still count as recorded when the check is armed, and as lost after.
TEST_F(CommSystemTest, AnArmedParentFailsWhenAChildJoinedWhileItsFramesWaitedIsLost)
{
    Link(0);
    seam_->Leave(3);
    seam_->Frames(3);
    // Bit n stands for player n, so 0b0111 is players 0, 1 and 2 with player 3 gone.
    ASSERT_EQ(CommSys_GetSeenBitmap(), 0b0111u);
    // The radio reports no more hand-overs: the parent's send waits.
    seam_->LoseCompletions(1000);
    seam_->Frames(2);
    seam_->Join(3);
    seam_->Frames(2);
    ASSERT_EQ(CommSys_GetSeenBitmap(), 0b0111u) << "no frame built since the join";
    // Armed while the bitmap from the parent's own frames still lacks player 3. The later failure
    // can therefore come only from a record that follows the radio.
    CommWireless_ArmErrorCheck(1);
    seam_->Frames(2);
    ASSERT_EQ(Comm_HasError(), 0u);
    seam_->Leave(3);
    seam_->Frames(2);
    EXPECT_EQ(Comm_HasError(), 1u) << "the child recorded on the radio is gone";
}

// A switch of transfer mode empties the buffers but keeps the players: an
// armed child must not count everybody lost in the updates before the
// first frame in the new layout arrives.
TEST_F(CommSystemTest, AnArmedChildKeepsItsPlayersAcrossEachModeSwitch)
{
    Link(1);
    CommWireless_ArmErrorCheck(1);
    seam_->Frames(2);
    ASSERT_EQ(Comm_HasError(), 0u);
    // Relay mode and then back, since both directions empty the buffers.
    for (u8 mode : { 1, 0 }) {
        SCOPED_TRACE(static_cast<int>(mode));
        ASSERT_EQ(seam_->PeerBroadcast(COMM_CMD_MODE_ORDER, &mode, 1), 1u);
        // Gathered over every frame: a drop that lasts a single update would have healed by the
        // end of the ten frames and gone unnoticed.
        bool everybody = true;
        for (u32 i = 0; i < 10; i++) {
            seam_->Frame();
            everybody = everybody && Comm_GetConnectedCount() == 4;
        }
        EXPECT_EQ(Comm_GetTransferMode(), mode);
        EXPECT_TRUE(everybody) << "the parent and the other children stay connected throughout";
        EXPECT_EQ(CommWireless_HasFailed(), 0u);
        EXPECT_EQ(Comm_HasError(), 0u);
    }
    // A loss after the switches still fails the armed link: the parent's
    // frames name who is left.
    seam_->Leave(2);
    seam_->Frames(3);
    EXPECT_EQ(Comm_HasError(), 1u);
}

TEST_F(CommSystemTest, APartnerSilentForFiveSecondsFailsOnlyAnArmedLink)
{
    // The unarmed pass is the control: the same silence must raise no error there.
    for (bool armed : { false, true }) {
        SCOPED_TRACE(armed);
        Link(0, 1);
        CommWireless_ArmErrorCheck(armed ? 1 : 0);
        seam_->SetSilent(1, true);
        // Stops two frames short of the limit; the four frames after the check end two past it.
        // The error is thus pinned to a narrow window around COMM_SILENCE_FRAMES.
        seam_->Frames(COMM_SILENCE_FRAMES - 2);
        EXPECT_EQ(Comm_HasError(), 0u);
        seam_->Frames(4);
        EXPECT_EQ(Comm_HasError(), armed ? 1u : 0u);
        EXPECT_EQ(Comm_IsPlayerConnected(1), 1u) << "still on the radio";
        seam_.reset();
    }
}

TEST_F(CommSystemTest, WithoutParentFramesAChildStopsAtFourFramesInFlight)
{
    Link(1, 1);
    seam_->SetSilent(0, true);
    // Only the difference counts, because frames already went out while the link was starting.
    const u32 before = seam_->SentFrames();
    // Twenty chances to send, of which four may be used. The fifth frame would need an answer from
    // the parent, which is silent.
    seam_->Frames(20);
    EXPECT_EQ(seam_->SentFrames() - before, 4u);
    EXPECT_EQ(CommSys_GetOwnFramesInFlight(), 4u);
    seam_->SetSilent(0, false);
}

// Answers that match no frame of the child's (the radio's loss events, a
// parent frame after a reset) free no room: the child still runs at most
// four frames ahead of the parent.
TEST_F(CommSystemTest, AnswersBeyondTheFramesSentLeaveTheChildNoMoreThanFourAhead)
{
    Link(1, 1);
    seam_->SetSilent(0, true);
    seam_->Frames(20);
    ASSERT_EQ(CommSys_GetOwnFramesInFlight(), 4u);
    // Ten answers against four frames in flight: the first four bring the count to 0 and the other
    // six must change nothing. If the count could sink to -6, the child would send ten frames
    // before it reached the limit of four again.
    for (u32 i = 0; i < 10; i++) {
        CommSys_OnParentFrameReceived(0, nullptr, 0);
    }
    EXPECT_EQ(CommSys_GetOwnFramesInFlight(), 0u) << "never below none";
    const u32 before = seam_->SentFrames();
    seam_->Frames(20);
    EXPECT_EQ(seam_->SentFrames() - before, 4u);
    EXPECT_EQ(CommSys_GetOwnFramesInFlight(), 4u);
    seam_->SetSilent(0, false);
}

// Under load the radio may drop a hand-over's completion or a frame: the
// send state would wait for ever, or both flow counts stand above the limit
// and neither side sends again. The link must stall only for a while, then
// carry a counter each way in order.
TEST_F(CommSystemTest, ALostCompletionOrLostFramesStallTheLinkOnlyForAWhile)
{
    // One fault on one side of the link. The four cases below pair each role, parent and child,
    // with either one lost completion or four lost answers.
    struct Case {
        u32 ownId;
        u32 lostCompletions;
        u32 lostAnswers;
    };
    for (const Case &c : { Case { 0, 1, 0 }, Case { 1, 1, 0 }, Case { 0, 0, 4 }, Case { 1, 0, 4 } }) {
        SCOPED_TRACE(testing::Message() << "own " << c.ownId << " completions " << c.lostCompletions << " answers "
                                        << c.lostAnswers);
        sHeard.clear();
        Link(c.ownId, 1);
        seam_->Frames(4);
        seam_->LoseCompletions(c.lostCompletions);
        seam_->LoseAnswers(c.lostAnswers);
        // Gives the fault time to take hold. Frames sent before the stall must not count, so the
        // baseline is read only afterwards.
        seam_->Frames(3);
        const u32 before = seam_->SentFrames();
        seam_->Frames(20);
        ASSERT_EQ(seam_->SentFrames(), before) << "the fault stops the link";
        // The guards count real time: frames may run uncapped.
        for (u32 frame = 0; frame < 150; frame++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            seam_->Frame();
        }
        EXPECT_GT(seam_->SentFrames(), before) << "but not for ever";

        const u32 other = c.ownId == 0 ? 1 : 0;
        u32 sentOwn = 0;
        u32 sentPeer = 0;
        // The recovered link has to carry real traffic, not just one frame. As before, a counter
        // advances only when its command was accepted, and more than 250 of the 300 tries must
        // succeed in each direction.
        for (u32 frame = 0; frame < 300; frame++) {
            u8 bytes[4];
            std::memcpy(bytes, &sentOwn, 4);
            sentOwn += c.ownId == 0 ? Comm_SendServerCommand(24, bytes, 4) : Comm_SendCommand(24, bytes, 4);
            std::memcpy(bytes, &sentPeer, 4);
            sentPeer += other == 0 ? seam_->PeerBroadcast(24, bytes, 4) : seam_->PeerSend(other, 24, bytes, 4);
            seam_->Frame();
        }
        seam_->Frames(8);
        std::vector<u32> toGame;
        std::vector<u32> toPeer;
        // The list was cleared before this link was made, so the streams hold only values sent
        // after the recovery.
        for (const Heard &h : sHeard) {
            if (h.command == 24 && h.sender != h.receiver) {
                u32 value;
                std::memcpy(&value, h.data.data(), 4);
                (h.receiver == c.ownId ? toGame : toPeer).push_back(value);
            }
        }
        ASSERT_GT(sentOwn, 250u);
        ASSERT_GT(sentPeer, 250u);
        ASSERT_EQ(toPeer.size(), sentOwn);
        ASSERT_EQ(toGame.size(), sentPeer);
        for (u32 i = 0; i < sentOwn; i++) {
            ASSERT_EQ(toPeer[i], i);
        }
        for (u32 i = 0; i < sentPeer; i++) {
            ASSERT_EQ(toGame[i], i);
        }
        // One above the limit is allowed. A larger count would mean that the lost answers still
        // weigh on the flow count after 300 frames of good traffic.
        EXPECT_LE(c.ownId == 0 ? CommSys_GetFramesInFlight(1) : CommSys_GetOwnFramesInFlight(),
            COMM_FRAMES_IN_FLIGHT_MAX + 1);
        seam_.reset();
    }
}

// A radio that is merely slow to read a handed-over frame has not lost its
// completion: the wait must not end while the frame is unread, or its
// buffer is rebuilt and the radio later sends other bytes in its place.
TEST_F(CommSystemTest, AFrameTheRadioHasNotReadYetIsNeverRebuilt)
{
    for (u32 ownId : { 0u, 1u }) {
        SCOPED_TRACE(ownId);
        sHeard.clear();
        Link(ownId, 1);
        const u32 other = ownId == 0 ? 1 : 0;
        u32 sentOwn = 0;
        u32 sentPeer = 0;
        // One frame with a counter value offered each way. A refused value is offered again by the
        // next call, so the streams stay gapless even while a send is held.
        auto exchange = [&] {
            u8 bytes[4];
            std::memcpy(bytes, &sentOwn, 4);
            sentOwn += ownId == 0 ? Comm_SendServerCommand(24, bytes, 4) : Comm_SendCommand(24, bytes, 4);
            std::memcpy(bytes, &sentPeer, 4);
            sentPeer += other == 0 ? seam_->PeerBroadcast(24, bytes, 4) : seam_->PeerSend(other, 24, bytes, 4);
            seam_->Frame();
        };
        for (u32 frame = 0; frame < 20; frame++) {
            exchange();
        }
        // From here the radio keeps one frame unread while commands go on being offered. If its
        // buffer were rebuilt, the values it held would go missing or arrive changed in the game's
        // outgoing stream.
        seam_->HoldNextSend();
        // Longer than the wait for a lost completion, in real time.
        for (u32 frame = 0; frame < 150; frame++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            exchange();
        }
        seam_->ReleaseHeldSend();
        // Runs the link normally after the release, so that the held frame and the commands
        // waiting behind it get through.
        for (u32 frame = 0; frame < 100; frame++) {
            exchange();
        }
        seam_->Frames(8);
        std::vector<u32> toGame;
        std::vector<u32> toPeer;
        for (const Heard &h : sHeard) {
            if (h.command == 24 && h.sender != h.receiver) {
                u32 value;
                std::memcpy(&value, h.data.data(), 4);
                (h.receiver == ownId ? toGame : toPeer).push_back(value);
            }
        }
        // Only 100 of the 270 offers need to be accepted, because commands can be refused while
        // the send is held.
        ASSERT_GT(sentOwn, 100u);
        ASSERT_EQ(toPeer.size(), sentOwn);
        for (u32 i = 0; i < toPeer.size(); i++) {
            ASSERT_EQ(toPeer[i], i);
        }
        ASSERT_EQ(toGame.size(), sentPeer);
        EXPECT_EQ(Comm_HasError(), 0u);
        seam_.reset();
    }
}

// After a reset (a mode change) the parent may still be in the old layout
// and throw away what arrives in the new one: a child's commands wait until
// the parent's first frame since the reset has come.
TEST_F(CommSystemTest, AfterAResetAChildsCommandsWaitForTheParentsFirstFrame)
{
    Link(1, 1);
    seam_->Frames(4);
    sHeard.clear();
    Comm_ResetTransfer();
    // Keeps the parent's first frames from the child, which opens the window in which it has been
    // reset but has heard nothing since.
    seam_->LoseAnswers(2);
    const u8 data[4] = { 9, 8, 7, 6 };
    ASSERT_EQ(Comm_SendCommand(22, data, 4), 1u);
    const u32 before = seam_->SentFrames();
    // A single frame, so that the check falls inside that window. The child must go on sending
    // frames with no commands in them; the queued command stays in its ring.
    seam_->Frames(1);
    EXPECT_GT(seam_->SentFrames(), before) << "frames still go";
    EXPECT_TRUE(ReceiversOf(22, 1).empty()) << "but carry no commands yet";
    seam_->Frames(6);
    // Counted and not collected in a set, so a command sent once in the window and again after it
    // would be noticed.
    const auto heard = std::count_if(sHeard.begin(), sHeard.end(),
        [](const Heard &h) { return h.command == 22 && h.sender == 1 && h.receiver == 0; });
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(Comm_HasError(), 0u);
}

TEST_F(CommSystemTest, SendRefusalsAndIdentityAnswers)
{
    Link(1);
    // Both broadcast forms are refused on a child, but only the plain one raises the command
    // error. The order matters: the form that raises it comes second, so the zero in between is
    // meaningful.
    EXPECT_EQ(Comm_SendServerCommandByRef(22, "abcd", 4), 0u);
    EXPECT_EQ(Comm_HasError(), 0u) << "by reference: no command error";
    EXPECT_EQ(Comm_SendServerCommand(22, "abcd", 4), 0u);
    EXPECT_EQ(Comm_HasError(), 1u) << "a child's broadcast is a command error";
    Comm_ClearCommandError();
    EXPECT_EQ(Comm_GetStandNo(2), 2u);
    // The number comes first and the player second: player 2 now answers 3 in place of its own id.
    Comm_SetStandNo(3, 2);
    EXPECT_EQ(Comm_GetStandNo(2), 3u);
    // While standalone is set, the game answers as player 0 although its link id is 1.
    Comm_SetStandalone(1);
    EXPECT_EQ(Comm_GetCurrentNetId(), 0u);
    Comm_SetStandalone(0);
    EXPECT_EQ(Comm_IsReady(), 1u) << "a new link is ready";
    Comm_ClearReady();
    EXPECT_EQ(Comm_IsReady(), 0u);
    Comm_SetReady();
    EXPECT_EQ(Comm_IsReady(), 1u);
    // Cleared just before the link goes, so the answer that follows cannot be a leftover flag. The
    // link after it must not inherit the cleared state either.
    Comm_ClearReady();
    seam_.reset();
    EXPECT_EQ(Comm_IsReady(), 1u) << "no link: ready";
    Link(1);
    EXPECT_EQ(Comm_IsReady(), 1u) << "the next link starts ready";
    seam_.reset();

    struct Limit {
        u32 service;
        u32 accepted;
        u32 error;
    };
    // No frame runs while the commands are queued, so nothing drains. Service 4 takes 20 and
    // refuses the 21st quietly; service 10 takes 100 and the 101st also raises the command error.
    for (const Limit &l : { Limit { 4, 20, 0 }, Limit { 10, 100, 1 } }) {
        SCOPED_TRACE(l.service);
        Link(0, l.service);
        u32 accepted = 0;
        for (u32 i = 0; i < l.accepted + 1; i++) {
            accepted += Comm_SendCommand(25, nullptr, 0);
        }
        EXPECT_EQ(accepted, l.accepted) << "one more than the nodes is refused";
        EXPECT_EQ(Comm_HasError(), l.error);
        Comm_ClearCommandError();
        seam_.reset();
    }
}

// A raw frame handed to the receive path as if it came from link id aid, with the command error
// expected after it. The rejoined flag makes that player leave and join first.
struct Hostile {
    const char *name;
    u32 ownId;
    u32 aid;
    std::vector<u8> frame;
    u32 error;
    bool rejoined = false;
};

// The count goes into byte 4 exactly as given and is not derived from the commands, so a frame can
// claim 188 bytes and carry five. Commands start at byte 5 and must fit the rest of the frame, as
// the copy does not check.
std::vector<u8> ParentFrame(u8 count, std::vector<u8> commands)
{
    std::vector<u8> frame(COMM_PARENT_FRAME_SIZE, COMM_FILLER);
    frame[0] = COMM_PARENT_MARKER;
    frame[1] = 0;
    frame[2] = 0;
    frame[3] = 0x0F;
    frame[4] = count;
    std::copy(commands.begin(), commands.end(), frame.begin() + 5);
    return frame;
}

// The shorter layout, from a child to the parent: one header byte and then the commands. There is
// no count; the unused tail is filler.
std::vector<u8> OwnFrame(u8 header, std::vector<u8> commands)
{
    std::vector<u8> frame(COMM_OWN_FRAME_SIZE, COMM_FILLER);
    frame[0] = header;
    std::copy(commands.begin(), commands.end(), frame.begin() + 1);
    return frame;
}

TEST_F(CommSystemTest, HostileFramesAreDroppedOrStopParsingWithTheCommandError)
{
    // The rows with error 0 must be dropped whole, so the command 22 inside some of them is never
    // heard. The rows with error 1 pass the frame checks and fail in parsing, on an unknown
    // command or an impossible size.
    const Hostile cases[] = {
        { "empty frame to a child", 1, 0, {}, 0 },
        { "11 bytes to the parent", 0, 1, std::vector<u8>(11, 22), 0 },
        { "37 bytes to a child", 1, 0, std::vector<u8>(37, 22), 0 },
        { "191 bytes to a child", 1, 0, std::vector<u8>(191, 22), 0 },
        { "count above 187", 1, 0, ParentFrame(188, { 22, 1, 2, 3, 4 }), 0 },
        { "count of 255", 1, 0, ParentFrame(255, {}), 0 },
        { "link id 8", 0, 8, OwnFrame(0, { 22, 1, 2, 3, 4 }), 0 },
        { "link id 15", 0, 15, OwnFrame(0, { 22, 1, 2, 3, 4 }), 0 },
        { "continuation without a start", 0, 1, OwnFrame(1, { 22, 1, 2, 3, 4 }), 0, true },
        { "unknown id", 0, 1, OwnFrame(0, { 200, 1, 2 }), 1 },
        { "unknown id in a broadcast", 1, 0, ParentFrame(3, { 99, 1, 2 }), 1 },
        { "size 0xFFFF", 0, 1, OwnFrame(0, { 23, 0xFF, 0xFF, 1 }), 1 },
        { "size above the ring", 1, 0, ParentFrame(5, { 23, 0x10, 0x00, 1, 2 }), 1 },
    };
    for (const Hostile &c : cases) {
        SCOPED_TRACE(c.name);
        Link(c.ownId);
        // Leaving and joining starts the player's stream over, so there is no begun command that
        // the continuation frame could belong to.
        if (c.rejoined) {
            seam_->Leave(c.aid);
            seam_->Join(c.aid);
        }
        sHeard.clear();
        // An empty vector may or may not return a null pointer, so null is passed explicitly. The
        // branch below repeats the delivery with a valid pointer and size 0, which covers both
        // forms of an empty frame.
        seam_->Deliver(c.aid, c.frame.empty() ? nullptr : c.frame.data(), static_cast<u32>(c.frame.size()));
        if (c.frame.empty()) {
            static const u8 none = 0;
            seam_->Deliver(c.aid, &none, 0);
        }
        seam_->Frames(3);
        EXPECT_EQ(Comm_HasError(), c.error);
        if (c.error != 0) {
            // Nothing is parsed after the error, not even good commands.
            const u8 data[4] = { 1, 1, 1, 1 };
            seam_->PeerSend(c.ownId == 0 ? 1 : 0, 22, data, 4);
            seam_->Frames(4);
            EXPECT_TRUE(ReceiversOf(22, c.ownId == 0 ? 1 : 0).count(c.ownId) == 0);
        } else {
            EXPECT_TRUE(ReceiversOf(22, c.aid).empty());
        }
        seam_.reset();
        // The next case must not inherit this case's error.
        Comm_ClearCommandError();
    }
}

// Flow control counts frames as they arrive, so a child whose updates lag
// (a loaded machine) can be sent up to eleven full parent frames between two
// parses, more than its broadcast ring holds. The radio's thread must wait
// for the parse instead of overflowing the ring; where nothing parses (a
// stopped update) it must not be held.
TEST_F(CommSystemTest, FramesArrivingFasterThanTheChildParsesWaitForRoomInsteadOfOverflowing)
{
    // One frame more than the eleven that can arrive between two parses.
    constexpr u32 kFrames = 12;
    // A command is one id byte and a four-byte counter. The division rounds down, so each frame
    // holds whole commands only and no value is split across two frames.
    constexpr u32 kPerFrame = COMM_PARENT_COMMAND_BYTES / 5;
    for (const bool stopped : { false, true }) {
        SCOPED_TRACE(stopped ? "stopped update" : "lagging update");
        Link(1, 1);
        sHeard.clear();
        std::vector<std::vector<u8>> frames;
        for (u32 f = 0; f < kFrames; f++) {
            std::vector<u8> commands;
            for (u32 i = 0; i < kPerFrame; i++) {
                // The counter runs on from frame to frame, so a lost, repeated or swapped frame
                // shows as a wrong value. It is written low byte first: 300 becomes 0x2C, 0x01, 0,
                // 0.
                const u32 value = f * kPerFrame + i;
                commands.push_back(24);
                for (u32 b = 0; b < 4; b++) {
                    commands.push_back(static_cast<u8>(value >> (8 * b)));
                }
            }
            frames.push_back(ParentFrame(static_cast<u8>(commands.size()), commands));
        }
        if (stopped) {
            Comm_StopUpdate();
        }
        // Raised by the radio thread after each delivery returns and read here meanwhile, so it
        // has to be atomic.
        std::atomic<u32> delivered { 0 };
        const auto start = std::chrono::steady_clock::now();
        std::thread radio([&] {
            for (const std::vector<u8> &frame : frames) {
                seam_->Deliver(0, frame.data(), static_cast<u32>(frame.size()));
                delivered++;
            }
        });
        // The update lags behind the radio.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // Nothing has been parsed yet. A value below 12 means that the radio thread is waiting
        // inside a delivery.
        const u32 beforeParse = delivered.load();
        if (stopped) {
            radio.join();
            // Includes the 150 milliseconds slept above, so all twelve deliveries together have
            // well under a second.
            const auto held = std::chrono::steady_clock::now() - start;
            EXPECT_LT(held, std::chrono::milliseconds(900)) << "nothing parses: the radio is not held";
            EXPECT_EQ(Comm_HasError(), 1u) << "the full ring still raises the command error";
        } else {
            // The checks before the join are EXPECTs: an ASSERT would leave the function with the
            // thread still running, and destroying a joinable std::thread ends the whole program.
            EXPECT_LT(beforeParse, kFrames) << "the radio waits while the ring is full";
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (delivered.load() < kFrames && std::chrono::steady_clock::now() < end) {
                // Each update parses the ring and makes room for the waiting delivery. The VBlank
                // list is run by hand because no seam frame runs in this loop.
                Comm_Update();
                SysTask_RunList(SysTask_GetVBlankList());
            }
            radio.join();
            // The last delivery may finish after the loop's final update, so one more parse is
            // needed before the values are counted.
            Comm_Update();
            std::vector<u32> values;
            for (const Heard &h : sHeard) {
                if (h.command == 24 && h.sender == 0) {
                    u32 value;
                    std::memcpy(&value, h.data.data(), 4);
                    values.push_back(value);
                }
            }
            EXPECT_EQ(Comm_HasError(), 0u);
            ASSERT_EQ(values.size(), kFrames * kPerFrame);
            for (u32 i = 0; i < values.size(); i++) {
                ASSERT_EQ(values[i], i);
            }
        }
        seam_.reset();
        Comm_ClearCommandError();
    }
}

TEST_F(CommSystemTest, RandomFramesNeverReachPastARingOrFrame)
{
    // A fixed seed makes every run draw the same frames, so a failure can be repeated.
    std::mt19937 random(151);
    for (u32 ownId : { 0u, 1u }) {
        Link(ownId);
        for (u32 n = 0; n < 3000; n++) {
            std::vector<u8> frame(random() % 200);
            for (u8 &b : frame) {
                b = static_cast<u8>(random());
            }
            // About half of the frames get a more plausible first byte, either the parent marker
            // or a value with its two low bits cleared, such as 0xA7 turned into 0xA4. Purely
            // random bytes would seldom get past the start of a frame.
            if (!frame.empty() && random() % 2 == 0) {
                frame[0] = random() % 2 ? COMM_PARENT_MARKER : frame[0] & 0xFC;
            }
            // Link ids 0 to 9 include some that no player of this link has.
            seam_->Deliver(random() % 10, frame.data(), static_cast<u32>(frame.size()));
            // Up to eight deliveries pile up between two updates, so the rings are also tried
            // while they are filling.
            if (n % 8 == 0) {
                seam_->Frame();
            }
            // Parsing stops at a command error. Without the clear and reset, the first bad frame
            // would leave the rest of the 3000 untested.
            if (Comm_HasError() != 0) {
                Comm_ClearCommandError();
                Comm_ResetTransfer();
            }
        }
        seam_.reset();
    }
}

TEST_F(CommSystemTest, NothingIsAllocatedPerFrame)
{
    Link(0);
    // The baseline is taken after ten frames, so blocks allocated while the link starts are part
    // of it.
    seam_->Frames(10);
    const u32 blocks = Heap_GetBlockCount(COMM_HEAP_ID);
    const u8 data[4] = { 1, 2, 3, 4 };
    for (u32 frame = 0; frame < 1000; frame++) {
        Comm_SendCommand(22, data, 4);
        Comm_SendServerCommand(23, data, 3);
        // Cycles through children 1, 2 and 3, so every player's receive path is used.
        seam_->PeerSend(1 + frame % 3, 22, data, 4);
        seam_->Frame();
        // Checked after every frame, so that a block allocated and freed a few frames later would
        // be caught too.
        ASSERT_EQ(Heap_GetBlockCount(COMM_HEAP_ID), blocks) << frame;
    }
}

TEST_F(CommSystemTest, HeldDirectionsReachTheParentOnlyWhileKeySendingIsOn)
{
    Link(1, 1);
    test::HoldButtons({ SIM_BUTTON_UP, SIM_BUTTON_LEFT });
    // The held buttons count only once the input has been updated, so this comes before the frames
    // that would send them.
    Input_Update();
    seam_->Frames(2);
    EXPECT_EQ(seam_->PeerTakeKey(0, 1), 0u) << "sending starts off";
    Comm_EnableKeySend();
    seam_->Frames(2);
    // Two directions are held but one value arrives.
    EXPECT_EQ(seam_->PeerTakeKey(0, 1), 0x40u) << "up goes first";
    // The field's input pause clears the key word.
    Comm_ClearKeyWord();
    seam_->Frames(2);
    EXPECT_EQ(seam_->PeerTakeKey(0, 1), 0u);
    // Clearing the key word also switches key sending off, so keys stay unsent until it is enabled
    // again.
    EXPECT_EQ(Comm_IsKeySendEnabled(), 0u);
    // The held buttons belong to the shared input state and would otherwise reach later tests.
    test::ReleaseAllInput();
    Input_Update();
}

TEST_F(CommSystemTest, TheSendTaskRunsOnTheVBlankListAndGoesWithTheLink)
{
    // Compared with a baseline and not with a fixed number, so other tasks on the list do not
    // matter.
    const u32 before = SysTask_GetUsedCount(SysTask_GetVBlankList());
    Link(0);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), before + 1);
    seam_.reset();
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), before);
    EXPECT_EQ(CommSys_Exists(), 0u);
    // The link must give back every block it took from its heap, not just its task.
    EXPECT_EQ(Heap_GetBlockCount(COMM_HEAP_ID), 0u);
}

} // namespace

// Two consoles switched on in the same second and at the same frame draw
// different search rhythms.
TEST(CommRandomSeed, TheSameSecondAndFrameStillGiveDifferentDraws)
{
    // Both generators start from the same zeroed state, so a difference can come only from the
    // seeding.
    LinkRandom first {};
    LinkRandom second {};
    Comm_SetRandomSeedFromClock(&first);
    Comm_SetRandomSeedFromClock(&second);
    u32 same = 0;
    for (int i = 0; i < 8; i++) {
        same += LinkRandom_Next(&first, 64) == LinkRandom_Next(&second, 64) ? 1 : 0;
    }
    // Single draws may agree by chance; one difference among the eight is enough.
    EXPECT_LT(same, 8u);
}
