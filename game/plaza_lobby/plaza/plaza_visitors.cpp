#include "game/plaza_lobby/plaza/plaza_visitors.h"

#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"

namespace {

s32 WatchStep(PlazaEventSlot *, PlazaRoomWork *, u32)
{
    return 0;
}

s32 ItemStep(PlazaEventSlot *, PlazaRoomWork *room, u32)
{
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    PlazaPeople_SetRoutine(people, PlazaPeople_GetPlayer(people), PLAZA_ROUTINE_PLAYER_KEYS);
    return 1;
}

} // namespace

const PlazaEventRoutine PlazaVisitor_Watch = { WatchStep, nullptr };
const PlazaEventRoutine PlazaItemUse = { ItemStep, nullptr };
