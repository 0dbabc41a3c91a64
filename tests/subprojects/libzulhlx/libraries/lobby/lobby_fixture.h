#pragma once
// The lobby library's tests: the online library's allocator over the
// process heap, counting live blocks and failing on request.
#include "base/hlx_memory.h"

#include <cstdlib>

namespace lobbytest {

struct Heap {
    long live = 0;
    long calls = 0;
    long failFrom = -1; // calls from this number on fail; -1 never
    u32 failSize = 0;   // blocks of this size (without the header) fail; 0 none
};
inline Heap gHeap;

inline void *Allocate(u32, u32 size, u32)
{
    gHeap.calls++;
    if ((gHeap.failFrom >= 0 && gHeap.calls >= gHeap.failFrom) ||
        (gHeap.failSize != 0 && size == gHeap.failSize + HLX_MEMORY_HEADER_SIZE)) {
        return nullptr;
    }
    gHeap.live++;
    return std::aligned_alloc(32, (size + 31) / 32 * 32);
}

inline void Release(u32, void *block, u32)
{
    if (block != nullptr) {
        gHeap.live--;
    }
    std::free(block);
}

inline void InstallHeap()
{
    gHeap = {};
    HLX_SetAllocator(Allocate, Release);
}

// Every allocation from now on fails.
inline void FailFromNow()
{
    gHeap.failFrom = gHeap.calls + 1;
}

inline void StopFailing()
{
    gHeap.failFrom = -1;
    gHeap.failSize = 0;
}

} // namespace lobbytest
