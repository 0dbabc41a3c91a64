#include "game/plaza_lobby/plaza/plaza_item_effects.h"

#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_talk.h"

namespace {

u32 sStarted = 0;

} // namespace

void PlazaRoom_StartItemEffect(PlazaRoomWork *room, u32 personSlot)
{
    sStarted++;
    LobbySystem *lobby = room != nullptr ? PlazaRoom_GetLobby(room) : nullptr;
    if (lobby == nullptr || static_cast<s32>(personSlot) != PlazaRoom_GetOwnSlot(room)) {
        return;
    }
    const LobbyProfile *own = LobbySystem_GetOwnProfile(lobby);
    if (own != nullptr) {
        LobbySystem_SendItemUse(lobby, static_cast<s32>(LobbyProfile_GetItem(own)));
    }
}

u32 PlazaRoom_IsItemEffectIdle(PlazaRoomWork *)
{
    return 1;
}

u32 PlazaRoom_GetItemEffectsStarted()
{
    return sStarted;
}
