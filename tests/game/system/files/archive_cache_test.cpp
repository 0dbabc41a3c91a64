/*
 * Compares archive reads answered from a container's file with the same reads answered from the
 * copy the cache keeps in memory. The fixture writes a sample container for one archive id and
 * notes the change of the data tree, which is what makes an earlier copy stale. Tests switch the
 * cache on themselves, make a read so that the container is kept, and look at
 * ArchiveCache_CountKept. The switch outlives a test, so the fixture turns it off again. The other
 * cases cover open handles, bad containers, reads past the end and containers too large to keep
 * whole.
 */
#include "game/system/files/archive_cache.h"

#include "fs/fs_data_tree.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/mixed_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kId = 194;

// Every read an archive call can make of the sample, in one record, so that
// the kept copy's answers can be set beside the file's.
struct Reads {
    u32 count = 0;
    std::vector<u32> sizes;
    std::vector<Bytes> wholes;
    Bytes part;
    Bytes upTo;
    // Member 1 has 300 bytes and the buffer 64, so this is expected to be the buffer's size.
    u32 upToLength = 0;
    Bytes loaded;
    Bytes handlePart;
    Bytes located;
    Bytes next;
    Bytes afterSkip;

    // The defaulted comparison takes in all fields, so a read added to ReadAll is compared as soon
    // as it has a field here.
    bool operator==(const Reads &) const = default;
};

// A failed load gives an empty vector, which then shows as a difference between two records.
Bytes Block(const void *block, size_t size)
{
    const u8 *bytes = static_cast<const u8 *>(block);
    return block != nullptr ? Bytes(bytes, bytes + size) : Bytes();
}

// The loop covers as many members as the caller says, but the fixed reads below go up to member 3,
// so the container needs at least four. Buffers start as 0xEE, so a byte that one route writes and
// the other leaves alone can show in the comparison.
Reads ReadAll(u32 members)
{
    Reads r;
    r.count = Archive_GetMemberCountById(kId);
    for (u32 i = 0; i < members; i++) {
        const u32 size = Archive_GetMemberSizeById(kId, i);
        r.sizes.push_back(size);
        Bytes whole(size, 0xEE);
        Archive_ReadMemberById(whole.data(), kId, i);
        r.wholes.push_back(whole);
    }
    r.part.assign(9, 0xEE);
    Archive_ReadMemberPartById(r.part.data(), kId, 3, 17, 9);
    r.upTo.assign(64, 0xEE);
    r.upToLength = Archive_ReadMemberUpToById(r.upTo.data(), kId, 1, 64);
    void *block = Archive_LoadMemberPartByIdFromTail(kId, 3, kHeap, 5, 30);
    r.loaded = Block(block, 30);
    Heap_Free(block);

    ArchiveHandle *handle = Archive_Open(kId, kHeap);
    r.handlePart.assign(12, 0xEE);
    Archive_ReadMemberPart(handle, 1, 100, 12, r.handlePart.data());
    u32 at = 0;
    u32 size = 0;
    if (Archive_LocateMember(handle, 2, &at, &size)) {
        r.located.assign(size, 0xEE);
        Archive_ReadAt(handle, at, size, r.located.data());
    }
    // Reading on from the place the record's read left.
    Archive_GetMemberSize(handle, 0);
    // The size query stops after member 0's record, so these 8 bytes are member 1's record. The
    // skip of 4 then lands in the middle of member 2's record, and the next read takes its second
    // half and the first half of member 3's.
    r.next.assign(8, 0xEE);
    // Cut to the count that was read, so a short read counts as a difference too.
    r.next.resize(Archive_ReadNext(handle, 8, r.next.data()));
    Archive_Skip(handle, 4);
    r.afterSkip.assign(8, 0xEE);
    r.afterSkip.resize(Archive_ReadNext(handle, 8, r.afterSkip.data()));
    Archive_Close(handle);
    return r;
}

struct ArchiveCacheTest : testing::Test {
    test::TempDir dir;
    std::vector<Bytes> members;

    void SetUp() override
    {
        test::ResetGameHeaps();
        members = { test::MixedBytes(37, 1), test::MixedBytes(300, 2), test::MixedBytes(4, 3), test::MixedBytes(1000, 4) };
        Write(members);
    }

    // The cache's switch is shared by the whole process; left on, it would break the test that
    // expects it off at the start.
    void TearDown() override { ArchiveCache_SetEnabled(false); }

    // A tree written by the test: the program is told, as the chooser's
    // extraction tells it.
    void Write(const std::vector<Bytes> &contents)
    {
        test::WriteDataFile(Archive_GetPath(kId), test::BuildArchive(contents));
        // The note follows the write. Without it a kept copy would go on answering for the old
        // file.
        FS_NoteDataTreeChanged();
    }
};

TEST_F(ArchiveCacheTest, IsOffUntilTurnedOn)
{
    EXPECT_FALSE(ArchiveCache_IsEnabled());
    ReadAll(4);
    ReadAll(4);
    EXPECT_EQ(ArchiveCache_CountKept(nullptr), 0u);
}

TEST_F(ArchiveCacheTest, AKeptContainerAnswersEveryCallAsItsFileDoes)
{
    // Taken with the cache still off, as the measure for the two passes below: the first one with
    // the cache on makes the copy, the next one is answered from it.
    const Reads fromFile = ReadAll(4);
    ArchiveCache_SetEnabled(true);
    const Reads first = ReadAll(4);
    u32 whole = 0;
    EXPECT_EQ(ArchiveCache_CountKept(&whole), 1u);
    EXPECT_EQ(whole, 1u);
    const Reads fromCopy = ReadAll(4);
    EXPECT_TRUE(first == fromFile);
    EXPECT_TRUE(fromCopy == fromFile);
    // Equal records alone would not show that the bytes are right, so the file's record is also
    // held against the sample.
    EXPECT_EQ(fromFile.wholes[3], members[3]);
    EXPECT_EQ(fromFile.next.size(), 8u);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(ArchiveCacheTest, AChangedTreeIsReadAgain)
{
    ArchiveCache_SetEnabled(true);
    ReadAll(4);
    ASSERT_EQ(ArchiveCache_CountKept(nullptr), 1u);
    // The same sizes, other bytes: only the note tells the copy is stale.
    std::vector<Bytes> changed = { test::MixedBytes(37, 9), test::MixedBytes(300, 8), test::MixedBytes(4, 7),
        test::MixedBytes(1000, 6) };
    Write(changed);
    EXPECT_EQ(ArchiveCache_CountKept(nullptr), 0u);
    const Reads after = ReadAll(4);
    EXPECT_EQ(after.wholes[1], changed[1]);
    EXPECT_EQ(after.wholes[3], changed[3]);
    // A tree with another member count, in a new working directory.
    test::TempDir other;
    // Archive paths are relative, so this file lands in the new directory. Its single member of 12
    // bytes cannot be mistaken for the four members before.
    Write({ test::MixedBytes(12, 5) });
    EXPECT_EQ(Archive_GetMemberCountById(kId), 1u);
    EXPECT_EQ(Archive_GetMemberSizeById(kId, 0), 12u);
}

TEST_F(ArchiveCacheTest, AnOpenHandleKeepsItsCopyUntilClosed)
{
    ArchiveCache_SetEnabled(true);
    ReadAll(4);
    ArchiveHandle *handle = Archive_Open(kId, kHeap);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(handle->kept, nullptr);
    Write({ test::MixedBytes(37, 9), test::MixedBytes(300, 8) });
    // The handle reads the container it opened; new calls read the new tree.
    Bytes old(members[3].size(), 0);
    EXPECT_EQ(Archive_ReadMember(handle, 3, old.data()), members[3].size());
    EXPECT_EQ(old, members[3]);
    EXPECT_EQ(Archive_GetMemberCountById(kId), 2u);
    // Closing lets go of the old copy and must leave the new tree's answer as it is, which is why
    // the count is asked for again.
    Archive_Close(handle);
    EXPECT_EQ(Archive_GetMemberCountById(kId), 2u);
}

TEST_F(ArchiveCacheTest, ABadContainerIsNeverKeptAndFailsEachCall)
{
    ArchiveCache_SetEnabled(true);
    Bytes bad = test::BuildArchive(members);
    // 14 bytes are too few for a container's records. Two failing calls in three rounds give the 6
    // asserts below, so a failure is reported anew and not remembered.
    bad.resize(14);
    test::WriteDataFile(Archive_GetPath(kId), bad);
    FS_NoteDataTreeChanged();
    test::AssertCounter asserts;
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Archive_GetMemberCountById(kId), 0u);
        EXPECT_EQ(Archive_Open(kId, kHeap), nullptr);
    }
    EXPECT_EQ(asserts.count(), 6);
    EXPECT_EQ(ArchiveCache_CountKept(nullptr), 0u);
}

TEST_F(ArchiveCacheTest, KeptReadsStayInsideTheFile)
{
    ArchiveCache_SetEnabled(true);
    ReadAll(4);
    ASSERT_EQ(ArchiveCache_CountKept(nullptr), 1u);
    test::AssertCounter asserts;
    Bytes part(16, 0xEE);
    // Member 3 ends the file: 8 bytes from 996 reach past it.
    Archive_ReadMemberPartById(part.data(), kId, 3, 996, 16);
    EXPECT_EQ(part, Bytes(16, 0xEE));
    // 990 + 100 ends at 1090, past the member's 1000 bytes and past the file.
    EXPECT_EQ(Archive_LoadMemberPartById(kId, 3, kHeap, 990, 100), nullptr);
    EXPECT_EQ(Archive_GetMemberSizeById(kId, 4), 0u);
    ArchiveHandle *handle = Archive_Open(kId, kHeap);
    ASSERT_NE(handle, nullptr);
    // The last 4 bytes exist, but a read at a place is all or nothing and gives 0.
    EXPECT_EQ(Archive_ReadAt(handle, handle->fileLength - 4, 8, part.data()), 0u);
    Archive_Skip(handle, 1 << 30);
    EXPECT_EQ(Archive_ReadNext(handle, 8, part.data()), 0u);
    Archive_Close(handle);
    // The part read, the part load, the size of member 4 and the read at a place make four.
    // Skipping far ahead and reading on from there gives 0 bytes without an assert.
    EXPECT_EQ(asserts.count(), 4);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(ArchiveCacheTest, AHandleReadingManyMembersIsKeptAtItsFirstOpen)
{
    ArchiveCache_SetEnabled(true);
    std::vector<Bytes> many;
    for (u8 i = 0; i < 20; i++) {
        many.push_back(test::MixedBytes(24 + i, i));
    }
    Write(many);
    ArchiveHandle *handle = Archive_Open(kId, kHeap);
    ASSERT_NE(handle, nullptr);
    for (u32 i = 0; i < many.size(); i++) {
        Bytes read(many[i].size(), 0);
        EXPECT_EQ(Archive_ReadMember(handle, i, read.data()), many[i].size());
        EXPECT_EQ(read, many[i]) << i;
    }
    // One open was enough: the handle has its copy although the container was never opened before.
    EXPECT_NE(handle->kept, nullptr);
    EXPECT_EQ(ArchiveCache_CountKept(nullptr), 1u);
    Archive_Close(handle);
}

TEST_F(ArchiveCacheTest, ALargeContainerKeepsOnlyItsRecords)
{
    ArchiveCache_SetEnabled(true);
    std::vector<Bytes> large = { test::MixedBytes(3u << 20, 1), test::MixedBytes(50, 2) };
    Write(large);
    Archive_GetMemberCountById(kId);
    // Starts at 1 so that the 0 expected below must have been written by the call. The container
    // counts as kept, but not as kept whole.
    u32 whole = 1;
    EXPECT_EQ(Archive_GetMemberCountById(kId), 2u);
    EXPECT_EQ(ArchiveCache_CountKept(&whole), 1u);
    EXPECT_EQ(whole, 0u);
    Bytes read(50, 0);
    Archive_ReadMemberById(read.data(), kId, 1);
    EXPECT_EQ(read, large[1]);
    Bytes part(10, 0);
    // The last 10 bytes of the 3 MB member, read although the cache does not hold the container
    // whole.
    Archive_ReadMemberPartById(part.data(), kId, 0, (3u << 20) - 10, 10);
    EXPECT_EQ(part, Bytes(large[0].end() - 10, large[0].end()));
}

} // namespace

// A stream read straight after the open continues after the header, on the
// open that keeps the container as on the ones before and after it.
TEST_F(ArchiveCacheTest, AReadRightAfterTheOpenContinuesAfterTheHeaderWhicheverOpenKeptIt)
{
    auto readAfterOpen = [] {
        ArchiveHandle *handle = Archive_Open(kId, kHeap);
        Bytes next(16, 0xEE);
        next.resize(Archive_ReadNext(handle, 16, next.data()));
        Archive_Close(handle);
        return next;
    };
    const Bytes fromFile = readAfterOpen();
    // Makes sure that the comparisons below are between 16 real bytes and not between two empty
    // reads.
    ASSERT_EQ(fromFile.size(), 16u);
    ArchiveCache_SetEnabled(true);
    // The first open makes the copy and the later two use it; the place to read on from must be
    // the same for all three.
    for (int open = 1; open <= 3; open++) {
        EXPECT_EQ(readAfterOpen(), fromFile) << "open " << open;
    }
    EXPECT_EQ(ArchiveCache_CountKept(nullptr), 1u);
}
