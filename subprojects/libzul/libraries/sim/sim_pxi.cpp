/*
 * Carries tagged messages between two sides over two locked rings, each drained by one thread.
 * Send allocates a message, pushes it and posts the ring's semaphore; the consumer wakes, pops
 * until the ring is empty, runs the handler and frees the message. Messages for the main side go
 * to callbacks registered per tag, while those for the secondary side are switched on the tag to
 * the sound list runner, the reset notice or a wireless callback. PXI_InitRings has to run before
 * a send or a thread start, since the slots and semaphores come from it.
 */
#include "sim/sim_pxi.h"

#include "reg/reg_system_work.h"
#include "sim/sim_pxi_sound.h"
#include "sim/sim_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

struct Ring {
    PxiQueue queue;
    SimSemaphore *ready;
};

// Indexed by the receiving side: main is "PXI7to9", secondary is "PXI".
Ring sRings[2];
std::once_flag sRingsOnce;
std::atomic<PxiCallback> sMainCallbacks[PXI_TAG_COUNT];
std::atomic<PxiCallback> sSecondaryCallbacks[PXI_TAG_COUNT];
std::atomic<PxiCallback> sDropObserver;
// Raised by Send after the allocation and lowered by Free, so a message still in its handler
// counts as live.
std::atomic<s64> sLiveMessages;
std::atomic<bool> sStopping;

std::atomic_ref<u32> MaskOf(s32 side)
{
    // The masks are plain words in shared memory; the atomic reference lets several threads change
    // different bits without losing one another's updates.
    SystemWorkArea *work = OS_GetSystemWork();
    return std::atomic_ref<u32>(side == PXI_SIDE_MAIN ? work->pxiMainCallbackMask : work->pxiSecondaryCallbackMask);
}

void SetCallback(std::atomic<PxiCallback> *table, s32 side, u32 tag, PxiCallback callback)
{
    if (tag >= PXI_TAG_COUNT) {
        return;
    }
    // The pointer goes in before its mask bit, so on registration a thread that sees the bit also
    // finds the callback. Tag 10 sets 1 << 10 = 0x400.
    table[tag].store(callback);
    if (callback != nullptr) {
        MaskOf(side).fetch_or(1u << tag);
    } else {
        MaskOf(side).fetch_and(~(1u << tag));
    }
}

PxiCallback GetCallback(const std::atomic<PxiCallback> *table, u32 tag)
{
    return tag < PXI_TAG_COUNT ? table[tag].load() : nullptr;
}

void Free(PxiMessage *message)
{
    std::free(message);
    sLiveMessages--;
}

s32 Send(Ring &ring, u32 tag, u64 data, u32 word)
{
    PxiMessage *message = static_cast<PxiMessage *>(std::malloc(sizeof(PxiMessage)));
    if (message == nullptr) {
        return -1;
    }
    *message = { tag, word, data };
    sLiveMessages++;
    // After a successful push the consumer may free the message at any moment, so it is not
    // touched again here. After a failed push it still belongs to this function.
    if (PxiQueue_Push(&ring.queue, message) != 0) {
        Free(message);
        return -1;
    }
    // Posted after the push, so that the woken consumer finds the message in the ring.
    SIM_PostSemaphore(ring.ready);
    return 0;
}

void HandleSystem(u64 data)
{
    // Data 0x1000 gives 0x1000 >> 8 = 16 and matches; the low eight bits are shifted out.
    if ((static_cast<u32>(data) >> 8) == PXI_SYSTEM_RESET_COMMAND) {
        std::printf("Reset command received.\n");
        std::fflush(stdout);
    }
}

void HandleForSecondary(const PxiMessage &message)
{
    switch (message.tag) {
    case PXI_TAG_SOUND:
        PXI_RunSoundCommandList(reinterpret_cast<SndCommand *>(message.data));
        break;
    case PXI_TAG_SYSTEM:
        HandleSystem(message.data);
        break;
    case PXI_TAG_WIRELESS:
    case PXI_TAG_WIRELESS_VRAM:
        // Without a callback the message is dropped here and does not reach the drop observer.
        if (PxiCallback callback = GetCallback(sSecondaryCallbacks, message.tag)) {
            callback(message.tag, message.data, message.word);
        }
        break;
    default:
        if (PxiCallback observer = sDropObserver.load()) {
            observer(message.tag, message.data, message.word);
        }
        break;
    }
}

} // namespace

void PxiQueue_Init(PxiQueue *queue, u64 capacity)
{
    queue->writeIndex = 0;
    queue->readIndex = 0;
    queue->capacity = capacity;
    // If this allocation fails, slots stays null and Push answers -1; the indices then stay equal,
    // so Pop does not touch the array.
    queue->slots = static_cast<PxiMessage **>(std::calloc(capacity, sizeof(PxiMessage *)));
    queue->lock = SIM_CreateMutex();
}

void PxiQueue_Destroy(PxiQueue *queue)
{
    // Pop takes the lock, so the draining has to come before the mutex is destroyed.
    while (PxiMessage *message = PxiQueue_Pop(queue)) {
        std::free(message);
    }
    std::free(queue->slots);
    SIM_DestroyMutex(queue->lock);
    *queue = {};
}

s32 PxiQueue_Push(PxiQueue *queue, PxiMessage *message)
{
    SIM_LockMutex(queue->lock);
    s32 result = -1;
    // The capacity test comes first because the modulo would divide by zero. With capacity 4,
    // write 3 and read 0, (3 + 1) % 4 = 0 equals read, and the push is refused with three messages
    // waiting.
    if (queue->capacity != 0 && queue->slots != nullptr
        && (queue->writeIndex + 1) % queue->capacity != queue->readIndex) {
        queue->slots[queue->writeIndex] = message;
        queue->writeIndex = (queue->writeIndex + 1) % queue->capacity;
        result = 0;
    }
    SIM_UnlockMutex(queue->lock);
    return result;
}

PxiMessage *PxiQueue_Pop(PxiQueue *queue)
{
    SIM_LockMutex(queue->lock);
    PxiMessage *message = nullptr;
    if (queue->readIndex != queue->writeIndex) {
        message = queue->slots[queue->readIndex];
        queue->slots[queue->readIndex] = nullptr;
        queue->readIndex = (queue->readIndex + 1) % queue->capacity;
    }
    SIM_UnlockMutex(queue->lock);
    return message;
}

u64 PxiQueue_Count(PxiQueue *queue)
{
    SIM_LockMutex(queue->lock);
    // Adding the capacity first keeps the unsigned difference from wrapping: write 1, read 3,
    // capacity 4 gives (1 + 4 - 3) % 4 = 2.
    u64 count = queue->capacity == 0 ? 0 : (queue->writeIndex + queue->capacity - queue->readIndex) % queue->capacity;
    SIM_UnlockMutex(queue->lock);
    return count;
}

void PXI_InitRings()
{
    std::call_once(sRingsOnce, [] {
        for (Ring &ring : sRings) {
            PxiQueue_Init(&ring.queue, PXI_RING_CAPACITY);
            ring.ready = SIM_CreateSemaphore(0);
        }
    });
}

s32 PXI_SendToSecondary(u32 tag, u64 data, u32 word)
{
    return Send(sRings[PXI_SIDE_SECONDARY], tag, data, word);
}

s32 PXI_SendToMain(u32 tag, u64 data, u32 word)
{
    return Send(sRings[PXI_SIDE_MAIN], tag, data, word);
}

void PXI_SetMainCallback(u32 tag, PxiCallback callback)
{
    SetCallback(sMainCallbacks, PXI_SIDE_MAIN, tag, callback);
}

PxiCallback PXI_GetMainCallback(u32 tag)
{
    return GetCallback(sMainCallbacks, tag);
}

void PXI_SetSecondaryCallback(u32 tag, PxiCallback callback)
{
    SetCallback(sSecondaryCallbacks, PXI_SIDE_SECONDARY, tag, callback);
}

PxiCallback PXI_GetSecondaryCallback(u32 tag)
{
    return GetCallback(sSecondaryCallbacks, tag);
}

s32 PXI_IsCallbackReady(u32 tag, s32 side)
{
    if (tag >= PXI_TAG_COUNT) {
        return 0;
    }
    // Answers from the mask in the work area, not from the callback table.
    return (MaskOf(side).load() >> tag) & 1;
}

void PXI_ClearMainCallbacks()
{
    MaskOf(PXI_SIDE_MAIN).store(0);
    for (std::atomic<PxiCallback> &callback : sMainCallbacks) {
        callback.store(nullptr);
    }
}

void PXI_StopThreads()
{
    // The flag is set before the posts, so a thread woken by one of them sees it and returns.
    sStopping.store(true);
    for (Ring &ring : sRings) {
        if (ring.ready != nullptr) {
            SIM_PostSemaphore(ring.ready);
        }
    }
}

int PXI_ThreadMain(void *unused)
{
    Ring &ring = sRings[PXI_SIDE_SECONDARY];
    for (;;) {
        SIM_WaitSemaphore(ring.ready);
        if (sStopping.load()) {
            return 0;
        }
        // One wake drains everything queued, so later posts may wake the thread to an empty ring,
        // and it simply waits again.
        while (PxiMessage *message = PxiQueue_Pop(&ring.queue)) {
            HandleForSecondary(*message);
            Free(message);
        }
    }
}

int PXI7to9_ThreadMain(void *unused)
{
    Ring &ring = sRings[PXI_SIDE_MAIN];
    for (;;) {
        SIM_WaitSemaphore(ring.ready);
        if (sStopping.load()) {
            return 0;
        }
        while (PxiMessage *message = PxiQueue_Pop(&ring.queue)) {
            // A message whose tag has no callback is freed unhandled.
            if (PxiCallback callback = GetCallback(sMainCallbacks, message->tag)) {
                callback(message->tag, message->data, message->word);
            }
            Free(message);
        }
    }
}

s64 PXI_GetLiveMessageCount()
{
    return sLiveMessages.load();
}

u32 PXI_GetSignalCount(s32 receiver)
{
    return SIM_GetSemaphoreValue(sRings[receiver == PXI_SIDE_MAIN ? PXI_SIDE_MAIN : PXI_SIDE_SECONDARY].ready);
}

void PXI_SetDropObserver(PxiCallback observer)
{
    sDropObserver = observer;
}
