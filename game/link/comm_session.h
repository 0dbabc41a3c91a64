#pragma once
// The link session: who is connected, what each player has sent, and the
// state machine's few words the field reads. The wireless transport is not
// built yet; it (and a test playing the peers) feeds the session through
// these calls. Every received message passes CommSession_Receive, which
// drops a message from a player not connected, from the own id, of an
// unknown command or of the wrong size before any handler sees it.
// At most COMM_MAX_PLAYERS ids; the own id is always connected while the
// session runs. Shared blocks (command 20) go to CommTiming's store
// (comm_command.h). Main thread only.
//
// Sources: comm_session.cpp.
#include "game/link/comm_command.h"
#include "game/system/records/trainer_info.h"
#include "zul/types.h"

#include <cstddef>

inline constexpr u32 COMM_MAX_PLAYERS = 8;
inline constexpr u32 COMM_SENT_LOG_SIZE = 16;

// Link commands this side knows.
enum CommCommand : u8 {
    COMM_CMD_PLAYER_INFO = 16,
    COMM_CMD_SYNC = 17,
    COMM_CMD_ENTRY_STATE = 19,
    COMM_CMD_SHARED_DATA = 20,
};

// The player info each player sends once connected (36 bytes).
struct CommSessionInfo {
    TrainerInfo trainer;
    u8 country;
    u8 region;
    u8 reserved[2];
};
static_assert(sizeof(CommSessionInfo) == 36);
static_assert(offsetof(CommSessionInfo, country) == 32);
static_assert(offsetof(CommSessionInfo, region) == 33);

struct CommSentMessage {
    u8 command;
    u8 firstByte; // 0 for an empty message
    u16 size;
    u8 data[8]; // the first bytes, zero past the size
};

// A session with only the own player; ends any session before.
void CommSession_Start(u32 ownNetId);
// Ends the session at once: nobody connected, no wireless context.
void CommSession_End();
bool CommSession_IsRunning();
// A player joins or leaves (the own id is refused).
void CommSession_Join(u32 netId);
void CommSession_Leave(u32 netId);
// The own player's info, as this side sends it.
void CommSession_SetOwnInfo(const CommSessionInfo *info);
// 1 when handled, 0 when dropped.
u32 CommSession_Receive(u32 sender, u32 command, const void *data, u32 size);
// The messages dropped since the session started.
u32 CommSession_GetRefusedCount();
// One frame of the link: an orderly end under way takes the others off
// and then ends the session.
void CommSession_Update();

// A player's union-room entry state as last received (0 none).
u32 CommSession_GetEntryState(u32 netId);

// Sending while the session runs (Comm_SendCommand comes here): 1, the
// message noted; 0 without a session.
u32 CommSession_Send(u32 command, const void *data, u32 size);
u32 CommSession_GetOwnNetId();

// The infos the session's players sent (comm_info.h asks).
const CommSessionInfo *CommSession_GetPlayerInfo(u32 netId);
const TrainerInfo *CommSession_GetPlayerProfile(u32 netId);

// The session's (or, without one, the attached peer's) sync points; the
// timing block (comm_timing.h) answers for a running link system.
void CommSession_StartSync(u32 point);
u32 CommSession_IsSyncReached(u32 point);

// The session's words the state machine (comm_state.h) answers with while
// no context of its own exists.
void CommSession_BeginShutdown();
bool CommSession_IsShuttingDown();
// 1 while a running link is ending: open menus close as if cancelled.
u32 Comm_IsClosingRequested();
void CommSession_SetRequestedService(u32 service);
u32 CommSession_GetRequestedService();
void CommSession_ReturnToIdle();
bool CommSession_IsReturningToIdle();
u32 CommSession_IsErrorCheckOn();
void CommSession_SetErrorCheck(u32 on);
void CommSession_SetAuxFlag(u32 flag);
u32 CommSession_GetAuxFlag();

// What this side sent, oldest first; tests read it in place of the peers.
u32 CommSession_GetSentCount();
CommSentMessage CommSession_GetSent(u32 index);
void CommSession_ClearSent();
