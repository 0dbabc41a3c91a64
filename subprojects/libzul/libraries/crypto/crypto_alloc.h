#pragma once
// Where the big numbers and the signature check take their memory: the
// calling thread's allocator while one is set for it, else the caller's
// allocator when one is installed, else the OS heap (arena 0, the current
// heap).
#include "zul/types.h"

using CryptoAllocate = void *(*)(u32 size);
using CryptoRelease = void (*)(void *block);

// Both null restores the OS heap.
void Crypto_SetAllocator(CryptoAllocate allocate, CryptoRelease release);
// For the calling thread only: a library with a heap of its own (the IP
// stack's SSL) hands it to the routines it calls, then puts the previous
// back. Blocks taken while it is set must be freed while it is set.
struct CryptoThreadAllocator {
    CryptoAllocate allocate;
    CryptoRelease release;
};
CryptoThreadAllocator Crypto_SetThreadAllocator(CryptoThreadAllocator allocator);
void *Crypto_Alloc(u32 size);
void Crypto_Free(void *block);
