/*
 * Checks what the heap kinds have in common: finding the heap that owns an address, and dumping a
 * heap's description. The first test nests a frame heap in an expanded heap in another expanded
 * heap, then destroys them from the inside out while looking addresses up. The second places one
 * heap of each kind side by side and compares the captured output.
 */
#include "heap/exp_heap.h"
#include "heap/foundation_heap.h"
#include "heap/frm_heap.h"
#include "heap/unit_heap.h"

#include <gtest/gtest.h>

namespace {

TEST(FoundationHeap, NestedHeapsFormATree)
{
    alignas(32) static u8 memory[8192];
    ExpHeap *outer = ExpHeap_Create(memory, sizeof memory, 0);
    void *innerMemory = ExpHeap_Alloc(outer, 2048, 4);
    ExpHeap *inner = ExpHeap_Create(innerMemory, 2048, 0);
    void *frameMemory = ExpHeap_Alloc(inner, 512, 4);
    FrmHeap *frame = FrmHeap_Create(frameMemory, 512, 0);
    void *outerBlock = ExpHeap_Alloc(outer, 16, -4);

    // Lookup returns the innermost heap whose area holds the address. The outer area spans the
    // other two heaps as well, so the next two lines would give outer if nested heaps were not
    // searched first.
    EXPECT_EQ(FoundationHeap_FindContaining(outerBlock), reinterpret_cast<FoundationHeap *>(outer));
    EXPECT_EQ(FoundationHeap_FindContaining(ExpHeap_Alloc(inner, 16, -4)), reinterpret_cast<FoundationHeap *>(inner));
    EXPECT_EQ(FoundationHeap_FindContaining(FrmHeap_Alloc(frame, 16, 4)), reinterpret_cast<FoundationHeap *>(frame));
    EXPECT_EQ(FoundationHeap_FindContaining(memory), nullptr); // the header is not the area
    // The end of the area is exclusive, so the first address past the buffer belongs to no heap.
    EXPECT_EQ(FoundationHeap_FindContaining(memory + sizeof memory), nullptr);

    FrmHeap_Destroy(frame);
    // The frame heap's memory is still a block of inner, so once the frame heap is gone the same
    // address resolves to its parent.
    EXPECT_EQ(FoundationHeap_FindContaining(FrmHeap_GetHeadPtr(frame)), reinterpret_cast<FoundationHeap *>(inner));
    // Destroying the middle heap first leaves the outer list intact.
    ExpHeap_Destroy(inner);
    // Destroying the same heap a second time must leave the list as it is, with outer still found.
    ExpHeap_Destroy(inner);
    EXPECT_EQ(FoundationHeap_FindContaining(outerBlock), reinterpret_cast<FoundationHeap *>(outer));
    ExpHeap_Destroy(outer);
    EXPECT_EQ(FoundationHeap_FindContaining(outerBlock), nullptr);
}

TEST(FoundationHeap, DumpNamesTheKind)
{
    alignas(32) static u8 memory[1024];
    struct Case {
        FoundationHeap *heap;
        const char *line;
    };
    // The starts at 0, 320 and 640 are multiples of 32, and 300 bytes each keeps the heaps from
    // overlapping.
    FoundationHeap *exp = reinterpret_cast<FoundationHeap *>(ExpHeap_Create(memory, 300, 0));
    FoundationHeap *frm = reinterpret_cast<FoundationHeap *>(FrmHeap_Create(memory + 320, 300, 0));
    FoundationHeap *unit = reinterpret_cast<FoundationHeap *>(UnitHeap_Create(memory + 640, 300, 16, 4, 0));
    for (Case c : { Case { exp, "[VNS Foundation Exp Heap]\n" }, Case { frm, "[VNS Foundation Frame Heap]\n" },
             Case { unit, "[VNS Foundation Unit Heap]\n" } }) {
        testing::internal::CaptureStdout();
        FoundationHeap_Dump(c.heap);
        std::string out = testing::internal::GetCapturedStdout();
        char whole[80];
        // The text form of %p depends on the platform, so the expected line is formatted with the
        // same specifier instead of being written out.
        std::snprintf(whole, sizeof whole, "    whole [%p - %p)\n", static_cast<void *>(c.heap), static_cast<void *>(c.heap->end));
        EXPECT_EQ(out, std::string(c.line) + whole);
    }
    ExpHeap_Destroy(reinterpret_cast<ExpHeap *>(exp));
    FrmHeap_Destroy(reinterpret_cast<FrmHeap *>(frm));
    UnitHeap_Destroy(reinterpret_cast<UnitHeap *>(unit));
}

} // namespace
