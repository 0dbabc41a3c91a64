// Packing queued commands into frames and parsing them back, between two
// sets of frames playing a sender and a receiver, and what hostile frames
// do to a receiver.
#include "game/link/comm_command.h"
#include "game/link/comm_frame.h"
#include "game/link/comm_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

struct Received {
    u32 netId;
    u32 command;
    std::vector<u8> data;
    // Lets a whole delivery be compared in one step, sender, id and bytes together.
    bool operator==(const Received &) const = default;
};
std::vector<Received> sReceived;

// Handlers are not told which command they serve, so the id is built into each instance. The bytes
// are copied into the record, which then no longer depends on the parser's memory.
template <u32 Command> void Record(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    sReceived.push_back({ netId, Command, std::vector<u8>(bytes, bytes + size) });
}

u8 sGathered[300];
// Gives command 23 a place to be gathered in. A size over 300 gets null instead of a buffer that
// is too small.
void *GiveBuffer(u32, void *, u32 size)
{
    return size <= sizeof sGathered ? sGathered : nullptr;
}

// Ids 22-30 of the tests: 22 sixteen bytes, 23 variable into a buffer, 25
// four bytes, 26 eight bytes, 30 variable.
const CommCmdEntry kEntries[] = {
    { Record<22>, CommCmd_Size<16> },
    { Record<23>, CommCmd_SizeVariable, GiveBuffer },
    { Record<24>, CommCmd_Size<700> },
    { Record<25>, CommCmd_Size<4> },
    { Record<26>, CommCmd_Size<8> },
    { Record<27>, CommCmd_SizeZero },
    { Record<28>, CommCmd_SizeOne },
    { Record<29>, CommCmd_SizeTwo },
    { Record<30>, CommCmd_SizeVariable },
};

std::vector<u8> Bytes(const u8 *from, u32 count)
{
    return std::vector<u8>(from, from + count);
}

std::vector<u8> Filler(u32 count)
{
    return std::vector<u8>(count, COMM_FILLER);
}

// Takes its first argument by value, so the caller's vector keeps its contents.
std::vector<u8> Join(std::vector<u8> a, const std::vector<u8> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CommFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        CommSession_End();
        Comm_ClearCommandError();
        // Nine entries make 22 to 30 known ids, and 31 the first one past the table.
        CommCmd_SetTable(kEntries, std::size(kEntries), nullptr);
        sReceived.clear();
    }
    void TearDown() override
    {
        CommCmd_ClearTable();
        Comm_ClearCommandError();
    }
    // Rings hold 96 bytes unless a test asks otherwise. Tests with longer commands or a deliberate
    // overflow pass their own size.
    static std::unique_ptr<CommFrames> Make(CommFrameMode mode, u32 frameSize, u32 players = 4, u32 ringSize = 96)
    {
        auto frames = std::make_unique<CommFrames>();
        CommFrames_Init(frames.get(), mode, players, ringSize, frameSize);
        return frames;
    }
    const u8 four_[4] = { 0xAA, 0xBB, 0xCC, 0xDD };
    const u8 three_[3] = { 1, 2, 3 };
};

TEST_F(CommFrameTest, TwoCommandsPackIntoARelayFrameOfEitherSize)
{
    struct Case {
        u32 frameSize;
        u32 filler;
    };
    // Command 25 takes 1 + 4 bytes and command 30 takes 1 + 2 + 3, together 11. A 12-byte frame is
    // full after its head byte; a 38-byte one has 26 bytes left for filler.
    const Case cases[] = { { COMM_RELAY_FRAME_SIZE, 26 }, { COMM_OWN_FRAME_SIZE, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frameSize);
        auto sender = Make(COMM_MODE_RELAY, c.frameSize);
        ASSERT_EQ(CommQueue_Add(&sender->send, 25, four_, 4, true), 1u);
        ASSERT_EQ(CommQueue_Add(&sender->send, 30, three_, 3, true), 1u);
        u8 frame[COMM_RELAY_FRAME_SIZE];
        EXPECT_EQ(CommSys_BuildOwnFrame(sender.get(), frame), 1u);
        // Command 30 carries its size, high byte first, because its table entry gives none.
        // Command 25 has a fixed size and sends only its id and data.
        const std::vector<u8> commands { 0x19, 0xAA, 0xBB, 0xCC, 0xDD, 0x1E, 0x00, 0x03, 0x01, 0x02, 0x03 };
        EXPECT_EQ(Bytes(frame + 1, c.frameSize - 1), Join(commands, Filler(c.filler)));
        EXPECT_EQ(frame[0], 0x10) << "no continuation, not empty, the first frame's counter";
        EXPECT_EQ(CommQueue_IsEmpty(&sender->send), 1u);
    }
}

// Parent mode: a child's 16-byte command is cut after 10 data bytes and
// reaches the parent's handler once, after the second frame.
TEST_F(CommFrameTest, ACommandLongerThanAFrameIsSplitAndDispatchedOnce)
{
    auto child = Make(COMM_MODE_PARENT, COMM_OWN_FRAME_SIZE);
    auto parent = Make(COMM_MODE_PARENT, COMM_OWN_FRAME_SIZE);
    u8 data[16];
    for (u8 i = 0; i < 16; i++) {
        data[i] = i;
    }
    ASSERT_EQ(CommQueue_Add(&child->send, 22, data, 16, true), 1u);
    u8 first[12];
    u8 second[12];
    // Eleven bytes follow the head: the id and 10 data bytes in the first frame, then the other 6
    // and 5 bytes of filler in the second.
    CommSys_BuildOwnFrame(child.get(), first);
    CommSys_BuildOwnFrame(child.get(), second);
    EXPECT_EQ(first[0] & 3, 0);
    EXPECT_EQ(Bytes(first + 1, 11), Join({ 22 }, Bytes(data, 10)));
    EXPECT_EQ(second[0] & 3, 1) << "continues the command";
    EXPECT_EQ(Bytes(second + 1, 11), Join(Bytes(data + 10, 6), Filler(5)));

    CommSys_OnChildFrame(parent.get(), 1, first, sizeof first);
    // Parsing between the two frames shows that 10 of 16 bytes dispatch nothing.
    CommSys_ParsePlayers(parent.get());
    EXPECT_TRUE(sReceived.empty());
    CommSys_OnChildFrame(parent.get(), 1, second, sizeof second);
    CommSys_ParsePlayers(parent.get());
    // The extra call would show a command that was handed out twice.
    CommSys_ParsePlayers(parent.get());
    EXPECT_EQ(sReceived, (std::vector<Received> { { 1, 22, Bytes(data, 16) } }));
    EXPECT_EQ(Comm_HasError(), 0u);
}

TEST_F(CommFrameTest, AVariableCommandDoesNotStartWithoutRoomForItsSize)
{
    auto sender = Make(COMM_MODE_PARENT, COMM_OWN_FRAME_SIZE);
    const u8 eight[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    // This takes 9 of the 11 bytes. The 2 left cannot hold the id and two size bytes of command
    // 30, so they become filler.
    CommQueue_Add(&sender->send, 26, eight, 8, true);
    CommQueue_Add(&sender->send, 30, three_, 3, true);
    u8 frame[12];
    CommSys_BuildOwnFrame(sender.get(), frame);
    EXPECT_EQ(Bytes(frame + 1, 11), Join(Join({ 26 }, Bytes(eight, 8)), Filler(2)));
    CommSys_BuildOwnFrame(sender.get(), frame);
    // Bit 0 of the head marks a frame that continues a command. Here the second command simply
    // starts afresh.
    EXPECT_EQ(frame[0] & 1, 0) << "nothing was cut";
    EXPECT_EQ(Bytes(frame + 1, 6), (std::vector<u8> { 30, 0, 3, 1, 2, 3 }));
}

// Only the first command of a parent frame may be cut; a later one that
// does not fit whole waits for the next frame.
TEST_F(CommFrameTest, AParentFrameCutsOnlyItsFirstCommand)
{
    auto parent = Make(COMM_MODE_PARENT, COMM_OWN_FRAME_SIZE);
    // The default 96 bytes could not take even the first frame's 183, so this receiver gets a
    // larger ring.
    auto child = Make(COMM_MODE_PARENT, COMM_OWN_FRAME_SIZE, 4, 576);
    // Travels high byte first in bytes 2 and 3 of the parent's frame, and ends up in the child's
    // seen bitmap.
    parent->connected = 0x0103;
    std::vector<u8> big(180);
    for (size_t i = 0; i < big.size(); i++) {
        big[i] = static_cast<u8>(i);
    }
    std::vector<u8> long_(250, 0x5A);
    ASSERT_EQ(CommQueue_Add(&parent->broadcast, 30, big.data(), 180, false), 1u);
    ASSERT_EQ(CommQueue_Add(&parent->broadcast, 25, four_, 4, true), 1u);
    ASSERT_EQ(CommQueue_Add(&parent->broadcast, 23, long_.data(), 250, false), 1u);
    u8 frames[4][COMM_PARENT_FRAME_SIZE];
    CommSys_BuildBroadcastFrame(parent.get(), frames[0]);
    // After the marker, flag byte and bitmap comes the count of command bytes: 1 + 2 + 180 = 183.
    // A 192-byte frame has room for 187, so 4 are left and command 25 needs 5.
    EXPECT_EQ(Bytes(frames[0], 5), (std::vector<u8> { 11, 0, 0x01, 0x03, 183 }));
    EXPECT_EQ(Bytes(frames[0] + 188, 4), Filler(4)) << "25 would fit in part but waits";
    CommSys_BuildBroadcastFrame(parent.get(), frames[1]);
    EXPECT_EQ(frames[1][1], 0);
    // Command 25 leaves 182 bytes, while command 23 needs 1 + 2 + 250 = 253. As the second command
    // it may not be cut, so it waits although this frame stays almost empty.
    EXPECT_EQ(frames[1][4], 5) << "25 whole; 23 is second and does not fit whole";
    EXPECT_EQ(Bytes(frames[1] + 5, 5), Join({ 25 }, Bytes(four_, 4)));
    CommSys_BuildBroadcastFrame(parent.get(), frames[2]);
    EXPECT_EQ(frames[2][1], 0);
    // Now first, it fills all 187 bytes: 3 for id and size, 184 of data.
    EXPECT_EQ(frames[2][4], 187) << "23 first, cut at the end";
    CommSys_BuildBroadcastFrame(parent.get(), frames[3]);
    EXPECT_EQ(frames[3][1], 1) << "continues";
    // The remaining 250 - 184 = 66 bytes, without repeating id or size.
    EXPECT_EQ(frames[3][4], 250 - (187 - 3));
    EXPECT_EQ(CommQueue_IsEmpty(&parent->broadcast), 1u);

    // Each frame is parsed before the next arrives, so command 23 has to survive from one parse to
    // the next.
    for (const auto &frame : frames) {
        CommSys_OnParentFrame(child.get(), frame, COMM_PARENT_FRAME_SIZE);
        CommSys_ParseBroadcast(child.get());
    }
    ASSERT_EQ(sReceived.size(), 3u);
    EXPECT_EQ(sReceived[0], (Received { 0, 30, big }));
    EXPECT_EQ(sReceived[1], (Received { 0, 25, Bytes(four_, 4) }));
    EXPECT_EQ(sReceived[2].command, 23u);
    EXPECT_EQ(sReceived[2].data, long_) << "gathered into the feature's buffer";
    EXPECT_EQ(child->seen.load(), 0x0103);
    EXPECT_EQ(Comm_HasError(), 0u);
}

TEST_F(CommFrameTest, AnEmptyOwnFrameCarriesNothingTheReceiverReads)
{
    auto sender = Make(COMM_MODE_PARENT, COMM_OWN_FRAME_SIZE);
    auto parent = Make(COMM_MODE_PARENT, COMM_OWN_FRAME_SIZE);
    u8 frame[12];
    // Fills the frame with an id outside the table. If the parser read past the head it would
    // raise the command error checked below.
    std::fill(std::begin(frame), std::end(frame), 200);
    EXPECT_EQ(CommSys_BuildOwnFrame(sender.get(), frame), 0u);
    // Bit 1 of the head marks a frame without commands.
    EXPECT_EQ(frame[0], 2);
    CommSys_OnChildFrame(parent.get(), 2, frame, sizeof frame);
    CommSys_ParsePlayers(parent.get());
    EXPECT_TRUE(sReceived.empty());
    EXPECT_EQ(Comm_HasError(), 0u) << "id 200 in the meaningless bytes was never read";
}

TEST_F(CommFrameTest, AfterAResetAPlayersContinuationIsDroppedUntilAFreshFrame)
{
    auto parent = Make(COMM_MODE_PARENT, COMM_OWN_FRAME_SIZE);
    u8 taken[12] = { 0, 25, 1, 2, 3, 4, 28, 9, 0xEE, 0xEE, 0xEE, 0xEE };
    CommSys_OnChildFrame(parent.get(), 3, taken, sizeof taken);
    // The frame has been received but not parsed, so the reset discards its commands.
    CommSys_ResetPlayer(parent.get(), 3);
    // Head bit 0 says these bytes continue the discarded frame. Read as a new frame, they would
    // start in the middle of a command.
    u8 continuation[12] = { 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
    CommSys_OnChildFrame(parent.get(), 3, continuation, sizeof continuation);
    CommSys_ParsePlayers(parent.get());
    EXPECT_TRUE(sReceived.empty()) << "the reset threw the first frame away and the second continues it";
    // A head without the continuation bit is a known starting point, so the player is heard again.
    CommSys_OnChildFrame(parent.get(), 3, taken, sizeof taken);
    CommSys_ParsePlayers(parent.get());
    EXPECT_EQ(sReceived, (std::vector<Received> { { 3, 25, { 1, 2, 3, 4 } }, { 3, 28, { 9 } } }));
}

TEST_F(CommFrameTest, CommandsBehindSyncReachedWaitForTheNextUpdate)
{
    auto child = Make(COMM_MODE_PARENT, COMM_OWN_FRAME_SIZE);
    u8 frame[COMM_PARENT_FRAME_SIZE];
    std::fill(std::begin(frame), std::end(frame), COMM_FILLER);
    // The count of 7 covers both commands: 2 bytes for the sync and 5 for command 25.
    const u8 head[] = { 11, 0, 0, 3, 7, COMM_CMD_SYNC_REACHED, 4, 25, 1, 2, 3, 4 };
    std::copy(std::begin(head), std::end(head), frame);
    CommSys_OnParentFrame(child.get(), frame, sizeof frame);
    CommSys_ParseBroadcast(child.get());
    EXPECT_TRUE(sReceived.empty());
    // No new frame is needed: the rest stayed in the ring and this call takes it up.
    CommSys_ParseBroadcast(child.get());
    EXPECT_EQ(sReceived, (std::vector<Received> { { 0, 25, { 1, 2, 3, 4 } } }));
}

// Relay mode: the parent's frame holds every player's own frame; slots of
// 14 and 0xFF bring nothing, 0xFF leaves its bit out of the seen bitmap.
TEST_F(CommFrameTest, ARelayFrameDeliversEachPlayersSlot)
{
    auto child = Make(COMM_MODE_RELAY, COMM_RELAY_FRAME_SIZE, 4);
    u8 frame[COMM_PARENT_FRAME_SIZE];
    std::fill(std::begin(frame), std::end(frame), COMM_FILLER);
    // Four slots of 38 bytes start at 0, 38, 76 and 114, one for each player. What lies behind
    // them stays filler.
    frame[0] = COMM_SLOT_NOTHING_NEW;
    frame[38] = 0x30;
    frame[39] = 25;
    frame[40] = 9;
    frame[41] = 8;
    frame[42] = 7;
    frame[43] = 6;
    frame[76] = COMM_SLOT_NOT_CONNECTED;
    // A known id behind the not-connected mark, which would be dispatched if the slot were read.
    frame[76 + 1] = 25;
    frame[114] = 0x20;
    frame[115] = 28;
    frame[116] = 5;
    CommSys_OnParentFrame(child.get(), frame, sizeof frame);
    CommSys_ParsePlayers(child.get());
    EXPECT_EQ(sReceived, (std::vector<Received> { { 1, 25, { 9, 8, 7, 6 } }, { 3, 28, { 5 } } }));
    // Players 0, 1 and 3. A slot with nothing new still counts its player as present.
    EXPECT_EQ(child->seen.load(), 0b1011);
    // Slots 1 and 3 still hold their commands, so an empty result means that the whole frame was
    // refused.
    frame[0] = COMM_PARENT_MARKER;
    sReceived.clear();
    CommSys_OnParentFrame(child.get(), frame, sizeof frame);
    CommSys_ParsePlayers(child.get());
    EXPECT_TRUE(sReceived.empty()) << "a parent-mode frame in relay mode";
}

// Frames from peers that do not fit their layout never reach a ring.
TEST_F(CommFrameTest, FramesShorterThanTheirLayoutOrWithABadCountOrIdAreDropped)
{
    auto parent = Make(COMM_MODE_PARENT, COMM_OWN_FRAME_SIZE, 8);
    auto relay = Make(COMM_MODE_RELAY, COMM_RELAY_FRAME_SIZE, 5);
    auto child = Make(COMM_MODE_PARENT, COMM_OWN_FRAME_SIZE, 8);
    std::vector<u8> own(COMM_RELAY_FRAME_SIZE, COMM_FILLER);
    // The contents are a valid command 28, so a frame that slipped past the checks would leave
    // something to find.
    own[0] = 0;
    own[1] = 28;
    own[2] = 1;
    struct OwnCase {
        CommFrames *frames;
        u32 netId;
        u32 length;
    };
    // Lengths are empty, one byte short, or the other mode's size. Ids start at the player count,
    // the first one not allowed: 8 for the parent and 5 for the relay.
    const OwnCase owns[] = {
        { parent.get(), 1, 0 },
        { parent.get(), 1, 11 },
        { relay.get(), 1, 37 },
        { relay.get(), 1, 12 },
        { parent.get(), 8, 12 },
        { parent.get(), 15, 12 },
        { parent.get(), 200, 12 },
        { relay.get(), 5, 38 },
    };
    for (const OwnCase &c : owns) {
        SCOPED_TRACE(testing::Message() << c.netId << " " << c.length);
        // An empty frame is tried with a null pointer as well as with a real one.
        CommSys_OnChildFrame(c.frames, c.netId, c.length != 0 ? own.data() : nullptr, c.length);
        CommSys_OnChildFrame(c.frames, c.netId, own.data(), c.length);
        CommSys_OnPeerFrame(c.frames, c.netId, own.data(), c.length);
    }
    CommSys_ParsePlayers(parent.get());
    CommSys_ParsePlayers(relay.get());
    for (u32 id = 0; id < COMM_LINK_IDS; id++) {
        // In relay mode children's frames wait here to be relayed, and parsing the players would
        // not show them.
        EXPECT_EQ(CommRing_GetReadable(&relay->childRings[id]), 0u);
    }

    std::vector<u8> broadcast(COMM_PARENT_FRAME_SIZE + 1, COMM_FILLER);
    const u8 head[] = { 11, 0, 0, 3, 2, 28, 1 };
    std::copy(std::begin(head), std::end(head), broadcast.begin());
    // Nothing at all, an own frame's payload size, and one byte less than the 192 a parent frame
    // needs.
    const u32 lengths[] = { 0, 11, 191 };
    for (u32 length : lengths) {
        CommSys_OnParentFrame(child.get(), broadcast.data(), length);
    }
    // 188 is one more than fits behind the 5 header bytes. The extra byte passed here means 5 +
    // 188 would lie within the received data, yet the frame's own limit still decides.
    for (u8 count : { 188, 200, 255 }) {
        broadcast[4] = count;
        CommSys_OnParentFrame(child.get(), broadcast.data(), COMM_PARENT_FRAME_SIZE + 1);
    }
    CommSys_ParseBroadcast(child.get());
    EXPECT_TRUE(sReceived.empty());
    // The header held a bitmap of 3, so 0 shows that a dropped frame does not even update who is
    // present.
    EXPECT_EQ(child->seen.load(), 0);
    EXPECT_EQ(Comm_HasError(), 0u) << "dropped, not an error";
    // With the count put right, the same bytes are taken, so the drops above were due to length
    // and count alone.
    broadcast[4] = 2;
    CommSys_OnParentFrame(child.get(), broadcast.data(), COMM_PARENT_FRAME_SIZE);
    CommSys_ParseBroadcast(child.get());
    EXPECT_EQ(sReceived, (std::vector<Received> { { 0, 28, { 1 } } })) << "a whole frame still comes through";
}

// Well-formed frames whose commands the receiver cannot take: the command
// error, and parsing stops there.
TEST_F(CommFrameTest, IdsOutsideTheTablesAndImpossibleSizesRaiseTheCommandError)
{
    struct Case {
        const char *what;
        std::vector<u8> commands;
        std::vector<Received> before;
    };
    // In the first case 28 takes 7, then 31 has no entry and raises the error, so 28 8 is not
    // reached. A size of 0x0100 is 256 against a ring of 96, and command 24 has a fixed size of
    // 700.
    const Case cases[] = {
        { "an id past the table", { 28, 7, 31, 28, 8 }, { { 1, 28, { 7 } } } },
        { "a variable size of 0xFFFF", { 30, 0xFF, 0xFF, 1, 2 }, {} },
        { "a variable size of 0xFFFE", { 30, 0xFF, 0xFE, 1, 2 }, {} },
        { "more than the ring holds", { 30, 0x01, 0x00, 1, 2 }, {} },
        { "a fixed size no ring holds", { 28, 3, 24, 1, 2 }, { { 1, 28, { 3 } } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Comm_ClearCommandError();
        sReceived.clear();
        auto parent = Make(COMM_MODE_PARENT, COMM_OWN_FRAME_SIZE);
        std::vector<u8> frame = Join({ 0 }, c.commands);
        frame.resize(COMM_OWN_FRAME_SIZE, COMM_FILLER);
        CommSys_OnChildFrame(parent.get(), 1, frame.data(), COMM_OWN_FRAME_SIZE);
        CommSys_ParsePlayers(parent.get());
        EXPECT_EQ(Comm_HasError(), 1u);
        EXPECT_EQ(sReceived, c.before);
        // Bytes are still left in the ring, and a second call must not pick them up.
        CommSys_ParsePlayers(parent.get());
        EXPECT_EQ(sReceived, c.before) << "nothing more is parsed";
    }
}

TEST_F(CommFrameTest, FramesNobodyParsesFillTheRingToTheCommandErrorNotPastIt)
{
    auto parent = Make(COMM_MODE_PARENT, COMM_OWN_FRAME_SIZE, 2, 32);
    // Five 2-byte commands and a closing byte, so each frame puts 11 bytes into the ring.
    u8 frame[12] = { 0, 28, 1, 28, 2, 28, 3, 28, 4, 28, 5, 0xEE };
    u32 frames = 0;
    // The limit of 100 ends the loop if the error never comes. It is expected at the third frame,
    // as 33 bytes exceed 32.
    while (Comm_HasError() == 0 && frames < 100) {
        CommSys_OnChildFrame(parent.get(), 1, frame, sizeof frame);
        frames++;
    }
    EXPECT_EQ(frames, 3u) << "two frames of 11 bytes fit a ring of 32, the third does not";
    CommRing_Commit(&parent->playerRings[1]);
    // Exactly two frames of 11 bytes: nothing of the third was stored, not even in part.
    EXPECT_EQ(CommRing_GetReadable(&parent->playerRings[1]), 22u);
}

// Random bytes from every side, with sanitizers watching every read and
// write: nothing goes past a ring, frame, buffer or table.
TEST_F(CommFrameTest, RandomFramesNeverReachPastABuffer)
{
    // A fixed seed repeats the same frames on every run, so a failure can be reproduced.
    std::mt19937 random(151);
    auto byte = [&] { return static_cast<u8>(random()); };
    for (CommFrameMode mode : { COMM_MODE_PARENT, COMM_MODE_RELAY }) {
        auto frames = Make(mode, mode == COMM_MODE_RELAY ? COMM_RELAY_FRAME_SIZE : COMM_OWN_FRAME_SIZE, 5);
        for (int round = 0; round < 20'000; round++) {
            // A third of the rounds use a random length from 0 to 199. The rest use the mode's
            // true own-frame size, so that many frames get past the length check.
            const u32 length = random() % 3 == 0 ? random() % 200 : mode == COMM_MODE_RELAY ? 38 : 12;
            std::vector<u8> data(length);
            for (u8 &b : data) {
                // Mostly ids the table knows, so parsing goes deep.
                b = random() % 4 == 0 ? byte() : static_cast<u8>(22 + random() % 12);
            }
            // Values 0 to 3 cover all combinations of the continuation and empty bits, which a
            // fully random head would bury under other values.
            if (length > 0 && random() % 2 == 0) {
                data[0] = static_cast<u8>(random() % 4);
            }
            // With 5 players, half of the ids 0 to 9 are out of range.
            const u32 netId = random() % 10;
            switch (random() % 3) {
            case 0:
                CommSys_OnChildFrame(frames.get(), netId, data.data(), length);
                break;
            case 1:
                // Without the marker, few random frames would be taken for a parent-mode
                // broadcast.
                if (length > 0 && random() % 2 == 0) {
                    data[0] = COMM_PARENT_MARKER;
                }
                CommSys_OnParentFrame(frames.get(), data.data(), length);
                break;
            default:
                CommSys_OnPeerFrame(frames.get(), netId, data.data(), length);
            }
            CommSys_ParseBroadcast(frames.get());
            CommSys_ParsePlayers(frames.get());
            // Bad commands are expected here. Clearing the error and the buffers together lets the
            // following rounds be parsed again from an empty state.
            if (Comm_HasError() != 0) {
                Comm_ClearCommandError();
                CommSys_ResetBuffers(frames.get());
            }
        }
    }
    // There is nothing to compare: reaching this line without a crash or sanitizer report is the
    // result.
    SUCCEED();
}

} // namespace

namespace {

// A parent and two children: in parent mode a child's command reaches only
// the parent and the parent's broadcast reaches everybody, itself too; in
// relay mode every player's command reaches every player, with its sender.
TEST_F(CommFrameTest, CommandsReachThePlayersOfTheirMode)
{
    for (CommFrameMode mode : { COMM_MODE_PARENT, COMM_MODE_RELAY }) {
        SCOPED_TRACE(mode);
        const u32 size = mode == COMM_MODE_RELAY ? COMM_RELAY_FRAME_SIZE : COMM_OWN_FRAME_SIZE;
        // Index 0 plays the parent and the others its children, each with its own queues and
        // rings.
        std::unique_ptr<CommFrames> players[3] = { Make(mode, size, 3), Make(mode, size, 3), Make(mode, size, 3) };
        players[0]->connected = 0b111;
        const u8 data[1] = { 0x42 };
        ASSERT_EQ(CommQueue_Add(&players[1]->send, 28, data, 1, true), 1u);
        if (mode == COMM_MODE_PARENT) {
            ASSERT_EQ(CommQueue_Add(&players[0]->broadcast, 29, four_, 2, true), 1u);
        }
        sReceived.clear();
        std::vector<std::vector<Received>> seen(3);
        // The queues are empty in the second round, so a command delivered twice would show up as
        // an extra record.
        for (int frame = 0; frame < 2; frame++) {
            u8 own[3][COMM_RELAY_FRAME_SIZE];
            for (u32 id = 0; id < 3; id++) {
                CommSys_BuildOwnFrame(players[id].get(), own[id]);
                // The parent hands in its own frame too, as id 0, so it goes through the same path
                // as its children's.
                CommSys_OnChildFrame(players[0].get(), id, own[id], size);
            }
            u8 parentFrame[COMM_PARENT_FRAME_SIZE];
            // Three relay slots use 114 of the 192 bytes, and the rest must not hold stray stack
            // contents.
            std::fill(std::begin(parentFrame), std::end(parentFrame), COMM_FILLER);
            if (mode == COMM_MODE_PARENT) {
                CommSys_BuildBroadcastFrame(players[0].get(), parentFrame);
            } else {
                CommSys_BuildRelayFrame(players[0].get(), parentFrame);
            }
            for (u32 id = 0; id < 3; id++) {
                // All players share one record, so it is emptied before each turn and its contents
                // moved to that player's list afterwards.
                sReceived.clear();
                CommSys_OnParentFrame(players[id].get(), parentFrame, sizeof parentFrame);
                if (mode == COMM_MODE_PARENT) {
                    CommSys_ParseBroadcast(players[id].get());
                }
                // In parent mode the children's own frames went to player 0 alone, so the others
                // have none to parse.
                if (mode == COMM_MODE_RELAY || id == 0) {
                    CommSys_ParsePlayers(players[id].get());
                }
                seen[id].insert(seen[id].end(), sReceived.begin(), sReceived.end());
            }
        }
        const Received fromChild { 1, 28, { 0x42 } };
        const Received fromParent { 0, 29, { 0xAA, 0xBB } };
        if (mode == COMM_MODE_PARENT) {
            // The broadcast comes first because it is parsed before the players' frames.
            EXPECT_EQ(seen[0], (std::vector<Received> { fromParent, fromChild }));
            EXPECT_EQ(seen[1], (std::vector<Received> { fromParent }));
            EXPECT_EQ(seen[2], (std::vector<Received> { fromParent }));
        } else {
            for (const auto &got : seen) {
                // Relay mode includes the sender: player 1 gets its own command back.
                EXPECT_EQ(got, (std::vector<Received> { fromChild }));
            }
        }
        EXPECT_EQ(Comm_HasError(), 0u);
    }
}

} // namespace

namespace {

// Many frames in a row: the rings wrap and every command still arrives once.
TEST_F(CommFrameTest, ThousandsOfFramesWrapTheRingsAndLoseNothing)
{
    for (CommFrameMode mode : { COMM_MODE_PARENT, COMM_MODE_RELAY }) {
        SCOPED_TRACE(mode);
        const u32 size = mode == COMM_MODE_RELAY ? COMM_RELAY_FRAME_SIZE : COMM_OWN_FRAME_SIZE;
        auto child = Make(mode, size, 3);
        auto parent = Make(mode, size, 3);
        auto other = Make(mode, size, 3);
        parent->connected = 0b111;
        u8 own[COMM_RELAY_FRAME_SIZE];
        u8 relay[COMM_PARENT_FRAME_SIZE];
        sReceived.clear();
        // Each frame brings at least 11 bytes, so 3000 of them send over 33000 through rings of 96
        // and pass the end hundreds of times.
        constexpr u32 kFrames = 3'000;
        for (u32 n = 0; n < kFrames; n++) {
            // The frame number is the payload. It ends at 2999, so two bytes hold it without
            // repeating.
            const u8 data[4] = { static_cast<u8>(n), static_cast<u8>(n >> 8), 0, 0 };
            ASSERT_EQ(CommQueue_Add(&child->send, 25, data, 4, true), 1u) << n;
            CommSys_BuildOwnFrame(child.get(), own);
            CommSys_OnChildFrame(parent.get(), 1, own, size);
            if (mode == COMM_MODE_RELAY) {
                // The longer path of relay mode: the parent packs the child's frame into its slot,
                // and a third player unpacks it.
                CommSys_BuildRelayFrame(parent.get(), relay);
                CommSys_OnParentFrame(other.get(), relay, sizeof relay);
                CommSys_ParsePlayers(other.get());
            } else {
                CommSys_ParsePlayers(parent.get());
            }
            // Checking after each frame catches a lost or doubled command at once, and the payload
            // check below catches one that is out of order or damaged.
            ASSERT_EQ(sReceived.size(), n + 1) << n;
            ASSERT_EQ(sReceived.back().data[0] | sReceived.back().data[1] << 8, static_cast<int>(n & 0xFFFF));
        }
        EXPECT_EQ(Comm_HasError(), 0u);
    }
}

} // namespace
