/*
 * Runs posted tasks one at a time on a single worker thread. A post copies the task into the one
 * slot under the mutex, sets pending and signals; the worker copies it out, runs it, clears
 * pending and then calls the callback. Stopping uses the same slot, so it takes effect after work
 * already queued. A post is refused unless the thread was started first.
 */
#include "ctrdg/ctrdg.h"

#include "os/os_thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

constexpr u32 kStackSize = 1024;

struct TaskQueue {
    std::mutex guard;
    std::condition_variable handedOver;
    CtrdgTask slot {};
    bool pending = false;
    bool stopRequested = false;
    std::atomic<bool> running { false };
    OsThread thread {};
    u8 stack[kStackSize] {};
};

// Never destroyed: the thread may still wait on it while the process exits.
TaskQueue &Queue()
{
    static TaskQueue *queue = new TaskQueue;
    return *queue;
}

u16 Stop(CtrdgTask *)
{
    return 0;
}

} // namespace

void CTRDGi_StartTaskThread()
{
    // The exchange tests and sets in one step, so of two simultaneous starts one creates the
    // thread and the other returns.
    if (Queue().running.exchange(true)) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(Queue().guard);
        Queue().stopRequested = false;
        Queue().pending = false;
    }
    OS_CreateNamedThread(&Queue().thread, CTRDGi_TaskThread, &Queue(), Queue().stack + kStackSize, kStackSize,
        CTRDG_TASK_PRIORITY, "CTRDGi_TaskThread", __FILE__, __LINE__);
}

void CTRDGi_TaskThread(void *argument)
{
    auto *queue = static_cast<TaskQueue *>(argument);
    for (;;) {
        CtrdgTask task;
        bool stop;
        {
            std::unique_lock<std::mutex> lock(queue->guard);
            // The predicate covers a signal sent before this wait began as well as spurious
            // wakeups.
            queue->handedOver.wait(lock, [queue] { return queue->pending; });
            // Copied so that the task can run without the lock; run and callback see this copy,
            // and the result is stored in it.
            task = queue->slot;
            stop = queue->stopRequested;
        }
        if (task.run != nullptr) {
            task.result = task.run(&task);
        }
        task.busy = false;
        {
            // Pending stays set during the run, which makes posts fail until then. It is cleared
            // before the callback, so a callback can post the next task.
            std::lock_guard<std::mutex> lock(queue->guard);
            queue->pending = false;
            queue->slot.busy = false;
        }
        if (task.callback != nullptr) {
            task.callback(&task);
        }
        if (stop) {
            queue->running = false;
            return;
        }
    }
}

bool CTRDG_PostTask(const CtrdgTask *task)
{
    if (task == nullptr || !Queue().running) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(Queue().guard);
        // One task at a time: a second post would overwrite the queued one.
        if (Queue().pending) {
            return false;
        }
        Queue().slot = *task;
        Queue().slot.busy = true;
        Queue().pending = true;
    }
    Queue().handedOver.notify_one();
    return true;
}

void CTRDG_StopTaskThread()
{
    if (!Queue().running) {
        return;
    }
    // Polls until the slot is free, so that the stop request does not overwrite a queued task.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(Queue().guard);
            if (!Queue().pending) {
                Queue().slot = CtrdgTask { true, Stop, nullptr, 0, 0, nullptr, nullptr, 0, 0 };
                Queue().stopRequested = true;
                Queue().pending = true;
                break;
            }
        }
        OS_Sleep(1);
    }
    Queue().handedOver.notify_one();
    OS_JoinThread(&Queue().thread);
}

void CTRDG_SetTaskThreadPriority(u32 priority)
{
    if (Queue().running) {
        OS_SetThreadPriority(&Queue().thread, priority);
    }
}

u32 CTRDG_GetTaskThreadPriority()
{
    return OS_GetThreadPriority(&Queue().thread);
}

bool CTRDG_IsTaskThreadRunning()
{
    return Queue().running;
}
