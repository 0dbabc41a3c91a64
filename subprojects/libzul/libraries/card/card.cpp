/*
 * Guards the card bus with a lock shared by id and carries backup requests through their states on
 * one shared block. A request resets the block's result, fills in source, destination and length,
 * issues its command, then clears the running flag, wakes the waiters and calls the callback.
 * Synchronous requests do all this on the caller's thread; asynchronous ones leave a function and
 * a parameter record for the task thread, which notices them through a flag. The task thread
 * exists once CARD_Setup has run, and one request has to end before the next starts.
 */
#include "card/card.h"

#include "mi/mi_dma.h"
#include "os/os_lock_word.h"
#include "os/os_thread.h"
#include "pxi/pxi_fifo.h"
#include "sim/sim_boot.h"
#include "sim/sim_pxi.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr u32 kTagCard = 11;
constexpr u32 kTagCardRemoval = 14;
constexpr u32 kRemovalCommand = 0x11;
constexpr u32 kTaskStackSize = 1024;

// The second processor's command codes.
enum CardCommand : u32 {
    kCommandOpen = 0,
    kCommandIdentify = 2,
    kCommandReadBackup = 6,
    kCommandWriteBackup = 7,
    kCommandProgramBackup = 8,
    kCommandVerifyBackup = 9,
    kCommandEraseSector = 11,
    kCommandReadStatus = 13,
};

struct DeviceGeometry {
    u32 kind;
    u32 sizeLog2;
    u32 pageSize;   // 0: one page of the whole size
    u32 sectorSize; // 0: none
    u32 addressWidth;
    u32 programTime;
    u32 eraseTime;
    u32 chipEraseTime;
    u32 supportedCommands;
};

constexpr DeviceGeometry kDevices[] = {
    { 1, 9, 16, 0, 1, 5, 0, 0, 0x0E },
    { 1, 13, 32, 0, 2, 5, 0, 0, 0x0E },
    { 1, 16, 128, 0, 2, 5, 0, 0, 0x0E },
    { 2, 18, 256, 0x10000, 3, 5, 3000, 0, 0x7E },
    { 2, 19, 256, 0x10000, 3, 5, 3000, 0, 0x7E },
    { 2, 20, 256, 0x10000, 3, 5, 3000, 0, 0x7E },
    { 2, 21, 256, 0x10000, 3, 5, 3000, 0, 0x7E },
    { 2, 22, 256, 0x10000, 3, 5, 3000, 0, 0x7E },
    { 2, 23, 256, 0x10000, 3, 5, 3000, 200000, 0xFE },
    { 3, 13, 0, 0, 2, 0, 0, 0, 0x06 },
    { 3, 15, 0, 0, 2, 0, 0, 0, 0x06 },
};

// A re-entrant lock owned by an id instead of a thread: any thread that passes the owner's id gets
// in and raises count. While owner is CARD_LOCK_FREE, count is 0 and kind is CARD_LOCK_NONE.
struct CardLock {
    std::mutex guard; // the test-and-set of owner, count and kind
    s32 owner = CARD_LOCK_FREE;
    u32 count = 0;
    u32 kind = CARD_LOCK_NONE;
    OsThreadQueue waiters {};
};

// The flags are atomic because callers, the task thread and the reply handler change them; the
// callback pair and the task pointer are plain fields and rely on one request at a time.
struct CardLibrary {
    std::atomic<u32> flags { 0 };
    std::atomic<u32> command { 0 };
    CardCallback callback = nullptr;
    void *callbackArgument = nullptr;
    OsThread *replyWaiter = nullptr;
    CardRequestBlock block {};
    CardRequestBlock *current = &block;
    CardLock lock;
    OsThreadQueue requestWaiters {};
    OsThread taskThread {};
    u8 taskStack[kTaskStackSize] {};
    u32 taskPriority = CARD_TASK_PRIORITY;
    void (*task)(CardLibrary *library) = nullptr;
    s32 flushLimits[2] = { -1, -1 };
    std::atomic<bool> removed { false };
    CardRemovalCallback removalCallback = nullptr;
    u8 header[SIM_CARTRIDGE_HEADER_SIZE] {};
    u8 scratch = 0;
    std::once_flag setUp;
};

CardLibrary sCard;

// Takes the lock for an id or sleeps until it is free. The first acquisition alone records the
// kind, so taking the ROM bus inside a backup lock with the same id leaves kind at
// CARD_LOCK_BACKUP and brings count to 2.
void Lock(u16 id, u32 kind)
{
    CardLock &lock = sCard.lock;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(lock.guard);
            if (lock.owner == id || lock.owner == CARD_LOCK_FREE) {
                if (lock.owner != id) {
                    lock.owner = id;
                    lock.kind = kind;
                }
                lock.count++;
                // Under the guard: a thread that just let go writes it too.
                sCard.current->result = CARD_RESULT_SUCCESS;
                break;
            }
        }
        // Sleeps with the guard released, since Unlock needs it to free the lock, then goes round
        // again because another thread may have taken the lock first.
        OS_SleepThread(&lock.waiters);
    }
    OS_LeaveThreadQueue(&lock.waiters);
}

void Unlock(u16 id)
{
    CardLock &lock = sCard.lock;
    {
        std::lock_guard<std::mutex> guard(lock.guard);
        if (lock.owner == id && lock.count != 0) {
            lock.count--;
            if (lock.count == 0) {
                lock.owner = CARD_LOCK_FREE;
                lock.kind = CARD_LOCK_NONE;
                OS_WakeupThread(&lock.waiters);
            }
        }
        sCard.current->result = CARD_RESULT_SUCCESS;
    }
}

// Nothing on the host can make a command fail, so a request starts from
// success rather than from the last request's result.
void StartRequest(CardCallback callback, void *argument)
{
    sCard.current->result = CARD_RESULT_SUCCESS;
    sCard.callback = callback;
    sCard.callbackArgument = argument;
    sCard.flags |= CARD_FLAG_REQUEST_RUNNING;
}

void EndRequest(bool callBack)
{
    // Both are copied before the running flag is cleared: from then on another thread may start a
    // request and overwrite the fields.
    CardCallback callback = sCard.callback;
    void *argument = sCard.callbackArgument;
    sCard.flags &= ~(CARD_FLAG_REQUEST_RUNNING | CARD_FLAG_TASK_PENDING | CARD_FLAG_CANCEL);
    OS_WakeupThread(&sCard.requestWaiters);
    // Comes after the flags are cleared, so the callback sees CARD_IsRequestDone() as true and can
    // start a request of its own.
    if (callBack && callback != nullptr) {
        callback(argument);
    }
}

// The hand-over to the second processor does nothing here, and no reply
// comes: the result is whatever the request block already holds.
bool IssueCommand(u32 command, int attempts)
{
    // fetch_or returns the flags as they were, so the open command is issued when the device was
    // not yet marked open.
    if ((sCard.flags.fetch_or(CARD_FLAG_DEVICE_OPENED) & CARD_FLAG_DEVICE_OPENED) == 0) {
        sCard.command = kCommandOpen;
        sCard.flags |= CARD_FLAG_REPLY_AWAITED;
    }
    for (int i = 0; i < attempts; i++) {
        sCard.command = command;
        sCard.flags |= CARD_FLAG_REPLY_AWAITED;
        if (sCard.current->result != CARD_RESULT_TIMEOUT) {
            break;
        }
    }
    return sCard.current->result == CARD_RESULT_SUCCESS;
}

struct TransferRequest {
    u32 command;
    u32 source;
    u32 destination;
    u32 length;
};

// Holds the parameters between Transfer and RunTransfer, which may run later on the task thread.
// There is one such record, so a second request must not be queued before the first has ended.
TransferRequest sPendingTransfer;

// The common last half of a transfer, on whichever thread runs it. EndRequest must come last
// because it releases the waiters, who then read the result from the block.
void RunTransfer(CardLibrary *library)
{
    CardRequestBlock *block = library->current;
    block->source = sPendingTransfer.source;
    block->destination = sPendingTransfer.destination;
    block->length = sPendingTransfer.length;
    IssueCommand(sPendingTransfer.command, 1);
    EndRequest(true);
}

bool Transfer(u32 command, u32 source, u32 destination, u32 length, CardCallback callback, void *argument, bool async)
{
    StartRequest(callback, argument);
    sPendingTransfer = { command, source, destination, length };
    // Without the task thread an asynchronous request would never end.
    if (!async || (sCard.flags & CARD_FLAG_SET_UP) == 0) {
        RunTransfer(&sCard);
        return sCard.current->result == CARD_RESULT_SUCCESS;
    }
    sCard.task = RunTransfer;
    OS_SetThreadPriority(&sCard.taskThread, sCard.taskPriority);
    sCard.replyWaiter = &sCard.taskThread;
    // Set last, because the task thread tests this flag and then reads the task and the pending
    // record.
    sCard.flags |= CARD_FLAG_TASK_PENDING;
    return true;
}

// Keeps the low 32 bits, the width of the block's address fields. On a 64-bit host the result
// cannot in general be turned back into the pointer.
u32 Address(const void *pointer)
{
    return static_cast<u32>(reinterpret_cast<uintptr_t>(pointer));
}

void OnReply(u32 tag, u64 data, u32 word)
{
    if (word != 0) {
        sCard.flags &= ~CARD_FLAG_REPLY_AWAITED;
    }
}

void OnRemoval(u32 tag, u64 data, u32 word)
{
    // The low 6 bits of data carry the command. The exchange is reached for a removal command
    // alone and gives true from the second one on, so the handling below runs once.
    if ((data & 0x3F) != kRemovalCommand || sCard.removed.exchange(true)) {
        return;
    }
    // With no callback, or one that returns non-zero, the default handling follows: DMA channels 0
    // to 3 stop and the message is sent back. A callback that returns 0 suppresses it.
    if (sCard.removalCallback == nullptr || sCard.removalCallback(tag, static_cast<u32>(data), word) != 0) {
        for (u32 channel = 0; channel < 4; channel++) {
            MI_StopDma(channel);
        }
        PXI_SendToSecondary(kTagCardRemoval, data, 0);
    }
}

// The queues, the block and the priority have to be in place before the task thread starts, since
// it may use them at once.
void SetUp()
{
    sCard.flags = CARD_FLAG_SET_UP;
    {
        std::lock_guard<std::mutex> guard(sCard.lock.guard);
        sCard.lock.owner = CARD_LOCK_FREE;
        sCard.lock.count = 0;
        sCard.lock.kind = CARD_LOCK_NONE;
    }
    sCard.block = {};
    sCard.current = &sCard.block;
    sCard.flushLimits[0] = -1;
    sCard.flushLimits[1] = -1;
    std::memcpy(sCard.header, SIM_GetCartridgeHeader(), sizeof sCard.header);
    OS_InitThreadQueue(&sCard.lock.waiters);
    OS_InitThreadQueue(&sCard.requestWaiters);
    sCard.taskPriority = CARD_TASK_PRIORITY;
    OS_CreateNamedThread(&sCard.taskThread, CARDi_TaskThread, &sCard, sCard.taskStack + kTaskStackSize,
        kTaskStackSize, sCard.taskPriority, "CARDi_TaskThread", __FILE__, __LINE__);
    OS_WakeupThreadAndWait(&sCard.taskThread);
    PXI_Init();
    PXI_SetMainCallback(kTagCard, OnReply);
    PXI_SetMainCallback(kTagCardRemoval, OnRemoval);
}

} // namespace

void CARD_Setup()
{
    std::call_once(sCard.setUp, SetUp);
}

void CARDi_TaskThread(void *argument)
{
    CardLibrary *library = static_cast<CardLibrary *>(argument);
    for (;;) {
        while ((library->flags & CARD_FLAG_TASK_PENDING) == 0) {
            OS_SleepThread(nullptr);
        }
        // The task has to clear the pending flag, which RunTransfer does through EndRequest;
        // otherwise it would run again straight away.
        if (library->task != nullptr) {
            library->task(library);
        }
    }
}

void CARD_AcquireBackupBus(u16 lockId)
{
    Lock(lockId, CARD_LOCK_BACKUP);
}

// Lets a running request end first, so that the next owner does not find the shared block in use.
void CARD_ReleaseBackupBus(u16 lockId)
{
    if (!CARD_IsRequestDone()) {
        CARD_WaitRequest();
    }
    Unlock(lockId);
}

// Takes the library lock before the system's card lock, so a thread waiting in Lock does not yet
// hold the latter. The release goes in reverse order.
void CARD_AcquireRomBus(u16 lockId)
{
    Lock(lockId, CARD_LOCK_ROM);
    OS_LockCard(lockId);
}

void CARD_ReleaseRomBus(u16 lockId)
{
    OS_UnlockCard(lockId);
    Unlock(lockId);
}

// Decodes the type word and loads the matching geometry into the block. 0x1302 gives kind 2 and
// size exponent 0x13 = 19, so the row with 1 << 19 = 524288 bytes in 0x10000-byte sectors is
// chosen. Bits above 12 play no part in the match. Type 0 clears the geometry and returns true,
// while an unknown type returns false.
bool CARD_SelectBackupDevice(u32 backupType)
{
    StartRequest(nullptr, nullptr);
    CardRequestBlock *block = sCard.current;
    block->totalSize = block->pageSize = block->sectorSize = block->addressWidth = 0;
    block->programTime = block->eraseTime = block->chipEraseTime = 0;
    block->statusCompare = 0;
    block->supportedCommands = 0;
    block->backupType = backupType;
    if (backupType != 0) {
        u32 kind = backupType & 0xFF;
        u32 sizeLog2 = (backupType >> 8) & 0x1F;
        const DeviceGeometry *device = nullptr;
        for (const DeviceGeometry &candidate : kDevices) {
            if (candidate.kind == kind && candidate.sizeLog2 == sizeLog2) {
                device = &candidate;
            }
        }
        if (device == nullptr) {
            block->backupType = 0;
            block->totalSize = 0;
            block->result = CARD_RESULT_UNSUPPORTED;
        } else {
            block->totalSize = 1u << device->sizeLog2;
            block->pageSize = device->pageSize != 0 ? device->pageSize : block->totalSize;
            block->sectorSize = device->sectorSize;
            block->addressWidth = device->addressWidth;
            block->programTime = device->programTime;
            block->eraseTime = device->eraseTime;
            block->chipEraseTime = device->chipEraseTime;
            block->statusCompare = kind == 2 ? 0x80 : 0;
            block->supportedCommands = device->supportedCommands;
            IssueCommand(kCommandIdentify, 1);
            block->source = 0;
            block->destination = Address(&sCard.scratch);
            block->length = 1;
            IssueCommand(kCommandReadBackup, 1);
        }
    }
    EndRequest(false);
    return block->result == CARD_RESULT_SUCCESS;
}

bool CARD_WaitRequest()
{
    while ((sCard.flags & CARD_FLAG_REQUEST_RUNNING) != 0) {
        OS_SleepThread(&sCard.requestWaiters);
    }
    OS_LeaveThreadQueue(&sCard.requestWaiters);
    return sCard.current->result == CARD_RESULT_SUCCESS;
}

bool CARD_IsRequestDone()
{
    return (sCard.flags & CARD_FLAG_REQUEST_RUNNING) == 0;
}

void CARD_CancelRequest()
{
    sCard.flags |= CARD_FLAG_CANCEL;
}

u32 CARD_GetLastResult()
{
    return sCard.current->result;
}

void CARD_SetFlushLimits(s32 dmaLimit, s32 cpuLimit)
{
    sCard.flushLimits[0] = dmaLimit;
    sCard.flushLimits[1] = cpuLimit;
}

void CARD_GetFlushLimits(s32 *dmaLimit, s32 *cpuLimit)
{
    if (dmaLimit != nullptr) {
        *dmaLimit = sCard.flushLimits[0];
    }
    if (cpuLimit != nullptr) {
        *cpuLimit = sCard.flushLimits[1];
    }
}

bool CARD_WasRemoved()
{
    return sCard.removed;
}

void CARD_SetRemovalCallback(CardRemovalCallback callback)
{
    sCard.removalCallback = callback;
}

u32 CARD_GetTaskThreadPriority()
{
    return sCard.taskPriority;
}

// Takes effect at once and is also stored, since Transfer applies the stored priority to each
// queued request. The old value is returned so that a caller can restore it.
u32 CARD_SetTaskThreadPriority(u32 priority)
{
    u32 previous = sCard.taskPriority;
    sCard.taskPriority = priority;
    OS_SetThreadPriority(&sCard.taskThread, priority);
    return previous;
}

u32 CARD_GetBackupType()
{
    return sCard.current->backupType;
}

u32 CARD_GetBackupTotalSize()
{
    return sCard.current->totalSize;
}

u32 CARD_GetBackupPageSize()
{
    return sCard.current->pageSize;
}

u32 CARD_GetBackupSectorSize()
{
    return sCard.current->sectorSize;
}

const u8 *CARD_GetHeaderCopy()
{
    return sCard.header;
}

bool CARD_ReadBackup(u32 source, void *destination, u32 length, CardCallback callback, void *argument, bool async)
{
    return Transfer(kCommandReadBackup, source, Address(destination), length, callback, argument, async);
}

bool CARD_WriteBackup(const void *source, u32 destination, u32 length, CardCallback callback, void *argument,
    bool async)
{
    return Transfer(kCommandWriteBackup, Address(source), destination, length, callback, argument, async);
}

bool CARD_ProgramBackup(const void *source, u32 destination, u32 length, CardCallback callback, void *argument,
    bool async)
{
    return Transfer(kCommandProgramBackup, Address(source), destination, length, callback, argument, async);
}

bool CARD_VerifyBackup(const void *source, u32 destination, u32 length, CardCallback callback, void *argument,
    bool async)
{
    return Transfer(kCommandVerifyBackup, Address(source), destination, length, callback, argument, async);
}

bool CARD_EraseBackupSectors(u32 destination, u32 length, CardCallback callback, void *argument, bool async)
{
    u32 sector = sCard.current->sectorSize;
    // The zero test comes first because it protects the two remainders from dividing by 0. With
    // 0x10000-byte sectors, destination 0x20000 and length 0x10000 pass, while length 0x8000 is
    // refused.
    if (sector == 0 || destination % sector != 0 || length % sector != 0) {
        StartRequest(callback, argument);
        // Written after StartRequest, which sets the result to success. The callback still runs,
        // so a caller that relies on it hears of the refusal.
        sCard.current->result = CARD_RESULT_INVALID_PARAM;
        EndRequest(true);
        return false;
    }
    return Transfer(kCommandEraseSector, 0, destination, length, callback, argument, async);
}

bool CARD_ReadBackupStatus(u8 *status)
{
    return Transfer(kCommandReadStatus, 0, Address(status), 1, nullptr, nullptr, false);
}

// Owner, count and kind are read under the guard in three separate calls, so values fetched one
// after another may belong to different moments.
s32 CARD_GetLockOwner()
{
    std::lock_guard<std::mutex> guard(sCard.lock.guard);
    return sCard.lock.owner;
}

u32 CARD_GetLockCount()
{
    std::lock_guard<std::mutex> guard(sCard.lock.guard);
    return sCard.lock.count;
}

u32 CARD_GetLockKind()
{
    std::lock_guard<std::mutex> guard(sCard.lock.guard);
    return sCard.lock.kind;
}

u32 CARD_GetFlags()
{
    return sCard.flags;
}
