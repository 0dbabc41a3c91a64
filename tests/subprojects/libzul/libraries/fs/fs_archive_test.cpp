/*
 * Runs the archive command machinery against a cartridge image in memory: commands that finish at
 * once, wait in a queue, are cancelled, finish later from another thread, or pass through a hook
 * first. A test builds a MemoryArchive, opens files on it by id and then checks returned counts,
 * the file's status and result, and the bytes that arrived. The read callback and the hook report
 * through the statics sDeferredReads and HookLog::commands, so a test has to reset these before it
 * counts. Archives register under a name, and the MemoryArchive destructor takes that name out
 * again for the next test.
 */
#include "fs/fs_archive.h"

#include "support/rom_image_builder.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// A cartridge image held in memory and mounted as an archive over it, so
// the command machinery runs without any host file.
class MemoryArchive {
public:
    explicit MemoryArchive(FsArchiveIo read = nullptr, const char *name = "mem")
    {
        rom_ = test::StandardRom();
        image_ = rom_.Build();
        FS_ClearArchive(&archive_);
        EXPECT_EQ(FS_AddArchive(&archive_, name, static_cast<s32>(std::strlen(name))), 1);
        const test::RomLayout &layout = rom_.layout();
        // The mount base is the address of the image bytes, so positions in the archive are
        // offsets into image_. Resizing image_ while mounted would leave that base stale.
        FS_MountArchive(&archive_, reinterpret_cast<uintptr_t>(image_.data()), layout.fatOffset, layout.fatSize,
            layout.fntOffset, layout.fntSize, read, nullptr);
    }
    // Unmounting comes before removal, and both run in the destructor body, while image_ still
    // exists: members are destroyed only after it.
    ~MemoryArchive()
    {
        FS_UnmountArchive(&archive_);
        FS_RemoveArchive(&archive_);
    }

    FsArchive *get() { return &archive_; }
    u16 Id(const std::string &path) const { return rom_.layout().fileIds.at(path); }
    test::Bytes Data(const std::string &path) const { return rom_.ExpectedFiles().at(path); }
    test::Bytes &image() { return image_; }

private:
    test::RomImageBuilder rom_;
    test::Bytes image_;
    FsArchive archive_;
};

TEST(FsArchive, RegistryByShortNames)
{
    MemoryArchive a(nullptr, "mem");
    EXPECT_EQ(FS_LookupArchive("MEM", 3), a.get());
    // Case is ignored but the length must match: neither a longer name nor a prefix finds "mem".
    EXPECT_EQ(FS_LookupArchive("mem0", 4), nullptr);
    EXPECT_EQ(FS_LookupArchive("me", 2), nullptr);
    FsArchive twin;
    FS_ClearArchive(&twin);
    // "Mem" collides with the registered "mem" because case is ignored, and a four-character name
    // is refused outright. The twin therefore never gets registered, which is why removing it
    // returns 0.
    EXPECT_EQ(FS_AddArchive(&twin, "Mem", 3), 0);
    EXPECT_EQ(FS_AddArchive(&twin, "long", 4), 0);
    EXPECT_EQ(FS_RemoveArchive(&twin), 0);
    {
        // The inner scope ends b's life early, so the lookup after it shows that the destructor
        // freed the name.
        MemoryArchive b(nullptr, "b");
        EXPECT_EQ(FS_LookupArchive("b", 1), b.get());
        FsFileId id {};
        ASSERT_EQ(FS_PathToFileId(&id, "B:data/omega.narc"), 1);
        EXPECT_EQ(id.archive, b.get());
    }
    EXPECT_EQ(FS_LookupArchive("b", 1), nullptr);
}

TEST(FsArchive, ReadsAreClampedToTheFile)
{
    MemoryArchive a;
    FsFile file;
    FS_InitFile(&file);
    ASSERT_EQ(FS_OpenFileById(&file, a.get(), a.Id("data/Alpha.BIN")), 1);
    test::Bytes expected = a.Data("data/Alpha.BIN");
    ASSERT_EQ(FS_GetFileLength(&file), expected.size());
    std::vector<u8> buffer(expected.size() + 50, 0);
    // From 30 bytes before the end, a request for 100 yields 30; the next one starts at the end
    // and yields 0, not an error.
    ASSERT_EQ(FS_SeekFile(&file, -30, FS_SEEK_END), 1);
    EXPECT_EQ(FS_ReadFile(&file, buffer.data(), 100), 30);
    EXPECT_EQ(std::memcmp(buffer.data(), expected.data() + expected.size() - 30, 30), 0);
    EXPECT_EQ(FS_ReadFile(&file, buffer.data(), 100), 0);
    ASSERT_EQ(FS_SeekFile(&file, 0, FS_SEEK_SET), 1);
    EXPECT_EQ(FS_ReadFile(&file, buffer.data(), static_cast<s32>(buffer.size())), static_cast<s32>(expected.size()));
    EXPECT_EQ(std::memcmp(buffer.data(), expected.data(), expected.size()), 0);

    // Writing through a memory archive lands in the image.
    ASSERT_EQ(FS_SeekFile(&file, 1, FS_SEEK_SET), 1);
    EXPECT_EQ(FS_WriteFileData(&file, "ab", 2), 2);
    // FS_GetFileStart gives the file's offset within the image, so adding the seek position 1
    // finds the first byte written.
    EXPECT_EQ(a.image()[FS_GetFileStart(&file) + 1], 'a');
    FS_CloseFile(&file);
}

TEST(FsArchive, PausedArchiveQueuesAndCancelsInOrder)
{
    MemoryArchive a;
    FsFile first;
    FsFile second;
    FsFile third;
    // Three handles on the same file keep separate positions, so each queued read asks for the
    // file's first four bytes.
    for (FsFile *file : { &first, &second, &third }) {
        FS_InitFile(file);
        ASSERT_EQ(FS_OpenFileById(file, a.get(), a.Id("data/omega.narc")), 1);
    }
    u8 one[4] = {};
    u8 two[4] = {};
    u8 three[4] = {};
    // The results here fit the state before the call: 1 when the archive was not paused, 0 when it
    // already was. FS_ContinueArchive below returns 0 for the same reason.
    EXPECT_EQ(FS_PauseArchive(a.get()), 1);
    EXPECT_EQ(FS_PauseArchive(a.get()), 0);
    // The call returns the requested length although nothing has been copied yet; the outcome
    // shows later in result and through FS_WaitForFile.
    EXPECT_EQ(FS_ReadFileNoWait(&first, one, 4), 4);
    EXPECT_EQ(FS_ReadFileNoWait(&second, two, 4), 4);
    EXPECT_EQ(FS_ReadFileNoWait(&third, three, 4), 4);
    EXPECT_NE(first.status & FS_FILE_STATUS_BUSY, 0u);
    EXPECT_EQ(first.result, u32 { FS_RESULT_BUSY });
    // Cancelling the middle command must leave its neighbours in the queue: first and third still
    // deliver data, while the buffer of second keeps its zeros.
    FS_CancelFileCommand(&second);

    EXPECT_EQ(FS_ContinueArchive(a.get()), 0);
    EXPECT_EQ(FS_WaitForFile(&first), 1);
    EXPECT_EQ(FS_WaitForFile(&second), 0);
    EXPECT_EQ(second.result, u32 { FS_RESULT_CANCELLED });
    EXPECT_EQ(FS_WaitForFile(&third), 1);
    test::Bytes expected = a.Data("data/omega.narc");
    EXPECT_EQ(std::memcmp(one, expected.data(), 4), 0);
    EXPECT_EQ(std::memcmp(two, "\0\0\0\0", 4), 0);
    EXPECT_EQ(std::memcmp(three, expected.data(), 4), 0);
    EXPECT_EQ(a.get()->pending, nullptr);
    EXPECT_EQ(a.get()->state & (FS_ARCHIVE_RUNNING | FS_ARCHIVE_PAUSED), 0u);
}

TEST(FsArchive, UnmountingCancelsWhatWaits)
{
    MemoryArchive a;
    FsFile file;
    FS_InitFile(&file);
    ASSERT_EQ(FS_OpenFileById(&file, a.get(), a.Id("readme.txt")), 1);
    u8 buffer[4];
    FS_PauseArchive(a.get());
    EXPECT_EQ(FS_ReadFileNoWait(&file, buffer, 4), 4);
    // The queued read must be ended here with the cancelled result, since an unmounted archive has
    // nothing left to serve it and a waiter would never wake.
    FS_UnmountArchive(a.get());
    EXPECT_EQ(file.result, u32 { FS_RESULT_CANCELLED });
    EXPECT_EQ(file.status & FS_FILE_STATUS_BUSY, 0u);
    EXPECT_EQ(FS_ContinueArchive(a.get()), 0);
    EXPECT_EQ(FS_ReadFile(&file, buffer, 4), -1); // no longer mounted: nothing to read from
    EXPECT_EQ(a.get()->state & FS_ARCHIVE_MOUNTED, 0u);
}

// Atomic because the completer thread polls it while the reading thread counts.
std::atomic<int> sDeferredReads;

bool InTable(u32 position, u32 offset, u32 size)
{
    // The subtraction runs only once position is known to be at or above offset, so it cannot
    // wrap, and offset + size is never formed. With offset 0x200 and size 0x10, 0x20F is inside
    // and 0x210 is not.
    return position >= offset && position - offset < size;
}

// Tables are read at once; file data finishes later.
u32 DeferredRead(FsArchive *archive, void *buffer, u32 position, u32 length)
{
    // The bytes are copied before the command is deferred, so a later completion supplies only the
    // result code.
    std::memcpy(buffer, reinterpret_cast<const u8 *>(archive->base) + position, length);
    if (InTable(position, archive->fatOffset, archive->fatSize) || InTable(position, archive->fntOffset, archive->fntSize)) {
        return FS_RESULT_SUCCESS;
    }
    sDeferredReads++;
    return FS_RESULT_DEFERRED;
}

TEST(FsArchive, DeferredCommandsEndThroughCompletion)
{
    MemoryArchive a(DeferredRead);
    FsFile first;
    FsFile second;
    FS_InitFile(&first);
    FS_InitFile(&second);
    ASSERT_EQ(FS_OpenFileById(&first, a.get(), a.Id("zeta.dat")), 1);
    ASSERT_EQ(FS_OpenFileById(&second, a.get(), a.Id("readme.txt")), 1);
    // Reset after the opens, so the counts below cover only the reads of this test.
    sDeferredReads = 0;
    u8 one[4];
    u8 two[4];
    EXPECT_EQ(FS_ReadFileNoWait(&first, one, 4), 4);
    EXPECT_EQ(FS_ReadFileNoWait(&second, two, 4), 4);
    EXPECT_EQ(sDeferredReads, 1); // the second waits behind the first
    EXPECT_NE(first.status & FS_FILE_STATUS_BUSY, 0u);
    // Completing the first command also starts the one queued behind it, within the same call: the
    // counter is already 2 when checked below.
    FS_CompleteArchiveCommand(a.get(), FS_RESULT_SUCCESS);
    EXPECT_EQ(first.status & FS_FILE_STATUS_BUSY, 0u);
    EXPECT_EQ(first.result, u32 { FS_RESULT_SUCCESS });
    EXPECT_EQ(sDeferredReads, 2);
    FS_CompleteArchiveCommand(a.get(), FS_RESULT_ERROR);
    EXPECT_EQ(FS_WaitForFile(&second), 0);
    EXPECT_EQ(second.result, u32 { FS_RESULT_ERROR });

    // A waiting caller sleeps until another thread completes its read.
    std::thread completer([&] {
        // The count reaches 3 only when the blocking read below has been issued, so the completion
        // cannot come before its command. The short sleep afterwards gives the reader time to fall
        // asleep.
        while (sDeferredReads < 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        FS_CompleteArchiveCommand(a.get(), FS_RESULT_SUCCESS);
    });
    ASSERT_EQ(FS_SeekFile(&first, 0, FS_SEEK_SET), 1);
    EXPECT_EQ(FS_ReadFile(&first, one, 4), 4);
    completer.join();
    EXPECT_EQ(std::memcmp(one, a.Data("zeta.dat").data(), 4), 0);
    EXPECT_EQ(a.get()->state & (FS_ARCHIVE_RUNNING | FS_ARCHIVE_IN_WAITED | FS_ARCHIVE_IN_DEFERRED), 0u);

    // So does a caller waiting for a read it did not wait on at first.
    ASSERT_EQ(FS_SeekFile(&second, 0, FS_SEEK_SET), 1);
    EXPECT_EQ(FS_ReadFileNoWait(&second, two, 4), 4);
    std::thread later([&] {
        // No polling is needed here: the read was issued before this thread was created.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        FS_CompleteArchiveCommand(a.get(), FS_RESULT_SUCCESS);
    });
    EXPECT_EQ(FS_WaitForFile(&second), 1);
    later.join();
    EXPECT_EQ(std::memcmp(two, a.Data("readme.txt").data(), 4), 0);
}

// Records each command it is shown and answers in three ways: reads are declined for good, writes
// are refused, and the rest are left to the archive's own handling.
struct HookLog {
    static inline std::vector<u32> commands;
    static u32 Hook(FsFile *file, u32 command)
    {
        commands.push_back(command);
        if (command == FS_COMMAND_READ) {
            return FS_RESULT_NOT_HANDLED_EVER;
        }
        if (command == FS_COMMAND_WRITE) {
            return FS_RESULT_UNSUPPORTED;
        }
        return FS_RESULT_NOT_HANDLED;
    }
};

TEST(FsArchive, HookSeesItsCommandsUntilItDeclines)
{
    MemoryArchive a;
    // The mask has one bit per command number; commands without their bit bypass the hook, as the
    // open by id does.
    FS_SetArchiveHook(a.get(), HookLog::Hook,
        (1u << FS_COMMAND_READ) | (1u << FS_COMMAND_WRITE) | (1u << FS_COMMAND_ACTIVATE) | (1u << FS_COMMAND_IDLE));
    FsFile file;
    FS_InitFile(&file);
    HookLog::commands.clear();
    ASSERT_EQ(FS_OpenFileById(&file, a.get(), a.Id("zeta.dat")), 1);
    u8 buffer[4];
    EXPECT_EQ(FS_ReadFile(&file, buffer, 4), 4);
    EXPECT_EQ(FS_ReadFile(&file, buffer, 4), 4);
    EXPECT_EQ(FS_WriteFileData(&file, buffer, 4), -1);
    // Each operation is bracketed by activate and idle. The second read lacks its READ entry
    // because the first answer ended such calls, yet both reads return 4 bytes through the default
    // path.
    const std::vector<u32> expected = {
        FS_COMMAND_ACTIVATE, FS_COMMAND_IDLE,                    // open by id: not in the mask
        FS_COMMAND_ACTIVATE, FS_COMMAND_READ, FS_COMMAND_IDLE,   // declined for ever
        FS_COMMAND_ACTIVATE, FS_COMMAND_IDLE,
        FS_COMMAND_ACTIVATE, FS_COMMAND_WRITE, FS_COMMAND_IDLE,  // refused
    };
    EXPECT_EQ(HookLog::commands, expected);
    FsArchive *archive = a.get();
    FS_SetArchiveHook(archive, nullptr, 0); // installs nothing
    EXPECT_EQ(archive->hook, HookLog::Hook);
}

} // namespace
