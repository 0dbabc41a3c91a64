/*
 * Carves an expanded heap out of a block of the application's heap and routes the library's
 * allocations to it. The order is create, install, library work, destroy: the allocator pair looks
 * at the installed heap alone, so a heap that is merely created serves nobody.
 */
#include "game/online/online_heap.h"

#include "game/system/memory/heap.h"

#include "base/hlx_memory.h"
#include "heap/exp_heap.h"

#include <cstdint>

namespace {

constexpr uintptr_t kAlign = 32;

ExpHeap *sInstalled;

} // namespace

void *OnlineHeap_Alloc(u32, u32 size, u32 alignment)
{
    // An alignment of 0 passes this test and becomes 4 below; for 3, 3 & 2 leaves 2 and the
    // request is refused.
    if (sInstalled == nullptr || (alignment & (alignment - 1)) != 0) {
        return nullptr;
    }
    return ExpHeap_Alloc(sInstalled, size, alignment < 4 ? 4 : static_cast<s32>(alignment));
}

void OnlineHeap_Free(u32, void *block, u32)
{
    if (block != nullptr && sInstalled != nullptr && ExpHeap_ContainsBlock(sInstalled, block)) {
        ExpHeap_Free(sInstalled, block);
    }
}

ExpHeap *OnlineHeap_Create(u32 parentHeap, u32 heapSize, void **block)
{
    *block = Heap_AllocFromHead(parentHeap, heapSize + kAlign);
    if (*block == nullptr) {
        return nullptr;
    }
    const uintptr_t at = reinterpret_cast<uintptr_t>(*block);
    // Rounds up: 0x1004 becomes 0x1020. At most 31 bytes are skipped, which the extra 32 cover.
    auto *start = reinterpret_cast<u8 *>((at + kAlign - 1) & ~(kAlign - 1));
    ExpHeap *heap = ExpHeap_Create(start, heapSize, 0);
    if (heap == nullptr) {
        Heap_Free(*block);
        *block = nullptr;
    }
    return heap;
}

void OnlineHeap_Install(ExpHeap *heap)
{
    sInstalled = heap;
    HLX_SetAllocator(OnlineHeap_Alloc, OnlineHeap_Free);
}

void OnlineHeap_Destroy(ExpHeap **heap, void **block)
{
    if (*heap != nullptr) {
        // The library lets go of the allocator before the heap behind it disappears.
        if (sInstalled == *heap) {
            HLX_SetAllocator(nullptr, nullptr);
            sInstalled = nullptr;
        }
        ExpHeap_Destroy(*heap);
        *heap = nullptr;
    }
    if (*block != nullptr) {
        Heap_Free(*block);
        *block = nullptr;
    }
}
