/*
 * Moves command nodes round a cycle: free pool, pending list, sent list and back to the pool.
 * Builders take a node, fill it and append it; a flush sends the head of the pending list as one
 * message and records the list with an ordinal. The driver's shared count is compared with those
 * ordinals to tell which lists are done. The helpers in the unnamed namespace that change the pool
 * or the lists expect sLock to be held by their caller.
 */
#include "snd/snd_command.h"

#include "sim/sim_pxi.h"
#include "sim/sim_thread.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace {

struct List {
    SndCommand *head;
    SndCommand *tail;
};

struct SentList {
    List list;
    u32 ordinal; // the list count the "PXI" thread reaches with this list
};

std::mutex sLock;
SndCommand sPool[SND_COMMAND_POOL_SIZE];
SndCommand *sFree;
List sPending;
SentList sSent[SND_COMMAND_LISTS_OUT]; // oldest first
u32 sSentCount;
u32 sLastOrdinal;
SndSharedWork sSharedWork;

u32 ListsCounted()
{
    return std::atomic_ref<u32>(sSharedWork.commandListCount).load(std::memory_order_acquire);
}

bool Finished(u32 ordinal)
{
    // The signed difference keeps working when the count wraps: count 5 finishes ordinal 3 but not
    // 7, and count 1 finishes ordinal 0xFFFFFFFF, since the difference is 2.
    return static_cast<s32>(ListsCounted() - ordinal) >= 0;
}

u32 Length(const List &list)
{
    u32 n = 0;
    for (SndCommand *node = list.head; node != nullptr; node = node->next) {
        n++;
    }
    return n;
}

// Lists finish in the order they were sent.
void Reclaim()
{
    u32 done = 0;
    while (done < sSentCount && Finished(sSent[done].ordinal)) {
        // Splices the whole list into the pool through its tail, without walking the nodes.
        sSent[done].list.tail->next = sFree;
        sFree = sSent[done].list.head;
        done++;
    }
    for (u32 i = done; i < sSentCount; i++) {
        sSent[i - done] = sSent[i];
    }
    sSentCount -= done;
}

// True also when nothing was pending. On false the pending list is untouched, so the call can
// simply be repeated.
bool Send()
{
    if (sPending.head == nullptr) {
        return true;
    }
    if (sSentCount == SND_COMMAND_LISTS_OUT) {
        Reclaim();
        if (sSentCount == SND_COMMAND_LISTS_OUT) {
            return false;
        }
    }
    if (PXI_SendToSecondary(PXI_TAG_SOUND, reinterpret_cast<u64>(sPending.head), 0) != 0) {
        return false;
    }
    // The ordinal advances only after the message was accepted, so it stays level with a driver
    // that counts one per list.
    sSent[sSentCount++] = { sPending, ++sLastOrdinal };
    sPending = {};
    return true;
}

using Lock = std::unique_lock<std::mutex>;

// The driver runs on its own thread; a signal wakes it, then it is given
// a moment, without the lock so that other threads may go on building.
void WaitForDriver(Lock &lock)
{
    PXI_SendToSecondary(PXI_TAG_SOUND, 0, 0);
    // Other threads may change the pool and the lists during this gap, so callers check their
    // condition again afterwards.
    lock.unlock();
    SIM_Delay(1);
    lock.lock();
    Reclaim();
}

SndCommand *TakeFree()
{
    SndCommand *node = sFree;
    if (node != nullptr) {
        sFree = node->next;
        node->next = nullptr;
    }
    return node;
}

} // namespace

void SndCmd_Init()
{
    Lock lock(sLock);
    // The driver may still be reading lists of an earlier start.
    Reclaim();
    while (sSentCount > 0) {
        WaitForDriver(lock);
    }
    sFree = nullptr;
    // Filled from the back, so sPool[0] is the first node taken.
    for (u32 i = SND_COMMAND_POOL_SIZE; i-- > 0;) {
        sPool[i].next = sFree;
        sFree = &sPool[i];
    }
    sPending = {};
    sSentCount = 0;
    // Count and ordinal restart together, and only with no list out; otherwise Finished would
    // compare numbers from two different runs.
    std::atomic_ref<u32>(sSharedWork.commandListCount).store(0);
    sLastOrdinal = 0;
    SndCommand *node = TakeFree();
    *node = { nullptr, SND_COMMAND_SHARED_WORK, { reinterpret_cast<u64>(&sSharedWork), 0, 0, 0 } };
    sPending = { node, node };
    // Without the "PXI" thread yet the list waits for the next flush.
    Send();
}

u32 SndCmd_GetChannelStatus()
{
    return std::atomic_ref<u32>(sSharedWork.channelStatus).load(std::memory_order_acquire);
}

SndSharedWork *SndCmd_GetSharedWork()
{
    return &sSharedWork;
}

SndCommand *SndCmd_AllocNode(bool blocking)
{
    Lock lock(sLock);
    if (SndCommand *node = TakeFree()) {
        return node;
    }
    if (!blocking) {
        return nullptr;
    }
    for (;;) {
        // When every node sits in the pending list and nothing is out, no finished list could
        // refill the pool, so the pending one is sent first.
        if (sSentCount == 0) {
            Send();
        }
        Reclaim();
        if (SndCommand *node = TakeFree()) {
            return node;
        }
        WaitForDriver(lock);
        if (SndCommand *node = TakeFree()) {
            return node;
        }
    }
}

// Adds at the tail, so commands keep the order in which they were appended. The node must not be
// touched by the caller afterwards.
void SndCmd_AppendNode(SndCommand *node)
{
    std::lock_guard<std::mutex> lock(sLock);
    node->next = nullptr;
    if (sPending.tail != nullptr && sPending.head != nullptr) {
        sPending.tail->next = node;
    } else {
        sPending.head = node;
    }
    sPending.tail = node;
}

bool SndCmd_Flush(u32 flags)
{
    Lock lock(sLock);
    while (!Send()) {
        if ((flags & SND_FLUSH_BLOCK) == 0) {
            return false;
        }
        WaitForDriver(lock);
    }
    return true;
}

// Nodes still pending do not count; only sent lists do.
bool SndCmd_IsIdle()
{
    std::lock_guard<std::mutex> lock(sLock);
    Reclaim();
    return sSentCount == 0;
}

void SndCmd_WaitForDriver()
{
    Lock lock(sLock);
    while (!Send()) {
        WaitForDriver(lock);
    }
    Reclaim();
    while (sSentCount > 0) {
        WaitForDriver(lock);
    }
}

bool SndCmd_WaitForDriverWithin(u32 milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    Lock lock(sLock);
    Reclaim();
    // Send runs on each pass, so commands appended by other threads during the wait go out too and
    // are waited for. The deadline is tested before each wait, so the call can overrun it by one
    // wait.
    while (!Send() || sSentCount > 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        WaitForDriver(lock);
    }
    return true;
}

u32 SndCmd_GetLastSentList()
{
    std::lock_guard<std::mutex> lock(sLock);
    return sLastOrdinal;
}

bool SndCmd_IsListFinished(u32 ordinal)
{
    // Needs no lock, as it reads just the atomic count.
    return Finished(ordinal);
}

u32 SndCmd_GetListsOut()
{
    std::lock_guard<std::mutex> lock(sLock);
    return sSentCount;
}

u32 SndCmd_GetFreeNodeCount()
{
    std::lock_guard<std::mutex> lock(sLock);
    return Length({ sFree, nullptr });
}

u32 SndCmd_GetPendingNodeCount()
{
    std::lock_guard<std::mutex> lock(sLock);
    return Length(sPending);
}

const SndCommand *SndCmd_GetPendingList()
{
    std::lock_guard<std::mutex> lock(sLock);
    // The lock is released on return, so the list may be walked only while no other thread appends
    // or flushes.
    return sPending.head;
}

void SndCmd_Push(u32 command, u64 word1, u64 word2, u64 word3, u64 word4)
{
    SndCommand *node = SndCmd_AllocNode(true);
    if (node == nullptr) {
        return;
    }
    node->command = command;
    node->words[0] = word1;
    node->words[1] = word2;
    node->words[2] = word3;
    node->words[3] = word4;
    SndCmd_AppendNode(node);
}
