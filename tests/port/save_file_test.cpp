/*
 * Drives the save file's reads, writes and copies against real files in a temporary directory, and
 * checks both the returned result and the bytes left on disk. Read buffers start with non-zero
 * bytes, so zeros found in them afterwards were put there by the read. Tests that lower the file
 * size limit or give up root do so in a forked child, because the process could not simply take
 * that back; the parent then inspects the files the child left.
 */
#include "port/save_file.h"

#include <gtest/gtest.h>

#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int sCallbacks;

// Adds the number behind the user pointer instead of a plain one, so a count of 1 shows both that
// the callback ran once and that its pointer arrived intact.
void CountCallback(void *user)
{
    sCallbacks += *static_cast<int *>(user);
}

class SaveFile : public ::testing::Test {
protected:
    test::TempDir dir_;
    void SetUp() override { sCallbacks = 0; }
};

TEST_F(SaveFile, AMissingFileIsCreatedHoldingZerosUpToTheRead)
{
    std::vector<u8> buffer(16, 0xAA);
    int step = 1;
    // The file ends where the read ends: offset 100 plus 16 bytes makes 116. A missing file still
    // counts as a successful read.
    EXPECT_EQ(SaveBackup_ReadFile(100, buffer.data(), 16, CountCallback, &step), 1u);
    EXPECT_EQ(sCallbacks, 1);
    std::vector<u8> file = test::ReadBytes(SAVE_FILE_PATH);
    EXPECT_EQ(file.size(), 116u);
    EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](u8 b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](u8 b) { return b == 0; }));
}

TEST_F(SaveFile, ReadsPastTheEndGiveZerosNotWhatTheBufferHeld)
{
    test::WriteBytes(SAVE_FILE_PATH, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
    std::vector<u8> buffer(12, 0xAA);
    // Of the 12 bytes asked for at offset 6, the 10-byte file has four, 7 to 10; the other eight
    // must be zeroed.
    EXPECT_EQ(SaveBackup_ReadPlain(6, buffer.data(), 12), 1u);
    EXPECT_EQ(std::vector<u8>(buffer.begin(), buffer.begin() + 4), (std::vector<u8> { 7, 8, 9, 10 }));
    EXPECT_TRUE(std::all_of(buffer.begin() + 4, buffer.end(), [](u8 b) { return b == 0; }));
    std::fill(buffer.begin(), buffer.end(), 0xAA);
    // This read starts wholly past the end and still succeeds, but unlike a read of a missing file
    // it must not lengthen the file.
    EXPECT_EQ(SaveBackup_Read(0x40000, buffer.data(), 12), 1u);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](u8 b) { return b == 0; }));
    EXPECT_EQ(test::ReadBytes(SAVE_FILE_PATH).size(), 10u);
}

TEST_F(SaveFile, WritesLandAtTheirOffsetAndGrowTheFile)
{
    test::WriteBytes(SAVE_FILE_PATH, std::vector<u8>(8, 0x11));
    const u8 data[] = { 0xDE, 0xAD };
    int step = 1;
    EXPECT_EQ(SaveBackup_WriteFile(4, data, 2, CountCallback, &step), 1u);
    // Two bytes at offset 20 take the 8-byte file to 22. Bytes 8 to 19 were never written and must
    // read as zero, which byte 12 samples.
    EXPECT_EQ(SaveBackup_Write(20, data, 2), 1u);
    std::vector<u8> file = test::ReadBytes(SAVE_FILE_PATH);
    ASSERT_EQ(file.size(), 22u);
    EXPECT_EQ(file[3], 0x11);
    EXPECT_EQ(file[4], 0xDE);
    EXPECT_EQ(file[5], 0xAD);
    EXPECT_EQ(file[6], 0x11);
    EXPECT_EQ(file[12], 0);
    EXPECT_EQ(file[21], 0xAD);
    EXPECT_EQ(sCallbacks, 1);
}

TEST_F(SaveFile, AWriteIntoAMissingOrUnwritableFileFails)
{
    const u8 data[] = { 1 };
    int step = 1;
    EXPECT_EQ(SaveBackup_WriteFile(0, data, 1, CountCallback, &step), 0u);
    EXPECT_EQ(sCallbacks, 1); // the caller's completion still runs
    EXPECT_FALSE(test::FileExists(SAVE_FILE_PATH));
    // A directory in the file's place cannot be opened for writing even by root, whom permission
    // bits would not stop.
    std::filesystem::create_directory(SAVE_FILE_PATH);
    EXPECT_EQ(SaveBackup_WriteWithCallback(0, data, 1, nullptr), 0u);
    u8 byte = 0xAA;
    EXPECT_EQ(SaveBackup_ReadFile(0, &byte, 1, nullptr, nullptr), 0u);
    EXPECT_EQ(byte, 0);
}

TEST_F(SaveFile, AWriteThatTheFileCannotTakeWhollyFails)
{
    test::WriteBytes(SAVE_FILE_PATH, std::vector<u8>(100, 0));
    test::ChildResult child = test::ForkRun([] {
        // Crossing the limit raises SIGXFSZ, which ends the process by default; ignored, it lets
        // the write fail with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit { 150, 150 };
        setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<u8> data(100, 7);
        // Bytes 90 to 189 are asked for and the limit is 150, so 60 of them land. The call reports
        // failure but does not undo them, hence the size of 150 below.
        return SaveBackup_Write(90, data.data(), 100) == 0 ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(test::ReadBytes(SAVE_FILE_PATH).size(), 150u);
}

// A copy the disk cannot take (a file size limit fills it part way, in data
// and at a trailing hole) ends as no room, with no partial copy left.
TEST_F(SaveFile, ACopyTheDiskCannotTakeIsRemovedAndSaysSo)
{
    constexpr u32 kLimit = 1 << 20;
    struct Case {
        const char *what;
        std::vector<u8> bytes;
    };
    // One non-zero byte keeps the real data far below the 1 MiB limit, so it is the 2 MiB length
    // that cannot be reached.
    std::vector<u8> endsInZeros(2 * kLimit, 0);
    endsInZeros[0] = 1;
    const Case cases[] = { { "data past the limit", std::vector<u8>(2 * kLimit, 0x5A) },
        { "a hole past the limit", endsInZeros } };
    for (const Case &c : cases) {
        // The source is itself longer than the limit, so the parent writes it before the child
        // sets one.
        test::WriteBytes(SAVE_FILE_PATH, c.bytes);
        test::ChildResult child = test::ForkRun([] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit { kLimit, kLimit };
            setrlimit(RLIMIT_FSIZE, &limit);
            return SaveFile_Copy(SAVE_FILE_PATH, "copy.bin") == SAVE_COPY_NO_ROOM ? 0 : 1;
        });
        EXPECT_EQ(child.exitCode, 0) << c.what << ": " << child.output;
        EXPECT_FALSE(test::FileExists("copy.bin")) << c.what;
        EXPECT_EQ(test::ReadBytes(SAVE_FILE_PATH), c.bytes) << c.what;
    }
    // The last case's file is still in place, so the same copy succeeding here shows that the
    // limit caused the failures.
    EXPECT_EQ(SaveFile_Copy(SAVE_FILE_PATH, "copy.bin"), SAVE_COPY_DONE) << "without the limit";
    EXPECT_TRUE(SaveFile_Same(SAVE_FILE_PATH, "copy.bin"));
}

// A file that grew mostly by holes needs room only for its data: one whose
// length is more than the disk has free is still copied, holes and all.
TEST_F(SaveFile, AMostlyHoleFileLargerThanTheFreeRoomIsStillCopied)
{
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(".", error);
    ASSERT_FALSE(error) << error.message();
    // One GiB more than the free space, so a copy that wrote out every byte could not fit.
    const u64 length = space.available + (1ull << 30);
    const std::vector<u8> head(4096, 0x5A);
    test::WriteBytes(SAVE_FILE_PATH, head);
    std::filesystem::resize_file(SAVE_FILE_PATH, length, error);
    if (error) {
        GTEST_SKIP() << "this disk keeps no holes: " << error.message();
    }
    ASSERT_EQ(SaveFile_Copy(SAVE_FILE_PATH, "copy.bin"), SAVE_COPY_DONE);
    EXPECT_EQ(std::filesystem::file_size("copy.bin"), length);
    // Only the head and the very last byte are read back, as the file is too long to load whole.
    std::ifstream copy("copy.bin", std::ios::binary);
    std::vector<u8> read(head.size());
    copy.read(reinterpret_cast<char *>(read.data()), static_cast<std::streamsize>(read.size()));
    EXPECT_EQ(read, head);
    copy.seekg(static_cast<std::streamoff>(length - 1));
    EXPECT_EQ(copy.get(), 0);
    struct stat status {};
    ASSERT_EQ(stat("copy.bin", &status), 0);
    // st_blocks counts units of 512 bytes. The 4096 bytes of data need about 8 of them, and the
    // bound of 4 MiB, or 8192 units, leaves room for the file system's own overhead.
    EXPECT_LT(static_cast<u64>(status.st_blocks) * 512, 4ull << 20) << "the holes stayed holes";
}

// Unlike SaveBackup_ReadFile, this read reports a missing file as a failure, though it still
// zeroes the buffer.
TEST_F(SaveFile, ReadDirectNeverCreatesTheFile)
{
    u8 buffer[4] = { 9, 9, 9, 9 };
    EXPECT_EQ(SaveBackup_ReadDirect(0, buffer, 4), 0u);
    EXPECT_FALSE(test::FileExists(SAVE_FILE_PATH));
    EXPECT_EQ(buffer[0], 0);
}

// Without read permission the file is still the player's save: the read
// fails and reads zeros, and the file is neither truncated nor recreated.
TEST_F(SaveFile, AFileThatCannotBeOpenedForReadingIsNeverReplaced)
{
    const std::vector<u8> saved(0x80000, 0x5A);
    test::WriteBytes(SAVE_FILE_PATH, saved);
    test::ChildResult child = test::ForkRun([] {
        // Permissions do not stop root, so the read runs as an unprivileged user.
        if (geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            // The order matters: changing the owner needs root, and the group must be dropped
            // before the user, since setgid would be refused afterwards. The child then owns the
            // file and may change its mode below.
            if (chmod(".", 0777) != 0 || chown(SAVE_FILE_PATH, kNobody, kNobody) != 0 || setgid(kNobody) != 0
                || setuid(kNobody) != 0) {
                return 2;
            }
        }
        // Write-only for the owner: opening to read fails while opening to write would work, so a
        // fallback that creates the file would wipe it.
        if (chmod(SAVE_FILE_PATH, 0200) != 0) {
            return 3;
        }
        u8 buffer[4] = { 9, 9, 9, 9 };
        u32 read = SaveBackup_ReadFile(0, buffer, sizeof buffer, nullptr, nullptr);
        // Restored so that a parent without root can read the file back for the comparison.
        chmod(SAVE_FILE_PATH, 0600);
        return read == 0 && buffer[0] == 0 && buffer[3] == 0 ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(test::ReadBytes(SAVE_FILE_PATH), saved);
}

// The seam cuts a write after its byte budget, like a power loss.
TEST_F(SaveFile, TheWriteBudgetStopsWritesPartWay)
{
    test::WriteBytes(SAVE_FILE_PATH, std::vector<u8>(10, 0));
    const u8 data[] = { 1, 2, 3, 4, 5, 6 };
    SaveBackup_SetWriteBudget(4);
    // Three of the four budgeted bytes go here. The next write lands only its first byte, the 4 at
    // offset 3, and fails; the one at offset 8 finds nothing left and changes nothing.
    EXPECT_EQ(SaveBackup_Write(0, data, 3), 1u);
    EXPECT_EQ(SaveBackup_Write(3, data + 3, 3), 0u);
    EXPECT_EQ(SaveBackup_Write(8, data, 1), 0u);
    // The budget was set in the test process itself, so it is put back or later tests would
    // inherit the spent one.
    SaveBackup_SetWriteBudget(-1);
    EXPECT_EQ(test::ReadBytes(SAVE_FILE_PATH), (std::vector<u8> { 1, 2, 3, 4, 0, 0, 0, 0, 0, 0 }));
}

} // namespace
