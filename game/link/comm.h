#pragma once
// The game's link layer as the main loop sees it: Comm_Update runs the
// link system's exchange once a frame (comm_system.h). The link is down
// while neither the link system, its connection manager nor a session
// (comm_session.h) exists; the command error is in comm_command.h.
//
// Sources: comm.cpp, comm_session.cpp.
#include "game/link/comm_command.h"
#include "zul/types.h"

struct SaveData;

// Per-frame update; always 1.
s32 Comm_Update();
bool Comm_IsLinkDown();
// 1 while the wireless connection manager exists or a session runs.
bool Comm_IsLinkActive();
// 0-3: the start-up check of the stored online settings, with the online
// library's code loaded and its work area taken from the heap and freed
// again; 2 and 3 mean they were damaged.
s32 Comm_CheckOnlineSettings(u32 heapId);
// The online library's code overlay, in and out.
void Overlay_LoadOnlineLib();
void Overlay_UnloadOnlineLib();
void Overlay_LoadOnlineLibSecond();
void Overlay_UnloadOnlineLibSecond();
// Whether a link system keeps the field from preparing a save.
bool Comm_IsLinkActiveForSave();
// Connected players, the own one included: the link system's, else the
// session's, else the attached partner's (comm_command.h), else 0. The own
// link id and the send call are in comm_command.h.
u32 Comm_GetConnectedCount();
// The link position of a player; the ids are the positions until the
// wireless layer orders the players.
u32 Comm_GetStandNo(u32 netId);
// A battle's start-up exchange runs (1) or is over (0).
void CommBattle_SetHandshake(u32 running);
u32 CommBattle_IsHandshakeRunning();
// The own online user record (the friend roster's first 64 bytes) holds a
// confirmed profile and is sound.
u32 Comm_IsOnlineProfileValid(SaveData *save);
