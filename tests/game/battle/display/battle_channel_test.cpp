/*
 * Drives the battle's message rings and the channel that sends and delivers through them. The
 * first test works on bare rings; the others send through the fixture's system, then peek at its
 * two queues or deliver messages and look at the command areas, reply areas and pending-command
 * registry. A message is a four-byte header (kind, battler, payload length with the low byte
 * first) followed by the payload. A delivery returns 1 when the message is used up and 0 when it
 * has to stay at the head, which also holds back what follows it.
 */
#include "display_system_fixture.h"

#include "game/battle/battle_context.h"
#include "game/battle/engine/battle_script.h"
#include "game/link/comm.h"
#include "support/assert_counter.h"
#include "support/link_seam.h"

namespace {

// Ring wraps: an append must end by byte 4,094, a block from the link by
// byte 4,095 (its length includes the header).
TEST(ChannelRingTest, MessagesWrapByTheAppendAndReceiveRules)
{
    // at is the offset where the message's first byte must land, endMark the expected ring.end (0
    // when nothing wrapped) and write the offset for the next message.
    struct Case {
        const char *name;
        bool fromLink;
        u32 payload;
        u16 at;
        s16 endMark;
        u16 write;
    };
    // 4,000 + 4 + 91 = 4,095, so the last byte is 4,094 and the next write is at 4,095. With one
    // payload byte more the whole message moves to 0: the next write is 4 + 92 = 96, and the end
    // mark keeps 4,000, where the older data stops. A message is never split.
    const Case cases[] = {
        { "91 bytes appended at 4,000 end at 4,094", false, 91, 4'000, 0, 4'095 },
        { "92 bytes appended at 4,000 start at 0", false, 92, 0, 4'000, 96 },
        { "4 + 91 received at 4,000 end at 4,094", true, 91, 4'000, 0, 4'095 },
        { "4 + 92 received at 4,000 start at 0", true, 92, 0, 4'000, 96 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BattleRing ring {};
        // Equal offsets make the ring empty, so the single message below decides alone whether it
        // wraps.
        ring.read = ring.write = 4'000;
        // The header is built by hand because a received block carries its own, while the append
        // takes kind, battler and payload apart and writes the header itself. That is why the
        // append is given the data from byte 4.
        std::vector<u8> message { 1, 2, static_cast<u8>(c.payload), 0 };
        message.resize(BATTLE_RING_HEADER_SIZE + c.payload, 0xAB);
        const bool taken = c.fromLink ? BattleRing_Receive(&ring, message.data(), static_cast<u32>(message.size()))
                                      : BattleRing_Append(&ring, 1, 2, message.data() + 4, static_cast<u16>(c.payload));
        ASSERT_TRUE(taken);
        EXPECT_EQ(ring.end, c.endMark);
        EXPECT_EQ(ring.write, c.write);
        EXPECT_EQ(ring.data[c.at], 1);
        EXPECT_EQ(ring.data[c.at + 4], 0xAB);
        EXPECT_EQ(ring.data[4'095], 0) << "byte 4,095 is never written by an append";
        // The reader follows: at the end mark it goes back to 0.
        const u8 *head = BattleRing_Peek(&ring);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head, ring.data + c.at);
        // Peeking changes the ring: following the end mark also clears it, so a later peek does
        // not jump again.
        EXPECT_EQ(ring.end, 0);
        BattleRing_Advance(&ring);
        EXPECT_EQ(BattleRing_Peek(&ring), nullptr);
    }

    BattleRing marked {};
    marked.read = marked.write = 100;
    marked.end = 50;
    EXPECT_EQ(BattleRing_Peek(&marked), nullptr) << "read = write: empty, whatever the end mark";
}

// Each test starts with a built system, so a test that needs a link or another host setting
// changes it on the live system.
class BattleChannelTest : public test::DisplaySystemFixture {
protected:
    void SetUp() override
    {
        DisplaySystemFixture::SetUp();
        Build();
    }

    // The payload is the command byte alone, which is the byte that ends up in commandArea[0] on
    // delivery.
    void Command(u32 battler, u8 command) { BattleChannel_Send(system_, BATTLE_CHANNEL_COMMAND, battler, &command, 1); }
};

TEST_F(BattleChannelTest, LocallyCommandsGoToRing1AndRepliesAndAcknowledgementsToRing0)
{
    Command(1, 7);
    // The registry entry is made by the send itself; nothing has been delivered yet.
    EXPECT_EQ(Pending(0, 1), 1u) << "recorded for player 0";
    BattleChannel_SendDone(system_, 1, 7);
    // The value is stored low byte first, so 0x04030201 appears as payload bytes 1, 2, 3, 4.
    BattleChannel_SendMoveReply(system_, 1, 0x04030201);
    const u8 *command = BattleRing_Peek(&system_->queue1);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(std::vector<u8>(command, command + 5), (std::vector<u8> { 1, 1, 1, 0, 7 }));
    const u8 *done = BattleRing_Peek(&system_->queue0);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(std::vector<u8>(done, done + 8), (std::vector<u8> { 2, 1, 4, 0, 7, 0, 0, 0 }))
        << "the command and link id 0";
    // Queue 0 holds both messages in the order sent, so the acknowledgement must be stepped over
    // before the reply can be seen.
    BattleRing_Advance(&system_->queue0);
    const u8 *reply = BattleRing_Peek(&system_->queue0);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(std::vector<u8>(reply, reply + 8), (std::vector<u8> { 0, 1, 4, 0, 1, 2, 3, 4 }));
}

TEST_F(BattleChannelTest, ABusyCommandAreaHoldsTheHeadAndEveryMessageBehindIt)
{
    // A non-zero first byte marks the area as busy; 9 stands in for a command that is still being
    // handled.
    system_->battlers[0]->commandArea[0] = 9;
    Command(0, 7);
    Command(1, 10);
    BattleChannel_ReceiveOne(system_, 1);
    // The second call shows that a blocked head is tried again, not skipped in favour of battler
    // 1, whose own area is free.
    BattleChannel_ReceiveOne(system_, 1);
    EXPECT_EQ(system_->battlers[0]->commandArea[0], 9);
    EXPECT_EQ(system_->battlers[1]->commandArea[0], 0) << "the command behind waits too";
    system_->battlers[0]->commandArea[0] = 0;
    BattleChannel_ReceiveOne(system_, 1);
    EXPECT_EQ(system_->battlers[0]->commandArea[0], 7);
    BattleChannel_ReceiveOne(system_, 1);
    EXPECT_EQ(system_->battlers[1]->commandArea[0], 10);
    // Two of the four receives found the area busy; only the successful ones are counted.
    EXPECT_EQ(BattleChannel_GetLog()->delivered[BATTLE_CHANNEL_COMMAND], 2u);
}

TEST_F(BattleChannelTest, AReplyWaitsWhileTheAreaHoldsOneLocallyButOverwritesItOnTheLink)
{
    BattleChannel_SendActionReply(system_, 0, 3);
    BattleChannel_ReceiveOne(system_, 0);
    EXPECT_EQ(system_->ctx->replyArea[0][0], 3);
    const std::vector<u8> second = Message(0, 0, { 4, 0, 0, 0 });
    EXPECT_EQ(BattleChannel_Deliver(system_, second.data()), 0u) << "local: stays in the ring";
    EXPECT_EQ(system_->ctx->replyArea[0][0], 3);
    // The same bytes that the local delivery refused are taken here, so the path and not the
    // message makes the difference.
    EXPECT_EQ(BattleChannel_DeliverLinked(system_, second.data()), 1u);
    EXPECT_EQ(system_->ctx->replyArea[0][0], 4) << "link: no busy test";
}

TEST_F(BattleChannelTest, OnTheLinkASecondCommandWaitsUntilTheDispatcherHasRun)
{
    const std::vector<u8> first = Message(1, 0, { 7, 0, 0, 0 });
    const std::vector<u8> second = Message(1, 0, { 10, 0, 0, 0 });
    BattlerDisplay *display = system_->battlers[0];
    EXPECT_EQ(BattleChannel_DeliverLinked(system_, first.data()), 1u);
    EXPECT_EQ(display->deliveredThisFrame, 1);
    // The refusal comes from deliveredThisFrame. It is a mark separate from the command byte, and
    // the dispatcher clears it.
    EXPECT_EQ(BattleChannel_DeliverLinked(system_, second.data()), 0u) << "delivered, not yet dispatched";
    BattleDisplay_Dispatch(system_, display);
    EXPECT_EQ(display->deliveredThisFrame, 0);
    EXPECT_EQ(display->commandArea[0], 0);
    EXPECT_EQ(BattleChannel_DeliverLinked(system_, second.data()), 1u);
    EXPECT_EQ(display->commandArea[0], 10);
}

// An acknowledgement removes one pending slot of its row on the engine
// host only, and only when it names a command and one of four players.
TEST_F(BattleChannelTest, AcknowledgementsClearTheRegistryOnTheHostForPlayers0To3)
{
    struct Case {
        const char *name;
        u8 host;
        u8 command;
        u8 player;
        u32 left0;
        u32 left1;
    };
    const Case cases[] = {
        { "the host, player 0", 1, 7, 0, 0, 1 },
        { "the host, player 1", 1, 7, 1, 1, 0 },
        { "not the host: consumed, nothing changes", 0, 7, 0, 1, 1 },
        { "player 5: nothing removed", 1, 7, 5, 1, 1 },
        { "player 255: nothing removed", 1, 7, 255, 1, 1 },
        { "command 0: nothing removed", 1, 0, 0, 1, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same registry, since an earlier one may have removed an entry.
        // The same command is pending in rows 0 and 1, so the counts show which row was touched.
        std::memset(system_->ctx->pendingCommands, 0, sizeof system_->ctx->pendingCommands);
        BattleContext_AddPendingCommand(system_->ctx, 0, 1, 7);
        BattleContext_AddPendingCommand(system_->ctx, 1, 1, 7);
        system_->isHost = c.host;
        const std::vector<u8> done = Message(2, 1, { c.command, c.player, 0, 0 });
        // Even an acknowledgement that removes nothing returns 1; otherwise it would stay at the
        // head and block the ring.
        EXPECT_EQ(BattleChannel_Deliver(system_, done.data()), 1u);
        EXPECT_EQ(Pending(0, 1), c.left0);
        EXPECT_EQ(Pending(1, 1), c.left1);
    }
}

TEST_F(BattleChannelTest, AnItemReplyStartingWithAZeroByteIsSeenByItsPresenceByte)
{
    BattleContext *c = system_->ctx;
    BattleContext_ClearReply(c, 0);
    EXPECT_FALSE(BattleContext_HasReply(c, 0));
    // Stored low byte first this is 0, 1, 1, 0: item 256 has a zero low byte, so a test of
    // replyArea[0][0] alone would find no reply.
    BattleChannel_SendItemReply(system_, 0, 0x0001'0100); // item 256, pocket 1
    BattleChannel_ReceiveOne(system_, 0);
    EXPECT_EQ(c->replyArea[0][0], 0);
    EXPECT_EQ(c->replyArea[0][1], 1);
    EXPECT_EQ(c->replyArea[0][2], 1) << "the reply's bytes unchanged";
    EXPECT_TRUE(BattleContext_HasReply(c, 0));
    const std::vector<u8> next = Message(0, 0, { 9, 0, 0, 0 });
    EXPECT_EQ(BattleChannel_Deliver(system_, next.data()), 0u) << "the area counts as holding a reply";
    BattleContext_ClearReply(c, 0);
    EXPECT_FALSE(BattleContext_HasReply(c, 0));
}

// Messages no sender makes are dropped whole, the target untouched.
TEST_F(BattleChannelTest, AMessageForNoBattlerOrOfNoKindIsDroppedAndLogged)
{
    const std::vector<std::vector<u8>> unsound = {
        Message(1, 2, { 7, 0, 0, 0 }), // a battle of two battlers
        Message(1, 200, { 7, 0, 0, 0 }),
        Message(3, 0, { 7, 0, 0, 0 }),
        Message(255, 1, { 1, 0, 0, 0 }),
    };
    for (const std::vector<u8> &m : unsound) {
        // Returning 0 would keep the message at the head for good, with every later one waiting
        // behind it.
        EXPECT_EQ(BattleChannel_Deliver(system_, m.data()), 1u) << "taken off the ring";
        EXPECT_EQ(BattleChannel_DeliverLinked(system_, m.data()), 1u);
    }
    // Four messages, each through both paths, make 8 drops; none of them becomes a log entry.
    EXPECT_EQ(BattleChannel_GetLog()->dropped, 8u);
    EXPECT_EQ(BattleChannel_GetLog()->count, 0u);
    EXPECT_EQ(system_->battlers[0]->commandArea[0], 0);
    EXPECT_EQ(system_->battlers[1]->commandArea[0], 0);
}

TEST_F(BattleChannelTest, OnTheLinkPathACommandIsRecordedForEveryConnectedPlayerAndQueuedToGoOut)
{
    // A running two-player link with the game as the parent.
    test::LinkSeam link(0, 1);
    link.Start();
    ASSERT_EQ(Comm_GetConnectedCount(), 2u);
    system_->battleType |= BATTLE_BIT_LINK;
    u8 stop = 0;
    BattleSystem_SetLinkSendFlag0(system_, &stop);
    ASSERT_TRUE(BattleChannel_IsLinked(system_));
    Command(1, 12);
    EXPECT_EQ(Pending(0, 1), 1u);
    EXPECT_EQ(Pending(1, 1), 1u) << "two players connected";
    EXPECT_EQ(Pending(2, 1), 0u);
    // Locally this command would be in queue 1. On the link it waits in queue 0 to go out.
    EXPECT_EQ(BattleRing_Peek(&system_->queue1), nullptr);
    const u8 *out = BattleRing_Peek(&system_->queue0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::vector<u8>(out, out + 5), (std::vector<u8> { 1, 1, 1, 0, 12 })) << "every kind goes to ring 0";
    BattleChannel_SendDone(system_, 1, 12);
    BattleRing_Advance(&system_->queue0);
    const u8 *done = BattleRing_Peek(&system_->queue0);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done[5], 0) << "this machine's link id";

    // The link still runs and the battle type still has its link bit, so the playback flag alone
    // turns the channel local.
    system_->recordFlags |= BATTLE_RECORD_PLAYBACK;
    EXPECT_FALSE(BattleChannel_IsLinked(system_)) << "a playback of a link battle is local";
    // The flag's address is that of a local variable, so it is withdrawn before the test returns.
    BattleSystem_SetLinkSendFlag0(system_, nullptr);
}

TEST_F(BattleChannelTest, ASessionOfSixPlayersRecordsACommandForTheRegistrysFourRowsOnly)
{
    // A link of eight players, two of whom left.
    test::LinkSeam link(0, 10);
    link.Start();
    link.Leave(6);
    link.Leave(7);
    // The departures need frames to pass before the connected count drops from 8 to 6.
    link.Frames(2);
    ASSERT_EQ(Comm_GetConnectedCount(), 6u);
    system_->battleType |= BATTLE_BIT_LINK;
    u8 stop = 0;
    BattleSystem_SetLinkSendFlag0(system_, &stop);
    // Counting asserts catches a request for row 4 or 5, which the four rows checked below would
    // not show.
    test::AssertCounter asserts;
    Command(0, 12);
    for (u32 player = 0; player < 4; player++) {
        EXPECT_EQ(Pending(player, 0), 1u) << player;
    }
    EXPECT_EQ(asserts.count(), 0) << "no row asked for past the fourth";
    BattleSystem_SetLinkSendFlag0(system_, nullptr);
}

} // namespace
