/*
 * Owns the single transfer queue and the task array lent to the middleware's manager. Requests
 * between VramTransfer_Init and VramTransfer_Free are counted here and registered there, and a run
 * performs them and empties the count.
 */
#include "game/system/frame/vram_transfer.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "vram_transfer/vram_transfer_manager.h"

namespace {

struct VramTransferQueue {
    u32 capacity;
    u32 used;
    VramTransferTask *tasks;
};

VramTransferQueue *sQueue;

} // namespace

void VramTransfer_Init(u32 capacity, u32 heapId)
{
    if (sQueue != nullptr) {
        Debug_AssertFailed();
        return;
    }
    auto *queue = static_cast<VramTransferQueue *>(Heap_AllocFromHead(heapId, sizeof(VramTransferQueue)));
    // A capacity of 0 still asks for one task, so a null result can only mean that the heap is
    // exhausted.
    auto *tasks = static_cast<VramTransferTask *>(
        Heap_AllocFromHead(heapId, static_cast<u32>(sizeof(VramTransferTask) * (capacity > 0 ? capacity : 1))));
    if (queue == nullptr || tasks == nullptr) {
        Debug_AssertFailed();
        // Either allocation may have succeeded alone, so each is given back separately.
        if (queue != nullptr) {
            Heap_Free(queue);
        }
        if (tasks != nullptr) {
            Heap_Free(tasks);
        }
        return;
    }
    *queue = { capacity, 0, tasks };
    VramTransferManager_Init(tasks, capacity);
    sQueue = queue;
}

void VramTransfer_Free()
{
    if (sQueue == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The manager must let go of the task array before its memory is freed.
    VramTransferManager_Init(nullptr, 0);
    Heap_Free(sQueue->tasks);
    Heap_Free(sQueue);
    sQueue = nullptr;
}

int VramTransfer_Request(u32 type, u32 destination, const void *source, u32 size)
{
    if (sQueue == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    sQueue->used++;
    // The count is raised before the test, so with capacity 4 the requests that make it 1, 2 and 3
    // pass and the fourth is refused. A refusal by the manager also marks the queue full until the
    // next run.
    if (sQueue->used < sQueue->capacity && VramTransferManager_Register(type, destination, source, size) != 0) {
        return 1;
    }
    // A full queue stays full until it runs, without the count climbing past it.
    sQueue->used = sQueue->capacity;
    Debug_AssertFailed();
    return 0;
}

void VramTransfer_RunAll()
{
    if (sQueue != nullptr) {
        VramTransferManager_RunAll();
        sQueue->used = 0;
    }
}

u32 VramTransfer_GetUsedCount()
{
    return sQueue != nullptr ? sQueue->used : 0;
}

bool VramTransfer_Exists()
{
    return sQueue != nullptr;
}
