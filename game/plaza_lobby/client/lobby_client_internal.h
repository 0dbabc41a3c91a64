#pragma once
// What the client's two files share: the global record and the user-list
// upkeep.
#include "game/plaza_lobby/client/lobby_client.h"

extern LobbyClientWork *gLobbyClient;

// 1 added (or already listed), 0 full or no list.
u32 LobbyClientList_Add(LobbyUserList *list, s32 userId);
void LobbyClientList_Remove(LobbyUserList *list, s32 userId);
s32 LobbyClientList_Find(const LobbyUserList *list, s32 userId);
void LobbyClientList_Clear(LobbyUserList *list);
// List 1 from list 0's users inside the entered sub-channel, then the own
// user.
void LobbyClient_RebuildSubRoomList();
void LobbyClient_ReadServerTime();
