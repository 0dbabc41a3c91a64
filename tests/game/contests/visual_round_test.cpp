// The visual round's pieces: the round channel's delivery rules, the
// judging tables, the rows' display tasks frame by frame and the owner's
// sequence, each over a bare round record on heap 22 with the main task
// list stepped by hand.
#include "game/contests/contest_channel.h"
#include "game/contests/contest_round.h"
#include "game/contests/visual_round.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/goods/dress_up_data.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "support/creature_builder.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// --- channel ---

struct Seen {
    // One string per handler call, in call order, so a test can check which handlers ran and in
    // what sequence with a single vector comparison.
    std::vector<std::string> events;
};

// The context is the pointer given to ContestChannel_Receive or ContestChannel_Send, cast without
// a check, so these rows need a Seen there.
void Recv(ContestChannel *, void *context, const ContestChannelHeader *header, const void *)
{
    static_cast<Seen *>(context)->events.push_back("recv " + std::to_string(header->kind));
}

void Ack(ContestChannel *, void *context, const ContestChannelHeader *header, const void *const data[4], u32 sender)
{
    // The " data" suffix tells that the handler got a non-null entry for this sender. It appears
    // even for an acknowledgement sent with no payload, as the first test shows.
    static_cast<Seen *>(context)->events.push_back("ack " + std::to_string(header->kind) + " from "
        + std::to_string(sender) + (data[sender] != nullptr ? " data" : ""));
}

void SendEmpty(ContestChannel *channel, void *, u32 kind, const void *)
{
    ContestChannel_SendRequest(channel, CONTEST_TARGET_ALL, kind, nullptr, 0);
}

// Kind 0 alone has an acknowledgement handler. An acknowledgement of kind 1 therefore leaves no
// event, and the tests read ackCount and usedIds instead.
const ContestChannelRow kTestRows[3] = { { SendEmpty, Recv, Ack }, { SendEmpty, Recv, nullptr },
    { SendEmpty, Recv, nullptr } };

ContestChannel MakeChannel(u8 own, u8 linked, u8 host)
{
    ContestChannel channel;
    // The init struct is a local and ends with this call, while kTestRows has static storage and
    // outlives the returned channel.
    const ContestChannelInit init { kTestRows, 3, own, linked, host };
    ContestChannel_Init(&channel, &init);
    return channel;
}

// Builds a raw message in wire layout: size and kind as little-endian halfwords, then target, id
// and acknowledgement flag in bytes 4 to 6. The size counts the 8 header bytes, so 8 means no
// payload. Size 513 is written as 0x01, 0x02.
std::vector<u8> Message(u16 size, u16 kind, u8 target, u8 id, u8 isAck)
{
    // The buffer never goes below 8 bytes, so a header that claims size 0 or 7 can still be
    // written in full.
    std::vector<u8> m(size < 8 ? 8 : size, 0);
    m[0] = static_cast<u8>(size);
    m[1] = static_cast<u8>(size >> 8);
    m[2] = static_cast<u8>(kind);
    m[3] = static_cast<u8>(kind >> 8);
    m[4] = target;
    m[5] = id;
    m[6] = isAck;
    return m;
}

TEST(ContestChannelTest, UnlinkedARequestIsHandledOnItsFirstFlushAndItsAckCountedTheNextFrame)
{
    ContestChannel channel = MakeChannel(0, 0, 0);
    Seen seen;
    ASSERT_EQ(ContestChannel_Send(&channel, &seen, 0, nullptr), 1u);
    // The first message has not been flushed yet, so a second send returns 0 and must leave the
    // first in place.
    EXPECT_EQ(ContestChannel_Send(&channel, &seen, 1, nullptr), 0u) << "one message pending at a time";
    EXPECT_TRUE(ContestChannel_HasPending(&channel));
    // Frame 1: flush loops it back into in[0], receive handles it.
    EXPECT_EQ(ContestChannel_Flush(&channel), 1u);
    EXPECT_EQ(channel.inPresent[0], 1);
    EXPECT_EQ(ContestChannel_Receive(&channel, &seen), 1u);
    ASSERT_EQ(seen.events, std::vector<std::string> { "recv 0" });
    ContestChannelHeader request {};
    // The request is rebuilt by hand because Receive has already taken it out of the slot. Id 0 is
    // the one the first send got, which is what lets the acknowledgement free it.
    request.size = 8;
    request.kind = 0;
    request.target = CONTEST_TARGET_ALL;
    request.messageId = 0;
    ContestChannel_SendAck(&channel, &request, nullptr, 0);
    // The acknowledgement is posted but has not been through Flush and Receive, so nothing is
    // counted yet. The same call turns true after the next frame.
    EXPECT_FALSE(ContestChannel_AllAcked(&channel, 1, 0, 0));
    // Frame 2: the acknowledgement.
    ContestChannel_Flush(&channel);
    ContestChannel_Receive(&channel, &seen);
    EXPECT_EQ(seen.events.back(), "ack 0 from 0 data");
    EXPECT_TRUE(ContestChannel_AllAcked(&channel, 1, 0, 0));
    EXPECT_EQ(channel.usedIds, 0u) << "the id is free again";
    EXPECT_EQ(ContestChannel_Receive(&channel, &seen), 0u) << "nothing left";
}

// Two messages from one sender in one frame: the second waits behind the
// first instead of overwriting it; past the short queue one is dropped.
TEST(ContestChannelTest, AMessageForAFullSlotWaitsBehindItInArrivalOrder)
{
    ContestChannel channel = MakeChannel(0, 1, 0);
    Seen seen;
    // Kind doubles as the message id here. The first message takes sender 2's slot and the next
    // two wait, so a sender can have three undelivered messages before the fourth is refused.
    for (u16 kind = 0; kind < 3; kind++) {
        ASSERT_TRUE(ContestChannel_Deliver(&channel, 2, Message(8, kind, 255, kind, 0).data(), 8));
    }
    EXPECT_FALSE(ContestChannel_Deliver(&channel, 2, Message(8, 0, 255, 3, 0).data(), 8)) << "the queue is full";
    // Sender 1 delivers last but is handled first: Receive goes by sender number, and arrival
    // order counts only among one sender's messages.
    ASSERT_TRUE(ContestChannel_Deliver(&channel, 1, Message(8, 1, 255, 4, 0).data(), 8));
    // Receive handles one message a call and returns 0 when none is left, so the loop drains the
    // slots and the waiting messages alike.
    while (ContestChannel_Receive(&channel, &seen) != 0) {
    }
    EXPECT_EQ(seen.events, (std::vector<std::string> { "recv 1", "recv 0", "recv 1", "recv 2" }))
        << "sender 1's one, then sender 2's three in order";
    EXPECT_EQ(channel.inPresent[2], 0);
    EXPECT_EQ(channel.waitingCount[2], 0);
}

TEST(ContestChannelTest, AcksReachOnlyTheHostAndRequestsOnlyTheirTarget)
{
    // The cases show the target values at work: 255 reaches everyone, 254 reaches the host whoever
    // that is, and a small number reaches the player with that id. With host 1, a request to 254
    // is handled by player 1 and dropped by player 0.
    struct Case {
        u8 own;
        u8 host;
        u8 target;
        u8 isAck;
        bool handled;
    };
    for (const Case &c : std::vector<Case> { { 0, 0, 254, 1, true }, { 1, 0, 254, 1, false },
             { 1, 0, 255, 0, true }, { 2, 0, 2, 0, true }, { 2, 0, 3, 0, false }, { 1, 1, 254, 0, true },
             { 0, 1, 254, 0, false } }) {
        ContestChannel channel = MakeChannel(c.own, 1, c.host);
        Seen seen;
        const std::vector<u8> m = Message(8, 0, c.target, 5, c.isAck);
        ASSERT_TRUE(ContestChannel_Deliver(&channel, 3, m.data(), 8));
        // Marks id 5 as in use, as if this channel had sent that request, so the acknowledgement
        // refers to an outstanding id.
        channel.usedIds = 1u << 5;
        // The result is 1 for dropped messages too: it says that a slot was emptied, not that a
        // handler ran.
        EXPECT_EQ(ContestChannel_Receive(&channel, &seen), 1u);
        EXPECT_EQ(seen.events.size(), c.handled ? 1u : 0u)
            << "own " << int(c.own) << " target " << int(c.target) << " ack " << int(c.isAck);
        EXPECT_EQ(channel.inPresent[3], 0) << "handled or dropped, the slot is free";
        EXPECT_EQ(channel.ackCount, c.handled && c.isAck ? 1 : 0);
    }
    // A guest is never waited for.
    ContestChannel guest = MakeChannel(1, 1, 0);
    // The channel's own id is 1 and the host is 0, so the answer is true with no acknowledgement
    // received, though four are asked for.
    EXPECT_TRUE(ContestChannel_AllAcked(&guest, 4, 1, 0));
}

TEST(ContestChannelTest, PostingResetsTheCountButALateAckStillCounts)
{
    ContestChannel channel = MakeChannel(0, 1, 0);
    Seen seen;
    const u32 first = ContestChannel_SendRequest(&channel, 255, 1, nullptr, 0);
    // Clears the pending mark by hand so a second request can be posted without a flush. Id 0
    // stays in use, which is why the second request gets id 1.
    channel.outPending = 0;
    const u32 second = ContestChannel_SendRequest(&channel, 255, 1, nullptr, 0);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u) << "the lowest free id";
    EXPECT_EQ(channel.ackCount, 0);
    // Answers id 0, the first request, after the second one has reset the count.
    const std::vector<u8> late = Message(8, 1, 254, 0, 1);
    ContestChannel_Deliver(&channel, 2, late.data(), 8);
    ContestChannel_Receive(&channel, &seen);
    EXPECT_EQ(channel.ackCount, 1) << "the older request's answer counts";
    // The late answer frees its own bit 0 and leaves bit 1 for the second request, which is still
    // unanswered.
    EXPECT_EQ(channel.usedIds, 1u << 1);
}

// Received headers are checked before use: ids past 31, kinds past the
// table and sizes outside 8-512 are dropped (the id is a bit index).
TEST(ContestChannelTest, HostileHeadersAreDroppedBeforeUse)
{
    struct Case {
        u16 size;
        u16 kind;
        u8 id;
        // May be smaller than the size the header claims. The last case claims 20 bytes and hands
        // over 8.
        u32 delivered; // bytes given
        bool badInSlot = true; // also refused when already in a 512-byte slot
    };
    for (const Case &c : std::vector<Case> { { 8, 3, 0, 8 }, { 8, 0xFFFF, 0, 8 }, { 8, 0, 32, 8 },
             { 8, 0, 255, 8 }, { 7, 0, 0, 8 }, { 0, 0, 0, 8 }, { 513, 0, 0, 8 }, { 0xFFFF, 0, 0, 8 },
             { 20, 0, 0, 8, false } }) {
        ContestChannel channel = MakeChannel(0, 1, 0);
        Seen seen;
        std::vector<u8> m = Message(c.size, c.kind, 254, c.id, 1);
        // Cuts the message to the bytes really handed over. For size 0xFFFF the builder made 65535
        // bytes and 8 remain, so the header's claim and the delivered length disagree.
        m.resize(c.delivered);
        EXPECT_FALSE(ContestChannel_Deliver(&channel, 1, m.data(), c.delivered)) << c.size << "/" << c.kind;
        EXPECT_EQ(channel.inPresent[1], 0);
        // A claim of 20 bytes is wrong only against the 8 delivered. Inside a 512-byte slot it is
        // within range, so the second half does not apply to it.
        if (!c.badInSlot) {
            continue;
        }
        // The same header already in a slot (the loopback path) is dropped too.
        std::memcpy(channel.in[1], m.data(), 8);
        // Marks the slot filled without going through Deliver, so Receive has to do its own header
        // check.
        channel.inPresent[1] = 1;
        EXPECT_EQ(ContestChannel_Receive(&channel, &seen), 1u);
        EXPECT_TRUE(seen.events.empty()) << c.size << "/" << c.kind << "/" << int(c.id);
        EXPECT_EQ(channel.ackCount, 0);
        // An unchecked id of 32 or 255 would be used as a shift count on the 32-bit usedIds. No
        // bit may change for a dropped header.
        EXPECT_EQ(channel.usedIds, 0u);
    }
    ContestChannel channel = MakeChannel(0, 1, 0);
    const std::vector<u8> m = Message(8, 0, 255, 0, 0);
    EXPECT_FALSE(ContestChannel_Deliver(&channel, 4, m.data(), 8)) << "a sender past the four";
    EXPECT_FALSE(ContestChannel_Deliver(&channel, 0, nullptr, 8));
    // The buffer holds 8 bytes, so a length of 600 has to be refused from the count alone, before
    // anything is copied.
    EXPECT_FALSE(ContestChannel_Deliver(&channel, 0, m.data(), 600));
}

// File-level state, because the link hook is a plain function pointer with no context argument.
// The test sets the result and clears the log before it flushes.
u32 sSendResult;
std::vector<u32> sSent;
u32 FakeSend(u32 command, const void *, u32 size)
{
    // Packs the command into the upper half and the size into the lower, so one number checks
    // both: command 24 with 26 bytes is 24 << 16 | 26.
    sSent.push_back(command << 16 | size);
    return sSendResult;
}

TEST(ContestChannelTest, LinkedAFlushSendsCommand24AndARefusalIsRetried)
{
    ContestChannel_SetLinkSend(FakeSend);
    ContestChannel channel = MakeChannel(0, 1, 0);
    // 18 payload bytes and the 8-byte header make the 26 bytes expected in the log.
    const u8 data[18] {};
    ContestChannel_SendRequest(&channel, 255, 2, data, sizeof data);
    sSent.clear();
    sSendResult = 0;
    EXPECT_EQ(ContestChannel_Flush(&channel), 0u);
    EXPECT_TRUE(ContestChannel_HasPending(&channel)) << "never dropped";
    sSendResult = 1;
    EXPECT_EQ(ContestChannel_Flush(&channel), 1u);
    EXPECT_TRUE(ContestChannel_IsIdle(&channel));
    // Two equal entries: the refused attempt and the retry carry the same command and size.
    EXPECT_EQ(sSent, (std::vector<u32> { 24u << 16 | 26, 24u << 16 | 26 }));
    EXPECT_EQ(channel.inPresent[0], 0) << "nothing loops back when linked";
    // The hook is set without naming a channel, so it is shared. Clearing it keeps the fake out of
    // the tests that follow.
    ContestChannel_SetLinkSend(nullptr);
    // Too large a request posts nothing.
    static u8 big[600];
    ContestChannel fresh = MakeChannel(0, 0, 0);
    // 505 payload bytes and the 8-byte header make 513, one more than a message may hold.
    EXPECT_EQ(ContestChannel_SendRequest(&fresh, 255, 0, big, 505), 0u);
    EXPECT_FALSE(ContestChannel_HasPending(&fresh));
}

// --- judging ---

CreatureRecord StatsCreature(u32 first, const std::vector<u32> &stats, u32 item)
{
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    for (u32 i = 0; i < stats.size(); ++i) {
        // Creature_SetValue takes an untyped pointer, so the width of the variable matters: the
        // contest stats are passed as bytes and the held item as a halfword.
        const u8 value = static_cast<u8>(stats[i]);
        Creature_SetValue(&creature, first + i, &value);
    }
    const u16 held = static_cast<u16>(item);
    Creature_SetValue(&creature, CREATURE_VALUE_HELD_ITEM, &held);
    return creature;
}

// The condition is the type's own stat plus half the sum of its two neighbours and the sixth stat,
// rounded down, then scaled by the item. The five types form a ring: type 0 has neighbours 1 and
// 4. Item 260 + type gives 110 percent, a neighbour's item 105. Type 4 with 260 is 105 x 11 / 100
// = 11.
TEST(ContestJudgingTest, ConditionFromTheStatsAndTheHeldItem)
{
    struct Case {
        u32 type;
        std::vector<u32> stats; // fields 19-24
        u32 item;
        s32 condition;
    };
    for (const Case &c : std::vector<Case> {
             { 2, { 0, 50, 100, 40, 0, 10 }, 262, 165 }, // 110 x (100 + (50 + 40 + 10) / 2) / 100
             { 2, { 0, 50, 100, 40, 0, 10 }, 0, 150 },
             { 2, { 0, 50, 100, 40, 0, 10 }, 261, 157 },
             { 2, { 0, 50, 100, 40, 0, 10 }, 263, 157 },
             { 0, { 100, 20, 0, 0, 30, 1 }, 262, 125 }, // not a neighbour: 100
             { 0, { 100, 20, 0, 0, 30, 1 }, 263, 125 },
             { 0, { 100, 20, 0, 0, 30, 1 }, 264, 131 }, // 105 x 125 / 100
             { 4, { 7, 0, 0, 9, 3, 0 }, 260, 11 },     // 105 x (3 + 16 / 2) / 100
             { 1, { 0, 0, 0, 0, 0, 0 }, 261, 0 } }) {
        CreatureRecord creature = StatsCreature(CREATURE_VALUE_CONTEST_FIRST, c.stats, c.item);
        EXPECT_EQ(Contest_ComputeCondition(&creature, c.type), c.condition) << "type " << c.type << " item " << c.item;
    }
    // A missing creature is judged as 0 instead of being read.
    EXPECT_EQ(Contest_ComputeCondition(nullptr, 0), 0);
}

TEST(ContestJudgingTest, HeartsAndBonusByTheRanksThresholds)
{
    for (u32 rank = 0; rank < 4; ++rank) {
        EXPECT_EQ(Contest_HeartsForCondition(0, rank, 0), 0) << rank;
    }
    EXPECT_EQ(Contest_HeartsForCondition(0, 0, 1), 0) << "linked";
    struct Case {
        // Holds a condition in the first table below and accessory points in the second, where the
        // hearts field is the expected bonus.
        s32 value;
        u32 rank;
        u32 linked;
        s32 hearts;
    };
    // Values come in pairs around a threshold: at rank 0, 80 earns eight hearts and 79 seven.
    // Linked rounds use other thresholds, so the same 80 earns none. The result stays within 0 to
    // 8, even for 5000 or -5.
    for (const Case &c : std::vector<Case> { { 80, 0, 0, 8 }, { 79, 0, 0, 7 }, { 10, 0, 0, 1 }, { 9, 0, 0, 0 },
             { 229, 1, 0, 7 }, { 230, 1, 0, 8 }, { 380, 2, 0, 8 }, { 319, 3, 0, 0 }, { 600, 3, 0, 8 },
             { 80, 0, 1, 0 }, { 449, 3, 1, 4 }, { 5000, 2, 1, 8 }, { -5, 0, 0, 0 } }) {
        EXPECT_EQ(Contest_HeartsForCondition(c.value, c.rank, c.linked), c.hearts)
            << c.value << " rank " << c.rank << " linked " << c.linked;
    }
    // The bonus has its own thresholds and tops out at 4 in these cases. At rank 0, 8 points give
    // 3 and 9 give 4.
    for (const Case &c : std::vector<Case> { { 3, 0, 0, 1 }, { 4, 0, 0, 2 }, { 9, 0, 0, 4 }, { 0, 0, 0, 0 },
             { 8, 0, 0, 3 }, { 31, 3, 0, 4 }, { 30, 3, 0, 3 }, { 11, 0, 1, 2 }, { 1, 2, 0, 1 } }) {
        EXPECT_EQ(Contest_BonusForPoints(c.value, c.rank, c.linked), c.hearts)
            << c.value << " rank " << c.rank << " linked " << c.linked;
    }
}

TEST(ContestJudgingTest, AccessoryPointsSumTheUsedSlotsAndIdsPastTheTableAddNothing)
{
    test::ResetGameHeaps();
    ContestPhoto photo {};
    ContestPhoto_Clear(&photo);
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    ContestPhoto_SetCreature(&photo, &creature, 120, 80, 0);
    // The second argument is the slot and the third the accessory id. Slots 0, 3 and 19 are
    // filled, so the sum has to skip the gaps and still reach the last one.
    ContestPhoto_SetClip(&photo, 0, 2, 10, 10, 0);
    ContestPhoto_SetClip(&photo, 3, 5, 10, 10, 0);
    ContestPhoto_SetClip(&photo, 19, 99, 10, 10, 0);
    ContestPhoto_MarkTaken(&photo);
    // Indexed by accessory id, not by slot: ids 2, 5 and 99 bring 3 + 4 + 2 = 9.
    std::vector<u8> table(100, 0);
    table[2] = 3;
    table[5] = 4;
    table[99] = 2;
    EXPECT_EQ(Contest_SumAccessoryPoints(&photo, table.data(), 100), 9);
    // A table that stops at id 50 gives id 99 nothing (and reads nothing past its end).
    std::vector<u8> shortTable(table.begin(), table.begin() + 50);
    EXPECT_EQ(Contest_SumAccessoryPoints(&photo, shortTable.data(), 50), 7);
    EXPECT_EQ(Contest_SumAccessoryPoints(&photo, nullptr, 0), 0);
    ContestPhoto bad = photo;
    // Flipping bits of the magic makes the copy invalid while its clips stay as they were, so a
    // result of 0 can come only from the magic check.
    bad.magic ^= 0x5A5A5A5Au;
    EXPECT_EQ(Contest_SumAccessoryPoints(&bad, table.data(), 100), 0) << "bad magic: no accessories";
    EXPECT_EQ(Contest_SumAccessoryPoints(nullptr, table.data(), 100), 0);
}

// --- labels and stage sprites ---

TEST(ContestLabelTest, ACentredLabelStartsHalfItsWidthLeftAndAnUncentredOneAtX)
{
    struct Case {
        s32 x;
        u32 width;
        u32 centred;
        s32 left;
    };
    // 41 / 2 rounds down to 20, so the label at 10 starts at -10; the result must be signed
    // although the width is not. Centring needs exactly 1: the last case passes 2 and keeps x.
    const Case cases[] = { { 128, 40, 1, 108 }, { 128, 40, 0, 128 }, { 10, 41, 1, -10 }, { 128, 40, 2, 128 } };
    for (const Case &c : cases) {
        EXPECT_EQ(ContestLabel_Left(c.x, c.width, c.centred), c.left) << c.x << " " << c.width << " " << c.centred;
    }
}

TEST(ContestLabelTest, WithoutItsPartsNothingIsMadeAndDeletingAnEmptyLabelIsSafe)
{
    // The sprite starts as a made-up non-null pointer, so the test can see Create reset it on
    // failure. Following that pointer would crash.
    ContestLabel label { reinterpret_cast<TextSprite *>(1), {}, 7 };
    EXPECT_FALSE(ContestLabel_Create(nullptr, &label, nullptr));
    EXPECT_EQ(label.sprite, nullptr);
    const ContestLabelTemplate t {};
    EXPECT_FALSE(ContestLabel_Create(&t, &label, nullptr));
    ContestLabel_Delete(&label);
    // With no sprite there is nothing to move, so the call has to return without touching the
    // label's parts.
    ContestLabel_SetPosition(&label, 128, 40, 1);
    EXPECT_EQ(label.width, 0);
}

TEST(ContestStageSpritesTest, TheTableTurnsOutwardPairsOppositeWays)
{
    const ContestStageSpriteRow *rows = ContestStageSprites_GetTable();
    // Rows mirror each other around x 128: 0 with 5, 1 with 4, 2 with 3. Their x values add up to
    // 256, their y and animation match and their steps are negated, such as 768 and -768.
    const ContestStageSpriteRow expected[CONTEST_STAGE_SPRITES] = {
        { 13, 172, -384, 1 }, { 37, 164, 768, 1 }, { 64, 176, -128, 0 },
        { 192, 176, 128, 0 }, { 219, 164, -768, 1 }, { 243, 172, 384, 1 },
    };
    for (u32 i = 0; i < CONTEST_STAGE_SPRITES; ++i) {
        EXPECT_EQ(rows[i].x, expected[i].x) << i;
        EXPECT_EQ(rows[i].y, expected[i].y) << i;
        EXPECT_EQ(rows[i].step, expected[i].step) << i;
        EXPECT_EQ(rows[i].animation, expected[i].animation) << i;
    }
    ContestStageSprites stage {};
    // Without its parts Create must fail and leave the task null, so that the Delete below has
    // nothing to stop.
    EXPECT_FALSE(ContestStageSprites_Create(&stage, nullptr, nullptr, 1, 1, 1, 1, 0, 200, 3, 50000));
    EXPECT_EQ(stage.task, nullptr);
    EXPECT_FALSE(ContestStageSprites_LoadResources(nullptr, nullptr, nullptr, 1, 1, 1, 1));
    ContestStageSprites_Delete(&stage);
}

// --- rows and sequence ---

class VisualRoundRowsTest : public ::testing::Test {
protected:
    // The order matters: the heaps are reset before heap 22 is made in them, and both records are
    // cleared before InitChannel, which reads the ids from manager_ and writes the channel inside
    // round_.
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, CONTEST_VISUAL_HEAP, CONTEST_VISUAL_HEAP_SIZE), 0);
        BlendFade_Init();
        std::memset(&manager_, 0, sizeof manager_);
        manager_.playerCount = 1;
        std::memset(&round_, 0, sizeof round_);
        round_.manager = &manager_;
        InitChannel();
        Sound_ResetEffectLog();
        // A fixed seed makes the heart positions the same on each run.
        Random_SetSeed(1234);
    }

    void TearDown() override
    {
        // Tasks still alive (flying hearts) go with the heap.
        for (int i = 0; i < 200; ++i) {
            // A heart goes after 60 frames, so 200 frames let its task end while heap 22 still
            // exists.
            Frame();
        }
        Heap_Destroy(CONTEST_VISUAL_HEAP);
    }

    void InitChannel()
    {
        // The round's own table through a first request's kind range.
        static const ContestChannelRow *rows = nullptr;
        (void)rows;
        ContestChannelInit init {};
        init.rows = VisualRows();
        init.rowCount = CONTEST_VISUAL_ROWS;
        init.ownId = manager_.ownId;
        init.isLinked = manager_.linked;
        init.hostId = manager_.hostId;
        ContestChannel_Init(&round_.channel, &init);
    }

    // The table is static because the channel is set up with a pointer to it. Its rows have the
    // real receive handler but no send or acknowledgement handler, so tests post requests directly
    // and see answers through Frame.
    static const ContestChannelRow *VisualRows()
    {
        static ContestChannelRow rows[CONTEST_VISUAL_ROWS];
        for (ContestChannelRow &row : rows) {
            row = { nullptr, ContestVisualRound_Receive, nullptr };
        }
        return rows;
    }

    // Posts the row with the payload and handles it (frame 0 of its task).
    void Post(u32 row, const std::vector<std::pair<u32, u8>> &bytes = {})
    {
        // Bytes that are not named in the list stay 0, so a test gives just the fields it cares
        // about, as offset and value.
        u8 payload[CONTEST_VISUAL_PAYLOAD] {};
        for (auto [at, value] : bytes) {
            payload[at] = value;
        }
        ContestChannel_SendRequest(&round_.channel, 255, row, payload, sizeof payload);
        // Flush and Receive run here, outside Frame, so the row's handler has already started its
        // task when the first counted frame begins.
        ContestChannel_Flush(&round_.channel);
        ContestChannel_Receive(&round_.channel, &round_);
        acks_ = 0;
    }

    // One frame: the tasks, then the channel; true when an ack came.
    bool Frame()
    {
        // Tasks run before the channel, so an acknowledgement posted by a task is flushed,
        // received and reported in the same frame.
        SysTask_RunList(SysTask_GetMainList());
        BlendFade_Update();
        if (ContestChannel_Flush(&round_.channel) == 1) {
            ContestChannelHeader header {};
            const u8 *data = nullptr;
            // The header is copied out before Receive, which frees the slot.
            ContestChannel_GetSlot(&round_.channel, 0, &header, &data);
            ContestChannel_Receive(&round_.channel, &round_);
            if (header.isAck == 1) {
                acks_++;
                return true;
            }
        }
        return false;
    }

    // Frames until the ack (1-based), 0 if none within the limit.
    int FramesToAck(int limit)
    {
        // Counting starts at the call, so frames already run come on top. An answer on the very
        // next frame gives 1, which keeps 0 free to mean none.
        for (int f = 1; f <= limit; ++f) {
            if (Frame()) {
                return f;
            }
        }
        return 0;
    }

    ContestManager manager_;
    ContestVisualRoundWork round_;
    u32 acks_ = 0;
};

TEST_F(VisualRoundRowsTest, NoHeartsPlaysTheSoundTwiceAndAnswersAfter31Frames)
{
    Post(VISUAL_ROW_HEARTS, { { VISUAL_HEARTS, 0 }, { VISUAL_BONUS, 0 } });
    ASSERT_FALSE(Frame());
    EXPECT_EQ(Sound_CountLoggedEffect(1765), 2u) << "both on the first frame";
    // One frame has already run above, so the answer comes on the 32nd frame after the post.
    EXPECT_EQ(FramesToAck(100), 31);
    EXPECT_EQ(round_.shown.heartsMade, 0u);
}

TEST_F(VisualRoundRowsTest, EightAndFourMakeTwelveHeartsFromFrame17EveryFourthFrame)
{
    Post(VISUAL_ROW_HEARTS, { { VISUAL_HEARTS, 8 }, { VISUAL_BONUS, 4 } });
    std::vector<int> frames;
    int acked = 0;
    for (int f = 1; f <= 200 && acked == 0; ++f) {
        const u16 before = round_.shown.heartsMade;
        if (Frame()) {
            acked = f;
        }
        // Notes the frame on which the count changed, which gives one entry a heart as long as no
        // two are made in the same frame.
        if (round_.shown.heartsMade != before) {
            frames.push_back(f);
        }
    }
    ASSERT_EQ(frames.size(), 12u);
    // Frame 1 sets a 15-frame delay counted from frame 2: the first heart on frame 17.
    EXPECT_EQ(frames.front(), 17);
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i] - frames[i - 1], 4) << i;
    }
    // Twelve hearts from frame 17 at four-frame steps put the last on 17 + 11 x 4 = 61, so the
    // answer comes on frame 93.
    EXPECT_EQ(acked, frames.back() + 32);
    for (u32 i = 0; i < 12; ++i) {
        // The hearts for the condition come first with kind 0, the bonus hearts follow with kind
        // 1.
        EXPECT_EQ(round_.shown.hearts[i].kind, i < 8 ? 0 : 1) << i;
    }
    EXPECT_EQ(Sound_CountLoggedEffect(1761), 12u);
    EXPECT_GT(round_.liveHearts, 0) << "the last hearts still fly";
    // The last heart is 32 frames old when the answer comes and lives 60, so 70 more frames are
    // enough to end them all.
    for (int f = 0; f < 70; ++f) {
        Frame();
    }
    EXPECT_EQ(round_.liveHearts, 0) << "each heart goes after 60 frames";
}

TEST_F(VisualRoundRowsTest, HeartsLandInsideTheBoxAndNeverTwiceInOneQuadrant)
{
    for (u32 seed : { 1u, 7u, 99u, 12345u, 0xDEADBEEFu }) {
        Random_SetSeed(seed);
        s32 lastX = 0;
        s32 lastY = 0;
        for (u32 i = 0; i < 200; ++i) {
            s32 x = 0;
            s32 y = 0;
            ContestVisual_PlaceHeart(i, lastX, lastY, &x, &y);
            EXPECT_GE(x, 33);
            EXPECT_LE(x, 223);
            EXPECT_GE(y, 33);
            EXPECT_LE(y, 159);
            // The first heart has no predecessor, so the quadrant rule starts with the second.
            if (i > 0) {
                // The rule holds between one heart and the next. The middle lines x 128 and y 96
                // belong to neither half. After a heart at (60, 40), one at (100, 50) would break
                // it, while (100, 120) would not.
                const bool sameX = (x <= 127 && lastX <= 127) || (x >= 129 && lastX >= 129);
                const bool sameY = (y <= 95 && lastY <= 95) || (y >= 97 && lastY >= 97);
                EXPECT_FALSE(sameX && sameY) << "seed " << seed << " heart " << i;
            }
            lastX = x;
            lastY = y;
        }
    }
}

TEST_F(VisualRoundRowsTest, AMessageKeptOpenStaysAndOneKeptForNoFramesClosesAtOnce)
{
    Post(VISUAL_ROW_MESSAGE, { { VISUAL_MESSAGE_KIND, 1 }, { VISUAL_KEEP_OPEN, 1 } });
    // The answer comes although the box stays open, so the owner can go on while the text is
    // shown.
    EXPECT_GT(FramesToAck(20), 0);
    EXPECT_EQ(round_.shown.messageOpen, 1) << "[9] = 1 keeps the box";
    Post(VISUAL_ROW_MESSAGE, { { VISUAL_MESSAGE_KIND, 7 } });
    EXPECT_EQ(FramesToAck(20), 3);
    EXPECT_EQ(round_.shown.messageKind, 7);
    EXPECT_EQ(round_.shown.messageOpen, 0);
    Post(VISUAL_ROW_MESSAGE, { { VISUAL_MESSAGE_KIND, 0 } });
    EXPECT_EQ(FramesToAck(20), 2) << "kind 0 answers on its second frame";
    Post(VISUAL_ROW_MESSAGE, { { VISUAL_MESSAGE_KIND, 200 } });
    EXPECT_EQ(FramesToAck(20), 2) << "a kind past the table shows nothing";
}

TEST_F(VisualRoundRowsTest, ThePresentationShowsTheSilhouetteOnFrame4AndAnswersOnFrame16)
{
    Post(VISUAL_ROW_PRESENT, { { VISUAL_SLOT, 3 } });
    EXPECT_EQ(round_.shown.presented, 3);
    // The window value is already set when the request is handled, before the first frame runs.
    EXPECT_EQ(round_.window0[3], 136);
    for (int f = 1; f <= 3; ++f) {
        Frame();
    }
    EXPECT_EQ(round_.shown.silhouette, 0);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(round_.shown.silhouette, 1);
    EXPECT_EQ(Sound_CountLoggedEffect(1772), 1u);
    // The 12 frames follow the four already run, which gives frame 16.
    EXPECT_EQ(FramesToAck(30), 12);
}

TEST_F(VisualRoundRowsTest, ACurtainIsHurriedByAOnlyUnlinked)
{
    // The input state is handed out as const. The test writes the new keys into it directly, in
    // place of a real button press.
    auto *input = const_cast<SystemInput *>(Input_GetState());
    struct Case {
        u8 linked;
        bool pressA;
        int frames;
    };
    // 15 steps every second frame, a 30-frame pause, 45 steps a frame, the
    // closing call; hurried all 60 steps a frame from the first.
    for (const Case &c : std::vector<Case> { { 0, false, 29 + 31 + 44 + 1 }, { 0, true, 61 }, { 1, true, 105 } }) {
        // The channel took its own linked flag in SetUp and still loops messages back. This
        // changes just what the curtain sees.
        manager_.linked = c.linked;
        Sound_ResetEffectLog();
        Post(VISUAL_ROW_CURTAIN);
        // The key is new on the first frame alone, so the hurry has to be remembered for the rest
        // of the curtain.
        input->newKeys = c.pressA ? INPUT_KEY_A : 0;
        const bool first = Frame();
        input->newKeys = 0;
        EXPECT_FALSE(first);
        // Adds the frame already run above to the count.
        EXPECT_EQ(FramesToAck(400) + 1, c.frames) << "linked " << int(c.linked) << " A " << c.pressA;
        EXPECT_EQ(round_.shown.curtainGroup, 5);
        EXPECT_EQ(Sound_CountLoggedEffect(1773), 1u);
        EXPECT_EQ(round_.window0[3], 0);
    }
    manager_.linked = 0;
}

TEST_F(VisualRoundRowsTest, WaitingForHeartsWithNoneAliveAnswersAtOnce)
{
    // The sound number is stored low byte first: 0x06E5 is 1765.
    Post(VISUAL_ROW_WAIT_HEARTS, { { VISUAL_SOUND, 0xE5 }, { VISUAL_SOUND + 1, 0x06 } });
    EXPECT_EQ(Sound_CountLoggedEffect(1765), 1u) << "the sound of [16-17]";
    EXPECT_EQ(FramesToAck(5), 1);
}

TEST_F(VisualRoundRowsTest, SyncAnswersAtOnceAndTheEndIsAnsweredOnlyByTheOthers)
{
    Post(VISUAL_ROW_SYNC);
    EXPECT_EQ(FramesToAck(3), 1);
    Post(VISUAL_ROW_END);
    EXPECT_EQ(round_.ended, 1);
    // A result of 0 means no acknowledgement came in three frames, while the end itself was
    // already noted on receipt.
    EXPECT_EQ(FramesToAck(3), 0) << "the owner does not answer its own end";
}

TEST_F(VisualRoundRowsTest, FlashesTwiceAndEndsWithNoRepeatsAndGoesOnWhenEndless)
{
    static const u16 delays[2] = { 2, 3 };
    ContestFlashes *once = ContestFlashes_Start(CONTEST_VISUAL_HEAP, nullptr, delays, 2, 0, 100);
    ASSERT_NE(once, nullptr);
    // Counted after the start, so the flashes' own task is included and its end shows as one less.
    const u16 before = SysTask_GetUsedCount(SysTask_GetMainList());
    for (int f = 0; f < 200; ++f) {
        Frame();
    }
    // Two delays and no repeats make one pass with two sounds.
    EXPECT_EQ(Sound_CountLoggedEffect(CONTEST_FLASH_SOUND), 2u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), before - 1) << "it deleted itself";
    Sound_ResetEffectLog();
    ContestFlashes *endless = ContestFlashes_Start(CONTEST_VISUAL_HEAP, nullptr, delays, 2, CONTEST_FLASH_ENDLESS, 100);
    for (int f = 0; f < 200; ++f) {
        Frame();
    }
    // More than six sounds means more than three passes of two.
    EXPECT_GT(Sound_CountLoggedEffect(CONTEST_FLASH_SOUND), 6u);
    // Endless flashes do not end themselves, so the caller has to delete them. The first set has
    // deleted itself, and its pointer must not be used again.
    ContestFlashes_Delete(endless);
    EXPECT_EQ(ContestFlashes_Start(CONTEST_VISUAL_HEAP, nullptr, nullptr, 2, 0, 100), nullptr);
    EXPECT_EQ(ContestFlashes_Start(CONTEST_VISUAL_HEAP, nullptr, delays, 0, 0, 100), nullptr);
}

// The owner's whole sequence over the real table, unlinked: what each
// request carried, in order.
struct Posted {
    // The bytes are read from the same offsets whatever the kind, so a field has meaning only for
    // the rows that fill it.
    u16 kind;
    u8 slot;
    u8 message;
    u8 hearts;
    u8 bonus;
};

// Stands in for the owner's main loop: it runs one step a frame, passes messages through the
// channel and steps the tasks, and returns the requests in the order they were sent.
std::vector<Posted> RunSequence(ContestManager *manager, ContestVisualRoundWork *round)
{
    std::memset(round, 0, sizeof *round);
    round->manager = manager;
    for (u32 t = 0; t < 4; ++t) {
        // The turns run against the slots: turn 0 is slot 3 and turn 3 is slot 0, so a mix-up of
        // the two shows in the results.
        round->turnOrder[t] = static_cast<u8>(3 - t);
    }
    const ContestChannelInit init { ContestVisualRound_GetRows(), CONTEST_VISUAL_ROWS, 0, 0, 0 };
    ContestChannel_Init(&round->channel, &init);
    std::vector<Posted> posted;
    // The limit keeps a sequence that never ends from hanging the test. The caller then fails on
    // the ended flag.
    for (int frame = 0; frame < 4000; ++frame) {
        const s32 result = ContestVisualRound_RunStep(round);
        // Result 1 moves to the next step and 2 jumps. Both clear the step's state, because a step
        // expects to start from zero. Other results run the same step again next frame.
        if (result == 1) {
            round->step++;
            round->stepState = {};
        } else if (result == 2) {
            // The jump target lies in the state cleared on the next line, so it has to be read
            // first.
            round->step = round->stepState.jump;
            round->stepState = {};
        } else if (result == 3 && round->ended == 1) {
            break;
        }
        if (ContestChannel_Flush(&round->channel) == 1) {
            ContestChannelHeader header {};
            const u8 *data = nullptr;
            ContestChannel_GetSlot(&round->channel, 0, &header, &data);
            // Acknowledgements loop back through the same slot and are left out, so the list holds
            // the owner's requests alone.
            if (header.isAck == 0) {
                posted.push_back({ header.kind, data[VISUAL_SLOT], data[VISUAL_MESSAGE_KIND], data[VISUAL_HEARTS],
                    data[VISUAL_BONUS] });
            }
        }
        ContestChannel_Receive(&round->channel, round);
        SysTask_RunList(SysTask_GetMainList());
        BlendFade_Update();
    }
    return posted;
}

TEST_F(VisualRoundRowsTest, TheSequenceShowsSlots3To0WithTheTurnsMessagesAndTheModesOpeningAndClosing)
{
    CreatureRecord creatures[4];
    for (u32 slot = 0; slot < 4; ++slot) {
        // Slot s: cool 20 s + 15, so hearts 1, 3, 5, 7 at rank 0.
        creatures[slot] = StatsCreature(CREATURE_VALUE_CONTEST_FIRST, { 20 * slot + 15 }, 0);
        manager_.creatures[slot] = &creatures[slot];
    }
    for (u32 mode : { 0u, 2u, 3u, 4u, 5u, 7u }) {
        manager_.mode = static_cast<u8>(mode);
        const std::vector<Posted> posted = RunSequence(&manager_, &round_);
        ASSERT_TRUE(round_.ended) << "mode " << mode;
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.front().kind, VISUAL_ROW_MESSAGE);
        // Modes 3, 5 and 7 open with message 2, the other modes tested with message 1.
        EXPECT_EQ(posted.front().message, mode == 3 || mode == 5 || mode == 7 ? 2 : 1) << "opening, mode " << mode;
        std::vector<u8> presented;
        std::vector<u8> announced;
        std::vector<std::pair<u8, u8>> judged;
        // Starts after the opening message, which is checked above.
        for (size_t i = 1; i < posted.size(); ++i) {
            const Posted &p = posted[i];
            if (p.kind == VISUAL_ROW_PRESENT) {
                presented.push_back(p.slot);
            } else if (p.kind == VISUAL_ROW_MESSAGE && p.message >= 3 && p.message <= 6) {
                announced.push_back(p.message);
            } else if (p.kind == VISUAL_ROW_HEARTS) {
                judged.emplace_back(p.slot, p.hearts);
            }
        }
        EXPECT_EQ(presented, (std::vector<u8> { 3, 2, 1, 0 }));
        // Slot 3 has the first turn and gets message 3, slot 0 the last and gets message 6.
        EXPECT_EQ(announced, (std::vector<u8> { 3, 4, 5, 6 })) << "by turn, not by slot";
        EXPECT_EQ(judged, (std::vector<std::pair<u8, u8>> { { 3, 7 }, { 2, 5 }, { 1, 3 }, { 0, 1 } }));
        // The end request comes last, so the closing message is the one before it.
        const Posted &closing = posted[posted.size() - 2];
        EXPECT_EQ(closing.kind, VISUAL_ROW_MESSAGE);
        EXPECT_EQ(closing.message, mode == 2 ? 7 : 0) << "closing, mode " << mode;
        EXPECT_EQ(posted.back().kind, VISUAL_ROW_END);
        // Slot 3 has 20 x 3 + 15 = 75 in its first stat and 0 in the others, and no item, so the
        // condition is the stat itself.
        EXPECT_EQ(manager_.scores[3].condition, 75);
        // RunSequence clears the round record first, so the count is four for each mode and does
        // not add up over the loop.
        EXPECT_EQ(round_.shown.curtainsRaised, 4);
    }
}

} // namespace
