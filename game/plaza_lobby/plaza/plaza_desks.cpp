#include "game/plaza_lobby/plaza/plaza_desks.h"

#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"

namespace {

constexpr u32 kGridWalk = 2;

s32 DeskStep(PlazaEventSlot *, PlazaRoomWork *room, u32)
{
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    PlazaPeople_SetRoutine(people, PlazaPeople_GetPlayer(people), PLAZA_ROUTINE_PLAYER_KEYS);
    return 1;
}

s32 BoardStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    PlazaPerson *person = PlazaPeople_GetPlayer(people);
    if (person == nullptr) {
        return 1;
    }
    if (PlazaEventSlot_GetState(slot) == 0) {
        PlazaPeople_ApplyCommand(people, person, kGridWalk, GRID_DIR_DOWN);
        PlazaEventSlot_NextState(slot);
    } else if (PlazaPerson_GetParam(person, GRID_PARAM_STATUS) == 0) {
        PlazaPlayer_ReturnControl(room, personSlot);
    }
    return 0;
}

} // namespace

const PlazaEventRoutine PlazaDesk_Greeter = { DeskStep, nullptr };
const PlazaEventRoutine PlazaDesk_Information = { DeskStep, nullptr };
const PlazaEventRoutine PlazaDesk_Advisor = { DeskStep, nullptr };
const PlazaEventRoutine PlazaRide_Board = { BoardStep, nullptr };
