/*
 * Runs each created OsThread on a detached host thread and keeps the handheld's view of it in the
 * record: state, priority list, wait queue. StartThread fills the record and starts
 * HostThreadBody, which claims a host slot, calls the entry, goes through ExitStep and marks the
 * record finished last. The host decides what really runs, so states and list order are
 * bookkeeping, and waiting means polling in 1 ms steps. sThreadLock is not recursive: helpers
 * ending in Locked expect it held, and the functions that take it must not be called with it held.
 */
#include "os/os_thread.h"

#include "os/os_alarm.h"
#include "os/os_mutex.h"
#include "os/os_processor.h"
#include "reg/reg_system_work.h"
#include "sim/sim_thread.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// Ties a host thread id to its record, which is how OS_GetCurrentThread finds its answer. A null
// thread marks a free slot.
struct HostSlot {
    u64 hostId;
    OsThread *thread;
};

// Guards the host slots, the thread list and every queue; never held while
// calling out (entries, destructors, host delays).
std::mutex sThreadLock;
HostSlot sHostSlots[OS_THREAD_HOST_SLOTS];
u32 sSlotCursor;
u32 sLastId;
// Linked through next in ascending priority number. A listed thread has to be taken out before its
// priority changes and put back afterwards, or the order breaks.
OsThread *sThreadList;
OsThread sLauncherThread;
OsThread sDefaultThread;
OsThread sIdleThread;
// A nesting count only; it holds back no host thread.
std::atomic<u32> sSchedulerLock;
OsThreadSwitchCallback sSwitchCallback;
// Only tested against null, never called: when set, ExitStep stops after the destructor.
void *sExitRedirect;
bool sInitialised;

// A host thread without a slot gets the default record. That covers the launcher, threads not
// started here, and those that found all slots taken.
OsThread *CurrentThreadLocked()
{
    u64 self = SIM_GetCurrentThreadId();
    for (const HostSlot &slot : sHostSlots) {
        if (slot.thread != nullptr && slot.hostId == self) {
            return slot.thread;
        }
    }
    return &sDefaultThread;
}

// Goes in front of threads with the same number: into 4, 8, 8 a new 8 is placed right after the 4.
// The thread must not be listed already, so callers remove it first.
void ListInsertLocked(OsThread *thread)
{
    OsThread *prev = nullptr;
    OsThread *cur = sThreadList;
    while (cur != nullptr && cur->priority < thread->priority) {
        prev = cur;
        cur = cur->next;
    }
    thread->next = cur;
    if (prev == nullptr) {
        sThreadList = thread;
    } else {
        prev->next = thread;
    }
}

// Returns false when the thread is not in the list.
bool ListRemoveLocked(OsThread *thread)
{
    OsThread *prev = nullptr;
    for (OsThread *cur = sThreadList; cur != nullptr; prev = cur, cur = cur->next) {
        if (cur != thread) {
            continue;
        }
        if (prev == nullptr) {
            sThreadList = cur->next;
        } else {
            prev->next = cur->next;
        }
        cur->next = nullptr;
        return true;
    }
    return false;
}

bool ListContainsLocked(const OsThread *thread)
{
    for (OsThread *cur = sThreadList; cur != nullptr; cur = cur->next) {
        if (cur == thread) {
            return true;
        }
    }
    return false;
}

// A missing neighbour means the thread was at that end, so the queue's head or tail moves instead.
// Does nothing for a thread that is not queued.
void QueueRemoveLocked(OsThread *thread)
{
    OsThreadQueue *queue = thread->queue;
    if (queue == nullptr) {
        return;
    }
    if (thread->link.prev != nullptr) {
        thread->link.prev->link.next = thread->link.next;
    } else {
        queue->head = thread->link.next;
    }
    if (thread->link.next != nullptr) {
        thread->link.next->link.prev = thread->link.prev;
    } else {
        queue->tail = thread->link.prev;
    }
    thread->link = {};
    thread->queue = nullptr;
}

// Behind every queued thread of the same or a lower priority number; a thread
// is never queued twice.
void QueueInsertLocked(OsThreadQueue *queue, OsThread *thread)
{
    // A polling sleeper comes here again on every round; returning early lets it keep its place
    // among equals.
    if (thread->queue == queue) {
        return;
    }
    QueueRemoveLocked(thread);
    OsThread *before = queue->head;
    // A thread of priority 5 entering 3, 5, 5, 9 stops at the 9 and is linked in before it.
    // Reaching the end leaves before null, which appends at the tail.
    while (before != nullptr && before->priority <= thread->priority) {
        before = before->link.next;
    }
    thread->link.next = before;
    thread->link.prev = before != nullptr ? before->link.prev : queue->tail;
    if (thread->link.prev != nullptr) {
        thread->link.prev->link.next = thread;
    } else {
        queue->head = thread;
    }
    if (before != nullptr) {
        before->link.prev = thread;
    } else {
        queue->tail = thread;
    }
    thread->queue = queue;
}

// Empties the whole queue and marks every thread in it ready, without signalling any host thread;
// sleepers find out at their next poll.
void WakeupLocked(OsThreadQueue *queue)
{
    OsThread *thread = queue->head;
    while (thread != nullptr) {
        OsThread *next = thread->link.next;
        thread->state = OS_THREAD_STATE_READY;
        // QueueInsertLocked returns early when this still names the queue, so a stale pointer
        // would keep the thread from ever being queued there again.
        thread->queue = nullptr;
        thread->link = {};
        thread = next;
    }
    queue->head = nullptr;
    queue->tail = nullptr;
}

// The exit routine of every thread, and the step a killed or redirected
// thread is pointed at: destructor, then the thread leaves every list.
void ExitThreadRoutine(void *value);

// Returns to its caller, so the host thread runs on until its entry returns. An entry that calls
// OS_ExitThread and then returns passes through here twice, and the second pass finds nothing left
// to undo.
void ExitStep(OsThread *thread, void *value)
{
    OsThreadDestructor destructor;
    {
        std::lock_guard<std::mutex> lock(sThreadLock);
        destructor = thread->destructor;
        // Cleared in the same locked step that reads it, so the destructor runs once. It is called
        // with the lock released and may therefore use the functions that take it.
        thread->destructor = nullptr;
    }
    if (destructor != nullptr) {
        destructor(value);
    }
    {
        std::lock_guard<std::mutex> lock(sThreadLock);
        // With a redirect set, the record stays in the list as ready and nobody in the join queue
        // is woken.
        if (sExitRedirect != nullptr) {
            thread->entry = ExitThreadRoutine;
            thread->state = OS_THREAD_STATE_READY;
            return;
        }
    }

    OS_DisableScheduler();
    // Done before the lock is taken, since it wakes threads through OS_WakeupThread, which takes
    // the same lock.
    OS_ReleaseHeldMutexes(thread);
    {
        std::lock_guard<std::mutex> lock(sThreadLock);
        QueueRemoveLocked(thread);
        ListRemoveLocked(thread);
        thread->state = OS_THREAD_STATE_TERMINATED;
        WakeupLocked(&thread->joinQueue);
    }
    OS_EnableScheduler();
}

void ExitThreadRoutine(void *value)
{
    ExitStep(OS_GetCurrentThread(), value);
}

// The entry is read once, under the lock. A kill that lands before this copy makes the exit
// routine run in its place; a later one no longer changes what this host thread calls.
int HostThreadBody(void *data)
{
    OsThread *thread = static_cast<OsThread *>(data);
    OsThreadEntry entry;
    void *argument;
    bool exits;
    {
        std::lock_guard<std::mutex> lock(sThreadLock);
        entry = thread->entry;
        argument = thread->argument;
        exits = thread->exitRoutine != nullptr;
        thread->hostSlot = OS_THREAD_NO_SLOT;
        // The search starts at the cursor and wraps: with 4 slots and the cursor at 3 it would try
        // 3, 0, 1, 2. If none is free, hostSlot stays OS_THREAD_NO_SLOT and the entry runs all the
        // same.
        for (u32 i = 0; i < OS_THREAD_HOST_SLOTS; i++) {
            u32 index = (sSlotCursor + i) % OS_THREAD_HOST_SLOTS;
            if (sHostSlots[index].thread == nullptr) {
                sHostSlots[index] = { SIM_GetCurrentThreadId(), thread };
                thread->hostSlot = index;
                sSlotCursor = (index + 1) % OS_THREAD_HOST_SLOTS;
                break;
            }
        }
    }

    if (entry != nullptr) {
        entry(argument);
        // The thread's own record even when it found no host slot, where
        // OS_GetCurrentThread would name the default record.
        if (exits) {
            ExitStep(thread, nullptr);
        }
    }

    // Held until the function returns, so a joiner cannot see the finished flag before the slot is
    // free. A slot left filled would tie a reused host id to this old record.
    std::lock_guard<std::mutex> lock(sThreadLock);
    thread->state = OS_THREAD_STATE_TERMINATED;
    if (thread->hostSlot != OS_THREAD_NO_SLOT) {
        sHostSlots[thread->hostSlot] = {};
    }
    // Last touch of the record: a joiner may reuse it from here on.
    thread->started = OS_THREAD_FINISHED;
    return 0;
}

// Clearing first and copying at most OS_THREAD_NAME_SIZE - 1 characters keeps the result
// terminated however long the text is. Null gives an empty name.
void CopyName(char *out, const char *text)
{
    std::memset(out, 0, OS_THREAD_NAME_SIZE);
    if (text != nullptr) {
        std::strncpy(out, text, OS_THREAD_NAME_SIZE - 1);
    }
}

// Prepares the whole record under the lock, then creates the host thread with the lock released,
// because HostThreadBody takes it first. The entry may run, and even end, before this function
// returns, although the record starts out as waiting.
void StartThread(OsThread *thread, OsThreadEntry entry, void *argument, void *stackTop, u32 stackSize,
    u32 priority)
{
    OS_DisableInterrupts();
    u8 *top = static_cast<u8 *>(stackTop);
    {
        std::lock_guard<std::mutex> lock(sThreadLock);
        // Counts up before use, so created threads start at 1 and the launcher keeps 0 to itself.
        thread->id = ++sLastId;
        thread->priority = priority;
        thread->state = OS_THREAD_STATE_WAITING;
        thread->profiler = nullptr;
        // A reused record may still be listed, and inserting it a second time would corrupt the
        // links.
        ListRemoveLocked(thread);
        ListInsertLocked(thread);

        thread->stackTop = top;
        // A top of 0x2000 with a size of 0x400 gives a bottom of 0x1C00. Without a stack both ends
        // are null, which OS_CheckThreadStack reports as OK.
        thread->stackBottom = top != nullptr ? top - stackSize : nullptr;
        thread->stackWarningOffset = 0;
        thread->joinQueue = {};

        thread->entry = entry;
        thread->argument = argument;
        std::memset(thread->context, 0, sizeof thread->context);
        // The context words keep just the low 32 bits of a pointer. HostThreadBody takes its
        // argument from thread->argument, which holds all of it.
        thread->context[1] = static_cast<u32>(reinterpret_cast<uintptr_t>(argument));
        thread->context[15] = static_cast<u32>(reinterpret_cast<uintptr_t>(&ExitThreadRoutine));
        thread->exitRoutine = ExitThreadRoutine;
        thread->started = OS_THREAD_NOT_STARTED;

        thread->queue = nullptr;
        thread->link = {};
        thread->waitedMutex = nullptr;
        thread->heldMutexes = {};
        thread->destructor = nullptr;
        for (void *&value : thread->specific) {
            value = nullptr;
        }
        thread->sleepAlarm = nullptr;
        thread->hostThread = nullptr;
    }
    // The handheld clears the stack area it hands over; a size below 8 has
    // no inner area to clear.
    if (top != nullptr && stackSize >= 8) {
        // Leaves the first and last words alone: for a size of 0x400 it clears offsets 4 to 0x3FB.
        std::memset(thread->stackBottom + 4, 0, stackSize - 8);
    }

    const char *hostName = thread->name[0] != '\0' ? thread->name : "OsThread";
    SimThread *host = SIM_CreateThread(HostThreadBody, hostName, thread);

    std::lock_guard<std::mutex> lock(sThreadLock);
    if (host == nullptr) {
        // A thread that never ran has ended, so joins and reuse go on.
        ListRemoveLocked(thread);
        thread->state = OS_THREAD_STATE_TERMINATED;
        thread->started = OS_THREAD_FINISHED;
        return;
    }
    thread->hostThread = host;
    // The host thread may have finished already. Writing running over the finished flag would
    // leave OS_JoinThread polling for ever.
    if (thread->started == OS_THREAD_NOT_STARTED) {
        thread->started = OS_THREAD_RUNNING;
    }
    // Joins poll the started flag, so the host thread releases itself.
    SIM_DetachThread(host);
}

u8 StartedFlag(const OsThread *thread)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    return thread->started;
}


} // namespace

// Only the first call has an effect. The launcher is listed but gets no host slot, so the thread
// that calls this is still seen as the default record.
void OS_InitThread()
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    if (sInitialised) {
        return;
    }
    sInitialised = true;
    std::memset(&sLauncherThread, 0, sizeof sLauncherThread);
    sLauncherThread.id = 0;
    sLauncherThread.priority = OS_THREAD_LAUNCHER_PRIORITY;
    sLauncherThread.state = OS_THREAD_STATE_READY;
    sLauncherThread.hostSlot = OS_THREAD_NO_SLOT;
    ListRemoveLocked(&sLauncherThread);
    ListInsertLocked(&sLauncherThread);
    sSchedulerLock = 0;
    sSwitchCallback = nullptr;
    // The address of the head pointer, not its value, so readers follow later changes of the first
    // thread.
    OS_GetSystemWork()->threadSystem = &sThreadList;
}

bool OS_IsThreadAvailable()
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    return sInitialised;
}

void OS_CreateThread(OsThread *thread, OsThreadEntry entry, void *argument, void *stackTop, u32 stackSize,
    u32 priority)
{
    CopyName(thread->name, nullptr);
    CopyName(thread->sourceFile, nullptr);
    thread->sourceLine = 0;
    StartThread(thread, entry, argument, stackTop, stackSize, priority);
}

void OS_CreateNamedThread(OsThread *thread, OsThreadEntry entry, void *argument, void *stackTop, u32 stackSize,
    u32 priority, const char *name, const char *sourceFile, s32 sourceLine)
{
    CopyName(thread->name, name);
    CopyName(thread->sourceFile, sourceFile);
    thread->sourceLine = sourceLine;
    StartThread(thread, entry, argument, stackTop, stackSize, priority);
}

OsThread *OS_GetCurrentThread()
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    return CurrentThreadLocked();
}

OsThread *OS_GetDefaultThread()
{
    return &sDefaultThread;
}

// The idle record stands only for an identity: it is not put in the list, and before OS_InitThread
// the answer is null.
OsThread *OS_GetIdleThread()
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    return sInitialised ? &sIdleThread : nullptr;
}

OsThread *OS_GetThreadList()
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    return sThreadList;
}

// The test runs with sThreadLock held, so it must not call anything here that takes the lock. The
// default record is offered separately because it is not in the list.
bool OS_AnyThread(bool (*test)(const OsThread *thread, void *context), void *context)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    if (test(&sDefaultThread, context)) {
        return true;
    }
    for (const OsThread *thread = sThreadList; thread != nullptr; thread = thread->next) {
        if (test(thread, context)) {
            return true;
        }
    }
    return false;
}

void OS_SetThreadSocket(OsThread *thread, void *socket)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    thread->socket = socket;
}

// The wait ends when StartThread has marked the host thread as running, or when it has finished or
// could not be created.
void OS_WakeupThreadAndWait(OsThread *thread)
{
    {
        std::lock_guard<std::mutex> lock(sThreadLock);
        // A short entry may already have ended on its host thread; marking
        // it ready again would make it run for ever to every poller.
        if (thread->state != OS_THREAD_STATE_TERMINATED) {
            thread->state = OS_THREAD_STATE_READY;
        }
    }
    while (StartedFlag(thread) == OS_THREAD_NOT_STARTED) {
        SIM_Delay(1);
    }
}

// Only marks the record; the caller does its own waiting.
void OS_SleepThreadNoDelay(OsThread *thread, OsThreadQueue *queue)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    if (queue != nullptr) {
        QueueInsertLocked(queue, thread);
    }
    thread->state = OS_THREAD_STATE_WAITING;
}

// Sleeps for one step of 1 ms whether or not a wake-up comes, so callers loop and test their
// condition again after each return. The lock is dropped before the delay, or no other thread
// could wake this one.
void OS_SleepThread(OsThreadQueue *queue)
{
    {
        std::lock_guard<std::mutex> lock(sThreadLock);
        OsThread *thread = CurrentThreadLocked();
        if (queue != nullptr) {
            QueueInsertLocked(queue, thread);
        }
        thread->state = OS_THREAD_STATE_WAITING;
    }
    OS_RescheduleThread();
    SIM_Delay(1);
}

// For a sleeper whose condition came true without a wake-up. Does nothing if a wake-up already
// unlinked the thread or it waits in another queue.
void OS_LeaveThreadQueue(OsThreadQueue *queue)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    OsThread *thread = CurrentThreadLocked();
    if (thread->queue == queue) {
        QueueRemoveLocked(thread);
    }
}

void OS_WakeupThread(OsThreadQueue *queue)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    WakeupLocked(queue);
}

// The slot is emptied before the wake-up, so a second call finds null and does nothing. Clearing
// sleepAlarm keeps OS_DestroyThread from cancelling that alarm later.
void OS_WakeupThreadFromSlot(OsThread **slot)
{
    OsThread *thread = *slot;
    if (thread == nullptr) {
        return;
    }
    *slot = nullptr;
    thread->sleepAlarm = nullptr;
    OS_WakeupThreadAndWait(thread);
}

bool OS_IsThreadQueueEmpty(const OsThreadQueue *queue)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    return queue->head == nullptr;
}

void OS_InitThreadQueue(OsThreadQueue *queue)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    queue->head = nullptr;
    queue->tail = nullptr;
}

// Polls the started flag and not the state, which turns terminated while the host body is still at
// work. A thread that joins itself returns at once instead of waiting for ever.
void OS_JoinThread(OsThread *thread)
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(sThreadLock);
            // Also a terminated thread's host body still touches the record
            // until it has finished, and the caller may free it after this.
            bool neverStarted = thread->started == OS_THREAD_NOT_STARTED && thread->hostThread == nullptr;
            if (thread->started == OS_THREAD_FINISHED || neverStarted || thread == CurrentThreadLocked()) {
                return;
            }
        }
        SIM_Delay(1);
    }
}

s32 OS_IsThreadTerminated(const OsThread *thread)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    return thread->state == OS_THREAD_STATE_TERMINATED ? 1 : 0;
}

void OS_ExitThread()
{
    ExitStep(OS_GetCurrentThread(), nullptr);
}

// For another thread this updates the record without running its destructor, and its host thread
// goes on. A caller destroying itself runs ExitStep first; the steps below then repeat harmlessly,
// and after a redirect they are what takes the record out of the list.
void OS_DestroyThread(OsThread *thread)
{
    if (thread == OS_GetCurrentThread()) {
        ExitStep(thread, nullptr);
    }
    OS_DisableScheduler();
    OS_ReleaseHeldMutexes(thread);
    if (thread->sleepAlarm != nullptr) {
        OS_CancelAlarm(thread->sleepAlarm);
    }
    {
        std::lock_guard<std::mutex> lock(sThreadLock);
        QueueRemoveLocked(thread);
        ListRemoveLocked(thread);
        thread->state = OS_THREAD_STATE_TERMINATED;
        WakeupLocked(&thread->joinQueue);
    }
    OS_EnableScheduler();
}

void OS_KillThreadWithPriority(OsThread *thread, void *value, u32 priority)
{
    if (thread == OS_GetCurrentThread()) {
        ExitStep(thread, value);
        return;
    }
    std::lock_guard<std::mutex> lock(sThreadLock);
    // The host thread is not interrupted; only the record says it was killed.
    thread->entry = ExitThreadRoutine;
    thread->context[1] = static_cast<u32>(reinterpret_cast<uintptr_t>(value));
    thread->context[0] |= OS_THREAD_KILLED;
    // A terminated record keeps its state; ready again, it would look alive to
    // OS_IsThreadTerminated.
    if (thread->state != OS_THREAD_STATE_TERMINATED) {
        thread->state = OS_THREAD_STATE_READY;
    }
    // The priority changes only for a listed thread, and the new place is in front of its equals.
    // OS_KillThread passes the present priority, so it too moves the thread there.
    if (ListRemoveLocked(thread)) {
        thread->priority = priority;
        ListInsertLocked(thread);
    }
}

void OS_KillThread(OsThread *thread, void *value)
{
    OS_KillThreadWithPriority(thread, value, thread->priority);
}

void *OS_SetThreadExitRedirect(void *redirect)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    void *old = sExitRedirect;
    sExitRedirect = redirect;
    return old;
}

void OS_RescheduleThread()
{
}

// Changes list order only and gives up no host time. With A, B and C at the same priority and A
// current, the order becomes B, C, A.
void OS_YieldThread()
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    OsThread *current = CurrentThreadLocked();
    if (!ListContainsLocked(current)) {
        return;
    }
    OsThread *last = nullptr;
    int count = 0;
    for (OsThread *cur = sThreadList; cur != nullptr; cur = cur->next) {
        if (cur->priority == current->priority) {
            count++;
            last = cur;
        }
    }
    // Alone at its priority or already the last of its equals, the thread has nobody to let pass.
    if (count < 2 || last == current) {
        return;
    }
    // Removal clears current->next and may change last's surroundings, so the new links are made
    // only afterwards.
    ListRemoveLocked(current);
    current->next = last->next;
    last->next = current;
}

// 1 when the thread is listed, 0 for the idle record or an unlisted thread. An unchanged priority
// keeps the place in the list; a new one puts the thread in front of its new equals.
s32 OS_SetThreadPriority(OsThread *thread, u32 priority)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    if (thread == &sIdleThread || !ListContainsLocked(thread)) {
        return 0;
    }
    if (thread->priority != priority) {
        ListRemoveLocked(thread);
        thread->priority = priority;
        ListInsertLocked(thread);
    }
    return 1;
}

u32 OS_GetThreadPriority(const OsThread *thread)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    return thread->priority;
}

void OS_Sleep(u32 milliseconds)
{
    SIM_Delay(milliseconds);
}

// Returns the count from before the call: 0 for the outermost, 1 for the next one nested in it. A
// failed exchange reloads old, so the limit is tested again on each try; at the limit the count
// stays put instead of wrapping to 0.
u32 OS_DisableScheduler()
{
    u32 old = sSchedulerLock.load();
    do {
        if (old == 0xFFFFFFFF) {
            return 0;
        }
    } while (!sSchedulerLock.compare_exchange_weak(old, old + 1));
    return old;
}

// The counterpart also returns the earlier count: from 2 it returns 2 and leaves 1. At 0 nothing
// is taken away, so a surplus call cannot wrap the count.
u32 OS_EnableScheduler()
{
    u32 old = sSchedulerLock.load();
    do {
        if (old == 0) {
            return 0;
        }
    } while (!sSchedulerLock.compare_exchange_weak(old, old - 1));
    return old;
}

OsThreadSwitchCallback OS_SetThreadSwitchCallback(OsThreadSwitchCallback callback)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    OsThreadSwitchCallback old = sSwitchCallback;
    sSwitchCallback = callback;
    return old;
}

// The list is sorted, so the first ready record has the lowest priority number among the ready
// ones.
OsThread *OS_SelectThread()
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    for (OsThread *cur = sThreadList; cur != nullptr; cur = cur->next) {
        if (cur->state == OS_THREAD_STATE_READY) {
            return cur;
        }
    }
    return nullptr;
}

s32 OS_CountThreads()
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    s32 count = 0;
    for (OsThread *cur = sThreadList; cur != nullptr; cur = cur->next) {
        count++;
    }
    return count;
}

// Searches the list only, so a thread that has ended gives null, as does an unknown id.
OsThread *OS_FindThreadById(u32 id)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    for (OsThread *cur = sThreadList; cur != nullptr; cur = cur->next) {
        if (cur->id == id) {
            return cur;
        }
    }
    return nullptr;
}

s32 OS_IsThreadInList(const OsThread *thread)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    return ListContainsLocked(thread) ? 1 : 0;
}

void OS_SetThreadDestructor(OsThread *thread, OsThreadDestructor destructor)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    thread->destructor = destructor;
}

OsThreadDestructor OS_GetThreadDestructor(const OsThread *thread)
{
    std::lock_guard<std::mutex> lock(sThreadLock);
    return thread->destructor;
}

void OS_SetThreadParameter(OsThread *thread, void *parameter)
{
    thread->userParameter = parameter;
}

void *OS_GetThreadParameter(const OsThread *thread)
{
    return thread->userParameter;
}

void OS_SetErrno(OsThread *thread, s32 errorNumber)
{
    thread->errorNumber = errorNumber;
}

s32 OS_GetErrno(const OsThread *thread)
{
    return thread->errorNumber;
}

s32 OS_GetCurrentErrno()
{
    return OS_GetErrno(OS_GetCurrentThread());
}

// The offset counts bytes up from the stack bottom, and the whole mark must fit below the top:
// with a stack of 0x400 bytes, 0x3FC is the last that fits. Beyond that the offset is stored but
// no mark is written, and OS_CheckThreadStack skips it by the same test.
void OS_SetThreadStackWarningOffset(OsThread *thread, u32 offset)
{
    thread->stackWarningOffset = offset;
    u8 *bottom = thread->stackBottom;
    if (offset == 0 || bottom == nullptr || bottom + offset + sizeof(u32) > thread->stackTop) {
        return;
    }
    std::memcpy(bottom + offset, &OS_STACK_WARNING_MAGIC, sizeof(u32));
}

// Looks at the bottom word first, then the warning mark, then the top word, so an overflow is
// reported ahead of a near overflow or an underflow.
s32 OS_CheckThreadStack(const OsThread *thread)
{
    const u8 *bottom = thread->stackBottom;
    const u8 *top = thread->stackTop;
    // A thread created without a stack area has nothing to check.
    if (bottom == nullptr || top - bottom < static_cast<ptrdiff_t>(sizeof(u32))) {
        return OS_STACK_OK;
    }
    u32 word;
    std::memcpy(&word, bottom, sizeof word);
    if (word != OS_STACK_BOTTOM_MAGIC) {
        return OS_STACK_OVERFLOW;
    }
    uintptr_t offset = thread->stackWarningOffset;
    if (offset != 0 && bottom + offset + sizeof(u32) <= top) {
        // Copied out because the offset need not be a multiple of 4.
        std::memcpy(&word, bottom + offset, sizeof word);
        if (word != OS_STACK_WARNING_MAGIC) {
            return OS_STACK_NEAR_OVERFLOW;
        }
    }
    std::memcpy(&word, top - sizeof(u32), sizeof word);
    if (word != OS_STACK_TOP_MAGIC) {
        return OS_STACK_UNDERFLOW;
    }
    return OS_STACK_OK;
}
