/*
 * Hands out OBJ palette space on the two screens and loads palettes into it, one task per
 * registration. Add places a task in one of two ways, and both end in Load: PlaceLinear moves a
 * cursor forward, for normal or extended palettes, while PlaceFree searches usedMask for free
 * normal ones. The cursors go back only in PlttTransfer_ResetAll, which must also run after
 * PlttTransfer_Init before extended palettes fit. Tasks keep the caller's data pointer, so a block
 * must live until its task is removed or given other data.
 */
#include "game/graphics/sprites/pltt_transfer.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstring>

namespace {

constexpr s32 kScreenCount = 2;
constexpr s32 kScreenMasks[kScreenCount] = { 1, 2 };
constexpr u32 kScreenKinds[kScreenCount] = { VRAM_KIND_MAIN_OBJ, VRAM_KIND_SUB_OBJ };
// 16 palettes of 32 bytes, one for each bit of usedMask.
constexpr s32 kNormalAreaSize = 512;
constexpr s32 kPaletteSize = 32;

struct PlttTransferTask {
    PaletteBlock *data;
    s32 screens;
    s32 paletteCount;
    s32 id;
    PaletteProxy proxy;
    s32 offsets[kScreenCount];
    u8 inUse;
};

struct PlttTransferManager {
    PlttTransferTask *tasks;
    s32 taskCount;
    s32 normalCursor[kScreenCount];
    s32 extendedCursor[kScreenCount];
    // 0 until PlttTransfer_ResetAll has looked at the VRAM banks, so extended palettes are refused
    // before that.
    s32 extendedSize[kScreenCount];
    u16 usedMask[kScreenCount];
};

PlttTransferManager *sManager;

// The id becomes -1 because 0 can be a real id; FindTask refuses to look for -1.
void ClearTask(PlttTransferTask *task)
{
    *task = {};
    task->id = -1;
    PaletteProxy_Init(&task->proxy);
}

PlttTransferTask *FindTask(s32 id)
{
    for (s32 i = 0; sManager != nullptr && id != -1 && i < sManager->taskCount; i++) {
        if (sManager->tasks[i].id == id) {
            return &sManager->tasks[i];
        }
    }
    return nullptr;
}

// First 2, count 3 gives bits 2 to 4, 0x1C. Bits past palette 15 are dropped.
u16 PaletteBits(s32 first, s32 count)
{
    u32 bits = 0;
    for (s32 p = first; p < first + count && p < 16; p++) {
        bits |= 1u << p;
    }
    return static_cast<u16>(bits);
}

void Load(PlttTransferTask *task)
{
    // Never more than the palette holds: a count beyond its colours would read past them.
    u32 size = static_cast<u32>(task->paletteCount * kPaletteSize);
    // The cut is written into the caller's block and lasts after the call: 512 bytes registered as
    // 2 palettes leave a size of 64.
    if (size < task->data->size) {
        task->data->size = size;
    }
    for (s32 s = 0; s < kScreenCount; s++) {
        if ((task->screens & kScreenMasks[s]) != 0) {
            PaletteProxy_LoadPalette(task->data, static_cast<u32>(task->offsets[s]), kScreenKinds[s], &task->proxy);
        }
    }
}

bool PlaceLinear(PlttTransferTask *task)
{
    bool extended = task->data->extendedPalette != 0;
    s32 size = task->paletteCount * kPaletteSize;
    // Checks each requested screen before a cursor moves, so a failure on the sub screen leaves
    // the main one unchanged. With the cursor at 480, 2 palettes would end at 544 and are refused.
    for (s32 s = 0; s < kScreenCount; s++) {
        s32 cursor = extended ? sManager->extendedCursor[s] : sManager->normalCursor[s];
        s32 area = extended ? sManager->extendedSize[s] : kNormalAreaSize;
        if ((task->screens & kScreenMasks[s]) != 0 && cursor + size > area) {
            Debug_AssertFailed();
            return false;
        }
    }
    for (s32 s = 0; s < kScreenCount; s++) {
        if ((task->screens & kScreenMasks[s]) == 0) {
            continue;
        }
        s32 &cursor = extended ? sManager->extendedCursor[s] : sManager->normalCursor[s];
        task->offsets[s] = cursor;
        cursor += size;
        if (!extended) {
            // Marked so that PlaceFree passes over them: cursor 64 and 2 palettes set bits 2 and
            // 3.
            sManager->usedMask[s] |= PaletteBits(task->offsets[s] / kPaletteSize, task->paletteCount);
        }
    }
    Load(task);
    return true;
}

// Returns the lowest fitting run: with 0, 1 and 3 used, a count of 2 gives 4. A count over 16
// never enters the loop and gives -1.
s32 FindFreePalettes(u16 used, s32 count)
{
    for (s32 p = 0; p + count - 1 <= 15; p++) {
        if ((used & PaletteBits(p, count)) == 0) {
            return p;
        }
    }
    return -1;
}

bool PlaceFree(PlttTransferTask *task)
{
    if (task->data->extendedPalette != 0) {
        Debug_AssertFailed();
        return false;
    }
    // -1 marks a screen not asked for. The screens are searched separately, so a task on both may
    // get palette 4 on one and 0 on the other; the masks change only once both have room.
    s32 first[kScreenCount] = { -1, -1 };
    for (s32 s = 0; s < kScreenCount; s++) {
        if ((task->screens & kScreenMasks[s]) == 0) {
            continue;
        }
        first[s] = FindFreePalettes(sManager->usedMask[s], task->paletteCount);
        if (first[s] < 0) {
            Debug_AssertFailed();
            return false;
        }
    }
    for (s32 s = 0; s < kScreenCount; s++) {
        if (first[s] >= 0) {
            task->offsets[s] = first[s] * kPaletteSize;
            sManager->usedMask[s] |= PaletteBits(first[s], task->paletteCount);
        }
    }
    Load(task);
    return true;
}

bool Add(const PlttTransferRequest *request, bool linear)
{
    if (sManager == nullptr || request == nullptr || request->data == nullptr || request->paletteCount <= 0) {
        Debug_AssertFailed();
        return false;
    }
    PlttTransferTask *task = nullptr;
    for (s32 i = 0; i < sManager->taskCount && task == nullptr; i++) {
        if (!sManager->tasks[i].inUse) {
            task = &sManager->tasks[i];
        }
    }
    if (task == nullptr || FindTask(request->id) != nullptr) {
        Debug_AssertFailed();
        return false;
    }
    ClearTask(task);
    task->data = request->data;
    task->screens = request->vramType;
    task->paletteCount = request->paletteCount;
    task->id = request->id;
    task->inUse = 1;
    // Both placers fail before they touch cursors or masks, so clearing the task undoes
    // everything.
    if (!(linear ? PlaceLinear(task) : PlaceFree(task))) {
        ClearTask(task);
        return false;
    }
    return true;
}

} // namespace

void PlttTransfer_Init(s32 taskCount, u32 heapId)
{
    if (sManager != nullptr) {
        return;
    }
    s32 count = taskCount > 0 ? taskCount : 0;
    auto *manager = static_cast<PlttTransferManager *>(Heap_AllocFromHead(heapId, sizeof(PlttTransferManager)));
    // Asks for at least one element, even when the count is 0.
    auto *tasks = static_cast<PlttTransferTask *>(
        Heap_AllocFromHead(heapId, static_cast<u32>(sizeof(PlttTransferTask) * (count > 0 ? count : 1))));
    if (manager == nullptr || tasks == nullptr) {
        Debug_AssertFailed();
        if (manager != nullptr) {
            Heap_Free(manager);
        }
        if (tasks != nullptr) {
            Heap_Free(tasks);
        }
        return;
    }
    std::memset(manager, 0, sizeof(*manager));
    manager->tasks = tasks;
    manager->taskCount = count;
    for (s32 i = 0; i < count; i++) {
        ClearTask(&tasks[i]);
    }
    sManager = manager;
}

// Run it again when the extended palette banks change, since their sizes are read only here.
// Reservations are wiped too and must be made again.
void PlttTransfer_ResetAll()
{
    if (sManager == nullptr) {
        return;
    }
    for (s32 s = 0; s < kScreenCount; s++) {
        sManager->normalCursor[s] = 0;
        sManager->extendedCursor[s] = 0;
        sManager->usedMask[s] = 0;
    }
    u32 mainExt = GX_GetBankForObjExtPltt();
    // 8192 bytes hold 16 extended palettes of 512; 0 makes extended requests for that screen fail.
    sManager->extendedSize[0] = (mainExt == GX_VRAM_F || mainExt == GX_VRAM_G) ? 8192 : 0;
    sManager->extendedSize[1] = GX_GetBankForSubObjExtPltt() == GX_VRAM_I ? 8192 : 0;
}

void PlttTransfer_Free()
{
    if (sManager == nullptr) {
        return;
    }
    Heap_Free(sManager->tasks);
    Heap_Free(sManager);
    sManager = nullptr;
}

bool PlttTransfer_AddLinear(const PlttTransferRequest *request)
{
    return Add(request, true);
}

bool PlttTransfer_AddFree(const PlttTransferRequest *request)
{
    return Add(request, false);
}

bool PlttTransfer_IsIdRegistered(s32 id)
{
    return FindTask(id) != nullptr;
}

void PlttTransfer_Remove(s32 id)
{
    PlttTransferTask *task = FindTask(id);
    if (task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Only mask bits are given back. PlttTransfer_AddFree can reuse these palettes, but extended
    // space waits for the next reset.
    if (task->data != nullptr && task->data->extendedPalette == 0) {
        for (s32 s = 0; s < kScreenCount; s++) {
            if ((task->screens & kScreenMasks[s]) != 0) {
                sManager->usedMask[s] &= static_cast<u16>(~PaletteBits(task->offsets[s] / kPaletteSize, task->paletteCount));
            }
        }
    }
    ClearTask(task);
}

// PlttTransfer_Remove will read the new block, so it must match the old one in being extended or
// not. With 2 palettes registered, 512 bytes of data send 64, and 32 bytes send 32, leaving the
// second palette's colours in place.
void PlttTransfer_ReplaceData(s32 id, PaletteBlock *data)
{
    PlttTransferTask *task = FindTask(id);
    if (task == nullptr || data == nullptr) {
        Debug_AssertFailed();
        return;
    }
    task->data = data;
    // Never more than the registered palettes, so a neighbour's colours stay.
    u32 size = static_cast<u32>(task->paletteCount * kPaletteSize);
    if (data->size < size) {
        size = data->size;
    }
    const u32 types[kScreenCount] = { VRAM_TRANSFER_MAIN_OBJ_PALETTE, VRAM_TRANSFER_SUB_OBJ_PALETTE };
    for (s32 s = 0; s < kScreenCount; s++) {
        if ((task->screens & kScreenMasks[s]) != 0 && size > 0) {
            VramTransfer_Request(types[s], static_cast<u32>(task->offsets[s]), data->colors, size);
        }
    }
}

PaletteProxy *PlttTransfer_GetProxy(s32 id)
{
    PlttTransferTask *task = FindTask(id);
    if (task == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return task->inUse ? &task->proxy : nullptr;
}

PaletteProxy *PlttTransfer_GetProxyForImage(s32 id, ImageProxy *imageProxy)
{
    PaletteProxy *proxy = PlttTransfer_GetProxy(id);
    PlttTransferTask *task = FindTask(id);
    // A non-null proxy proves that the task was found, so it is tested before task is
    // dereferenced. The image's flag is set here but not cleared for a normal palette.
    if (proxy != nullptr && imageProxy != nullptr && task->data->extendedPalette != 0) {
        imageProxy->attributes.extendedPalette = 1;
    }
    return proxy;
}

s32 PlttTransfer_GetPaletteIndex(const PaletteProxy *proxy, s32 screen)
{
    if (proxy == nullptr) {
        return -1;
    }
    u32 location = PaletteProxy_GetVramLocation(proxy, screen == 1 ? VRAM_KIND_MAIN_OBJ : VRAM_KIND_SUB_OBJ);
    if (location == VRAM_LOCATION_NONE) {
        return -1;
    }
    if (proxy->extendedPalette != 0) {
        // An extended palette is 256 colours of 2 bytes, so location 1024 is index 2.
        return static_cast<s32>(location / 512);
    }
    if (proxy->format == G2D_PIXEL_FORMAT_256_COLORS) {
        // A 256-colour normal palette fills the whole 512-byte area, so there is no index to
        // choose.
        return 0;
    }
    return static_cast<s32>(location / 32);
}

// Sets bits 14 and 15, which keeps PlaceFree away from them. Without a manager nothing is
// reserved, so call it after PlttTransfer_Init and after each reset.
void SpriteRenderer_ReservePalettes14And15(s32 screen)
{
    if (sManager != nullptr && (screen == 1 || screen == 2)) {
        sManager->usedMask[screen - 1] |= 0xC000;
    }
}

// Bit p stands for palette p. 0 also comes back without a manager or for a screen other than 1 or
// 2.
u16 PlttTransfer_GetUsedMask(s32 screen)
{
    return sManager != nullptr && (screen == 1 || screen == 2) ? sManager->usedMask[screen - 1] : 0;
}

bool PlttTransfer_Exists()
{
    return sManager != nullptr;
}
