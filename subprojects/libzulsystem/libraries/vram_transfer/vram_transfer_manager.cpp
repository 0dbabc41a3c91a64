/*
 * Queues upload descriptions in a ring over the caller's array and performs them later, oldest
 * first. Registering writes at the rear and running takes from the front; the count tells a full
 * ring from an empty one, since the two indices are equal in both cases. The type of a task
 * selects its loader from a table. Init has to come first, and with a null array every
 * registration is refused.
 */
#include "vram_transfer/vram_transfer_manager.h"

#include "gx/gx_load.h"
#include "os/os_cache.h"

namespace {

struct VramTransferManager {
    VramTransferTask *tasks;
    u32 capacity;
    u16 front;   // next task to run
    u16 rear;    // next free slot
    u16 count;
    u32 pendingBytes;
};

VramTransferManager sManager;

using LoadFunction = void (*)(const void *source, u32 destination, u32 size);

void LoadTex(const void *source, u32 destination, u32 size)
{
    // On the DS the CPU cannot write texture banks while they are assigned to the 3D engine, hence
    // the begin and end calls around the load.
    GX_BeginLoadTex();
    GX_LoadTex(source, destination, size);
    GX_EndLoadTex();
}

void LoadTexPltt(const void *source, u32 destination, u32 size)
{
    GX_BeginLoadTexPltt();
    GX_LoadTexPltt(source, destination, size);
    GX_EndLoadTexPltt();
}

// The clear image loaders take no destination, so the one given at registration has no effect.
void LoadClearColor(const void *source, u32, u32 size)
{
    GX_BeginLoadClearImage();
    GX_LoadClearImageColor(source, size);
    GX_EndLoadClearImage();
}

void LoadClearDepth(const void *source, u32, u32 size)
{
    GX_BeginLoadClearImage();
    GX_LoadClearImageDepth(source, size);
    GX_EndLoadClearImage();
}

void LoadMainObjExtPalette(const void *source, u32 destination, u32 size)
{
    GX_BeginLoadMainObjExtPalette();
    GX_LoadMainObjExtPalette(source, destination, size);
    GX_EndLoadMainObjExtPalette();
}

void LoadMainBgExtPalette(const void *source, u32 destination, u32 size)
{
    GX_BeginLoadMainBgExtPalette();
    GX_LoadMainBgExtPalette(source, destination, size);
    GX_EndLoadMainBgExtPalette();
}

void LoadSubObjExtPalette(const void *source, u32 destination, u32 size)
{
    GX_BeginLoadSubObjExtPalette();
    GX_LoadSubObjExtPalette(source, destination, size);
    GX_EndLoadSubObjExtPalette();
}

void LoadSubBgExtPalette(const void *source, u32 destination, u32 size)
{
    GX_BeginLoadSubBgExtPalette();
    GX_LoadSubBgExtPalette(source, destination, size);
    GX_EndLoadSubBgExtPalette();
}

// By transfer type.
const LoadFunction kLoads[VRAM_TRANSFER_TYPE_COUNT] = {
    LoadTex,
    LoadTexPltt,
    LoadClearColor,
    LoadClearDepth,
    GX_LoadMainBg0Char,
    GX_LoadMainBg1Char,
    GX_LoadMainBg2Char,
    GX_LoadMainBg3Char,
    GX_LoadMainBg0Screen,
    GX_LoadMainBg1Screen,
    GX_LoadMainBg2Screen,
    GX_LoadMainBg3Screen,
    GX_LoadMainBg2Screen, // bitmaps: the screen loaders follow the bitmap base
    GX_LoadMainBg3Screen,
    GX_LoadMainObjPalette,
    GX_LoadMainBgPalette,
    LoadMainObjExtPalette,
    LoadMainBgExtPalette,
    GX_LoadMainOam,
    GX_LoadMainObjChar,
    GX_LoadSubBg0Char,
    GX_LoadSubBg1Char,
    GX_LoadSubBg2Char,
    GX_LoadSubBg3Char,
    GX_LoadSubBg0Screen,
    GX_LoadSubBg1Screen,
    GX_LoadSubBg2Screen,
    GX_LoadSubBg3Screen,
    GX_LoadSubBg2Screen,
    GX_LoadSubBg3Screen,
    GX_LoadSubObjPalette,
    GX_LoadSubBgPalette,
    LoadSubObjExtPalette,
    LoadSubBgExtPalette,
    GX_LoadSubOam,
    GX_LoadSubObjChar,
};

} // namespace

void VramTransferManager_Init(VramTransferTask *tasks, u32 capacity)
{
    sManager.tasks = tasks;
    // The count must be able to reach the capacity for the full test to work; with 0x10000 slots
    // it would wrap to 0 instead.
    sManager.capacity = tasks ? (capacity < 0xFFFF ? capacity : 0xFFFF) : 0;
    VramTransferManager_Clear();
}

void VramTransferManager_Clear()
{
    sManager.front = 0;
    sManager.rear = 0;
    sManager.count = 0;
    sManager.pendingBytes = 0;
}

u32 VramTransferManager_Register(u32 type, u32 destination, const void *source, u32 size)
{
    // A capacity of 0 always returns here, which keeps the modulo below from dividing by zero. The
    // type is checked now because DoTransfer indexes the table with it unchecked.
    if (type >= VRAM_TRANSFER_TYPE_COUNT || sManager.count >= sManager.capacity) {
        return 0;
    }
    sManager.tasks[sManager.rear] = { type, source, destination, size };
    sManager.rear = static_cast<u16>((sManager.rear + 1) % sManager.capacity);
    sManager.count++;
    sManager.pendingBytes += size;
    return 1;
}

void VramTransferManager_DoTransfer()
{
    while (sManager.count > 0) {
        // Copied out because the slot counts as free once the count drops.
        const VramTransferTask task = sManager.tasks[sManager.front];
        sManager.front = static_cast<u16>((sManager.front + 1) % sManager.capacity);
        sManager.count--;
        // Writes may still sit in the data cache, and a loader that copies by DMA reads main
        // memory, so the range is flushed before the load.
        OS_FlushDataCacheRange(task.source, task.size);
        kLoads[task.type](task.source, task.destination, task.size);
        // Taken off only after the loader returns, so the pending size still includes the task
        // being loaded.
        sManager.pendingBytes -= task.size;
    }
}

u32 VramTransferManager_GetPendingSize()
{
    return sManager.pendingBytes;
}
