/*
 * Runs each visitor's slot as a chain of small state machines. The watch makes the person and
 * hands the slot to the present step, which polls the lobby and either replaces itself with the
 * leave or ride routine or pushes the attraction or item routine on top. A pushed routine returns
 * 1 when it is done; one that replaces itself names its successor and returns 0. The steps look
 * the person up afresh on each call instead of keeping a pointer. The placement record is the work
 * block of the watch or present step, lent to the attraction routine as its argument.
 */
#include "game/plaza_lobby/plaza/plaza_visitors.h"

#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_item_effects.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_rides.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_talk.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"

namespace {

// Pixels per cell. Packed positions are in pixels while the placement record holds cells, so
// column 5 stands for x 80.
constexpr u32 kCell = 16;
constexpr u32 kFaceCommand = 0;

// A run of consecutive marker codes and the direction to face there: first marker 34 with count 8
// means 34 to 41. The count must not exceed 8, the size of the marker buffer in
// PlazaVisitor_PlaceAtAttraction.
struct Spot {
    u8 firstMarker;
    u8 count;
    u8 direction;
};

// By status 2-8: the three minigames, the two footprint boards, the world
// clock, the news board.
constexpr Spot kSpots[] = {
    { 79, 4, GRID_DIR_DOWN },
    { 83, 4, GRID_DIR_DOWN },
    { 87, 4, GRID_DIR_DOWN },
    { 34, 8, GRID_DIR_UP },
    { 42, 8, GRID_DIR_UP },
    { 50, 4, GRID_DIR_RIGHT },
    { 54, 4, GRID_DIR_UP },
};

// What a step works on, gathered anew on each call. The lobby, the people and the person can each
// be null, so a step tests what it needs before using it.
struct Visit {
    PlazaRoomWork *room;
    LobbySystem *lobby;
    PlazaPeople *people;
    PlazaPerson *person;
    u32 slot;
};

Visit VisitOf(PlazaRoomWork *room, u32 slot)
{
    // The lobby slot number doubles as the person's id, which is why it can be looked up directly.
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    return { room, PlazaRoom_GetLobby(room), people, people != nullptr ? PlazaPeople_FindById(people, slot) : nullptr,
        slot };
}

void SetBlocked(const Visit &v, u32 on)
{
    PlazaRoom_SetTalkBlocked(v.room, v.slot, on);
    PlazaRoom_SetProfileBlocked(v.room, v.slot, on);
    // A busy visitor's profile does not stay on the touch screen.
    if (on != 0 && PlazaRoom_IsProfilePageOn(v.room) != 0
        && PlazaRoom_GetProfileSlot(v.room) == static_cast<s32>(v.slot)) {
        // Reached only when blocking, and only if the page shows this very slot. Unblocking does
        // not bring the profile page back.
        PlazaRoom_ShowItemPage(v.room);
    }
}

// Stops the person and hands its figure to the routine.
void Hold(const Visit &v)
{
    PlazaPeople_SetRoutine(v.people, v.person, PLAZA_ROUTINE_NONE);
    SetBlocked(v, 1);
    PlazaPerson_SetAnimMode(v.person, 0);
}

u32 Opposite(u32 direction)
{
    // Relies on opposite directions differing in their lowest bit alone: 2 becomes 3 and 3 becomes
    // 2.
    return direction ^ 1u;
}

u32 PlaceForTalk(LobbySystem *lobby, PlazaPeople *people, u32 id, u32 *position, u32 *direction)
{
    // Holds only on the answering side of a talk, and only for the visitor who is the partner;
    // anyone else with the talking status keeps wandering.
    if (LobbySystem_IsTalking(lobby) == 0 || LobbySystem_IsTalkResponder(lobby) == 0
        || LobbySystem_GetTalkPartner(lobby) != id) {
        return 0;
    }
    PlazaPerson *own = PlazaPeople_GetPlayer(people);
    // The direction from the own player to the free cell. A visitor standing there has to look the
    // other way to face the player, hence the flip below.
    u32 found = 0;
    // A boxed-in own person has no cell to offer: the visitor stays put.
    if (own == nullptr || PlazaPeople_FindFreeNeighbour(people, own, &found, position) == 0) {
        return 0;
    }
    *direction = Opposite(found);
    return 1;
}

// --- the watch: a slot without a person ---

s32 WatchStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    Visit v = VisitOf(room, personSlot);
    // Nothing has changed yet at this point, so the same state is simply tried again on the next
    // call.
    if (v.lobby == nullptr || v.people == nullptr) {
        return 0;
    }
    auto *work = static_cast<PlazaVisitorPlacement *>(PlazaEventSlot_GetWork(slot));
    switch (PlazaEventSlot_GetState(slot)) {
    case 0:
        // The block may be null if the allocation fails. State 3 tests for that and then lets the
        // visitor drop in the ordinary way.
        work = static_cast<PlazaVisitorPlacement *>(PlazaEventSlot_AllocWork(slot, sizeof(PlazaVisitorPlacement)));
        PlazaEventSlot_SetState(slot, 1);
        [[fallthrough]];
    case 1: {
        // The entered bit is taken before the slot test, so it is used up even when the slot alone
        // would be enough. The slot test also catches a player who was there before the watch
        // began.
        const u32 entered = LobbySystem_TakePlayerEntered(v.lobby, personSlot);
        if (entered != 0 || LobbySystem_IsSlotUsed(personSlot) != 0) {
            PlazaEventSlot_SetState(slot, 2);
        }
        break;
    }
    case 2: {
        // Without a profile the wait starts over in state 1. A profile that has no item yet, or a
        // person that could not be added, stays in state 2 and is tried again.
        const LobbyProfile *profile = LobbySystem_GetProfile(v.lobby, personSlot);
        if (profile == nullptr) {
            PlazaEventSlot_SetState(slot, 1);
            break;
        }
        if (LobbyProfile_HasItem(profile) == 0) {
            break;
        }
        PlazaPerson *person = PlazaPeople_AddVisitor(v.people, personSlot, LobbyProfile_GetAppearance(profile));
        if (person == nullptr) {
            break;
        }
        // Hidden until state 3 has chosen where the visitor appears.
        PlazaPerson_SetVisibility(person, 0);
        // The new person is not in v, which was filled before it existed. State 3 therefore runs
        // on a later call, whose lookup finds it.
        PlazaEventSlot_SetState(slot, 3);
        break;
    }
    case 3: {
        const LobbyProfile *profile = LobbySystem_GetProfile(v.lobby, personSlot);
        // The player left again or the person is gone: whatever remains is removed and the watch
        // starts over.
        if (profile == nullptr || v.person == nullptr) {
            if (v.person != nullptr) {
                PlazaPerson_Remove(v.people, v.person);
            }
            PlazaEventSlot_SetState(slot, 1);
            break;
        }
        // Stays set during the arrival. The last state here clears it, or state 4 of the
        // attraction routine if the visitor goes straight to a spot.
        SetBlocked(v, 1);
        if (work != nullptr
            && PlazaVisitor_PlaceAtAttraction(work, v.lobby, room, v.person, LobbyProfile_GetStatus(profile), 1)
                != 0) {
            PlazaPeople_SetRoutine(v.people, v.person, PLAZA_ROUTINE_NONE);
            PlazaPerson_SetAnimMode(v.person, 0);
            // Set before the push, so that when this routine runs again it goes directly to its
            // closing state. The work block is freed only there, because the pushed routine reads
            // it all the while.
            PlazaEventSlot_SetState(slot, 5);
            PlazaEventSlots_PushRoutine(PlazaRoom_GetEventSlots(room), personSlot, &PlazaVisitor_AtAttraction, work);
            break;
        }
        PlazaPeople_SetRoutine(v.people, v.person, PLAZA_ROUTINE_ARRIVE);
        PlazaPerson_SetVisibility(v.person, 1);
        PlazaEventSlot_SetState(slot, 4);
        break;
    }
    case 4:
        // Routine state 1 means the arrival has finished. A vanished person ends the wait too, or
        // the slot would be stuck here.
        if (v.person == nullptr || PlazaPerson_GetRoutineState(v.person) == 1) {
            PlazaEventSlot_SetState(slot, 5);
        }
        break;
    default:
        PlazaEventSlot_FreeWork(slot);
        if (v.person != nullptr) {
            PlazaPeople_SetRoutine(v.people, v.person, PLAZA_ROUTINE_WANDER);
        }
        SetBlocked(v, 0);
        // If the person has vanished, the slot goes back to watching instead of to a present step
        // with nobody to move.
        PlazaEventSlots_SetRoutine(PlazaRoom_GetEventSlots(room), personSlot,
            v.person != nullptr ? &PlazaVisitor_Present : &PlazaVisitor_Watch, nullptr);
        break;
    }
    return 0;
}

// --- present: the person wanders ---

// A seat on a ride still to come or under way; a done ride's seat would
// only bring the person back onto it.
bool IsSeated(const Visit &v)
{
    // Seats count only while the finale is on.
    if (LobbySystem_IsFinaleOn(v.lobby) == 0) {
        return false;
    }
    const s32 seat = LobbyRides_FindSeat(v.lobby, v.slot);
    // A negative number means the slot has no seat.
    if (seat < 0) {
        return false;
    }
    u32 ride = 0;
    u32 inRide = 0;
    LobbyRides_SplitSeat(static_cast<u32>(seat), &ride, &inRide);
    return LobbyRides_GetState(v.lobby, ride) != LOBBY_RIDE_DONE;
}

s32 PresentStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    Visit v = VisitOf(room, personSlot);
    PlazaEventSlots *slots = PlazaRoom_GetEventSlots(room);
    // A null people pointer also gives a null person, so this test covers both.
    if (v.lobby == nullptr || v.person == nullptr) {
        PlazaEventSlot_FreeWork(slot);
        PlazaEventSlots_SetRoutine(slots, personSlot, &PlazaVisitor_Watch, nullptr);
        return 0;
    }
    auto *work = static_cast<PlazaVisitorPlacement *>(PlazaEventSlot_GetWork(slot));
    // State 1 is kept from here on, so the work block is allocated once per run and is still there
    // after a pushed routine has ended.
    if (PlazaEventSlot_GetState(slot) == 0) {
        work = static_cast<PlazaVisitorPlacement *>(PlazaEventSlot_AllocWork(slot, sizeof(PlazaVisitorPlacement)));
        PlazaEventSlot_SetState(slot, 1);
    }
    // The checks below go by rank and the first that applies ends the step: leaving, then a ride
    // seat, then an attraction or talk, then the item. A player who left is thus not sent to a
    // spot first.
    if (LobbySystem_TakePlayerLeft(v.lobby, personSlot) != 0) {
        PlazaEventSlot_FreeWork(slot);
        PlazaPeople_SetRoutine(v.people, v.person, PLAZA_ROUTINE_NONE);
        // Remains set while the person rises, since the leave routine does not clear it.
        SetBlocked(v, 1);
        PlazaEventSlots_SetRoutine(slots, personSlot, &PlazaVisitor_Leave, nullptr);
        return 0;
    }
    // Only a visitor standing at a spot reacts to a changed profile.
    LobbySystem_TakeProfileChanged(v.lobby, personSlot);
    const LobbyProfile *profile = LobbySystem_GetProfile(v.lobby, personSlot);
    if (IsSeated(v)) {
        PlazaEventSlot_FreeWork(slot);
        Hold(v);
        PlazaEventSlots_SetRoutine(slots, personSlot, &PlazaVisitor_Ride, nullptr);
        return 0;
    }
    // Tried on each step while the visitor wanders. If all cells of the spot are taken it returns
    // 0 and the visitor wanders on until one is free. The final 0 marks the visitor as not yet
    // inside, so it is seen rising first.
    if (profile != nullptr && work != nullptr
        && PlazaVisitor_PlaceAtAttraction(work, v.lobby, room, v.person, LobbyProfile_GetStatus(profile), 0) != 0) {
        Hold(v);
        PlazaEventSlots_PushRoutine(slots, personSlot, &PlazaVisitor_AtAttraction, work);
        return 0;
    }
    if (LobbySystem_HasUsedItem(v.lobby, personSlot) != 0) {
        // The item routine undoes this when the effect ends. It also lifts the talk block, and
        // restarts the wandering unless the visitor's profile is on show.
        PlazaPeople_SetRoutine(v.people, v.person, PLAZA_ROUTINE_NONE);
        PlazaRoom_SetTalkBlocked(room, personSlot, 1);
        PlazaEventSlots_PushRoutine(slots, personSlot, &PlazaItemUse, nullptr);
    }
    return 0;
}

// --- at an attraction: pushed with the placement record ---

bool ShouldLeaveSpot(const Visit &v, const PlazaVisitorPlacement &record)
{
    const LobbyProfile *profile = LobbySystem_GetProfile(v.lobby, v.slot);
    if (profile == nullptr) {
        return true;
    }
    // A talk placement ends with the talk itself, even if the profile has not changed yet.
    if (record.forTalk != 0 && LobbySystem_IsTalking(v.lobby) == 0) {
        return true;
    }
    // The changed bit is taken first and so is used up even if the status proves the same. A
    // change to another part of the profile leaves the visitor where it is.
    return LobbySystem_TakeProfileChanged(v.lobby, v.slot) != 0 && LobbyProfile_GetStatus(profile) != record.status;
}

// Shared by the arrival at the spot and the return. The grid position was changed by a warp
// beforehand, so the model has to be brought to it before the person drops in.
void Arrive(const Visit &v)
{
    PlazaPerson_SetModelPosFromGrid(v.person, PlazaPerson_GetDrawPosition(v.person));
    // Needed for a visitor made straight at its spot, whom the watch left hidden.
    if (PlazaPerson_GetVisibility(v.person) == 0) {
        PlazaPerson_SetVisibility(v.person, 1);
    }
    PlazaPeople_SetRoutine(v.people, v.person, PLAZA_ROUTINE_ARRIVE);
}

bool RoutineDone(const Visit &v)
{
    return PlazaPerson_GetRoutineState(v.person) == 1;
}

// States 1 and 2 raise the person from its old place, 3 and 4 lower it at the spot, 5 waits, 6 and
// 7 raise it again, 8 and 9 lower it where it came from, and the state after that ends the
// routine. A visitor already inside goes 0, 3, 4, 5, others 0, 1, 2, 3.
s32 AtAttractionStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    Visit v = VisitOf(room, personSlot);
    auto *record = static_cast<PlazaVisitorPlacement *>(PlazaEventSlot_GetArgument(slot));
    // With the person gone there is nothing to bring back. The routine ends, and the one beneath
    // deals with the empty slot.
    if (v.lobby == nullptr || v.person == nullptr || record == nullptr) {
        return 1;
    }
    const s32 state = PlazaEventSlot_GetState(slot);
    switch (state) {
    case 0:
        PlazaEventSlot_SetState(slot, record->entered != 0 ? 3 : 1);
        break;
    case 1:
    case 6:
        PlazaPeople_SetRoutine(v.people, v.person, PLAZA_ROUTINE_LEAVE_UP);
        PlazaEventSlot_NextState(slot);
        break;
    case 2:
    case 7:
        if (RoutineDone(v)) {
            PlazaEventSlot_NextState(slot);
        }
        break;
    case 3:
        Arrive(v);
        PlazaEventSlot_NextState(slot);
        break;
    case 4:
        if (RoutineDone(v)) {
            PlazaPeople_SetRoutine(v.people, v.person, PLAZA_ROUTINE_NONE);
            // From here until it leaves the spot the visitor can be talked to and its profile
            // opened.
            SetBlocked(v, 0);
            PlazaEventSlot_NextState(slot);
        }
        break;
    case 5: {
        const LobbyProfile *own = LobbySystem_GetOwnProfile(v.lobby);
        // Turns the own player toward the visitor once both sides are in the talk. The talk flag
        // keeps this to one time per talk, so later turns by the player are not overridden.
        if (record->forTalk != 0 && LobbySystem_GetTalkFlag(v.lobby) == 0 && own != nullptr
            && LobbyProfile_GetStatus(own) == LOBBY_STATUS_TALKING) {
            LobbySystem_SetTalkFlag(v.lobby);
            PlazaPerson *player = PlazaPeople_GetPlayer(v.people);
            if (player != nullptr) {
                PlazaPeople_ApplyCommand(v.people, player, kFaceCommand,
                    Opposite(PlazaPerson_GetParam(v.person, GRID_PARAM_DIRECTION)));
            }
        }
        if (ShouldLeaveSpot(v, *record)) {
            // Blocked again before it rises, and until it has landed at its old cell.
            SetBlocked(v, 1);
            PlazaEventSlot_SetState(slot, 6);
        }
        break;
    }
    case 8: {
        PlazaPerson *player = PlazaPeople_GetPlayer(v.people);
        // The way back is blocked while the own player stands on it.
        if (player == nullptr || PlazaPerson_IsOnCell(player, record->column, record->row) == 0) {
            // Turns the recorded cell back into pixels: column 5 and row 3 give 80 and 48.
            PlazaPerson_Warp(v.person, GridPos_Pack(static_cast<u16>(record->column * kCell),
                                           static_cast<u16>(record->row * kCell)));
            Arrive(v);
            PlazaEventSlot_NextState(slot);
        }
        break;
    }
    case 9:
        if (RoutineDone(v)) {
            PlazaEventSlot_NextState(slot);
        }
        break;
    default:
        // The routine beneath carries on: the watch in its closing state, or the present step in
        // state 1.
        PlazaPeople_SetRoutine(v.people, v.person, PLAZA_ROUTINE_WANDER);
        SetBlocked(v, 0);
        return 1;
    }
    return 0;
}

// --- leave: upward, then the slot waits for the next player ---

s32 LeaveStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    Visit v = VisitOf(room, personSlot);
    const s32 state = PlazaEventSlot_GetState(slot);
    // Each state asks for a person, so if it vanishes midway the code falls through to the end and
    // the slot still returns to the watch.
    if (v.person != nullptr && state == 0) {
        PlazaPeople_SetRoutine(v.people, v.person, PLAZA_ROUTINE_LEAVE_UP);
        PlazaEventSlot_SetState(slot, 1);
        return 0;
    }
    if (v.person != nullptr && state == 1) {
        if (RoutineDone(v)) {
            PlazaEventSlot_SetState(slot, 2);
        }
        return 0;
    }
    if (v.person != nullptr) {
        PlazaPerson_Remove(v.people, v.person);
    }
    PlazaEventSlots_SetRoutine(PlazaRoom_GetEventSlots(room), personSlot, &PlazaVisitor_Watch, nullptr);
    return 0;
}

// --- the item's use, over the own player or a visitor ---

s32 ItemStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    // Decides what is handed back at the end: key control for the own player, wandering for a
    // visitor.
    const bool own = static_cast<s32>(personSlot) == PlazaRoom_GetOwnSlot(room);
    switch (PlazaEventSlot_GetState(slot)) {
    case 0:
        PlazaRoom_StartItemEffect(room, personSlot);
        PlazaEventSlot_SetState(slot, 1);
        if (own) {
            PlazaRoom_LockTouch(room, 0);
        }
        return 0;
    case 1:
        if (PlazaRoom_IsItemEffectIdle(room, personSlot) != 0) {
            PlazaEventSlot_SetState(slot, 2);
        }
        return 0;
    default:
        break;
    }
    if (own) {
        PlazaPeople_SetRoutine(people, PlazaPeople_GetPlayer(people), PLAZA_ROUTINE_PLAYER_KEYS);
    } else {
        PlazaPerson *person = people != nullptr ? PlazaPeople_FindById(people, personSlot) : nullptr;
        // A visitor whose profile is being looked at stays standing when its effect ends; its talk
        // block is lifted all the same.
        const bool shown = PlazaRoom_IsProfilePageOn(room) != 0
            && PlazaRoom_GetProfileSlot(room) == static_cast<s32>(personSlot);
        if (person != nullptr && !shown) {
            PlazaPeople_SetRoutine(people, person, PLAZA_ROUTINE_WANDER);
        }
        PlazaRoom_SetTalkBlocked(room, personSlot, 0);
    }
    PlazaRoom_ResetTouchButton(room);
    return 1;
}

} // namespace

// The header declares these routines extern, which gives the constants external linkage and lets
// the steps above take their addresses before this point.
const PlazaEventRoutine PlazaVisitor_Watch = { WatchStep, nullptr };
const PlazaEventRoutine PlazaVisitor_Present = { PresentStep, nullptr };
const PlazaEventRoutine PlazaVisitor_Leave = { LeaveStep, nullptr };
const PlazaEventRoutine PlazaVisitor_AtAttraction = { AtAttractionStep, nullptr };
const PlazaEventRoutine PlazaItemUse = { ItemStep, nullptr };

u32 PlazaMap_FindFreeMarkerCell(const PlazaMap *map, PlazaPeople *people, const u8 *markers, u32 count,
    u32 *position)
{
    // The list order is the order of preference: for status 2 marker 79 is tried before 80. If
    // none is free, the position is left untouched.
    for (u32 i = 0; i < count; i++) {
        u16 column = 0;
        u16 row = 0;
        if (PlazaMap_FindMarker(map, markers[i], &column, &row, 0) == 0
            || PlazaPeople_FindAtCell(people, column, row) != nullptr) {
            continue;
        }
        *position = GridPos_Pack(static_cast<u16>(column * kCell), static_cast<u16>(row * kCell));
        return 1;
    }
    return 0;
}

u32 PlazaVisitor_PlaceAtAttraction(PlazaVisitorPlacement *record, LobbySystem *lobby, PlazaRoomWork *room,
    PlazaPerson *person, u32 status, u32 entered)
{
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    if (record == nullptr || lobby == nullptr || people == nullptr || person == nullptr) {
        return 0;
    }
    u32 position = 0;
    u32 direction = 0;
    u8 forTalk = 0;
    if (status >= LOBBY_STATUS_BUSY_FIRST && status <= LOBBY_STATUS_BUSY_LAST) {
        // Status 5 gives index 3, so markers 34 to 41 are tried and the visitor faces up.
        const Spot &spot = kSpots[status - LOBBY_STATUS_BUSY_FIRST];
        u8 markers[8];
        for (u32 i = 0; i < spot.count; i++) {
            markers[i] = static_cast<u8>(spot.firstMarker + i);
        }
        if (PlazaMap_FindFreeMarkerCell(PlazaRoom_GetMap(room), people, markers, spot.count, &position) == 0) {
            return 0;
        }
        direction = spot.direction;
    } else if (status == LOBBY_STATUS_TALKING) {
        if (PlaceForTalk(lobby, people, PlazaPerson_GetParam(person, GRID_PARAM_ID), &position, &direction) == 0) {
            return 0;
        }
        forTalk = 1;
    } else {
        return 0;
    }
    // Has to be read before the warp below, which replaces it with the spot. The record is filled
    // only once a place is certain, so a refused placement leaves it unchanged.
    const u32 from = PlazaPerson_GetDrawPosition(person);
    // The division drops the pixels within the cell: x 87 becomes column 5, and the visitor later
    // returns to x 80.
    record->column = static_cast<u8>(GridPos_X(from) / kCell);
    record->row = static_cast<u8>(GridPos_Y(from) / kCell);
    record->status = static_cast<u8>(status);
    record->forTalk = forTalk;
    record->entered = static_cast<u8>(entered);
    PlazaPerson_WarpAndFace(person, position, direction);
    return 1;
}
