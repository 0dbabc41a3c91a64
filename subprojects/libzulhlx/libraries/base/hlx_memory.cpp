/*
 * Wraps the two installed callbacks so that each block carries its own size just in front of the
 * pointer handed out. HLX_AllocAligned writes that header, while freeing, resizing and size
 * queries step back 32 bytes to read it, so they take only pointers that came from here. The kit
 * and download functions just fix the category.
 */
#include "base/hlx_memory.h"

#include <algorithm>
#include <cstring>

namespace {

HlxAllocFn sAlloc;
HlxFreeFn sFree;

struct BlockHeader {
    u32 tag;
    u32 size;
    u8 reserved[24];
};
static_assert(sizeof(BlockHeader) == HLX_MEMORY_HEADER_SIZE);

BlockHeader *HeaderOf(void *pointer)
{
    return reinterpret_cast<BlockHeader *>(static_cast<u8 *>(pointer) - HLX_MEMORY_HEADER_SIZE);
}

} // namespace

void HLX_SetAllocator(HlxAllocFn allocFn, HlxFreeFn freeFn)
{
    sAlloc = allocFn;
    sFree = freeFn;
}

void *HLX_AllocAligned(u32 category, u32 size, u32 alignment)
{
    // The sum with the header is made in 32 bits: 0xFFFFFFDF is the largest size accepted, as one
    // byte more would wrap the sum to 0.
    if (sAlloc == nullptr || size > 0xFFFF'FFFFu - HLX_MEMORY_HEADER_SIZE) {
        return nullptr;
    }
    // The header keeps the caller's block on a 32-byte boundary at least.
    void *block = sAlloc(category, size + HLX_MEMORY_HEADER_SIZE, std::max<u32>(alignment, 32));
    if (block == nullptr) {
        return nullptr;
    }
    auto *header = static_cast<BlockHeader *>(block);
    std::memset(header, 0, sizeof *header);
    header->tag = HLX_MEMORY_TAG;
    header->size = size;
    return static_cast<u8 *>(block) + HLX_MEMORY_HEADER_SIZE;
}

void *HLX_Alloc(u32 category, u32 size)
{
    return HLX_AllocAligned(category, size, 32);
}

void HLX_Free(u32 category, void *pointer)
{
    if (pointer == nullptr || sFree == nullptr) {
        return;
    }
    BlockHeader *header = HeaderOf(pointer);
    // The callback gets back the address and full size it was asked for: a 100-byte block is freed
    // as 132 bytes.
    sFree(category, header, header->size + HLX_MEMORY_HEADER_SIZE);
}

void *HLX_Realloc(u32 category, void *pointer, u32 size)
{
    void *block = HLX_Alloc(category, size);
    if (block != nullptr && pointer != nullptr) {
        // Copying the smaller size keeps both ends in bounds when a block shrinks from 100 to 40
        // bytes or grows. A null pointer makes the call a plain allocation.
        std::memcpy(block, pointer, std::min(HeaderOf(pointer)->size, size));
        HLX_Free(category, pointer);
    }
    return block;
}

u32 HLX_GetBlockSize(const void *pointer)
{
    return pointer != nullptr ? HeaderOf(const_cast<void *>(pointer))->size : 0;
}

void *HLXi_KitAlloc(u32 size)
{
    return HLX_Alloc(HLX_ALLOC_KIT, size);
}

void *HLXi_KitAllocAligned(u32 size, u32 alignment)
{
    return HLX_AllocAligned(HLX_ALLOC_KIT, size, alignment);
}

void *HLXi_KitRealloc(void *pointer, u32 size)
{
    return HLX_Realloc(HLX_ALLOC_KIT, pointer, size);
}

void HLXi_KitFree(void *pointer)
{
    HLX_Free(HLX_ALLOC_KIT, pointer);
}

void *HLXi_DownloadAlloc(u32 size, u32 alignment)
{
    return HLX_AllocAligned(HLX_ALLOC_DOWNLOAD, size, alignment);
}

void HLXi_DownloadFree(void *pointer)
{
    HLX_Free(HLX_ALLOC_DOWNLOAD, pointer);
}
