#include "crypto/crypto_alloc.h"

#include "os/os_heap.h"

namespace {

CryptoAllocate sAllocate;
CryptoRelease sRelease;

} // namespace

void Crypto_SetAllocator(CryptoAllocate allocate, CryptoRelease release)
{
    sAllocate = allocate;
    sRelease = release;
}

void *Crypto_Alloc(u32 size)
{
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
    if (sRelease != nullptr) {
        sRelease(block);
        return;
    }
    OS_FreeToHeap(0, OS_CURRENT_HEAP_HANDLE, block);
}
