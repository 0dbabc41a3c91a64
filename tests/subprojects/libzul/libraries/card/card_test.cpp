/*
 * Exercises device identification, the nesting bus lock, backup requests and the tuning calls
 * through their public results. Each test starts with CARD_Setup, but a repeated setup keeps what
 * is already set, so limits and priorities can carry over from one test to the next in the same
 * process. The request test selects a device before it issues anything. Its callback adds to a
 * shared atomic counter, because it may run on the caller's thread or on the library's task
 * thread.
 */
#include "card/card.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(Card, IdentifiesExactlyTheAcceptedDevices)
{
    CARD_Setup();
    struct Case {
        u32 type;
        bool accepted;
        // In the accepted nonzero rows, bits 8 to 15 of the type are the power of two of this
        // size: 0x1302 holds 0x13, which is 19, and 2^19 is 512 * 1024. The higher bits of
        // 0x2A1702 leave the size alone, yet the type is reported back whole.
        u32 totalSize;
        u32 sectorSize;
    };
    // A refusal in between never sticks to the next identification.
    const Case cases[] = {
        { 0x1302, true, 512 * 1024, 0x10000 },
        { 0x1102, false, 0, 0 },
        { 0x1202, true, 256 * 1024, 0x10000 },
        { 0x0F01, false, 0, 0 },
        { 0x0D01, true, 8 * 1024, 0 },
        { 0x1702, true, 8 * 1024 * 1024, 0x10000 },
        { 0x2A1702, true, 8 * 1024 * 1024, 0x10000 },
        { 0x0F03, true, 32 * 1024, 0 },
        { 0x0903, false, 0, 0 },
        { 0x0904, false, 0, 0 },
        { 0, true, 0, 0 },
    };
    for (const Case &c : cases) {
        CARD_AcquireBackupBus(0);
        EXPECT_EQ(CARD_SelectBackupDevice(c.type), c.accepted) << std::hex << c.type;
        EXPECT_EQ(CARD_GetLastResult(), c.accepted ? 0u : u32 { CARD_RESULT_UNSUPPORTED }) << std::hex << c.type;
        EXPECT_EQ(CARD_GetBackupType(), c.accepted ? c.type : 0u);
        EXPECT_EQ(CARD_GetBackupTotalSize(), c.totalSize) << std::hex << c.type;
        EXPECT_EQ(CARD_GetBackupSectorSize(), c.sectorSize) << std::hex << c.type;
        EXPECT_TRUE(CARD_IsRequestDone());
        CARD_ReleaseBackupBus(0);
    }
    EXPECT_FALSE(CARD_SelectBackupDevice(0x1102));
    EXPECT_TRUE(CARD_SelectBackupDevice(0x0D01)); // without the lock in between as well
    EXPECT_EQ(CARD_GetBackupPageSize(), 32u);
    EXPECT_FALSE(CARD_WasRemoved());
}

TEST(Card, LockNestsByIdAndIgnoresStrangers)
{
    CARD_Setup();
    ASSERT_EQ(CARD_GetLockOwner(), CARD_LOCK_FREE);
    CARD_AcquireBackupBus(5);
    CARD_AcquireBackupBus(5);
    EXPECT_EQ(CARD_GetLockOwner(), 5);
    EXPECT_EQ(CARD_GetLockCount(), 2u);
    EXPECT_EQ(CARD_GetLockKind(), u32 { CARD_LOCK_BACKUP });
    CARD_ReleaseBackupBus(6);
    EXPECT_EQ(CARD_GetLockOwner(), 5);
    CARD_ReleaseBackupBus(5);
    EXPECT_EQ(CARD_GetLockOwner(), 5);
    CARD_ReleaseBackupBus(5);
    EXPECT_EQ(CARD_GetLockOwner(), CARD_LOCK_FREE);
    EXPECT_EQ(CARD_GetLockKind(), u32 { CARD_LOCK_NONE });
    CARD_ReleaseBackupBus(5); // with count 0: nothing happens
    EXPECT_EQ(CARD_GetLockCount(), 0u);

    // Another id waits for the owner to let go.
    CARD_AcquireRomBus(1);
    std::atomic<bool> taken { false };
    std::thread other([&] {
        CARD_AcquireRomBus(2);
        taken = true;
        CARD_ReleaseRomBus(2);
    });
    // The pause gives the second thread time to try. A slow start can't fail the check, since
    // taken also stays false while the thread has not run.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken);
    CARD_ReleaseRomBus(1);
    other.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(CARD_GetLockOwner(), CARD_LOCK_FREE);
}

std::atomic<int> sCallbacks;

// The argument must point to an int that lives until the request ends; the weight on the test's
// stack does, as the test waits for the threaded request.
void CountCallback(void *argument)
{
    sCallbacks += *static_cast<int *>(argument);
}

TEST(Card, RequestsEndAtOnceOnEitherThread)
{
    CARD_Setup();
    ASSERT_TRUE(CARD_SelectBackupDevice(CARD_BACKUP_TYPE_FLASH_512K));
    int weight = 10;
    sCallbacks = 0;
    u8 buffer[4] = {};
    EXPECT_TRUE(CARD_ReadBackup(0, buffer, 4, CountCallback, &weight, false));
    EXPECT_EQ(sCallbacks, 10);
    // The last argument moves the work to the task thread, so the counter may be read only after
    // CARD_WaitRequest.
    EXPECT_TRUE(CARD_WriteBackup(buffer, 0, 4, CountCallback, &weight, true));
    EXPECT_TRUE(CARD_WaitRequest());
    EXPECT_EQ(sCallbacks, 20); // run by "CARDi_TaskThread"
    EXPECT_TRUE(CARD_IsRequestDone());

    // A refused request still runs its callback: this one takes the counter from 20 to 30, since
    // the accepted erase below passes none.
    EXPECT_FALSE(CARD_EraseBackupSectors(0x100, 0x10000, CountCallback, &weight, false));
    EXPECT_EQ(CARD_GetLastResult(), u32 { CARD_RESULT_INVALID_PARAM });
    EXPECT_TRUE(CARD_EraseBackupSectors(0x10000, 0x20000, nullptr, nullptr, false));
    EXPECT_EQ(sCallbacks, 30);

    // With nothing pending, the cancel flag stays set until the next request, which clears it and
    // still succeeds.
    CARD_CancelRequest();
    EXPECT_NE(CARD_GetFlags() & CARD_FLAG_CANCEL, 0u);
    EXPECT_TRUE(CARD_ReadBackup(0, buffer, 4, nullptr, nullptr, false));
    EXPECT_EQ(CARD_GetFlags() & CARD_FLAG_CANCEL, 0u);
}

TEST(Card, LimitsAndPriorities)
{
    CARD_Setup();
    CARD_SetFlushLimits(1280, 9216);
    s32 dma = 0;
    s32 cpu = 0;
    CARD_GetFlushLimits(&dma, nullptr);
    CARD_GetFlushLimits(nullptr, &cpu);
    EXPECT_EQ(dma, 1280);
    EXPECT_EQ(cpu, 9216);
    EXPECT_EQ(CARD_GetTaskThreadPriority(), CARD_TASK_PRIORITY);
    EXPECT_EQ(CARD_SetTaskThreadPriority(7), CARD_TASK_PRIORITY);
    // The setter returns the previous priority, so this call both checks the 7 and puts the
    // default back.
    EXPECT_EQ(CARD_SetTaskThreadPriority(CARD_TASK_PRIORITY), 7u);
    CARD_Setup(); // again: nothing is reset
    CARD_GetFlushLimits(&dma, &cpu);
    EXPECT_EQ(dma, 1280);
}

} // namespace
