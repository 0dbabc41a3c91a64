#pragma once
// The link-room reception and the link room's record as the scripts drive
// them. Without a link the reception starts the real one with the script's
// service (the host as parent, the guest as the child of the first parent
// it finds) and decides 2 once both players' infos arrived. Over an older
// session or an attached peer it decides at its first poll: 1 when another
// player is connected, 2 when nobody is. The link room record holds one player record
// per connected player and the own facing; leaving it asks the session's
// orderly end.
//
// Sources: link_room.cpp.
#include "zul/types.h"

struct FieldSystem;
struct SaveData;

inline constexpr u32 LINK_RECEPTION_LINKED = 1;
inline constexpr u32 LINK_RECEPTION_NOBODY = 2;
// The real link: both players' infos arrived.
inline constexpr u32 LINK_RECEPTION_INFOS = 2;
inline constexpr u32 LINK_ROOM_PLAYER_RECORD_SIZE = 1'648;
inline constexpr u32 LINK_ROOM_START_SYNC = 95;
inline constexpr u32 LINK_ROOM_LEAVE_SYNC = 91;

struct LinkReception {
    u32 open;
    u32 host;
    u32 kind;
    u32 a;
    u32 b;
    u32 result;
};

// For kinds 3 and 4 the caller clears the field's plaza result (the link
// layer sits below the field).
void LinkReception_StartHost(FieldSystem *fieldSystem, u32 kind, u32 a, u32 b);
void LinkReception_StartGuest(FieldSystem *fieldSystem, u32 kind, u32 a, u32 b);
// The result word (0 undecided); a decided result closes the reception.
u32 LinkReception_PollHost();
u32 LinkReception_PollGuest();
const LinkReception *LinkReception_Get();
// The save the real link's starters read the player from.
void LinkReception_SetSaveData(SaveData *save);

void LinkRoom_Start();
void LinkRoom_Leave();
void LinkRoom_LeaveSynced();
void LinkRoom_SetPlayerDirection(u32 direction);
bool LinkRoom_IsRunning();
u32 LinkRoom_GetPlayerCount();
u32 LinkRoom_GetOwnDirection();
