#pragma once
// Catches writes into freed heap blocks, which the heaps' own allocator
// hides from the address sanitizer: every free region of a heap is taken
// whole as one zeroed block (the largest that fits, again and again), and a
// later write shows as a byte that is no longer 0. Header-only.
#include "game/system/memory/heap.h"

#include <cstring>
#include <utility>
#include <vector>

namespace test {

class HeapFill {
public:
    explicit HeapFill(u32 heapId)
    {
        for (;;) {
            // The largest block the heap still gives.
            u32 low = 0;
            u32 high = Heap_GetFreeSize(heapId) + 1;
            while (high - low > 1) {
                const u32 mid = low + (high - low) / 2;
                void *probe = Heap_TryAllocFromHead(heapId, mid);
                if (probe != nullptr) {
                    Heap_Free(probe);
                    low = mid;
                } else {
                    high = mid;
                }
            }
            void *block = low >= 4 ? Heap_TryAllocFromHead(heapId, low) : nullptr;
            if (block == nullptr) {
                break;
            }
            std::memset(block, 0, low);
            blocks_.push_back({ block, low });
        }
    }
    HeapFill(const HeapFill &) = delete;
    HeapFill &operator=(const HeapFill &) = delete;
    ~HeapFill()
    {
        for (const auto &[block, size] : blocks_) {
            Heap_Free(block);
        }
    }

    // False when a byte of the taken blocks has been written.
    bool Untouched() const
    {
        for (const auto &[block, size] : blocks_) {
            const u8 *bytes = static_cast<const u8 *>(block);
            for (u32 i = 0; i < size; i++) {
                if (bytes[i] != 0) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    std::vector<std::pair<void *, u32>> blocks_;
};

} // namespace test
