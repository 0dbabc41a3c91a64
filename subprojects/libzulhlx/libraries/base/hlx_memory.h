#pragma once
// The online library's memory hook: every block of the library, of the
// middleware kit and of the network layers comes from the two callbacks
// the game installs, with a category number the callbacks may ignore.
// Each block carries a 32-byte header in front: the tag "HLXM" ('H' the
// most significant byte), the requested size, 24 reserved bytes.
//
// Main thread. Sources: hlx_memory.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_MEMORY_HEADER_SIZE = 32;
inline constexpr u32 HLX_MEMORY_TAG = 0x484C'584D; // "HLXM"

enum HlxAllocCategory : u32 {
    HLX_ALLOC_LOGIN = 0,
    HLX_ALLOC_AP_CONNECT = 1,
    HLX_ALLOC_INTERNAL = 4,
    HLX_ALLOC_KIT = 5,
    HLX_ALLOC_DOWNLOAD = 6,
    HLX_ALLOC_LOBBY_STORAGE = 7,
    HLX_ALLOC_SIGNED_REQUEST = 10,
};

using HlxAllocFn = void *(*)(u32 category, u32 size, u32 alignment);
using HlxFreeFn = void (*)(u32 category, void *block, u32 size);

// Null callbacks leave nothing installed: every allocation then fails.
void HLX_SetAllocator(HlxAllocFn allocFn, HlxFreeFn freeFn);
// Null when the callback fails or the size with its header overflows.
void *HLX_AllocAligned(u32 category, u32 size, u32 alignment);
void *HLX_Alloc(u32 category, u32 size);
// Nothing for null.
void HLX_Free(u32 category, void *pointer);
// The new block holds min(old, new) bytes of the old one, which is freed;
// null leaves the old block untouched.
void *HLX_Realloc(u32 category, void *pointer, u32 size);
// The size a block was asked for (0 for null).
u32 HLX_GetBlockSize(const void *pointer);

// The middleware kit's and the download front's hooks.
void *HLXi_KitAlloc(u32 size);
void *HLXi_KitAllocAligned(u32 size, u32 alignment);
void *HLXi_KitRealloc(void *pointer, u32 size);
void HLXi_KitFree(void *pointer);
void *HLXi_DownloadAlloc(u32 size, u32 alignment);
void HLXi_DownloadFree(void *pointer);
