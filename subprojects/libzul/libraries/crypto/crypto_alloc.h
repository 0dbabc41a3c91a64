#pragma once
// Where the big numbers and the signature check take their memory: the
// caller's allocator when one is installed, else the OS heap (arena 0, the
// current heap).
#include "zul/types.h"

using CryptoAllocate = void *(*)(u32 size);
using CryptoRelease = void (*)(void *block);

// Both null restores the OS heap.
void Crypto_SetAllocator(CryptoAllocate allocate, CryptoRelease release);
void *Crypto_Alloc(u32 size);
void Crypto_Free(void *block);
