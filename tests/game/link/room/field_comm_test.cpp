// The link room flow on the test seam: the first entry from the reception
// (cards, parent mode, the linked players, the seat), the entry after a
// battle (the step into the room), the way to the battle, the partner who
// stands up, the orderly end, and what the room's commands drop.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_keys.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/field_comm_table.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/link_room_harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using State = FieldCommState;

// The table start is registered globally, so it is cleared before and after each test; otherwise
// one test's callback would answer for the next one's table. Tests that want a table register it
// before they enter the room.
class FieldCommTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        FieldComm_RegisterTableStart(nullptr);
    }
    void TearDown() override
    {
        FieldComm_RegisterTableStart(nullptr);
        room_.reset();
    }

    // Runs frames until the flow shows the state, and gives false once the limit is used up.
    // Callers wrap it in ASSERT_TRUE, since what follows depends on that state.
    bool Reach(State state, u32 limit = 900)
    {
        return room_->FramesUntil([&] { return FieldComm_GetState() == state; }, limit);
    }

    std::unique_ptr<test::LinkRoomHarness> room_;
};

TEST_F(FieldCommTest, TheFirstEntryExchangesCardsSwitchesToParentModeAndSeatsThePlayer)
{
    // The own player stands on the left seat of the two-player table.
    room_ = std::make_unique<test::LinkRoomHarness>(0, 0, 4, 7, 3);
    ASSERT_NE(FieldComm_Init(nullptr), nullptr) << "as the reception leaves it";
    FieldComm_EnterBattleRoom(nullptr);
    EXPECT_EQ(CommState_IsErrorCheckOn(), 1u);
    // Entering sets the first state within the call, before a frame has run.
    EXPECT_EQ(FieldComm_GetState(), State::RoomSendCard);
    ASSERT_TRUE(Reach(State::RoomWaitParentMode));
    const auto cards = room_->Sent(COMM_CMD_ROOM_CARD);
    ASSERT_EQ(cards.size(), 1u);
    // The size is asserted and not merely expected, because the lines below index into the card up
    // to byte 31.
    ASSERT_EQ(cards[0].size(), FIELD_COMM_CARD_SIZE);
    EXPECT_EQ(cards[0][4], 0x1) << "the live-time flag stays home";
    EXPECT_EQ(std::vector<u8>(cards[0].begin() + 24, cards[0].begin() + 32), std::vector<u8>(8, 0));
    // This is the card kept for player 1. The same two places are checked as in the sent card, so
    // the rule holds on receipt as well and does not depend on a well-behaved sender.
    const auto *partner = static_cast<const u8 *>(FieldComm_GetCard(1));
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner[4], 0x1) << "a received card never uses an address";
    EXPECT_EQ(partner[24], 0);
    EXPECT_EQ(partner[40], 0xC3);
    // Sync 5 starts on the frame the wait reaches 90, once parent mode is
    // in force: never before, and seen within the link's round trip.
    ASSERT_TRUE(room_->FramesUntil([] { return Comm_IsRelayMode() == 0; }, 60));
    // Holds the wait counter at the first sight of the sync; 0 means not seen yet.
    u32 waitAtSync = 0;
    bool early = false;
    ASSERT_TRUE(room_->FramesUntil(
        [&] {
            // The condition also takes the samples, so they are gathered on the way to RoomOpen
            // and not after it, when the moment has passed.
            const FieldCommMan *man = FieldComm_GetMan();
            const bool started = CommTiming_GetPlayerSyncNo(0) == FIELD_COMM_SYNC_PARENT_MODE;
            // The counter runs down, so a sync seen while it is still above 90 came too soon.
            early = early || (started && man->wait > 90);
            if (waitAtSync == 0 && started) {
                waitAtSync = man->wait;
            }
            return FieldComm_GetState() == State::RoomOpen;
        },
        300));
    EXPECT_FALSE(early);
    // The range allows up to four frames between the start of the sync and the first sight of it:
    // a start at 90 seen at 88 passes, one seen at 85 does not.
    EXPECT_GE(waitAtSync, 86u);
    EXPECT_LE(waitAtSync, 90u);
    ASSERT_TRUE(Reach(State::RoomWaitSeated));
    CommPlayerMan *players = CommPlayer_GetMan();
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(FieldComm_IsRoaming(), 1u);
    EXPECT_TRUE(room_->FramesUntil([&] { return players->seatCheck[0] == 1; }, 10)) << "the own 94 asks the parent";
    // The parent confirms the seat while asked; no table yet: "not
    // agreed", back to roaming, standing up told with 3.
    ASSERT_TRUE(Reach(State::RoomRoam, 120));
    const auto confirmed = room_->Sent(COMM_CMD_SEAT_CONFIRMED);
    ASSERT_FALSE(confirmed.empty());
    // How often the confirmation is repeated depends on how long the seat is asked for, so the
    // count is left open and just the content, the own id 0, is fixed.
    for (const std::vector<u8> &id : confirmed) {
        EXPECT_EQ(id, std::vector<u8> { 0 });
    }
    room_->Frames(3);
    // With the agreement refused, both the question and the seat are taken back, although the
    // player has not moved.
    EXPECT_EQ(players->seatCheck[0], 0);
    EXPECT_EQ(players->seated[0], 0) << "94 with 3";
    // Ten more frames show that standing on the seat does not start a new question by itself.
    room_->Frames(10);
    EXPECT_EQ(FieldComm_GetState(), State::RoomRoam) << "still on the seat";
    EXPECT_EQ(FieldComm_IsRoaming(), 1u);
    // The partner's figure came with its first broadcast.
    ASSERT_NE(room_->FigureOf(1), nullptr);
    // No partner tile was set in this test, so 12 is the place the harness gives by default.
    EXPECT_EQ(room_->FigureOf(1)->x, 12);
}

TEST_F(FieldCommTest, TheTableWaitsForTheOwnFigureToReachTheRuledSeat)
{
    // A tapped key: the parent rules the last step onto the seat (11,7)
    // while the own figure, still ending the step before, stands at (10,7).
    room_ = std::make_unique<test::LinkRoomHarness>(0, 0, 10, 7, 3);
    // The callback is a plain function pointer, so the lambda cannot capture; a static local is
    // how it hands the value out. It is set again at run time because a static keeps its value
    // when the test is repeated in one process.
    static s32 figureXAtTable;
    figureXAtTable = -1;
    // The completion callback is ignored here, unlike in the battle test, so the flow stays at the
    // table and the positions can be looked at.
    FieldComm_RegisterTableStart([](FieldSystem *, void (*)(u32, const Party *)) -> u32 {
        figureXAtTable = test::LinkRoomHarness::Current()->Own().x;
        // The table turns the player to it first.
        CommPlayer_FaceTable();
        return 1;
    });
    FieldComm_Init(nullptr);
    FieldComm_EnterBattleRoom(nullptr);
    ASSERT_TRUE(Reach(State::RoomWaitSeated));
    room_->Frames(10);
    CommPlayerMan *players = CommPlayer_GetMan();
    ASSERT_NE(players, nullptr);
    // The seat question must already be open, so that the new ruling below is judged while the
    // flow waits for a seat.
    ASSERT_EQ(players->seatCheck[0], 1);
    // The figure is held before the ruling changes. That makes the gap the test needs: the ruling
    // says 11 while the figure still stands at 10.
    room_->HoldOwnFigure(40);
    // The test plays the parent's part by writing the ruling directly and then marking the player
    // as changed.
    players->ruling[0].x = 11;
    players->dirty[0] = 1;
    // The limit of 120 frames is well above the 40 the figure is held, so a flow that rightly
    // waits still arrives in time.
    ASSERT_TRUE(Reach(State::RoomAtTable, 120));
    EXPECT_EQ(figureXAtTable, 11) << "the table started before the figure reached its seat";
    room_->Frames(20);
    // Ruling, own position and figure must agree on 11 after the table has started; a start that
    // came too early would leave them apart.
    EXPECT_EQ(CommPlayer_GetRulingX(0), 11);
    EXPECT_EQ(CommPlayer_GetX(0), 11);
    EXPECT_EQ(room_->Own().x, 11);
    EXPECT_EQ(CommPlayer_CheckSeats(), 1u);
    EXPECT_EQ(CommPlayer_GetDirection(0), 2) << "facing the table";
}

TEST_F(FieldCommTest, AfterABattleEveryoneStepsIntoTheRoomBeforeKeysGo)
{
    room_ = std::make_unique<test::LinkRoomHarness>(0, 0, 7, 10, 0);
    // The partner's tile is set before the entry, so that both players step in from row 10.
    room_->SetPartnerTile(12, 10, 0);
    // FieldComm_Init is left out on purpose: the entry has to open the flow itself, and that is
    // what marks this as the way back from a battle and leads to RoomStepIn.
    FieldComm_EnterBattleRoom(nullptr);
    ASSERT_NE(FieldComm_GetMan(), nullptr);
    EXPECT_EQ(FieldComm_GetMan()->openedByRoomEntry, 1);
    ASSERT_TRUE(Reach(State::RoomStepIn));
    ASSERT_TRUE(Reach(State::RoomWaitStepSync, 300));
    CommPlayerMan *man = CommPlayer_GetMan();
    ASSERT_NE(man, nullptr);
    // With facing 0 the step raises z, from 10 to 11.
    EXPECT_EQ(man->ruling[0].z, 11) << "one tile against the facing";
    EXPECT_EQ(man->ruling[1].z, 11);
    EXPECT_EQ(man->inputState[1], 1);
    EXPECT_EQ(man->seatCheck[0], 0) << "no seat check on this way in";
    ASSERT_TRUE(Reach(State::RoomWaitSeated, 300));
    // Key sending comes on only after the step sync; before that, a held key could move a player
    // during the step.
    EXPECT_EQ(Comm_IsKeySendEnabled(), 1u);
    // The ruling is there first and the figures walk after it, so they need some frames to reach
    // row 11.
    room_->Frames(20);
    EXPECT_EQ(room_->Own().z, 11) << "the own figure follows the parent's tile";
    ASSERT_NE(room_->FigureOf(1), nullptr);
    EXPECT_EQ(room_->FigureOf(1)->z, 11);
}

TEST_F(FieldCommTest, AnAgreedTableLeadsToTheBattleOfTheServicesKind)
{
    // Pairs of service and expected battle kind. Service 9 gets 5, the same as services 0, 1 and
    // 3.
    const u32 kinds[][2] = { { 0, 5 }, { 1, 5 }, { 2, 7 }, { 3, 5 }, { 4, 15 }, { 5, 15 }, { 9, 5 } };
    for (const auto &kind : kinds) {
        EXPECT_EQ(FieldComm_GetBattleKind(kind[0]), kind[1]) << kind[0];
    }
    // Service 0 is played here, so the kind checked at the end is 5, as in the first pair above.
    room_ = std::make_unique<test::LinkRoomHarness>(0, 0, 4, 7, 3);
    FieldComm_RegisterTableStart([](FieldSystem *, void (*done)(u32, const Party *)) -> u32 {
        // The table agrees from within its own start call, so the flow has to accept the answer
        // before the start has returned.
        done(1, nullptr);
        return 1;
    });
    FieldComm_Init(nullptr);
    FieldComm_EnterBattleRoom(nullptr);
    ASSERT_TRUE(Reach(State::WaitBattleSync));
    EXPECT_EQ(CommPlayer_GetMan(), nullptr) << "the players go, their figures stay";
    // The flow frees itself once the battle has been handed over, so a null man marks the end.
    // What is checked afterwards comes from the link and the harness, which outlive it.
    ASSERT_TRUE(room_->FramesUntil([] { return FieldComm_GetMan() == nullptr; }, 600));
    EXPECT_EQ(Comm_IsRelayMode(), 1u);
    EXPECT_EQ(room_->BattleKind(), 5);
}

TEST_F(FieldCommTest, APartnerWhoStandsUpSendsThePlayerOut)
{
    room_ = std::make_unique<test::LinkRoomHarness>(0, 0, 7, 10, 0);
    FieldComm_Init(nullptr);
    FieldComm_EnterBattleRoom(nullptr);
    ASSERT_TRUE(Reach(State::RoomWaitSeated));
    EXPECT_TRUE(room_->Scripts().empty());
    // The seam takes the data by address, so the constant needs a variable.
    const u8 stood = FIELD_COMM_SYNC_STOOD_UP;
    room_->SetPartnerQuiet(true);
    ASSERT_EQ(room_->Seam().PeerSend(1, COMM_CMD_SYNC_NO, &stood, 1), 1u);
    // The script is the visible result; it was checked to be absent before the partner's sync
    // number went out.
    ASSERT_TRUE(room_->FramesUntil([&] { return !room_->Scripts().empty(); }, 30));
    EXPECT_EQ(room_->Scripts()[0], FIELD_COMM_PARTNER_LEFT_SCRIPT);
    // The exchanged cards are given up at this point, while the flow itself still exists.
    for (void *card : FieldComm_GetMan()->cards) {
        EXPECT_EQ(card, nullptr);
    }
}

TEST_F(FieldCommTest, LeavingEndsTheLinkInOrder)
{
    // Both ways out are played: LeaveRoom meets the partner at a sync point first, EndLink goes
    // without it.
    for (const bool synced : { true, false }) {
        room_ = std::make_unique<test::LinkRoomHarness>(0, 0, 7, 10, 0);
        FieldComm_Init(nullptr);
        FieldComm_EnterBattleRoom(nullptr);
        ASSERT_TRUE(Reach(State::RoomWaitSeated)) << synced;
        ASSERT_NE(synced ? FieldComm_LeaveRoom() : FieldComm_EndLink(), nullptr);
        // Roaming stops within the call, before a frame has run, so the player cannot walk on
        // while the link is being taken down.
        EXPECT_EQ(FieldComm_IsRoaming(), 0u);
        ASSERT_TRUE(room_->FramesUntil([] { return FieldComm_GetMan() == nullptr; }, 120)) << synced;
        EXPECT_EQ(CommPlayer_GetMan(), nullptr);
        EXPECT_EQ(CommState_IsErrorCheckOn(), 0u);
        // The own id is 0, the parent, so ParentRunning is the state that must have been left.
        EXPECT_NE(CommState_GetState(), CommStateId::ParentRunning) << "the link ends";
        if (synced) {
            EXPECT_EQ(CommTiming_GetPlayerSyncNo(0), FIELD_COMM_SYNC_LEAVE);
        }
        // The room is dropped before the next one is built, and before the calls below, which show
        // that leaving without a flow gives null and does nothing.
        room_.reset();
    }
    EXPECT_EQ(FieldComm_LeaveRoom(), nullptr);
    EXPECT_EQ(FieldComm_EndLink(), nullptr);
    EXPECT_EQ(FieldComm_IsRoaming(), 0u);
}

TEST_F(FieldCommTest, CardsAndSeatConfirmationsFromTheWrongSendersAreDropped)
{
    room_ = std::make_unique<test::LinkRoomHarness>(0, 4);
    FieldComm_Init(nullptr);
    FieldComm_EnterBattleRoom(nullptr);
    FieldCommMan *man = FieldComm_GetMan();
    ASSERT_NE(man, nullptr);
    for (u32 id = 0; id < 8; id++) {
        // Ids 0 to 3 have a place for a card, 4 to 7 get null.
        EXPECT_EQ(FieldComm_GetCardBuffer(id, nullptr, FIELD_COMM_CARD_SIZE) != nullptr, id < 4) << id;
    }
    EXPECT_EQ(FieldComm_GetCardBuffer(1, nullptr, 12), nullptr) << "only a whole card";
    const u8 one = 1;
    for (u32 id = 4; id < 8; id++) {
        CommCmd_Dispatch(id, COMM_CMD_ROOM_CARD, FIELD_COMM_CARD_SIZE, &one);
    }
    // Senders without a buffer must not mark a card as received either, since the flow would then
    // count a card it does not hold.
    for (u8 received : man->cardReceived) {
        EXPECT_EQ(received, 0);
    }
    const u8 own = 0;
    const u8 other = 1;
    // Three tries vary one thing at a time: the right id from the wrong sender, the wrong id from
    // the parent, then both right. The good one comes last because the flag stays set.
    CommCmd_Dispatch(1, COMM_CMD_SEAT_CONFIRMED, 1, &own);
    EXPECT_EQ(man->seatAcknowledged, 0) << "95 counts only from the parent";
    CommCmd_Dispatch(0, COMM_CMD_SEAT_CONFIRMED, 1, &other);
    EXPECT_EQ(man->seatAcknowledged, 0);
    CommCmd_Dispatch(0, COMM_CMD_SEAT_CONFIRMED, 1, &own);
    EXPECT_EQ(man->seatAcknowledged, 1);
}

// Sets share a numbering: a late command of another set is parsed with its
// true size and dropped.
TEST_F(FieldCommTest, TheFieldSetKnowsEverySizeAndDropsPlaceholders)
{
    struct Case {
        u32 command;
        u32 size;
    };
    const Case cases[] = { { 22, 5 }, { 23, 4 }, { 29, 0xFFFF }, { 35, 96 }, { 48, 4 }, { 52, 1 }, { 53, 150 },
        { 62, 1 }, { 81, 0xFFFF }, { 87, 2 }, { 88, 1648 }, { 92, 34 }, { 97, 2 }, { 105, 1648 }, { 106, 712 },
        { 116, 3008 }, { 118, 1008 }, { 126, 4 }, { 129, 0 }, { 130, 24 }, { 131, 1424 }, { 132, 0xFFFF },
        { 134, 0xFFFF } };
    // The set is installed before the loop, because CommCmd_GetSize answers from the table in
    // force. Both lookups must agree, or the parser and the senders would count different lengths.
    FieldComm_SetCommandTable(nullptr);
    for (const Case &c : cases) {
        EXPECT_EQ(FieldComm_GetCommandSize(c.command), c.size) << c.command;
        EXPECT_EQ(CommCmd_GetSize(c.command), c.size) << c.command;
    }
    // 134 is the last case in the list and 135 the first number past it, so it is unknown and
    // takes no handler.
    EXPECT_EQ(CommCmd_IsKnown(135), 0u);
    // A size of 0 does not by itself mark a command as missing: 129 is listed with 0 as well.
    EXPECT_EQ(FieldComm_GetCommandSize(21), 0u);
    EXPECT_EQ(FieldComm_SetHandler(135, nullptr, nullptr), 0u);

    room_ = std::make_unique<test::LinkRoomHarness>(0, 0);
    FieldComm_SetCommandTable(nullptr);
    void *buffer = nullptr;
    // No room is entered here, so the player records are set up by hand, in a buffer of the size
    // they ask for.
    ASSERT_NE(buffer = Heap_AllocFromHead(COMM_HEAP_ID, CommPlayer_GetSize()), nullptr);
    ASSERT_EQ(CommPlayer_Init(buffer, nullptr, 0), 1u);
    room_->SetPartnerQuiet(true);
    std::vector<u8> mixing(3008, 0x77);
    // 3008 is the size listed for command 116. The block goes by reference, so the vector has to
    // stay alive while the frames below deliver it.
    ASSERT_EQ(room_->Seam().PeerSendByRef(1, 116, mixing.data(), 3008), 1u);
    const u8 input = 1;
    // This small command is queued behind the large one and proves that exactly 3008 bytes were
    // skipped. With a wrong size, leftover 0x77 bytes would be read as commands and the input
    // would be lost.
    ASSERT_EQ(room_->Seam().PeerSend(1, COMM_CMD_PLAYER_INPUT, &input, 1), 1u);
    ASSERT_TRUE(room_->FramesUntil([] { return CommPlayer_GetMan()->inputState[1] == 1; }, 200));
    EXPECT_EQ(Comm_HasError(), 0u);
}

} // namespace
