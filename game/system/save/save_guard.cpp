/*
 * Marks a running save with one word from the heap: beginning allocates it and writes the magic,
 * ending zeroes and frees it, and the query needs both the pointer and the magic.
 */
#include "game/system/save/save_guard.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

u32 *sMarker;

} // namespace

void SaveGuard_Begin(u32 heapId)
{
    if (sMarker != nullptr) {
        Debug_AssertFailed();
    }
    auto *marker = static_cast<u32 *>(Heap_AllocFromTail(heapId, sizeof(u32)));
    if (marker == nullptr) {
        return;
    }
    // A marker begun twice would otherwise leak its first block.
    if (sMarker != nullptr) {
        *sMarker = 0;
        Heap_Free(sMarker);
    }
    *marker = SAVE_GUARD_MAGIC;
    sMarker = marker;
}

void SaveGuard_End()
{
    if (sMarker == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *sMarker = 0;
    Heap_Free(sMarker);
    sMarker = nullptr;
}

bool SaveGuard_IsActive()
{
    return sMarker != nullptr && *sMarker == SAVE_GUARD_MAGIC;
}

void SaveGuard_Reset()
{
    // Drops the pointer without freeing it, so the old block is not touched here.
    sMarker = nullptr;
}
