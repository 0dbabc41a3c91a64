#include "game/plaza_lobby/plaza/plaza_event_slots.h"

#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/system/memory/heap.h"

struct PlazaEventSlots {
    PlazaRoomWork *room;
};

PlazaEventSlots *PlazaEventSlots_Create(PlazaRoomWork *room, u32 heapId)
{
    auto *slots = static_cast<PlazaEventSlots *>(Heap_TryAllocFromHead(heapId, sizeof(PlazaEventSlots)));
    if (slots != nullptr) {
        slots->room = room;
    }
    return slots;
}

void PlazaEventSlots_Delete(PlazaEventSlots *slots)
{
    if (slots != nullptr) {
        Heap_Free(slots);
    }
}

void PlazaEventSlots_RunBefore(PlazaEventSlots *)
{
}

void PlazaEventSlots_RunAfter(PlazaEventSlots *slots)
{
    if (slots == nullptr) {
        return;
    }
    PlazaRoom_SetExitCode(slots->room, LOBBY_PLAZA_EXIT_LEAVE);
    PlazaRoom_RequestEnd(slots->room);
}

void PlazaPlayer_StartArrival(PlazaRoomWork *room)
{
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    u16 column = 0;
    u16 row = 0;
    if (people != nullptr
        && PlazaMap_FindMarker(PlazaRoom_GetMap(room), PLAZA_MARKER_PLAYER_START, &column, &row, 0) != 0) {
        PlazaPeople_AddPlayerAt(people, static_cast<u32>(PlazaRoom_GetOwnSlot(room)), column, row);
    }
}

void PlazaVisitors_StartAll(PlazaRoomWork *)
{
}
