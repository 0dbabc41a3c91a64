/*
 * Checks the archive calls that find a member in a container file and read it whole, in part or
 * bounded, by path, by id or through an open handle. The fixture builds a four-member container,
 * keeps its image and the layout of its offsets, and writes it to a temporary directory; results
 * are compared with the members or with the image's own bytes. A table of damaged containers and
 * bad requests then runs through the same calls, which must fail with null or 0, leave the buffer
 * alone and give their heap memory back. Failed checks in the program are counted with
 * AssertCounter, so tests can tell a quiet absence from a reported fault.
 */
#include "game/system/files/archive.h"

#include "game/system/memory/heap.h"
#include "mi/mi_lz77.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/lz77_encoder.h"
#include "support/mixed_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The failed checks counted so far, counting again from 0.
int Take(test::AssertCounter &asserts)
{
    int count = asserts.count();
    asserts.reset();
    return count;
}

using Bytes = std::vector<u8>;

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr const char *kPath = "arc/sample.bin";

// members holds what went in, file the finished image and layout the places of records, blocks and
// members in that image. Tests that damage a container work on a copy of file and use layout to
// find the field to change.
struct ArchiveTest : testing::Test {
    test::TempDir dir;
    std::vector<Bytes> members;
    test::ArchiveLayout layout;
    Bytes file;

    void SetUp() override
    {
        test::ResetGameHeaps();
        members = { test::MixedBytes(37, 1), test::MixedBytes(300, 2), test::MixedBytes(4, 3), test::MixedBytes(1000, 4) };
        file = test::BuildArchive(members, &layout);
        test::WriteDataFile(kPath, file);
    }

    Bytes Block(const void *block, size_t size) const
    {
        // Copies without a null check, so callers test the pointer first.
        const u8 *bytes = static_cast<const u8 *>(block);
        return Bytes(bytes, bytes + size);
    }

    // The bytes of the file from a member's start.
    Bytes FileFrom(u32 member, u32 offset, u32 size) const
    {
        // memberOffsets counts from the start of the file. The range is not held to the member,
        // which lets a test describe a read that runs on behind it.
        auto begin = file.begin() + layout.memberOffsets[member] + offset;
        return Bytes(begin, begin + size);
    }
};

TEST_F(ArchiveTest, WholeMembersLoadByPathFromEitherEndOfTheHeap)
{
    for (u32 i = 0; i < members.size(); i++) {
        // Offset 0 with size 0 asks for the whole member; the last argument picks the head (0) or
        // the tail (1) of the heap.
        void *head = Archive_LoadMemberAtPath(kPath, i, kHeap, 0, 0, 0);
        void *tail = Archive_LoadMemberAtPath(kPath, i, kHeap, 0, 0, 1);
        ASSERT_NE(head, nullptr);
        ASSERT_NE(tail, nullptr);
        EXPECT_EQ(Block(head, members[i].size()), members[i]) << i;
        EXPECT_EQ(Block(tail, members[i].size()), members[i]) << i;
        // Both blocks are still held here, so their addresses show from which end each was taken.
        EXPECT_LT(head, tail);
        // The heap's header in front of the block holds the heap id, 4 bytes before the data.
        EXPECT_EQ(static_cast<u8 *>(head)[-4], kHeap);
        Heap_Free(head);
        Heap_Free(tail);
    }
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(ArchiveTest, PartsReadFromTheOffsetAndASizeOfZeroMeansTheWholeLength)
{
    Bytes part(10, 0xEE);
    Archive_ReadMemberAtPath(part.data(), kPath, 1, 20, 10);
    EXPECT_EQ(part, FileFrom(1, 20, 10));

    // Offset 4 with size 0 reads end - start bytes from 4 bytes in: past the
    // member's end, into the next member.
    Bytes whole(members[0].size(), 0xEE);
    // Member 0 has 37 bytes, so this reads bytes 4 to 40 counted from its start: 33 of its own and
    // 4 behind it.
    Archive_ReadMemberAtPath(whole.data(), kPath, 0, 4, 0);
    EXPECT_EQ(whole, FileFrom(0, 4, static_cast<u32>(members[0].size())));

    void *block = Archive_LoadMemberAtPath(kPath, 3, kHeap, 100, 50, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Block(block, 50), FileFrom(3, 100, 50));
    Heap_Free(block);
}

TEST_F(ArchiveTest, ByIdCallsUseThePathTable)
{
    const char *path = Archive_GetPath(194);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "application/zukanlist/zkn_data/zukan_data_vosk.narc");
    EXPECT_STREQ(Archive_GetPath(ARCHIVE_ID_MESSAGES), "msgdata/vd_msg.narc");
    EXPECT_STREQ(Archive_GetPath(ARCHIVE_ID_FONTS), "graphic/vd_font.narc");
    // ARCHIVE_COUNT is the first id without a path, and the lookup answers null for it.
    EXPECT_EQ(Archive_GetPath(ARCHIVE_COUNT), nullptr);
    test::WriteDataFile(path, file);

    Bytes read(members[1].size(), 0);
    Archive_ReadMemberById(read.data(), 194, 1);
    EXPECT_EQ(read, members[1]);
    Bytes part(8, 0);
    // 992 + 8 is exactly 1000, the member's length, so this is the last part of that size that
    // still fits.
    Archive_ReadMemberPartById(part.data(), 194, 3, 992, 8);
    EXPECT_EQ(part, FileFrom(3, 992, 8));
    EXPECT_EQ(Archive_GetMemberSizeById(194, 3), 1000u);

    void *blocks[] = {
        Archive_LoadMemberById(194, 2, kHeap),
        Archive_LoadMemberByIdFromTail(194, 2, kHeap),
        Archive_LoadMemberPartById(194, 3, kHeap, 10, 5),
        Archive_LoadMemberPartByIdFromTail(194, 3, kHeap, 10, 5),
    };
    EXPECT_EQ(Block(blocks[0], 4), members[2]);
    EXPECT_EQ(Block(blocks[1], 4), members[2]);
    EXPECT_EQ(Block(blocks[2], 5), FileFrom(3, 10, 5));
    EXPECT_EQ(Block(blocks[3], 5), FileFrom(3, 10, 5));
    // Head and tail loads are compared in pairs while all four blocks are held; they are freed
    // afterwards.
    EXPECT_LT(blocks[0], blocks[1]);
    EXPECT_LT(blocks[2], blocks[3]);
    for (void *block : blocks) {
        Heap_Free(block);
    }
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(ArchiveTest, BoundedReadsByIdTakeAMissingMemberAsAbsent)
{
    test::WriteDataFile(Archive_GetPath(194), file);
    test::AssertCounter asserts;
    struct Case {
        u32 member;
        u32 capacity;
        u32 read;
    };
    const Case cases[] = {
        { 1, 400, 300 }, // shorter than the buffer: the whole member
        { 3, 16, 16 },   // longer: only the buffer's worth
        { 2, 4, 4 },
        { 4, 16, 0 },    // past the count
        { 0xFFFF, 16, 0 },
        { 0, 0, 0 },
    };
    for (const Case &c : cases) {
        // 400 bytes leave room behind the longest expected read of 300, so there is always a byte
        // at index c.read to look at.
        Bytes read(400, 0x5A);
        EXPECT_EQ(Archive_ReadMemberUpToById(read.data(), 194, c.member, c.capacity), c.read) << c.member;
        // Cases that read nothing may name a member the sample does not have, so members is
        // indexed only when something was read.
        if (c.read != 0) {
            EXPECT_EQ(Bytes(read.begin(), read.begin() + c.read), Bytes(members[c.member].begin(), members[c.member].begin() + c.read));
        }
        // The first byte behind the read must still be the filler, which shows that the call kept
        // to the count it returned.
        EXPECT_EQ(read[c.read], 0x5A) << c.member;
    }
    EXPECT_EQ(Archive_GetMemberCountById(194), 4u);
    // Asking for member 4 or 0xFFFF is an ordinary question for this call and raises no assert.
    EXPECT_EQ(asserts.count(), 0);
    // A container that cannot be read is still a fault.
    test::WriteDataFile(Archive_GetPath(193), Bytes(6, 0xEE));
    Bytes read(16, 0);
    // Six bytes hold no container header. This call and the count below raise one assert each,
    // which makes the 2.
    EXPECT_EQ(Archive_ReadMemberUpToById(read.data(), 193, 0, 16), 0u);
    EXPECT_EQ(Archive_GetMemberCountById(193), 0u);
    EXPECT_EQ(asserts.count(), 2);
}

// The question by id and the one through a handle must agree in all cases. A least length of 0
// still needs the member to exist, as the case of 0xFFFF shows.
TEST_F(ArchiveTest, AMemberIsHeldWhenPresentAndLongEnough)
{
    test::WriteDataFile(Archive_GetPath(194), file);
    test::AssertCounter asserts;
    struct Case {
        u32 member;
        u32 least;
        bool held;
    };
    const Case cases[] = {
        { 2, 4, true },   // exactly the least
        { 2, 5, false },  // one byte short
        { 3, 1, true },
        { 4, 1, false },  // past the count
        { 0xFFFF, 0, false },
    };
    ArchiveHandle *handle = Archive_Open(194, kHeap);
    ASSERT_NE(handle, nullptr);
    for (const Case &c : cases) {
        EXPECT_EQ(Archive_HasMemberById(194, c.member, c.least), c.held) << c.member << " " << c.least;
        EXPECT_EQ(Archive_HasMember(handle, c.member, c.least), c.held) << c.member << " " << c.least;
    }
    Archive_Close(handle);
    // A null handle is a valid argument here and holds nothing.
    EXPECT_FALSE(Archive_HasMember(nullptr, 0, 0));
    // An absent container or an id past the table holds nothing, without a fault.
    EXPECT_FALSE(Archive_HasMemberById(192, 0, 0));
    EXPECT_FALSE(Archive_HasMemberById(ARCHIVE_COUNT, 0, 0));
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(ArchiveTest, AHandleReadsManyMembersAndContinuesThroughOne)
{
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS), file);
    ArchiveHandle *handle = Archive_Open(ARCHIVE_ID_FONTS, kHeap);
    ASSERT_NE(handle, nullptr);
    // The handle is used for the whole test, and the file position it carries is part of what is
    // tested: the order of the calls below matters.
    EXPECT_EQ(Archive_GetMemberCount(handle), 4);

    Bytes buffer(1000, 0);
    EXPECT_EQ(Archive_ReadMember(handle, 3, buffer.data()), 1000u);
    EXPECT_EQ(buffer, members[3]);
    void *block = Archive_LoadMember(handle, 1, kHeap);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Block(block, 300), members[1]);
    Heap_Free(block);

    // The size query leaves the file after member 1's record: member 2's
    // record comes next.
    EXPECT_EQ(Archive_GetMemberSize(handle, 1), 300u);
    u8 record[8];
    EXPECT_EQ(Archive_ReadNext(handle, 8, record), 8u);
    // The record is compared with the image's bytes at RecordOffset(2), as its content is offsets
    // and not member data.
    EXPECT_EQ(Bytes(record, record + 8), Bytes(file.begin() + layout.RecordOffset(2), file.begin() + layout.RecordOffset(2) + 8));

    u8 first[4];
    u8 next[6];
    // Reads bytes 10 to 13 and leaves the place at 14. Skipping 6 moves it to 20, so the next read
    // gives bytes 20 to 25 of the same member.
    EXPECT_EQ(Archive_ReadMemberPart(handle, 3, 10, 4, first), 4u);
    Archive_Skip(handle, 6);
    EXPECT_EQ(Archive_ReadNext(handle, 6, next), 6u);
    EXPECT_EQ(Bytes(first, first + 4), FileFrom(3, 10, 4));
    EXPECT_EQ(Bytes(next, next + 6), FileFrom(3, 20, 6));

    // Reading on past the end of the file gives what is there.
    Archive_Skip(handle, 1000);
    // Member 3 is the last one and has 1000 bytes; a skip of 1000 from byte 26 goes past its end
    // and past the file.
    EXPECT_EQ(Archive_ReadNext(handle, 6, next), 0u);

    u32 offset = 0;
    u32 size = 0;
    ASSERT_TRUE(Archive_LocateMember(handle, 2, &offset, &size));
    // The offset found counts from the start of the file, so it can go straight to Archive_ReadAt.
    EXPECT_EQ(offset, layout.memberOffsets[2]);
    EXPECT_EQ(size, 4u);
    u8 four[4];
    EXPECT_EQ(Archive_ReadAt(handle, offset, 4, four), 4u);
    EXPECT_EQ(Bytes(four, four + 4), members[2]);
    EXPECT_FALSE(Archive_LocateMember(handle, 4, &offset, &size));
    u32 end = static_cast<u32>(file.size());
    // Two of the four bytes exist, yet nothing is read: unlike reading on, a read at a place gives
    // no shortened result.
    EXPECT_EQ(Archive_ReadAt(handle, end - 2, 4, four), 0u);
    // 0xFFFFFFFE + 4 wraps to 2 in 32 bits, so a check of the plain sum against the file size
    // would let it through.
    EXPECT_EQ(Archive_ReadAt(handle, 0xFFFFFFFE, 4, four), 0u);
    // The buffer still holds member 2 from the read before, so the failed reads wrote nothing.
    EXPECT_EQ(Bytes(four, four + 4), members[2]);

    Archive_Close(handle);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(ArchiveTest, CompressedMembersUnpack)
{
    Bytes original = test::MixedBytes(5000, 9);
    Bytes packed = test::EncodeLz77(original, false);
    Bytes cut(packed.begin(), packed.begin() + packed.size() / 2);
    // The archive stores and returns packed bytes as they are; unpacking is a separate step for
    // the caller. Member 1 is the first half of the same stream.
    test::WriteDataFile(kPath, test::BuildArchive({ packed, cut }));

    void *member = Archive_LoadMemberAtPath(kPath, 0, kHeap, 0, 0, 0);
    ASSERT_NE(member, nullptr);
    // The unpacked size comes from the stream itself and is checked before a block of that size is
    // taken.
    s32 unpackedSize = MI_GetLz77DecompressedSize(member, static_cast<u32>(packed.size()));
    ASSERT_EQ(unpackedSize, 5000);
    void *unpacked = Heap_AllocFromHead(kHeap, static_cast<u32>(unpackedSize));
    EXPECT_EQ(MI_DecompressLz77(member, static_cast<u32>(packed.size()), unpacked, static_cast<u32>(unpackedSize)), 5000);
    EXPECT_EQ(Block(unpacked, 5000), original);
    Heap_Free(member);

    // A stream cut short fails inside its block.
    member = Archive_LoadMemberAtPath(kPath, 1, kHeap, 0, 0, 0);
    ASSERT_NE(member, nullptr);
    // The block from the first half of the test is used again, as it has the 5000 bytes the stream
    // announces.
    EXPECT_EQ(MI_DecompressLz77(member, static_cast<u32>(cut.size()), unpacked, 5000), MI_LZ77_ERROR);
    Heap_Free(member);
    Heap_Free(unpacked);
}

// A member that ends exactly at the end of the file is fine.
TEST_F(ArchiveTest, AMemberEndingAtTheEndOfTheFileReads)
{
    Bytes last = { 1, 2, 3, 4 };
    Bytes image = test::BuildArchive({ members[0], last });
    test::WriteDataFile(kPath, image);
    Bytes read(4, 0);
    Archive_ReadMemberAtPath(read.data(), kPath, 1, 0, 0);
    EXPECT_EQ(read, last);
    Archive_ReadMemberAtPath(read.data(), kPath, 1, 2, 2);
    // The second read asks for 2 bytes from offset 2 and writes 3, 4 over the first half of the
    // buffer; the second half keeps the 3, 4 of the read before.
    EXPECT_EQ(read, (Bytes{ 3, 4, 3, 4 }));
}

// One way to spoil a container or a request. patch changes a copy of the good image, using the
// layout the image had before; member, offset and size are then passed to the calls, with 0 and 0
// for the whole member. A case with an empty patch keeps the file good and makes the request
// itself bad.
struct HostileCase {
    const char *name;
    std::function<void(Bytes &file, const test::ArchiveLayout &layout)> patch;
    u32 member;
    u32 offset;
    u32 size;
    // When set, opening must fail; otherwise the handle opens and the fault shows when the member
    // is read.
    bool openFails; // the header itself is bad
};

// The cases go from single member records and requests to the header and the blocks. "offset that
// wraps" asks for 16 bytes at 0xFFFFFFF8, whose sum wraps to 8 and looks small. "header cut inside
// the size field" leaves 13 bytes, so that of the two bytes at 12 and 13 just one is there.
const HostileCase kHostileCases[] = {
    { "member index past the count", [](Bytes &, const test::ArchiveLayout &) {}, 4, 0, 0, false },
    { "start past the file", [](Bytes &f, const test::ArchiveLayout &l) { test::PutU32(f, l.RecordOffset(1), 0x10000); }, 1, 0, 0, false },
    { "end past the file", [](Bytes &f, const test::ArchiveLayout &l) { test::PutU32(f, l.RecordOffset(1) + 4, 0x7FFFFFF0); }, 1, 0, 0, false },
    { "end below start", [](Bytes &f, const test::ArchiveLayout &l) { test::PutU32(f, l.RecordOffset(1) + 4, 2); }, 1, 0, 0, false },
    { "huge start and end", [](Bytes &f, const test::ArchiveLayout &l) {
         // End minus start is 15, which looks like a small, proper member; the fault shows when
         // the two are held against the file's size.
         test::PutU32(f, l.RecordOffset(1), 0xFFFFFFF0);
         test::PutU32(f, l.RecordOffset(1) + 4, 0xFFFFFFFF);
     }, 1, 0, 0, false },
    { "empty member", [](Bytes &f, const test::ArchiveLayout &l) { test::PutU32(f, l.RecordOffset(2) + 4, 40); }, 2, 0, 0, false },
    { "part past the file", [](Bytes &, const test::ArchiveLayout &) {}, 3, 990, 20, false },
    { "offset that wraps", [](Bytes &, const test::ArchiveLayout &) {}, 3, 0xFFFFFFF8, 16, false },
    { "header cut inside the size field", [](Bytes &f, const test::ArchiveLayout &) { f.resize(13); }, 0, 0, 0, true },
    { "header size past the file", [](Bytes &f, const test::ArchiveLayout &) { test::PutU16(f, 12, 0xFFF0); }, 0, 0, 0, true },
    { "file cut inside the records", [](Bytes &f, const test::ArchiveLayout &l) { f.resize(l.RecordOffset(2)); }, 0, 0, 0, true },
    { "records past the allocation block", [](Bytes &f, const test::ArchiveLayout &l) { test::PutU16(f, l.allocationOffset + 8, 400); }, 0, 0, 0, true },
    { "allocation block past the file", [](Bytes &f, const test::ArchiveLayout &l) { test::PutU32(f, l.allocationOffset + 4, 0x7FFFFFF0); }, 0, 0, 0, true },
    { "name block past the file", [](Bytes &f, const test::ArchiveLayout &l) { test::PutU32(f, l.nameOffset + 4, 0xFFFFFFF0); }, 0, 0, 0, true },
    { "file cut before the image block", [](Bytes &f, const test::ArchiveLayout &l) { f.resize(l.imageOffset + 4); }, 0, 0, 0, true },
};

// GoogleTest finds this function through the type's namespace and prints the name with a failing
// case, instead of the bytes of the struct.
void PrintTo(const HostileCase &hostile, std::ostream *out)
{
    *out << hostile.name;
}

// Joins the fixture, with its sample image and layout, to a parameter from the table.
class HostileArchiveTest : public ArchiveTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileArchiveTest, FailsWithoutReadingOutsideTheFileOrTheBlock)
{
    const HostileCase &hostile = GetParam();
    Bytes patched = file;
    hostile.patch(patched, layout);
    test::WriteDataFile(kPath, patched);
    // The same damaged image is reached by path and by id 7, so both ways in meet it.
    test::WriteDataFile(Archive_GetPath(7), patched);
    test::AssertCounter asserts;
    // Compared again at the end: a load that takes its block before it notices the fault has to
    // give it back.
    u32 freeBefore = Heap_GetFreeSize(kHeap);

    EXPECT_EQ(Archive_LoadMemberAtPath(kPath, hostile.member, kHeap, hostile.offset, hostile.size, 0), nullptr);
    EXPECT_EQ(Archive_LoadMemberAtPath(kPath, hostile.member, kHeap, hostile.offset, hostile.size, 1), nullptr);
    EXPECT_EQ(Archive_LoadMemberPartById(7, hostile.member, kHeap, hostile.offset, hostile.size), nullptr);
    // Room for any member, so that a read that should have failed shows as
    // changed bytes rather than as an overflow.
    Bytes sentinel(2048, 0xA5);
    Archive_ReadMemberAtPath(sentinel.data(), kPath, hostile.member, hostile.offset, hostile.size);
    EXPECT_EQ(sentinel, Bytes(2048, 0xA5));
    // Take also sets the counter to 0, so the check near the end counts the handle's calls alone
    // and not the asserts from above.
    EXPECT_GT(Take(asserts), 0);

    ArchiveHandle *handle = Archive_Open(7, kHeap);
    if (hostile.openFails) {
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(Archive_GetMemberSizeById(7, 0), 0u);
    } else {
        ASSERT_NE(handle, nullptr);
        // These two calls take no offset or size. In the cases where just the requested part is
        // bad, member 3 itself is sound and would be read, so they are left out there.
        if (hostile.offset == 0 && hostile.size == 0) {
            EXPECT_EQ(Archive_LoadMember(handle, hostile.member, kHeap), nullptr);
            EXPECT_EQ(Archive_ReadMember(handle, hostile.member, sentinel.data()), 0u);
        }
        EXPECT_EQ(Archive_ReadMemberPart(handle, hostile.member, hostile.offset, hostile.size, sentinel.data()), 0u);
        EXPECT_EQ(sentinel, Bytes(2048, 0xA5));
        Archive_Close(handle);
    }
    // Holds for both branches: a failed open is itself reported, and so is a failed read through a
    // good handle.
    EXPECT_GT(Take(asserts), 0);
    EXPECT_EQ(Heap_GetFreeSize(kHeap), freeBefore);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

INSTANTIATE_TEST_SUITE_P(Archive, HostileArchiveTest, testing::ValuesIn(kHostileCases),
    [](const testing::TestParamInfo<HostileCase> &info) {
        // GoogleTest allows no spaces in the name of a case, so what is not a letter or digit
        // becomes an underscore: "end below start" gives "end_below_start".
        std::string name;
        for (const char *c = info.param.name; *c != 0; c++) {
            // The cast is needed because std::isalnum is undefined for negative values, which a
            // plain char can have.
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

TEST_F(ArchiveTest, AnArchiveIdPastTheTableFailsEveryCall)
{
    test::AssertCounter asserts;
    u32 freeBefore = Heap_GetFreeSize(kHeap);
    Bytes sentinel(16, 0x5A);
    // The first id past the table, one further on and the largest 32-bit value, which would be -1
    // if the id were taken as signed.
    for (u32 id : { ARCHIVE_COUNT, 1000u, 0xFFFFFFFFu }) {
        Archive_ReadMemberById(sentinel.data(), id, 0);
        Archive_ReadMemberPartById(sentinel.data(), id, 0, 0, 4);
        EXPECT_EQ(Archive_LoadMemberById(id, 0, kHeap), nullptr);
        EXPECT_EQ(Archive_LoadMemberByIdFromTail(id, 0, kHeap), nullptr);
        EXPECT_EQ(Archive_LoadMemberPartById(id, 0, kHeap, 0, 4), nullptr);
        EXPECT_EQ(Archive_LoadMemberPartByIdFromTail(id, 0, kHeap, 0, 4), nullptr);
        EXPECT_EQ(Archive_GetMemberSizeById(id, 0), 0u);
        EXPECT_EQ(Archive_Open(id, kHeap), nullptr);
    }
    EXPECT_EQ(sentinel, Bytes(16, 0x5A));
    // Eight calls for three ids: each one reports its bad id once.
    EXPECT_EQ(asserts.count(), 24);
    EXPECT_EQ(Heap_GetFreeSize(kHeap), freeBefore);
}

TEST_F(ArchiveTest, AHeapWithoutRoomGivesNullAndReadsNothing)
{
    ASSERT_EQ(Heap_Create(kHeap, 90, 0x100), 1);
    EXPECT_NE(Archive_LoadMemberAtPath(kPath, 1, 90, 0, 0, 0), nullptr);
    // The block of member 1 is still held here; the 1000 bytes of member 3 find no room, and the
    // load gives null.
    EXPECT_EQ(Archive_LoadMemberAtPath(kPath, 3, 90, 0, 0, 0), nullptr);
    Heap_Destroy(90);
}

} // namespace
