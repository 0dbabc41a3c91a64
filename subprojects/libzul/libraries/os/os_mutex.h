#pragma once
// OS mutexes: recursive host mutexes, the real locks between OS threads.
// The handheld's owner, count and held-list fields are kept but unused.
#include "os/os_thread.h"
#include "zul/types.h"

struct SimMutex;

struct OsMutexLink {
    OsMutex *next;
    OsMutex *prev;
};

struct OsMutex {
    OsThreadQueue queue;
    OsThread *owner;
    s32 count;
    OsMutexLink link;
    SimMutex *hostMutex;
};

// Creates the host mutex; nothing destroys it.
void OS_InitMutex(OsMutex *mutex);
void OS_LockMutex(OsMutex *mutex);
// The host call's result: 0 on success.
s32 OS_UnlockMutex(OsMutex *mutex);
// 1 when acquired (also by the thread that already holds it), 0 when another
// thread holds it.
s32 OS_TryLockMutex(OsMutex *mutex);

// The exit step of a thread: frees every mutex in its held list (which
// nothing fills on the host).
void OS_ReleaseHeldMutexes(OsThread *thread);
