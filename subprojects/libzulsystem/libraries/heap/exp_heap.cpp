/*
 * Manages a caller's memory as blocks on two lists: a free list in address order and a used list
 * in allocation order. An allocation searches the free list from one end and Carve splits the
 * block it picks; a free or a shrink hands its region to Recycle, which merges it with adjacent
 * free space, and a grow takes space from the free block right behind. Recycle finds a region's
 * neighbours by address, so each insertion into the free list has to keep the order. The free
 * listener and the poison flag are shared by all heaps.
 */
#include "heap/exp_heap.h"

#include "heap/foundation_heap.h"
#include "heap/heap_align.h"

#include <cstdint>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr u16 kFreeSignature = 0x4652; // "FR"
constexpr u16 kUsedSignature = 0x5544; // "UD"
// A remainder this small is absorbed rather than kept as a free block: it
// could hold no header with data behind it.
constexpr uintptr_t kMinRemainder = EXPHEAP_BLOCK_HEADER_SIZE + 4;

#pragma pack(push, 4)
// Sits directly in front of the data it describes, in free and used blocks alike; the links are
// null at the ends of a list.
struct ExpHeapBlock {
    u16 signature;
    // Bits 0-7 hold the group id, bits 8-14 the bytes skipped in front of the header and bit 15
    // the direction. WriteFreeBlock sets it to 0.
    u16 attribute;
    // Bytes of data behind the header, not counting the header; can exceed the request when a
    // small remainder was absorbed.
    u32 size;
    ExpHeapBlock *previous;
    ExpHeapBlock *next;
};

struct BlockList {
    ExpHeapBlock *head;
    ExpHeapBlock *tail;
};
#pragma pack(pop)

static_assert(sizeof(ExpHeapBlock) == EXPHEAP_BLOCK_HEADER_SIZE);

ExpHeapFreeListener sFreeListener;
bool sPoisonFree;

// Under the address sanitizer a free block's data is poisoned when asked
// for, so that a use after free inside a heap is reported like one on the
// host's heap; headers stay readable for the heap's own walks.
void Poison(uintptr_t start, uintptr_t end)
{
#if defined(__SANITIZE_ADDRESS__)
    if (sPoisonFree && end > start) {
        ASAN_POISON_MEMORY_REGION(reinterpret_cast<void *>(start), end - start);
    }
#else
    (void)start;
    (void)end;
#endif
}

// Ignores sPoisonFree, because memory poisoned while the flag was on must become usable again
// after it is turned off.
void Unpoison(uintptr_t start, uintptr_t end)
{
#if defined(__SANITIZE_ADDRESS__)
    if (end > start) {
        ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<void *>(start), end - start);
    }
#else
    (void)start;
    (void)end;
#endif
}

uintptr_t Address(const void *p)
{
    return reinterpret_cast<uintptr_t>(p);
}

ExpHeapBlock *BlockAt(uintptr_t address)
{
    return reinterpret_cast<ExpHeapBlock *>(address);
}

// Rounds up to a multiple of 4 with a minimum of 4: 0 gives 4 and 5 gives 8. The 64-bit result
// keeps sizes near the limit from wrapping: 0xFFFFFFFE gives 0x100000000, which no block can
// satisfy.
u64 RoundRequest(u32 size)
{
    u64 rounded = (static_cast<u64>(size) + 3) & ~u64 { 3 };
    return rounded == 0 ? 4 : rounded;
}

ExpHeapBlock *HeaderOf(const void *block)
{
    return BlockAt(Address(block) - EXPHEAP_BLOCK_HEADER_SIZE);
}

uintptr_t DataStart(const ExpHeapBlock *block)
{
    return Address(block) + EXPHEAP_BLOCK_HEADER_SIZE;
}

uintptr_t DataEnd(const ExpHeapBlock *block)
{
    return DataStart(block) + block->size;
}

// Distance from the start of the region a block owns to its header. Seven bits are enough, since
// Carve turns a gap of 28 bytes or more into a free block of its own.
uintptr_t AlignmentGap(const ExpHeapBlock *block)
{
    return (block->attribute >> 8) & 0x7F;
}

// A null previous inserts at the head. On the free list the caller must pass the neighbour that
// keeps the address order.
void InsertAfter(BlockList *list, ExpHeapBlock *previous, ExpHeapBlock *block)
{
    ExpHeapBlock *next = previous != nullptr ? previous->next : list->head;
    block->previous = previous;
    block->next = next;
    if (previous != nullptr) {
        previous->next = block;
    } else {
        list->head = block;
    }
    if (next != nullptr) {
        next->previous = block;
    } else {
        list->tail = block;
    }
}

void Unlink(BlockList *list, ExpHeapBlock *block)
{
    if (block->previous != nullptr) {
        block->previous->next = block->next;
    } else {
        list->head = block->next;
    }
    if (block->next != nullptr) {
        block->next->previous = block->previous;
    } else {
        list->tail = block->previous;
    }
}

// Overwrites whatever header lies at start, so values still needed from it must be read first. The
// region must span at least 24 bytes; exactly 24 gives a block of size 0.
ExpHeapBlock *WriteFreeBlock(uintptr_t start, uintptr_t end)
{
    ExpHeapBlock *block = BlockAt(start);
    block->signature = kFreeSignature;
    block->attribute = 0;
    block->size = static_cast<u32>(end - start - EXPHEAP_BLOCK_HEADER_SIZE);
    block->previous = nullptr;
    block->next = nullptr;
    Poison(start + EXPHEAP_BLOCK_HEADER_SIZE, end);
    return block;
}

} // namespace

#pragma pack(push, 4)
struct ExpHeap {
    FoundationHeap common;
    BlockList freeList;
    BlockList usedList;
    u16 groupId;
    u16 mode;
    u32 reserved;
};
#pragma pack(pop)

// 112 bytes of heap header, 24 of block header and 4 of data make up the 140.
static_assert(sizeof(ExpHeap) + EXPHEAP_BLOCK_HEADER_SIZE + 4 == EXPHEAP_MIN_SIZE);

namespace {

uintptr_t AreaStart(const ExpHeap *heap)
{
    return Address(heap) + sizeof(ExpHeap);
}

// Turns [start, end) back into free space, merging with the free blocks on
// either side. Fails, changing nothing, when the region cannot hold a header.
bool Recycle(ExpHeap *heap, uintptr_t start, uintptr_t end)
{
    // The walk stops at the first free block at or beyond start, which leaves the nearest free
    // block on each side of the region.
    ExpHeapBlock *predecessor = nullptr;
    ExpHeapBlock *follower = heap->freeList.head;
    while (follower != nullptr && Address(follower) < start) {
        predecessor = follower;
        follower = follower->next;
    }
    bool mergeFollower = follower != nullptr && Address(follower) == end;
    bool mergePredecessor = predecessor != nullptr && DataEnd(predecessor) == start;
    uintptr_t newEnd = mergeFollower ? DataEnd(follower) : end;
    uintptr_t newStart = mergePredecessor ? Address(predecessor) : start;
    // Merged neighbours count towards the minimum: 12 bytes alone fail, but with a free block of
    // size 40 right behind them the region is 12 + 24 + 40 = 76 bytes and passes.
    if (newEnd - newStart < EXPHEAP_BLOCK_HEADER_SIZE) {
        return false;
    }
    ExpHeapBlock *insertAfter = predecessor;
    if (mergeFollower) {
        Unlink(&heap->freeList, follower);
    }
    if (mergePredecessor) {
        // The merged block takes the predecessor's place in the list. The old blocks are unlinked
        // before WriteFreeBlock clears the links in the header it overwrites.
        insertAfter = predecessor->previous;
        Unlink(&heap->freeList, predecessor);
    }
    InsertAfter(&heap->freeList, insertAfter, WriteFreeBlock(newStart, newEnd));
    return true;
}

// Turns part of a free block into a used block whose data begins at address. Space left in front
// or behind becomes a free block if it reaches 28 bytes and otherwise stays with the used block.
void *Carve(ExpHeap *heap, ExpHeapBlock *freeBlock, uintptr_t address, u64 size, u16 direction)
{
    uintptr_t regionStart = Address(freeBlock) - AlignmentGap(freeBlock);
    uintptr_t regionEnd = DataEnd(freeBlock);
    // The region's bounds and this link are read up front, because the headers written below can
    // overlap the old free header.
    ExpHeapBlock *previous = freeBlock->previous;
    Unlink(&heap->freeList, freeBlock);
    Unpoison(regionStart, regionEnd);

    uintptr_t header = address - EXPHEAP_BLOCK_HEADER_SIZE;
    uintptr_t frontBoundary = regionStart;
    // With the free header at 0x1000, data at 0x1020 puts the used header at 0x1008, and the 8
    // bytes before it are recorded as a gap. Data at 0x1040 leaves 40 bytes in front, which become
    // a free block of size 16.
    if (header - regionStart >= kMinRemainder) {
        ExpHeapBlock *front = WriteFreeBlock(regionStart, header);
        InsertAfter(&heap->freeList, previous, front);
        previous = front;
        frontBoundary = header;
    }
    uintptr_t backBoundary = regionEnd;
    // If 120 bytes follow address and 100 are requested, the remaining 20 are too few for a free
    // block, so the used block gets size 120.
    if (regionEnd - (address + size) >= kMinRemainder) {
        InsertAfter(&heap->freeList, previous, WriteFreeBlock(address + size, regionEnd));
        backBoundary = address + size;
    }
    // Must come before the used header is written, since the cleared range includes the header's
    // place as well as any absorbed bytes.
    if (FoundationHeap_ZeroesBlocks(&heap->common)) {
        std::memset(reinterpret_cast<void *>(frontBoundary), 0, backBoundary - frontBoundary);
    }

    ExpHeapBlock *block = BlockAt(header);
    block->signature = kUsedSignature;
    block->attribute = static_cast<u16>((heap->groupId & 0xFF) | ((header - frontBoundary) << 8) | (direction << 15));
    block->size = static_cast<u32>(backBoundary - address);
    InsertAfter(&heap->usedList, heap->usedList.tail, block);
    return reinterpret_cast<void *>(address);
}

// Walks the free list upwards. Best fit replaces the candidate only with a strictly smaller block,
// so the lowest address wins among equals.
void *AllocFromHead(ExpHeap *heap, u64 size, uintptr_t alignment)
{
    ExpHeapBlock *candidate = nullptr;
    uintptr_t candidateAddress = 0;
    u64 bestSize = UINT32_MAX;
    for (ExpHeapBlock *block = heap->freeList.head; block != nullptr; block = block->next) {
        uintptr_t aligned = Heap_RoundUp(DataStart(block), alignment);
        u64 gap = aligned - DataStart(block);
        // The block has to hold the bytes lost to alignment too. The header always fits, because
        // aligned is never below the block's own data start.
        if (block->size >= size + gap && block->size < bestSize) {
            candidate = block;
            candidateAddress = aligned;
            bestSize = block->size;
            // No fitting block can be smaller than the request, so an exact match ends a best-fit
            // search as well.
            if (heap->mode == EXPHEAP_MODE_FIRST_FIT || block->size == size) {
                break;
            }
        }
    }
    if (candidate == nullptr) {
        return nullptr;
    }
    return Carve(heap, candidate, candidateAddress, size, EXPHEAP_DIRECTION_HEAD);
}

// Mirror of AllocFromHead: walks downwards and places the data as near the end of the block as the
// alignment allows, so the highest address wins among equals.
void *AllocFromTail(ExpHeap *heap, u64 size, uintptr_t alignment)
{
    ExpHeapBlock *candidate = nullptr;
    uintptr_t candidateAddress = 0;
    u64 bestSize = UINT32_MAX;
    for (ExpHeapBlock *block = heap->freeList.tail; block != nullptr; block = block->previous) {
        if (block->size < size) {
            continue;
        }
        uintptr_t aligned = Heap_RoundDown(DataEnd(block) - size, alignment);
        // Rounding down can leave the block: for data from 0x1018 to 0x1058, 32 bytes aligned to
        // 64 start at 0x1038, which rounds down to 0x1000.
        if (aligned < DataStart(block)) {
            continue;
        }
        if (block->size < bestSize) {
            candidate = block;
            candidateAddress = aligned;
            bestSize = block->size;
            if (heap->mode == EXPHEAP_MODE_FIRST_FIT || block->size == size) {
                break;
            }
        }
    }
    if (candidate == nullptr) {
        return nullptr;
    }
    return Carve(heap, candidate, candidateAddress, size, EXPHEAP_DIRECTION_TAIL);
}

// Extends a used block in place by taking from the free block that starts exactly at its end.
// Returns 0 and changes nothing if there is none or it is too small; the data is never moved.
u32 Grow(ExpHeap *heap, ExpHeapBlock *block, u64 newSize)
{
    uintptr_t oldEnd = DataEnd(block);
    ExpHeapBlock *next = heap->freeList.head;
    while (next != nullptr && Address(next) != oldEnd) {
        next = next->next;
    }
    // The follower's header becomes usable too: sizes 64 and 40 can grow to 64 + 24 + 40 = 128.
    if (next == nullptr || u64 { block->size } + next->size + EXPHEAP_BLOCK_HEADER_SIZE < newSize) {
        return 0;
    }
    ExpHeapBlock *previous = next->previous;
    uintptr_t freeEnd = DataEnd(next);
    Unlink(&heap->freeList, next);
    Unpoison(oldEnd, freeEnd);
    uintptr_t newEnd = DataStart(block) + newSize;
    // A leftover that cannot hold a header is absorbed, so the result may exceed the request:
    // growing to 108 out of 128 would leave 20 bytes, and 128 is returned.
    if (freeEnd - newEnd < EXPHEAP_BLOCK_HEADER_SIZE) {
        newEnd = freeEnd;
    } else {
        InsertAfter(&heap->freeList, previous, WriteFreeBlock(newEnd, freeEnd));
    }
    // Clears only the added bytes, including the follower's old header; the existing data stays as
    // it is.
    if (FoundationHeap_ZeroesBlocks(&heap->common)) {
        std::memset(reinterpret_cast<void *>(oldEnd), 0, newEnd - oldEnd);
    }
    block->size = static_cast<u32>(newEnd - DataStart(block));
    return block->size;
}

} // namespace

ExpHeap *ExpHeap_Create(void *memory, u32 size, u16 options)
{
    u8 *start = nullptr;
    u8 *end = nullptr;
    if (memory == nullptr || !FoundationHeap_RoundSpan(memory, size, &start, &end) ||
        static_cast<uintptr_t>(end - start) < EXPHEAP_MIN_SIZE) {
        return nullptr;
    }
    // An earlier heap over the same memory may have left parts of it poisoned, so this has to
    // precede the first write.
    Unpoison(Address(start), Address(end));
    auto *heap = reinterpret_cast<ExpHeap *>(start);
    heap->freeList = {};
    heap->usedList = {};
    heap->groupId = 0;
    heap->mode = EXPHEAP_MODE_FIRST_FIT;
    heap->reserved = 0;
    uintptr_t areaStart = AreaStart(heap);
    // The heap starts as a single free block that spans everything behind its header.
    InsertAfter(&heap->freeList, nullptr, WriteFreeBlock(areaStart, Address(end)));
    FoundationHeap_Register(&heap->common, EXPHEAP_SIGNATURE, reinterpret_cast<u8 *>(areaStart), end, options);
    return heap;
}

// Takes the heap out of the tree; the memory and the blocks in it are left untouched and remain
// the caller's.
void ExpHeap_Destroy(ExpHeap *heap)
{
    FoundationHeap_Unregister(&heap->common);
}

void *ExpHeap_Alloc(ExpHeap *heap, u32 size, s32 alignment)
{
    u64 request = RoundRequest(size);
    uintptr_t magnitude = Heap_AlignmentMagnitude(alignment);
    return alignment >= 0 ? AllocFromHead(heap, request, magnitude) : AllocFromTail(heap, request, magnitude);
}

// The data pointer must be a live block of this heap, since its header is read and unlinked
// unchecked. The region returned includes the alignment gap, so nothing absorbed by Carve is lost.
void ExpHeap_Free(ExpHeap *heap, void *data)
{
    ExpHeapBlock *block = HeaderOf(data);
    uintptr_t regionStart = Address(block) - AlignmentGap(block);
    uintptr_t regionEnd = DataEnd(block);
    // Called while the block is still on the used list and its contents are intact.
    if (sFreeListener != nullptr) {
        sFreeListener(reinterpret_cast<void *>(regionStart), reinterpret_cast<void *>(regionEnd));
    }
    Unlink(&heap->usedList, block);
    // If the region merges into a free block in front of it, the new header is written there and
    // this one stays behind, so it has to carry the free mark itself.
    block->signature = kFreeSignature;
    Recycle(heap, regionStart, regionEnd);
}

// Resizes in place. A shrink never fails: it returns the old size if the cut-off part cannot
// become free space.
u32 ExpHeap_ResizeBlock(ExpHeap *heap, void *data, u32 newSize)
{
    ExpHeapBlock *block = HeaderOf(data);
    u64 request = RoundRequest(newSize);
    if (request == block->size) {
        return block->size;
    }
    if (request > block->size) {
        return Grow(heap, block, request);
    }
    u32 oldSize = block->size;
    block->size = static_cast<u32>(request);
    // Cutting 100 down to 88 frees 12 bytes, too few for a header, so unless a free block follows
    // directly the size goes back to 100.
    if (!Recycle(heap, DataStart(block) + request, DataStart(block) + oldSize)) {
        block->size = oldSize;
    }
    return block->size;
}

// Sums data bytes without headers. The space may be scattered, so a single allocation of this size
// can fail.
u32 ExpHeap_GetTotalFreeSize(const ExpHeap *heap)
{
    u64 total = 0;
    for (const ExpHeapBlock *block = heap->freeList.head; block != nullptr; block = block->next) {
        total += block->size;
    }
    return static_cast<u32>(total);
}

// Largest request one free block could meet after its start is rounded up. Data from 0x1018 to
// 0x1058 offers 56 bytes at an alignment of 32, since the first 8 are skipped.
u32 ExpHeap_GetAllocatableSize(const ExpHeap *heap, s32 alignment)
{
    uintptr_t magnitude = Heap_AlignmentMagnitude(alignment);
    u64 best = 0;
    u64 bestGap = UINT64_MAX;
    for (const ExpHeapBlock *block = heap->freeList.head; block != nullptr; block = block->next) {
        uintptr_t aligned = Heap_RoundUp(DataStart(block), magnitude);
        if (aligned >= DataEnd(block)) {
            continue;
        }
        u64 usable = DataEnd(block) - aligned;
        u64 gap = aligned - DataStart(block);
        if (usable > best || (usable == best && gap < bestGap)) {
            best = usable;
            bestGap = gap;
        }
    }
    return static_cast<u32>(best);
}

// Only bit 0 counts, so a mode of 2 selects first fit.
u16 ExpHeap_SetAllocMode(ExpHeap *heap, u16 mode)
{
    u16 previous = heap->mode;
    heap->mode = mode & 1;
    return previous;
}

u16 ExpHeap_GetAllocMode(const ExpHeap *heap)
{
    return heap->mode;
}

// Applies to blocks allocated from now on; Carve stores only the low 8 bits in each block.
u16 ExpHeap_SetGroupId(ExpHeap *heap, u16 groupId)
{
    u16 previous = heap->groupId;
    heap->groupId = groupId;
    return previous;
}

u16 ExpHeap_GetGroupId(const ExpHeap *heap)
{
    return heap->groupId;
}

// Visits blocks in the order of their allocation, because Carve appends to the used list.
void ExpHeap_VisitAllocated(ExpHeap *heap, ExpHeapVisitor visitor, uintptr_t userWord)
{
    ExpHeapBlock *block = heap->usedList.head;
    while (block != nullptr) {
        // Fetched before the call so that the visitor may free the block it is given. Freeing the
        // one after it would leave this pointer stale.
        ExpHeapBlock *next = block->next;
        visitor(reinterpret_cast<void *>(DataStart(block)), heap, userWord);
        block = next;
    }
}

u32 ExpHeap_GetBlockSize(const void *data)
{
    return HeaderOf(data)->size;
}

u16 ExpHeap_GetBlockGroupId(const void *data)
{
    return HeaderOf(data)->attribute & 0xFF;
}

u16 ExpHeap_GetBlockDirection(const void *data)
{
    return HeaderOf(data)->attribute >> 15;
}

bool ExpHeap_IsBlockInUse(const void *data)
{
    return HeaderOf(data)->signature == kUsedSignature;
}

bool ExpHeap_ContainsBlock(const ExpHeap *heap, const void *data)
{
    // For addresses below 24 this subtraction wraps to a huge value, which is why the size test
    // below is needed as well.
    const uintptr_t header = Address(data) - EXPHEAP_BLOCK_HEADER_SIZE;
    return heap != nullptr && Address(data) >= EXPHEAP_BLOCK_HEADER_SIZE && header >= Address(heap->common.start)
        && Address(data) < Address(heap->common.end);
}

void ExpHeap_SetFreeListener(ExpHeapFreeListener listener)
{
    sFreeListener = listener;
}

// Blocks already free keep their present state until a free header is written over them again.
void ExpHeap_SetPoisonFree(bool poison)
{
    sPoisonFree = poison;
}
