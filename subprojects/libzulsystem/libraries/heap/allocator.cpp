/*
 * Gives four kinds of heap one interface for allocating and freeing. An init call binds the record
 * to a table of two functions, a heap and one parameter, and Allocator_Alloc and Allocator_Free
 * then call through that table. The record has to be bound before use and keep its binding until
 * its blocks are freed, because a free goes to whichever heap is bound at that moment.
 */
#include "heap/allocator.h"

#include "heap/exp_heap.h"
#include "heap/frm_heap.h"
#include "heap/unit_heap.h"
#include "os/os_heap.h"

#include <cstdint>

namespace {

void *AllocExp(Allocator *allocator, u32 size)
{
    return ExpHeap_Alloc(static_cast<ExpHeap *>(allocator->heap), size, static_cast<s32>(allocator->param1));
}

void FreeExp(Allocator *allocator, void *block)
{
    ExpHeap_Free(static_cast<ExpHeap *>(allocator->heap), block);
}

void *AllocFrm(Allocator *allocator, u32 size)
{
    return FrmHeap_Alloc(static_cast<FrmHeap *>(allocator->heap), size, static_cast<s32>(allocator->param1));
}

void FreeFrm(Allocator *allocator, void *block)
{
}

// Units have a fixed size and UnitHeap_Alloc takes none, so the request is checked here; a smaller
// one still uses up a whole unit.
void *AllocUnit(Allocator *allocator, u32 size)
{
    auto *heap = static_cast<UnitHeap *>(allocator->heap);
    if (size > UnitHeap_GetUnitSize(heap)) {
        return nullptr;
    }
    return UnitHeap_Alloc(heap);
}

void FreeUnit(Allocator *allocator, void *block)
{
    UnitHeap_Free(static_cast<UnitHeap *>(allocator->heap), block);
}

// The OS heap binding keeps the handle in the heap slot, as a number.
s32 OsHeapHandle(const Allocator *allocator)
{
    // Handle 0 is stored as a null pointer, so a null heap slot does not mean that the record is
    // unbound.
    return static_cast<s32>(reinterpret_cast<intptr_t>(allocator->heap));
}

void *AllocOs(Allocator *allocator, u32 size)
{
    return OS_AllocFromHeap(static_cast<s32>(allocator->param1), OsHeapHandle(allocator), size);
}

void FreeOs(Allocator *allocator, void *block)
{
    OS_FreeToHeap(static_cast<s32>(allocator->param1), OsHeapHandle(allocator), block);
}

const AllocatorOps kExpOps = { AllocExp, FreeExp };
const AllocatorOps kFrmOps = { AllocFrm, FreeFrm };
const AllocatorOps kUnitOps = { AllocUnit, FreeUnit };
const AllocatorOps kOsOps = { AllocOs, FreeOs };

void Bind(Allocator *allocator, const AllocatorOps *ops, void *heap, u32 param1)
{
    allocator->ops = ops;
    allocator->heap = heap;
    allocator->param1 = param1;
    allocator->param2 = 0;
}

} // namespace

void *Allocator_Alloc(Allocator *allocator, u32 size)
{
    return allocator->ops->alloc(allocator, size);
}

void Allocator_Free(Allocator *allocator, void *block)
{
    allocator->ops->free(allocator, block);
}

// A negative alignment survives the trip through the unsigned param1: -32 is stored as 0xFFFFFFE0
// and AllocExp casts it back to -32.
void Allocator_InitForExpHeap(Allocator *allocator, ExpHeap *heap, s32 alignment)
{
    Bind(allocator, &kExpOps, heap, static_cast<u32>(alignment));
}

void Allocator_InitForFrmHeap(Allocator *allocator, FrmHeap *heap, s32 alignment)
{
    Bind(allocator, &kFrmOps, heap, static_cast<u32>(alignment));
}

void Allocator_InitForUnitHeap(Allocator *allocator, UnitHeap *heap)
{
    Bind(allocator, &kUnitOps, heap, 0);
}

// For this binding param1 carries the arena, not an alignment.
void Allocator_InitForOsHeap(Allocator *allocator, s32 arena, s32 heapHandle)
{
    Bind(allocator, &kOsOps, reinterpret_cast<void *>(static_cast<intptr_t>(heapHandle)), static_cast<u32>(arena));
}
