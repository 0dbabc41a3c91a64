// The mixing set (commands 22-131): the corner's handlers for 108-117; the
// rest are placeholders read with the field set's sizes and dropped, so a
// command of another set still on the way parses with its true size.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless_layer.h"
#include "game/link/mixing/record_mix_corner.h"
#include "game/link/room/field_comm_table.h"

#include <bit>
#include <cstring>

namespace {

// Turns received commands into changes of the corner's work. RecordMixComm_SetTable builds a
// static table once and installs it with the work as context, which every handler casts back. A
// child's request goes to the parent, net id 0, which judges it and sends the answer to everybody.
// The handlers then pass the outcome on through RecordMix_OnLinkEvent or note it in the work's
// fields. A command from the wrong sender, or at the wrong stage, is dropped without a reply.
constexpr u32 kFirst = COMM_FIRST_TABLE_ID;

RecordMixWork *Work(void *context)
{
    return static_cast<RecordMixWork *>(context);
}

bool IsParent()
{
    return Comm_GetCurrentNetId() == 0;
}

// The parent sends this from OnArrived, so the byte names the newcomer, while netId names the
// sender and has to be 0.
void OnJoined(u32 netId, u32, const void *data, void *context)
{
    RecordMixWork *work = Work(context);
    const u32 joined = *static_cast<const u8 *>(data);
    if (work == nullptr || netId != 0 || joined >= RECORD_MIX_PLAYERS) {
        return;
    }
    RecordMix_OnPlayerJoined(work, 1, joined);
}

void OnRestart(u32 netId, u32, const void *, void *context)
{
    RecordMixWork *work = Work(context);
    if (work == nullptr || netId != 0 || work->exchange != 0) {
        return;
    }
    RecordMix_OnLinkEvent(work, RECORD_MIX_EVENT_RESTART, netId);
}

// A child's request or notice, answered to everybody.
void AnswerNotice(RecordMixWork *work, u32 netId, const RecordMixNotice &notice)
{
    RecordMixNotice answer = notice;
    answer.netId = static_cast<u8>(netId);
    answer.count = static_cast<u8>(work->expectedCount);
    if (notice.kind == 0) {
        const u32 connected = Comm_GetConnectedCount();
        // A leave is granted only when the expected count, the connected count, the profiles and
        // the radio's bitmap agree. With 3 in the first three, bitmap 0b0111 also has 3 bits and
        // the result is 1; with 0b1111 it is 0.
        const bool steady = work->expectedCount == connected && connected == RecordMix_CountProfiles()
            && connected == static_cast<u32>(std::popcount(CommWireless_GetConnectedBitmap()));
        answer.result = steady ? 1 : 0;
        if (steady) {
            work->leaveBitmap |= 1u << netId;
            // The player leaving is still connected here and so is part of the count: with 4
            // linked, the limit and the service parameter both become 4.
            work->entryLimit = connected;
            CommState_SetServiceParam(connected);
        }
    } else if (notice.kind == 1) {
        work->watch.noticed |= 1u << netId;
    }
    // A refusal is sent as well, so the child that asked learns of it; OnNotice on the other
    // consoles drops an answer of kind 0 that names somebody else.
    Comm_SendServerCommand(RECORD_MIX_CMD_NOTICE, &answer, sizeof(answer));
}

void OnNotice(u32 netId, u32, const void *data, void *context)
{
    RecordMixWork *work = Work(context);
    RecordMixNotice notice;
    std::memcpy(&notice, data, sizeof(notice));
    // Ids name players and shift bits: only the five slots count.
    if (work == nullptr || netId >= RECORD_MIX_PLAYERS || notice.netId >= RECORD_MIX_PLAYERS) {
        return;
    }
    // From a child this is a request, which the parent alone takes; from net id 0 it is the
    // parent's broadcast and goes on below.
    if (netId != 0) {
        if (IsParent() && work->exchange == 0) {
            AnswerNotice(work, netId, notice);
        }
        return;
    }
    if (notice.kind == 0) {
        // An answer concerns only the player that asked, and only while it asks.
        if (notice.netId != Comm_GetCurrentNetId() || work->ownLeave == 0) {
            return;
        }
        if (notice.result == 1) {
            work->parentCount = notice.count;
            RecordMix_OnLinkEvent(work, RECORD_MIX_EVENT_LEAVE_ACCEPTED, notice.netId);
        } else {
            RecordMix_OnLinkEvent(work, RECORD_MIX_EVENT_LEAVE_REFUSED, notice.netId);
        }
    } else if (notice.kind == 1 && work->exchange == 0) {
        RecordMix_OnLinkEvent(work, RECORD_MIX_EVENT_MEMBER_LEAVES, notice.netId);
    }
}

void OnEnd(u32 netId, u32, const void *, void *context)
{
    RecordMixWork *work = Work(context);
    if (work == nullptr || netId != 0 || IsParent() || work->exchange != 0) {
        return;
    }
    RecordMix_OnLinkEvent(work, RECORD_MIX_EVENT_ENDED, netId);
}

void OnArrived(u32 netId, u32, const void *, void *context)
{
    RecordMixWork *work = Work(context);
    if (work == nullptr || !IsParent() || netId == 0 || netId >= RECORD_MIX_PLAYERS) {
        return;
    }
    const u8 joined = static_cast<u8>(netId);
    Comm_SendServerCommand(RECORD_MIX_CMD_JOINED, &joined, 1);
}

void OnStart(u32 netId, u32, const void *, void *context)
{
    RecordMixWork *work = Work(context);
    // Once, from the parent, and not for a player on its way out.
    if (work == nullptr || netId != 0 || work->exchange != 0 || work->ownLeave != 0) {
        return;
    }
    RecordMix_StartExchange(work);
}

void *BlockBuffer(u32 netId, void *context, u32 size)
{
    RecordMixWork *work = Work(context);
    // The shift binds tighter than the &, so this tests the sender's own bit. A block already
    // received gets no buffer, so a repeat cannot overwrite the first one.
    if (work == nullptr || netId >= RECORD_MIX_SLOTS || size != RECORD_MIX_BLOCK_SIZE
        || (work->receivedBits & 1u << netId) != 0) {
        return nullptr;
    }
    return work->received[netId];
}

void OnBlock(u32 netId, u32 size, const void *, void *context)
{
    RecordMixWork *work = Work(context);
    if (work == nullptr || netId >= RECORD_MIX_SLOTS || size != RECORD_MIX_BLOCK_SIZE || work->exchange == 0
        || (work->receivedBits & 1u << netId) != 0) {
        return;
    }
    // Bits and count move together, which is why a repeat is turned away above: after blocks from
    // ids 0, 1 and 3 the bits are 0b1011 and the count is 3.
    work->receivedBits |= 1u << netId;
    work->receivedCount++;
}

void OnClosed(u32 netId, u32, const void *data, void *context)
{
    RecordMixWork *work = Work(context);
    if (work == nullptr || netId != 0) {
        return;
    }
    work->closed = *static_cast<const u8 *>(data);
}

void *NoBuffer(u32, void *, u32)
{
    return nullptr;
}

CommCmdEntry sTable[RECORD_MIX_COMM_ENTRIES];
bool sBuilt = false;

void Build()
{
    if (sBuilt) {
        return;
    }
    // The placeholders go in first because the set calls below overwrite some of them. An index is
    // the command less kFirst: with a first id of 22, command 108 sits at 86.
    for (u32 i = 0; i < RECORD_MIX_COMM_ENTRIES; i++) {
        sTable[i] = CommCmdEntry { nullptr, FieldComm_GetCommandSizeFn(kFirst + i), NoBuffer };
    }
    auto set = [](u32 command, CommCmdEntry entry) { sTable[command - kFirst] = entry; };
    set(108, { nullptr, CommCmd_SizeOne, nullptr });
    set(109, { nullptr, CommCmd_SizeOne, nullptr });
    set(RECORD_MIX_CMD_JOINED, { OnJoined, CommCmd_SizeOne, nullptr });
    set(RECORD_MIX_CMD_RESTART, { OnRestart, CommCmd_SizeZero, nullptr });
    set(RECORD_MIX_CMD_NOTICE, { OnNotice, CommCmd_Size<sizeof(RecordMixNotice)>, nullptr });
    set(RECORD_MIX_CMD_END, { OnEnd, CommCmd_SizeZero, nullptr });
    set(RECORD_MIX_CMD_ARRIVED, { OnArrived, CommCmd_SizeZero, nullptr });
    set(RECORD_MIX_CMD_START, { OnStart, CommCmd_SizeZero, nullptr });
    set(RECORD_MIX_CMD_BLOCK, { OnBlock, CommCmd_Size<RECORD_MIX_BLOCK_SIZE>, BlockBuffer });
    set(RECORD_MIX_CMD_CLOSED, { OnClosed, CommCmd_SizeOne, nullptr });
    sBuilt = true;
}

} // namespace

void RecordMixComm_SetTable(RecordMixWork *work)
{
    // Later calls find the table built and only hand over the work, so the entries must not depend
    // on any one visit.
    Build();
    CommCmd_SetTable(sTable, RECORD_MIX_COMM_ENTRIES, work);
}
