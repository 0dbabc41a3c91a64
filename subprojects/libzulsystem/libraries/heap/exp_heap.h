#pragma once
// Expanded heap: blocks from either end of a caller's memory, first or best
// fit, free blocks merged on release, every block behind a 24-byte header.
#include "zul/types.h"

struct ExpHeap;

inline constexpr u16 EXPHEAP_MODE_FIRST_FIT = 0;
inline constexpr u16 EXPHEAP_MODE_BEST_FIT = 1;
inline constexpr u16 EXPHEAP_DIRECTION_HEAD = 0;
inline constexpr u16 EXPHEAP_DIRECTION_TAIL = 1;

// Smallest memory block (after rounding its ends to 4) that can hold a heap.
inline constexpr u32 EXPHEAP_MIN_SIZE = 140;
inline constexpr u32 EXPHEAP_BLOCK_HEADER_SIZE = 24;

using ExpHeapVisitor = void (*)(void *block, ExpHeap *heap, uintptr_t userWord);
// Told about every block region before it goes back to the free list, so that
// records kept inside it can be dropped.
using ExpHeapFreeListener = void (*)(const void *regionStart, const void *regionEnd);

ExpHeap *ExpHeap_Create(void *memory, u32 size, u16 options);
void ExpHeap_Destroy(ExpHeap *heap);

// alignment: a power of two of at least 4 from the head; negative from the
// tail with its magnitude as the alignment.
void *ExpHeap_Alloc(ExpHeap *heap, u32 size, s32 alignment);
void ExpHeap_Free(ExpHeap *heap, void *block);
// The block's size afterwards, or 0 when it cannot grow in place.
u32 ExpHeap_ResizeBlock(ExpHeap *heap, void *block, u32 newSize);

u32 ExpHeap_GetTotalFreeSize(const ExpHeap *heap);
u32 ExpHeap_GetAllocatableSize(const ExpHeap *heap, s32 alignment);
u16 ExpHeap_SetAllocMode(ExpHeap *heap, u16 mode);
u16 ExpHeap_GetAllocMode(const ExpHeap *heap);
u16 ExpHeap_SetGroupId(ExpHeap *heap, u16 groupId);
u16 ExpHeap_GetGroupId(const ExpHeap *heap);
void ExpHeap_VisitAllocated(ExpHeap *heap, ExpHeapVisitor visitor, uintptr_t userWord);

u32 ExpHeap_GetBlockSize(const void *block);
u16 ExpHeap_GetBlockGroupId(const void *block);
u16 ExpHeap_GetBlockDirection(const void *block);
// Whether the header in front of the pointer marks a block in use; freeing
// marks it free, so a second free of the same pointer can be refused.
bool ExpHeap_IsBlockInUse(const void *block);
// Whether the block's header lies in the heap's area, so that the heap may
// take it back.
bool ExpHeap_ContainsBlock(const ExpHeap *heap, const void *block);

void ExpHeap_SetFreeListener(ExpHeapFreeListener listener);
// Under the address sanitizer, poisons the data of free blocks from now on
// (the fuzz loops ask for it); a heap created over memory clears it first.
void ExpHeap_SetPoisonFree(bool poison);
