/*
 * Two first-in, first-out queues, one for command requests and one for command records, share a
 * single ring that copies entries by their byte size. Creating a queue takes two heap blocks, the
 * queue itself and its slots, and deleting it gives both back. Entries are copied in on push and
 * out on pop, so the caller keeps its own struct and may reuse it at once. Push and pop check
 * their pointers before they reach the ring, which trusts what it is given.
 */
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/grid_world/grid_world_internal.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// One ring of N + 1 slots: empty when the indices meet, full when the
// write index would reach the read index.
struct Ring {
    u8 *slots;
    // Capacity plus one, because one slot stays unused to tell a full ring from an empty one.
    u16 slotCount;
    u16 read;
    u16 write;
    u16 entrySize;
};

bool Ring_Init(Ring *ring, u32 capacity, u32 entrySize, u32 heapId)
{
    // The count is stored in 16 bits with the spare slot included, so 65534 is the largest
    // capacity that fits (65535 slots).
    if (capacity == 0 || capacity >= 0xFFFF) {
        GridWorld_Report("queue capacity out of range");
        return false;
    }
    const u32 bytes = (capacity + 1) * entrySize;
    ring->slots = static_cast<u8 *>(Heap_AllocFromHead(heapId, bytes));
    if (ring->slots == nullptr) {
        GridWorld_Report("no room for a queue");
        return false;
    }
    std::memset(ring->slots, 0, bytes);
    ring->slotCount = static_cast<u16>(capacity + 1);
    ring->read = ring->write = 0;
    ring->entrySize = static_cast<u16>(entrySize);
    return true;
}

u32 Ring_Pop(Ring *ring, void *entry)
{
    // An empty ring returns 0 and leaves the caller's entry untouched.
    if (ring->read == ring->write) {
        return 0;
    }
    std::memcpy(entry, ring->slots + static_cast<u32>(ring->read) * ring->entrySize, ring->entrySize);
    ring->read = static_cast<u16>((ring->read + 1) % ring->slotCount);
    return 1;
}

void Ring_Push(Ring *ring, const void *entry)
{
    const u16 next = static_cast<u16>((ring->write + 1) % ring->slotCount);
    // With capacity 3 there are 4 slots: at read 0 and write 3, next is 0, so read moves to 1
    // before slot 3 is filled and write wraps to 0. Without that move the indices would meet and a
    // full ring would look empty.
    if (next == ring->read) {
        ring->read = static_cast<u16>((ring->read + 1) % ring->slotCount); // the oldest goes
    }
    std::memcpy(ring->slots + static_cast<u32>(ring->write) * ring->entrySize, entry, ring->entrySize);
    ring->write = next;
}

template <typename Queue>
Queue *Ring_Create(u32 capacity, u32 entrySize, u32 heapId)
{
    auto *queue = static_cast<Queue *>(Heap_AllocFromHead(heapId, sizeof(Queue)));
    if (queue == nullptr) {
        GridWorld_Report("no room for a queue");
        return nullptr;
    }
    if (!Ring_Init(&queue->ring, capacity, entrySize, heapId)) {
        // A failed Ring_Init leaves no slots behind, so only the queue block has to be returned.
        Heap_Free(queue);
        return nullptr;
    }
    return queue;
}

template <typename Queue>
void Ring_Delete(Queue *queue)
{
    if (queue != nullptr) {
        // The slots go first, since their pointer is stored inside the block freed next.
        Heap_Free(queue->ring.slots);
        Heap_Free(queue);
    }
}

} // namespace

struct GridRequestQueue {
    Ring ring;
};

struct GridCommandQueue {
    Ring ring;
};

GridRequestQueue *GridRequestQueue_Create(u32 capacity, u32 heapId)
{
    return Ring_Create<GridRequestQueue>(capacity, sizeof(GridCommandRequest), heapId);
}

void GridRequestQueue_Delete(GridRequestQueue *queue)
{
    Ring_Delete(queue);
}

void GridRequestQueue_Push(GridRequestQueue *queue, const GridCommandRequest *request)
{
    if (queue == nullptr || request == nullptr) {
        GridWorld_Report("null queue or request");
        return;
    }
    Ring_Push(&queue->ring, request);
}

u32 GridRequestQueue_Pop(GridRequestQueue *queue, GridCommandRequest *request)
{
    return queue != nullptr && request != nullptr ? Ring_Pop(&queue->ring, request) : 0;
}

GridCommandQueue *GridCommandQueue_Create(u32 capacity, u32 heapId)
{
    return Ring_Create<GridCommandQueue>(capacity, sizeof(GridCommandRecord), heapId);
}

void GridCommandQueue_Delete(GridCommandQueue *queue)
{
    Ring_Delete(queue);
}

void GridCommandQueue_Push(GridCommandQueue *queue, const GridCommandRecord *record)
{
    if (queue == nullptr || record == nullptr) {
        GridWorld_Report("null queue or record");
        return;
    }
    Ring_Push(&queue->ring, record);
}

u32 GridCommandQueue_Pop(GridCommandQueue *queue, GridCommandRecord *record)
{
    return queue != nullptr && record != nullptr ? Ring_Pop(&queue->ring, record) : 0;
}

void GridCommandQueue_Clear(GridCommandQueue *queue)
{
    if (queue != nullptr) {
        // Moving read up to write makes the ring empty without touching the slots; the next push
        // overwrites them.
        queue->ring.read = queue->ring.write;
    }
}
