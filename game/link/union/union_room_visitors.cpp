#include "game/link/union/union_room_visitors.h"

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
