#include "game/link/union_room.h"

u32 UnionRoom_MenusMustClose(const void *unionRoomState)
{
    const auto *state = static_cast<const UnionRoomState *>(unionRoomState);
    return state != nullptr && state->menusMustClose != 0 ? 1 : 0;
}

void UnionRoom_RequestMenusClose(void *unionRoomState)
{
    if (unionRoomState != nullptr) {
        static_cast<UnionRoomState *>(unionRoomState)->menusMustClose = 1;
    }
}

void UnionRoom_SetPartyChoice(void *unionRoomState, u32 choice)
{
    if (unionRoomState != nullptr) {
        static_cast<UnionRoomState *>(unionRoomState)->partyChoice = choice;
    }
}

u32 UnionRoom_GetPartyChoice(const void *unionRoomState)
{
    return unionRoomState != nullptr ? static_cast<const UnionRoomState *>(unionRoomState)->partyChoice : 0;
}
