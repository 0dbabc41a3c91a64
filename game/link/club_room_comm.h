#pragma once
// The club's room commands 22-24: 22 (8 bytes) the host's admission answer
// for a guest, 23 (empty) the host's start, whose first receipt starts sync
// point 13, 24 (4 bytes) the voice states of net ids 0-3. The handlers hand
// each command, with its sender, to the receivers registered by the room
// application and to the work record installed with the table; installed
// bare (as the club's matching screen does), or without receivers, they do
// nothing.
//
// Sources: club_room_comm.cpp.
#include "game/link/comm_command.h"
#include "zul/types.h"

inline constexpr u32 CLUB_ROOM_CMD_ANSWER = 22;
inline constexpr u32 CLUB_ROOM_CMD_START = 23;
inline constexpr u32 CLUB_ROOM_CMD_VALUE = 24;
inline constexpr u32 CLUB_ROOM_ANSWER_SIZE = 8;
inline constexpr u32 CLUB_ROOM_VALUE_SIZE = 4;
inline constexpr u32 CLUB_ROOM_SYNC_START = 13;

struct ClubRoomReceivers {
    void (*onAnswer)(void *work, u32 senderNetId, const void *data);
    // 1 when the start is new: the sync point is then started.
    u32 (*onStart)(void *work, u32 senderNetId);
    void (*onValue)(void *work, u32 senderNetId, const void *data);
};
void ClubRoomComm_SetReceivers(const ClubRoomReceivers *receivers);

const CommCmdEntry *CommCmd_GetRoomTable();
u32 CommCmd_GetRoomTableSize();
void ClubRoomComm_SetTable(void *work);
void ClubRoomComm_SetTableBare();
