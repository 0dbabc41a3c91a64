/*
 * Passes lock, unlock and try-lock straight to the host mutex that OS_InitMutex creates, so that
 * call has to come first.
 */
#include "os/os_mutex.h"

#include "sim/sim_thread.h"

void OS_InitMutex(OsMutex *mutex)
{
    mutex->hostMutex = SIM_CreateMutex();
}

void OS_LockMutex(OsMutex *mutex)
{
    SIM_LockMutex(mutex->hostMutex);
}

s32 OS_UnlockMutex(OsMutex *mutex)
{
    return SIM_UnlockMutex(mutex->hostMutex);
}

s32 OS_TryLockMutex(OsMutex *mutex)
{
    return SIM_TryLockMutex(mutex->hostMutex);
}

// Pops from the head until the list is empty. OS_WakeupThread takes the thread lock, so the caller
// must not hold it.
void OS_ReleaseHeldMutexes(OsThread *thread)
{
    while (OsMutex *mutex = thread->heldMutexes.head) {
        thread->heldMutexes.head = mutex->link.next;
        if (thread->heldMutexes.head == nullptr) {
            thread->heldMutexes.tail = nullptr;
        } else {
            thread->heldMutexes.head->link.prev = nullptr;
        }
        mutex->link = {};
        mutex->count = 0;
        mutex->owner = nullptr;
        OS_WakeupThread(&mutex->queue);
    }
}
