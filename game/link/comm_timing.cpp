/*
 * Keeps a link's sync numbers, status pairs and shared blocks in one heap block that the command
 * handlers write and the getters read. A started sync number waits there until CommTiming_Update
 * gets it queued. On link id 0 CommTiming_OnSyncNo compares the numbers as they come in and
 * announces a match, which CommTiming_OnSyncReached stores for CommTiming_IsSyncReached to find.
 * CommTiming_Init has to run first, since without the block the handlers drop what arrives.
 */
#include "game/link/comm_timing.h"

#include "game/link/comm_command.h"
#include "game/link/comm_session.h"
#include "game/link/comm_system.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kIds = 8;

struct CommTimingBlock {
    // Tag first, then value. There is one pair per link id, so a new pair replaces the last one
    // whatever its tag.
    u8 status[kIds][2];
    u8 playerSync[kIds];
    u8 shared[kIds][COMM_SHARED_BLOCK_SIZE];
    // Set by receipt alone: a player's own slot is filled as it sends, yet reads as absent until
    // its command 20 comes back.
    u8 sharedReceived[kIds];
    u8 reached;
    u8 own;
    u8 sendPending;
    // The parent's "reached" that the server queue refused, sent again.
    u8 reachedPending;
    // Held apart for the retry, because playerSync may have moved on by then.
    u8 reachedPoint;
};

CommTimingBlock *sBlock;

} // namespace

void CommTiming_Init(u32 heapId)
{
    // A repeated call keeps the block with its status pairs and shared blocks and resets just the
    // sync state below.
    if (sBlock == nullptr) {
        auto *block = static_cast<CommTimingBlock *>(Heap_AllocFromHead(heapId, sizeof(CommTimingBlock)));
        if (block == nullptr) {
            return;
        }
        std::memset(block, 0, sizeof *block);
        sBlock = block;
    }
    // 0xFF stands for no number yet, so 255 cannot serve as a point: it would read as reached
    // straight after this.
    std::memset(sBlock->playerSync, COMM_NO_SYNC, sizeof sBlock->playerSync);
    sBlock->reached = COMM_NO_SYNC;
    sBlock->own = COMM_NO_SYNC;
    sBlock->sendPending = 0;
    sBlock->reachedPending = 0;
}

void CommTiming_Delete()
{
    if (sBlock != nullptr) {
        Heap_Free(sBlock);
        sBlock = nullptr;
    }
}

u32 CommTiming_Exists()
{
    return sBlock != nullptr ? 1 : 0;
}

void CommTiming_StartSync(u32 point)
{
    if (sBlock == nullptr) {
        CommSession_StartSync(point);
        return;
    }
    // A second start before the send replaces the number, so just the newest goes out.
    sBlock->own = static_cast<u8>(point);
    sBlock->sendPending = 1;
}

u32 CommTiming_IsSyncReached(u32 point)
{
    if (sBlock != nullptr) {
        return sBlock->reached == static_cast<u8>(point) ? 1 : 0;
    }
    if (CommSession_IsRunning()) {
        return CommSession_IsSyncReached(point);
    }
    return 1;
}

u32 CommTiming_GetPlayerSyncNo(u32 netId)
{
    return sBlock != nullptr && netId < kIds ? sBlock->playerSync[netId] : COMM_NO_SYNC;
}

void CommTiming_Update()
{
    if (sBlock == nullptr) {
        return;
    }
    // The flag drops only when the queue takes the command; a refusal is tried again on the next
    // call.
    if (sBlock->reachedPending != 0
        && Comm_SendServerFixedSizeCommand(COMM_CMD_SYNC_REACHED, &sBlock->reachedPoint) != 0) {
        sBlock->reachedPending = 0;
    }
    if (sBlock->sendPending != 0 && Comm_SendFixedSizeCommand(COMM_CMD_SYNC_NO, &sBlock->own) != 0) {
        sBlock->sendPending = 0;
    }
}

void CommTiming_SendStatus(u32 tag, u32 value)
{
    const u8 pair[2] = { static_cast<u8>(tag), static_cast<u8>(value) };
    Comm_SendFixedSizeCommand(COMM_CMD_STATUS, pair);
}

s32 CommTiming_GetStatus(u32 netId, u32 tag)
{
    // After a pair of tag 3 and value 9, asking for 3 gives 9 and asking for 4 gives -1. A cleared
    // slot holds tag 0, so asking for 0 then gives 0.
    if (sBlock == nullptr || netId >= kIds || sBlock->status[netId][0] != static_cast<u8>(tag)) {
        return -1;
    }
    return sBlock->status[netId][1];
}

void CommTiming_ClearStatus()
{
    if (sBlock != nullptr) {
        std::memset(sBlock->status, 0, sizeof sBlock->status);
    }
}

u32 CommTiming_BlockSendShared(u32 ownNetId, const void *block)
{
    if (sBlock == nullptr || ownNetId >= kIds || block == nullptr) {
        return 0;
    }
    std::memcpy(sBlock->shared[ownNetId], block, COMM_SHARED_BLOCK_SIZE);
    Comm_SendFixedSizeCommand(COMM_CMD_SHARED_BLOCK, sBlock->shared[ownNetId]);
    return 1;
}

const void *CommTiming_BlockGetShared(u32 netId)
{
    // The pointer leads into the block: the next command 20 from that id overwrites the bytes, and
    // CommTiming_Delete frees them.
    return sBlock != nullptr && netId < kIds && sBlock->sharedReceived[netId] != 0 ? sBlock->shared[netId] : nullptr;
}

void CommTiming_BlockClearShared()
{
    if (sBlock != nullptr) {
        std::memset(sBlock->sharedReceived, 0, sizeof sBlock->sharedReceived);
    }
}

void CommTiming_OnSyncNo(u32 netId, u32 size, const void *data, void *)
{
    if (sBlock == nullptr || Comm_GetCurrentNetId() != 0 || netId >= kIds || data == nullptr || size != 1) {
        return;
    }
    const u8 point = *static_cast<const u8 *>(data);
    const u8 player[2] = { static_cast<u8>(netId), point };
    Comm_SendServerFixedSizeCommand(COMM_CMD_PLAYER_SYNC_NO, player);
    // Stored before the loop so that the last arrival completes the match. If ids 0, 1 and 2 are
    // connected and hold 5, 5 and 4, a 5 from id 2 makes them equal and 17 goes out. Unconnected
    // ids are passed over, so their old numbers hold nobody up.
    sBlock->playerSync[netId] = point;
    for (u32 id = 0; id < kIds; id++) {
        if (Comm_IsPlayerConnected(id) != 0 && sBlock->playerSync[id] != point) {
            return;
        }
    }
    // A refused send would leave every player waiting at the point for ever.
    if (Comm_SendServerFixedSizeCommand(COMM_CMD_SYNC_REACHED, &point) == 0) {
        sBlock->reachedPoint = point;
        sBlock->reachedPending = 1;
    }
}

void CommTiming_OnSyncReached(u32 netId, u32 size, const void *data, void *)
{
    // Only the parent decides: a child's 17 could release a final save early.
    if (sBlock != nullptr && netId == 0 && data != nullptr && size == 1) {
        sBlock->reached = *static_cast<const u8 *>(data);
    }
}

void CommTiming_OnPlayerSyncNo(u32 netId, u32 size, const void *data, void *)
{
    // The parent took each number as it came; its own announcement comes
    // back frames later and could put an older number over a newer one,
    // which no later number re-checks.
    if (sBlock == nullptr || netId != 0 || data == nullptr || size != 2 || Comm_GetCurrentNetId() == 0) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    // The id comes out of the packet and indexes the array, hence the check; the bytes 2, 7 store
    // 7 for id 2.
    if (bytes[0] < kIds) {
        sBlock->playerSync[bytes[0]] = bytes[1];
    }
}

void CommTiming_OnStatus(u32 netId, u32 size, const void *data, void *)
{
    if (sBlock != nullptr && netId < kIds && data != nullptr && size == 2) {
        std::memcpy(sBlock->status[netId], data, 2);
    }
}

void CommTiming_OnSharedData(u32 netId, u32 size, const void *data, void *)
{
    if (sBlock != nullptr && netId < kIds && data != nullptr && size == COMM_SHARED_BLOCK_SIZE) {
        std::memcpy(sBlock->shared[netId], data, COMM_SHARED_BLOCK_SIZE);
        sBlock->sharedReceived[netId] = 1;
    }
}
