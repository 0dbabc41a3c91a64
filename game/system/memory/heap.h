#pragma once
// The game's numbered heaps: base heaps carved from the main arena at start,
// child heaps made inside them by applications under fixed ids. Every block
// has a 16-byte header with its heap id in byte 12, so freeing needs only the
// pointer. Heap ids are 0-122.
#include "zul/types.h"

struct Allocator;
struct ExpHeap;

struct HeapTemplate {
    u32 size;
    u32 arena; // 2: high end of arena 2; anything else: low end of arena 0
};

enum HeapId : u32 {
    HEAP_ID_SYSTEM = 0,
    HEAP_ID_SAVE = 1,
    HEAP_ID_SMALL = 2,
    HEAP_ID_APPLICATION = 3,
    HEAP_ID_BASE_COUNT = 4,
};

inline constexpr u32 HEAP_ID_COUNT = 123;
inline constexpr u32 HEAP_MAX_CHILD_HEAPS = 24;
inline constexpr u32 HEAP_BLOCK_HEADER_SIZE = 16;
inline constexpr u32 HEAP_BLOCK_HEADER_ID_OFFSET = 12;

// Blocks hold host records with 8-byte pointers, so they are aligned to 8
// where the handheld's 4-byte words needed 4.
inline constexpr s32 HEAP_BLOCK_ALIGNMENT = 8;

// Heap sizes are the handheld's budgets; on this host every base and child
// heap gets this many times its size, since records holding pointers are
// larger here. Doubling every level keeps each child fitting its parent.
inline constexpr u32 HEAP_HOST_SIZE_FACTOR = 2;
u32 Heap_HostSize(u32 size);

extern const HeapTemplate kBaseHeapTemplates[HEAP_ID_BASE_COUNT];

// The system start-up's heap set-up: the start offset, then the four base
// heaps with ids 0-122.
void Heap_InitBaseHeaps();
// A multiple of 4 from 0 to 256 taken from the entropy sample's digest.
u32 Heap_CalcStartOffset();
void Heap_InitSystem(const HeapTemplate *templates, u32 baseCount, u32 idCount, u32 startOffset);
// The fatal error screen's heap system: heap 0 alone, this many bytes (times
// the host factor) in memory set aside for it; the old heaps and their
// blocks are left untouched.
inline constexpr u32 HEAP_FATAL_SCREEN_SIZE = 131072;
void Heap_InitFatalScreenHeap();

// 1, or 0 after Debug_AssertFailed.
int Heap_Create(u32 parentId, u32 id, u32 size);
int Heap_CreateAtEnd(u32 parentId, u32 id, u32 size);
int Heap_CreateAligned(u32 parentId, u32 id, u32 size, s32 alignment);
void Heap_Destroy(u32 id);

// Null on failure, after the fatal screen when a link exists: most callers
// cannot go on without their record, and a link cannot wait for them. Not
// cleared.
void *Heap_AllocFromHead(u32 id, u32 size);
void *Heap_AllocFromTail(u32 id, u32 size);
// Null on failure, never the fatal screen: for loaders whose every caller
// takes null as nothing loaded and goes on, linked or not.
void *Heap_TryAllocFromHead(u32 id, u32 size);
void *Heap_TryAllocFromTail(u32 id, u32 size);
void Heap_Free(void *block);
void Heap_FreeToHeap(u32 id, void *block);
u32 Heap_GetFreeSize(u32 id);
void Heap_InitAllocator(Allocator *allocator, u32 id, s32 alignment);
void Heap_ShrinkBlock(void *block, u32 newSize);
// The bytes a block of a game heap can hold (at least its requested size),
// or 0 after Debug_AssertFailed for null or a block not in use.
u32 Heap_GetBlockSize(void *block);

s32 Heap_FindFreeSlot();
void *Heap_AllocFromHeapHandle(ExpHeap *heap, u32 size, s32 alignment, u32 id);
void Heap_OnAllocFailure();
void *Heap_AllocFromArena0(u32 size, u32 alignment);
void *Heap_AllocFromArena2(u32 size, u32 alignment);

// The number of blocks handed out by a heap and not yet freed.
u32 Heap_GetBlockCount(u32 id);
bool Heap_Exists(u32 id);
