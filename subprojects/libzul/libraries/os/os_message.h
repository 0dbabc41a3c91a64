#pragma once
// Fixed-size queues of pointer-sized messages over a caller's array, shared
// between OS threads. Blocking calls poll in 1 ms steps; a host semaphore
// wakes a blocked receiver as soon as a message is sent.
#include "os/os_thread.h"
#include "zul/types.h"

struct SimMutex;
struct SimSemaphore;

using OsMessage = void *;

enum OsMessageFlags : s32 {
    OS_MESSAGE_NONBLOCKING = 0,
    OS_MESSAGE_BLOCKING = 1,
};

struct OsMessageQueue {
    OsThreadQueue sendWaiters;
    OsThreadQueue receiveWaiters;
    OsMessage *messages;
    s32 capacity;
    s32 first;
    s32 count;
    SimSemaphore *hostSemaphore;
    SimMutex *lock;
};

void OS_InitMessageQueue(OsMessageQueue *queue, OsMessage *messages, s32 capacity);
// 1 sent, 0 when the queue is full and the call does not block.
s32 OS_SendMessage(OsMessageQueue *queue, OsMessage message, s32 flags);
// 1 received (into out when given), 0 when empty and not blocking.
s32 OS_ReceiveMessage(OsMessageQueue *queue, OsMessage *out, s32 flags);
// Puts the message in front of the oldest, so that it is received first.
s32 OS_JamMessage(OsMessageQueue *queue, OsMessage message, s32 flags);
// Copies the oldest message without removing it.
s32 OS_ReadMessage(OsMessageQueue *queue, OsMessage *out, s32 flags);
s32 OS_GetMessageCount(OsMessageQueue *queue);
