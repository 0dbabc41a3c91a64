#pragma once
// The union room's visitors display: the figures (map objects of local
// ids 1-50) that stand for the beacon owners of slots 0-9 and their group
// members, and the own player's entry (50) for effects. This holds the
// entries' requests and display states; moving the figures on the map is
// not built yet (the overworld's map objects will be reached through a
// registration), so every entry stays hidden.
//
// Sources: union_room_visitors.cpp.
#include "zul/types.h"

struct UnionRoom;

inline constexpr u32 UNION_VISITOR_ENTRIES = 51;

struct VisitorEntry {
    u8 request; // 0 none, 1 lone, 2 group owner or member, 3 remove
    u8 display; // 0 hidden, 1 appearing, 2 shown, 3 leaving, 4 left
    u8 acquaintance;
    u8 balloonRequest;
    u8 balloonShown;
    u16 balloonTimer;
    u8 graphics;
    u8 lone;
    u32 owner;
};

struct UnionRoomVisitors {
    UnionRoom *unionRoom;
    VisitorEntry entries[UNION_VISITOR_ENTRIES];
    u32 flag;
};

// Null without a room or heap room; allocated on the room's heap.
UnionRoomVisitors *UnionRoomVisitors_New(UnionRoom *room);
void UnionRoomVisitors_Free(UnionRoomVisitors *visitors);
void UnionRoomVisitors_ClearEntries(UnionRoomVisitors *visitors);
// Every entry on view is asked to leave.
void UnionRoomVisitors_RemoveAll(UnionRoomVisitors *visitors);
// The room's script at map entry: brings the figures back in step.
void UnionRoomVisitors_Restore(void *mapObjectManager, UnionRoomVisitors *visitors);
