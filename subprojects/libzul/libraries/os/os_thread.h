#pragma once
// OS threads: real host threads that start at once and run in parallel, with
// the handheld's bookkeeping beside them (priority-ordered thread list, wait
// queues, join queues, scheduler-lock counter). The bookkeeping decides
// nothing about who runs: a sleep is a 1 ms host delay and a wake-up only
// marks threads ready. Host threads not created here share one default record.
#include "zul/types.h"

#include <cstdint>

struct OsThread;
struct OsMutex;
struct OsAlarm;
struct SimThread;

using OsThreadEntry = void (*)(void *argument);
using OsThreadExitRoutine = void (*)(void *value);
using OsThreadDestructor = void (*)(void *value);
using OsThreadSwitchCallback = void (*)(OsThread *from, OsThread *to);

enum OsThreadState : s32 {
    OS_THREAD_STATE_WAITING = 0,
    OS_THREAD_STATE_READY = 1,
    OS_THREAD_STATE_TERMINATED = 2,
};

enum OsThreadStarted : u8 {
    OS_THREAD_NOT_STARTED = 0,
    OS_THREAD_RUNNING = 1,
    OS_THREAD_FINISHED = 2,
};

inline constexpr int OS_THREAD_NAME_SIZE = 64;
inline constexpr int OS_THREAD_SPECIFIC_COUNT = 3;
inline constexpr int OS_THREAD_HOST_SLOTS = 1024;
inline constexpr u32 OS_THREAD_NO_SLOT = 0xFFFFFFFF;
inline constexpr u32 OS_THREAD_LAUNCHER_PRIORITY = 16;
inline constexpr u32 OS_THREAD_KILLED = 0x80;

// Sorted by ascending priority; equal priorities keep their queueing order.
struct OsThreadQueue {
    OsThread *head;
    OsThread *tail;
};

struct OsThreadLink {
    OsThread *prev;
    OsThread *next;
};

struct OsMutexQueue {
    OsMutex *head;
    OsMutex *tail;
};

struct OsThread {
    // Kept for layout: word 0 status (bit 7 after a kill), word 1 the
    // argument, word 15 the exit routine; nothing reads them.
    u32 context[18];
    OsThreadEntry entry;
    void *argument;
    OsThreadExitRoutine exitRoutine;
    s32 state;
    OsThread *next;
    u32 id;
    u32 priority;
    void *profiler;
    OsThreadQueue *queue;
    OsThreadLink link;
    OsMutex *waitedMutex;
    OsMutexQueue heldMutexes;
    u8 *stackBottom;
    u8 *stackTop;
    uintptr_t stackWarningOffset;
    SimThread *hostThread;
    u8 started;
    u32 hostSlot;
    char name[OS_THREAD_NAME_SIZE];
    char sourceFile[OS_THREAD_NAME_SIZE];
    s32 sourceLine;
    OsThreadQueue joinQueue;
    void *specific[OS_THREAD_SPECIFIC_COUNT];
    OsAlarm *sleepAlarm;
    OsThreadDestructor destructor;
    void *userParameter;
    s32 errorNumber;
    // The IP stack's socket of this thread (a CpsSocket), or null.
    void *socket;
};

void OS_InitThread();
bool OS_IsThreadAvailable();

// The host thread starts at once and carries the name (its first 15
// characters show in the operating system). The caller's stack area is only
// cleared; the host thread runs on a host stack.
void OS_CreateThread(OsThread *thread, OsThreadEntry entry, void *argument, void *stackTop, u32 stackSize,
    u32 priority);
void OS_CreateNamedThread(OsThread *thread, OsThreadEntry entry, void *argument, void *stackTop, u32 stackSize,
    u32 priority, const char *name, const char *sourceFile, s32 sourceLine);

// The calling host thread's record; the shared default record (priority 0)
// for host threads not created here.
OsThread *OS_GetCurrentThread();
OsThread *OS_GetDefaultThread();
OsThread *OS_GetIdleThread();

void OS_WakeupThreadAndWait(OsThread *thread);
// Queues the current thread on the queue (when given) and sleeps 1 ms; the
// thread stays queued until a wake-up on that queue.
void OS_SleepThread(OsThreadQueue *queue);
void OS_SleepThreadNoDelay(OsThread *thread, OsThreadQueue *queue);
// Takes the current thread out of the queue when it is still linked there;
// blocking loops call it when their wait is over, so that a caller-owned
// queue may go away.
void OS_LeaveThreadQueue(OsThreadQueue *queue);
void OS_WakeupThread(OsThreadQueue *queue);
void OS_WakeupThreadFromSlot(OsThread **slot);
bool OS_IsThreadQueueEmpty(const OsThreadQueue *queue);
void OS_InitThreadQueue(OsThreadQueue *queue);

void OS_JoinThread(OsThread *thread);
s32 OS_IsThreadTerminated(const OsThread *thread);
void OS_ExitThread();
void OS_DestroyThread(OsThread *thread);
void OS_KillThread(OsThread *thread, void *value);
void OS_KillThreadWithPriority(OsThread *thread, void *value, u32 priority);
// While a redirect is stored, the exit step marks the thread ready to run its
// destructor step again instead of ending it.
void *OS_SetThreadExitRedirect(void *redirect);

void OS_RescheduleThread();
void OS_YieldThread();
s32 OS_SetThreadPriority(OsThread *thread, u32 priority);
u32 OS_GetThreadPriority(const OsThread *thread);
void OS_Sleep(u32 milliseconds);

u32 OS_DisableScheduler();
u32 OS_EnableScheduler();
OsThreadSwitchCallback OS_SetThreadSwitchCallback(OsThreadSwitchCallback callback);

OsThread *OS_SelectThread();
s32 OS_CountThreads();
OsThread *OS_FindThreadById(u32 id);
s32 OS_IsThreadInList(const OsThread *thread);
// The list head, in priority order (for inspection).
OsThread *OS_GetThreadList();
// The first listed thread that test accepts, walked under the list lock
// (threads end and leave the list meanwhile); test may not call this module.
OsThread *OS_FindThread(bool (*test)(const OsThread *thread, void *context), void *context);

void OS_SetThreadDestructor(OsThread *thread, OsThreadDestructor destructor);
OsThreadDestructor OS_GetThreadDestructor(const OsThread *thread);
void OS_SetThreadParameter(OsThread *thread, void *parameter);
void *OS_GetThreadParameter(const OsThread *thread);
void OS_SetErrno(OsThread *thread, s32 errorNumber);
s32 OS_GetErrno(const OsThread *thread);
s32 OS_GetCurrentErrno();

inline constexpr u32 OS_STACK_BOTTOM_MAGIC = 0x7BF9DD5B;
inline constexpr u32 OS_STACK_WARNING_MAGIC = 0x597DFBD9;
inline constexpr u32 OS_STACK_TOP_MAGIC = 0xFDDB597D;

enum OsStackStatus : s32 {
    OS_STACK_OK = 0,
    OS_STACK_OVERFLOW = 1,
    OS_STACK_NEAR_OVERFLOW = 2,
    OS_STACK_UNDERFLOW = 3,
};

void OS_SetThreadStackWarningOffset(OsThread *thread, u32 offset);
s32 OS_CheckThreadStack(const OsThread *thread);
