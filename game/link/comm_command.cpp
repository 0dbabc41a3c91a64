/*
 * Finds the entry that gives a command's size, buffer and handler, and sends commands over
 * whichever link is present. Lookup joins the fixed table for ids 0-21 with the installed one for
 * ids from 22 up, and the size, buffer and dispatch calls go through it. Sending and the own net
 * id ask the link system first, then the session, and otherwise give 0. Shared blocks are held
 * here only while the timing part does not exist; otherwise the calls are passed on to it.
 */
#include "game/link/comm_command.h"

#include "game/link/comm_info.h"
#include "game/link/comm_session.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_state.h"
#include "game/link/comm_keys.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"

#include "sim/sim_assert.h"

#include <atomic>
#include <cstring>

namespace {

// Shared blocks of up to four players (a four-player battle).
constexpr u32 kLinkIds = 4;

// The installed table's record; null until a feature installs one.
CommCmdTable *sTable = nullptr;
// Atomic because a received frame may raise it on the radio's thread while another thread reads
// it.
std::atomic<u32> sCommandError { 0 };
bool sNeedsShared = false;
u8 sShared[kLinkIds][COMM_SHARED_BLOCK_SIZE];
// Tells a block that really came from storage that is merely zeroed.
bool sSharedPresent[kLinkIds] = {};

// Declared ahead because kBuiltIn names them before their bodies.
void OnTableReady(u32 netId, u32, const void *, void *);
void OnTableDrop(u32 netId, u32, const void *, void *);
void OnTableDropped(u32 netId, u32, const void *, void *);
void OnSharedData(u32 netId, u32 size, const void *data, void *);

// The link's own commands. Handlers of the services not built yet (player
// infos, the join handshake, transfer modes, sync points, the online
// match's end) are null: their commands are accepted and dropped.
const CommCmdEntry kBuiltIn[COMM_BUILT_IN_IDS] = {
    { nullptr, CommCmd_SizeZero },
    { nullptr, CommCmd_SizeZero },
    { Comm_OnEndRequest, CommCmd_SizeZero },
    { CommInfo_OnOwnInfo, CommCmd_Size<104> }, // 3: own player info
    { CommInfo_OnRelayedInfo, CommCmd_Size<104> }, // 4: relayed player info
    { CommInfo_OnListEnd, CommCmd_SizeZero }, // 5: end of the relayed list
    { CommState_OnJoinRequest, CommCmd_Size<6> }, // 6: join request
    { CommState_OnJoinAnswer, CommCmd_Size<6> }, // 7: join answer
    { nullptr, CommCmd_SizeZero },
    { nullptr, CommCmd_SizeZero },
    { CommSys_OnModeRequest, CommCmd_SizeOne },
    { CommSys_OnModeOrder, CommCmd_SizeOne },
    { CommSys_OnModeConfirm, CommCmd_SizeOne },
    { OnTableReady, CommCmd_SizeZero },
    { OnTableDrop, CommCmd_SizeZero },
    { OnTableDropped, CommCmd_SizeZero },
    { CommTiming_OnSyncNo, CommCmd_SizeOne }, // 16: sync number
    { CommTiming_OnSyncReached, CommCmd_SizeOne }, // 17: sync reached by all
    { CommTiming_OnPlayerSyncNo, CommCmd_SizeTwo }, // 18: relayed sync number
    { CommTiming_OnStatus, CommCmd_SizeTwo }, // 19: status pair
    { OnSharedData, CommCmd_Size<COMM_SHARED_BLOCK_SIZE> }, // 20: shared block
    { CommState_OnRestartMatch, CommCmd_SizeZero }, // 21: leave the online match and match again
};

// The entry of an id, or null (the command error raised) when the id is
// outside the tables.
const CommCmdEntry *Lookup(u32 command)
{
    if (command < COMM_BUILT_IN_IDS) {
        return &kBuiltIn[command];
    }
    // The subtraction cannot wrap, since ids below 22 have already returned. With a count of 3, id
    // 24 gives 2 and passes, while id 25 gives 3 and raises the error.
    if (sTable == nullptr || sTable->entries == nullptr || command - COMM_FIRST_TABLE_ID >= sTable->count) {
        Comm_RaiseCommandError();
        return nullptr;
    }
    return &sTable->entries[command - COMM_FIRST_TABLE_ID];
}

void *Context()
{
    return sTable != nullptr ? sTable->context : nullptr;
}

u32 SizeOf(const CommCmdEntry &entry)
{
    return entry.size != nullptr ? entry.size() : 0;
}

void OnTableReady(u32 netId, u32, const void *, void *)
{
    // Only net id 0 gathers the ready marks; the others ignore the command.
    if (sTable == nullptr || Comm_GetCurrentNetId() != 0 || netId >= COMM_LINK_IDS) {
        return;
    }
    sTable->ready[netId] = 1;
    // The drop order goes out once no connected player is left unmarked. With ids 0, 1 and 2
    // connected and marks from 0 and 2, the loop returns at 1; the command from 1 then lets it
    // finish. Absent ids are skipped, so they hold nobody up.
    for (u32 id = 0; id < COMM_LINK_IDS; id++) {
        if (Comm_IsPlayerConnected(id) && sTable->ready[id] == 0) {
            return;
        }
    }
    Comm_SendServerCommand(COMM_CMD_TABLE_DROP, nullptr, 0);
}

void OnTableDrop(u32, u32, const void *, void *)
{
    // The record itself stays, and with it the ready marks; until a new table is set, looking up
    // an id from 22 up raises the command error. The answer below is sent even if no table was
    // installed.
    if (sTable != nullptr) {
        sTable->entries = nullptr;
        sTable->count = 0;
        sTable->context = nullptr;
    }
    Comm_SendFixedSizeCommand(COMM_CMD_TABLE_DROPPED, nullptr);
}

void OnTableDropped(u32 netId, u32, const void *, void *)
{
    if (sTable != nullptr && Comm_GetCurrentNetId() == 0 && netId < COMM_LINK_IDS) {
        // Each player's mark falls with its own answer, so the next round has to collect that mark
        // again.
        sTable->ready[netId] = 0;
    }
}

void OnSharedData(u32 netId, u32 size, const void *data, void *context)
{
    if (CommTiming_Exists() != 0) {
        CommTiming_OnSharedData(netId, size, data, context);
        return;
    }
    // The receiver copies exactly 70 bytes, so a block of another size is dropped here.
    if (size == COMM_SHARED_BLOCK_SIZE) {
        CommTiming_ReceiveSharedData(netId, data);
    }
}

} // namespace

u32 CommCmd_SizeZero()
{
    return 0;
}

u32 CommCmd_SizeOne()
{
    return 1;
}

u32 CommCmd_SizeTwo()
{
    return 2;
}

u32 CommCmd_SizeVariable()
{
    return COMM_SIZE_VARIABLE;
}

CommCmdTable *CommCmd_SetTable(const CommCmdEntry *entries, u32 count, void *context)
{
    // One record is made on first use and refilled later, so a pointer to it holds across table
    // changes until CommCmd_ClearTable.
    if (sTable == nullptr) {
        sTable = new CommCmdTable {};
    }
    sTable->entries = entries;
    sTable->count = entries != nullptr ? count : 0;
    sTable->context = context;
    // Marks left from the table before would otherwise complete the new round too early.
    std::memset(sTable->ready, 0, sizeof sTable->ready);
    return sTable;
}

void CommCmd_ClearTable()
{
    delete sTable;
    sTable = nullptr;
}

void *CommCmd_GetContext()
{
    return Context();
}

u32 CommCmd_GetSize(u32 command)
{
    const CommCmdEntry *entry = Lookup(command);
    return entry != nullptr ? SizeOf(*entry) : 0;
}

u32 CommCmd_IsKnown(u32 command)
{
    return command < COMM_BUILT_IN_IDS
            || (sTable != nullptr && sTable->entries != nullptr && command - COMM_FIRST_TABLE_ID < sTable->count)
        ? 1
        : 0;
}

u32 CommCmd_HasBuffer(u32 command)
{
    const CommCmdEntry *entry = Lookup(command);
    return entry != nullptr && entry->buffer != nullptr ? 1 : 0;
}

void *CommCmd_GetBuffer(u32 command, u32 netId, u32 size)
{
    const CommCmdEntry *entry = Lookup(command);
    if (entry == nullptr || entry->buffer == nullptr) {
        return nullptr;
    }
    // Built-in commands get a null context here, whereas CommCmd_Dispatch hands the installed
    // context to every handler.
    return entry->buffer(netId, command < COMM_BUILT_IN_IDS ? nullptr : Context(), size);
}

void CommCmd_Dispatch(u32 netId, u32 command, u32 size, const void *data)
{
    const CommCmdEntry *entry = Lookup(command);
    // Two cases end here: an unknown id, for which Lookup has raised the error, and a known one
    // with a null handler, which is dropped quietly.
    if (entry == nullptr || entry->handler == nullptr) {
        return;
    }
    entry->handler(netId, size, data, Context());
}

void Comm_RaiseCommandError()
{
    sCommandError.store(1, std::memory_order_release);
}

u32 Comm_HasError()
{
    if (CommSys_Exists() == 0) {
        return sCommandError.load(std::memory_order_acquire);
    }
    // Standalone hides a raised error but does not clear it.
    if (Comm_IsStandalone() != 0) {
        return 0;
    }
    if (sCommandError.load(std::memory_order_acquire) != 0) {
        CommState_SetErrorCheck(1, CommState_IsErrorCheckArmed());
        return 1;
    }
    return CommSys_HasError();
}

void Comm_ClearCommandError()
{
    sCommandError.store(0, std::memory_order_release);
}

u32 Comm_IsPlayerConnected(u32 netId)
{
    return CommSys_Exists() != 0 ? CommSys_IsPlayerConnected(netId) : 0;
}

u32 Comm_SendServerCommand(u32 command, const void *data, u32 size)
{
    if (CommSys_Exists() != 0) {
        return CommSys_SendServerCommand(command, data, size, true);
    }
    return Comm_SendCommand(command, data, size);
}

u32 Comm_SendFixedSizeCommand(u32 command, const void *data)
{
    if (CommSys_Exists() != 0) {
        // The size given here is 0 whatever the command; the path below looks it up instead, which
        // raises the command error for an unknown id.
        return CommSys_SendCommand(command, data, 0, true);
    }
    return Comm_SendCommand(command, data, CommCmd_GetSize(command));
}

u32 Comm_SendCommand(u32 command, const void *data, u32 size)
{
    if (CommSys_Exists() != 0) {
        return CommSys_SendCommand(command, data, size, true);
    }
    if (CommSession_IsRunning()) {
        return CommSession_Send(command, data, size);
    }
    return 0;
}

u32 Comm_GetCurrentNetId()
{
    if (CommSys_Exists() != 0) {
        return CommSys_GetCurrentNetId();
    }
    if (CommSession_IsRunning()) {
        return CommSession_GetOwnNetId();
    }
    return 0;
}

bool Comm_PartnerNeedsSharedData()
{
    return CommSys_Exists() != 0 && sNeedsShared;
}

void Comm_SetPartnerNeedsSharedData(bool needs)
{
    sNeedsShared = needs;
}

u32 CommTiming_SendSharedData(u32 ownNetId, const void *block)
{
    // Shared blocks exist for net ids 0-3 only, though the link has 8 ids.
    if (CommSys_Exists() == 0 || ownNetId >= kLinkIds || block == nullptr) {
        return 0;
    }
    if (CommTiming_Exists() != 0) {
        // The own copy comes back through the frames in relay mode.
        return CommTiming_BlockSendShared(ownNetId, block);
    }
    std::memcpy(sShared[ownNetId], block, COMM_SHARED_BLOCK_SIZE);
    sSharedPresent[ownNetId] = true;
    return 1;
}

const void *CommTiming_GetSharedData(u32 netId)
{
    if (CommTiming_Exists() != 0) {
        return CommTiming_BlockGetShared(netId);
    }
    return netId < kLinkIds && sSharedPresent[netId] ? sShared[netId] : nullptr;
}

void CommTiming_ReceiveSharedData(u32 netId, const void *block)
{
    if (CommTiming_Exists() != 0) {
        CommTiming_OnSharedData(netId, COMM_SHARED_BLOCK_SIZE, block, nullptr);
        return;
    }
    if (netId < kLinkIds && block != nullptr) {
        std::memcpy(sShared[netId], block, COMM_SHARED_BLOCK_SIZE);
        sSharedPresent[netId] = true;
    }
}

void CommTiming_ClearSharedData()
{
    // Both stores are emptied, whichever of them is in use.
    CommTiming_BlockClearShared();
    std::memset(sShared, 0, sizeof sShared);
    std::memset(sSharedPresent, 0, sizeof sSharedPresent);
}

u32 Comm_GetSendRingFree()
{
    if (CommFrames *frames = CommSys_GetCurrentFrames()) {
        return CommRing_GetFree(&frames->sendRing);
    }
    return COMM_SEND_RING_SIZE;
}

u32 Comm_SendCommandByRef(u32 command, const void *data, u32 size)
{
    if (CommSys_Exists() != 0) {
        // The last argument, false, is the one difference from Comm_SendCommand; without the link
        // system the call is an ordinary send.
        return CommSys_SendCommand(command, data, size, false);
    }
    return Comm_SendCommand(command, data, size);
}
