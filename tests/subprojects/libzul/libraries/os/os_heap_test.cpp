/*
 * Exercises a heap of linked cells: sizes, splitting, merging, refusals, visiting, the consistency
 * check and cutting out a region. The fixture turns a static buffer into one heap of exactly 4096
 * bytes, and the expected numbers follow from that size. Each cell spends 32 bytes on its header,
 * and cell sizes are multiples of 32 with a minimum of 64. OS_CheckHeap serves most tests as the
 * final proof, since it walks the cells and returns the free bytes without headers, or -1.
 */
#include "os/os_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr s32 kArena = 3;

struct OsHeapTest : testing::Test {
    // Has 256 bytes beyond the 4096 of cells, as OS_InitAlloc takes its bookkeeping from the front
    // of the same buffer. The alignment of 32 matches that of the blocks.
    alignas(32) static inline u8 memory[4096 + 256];
    s32 heap = -1;
    u8 *cells = nullptr;
    void SetUp() override
    {
        // Allows two heaps but creates one, which leaves descriptor 1 vacant for the refusal and
        // check tests. The cells must start at the returned address, behind the bookkeeping.
        void *start = OS_InitAlloc(kArena, memory, memory + sizeof memory, 2);
        cells = static_cast<u8 *>(start);
        heap = OS_CreateHeap(kArena, start, cells + 4096);
        OS_SetCurrentHeap(kArena, heap);
    }
    void TearDown() override { OS_ClearAlloc(kArena); }
};

TEST_F(OsHeapTest, CellsAreMultiplesOfThirtyTwoWithAHeader)
{
    struct Case {
        u32 size;
        u32 usable;
    };
    // The usable size is the cell less its header. For 33 bytes, 33 + 32 = 65 rounds up to a
    // 96-byte cell, which leaves 64 usable.
    for (Case c : { Case { 1, 32 }, Case { 32, 32 }, Case { 33, 64 } }) {
        void *block = OS_AllocFromHeap(kArena, OS_CURRENT_HEAP_HANDLE, c.size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
        EXPECT_EQ(OS_GetBlockSize(kArena, block), c.usable) << c.size;
        OS_FreeToHeap(kArena, heap, block);
    }
    // With everything freed, one cell covers the heap again, and its header is the 32 bytes
    // missing from the count.
    EXPECT_EQ(OS_CheckHeap(kArena, heap), 4096 - 32);
}

TEST_F(OsHeapTest, SplitsOnlyWhenTheRestHoldsACell)
{
    // Carve a 128-byte and a 96-byte free cell between used ones.
    void *a = OS_AllocFromHeap(kArena, heap, 96);
    // One-byte blocks take 64-byte cells and stand between the larger ones, so the cells freed
    // below have no free neighbour to merge with.
    void *keepA = OS_AllocFromHeap(kArena, heap, 1);
    void *b = OS_AllocFromHeap(kArena, heap, 64);
    void *keepB = OS_AllocFromHeap(kArena, heap, 1);
    ASSERT_NE(keepB, nullptr);
    OS_FreeToHeap(kArena, heap, a);
    OS_FreeToHeap(kArena, heap, b);
    // 32 bytes need a 64-byte cell: the 128-byte cell splits into 64 + 64.
    void *fromA = OS_AllocFromHeap(kArena, heap, 32);
    // The search takes the first cell that fits: both freed cells are large enough, and a is
    // chosen although b was freed last.
    EXPECT_EQ(fromA, a);
    EXPECT_EQ(OS_GetBlockSize(kArena, fromA), 32u);
    EXPECT_EQ(OS_AllocFromHeap(kArena, heap, 32), static_cast<u8 *>(a) + 64);
    // The 96-byte cell serves the next 64-byte cell whole.
    void *fromB = OS_AllocFromHeap(kArena, heap, 32);
    // Taking 64 from 96 would leave 32, which is less than the smallest cell, so the caller gets
    // the whole cell and 64 usable bytes.
    EXPECT_EQ(fromB, b);
    EXPECT_EQ(OS_GetBlockSize(kArena, fromB), 64u);
    // Passing true counts the headers: four cells of 64 and one of 96 make 352. Passing false
    // takes off five headers and gives 192.
    EXPECT_EQ(OS_GetTotalAllocSize(kArena, heap, true), 64 + 64 + 64 + 64 + 96);
    EXPECT_EQ(OS_GetTotalAllocSize(kArena, heap, false), 64 + 64 + 64 + 64 + 96 - 5 * 32);
    EXPECT_GE(OS_CheckHeap(kArena, heap), 0);
    (void)keepA;
}

TEST_F(OsHeapTest, NeighboursMergeOnFree)
{
    void *a = OS_AllocFromHeap(kArena, heap, 100);
    void *b = OS_AllocFromHeap(kArena, heap, 100);
    void *c = OS_AllocFromHeap(kArena, heap, 100);
    ASSERT_NE(c, nullptr);
    OS_FreeToHeap(kArena, heap, a);
    OS_FreeToHeap(kArena, heap, c);
    // Measured while b still separates the free cells. The freed c has already joined the free
    // rest of the heap behind it, so there are two free cells, not three.
    s64 twoCells = OS_CheckHeap(kArena, heap);
    OS_FreeToHeap(kArena, heap, b);
    EXPECT_EQ(OS_CheckHeap(kArena, heap), 4096 - 32);
    // Each 100-byte block needs 132 bytes with its header, rounded up to 160. That leaves 3936
    // bytes in two free cells, or 3872 without their headers.
    EXPECT_EQ(twoCells, 4096 - 160 - 2 * 32);
    EXPECT_EQ(OS_GetMaxFreeSize(kArena, heap), 4096 - 32);
    EXPECT_EQ(OS_GetTotalFreeSize(kArena, heap), 4096 - 32);
}

TEST_F(OsHeapTest, RefusesWhatItCannotServe)
{
    // The heap is 4096 bytes in total, so a request of that size cannot fit once the header is
    // added.
    EXPECT_EQ(OS_AllocFromHeap(kArena, heap, 4096), nullptr);
    EXPECT_EQ(OS_AllocFromHeap(kArena, 1, 16), nullptr);  // vacant descriptor
    EXPECT_EQ(OS_AllocFromHeap(kArena, 7, 16), nullptr);  // no such descriptor
    EXPECT_EQ(OS_AllocFromHeap(4, heap, 16), nullptr);    // no heap info
    // Adding the header and the rounding to this size wraps in 32 bits and would come out as a
    // tiny cell, so it has to be refused before that.
    EXPECT_EQ(OS_AllocFromHeap(kArena, heap, 0xFFFFFFFF), nullptr);
    void *a = OS_AllocFromHeap(kArena, heap, 16);
    OS_FreeToHeap(kArena, heap, a);
    OS_FreeToHeap(kArena, heap, a); // a second free is ignored
    OS_FreeToHeap(kArena, heap, nullptr);
    EXPECT_EQ(OS_CheckHeap(kArena, heap), 4096 - 32);
}

TEST_F(OsHeapTest, FreeAllAndVisit)
{
    OS_AllocFromHeap(kArena, heap, 10);
    OS_AllocFromHeap(kArena, heap, 100);
    // Static, because the visitor lambda captures nothing and can still reach a static local. The
    // clear keeps a repeated run in the same process from seeing old entries.
    static std::vector<u32> sizes;
    sizes.clear();
    OS_VisitAllocated(kArena, [](void *, u32 size) { sizes.push_back(size); });
    // 100 bytes need a 160-byte cell with 128 usable; 10 bytes need a 64-byte cell with 32 usable.
    EXPECT_EQ(sizes, (std::vector<u32> { 128, 32 })); // newest first
    OS_FreeAllToHeap(kArena, heap);
    EXPECT_EQ(OS_CheckHeap(kArena, heap), 4096 - 32);
}

TEST_F(OsHeapTest, CheckHeapNamesTheFirstBrokenRule)
{
    void *a = OS_AllocFromHeap(kArena, heap, 16);
    // The header lies in the 32 bytes directly in front of the block.
    auto *cell = reinterpret_cast<OsHeapCell *>(static_cast<u8 *>(a) - 32);
    // One way to damage the used cell, the way to repair it, and the rule that the check must
    // report for it.
    struct Case {
        s32 heap;
        void (*breakIt)(OsHeapCell *cell);
        void (*mendIt)(OsHeapCell *cell);
        const char *text;
    };
    // The check stops at the first broken rule, so each damage has to pass the earlier ones. A
    // size of 48 falls below the minimum of 64; 80 passes that but is no multiple of 32; 64 + 8192
    // passes both and exceeds the heap's 4096 bytes.
    const Case cases[] = {
        { 5, [](OsHeapCell *) {}, [](OsHeapCell *) {}, "0 <= heap && heap < heapInfo->numHeaps in 908" },
        { 1, [](OsHeapCell *) {}, [](OsHeapCell *) {}, "0 <= hd->size in 911" },
        { 0, [](OsHeapCell *c) { c->previous = c; }, [](OsHeapCell *c) { c->previous = nullptr; },
            "hd->allocated == NULL || hd->allocated->prev == NULL in 913" },
        { 0, [](OsHeapCell *c) { c->size = 48; }, [](OsHeapCell *c) { c->size = 64; }, "MINOBJSIZE <= cell->size in 929" },
        { 0, [](OsHeapCell *c) { c->size = 80; }, [](OsHeapCell *c) { c->size = 64; },
            "OFFSET(cell->size, ALIGNMENT) == 0 in 930" },
        { 0, [](OsHeapCell *c) { c->size = 64 + 8192; }, [](OsHeapCell *c) { c->size = 64; },
            "0 < total && total <= hd->size in 933" },
    };
    for (const Case &c : cases) {
        c.breakIt(cell);
        testing::internal::CaptureStdout();
        EXPECT_EQ(OS_CheckHeap(kArena, c.heap), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("OS_CheckHeap: Failed ") + c.text + "\n");
        // Repairs the cell before the next case, which would otherwise report this damage instead
        // of its own.
        c.mendIt(cell);
    }
    EXPECT_EQ(OS_CheckHeap(kArena, heap), 4096 - 64 - 32);
    // A free cell's size that no longer adds up to the heap's.
    auto *freeCell = reinterpret_cast<OsHeapCell *>(static_cast<u8 *>(a) + 32);
    // The block has 32 usable bytes, so the next header follows directly. Taking off 32 keeps the
    // size a valid cell size, and so the sum over the cells is the first rule to fail.
    freeCell->size -= 32;
    testing::internal::CaptureStdout();
    EXPECT_EQ(OS_CheckHeap(kArena, heap), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "OS_CheckHeap: Failed total == hd->size in 971\n");
    freeCell->size += 32;
    OS_ClearAlloc(kArena);
    testing::internal::CaptureStdout();
    EXPECT_EQ(OS_CheckHeap(kArena, 0), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "OS_CheckHeap: Failed heapInfo->heapArray in 907\n");
}

TEST_F(OsHeapTest, RemovingARegionCutsFreeCells)
{
    void *start = cells + 1024;
    void *end = cells + 1024 + 200;
    // The region is widened to multiples of 32: its end at 1224 moves up to 1248, and both
    // pointers are passed by address so that the caller sees the result.
    EXPECT_EQ(OS_RemoveRegionFromHeaps(kArena, &start, &end), cells + 1024);
    EXPECT_EQ(end, cells + 1024 + 224);
    // The cut leaves free cells of 1024 and 2848 bytes, each paying for its own header: 992 + 2816
    // = 3808.
    EXPECT_EQ(OS_GetTotalFreeSize(kArena, heap), (1024 - 32) + (4096 - 1248 - 32));
    EXPECT_GE(OS_CheckHeap(kArena, heap), 0);
    void *used = OS_AllocFromHeap(kArena, heap, 16);
    void *usedStart = used;
    void *usedEnd = static_cast<u8 *>(used) + 16;
    // A region that lies in a used cell cannot be taken out, and the call reports this with null.
    EXPECT_EQ(OS_RemoveRegionFromHeaps(kArena, &usedStart, &usedEnd), nullptr);
}

} // namespace
