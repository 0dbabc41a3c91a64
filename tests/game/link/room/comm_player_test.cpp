// The linked players on the map: the wire forms of 22 and 23, what the
// handlers take and drop, the parent's arbitration of every step from the
// link frames' keys, the figures walking towards the broadcast tiles, and
// the table seats.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_field.h"
#include "game/link/comm_system.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/field_comm_table.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/link_room_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Key bits as they stand in a link frame. The directions they lead to are numbered otherwise: 0
// up, 1 down, 2 left, 3 right, and the tests below compare with those bare numbers.
constexpr u16 kRight = 0x10;
constexpr u16 kLeft = 0x20;
constexpr u16 kUp = 0x40;
constexpr u16 kDown = 0x80;

// Works on the record from CommPlayer_GetMan directly: tests write its arrays to set a scene, then
// either dispatch a command by hand or run harness frames, and read the arrays back.
class CommPlayerTest : public testing::Test {
protected:
    // The heaps come first because Link allocates the player record from one of them; the task
    // lists must exist before a harness runs frames.
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
    }
    // Resetting an empty pointer does nothing, so a test that never calls Link ends the same way.
    void TearDown() override { room_.reset(); }

    // The game linked (parent unless told), its linked players made.
    CommPlayerMan *Link(u32 ownId = 0, u32 service = 0)
    {
        // An ownId of 0 makes the game the parent, which has to ask for that mode and run frames
        // until relay mode is off. With any other id it is a child and the harness plays the
        // parent, so what it sends can be read with Sent.
        room_ = std::make_unique<test::LinkRoomHarness>(ownId, service);
        FieldComm_SetCommandTable(nullptr);
        if (ownId == 0) {
            Comm_RequestParentMode();
            room_->FramesUntil([] { return Comm_IsRelayMode() == 0; });
        }
        // The caller supplies the memory for the record. The second Init gets the same buffer and
        // must return 0, leaving the first record in place.
        void *buffer = Heap_AllocFromHead(COMM_HEAP_ID, CommPlayer_GetSize());
        EXPECT_EQ(CommPlayer_Init(buffer, nullptr, 0), 1u);
        EXPECT_EQ(CommPlayer_Init(buffer, nullptr, 0), 0u) << "one record at a time";
        CommPlayer_RestartInputOnce();
        return CommPlayer_GetMan();
    }

    // Hands a command straight to the dispatcher with a chosen sender id, without a frame or the
    // link. The effect can be read on the next line, and senders and lengths can be given that a
    // regular partner would not produce.
    void Dispatch(u32 from, u32 command, std::vector<u8> data)
    {
        CommCmd_Dispatch(from, command, static_cast<u32>(data.size()), data.data());
    }

    // Null until Link makes it.
    std::unique_ptr<test::LinkRoomHarness> room_;
};

TEST_F(CommPlayerTest, PositionsTravelInNineBitsWithClampedCoordinates)
{
    // x and z are the coordinates expected after decoding; they differ from position where the
    // nine bits cannot hold the value.
    struct Case {
        CommPlayerPos position;
        u32 id;
        std::vector<u8> wire;
        u16 x;
        u16 z;
    };
    // Byte 0 has the id in bits 0-3, the direction in bits 4-5 and the gait in bits 6-7: id 1,
    // direction 1, gait 2 give 0x91. Byte 1 is the low part of x, byte 3 that of z. Byte 2 has the
    // ninth bit of x in bit 0, that of z in bit 1 and the bump in bit 7: x 300 is 0x12C, so 0x2C
    // and bit 0, and with a bump byte 2 is 0x81.
    const Case cases[] = {
        { { 5, 7, 1, 2, 0, 0 }, 1, { 0x91, 5, 0, 7 }, 5, 7 },
        { { 300, 2, 3, 1, 0, 1 }, 3, { 0x73, 0x2C, 0x81, 2 }, 300, 2 },
        { { 4, 300, 2, 0, 0, 0 }, 7, { 0x27, 4, 0x02, 0x2C }, 4, 300 },
        // No tile yet: clamped to 0xEFFF, its low nine bits go.
        { { 0xFFFF, 0xFFFF, 0, 3, 0, 0 }, 0, { 0xC0, 0xFF, 0x03, 0xFF }, 0x1FF, 0x1FF },
        { { 511, 0, 7, 2, 0, 0 }, 2, { 0xB2, 0xFF, 0x01, 0 }, 511, 0 },
    };
    for (const Case &c : cases) {
        u8 wire[4];
        CommPlayer_EncodeUpdate(wire, c.id, c.position);
        EXPECT_EQ(std::vector<u8>(wire, wire + 4), c.wire) << c.position.x << "," << c.position.z;
        u32 id;
        CommPlayerPos back {};
        CommPlayer_DecodeUpdate(wire, &id, &back);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(back.x, c.x);
        EXPECT_EQ(back.z, c.z);
        // Two bits carry the direction, so the 7 of the last case comes back as 3.
        EXPECT_EQ(back.direction, c.position.direction % 4);
        EXPECT_EQ(back.gait, c.position.gait);
        EXPECT_EQ(back.bump, c.position.bump);
    }
    // The report keeps full 16-bit coordinates, low byte first: 300 is 2C 01. The last byte holds
    // direction 3 with the resend request in bit 7, hence 0x83.
    u8 report[5];
    CommPlayer_EncodeReport(report, 300, 0x1234, 3, 1);
    EXPECT_EQ(std::vector<u8>(report, report + 5), (std::vector<u8> { 0x2C, 0x01, 0x34, 0x12, 0x83 }));
}

TEST_F(CommPlayerTest, ReportsMarkEveryoneDirtyOnceAndTheResendBitOnlyAsksForABroadcast)
{
    CommPlayerMan *man = Link();
    ASSERT_NE(man, nullptr);
    // Clears what Link may have marked, so the marks seen below come from the report alone.
    std::fill(std::begin(man->dirty), std::end(man->dirty), 0);
    man->resendAll = 0;
    u8 report[5];
    CommPlayer_EncodeReport(report, 9, 4, 2, 0);
    Dispatch(1, COMM_CMD_PLAYER_POSITION, std::vector<u8>(report, report + 5));
    for (u32 id = 0; id < COMM_PLAYER_IDS; id++) {
        EXPECT_EQ(man->dirty[id], 1) << "a newcomer gets everybody: " << id;
    }
    EXPECT_EQ(man->ruling[1].x, 9);
    EXPECT_EQ(man->ruling[1].z, 4);
    EXPECT_EQ(man->ruling[1].direction, 2);
    EXPECT_EQ(man->present[1], 1);
    // Player 1 is present from here on, so its next report may mark only itself.
    std::fill(std::begin(man->dirty), std::end(man->dirty), 0);
    CommPlayer_EncodeReport(report, 10, 4, 3, 0);
    Dispatch(1, COMM_CMD_PLAYER_POSITION, std::vector<u8>(report, report + 5));
    EXPECT_EQ(man->dirty[0], 0);
    EXPECT_EQ(man->dirty[1], 1);
    // The resend bit moves nobody.
    CommPlayer_EncodeReport(report, 20, 20, 0, 1);
    Dispatch(1, COMM_CMD_PLAYER_POSITION, std::vector<u8>(report, report + 5));
    // The request carried tile 20,20, yet the ruling stays at the 10 of the report before it.
    EXPECT_EQ(man->ruling[1].x, 10);
    EXPECT_EQ(man->resendAll, 1);
}

// Every hostile form is dropped where it enters: nothing outside the
// eight- or four-entry arrays changes, nothing spawns off the map.
TEST_F(CommPlayerTest, HostileCommandsAreDroppedAtTheEdge)
{
    CommPlayerMan *man = Link();
    ASSERT_NE(man, nullptr);
    FieldComm_Init(nullptr);
    // Taken after FieldComm_Init, so its effects are part of the baseline. No frame runs until the
    // loop is done, so a difference can come only from the dispatched command.
    const CommPlayerMan before = *man;
    struct Case {
        const char *name;
        u32 from;
        u32 command;
        std::vector<u8> data;
    };
    // The harness map ends before x 40. The coordinate itself is well formed, so only the map
    // check can refuse it.
    u8 offMap[5];
    CommPlayer_EncodeReport(offMap, 40, 3, 1, 0);
    // The game is the parent with id 0 here, so a 23 counts only from sender 0 and a 52 must not
    // name 0. The player arrays have eight entries and the seat arrays four, which is why 62 is
    // tried from id 8 but 94 already from id 4.
    const Case cases[] = {
        { "23 from a child", 1, COMM_CMD_PLAYER_UPDATE, { 0x01, 3, 0, 3 } },
        { "23 naming id 9", 0, COMM_CMD_PLAYER_UPDATE, { 0x09, 3, 0, 3 } },
        { "23 naming id 15", 0, COMM_CMD_PLAYER_UPDATE, { 0x0F, 3, 0, 3 } },
        { "23 off the map", 0, COMM_CMD_PLAYER_UPDATE, { 0x01, 200, 0, 3 } },
        { "23 short", 0, COMM_CMD_PLAYER_UPDATE, { 0x01, 3 } },
        { "22 off the map", 1, COMM_CMD_PLAYER_POSITION, std::vector<u8>(offMap, offMap + 5) },
        { "22 from id 9", 9, COMM_CMD_PLAYER_POSITION, { 1, 0, 1, 0, 1 } },
        { "62 of two bytes", 1, COMM_CMD_PLAYER_INPUT, { 1, 1 } },
        { "62 empty", 1, COMM_CMD_PLAYER_INPUT, {} },
        { "62 value 2", 1, COMM_CMD_PLAYER_INPUT, { 2 } },
        { "62 value 255", 1, COMM_CMD_PLAYER_INPUT, { 255 } },
        { "62 from id 8", 8, COMM_CMD_PLAYER_INPUT, { 1 } },
        { "94 from id 4", 4, COMM_CMD_SEAT_STATE, { 1 } },
        { "94 from id 7", 7, COMM_CMD_SEAT_STATE, { 1 } },
        { "94 value 9", 1, COMM_CMD_SEAT_STATE, { 9 } },
        { "52 naming id 12", 1, COMM_CMD_PLAYER_LEFT, { 12 } },
        { "52 naming the own id", 1, COMM_CMD_PLAYER_LEFT, { 0 } },
    };
    // Comparing the whole record after each command ties a stray write to the case that made it,
    // whichever field it hits.
    for (const Case &c : cases) {
        Dispatch(c.from, c.command, c.data);
        EXPECT_EQ(std::memcmp(man, &before, sizeof before), 0) << c.name;
        EXPECT_TRUE(room_->Figures().empty()) << c.name;
    }
    // The good forms do act.
    Dispatch(1, COMM_CMD_PLAYER_INPUT, { 1 });
    EXPECT_EQ(man->inputState[1], 1);
    EXPECT_EQ(man->dirty[1], 1);
    Dispatch(3, COMM_CMD_SEAT_STATE, { 1 });
    EXPECT_EQ(man->seatCheck[3], 1);
    // Set by hand so that the 3 that follows has a seat to clear.
    man->seated[3] = 1;
    Dispatch(3, COMM_CMD_SEAT_STATE, { 3 });
    EXPECT_EQ(man->seated[3], 0);
    // 0x01 names player 1 with direction 0 and gait 0; the tile is 3,3. It differs from the
    // dropped cases only in its sender, id, tile or length.
    Dispatch(0, COMM_CMD_PLAYER_UPDATE, { 0x01, 3, 0, 3 });
    EXPECT_EQ(man->shown[1].x, 3);
    ASSERT_NE(room_->FigureOf(1), nullptr) << "a figure once its player's info is there";
    EXPECT_EQ(room_->FigureOf(1)->x, 3);
}

TEST_F(CommPlayerTest, WithIgnoreOwnBroadcastTheParentsOwnUpdatesMoveNothing)
{
    CommPlayerMan *man = Link();
    ASSERT_NE(man, nullptr);
    CommPlayer_SetIgnoreOwnBroadcast(1);
    // Sender 0 is the game itself here. The same bytes are dispatched again once the switch is
    // off, which shows that the switch, not the form, held them back.
    Dispatch(0, COMM_CMD_PLAYER_UPDATE, { 0x01, 3, 0, 3 });
    EXPECT_EQ(man->shown[1].x, COMM_PLAYER_NO_TILE);
    CommPlayer_SetIgnoreOwnBroadcast(0);
    Dispatch(0, COMM_CMD_PLAYER_UPDATE, { 0x01, 3, 0, 3 });
    EXPECT_EQ(man->shown[1].x, 3);
}

TEST_F(CommPlayerTest, StopReasonsPauseTheFieldUntilTheLastGoes)
{
    // A child: its 62 goes to the parent the seam plays.
    CommPlayerMan *man = Link(1);
    ASSERT_NE(man, nullptr);
    // A paused field hands in no input.
    room_->SetInputAllowed(false);
    // Counted from here, since linking may already have paused or resumed the field.
    const u32 pauses = room_->PauseCount();
    const u32 resumes = room_->ResumeCount();
    // The reasons are bits: 18 is 16 and 2 together, so removing 2 leaves 16.
    CommPlayer_AddStopReason(18);
    EXPECT_EQ(room_->PauseCount(), pauses + 1);
    EXPECT_EQ(CommPlayer_GetOwnInputState(), 0u);
    room_->Frames(3);
    // Taken after three frames, so whatever the pause itself sends is not mistaken for the send
    // that follows.
    const size_t sent = room_->Sent(COMM_CMD_PLAYER_INPUT).size();
    CommPlayer_RemoveStopReason(2);
    room_->Frames(3);
    const auto inputs = room_->Sent(COMM_CMD_PLAYER_INPUT);
    ASSERT_EQ(inputs.size(), sent + 1) << "16 alone left: 62 with 1 goes";
    EXPECT_EQ(inputs.back(), std::vector<u8> { 1 });
    EXPECT_EQ(room_->ResumeCount(), resumes) << "the field stays paused";
    // The last bit goes, and only now does the field resume. State 1 was already sent while 16
    // remained, so nothing more goes out.
    CommPlayer_RemoveStopReason(16);
    EXPECT_EQ(room_->ResumeCount(), resumes + 1);
    EXPECT_EQ(CommPlayer_GetOwnInputState(), 1u);
    room_->SetInputAllowed(true);
    room_->Frames(3);
    EXPECT_EQ(room_->Sent(COMM_CMD_PLAYER_INPUT).size(), sent + 1) << "no second send";
    EXPECT_EQ(man->stopReasons, 0u);
}

// The field's busy notice marks the local player busy where linked players
// run: input state 0 goes out at once, and once while the script it comes
// with holds the field; without linked players nothing is sent.
TEST_F(CommPlayerTest, TheFieldsBusyNoticeSendsInputStateZeroOnce)
{
    // As a child, so that the 62 goes over the link to the parent the harness plays, where it can
    // be counted.
    ASSERT_NE(Link(1), nullptr);
    room_->Frames(3);
    ASSERT_EQ(CommPlayer_GetOwnInputState(), 1u);
    const size_t sent = room_->Sent(COMM_CMD_PLAYER_INPUT).size();
    CommField_SetLocalBusy();
    EXPECT_EQ(CommPlayer_GetOwnInputState(), 0u);
    // A second notice before any frame has run must not queue a second send.
    CommField_SetLocalBusy();
    room_->SetInputAllowed(false);
    room_->Frames(3);
    const auto inputs = room_->Sent(COMM_CMD_PLAYER_INPUT);
    ASSERT_EQ(inputs.size(), sent + 1);
    EXPECT_EQ(inputs.back(), std::vector<u8> { 0 });
    EXPECT_EQ(CommPlayer_GetOwnInputState(), 0u);

    // Without the record the notice has nobody to mark: it must return quietly, and the count of
    // sent commands stays as it was.
    CommPlayer_Delete(0);
    ASSERT_EQ(CommPlayer_GetMan(), nullptr);
    CommField_SetLocalBusy();
    room_->Frames(3);
    EXPECT_EQ(room_->Sent(COMM_CMD_PLAYER_INPUT).size(), sent + 1);
}

TEST_F(CommPlayerTest, StandNumbersFollowTheSeatOrder)
{
    CommPlayerMan *man = Link(0, 4);
    ASSERT_NE(man, nullptr);
    // Two columns, x 4 and 11, and two rows, z 6 and 8. Numbers run along a row first: 4,6 then
    // 11,6 then 4,8 then 11,8. So id 1 on 4,8 stands as 2 and id 2 on 11,6 as 1.
    const u16 tiles[4][2] = { { 4, 6 }, { 4, 8 }, { 11, 6 }, { 11, 8 } };
    for (u32 id = 0; id < 4; id++) {
        man->shown[id].x = tiles[id][0];
        man->shown[id].z = tiles[id][1];
        man->present[id] = 1;
    }
    EXPECT_EQ(CommPlayer_CheckSeats(), 1u);
    const u32 expected[4] = { 0, 2, 1, 3 };
    for (u32 id = 0; id < 4; id++) {
        EXPECT_EQ(Comm_GetStandNo(id), expected[id]) << id;
    }
    // Off a seat: the own player is not seated and nobody's number moves.
    man->shown[0].x = 5;
    EXPECT_EQ(CommPlayer_CheckSeats(), 0u);
    // A failed check leaves the earlier numbers as they were, so id 1 keeps 2.
    EXPECT_EQ(Comm_GetStandNo(1), 2u);
}

// The partner holds right: a turn (wait 4), then steps of its gait; keys
// during the wait are lost; a blocked tile bumps once.
TEST_F(CommPlayerTest, TheParentTurnsStepsAndBumpsAPartnerByItsKeys)
{
    CommPlayerMan *man = Link();
    ASSERT_NE(man, nullptr);
    room_->SetPartnerTile(12, 10, 0);
    // Sending the own position starts the exchange; the partner's tile enters the ruling only when
    // its report comes back, so the test waits for that before pressing keys.
    CommPlayer_SendOwnPosition(0);
    ASSERT_TRUE(room_->FramesUntil([&] { return man->present[1] != 0 && man->ruling[1].x == 12; }));
    // Without input state 1 the parent would ignore the keys.
    Dispatch(1, COMM_CMD_PLAYER_INPUT, { 1 });
    room_->Seam().PeerHoldKey(1, kRight);
    ASSERT_TRUE(room_->FramesUntil([&] { return man->ruling[1].direction == 3; }, 30));
    EXPECT_EQ(man->ruling[1].x, 12) << "a turn first";
    // The wait is still full because FramesUntil stops on the frame that made the turn. The same
    // holds for the waits read after each step below.
    EXPECT_EQ(man->wait[1], 4);
    ASSERT_TRUE(room_->FramesUntil([&] { return man->ruling[1].x == 13; }, 30));
    EXPECT_EQ(man->wait[1], 8) << "walking";
    // The last argument adds B. The step to 14 then takes the 4 frames of gait 1 where the walk
    // took the 8 of gait 2.
    room_->Seam().PeerHoldKey(1, kRight, 1);
    ASSERT_TRUE(room_->FramesUntil([&] { return man->ruling[1].x == 14; }, 30));
    EXPECT_EQ(man->wait[1], 4) << "running with B";
    // Keys arriving while the wait runs are lost: released right after a
    // step, the partner takes no second one.
    ASSERT_TRUE(room_->FramesUntil([&] { return man->ruling[1].x == 15; }, 30));
    room_->Seam().PeerHoldKey(1, 0);
    room_->Frames(30);
    EXPECT_EQ(man->ruling[1].x, 15);
    // A blocked tile: one bump, broadcast with the bump bit once.
    const u16 at = man->ruling[1].x;
    room_->Block(static_cast<u16>(at + 1), 10);
    // Updates sent before this point belong to the steps and are left out of the count.
    const size_t updates = room_->Sent(COMM_CMD_PLAYER_UPDATE).size();
    room_->Seam().PeerHoldKey(1, kRight);
    ASSERT_TRUE(room_->FramesUntil([&] { return man->ruling[1].bump == 1; }, 30));
    EXPECT_EQ(man->ruling[1].x, at);
    // Released while the bump's wait runs; a key still held when it ends would bump again.
    room_->Seam().PeerHoldKey(1, 0);
    room_->Frames(20);
    u32 bumps = 0;
    const auto sent = room_->Sent(COMM_CMD_PLAYER_UPDATE);
    for (size_t i = updates; i < sent.size(); i++) {
        // The low four bits of byte 0 name the player and bit 7 of byte 2 is the bump, as in the
        // wire table above.
        bumps += (sent[i][0] & 0x0F) == 1 && (sent[i][2] & 0x80) != 0 ? 1 : 0;
    }
    EXPECT_EQ(bumps, 1u);
    EXPECT_EQ(man->ruling[1].bump, 0);
    // Onto another player's tile: refused too.
    man->ruling[1].direction = 2;
    man->ruling[1].x = static_cast<u16>(man->ruling[0].x + 1);
    man->ruling[1].z = man->ruling[0].z;
    EXPECT_EQ(CommPlayer_IsTileBlocked(man->ruling[0].x, man->ruling[0].z, 1), 1u);
    EXPECT_EQ(CommPlayer_IsTileBlocked(40, 3, 1), 1u) << "off the map";
}

TEST_F(CommPlayerTest, ASeatedOrMotionlessPlayerIsNotMoved)
{
    CommPlayerMan *man = Link();
    ASSERT_NE(man, nullptr);
    CommPlayer_SendOwnPosition(0);
    ASSERT_TRUE(room_->FramesUntil([&] { return man->present[1] != 0; }));
    // Left stays held to the end of the test, so the input state and the seat alone decide whether
    // the partner turns.
    room_->Seam().PeerHoldKey(1, kLeft);
    room_->Frames(30);
    EXPECT_EQ(man->ruling[1].direction, 0) << "input state 0: not moved";
    Dispatch(1, COMM_CMD_PLAYER_INPUT, { 1 });
    man->seated[1] = 1;
    room_->Frames(30);
    EXPECT_EQ(man->ruling[1].direction, 0) << "seated: keys count as none";
    man->seated[1] = 0;
    ASSERT_TRUE(room_->FramesUntil([&] { return man->ruling[1].direction == 2; }, 30));
}

// A long slide moves every 2 frames, from 9 left every 4, from 4 every 8;
// a blocked tile ends it after one idle turn.
TEST_F(CommPlayerTest, SlidesPaceByStepsLeftAndStopAtABlock)
{
    CommPlayerMan *man = Link();
    ASSERT_NE(man, nullptr);
    man->present[1] = 1;
    // Starts at 2,0. The slide goes in direction 1, so z grows.
    man->ruling[1] = { 2, 0, 1, 2, 0, 0 };
    struct Case {
        u32 count;
        u32 wait;
    };
    const Case waits[] = { { 45, 2 }, { 10, 2 }, { 9, 4 }, { 5, 4 }, { 4, 8 }, { 1, 8 } };
    for (const Case &c : waits) {
        EXPECT_EQ(CommPlayer_SlideWait(c.count), c.wait) << c.count;
    }
    CommPlayer_StartSlide(1, 1, 1);
    EXPECT_EQ(man->slideCount[1], 45);
    EXPECT_EQ(man->ruling[1].direction, 0) << "facing against the push";
    room_->Block(2, 5);
    u32 moved = 0;
    // Starting at z 0 with 2,5 blocked, four turns reach z 4, the fifth finds the block and clears
    // the count, and the next returns 0 and ends the loop. The bound of 10 keeps a slide that
    // never stops from hanging the test.
    for (u32 i = 0; i < 10 && CommPlayer_StepSlide(1, CommPlayer_SlideWait(man->slideCount[1])) != 0; i++) {
        moved = man->ruling[1].z;
    }
    EXPECT_EQ(moved, 4u) << "stops before the block";
    EXPECT_EQ(man->slideCount[1], 0);
    // Gait 0 lasts 2 frames, matching the wait of 2 while ten or more steps are left.
    EXPECT_EQ(man->ruling[1].gait, 0) << "the early steps are the fastest";
    // A held slide still reports itself as running, so StepSlide returns 1 without moving until
    // StopSlide ends it.
    CommPlayer_HoldSlide(1);
    EXPECT_EQ(CommPlayer_StepSlide(1, 2), 1u);
    EXPECT_EQ(man->ruling[1].z, 4) << "held in place";
    CommPlayer_StopSlide(1);
    EXPECT_EQ(CommPlayer_StepSlide(1, 2), 0u);
}

// A free slide moves one tile on each of its turns: 27 tiles, or 45 for a
// long one, and ends on the turn of the last tile.
TEST_F(CommPlayerTest, AFreeSlideMovesAsManyTilesAsItsCount)
{
    CommPlayerMan *man = Link();
    ASSERT_NE(man, nullptr);
    // The long slide ends on z 45, so the map has to be larger than that or its edge would stop
    // the slide early.
    room_->SetMapTiles(64);
    man->present[1] = 1;
    for (const u32 isLong : { 0u, 1u }) {
        SCOPED_TRACE(isLong);
        man->ruling[1] = { 2, 0, 1, 2, 0, 0 };
        CommPlayer_StartSlide(1, 1, isLong);
        u32 turns = 0;
        // Counts turns, not frames: no frame runs here. With the waits checked above, 45 tiles
        // would ask for 36 x 2 + 5 x 4 + 4 x 8 = 124 frames, and 27 tiles for 88.
        while (turns < 100 && CommPlayer_StepSlide(1, CommPlayer_SlideWait(man->slideCount[1])) != 0) {
            turns++;
        }
        const u32 count = isLong != 0 ? 45 : 27;
        EXPECT_EQ(man->ruling[1].z, count);
        EXPECT_EQ(man->ruling[1].x, 2);
        EXPECT_EQ(turns, count);
        EXPECT_EQ(man->ruling[1].gait, 2) << "the last steps are the slowest";
    }
}

TEST_F(CommPlayerTest, FiguresWalkTowardsTheShownTileVerticalFirstOnATie)
{
    CommPlayerMan *man = Link();
    ASSERT_NE(man, nullptr);
    test::RoomFigure &own = room_->Own();
    struct Case {
        u16 fromX;
        u16 fromZ;
        u16 toX;
        u16 toZ;
        u32 action;
    };
    // At walking gait the action is 12 plus the direction. The axis with the longer way left wins:
    // from 5,5 to 7,8 it is 2 against 3, so down, 13.
    const Case cases[] = {
        { 5, 5, 7, 8, 13 }, // two left, three above: down
        { 5, 5, 8, 7, 15 }, // three left, two above: right
        { 5, 5, 3, 5, 14 }, // left
        { 5, 5, 5, 2, 12 }, // up
        { 5, 5, 7, 7, 13 }, // a tie goes vertical
    };
    for (const Case &c : cases) {
        own.x = c.fromX;
        own.z = c.fromZ;
        own.actions.clear();
        // The case before left a hold of 7, which would keep the figure from starting; the own
        // figure also needs the field's input.
        man->moveHold[0] = 0;
        man->ownHold = 0;
        man->ownInputCopy = 1;
        man->shown[0] = { c.toX, c.toZ, 1, 2, 0, 0 };
        CommPlayer_MoveAvatar(0);
        ASSERT_EQ(own.actions.size(), 1u);
        EXPECT_EQ(own.actions[0], c.action) << c.toX << "," << c.toZ;
        EXPECT_EQ(man->moveHold[0], 7) << "a walk holds 8 frames";
    }
    // Standing on the tile: a bump in place, or a turn to the shown facing.
    man->moveHold[0] = 0;
    own.actions.clear();
    // The shown tile is the figure's own, so there is no way to walk and the bump flag decides: 30
    // with it, 38 without it when the facing differs.
    man->shown[0] = { own.x, own.z, 2, 2, 0, 1 };
    CommPlayer_MoveAvatar(0);
    EXPECT_EQ(own.actions, std::vector<u32> { 30 });
    own.direction = 0;
    man->shown[0].bump = 0;
    CommPlayer_MoveAvatar(0);
    EXPECT_EQ(own.actions.back(), 38u);
    // Without the field's input the own figure waits.
    man->ownInputCopy = 0;
    man->shown[0] = { 1, 1, 0, 2, 0, 0 };
    const size_t count = own.actions.size();
    CommPlayer_MoveAvatar(0);
    EXPECT_EQ(own.actions.size(), count);
}

// A child whose group broke plays alone and reads id 0: the tile kept
// under id 0 was the old parent's. Its own figure takes id 0 on its own
// tile and walks nowhere.
TEST_F(CommPlayerTest, AChildAloneAgainKeepsItsOwnTileUnderIdZero)
{
    CommPlayerMan *man = Link(1);
    ASSERT_NE(man, nullptr);
    test::RoomFigure &own = room_->Own();
    // Gives id 0 the parent's tile 12,10 and id 1 the child's own tile. The casts fit the low
    // byte, so tiles below 256 are assumed and the ninth bits stay 0.
    Dispatch(0, COMM_CMD_PLAYER_UPDATE, { 0x00, 12, 0, 10 });
    Dispatch(0, COMM_CMD_PLAYER_UPDATE, { 0x01, static_cast<u8>(own.x), 0, static_cast<u8>(own.z) });
    ASSERT_EQ(man->shown[0].x, 12);
    const u16 x = own.x;
    const u16 z = own.z;
    // The own id changes from 1 to 0 here, so the next frames look up the own figure under the
    // entry that still holds 12,10.
    Comm_SetStandalone(1);
    ASSERT_EQ(Comm_GetCurrentNetId(), 0u);
    // Long enough for several steps at 8 frames each, so a walk towards 12,10 would show.
    room_->Frames(40);
    EXPECT_EQ(own.x, x) << "walked towards the old parent's tile";
    EXPECT_EQ(own.z, z);
    EXPECT_EQ(CommPlayer_GetX(0), x);
    EXPECT_EQ(CommPlayer_GetZ(0), z);
    // The ruling must follow as well, or the next broadcast would send the figure off again.
    EXPECT_EQ(CommPlayer_GetRulingX(0), x);
    Comm_SetStandalone(0);
}

TEST_F(CommPlayerTest, APullWalksBackwardsByGaitAndTheSlowestGaitStartsNothing)
{
    CommPlayerMan *man = Link();
    ASSERT_NE(man, nullptr);
    // Id 3 has no figure, and a refused start must leave no pull behind, so EndPull answers 255
    // next.
    EXPECT_EQ(CommPlayer_StartPull(3, 1), 0u) << "no figure";
    EXPECT_EQ(CommPlayer_EndPull(0), 255u) << "no pull runs";
    ASSERT_EQ(CommPlayer_StartPull(0, 1), 1u);
    test::RoomFigure &own = room_->Own();
    // Actions for a pull down at gaits 0 to 2, the fastest first; 13 is the plain walk down of the
    // figure test. The 0 for gait 3 is never compared.
    const u32 expected[4] = { 21, 17, 13, 0 };
    for (u32 gait = 0; gait < 4; gait++) {
        own.actions.clear();
        // Faces down before each pull, so the turn to 0 in the gait 3 case is seen as a change.
        own.direction = 1;
        EXPECT_EQ(CommPlayer_StepPull(0, kDown, gait), 1u) << gait;
        EXPECT_EQ(own.actions.empty(), gait == 3) << gait;
        if (own.actions.empty()) {
            EXPECT_EQ(own.direction, 0) << "turned against the pull";
        } else {
            EXPECT_EQ(own.actions[0], expected[gait]);
        }
    }
    EXPECT_EQ(CommPlayer_StepPull(0, 0, 2), 1u) << "no key: handled, nothing started";
    EXPECT_EQ(CommPlayer_EndPull(0), 1u);
    // Once the pull has ended a key is no longer handled, unlike the call above without a key,
    // which still returns 1.
    EXPECT_EQ(CommPlayer_StepPull(0, kUp, 2), 0u);
}

TEST_F(CommPlayerTest, GaitsKeysAndDirections)
{
    // The first four gaits double from 2 to 16 frames; 4 gives 2 again and 5 gives 8.
    const u32 frames[] = { 2, 4, 8, 16, 2, 8 };
    for (u32 gait = 0; gait < 6; gait++) {
        EXPECT_EQ(CommPlayer_GaitFrames(gait), frames[gait]) << gait;
    }
    struct Case {
        u16 keys;
        s32 direction;
    };
    // With several keys down, left wins over right, right over up and up over down. Bits that are
    // no direction key give -1, the same as none.
    const Case keys[] = { { kLeft | kRight, 2 }, { kRight | kUp, 3 }, { kUp | kDown, 0 }, { kDown, 1 }, { 0, -1 },
        { 0x01, -1 } };
    for (const Case &c : keys) {
        EXPECT_EQ(CommPlayer_KeyToDirection(c.keys), c.direction) << c.keys;
    }
    // Directions pair up as 0 with 1 and 2 with 3; the value 4, past the four directions, gives 2.
    const u32 opposite[] = { 1, 0, 3, 2, 2 };
    for (u32 d = 0; d < 5; d++) {
        EXPECT_EQ(Direction_Opposite(d), opposite[d]);
    }
}

TEST_F(CommPlayerTest, EveryCallToleratesAMissingRecord)
{
    // Link is not called here, so no record exists and each getter must fall back to its own value
    // for nothing: no tile, -1, 255, 0 or null.
    EXPECT_EQ(CommPlayer_GetMan(), nullptr);
    EXPECT_EQ(CommPlayer_GetX(0), COMM_PLAYER_NO_TILE);
    EXPECT_EQ(CommPlayer_GetRulingZ(3), COMM_PLAYER_NO_TILE);
    EXPECT_EQ(CommPlayer_GetDirection(1), -1);
    EXPECT_EQ(CommPlayer_FindAt(1, 1), 255u);
    EXPECT_EQ(CommPlayer_FieldUpdate(nullptr, 1), 0u);
    EXPECT_EQ(CommPlayer_Resume(), nullptr);
    EXPECT_EQ(CommPlayer_CheckSeats(), 0u);
    EXPECT_EQ(CommPlayer_StepIntoRoom(), 0u);
    CommPlayer_Delete(1);
    CommPlayer_Pause();
    CommPlayer_ArbitrateMoves();
    CommPlayer_MoveAvatar(0);
    CommPlayer_RestoreAvatars();
    const u8 one = 1;
    // Four bytes are announced but only one lies behind the pointer, so the handler has to leave
    // before it reads the data.
    CommPlayer_OnPositionUpdate(0, 4, &one, nullptr);
}

} // namespace
