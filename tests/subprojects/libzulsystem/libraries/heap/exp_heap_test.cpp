/*
 * Exercises the expanded heap on a small aligned buffer and checks exact addresses and sizes, so
 * the tests pin down the memory layout as well as the results. The fixture builds a fresh
 * 4096-byte heap inside its own arena for each test and destroys it afterwards. Most expectations
 * follow from two figures: 112 bytes ahead of the first block, and a 24-byte header in front of
 * each block's data. The tests allocate from the head with positive alignments and from the tail
 * with negative ones, then compare free totals before and after frees, resizes and visits.
 */
#include "heap/exp_heap.h"
#include "heap/foundation_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A 32-byte aligned buffer, so that spans and gaps are exact.
struct Arena {
    // The 64 spare bytes cover the up to 31 that base() skips, so size bytes always remain after
    // the rounded start.
    explicit Arena(size_t size) : storage(size + 64) {}
    u8 *base()
    {
        auto address = reinterpret_cast<uintptr_t>(storage.data());
        // Adding 31 and clearing the low five bits rounds up to the next multiple of 32; an
        // address that is already aligned stays put.
        return reinterpret_cast<u8 *>((address + 31) & ~uintptr_t { 31 });
    }
    std::vector<u8> storage;
};

struct ExpHeapTest : testing::Test {
    // The heap lives inside this buffer, which as a member is released only after TearDown has
    // destroyed the heap.
    Arena arena { 4096 };
    ExpHeap *heap = nullptr;
    void SetUp() override { heap = ExpHeap_Create(arena.base(), 4096, 0); }
    void TearDown() override
    {
        if (heap != nullptr) {
            ExpHeap_Destroy(heap);
        }
    }
    // The data size of the single free block in a new heap: 4096 - 112 - 24 = 3960 bytes.
    u32 areaSize() const { return 4096 - 112 - EXPHEAP_BLOCK_HEADER_SIZE; }
};

TEST(ExpHeapCreate, NeedsOneHundredFortyBytes)
{
    Arena arena(256);
    // 140 is 112 bytes of heap header, 24 of block header and the smallest data size of 4, so 139
    // falls one short.
    EXPECT_EQ(ExpHeap_Create(arena.base(), 139, 0), nullptr);
    // An unaligned start loses its first bytes to the rounding.
    EXPECT_EQ(ExpHeap_Create(arena.base() + 1, 140, 0), nullptr);
    ExpHeap *heap = ExpHeap_Create(arena.base(), 140, 0);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(ExpHeap_GetTotalFreeSize(heap), 4u);
    EXPECT_EQ(ExpHeap_GetAllocMode(heap), EXPHEAP_MODE_FIRST_FIT);
    EXPECT_EQ(ExpHeap_GetGroupId(heap), 0);
    ExpHeap_Destroy(heap);
    EXPECT_EQ(ExpHeap_Create(nullptr, 4096, 0), nullptr);
}

TEST_F(ExpHeapTest, SizeZeroHandsOutFourBytes)
{
    // A request of zero still gets a distinct block of the minimum size, which costs 4 + 24 = 28
    // bytes of free space.
    void *block = ExpHeap_Alloc(heap, 0, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(ExpHeap_GetBlockSize(block), 4u);
    EXPECT_EQ(ExpHeap_GetBlockDirection(block), EXPHEAP_DIRECTION_HEAD);
    EXPECT_EQ(ExpHeap_GetTotalFreeSize(heap), areaSize() - 4 - EXPHEAP_BLOCK_HEADER_SIZE);
}

TEST_F(ExpHeapTest, SmallBackRemainderIsAbsorbed)
{
    // Remainders under 28 bytes go with the block; 28 bytes become a free block of 4.
    u32 whole = areaSize();
    struct Case {
        u32 remainder;
        u32 blockSize;
        u32 freeAfter;
    };
    // The area is a multiple of 4, so remainders are too; 24 is the largest absorbed one.
    for (Case c : { Case { 24, whole, 0 }, Case { 28, whole - 28, 4 } }) {
        // With 3960 bytes free, asking for 3936 leaves 24, too little for a header plus 4 bytes,
        // so the block takes all 3960. Asking for 3932 leaves 28, which becomes a header and 4
        // free bytes.
        void *p = ExpHeap_Alloc(heap, whole - c.remainder, 4);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(ExpHeap_GetBlockSize(p), c.blockSize) << c.remainder;
        EXPECT_EQ(ExpHeap_GetTotalFreeSize(heap), c.freeAfter) << c.remainder;
        ExpHeap_Free(heap, p);
        EXPECT_EQ(ExpHeap_GetTotalFreeSize(heap), whole);
    }
}

TEST_F(ExpHeapTest, TailBlocksStackDownFromTheTop)
{
    // A negative alignment allocates from the top end; its magnitude is the alignment. The first
    // data start is 4096 - 100 = 3996, and the second is 3996 - 24 - 100 = 3872, both multiples of
    // 4 with no gap.
    auto *first = static_cast<u8 *>(ExpHeap_Alloc(heap, 100, -4));
    auto *second = static_cast<u8 *>(ExpHeap_Alloc(heap, 100, -4));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first + 100, arena.base() + 4096);
    EXPECT_EQ(second + 100 + EXPHEAP_BLOCK_HEADER_SIZE, first);
    EXPECT_EQ(ExpHeap_GetBlockDirection(first), EXPHEAP_DIRECTION_TAIL);
    EXPECT_EQ(ExpHeap_GetBlockDirection(second), EXPHEAP_DIRECTION_TAIL);
    auto *head = static_cast<u8 *>(ExpHeap_Alloc(heap, 100, 4));
    EXPECT_LT(head, second);
}

TEST_F(ExpHeapTest, BestFitTakesTheTightestBlockAndFirstFitTheFirst)
{
    // Free blocks of 64, 40 and 48 bytes separated by used blocks.
    std::vector<void *> keep;
    void *a = ExpHeap_Alloc(heap, 64, 4);
    // The small used blocks keep the freed neighbours from merging, which would destroy the three
    // distinct sizes.
    keep.push_back(ExpHeap_Alloc(heap, 4, 4));
    void *b = ExpHeap_Alloc(heap, 40, 4);
    keep.push_back(ExpHeap_Alloc(heap, 4, 4));
    void *c = ExpHeap_Alloc(heap, 48, 4);
    // Using up the rest leaves the three freed blocks as the only candidates.
    keep.push_back(ExpHeap_Alloc(heap, ExpHeap_GetAllocatableSize(heap, 4), 4));
    EXPECT_EQ(ExpHeap_GetTotalFreeSize(heap), 0u);
    ExpHeap_Free(heap, a);
    ExpHeap_Free(heap, b);
    ExpHeap_Free(heap, c);

    EXPECT_EQ(ExpHeap_SetAllocMode(heap, EXPHEAP_MODE_BEST_FIT), EXPHEAP_MODE_FIRST_FIT);
    EXPECT_EQ(ExpHeap_Alloc(heap, 40, 4), b);
    ExpHeap_Free(heap, b);
    // 44 bytes do not fit b's 40, so c with 48 is the tightest match; the 4 left over are
    // absorbed.
    EXPECT_EQ(ExpHeap_Alloc(heap, 44, 4), c);
    ExpHeap_Free(heap, c);

    ExpHeap_SetAllocMode(heap, EXPHEAP_MODE_FIRST_FIT);
    // First fit stops at a, the 64-byte block, although b would fit exactly.
    EXPECT_EQ(ExpHeap_Alloc(heap, 40, 4), a);
}

TEST_F(ExpHeapTest, FreeingBetweenTwoFreeBlocksMergesAllThree)
{
    void *a = ExpHeap_Alloc(heap, 64, 4);
    void *b = ExpHeap_Alloc(heap, 64, 4);
    void *c = ExpHeap_Alloc(heap, 64, 4);
    // Without this block, freeing c would merge it with the free space behind it, and the sizes
    // below would not hold.
    void *rest = ExpHeap_Alloc(heap, ExpHeap_GetAllocatableSize(heap, 4), 4);
    ASSERT_NE(rest, nullptr);
    ExpHeap_Free(heap, a);
    ExpHeap_Free(heap, c);
    // The allocatable size is the largest single block, not the sum: a and c are both free, yet
    // only 64 bytes can be had at once.
    EXPECT_EQ(ExpHeap_GetAllocatableSize(heap, 4), 64u);
    ExpHeap_Free(heap, b);
    // One block from a's header to c's data end.
    EXPECT_EQ(ExpHeap_GetAllocatableSize(heap, 4), 3 * 64u + 2 * EXPHEAP_BLOCK_HEADER_SIZE);
    EXPECT_EQ(ExpHeap_GetTotalFreeSize(heap), 3 * 64u + 2 * EXPHEAP_BLOCK_HEADER_SIZE);
    // 200 bytes fit only because the headers of b and c became data: 3 * 64 + 2 * 24 = 240. The
    // merged block starts where a did.
    EXPECT_EQ(ExpHeap_Alloc(heap, 200, 4), a);
}

TEST_F(ExpHeapTest, ShrinkNeedsRoomForAFreeBlock)
{
    void *block = ExpHeap_Alloc(heap, 64, 4);
    // A used neighbour stops the cut-off piece from merging with free space, so the free total
    // grows by the piece's data only.
    void *next = ExpHeap_Alloc(heap, 64, 4);
    ASSERT_NE(next, nullptr);
    // Cutting 8 bytes cannot form a free block of at least 28, so the block keeps its size and the
    // call reports 64.
    EXPECT_EQ(ExpHeap_ResizeBlock(heap, block, 56), 64u);
    EXPECT_EQ(ExpHeap_GetBlockSize(block), 64u);
    // 32 bytes cut off hold a header and 8 bytes.
    u32 freeBefore = ExpHeap_GetTotalFreeSize(heap);
    EXPECT_EQ(ExpHeap_ResizeBlock(heap, block, 32), 32u);
    EXPECT_EQ(ExpHeap_GetTotalFreeSize(heap), freeBefore + 8);
}

TEST_F(ExpHeapTest, GrowAbsorbsASmallRemainderOfTheFollowingFreeBlock)
{
    void *block = ExpHeap_Alloc(heap, 64, 4);
    void *gap = ExpHeap_Alloc(heap, 64, 4);
    void *after = ExpHeap_Alloc(heap, 64, 4);
    ASSERT_NE(after, nullptr);
    ExpHeap_Free(heap, gap);
    // Free block behind: 24 header + 64 data. Growing to 64 + 68 leaves 20 bytes.
    EXPECT_EQ(ExpHeap_ResizeBlock(heap, block, 132), 152u);
    EXPECT_EQ(ExpHeap_GetBlockSize(block), 152u);
    // The block in use at after limits growth; a failed resize returns 0 and leaves the block as
    // it was.
    EXPECT_EQ(ExpHeap_ResizeBlock(heap, block, 400), 0u);
    EXPECT_EQ(ExpHeap_GetBlockSize(block), 152u);
}

TEST_F(ExpHeapTest, GrowSplitsALargeFreeBlockAndZeroesWhenAsked)
{
    Arena zeroArena(1024);
    // The pattern goes in before the heap is created, so zeros read later can only have been
    // written by the heap.
    std::memset(zeroArena.base(), 0xAB, 1024);
    ExpHeap *zeroing = ExpHeap_Create(zeroArena.base(), 1024, HEAP_OPTION_ZERO_ON_ALLOC);
    auto *block = static_cast<u8 *>(ExpHeap_Alloc(zeroing, 16, 4));
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(block[i], 0);
    }
    // Marking the old contents shows that growing clears only the added bytes, 16 to 63, and keeps
    // the first 16.
    std::memset(block, 0xCD, 16);
    u32 freeBefore = ExpHeap_GetTotalFreeSize(zeroing);
    EXPECT_EQ(ExpHeap_ResizeBlock(zeroing, block, 64), 64u);
    // The free block's header moves up with its start, so growing by 48 costs exactly 48 bytes and
    // no extra header.
    EXPECT_EQ(ExpHeap_GetTotalFreeSize(zeroing), freeBefore - 48);
    EXPECT_EQ(block[15], 0xCD);
    for (int i = 16; i < 64; i++) {
        EXPECT_EQ(block[i], 0) << i;
    }
    ExpHeap_Destroy(zeroing);
}

TEST_F(ExpHeapTest, AlignmentGapIsRecordedAndReturned)
{
    // The first data start lies 8 bytes past a 32-byte boundary.
    u8 *dataStart = arena.base() + 112 + EXPHEAP_BLOCK_HEADER_SIZE;
    ASSERT_EQ(reinterpret_cast<uintptr_t>(dataStart) % 32, 8u);
    auto *block = static_cast<u8 *>(ExpHeap_Alloc(heap, 32, 32));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
    // The data would start at offset 112 + 24 = 136; the next multiple of 32 is 160, hence a gap
    // of 24.
    EXPECT_EQ(block, dataStart + 24);
    EXPECT_EQ(ExpHeap_GetTotalFreeSize(heap), areaSize() - 24 - 32 - EXPHEAP_BLOCK_HEADER_SIZE);
    ExpHeap_Free(heap, block);
    EXPECT_EQ(ExpHeap_GetTotalFreeSize(heap), areaSize());
    // Getting the very first data address again proves that the gap went back with the block; the
    // total alone would not show where the free block starts.
    EXPECT_EQ(ExpHeap_Alloc(heap, 4, 4), dataStart);
}

TEST_F(ExpHeapTest, AllocatableSizeAccountsForAlignment)
{
    EXPECT_EQ(ExpHeap_GetAllocatableSize(heap, 4), areaSize());
    EXPECT_EQ(ExpHeap_GetAllocatableSize(heap, 32), areaSize() - 24);
    // The sign picks an end for allocation only; here both signs give 3960 - 24 = 3936.
    EXPECT_EQ(ExpHeap_GetAllocatableSize(heap, -32), areaSize() - 24);
    EXPECT_NE(ExpHeap_Alloc(heap, areaSize(), 4), nullptr);
    EXPECT_EQ(ExpHeap_GetAllocatableSize(heap, 4), 0u);
    EXPECT_EQ(ExpHeap_Alloc(heap, 4, 4), nullptr);
}

TEST_F(ExpHeapTest, HugeRequestsFailWithoutWrapping)
{
    // Rounding either size up to a multiple of 4 overflows 32 bits to 0, which would then pass as
    // a tiny request.
    EXPECT_EQ(ExpHeap_Alloc(heap, 0xFFFFFFFF, 4), nullptr);
    EXPECT_EQ(ExpHeap_Alloc(heap, 0xFFFFFFFD, -4), nullptr);
    EXPECT_EQ(ExpHeap_GetTotalFreeSize(heap), areaSize());
}

TEST_F(ExpHeapTest, GroupIdsAndVisitorsMayFreeTheirBlock)
{
    // The setter returns the previous id. Only the low eight bits are kept, so 0x1A5 becomes 0xA5.
    EXPECT_EQ(ExpHeap_SetGroupId(heap, 0x1A5), 0);
    void *a = ExpHeap_Alloc(heap, 8, 4);
    ExpHeap_SetGroupId(heap, 3);
    void *b = ExpHeap_Alloc(heap, 8, -4);
    // A block takes the heap's id when it is allocated; the later change to 3 does not reach a.
    EXPECT_EQ(ExpHeap_GetBlockGroupId(a), 0xA5);
    EXPECT_EQ(ExpHeap_GetBlockGroupId(b), 3);

    // The visitor is a lambda without captures, so it can reach only static storage. That outlives
    // the test, hence the clear.
    static std::vector<void *> seen;
    seen.clear();
    ExpHeap_VisitAllocated(
        heap,
        [](void *block, ExpHeap *owner, uintptr_t user) {
            seen.push_back(block);
            EXPECT_EQ(user, 77u);
            // Freeing here can merge the visited block with its neighbours, so the walk must not
            // depend on this block after the callback returns.
            ExpHeap_Free(owner, block);
        },
        77);
    EXPECT_EQ(seen, (std::vector<void *> { a, b }));
    EXPECT_EQ(ExpHeap_GetTotalFreeSize(heap), areaSize());
}

TEST_F(ExpHeapTest, FreedBlocksReportNotInUse)
{
    void *a = ExpHeap_Alloc(heap, 8, 4);
    EXPECT_TRUE(ExpHeap_IsBlockInUse(a));
    ExpHeap_Free(heap, a);
    // The arena still holds the old header, so the state of a freed block can be read until that
    // memory is reused.
    EXPECT_FALSE(ExpHeap_IsBlockInUse(a));
}

TEST_F(ExpHeapTest, OnlyBlocksInsideTheHeapsAreaAreItsOwn)
{
    void *head = ExpHeap_Alloc(heap, 8, 4);
    void *tail = ExpHeap_Alloc(heap, 8, -4);
    EXPECT_TRUE(ExpHeap_ContainsBlock(heap, head));
    EXPECT_TRUE(ExpHeap_ContainsBlock(heap, tail));
    Arena other { 512 };
    ExpHeap *second = ExpHeap_Create(other.base(), 512, 0);
    void *elsewhere = ExpHeap_Alloc(second, 8, 4);
    EXPECT_FALSE(ExpHeap_ContainsBlock(heap, elsewhere));
    EXPECT_FALSE(ExpHeap_ContainsBlock(second, head));
    EXPECT_FALSE(ExpHeap_ContainsBlock(nullptr, head));
    // A block needs at least one byte after its header, so the area's end names none.
    EXPECT_FALSE(ExpHeap_ContainsBlock(heap, arena.base() + 4096));
    ExpHeap_Destroy(second);
}

TEST_F(ExpHeapTest, FreeListenerSeesTheWholeRegion)
{
    static const void *regionStart;
    static const void *regionEnd;
    // The listener is set without naming a heap, so it has to be taken off again before other
    // tests free blocks.
    ExpHeap_SetFreeListener([](const void *start, const void *end) {
        regionStart = start;
        regionEnd = end;
    });
    auto *block = static_cast<u8 *>(ExpHeap_Alloc(heap, 32, 32));
    ExpHeap_Free(heap, block);
    ExpHeap_SetFreeListener(nullptr);
    // The region covers alignment gap, header and data: from 160 - 24 - 24 = 112 to 160 + 32 =
    // 192, counted from the arena's base.
    EXPECT_EQ(regionStart, block - 24 - EXPHEAP_BLOCK_HEADER_SIZE);
    EXPECT_EQ(regionEnd, block + 32);
}

TEST_F(ExpHeapTest, ChurnKeepsTheFreeSpaceWhole)
{
    // Random sizes from both ends; freeing everything must restore one block.
    std::vector<void *> blocks;
    // A fixed seed makes the same sequence of sizes and choices on each run, so a failure can be
    // repeated.
    u32 seed = 12345;
    for (int round = 0; round < 2000; round++) {
        seed = seed * 1103515245 + 24691;
        u32 size = (seed >> 16) % 300;
        if (blocks.size() < 20 && (seed & 1)) {
            void *p = ExpHeap_Alloc(heap, size, (seed & 2) ? 4 : -32);
            if (p != nullptr) {
                // Writing the full requested size would overwrite a neighbouring header if the
                // block were shorter than asked for.
                std::memset(p, 0x5A, size);
                blocks.push_back(p);
            }
        } else if (!blocks.empty()) {
            size_t index = (seed >> 8) % blocks.size();
            ExpHeap_Free(heap, blocks[index]);
            blocks.erase(blocks.begin() + static_cast<long>(index));
        }
    }
    for (void *p : blocks) {
        ExpHeap_Free(heap, p);
    }
    EXPECT_EQ(ExpHeap_GetTotalFreeSize(heap), areaSize());
    // The total matches even when free space is split only if no headers are lost; the largest
    // block matching as well shows that it is one piece.
    EXPECT_EQ(ExpHeap_GetAllocatableSize(heap, 4), areaSize());
}

} // namespace
