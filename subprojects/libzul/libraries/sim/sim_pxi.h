#pragma once
// The inter-processor channel between the game side and the services that
// stand in for the second processor (sound driver, wireless co-processor,
// reset notice). Each direction is a ring of message pointers with a host
// semaphore and one consumer thread: "PXI" takes the game side's messages,
// "PXI7to9" hands the second processor's messages to the callbacks that the
// game-side libraries registered per tag. The sender allocates a message and
// the consumer frees it.
#include "zul/types.h"

struct SimMutex;

enum PxiTag : u32 {
    PXI_TAG_CLOCK = 5,
    PXI_TAG_TOUCH_PANEL = 6,
    PXI_TAG_SOUND = 7,
    PXI_TAG_POWER = 8,
    PXI_TAG_MICROPHONE = 9,
    PXI_TAG_WIRELESS = 10,
    PXI_TAG_CARD = 11,
    PXI_TAG_SYSTEM = 12,
    PXI_TAG_WIRELESS_VRAM = 15,
};

inline constexpr u32 PXI_TAG_COUNT = 32;
inline constexpr u64 PXI_RING_CAPACITY = 2048;
// The system command of a reset notice, in bits 8-14 of its data.
inline constexpr u32 PXI_SYSTEM_RESET_COMMAND = 16;

struct PxiMessage {
    u32 tag;
    u32 word;
    u64 data;
};

// Empty when read = write, full when (write + 1) mod capacity = read, so at
// most capacity - 1 messages wait. Several threads push on one ring; the
// lock serialises them against each other and against the consumer.
struct PxiQueue {
    u64 writeIndex;
    u64 readIndex;
    u64 capacity;
    PxiMessage **slots;
    SimMutex *lock;
};

void PxiQueue_Init(PxiQueue *queue, u64 capacity);
// Frees the messages still waiting, then the ring.
void PxiQueue_Destroy(PxiQueue *queue);
// 0, or -1 when full (the message stays the caller's).
s32 PxiQueue_Push(PxiQueue *queue, PxiMessage *message);
// The oldest message (its slot cleared), or null when empty.
PxiMessage *PxiQueue_Pop(PxiQueue *queue);
u64 PxiQueue_Count(PxiQueue *queue);

using PxiCallback = void (*)(u32 tag, u64 data, u32 word);

enum PxiSide : s32 {
    PXI_SIDE_MAIN = 0,
    PXI_SIDE_SECONDARY = 1,
};

// Creates both rings and semaphores once, before the threads start.
void PXI_InitRings();

// 0 once the message waits for the consumer; -1 when the ring is full or no
// message could be allocated, and then nothing is queued or signalled.
s32 PXI_SendToSecondary(u32 tag, u64 data, u32 word);
s32 PXI_SendToMain(u32 tag, u64 data, u32 word);

// Store the tag's callback (null removes it) and set or clear its bit in the
// side's mask in the system work area. Tags from 32 on are ignored.
void PXI_SetMainCallback(u32 tag, PxiCallback callback);
PxiCallback PXI_GetMainCallback(u32 tag);
void PXI_SetSecondaryCallback(u32 tag, PxiCallback callback);
PxiCallback PXI_GetSecondaryCallback(u32 tag);
s32 PXI_IsCallbackReady(u32 tag, s32 side);
void PXI_ClearMainCallbacks();
// Shown every game-side message that "PXI" drops for want of a service
// (the touch panel, clock and microphone requests), on that thread.
void PXI_SetDropObserver(PxiCallback observer);

// Thread bodies of "PXI" and "PXI7to9"; they return only once
// PXI_StopThreads was called (each after the message it is handling).
int PXI_ThreadMain(void *unused);
int PXI7to9_ThreadMain(void *unused);
// The shutdown's wake of both threads; messages still queued stay unread.
void PXI_StopThreads();

// Inspection: messages allocated and not yet freed, and the posts of a
// ring's semaphore not yet taken by its consumer (by the receiving side).
s64 PXI_GetLiveMessageCount();
u32 PXI_GetSignalCount(s32 receiver);
