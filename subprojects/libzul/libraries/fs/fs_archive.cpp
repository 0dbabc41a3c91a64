/*
 * Keeps the list of registered archives and runs file commands for each archive in arrival order.
 * A command enters through FSi_SendCommand, which appends the file to the archive's pending list;
 * on an idle archive the sender starts it at once, otherwise it waits for its turn or is left to
 * the thread working through the list. Execute runs the command, CompleteFile takes the file off
 * the list and TakeNext picks the following one. A deferred command stays at the head of the list
 * until FS_CompleteArchiveCommand reports its result. Pausing, unmounting and cancelling act
 * between commands through bits in the state word.
 */
#include "fs/fs_archive.h"

#include "fs/fs_archive_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

// Guards the archive list, every archive's pending list and state word and
// the files' status words; never held while a command runs or a thread
// sleeps.
std::recursive_mutex sLock;

// Head of the list, in registration order. Relative paths start from the current archive and
// directory, where directory 0 is the root.
FsArchive *sArchives;
FsArchive *sCurrentArchive;
u32 sCurrentDirectory;

// Packs a name of one to three characters into a word, lower-cased, with the first character in
// the lowest byte: "RoM" gives 0x6D6F72. 0 stands for an invalid name, so callers test for it
// before comparing.
u32 PackName(const char *name, s32 length)
{
    if (name == nullptr || length < 1 || length > 3) {
        return 0;
    }
    u32 packed = 0;
    for (s32 i = 0; i < length; i++) {
        u32 c = static_cast<u8>(name[i]);
        if (c >= 'A' && c <= 'Z') {
            c += 32;
        }
        packed |= c << (8 * i);
    }
    return packed;
}

u32 ReadMemory(FsArchive *archive, void *buffer, u32 position, u32 length)
{
    std::memcpy(buffer, reinterpret_cast<const u8 *>(archive->base) + position, length);
    return FS_RESULT_SUCCESS;
}

u32 WriteMemory(FsArchive *archive, void *buffer, u32 position, u32 length)
{
    std::memcpy(reinterpret_cast<u8 *>(archive->base) + position, buffer, length);
    return FS_RESULT_SUCCESS;
}

// Table positions are offsets into the cached block; names in the tables
// may point anywhere, so every copy is checked against the block.
u32 ReadCachedTable(FsArchive *archive, void *buffer, u32 position, u32 length)
{
    // The sum is made in 64 bits because a 32-bit one could wrap: 0xFFFFFFF0 + 0x20 would become
    // 0x10 and pass the check.
    if (u64 { position } + length > archive->tableBlockSize) {
        return FS_RESULT_FAILURE;
    }
    std::memcpy(buffer, static_cast<const u8 *>(archive->tableBlock) + position, length);
    return FS_RESULT_SUCCESS;
}

void AppendPending(FsArchive *archive, FsFile *file)
{
    file->next = nullptr;
    file->prev = nullptr;
    if (archive->pending == nullptr) {
        archive->pending = file;
        return;
    }
    FsFile *tail = archive->pending;
    while (tail->next != nullptr) {
        tail = tail->next;
    }
    tail->next = file;
    file->prev = tail;
}

void RemovePending(FsArchive *archive, FsFile *file)
{
    // A file without a predecessor moves the head only if it is the head, so a file with null
    // links that is in no list changes nothing.
    if (file->prev != nullptr) {
        file->prev->next = file->next;
    } else if (archive->pending == file) {
        archive->pending = file->next;
    }
    if (file->next != nullptr) {
        file->next->prev = file->prev;
    }
    file->prev = nullptr;
    file->next = nullptr;
}

// Flags and result change under one lock, so a waiter that sees BUSY cleared also sees the final
// result. The lock is recursive, which lets TakeNext and FS_UnmountArchive call this while holding
// it.
void CompleteFile(FsArchive *archive, FsFile *file, u32 result)
{
    std::lock_guard<std::recursive_mutex> lock(sLock);
    RemovePending(archive, file);
    file->status &= ~(FS_FILE_STATUS_BUSY | FS_FILE_STATUS_CANCEL | FS_FILE_STATUS_WAITING
        | FS_FILE_STATUS_EXECUTING | FS_FILE_STATUS_TAKEN_UP);
    file->result = result;
    OS_WakeupThread(&file->waitQueue);
}

bool HookWants(const FsArchive *archive, u32 command)
{
    // The mask has one bit per command, and the range check keeps the shift below 32.
    return archive->hook != nullptr && command < 32 && (archive->hookMask & (1u << command)) != 0;
}

// The start and idle notices; the file is null for the idle one.
void NotifyHook(FsArchive *archive, FsFile *file, u32 command)
{
    // Apart from the "not handled ever" answer, which clears the command's mask bit and ends
    // further calls for it, the hook's result is ignored here.
    if (HookWants(archive, command) && archive->hook(file, command) == FS_RESULT_NOT_HANDLED_EVER) {
        archive->hookMask &= ~(1u << command);
    }
}

// Takes up the next pending file, or lets the archive go idle, and paused
// when a pause waits for that.
FsFile *TakeNext(FsArchive *archive)
{
    std::lock_guard<std::recursive_mutex> lock(sLock);
    // FS_CancelFileCommand sets this bit. Files already taken up are passed over and run to their
    // end. The next pointer is read first because CompleteFile clears the links.
    if ((archive->state & FS_ARCHIVE_RESCAN) != 0) {
        archive->state &= ~FS_ARCHIVE_RESCAN;
        for (FsFile *file = archive->pending; file != nullptr;) {
            FsFile *next = file->next;
            if ((file->status & FS_FILE_STATUS_CANCEL) != 0 && (file->status & FS_FILE_STATUS_TAKEN_UP) == 0) {
                CompleteFile(archive, file, FS_RESULT_CANCELLED);
            }
            file = next;
        }
    }
    // The file stays at the head of the list while it runs; FS_CompleteArchiveCommand relies on
    // that to find it.
    if ((archive->state & (FS_ARCHIVE_PAUSING | FS_ARCHIVE_PAUSED)) == 0 && archive->pending != nullptr) {
        FsFile *file = archive->pending;
        if ((archive->state & FS_ARCHIVE_RUNNING) == 0) {
            archive->state |= FS_ARCHIVE_RUNNING;
            NotifyHook(archive, file, FS_COMMAND_ACTIVATE);
        }
        file->status |= FS_FILE_STATUS_TAKEN_UP;
        return file;
    }
    // Reached with an empty list or with a pause requested. Files left over by a pause stay
    // pending until FS_ContinueArchive.
    if ((archive->state & FS_ARCHIVE_RUNNING) != 0) {
        archive->state &= ~FS_ARCHIVE_RUNNING;
        NotifyHook(archive, nullptr, FS_COMMAND_IDLE);
    }
    if ((archive->state & FS_ARCHIVE_PAUSING) != 0) {
        archive->state = (archive->state & ~FS_ARCHIVE_PAUSING) | FS_ARCHIVE_PAUSED;
        OS_WakeupThread(&archive->pauseQueue);
    }
    return nullptr;
}

// The hook first, then the built-in command. A deferred result leaves the
// archive marked as inside the command.
u32 Execute(FsArchive *archive, FsFile *file)
{
    // Which bit is set tells FS_CompleteArchiveCommand what to do with a deferred command: wake
    // the caller that waits for it, or complete the file itself.
    bool waited = (file->status & FS_FILE_STATUS_WAITING) != 0;
    u32 inside = waited ? FS_ARCHIVE_IN_WAITED : FS_ARCHIVE_IN_DEFERRED;
    {
        std::lock_guard<std::recursive_mutex> lock(sLock);
        // Set before the command starts, because another thread may complete a deferred command
        // before the call below has returned.
        archive->state |= inside;
        file->status |= FS_FILE_STATUS_EXECUTING;
    }
    u32 command = file->command;
    u32 result = FS_RESULT_NOT_HANDLED;
    if (HookWants(archive, command)) {
        result = archive->hook(file, command);
        if (result == FS_RESULT_NOT_HANDLED_EVER) {
            archive->hookMask &= ~(1u << command);
        }
    }
    // Both "not handled" answers fall through to the built-in command; they differ only in whether
    // the hook is asked again next time.
    if (result == FS_RESULT_NOT_HANDLED || result == FS_RESULT_NOT_HANDLED_EVER) {
        result = FSi_RunBuiltinCommand(file, command);
    }
    if (result != FS_RESULT_DEFERRED) {
        std::lock_guard<std::recursive_mutex> lock(sLock);
        archive->state &= ~inside;
    }
    return result;
}

// Runs files that nobody waits for, until one is deferred, one belongs to a
// waiting caller (who is woken to run it) or none is left.
void RunChain(FsArchive *archive, FsFile *file)
{
    while (file != nullptr) {
        // TakeNext has already marked this file as taken up, which is what ends the sleep loop in
        // FSi_SendCommand. The woken caller then carries on the chain from RunWaited.
        if ((file->status & FS_FILE_STATUS_WAITING) != 0) {
            OS_WakeupThread(&file->waitQueue);
            return;
        }
        u32 result = Execute(archive, file);
        if (result == FS_RESULT_DEFERRED) {
            return;
        }
        CompleteFile(archive, file, result);
        file = TakeNext(archive);
    }
}

u32 RunWaited(FsArchive *archive, FsFile *file)
{
    u32 result = Execute(archive, file);
    if (result == FS_RESULT_DEFERRED) {
        // Another thread completes the command, under the lock.
        std::unique_lock<std::recursive_mutex> lock(sLock);
        // The lock is released for the sleep because the completing thread needs it to clear the
        // bit. If the completion came first, the loop is not entered.
        while ((archive->state & FS_ARCHIVE_IN_WAITED) != 0) {
            lock.unlock();
            OS_SleepThread(&archive->waiterQueue);
            lock.lock();
        }
        result = file->result;
        lock.unlock();
        OS_LeaveThreadQueue(&archive->waiterQueue);
    }
    // The caller's own file is finished first; then its thread may also run queued commands of
    // others before it returns.
    CompleteFile(archive, file, result);
    RunChain(archive, TakeNext(archive));
    return result;
}

} // namespace

// For a command that is waited for, true means success. Otherwise it means that the command was
// accepted, and FS_WaitForFile gives the outcome.
bool FSi_SendCommand(FsFile *file, u32 command, bool wait)
{
    FsArchive *archive = file->archive;
    if (archive == nullptr) {
        return false;
    }
    // Commands numbered from SEEK_DIRECTORY to CLOSE are waited for whatever the caller passed, so
    // this depends on the order of the command numbers.
    bool waits = wait || (command >= FS_COMMAND_SEEK_DIRECTORY && command <= FS_COMMAND_CLOSE);
    std::unique_lock<std::recursive_mutex> lock(sLock);
    file->command = command;
    file->result = FS_RESULT_BUSY;
    file->status |= FS_FILE_STATUS_BUSY | (waits ? u32 { FS_FILE_STATUS_WAITING } : 0u);
    // Refused before it joins the list, so that the loop in FS_UnmountArchive that empties the
    // list comes to an end.
    if ((archive->state & FS_ARCHIVE_UNMOUNTING) != 0) {
        file->status &= ~(FS_FILE_STATUS_BUSY | FS_FILE_STATUS_WAITING);
        file->result = FS_RESULT_CANCELLED;
        return false;
    }
    AppendPending(archive, file);
    if ((archive->state & (FS_ARCHIVE_PAUSED | FS_ARCHIVE_PAUSING | FS_ARCHIVE_RUNNING)) != 0) {
        if (!waits) {
            return true;
        }
        // The wait ends in one of two ways: the file was taken up and this thread must run it, or
        // it is no longer busy because it was cancelled without running.
        while ((file->status & FS_FILE_STATUS_BUSY) != 0 && (file->status & FS_FILE_STATUS_TAKEN_UP) == 0) {
            lock.unlock();
            OS_SleepThread(&file->waitQueue);
            lock.lock();
        }
        lock.unlock();
        OS_LeaveThreadQueue(&file->waitQueue);
        if ((file->status & FS_FILE_STATUS_BUSY) == 0) {
            return file->result == FS_RESULT_SUCCESS;
        }
    } else {
        // RUNNING is set before the lock is released, so a second sender queues its file instead
        // of starting a command alongside this one.
        archive->state |= FS_ARCHIVE_RUNNING;
        NotifyHook(archive, file, FS_COMMAND_ACTIVATE);
        file->status |= FS_FILE_STATUS_TAKEN_UP;
        lock.unlock();
        if (!waits) {
            RunChain(archive, file);
            return true;
        }
    }
    return RunWaited(archive, file) == FS_RESULT_SUCCESS;
}

u32 FSi_ReadTable(FsArchive *archive, void *buffer, u32 position, u32 length)
{
    if (archive->tableRead == nullptr) {
        return FS_RESULT_FAILURE;
    }
    u32 result = archive->tableRead(archive, buffer, position, length);
    if (result != FS_RESULT_DEFERRED) {
        return result;
    }
    bool wasInside = (archive->state & FS_ARCHIVE_IN_WAITED) != 0;
    archive->state |= FS_ARCHIVE_IN_WAITED;
    while ((archive->state & FS_ARCHIVE_IN_WAITED) != 0) {
        OS_SleepThread(&archive->waiterQueue);
    }
    OS_LeaveThreadQueue(&archive->waiterQueue);
    // The completion of the table read clears the same bit that marks the enclosing waited
    // command, so the mark is put back for that command.
    if (wasInside) {
        archive->state |= FS_ARCHIVE_IN_WAITED;
    }
    // FS_CompleteArchiveCommand leaves the result in the first pending file, which is the one
    // whose command needed the table.
    return archive->pending != nullptr ? archive->pending->result : FS_RESULT_FAILURE;
}

void FS_ClearArchive(FsArchive *archive)
{
    std::memset(archive, 0, sizeof *archive);
    // The queues are set up after the wipe, which would otherwise erase them.
    OS_InitThreadQueue(&archive->waiterQueue);
    OS_InitThreadQueue(&archive->pauseQueue);
}

FsArchive *FS_LookupArchive(const char *name, s32 length)
{
    u32 packed = PackName(name, length);
    if (packed == 0) {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(sLock);
    for (FsArchive *archive = sArchives; archive != nullptr; archive = archive->next) {
        if (archive->name == packed) {
            return archive;
        }
    }
    return nullptr;
}

// Returns 0 for an invalid name or one already in the list. Since packing ignores case, "ROM" and
// "rom" count as the same name. The list links the caller's object itself, so it must outlive its
// registration.
s32 FS_AddArchive(FsArchive *archive, const char *name, s32 length)
{
    u32 packed = PackName(name, length);
    if (packed == 0 || FS_LookupArchive(name, length) != nullptr) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(sLock);
    archive->name = packed;
    archive->next = nullptr;
    archive->prev = nullptr;
    // The first archive registered becomes the current one, at its root.
    if (sArchives == nullptr) {
        sArchives = archive;
        sCurrentArchive = archive;
        sCurrentDirectory = 0;
    } else {
        FsArchive *tail = sArchives;
        while (tail->next != nullptr) {
            tail = tail->next;
        }
        tail->next = archive;
        archive->prev = tail;
    }
    archive->state |= FS_ARCHIVE_REGISTERED;
    return 1;
}

s32 FS_RemoveArchive(FsArchive *archive)
{
    std::lock_guard<std::recursive_mutex> lock(sLock);
    if ((archive->state & FS_ARCHIVE_REGISTERED) == 0) {
        return 0;
    }
    if (archive->prev != nullptr) {
        archive->prev->next = archive->next;
    } else {
        sArchives = archive->next;
    }
    if (archive->next != nullptr) {
        archive->next->prev = archive->prev;
    }
    archive->next = nullptr;
    archive->prev = nullptr;
    archive->name = 0;
    archive->state &= ~FS_ARCHIVE_REGISTERED;
    // The current archive falls back to the head of the list, or to null if the list is now empty.
    // The directory is reset because its id belonged to the removed archive.
    if (sCurrentArchive == archive) {
        sCurrentArchive = sArchives;
        sCurrentDirectory = 0;
    }
    return 1;
}

FsArchive *FS_GetCurrentArchive()
{
    return sCurrentArchive;
}

FsArchive *FS_GetArchiveList()
{
    return sArchives;
}

u32 FSi_GetCurrentDirectory()
{
    return sCurrentDirectory;
}

void FSi_SetCurrentDirectory(FsArchive *archive, u32 directory)
{
    std::lock_guard<std::recursive_mutex> lock(sLock);
    sCurrentArchive = archive;
    sCurrentDirectory = directory;
}

void FS_MountArchive(FsArchive *archive, uintptr_t base, u32 fatOffset, u32 fatSize, u32 fntOffset, u32 fntSize,
    FsArchiveIo read, FsArchiveIo write)
{
    std::lock_guard<std::recursive_mutex> lock(sLock);
    archive->base = base;
    archive->fatOffset = fatOffset;
    archive->fatSize = fatSize;
    archive->fntOffset = fntOffset;
    archive->fntSize = fntSize;
    // Caching the tables rewrites the working offsets; these copies let FS_UncacheArchiveTables
    // restore them.
    archive->savedFatOffset = fatOffset;
    archive->savedFntOffset = fntOffset;
    archive->read = read != nullptr ? read : ReadMemory;
    archive->write = write != nullptr ? write : WriteMemory;
    archive->tableRead = archive->read;
    archive->state |= FS_ARCHIVE_MOUNTED;
}

s32 FS_UnmountArchive(FsArchive *archive)
{
    if ((archive->state & FS_ARCHIVE_MOUNTED) == 0) {
        return 1;
    }
    // Remembers whether the pause was made here, so that an archive paused earlier by someone else
    // stays paused.
    bool pausedHere = FS_PauseArchive(archive) != 0;
    {
        std::lock_guard<std::recursive_mutex> lock(sLock);
        // From here on FSi_SendCommand refuses new commands, and each pass below removes the head,
        // so the list empties.
        archive->state |= FS_ARCHIVE_UNMOUNTING;
        while (archive->pending != nullptr) {
            CompleteFile(archive, archive->pending, FS_RESULT_CANCELLED);
        }
    }
    if (pausedHere) {
        FS_ContinueArchive(archive);
    }
    std::lock_guard<std::recursive_mutex> lock(sLock);
    archive->base = 0;
    archive->fatOffset = 0;
    archive->fatSize = 0;
    archive->fntOffset = 0;
    archive->fntSize = 0;
    archive->savedFatOffset = 0;
    archive->savedFntOffset = 0;
    archive->state &= ~(FS_ARCHIVE_MOUNTED | FS_ARCHIVE_UNMOUNTING | FS_ARCHIVE_RESCAN);
    return 1;
}

u32 FS_CacheArchiveTables(FsArchive *archive, void *block, u32 blockSize)
{
    // Rounds up to a multiple of 32 and adds another 32 bytes: tables of 100 and 50 bytes give 150
    // + 63 = 213, cut to 192.
    u64 needed = (u64 { archive->fatSize } + archive->fntSize + 63) & ~u64 { 31 };
    if (needed > 0xFFFFFFE0u) {
        return 0xFFFFFFE0u; // no block is ever that large
    }
    // Without a large enough block nothing changes and the needed size is returned, so a first
    // call with null serves as a size query.
    if (block == nullptr || blockSize < needed) {
        return static_cast<u32>(needed);
    }
    u8 *bytes = static_cast<u8 *>(block);
    const struct {
        u32 offset;
        u32 size;
        u8 *destination;
    } parts[] = {
        { archive->fatOffset, archive->fatSize, bytes },
        { archive->fntOffset, archive->fntSize, bytes + archive->fatSize },
    };
    for (const auto &part : parts) {
        FsFile file;
        FS_InitFile(&file);
        if (FS_OpenFileByRange(&file, archive, part.offset, part.offset + part.size, 0xFFFF) == 0) {
            continue;
        }
        if (FS_ReadFile(&file, part.destination, static_cast<s32>(part.size)) != static_cast<s32>(part.size)) {
            // A zeroed name table reads as empty, since a zero byte ends a directory's list.
            std::memset(part.destination, 0, part.size);
        }
        FS_CloseFile(&file);
    }
    std::lock_guard<std::recursive_mutex> lock(sLock);
    // Offsets now count from the start of the block, with the names right behind the allocation
    // table. They change together with tableRead, and only after the reads above, which needed the
    // archive offsets.
    archive->fatOffset = 0;
    archive->fntOffset = archive->fatSize;
    archive->tableBlock = block;
    archive->tableBlockSize = static_cast<u32>(needed);
    archive->tableRead = ReadCachedTable;
    archive->state |= FS_ARCHIVE_TABLES_CACHED;
    return static_cast<u32>(needed);
}

// Hands the block back to the caller, who supplied it; it is not freed here.
void *FS_UncacheArchiveTables(FsArchive *archive)
{
    std::lock_guard<std::recursive_mutex> lock(sLock);
    void *block = archive->tableBlock;
    if ((archive->state & FS_ARCHIVE_TABLES_CACHED) != 0) {
        archive->fatOffset = archive->savedFatOffset;
        archive->fntOffset = archive->savedFntOffset;
        archive->tableRead = archive->read;
        archive->tableBlock = nullptr;
        archive->tableBlockSize = 0;
        archive->state &= ~FS_ARCHIVE_TABLES_CACHED;
    }
    return block;
}

s32 FS_PauseArchive(FsArchive *archive)
{
    std::unique_lock<std::recursive_mutex> lock(sLock);
    bool wasPaused = (archive->state & FS_ARCHIVE_PAUSED) != 0;
    if ((archive->state & (FS_ARCHIVE_PAUSED | FS_ARCHIVE_PAUSING)) == 0) {
        if ((archive->state & FS_ARCHIVE_RUNNING) != 0) {
            // TakeNext turns PAUSING into PAUSED once the running command is finished, then wakes
            // this thread.
            archive->state |= FS_ARCHIVE_PAUSING;
            while ((archive->state & FS_ARCHIVE_PAUSING) != 0) {
                lock.unlock();
                OS_SleepThread(&archive->pauseQueue);
                lock.lock();
            }
            lock.unlock();
            OS_LeaveThreadQueue(&archive->pauseQueue);
        } else {
            archive->state |= FS_ARCHIVE_PAUSED;
        }
    }
    return wasPaused ? 0 : 1;
}

s32 FS_ContinueArchive(FsArchive *archive)
{
    bool wasPaused;
    {
        std::lock_guard<std::recursive_mutex> lock(sLock);
        wasPaused = (archive->state & FS_ARCHIVE_PAUSED) != 0;
        archive->state &= ~FS_ARCHIVE_PAUSED;
    }
    // Only a paused archive has files waiting to be taken up here.
    if (wasPaused) {
        // The queued files run on the calling thread, up to the first one that is deferred or has
        // a waiting caller.
        RunChain(archive, TakeNext(archive));
    }
    return wasPaused ? 0 : 1;
}

void FS_SetArchiveHook(FsArchive *archive, FsArchiveHook hook, u32 mask)
{
    // A null hook or an empty mask is ignored, so this call cannot remove a hook that is already
    // set.
    if (hook == nullptr || mask == 0) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(sLock);
    archive->hook = hook;
    archive->hookMask = mask;
}

void FS_CompleteArchiveCommand(FsArchive *archive, u32 result)
{
    FsFile *file;
    {
        std::lock_guard<std::recursive_mutex> lock(sLock);
        file = archive->pending;
        if (file == nullptr) {
            return;
        }
        // The waiting thread completes its own file in RunWaited, so it gets only the result and a
        // wakeup.
        if ((archive->state & FS_ARCHIVE_IN_WAITED) != 0) {
            file->result = result;
            archive->state &= ~FS_ARCHIVE_IN_WAITED;
            OS_WakeupThread(&archive->waiterQueue);
            return;
        }
        archive->state &= ~FS_ARCHIVE_IN_DEFERRED;
    }
    // Nobody waits inside this command, so the reporting thread completes the file and goes on
    // with the list.
    CompleteFile(archive, file, result);
    RunChain(archive, TakeNext(archive));
}

s32 FS_WaitForFile(FsFile *file)
{
    std::unique_lock<std::recursive_mutex> lock(sLock);
    while ((file->status & FS_FILE_STATUS_BUSY) != 0) {
        lock.unlock();
        OS_SleepThread(&file->waitQueue);
        lock.lock();
    }
    bool success = file->result == FS_RESULT_SUCCESS;
    lock.unlock();
    OS_LeaveThreadQueue(&file->waitQueue);
    return success ? 1 : 0;
}

void FS_CancelFileCommand(FsFile *file)
{
    std::lock_guard<std::recursive_mutex> lock(sLock);
    if ((file->status & FS_FILE_STATUS_BUSY) != 0 && file->archive != nullptr) {
        // Only marks the request; TakeNext drops the file on its next pass, unless it has been
        // taken up by then.
        file->status |= FS_FILE_STATUS_CANCEL;
        file->archive->state |= FS_ARCHIVE_RESCAN;
    }
}
