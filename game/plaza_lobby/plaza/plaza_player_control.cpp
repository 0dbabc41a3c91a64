// The own player's routine, the three attribute tables, the routines the
// room starts with and the helpers that place the player.
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_arrival.h"
#include "game/plaza_lobby/plaza/plaza_camera.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_desks.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_exit.h"
#include "game/plaza_lobby/plaza/plaza_guide_desk.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_rides.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_talk.h"
#include "game/plaza_lobby/plaza/plaza_visitors.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_log.h"
#include "game/system/input/input.h"

#include <iterator>

namespace {

constexpr u32 kSoundProfile = 1500;
constexpr u32 kGridFace = 0;
constexpr u32 kLobbyStatusInPlaza = 1;

constexpr PlazaEventRoutine kExitMinigame = { PlazaCalls_ExitMinigameStep, nullptr };
constexpr PlazaEventRoutine kMinigameSign = { PlazaCalls_MinigameSignStep, nullptr };

} // namespace

// Fills the seven remaining entries of a row that names a single attribute.
#define PLAZA_ROW_END 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF

// Looked up with the attribute of the cell the player stands on. A row holds eight attributes, so
// the attractions are spread over four rows. The end row is required, as PlazaEventTable_Dispatch
// is given no length.
const PlazaEventTableRow PlazaStepEventTable[] = {
    { { 1, PLAZA_ROW_END }, PLAZA_EVENT_SET, &PlazaExit_Door },
    { { 22, 23, 24, 25, 0xFF, 0xFF, 0xFF, 0xFF }, PLAZA_EVENT_SET, &PlazaExit_Attraction },
    { { 26, 27, 28, 29, 0xFF, 0xFF, 0xFF, 0xFF }, PLAZA_EVENT_SET, &PlazaExit_Attraction },
    { { 6, 7, 8, 9, 10, 11, 12, 13 }, PLAZA_EVENT_SET, &PlazaExit_Attraction },
    { { 14, 15, 16, 17, 18, 19, 20, 21 }, PLAZA_EVENT_SET, &PlazaExit_Attraction },
    { { 33, 34, 35, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, PLAZA_EVENT_SET, &PlazaRide_Board },
    { { 30, 31, 32, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, PLAZA_EVENT_SET, &kExitMinigame },
    { { 44, PLAZA_ROW_END }, PLAZA_EVENT_SET, &PlazaExit_Questionnaire },
    { {}, PLAZA_EVENT_TABLE_END, nullptr },
};

// Looked up with the attribute of the cell ahead when A is pressed.
const PlazaEventTableRow PlazaCheckEventTable[] = {
    { { 36, PLAZA_ROW_END }, PLAZA_EVENT_PUSH, &PlazaDesk_Greeter },
    { { 37, PLAZA_ROW_END }, PLAZA_EVENT_PUSH, &PlazaDesk_Information },
    { { 38, PLAZA_ROW_END }, PLAZA_EVENT_PUSH, &PlazaDesk_Advisor },
    { { 39, 40, 41, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, PLAZA_EVENT_PUSH, &kMinigameSign },
    { { 43, PLAZA_ROW_END }, PLAZA_EVENT_PUSH, &PlazaEvent_CounterDesk },
    { {}, PLAZA_EVENT_TABLE_END, nullptr },
};

// Repeats the sign attributes of the check table, so that holding up in front of a sign works as
// well as pressing A.
const PlazaEventTableRow PlazaUpCheckEventTable[] = {
    { { 39, 40, 41, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, PLAZA_EVENT_PUSH, &kMinigameSign },
    { {}, PLAZA_EVENT_TABLE_END, nullptr },
};

#undef PLAZA_ROW_END

namespace {

// Player control's work: the routine a looked-at person had.
struct ControlWork {
    // Filled when TryFacingKey stops a person to show their profile, and given back by OnMoving
    // when the player walks on.
    u8 keptRoutine;
    u8 unused[3];
};
static_assert(sizeof(ControlWork) == 4);

// What one run of ControlStep has gathered, handed to the helpers as read-only. The work pointer
// may be null and is tested before use; own is still unset while UpdateGuide runs.
struct Frame {
    PlazaRoomWork *room;
    PlazaPeople *people;
    PlazaPerson *own;
    LobbySystem *lobby;
    ControlWork *work;
    u32 ownSlot;
    u32 status;
    u32 direction;
    u16 aheadColumn;
    u16 aheadRow;
    u32 here;
    u32 ahead;
};

void GiveRoutine(PlazaPeople *people, PlazaPerson *person, u32 routine)
{
    // UpdateGuide asks for a routine at each control step, so one that is already running is not
    // set again.
    if (person != nullptr && PlazaPerson_GetRoutine(person) != routine) {
        PlazaPeople_SetRoutine(people, person, routine);
    }
}

void UpdateGuide(const Frame &f)
{
    PlazaPerson *guide = PlazaPeople_GetGuide(f.people);
    if (guide == nullptr) {
        return;
    }
    // The guide hops while the lobby is open, its lights have settled and the visited mark is
    // still 0. As soon as one of these fails, or there is no lobby, the hopping routine is taken
    // away.
    const bool hop = f.lobby != nullptr && LobbySystem_IsClosing(f.lobby) == 0
        && LobbySystem_IsLightsSettled(f.lobby) == 1 && LobbySystem_GetVisitedMark(f.lobby) == 0;
    GiveRoutine(f.people, guide, hop ? PLAZA_ROUTINE_HOP : PLAZA_ROUTINE_NONE);
}

// Cells by the draw position, truncating toward zero as the grid does.
u16 CellOf(u32 half)
{
    // A half of 40 gives cell 2. A half of 0xFFF0 is -16 and gives cell -1, returned as 65535,
    // while -8 gives cell 0.
    return static_cast<u16>(static_cast<s16>(half & 0xFFFF) / 16);
}

// Follows a successful dispatch: the player stops taking keys, the room remembers which attribute
// caused the event, and touch is locked until ControlStep runs again and releases it.
void TakeEvent(const Frame &f, u32 attribute)
{
    PlazaPeople_SetRoutine(f.people, f.own, PLAZA_ROUTINE_NONE);
    PlazaRoom_SetLastEventAttribute(f.room, attribute);
    PlazaRoom_LockTouch(f.room, 1);
}

// A person ahead that is a player (never the guide or a fixed person).
PlazaPerson *PlayerAhead(const Frame &f)
{
    PlazaPerson *person = PlazaPeople_GetPersonAhead(f.people, f.own);
    if (person == nullptr || PlazaPerson_GetParam(person, GRID_PARAM_ID) >= PLAZA_PLAYER_SLOT_COUNT) {
        return nullptr;
    }
    return person;
}

// Walking on: a looked-at person gets its routine back, the item page
// returns.
void OnMoving(const Frame &f)
{
    if (PlazaRoom_IsProfilePageSettled(f.room) == 0 || f.status < 1 || f.status > 3) {
        return;
    }
    // Read before PlazaRoom_ShowItemPage at the end, while the room still tells whose profile is
    // shown. A negative slot means nobody's.
    const s32 shown = PlazaRoom_GetProfileSlot(f.room);
    if (PlazaRoom_IsProfilePageOn(f.room) != 0 && shown >= 0 && static_cast<u32>(shown) != f.ownSlot) {
        PlazaPerson *person = PlazaPeople_FindById(f.people, static_cast<u32>(shown));
        // The kept routine goes back just to a person who is still without one, so a routine given
        // in the meantime is not overwritten. The person may also have left, in which case the
        // lookup gives null.
        if (person != nullptr && PlazaPerson_GetRoutine(person) == PLAZA_ROUTINE_NONE && f.work != nullptr) {
            PlazaPeople_SetRoutine(f.people, person, f.work->keptRoutine);
        }
    }
    PlazaRoom_ShowItemPage(f.room);
}

// Tries a talk first, then objects above the player, then a check event. A player ahead who is
// busy or blocked for talk does not end the search. Returns false when nothing took the press, so
// the caller can go on to the other keys.
bool TryAButton(PlazaEventSlot *slot, const Frame &f)
{
    if (PlazaPerson *person = PlayerAhead(f); person != nullptr
        && PlazaPerson_GetParam(person, GRID_PARAM_STATUS) == 0
        && PlazaRoom_IsTalkBlocked(f.room, PlazaPerson_GetParam(person, GRID_PARAM_ID)) == 0) {
        PlazaEventSlots_PushRoutine(PlazaRoom_GetEventSlots(f.room), f.ownSlot, &PlazaTalk_Requester, nullptr);
        // Both people lose their routines, so neither is moved by one while the talk is being set
        // up.
        PlazaPeople_SetRoutine(f.people, f.own, PLAZA_ROUTINE_NONE);
        PlazaPeople_SetRoutine(f.people, person, PLAZA_ROUTINE_NONE);
        PlazaRoom_LockTouch(f.room, 1);
        return true;
    }
    // Objects react just when faced from below. The player's own routine is left in place here,
    // unlike in TakeEvent.
    if (f.direction == GRID_DIR_UP && PlazaMap_IsObjectAttribute(f.ahead) != 0) {
        PlazaCalls_TouchObjectsAt(f.room, f.aheadColumn, f.aheadRow);
        PlazaRoom_SetLastEventAttribute(f.room, f.ahead);
        PlazaRoom_LockTouch(f.room, 1);
        return true;
    }
    // An attribute without a matching row makes the dispatch return 0, and the press counts as
    // unused.
    if (PlazaMap_IsCheckAttribute(f.ahead) != 0
        && PlazaEventTable_Dispatch(slot, f.room, f.ownSlot, PlazaCheckEventTable, f.ahead) != 0) {
        TakeEvent(f, f.ahead);
        return true;
    }
    return false;
}

bool TryFacingKey(PlazaEventSlot *slot, const Frame &f)
{
    if (f.direction == GRID_DIR_UP && PlazaMap_IsUpCheckAttribute(f.ahead) != 0
        && PlazaEventTable_Dispatch(slot, f.room, f.ownSlot, PlazaUpCheckEventTable, f.ahead) != 0) {
        TakeEvent(f, f.ahead);
        return true;
    }
    PlazaPerson *person = PlayerAhead(f);
    // While a profile page is on, holding the key does nothing more. Without this test the next
    // step would store the person's stopped state over the routine kept below.
    if (person != nullptr && PlazaRoom_IsProfilePageOn(f.room) == 0
        && PlazaRoom_IsProfileBlocked(f.room, PlazaPerson_GetParam(person, GRID_PARAM_ID)) == 0) {
        PlazaRoom_ShowProfilePage(f.room, PlazaPerson_GetParam(person, GRID_PARAM_ID), 1);
        if (f.work != nullptr) {
            // Must come before the routine is cleared, or there would be nothing left to give
            // back.
            f.work->keptRoutine = static_cast<u8>(PlazaPerson_GetRoutine(person));
        }
        PlazaPeople_SetRoutine(f.people, person, PLAZA_ROUTINE_NONE);
        return true;
    }
    return false;
}

// Toggles between the player's own profile and the item page. While another person's profile is
// shown, X does nothing.
void TryXButton(const Frame &f)
{
    if (PlazaRoom_IsProfilePageOn(f.room) == 0) {
        PlazaRoom_ShowProfilePage(f.room, f.ownSlot, 0);
        Sound_PlayEffect(kSoundProfile);
    } else if (PlazaRoom_GetProfileSlot(f.room) == static_cast<s32>(f.ownSlot)) {
        PlazaRoom_ShowItemPage(f.room);
        Sound_PlayEffect(kSoundProfile);
    }
}

void OnStanding(PlazaEventSlot *slot, const Frame &f)
{
    // Standing on a step event cell ends the step even when no row matches, so items, talks and
    // keys are not looked at there.
    if (PlazaMap_IsStepEventAttribute(f.here) != 0) {
        if (PlazaEventTable_Dispatch(slot, f.room, f.ownSlot, PlazaStepEventTable, f.here) != 0) {
            TakeEvent(f, f.here);
        }
        return;
    }
    if (PlazaRoom_TakeItemTouched(f.room) != 0) {
        PlazaPeople_SetRoutine(f.people, f.own, PLAZA_ROUTINE_NONE);
        PlazaEventSlots_PushRoutine(PlazaRoom_GetEventSlots(f.room), f.ownSlot, &PlazaItemUse, nullptr);
        PlazaRoom_LockTouch(f.room, 1);
        return;
    }
    // An incoming talk comes before the player's own keys, so a press of A in the same step cannot
    // start another one.
    if (PlazaCalls_IsTalkResponder(f.lobby) != 0) {
        PlazaEventSlots_PushRoutine(PlazaRoom_GetEventSlots(f.room), f.ownSlot, &PlazaTalk_Responder, nullptr);
        PlazaPeople_SetRoutine(f.people, f.own, PLAZA_ROUTINE_NONE);
        PlazaRoom_LockTouch(f.room, 1);
        return;
    }
    const u32 pressed = Input_NewKeys();
    if ((pressed & INPUT_KEY_A) != 0 && TryAButton(slot, f)) {
        return;
    }
    // Needs the key of the direction the player already faces, held rather than newly pressed.
    if (PlazaKeys_IsDirectionHeld(f.direction) != 0 && TryFacingKey(slot, f)) {
        return;
    }
    if ((pressed & INPUT_KEY_X) != 0) {
        TryXButton(f);
    }
}

s32 ControlStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    // The first run just allocates the work; control begins with the next one.
    if (PlazaEventSlot_GetState(slot) == 0) {
        PlazaEventSlot_AllocWork(slot, sizeof(ControlWork));
        PlazaEventSlot_SetState(slot, 1);
        return 0;
    }
    // The lock is decided anew at each run: it is released here, and the branches that start
    // something, or ControlAfterMove, set it again.
    PlazaRoom_LockTouch(room, 0);
    Frame f {};
    f.room = room;
    f.people = PlazaRoom_GetPeople(room);
    f.lobby = PlazaRoom_GetLobby(room);
    f.work = static_cast<ControlWork *>(PlazaEventSlot_GetWork(slot));
    f.ownSlot = personSlot;
    // Comes before the test for the own player, so the guide is kept up to date even when there is
    // none.
    UpdateGuide(f);
    f.own = PlazaPeople_GetPlayer(f.people);
    if (f.own == nullptr) {
        return 0;
    }
    f.status = PlazaPerson_GetParam(f.own, GRID_PARAM_STATUS);
    f.direction = PlazaPerson_GetParam(f.own, GRID_PARAM_DIRECTION);
    const u32 position = PlazaPerson_GetDrawPosition(f.own);
    const u32 ahead = GridPos_Step(position, f.direction);
    PlazaMap *map = PlazaRoom_GetMap(room);
    // The low half of a position holds the column and the high half the row.
    f.here = PlazaMap_GetAttribute(map, CellOf(position), CellOf(position >> 16));
    f.aheadColumn = CellOf(ahead);
    f.aheadRow = CellOf(ahead >> 16);
    f.ahead = PlazaMap_GetAttribute(map, f.aheadColumn, f.aheadRow);

    const s32 shown = PlazaRoom_GetProfileSlot(room);
    // A profile of someone else that has become blocked is closed whether the player is moving or
    // standing.
    if (shown >= 0 && static_cast<u32>(shown) != personSlot && PlazaRoom_IsProfileBlocked(room, shown) != 0) {
        PlazaRoom_ShowItemPage(room);
    }
    if (f.status != 0) {
        OnMoving(f);
        return 0;
    }
    OnStanding(slot, f);
    return 0;
}

// ControlStep has released the touch lock; this takes it again while the player's status is
// anything but 0.
s32 ControlAfterMove(PlazaEventSlot *, PlazaRoomWork *room, u32)
{
    PlazaPerson *own = PlazaPeople_GetPlayer(PlazaRoom_GetPeople(room));
    if (own != nullptr && PlazaPerson_GetParam(own, GRID_PARAM_STATUS) != 0) {
        PlazaRoom_LockTouch(room, 1);
    }
    return 0;
}

// Indexed by the entry record's kind, so the order must follow those values.
const PlazaEventRoutine *const kArrivals[] = {
    &PlazaArrival_FirstEntry,
    &PlazaArrival_FromAttraction,
    &PlazaArrival_FromMinigame,
    &PlazaArrival_FromQuestionnaire,
};

} // namespace

const PlazaEventRoutine PlazaPlayerControl = { ControlStep, ControlAfterMove };

void PlazaPlayer_StartArrival(PlazaRoomWork *room)
{
    PlazaCalls_Reset();
    if (LobbySystem *lobby = PlazaRoom_GetLobby(room)) {
        LobbySystem_SetStatus(lobby, kLobbyStatusInPlaza);
    }
    const PlazaEntryRecord *entry = PlazaRoom_GetEntryRecord(room);
    // A missing record counts as kind 0, the first entry. A kind of 4 or more is reported and
    // treated the same way.
    u32 kind = entry != nullptr ? entry->entryKind : 0;
    if (kind >= std::size(kArrivals)) {
        // The record is the manager's, zero-filled before the first run.
        Debug_AssertFailed();
        GameLog_Print(GAME_LOG_GRAPHICS, "plaza events: entry kind %u", kind);
        kind = 0;
    }
    PlazaEventSlots_SetRoutine(PlazaRoom_GetEventSlots(room), static_cast<u32>(PlazaRoom_GetOwnSlot(room)),
        kArrivals[kind], nullptr);
}

void PlazaVisitors_StartAll(PlazaRoomWork *room)
{
    const s32 own = PlazaRoom_GetOwnSlot(room);
    for (u32 slot = 0; slot < PLAZA_EVENT_SLOT_COUNT; slot++) {
        // Compared as signed, so a negative own slot matches no slot and all of them get the watch
        // routine.
        if (static_cast<s32>(slot) != own) {
            PlazaEventSlots_SetRoutine(PlazaRoom_GetEventSlots(room), slot, &PlazaVisitor_Watch, nullptr);
        }
    }
}

PlazaPerson *PlazaPlayer_AddAtStart(PlazaRoomWork *room, u32 ownSlot)
{
    PlazaPerson *person = PlazaPeople_AddPlayer(PlazaRoom_GetPeople(room), ownSlot);
    if (person != nullptr) {
        FixedVec3 position {};
        PlazaPerson_GetModelPos(person, &position);
        // Aims the camera at the player's model position as it is now, while PlazaPlayer_AddAtCell
        // has the camera follow the person.
        PlazaCamera_SetTargetFromModelPos(PlazaRoom_GetCamera(room), position.x, position.y, position.z);
    }
    return person;
}

PlazaPerson *PlazaPlayer_AddAtCell(PlazaRoomWork *room, u32 ownSlot, u16 column, u16 row, u32 direction)
{
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    PlazaPerson *person = PlazaPeople_AddPlayerAt(people, ownSlot, column, row);
    if (person != nullptr) {
        PlazaPeople_RequestMove(people, person, kGridFace, direction);
        PlazaCamera_Follow(PlazaRoom_GetCamera(room), person);
    }
    return person;
}

// The key array is in grid direction order. A direction of 4 or more gives 0 without reading past
// it.
u32 PlazaKeys_IsDirectionHeld(u32 direction)
{
    static constexpr u32 kKeys[] = { INPUT_KEY_UP, INPUT_KEY_DOWN, INPUT_KEY_LEFT, INPUT_KEY_RIGHT };
    return direction < std::size(kKeys) && (Input_HeldKeys() & kKeys[direction]) != 0 ? 1 : 0;
}

// Restores both halves of control: the person's key routine, when there is a player, and the
// control routine of the event slot, which is set in either case.
void PlazaPlayer_ReturnControl(PlazaRoomWork *room, u32 ownSlot)
{
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    if (PlazaPerson *own = PlazaPeople_GetPlayer(people)) {
        PlazaPeople_SetRoutine(people, own, PLAZA_ROUTINE_PLAYER_KEYS);
    }
    PlazaEventSlots_SetRoutine(PlazaRoom_GetEventSlots(room), ownSlot, &PlazaPlayerControl, nullptr);
}
