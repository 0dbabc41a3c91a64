/*
 * Carves memory ranges into cells, each a 32-byte header followed by its payload, and moves them
 * between a heap's free and allocated lists. OS_InitAlloc must run first for an arena: it writes
 * the bookkeeping into the memory it is given and registers it in sHeapInfo, where calls that take
 * a heap handle look it up. Free lists stay sorted by address so that neighbours can merge, while
 * allocated lists hold the newest block first. No lock is taken, so threads that share an arena
 * must take turns.
 */
#include "os/os_heap.h"

#include "os/os_arena.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr uintptr_t kAlignment = 32;
// A header plus one 32-byte unit of payload; a smaller leftover is never made into a cell of its
// own.
constexpr s64 kMinCellSize = 64;
constexpr s64 kHeaderSize = 32;

// Null until OS_InitAlloc registers the arena and again after OS_ClearAlloc. The info lies in the
// caller's memory, so nothing is owned here.
OsHeapInfo *sHeapInfo[OS_ARENA_COUNT];

uintptr_t Address(const void *p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// Relies on kAlignment being a power of two: 33 + 31 = 64 keeps its value when the low five bits
// are cleared, and 32 stays 32.
uintptr_t RoundUp(uintptr_t value)
{
    return (value + kAlignment - 1) & ~(kAlignment - 1);
}

uintptr_t RoundDown(uintptr_t value)
{
    return value & ~(kAlignment - 1);
}

OsHeapCell *CellAt(uintptr_t address)
{
    return reinterpret_cast<OsHeapCell *>(address);
}

uintptr_t CellEnd(const OsHeapCell *cell)
{
    return Address(cell) + static_cast<uintptr_t>(cell->size);
}

OsHeapInfo *InfoOf(s32 arena)
{
    if (arena < 0 || arena >= static_cast<s32>(OS_ARENA_COUNT)) {
        return nullptr;
    }
    return sHeapInfo[arena];
}

// The descriptor of a heap in use, -1 meaning the current heap; null otherwise.
OsHeapDescriptor *DescriptorOf(OsHeapInfo *info, s32 heap)
{
    if (info == nullptr) {
        return nullptr;
    }
    if (heap == OS_CURRENT_HEAP_HANDLE) {
        heap = info->currentHeap;
    }
    // A negative size marks a vacant slot, whereas 0 is a heap in use without memory. If no heap
    // is current, the handle is still -1 here and is rejected too.
    if (heap < 0 || heap >= info->heapCount || info->heapArray[heap].size < 0) {
        return nullptr;
    }
    return &info->heapArray[heap];
}

// The cell must be on the given list, since a cell without a predecessor is taken for its head.
// The cell's own links stay stale until it is inserted again.
void Unlink(OsHeapCell **list, OsHeapCell *cell)
{
    if (cell->previous != nullptr) {
        cell->previous->next = cell->next;
    } else {
        *list = cell->next;
    }
    if (cell->next != nullptr) {
        cell->next->previous = cell->previous;
    }
}

void PushFront(OsHeapCell **list, OsHeapCell *cell)
{
    cell->previous = nullptr;
    cell->next = *list;
    if (*list != nullptr) {
        (*list)->previous = cell;
    }
    *list = cell;
}

// Inserts by address and merges with the free cells that touch it.
void InsertFree(OsHeapCell **list, OsHeapCell *cell)
{
    // The walk ends with the cell's two neighbours by address, the only free cells that can touch
    // it.
    OsHeapCell *previous = nullptr;
    OsHeapCell *next = *list;
    while (next != nullptr && next < cell) {
        previous = next;
        next = next->next;
    }
    cell->previous = previous;
    cell->next = next;
    if (previous != nullptr) {
        previous->next = cell;
    } else {
        *list = cell;
    }
    if (next != nullptr) {
        next->previous = cell;
        // Joining the following cell first lets the merge below pass on the combined size and
        // link. With free cells at 0-64 and 128-192, inserting 64-128 first gives 64-192, then
        // 0-192.
        if (CellEnd(cell) == Address(next)) {
            cell->size += next->size;
            cell->next = next->next;
            if (cell->next != nullptr) {
                cell->next->previous = cell;
            }
        }
    }
    // After this merge the cell's header is just payload inside previous, so callers must not use
    // the cell again.
    if (previous != nullptr && CellEnd(previous) == Address(cell)) {
        previous->size += cell->size;
        previous->next = cell->next;
        if (previous->next != nullptr) {
            previous->next->previous = previous;
        }
    }
}

// Compares addresses without reading the candidate, so a stray pointer can be tested without
// touching what it points at.
bool Contains(const OsHeapCell *list, const OsHeapCell *cell)
{
    for (; list != nullptr; list = list->next) {
        if (list == cell) {
            return true;
        }
    }
    return false;
}

// Trims the range inwards to 32-byte bounds and makes it one free cell: 0x1010-0x1100 becomes
// 0x1020-0x1100, 224 bytes. Any earlier lists of the descriptor are forgotten.
void SetUpHeap(OsHeapDescriptor *descriptor, void *start, void *end)
{
    uintptr_t first = RoundUp(Address(start));
    uintptr_t last = RoundDown(Address(end));
    descriptor->freeList = nullptr;
    descriptor->allocatedList = nullptr;
    descriptor->size = 0;
    // A range that is too small leaves size 0: the slot counts as taken, but allocations fail
    // until OS_AddToHeap brings memory.
    if (last <= first || static_cast<s64>(last - first) < kMinCellSize) {
        return;
    }
    OsHeapCell *cell = CellAt(first);
    cell->previous = nullptr;
    cell->next = nullptr;
    cell->size = static_cast<s64>(last - first);
    descriptor->freeList = cell;
    descriptor->size = cell->size;
}

s64 Fail(const char *condition, int line)
{
    std::printf("OS_CheckHeap: Failed %s in %d\n", condition, line);
    return -1;
}

// Tests only where the cell starts, not where it ends.
bool InArena(const OsHeapInfo *info, const OsHeapCell *cell)
{
    return Address(info->arenaStart) <= Address(cell) && Address(cell) < Address(info->arenaEnd);
}

// Cuts [start, end) out of one heap's free cells; remnants too small to be
// cells are swallowed and widen the region.
void RemoveRegion(OsHeapDescriptor *descriptor, uintptr_t *start, uintptr_t *end)
{
    OsHeapCell *cell = descriptor->freeList;
    while (cell != nullptr) {
        // Read before the cell is unlinked and its header reused. The pieces put back cannot
        // absorb next, because free cells that touch are already merged.
        OsHeapCell *next = cell->next;
        uintptr_t cellStart = Address(cell);
        uintptr_t cellEnd = CellEnd(cell);
        if (cellEnd <= *start || cellStart >= *end) {
            cell = next;
            continue;
        }
        // The whole cell leaves the heap, then the usable pieces return. Cutting 96-160 out of a
        // cell at 0-256 puts back 0-96 and 160-256, so the heap's size falls by 64.
        Unlink(&descriptor->freeList, cell);
        descriptor->size -= cell->size;
        if (cellStart < *start) {
            // A 32-byte piece cannot be a cell, so the region grows over it instead. The bounds
            // are passed by pointer so that the caller and the heaps handled next see the wider
            // region.
            if (static_cast<s64>(*start - cellStart) >= kMinCellSize) {
                OsHeapCell *front = CellAt(cellStart);
                front->size = static_cast<s64>(*start - cellStart);
                descriptor->size += front->size;
                InsertFree(&descriptor->freeList, front);
            } else {
                *start = cellStart;
            }
        }
        if (cellEnd > *end) {
            if (static_cast<s64>(cellEnd - *end) >= kMinCellSize) {
                OsHeapCell *back = CellAt(*end);
                back->size = static_cast<s64>(cellEnd - *end);
                descriptor->size += back->size;
                InsertFree(&descriptor->freeList, back);
            } else {
                *end = cellEnd;
            }
        }
        cell = next;
    }
}

} // namespace

// Leaves each descriptor vacant and no heap current, so OS_CreateHeap has to follow. The range
// must have room for the info and all descriptors, which are written without a size check.
void *OS_InitAlloc(s32 arena, void *start, void *end, s32 heapCount)
{
    if (arena < 0 || arena >= static_cast<s32>(OS_ARENA_COUNT) || heapCount < 0) {
        return nullptr;
    }
    uintptr_t base = (Address(start) + alignof(OsHeapInfo) - 1) & ~(alignof(OsHeapInfo) - 1);
    auto *info = reinterpret_cast<OsHeapInfo *>(base);
    info->currentHeap = -1;
    info->heapCount = heapCount;
    info->heapArray = reinterpret_cast<OsHeapDescriptor *>(base + sizeof(OsHeapInfo));
    for (s32 i = 0; i < heapCount; i++) {
        info->heapArray[i] = { -1, nullptr, nullptr };
    }
    info->arenaStart = reinterpret_cast<void *>(RoundUp(Address(info->heapArray + heapCount)));
    info->arenaEnd = reinterpret_cast<void *>(RoundDown(Address(end)));
    sHeapInfo[arena] = info;
    return info->arenaStart;
}

void OS_ClearAlloc(s32 arena)
{
    if (arena >= 0 && arena < static_cast<s32>(OS_ARENA_COUNT)) {
        sHeapInfo[arena] = nullptr;
    }
}

// Takes the first vacant slot, so handles of destroyed heaps come back into use. The new heap does
// not become current. The range is not compared with other heaps; the caller must keep them apart.
s32 OS_CreateHeap(s32 arena, void *start, void *end)
{
    OsHeapInfo *info = InfoOf(arena);
    if (info == nullptr) {
        return -1;
    }
    for (s32 i = 0; i < info->heapCount; i++) {
        if (info->heapArray[i].size < 0) {
            SetUpHeap(&info->heapArray[i], start, end);
            return i;
        }
    }
    return -1;
}

// Also accepts a vacant slot, which this brings into use. Blocks allocated before the reset are no
// longer known to the heap.
void OS_ResetHeap(s32 arena, s32 heap, void *start, void *end)
{
    OsHeapInfo *info = InfoOf(arena);
    if (info == nullptr) {
        return;
    }
    if (heap == OS_CURRENT_HEAP_HANDLE) {
        heap = info->currentHeap;
    }
    if (heap >= 0 && heap < info->heapCount) {
        SetUpHeap(&info->heapArray[heap], start, end);
    }
}

// The current handle is not changed, so if it named this heap, OS_CURRENT_HEAP_HANDLE finds
// nothing until the slot is refilled or another heap is selected.
void OS_DestroyHeap(s32 arena, s32 heap)
{
    OsHeapDescriptor *descriptor = DescriptorOf(InfoOf(arena), heap);
    if (descriptor != nullptr) {
        *descriptor = { -1, nullptr, nullptr };
    }
}

void OS_AddToHeap(s32 arena, s32 heap, void *start, void *end)
{
    OsHeapDescriptor *descriptor = DescriptorOf(InfoOf(arena), heap);
    uintptr_t first = RoundUp(Address(start));
    uintptr_t last = RoundDown(Address(end));
    if (descriptor == nullptr || last <= first || static_cast<s64>(last - first) < kMinCellSize) {
        return;
    }
    OsHeapCell *cell = CellAt(first);
    cell->size = static_cast<s64>(last - first);
    // The size covers all memory given to the heap, free or allocated. The new range may touch the
    // old memory, and then merges with free cells there, but must not overlap it.
    descriptor->size += cell->size;
    InsertFree(&descriptor->freeList, cell);
}

// The handle is stored unchecked and tested when used. The returned one lets a caller switch heaps
// briefly and switch back.
s32 OS_SetCurrentHeap(s32 arena, s32 heap)
{
    OsHeapInfo *info = InfoOf(arena);
    if (info == nullptr) {
        return -1;
    }
    s32 previous = info->currentHeap;
    info->currentHeap = heap;
    return previous;
}

void *OS_AllocFromHeap(s32 arena, s32 heap, u32 size)
{
    OsHeapDescriptor *descriptor = DescriptorOf(InfoOf(arena), heap);
    if (descriptor == nullptr) {
        return nullptr;
    }
    // Widened to 64 bits before the header is added, so a size near the u32 limit cannot wrap to a
    // small cell. A request for 100 bytes needs 132, rounded up to 160.
    s64 needed = static_cast<s64>(RoundUp(u64 { size } + kHeaderSize));
    OsHeapCell *cell = descriptor->freeList;
    while (cell != nullptr && cell->size < needed) {
        cell = cell->next;
    }
    if (cell == nullptr) {
        return nullptr;
    }
    // Needing 160 bytes, a 256-byte cell is split and leaves 96. A 192-byte cell would leave only
    // 32, so it is handed out whole.
    if (cell->size - needed >= kMinCellSize) {
        OsHeapCell *rest = CellAt(Address(cell) + static_cast<uintptr_t>(needed));
        rest->size = cell->size - needed;
        // The rest takes over the cell's place in the list; it lies within the old cell, so
        // address order holds without a search.
        rest->previous = cell->previous;
        rest->next = cell->next;
        if (rest->next != nullptr) {
            rest->next->previous = rest;
        }
        if (rest->previous != nullptr) {
            rest->previous->next = rest;
        } else {
            descriptor->freeList = rest;
        }
        cell->size = needed;
    } else {
        Unlink(&descriptor->freeList, cell);
    }
    PushFront(&descriptor->allocatedList, cell);
    return reinterpret_cast<u8 *>(cell) + kHeaderSize;
}

void OS_FreeToHeap(s32 arena, s32 heap, void *block)
{
    OsHeapDescriptor *descriptor = DescriptorOf(InfoOf(arena), heap);
    if (block == nullptr || descriptor == nullptr) {
        return;
    }
    OsHeapCell *cell = CellAt(Address(block) - kHeaderSize);
    // A pointer this heap did not hand out (or a second free) would tear the
    // lists apart.
    if (!Contains(descriptor->allocatedList, cell)) {
        return;
    }
    Unlink(&descriptor->allocatedList, cell);
    InsertFree(&descriptor->freeList, cell);
}

void OS_FreeAllToHeap(s32 arena, s32 heap)
{
    OsHeapDescriptor *descriptor = DescriptorOf(InfoOf(arena), heap);
    if (descriptor == nullptr) {
        return;
    }
    // Takes the head afresh each round, because InsertFree rewrites the cell's links and may merge
    // it away.
    while (OsHeapCell *cell = descriptor->allocatedList) {
        Unlink(&descriptor->allocatedList, cell);
        InsertFree(&descriptor->freeList, cell);
    }
}

void *OS_HeapAlloc(s32 arena, s32 heap, u32 size)
{
    return OS_AllocFromHeap(arena, heap, size);
}

void OS_HeapFree(s32 arena, s32 heap, void *block)
{
    OS_FreeToHeap(arena, heap, block);
}

// Reads the header in front of the block without consulting a heap, so the block must be a live
// allocation. The result is the room available, not the size requested: 100 bytes asked for can
// give 128.
u32 OS_GetBlockSize(s32 arena, const void *block)
{
    const OsHeapCell *cell = CellAt(Address(block) - kHeaderSize);
    return static_cast<u32>(cell->size - kHeaderSize);
}

s64 OS_GetTotalAllocSize(s32 arena, s32 heap, bool withHeaders)
{
    OsHeapDescriptor *descriptor = DescriptorOf(InfoOf(arena), heap);
    s64 total = 0;
    for (OsHeapCell *cell = descriptor != nullptr ? descriptor->allocatedList : nullptr; cell != nullptr;
         cell = cell->next) {
        total += withHeaders ? cell->size : cell->size - kHeaderSize;
    }
    return total;
}

// Each free cell loses its header in the count, so fragmentation lowers the result: two separate
// 64-byte cells give 64, one merged 128-byte cell gives 96.
s64 OS_GetTotalFreeSize(s32 arena, s32 heap)
{
    OsHeapDescriptor *descriptor = DescriptorOf(InfoOf(arena), heap);
    s64 total = 0;
    for (OsHeapCell *cell = descriptor != nullptr ? descriptor->freeList : nullptr; cell != nullptr;
         cell = cell->next) {
        total += cell->size - kHeaderSize;
    }
    return total;
}

// A nonzero result is the largest request that can succeed now, since adding the header back gives
// exactly that cell's size.
s64 OS_GetMaxFreeSize(s32 arena, s32 heap)
{
    OsHeapDescriptor *descriptor = DescriptorOf(InfoOf(arena), heap);
    s64 largest = 0;
    for (OsHeapCell *cell = descriptor != nullptr ? descriptor->freeList : nullptr; cell != nullptr;
         cell = cell->next) {
        if (cell->size - kHeaderSize > largest) {
            largest = cell->size - kHeaderSize;
        }
    }
    return largest;
}

// The visitor must not free the block it is given: the loop reads the cell's next link after the
// visitor returns.
void OS_VisitAllocated(s32 arena, OsHeapVisitor visitor)
{
    OsHeapInfo *info = InfoOf(arena);
    if (info == nullptr) {
        return;
    }
    for (s32 i = 0; i < info->heapCount; i++) {
        if (info->heapArray[i].size < 0) {
            continue;
        }
        for (OsHeapCell *cell = info->heapArray[i].allocatedList; cell != nullptr; cell = cell->next) {
            visitor(reinterpret_cast<u8 *>(cell) + kHeaderSize, static_cast<u32>(cell->size - kHeaderSize));
        }
    }
}

// Looks for overlapping allocations in all heaps before cutting anything, so a refusal leaves the
// lists and the caller's bounds unchanged. The bounds round outwards, and on success return the
// region actually removed, which may be wider than requested.
void *OS_RemoveRegionFromHeaps(s32 arena, void **start, void **end)
{
    OsHeapInfo *info = InfoOf(arena);
    if (info == nullptr) {
        return nullptr;
    }
    uintptr_t first = RoundDown(Address(*start));
    uintptr_t last = RoundUp(Address(*end));
    for (s32 i = 0; i < info->heapCount; i++) {
        if (info->heapArray[i].size < 0) {
            continue;
        }
        for (OsHeapCell *cell = info->heapArray[i].allocatedList; cell != nullptr; cell = cell->next) {
            if (Address(cell) < last && CellEnd(cell) > first) {
                return nullptr;
            }
        }
    }
    for (s32 i = 0; i < info->heapCount; i++) {
        if (info->heapArray[i].size >= 0) {
            RemoveRegion(&info->heapArray[i], &first, &last);
        }
    }
    *start = reinterpret_cast<void *>(first);
    *end = reinterpret_cast<void *>(last);
    return *start;
}

s64 OS_CheckHeap(s32 arena, s32 heap)
{
    OsHeapInfo *info = InfoOf(arena);
    if (info == nullptr || info->heapArray == nullptr) {
        return Fail("heapInfo->heapArray", 907);
    }
    if (heap == OS_CURRENT_HEAP_HANDLE) {
        heap = info->currentHeap;
    }
    if (!(0 <= heap && heap < info->heapCount)) {
        return Fail("0 <= heap && heap < heapInfo->numHeaps", 908);
    }
    const OsHeapDescriptor *hd = &info->heapArray[heap];
    if (!(0 <= hd->size)) {
        return Fail("0 <= hd->size", 911);
    }
    if (!(hd->allocatedList == nullptr || hd->allocatedList->previous == nullptr)) {
        return Fail("hd->allocated == NULL || hd->allocated->prev == NULL", 913);
    }
    s64 total = 0;
    for (const OsHeapCell *cell = hd->allocatedList; cell != nullptr; cell = cell->next) {
        if (!InArena(info, cell)) {
            return Fail("InRange(cell, heapInfo->arenaStart, heapInfo->arenaEnd)", 926);
        }
        if (Address(cell) % kAlignment != 0) {
            return Fail("OFFSET(cell, ALIGNMENT) == 0", 927);
        }
        if (!(cell->next == nullptr || cell->next->previous == cell)) {
            return Fail("cell->next == NULL || cell->next->prev == cell", 928);
        }
        if (!(kMinCellSize <= cell->size)) {
            return Fail("MINOBJSIZE <= cell->size", 929);
        }
        if (cell->size % static_cast<s64>(kAlignment) != 0) {
            return Fail("OFFSET(cell->size, ALIGNMENT) == 0", 930);
        }
        total += cell->size;
        // Also ends the walk on a list that loops: each cell adds at least 64 bytes, so the total
        // must pass the heap's size.
        if (!(0 < total && total <= hd->size)) {
            return Fail("0 < total && total <= hd->size", 933);
        }
    }
    if (!(hd->freeList == nullptr || hd->freeList->previous == nullptr)) {
        return Fail("hd->free == NULL || hd->free->prev == NULL", 941);
    }
    s64 free = 0;
    for (const OsHeapCell *cell = hd->freeList; cell != nullptr; cell = cell->next) {
        if (!InArena(info, cell)) {
            return Fail("InRange(cell, heapInfo->arenaStart, heapInfo->arenaEnd)", 955);
        }
        if (Address(cell) % kAlignment != 0) {
            return Fail("OFFSET(cell, ALIGNMENT) == 0", 956);
        }
        if (!(cell->next == nullptr || cell->next->previous == cell)) {
            return Fail("cell->next == NULL || cell->next->prev == cell", 957);
        }
        if (!(kMinCellSize <= cell->size)) {
            return Fail("MINOBJSIZE <= cell->size", 958);
        }
        if (cell->size % static_cast<s64>(kAlignment) != 0) {
            return Fail("OFFSET(cell->size, ALIGNMENT) == 0", 959);
        }
        // Strictly less, because free cells that touch should already have been merged by
        // InsertFree.
        if (!(cell->next == nullptr || CellEnd(cell) < Address(cell->next))) {
            return Fail("cell->next == NULL || (char *)cell + cell->size < (char *)cell->next", 960);
        }
        total += cell->size;
        free += cell->size - kHeaderSize;
        if (!(0 < total && total <= hd->size)) {
            return Fail("0 < total && total <= hd->size", 964);
        }
    }
    // The total spans both lists, so a cell missing from both shows up here as a shortfall.
    if (!(total == hd->size)) {
        return Fail("total == hd->size", 971);
    }
    return free;
}
