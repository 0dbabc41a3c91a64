// The desks, the guide's counter and the rides, through the player
// control: A facing a desk's cell, or standing on a boarding cell, with
// the lobby's state set in its record.
#include "game/plaza_lobby/plaza/plaza_camera.h"
#include "game/plaza_lobby/plaza/plaza_desks.h"
#include "game/plaza_lobby/plaza/plaza_guide_desk.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_rides.h"
#include "game/plaza_lobby/plaza/plaza_visitors.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/numbers/random.h"
#include "plaza_room_fixture.h"

namespace {

using namespace plaza_fixture;

// A separate bit from LOBBY_EVENT_CLOSING, so a test can set both and see which one a desk obeys.
constexpr u8 kFinaleFlag = 0x10;

enum LobbyState {
    PLAIN,
    CLOSING,
    FINALE,
};

// Adds to the room fixture the steps the desk tests share. The tests write straight into the lobby
// record and clear its event flags themselves before each restart.
class PlazaDesksTest : public PlazaRoomFixture {
protected:
    // This only adds bits. Calling it twice combines closing with the finale, PLAIN leaves the
    // flags as they are, and clearing them is up to the caller.
    void SetState(LobbyState state)
    {
        if (state == CLOSING) {
            lobby->events.flags |= LOBBY_EVENT_CLOSING;
        } else if (state == FINALE) {
            lobby->events.flags |= kFinaleFlag;
        }
    }
    // The desk's cell right below the own player.
    void OpenAtDesk(u32 attribute)
    {
        // The cell is written before the room opens, so the desk is already on the map when the
        // player appears above it.
        Set(kOwnColumn, kOwnRow + 1, Cell(0, attribute, 1));
        Open();
        // A fatal check in a helper ends only the helper. The calling test goes on, and its own
        // checks then report the failure.
        ASSERT_TRUE(RunUntil([&] { return HasControl(); }));
        Frame();
        Frame();
    }
    // Keys pressed one after another, each after the next menu or message.
    void Keys(const std::vector<u16> &keys)
    {
        for (u16 key : keys) {
            RunUntil([&] { return PlazaCalls_IsMenuOpen() != 0 || HasControl(); }, 100);
            Press(key);
        }
    }
    std::string After(const std::string &before)
    {
        const std::string all = Messages();
        return all.size() > before.size() ? all.substr(before.size() + (before.empty() ? 0 : 1)) : "";
    }
};

TEST_F(PlazaDesksTest, TheGreeterAndTheAdvisorAnswerByTheLobbyAndTheNextTopic)
{
    struct Case {
        const char *what;
        u32 attribute;
        LobbyState state;
        // The desk looks for the first topic not done, so a value of n makes topic n the next one;
        // 8 leaves none.
        u32 topicsDone; // the first n guide topics done
        const char *messages;
        // The default keeps the other rows short; only the row that combines both states sets it.
        bool alsoFinale = false;
    };
    // Closing comes before the finale, and both come before the topics. With neither, topics 0 to
    // 2 share message 73 and topics 3 and 4 share 77, while 5, 6 and 7 have their own. In the
    // expected text the number before the slash is the message bank and the one after it the
    // entry.
    const Case cases[] = {
        { "greeter", 36, PLAIN, 0, "673/2" },
        { "greeter, closing", 36, CLOSING, 0, "673/3" },
        { "greeter, finale", 36, FINALE, 0, "673/78" },
        { "greeter, closing in the finale", 36, CLOSING, 0, "673/3", true },
        { "advisor, first minigame", 38, PLAIN, 0, "673/73" },
        { "advisor, second minigame", 38, PLAIN, 1, "673/73" },
        { "advisor, third minigame", 38, PLAIN, 2, "673/73" },
        { "advisor, world clock", 38, PLAIN, 3, "673/77" },
        { "advisor, news board", 38, PLAIN, 4, "673/77" },
        { "advisor, footprints", 38, PLAIN, 5, "673/74" },
        { "advisor, questionnaire", 38, PLAIN, 6, "673/79" },
        { "advisor, talking", 38, PLAIN, 7, "673/75" },
        { "advisor, all done", 38, PLAIN, 8, "673/76" },
        { "advisor, closing", 38, CLOSING, 0, "673/3" },
        { "advisor, finale", 38, FINALE, 0, "673/78" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lobby->events.flags = 0;
        // The topic marks are part of the lobby record, so those set for the case before are wiped
        // before the first n are set again.
        std::memset(lobby->guideDone, 0, sizeof lobby->guideDone);
        for (u32 i = 0; i < c.topicsDone; i++) {
            lobby->guideDone[i] = 1;
        }
        OpenAtDesk(c.attribute);
        // The state is set only after the player has control, so the room opens in a plain lobby
        // and just the desk's answer depends on the state.
        SetState(c.state);
        if (c.alsoFinale) {
            SetState(FINALE);
        }
        Press(SIM_KEY_A);
        // Without this check the wait for control below could succeed at once, even if the key
        // press had started nothing.
        EXPECT_NE(Routine(), &PlazaPlayerControl) << "the desk's routine runs";
        ASSERT_TRUE(RunUntil([&] { return HasControl(); }, 20));
        EXPECT_EQ(Messages(), c.messages);
        // Control has two sides: the event routine is back to player control, and the person on
        // the grid is back to following the keys.
        EXPECT_EQ(PlazaPerson_GetRoutine(Own()), PLAZA_ROUTINE_PLAYER_KEYS);
        lobby->events.flags = 0;
        Restart();
    }
}

TEST_F(PlazaDesksTest, TheInformationDeskAnswersEachTopicAndSubMenu)
{
    struct Case {
        const char *what;
        std::vector<u16> keys; // on the topic menu (and a sub-menu)
        const char *after; // the messages after 15 and 16
    };
    constexpr u16 D = SIM_KEY_DOWN;
    constexpr u16 A = SIM_KEY_A;
    constexpr u16 B = SIM_KEY_B;
    // The number of D presses is the row. Row 1 opens the minigame menu, row 6 the second one, and
    // row 7 is the way out. "minigame 2" is D, A to open the sub-menu, then D, D, A for its third
    // row, which gives message 26. Leaving a sub-menu brings question 16 back without an answer,
    // whereas leaving the topic menu ends with 22.
    const Case cases[] = {
        { "topic 0", { A }, "673/23 673/16" },
        { "topic 2", { D, D, A }, "673/18 673/16" },
        { "topic 3", { D, D, D, A }, "673/19 673/16" },
        { "topic 4", { D, D, D, D, A }, "673/20 673/16" },
        { "topic 5", { D, D, D, D, D, A }, "673/30 673/16" },
        { "back", { D, D, D, D, D, D, D, A }, "673/22" },
        { "cancel", { B }, "673/22" },
        { "minigame 0", { D, A, A }, "673/24 673/16" },
        { "minigame 1", { D, A, D, A }, "673/25 673/16" },
        { "minigame 2", { D, A, D, D, A }, "673/26 673/16" },
        { "minigame back", { D, A, D, D, D, A }, "673/16" },
        { "minigame cancel", { D, A, B }, "673/16" },
        { "second 0", { D, D, D, D, D, D, A, A }, "673/27 673/16" },
        { "second 2", { D, D, D, D, D, D, A, D, D, A }, "673/29 673/16" },
        { "second cancel", { D, D, D, D, D, D, A, B }, "673/16" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OpenAtDesk(37);
        Press(SIM_KEY_A);
        ASSERT_TRUE(RunUntil([&] { return PlazaCalls_IsMenuOpen() != 0; }, 20));
        EXPECT_EQ(Messages(), "673/15 673/16");
        EXPECT_EQ(PlazaCalls_GetMenuCount(), 8u);
        u32 menus = 1;
        for (u16 key : c.keys) {
            Press(key);
            // A or B closes the current menu, and a sub-menu may take a few frames to open. Up to
            // three are waited here so that the next key reaches it. D only moves the cursor and
            // needs no wait.
            if (key != D && PlazaCalls_IsMenuOpen() == 0 && RunUntil([&] { return PlazaCalls_IsMenuOpen() != 0; }, 3)) {
                menus++;
            }
        }
        // An answer returns to the question and the topic menu; the end
        // gives control back.
        ASSERT_TRUE(RunUntil([&] { return PlazaCalls_IsMenuOpen() != 0 || HasControl(); }, 30));
        EXPECT_EQ(Messages(), std::string("673/15 673/16 ") + c.after);
        // Message 22 is the desk's last word, so control must be back. After any other answer the
        // topic menu is open again, and it has to be cancelled with B before the player regains
        // control.
        if (std::string(c.after) == "673/22") {
            EXPECT_TRUE(HasControl());
        } else {
            EXPECT_EQ(PlazaCalls_GetMenuCount(), 8u) << "the topic menu again";
            Press(SIM_KEY_B);
            ASSERT_TRUE(RunUntil([&] { return HasControl(); }, 30));
        }
        Restart();
    }
}

TEST_F(PlazaDesksTest, TheInformationDeskInTheFinaleOrClosingSaysOneThing)
{
    for (LobbyState state : { CLOSING, FINALE }) {
        SCOPED_TRACE(state);
        OpenAtDesk(37);
        SetState(state);
        Press(SIM_KEY_A);
        // Control returns without a further key, so neither the greeting nor the topic menu
        // appeared.
        ASSERT_TRUE(RunUntil([&] { return HasControl(); }, 20));
        EXPECT_EQ(Messages(), state == CLOSING ? "673/3" : "673/78");
        lobby->events.flags = 0;
        Restart();
    }
}

// --- the guide's counter ---

TEST_F(PlazaDesksTest, TheCounterSaysItsLineByTheSchedule)
{
    struct Case {
        const char *what;
        bool closing, settled, answered;
        std::vector<u16> keys; // for the yes/no
        const char *messages;
    };
    // Each of the first four rows drops the condition that decided the row before, which shows the
    // order: closing, lights settled, already answered, and then the offer. Accepting adds message
    // 85, while refusing and cancelling end without another line.
    const Case cases[] = {
        { "closing wins", true, true, true, {}, "673/3" },
        { "lights settled", false, true, true, {}, "673/88" },
        { "answered this visit", false, false, true, {}, "673/87" },
        { "the offer, yes", false, false, false, { SIM_KEY_A }, "673/81 673/85" },
        { "the offer, no", false, false, false, { SIM_KEY_DOWN, SIM_KEY_A }, "673/81" },
        { "the offer, cancelled", false, false, false, { SIM_KEY_B }, "673/81" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The guide stands beyond the counter, facing down.
        Set(kOwnColumn, kOwnRow + 2, Cell(PLAZA_MARKER_GUIDE, 0, 1));
        OpenAtDesk(43);
        // Fetched again in each round, because the people belong to the room that has just been
        // opened.
        PlazaPerson *guide = PlazaPeople_GetGuide(People());
        ASSERT_NE(guide, nullptr);
        lobby->events.flags = c.closing ? LOBBY_EVENT_CLOSING : 0;
        // Every field the counter judges by is written in each round, so nothing that an earlier
        // answer left in the record can decide a later case.
        lobby->lightEventSeen = c.settled ? 1 : 0;
        lobby->events.lightDelay = 0;
        lobby->marks = c.answered ? 1 : 0;
        Press(SIM_KEY_A);
        ASSERT_EQ(Routine(), &PlazaEvent_CounterDesk);
        EXPECT_EQ(PlazaPerson_GetRoutine(guide), PLAZA_ROUTINE_NONE) << "turned to the player";
        for (u16 key : c.keys) {
            // The choice starts on yes: A alone accepts, and DOWN then A refuses. In the second
            // case the box is still open after DOWN, so the wait ends at once.
            ASSERT_TRUE(RunUntil([&] { return PlazaCalls_IsYesNoOpen() != 0; }, 10));
            Press(key);
        }
        ASSERT_TRUE(RunUntil([&] { return HasControl(); }, 20));
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(PlazaCalls_IsYesNoOpen(), 0u);
        // The player stands above the guide, so looking at the player means facing up. Facing down
        // at the end shows that the guide was turned back.
        EXPECT_EQ(PlazaPerson_GetParam(guide, GRID_PARAM_DIRECTION), GRID_DIR_DOWN);
        EXPECT_EQ(PlazaPerson_GetRoutine(Own()), PLAZA_ROUTINE_PLAYER_KEYS);
        lobby->events.flags = 0;
        Restart();
    }
}

// Mend: a map without a guide has no one to turn; the counter still speaks.
TEST_F(PlazaDesksTest, TheCounterWithoutAGuideOnlySpeaks)
{
    OpenAtDesk(43);
    ASSERT_EQ(PlazaPeople_GetGuide(People()), nullptr);
    lobby->marks = 1;
    Press(SIM_KEY_A);
    ASSERT_TRUE(RunUntil([&] { return HasControl(); }, 20));
    EXPECT_EQ(Messages(), "673/87");
}

// --- the rides ---

class PlazaRidesTest : public PlazaDesksTest {
protected:
    // The own player comes back onto the boarding cell.
    void OpenOnBoardingCell(u32 attribute)
    {
        // Here the player's own cell carries the attribute, not the one below as at a desk.
        // Boarding starts from standing on it, so the tests press no key to begin.
        Set(kOwnColumn, kOwnRow, Cell(0, attribute, 0));
        Open(1);
    }
    bool Boarding()
    {
        return Routine() == &PlazaRide_Board;
    }
};

TEST_F(PlazaRidesTest, BoardingIsRefusedWithoutAFinaleWhenClosingOrWithoutASeat)
{
    // Each row changes what refuses the ride. Closing is tried together with the finale flag,
    // which shows that the finale alone does not let a player on.
    struct Case {
        const char *what;
        u8 flags;
        bool seatsTaken;
        const char *message;
    };
    const Case cases[] = {
        { "no finale", 0, false, "672/30" },
        { "closing", LOBBY_EVENT_CLOSING | kFinaleFlag, false, "672/33" },
        { "no free seat", kFinaleFlag, true, "672/32" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lobby->events.flags = c.flags;
        // A holder of -1 marks a free seat. Any other slot number makes it taken; 7 must not be
        // the own slot, or the last check of this test would find a seat for the player.
        for (s32 &holder : lobby->rides.seatHolder) {
            holder = c.seatsTaken ? 7 : -1;
        }
        OpenOnBoardingCell(33);
        // Boarding is awaited first; otherwise the wait for control could be met before the
        // refusal had begun.
        ASSERT_TRUE(RunUntil([&] { return Boarding(); }, 40));
        ASSERT_TRUE(RunUntil([&] { return HasControl(); }, 60)) << Messages();
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(Row(), kOwnRow + 1u) << "one cell down, off the boarding cell";
        EXPECT_EQ(LobbyRides_FindSeat(lobby, kOwn), -1);
        lobby->events.flags = 0;
        Restart();
    }
}

TEST_F(PlazaRidesTest, BOrDownWhileWaitingGivesTheSeatBack)
{
    for (u16 key : { SIM_KEY_B, SIM_KEY_DOWN }) {
        SCOPED_TRACE(key);
        lobby->events.flags = kFinaleFlag;
        OpenOnBoardingCell(35);
        // The seat is reserved at the start of the wait, before any ride has come by, and message
        // 31 goes with it.
        ASSERT_TRUE(RunUntil([&] { return Boarding() && LobbyRides_FindSeat(lobby, kOwn) >= 0; }, 40));
        EXPECT_EQ(LastMessage(), "672/31");
        for (int i = 0; i < 10; i++) {
            ASSERT_TRUE(Boarding()) << "waits for the seat to come by";
            Frame();
        }
        Press(key);
        // The seat is free again as soon as the key is handled, before the player has finished
        // stepping off the cell.
        EXPECT_EQ(LobbyRides_FindSeat(lobby, kOwn), -1);
        ASSERT_TRUE(RunUntil([&] { return HasControl(); }, 60));
        EXPECT_EQ(LastMessage(), "672/31") << "no further message";
        EXPECT_EQ(Row(), kOwnRow + 1u);
        lobby->events.flags = 0;
        Restart();
    }
}

TEST_F(PlazaRidesTest, BoardingPointsTakeTheFirstSeatNotPastThem)
{
    // Seats 0-2 of ride 0 have passed boarding point 1.
    for (u32 seat = 0; seat < 3; seat++) {
        LobbyRides_SetSeatPassed(lobby, seat, 1);
    }
    struct Case {
        u32 attribute;
        s32 seat;
    };
    // Attribute 33 leads to a point that no seat is marked as having passed, so it gets seat 0.
    // Attribute 35 is boarding point 1: seats 0, 1 and 2 are skipped and seat 3 is taken.
    const Case cases[] = { { 33, 0 }, { 35, 3 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        lobby->events.flags = kFinaleFlag;
        OpenOnBoardingCell(c.attribute);
        ASSERT_TRUE(RunUntil([&] { return LobbyRides_FindSeat(lobby, kOwn) >= 0; }, 40));
        EXPECT_EQ(LobbyRides_FindSeat(lobby, kOwn), c.seat);
        // Gives the seat back before the restart, so that the next case does not start with the
        // own slot still holding one.
        Press(SIM_KEY_B);
        lobby->events.flags = 0;
        Restart();
    }
}

TEST_F(PlazaRidesTest, ARiderJumpsOnRidesAndLeavesThePlazaAtTheEndOfTheRun)
{
    lobby->events.flags = kFinaleFlag;
    OpenOnBoardingCell(34);
    ASSERT_TRUE(RunUntil([&] { return LobbyRides_FindSeat(lobby, kOwn) == 0; }, 40));
    // The first ride sets off and comes by.
    lobby->rides.enabled = 1;
    // Emptied so that the size check below counts only what is sent from here until the jump
    // begins.
    Sent().clear();
    ASSERT_TRUE(RunUntil([&] { return Status() == 10; }, 1500)) << Messages();
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].kind, LOBBY_MESSAGE_RIDE_BOARD);
    // Asked for: the page comes after the lower screen's fade.
    EXPECT_EQ(PlazaLowerScreen_GetPendingPage(PlazaRoom_GetLowerScreen(Room())), PLAZA_LOWER_PAGE_PROCESSION);
    // The jump: the camera follows without the arc.
    FixedVec3 model {};
    FixedVec3 seat {};
    // The model must be higher than the camera's target in the middle of the jump only, since the
    // arc is close to the ground at both ends. The z values have to agree in every frame.
    for (u32 frame = 1; frame <= PLAZA_RIDE_JUMP_FRAMES; frame++) {
        Frame();
        PlazaPerson_GetModelPos(Own(), &model);
        const FixedVec3 target = PlazaCamera_GetTarget(PlazaRoom_GetCamera(Room()));
        if (frame > 2 && frame < PLAZA_RIDE_JUMP_FRAMES - 2) {
            EXPECT_GT(model.y, target.y) << "frame " << frame;
        }
        EXPECT_EQ(model.z, target.z);
    }
    // Landed: on the seat, with the touch button free again.
    ASSERT_TRUE(RunUntil([&] { return PlazaRoom_IsTouchLocked(Room()) == 0; }, PLAZA_RIDE_LAND_FRAMES + 2));
    PlazaRide_GetSeatPos(Room(), 0, &seat);
    PlazaPerson_GetModelPos(Own(), &model);
    // The ride moves after its riders in the frame: at most a frame behind.
    EXPECT_NEAR(model.x, seat.x, 4 << 12);
    EXPECT_EQ(PlazaEventSlots_HasSaved(PlazaRoom_GetEventSlots(Room()), kOwn), 0u);
    // Ridden to below x 96, then 121 frames to the exit screen.
    int frames = 0;
    // The condition also counts frames in a row with the model left of the end line, and starts
    // again from 0 if it comes back. The count is updated before the status is tested, so the
    // frame in which the status turns 11 is included.
    ASSERT_TRUE(RunUntil([&] {
        PlazaPerson_GetModelPos(Own(), &model);
        frames = model.x < PLAZA_RIDE_END_X ? frames + 1 : 0;
        return Status() == 11;
    }, 1500));
    EXPECT_EQ(frames, static_cast<int>(PLAZA_RIDE_END_FRAMES) + 1);
    // The plaza's process ends by itself after the ride, with exit code 0.
    ASSERT_TRUE(RunUntil([&] { return process == nullptr; }, 200));
    EXPECT_EQ(args.exitCode, 0u);
}

TEST_F(PlazaRidesTest, HopsStartOnlyWhileTheCueIsOneAndAHopInProgressFinishes)
{
    PlazaHop hop {};
    // A fixed seed makes the random pauses, and so the number of hops counted below, the same in
    // every run.
    RandomMT_Init(3);
    // Off: no offset.
    PlazaHop_Step(&hop);
    EXPECT_EQ(hop.offset, 0);
    EXPECT_EQ(PlazaHop_IsOn(&hop), 0u);
    PlazaHop_Start(&hop);
    EXPECT_EQ(hop.state, PLAZA_HOP_WAITING);
    EXPECT_LE(hop.waitFrames, 3);
    // Repeating: hops of four frames with pauses of 0-3 frames.
    int hops = 0;
    int highest = 0;
    for (int i = 0; i < 200; i++) {
        const u8 before = hop.state;
        PlazaHop_Step(&hop);
        highest = hop.offset > highest ? hop.offset : highest;
        // A hop counts as finished when the state goes from hopping back to waiting.
        hops += before == PLAZA_HOP_HOPPING && hop.state == PLAZA_HOP_WAITING ? 1 : 0;
        ASSERT_NE(hop.state, PLAZA_HOP_OFF);
    }
    // The longest round is a pause of 3 frames and a hop of 4, so even with a frame to spare every
    // 8 steps hold one hop; 200 steps must give more than 25.
    EXPECT_GT(hops, 200 / 8);
    EXPECT_LE(highest, 6 << 12);
    // Together with the line above, this puts the peak of the hop above 5 units and at most at 6.
    EXPECT_GT(highest, 5 << 12);
    // The cue drops mid-hop: this hop ends, no new one.
    while (hop.state != PLAZA_HOP_HOPPING || hop.frame != 1) {
        PlazaHop_Step(&hop);
    }
    PlazaHop_Stop(&hop);
    for (int i = 0; i < 3; i++) {
        PlazaHop_Step(&hop);
        EXPECT_EQ(hop.state, i < 2 ? PLAZA_HOP_HOPPING : PLAZA_HOP_OFF);
    }
    for (int i = 0; i < 20; i++) {
        PlazaHop_Step(&hop);
        EXPECT_EQ(hop.offset, 0);
    }
}

TEST_F(PlazaRidesTest, ASeatedVisitorFliesOntoItsSeatAndGoesWhenTheRideIsDone)
{
    Set(kOwnColumn + 5, kOwnRow - 4, Cell(PLAZA_MARKER_SLOT_HOME + kPeerSlot, 0, 0));
    Open();
    Enter(PeerProfile(1));
    ASSERT_TRUE(RunUntil([&] { return Routine(kPeerSlot) == &PlazaVisitor_Present; }));
    lobby->events.flags = kFinaleFlag;
    // Seat 4 belongs to ride 1, so the holder and that ride's state are set together: a visitor
    // boards when the ride it has a seat on is moving.
    lobby->rides.seatHolder[4] = static_cast<s32>(kPeerSlot);
    lobby->rides.rideState[1] = LOBBY_RIDE_MOVING;
    Frame();
    ASSERT_EQ(Routine(kPeerSlot), &PlazaVisitor_Ride);
    EXPECT_EQ(PlazaRoom_IsTalkBlocked(Room(), kPeerSlot), 1u) << "no talk with a rider";
    // Up and away, then onto the seat.
    ASSERT_TRUE(RunUntil([&] { return PlazaPerson_GetParam(Peer(), GRID_PARAM_X) == 0; }, 200));
    FixedVec3 seat {};
    FixedVec3 model {};
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    PlazaRide_GetSeatPos(Room(), 4, &seat);
    PlazaPerson_GetModelPos(Peer(), &model);
    EXPECT_EQ(model.x, seat.x);
    EXPECT_EQ(model.z, seat.z);
    // x and z must match the seat exactly, but a rider may be in the middle of a hop. The height
    // is therefore allowed up to 6 units above the seat, the peak of a hop.
    EXPECT_GE(model.y, seat.y);
    EXPECT_LE(model.y, seat.y + (6 << 12));
    lobby->rides.rideState[1] = LOBBY_RIDE_DONE;
    Frame();
    Frame();
    EXPECT_EQ(Peer(), nullptr) << "removed";
    EXPECT_EQ(Routine(kPeerSlot), &PlazaVisitor_Watch);
    // Still in the room and still holding the seat of a done ride: it comes
    // back and wanders rather than boarding the same ride again.
    ASSERT_TRUE(RunUntil([&] { return Routine(kPeerSlot) == &PlazaVisitor_Present; }, 200));
    // The seat and the done state are left in the record on purpose for these 100 frames: a done
    // ride must not start boarding again.
    for (int i = 0; i < 100; i++) {
        Frame();
        ASSERT_NE(Routine(kPeerSlot), &PlazaVisitor_Ride);
    }
}

TEST_F(PlazaRidesTest, APlayerWhoLeavesDuringItsRideDoesNotSendTheNextPlayerAway)
{
    Set(kOwnColumn + 5, kOwnRow - 4, Cell(PLAZA_MARKER_SLOT_HOME + kPeerSlot, 0, 0));
    Open();
    Enter(PeerProfile(1));
    ASSERT_TRUE(RunUntil([&] { return Routine(kPeerSlot) == &PlazaVisitor_Present; }));
    lobby->events.flags = kFinaleFlag;
    lobby->rides.seatHolder[4] = static_cast<s32>(kPeerSlot);
    lobby->rides.rideState[1] = LOBBY_RIDE_MOVING;
    ASSERT_TRUE(RunUntil([&] { return Routine(kPeerSlot) == &PlazaVisitor_Ride; }, 5));
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    // The callback takes the user's id, not the slot. The seat is freed and the ride finished
    // right after it, so leaving and the end of the ride reach the visitor's routine together.
    cb->userLeft(kPeerUser);
    lobby->rides.seatHolder[4] = -1;
    lobby->rides.rideState[1] = LOBBY_RIDE_DONE;
    // Both conditions are needed: the slot is watching for an arrival again, and the person of the
    // player who left is gone from the grid.
    ASSERT_TRUE(RunUntil([&] { return Routine(kPeerSlot) == &PlazaVisitor_Watch && Peer() == nullptr; }, 200));
    // Someone else takes the slot: it arrives and stays.
    Enter(PeerProfile(1));
    ASSERT_TRUE(RunUntil([&] { return Routine(kPeerSlot) == &PlazaVisitor_Present; }));
    // If anything from the interrupted ride were still kept for the slot, the newcomer would be
    // sent off. Sixty frames without the leaving routine show that the slot started afresh.
    for (int i = 0; i < 60; i++) {
        Frame();
        ASSERT_NE(Routine(kPeerSlot), &PlazaVisitor_Leave);
    }
    EXPECT_NE(Peer(), nullptr);
}

} // namespace
