/*
 * Cuts a caller's memory into equal units and hands them out from a singly linked chain of free
 * ones. The chain word occupies the first bytes of a free unit, so the chain needs no memory of
 * its own. Create lays out the header, the aligned units and the chain before registering the
 * heap. Alloc takes from the front of the chain and Free puts back there, so the unit freed last
 * is handed out next.
 */
#include "heap/unit_heap.h"

#include "heap/foundation_heap.h"
#include "heap/heap_align.h"

#include <cstdint>
#include <cstring>

#pragma pack(push, 4)
struct UnitHeap {
    FoundationHeap common;
    u8 *firstFree;
    u32 unitSize;
    u32 reserved;
};
#pragma pack(pop)

static_assert(sizeof(UnitHeap) == 88);

namespace {

// Units start at any multiple of the alignment, so the chain word is copied
// rather than loaded as a pointer.
u8 *NextOf(const u8 *unit)
{
    u8 *next = nullptr;
    std::memcpy(&next, unit, sizeof next);
    return next;
}

void SetNext(u8 *unit, u8 *next)
{
    std::memcpy(unit, &next, sizeof next);
}

} // namespace

UnitHeap *UnitHeap_Create(void *memory, u32 size, u32 unitSize, s32 alignment, u16 options)
{
    u8 *start = nullptr;
    u8 *end = nullptr;
    if (memory == nullptr || !FoundationHeap_RoundSpan(memory, size, &start, &end) ||
        static_cast<uintptr_t>(end - start) < sizeof(UnitHeap)) {
        return nullptr;
    }
    uintptr_t magnitude = Heap_AlignmentMagnitude(alignment);
    // The units follow the 88-byte header: with start 0x1000 and a magnitude of 32, 0x1058 is
    // rounded up to 0x1060.
    uintptr_t first = Heap_RoundUp(reinterpret_cast<uintptr_t>(start) + sizeof(UnitHeap), magnitude);
    if (first > reinterpret_cast<uintptr_t>(end)) {
        return nullptr;
    }
    // Every unit holds the chain word while it is free.
    u64 rounded = (u64 { unitSize < sizeof(void *) ? u32 { sizeof(void *) } : unitSize } + magnitude - 1) &
        ~u64 { magnitude - 1 };
    // The rounded size is held in 64 bits, so a unitSize near 0xFFFFFFFF cannot wrap to 0 and make
    // this a division by zero.
    u64 count = (reinterpret_cast<uintptr_t>(end) - first) / rounded;
    if (count == 0) {
        return nullptr;
    }
    auto *heap = reinterpret_cast<UnitHeap *>(start);
    u8 *area = reinterpret_cast<u8 *>(first);
    heap->unitSize = static_cast<u32>(rounded);
    heap->reserved = 0;
    heap->firstFree = area;
    for (u64 i = 0; i < count; i++) {
        u8 *unit = area + i * rounded;
        SetNext(unit, i + 1 < count ? unit + rounded : nullptr);
    }
    FoundationHeap_Register(&heap->common, UNITHEAP_SIGNATURE, area, area + count * rounded, options);
    return heap;
}

void UnitHeap_Destroy(UnitHeap *heap)
{
    FoundationHeap_Unregister(&heap->common);
}

void *UnitHeap_Alloc(UnitHeap *heap)
{
    u8 *unit = heap->firstFree;
    if (unit == nullptr) {
        return nullptr;
    }
    heap->firstFree = NextOf(unit);
    // Clearing must come after NextOf, because it wipes the chain word.
    if (FoundationHeap_ZeroesBlocks(&heap->common)) {
        std::memset(unit, 0, heap->unitSize);
    }
    return unit;
}

// The unit must come from this heap and be in use. Freeing one that is already on the chain would
// close the chain into a loop.
void UnitHeap_Free(UnitHeap *heap, void *unit)
{
    SetNext(static_cast<u8 *>(unit), heap->firstFree);
    heap->firstFree = static_cast<u8 *>(unit);
}

u32 UnitHeap_CountFreeUnits(const UnitHeap *heap)
{
    u32 count = 0;
    for (const u8 *unit = heap->firstFree; unit != nullptr; unit = NextOf(unit)) {
        count++;
    }
    return count;
}

u32 UnitHeap_GetUnitSize(const UnitHeap *heap)
{
    return heap->unitSize;
}

u32 UnitHeap_CalcHeapSize(u32 unitSize, u32 count, s32 alignment)
{
    u64 magnitude = Heap_AlignmentMagnitude(alignment);
    u64 held = unitSize < sizeof(void *) ? sizeof(void *) : unitSize;
    u64 rounded = (held + magnitude - 1) & ~(magnitude - 1);
    // magnitude - 4 is the widest gap before the first unit when the memory starts on a multiple
    // of 4. Three units of 10 bytes aligned to 16 need 88 - 4 + 16 + 48 = 148 bytes.
    return static_cast<u32>(sizeof(UnitHeap) - 4 + magnitude + count * rounded);
}
