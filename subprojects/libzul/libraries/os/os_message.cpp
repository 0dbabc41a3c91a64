/*
 * Moves messages through a ring whose live entries start at first and run for count slots. Send
 * and jam wait for room, receive and read wait for a message, and each works on the ring with the
 * queue's host mutex held. That mutex is released before a caller sleeps or wakes others, so that
 * the other side can get in and make the condition true. A wake-up only updates thread records;
 * the sleeper tests the count again itself.
 */
#include "os/os_message.h"

#include "sim/sim_thread.h"

namespace {

enum class Wait { Room, Message };

// Returns with the queue lock held once the condition holds, or unlocked
// with false when the caller does not block.
bool WaitLocked(OsMessageQueue *queue, Wait wait, s32 flags)
{
    OsThreadQueue *waiters = wait == Wait::Room ? &queue->sendWaiters : &queue->receiveWaiters;
    bool slept = false;
    SIM_LockMutex(queue->lock);
    while (wait == Wait::Room ? queue->count >= queue->capacity : queue->count == 0) {
        SIM_UnlockMutex(queue->lock);
        if ((flags & OS_MESSAGE_BLOCKING) == 0) {
            if (slept) {
                OS_LeaveThreadQueue(waiters);
            }
            return false;
        }
        OS_SleepThread(waiters);
        slept = true;
        SIM_LockMutex(queue->lock);
    }
    // The condition can come true between two polls without a wake-up, so the record may still be
    // linked in the waiters here.
    if (slept) {
        OS_LeaveThreadQueue(waiters);
    }
    return true;
}

} // namespace

void OS_InitMessageQueue(OsMessageQueue *queue, OsMessage *messages, s32 capacity)
{
    OS_InitThreadQueue(&queue->sendWaiters);
    OS_InitThreadQueue(&queue->receiveWaiters);
    queue->messages = messages;
    // A queue without room refuses every send instead of dividing by zero.
    queue->capacity = capacity > 0 && messages != nullptr ? capacity : 0;
    queue->first = 0;
    queue->count = 0;
    queue->hostSemaphore = SIM_CreateSemaphore(0);
    queue->lock = SIM_CreateMutex();
}

s32 OS_SendMessage(OsMessageQueue *queue, OsMessage message, s32 flags)
{
    if (queue->capacity == 0 || !WaitLocked(queue, Wait::Room, flags)) {
        return 0;
    }
    // With capacity 4, first 3 and count 2 the new message goes to slot (3 + 2) % 4 = 1.
    queue->messages[(queue->first + queue->count) % queue->capacity] = message;
    queue->count++;
    SIM_UnlockMutex(queue->lock);
    OS_WakeupThread(&queue->receiveWaiters);
    SIM_PostSemaphore(queue->hostSemaphore);
    return 1;
}

s32 OS_ReceiveMessage(OsMessageQueue *queue, OsMessage *out, s32 flags)
{
    SIM_LockMutex(queue->lock);
    while (queue->count == 0) {
        SIM_UnlockMutex(queue->lock);
        if ((flags & OS_MESSAGE_BLOCKING) == 0) {
            return 0;
        }
        // Posts may run ahead of the messages, so the count is tested again.
        SIM_WaitSemaphoreTimeout(queue->hostSemaphore, 1);
        SIM_LockMutex(queue->lock);
    }
    if (out != nullptr) {
        *out = queue->messages[queue->first];
    }
    // count was above 0 to get here, which a queue of capacity 0 never reaches, so the divisor is
    // not 0.
    queue->first = (queue->first + 1) % queue->capacity;
    queue->count--;
    SIM_UnlockMutex(queue->lock);
    OS_WakeupThread(&queue->sendWaiters);
    return 1;
}

s32 OS_JamMessage(OsMessageQueue *queue, OsMessage message, s32 flags)
{
    if (queue->capacity == 0 || !WaitLocked(queue, Wait::Room, flags)) {
        return 0;
    }
    // Adding the capacity before taking 1 away keeps the index from going negative: with capacity
    // 4, first 0 becomes 3.
    queue->first = (queue->first + queue->capacity - 1) % queue->capacity;
    queue->messages[queue->first] = message;
    queue->count++;
    SIM_UnlockMutex(queue->lock);
    OS_WakeupThread(&queue->receiveWaiters);
    return 1;
}

s32 OS_ReadMessage(OsMessageQueue *queue, OsMessage *out, s32 flags)
{
    if (!WaitLocked(queue, Wait::Message, flags)) {
        return 0;
    }
    if (out != nullptr) {
        *out = queue->messages[queue->first];
    }
    SIM_UnlockMutex(queue->lock);
    return 1;
}

s32 OS_GetMessageCount(OsMessageQueue *queue)
{
    SIM_LockMutex(queue->lock);
    s32 count = queue->count;
    SIM_UnlockMutex(queue->lock);
    return count;
}
