#pragma once
// The online club room's link commands 22-24: 22 (8 bytes) a member's
// answer, 23 (empty) the room's start, which starts sync point 13 once,
// 24 (4 bytes) a value the room keeps. The handlers hand each command to
// the room screen's receive operations; installed bare, they do nothing.
//
// Sources: club_room_comm.cpp.
#include "game/link/comm_command.h"
#include "game/online/online_club_apps.h"
#include "zul/types.h"

inline constexpr u32 CLUB_ROOM_CMD_ANSWER = 22;
inline constexpr u32 CLUB_ROOM_CMD_START = 23;
inline constexpr u32 CLUB_ROOM_CMD_VALUE = 24;
inline constexpr u32 CLUB_ROOM_SYNC_START = 13;

const CommCmdEntry *CommCmd_GetRoomTable();
u32 CommCmd_GetRoomTableSize();
void ClubRoomComm_SetTable(OnlineClubRoomLink *room);
void ClubRoomComm_SetTableBare();
