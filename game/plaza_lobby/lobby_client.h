#pragma once
// The plaza lobby's client as the link states use it. Not built yet beyond
// what they need: it connects once the online match layer has logged in,
// knows only the rooms this player opened (a room asked for that nobody
// opened is opened here), opens a room by asking the match layer for a
// match of its places, and logs out at once.
//
// Sources: lobby_client.cpp.
#include "zul/types.h"

enum LobbyClientState : u32 {
    LOBBY_CLIENT_NONE = 0,
    LOBBY_CLIENT_CONNECTED = 1,
    LOBBY_CLIENT_IN_ROOM = 2,
    LOBBY_CLIENT_LOGGED_OUT = 3,
    LOBBY_CLIENT_FAILED = 4,
};

inline constexpr u32 LOBBY_ROOM_PLACES = 4;
inline constexpr u32 LOBBY_ROOMS = 8;

// 1 connected; 0 (and the failed state) without lobby data or a login.
u32 LobbyClient_Connect(const void *lobbyData);
u32 LobbyClient_GetState();
u32 LobbyClient_IsConnected();
// Not in the failed state.
u32 LobbyClient_IsSound();
u32 LobbyClient_RoomExists(u32 room);
u32 LobbyClient_JoinRoom(u32 room);
u32 LobbyClient_OpenRoom(u32 room, u32 places);
// Places of an open room (0: not open).
u32 LobbyClient_GetRoomPlaces(u32 room);
u32 LobbyClient_IsRoomOwner();
void LobbyClient_CloseRoom();
void LobbyClient_LeaveRoom();
// The activity of the room is over (set by the room's owner application).
u32 LobbyClient_IsRoomRequestFinished();
void LobbyClient_SetRoomRequestFinished(u32 finished);
void LobbyClient_Logout();
u32 LobbyClient_IsLoggedOut();
void LobbyClient_Reset();
