#pragma once
// The OS heap: first-fit heaps of 32-byte cells over an arena's memory, with
// free-cell merging and a consistency check.
#include "zul/types.h"

inline constexpr s32 OS_CURRENT_HEAP_HANDLE = -1;

struct OsHeapCell {
    OsHeapCell *previous;
    OsHeapCell *next;
    s64 size; // whole cell with its header
    u8 reserved[8];
};
static_assert(sizeof(OsHeapCell) == 32);

struct OsHeapDescriptor {
    s64 size; // -1 for a vacant descriptor
    OsHeapCell *freeList;
    OsHeapCell *allocatedList;
};

struct OsHeapInfo {
    s32 currentHeap;
    s32 heapCount;
    void *arenaStart;
    void *arenaEnd;
    OsHeapDescriptor *heapArray;
};

using OsHeapVisitor = void (*)(void *block, u32 size);

// Places the heap info and heapCount descriptors at start; returns the first
// byte left for heaps.
void *OS_InitAlloc(s32 arena, void *start, void *end, s32 heapCount);
void OS_ClearAlloc(s32 arena);
s32 OS_CreateHeap(s32 arena, void *start, void *end);
void OS_ResetHeap(s32 arena, s32 heap, void *start, void *end);
void OS_DestroyHeap(s32 arena, s32 heap);
void OS_AddToHeap(s32 arena, s32 heap, void *start, void *end);
s32 OS_SetCurrentHeap(s32 arena, s32 heap);

void *OS_AllocFromHeap(s32 arena, s32 heap, u32 size);
void OS_FreeToHeap(s32 arena, s32 heap, void *block);
void OS_FreeAllToHeap(s32 arena, s32 heap);
// The names the graphics middleware's allocator binding uses.
void *OS_HeapAlloc(s32 arena, s32 heap, u32 size);
void OS_HeapFree(s32 arena, s32 heap, void *block);

u32 OS_GetBlockSize(s32 arena, const void *block);
s64 OS_GetTotalAllocSize(s32 arena, s32 heap, bool withHeaders);
s64 OS_GetTotalFreeSize(s32 arena, s32 heap);
s64 OS_GetMaxFreeSize(s32 arena, s32 heap);
void OS_VisitAllocated(s32 arena, OsHeapVisitor visitor);
// 0 when an allocated block overlaps the region.
void *OS_RemoveRegionFromHeaps(s32 arena, void **start, void **end);
// Free bytes, or -1 after printing the first check that failed.
s64 OS_CheckHeap(s32 arena, s32 heap);
