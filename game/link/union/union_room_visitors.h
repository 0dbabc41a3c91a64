#pragma once
// The union room's visitors display as the link applications see it: the
// 51 figure entries (0-9 beacon owners, 10-49 group members, 50 the own
// player) that an application clears when it hands the link back, so that
// the room shows its visitors anew. Null is no display.
//
// Sources: union_room_visitors.cpp.
#include "zul/types.h"

inline constexpr u32 UNION_ROOM_VISITOR_ENTRIES = 51;

struct VisitorEntry {
    u8 request; // 0 none, 1 lone player, 2 group owner or member, 3 remove
    u8 display; // 0 hidden, 1 appearing, 2 shown, 3 leaving, 4 left
    u8 acquaintance;
    u8 balloonRequest;
    u8 balloonShown;
    u8 graphics;
    u8 lone;
    u8 spare;
    u32 owner;
    u16 balloonTimer;
    void *balloon;
    void *mark;
};

struct UnionRoomVisitors {
    void *unionRoom;
    VisitorEntry entries[UNION_ROOM_VISITOR_ENTRIES];
};

// Request, display, acquaintance and balloon request of every entry := 0.
void UnionRoomVisitors_ClearEntries(UnionRoomVisitors *visitors);
