#pragma once
// Frame heap: blocks stacked from both ends of a caller's memory, freed only
// wholesale or back to a recorded state.
#include "zul/types.h"

struct FrmHeap;

inline constexpr u32 FRMHEAP_MIN_SIZE = 96;
inline constexpr int FRMHEAP_FREE_HEAD = 1;
inline constexpr int FRMHEAP_FREE_TAIL = 2;

FrmHeap *FrmHeap_Create(void *memory, u32 size, u16 options);
void FrmHeap_Destroy(FrmHeap *heap);
// Negative alignment allocates from the tail.
void *FrmHeap_Alloc(FrmHeap *heap, u32 size, s32 alignment);
void FrmHeap_Free(FrmHeap *heap, int mode);
int FrmHeap_RecordState(FrmHeap *heap, u32 tag);
// Tag 0 is the newest state.
int FrmHeap_FreeByState(FrmHeap *heap, u32 tag);
u32 FrmHeap_GetAllocatableSize(const FrmHeap *heap, s32 alignment);
// Gives the unused middle back by moving the end to the head; 0 while tail
// blocks exist.
u32 FrmHeap_Adjust(FrmHeap *heap);
// Only the block allocated last from the head can be resized.
u32 FrmHeap_ResizeBlock(FrmHeap *heap, void *block, u32 newSize);
void *FrmHeap_GetHeadPtr(const FrmHeap *heap);
void *FrmHeap_GetTailPtr(const FrmHeap *heap);
