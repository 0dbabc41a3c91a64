#include "game/plaza_lobby/client/lobby_rooms.h"

#include "game/online/online_match.h"

#include <cstdio>

namespace {

struct Lobby {
    u32 state = LOBBY_ROOMS_NONE;
    u8 places[LOBBY_ROOMS] = {};
    s32 room = -1;
    bool owner = false;
    bool finished = false;
};

Lobby sLobby;

// A room's players find each other by a lobby key of the room's own.
constexpr u32 kRoomSeconds = 60;

u32 StartRoomMatch(u32 room, u32 places, u32 opener)
{
    char key[16];
    std::snprintf(key, sizeof key, "room%u", room);
    return OnlineMatch_StartLobbyMatch(key, places, opener, kRoomSeconds);
}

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
    return sLobby.state == LOBBY_ROOMS_CONNECTED || sLobby.state == LOBBY_ROOMS_IN_ROOM ? 1 : 0;
}

u32 LobbyRooms_IsSound()
{
    return sLobby.state != LOBBY_ROOMS_FAILED ? 1 : 0;
}

u32 LobbyClient_RoomExists(u32 room)
{
    return room < LOBBY_ROOMS && sLobby.places[room] != 0 ? 1 : 0;
}

u32 LobbyClient_JoinRoom(u32 room)
{
    if (LobbyClient_RoomExists(room) == 0 || LobbyRooms_IsConnected() == 0
        || StartRoomMatch(room, sLobby.places[room], 0) != 1) {
        return 0;
    }
    sLobby.room = static_cast<s32>(room);
    sLobby.owner = false;
    sLobby.finished = false;
    sLobby.state = LOBBY_ROOMS_IN_ROOM;
    return 1;
}

u32 LobbyClient_OpenRoom(u32 room, u32 places)
{
    if (room >= LOBBY_ROOMS || places < 2 || places > ONLINE_MATCH_GROUP_AIDS || LobbyRooms_IsConnected() == 0
        || StartRoomMatch(room, places, 1) != 1) {
        return 0;
    }
    sLobby.places[room] = static_cast<u8>(places);
    sLobby.room = static_cast<s32>(room);
    sLobby.owner = true;
    sLobby.finished = false;
    sLobby.state = LOBBY_ROOMS_IN_ROOM;
    return 1;
}

u32 LobbyClient_GetRoomPlaces(u32 room)
{
    return room < LOBBY_ROOMS ? sLobby.places[room] : 0;
}

u32 LobbyClient_IsRoomOwner()
{
    return sLobby.room >= 0 && sLobby.owner ? 1 : 0;
}

void LobbyClient_CloseRoom()
{
    if (sLobby.room >= 0 && sLobby.owner) {
        sLobby.places[sLobby.room] = 0;
    }
}

void LobbyClient_LeaveRoom()
{
    sLobby.room = -1;
    sLobby.owner = false;
    if (sLobby.state == LOBBY_ROOMS_IN_ROOM) {
        sLobby.state = LOBBY_ROOMS_CONNECTED;
    }
}

u32 LobbyClient_IsRoomRequestFinished()
{
    return sLobby.finished ? 1 : 0;
}

void LobbyClient_SetRoomRequestFinished(u32 finished)
{
    sLobby.finished = finished != 0;
}

void LobbyRooms_Logout()
{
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
