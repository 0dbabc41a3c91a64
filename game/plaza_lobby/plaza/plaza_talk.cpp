#include "game/plaza_lobby/plaza/plaza_talk.h"

#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"

namespace {

s32 TalkStep(PlazaEventSlot *, PlazaRoomWork *room, u32)
{
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    PlazaPeople_SetRoutine(people, PlazaPeople_GetPlayer(people), PLAZA_ROUTINE_PLAYER_KEYS);
    return 1;
}

} // namespace

const PlazaEventRoutine PlazaTalk_Requester = { TalkStep, nullptr };
const PlazaEventRoutine PlazaTalk_Responder = { TalkStep, nullptr };
