/*
 * Tests the unit heap, which cuts its memory into units of one size and chains the free ones, and
 * the allocator that puts one interface over the three heap kinds. The heap tests work out how
 * many units fit and then empty and refill the chain. The allocator tests check that each binding
 * passes its heap, and where there is one its alignment, on to the calls.
 */
#include "heap/allocator.h"
#include "heap/exp_heap.h"
#include "heap/frm_heap.h"
#include "heap/unit_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

TEST(UnitHeap, SizeFormula)
{
    // Units of 20 round up to 24 for alignment 8, so the size is 84 + 8 + 10 * 24 = 332. The extra
    // 8 is room for aligning the first unit.
    EXPECT_EQ(UnitHeap_CalcHeapSize(20, 10, 8), 332u);
    EXPECT_EQ(UnitHeap_CalcHeapSize(32, 4, 4), 84u + 4 + 128);
}

TEST(UnitHeap, ACalculatedSizeHoldsTheUnitsWhateverTheStart)
{
    alignas(64) static u8 memory[512];
    // The start is moved in steps of 4 while units need 8, so some starts lose bytes to alignment;
    // the reserve in the calculated size must still leave all ten units.
    for (int offset : { 0, 4, 8, 12 }) {
        u32 size = UnitHeap_CalcHeapSize(20, 10, 8);
        UnitHeap *heap = UnitHeap_Create(memory + offset, size, 20, 8, 0);
        ASSERT_NE(heap, nullptr) << offset;
        EXPECT_EQ(UnitHeap_CountFreeUnits(heap), 10u) << offset;
        EXPECT_EQ(UnitHeap_GetUnitSize(heap), 24u);
        UnitHeap_Destroy(heap);
    }
}

TEST(UnitHeap, UnitsComeAndGoThroughTheChain)
{
    alignas(64) static u8 memory[512];
    UnitHeap *heap = UnitHeap_Create(memory, 512, 24, 8, 0);
    ASSERT_NE(heap, nullptr);
    u32 count = UnitHeap_CountFreeUnits(heap);
    std::set<void *> units;
    for (u32 i = 0; i < count; i++) {
        void *unit = UnitHeap_Alloc(heap);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(unit) % 8, 0u);
        units.insert(unit);
    }
    // The set drops duplicates, so equal counts mean that no unit was handed out twice.
    EXPECT_EQ(units.size(), count);
    EXPECT_EQ(UnitHeap_Alloc(heap), nullptr);
    void *back = *units.begin();
    UnitHeap_Free(heap, back);
    EXPECT_EQ(UnitHeap_CountFreeUnits(heap), 1u);
    // The returned unit is the only free one, so it must be the one that comes back.
    EXPECT_EQ(UnitHeap_Alloc(heap), back);
    UnitHeap_Destroy(heap);
}

TEST(UnitHeap, RefusesMemoryWithoutRoomForAUnit)
{
    alignas(64) static u8 memory[128];
    // With 84 bytes ahead of the units, 88 leaves only 4, too few for a unit of 8. The 60 below
    // does not even cover the 84.
    EXPECT_EQ(UnitHeap_Create(memory, 88, 8, 4, 0), nullptr);
    EXPECT_EQ(UnitHeap_Create(memory, 60, 8, 4, 0), nullptr);
    // 96 is what the size formula gives for one such unit: 84 + 4 + 8.
    UnitHeap *heap = UnitHeap_Create(memory, 96, 8, 4, 0);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(UnitHeap_CountFreeUnits(heap), 1u);
    UnitHeap_Destroy(heap);
}

TEST(Allocator, UnitHeapBindingRefusesRequestsAboveTheUnitSize)
{
    alignas(64) static u8 memory[512];
    UnitHeap *heap = UnitHeap_Create(memory, 512, 32, 4, 0);
    Allocator allocator;
    Allocator_InitForUnitHeap(&allocator, heap);
    // Units have a fixed size and alignment, so this binding has no parameters to store.
    EXPECT_EQ(allocator.param1, 0u);
    EXPECT_EQ(allocator.param2, 0u);
    // The unit heap's own allocation takes no size, so the binding has to compare the request with
    // the unit size; 33 is one too many.
    EXPECT_EQ(Allocator_Alloc(&allocator, 33), nullptr);
    void *unit = Allocator_Alloc(&allocator, 32);
    ASSERT_NE(unit, nullptr);
    u32 before = UnitHeap_CountFreeUnits(heap);
    Allocator_Free(&allocator, unit);
    EXPECT_EQ(UnitHeap_CountFreeUnits(heap), before + 1);
    UnitHeap_Destroy(heap);
}

TEST(Allocator, ExpAndFrameBindingsPassTheirAlignment)
{
    alignas(64) static u8 memory[2048];
    ExpHeap *exp = ExpHeap_Create(memory, 1024, 0);
    FrmHeap *frm = FrmHeap_Create(memory + 1024, 1024, 0);
    Allocator expAllocator;
    Allocator frmAllocator;
    // The sign travels with the alignment, so this allocator serves from the tail, as the
    // direction check below confirms.
    Allocator_InitForExpHeap(&expAllocator, exp, -32);
    Allocator_InitForFrmHeap(&frmAllocator, frm, 32);
    void *fromExp = Allocator_Alloc(&expAllocator, 10);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fromExp) % 32, 0u);
    EXPECT_EQ(ExpHeap_GetBlockDirection(fromExp), EXPHEAP_DIRECTION_TAIL);
    u32 freeBefore = ExpHeap_GetTotalFreeSize(exp);
    Allocator_Free(&expAllocator, fromExp);
    EXPECT_GT(ExpHeap_GetTotalFreeSize(exp), freeBefore);

    void *fromFrm = Allocator_Alloc(&frmAllocator, 10);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fromFrm) % 32, 0u);
    void *head = FrmHeap_GetHeadPtr(frm);
    Allocator_Free(&frmAllocator, fromFrm);
    // A frame heap cannot free a single block, so freeing through the allocator leaves the head
    // where it is.
    EXPECT_EQ(FrmHeap_GetHeadPtr(frm), head);
    FrmHeap_Destroy(frm);
    ExpHeap_Destroy(exp);
}

} // namespace
