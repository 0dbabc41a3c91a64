/*
 * Keeps one static session: a slot per net id, a log of the last messages sent and a few words for
 * the state machine. CommSession_Start and CommSession_Join mark a slot connected,
 * CommSession_Receive looks a message up in the command table and lets its handler fill the
 * sender's slot, and the getters read the slots back. CommSession_Send only appends to the log.
 * Joining, leaving, receiving and sending have no effect unless a session runs, and ending one
 * clears the whole struct.
 */
#include "game/link/comm_session.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_field.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_system.h"

#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// Wider than 16 bits, so a player who has sent no sync point matches none that
// CommSession_IsSyncReached can ask for.
constexpr u32 kNoSyncPoint = 0xFFFFFFFF;

struct Player {
    bool connected;
    bool hasInfo;
    CommSessionInfo info;
    u32 syncPoint;
    u32 entryState;
};

struct Session {
    bool running;
    bool shuttingDown;
    bool returningToIdle;
    u32 errorCheck;
    u32 ownNetId;
    u32 requestedState;
    u32 refused;
    u32 sharedSender;
    Player players[COMM_MAX_PLAYERS];
    CommSentMessage sent[COMM_SENT_LOG_SIZE];
    u32 sentCount;
};

Session sSession;
// These two lie outside the session struct: the flag is cleared at a start but not at an end, and
// the handshake word by neither.
u32 sAuxFlag;
u32 sHandshake;

Player *PlayerOf(u32 netId)
{
    return netId < COMM_MAX_PLAYERS && sSession.players[netId].connected ? &sSession.players[netId] : nullptr;
}

using Handler = void (*)(Player *sender, const u8 *data);

void OnPlayerInfo(Player *sender, const u8 *data)
{
    std::memcpy(&sender->info, data, sizeof(CommSessionInfo));
    sender->hasInfo = true;
}

void OnSync(Player *sender, const u8 *data)
{
    // Low byte first: 0x34, 0x12 gives 0x1234.
    sender->syncPoint = static_cast<u32>(data[0] | data[1] << 8);
}

void OnEntryState(Player *sender, const u8 *data)
{
    sender->entryState = data[0];
}

void OnSharedData(Player *, const u8 *data)
{
    CommTiming_ReceiveSharedData(sSession.sharedSender, data);
}

// CommSession_Receive demands this exact size, which is what lets the handlers read data without a
// length of their own.
struct CommandRow {
    u8 command;
    u8 size;
    Handler handler;
};

constexpr CommandRow kCommands[] = {
    { COMM_CMD_PLAYER_INFO, sizeof(CommSessionInfo), OnPlayerInfo },
    { COMM_CMD_SYNC, 2, OnSync },
    { COMM_CMD_ENTRY_STATE, 1, OnEntryState },
    { COMM_CMD_SHARED_DATA, COMM_SHARED_BLOCK_SIZE, OnSharedData },
};

void Log(u32 command, const void *data, u32 size)
{
    if (sSession.sentCount == COMM_SENT_LOG_SIZE) {
        // A full log drops its oldest entry by shifting the rest down, so index 0 stays the
        // oldest.
        std::memmove(sSession.sent, sSession.sent + 1, sizeof(sSession.sent) - sizeof(sSession.sent[0]));
        --sSession.sentCount;
    }
    const u8 first = size > 0 && data != nullptr ? *static_cast<const u8 *>(data) : 0;
    CommSentMessage &entry = sSession.sent[sSession.sentCount++];
    entry = { static_cast<u8>(command), first, static_cast<u16>(size), {} };
    if (data != nullptr) {
        std::memcpy(entry.data, data, size < sizeof entry.data ? size : sizeof entry.data);
    }
}

} // namespace

void CommSession_Start(u32 ownNetId)
{
    sSession = {};
    sAuxFlag = 0;
    // An id out of range leaves a cleared session that does not run.
    if (ownNetId >= COMM_MAX_PLAYERS) {
        return;
    }
    sSession.running = true;
    sSession.ownNetId = ownNetId;
    for (Player &player : sSession.players) {
        player.syncPoint = kNoSyncPoint;
    }
    sSession.players[ownNetId].connected = true;
}

void CommSession_End()
{
    sSession = {};
    WirelessIcon_Destroy();
}

bool CommSession_IsRunning()
{
    return sSession.running;
}

void CommSession_Join(u32 netId)
{
    if (!sSession.running || netId >= COMM_MAX_PLAYERS || netId == sSession.ownNetId) {
        return;
    }
    Player &player = sSession.players[netId];
    // Clearing the slot first means a player who rejoins starts without old info, entry state or
    // sync point.
    player = {};
    player.connected = true;
    player.syncPoint = kNoSyncPoint;
}

void CommSession_Leave(u32 netId)
{
    if (sSession.running && netId < COMM_MAX_PLAYERS && netId != sSession.ownNetId) {
        sSession.players[netId] = {};
        sSession.players[netId].syncPoint = kNoSyncPoint;
    }
}

void CommSession_SetOwnInfo(const CommSessionInfo *info)
{
    if (sSession.running && info != nullptr) {
        Player &own = sSession.players[sSession.ownNetId];
        own.info = *info;
        own.hasInfo = true;
        Comm_SendCommand(COMM_CMD_PLAYER_INFO, info, sizeof(*info));
    }
}

u32 CommSession_Receive(u32 sender, u32 command, const void *data, u32 size)
{
    Player *player = sSession.running && sender != sSession.ownNetId ? PlayerOf(sender) : nullptr;
    for (const CommandRow &row : kCommands) {
        if (player != nullptr && row.command == command && row.size == size && data != nullptr) {
            // Handlers get the player but not the id, so the sender is left here for OnSharedData
            // before the call.
            sSession.sharedSender = sender;
            row.handler(player, static_cast<const u8 *>(data));
            return 1;
        }
    }
    // Without a session the message is dropped uncounted.
    if (sSession.running) {
        ++sSession.refused;
    }
    return 0;
}

u32 CommSession_GetRefusedCount()
{
    return sSession.refused;
}

void CommSession_Update()
{
    // The shutdown flag stays up from CommSession_BeginShutdown until this call, so
    // Comm_IsClosingRequested has a time in which open menus can see it.
    if (sSession.running && sSession.shuttingDown) {
        CommSession_End();
    }
}

u32 CommSession_GetSentCount()
{
    return sSession.sentCount;
}

CommSentMessage CommSession_GetSent(u32 index)
{
    return index < sSession.sentCount ? sSession.sent[index] : CommSentMessage {};
}

void CommSession_ClearSent()
{
    sSession.sentCount = 0;
}

u32 Comm_GetConnectedCount()
{
    // An existing link system answers for the count; the session's slots, the own one included,
    // are counted only without it.
    if (CommSys_Exists() != 0) {
        return CommSys_GetConnectedCount();
    }
    if (!sSession.running) {
        return 0;
    }
    u32 n = 0;
    for (const Player &player : sSession.players) {
        n += player.connected ? 1 : 0;
    }
    return n;
}

u32 CommSession_Send(u32 command, const void *data, u32 size)
{
    if (!sSession.running) {
        return 0;
    }
    Log(command, data, size);
    return 1;
}

u32 CommSession_GetOwnNetId()
{
    return sSession.ownNetId;
}

void CommSession_BeginShutdown()
{
    if (!sSession.running) {
        return;
    }
    // Only marks the end: the players and their infos stay readable until CommSession_Update
    // clears them.
    sSession.errorCheck = 0;
    WirelessIcon_Destroy();
    sSession.shuttingDown = true;
}

bool CommSession_IsShuttingDown()
{
    return sSession.shuttingDown;
}

u32 Comm_IsClosingRequested()
{
    return sSession.running && sSession.shuttingDown ? 1 : 0;
}

void CommSession_SetRequestedService(u32 service)
{
    if (sSession.running) {
        sSession.requestedState = service;
    }
}

u32 CommSession_GetRequestedService()
{
    return sSession.requestedState;
}

void CommSession_ReturnToIdle()
{
    if (sSession.running) {
        sSession.returningToIdle = true;
    }
}

bool CommSession_IsReturningToIdle()
{
    return sSession.returningToIdle;
}

u32 CommSession_IsErrorCheckOn()
{
    return sSession.errorCheck;
}

void CommSession_SetErrorCheck(u32 on)
{
    if (sSession.running) {
        sSession.errorCheck = on != 0 ? 1 : 0;
    }
}

void CommSession_StartSync(u32 point)
{
    if (!sSession.running) {
        return;
    }
    // The own slot is set here because CommSession_Receive refuses messages from the own id.
    sSession.players[sSession.ownNetId].syncPoint = point;
    const u8 bytes[2] = { static_cast<u8>(point), static_cast<u8>(point >> 8) };
    Comm_SendCommand(COMM_CMD_SYNC, bytes, sizeof bytes);
}

u32 CommSession_IsSyncReached(u32 point)
{
    if (!sSession.running) {
        return 0;
    }
    // One connected player still at another point, or at none, holds everybody back; unconnected
    // slots are skipped.
    for (const Player &player : sSession.players) {
        // Points travel as 16 bits.
        if (player.connected && player.syncPoint != (point & 0xFFFF)) {
            return 0;
        }
    }
    return 1;
}

const CommSessionInfo *CommSession_GetPlayerInfo(u32 netId)
{
    if (!sSession.running) {
        return nullptr;
    }
    // Null until the player has both joined and sent an info.
    const Player *player = PlayerOf(netId);
    return player != nullptr && player->hasInfo ? &player->info : nullptr;
}

const TrainerInfo *CommSession_GetPlayerProfile(u32 netId)
{
    const CommSessionInfo *info = CommSession_GetPlayerInfo(netId);
    return info != nullptr ? &info->trainer : nullptr;
}

u32 CommSession_GetEntryState(u32 netId)
{
    const Player *player = PlayerOf(netId);
    return player != nullptr ? player->entryState : 0;
}

void CommSession_SetAuxFlag(u32 flag)
{
    sAuxFlag = flag;
}

u32 CommSession_GetAuxFlag()
{
    return sAuxFlag;
}

u32 Comm_GetStandNo(u32 netId)
{
    if (CommSys_Exists() != 0) {
        return CommSys_GetStandNo(netId);
    }
    // Without the link system the four places repeat: id 5 stands at 1.
    return netId & 3;
}

void CommBattle_SetHandshake(u32 running)
{
    sHandshake = running != 0 ? 1 : 0;
}

u32 CommBattle_IsHandshakeRunning()
{
    return sHandshake;
}
