/*
 * Shares out OBJ character memory on both screens and loads sprite images into it. Each screen has
 * a linear region from offset 0, handed out by a cursor that only CharTransfer_ResetAll moves
 * back, and above it a block region whose units are tracked in a bitmap and can be returned. Plain
 * data is placed and loaded when it is registered; per-frame data waits until a proxy with an area
 * is asked for. All calls work on the one manager in sManager, which needs CharTransfer_Init and
 * then CharTransfer_ResetAll before the regions have their bounds.
 */
#include "game/graphics/sprites/char_transfer.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstring>

namespace {

enum TaskState : u8 {
    STATE_FREE = 0,
    STATE_LOADED = 1,
    STATE_WAITING = 2,      // per-frame data without an area
    STATE_WITH_AREA = 3,    // per-frame data with its own area
    STATE_COPY = 4,         // a further sprite's area for a state-3 registration
};

constexpr s32 kScreenCount = 2;
// Callers pass screens as bits, 1 for main and 2 for sub, so 3 means both; the arrays here are
// indexed 0 and 1.
constexpr s32 kScreenMasks[kScreenCount] = { 1, 2 };
constexpr u32 kScreenKinds[kScreenCount] = { VRAM_KIND_MAIN_OBJ, VRAM_KIND_SUB_OBJ };

// The proxy lives inside the task and callers get its address, by which FindTaskByProxy recognises
// it, so the task array must not move while proxies are in use. The blockSizes are rounded to
// whole units for giving back; areaSize keeps the size asked for.
struct CharTransferTask {
    const CharacterData *data;
    s32 screens;
    u8 perFrame;
    s32 id;
    ImageProxy proxy;
    s32 offsets[kScreenCount];
    u8 state;
    s32 useCurrentMapping;
    s32 region;
    u8 inBlock;
    s32 blockSizes[kScreenCount];
    s32 areaSize;  // bytes the registration may be sent, per screen
};

// The linear region runs from 0 to linearEnd and the block region from there to vramSize, all in
// bytes. The bitmap has one bit per unit of the block region, lowest bit first, set while the unit
// is taken.
struct ScreenSpace {
    s32 linearCursor;
    s32 vramSize;
    s32 linearEnd;
    s32 blockUnits;
    s32 unitFactor;
    s32 reach;  // bytes the OBJ names of the mapping address, 0 = the whole bank
    u8 *bitmap;
};

} // namespace

struct CharTransferManager {
    CharTransferTask *tasks;
    s32 taskCount;
    ScreenSpace screens[kScreenCount];
};

namespace {

CharTransferManager *sManager;

s32 UnitFactor(u32 mode)
{
    if ((mode & DISPCNT_OBJ_CHAR_1D) == 0) {
        return 1;
    }
    // The two boundary bits give factors 1, 2, 4 and 8, so units of 32, 64, 128 and 256 bytes.
    return 1 << ((mode >> DISPCNT_OBJ_CHAR_BOUNDARY_SHIFT) & 3);
}

// A 1D mapping's 10-bit names reach 1,024 units; beyond that a name wraps
// onto other characters, so space past the reach must never be handed out.
s32 MappingReach(u32 mode)
{
    if ((mode & DISPCNT_OBJ_CHAR_1D) == 0) {
        return 0;
    }
    return 1024 * 32 * UnitFactor(mode);
}

s32 UnitSize(const ScreenSpace &space)
{
    return 32 * space.unitFactor;
}

s32 RoundUp(s32 value, s32 unit)
{
    return (value + unit - 1) / unit * unit;
}

u32 &DisplayControl(s32 screen)
{
    return screen == 0 ? DisplayRegisters.main.dispcnt : DisplayRegisters.sub.dispcnt;
}

u32 CurrentMode(s32 screen)
{
    return DisplayControl(screen) & G2D_MAPPING_BITS;
}

s32 MainObjVramSize()
{
    // The cases are masks of VRAM banks, and the sizes add up over their bits: 48 is 16 + 32, so
    // 65536 + 16384 = 81920. A combination not listed counts as no memory, and
    // CharTransfer_ResetAll then leaves both regions empty.
    switch (GX_GetBankForObj()) {
    case 1:
    case 2: return 131072;
    case 3: return 262144;
    case 16: return 65536;
    case 32:
    case 64: return 16384;
    case 48:
    case 80: return 81920;
    case 96: return 32768;
    case 112: return 98304;
    default: return 0;
    }
}

s32 SubObjVramSize()
{
    switch (GX_GetBankForSubObj()) {
    case 8: return 131072;
    case 256: return 16384;
    default: return 0;
    }
}

void ClearTask(CharTransferTask *task)
{
    *task = {};
    // An id of -1 means no registration; FindTask refuses it, so a cleared task cannot be found by
    // id.
    task->id = -1;
    ImageProxy_Init(&task->proxy);
}

bool UnitTaken(const ScreenSpace &space, s32 unit)
{
    return (space.bitmap[unit / 8] >> (unit % 8) & 1) != 0;
}

void MarkUnits(ScreenSpace &space, s32 first, s32 count, bool taken)
{
    // A unit already in the wanted state means it was taken or returned twice; that asserts and
    // the loop goes on. The bound on blockUnits keeps the writes inside the bitmap.
    for (s32 unit = first; unit < first + count && unit < space.blockUnits; unit++) {
        if (UnitTaken(space, unit) == taken) {
            Debug_AssertFailed();
        }
        if (taken) {
            space.bitmap[unit / 8] |= static_cast<u8>(1u << (unit % 8));
        } else {
            space.bitmap[unit / 8] &= static_cast<u8>(~(1u << (unit % 8)));
        }
    }
}

// The first run of free units holding size bytes, or -1.
s32 FindRun(const ScreenSpace &space, s32 size)
{
    // The search is first fit from the low end. 100 bytes in 32-byte units need 4 units. A null
    // bitmap means the screen has no block region.
    s32 count = RoundUp(size, UnitSize(space)) / UnitSize(space);
    if (space.bitmap == nullptr || count > space.blockUnits) {
        return -1;
    }
    for (s32 start = 0; start + count <= space.blockUnits; start++) {
        s32 unit = start;
        while (unit < start + count && !UnitTaken(space, unit)) {
            unit++;
        }
        if (unit == start + count) {
            return start;
        }
        // The taken unit ends this try, and the loop's increment starts the next one just after
        // it: with unit 2 taken and three units wanted, the try from 0 stops at 2 and the next
        // begins at 3.
        start = unit;
    }
    return -1;
}

// Block runs for every screen of the mask, main first; marks nothing.
bool FindBlockArea(s32 screens, s32 size, s32 starts[kScreenCount])
{
    // The caller marks units only after every wanted screen has passed, so a failure on the second
    // screen leaves nothing to undo on the first.
    for (s32 s = 0; s < kScreenCount; s++) {
        starts[s] = -1;
        if ((screens & kScreenMasks[s]) == 0) {
            continue;
        }
        starts[s] = FindRun(sManager->screens[s], size);
        if (starts[s] < 0) {
            Debug_AssertFailed();
            return false;
        }
    }
    return true;
}

void TakeBlockArea(s32 screens, s32 size, const s32 starts[kScreenCount], s32 offsets[kScreenCount], s32 sizes[kScreenCount])
{
    for (s32 s = 0; s < kScreenCount; s++) {
        if ((screens & kScreenMasks[s]) == 0) {
            continue;
        }
        ScreenSpace &space = sManager->screens[s];
        s32 rounded = RoundUp(size, UnitSize(space));
        // With linearEnd 0x1C000 and 128-byte units, start 3 becomes offset 0x1C180. The rounded
        // size is recorded so that giving back frees the same number of units.
        offsets[s] = space.linearEnd + starts[s] * UnitSize(space);
        sizes[s] = rounded;
        MarkUnits(space, starts[s], rounded / UnitSize(space), true);
    }
}

void GiveBackBlockArea(s32 screens, const s32 offsets[kScreenCount], const s32 sizes[kScreenCount])
{
    for (s32 s = 0; s < kScreenCount; s++) {
        if ((screens & kScreenMasks[s]) == 0) {
            continue;
        }
        ScreenSpace &space = sManager->screens[s];
        s32 unit = UnitSize(space);
        // This inverts TakeBlockArea and holds only while linearEnd and the unit size are those
        // the area was taken with, so an area must not be held across a CharTransfer_ResetAll that
        // moves linearEnd.
        MarkUnits(space, (offsets[s] - space.linearEnd) / unit, sizes[s] / unit, false);
    }
}

bool FitsLinear(s32 screens, s32 size)
{
    for (s32 s = 0; s < kScreenCount; s++) {
        const ScreenSpace &space = sManager->screens[s];
        if ((screens & kScreenMasks[s]) != 0 && space.linearCursor + size > space.linearEnd) {
            Debug_AssertFailed();
            return false;
        }
    }
    return true;
}

void TakeLinear(s32 screens, s32 size, s32 offsets[kScreenCount])
{
    for (s32 s = 0; s < kScreenCount; s++) {
        ScreenSpace &space = sManager->screens[s];
        if ((screens & kScreenMasks[s]) != 0) {
            offsets[s] = space.linearCursor;
            // Rounding starts the next image on a unit, the smallest step a character name can
            // address: 100 bytes at 0 with 64-byte units move the cursor to 128. Removing a
            // registration does not bring linear space back.
            space.linearCursor = RoundUp(space.linearCursor + size, UnitSize(space));
        }
    }
}

void ApplyCurrentMapping(CharTransferTask *task, s32 screen)
{
    if (task->useCurrentMapping) {
        // This writes into the caller's image data, so the data has to be in writable memory, and
        // others sharing it see the change. It is redone before each screen's load because main
        // and sub can have different modes.
        const_cast<CharacterData *>(task->data)->mapping = CurrentMode(screen);
    }
}

void LoadTask(CharTransferTask *task)
{
    ImageProxy_Init(&task->proxy);
    for (s32 s = 0; s < kScreenCount; s++) {
        if ((task->screens & kScreenMasks[s]) == 0) {
            continue;
        }
        ApplyCurrentMapping(task, s);
        // With all mapping bits clear, OBJ characters are mapped in 2D, where an image's rows lie
        // a fixed stride apart, so such data needs the other loader.
        if (task->useCurrentMapping && CurrentMode(s) == 0) {
            ImageProxy_LoadCharacters2D(task->data, static_cast<u32>(task->offsets[s]), kScreenKinds[s], &task->proxy);
        } else {
            ImageProxy_LoadCharacters(task->data, static_cast<u32>(task->offsets[s]), kScreenKinds[s], &task->proxy);
        }
    }
}

void SetupTaskForTransfer(CharTransferTask *task)
{
    ImageProxy_Init(&task->proxy);
    for (s32 s = 0; s < kScreenCount; s++) {
        if ((task->screens & kScreenMasks[s]) != 0) {
            ApplyCurrentMapping(task, s);
            ImageProxy_SetupForTransfer(task->data, static_cast<u32>(task->offsets[s]), kScreenKinds[s], &task->proxy);
        }
    }
}

CharTransferTask *FindTask(s32 id)
{
    if (sManager == nullptr) {
        return nullptr;
    }
    for (s32 i = 0; i < sManager->taskCount; i++) {
        if (sManager->tasks[i].id == id && id != -1) {
            return &sManager->tasks[i];
        }
    }
    return nullptr;
}

CharTransferTask *FindFreeTask()
{
    for (s32 i = 0; i < sManager->taskCount; i++) {
        if (sManager->tasks[i].state == STATE_FREE) {
            return &sManager->tasks[i];
        }
    }
    return nullptr;
}

CharTransferTask *FindTaskByProxy(const ImageProxy *proxy)
{
    for (s32 i = 0; sManager != nullptr && proxy != nullptr && i < sManager->taskCount; i++) {
        if (sManager->tasks[i].state != STATE_FREE && &sManager->tasks[i].proxy == proxy) {
            return &sManager->tasks[i];
        }
    }
    return nullptr;
}

bool Place(CharTransferTask *task)
{
    // Both paths test the space before taking it, so a false return has changed neither region and
    // Add can simply clear the task.
    s32 size = static_cast<s32>(task->data->size);
    if (task->region == CHAR_TRANSFER_LINEAR) {
        if (!FitsLinear(task->screens, size)) {
            return false;
        }
        TakeLinear(task->screens, size, task->offsets);
        task->areaSize = size;
        LoadTask(task);
        return true;
    }
    s32 starts[kScreenCount];
    if (!FindBlockArea(task->screens, size, starts)) {
        return false;
    }
    TakeBlockArea(task->screens, size, starts, task->offsets, task->blockSizes);
    task->inBlock = 1;
    task->areaSize = size;
    LoadTask(task);
    return true;
}

bool Add(const CharTransferRequest *request, bool currentMapping)
{
    if (sManager == nullptr || request == nullptr || request->data == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    if (FindTask(request->id) != nullptr) {
        Debug_AssertFailed();
    }
    CharTransferTask *task = FindFreeTask();
    if (task == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    ClearTask(task);
    task->data = request->data;
    task->screens = request->vramType;
    // A value above the low byte of the format marks data sent frame by frame. Such a registration
    // takes no VRAM here; CharTransfer_GetVramTransferProxy finds it an area later.
    task->perFrame = static_cast<u8>(request->data->characterFormat >> 8);
    task->id = request->id;
    task->region = request->region;
    task->useCurrentMapping = currentMapping ? 1 : 0;
    if (task->perFrame != 0) {
        task->state = STATE_WAITING;
        return true;
    }
    task->state = STATE_LOADED;
    if (!Place(task)) {
        ClearTask(task);
        return false;
    }
    return true;
}

// Both screens' area of a state-3 or -4 registration goes back.
void ReleaseArea(CharTransferTask *task)
{
    if (task->inBlock) {
        s32 offsets[kScreenCount];
        for (s32 s = 0; s < kScreenCount; s++) {
            offsets[s] = static_cast<s32>(ImageProxy_GetVramLocation(&task->proxy, kScreenKinds[s]));
        }
        GiveBackBlockArea(task->screens, offsets, task->blockSizes);
        task->inBlock = 0;
    }
}

ScreenSpace &Space(s32 screen)
{
    // Here the screen is named as in the masks, 1 for main, and any other value means sub, unlike
    // the internal index where 0 is main.
    return sManager->screens[screen == 1 ? 0 : 1];
}

} // namespace

void CharTransfer_Init(const CharTransferTemplate *charTemplate, u32 mainMode, u32 subMode)
{
    if (sManager != nullptr || charTemplate == nullptr) {
        return;
    }
    auto *manager = static_cast<CharTransferManager *>(Heap_AllocFromHead(charTemplate->heapId, sizeof(CharTransferManager)));
    s32 count = charTemplate->taskCount > 0 ? charTemplate->taskCount : 0;
    auto *tasks = static_cast<CharTransferTask *>(
        Heap_AllocFromHead(charTemplate->heapId, static_cast<u32>(sizeof(CharTransferTask) * (count > 0 ? count : 1))));
    // Either allocation can fail alone, so the one that succeeded is freed. As sManager is set
    // only at the very end, it stays null here.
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
    const u32 modes[kScreenCount] = { mainMode & G2D_MAPPING_BITS, subMode & G2D_MAPPING_BITS };
    const u32 blockBytes[kScreenCount] = { charTemplate->mainBlockBytes, charTemplate->subBlockBytes };
    for (s32 s = 0; s < kScreenCount; s++) {
        ScreenSpace &space = manager->screens[s];
        space.unitFactor = UnitFactor(modes[s]);
        space.reach = MappingReach(modes[s]);
        DisplayControl(s) = (DisplayControl(s) & ~G2D_MAPPING_BITS) | modes[s];
        // 16384 bytes with a factor of 4 give 512 / 4 = 128 units, tracked in 16 bytes of bitmap.
        // A remainder smaller than a unit is dropped.
        space.blockUnits = static_cast<s32>(blockBytes[s] / 32) / space.unitFactor;
        if (space.blockUnits > 0) {
            u32 bytes = static_cast<u32>(space.blockUnits + 7) / 8;
            space.bitmap = static_cast<u8 *>(Heap_AllocFromHead(charTemplate->heapId, bytes));
            if (space.bitmap == nullptr) {
                Debug_AssertFailed();
                space.blockUnits = 0;
            } else {
                std::memset(space.bitmap, 0, bytes);
            }
        }
    }
    sManager = manager;
}

void CharTransfer_InitWithCurrentModes(const CharTransferTemplate *charTemplate)
{
    CharTransfer_Init(charTemplate, CurrentMode(0), CurrentMode(1));
}

void CharTransfer_ResetAll()
{
    if (sManager == nullptr) {
        return;
    }
    // The bank sizes are read here, so the OBJ banks have to be assigned first; until this has
    // run, linearEnd is 0 and no linear image fits. Tasks are not cleared, and their offsets would
    // be handed out again, so registrations should be removed beforehand.
    const s32 sizes[kScreenCount] = { MainObjVramSize(), SubObjVramSize() };
    for (s32 s = 0; s < kScreenCount; s++) {
        ScreenSpace &space = sManager->screens[s];
        space.linearCursor = 0;
        if (space.bitmap != nullptr) {
            std::memset(space.bitmap, 0, static_cast<u32>(space.blockUnits + 7) / 8);
        }
        space.vramSize = sizes[s];
        // The block region moves down to end at the last name the mapping
        // reaches; a layout asking for the whole reach or more keeps the bank's.
        if (space.reach > 0 && space.vramSize > space.reach && space.blockUnits * UnitSize(space) < space.reach) {
            space.vramSize = space.reach;
        }
        // For example, a 262144-byte bank with a reach of 131072 and 128 units of 128 bytes:
        // vramSize drops to 131072, and linearEnd becomes 131072 - 16384 = 114688, or 0x1C000.
        space.linearEnd = space.vramSize - space.blockUnits * UnitSize(space);
        if (space.linearEnd < 0) {
            // Without the banks for it, the block region shrinks to the memory.
            Debug_AssertFailed();
            space.linearEnd = 0;
            space.blockUnits = space.vramSize / UnitSize(space);
        }
    }
}

void CharTransfer_Free()
{
    if (sManager == nullptr) {
        return;
    }
    // The bitmaps and tasks are reached through the manager, so it is freed last. Proxies handed
    // out point into the task array and end with it.
    for (ScreenSpace &space : sManager->screens) {
        if (space.bitmap != nullptr) {
            Heap_Free(space.bitmap);
        }
    }
    Heap_Free(sManager->tasks);
    Heap_Free(sManager);
    sManager = nullptr;
}

CharTransferManager *CharTransfer_Detach()
{
    if (sManager == nullptr) {
        Debug_AssertFailed();
    }
    // Ownership passes to the caller, and with sManager null another manager can be initialised in
    // the meantime. The mapping bits in the display control registers are not saved, so they have
    // to be put back separately if they change before the manager is attached again.
    CharTransferManager *manager = sManager;
    sManager = nullptr;
    return manager;
}

void CharTransfer_Attach(CharTransferManager *manager)
{
    if (sManager != nullptr) {
        Debug_AssertFailed();
        return;
    }
    sManager = manager;
}

bool CharTransfer_Add(const CharTransferRequest *request)
{
    return Add(request, false);
}

bool CharTransfer_AddWithCurrentMapping(const CharTransferRequest *request)
{
    return Add(request, true);
}

bool CharTransfer_IsIdRegistered(s32 id)
{
    return FindTask(id) != nullptr;
}

void CharTransfer_ReplaceData(s32 id, const CharacterData *data)
{
    CharTransferTask *task = FindTask(id);
    if (task == nullptr || data == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Later set-ups use the new data too. A per-frame registration that has not yet had an area
    // has areaSize 0, so just the pointer changes. The copy waits in the transfer queue, so the
    // data must stay valid until the V-blank.
    task->data = data;
    // Never more than the area holds, so a larger image cannot reach the neighbour's characters.
    u32 size = data->size < static_cast<u32>(task->areaSize) ? data->size : static_cast<u32>(task->areaSize);
    const u32 types[kScreenCount] = { VRAM_TRANSFER_MAIN_OBJ_CHAR, VRAM_TRANSFER_SUB_OBJ_CHAR };
    for (s32 s = 0; s < kScreenCount; s++) {
        if ((task->screens & kScreenMasks[s]) != 0 && size > 0) {
            VramTransfer_Request(types[s], static_cast<u32>(task->offsets[s]), data->data, size);
        }
    }
}

void CharTransfer_Remove(s32 id)
{
    CharTransferTask *task = FindTask(id);
    if (task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // A copy carries its source's id and may sit in a lower slot, where FindTask meets it first.
    // Releasing it resets that id, so each pass finds another task until the registration itself,
    // or nothing, is left.
    while (task != nullptr && task->state == STATE_COPY) {
        CharTransfer_ReleaseProxy(&task->proxy);
        task = FindTask(id);
    }
    if (task == nullptr || task->state == STATE_FREE) {
        return;
    }
    if (task->inBlock) {
        GiveBackBlockArea(task->screens, task->offsets, task->blockSizes);
    }
    ClearTask(task);
}

ImageProxy *CharTransfer_GetImageProxy(s32 id)
{
    CharTransferTask *task = FindTask(id);
    if (task == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return task->state == STATE_FREE ? nullptr : &task->proxy;
}

ImageProxy *CharTransfer_GetVramTransferProxy(s32 id, u32 size)
{
    CharTransferTask *task = FindTask(id);
    if (task == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    if (task->state == STATE_FREE || task->state == STATE_WITH_AREA) {
        return nullptr;
    }
    s32 starts[kScreenCount];
    if (!FindBlockArea(task->screens, static_cast<s32>(size), starts)) {
        return nullptr;
    }
    TakeBlockArea(task->screens, static_cast<s32>(size), starts, task->offsets, task->blockSizes);
    task->state = STATE_WITH_AREA;
    task->inBlock = 1;
    task->areaSize = static_cast<s32>(size);
    SetupTaskForTransfer(task);
    return &task->proxy;
}

ImageProxy *CharTransfer_CopyVramTransferProxy(const ImageProxy *proxy)
{
    CharTransferTask *source = FindTaskByProxy(proxy);
    CharTransferTask *copy = sManager != nullptr ? FindFreeTask() : nullptr;
    if (source == nullptr || copy == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    if (source->state != STATE_WITH_AREA) {
        return nullptr;
    }
    *copy = *source;
    copy->state = STATE_COPY;
    s32 size = (copy->screens & 1) != 0 ? source->blockSizes[0] : source->blockSizes[1];
    s32 starts[kScreenCount];
    if (!FindBlockArea(copy->screens, size, starts)) {
        // No area is given back here: offsets and blockSizes are still the source's, copied with
        // the struct.
        ClearTask(copy);
        return nullptr;
    }
    TakeBlockArea(copy->screens, size, starts, copy->offsets, copy->blockSizes);
    copy->inBlock = 1;
    SetupTaskForTransfer(copy);
    return &copy->proxy;
}

void CharTransfer_ReleaseProxy(const ImageProxy *proxy)
{
    CharTransferTask *task = FindTaskByProxy(proxy);
    if (task == nullptr || (task->state != STATE_WITH_AREA && task->state != STATE_COPY)) {
        return;
    }
    ReleaseArea(task);
    // A registration goes back to waiting and can ask for an area again; a copy exists just for
    // its area, so its task is freed.
    if (task->state == STATE_WITH_AREA) {
        task->state = STATE_WAITING;
    } else {
        ClearTask(task);
    }
}

void CharTransfer_ReserveRange(s32 offset, s32 size, s32 screen)
{
    if (sManager == nullptr) {
        return;
    }
    ScreenSpace &space = Space(screen);
    // The offset counts from the start of OBJ memory, and any part in the linear region is cut
    // away: with linearEnd 0x7F00, offset 0x7E00 and size 512, 256 bytes from unit 0 remain.
    // Unlike MarkUnits, this accepts units already taken. CharTransfer_ResetAll wipes
    // reservations, so they have to be made after it.
    s32 start = offset - space.linearEnd;
    if (start < 0) {
        size += start;
        start = 0;
    }
    if (size <= 0 || space.bitmap == nullptr) {
        return;
    }
    s32 unit = UnitSize(space);
    for (s32 u = start / unit; u < start / unit + size / unit && u < space.blockUnits; u++) {
        space.bitmap[u / 8] |= static_cast<u8>(1u << (u % 8));
    }
}

int CharTransfer_AllocSpace(s32 size, bool freeable, s32 screens, CharTransferRange *range)
{
    if (sManager == nullptr || range == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    s32 offsets[kScreenCount] = { 0, 0 };
    s32 recorded = screens == 1 ? 0 : 1;
    // Linear space is recorded with freeable 0, so CharTransfer_FreeSpace ignores it. Block space
    // records the rounded size, which CharTransfer_FreeSpace divides back into whole units.
    if (!freeable) {
        if (!FitsLinear(screens, size)) {
            return 0;
        }
        TakeLinear(screens, size, offsets);
        *range = { size, offsets[recorded], screens, 0 };
        return 1;
    }
    s32 starts[kScreenCount];
    s32 sizes[kScreenCount] = { 0, 0 };
    if (!FindBlockArea(screens, size, starts)) {
        return 0;
    }
    TakeBlockArea(screens, size, starts, offsets, sizes);
    *range = { sizes[recorded], offsets[recorded], screens, 1 };
    return 1;
}

void CharTransfer_FreeSpace(const CharTransferRange *range)
{
    if (sManager == nullptr || range == nullptr || !range->freeable) {
        return;
    }
    const s32 offsets[kScreenCount] = { range->offset, range->offset };
    const s32 sizes[kScreenCount] = { range->size, range->size };
    GiveBackBlockArea(range->screens, offsets, sizes);
}

void SpriteRenderer_ReserveObjCharTail(s32 screen, u32 mode)
{
    u32 mainBanks = GX_GetBankForObj();
    s32 offset;
    // Each offset lies 512 bytes before the end of what the mapping or the banks provide: 0x3E00 +
    // 512 is 16384, and 81408 + 512 is 81920, the size MainObjVramSize gives for banks 48 and 80.
    switch (mode & G2D_MAPPING_BITS) {
    case G2D_MAPPING_1D_32K: offset = (mainBanks == GX_VRAM_F || mainBanks == GX_VRAM_G) ? 0x3E00 : 0x7E00; break;
    case G2D_MAPPING_1D_64K: offset = 0xFE00; break;
    case G2D_MAPPING_1D_128K: offset = (mainBanks == 48 || mainBanks == 80) ? 81408 : 130560; break;
    default: Debug_AssertFailed(); return;
    }
    CharTransfer_ReserveRange(offset, 512, screen);
}

s32 CharTransfer_GetLinearCursor(s32 screen)
{
    return sManager != nullptr ? Space(screen).linearCursor : 0;
}

s32 CharTransfer_GetLinearEnd(s32 screen)
{
    return sManager != nullptr ? Space(screen).linearEnd : 0;
}

s32 CharTransfer_GetUnitSize(s32 screen)
{
    return sManager != nullptr ? UnitSize(Space(screen)) : 0;
}

bool CharTransfer_IsUnitTaken(s32 screen, s32 unit)
{
    // A unit outside the block region counts as not taken, and the range test also keeps UnitTaken
    // inside the bitmap.
    if (sManager == nullptr || unit < 0 || unit >= Space(screen).blockUnits) {
        return false;
    }
    return UnitTaken(Space(screen), unit);
}

bool CharTransfer_Exists()
{
    return sManager != nullptr;
}
