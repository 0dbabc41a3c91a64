/*
 * Makes, runs and frees the pool of states for the middleware's cell-transfer manager, and passes
 * each copy the manager asks for on to the VRAM transfer queue through CellTransfer_Callback.
 */
#include "game/graphics/sprites/cell_transfer.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"

#include <cstring>

CellTransferState *CellTransfer_New(s32 count, u32 heapId)
{
    // The count is tested before the casts to u32 below, where a negative one would become a huge
    // size.
    if (count <= 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *states = static_cast<CellTransferState *>(Heap_AllocFromHead(heapId, static_cast<u32>(sizeof(CellTransferState) * count)));
    if (states == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // The states are zeroed before they are registered, so the manager does not start from
    // leftover heap contents.
    std::memset(states, 0, sizeof(CellTransferState) * static_cast<u32>(count));
    CellTransferState_InitManager(states, static_cast<u32>(count), CellTransfer_Callback);
    return states;
}

void CellTransfer_Update()
{
    CellTransferState_UpdateAll();
}

void CellTransfer_Free(CellTransferState *states)
{
    if (states == nullptr) {
        return;
    }
    // Unregistered first, so a late update cannot touch the freed block.
    CellTransferState_InitManager(nullptr, 0, CellTransfer_Callback);
    Heap_Free(states);
}

u32 CellTransfer_Callback(u32 type, u32 destination, const void *source, u32 size)
{
    return static_cast<u32>(VramTransfer_Request(type, destination, source, size));
}
