#pragma once
// Alignment arithmetic shared by the heap kinds. Alignments are powers of
// two; a heap's requested alignment goes through AlignmentMagnitude first.
#include "zul/types.h"

#include <cstdint>

inline uintptr_t Heap_RoundUp(uintptr_t value, uintptr_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

inline uintptr_t Heap_RoundDown(uintptr_t value, uintptr_t alignment)
{
    return value & ~(alignment - 1);
}

// Alignments below 4 or not a power of two would break the rounding; they
// are taken as the next power of two of at least 4 (a negative alignment
// asks for allocation from the tail and is taken by its magnitude).
inline uintptr_t Heap_AlignmentMagnitude(s32 alignment)
{
    u64 magnitude = alignment < 0 ? -static_cast<s64>(alignment) : alignment;
    uintptr_t result = 4;
    while (result < magnitude) {
        result <<= 1;
    }
    return result;
}
