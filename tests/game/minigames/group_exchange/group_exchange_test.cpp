// The group exchange's link record, its receivers, the host's steps and
// the gathering screen's states over a fake link.
#include "game/minigames/group_exchange/group_exchange_host.h"
#include "game/minigames/group_exchange/group_gather.h"

#include "game/link/comm_command.h"
#include "game/link/union/union_room_visitors.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "support/game_heaps.h"
#include "support/group_link_fake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Drives the group exchange code without a real link: SetUp builds one set of args with its link
// record, a GroupLinkFake stands in for the other members, and the tests read back the record, the
// gathering screen and what the fake recorded. Receive feeds incoming messages straight to the
// record's receiver, while Frames runs the screen and lets the fake loop after each unfinished
// frame. StartGather must come before Frames unless a test resets the screen itself. The last two
// tests run the host instead, with field calls that log to a global and must be registered first
// and unregistered at the end.
class GroupExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, GROUP_EXCHANGE_HEAP, 0x20000), 1);
        // The args are allocated from the heap made on the line above, so TearDown frees them
        // before it destroys that heap.
        args_ = GroupExchangeArgs_New(nullptr, GroupExchangeArgs {}, GROUP_EXCHANGE_HEAP);
        ASSERT_NE(args_, nullptr);
        // Borrowed from args_ for short access in the tests; TearDown makes no separate free for
        // it.
        link_ = args_->link;
    }

    void TearDown() override
    {
        // A failed ASSERT in SetUp skips the test body but still runs TearDown, so args_ can be
        // null here.
        if (args_ != nullptr) {
            // gather_ is a member of the fixture, not a heap block, so its address is taken out of
            // the args before they are freed.
            args_->gather = nullptr;
            GroupExchangeArgs_Free(args_);
        }
        CommCmd_ClearTable();
        Heap_Destroy(GROUP_EXCHANGE_HEAP);
    }

    // Builds a message as it would arrive: the kind in bytes 0 to 3, the payload from byte 4,
    // zeros behind it. The payload must fit in GROUP_EXCHANGE_MESSAGE_SIZE less 4 bytes. Values
    // wider than a byte are written low byte first, so { 5, 0, 0, 0 } is a 32-bit 5.
    void Receive(u32 sender, u32 kind, std::initializer_list<u8> payload)
    {
        u8 bytes[GROUP_EXCHANGE_MESSAGE_SIZE] {};
        std::memcpy(bytes, &kind, 4);
        u32 i = 4;
        for (u8 b : payload) {
            bytes[i++] = b;
        }
        GroupExchangeLink_OnMessage(sender, sizeof bytes, bytes, link_);
    }

    // A gathering screen in its tracking phase on the fake link.
    void StartGather()
    {
        GroupGather_Reset(&gather_, args_);
        args_->gather = &gather_;
        // Written after the reset so that the first frame already tracks members. The joining
        // child's test leaves this out in order to pass through the phases before it.
        gather_.phase = GROUP_PHASE_TRACKING;
    }

    // Runs at most n frames and returns true as soon as the screen reports its end, false if it is
    // still running. The keys go to the first frame alone, so a press lasts one frame however
    // large n is. The frame that ends the screen is not followed by a Loop.
    bool Frames(int n, u32 keys = 0)
    {
        for (int i = 0; i < n; i++) {
            if (GroupGather_Frame(&gather_, i == 0 ? keys : 0, true)) {
                return true;
            }
            fake_.Loop(link_);
        }
        return false;
    }

    test::GroupLinkFake fake_;
    GroupExchangeArgs *args_ = nullptr;
    GroupExchangeLink *link_ = nullptr;
    GroupGather gather_ {};
};

TEST_F(GroupExchangeTest, TheTableIgnoresTwentyTwoTo129AndHasNoHandlerPast131)
{
    GroupLink_SetCommandTable(link_);
    struct Case {
        u32 command;
        u32 size;
        bool handler;
        bool buffer;
    };
    // Commands 22, 77 and 129 sample the ignored range, which still has a handler. 132 and 156 are
    // known commands without one, so being known and having a handler are checked separately.
    const Case cases[] = { { 22, 0, true, false }, { 77, 0, true, false }, { 129, 0, true, false },
        { 130, 24, true, false }, { 131, 1424, true, true }, { 132, 0, false, false }, { 156, 0, false, false } };
    const CommCmdEntry *rows = GroupLink_GetCommandTable();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(CommCmd_IsKnown(c.command), 1u);
        EXPECT_EQ(CommCmd_GetSize(c.command), c.size);
        // Rows are counted from command 22, so command 131 is found at rows[109].
        EXPECT_EQ(rows[c.command - 22].handler != nullptr, c.handler);
        EXPECT_EQ(CommCmd_HasBuffer(c.command) != 0, c.buffer);
    }
    EXPECT_EQ(CommCmd_IsKnown(157), 0u);
    // An ignored command changes nothing in the record.
    GroupExchangeLink before = *link_;
    // Row 50 is command 72, inside the ignored range. The handler must cope with a null message,
    // and the byte compare then covers the whole record.
    rows[50].handler(1, 0, nullptr, link_);
    EXPECT_EQ(std::memcmp(&before, link_, sizeof before), 0);
}

TEST_F(GroupExchangeTest, ATypedMessageAlwaysTravelsAs24BytesAndBadKindsOrLengthsSendNothing)
{
    // Every byte is different, so the second, shorter send shows exactly which bytes are left from
    // this one.
    const u8 long20[20] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 };
    ASSERT_EQ(GroupLink_SendTyped(link_, 15, long20, 20), 1u);
    const u8 two[2] = { 0xAA, 0xBB };
    ASSERT_EQ(GroupLink_SendTyped(link_, 7, two, 2), 1u);
    ASSERT_EQ(fake_.sent.size(), 2u);
    const std::vector<u8> &second = fake_.sent[1].bytes;
    ASSERT_EQ(second.size(), 24u);
    EXPECT_EQ(fake_.sent[1].command, 130u);
    EXPECT_EQ(second[0], 7);
    EXPECT_EQ(second[4], 0xAA);
    EXPECT_EQ(second[5], 0xBB);
    // The two-byte send overwrites data bytes 0 and 1 only. Data byte 2 therefore keeps the 3 of
    // the first send and shows up at offset 4 + 2 = 6.
    EXPECT_EQ(second[6], 3) << "the bytes behind the data are the send area's";
    EXPECT_EQ(second[23], 20);
    struct Bad {
        u32 kind;
        u32 length;
    };
    // Length 20 was accepted above and 21 is refused. The refusal has to come before any copy,
    // because long20 holds just 20 bytes while the lengths claim up to 1000.
    for (const Bad &b : { Bad { 18, 0 }, Bad { 0xFFFFFFFF, 1 }, Bad { 2, 21 }, Bad { 0, 1000 } }) {
        EXPECT_EQ(GroupLink_SendTyped(link_, b.kind, long20, b.length), 0u);
    }
    // Kind 7 with this data went out earlier, so the stopped flag is what makes the send return 0.
    // The count of two sent messages covers the bad sends too.
    link_->stopped = 1;
    EXPECT_EQ(GroupExchangeLink_Send(link_, 7, two, 1), 0u);
    EXPECT_EQ(fake_.sent.size(), 2u);
}

TEST_F(GroupExchangeTest, APartyLandsInItsSendersBufferAndIdsAboveFourAreDropped)
{
    for (u32 sender = 0; sender < 8; sender++) {
        void *buffer = GroupExchangeLink_GetPartyBuffer(sender, link_, GROUP_EXCHANGE_PARTY_SIZE);
        if (sender < 5) {
            ASSERT_EQ(buffer, link_->receiveArea + sender * GROUP_EXCHANGE_PARTY_SIZE);
            // Each sender gets its own fill value, 0x40 to 0x44. Checking the first and last byte
            // later would show a party written at a wrong offset or over its neighbour.
            std::memset(buffer, 0x40 + sender, GROUP_EXCHANGE_PARTY_SIZE);
        } else {
            EXPECT_EQ(buffer, nullptr) << sender;
        }
        // Senders 5 to 7 arrive here with a null buffer. They must leave no bit in partyMask,
        // which ends as 0x1F, bits 0 to 4.
        GroupExchangeLink_OnParty(sender, GROUP_EXCHANGE_PARTY_SIZE, buffer, link_);
    }
    EXPECT_EQ(link_->partyMask, 0x1F);
    for (u32 id = 0; id < 5; id++) {
        const u8 *stored = GroupExchangeLink_GetStoredParty(link_, id);
        EXPECT_EQ(stored[0], 0x40 + id);
        EXPECT_EQ(stored[GROUP_EXCHANGE_PARTY_SIZE - 1], 0x40 + id);
    }
    EXPECT_EQ(GroupExchangeLink_GetStoredParty(link_, 5), nullptr);
}

TEST_F(GroupExchangeTest, LeaderKindsComeOnlyFromTheLeaderAndChildKindsOnlyFromChildren)
{
    fake_.own = 1;
    struct Case {
        u32 sender;
        u32 kind;
        std::initializer_list<u8> payload;
        u32 busy;
        u16 flags;
        u16 ready;
    };
    // The record is not reset between rows, so each row lists the state after all rows up to it. A
    // dropped message repeats the values of the row above: busy stays 1 after the child's 0. Ready
    // from sender 4 sets bit 4, which is 0x10.
    const Case cases[] = {
        { 0, GROUP_MSG_LEADER_BUSY, { 1 }, 1, 0, 0 },
        { 2, GROUP_MSG_LEADER_BUSY, { 0 }, 1, 0, 0 }, // a child's busy byte is dropped
        { 3, GROUP_MSG_FLAGS, { 0xFF, 0xFF }, 1, 0, 0 },
        { 0, GROUP_MSG_FLAGS, { 0x05, 0 }, 1, 5, 0 },
        { 0, GROUP_MSG_CHILD_READY, {}, 1, 5, 0 },
        { 4, GROUP_MSG_CHILD_READY, {}, 1, 5, 0x10 },
        { 7, GROUP_MSG_CHILD_READY, {}, 1, 5, 0x10 }, // no link id above 4
        { 1, 18, { 1 }, 1, 5, 0x10 },
        { 0, 0xFFFFFFFF, { 1 }, 1, 5, 0x10 },
    };
    for (const Case &c : cases) {
        Receive(c.sender, c.kind, c.payload);
        EXPECT_EQ(link_->leaderBusy, c.busy) << c.kind << " from " << c.sender;
        EXPECT_EQ(link_->flagBits, c.flags) << c.kind << " from " << c.sender;
        EXPECT_EQ(link_->readyMask, c.ready) << c.kind << " from " << c.sender;
    }
    // Kind 5 from a child neither starts nor raises anything.
    Receive(2, GROUP_MSG_START, {});
    EXPECT_EQ(link_->startFlag, 0u);
    Receive(0, GROUP_MSG_START, {});
    EXPECT_EQ(link_->startFlag, 1u);
}

struct GameSeen {
    int seats = 0;
    int counts = 0;
    int slots = 0;
    u32 lastCount = 0;
};
// The callbacks below are lambdas without captures, so that they convert to plain function
// pointers. They need a global to record into, and a test that compares the counts must clear it
// first.
GameSeen sSeen;

// The range checks sit inside the callbacks, so they also hold for the random message test, which
// does not look at the counts.
const GroupExchangeGameCalls kGameCalls = { nullptr, nullptr,
    [](void *, u16 seat, u16 id) {
        EXPECT_LT(seat, 5);
        EXPECT_LT(id, 5);
        sSeen.seats++;
    },
    [](void *, u32 count) {
        sSeen.counts++;
        sSeen.lastCount = count;
    },
    [](void *, u32 id, u32 slot) {
        EXPECT_LT(id, 5u);
        EXPECT_LT(slot, 6u);
        sSeen.slots++;
    },
    nullptr };

TEST_F(GroupExchangeTest, SeatsCountsAndSlotsOutsideTheirRangesNeverReachTheGame)
{
    // Only the address matters: it makes args_->game non-null, and the callbacks ignore the
    // pointer.
    int game = 0;
    args_->game = &game;
    sSeen = {};
    GroupExchange_SetGameCalls(&kGameCalls);
    // Two 16-bit values, 4 and 3, both below 5: the one seat message that gets through. The next
    // has a first value of 5, the third a second value of 9, and the last comes from a child.
    Receive(0, GROUP_MSG_SEAT_ASSIGN, { 4, 0, 3, 0 });
    Receive(0, GROUP_MSG_SEAT_ASSIGN, { 5, 0, 1, 0 });
    Receive(0, GROUP_MSG_SEAT_ASSIGN, { 1, 0, 9, 0 });
    Receive(2, GROUP_MSG_SEAT_ASSIGN, { 1, 0, 1, 0 });
    // Of these counts 2 and 5 pass, the ends of the accepted range, which gives two calls with 5
    // as the last.
    for (u8 count : { 0, 1, 2, 5, 6, 255 }) {
        Receive(0, GROUP_MSG_PARTICIPANTS, { count, 0, 0, 0 });
    }
    Receive(3, GROUP_MSG_OFFERED_SLOT, { 5, 0, 0, 0 });
    Receive(3, GROUP_MSG_OFFERED_SLOT, { 6, 0, 0, 0 });
    // The slot's low byte is 0 but the full value is 0x01000000, so a check of the low byte alone
    // would let it through.
    Receive(3, GROUP_MSG_OFFERED_SLOT, { 0, 0, 0, 1 });
    EXPECT_EQ(sSeen.seats, 1);
    EXPECT_EQ(sSeen.counts, 2);
    EXPECT_EQ(sSeen.lastCount, 5u);
    EXPECT_EQ(sSeen.slots, 1);
    args_->game = nullptr;
    Receive(3, GROUP_MSG_OFFERED_SLOT, { 1, 0, 0, 0 });
    EXPECT_EQ(sSeen.slots, 1) << "no game, no change";
    // The registered table outlives the fixture, so it is taken out before the next test runs.
    GroupExchange_SetGameCalls(nullptr);
}

TEST_F(GroupExchangeTest, RandomMessagesFromAnyIdTouchNothingPastTheRecord)
{
    int game = 0;
    args_->game = &game;
    GroupExchange_SetGameCalls(&kGameCalls);
    StartGather();
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(207);
    for (int i = 0; i < 20000; i++) {
        fake_.own = random() % 5;
        u8 bytes[GROUP_EXCHANGE_MESSAGE_SIZE];
        for (u8 &b : bytes) {
            b = static_cast<u8>(random());
        }
        // A random 32-bit kind is almost never a valid one. Every second message therefore gets a
        // kind from 0 to 19, which reaches the real handlers and also the refused 18.
        if (i % 2 == 0) {
            bytes[0] = static_cast<u8>(random() % 20);
            bytes[1] = bytes[2] = bytes[3] = 0;
        }
        const u32 sender = random() % 8;
        // Sizes run from 1 to 24, so some messages are shorter than their own 4-byte kind, and
        // senders 5 to 7 are no valid link ids.
        GroupExchangeLink_OnMessage(sender, 1 + random() % 24, bytes, link_);
        GroupGather_OnEvent(&gather_, random() % 40, random() % 8);
        GroupExchangeLink_OnParty(sender, GROUP_EXCHANGE_PARTY_SIZE, nullptr, link_);
    }
    // Five members give bits 0 to 4; a higher bit would mean that an id above 4 got past a
    // receiver.
    for (u16 mask : { link_->readyMask, link_->partyMask, link_->damagedMask, link_->passedMask }) {
        EXPECT_EQ(mask & ~0x1F, 0);
    }
    EXPECT_EQ(link_->leavingMask & ~0x1Fu, 0u);
    GroupExchange_SetGameCalls(nullptr);
    args_->game = nullptr;
}

TEST_F(GroupExchangeTest, TheLeaderAllowsALeaveOnlyWhenAllThreeCountsMatchTheExpectedOne)
{
    struct Case {
        const char *what;
        u32 connected;
        u32 bitmap;
        std::set<u32> noProfile;
        u32 expected;
        u8 answer;
    };
    // A yes needs the connected count, the bits in the bitmap and the profiles present to equal
    // the expected count. In the second row these are 5, 5 and 4 against 4, in the third 3, 3 and
    // 3 against 4, and in the last the bitmap has 2 bits against 3.
    const Case cases[] = {
        { "settled group of three", 3, 0b111, {}, 3, 1 },
        { "a fifth connecting without a profile", 5, 0b11111, { 4 }, 4, 0 },
        { "a second leave while the first's limit holds", 3, 0b111, {}, 4, 0 },
        { "the bitmap disagrees", 3, 0b11, {}, 3, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake_.sent.clear();
        fake_.limits.clear();
        fake_.own = 0;
        fake_.SetMembers(c.connected, c.noProfile);
        // Set after SetMembers so that the row's own bitmap stands, including the one that
        // disagrees with the members.
        fake_.bitmap = c.bitmap;
        link_->expectedMembers = c.expected;
        link_->leavingMask = 0;
        // The payload claims id 9, but the reply must name 2: the leader goes by the link's
        // sender, not by what the message says.
        Receive(2, GROUP_MSG_LEAVE_REQUEST, { 9, 0, 0, 0 });
        const auto replies = fake_.MessagesOfKind(GROUP_MSG_LEAVE_REQUEST);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].payload[0], 2) << "byte 0 is the sender";
        EXPECT_EQ(replies[0].payload[1], c.expected);
        EXPECT_EQ(replies[0].payload[3], c.answer);
        EXPECT_EQ(link_->leavingMask, c.answer != 0 ? 0b100u : 0u);
        // A granted leave sets the limit once, to the number now connected, and a refused one
        // leaves the limit alone.
        EXPECT_EQ(fake_.limits, c.answer != 0 ? std::vector<u32> { c.connected } : std::vector<u32> {});
    }
    // A child's request reaching another child is the leader's business.
    fake_.sent.clear();
    fake_.own = 3;
    Receive(2, GROUP_MSG_LEAVE_REQUEST, { 2, 0, 0, 0 });
    EXPECT_TRUE(fake_.sent.empty());
}

TEST_F(GroupExchangeTest, TheRelayedLeaveReachesTheLeavingChildWhichIgnoresItAndEndsThroughNineAndTen)
{
    fake_.own = 2;
    fake_.SetMembers(3);
    StartGather();
    link_->expectedMembers = 3;
    // Puts the screen straight into its waiting state, where B opens the leave question.
    gather_.state = 3;
    // B, the question, yes: the request goes out and the child waits.
    Frames(1, INPUT_KEY_B);
    Frames(3);
    ASSERT_EQ(gather_.state, 5u);
    Frames(1, INPUT_KEY_A);
    ASSERT_EQ(gather_.state, 6u);
    ASSERT_EQ(gather_.leavePending, 1u);
    // The leader allows with count 3.
    Receive(0, GROUP_MSG_LEAVE_REQUEST, { 2, 3, 0, 1 });
    EXPECT_EQ(gather_.state, 7u);
    EXPECT_EQ(link_->permittedCount, 3u);
    // In these frames the child sends its second leave message. The first was the request; this
    // one has 1 in payload byte 2.
    Frames(31);
    const auto leaves = fake_.MessagesOfKind(GROUP_MSG_LEAVE_REQUEST);
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[1].payload[2], 1) << "phase 1, leaving now";
    // The relay of its own leave: event 19 on the child, ignored.
    Receive(0, GROUP_MSG_LEAVE_REQUEST, { 2, 3, 1, 0 });
    EXPECT_NE(gather_.state, 19u);
    EXPECT_TRUE(Frames(80));
    EXPECT_EQ(gather_.lastMessage, 5);
    GroupGather_WriteResults(&gather_);
    EXPECT_EQ(args_->groupFormed, 0u);
}

TEST_F(GroupExchangeTest, ALeaderWithNoChildEndsThroughSeventeenAndNineButWaitsForAMissingProfile)
{
    struct Case {
        const char *what;
        u32 connected;
        std::set<u32> noProfile;
        bool ends;
    };
    // The leader is alone by the connected count, not by profiles. With two connected and one
    // profile missing it must keep waiting, even after 200 frames.
    const Case cases[] = { { "alone", 1, {}, true }, { "a child without its profile", 2, { 1 }, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake_.own = 0;
        fake_.SetMembers(c.connected, c.noProfile);
        fake_.limits.clear();
        StartGather();
        EXPECT_EQ(Frames(200), c.ends);
        if (c.ends) {
            EXPECT_EQ(gather_.lastMessage, 9);
            EXPECT_EQ(fake_.limits.back(), 1u) << "alone: limit 1";
            GroupGather_WriteResults(&gather_);
            EXPECT_EQ(args_->groupFormed, 0u);
            EXPECT_EQ(args_->memberCount, 1u);
        } else {
            EXPECT_EQ(gather_.lastMessage, 2) << "two connected: message 2";
            EXPECT_EQ(gather_.state, 3u);
        }
    }
}

TEST_F(GroupExchangeTest, TheLastChildLeavingTakesTheLeaderTheSameWay)
{
    fake_.SetMembers(2);
    StartGather();
    // The two-member group has to settle and recruit first, so that the end comes from the child
    // leaving and not from starting alone.
    EXPECT_FALSE(Frames(30));
    EXPECT_EQ(fake_.beacons.back(), GROUP_BEACON_RECRUITING);
    fake_.SetMembers(1);
    EXPECT_TRUE(Frames(200));
    EXPECT_EQ(gather_.lastMessage, 9);
    EXPECT_EQ(gather_.result, 0u);
}

TEST_F(GroupExchangeTest, FiveMembersCloseTheBeaconAndHoldTheLimitAtFive)
{
    fake_.SetMembers(5);
    StartGather();
    Frames(5);
    EXPECT_EQ(fake_.beacons.back(), GROUP_BEACON_CLOSED);
    EXPECT_EQ(fake_.limits.back(), 5u);
    // Checks the whole history, so a limit above five that was corrected later would fail as well.
    for (u32 limit : fake_.limits) {
        EXPECT_LE(limit, 5u);
    }
}

TEST_F(GroupExchangeTest, AAsLeaderWithAMissingProfileOnlyPlaysTheRefusal)
{
    fake_.SetMembers(3, { 2 });
    StartGather();
    link_->expectedMembers = 3;
    Frames(4);
    ASSERT_EQ(gather_.state, 3u);
    // Earlier frames may already have played sounds, so the refusal is measured as one more than
    // this.
    const u32 sounds = gather_.sounds;
    Frames(1, INPUT_KEY_A);
    EXPECT_EQ(gather_.sounds, sounds + 1);
    EXPECT_EQ(gather_.lastSound, GROUP_GATHER_REFUSE_SOUND);
    EXPECT_EQ(gather_.state, 3u);
    // With every profile in: the question, yes, the start.
    fake_.SetMembers(3);
    Frames(3);
    Frames(1, INPUT_KEY_A);
    // Gives the question time to open. State 23 is where the next A counts as yes and starts the
    // group.
    Frames(3);
    ASSERT_EQ(gather_.state, 23u);
    Frames(1, INPUT_KEY_A);
    EXPECT_TRUE(Frames(3));
    EXPECT_EQ(fake_.MessagesOfKind(GROUP_MSG_START).size(), 1u);
    GroupGather_WriteResults(&gather_);
    EXPECT_EQ(args_->groupFormed, 1u);
    EXPECT_EQ(args_->memberCount, 3u);
    EXPECT_EQ(args_->memberMask, 0b111u);
}

TEST_F(GroupExchangeTest, AGroupOfTwoStartsWithIds0And1AndMask0b11)
{
    fake_.SetMembers(2);
    StartGather();
    Frames(4);
    ASSERT_EQ(gather_.state, 3u);
    Frames(1, INPUT_KEY_A);
    Frames(3);
    ASSERT_EQ(gather_.state, 23u);
    Frames(1, INPUT_KEY_A);
    ASSERT_TRUE(Frames(3));
    GroupGather_WriteResults(&gather_);
    EXPECT_EQ(args_->groupFormed, 1u);
    EXPECT_EQ(args_->memberCount, 2u);
    // One bit per link id: ids 0 and 1 give 0b01 | 0b10 = 0b11.
    EXPECT_EQ(args_->memberMask, 0b11u);
    EXPECT_EQ(fake_.beacons.back(), GROUP_BEACON_CLOSED);
}

TEST_F(GroupExchangeTest, ADissolveMeetsAtSyncPoint202OnLeaderAndChild)
{
    // Both sides run the same ending. The leader reaches it through two questions and sends the
    // dissolve message, the child through receiving that message.
    for (u32 own : { 0u, 1u }) {
        SCOPED_TRACE(own);
        fake_.own = own;
        fake_.SetMembers(2);
        fake_.syncsStarted.clear();
        fake_.syncsReached.clear();
        StartGather();
        Frames(4);
        if (own == 0) {
            Frames(1, INPUT_KEY_B);
            Frames(3);
            Frames(1, INPUT_KEY_A); // leave? yes: the leader dissolves
            Frames(3);
            ASSERT_EQ(gather_.state, 12u);
            Frames(1, INPUT_KEY_A);
            EXPECT_EQ(fake_.MessagesOfKind(GROUP_MSG_DISSOLVED).size(), 1u);
        } else {
            Receive(0, GROUP_MSG_DISSOLVED, {});
            ASSERT_EQ(gather_.state, 13u);
        }
        // Neither side may finish on time alone: 100 frames pass with the sync started once and
        // not yet reached.
        EXPECT_FALSE(Frames(100));
        EXPECT_EQ(fake_.syncsStarted, std::vector<u32> { GROUP_GATHER_DISSOLVE_SYNC });
        fake_.syncsReached.insert(GROUP_GATHER_DISSOLVE_SYNC);
        EXPECT_TRUE(Frames(3));
        EXPECT_EQ(gather_.result, 0u);
        fake_.sent.clear();
        // Reset together with the cleared sent list, because the same fake serves the child's pass
        // next.
        fake_.looped = 0;
    }
}

TEST_F(GroupExchangeTest, ASecondChildsLeaveDuringAFirstIsRefusedAndItsScreenGoesBackToWaiting)
{
    fake_.own = 3;
    fake_.SetMembers(4);
    StartGather();
    Frames(4);
    // Sets up a child whose leave request is out, without playing the question. The reply then
    // names child 3 and count 4, with 0 as the answer.
    gather_.state = 6;
    gather_.leavePending = 1;
    Receive(0, GROUP_MSG_LEAVE_REQUEST, { 3, 4, 0, 0 });
    EXPECT_EQ(gather_.state, 8u);
    Frames(5);
    EXPECT_EQ(gather_.leavePending, 0u);
    EXPECT_EQ(gather_.state, 3u);
}

TEST_F(GroupExchangeTest, AChildWhoseLeaderVanishedEndsAfterSixtyFramesWithNoGroup)
{
    fake_.own = 1;
    fake_.SetMembers(2);
    StartGather();
    Frames(10);
    fake_.leaderConnected = false;
    // The end may not come within the first 59 frames after the leader is lost.
    EXPECT_FALSE(Frames(59));
    EXPECT_TRUE(Frames(100));
    EXPECT_EQ(gather_.lastMessage, 5);
    EXPECT_EQ(gather_.result, 0u);
    // A link going down may number the child 0 and count only itself: it
    // stays a child whose leader has gone.
    fake_.leaderConnected = true;
    fake_.own = 1;
    StartGather();
    Frames(10);
    // The ten frames before this ran as child 1, and that role must hold. Taken as a leader alone,
    // the screen would end with message 9 instead of 5.
    fake_.own = 0;
    fake_.SetMembers(1);
    EXPECT_TRUE(Frames(200));
    EXPECT_EQ(gather_.lastMessage, 5);
    EXPECT_EQ(gather_.result, 0u);
}

TEST_F(GroupExchangeTest, AJoiningChildAnnouncesItselfOnceTheOtherProfilesArriveAfterItsWipe)
{
    fake_.own = 2;
    // Three are connected but member 1 has no profile yet, so the announcement has to wait for it.
    fake_.SetMembers(3, { 1 });
    GroupGather_Reset(&gather_, args_);
    args_->gather = &gather_;
    EXPECT_FALSE(Frames(20));
    EXPECT_TRUE(fake_.MessagesOfKind(GROUP_MSG_ARRIVED).empty()) << "two profiles: nothing to announce";
    fake_.SetProfile(1, true);
    Frames(3);
    EXPECT_EQ(fake_.MessagesOfKind(GROUP_MSG_ARRIVED).size(), 1u) << "once, when the third profile came";
    Frames(20);
    EXPECT_EQ(fake_.MessagesOfKind(GROUP_MSG_ARRIVED).size(), 1u);
}

TEST_F(GroupExchangeTest, MemberSlotsShowTheirAnimationsAndTheArrivalSoundOncePerFrame)
{
    fake_.own = 1;
    fake_.profiles[1].gender = 1;
    fake_.SetMembers(3);
    StartGather();
    link_->expectedMembers = 3;
    u32 appearSounds = 0;
    // Calls the screen directly, without the fake's loop, and adds one for a frame that played a
    // sound and ended on the appear sound.
    auto frame = [&] {
        const u32 before = gather_.sounds;
        GroupGather_Frame(&gather_, 0, true);
        if (gather_.sounds != before && gather_.lastSound == GROUP_GATHER_APPEAR_SOUND) {
            appearSounds++;
        }
    };
    frame();
    struct Case {
        u32 slot;
        u8 animation;
    };
    // Own slot (gender 1): 2 x 1 + 38; others: 2 x slot + 27.
    for (const Case &c : { Case { 0, 27 }, Case { 1, 40 }, Case { 2, 31 } }) {
        EXPECT_EQ(gather_.slots[c.slot].shownAnimation, c.animation) << c.slot;
        EXPECT_EQ(gather_.slots[c.slot].change, GROUP_SLOT_SHOWN);
    }
    EXPECT_EQ(appearSounds, 1u) << "three appeared in one frame: one sound";
    // A trainer id that changes under a present profile appears again.
    fake_.profiles[2].id++;
    frame();
    EXPECT_EQ(appearSounds, 2u);
    // Gone: 2 x slot + 28 for another, 2 x gender + 39 for the own.
    fake_.SetProfile(2, false);
    fake_.SetProfile(1, false);
    frame();
    // Slot 2 gives 4 + 28 = 32; the own slot with gender 1 gives 2 + 39 = 41.
    EXPECT_EQ(gather_.slots[2].shownAnimation, 32);
    EXPECT_EQ(gather_.slots[1].shownAnimation, 41);
    EXPECT_EQ(gather_.slots[2].change, GROUP_SLOT_IDLE);
    EXPECT_EQ(gather_.slots[2].visible, 1) << "a gone sprite stays visible";
    EXPECT_EQ(appearSounds, 2u);
}

// The host over recorded field calls.
struct FieldLog {
    std::vector<std::string> started;
    bool running = false;
    u8 menuSlot = 0;
    std::vector<u8> menuCursors;
    std::vector<std::pair<u8, u8>> menuResults; // slot, action, one per menu
    std::vector<u8> summaries;
    u32 formed = 1;
    u32 frees = 0;
};
FieldLog sLog;
// Supplies non-null addresses for the menu and summary blocks. Nothing is allocated, and the free
// call just counts.
u8 sBlock[6];

const GroupExchangeFieldCalls kFieldCalls = {
    [](FieldSystem *, GroupExchangeArgs *model) { model->frameStyle = 3; },
    [](FieldSystem *) { return sLog.running; },
    [](FieldSystem *, const ProcessTemplate *app, void *args) {
        sLog.started.push_back(app == &GroupGather_ProcessTemplate ? "gather" : "game");
        // Plays the gathering screen's part: the results are written at launch, so the host finds
        // them when it sees the child has ended.
        if (app == &GroupGather_ProcessTemplate) {
            static_cast<GroupExchangeArgs *>(args)->groupFormed = sLog.formed;
            static_cast<GroupExchangeArgs *>(args)->memberCount = 2;
            static_cast<GroupExchangeArgs *>(args)->memberMask = 0b11;
        }
        sLog.running = true;
    },
    [](FieldSystem *, u8 slot) -> void * {
        sLog.menuCursors.push_back(slot);
        sLog.started.push_back("party menu");
        sLog.running = true;
        return &sBlock[sLog.menuCursors.size() % 6];
    },
    [](const void *, u8 *slot, u8 *action) {
        // The log's last cursor belongs to the menu now closing, so menu n reads entry n - 1. A
        // test needs one entry in menuResults for each menu it expects.
        const auto r = sLog.menuResults[sLog.menuCursors.size() - 1];
        *slot = r.first;
        *action = r.second;
    },
    [](FieldSystem *, u8 slot) -> void * {
        sLog.summaries.push_back(slot);
        sLog.started.push_back("summary");
        sLog.running = true;
        return &sBlock[0];
    },
    [](void *) { sLog.frees++; },
};

// Steps the host until it reports its end. The limit of 50 steps makes a host that is stuck return
// false instead of hanging the test.
bool RunHost(GroupExchangeHost *host)
{
    for (int i = 0; i < 50; i++) {
        sLog.running = false; // every child ends at once
        if (GroupExchangeHost_Step(host)) {
            return true;
        }
    }
    return false;
}

TEST_F(GroupExchangeTest, TheHostRunsGatheringPartyMenuSummaryAndBackThenTheGameAndClosesTheLink)
{
    GroupExchange_RegisterFieldCalls(&kFieldCalls);
    sLog = {};
    // The first menu asks for the summary of slot 4, so the host shows it and opens the menu again
    // there. The second returns slot 2 with action 0, which leads on to the game.
    sLog.menuResults = { { 4, GROUP_EXCHANGE_SUMMARY_ACTION }, { 2, 0 } };
    UnionRoomVisitors visitors {};
    visitors.entries[7].request = VISITOR_REQUEST_SHOW;
    GroupExchangeHost *host = GroupExchangeHost_New(nullptr);
    ASSERT_NE(host, nullptr);
    host->model.groupEntries = &visitors;
    fake_.limits.clear();
    fake_.beacons.clear();
    ASSERT_TRUE(RunHost(host));
    EXPECT_EQ(sLog.started,
        (std::vector<std::string> { "gather", "party menu", "summary", "party menu", "game" }));
    EXPECT_EQ(sLog.menuCursors, (std::vector<u8> { 0, 4 })) << "back on the slot viewed";
    EXPECT_EQ(sLog.summaries, std::vector<u8> { 4 });
    // Two party menus and one summary, each block given back once.
    EXPECT_EQ(sLog.frees, 3u);
    ASSERT_FALSE(fake_.errorChecks.empty());
    EXPECT_EQ(fake_.errorChecks.front(), (std::pair<u32, u32> { 1, 1 }));
    EXPECT_EQ(fake_.limits.back(), 2u);
    EXPECT_EQ(fake_.beacons.back(), 0u);
    EXPECT_EQ(visitors.entries[7].request, VISITOR_REQUEST_NONE) << "the field's group entries cleared";
    GroupExchange_RegisterFieldCalls(nullptr);
}

TEST_F(GroupExchangeTest, AGroupThatDidNotFormEndsWithoutThePartyMenu)
{
    GroupExchange_RegisterFieldCalls(&kFieldCalls);
    sLog = {};
    // The gathering screen now reports no group. No menu opens, so menuResults can stay empty.
    sLog.formed = 0;
    GroupExchangeHost *host = GroupExchangeHost_New(nullptr);
    ASSERT_TRUE(RunHost(host));
    EXPECT_EQ(sLog.started, std::vector<std::string> { "gather" });
    EXPECT_TRUE(fake_.errorChecks.empty());
    GroupExchange_RegisterFieldCalls(nullptr);
}

} // namespace
