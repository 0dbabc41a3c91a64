/*
 * Moves a person through a plaza ride with state machines that the event slots step: BoardStep for
 * the own player, VisitorRideStep for another player's person. State and work block stay in the
 * slot between frames, and the seat number comes from the lobby. From that number both look up
 * where the seat is now, put the model there and then add a hop to its height, in that order,
 * because the hop is added to whatever position the model has. A finished trip asks the room to
 * end, while a refused or cancelled one returns control; the visitor's person is removed and its
 * slot goes back to watching.
 */
#include "game/plaza_lobby/plaza/plaza_rides.h"

#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "fx/fx_vec.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_camera.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_visitors.h"
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_talk.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_log.h"
#include "game/system/input/input.h"
#include "game/system/numbers/random.h"

namespace {

constexpr s32 kOne = 1 << 12;
constexpr u32 kGridWalk = 2;
constexpr u32 kSoundBoard = 1450;
constexpr u32 kSoundFly = 1615;
constexpr u32 kStatusRiding = 10;
constexpr u32 kStatusLeaving = 11;
constexpr u32 kRiderLightMask = 8;
constexpr u32 kJournalRide = 28;

// Whole units to 20.12 fixed point: 16 becomes 65536. Above 524287 the product no longer fits s32.
s32 Units(s32 n)
{
    return n * kOne;
}

// The angle is cut to 16 bits with 65536 as a full turn, so 16384 gives the peak and 32768 is back
// at zero. The arcs in this unit therefore run from 0 to about 32768.
s32 Sin(u32 angle)
{
    return FX_SinAngle(static_cast<u16>(angle));
}

// Works on a copy of the position. A caller that passes the model's own position has to reset the
// model earlier in the same frame, or the heights pile up from frame to frame.
void Raise(PlazaPerson *person, const FixedVec3 &at, s32 height)
{
    FixedVec3 position = at;
    position.y += height;
    PlazaPerson_SetModelPos(person, &position);
}

// Step attribute 33-35 to boarding point 2-0.
u32 PointOf(u32 attribute)
{
    if (attribute < 33 || attribute > 35) {
        // A wrong attribute is reported but does not stop the boarding, which goes on with point
        // 0.
        Debug_AssertFailed();
        GameLog_Print(GAME_LOG_GRAPHICS, "plaza rides: attribute %u boards nothing", attribute);
        return 0;
    }
    return 35 - attribute;
}

void SetStatus(PlazaRoomWork *room, u32 status)
{
    if (LobbySystem *lobby = PlazaRoom_GetLobby(room)) {
        LobbySystem_SetStatus(lobby, status);
    }
}

// --- the own player boarding ---

enum BoardState : s32 {
    BOARD_START = 0,
    BOARD_ASK_SEAT = 1,
    BOARD_WAIT_SEAT = 2,
    BOARD_JUMP = 3,
    BOARD_LAND = 4,
    BOARD_RIDE = 5,
    BOARD_STEP_BACK = 6,
    BOARD_WAIT_STEP = 7,
    BOARD_NO_FINALE = 8,
    BOARD_NO_SEAT = 9,
    BOARD_CLOSING = 10,
    BOARD_WAIT_MESSAGE = 11,
    BOARD_END_RUN = 13,
    BOARD_LEAVING = 14,
    BOARD_END = 15,
    BOARD_STATE_COUNT = 16,
};

struct BoardWork {
    // -1 while no seat is held. The states from BOARD_JUMP on cast it to u32, so they may be
    // entered with a real seat only.
    s32 seat;
    // Where BoardWaitStep goes once the step off the cell is over; kept here because two states
    // lie between the decision and its use.
    u16 afterStep;
    u16 point;
    // Raised before use, so the jump and the landing both begin at 1; it has to be 0 again between
    // them.
    u16 frames;
    u8 afterMessage;
    u8 endFrames;
    PlazaPerson *person;
    PlazaHop hop;
};

// Rebuilt on the stack for each step: a field changed here is lost after the frame, and what must
// last goes into the work or the slot's state.
struct Board {
    PlazaEventSlot *slot;
    PlazaRoomWork *room;
    u32 ownSlot;
    BoardWork *work;
    LobbySystem *lobby;
    PlazaPeople *people;
};

// Common way off the boarding cell for refusals and for a cancel: one walk command down, a wait
// until it is over, then the state given in after.
void StepBack(Board &b, u16 after)
{
    b.work->afterStep = after;
    PlazaEventSlot_SetState(b.slot, BOARD_STEP_BACK);
}

void BoardStart(Board &b)
{
    b.work = static_cast<BoardWork *>(PlazaEventSlot_AllocWork(b.slot, sizeof(BoardWork)));
    if (b.work == nullptr) {
        PlazaPlayer_ReturnControl(b.room, b.ownSlot);
        return;
    }
    *b.work = BoardWork {};
    // Zeroing leaves the hop in PLAZA_HOP_OFF, but 0 is a valid seat, so "none" needs its own
    // value.
    b.work->seat = -1;
    b.work->person = PlazaPeople_GetPlayer(b.people);
    b.work->point = static_cast<u16>(PointOf(PlazaRoom_GetLastEventAttribute(b.room)));
    PlazaEventSlot_SetState(b.slot, BOARD_ASK_SEAT);
}

void BoardAskSeat(Board &b)
{
    // The seat is taken last, so the refusals have nothing to give back. The lobby test also
    // serves the later states, which use b.lobby without asking again.
    if (b.lobby == nullptr || LobbySystem_IsFinaleOn(b.lobby) == 0) {
        StepBack(b, BOARD_NO_FINALE);
        return;
    }
    if (LobbySystem_IsClosing(b.lobby) != 0) {
        StepBack(b, BOARD_CLOSING);
        return;
    }
    b.work->seat = LobbyRides_TakeSeat(b.lobby, b.ownSlot, b.work->point);
    if (b.work->seat < 0) {
        StepBack(b, BOARD_NO_SEAT);
        return;
    }
    PlazaCalls_PrintMessage(b.room, PLAZA_BANK_672, 31, 1);
    PlazaRoom_ShowWaitIcon(b.room);
    PlazaEventSlot_SetState(b.slot, BOARD_WAIT_SEAT);
}

void BoardWaitSeat(Board &b)
{
    PlazaPerson *person = b.work->person;
    // Keys are read before the seat test, so a press in the very frame the seat arrives still
    // cancels. It is the last chance to do so, as the later states read no keys.
    if ((Input_NewKeys() & (INPUT_KEY_B | INPUT_KEY_DOWN)) != 0) {
        LobbyRides_ReleaseSeat(b.lobby, b.ownSlot);
        b.work->seat = -1;
        PlazaRoom_HideWaitIcon(b.room);
        StepBack(b, BOARD_END);
        return;
    }
    const u32 seat = static_cast<u32>(b.work->seat);
    // Without a person the wait can end by a key only. The states from BOARD_JUMP on can thus use
    // the person untested.
    if (person == nullptr || PlazaRide_IsSeatReached(b.room, person, seat) == 0) {
        return;
    }
    PlazaRoom_HideWaitIcon(b.room);
    LobbySystem_SendRideBoard(b.lobby);
    SetStatus(b.room, kStatusRiding);
    // Otherwise the lobby's closing would mark the room as closing in the middle of the trip, and
    // a closing room no longer runs its event slots.
    PlazaRoom_SuppressClosingCheck(b.room);
    // From here on the target is set by hand: by PlazaRide_StepJump first, then by
    // PlazaRide_CameraFollow.
    PlazaCamera_StopFollow(PlazaRoom_GetCamera(b.room));
    PlazaPerson_SetAnimMode(person, 0);
    PlazaPerson_SetStridePose(person, 1);
    Sound_PlayEffect(kSoundBoard);
    PlazaRoom_ShowProcessionPage(b.room);
    LobbySystem_JournalVisit(b.lobby);
    PlazaCalls_CloseMessage(b.room);
    b.work->frames = 0;
    PlazaEventSlot_SetState(b.slot, BOARD_JUMP);
}

void BoardJump(Board &b)
{
    PlazaPerson *person = b.work->person;
    b.work->frames++;
    if (PlazaRide_StepJump(b.room, person, static_cast<u32>(b.work->seat), b.work->frames) == 0) {
        return;
    }
    PlazaPerson_SetStridePose(person, 0);
    PlazaPerson_ShowDirectionPose(person, GRID_DIR_LEFT);
    PlazaPerson_SetLightMask(person, kRiderLightMask);
    b.work->frames = 0;
    PlazaEventSlot_SetState(b.slot, BOARD_LAND);
}

void BoardLand(Board &b)
{
    PlazaPerson *person = b.work->person;
    // Seat first, camera second, bounce last. The camera then follows the seat and not the bounce,
    // and the bounce starts from the seat's height instead of last frame's raised one.
    PlazaRide_StickToSeat(b.room, person, static_cast<u32>(b.work->seat));
    PlazaRide_CameraFollow(b.room, person);
    b.work->frames++;
    if (PlazaRide_StepLand(person, b.work->frames) != 0) {
        PlazaEventSlot_SetState(b.slot, BOARD_RIDE);
        PlazaRoom_LockTouch(b.room, 0);
    }
}

void BoardRide(Board &b)
{
    PlazaPerson *person = b.work->person;
    const u32 seat = static_cast<u32>(b.work->seat);
    PlazaRide_StickToSeat(b.room, person, seat);
    PlazaRide_CameraFollow(b.room, person);
    // Read before the hop, which changes the height alone. A seat placed at the origin has x 0,
    // below 96, so on a map without the ride this state lasts a single frame.
    FixedVec3 at {};
    PlazaPerson_GetModelPos(person, &at);
    PlazaRide_StepHop(b.room, person, seat, &b.work->hop);
    if (at.x < PLAZA_RIDE_END_X) {
        b.work->endFrames = 0;
        PlazaEventSlot_SetState(b.slot, BOARD_END_RUN);
    }
}

// The passenger stays on the seat, but the camera target is no longer moved, so the ride runs on
// past it. The counter rises before the test: 120 calls return early and the 121st asks for the
// end.
void BoardEndRun(Board &b)
{
    PlazaPerson *person = b.work->person;
    const u32 seat = static_cast<u32>(b.work->seat);
    PlazaRide_StickToSeat(b.room, person, seat);
    PlazaRide_StepHop(b.room, person, seat, &b.work->hop);
    if (++b.work->endFrames < PLAZA_RIDE_END_FRAMES) {
        return;
    }
    PlazaRoom_SetExitCode(b.room, 0);
    PlazaRoom_RequestEnd(b.room);
    PlazaCalls_CloseMessage(b.room);
    SetStatus(b.room, kStatusLeaving);
    PlazaEventSlot_SetState(b.slot, BOARD_LEAVING);
}

// Has no next state: it lasts until the room is gone. Without it the ride would move on under a
// person left standing in the air during the fade-out.
void BoardLeaving(Board &b)
{
    const u32 seat = static_cast<u32>(b.work->seat);
    PlazaRide_StickToSeat(b.room, b.work->person, seat);
    PlazaRide_StepHop(b.room, b.work->person, seat, &b.work->hop);
}

void BoardStepBack(Board &b)
{
    if (b.work->person != nullptr) {
        PlazaPeople_ApplyCommand(b.people, b.work->person, kGridWalk, GRID_DIR_DOWN);
    }
    PlazaEventSlot_SetState(b.slot, BOARD_WAIT_STEP);
}

// Status 0 counts as the step being over. With no person there is no step to wait for, and the
// state passes straight on.
void BoardWaitStep(Board &b)
{
    if (b.work->person == nullptr || PlazaPerson_GetParam(b.work->person, GRID_PARAM_STATUS) == 0) {
        PlazaEventSlot_SetState(b.slot, b.work->afterStep);
    }
}

// Entered after the step back, so the player is already off the cell when the message appears and
// does not stand on a boarding cell when control returns.
void BoardRefuse(Board &b, u32 entry)
{
    PlazaCalls_PrintMessage(b.room, PLAZA_BANK_672, entry, 0);
    b.work->afterMessage = BOARD_END;
    PlazaEventSlot_SetState(b.slot, BOARD_WAIT_MESSAGE);
}

void BoardWaitMessage(Board &b)
{
    if (PlazaCalls_IsMessageDone(b.room) != 0) {
        PlazaEventSlot_SetState(b.slot, b.work->afterMessage);
    }
}

// Shared by refusals and cancels. A cancel comes here with the waiting message still open, which
// is why the message is closed in this place.
void BoardEnd(Board &b)
{
    PlazaCalls_CloseMessage(b.room);
    PlazaEventSlot_FreeWork(b.slot);
    PlazaPlayer_ReturnControl(b.room, b.ownSlot);
}

using BoardHandler = void (*)(Board &b);

// Indexed by BoardState, so the order must match its values. State 12 has no handler and its null
// entry keeps the later ones in place.
const BoardHandler kBoardStates[BOARD_STATE_COUNT] = {
    BoardStart,
    BoardAskSeat,
    BoardWaitSeat,
    BoardJump,
    BoardLand,
    BoardRide,
    BoardStepBack,
    BoardWaitStep,
    [](Board &b) { BoardRefuse(b, 30); },
    [](Board &b) { BoardRefuse(b, 32); },
    [](Board &b) { BoardRefuse(b, 33); },
    BoardWaitMessage,
    nullptr,
    BoardEndRun,
    BoardLeaving,
    BoardEnd,
};

s32 BoardStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    Board b { slot, room, personSlot, static_cast<BoardWork *>(PlazaEventSlot_GetWork(slot)),
        PlazaRoom_GetLobby(room), PlazaRoom_GetPeople(room) };
    const s32 state = PlazaEventSlot_GetState(slot);
    // BOARD_START is let through without work, since it allocates it. A state out of range, the
    // empty entry or missing work gives control back, so the player is not stuck in a routine that
    // cannot go on.
    if (state < 0 || state >= BOARD_STATE_COUNT || kBoardStates[state] == nullptr
        || (state != BOARD_START && b.work == nullptr)) {
        Debug_AssertFailed();
        PlazaEventSlot_FreeWork(slot);
        PlazaPlayer_ReturnControl(room, personSlot);
        return 0;
    }
    kBoardStates[state](b);
    return 0;
}

// --- another player on its seat ---

enum VisitorRideState : s32 {
    RIDE_START = 0,
    RIDE_LEAVE_UP = 1,
    RIDE_FLY = 2,
    RIDE_SEATED = 3,
    RIDE_DONE = 4,
};

struct VisitorRideWork {
    PlazaPerson *person;
    s32 ride;
    s32 seat;
    // Height and x are fixed when the flight begins; the seat's y and z are read anew in each
    // flight frame.
    s32 startHeight;
    s32 approachX;
    s32 frames;
    PlazaHop hop;
};

// Frees the work, so callers must not touch it afterwards. The argument next decides what follows:
// the watch routine, or the present routine when the person exists but holds no seat.
void BackToWatch(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot, const PlazaEventRoutine *next)
{
    PlazaEventSlot_FreeWork(slot);
    PlazaEventSlots_SetRoutine(PlazaRoom_GetEventSlots(room), personSlot, next, nullptr);
}

s32 VisitorRideStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    LobbySystem *lobby = PlazaRoom_GetLobby(room);
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    auto *work = static_cast<VisitorRideWork *>(PlazaEventSlot_GetWork(slot));
    const s32 state = PlazaEventSlot_GetState(slot);
    if (state == RIDE_START) {
        PlazaPerson *person = people != nullptr ? PlazaPeople_FindById(people, personSlot) : nullptr;
        const s32 seat = lobby != nullptr ? LobbyRides_FindSeat(lobby, personSlot) : -1;
        if (person == nullptr || seat < 0) {
            Debug_AssertFailed();
            BackToWatch(slot, room, personSlot, person != nullptr ? &PlazaVisitor_Present : &PlazaVisitor_Watch);
            return 0;
        }
        work = static_cast<VisitorRideWork *>(PlazaEventSlot_AllocWork(slot, sizeof(VisitorRideWork)));
        // The state is still RIDE_START, so another step tries the allocation again.
        if (work == nullptr) {
            return 0;
        }
        *work = VisitorRideWork {};
        work->person = person;
        work->seat = seat;
        u32 ride = 0;
        u32 inRide = 0;
        LobbyRides_SplitSeat(static_cast<u32>(seat), &ride, &inRide);
        work->ride = static_cast<s32>(ride);
        PlazaPeople_SetRoutine(people, person, PLAZA_ROUTINE_LEAVE_UP);
        PlazaEventSlot_SetState(slot, RIDE_LEAVE_UP);
        return 0;
    }
    if (work == nullptr || work->person == nullptr) {
        Debug_AssertFailed();
        BackToWatch(slot, room, personSlot, &PlazaVisitor_Watch);
        return 0;
    }
    PlazaPerson *person = work->person;
    const u32 seat = static_cast<u32>(work->seat);
    FixedVec3 seatPos {};
    PlazaRide_GetSeatPos(room, seat, &seatPos);
    switch (state) {
    case RIDE_LEAVE_UP: {
        // The person's own routine has to reach state 1 first. It is then set to none, before
        // RIDE_FLY starts placing the model itself.
        if (PlazaPerson_GetRoutineState(person) != 1) {
            break;
        }
        FixedVec3 at {};
        PlazaPerson_GetModelPos(person, &at);
        // The same 16 units that PlazaRide_IsSeatReached allows the own player. The flight keeps
        // this x even though the seat moves on; RIDE_SEATED then puts the person on the seat's
        // real x.
        work->approachX = seatPos.x - Units(16);
        work->startHeight = at.y;
        work->frames = 0;
        PlazaPeople_SetRoutine(people, person, PLAZA_ROUTINE_NONE);
        PlazaPerson_Warp(person, 0);
        Sound_PlayEffect(kSoundFly);
        PlazaPerson_SetSpin(person, 1);
        PlazaEventSlot_SetState(slot, RIDE_FLY);
        break;
    }
    case RIDE_FLY: {
        if (work->frames < static_cast<s32>(PLAZA_RIDE_JUMP_FRAMES)) {
            work->frames++;
        }
        // Height goes in a straight line from the start to the seat. From 124 to a seat at 4,
        // frame 12 gives 124 + 12 * (4 - 124) / 24 = 64. Depth is the seat's from the first frame.
        const FixedVec3 at { work->approachX,
            work->startHeight + FX_Div(FX_Mul(Units(work->frames), seatPos.y - work->startHeight),
                Units(PLAZA_RIDE_JUMP_FRAMES)),
            seatPos.z };
        PlazaPerson_SetModelPos(person, &at);
        if (work->frames >= static_cast<s32>(PLAZA_RIDE_JUMP_FRAMES)) {
            PlazaPerson_SetSpin(person, 0);
            PlazaPerson_SetLightMask(person, kRiderLightMask);
            PlazaPerson_ShowDirectionPose(person, GRID_DIR_LEFT);
            PlazaEventSlot_SetState(slot, RIDE_SEATED);
        }
        break;
    }
    case RIDE_SEATED:
        PlazaRide_StickToSeat(room, person, seat);
        PlazaRide_StepHop(room, person, seat, &work->hop);
        // Without a lobby the ride's state cannot be asked, so the ride counts as done and the
        // person is not left on the seat for good.
        if (lobby == nullptr || LobbyRides_GetState(lobby, static_cast<u32>(work->ride)) == LOBBY_RIDE_DONE) {
            PlazaEventSlot_SetState(slot, RIDE_DONE);
        }
        break;
    default:
        // A player who left during the ride is gone with its person: the
        // left bit must not send the slot's next player away.
        if (lobby != nullptr) {
            LobbySystem_TakePlayerLeft(lobby, personSlot);
        }
        PlazaPerson_Remove(people, person);
        BackToWatch(slot, room, personSlot, &PlazaVisitor_Watch);
        break;
    }
    return 0;
}

} // namespace

const PlazaEventRoutine PlazaRide_Board = { BoardStep, nullptr };
const PlazaEventRoutine PlazaVisitor_Ride = { VisitorRideStep, nullptr };

void PlazaHop_Start(PlazaHop *hop)
{
    hop->offset = 0;
    hop->frame = 0;
    hop->state = PLAZA_HOP_WAITING;
    // A random first wait, so that passengers given the same cue need not hop in step.
    hop->waitFrames = static_cast<u8>(RandomMT_Next() & 3);
    hop->repeat = 1;
}

// Clears the repeat alone. A hop in the air comes down normally, and one still waiting makes a
// last hop before it is off.
void PlazaHop_Stop(PlazaHop *hop)
{
    hop->repeat = 0;
}

u32 PlazaHop_IsOn(const PlazaHop *hop)
{
    return hop->state != PLAZA_HOP_OFF ? 1 : 0;
}

void PlazaHop_Step(PlazaHop *hop)
{
    switch (hop->state) {
    case PLAZA_HOP_HOPPING:
        hop->frame++;
        // Frames 1 to 4 give the angles 8191, 16383, 24575 and 32767, so heights of about 4.2, 6,
        // 4.2 and 0 units.
        hop->offset = FX_Mul(Units(6), Sin(hop->frame * 32767u / 4));
        if (hop->frame >= 4) {
            if (hop->repeat != 0) {
                hop->frame = 0;
                hop->state = PLAZA_HOP_WAITING;
                hop->waitFrames = static_cast<u8>(RandomMT_Next() & 3);
            } else {
                hop->state = PLAZA_HOP_OFF;
            }
        }
        break;
    case PLAZA_HOP_WAITING:
        // Waits of 0 and 1 both take one step, 2 takes two and 3 takes three.
        if (hop->waitFrames < 2) {
            hop->state = PLAZA_HOP_HOPPING;
        } else {
            hop->waitFrames--;
        }
        break;
    default:
        hop->offset = 0;
        break;
    }
}

void PlazaRide_GetSeatPos(PlazaRoomWork *room, u32 seat, FixedVec3 *position)
{
    *position = {};
    u32 ride = 0;
    u32 inRide = 0;
    LobbyRides_SplitSeat(seat, &ride, &inRide);
    const PlazaMap3D *map = room != nullptr ? PlazaRoom_GetMap3D(room) : nullptr;
    // The ride index is checked against the map, while the place within the ride is passed on as
    // it is.
    if (map != nullptr && ride < PlazaMap3D_GetRideCount(map)) {
        PlazaMap3D_GetRideSeatPos(map, ride, inRide, position);
    }
}

// Compares x alone. Seats come from larger x: a person at 200 is reached as soon as the seat is at
// 216 or less. A seat at the origin counts as reached at once for a person at x -16 or more.
u32 PlazaRide_IsSeatReached(PlazaRoomWork *room, PlazaPerson *person, u32 seat)
{
    FixedVec3 seatPos {};
    FixedVec3 at {};
    PlazaRide_GetSeatPos(room, seat, &seatPos);
    PlazaPerson_GetModelPos(person, &at);
    return at.x + Units(16) >= seatPos.x ? 1 : 0;
}

u32 PlazaRide_StepJump(PlazaRoomWork *room, PlazaPerson *person, u32 seat, u32 frame)
{
    const s32 n = static_cast<s32>(frame > PLAZA_RIDE_JUMP_FRAMES ? PLAZA_RIDE_JUMP_FRAMES : frame);
    FixedVec3 seatPos {};
    FixedVec3 start {};
    PlazaRide_GetSeatPos(room, seat, &seatPos);
    // The start comes from the grid's draw position and not from the model, which this function
    // moves itself; reading the model back would add up the offsets.
    PlazaMap_GridPosToVec(PlazaPerson_GetDrawPosition(person), &start);
    FixedVec3 offset {};
    // Height is spread over all 24 frames, depth over the last 20: at frame 14 the person has
    // covered 14/24 of the height and 10/20 of the depth. The x stays at the start until BoardLand
    // sticks the person to the seat.
    offset.y = FX_Div(FX_Mul(Units(n), seatPos.y - start.y), Units(24));
    offset.z = n < 4 ? 0 : FX_Div(FX_Mul(Units(n - 4), seatPos.z - start.z), Units(20));
    FixedVec3 at {};
    FX_VecAdd(&start, &offset, &at);
    PlazaCamera_SetTarget(PlazaRoom_GetCamera(room), at.x, at.y, at.z);
    // The arc is added for the model alone, so the camera target set above does not rise with it.
    // Frame 12 is angle 16384 and adds the full 16 units; frame 24 is 32768 and adds none.
    Raise(person, at, FX_Mul(Units(16), Sin(static_cast<u32>(n) * 32768u / 24)));
    return n >= static_cast<s32>(PLAZA_RIDE_JUMP_FRAMES) ? 1 : 0;
}

u32 PlazaRide_StepLand(PlazaPerson *person, u32 frame)
{
    FixedVec3 at {};
    PlazaPerson_GetModelPos(person, &at);
    // Two bounces in 16 frames: about 3 units up at frames 4 and 12, back to 0 at 8 and 16. The
    // model must have been put on the seat earlier in the frame.
    Raise(person, at, FX_Mul(Units(3), Sin((frame % 8) * 32767u / 8)));
    return frame >= PLAZA_RIDE_LAND_FRAMES ? 1 : 0;
}

void PlazaRide_StickToSeat(PlazaRoomWork *room, PlazaPerson *person, u32 seat)
{
    FixedVec3 seatPos {};
    PlazaRide_GetSeatPos(room, seat, &seatPos);
    PlazaPerson_SetModelPos(person, &seatPos);
}

void PlazaRide_CameraFollow(PlazaRoomWork *room, PlazaPerson *person)
{
    FixedVec3 at {};
    PlazaPerson_GetModelPos(person, &at);
    PlazaCamera_SetTarget(PlazaRoom_GetCamera(room), at.x, at.y, at.z);
}

// Needs PlazaRide_StickToSeat earlier in the same frame. The hop is stepped with or without the
// cue, so a stopped one can still come down. If the cue returns meanwhile, the hop still counts as
// on and is left to finish; a later call starts a new one.
void PlazaRide_StepHop(PlazaRoomWork *room, PlazaPerson *person, u32 seat, PlazaHop *hop)
{
    u32 ride = 0;
    u32 inRide = 0;
    LobbyRides_SplitSeat(seat, &ride, &inRide);
    if (PlazaRoom_GetRideCue(room, ride) == 1) {
        if (PlazaHop_IsOn(hop) == 0) {
            PlazaHop_Start(hop);
        }
    } else {
        PlazaHop_Stop(hop);
    }
    PlazaHop_Step(hop);
    FixedVec3 at {};
    PlazaPerson_GetModelPos(person, &at);
    Raise(person, at, hop->offset);
}
