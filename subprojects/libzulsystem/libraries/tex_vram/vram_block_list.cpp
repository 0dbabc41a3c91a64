/*
 * Rounds requests to what a key can express and tracks free VRAM as doubly linked records carved
 * out of caller memory. A record sits either in a free list or on the pool's spare chain, so
 * Pool_Init must run before a list draws on the pool. Allocating shrinks or splits a block;
 * freeing first absorbs touching blocks, then adds the joined range. The lists are not sorted by
 * address, which is why merging scans the whole list.
 */
#include "tex_vram/vram_block_list.h"

#include "tex_vram/tex_vram.h"

#include <cstdint>
#include <cstdio>

namespace tex_vram {

u32 RoundTexSize(u32 size)
{
    // The sum is 64-bit so that a size near 0xFFFFFFFF cannot wrap to a small one. A request of 0
    // still takes 16 bytes, 17 becomes 32, and 0x7FFE1 rounds to 0x7FFF0 and is refused.
    u64 rounded = size == 0 ? 16 : (static_cast<u64>(size) + 15) & ~u64 { 15 };
    return rounded >= TEX_VRAM_SIZE_LIMIT ? 0 : static_cast<u32>(rounded);
}

u32 RoundPlttSize(u32 size)
{
    u64 rounded = size == 0 ? 8 : (static_cast<u64>(size) + 7) & ~u64 { 7 };
    return rounded >= PLTT_VRAM_SIZE_LIMIT ? 0 : static_cast<u32>(rounded);
}

void PrintUsedLine(u32 used, u32 total)
{
    double percent = total == 0 ? 0.0 : 100.0 * used / total;
    std::printf("    %08u / %08u bytes (%6.2f%%) used \n", used, total, percent);
}

void Pool_Init(VramBlockPool *pool, void *work, u32 workSize)
{
    pool->spare = nullptr;
    if (work == nullptr) {
        return;
    }
    auto address = reinterpret_cast<uintptr_t>(work);
    uintptr_t aligned = (address + alignof(VramBlock) - 1) & ~(uintptr_t { alignof(VramBlock) } - 1);
    // Must come before the subtraction below, which would otherwise wrap and give a huge record
    // count.
    if (aligned - address > workSize) {
        return;
    }
    u32 count = Pool_RecordCount(workSize - static_cast<u32>(aligned - address));
    auto *records = reinterpret_cast<VramBlock *>(aligned);
    for (u32 i = count; i-- > 0;) {
        records[i] = VramBlock { 0, 0, nullptr, pool->spare };
        pool->spare = &records[i];
    }
}

u32 Pool_RecordCount(u32 workSize)
{
    return workSize / sizeof(VramBlock);
}

namespace {

VramBlock *TakeSpare(VramBlockPool *pool)
{
    VramBlock *block = pool->spare;
    if (block != nullptr) {
        pool->spare = block->next;
    }
    return block;
}

void ReturnSpare(VramBlockPool *pool, VramBlock *block)
{
    block->prev = nullptr;
    block->next = pool->spare;
    pool->spare = block;
}

void PushFront(VramBlockList *list, VramBlock *block)
{
    block->prev = nullptr;
    block->next = list->head;
    if (list->head != nullptr) {
        list->head->prev = block;
    }
    list->head = block;
}

void Unlink(VramBlockList *list, VramBlock *block)
{
    if (block->prev != nullptr) {
        block->prev->next = block->next;
    } else {
        list->head = block->next;
    }
    if (block->next != nullptr) {
        block->next->prev = block->prev;
    }
}

// One pass over the list; the blocks absorbed go back to the pool.
bool AbsorbNeighbours(VramBlockList *list, VramBlockPool *pool, const VramBlock *self, u32 *start, u32 *size)
{
    bool absorbed = false;
    VramBlock *block = list->head;
    while (block != nullptr) {
        // Read now, because ReturnSpare overwrites the link of an absorbed block.
        VramBlock *next = block->next;
        // List_MergeAll passes the block it is growing, which must stay linked; List_Free passes
        // null, as its range has no record yet.
        if (block != self) {
            if (block->start == *start + *size) {
                *size += block->size;
                absorbed = true;
            } else if (block->start + block->size == *start) {
                *start = block->start;
                *size += block->size;
                absorbed = true;
            } else {
                block = next;
                continue;
            }
            Unlink(list, block);
            ReturnSpare(pool, block);
        }
        block = next;
    }
    return absorbed;
}

} // namespace

bool List_Add(VramBlockList *list, VramBlockPool *pool, u32 start, u32 size)
{
    if (size == 0) {
        return true;
    }
    VramBlock *block = TakeSpare(pool);
    if (block == nullptr) {
        return false;
    }
    block->start = start;
    block->size = size;
    PushFront(list, block);
    return true;
}

bool List_Alloc(VramBlockList *list, VramBlockPool *pool, u32 size, u32 alignment, u32 *address)
{
    for (VramBlock *block = list->head; block != nullptr; block = block->next) {
        u64 aligned = alignment > 1 ? (static_cast<u64>(block->start) + alignment - 1) & ~static_cast<u64>(alignment - 1)
                                    : block->start;
        u64 gap = aligned - block->start;
        u64 need = size + gap;
        if (block->size < need) {
            continue;
        }
        // The bytes skipped for alignment become a block of their own, which takes a spare record;
        // without one the call fails and the list is unchanged. With a block at 0x1008 of size
        // 0x100, a request of 0x20 aligned to 0x10 returns 0x1010, leaves 8 bytes at 0x1008 and
        // 0xD8 bytes at 0x1030.
        if (gap > 0 && !List_Add(list, pool, block->start, static_cast<u32>(gap))) {
            return false;
        }
        block->start += static_cast<u32>(need);
        block->size -= static_cast<u32>(need);
        if (block->size == 0) {
            Unlink(list, block);
            ReturnSpare(pool, block);
        }
        *address = static_cast<u32>(aligned);
        return true;
    }
    return false;
}

bool List_Free(VramBlockList *list, VramBlockPool *pool, u32 start, u32 size)
{
    // Absorbing first matters: each absorbed block gives its record back, so a range that touches
    // a free block always finds a record for the add.
    AbsorbNeighbours(list, pool, nullptr, &start, &size);
    return List_Add(list, pool, start, size);
}

void List_MergeAll(VramBlockList *list, VramBlockPool *pool)
{
    VramBlock *block = list->head;
    while (block != nullptr) {
        u32 start = block->start;
        u32 size = block->size;
        if (AbsorbNeighbours(list, pool, block, &start, &size)) {
            block->start = start;
            block->size = size;
            // The grown block may now touch blocks the pass had already gone by, so the scan
            // starts over. Each restart follows the removal of at least one block, so the loop
            // ends.
            block = list->head;
        } else {
            block = block->next;
        }
    }
}

void List_ForEach(const VramBlockList *list, void (*visitor)(u32 start, u32 size, void *user), void *user)
{
    if (visitor == nullptr) {
        return;
    }
    for (const VramBlock *block = list->head; block != nullptr; block = block->next) {
        visitor(block->start, block->size, user);
    }
}

void List_Print(const VramBlockList *list, u32 measure)
{
    u32 freeSum = 0;
    for (const VramBlock *block = list->head; block != nullptr; block = block->next) {
        if (block->size != 0) {
            std::printf("0x%08x:  0x%08x    \n", block->start, block->size);
            freeSum += block->size;
        }
    }
    if (freeSum == 0) {
        std::printf("0x--------:  0x--------    \n");
    }
    PrintUsedLine(measure - freeSum, measure);
}

} // namespace tex_vram
