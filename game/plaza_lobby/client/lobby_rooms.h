#pragma once
// The lobby session as the link states follow it: it starts once the online
// match layer has logged in and ends at logout. The minigame recruits
// themselves are lobby_recruits.h's.
//
// Sources: lobby_rooms.cpp.
#include "zul/types.h"

enum LobbyRoomsState : u32 {
    LOBBY_ROOMS_NONE = 0,
    LOBBY_ROOMS_CONNECTED = 1,
    LOBBY_ROOMS_LOGGED_OUT = 3,
    LOBBY_ROOMS_FAILED = 4,
};

// 1 connected; 0 (and the failed state) without lobby data or a login.
u32 LobbyRooms_Connect(const void *lobbyData);
u32 LobbyRooms_GetState();
u32 LobbyRooms_IsConnected();
// Not in the failed state.
u32 LobbyRooms_IsSound();
void LobbyRooms_Logout();
u32 LobbyRooms_IsLoggedOut();
void LobbyRooms_Reset();
