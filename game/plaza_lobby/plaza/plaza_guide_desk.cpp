#include "game/plaza_lobby/plaza/plaza_guide_desk.h"

#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"

namespace {

s32 CounterStep(PlazaEventSlot *, PlazaRoomWork *room, u32)
{
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    PlazaPeople_SetRoutine(people, PlazaPeople_GetPlayer(people), PLAZA_ROUTINE_PLAYER_KEYS);
    return 1;
}

} // namespace

const PlazaEventRoutine PlazaEvent_CounterDesk = { CounterStep, nullptr };
