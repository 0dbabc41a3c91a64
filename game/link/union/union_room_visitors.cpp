#include "game/link/union/union_room_visitors.h"

#include "game/link/union/union_room.h"
#include "game/system/memory/heap.h"

#include <cstring>

UnionRoomVisitors *UnionRoomVisitors_New(UnionRoom *room)
{
    if (room == nullptr) {
        return nullptr;
    }
    auto *visitors = static_cast<UnionRoomVisitors *>(Heap_AllocFromHead(HEAP_ID_UNION_ROOM, sizeof(UnionRoomVisitors)));
    if (visitors == nullptr) {
        return nullptr;
    }
    std::memset(visitors, 0, sizeof *visitors);
    visitors->unionRoom = room;
    visitors->flag = 1;
    UnionRoomVisitors_ClearEntries(visitors);
    return visitors;
}

void UnionRoomVisitors_Free(UnionRoomVisitors *visitors)
{
    if (visitors != nullptr) {
        Heap_Free(visitors);
    }
}

void UnionRoomVisitors_ClearEntries(UnionRoomVisitors *visitors)
{
    if (visitors == nullptr) {
        return;
    }
    for (VisitorEntry &entry : visitors->entries) {
        entry.request = 0;
        entry.display = 0;
        entry.acquaintance = 0;
        entry.balloonRequest = 0;
    }
}

void UnionRoomVisitors_RemoveAll(UnionRoomVisitors *visitors)
{
    if (visitors == nullptr) {
        return;
    }
    for (VisitorEntry &entry : visitors->entries) {
        if (entry.display != 0) {
            entry.request = 3;
        }
    }
}

void UnionRoomVisitors_Restore(void *, UnionRoomVisitors *)
{
}
