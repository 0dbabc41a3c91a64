#pragma once
// Unit heap: a caller's memory cut into equal aligned units on a free chain.
#include "zul/types.h"

struct UnitHeap;

UnitHeap *UnitHeap_Create(void *memory, u32 size, u32 unitSize, s32 alignment, u16 options);
void UnitHeap_Destroy(UnitHeap *heap);
void *UnitHeap_Alloc(UnitHeap *heap);
void UnitHeap_Free(UnitHeap *heap, void *unit);
u32 UnitHeap_CountFreeUnits(const UnitHeap *heap);
u32 UnitHeap_GetUnitSize(const UnitHeap *heap);
// Memory to ask for so that a heap holds count units of unitSize.
u32 UnitHeap_CalcHeapSize(u32 unitSize, u32 count, s32 alignment);
