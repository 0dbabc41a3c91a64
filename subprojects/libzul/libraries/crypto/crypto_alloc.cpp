/*
 * Routes each allocation and release to the calling thread's pair, else the installed pair, else
 * the OS heap. A block carries no mark of its source, so it must be freed under the same setting
 * that allocated it.
 */
#include "crypto/crypto_alloc.h"

#include "os/os_heap.h"

namespace {

CryptoAllocate sAllocate;
CryptoRelease sRelease;
thread_local CryptoThreadAllocator tAllocator;

} // namespace

void Crypto_SetAllocator(CryptoAllocate allocate, CryptoRelease release)
{
    sAllocate = allocate;
    sRelease = release;
}

CryptoThreadAllocator Crypto_SetThreadAllocator(CryptoThreadAllocator allocator)
{
    const CryptoThreadAllocator previous = tAllocator;
    // Half a pair counts as none, so a thread never allocates from one heap and releases to
    // another.
    tAllocator = allocator.allocate != nullptr && allocator.release != nullptr ? allocator : CryptoThreadAllocator {};
    return previous;
}

void *Crypto_Alloc(u32 size)
{
    if (tAllocator.allocate != nullptr) {
        return tAllocator.allocate(size);
    }
    if (sAllocate != nullptr) {
        return sAllocate(size);
    }
    return OS_AllocFromHeap(0, OS_CURRENT_HEAP_HANDLE, size);
}

void Crypto_Free(void *block)
{
    if (block == nullptr) {
        return;
    }
    if (tAllocator.release != nullptr) {
        tAllocator.release(block);
        return;
    }
    if (sRelease != nullptr) {
        sRelease(block);
        return;
    }
    OS_FreeToHeap(0, OS_CURRENT_HEAP_HANDLE, block);
}
