#pragma once
// Sync points, shared blocks and status pairs of a running link system, in
// one block on heap 15 that lives from the link system's start to its end.
// The parent (link id 0) decides sync points: every player sends its number
// (command 16) to it, it tells all each player's number (18) and, once
// every connected player holds the same one, that it is reached (17).
// Numbers are bytes, so 256 and 0 are one point. Commands 17 and 18 count
// only from link id 0, 18 only for link ids 0-7 and only on a child: the
// parent keeps each number as its 16 comes. A number reached last counts
// at once when started again, so each meeting wants a number of its own.
//
// Without the block an older session or attached peer (comm_session.h)
// answers; with neither a sync point counts as reached at once. The shared
// blocks are in comm_command.h.
//
// Main thread only.
//
// Sources: comm_timing.cpp, comm_command.cpp.
#include "game/link/comm_command.h"
#include "zul/types.h"

inline constexpr u32 COMM_CMD_SYNC_NO = 16;
// 17 is COMM_CMD_SYNC_REACHED (comm_command.h).
inline constexpr u32 COMM_CMD_PLAYER_SYNC_NO = 18;
inline constexpr u32 COMM_CMD_STATUS = 19;
inline constexpr u32 COMM_CMD_SHARED_BLOCK = 20;
inline constexpr u32 COMM_NO_SYNC = 0xFF;

void CommTiming_Init(u32 heapId);
void CommTiming_Delete();
u32 CommTiming_Exists();
void CommTiming_StartSync(u32 point);
// 1 when every connected player has reached the point.
u32 CommTiming_IsSyncReached(u32 point);
u32 CommTiming_GetPlayerSyncNo(u32 netId);
// Once a frame at the end of the link update: a started number goes out.
void CommTiming_Update();
void CommTiming_SendStatus(u32 tag, u32 value);
s32 CommTiming_GetStatus(u32 netId, u32 tag);
void CommTiming_ClearStatus();

// The block's shared slots (comm_command.h's calls come here while it
// exists).
u32 CommTiming_BlockSendShared(u32 ownNetId, const void *block);
const void *CommTiming_BlockGetShared(u32 netId);
void CommTiming_BlockClearShared();

// The handlers of commands 16-20.
void CommTiming_OnSyncNo(u32 netId, u32 size, const void *data, void *context);
void CommTiming_OnSyncReached(u32 netId, u32 size, const void *data, void *context);
void CommTiming_OnPlayerSyncNo(u32 netId, u32 size, const void *data, void *context);
void CommTiming_OnStatus(u32 netId, u32 size, const void *data, void *context);
void CommTiming_OnSharedData(u32 netId, u32 size, const void *data, void *context);
