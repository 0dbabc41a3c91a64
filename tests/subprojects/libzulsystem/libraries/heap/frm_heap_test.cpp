/*
 * Tests the frame heap, which hands out memory by moving a head pointer up and a tail pointer down
 * and frees by moving them back. The fixture creates a 1024-byte heap in aligned storage for each
 * test. States record both pointers under a tag so that later allocations can be dropped together;
 * the tests also cover shrinking the heap to its used part and resizing the newest head block.
 */
#include "heap/foundation_heap.h"
#include "heap/frm_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct FrmHeapTest : testing::Test {
    std::vector<u8> storage = std::vector<u8>(1024 + 32);
    // Initialised from storage, so it must be declared after it. The 32 extra bytes cover the
    // rounding up to a multiple of 32.
    u8 *base = reinterpret_cast<u8 *>((reinterpret_cast<uintptr_t>(storage.data()) + 31) & ~uintptr_t { 31 });
    FrmHeap *heap = nullptr;
    u8 *start() const { return base + FRMHEAP_MIN_SIZE; }
    u8 *end() const { return base + 1024; }
    void SetUp() override { heap = FrmHeap_Create(base, 1024, 0); }
    void TearDown() override { FrmHeap_Destroy(heap); }
};

TEST(FrmHeapCreate, NeedsNinetySixBytes)
{
    alignas(32) static u8 memory[128];
    EXPECT_EQ(FrmHeap_Create(memory, 95, 0), nullptr);
    FrmHeap *heap = FrmHeap_Create(memory, 96, 0);
    ASSERT_NE(heap, nullptr);
    // The smallest heap is valid but empty: all 96 bytes go to its own header.
    EXPECT_EQ(FrmHeap_GetAllocatableSize(heap, 4), 0u);
    EXPECT_EQ(FrmHeap_Alloc(heap, 4, 4), nullptr);
    FrmHeap_Destroy(heap);
}

TEST_F(FrmHeapTest, BothEndsMoveTowardsEachOther)
{
    auto *a = static_cast<u8 *>(FrmHeap_Alloc(heap, 10, 4));
    auto *b = static_cast<u8 *>(FrmHeap_Alloc(heap, 10, 4));
    EXPECT_EQ(a, start());
    // Sizes are rounded up to a multiple of 4, so 10 bytes move the head by 12.
    EXPECT_EQ(b, start() + 12);
    auto *t = static_cast<u8 *>(FrmHeap_Alloc(heap, 10, -32));
    // The tail moves down by the size and then down to the alignment: 1024 - 10 = 1014 becomes
    // 992, which is 32 below the end.
    EXPECT_EQ(t, end() - 32);
    EXPECT_EQ(FrmHeap_GetTailPtr(heap), t);
    EXPECT_EQ(FrmHeap_GetAllocatableSize(heap, 4), static_cast<u32>(t - (start() + 24)));
    EXPECT_EQ(FrmHeap_Alloc(heap, FrmHeap_GetAllocatableSize(heap, 4) + 1, 4), nullptr);
    // A size this large must be refused, not wrap round to a small number when rounded up.
    EXPECT_EQ(FrmHeap_Alloc(heap, 0xFFFFFFFF, -4), nullptr);
    EXPECT_NE(FrmHeap_Alloc(heap, FrmHeap_GetAllocatableSize(heap, 4), 4), nullptr);
    EXPECT_EQ(FrmHeap_GetAllocatableSize(heap, 4), 0u);
}

TEST_F(FrmHeapTest, StateRestoreIncludesTheRecordItself)
{
    FrmHeap_Alloc(heap, 16, 4);
    void *head = FrmHeap_GetHeadPtr(heap);
    void *tail = FrmHeap_GetTailPtr(heap);
    ASSERT_EQ(FrmHeap_RecordState(heap, 1), 1);
    // The record is itself stored at the head and takes 32 bytes there; freeing by state gives
    // these back too.
    EXPECT_EQ(FrmHeap_GetHeadPtr(heap), static_cast<u8 *>(head) + 32);
    FrmHeap_Alloc(heap, 40, 4);
    FrmHeap_Alloc(heap, 40, -4);
    ASSERT_EQ(FrmHeap_RecordState(heap, 2), 1);
    FrmHeap_Alloc(heap, 8, 4);
    EXPECT_EQ(FrmHeap_FreeByState(heap, 1), 1);
    EXPECT_EQ(FrmHeap_GetHeadPtr(heap), head);
    EXPECT_EQ(FrmHeap_GetTailPtr(heap), tail);
    // State 2 was newer and went with it.
    EXPECT_EQ(FrmHeap_FreeByState(heap, 2), 0);
    // Tag 0 asks for the newest state, and with none left the call reports 0.
    EXPECT_EQ(FrmHeap_FreeByState(heap, 0), 0);
}

TEST_F(FrmHeapTest, TagZeroTakesTheNewestState)
{
    FrmHeap_RecordState(heap, 7);
    void *afterFirst = FrmHeap_GetHeadPtr(heap);
    FrmHeap_Alloc(heap, 8, 4);
    FrmHeap_RecordState(heap, 7);
    FrmHeap_Alloc(heap, 8, 4);
    EXPECT_EQ(FrmHeap_FreeByState(heap, 0), 1);
    // Only the second record and the block after it are gone; the first 8-byte block stays.
    EXPECT_EQ(FrmHeap_GetHeadPtr(heap), static_cast<u8 *>(afterFirst) + 8);
    // A tag may repeat. With the newer 7 released, the search now finds the older one.
    EXPECT_EQ(FrmHeap_FreeByState(heap, 7), 1);
    EXPECT_EQ(FrmHeap_GetHeadPtr(heap), start());
}

TEST_F(FrmHeapTest, FreeingTheTailUpdatesRecordedStates)
{
    FrmHeap_Alloc(heap, 64, -4);
    FrmHeap_RecordState(heap, 1);
    FrmHeap_Free(heap, FRMHEAP_FREE_TAIL);
    EXPECT_EQ(FrmHeap_GetTailPtr(heap), end());
    FrmHeap_Alloc(heap, 64, -4);
    // State 1 was recorded with the tail at end - 64. Restoring that value would keep 64 bytes
    // taken, so freeing the tail also has to reset the tail in the recorded states.
    EXPECT_EQ(FrmHeap_FreeByState(heap, 1), 1);
    EXPECT_EQ(FrmHeap_GetTailPtr(heap), end());
    FrmHeap_RecordState(heap, 3);
    FrmHeap_Free(heap, FRMHEAP_FREE_HEAD);
    EXPECT_EQ(FrmHeap_GetHeadPtr(heap), start());
    // The record lies in the head memory that was just freed, so the state must be dropped along
    // with it.
    EXPECT_EQ(FrmHeap_FreeByState(heap, 3), 0);
}

TEST_F(FrmHeapTest, AdjustGivesBackTheUnusedEnd)
{
    FrmHeap_Alloc(heap, 100, 4);
    FrmHeap_Alloc(heap, 4, -4);
    // A tail block sits at the very end of the memory, so the heap cannot shrink while one exists,
    // and 0 reports that.
    EXPECT_EQ(FrmHeap_Adjust(heap), 0u);
    FrmHeap_Free(heap, FRMHEAP_FREE_TAIL);
    EXPECT_EQ(FrmHeap_Adjust(heap), FRMHEAP_MIN_SIZE + 100u);
    EXPECT_EQ(FrmHeap_GetAllocatableSize(heap, 4), 0u);
    EXPECT_EQ(FoundationHeap_FindContaining(base + 1000), nullptr);
}

TEST_F(FrmHeapTest, OnlyTheNewestHeadBlockResizes)
{
    // The heap's own header lies in the memory about to be filled, so the heap goes first.
    // Assigning the new one to the member leaves it to TearDown.
    FrmHeap_Destroy(heap);
    std::memset(base, 0xEE, 1024);
    heap = FrmHeap_Create(base, 1024, HEAP_OPTION_ZERO_ON_ALLOC);
    auto *block = static_cast<u8 *>(FrmHeap_Alloc(heap, 8, 4));
    block[7] = 9;
    // 6 rounds up to 8, the present size, so nothing moves.
    EXPECT_EQ(FrmHeap_ResizeBlock(heap, block, 6), 8u);
    EXPECT_EQ(FrmHeap_ResizeBlock(heap, block, 20), 20u);
    EXPECT_EQ(block[7], 9);
    EXPECT_EQ(block[19], 0);
    EXPECT_EQ(FrmHeap_GetHeadPtr(heap), block + 20);
    // More than the heap can hold gives 0, and the block can still be resized afterwards.
    EXPECT_EQ(FrmHeap_ResizeBlock(heap, block, 4000), 0u);
    EXPECT_EQ(FrmHeap_ResizeBlock(heap, block, 4), 4u);
    EXPECT_EQ(FrmHeap_GetHeadPtr(heap), block + 4);
    // A pointer past the head is not a head block.
    EXPECT_EQ(FrmHeap_ResizeBlock(heap, block + 100, 4), 0u);
}

} // namespace
