#pragma once
// The plaza's minigame rooms as the link states use them until the lobby's
// recruits replace them: the rooms' session starts once the online match
// layer has logged in, knows only the rooms this player opened (a room
// asked for that nobody opened is opened here), opens a room by asking the
// match layer for a match of its places, and ends at once.
//
// Sources: lobby_rooms.cpp.
#include "zul/types.h"

enum LobbyRoomsState : u32 {
    LOBBY_ROOMS_NONE = 0,
    LOBBY_ROOMS_CONNECTED = 1,
    LOBBY_ROOMS_IN_ROOM = 2,
    LOBBY_ROOMS_LOGGED_OUT = 3,
    LOBBY_ROOMS_FAILED = 4,
};

inline constexpr u32 LOBBY_ROOM_PLACES = 4;
inline constexpr u32 LOBBY_ROOMS = 8;

// 1 connected; 0 (and the failed state) without lobby data or a login.
u32 LobbyRooms_Connect(const void *lobbyData);
u32 LobbyRooms_GetState();
u32 LobbyRooms_IsConnected();
// Not in the failed state.
u32 LobbyRooms_IsSound();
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
void LobbyRooms_Logout();
u32 LobbyRooms_IsLoggedOut();
void LobbyRooms_Reset();
