/*
 * Hands out memory from both ends of a caller's block by moving head up and tail down, with the
 * free space between them. Blocks carry no header, so space comes back by resetting a whole end,
 * by returning to a recorded state, or by resizing at the head. State records live in the heap
 * itself and form a stack linked from the newest to the oldest.
 */
#include "heap/frm_heap.h"

#include "heap/foundation_heap.h"
#include "heap/heap_align.h"

#include <cstdint>
#include <cstring>

namespace {

#pragma pack(push, 4)
// Snapshot of both ends, placed at the head like an ordinary block and costing 32 bytes.
struct FrmHeapState {
    u32 tag;
    u32 reserved;
    u8 *head;
    u8 *tail;
    FrmHeapState *previous;
};
#pragma pack(pop)

static_assert(sizeof(FrmHeapState) == 32);

uintptr_t Address(const void *p)
{
    return reinterpret_cast<uintptr_t>(p);
}

u64 RoundRequest(u32 size)
{
    u64 rounded = (static_cast<u64>(size) + 3) & ~u64 { 3 };
    return rounded == 0 ? 4 : rounded;
}

} // namespace

#pragma pack(push, 4)
struct FrmHeap {
    FoundationHeap common;
    u8 *head;
    u8 *tail;
    FrmHeapState *state;
};
#pragma pack(pop)

static_assert(sizeof(FrmHeap) == FRMHEAP_MIN_SIZE);

namespace {

bool ZeroFill(const FrmHeap *heap)
{
    return FoundationHeap_ZeroesBlocks(&heap->common);
}

// With head at 0x1004, 20 bytes aligned to 16 are placed at 0x1010 and head moves to 0x1024; the
// 12 bytes skipped stay unused until head is moved back.
void *AllocFromHead(FrmHeap *heap, u64 size, uintptr_t alignment)
{
    uintptr_t address = Heap_RoundUp(Address(heap->head), alignment);
    // Rounding may carry the address past tail, and the subtraction would then wrap, so that case
    // is tested first.
    if (address > Address(heap->tail) || Address(heap->tail) - address < size) {
        return nullptr;
    }
    if (ZeroFill(heap)) {
        // Starts at the old head so that the skipped alignment bytes are cleared too.
        std::memset(heap->head, 0, address + size - Address(heap->head));
    }
    heap->head = reinterpret_cast<u8 *>(address + size);
    return reinterpret_cast<void *>(address);
}

// With tail at 0x1100, 20 bytes aligned to 16 start at 0x10EC, rounded down to 0x10E0, which
// becomes both the block and the new tail.
void *AllocFromTail(FrmHeap *heap, u64 size, uintptr_t alignment)
{
    // Without this test the subtraction below could pass under address zero and wrap.
    if (Address(heap->tail) - Address(heap->head) < size) {
        return nullptr;
    }
    uintptr_t address = Heap_RoundDown(Address(heap->tail) - size, alignment);
    if (address < Address(heap->head)) {
        return nullptr;
    }
    if (ZeroFill(heap)) {
        std::memset(reinterpret_cast<void *>(address), 0, Address(heap->tail) - address);
    }
    heap->tail = reinterpret_cast<u8 *>(address);
    return reinterpret_cast<void *>(address);
}

} // namespace

FrmHeap *FrmHeap_Create(void *memory, u32 size, u16 options)
{
    u8 *start = nullptr;
    u8 *end = nullptr;
    if (memory == nullptr || !FoundationHeap_RoundSpan(memory, size, &start, &end) ||
        static_cast<uintptr_t>(end - start) < FRMHEAP_MIN_SIZE) {
        return nullptr;
    }
    auto *heap = reinterpret_cast<FrmHeap *>(start);
    u8 *areaStart = start + sizeof(FrmHeap);
    heap->head = areaStart;
    heap->tail = end;
    heap->state = nullptr;
    FoundationHeap_Register(&heap->common, FRMHEAP_SIGNATURE, areaStart, end, options);
    return heap;
}

void FrmHeap_Destroy(FrmHeap *heap)
{
    FoundationHeap_Unregister(&heap->common);
}

void *FrmHeap_Alloc(FrmHeap *heap, u32 size, s32 alignment)
{
    u64 request = RoundRequest(size);
    uintptr_t magnitude = Heap_AlignmentMagnitude(alignment);
    return alignment >= 0 ? AllocFromHead(heap, request, magnitude) : AllocFromTail(heap, request, magnitude);
}

// The two mode bits can be combined to empty the whole heap.
void FrmHeap_Free(FrmHeap *heap, int mode)
{
    if (mode & FRMHEAP_FREE_HEAD) {
        heap->head = heap->common.start;
        // The records lie in the head part that has just been released, so none of them may be
        // used again.
        heap->state = nullptr;
    }
    if (mode & FRMHEAP_FREE_TAIL) {
        heap->tail = heap->common.end;
        // Otherwise a later FrmHeap_FreeByState would pull tail back down to a position whose
        // blocks are gone.
        for (FrmHeapState *state = heap->state; state != nullptr; state = state->previous) {
            state->tail = heap->common.end;
        }
    }
}

int FrmHeap_RecordState(FrmHeap *heap, u32 tag)
{
    // Saved before the record is allocated, so that going back to this state releases the record
    // too.
    u8 *oldHead = heap->head;
    auto *state = static_cast<FrmHeapState *>(AllocFromHead(heap, sizeof(FrmHeapState), 4));
    if (state == nullptr) {
        return 0;
    }
    state->tag = tag;
    state->reserved = 0;
    state->head = oldHead;
    state->tail = heap->tail;
    state->previous = heap->state;
    heap->state = state;
    return 1;
}

// Tag 0 takes the newest record; any other tag takes the newest one that matches. Blocks and
// records made since then are dropped with it, and an unknown tag returns 0 without a change.
int FrmHeap_FreeByState(FrmHeap *heap, u32 tag)
{
    FrmHeapState *state = heap->state;
    if (tag != 0) {
        while (state != nullptr && state->tag != tag) {
            state = state->previous;
        }
    }
    if (state == nullptr) {
        return 0;
    }
    heap->head = state->head;
    heap->tail = state->tail;
    heap->state = state->previous;
    return 1;
}

// Measures from head with its start rounded up: head 0x1004 and tail 0x1100 leave 240 bytes at an
// alignment of 16.
u32 FrmHeap_GetAllocatableSize(const FrmHeap *heap, s32 alignment)
{
    uintptr_t magnitude = Heap_AlignmentMagnitude(alignment);
    uintptr_t aligned = Heap_RoundUp(Address(heap->head), magnitude);
    if (aligned > Address(heap->tail)) {
        return 0;
    }
    return static_cast<u32>(Address(heap->tail) - aligned);
}

// Cuts the heap off at head and returns its new length, header included. Refused with 0 while tail
// blocks exist, since they would end up outside the heap.
u32 FrmHeap_Adjust(FrmHeap *heap)
{
    if (heap->tail != heap->common.end) {
        return 0;
    }
    heap->common.end = heap->head;
    heap->tail = heap->head;
    return static_cast<u32>(Address(heap->common.end) - Address(heap));
}

u32 FrmHeap_ResizeBlock(FrmHeap *heap, void *block, u32 newSize)
{
    u8 *data = static_cast<u8 *>(block);
    // Anything but the newest head block would overwrite its successors.
    if (data < heap->common.start || data > heap->head) {
        return 0;
    }
    u64 request = RoundRequest(newSize);
    // No size is stored with a block, so everything from data up to head counts as its current
    // size.
    u64 current = static_cast<u64>(heap->head - data);
    if (request == current) {
        return static_cast<u32>(request);
    }
    if (request > current) {
        // A block that grows may use the space up to tail: with data 64 bytes below head and 40
        // bytes free, the limit is 104.
        if (request > static_cast<u64>(heap->tail - data)) {
            return 0;
        }
        if (ZeroFill(heap)) {
            std::memset(heap->head, 0, request - current);
        }
    }
    // Moving head is all that a shrink takes; the bytes given up are not cleared here.
    heap->head = data + request;
    return static_cast<u32>(request);
}

void *FrmHeap_GetHeadPtr(const FrmHeap *heap)
{
    return heap->head;
}

void *FrmHeap_GetTailPtr(const FrmHeap *heap)
{
    return heap->tail;
}
