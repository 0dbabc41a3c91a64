/*
 * Tests a mutex that its holder may lock again and that other threads must wait for. Real host
 * threads check refusal, waiting and mutual exclusion. The last test instead links records by hand
 * to see what the end of a thread does to the mutexes it still holds. Each successful lock needs
 * its own unlock before another thread can get in.
 */
#include "os/os_mutex.h"

#include "support/wait_until.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

TEST(OsMutexTest, RecursiveForTheHolderRefusedToOthers)
{
    OsMutex mutex {};
    OS_InitMutex(&mutex);
    OS_LockMutex(&mutex);
    EXPECT_EQ(OS_TryLockMutex(&mutex), 1);

    // Starts at a value other than 0 and 1, so it shows whether the thread stored a result.
    s32 fromOther = -1;
    std::thread other([&] { fromOther = OS_TryLockMutex(&mutex); });
    other.join();
    EXPECT_EQ(fromOther, 0);

    // Two locks are held by now, so this unlock leaves one and the other thread is still refused.
    EXPECT_EQ(OS_UnlockMutex(&mutex), 0);
    std::thread stillHeld([&] { fromOther = OS_TryLockMutex(&mutex); });
    stillHeld.join();
    EXPECT_EQ(fromOther, 0);

    EXPECT_EQ(OS_UnlockMutex(&mutex), 0);
    std::thread afterRelease([&] {
        fromOther = OS_TryLockMutex(&mutex);
        // The thread that took the mutex gives it back itself, before it ends.
        OS_UnlockMutex(&mutex);
    });
    afterRelease.join();
    EXPECT_EQ(fromOther, 1);
}

TEST(OsMutexTest, LockWaitsForTheHolder)
{
    OsMutex mutex {};
    OS_InitMutex(&mutex);
    OS_LockMutex(&mutex);
    std::atomic<bool> acquired { false };
    std::thread waiter([&] {
        OS_LockMutex(&mutex);
        acquired = true;
        OS_UnlockMutex(&mutex);
    });
    // Leaves the waiter time to reach the lock; the flag must still be false because the main
    // thread holds the mutex.
    OS_Sleep(20);
    EXPECT_FALSE(acquired);
    OS_UnlockMutex(&mutex);
    waiter.join();
    EXPECT_TRUE(acquired);
}

TEST(OsMutexTest, CountersStayConsistentUnderContention)
{
    OsMutex mutex {};
    OS_InitMutex(&mutex);
    // Deliberately a plain int: the mutex alone keeps the increments apart. A lost update would
    // make the total less than 4 * 2000.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; i++) {
                OS_LockMutex(&mutex);
                counter++;
                OS_UnlockMutex(&mutex);
            }
        });
    }
    for (std::thread &t : threads) {
        t.join();
    }
    EXPECT_EQ(counter, 8000);
}

TEST(OsMutexTest, ThreadExitReleasesHeldMutexes)
{
    OsThread thread {};
    OsMutex a {}, b {};
    // Builds the state by hand: one thread holds a twice and b once, both chained in its list, and
    // a second record waits for b.
    a.count = 2;
    b.count = 1;
    a.owner = &thread;
    b.owner = &thread;
    a.link.next = &b;
    b.link.prev = &a;
    thread.heldMutexes = { &a, &b };
    OsThread waiter {};
    OS_SleepThreadNoDelay(&waiter, &b.queue);

    OS_ReleaseHeldMutexes(&thread);
    EXPECT_EQ(thread.heldMutexes.head, nullptr);
    EXPECT_EQ(thread.heldMutexes.tail, nullptr);
    // The release drops the whole count, not one level, so the mutex locked twice is free as well.
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(b.owner, nullptr);
    EXPECT_EQ(waiter.state, OS_THREAD_STATE_READY);
    EXPECT_EQ(b.queue.head, nullptr);
}

} // namespace
