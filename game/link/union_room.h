#pragma once
// The union room's state as the field's menus see it: while the link is
// ending, the room asks every open menu to close. The room itself comes
// later; this record holds only that request.
//
// Sources: union_room.cpp.
#include "zul/types.h"

struct UnionRoomState {
    u32 menusMustClose;
    u32 partyChoice; // 1 confirmed, 2 cancelled: how a script's party choice ended
};

// 1 when the room asks its menus to close; 0 without a room.
u32 UnionRoom_MenusMustClose(const void *unionRoomState);
void UnionRoom_RequestMenusClose(void *unionRoomState);
// What a script's party choice came to (1 confirmed, 2 cancelled);
// nothing without a room.
void UnionRoom_SetPartyChoice(void *unionRoomState, u32 choice);
u32 UnionRoom_GetPartyChoice(const void *unionRoomState);
