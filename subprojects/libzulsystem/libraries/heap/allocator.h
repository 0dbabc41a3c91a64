#pragma once
// A heap-independent allocation record: middleware allocates through it
// without knowing which heap kind stands behind.
#include "zul/types.h"

struct Allocator;

struct AllocatorOps {
    void *(*alloc)(Allocator *allocator, u32 size);
    void (*free)(Allocator *allocator, void *block);
};

struct Allocator {
    const AllocatorOps *ops;
    void *heap;
    u32 param1;
    u32 param2;
};

struct ExpHeap;
struct FrmHeap;
struct UnitHeap;

void *Allocator_Alloc(Allocator *allocator, u32 size);
void Allocator_Free(Allocator *allocator, void *block);

void Allocator_InitForExpHeap(Allocator *allocator, ExpHeap *heap, s32 alignment);
// Frame heap blocks are not freed one by one; the free operation does nothing.
void Allocator_InitForFrmHeap(Allocator *allocator, FrmHeap *heap, s32 alignment);
// Requests larger than one unit fail.
void Allocator_InitForUnitHeap(Allocator *allocator, UnitHeap *heap);
void Allocator_InitForOsHeap(Allocator *allocator, s32 arena, s32 heapHandle);
