// The board's sub-room messages as the lobby client delivers them: only
// kind 2 of a full record from another user with a slot places a stamp,
// whatever a peer puts in it; the plates follow the sub-room.
#include "game/plaza_footprint/footprint_board.h"

#include "game/plaza_lobby/client/lobby_client.h"
#include "game/system/memory/heap.h"
#include "lobby/lobby.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Feeds raw messages through the library callbacks of a lobby client into a footprint board and
// checks what the board makes of them. The fixture puts the own user and a peer in one sub-room
// and an outsider in another channel, then registers the board's handlers, so Send travels from
// client to board without a network. The tests cover which messages are accepted, the limits that
// hold under a flood of arbitrary records, and the plates, which are checked after a refresh or a
// stamp. Uploads queue until VBlank runs, so long sequences need it between batches.
constexpr u32 kClientHeap = 104;
constexpr u32 kProfileSize = 152;
constexpr s32 kOwn = 1000;
constexpr s32 kPeer = 7;
constexpr s32 kOutsider = 8;

void NoEntered(s32, const u8 *, void *, u32) { }
void NoLeft(s32, void *) { }
void NoProfile(s32, const u8 *, void *) { }
void NoEvent(u32, void *) { }
void NoApproved(const u8 *, u32, void *) { }
const LobbySystemCallbacks kSystem { NoEntered, NoLeft, NoProfile, NoEvent, NoApproved };

class FootprintExchangeTest : public testing::Test {
protected:
    // The heaps come first because the client and the field work on them. A failed ASSERT ends
    // this method, and the test body is then skipped.
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kClientHeap, 0x10000), 0);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, FOOTPRINT_HEAP_ID, FOOTPRINT_HEAP_SIZE), 0);
        ASSERT_NE(LobbyClient_Create(kClientHeap, nullptr, kProfileSize, &kSystem, nullptr), nullptr);
        cb = LobbyClient_GetLibraryCallbacks();
        LobbyClient_SetUserIdForTests(kOwn);
        LobbyClient_GetWork()->subRoom = 0; // as entering sub-room 0 leaves it
        // The own user enters before the peer, and the tests rely on the slots that result: 0 for
        // the own user and 1 for the peer. Channel 1 goes with sub-room 0, while channel 5 keeps
        // the outsider out of it.
        Enter(kOwn, 1);
        Enter(kPeer, 1);
        Enter(kOutsider, 5);
        cb->channelEntered(1, 1);
        board = std::make_unique<FootprintBoard>();
        // Plates, sounds and last stamps start at zero, so nonzero values seen later come from the
        // calls under test. The assignments below must come after this or they would be wiped.
        std::memset(board.get(), 0, sizeof(FootprintBoard));
        FootprintBoard_ClearField(&board->field, FOOTPRINT_HEAP_ID);
        board->ownUserId = kOwn;
        board->ownMarkerSlot = -1;
        board->active = 1;
        FootprintBoard_RegisterHandlers(board.get());
    }

    // The handlers go while the board and the client still exist, and the heaps go last, after
    // what was allocated from them is released.
    void TearDown() override
    {
        FootprintBoard_ClearHandlers();
        FootprintBoard_FreeAllStamps(&board->field);
        LobbyClient_Delete();
        Heap_Destroy(FOOTPRINT_HEAP_ID);
        Heap_Destroy(kClientHeap);
    }

    // The first info value is 100 plus the id, so the peer is 107, the number a later test uses to
    // move it between channels. The profile is a local buffer that lives only as long as the
    // callback runs.
    void Enter(s32 id, s32 channel)
    {
        ZVQ_LobbySystemInfo info { 100 + id, channel };
        std::vector<u8> profile(kProfileSize, 0);
        cb->userEntered(id, &info, profile.data(), kProfileSize);
    }

    void Send(s32 sender, int kind, const void *bytes, u32 size, int channel = 1)
    {
        cb->binaryReceived(sender, channel, kind, static_cast<const u8 *>(bytes), size);
    }

    void VBlank() { FootprintBoard_FieldVBlank(&board->field, FOOTPRINT_RUN_PLAYING); }

    const ZVQ_LobbyCallbacks *cb = nullptr;
    std::unique_ptr<FootprintBoard> board;
};

TEST_F(FootprintExchangeTest, OnlyAFullRecordOfAnotherPlayerAtTheBoardIsAStamp)
{
    test::AssertCounter asserts;
    // The peer's slot is the index 1 used for the last stamp and the plate below.
    ASSERT_EQ(LobbyClient_FindUserInSubRoom(kPeer), 1);
    // Longer than a record, so the cases can claim up to 64 bytes and still point at valid memory.
    u8 body[64] = {};
    const FootprintStampRecord record = { 0x7C00, 25, 4, 0, 100, 100, 0 };
    FootprintStampRecord_Write(&record, body);
    struct Case {
        s32 sender;
        int kind;
        u32 size;
        int channel;
        u32 stamps; // after the message
    };
    // Nothing is cleared between cases, so the counts are cumulative: ten refusals keep the field
    // at 0, then two good messages bring it to 1 and 2. Size 11 is one byte short and refused,
    // while 64 is accepted, so surplus bytes do no harm.
    for (const Case &c : { Case { kOutsider, 2, 12, 1, 0 }, Case { kOwn, 2, 12, 1, 0 }, Case { 12345, 2, 12, 1, 0 },
             Case { kPeer, 2, 11, 1, 0 }, Case { kPeer, 2, 0, 1, 0 }, Case { kPeer, 3, 12, 1, 0 },
             Case { kPeer, -1, 12, 1, 0 }, Case { kPeer, 2, 12, 2, 0 }, Case { kPeer, 0, 64, 1, 0 },
             Case { kPeer, 1, 0, 1, 0 }, Case { kPeer, 2, 12, 1, 1 }, Case { kPeer, 2, 64, 1, 2 } }) {
        Send(c.sender, c.kind, body, c.size, c.channel);
        EXPECT_EQ(FootprintBoard_CountStamps(&board->field), c.stamps)
            << c.sender << " kind " << c.kind << " size " << c.size;
    }
    EXPECT_EQ(board->lastKind[1], 25);
    EXPECT_EQ(board->lastColour[1], 0x7C00);
    EXPECT_EQ(board->stampShown[1], 1);
    EXPECT_EQ(board->lastSound, 1515u);
    // A board that has started leaving takes nothing.
    board->active = 0;
    // With the upload queue emptied, the inactive board is what refuses this otherwise good
    // record.
    VBlank();
    Send(kPeer, 2, body, 12);
    EXPECT_EQ(FootprintBoard_CountStamps(&board->field), 2u);
}

TEST_F(FootprintExchangeTest, AnyRecordAPeerSendsStaysInsideTheField)
{
    test::AssertCounter asserts;
    u32 seed = 12345;
    // A linear congruential generator on wrapping 32-bit arithmetic. The fixed seed repeats the
    // same records on each run, and the shift drops the low bits, which have short periods.
    const auto next = [&]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // Every creature kind and form, any point: a flood of 1,000 in one
    // frame takes 32 (the uploads) and drops the rest.
    for (u32 i = 0; i < 1000; i++) {
        // The creature kind climbs by 66 and wraps once (993 * 66 = 65538 gives 2), so the records
        // sample the whole 16-bit range.
        FootprintStampRecord record = { static_cast<u16>(next()), static_cast<u16>(i * 66 % 65536),
            static_cast<u32>(next()), static_cast<u8>(next()), static_cast<u8>(next()), static_cast<u8>(next()),
            static_cast<u8>(next()) };
        u8 body[FOOTPRINT_RECORD_SIZE];
        FootprintStampRecord_Write(&record, body);
        Send(kPeer, 2, body, sizeof body);
    }
    EXPECT_EQ(FootprintBoard_CountStamps(&board->field), FOOTPRINT_UPLOADS);
    // Frames of stamps from every corner: the field fills to 128 and moves on.
    Camera *camera = Camera_New(FOOTPRINT_HEAP_ID);
    ASSERT_NE(camera, nullptr);
    const FixedVec3 target = { 0, -8 * 4096, 0 };
    const CameraAngle angles = {};
    Camera_InitWithTarget(&target, FOOTPRINT_CAMERA_DISTANCE, &angles, 4004, CAMERA_PERSPECTIVE, 0, camera);
    // With players counted, a chain needs 10 joined stamps instead of 255, so board effects can
    // start during the run.
    board->field.playerCount = 2;
    u32 most = 0;
    for (u32 frame = 0; frame < 400; frame++) {
        // Clears the 32 uploads left by the flood; otherwise the first frame's records would be
        // refused.
        VBlank();
        // Eight a frame stays below the 32 uploads. With 32 stamps already down, 12 frames can
        // reach 128, before any stamp has finished its 40 updates of settling.
        for (u32 k = 0; k < 8; k++) {
            const u32 kind = next() % 65536;
            FootprintStampRecord record = { static_cast<u16>(next()), static_cast<u16>(kind), next(),
                static_cast<u8>(next()), static_cast<u8>(next()), static_cast<u8>(next()), 0 };
            u8 body[FOOTPRINT_RECORD_SIZE];
            FootprintStampRecord_Write(&record, body);
            Send(kPeer, 2, body, sizeof body);
        }
        FootprintBoard_UpdateField(&board->field, camera, FOOTPRINT_RUN_PLAYING, 0);
        FootprintBoard_CollideStamps(&board->field);
        const u32 count = FootprintBoard_CountStamps(&board->field);
        ASSERT_LE(count, FOOTPRINT_STAMPS);
        most = count > most ? count : most;
        for (const FootprintStamp *stamp : board->field.stamps) {
            if (stamp != nullptr) {
                // The record's kind is the creature the peer named, replaced when out of range;
                // the stamp's own kind is its motion. Both stem from peer data.
                ASSERT_LE(stamp->record.kind, FOOTPRINT_KIND_LAST);
                ASSERT_LT(stamp->kind, FOOTPRINT_KINDS);
                ASSERT_LE(stamp->boxCount, FOOTPRINT_BOXES);
            }
        }
    }
    // Proves that the limit was reached, so the bounds above were tested on a full field.
    EXPECT_EQ(most, FOOTPRINT_STAMPS);
    Camera_Free(camera);
}

// RefreshPlayers returns 1 after a join, 2 after a leave and 0 when nothing changed.
TEST_F(FootprintExchangeTest, PlatesFollowJoinLeaveAndRejoin)
{
    test::AssertCounter asserts;
    EXPECT_EQ(FootprintBoard_RefreshPlayers(board.get()), 1u) << "the first refresh always changes";
    EXPECT_EQ(board->lastSound, 1508u);
    EXPECT_EQ(board->field.playerCount, 2);
    EXPECT_EQ(board->ownMarkerSlot, 0);
    EXPECT_EQ(board->plateShown[0], 1);
    EXPECT_EQ(board->plateShown[1], 1);
    for (u32 slot = 2; slot < FOOTPRINT_PLAYERS; slot++) {
        EXPECT_EQ(board->plateShown[slot], 0) << slot;
    }
    // Cleared by hand so that a sound from the second refresh would show.
    board->lastSound = 0;
    EXPECT_EQ(FootprintBoard_RefreshPlayers(board.get()), 0u);
    EXPECT_EQ(board->lastSound, 0u);

    u8 body[FOOTPRINT_RECORD_SIZE];
    const FootprintStampRecord record = { 0x03E0, 132, 9, 0, 10, 10, 0 };
    FootprintStampRecord_Write(&record, body);
    Send(kPeer, 2, body, sizeof body);
    EXPECT_EQ(board->lastKind[1], 132);

    // The peer leaves the sub-room: the plate and its last stamp go.
    ZVQ_LobbySystemInfo out { 107, 5 };
    cb->systemInfoChanged(kPeer, &out);
    EXPECT_EQ(FootprintBoard_RefreshPlayers(board.get()), 2u);
    EXPECT_EQ(board->plateShown[1], 0);
    EXPECT_EQ(board->lastKind[1], 0);
    EXPECT_EQ(board->lastColour[1], 0);
    EXPECT_EQ(board->field.playerCount, 1);
    // Now without a slot, its stamps are ignored.
    VBlank();
    // Compared with a fresh count because the stamp placed before the peer left can still be on
    // the field.
    const u32 before = FootprintBoard_CountStamps(&board->field);
    Send(kPeer, 2, body, sizeof body);
    EXPECT_EQ(FootprintBoard_CountStamps(&board->field), before);
    // Back again: an empty last stamp.
    ZVQ_LobbySystemInfo in { 107, 1 };
    cb->systemInfoChanged(kPeer, &in);
    EXPECT_EQ(FootprintBoard_RefreshPlayers(board.get()), 1u);
    // The peer gets slot 1 again, but its earlier kind 132 does not come back with it.
    EXPECT_EQ(board->lastKind[1], 0);
    EXPECT_EQ(board->plateShown[1], 1);
    EXPECT_EQ(board->ownMarkerSlot, 0) << "the own marker stays";
}

TEST_F(FootprintExchangeTest, TheSameStampTwiceDoesNotRedrawThePlate)
{
    test::AssertCounter asserts;
    u8 body[FOOTPRINT_RECORD_SIZE];
    const FootprintStampRecord record = { 0x03E0, 25, 9, 0, 10, 10, 0 };
    FootprintStampRecord_Write(&record, body);
    Send(kPeer, 2, body, sizeof body);
    // Clears the mark by hand, so a repeated message that set it again would be noticed.
    board->stampShown[1] = 0;
    Send(kPeer, 2, body, sizeof body);
    EXPECT_EQ(board->stampShown[1], 0) << "same creature and colour";
    // Only the creature differs from the first record, and that is enough to mark the plate again.
    const FootprintStampRecord other = { 0x03E0, 26, 9, 0, 10, 10, 0 };
    FootprintStampRecord_Write(&other, body);
    Send(kPeer, 2, body, sizeof body);
    EXPECT_EQ(board->stampShown[1], 1);
    EXPECT_EQ(board->lastKind[1], 26);
}

} // namespace
