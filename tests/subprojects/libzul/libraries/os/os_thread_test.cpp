/*
 * Tests OS threads that run on host threads, together with the records, the priority list and the
 * wait queues kept for them. Tests about the list use parked threads, which report that they have
 * started and then hold on until released; Start and Finish frame their life. Queue and stack
 * tests work on bare records with no host thread behind them. The list, the slot table and the
 * scheduler counter are shared by the process, so threads have to be joined before their records
 * go out of scope.
 */
#include "os/os_thread.h"

#include "reg/reg_system_work.h"
#include "support/thread_names.h"
#include "support/wait_until.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// An OS thread that holds on until released, so that it stays in the list.
struct Parked {
    OsThread thread {};
    std::atomic<bool> started { false };
    std::atomic<bool> release { false };
    // What the thread itself got as its current record, to compare with the record it was created
    // from.
    OsThread *seenAsCurrent = nullptr;
    std::string hostName;
};

void ParkedEntry(void *argument)
{
    Parked *parked = static_cast<Parked *>(argument);
    parked->seenAsCurrent = OS_GetCurrentThread();
    parked->hostName = test::CurrentThreadName();
    // Set last, so that whoever sees the flag can also read the record and name stored before it.
    parked->started = true;
    // Blocks while the flag is false and returns at once if it was released before the wait began.
    parked->release.wait(false);
}

void Start(Parked &parked, u32 priority, const char *name = "Parked")
{
    OS_CreateNamedThread(&parked.thread, ParkedEntry, &parked, nullptr, 0, priority, name, "os_thread_test", 12);
    OS_WakeupThreadAndWait(&parked.thread);
    // Returns once the entry has run, so the caller may read what the thread stored. A failed
    // assertion leaves this helper, not the test that called it.
    ASSERT_TRUE(test::WaitUntil([&] { return parked.started.load(); }));
}

void Finish(Parked &parked)
{
    // The value must change before the notification; a thread woken while it is still false would
    // go back to waiting.
    parked.release = true;
    parked.release.notify_all();
    // Joining keeps the record alive until the thread has ended and left the list.
    OS_JoinThread(&parked.thread);
}

// Copies the list in its current order, so positions can be compared after the list has changed.
std::vector<OsThread *> ThreadList()
{
    std::vector<OsThread *> list;
    for (OsThread *t = OS_GetThreadList(); t != nullptr; t = t->next) {
        list.push_back(t);
    }
    return list;
}

class OsThreadTest : public testing::Test {
protected:
    void SetUp() override { OS_InitThread(); }
};

TEST_F(OsThreadTest, NamedThreadIsAHostThreadTheSystemShows)
{
    Parked parked;
    Start(parked, 10, "CARDi_TaskThread");

    EXPECT_EQ(parked.seenAsCurrent, &parked.thread);
    // Linux keeps 15 characters of a thread name, so the host shows the 16-character name without
    // its last letter. The record keeps all of it.
    EXPECT_EQ(parked.hostName, "CARDi_TaskThrea");
    EXPECT_TRUE(test::HasThreadNamed("CARDi_TaskThrea"));
    EXPECT_STREQ(parked.thread.name, "CARDi_TaskThread");
    EXPECT_STREQ(parked.thread.sourceFile, "os_thread_test");
    EXPECT_EQ(parked.thread.sourceLine, 12);
    EXPECT_NE(parked.thread.hostSlot, OS_THREAD_NO_SLOT);
    EXPECT_EQ(OS_IsThreadTerminated(&parked.thread), 0);

    Finish(parked);
    EXPECT_EQ(OS_IsThreadTerminated(&parked.thread), 1);
    EXPECT_EQ(OS_IsThreadInList(&parked.thread), 0);
}

TEST_F(OsThreadTest, LongNamesAreCutTo63Characters)
{
    Parked parked;
    std::string name(80, 'n');
    Start(parked, 10, name.c_str());
    // The record's limit is separate from the host's: of 80 characters, 63 stay in front of the
    // terminator.
    EXPECT_EQ(std::strlen(parked.thread.name), 63u);
    Finish(parked);
}

TEST_F(OsThreadTest, MainThreadHasTheDefaultRecord)
{
    OsThread *current = OS_GetCurrentThread();
    // The main thread was not created through the OS calls. It gets the default record, which is
    // not part of the list.
    EXPECT_EQ(current, OS_GetDefaultThread());
    EXPECT_EQ(OS_GetThreadPriority(current), 0u);
    EXPECT_EQ(OS_IsThreadInList(current), 0);
}

TEST_F(OsThreadTest, LauncherHeadsTheListAndIdsCountUp)
{
    // The list is sorted by rising priority number, and the launcher's record is found at its end.
    OsThread *launcher = ThreadList().back();
    EXPECT_EQ(launcher->id, 0u);
    EXPECT_EQ(launcher->priority, OS_THREAD_LAUNCHER_PRIORITY);
    EXPECT_NE(OS_GetSystemWork()->threadSystem, nullptr);

    Parked a, b;
    Start(a, 20);
    Start(b, 20);
    // Ids are handed out in order of creation, and 0 belongs to the launcher.
    EXPECT_EQ(b.thread.id, a.thread.id + 1);
    EXPECT_GT(a.thread.id, 0u);
    Finish(a);
    Finish(b);
}

TEST_F(OsThreadTest, NewThreadGoesInFrontOfEqualPriorities)
{
    Parked older, newer;
    Start(older, 5);
    Start(newer, 5);

    std::vector<OsThread *> list = ThreadList();
    // Gives the position in the snapshot; a record that is missing gets the size of the list.
    auto at = [&](OsThread *t) { return std::find(list.begin(), list.end(), t) - list.begin(); };
    EXPECT_LT(at(&newer.thread), at(&older.thread));
    for (size_t i = 1; i < list.size(); i++) {
        // Equal neighbours are fine, but a smaller number must not follow a larger one.
        EXPECT_LE(list[i - 1]->priority, list[i]->priority);
    }
    Finish(older);
    Finish(newer);
}

TEST_F(OsThreadTest, PriorityChangeResortsTheList)
{
    Parked low, high;
    Start(low, 30);
    Start(high, 12);

    // Going from 30 to 11 carries the record past the one at 12. The result 1 reports that the
    // record was found and changed.
    EXPECT_EQ(OS_SetThreadPriority(&low.thread, 11), 1);
    EXPECT_EQ(OS_GetThreadPriority(&low.thread), 11u);
    std::vector<OsThread *> list = ThreadList();
    auto at = [&](OsThread *t) { return std::find(list.begin(), list.end(), t) - list.begin(); };
    EXPECT_LT(at(&low.thread), at(&high.thread));

    // A record that was not created is not in the list, so its priority cannot be set; the idle
    // thread's is refused too.
    OsThread stray {};
    EXPECT_EQ(OS_SetThreadPriority(&stray, 3), 0);
    EXPECT_EQ(OS_SetThreadPriority(OS_GetIdleThread(), 3), 0);
    Finish(low);
    Finish(high);
}

// Carries the two list snapshots out of the yielding thread, which is in the list just while it
// runs.
struct YieldProbe {
    Parked *partner;
    std::vector<OsThread *> before, after;
};

void YieldEntry(void *argument)
{
    YieldProbe *probe = static_cast<YieldProbe *>(argument);
    probe->before = ThreadList();
    OS_YieldThread();
    probe->after = ThreadList();
}

TEST_F(OsThreadTest, YieldMovesBehindThreadsOfTheSamePriority)
{
    Parked partner;
    Start(partner, 40);
    YieldProbe probe { &partner, {}, {} };
    OsThread yielder {};
    // Creation starts the host thread by itself, so no wake-up is needed before the join. The
    // priority equals the partner's, as yielding changes the order among equals.
    OS_CreateNamedThread(&yielder, YieldEntry, &probe, nullptr, 0, 40, "Yielder", __FILE__, __LINE__);
    OS_JoinThread(&yielder);

    auto at = [](const std::vector<OsThread *> &list, OsThread *t) {
        return std::find(list.begin(), list.end(), t) - list.begin();
    };
    // A new thread goes in front of its equals, so it starts ahead of the partner, and the yield
    // puts it behind.
    EXPECT_LT(at(probe.before, &yielder), at(probe.before, &partner.thread));
    EXPECT_GT(at(probe.after, &yielder), at(probe.after, &partner.thread));
    EXPECT_EQ(probe.before.size(), probe.after.size());
    Finish(partner);
}

TEST_F(OsThreadTest, QueueKeepsPriorityOrderAndQueuesOnce)
{
    OsThreadQueue queue {};
    // Bare records are enough here, since OS_SleepThreadNoDelay links a record into the queue
    // without blocking the caller.
    OsThread a {}, b {}, urgent {};
    a.priority = 8;
    b.priority = 8;
    urgent.priority = 2;

    OS_SleepThreadNoDelay(&a, &queue);
    OS_SleepThreadNoDelay(&b, &queue);
    // Queued a second time, a keeps its one place ahead of b; it is neither doubled nor moved to
    // the back.
    OS_SleepThreadNoDelay(&a, &queue);
    OS_SleepThreadNoDelay(&urgent, &queue);

    ASSERT_EQ(queue.head, &urgent);
    EXPECT_EQ(urgent.link.next, &a);
    EXPECT_EQ(a.link.next, &b);
    EXPECT_EQ(b.link.next, nullptr);
    EXPECT_EQ(queue.tail, &b);
    EXPECT_EQ(a.state, OS_THREAD_STATE_WAITING);

    // Wakes the whole queue, not just its head, and clears each record's links and queue pointer
    // so that it can sleep again.
    OS_WakeupThread(&queue);
    EXPECT_TRUE(OS_IsThreadQueueEmpty(&queue));
    for (OsThread *t : { &a, &b, &urgent }) {
        EXPECT_EQ(t->state, OS_THREAD_STATE_READY);
        EXPECT_EQ(t->queue, nullptr);
        EXPECT_EQ(t->link.next, nullptr);
        EXPECT_EQ(t->link.prev, nullptr);
    }
}

TEST_F(OsThreadTest, SleepingOnAnotherQueueLeavesTheFirst)
{
    OsThreadQueue first {}, second {};
    OsThread t {};
    OS_SleepThreadNoDelay(&t, &first);
    // A record has one pair of links, so it must leave the first queue before it joins the second.
    OS_SleepThreadNoDelay(&t, &second);
    EXPECT_TRUE(OS_IsThreadQueueEmpty(&first));
    EXPECT_EQ(second.head, &t);
    EXPECT_EQ(t.queue, &second);
}

TEST_F(OsThreadTest, CurrentThreadSleepsOnAQueueUntilItLeaves)
{
    OsThreadQueue queue {};
    // The call returns with the thread still queued; the caller has to leave the queue itself.
    // Here that must happen before the local queue goes away.
    OS_SleepThread(&queue);
    EXPECT_EQ(queue.head, OS_GetCurrentThread());
    OS_LeaveThreadQueue(&queue);
    EXPECT_TRUE(OS_IsThreadQueueEmpty(&queue));
    EXPECT_EQ(OS_GetCurrentThread()->queue, nullptr);
}

struct Worker {
    std::atomic<bool> done { false };
    std::atomic<int> destructorRuns { 0 };
};

// Lets the destructor reach the test's counter, because the thread registers the function without
// any pointer of its own.
Worker *sWorker;

void CountDestructor(void *value)
{
    sWorker->destructorRuns++;
}

void SlowEntry(void *argument)
{
    Worker *worker = static_cast<Worker *>(argument);
    // Long enough that a join which did not wait would find the flag still false.
    OS_Sleep(30);
    worker->done = true;
}

void ExitingEntry(void *argument)
{
    // Registered from inside the thread, so it is in place before the exit that has to run it.
    OS_SetThreadDestructor(OS_GetCurrentThread(), CountDestructor);
    OS_ExitThread();
}

TEST_F(OsThreadTest, JoinWaitsForTheEntryAndReturnsAtOnceAfterwards)
{
    Worker worker;
    OsThread thread {};
    OS_CreateNamedThread(&thread, SlowEntry, &worker, nullptr, 0, 10, "Slow", __FILE__, __LINE__);
    OS_JoinThread(&thread);
    EXPECT_TRUE(worker.done);
    EXPECT_EQ(thread.state, OS_THREAD_STATE_TERMINATED);
    // Joining a thread that has already ended must return instead of waiting for an end that is
    // past.
    OS_JoinThread(&thread);
}

// The host thread can run a short entry to its end before the creator
// wakes the record; the record must still read as terminated.
TEST_F(OsThreadTest, WakingOrKillingAThreadThatAlreadyEndedLeavesItTerminated)
{
    Worker worker;
    OsThread thread {};
    OS_CreateNamedThread(&thread, SlowEntry, &worker, nullptr, 0, 10, "Quick", __FILE__, __LINE__);
    OS_JoinThread(&thread);
    // A wake-up normally makes a record ready; on an ended thread that would bring it back to life
    // for anyone who checks the state.
    OS_WakeupThreadAndWait(&thread);
    EXPECT_EQ(OS_IsThreadTerminated(&thread), 1);
    OS_KillThread(&thread, nullptr);
    EXPECT_EQ(OS_IsThreadTerminated(&thread), 1);
}

TEST_F(OsThreadTest, ExitAsLastStatementRunsTheDestructorOnce)
{
    Worker worker;
    sWorker = &worker;
    OsThread thread {};
    OS_CreateNamedThread(&thread, ExitingEntry, nullptr, nullptr, 0, 10, "Exiting", __FILE__, __LINE__);
    OS_JoinThread(&thread);
    EXPECT_EQ(thread.started, OS_THREAD_FINISHED);
    // Leaving through OS_ExitThread must not run the destructor again when the thread is finished
    // off. The record also forgets it, as the last check shows.
    EXPECT_EQ(worker.destructorRuns, 1);
    EXPECT_EQ(OS_IsThreadInList(&thread), 0);
    EXPECT_EQ(thread.queue, nullptr);
    EXPECT_EQ(OS_GetThreadDestructor(&thread), nullptr);
}

TEST_F(OsThreadTest, FinishedRecordCanBeReused)
{
    Worker worker;
    OsThread thread {};
    // The same record goes through creation and end three times, so nothing left from one round
    // may disturb the next.
    for (int round = 0; round < 3; round++) {
        worker.done = false;
        OS_CreateNamedThread(&thread, SlowEntry, &worker, nullptr, 0, 10, "Again", __FILE__, __LINE__);
        OS_JoinThread(&thread);
        EXPECT_EQ(thread.started, OS_THREAD_FINISHED);
        EXPECT_TRUE(worker.done);
    }
    EXPECT_EQ(OS_IsThreadInList(&thread), 0);
}

TEST_F(OsThreadTest, CreationClearsTheInnerStackAreaOnly)
{
    u8 stack[64];
    std::memset(stack, 0xAA, sizeof stack);
    Worker worker;
    OsThread thread {};
    // The stack argument is the upper end, not the start: stack + 48 with 32 bytes covers bytes 16
    // to 47.
    OS_CreateNamedThread(&thread, SlowEntry, &worker, stack + 48, 32, 10, "Stacked", __FILE__, __LINE__);
    OS_JoinThread(&thread);

    EXPECT_EQ(thread.stackBottom, stack + 16);
    EXPECT_EQ(thread.stackTop, stack + 48);
    for (int i = 0; i < 64; i++) {
        // Four bytes at either end are left alone, so clearing covers bytes 20 to 43. Anything
        // written outside the range would show as a changed 0xAA.
        bool inner = i >= 20 && i < 44;
        EXPECT_EQ(stack[i], inner ? 0 : 0xAA) << "byte " << i;
    }
}

TEST_F(OsThreadTest, TinyStackSizeClearsNothing)
{
    u8 stack[8];
    std::memset(stack, 0xAA, sizeof stack);
    Worker worker;
    OsThread thread {};
    // Four bytes are fewer than the two ends that are spared, so the inner length would be
    // negative and nothing may be cleared.
    OS_CreateNamedThread(&thread, SlowEntry, &worker, stack + 8, 4, 10, "Tiny", __FILE__, __LINE__);
    OS_JoinThread(&thread);
    for (u8 byte : stack) {
        EXPECT_EQ(byte, 0xAA);
    }
}

TEST_F(OsThreadTest, StackCheckReportsEachMissingMark)
{
    alignas(4) u8 stack[64] = {};
    OsThread thread {};
    thread.stackBottom = stack;
    thread.stackTop = stack + sizeof stack;
    // The marks are checked in a fixed order, and a missing bottom mark is reported first,
    // although the top one is missing too.
    EXPECT_EQ(OS_CheckThreadStack(&thread), OS_STACK_OVERFLOW);

    std::memcpy(stack, &OS_STACK_BOTTOM_MAGIC, 4);
    // Places the warning mark 16 bytes above the bottom, where a stack growing down meets it
    // before the bottom mark.
    OS_SetThreadStackWarningOffset(&thread, 16);
    u32 warning;
    std::memcpy(&warning, stack + 16, 4);
    EXPECT_EQ(warning, OS_STACK_WARNING_MAGIC);
    EXPECT_EQ(OS_CheckThreadStack(&thread), OS_STACK_UNDERFLOW);

    // The top mark fills the last four bytes, 60 to 63.
    std::memcpy(stack + 60, &OS_STACK_TOP_MAGIC, 4);
    EXPECT_EQ(OS_CheckThreadStack(&thread), OS_STACK_OK);
    // Changing one byte is enough to spoil the warning mark while both end marks stay intact.
    stack[16] = 0;
    EXPECT_EQ(OS_CheckThreadStack(&thread), OS_STACK_NEAR_OVERFLOW);

    OsThread noStack {};
    EXPECT_EQ(OS_CheckThreadStack(&noStack), OS_STACK_OK);
    // Without a stack there is nowhere to put a mark, so the call must cope with null bounds.
    OS_SetThreadStackWarningOffset(&noStack, 16);
}

TEST_F(OsThreadTest, SchedulerCounterStopsAtItsBounds)
{
    // Each call returns the count from before it. Enabling at 0 stays at 0, so a surplus enable
    // cannot cancel a later disable.
    EXPECT_EQ(OS_EnableScheduler(), 0u);
    EXPECT_EQ(OS_DisableScheduler(), 0u);
    EXPECT_EQ(OS_DisableScheduler(), 1u);
    EXPECT_EQ(OS_EnableScheduler(), 2u);
    EXPECT_EQ(OS_EnableScheduler(), 1u);
    EXPECT_EQ(OS_EnableScheduler(), 0u);
}

TEST_F(OsThreadTest, ListQueriesFindCreatedThreads)
{
    Parked parked;
    Start(parked, 25);
    EXPECT_EQ(OS_FindThreadById(parked.thread.id), &parked.thread);
    EXPECT_EQ(OS_FindThreadById(0xFFFFFF), nullptr);
    // At least the launcher and the parked thread; a lower bound, so other threads in the list do
    // no harm.
    EXPECT_GE(OS_CountThreads(), 2);
    EXPECT_EQ(OS_IsThreadInList(&parked.thread), 1);
    Finish(parked);
}

TEST_F(OsThreadTest, ThreadBeyondTheHostTableRunsWithoutASlot)
{
    // Each record has its own allocation, because threads and list links hold its address and the
    // vector moves its elements when it grows.
    std::vector<std::unique_ptr<Parked>> threads;
    // Takes as many threads as the host table has slots, so that the next one finds none free.
    for (int i = 0; i < OS_THREAD_HOST_SLOTS; i++) {
        threads.push_back(std::make_unique<Parked>());
        OS_CreateNamedThread(&threads.back()->thread, ParkedEntry, threads.back().get(), nullptr, 0, 50, "Filler",
            __FILE__, __LINE__);
    }
    // All of them must be running before the extra thread is created. The longer time limit allows
    // for starting so many.
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            for (auto &p : threads) {
                if (!p->started) {
                    return false;
                }
            }
            return true;
        },
        60000));

    Parked extra;
    Start(extra, 50);
    EXPECT_EQ(extra.thread.hostSlot, OS_THREAD_NO_SLOT);
    // A thread finds its own record through its slot. Without one it gets the default record, yet
    // it still runs and ends normally.
    EXPECT_EQ(extra.seenAsCurrent, OS_GetDefaultThread());
    Finish(extra);
    EXPECT_EQ(OS_IsThreadTerminated(&extra.thread), 1);
    EXPECT_EQ(OS_IsThreadInList(&extra.thread), 0);

    for (auto &p : threads) {
        Finish(*p);
    }
    // The finished threads have given their slots back, so a new thread finds its own record
    // again.
    Parked after;
    Start(after, 50);
    EXPECT_EQ(after.seenAsCurrent, &after.thread);
    Finish(after);
}

} // namespace
