/*
 * Keeps one session state for the link states to poll. Connect needs lobby data and an idle online
 * match layer, or the state becomes failed.
 */
#include "game/plaza_lobby/client/lobby_rooms.h"

#include "game/online/online_match.h"

namespace {

struct Lobby {
    u32 state = LOBBY_ROOMS_NONE;
};

Lobby sLobby;

} // namespace

u32 LobbyRooms_Connect(const void *lobbyData)
{
    if (lobbyData == nullptr || OnlineMatch_GetState() != ONLINE_MATCH_IDLE) {
        sLobby.state = LOBBY_ROOMS_FAILED;
        return 0;
    }
    sLobby = Lobby {};
    sLobby.state = LOBBY_ROOMS_CONNECTED;
    return 1;
}

u32 LobbyRooms_GetState()
{
    return sLobby.state;
}

u32 LobbyRooms_IsConnected()
{
    return sLobby.state == LOBBY_ROOMS_CONNECTED ? 1 : 0;
}

u32 LobbyRooms_IsSound()
{
    return sLobby.state != LOBBY_ROOMS_FAILED ? 1 : 0;
}

void LobbyRooms_Logout()
{
    // Logout doesn't hide a failure: the failed state lasts until LobbyRooms_Reset or a Connect
    // that succeeds.
    if (sLobby.state != LOBBY_ROOMS_FAILED) {
        sLobby.state = LOBBY_ROOMS_LOGGED_OUT;
    }
}

u32 LobbyRooms_IsLoggedOut()
{
    return sLobby.state == LOBBY_ROOMS_LOGGED_OUT ? 1 : 0;
}

void LobbyRooms_Reset()
{
    sLobby = Lobby {};
}
