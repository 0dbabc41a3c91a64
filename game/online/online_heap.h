#pragma once
// The online library's memory for an application: an expanded heap inside
// a block of the application's heap, aligned as the library's blocks need,
// and the allocator that hands the library blocks of the installed heap.
// One heap is installed at a time; a block that is not the installed
// heap's is never freed through it.
#include "zul/types.h"

struct ExpHeap;

// A block of heapSize + 32 bytes from parentHeap and the heap in it; null,
// holding nothing (*block null), when either cannot be made.
ExpHeap *OnlineHeap_Create(u32 parentHeap, u32 heapSize, void **block);
// The library allocates from this heap from now on.
void OnlineHeap_Install(ExpHeap *heap);
// The allocator pair installed: blocks of the installed heap at a power of
// two alignment (null otherwise, or with none installed); frees only
// blocks of the installed heap. The context is not read.
void *OnlineHeap_Alloc(u32 context, u32 size, u32 alignment);
void OnlineHeap_Free(u32 context, void *block, u32 size);
// The allocator let go when this heap is the installed one, then the heap
// and its block freed; both cleared. Null pointers are skipped.
void OnlineHeap_Destroy(ExpHeap **heap, void **block);
