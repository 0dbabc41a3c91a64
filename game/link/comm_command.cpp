#include "game/link/comm_command.h"

#include "game/link/comm_session.h"
#include "game/link/comm_state.h"

#include "sim/sim_assert.h"

#include <cstring>

namespace {

// An attached peer plays up to three other players (a four-player battle).
constexpr u32 kLinkIds = 4;

struct CommandTable {
    const CommCmdEntry *entries = nullptr;
    u32 count = 0;
    u32 first = 0;
    void *context = nullptr;
};

CommandTable sTable;
CommPeer sPeer {};
bool sPeerAttached = false;
u32 sOwnNetId = 0;
u32 sPeerPlayers = 2;
bool sNeedsShared = false;
u8 sShared[kLinkIds][COMM_SHARED_BLOCK_SIZE];
bool sSharedPresent[kLinkIds] = {};
constexpr u32 kNoSync = 0xFFFFFFFF;
u32 sOwnSync = kNoSync;
u32 sPartnerSync[kLinkIds] = { kNoSync, kNoSync, kNoSync, kNoSync };
CommPlayerInfo sPeerInfo[kLinkIds];
bool sPeerInfoPresent[kLinkIds] = {};

// The last point every player reached; it holds while the others move
// on to their next point before this machine looks.
u32 sReachedSync = kNoSync;

bool IsPeerPlayer(u32 netId)
{
    return sPeerAttached && netId < sPeerPlayers && netId != sOwnNetId;
}

void UpdateReachedSync()
{
    if (sOwnSync == kNoSync) {
        return;
    }
    for (u32 id = 0; id < sPeerPlayers; id++) {
        if (id != sOwnNetId && sPartnerSync[id] != sOwnSync) {
            return;
        }
    }
    sReachedSync = sOwnSync;
}

const CommCmdEntry *EntryOf(u32 command)
{
    if (sTable.entries == nullptr || command < sTable.first || command - sTable.first >= sTable.count) {
        return nullptr;
    }
    const CommCmdEntry *entry = &sTable.entries[command - sTable.first];
    return entry->handler != nullptr ? entry : nullptr;
}

} // namespace

void CommCmd_SetTable(const CommCmdEntry *table, u32 count, u32 first, void *context)
{
    sTable = { table, table != nullptr ? count : 0, first, context };
}

void *CommCmd_GetContext()
{
    return sTable.context;
}

u32 Comm_SendCommand(u32 command, const void *data, u32 size)
{
    if (CommSession_IsRunning()) {
        return CommSession_Send(command, data, size);
    }
    if (!sPeerAttached || EntryOf(command) == nullptr) {
        return 0;
    }
    Comm_ReceiveCommand(sOwnNetId, command, data, size);
    if (sPeer.receive != nullptr) {
        sPeer.receive(sPeer.peer, command, data, size);
    }
    return 1;
}

void Comm_ReceiveCommand(u32 netId, u32 command, const void *data, u32 size)
{
    if (command == COMM_CMD_SYNC && !CommSession_IsRunning()) {
        if (IsPeerPlayer(netId) && data != nullptr && size >= 2) {
            const auto *bytes = static_cast<const u8 *>(data);
            sPartnerSync[netId] = bytes[0] | (bytes[1] << 8);
            UpdateReachedSync();
        }
        return;
    }
    if (command == COMM_CMD_PLAYER_INFO && !CommSession_IsRunning()) {
        if (IsPeerPlayer(netId) && data != nullptr && size == sizeof(CommPlayerInfo)) {
            std::memcpy(&sPeerInfo[netId], data, sizeof(CommPlayerInfo));
            sPeerInfoPresent[netId] = true;
        }
        return;
    }
    const CommCmdEntry *entry = EntryOf(command);
    if (entry == nullptr || netId >= sPeerPlayers
        || (entry->size != 0 && (data == nullptr || size < entry->size))) {
        SIM_DebugLog("link: command %u from %u (%u bytes) dropped\n", command, netId, size);
        return;
    }
    entry->handler(netId, size, data, sTable.context);
}

u32 Comm_GetCurrentNetId()
{
    if (CommSession_IsRunning()) {
        return CommSession_GetOwnNetId();
    }
    return sPeerAttached ? sOwnNetId : 0;
}

void Comm_AttachPeer(const CommPeer *peer, u32 ownNetId, u32 players)
{
    sPeerAttached = peer != nullptr;
    sPeer = peer != nullptr ? *peer : CommPeer {};
    sPeerPlayers = players >= 2 && players <= kLinkIds ? players : 2;
    sOwnNetId = ownNetId < sPeerPlayers ? ownNetId : 0;
    sOwnSync = kNoSync;
    sReachedSync = kNoSync;
    for (u32 &point : sPartnerSync) {
        point = kNoSync;
    }
    std::memset(sPeerInfoPresent, 0, sizeof sPeerInfoPresent);
    // A new link starts without the last one's error.
    CommState_SetAuxFlag(0);
    if (!sPeerAttached) {
        sNeedsShared = false;
        CommTiming_ClearSharedData();
    }
}

bool Comm_IsPeerAttached()
{
    return sPeerAttached;
}

u32 CommPeer_GetPlayerCount()
{
    return sPeerAttached ? sPeerPlayers : 0;
}

const CommPlayerInfo *CommPeer_GetPlayerInfo(u32 netId)
{
    return IsPeerPlayer(netId) && sPeerInfoPresent[netId] ? &sPeerInfo[netId] : nullptr;
}

bool Comm_PartnerNeedsSharedData()
{
    return sPeerAttached && sNeedsShared;
}

void Comm_SetPartnerNeedsSharedData(bool needs)
{
    sNeedsShared = needs;
}

u32 CommTiming_SendSharedData(u32 ownNetId, const void *block)
{
    if (!sPeerAttached || ownNetId >= kLinkIds || block == nullptr) {
        return 0;
    }
    std::memcpy(sShared[ownNetId], block, COMM_SHARED_BLOCK_SIZE);
    sSharedPresent[ownNetId] = true;
    if (sPeer.receive != nullptr) {
        sPeer.receive(sPeer.peer, 20, block, COMM_SHARED_BLOCK_SIZE);
    }
    return 1;
}

const void *CommTiming_GetSharedData(u32 netId)
{
    return netId < kLinkIds && sSharedPresent[netId] ? sShared[netId] : nullptr;
}

void CommTiming_ReceiveSharedData(u32 netId, const void *block)
{
    if (netId < kLinkIds && block != nullptr) {
        std::memcpy(sShared[netId], block, COMM_SHARED_BLOCK_SIZE);
        sSharedPresent[netId] = true;
    }
}

void CommTiming_ClearSharedData()
{
    std::memset(sShared, 0, sizeof sShared);
    std::memset(sSharedPresent, 0, sizeof sSharedPresent);
}

u32 Comm_GetSendRingFree()
{
    return COMM_SEND_RING_SIZE;
}

u32 Comm_SendCommandByRef(u32 command, const void *data, u32 size)
{
    return Comm_SendCommand(command, data, size);
}

void CommPeer_StartSync(u32 point)
{
    if (!sPeerAttached) {
        return;
    }
    sOwnSync = point & 0xFFFF;
    UpdateReachedSync();
    const u8 bytes[2] = { static_cast<u8>(point), static_cast<u8>(point >> 8) };
    if (sPeer.receive != nullptr) {
        sPeer.receive(sPeer.peer, COMM_CMD_SYNC, bytes, sizeof bytes);
    }
}

u32 CommPeer_IsSyncReached(u32 point)
{
    return sPeerAttached && sReachedSync == (point & 0xFFFF) ? 1 : 0;
}
