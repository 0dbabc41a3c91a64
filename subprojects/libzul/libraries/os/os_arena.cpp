/*
 * Keeps a low and a high bound for each memory arena and hands out blocks by moving those bounds
 * towards each other. Resetting an arena puts its default bounds back, which is the only way here
 * to reclaim space short of setting a bound by hand. Blocks have no header and are not tracked, so
 * a reset makes the space of earlier blocks available again. Ids outside the table are ignored or
 * answered with null.
 */
#include "os/os_arena.h"

#include "reg/reg_memory.h"

#include <cstdint>
#include <initializer_list>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Offsets into MainMemoryImage: the main arena spans 0x7B1C20 bytes and the shared one 0x680.
constexpr u32 kMainArenaLoOffset = 0xE3E0;
constexpr u32 kMainArenaHiOffset = 0x7C0000;
constexpr u32 kSharedArenaLoOffset = 0x7FF000;
constexpr u32 kSharedArenaHiOffset = 0x7FF680;
constexpr u32 kSubPrivImageSize = 0x3F000;
constexpr u32 kWramSubPrivImageSize = 0x10000;
// The work-RAM arena is empty; its bounds are a handheld address that
// nothing dereferences.
constexpr uintptr_t kWramMainEnd = 0x37F8000;

alignas(32) u8 sSubPrivImage[kSubPrivImageSize];
alignas(32) u8 sWramSubPrivImage[kWramSubPrivImageSize];

OsArenaInfo sArenaInfo;
bool sArenaInitialized;

void *DefaultLo(u32 id)
{
    switch (id) {
    case OS_ARENA_MAIN:
        return MainMemoryImage + kMainArenaLoOffset;
    case OS_ARENA_MAIN_SUBPRIV:
        return sSubPrivImage;
    case OS_ARENA_SHARED:
        return MainMemoryImage + kSharedArenaLoOffset;
    case OS_ARENA_WRAM_MAIN:
        return reinterpret_cast<void *>(kWramMainEnd);
    case OS_ARENA_WRAM_SUBPRIV:
        return sWramSubPrivImage;
    // Arenas without backing memory here get null for both bounds, which makes the allocators
    // refuse them.
    default:
        return nullptr;
    }
}

void *DefaultHi(u32 id)
{
    switch (id) {
    case OS_ARENA_MAIN:
        return MainMemoryImage + kMainArenaHiOffset;
    case OS_ARENA_MAIN_SUBPRIV:
        return sSubPrivImage + kSubPrivImageSize;
    case OS_ARENA_SHARED:
        return MainMemoryImage + kSharedArenaHiOffset;
    case OS_ARENA_WRAM_MAIN:
        return reinterpret_cast<void *>(kWramMainEnd);
    case OS_ARENA_WRAM_SUBPRIV:
        return sWramSubPrivImage + kWramSubPrivImageSize;
    default:
        return nullptr;
    }
}

bool IsValid(u32 id)
{
    return id < OS_ARENA_COUNT;
}

} // namespace

void OS_InitArena()
{
    // A repeated call must not reset the bounds, or blocks already handed out would be handed out
    // again.
    if (sArenaInitialized) {
        return;
    }
    sArenaInitialized = true;
    for (u32 id : { OS_ARENA_MAIN, OS_ARENA_ITCM, OS_ARENA_DTCM, OS_ARENA_SHARED, OS_ARENA_WRAM_MAIN,
             OS_ARENA_MAIN_SUBPRIV }) {
        OS_ResetArena(id);
    }
    OS_SetArenaLo(OS_ARENA_MAINEX, nullptr);
    OS_SetArenaHi(OS_ARENA_MAINEX, nullptr);
}

void OS_InitArenaEx()
{
    OS_ResetArena(OS_ARENA_MAINEX);
}

// The two work-RAM arenas reset here are not covered by OS_InitArena; their bounds are null until
// this runs. The first arena is reset a second time, so this belongs before anything is allocated
// from it.
void OS_InitSubArenas()
{
    OS_ResetArena(OS_ARENA_MAIN_SUBPRIV);
    OS_ResetArena(OS_ARENA_WRAM_SUB);
    OS_ResetArena(OS_ARENA_WRAM_SUBPRIV);
}

// Leaves the bounds alone; it only lets the next OS_InitArena do its resets again.
void OS_ClearArenaInitFlag()
{
    sArenaInitialized = false;
}

void OS_ResetArena(u32 id)
{
    if (!IsValid(id)) {
        return;
    }
    sArenaInfo.lo[id] = DefaultLo(id);
    sArenaInfo.hi[id] = DefaultHi(id);
#if defined(__SANITIZE_ADDRESS__)
    // The heaps that lay here may have poisoned their free blocks.
    auto *lo = static_cast<u8 *>(sArenaInfo.lo[id]);
    auto *hi = static_cast<u8 *>(sArenaInfo.hi[id]);
    // Skips null and empty arenas, so the handheld address of the work-RAM arena is not touched.
    if (lo != nullptr && hi > lo) {
        ASAN_UNPOISON_MEMORY_REGION(lo, static_cast<size_t>(hi - lo));
    }
#endif
}

// Gives the default bound, however far allocation has moved the current one.
void *OS_GetInitArenaLo(u32 id)
{
    return IsValid(id) ? DefaultLo(id) : nullptr;
}

void *OS_GetInitArenaHi(u32 id)
{
    return IsValid(id) ? DefaultHi(id) : nullptr;
}

void *OS_GetArenaLo(u32 id)
{
    return IsValid(id) ? sArenaInfo.lo[id] : nullptr;
}

void *OS_GetArenaHi(u32 id)
{
    return IsValid(id) ? sArenaInfo.hi[id] : nullptr;
}

void OS_SetArenaLo(u32 id, void *lo)
{
    if (IsValid(id)) {
        sArenaInfo.lo[id] = lo;
    }
}

void OS_SetArenaHi(u32 id, void *hi)
{
    if (IsValid(id)) {
        sArenaInfo.hi[id] = hi;
    }
}

OsArenaInfo *OS_GetArenaInfo()
{
    // This is the live table, not a copy: writes through the pointer change what the allocators
    // use.
    return &sArenaInfo;
}

void *OS_AllocFromArenaLo(u32 id, u32 size, u32 alignment)
{
    if (!IsValid(id) || sArenaInfo.lo[id] == nullptr || alignment == 0) {
        return nullptr;
    }
    uintptr_t lo = reinterpret_cast<uintptr_t>(sArenaInfo.lo[id]);
    uintptr_t hi = reinterpret_cast<uintptr_t>(sArenaInfo.hi[id]);
    // Rounds up by division, so the alignment need not be a power of two. From 0x1005 with
    // alignment 32 and size 0x10, the block is 0x1020 and the new low bound 0x1030.
    uintptr_t block = (lo + alignment - 1) / alignment * alignment;
    // The first test keeps the unsigned subtraction in the second from wrapping.
    if (block > hi || hi - block < size) {
        return nullptr;
    }
    sArenaInfo.lo[id] = reinterpret_cast<void *>(block + size);
    return reinterpret_cast<void *>(block);
}

void *OS_AllocFromArenaHi(u32 id, u32 size, u32 alignment)
{
    if (!IsValid(id) || sArenaInfo.hi[id] == nullptr || alignment == 0) {
        return nullptr;
    }
    uintptr_t lo = reinterpret_cast<uintptr_t>(sArenaInfo.lo[id]);
    uintptr_t hi = reinterpret_cast<uintptr_t>(sArenaInfo.hi[id]) / alignment * alignment;
    // Guards the subtraction below against wrapping past zero.
    if (hi < size) {
        return nullptr;
    }
    // Rounds down, so padding ends up above the block. From 0x1FF5 with alignment 32 and size
    // 0x30, the top becomes 0x1FE0 and the block 0x1FA0, which is also the new high bound.
    uintptr_t block = (hi - size) / alignment * alignment;
    if (block < lo) {
        return nullptr;
    }
    sArenaInfo.hi[id] = reinterpret_cast<void *>(block);
    return reinterpret_cast<void *>(block);
}

u32 OS_GetConsoleType()
{
    return OS_CONSOLE_TYPE;
}
