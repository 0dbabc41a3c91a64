/*
 * Loads and unloads overlays and tracks which of them occupy each memory region. Overlay_Load asks
 * for the overlay's address range, refuses it when it meets an active overlay of the same region,
 * takes a free slot and then has the image loaded; Overlay_Unload finds that slot again by region
 * and id. The slots store no ranges: these are asked for anew through sServices at each check, so
 * the services must keep describing overlays that are already active.
 */
#include "game/system/memory/overlay.h"

#include "fs/fs_archive.h"
#include "fs/fs_file.h"
#include "fs/fs_overlay.h"
#include "fs/fs_rom.h"
#include "game/system/frame/debug_assert.h"

#include <cstdint>

namespace {

constexpr u64 kItcmFirst = 0x01000000;
// Both ends count as ITCM: 0x02000000 still matches, 0x02000001 falls to the main region.
constexpr u64 kItcmLast = 0x02000000;
// The data TCM area; overlays with code never land there in this system.
constexpr u64 kDtcmStart = 0x027E0000;
constexpr u64 kDtcmSize = 0x4000;

// Indexed by region, then slot. The table starts zeroed, so inactive; overlayId means something
// only while active is set.
OverlaySlot sSlots[OVERLAY_REGION_COUNT][OVERLAY_SLOT_COUNT];

// Half-open: end is the first address after the zero-filled tail.
struct OverlayRange {
    u32 region;
    u64 start;
    u64 end;
};

constexpr u32 kDmaOff = 0xFFFFFFFF;

bool FsGetInfo(s32 overlayId, u64 *loadAddress, u32 *imageSize, u32 *zeroFillSize)
{
    FsOverlayInfo info;
    if (FS_GetOverlayInfo(&info, FS_OVERLAY_MAIN, static_cast<u32>(overlayId)) != 1) {
        return false;
    }
    *loadAddress = reinterpret_cast<uintptr_t>(info.entry.loadAddress);
    *imageSize = info.entry.imageSize;
    *zeroFillSize = info.entry.zeroFillSize;
    return true;
}

bool FsLoadImage(s32 overlayId, u32 kind)
{
    FsOverlayInfo info;
    switch (kind) {
    case OVERLAY_LOAD_INSTALL:
        return FS_InstallOverlay(FS_OVERLAY_MAIN, static_cast<u32>(overlayId)) == 1;
    case OVERLAY_LOAD_SYNC:
        if (FS_GetOverlayInfo(&info, FS_OVERLAY_MAIN, static_cast<u32>(overlayId)) != 1 ||
            FS_ReadOverlayImage(&info) != 1) {
            return false;
        }
        FS_RunOverlayInitializers(&info);
        return true;
    // The read is started without waiting and then waited for here, so the image is in place on
    // success. Process_Run goes on to the init step in the same call and depends on that.
    case OVERLAY_LOAD_ASYNC: {
        if (FS_GetOverlayInfo(&info, FS_OVERLAY_MAIN, static_cast<u32>(overlayId)) != 1) {
            return false;
        }
        FsFile file;
        FS_InitFile(&file);
        if (FS_ReadOverlayImageNoWait(&info, &file) != 1) {
            return false;
        }
        // The file is a local, so the read has to finish before it is closed and goes out of
        // scope.
        s32 done = FS_WaitForFile(&file);
        FS_CloseFile(&file);
        if (done != 1) {
            return false;
        }
        FS_RunOverlayInitializers(&info);
        return true;
    }
    default:
        return false;
    }
}

bool FsRemoveImage(s32 overlayId)
{
    return FS_RemoveOverlay(FS_OVERLAY_MAIN, static_cast<u32>(overlayId)) == 1;
}

const OverlayServices kFileSystem = { FsGetInfo, FsLoadImage, FsRemoveImage };
// A copy, so a record passed to Overlay_SetServices need not outlive the call.
OverlayServices sServices = kFileSystem;

bool GetRange(s32 overlayId, OverlayRange *range)
{
    u64 loadAddress = 0;
    u32 imageSize = 0;
    u32 zeroFillSize = 0;
    if (!sServices.getInfo(overlayId, &loadAddress, &imageSize, &zeroFillSize)) {
        return false;
    }
    range->start = loadAddress;
    // Load address 0x02200000 with a 0x1000-byte image and 0x200 bytes of zero fill ends at
    // 0x02201200. The region depends on the start alone.
    range->end = loadAddress + imageSize + zeroFillSize;
    range->region = Overlay_RegionForAddress(loadAddress);
    return true;
}

bool Overlaps(u64 start, u64 end, u64 otherStart, u64 otherEnd)
{
    // Ranges that only touch do not overlap: 0x100-0x200 beside 0x200-0x300 fails all three tests.
    // The last test catches a range that encloses the other, which the first two can miss.
    return (start >= otherStart && start < otherEnd) || (end > otherStart && end <= otherEnd) ||
        (start <= otherStart && end >= otherEnd);
}

} // namespace

void Overlay_SetServices(const OverlayServices *services)
{
    sServices = services != nullptr ? *services : kFileSystem;
}

u32 Overlay_RegionForAddress(u64 loadAddress)
{
    if (loadAddress >= kItcmFirst && loadAddress <= kItcmLast) {
        return OVERLAY_REGION_ITCM;
    }
    if (loadAddress >= kDtcmStart && loadAddress < kDtcmStart + kDtcmSize) {
        return OVERLAY_REGION_DTCM;
    }
    return OVERLAY_REGION_MAIN;
}

u32 Overlay_GetRegion(s32 overlayId)
{
    OverlayRange range;
    if (!GetRange(overlayId, &range)) {
        Debug_AssertFailed();
        return OVERLAY_REGION_MAIN;
    }
    return range.region;
}

OverlaySlot *Overlay_GetSlotTable(u32 region)
{
    return region < OVERLAY_REGION_COUNT ? sSlots[region] : nullptr;
}

s32 Overlay_CheckNoOverlap(s32 overlayId)
{
    OverlayRange range;
    if (!GetRange(overlayId, &range)) {
        Debug_AssertFailed();
        return 0;
    }
    for (const OverlaySlot &slot : sSlots[range.region]) {
        OverlayRange other;
        if (!slot.active || !GetRange(static_cast<s32>(slot.overlayId), &other)) {
            continue;
        }
        // An active overlay meets its own range here, so loading it a second time is refused.
        if (Overlaps(range.start, range.end, other.start, other.end)) {
            Debug_AssertFailed();
            return 0;
        }
    }
    return 1;
}

s32 Overlay_Load(s32 overlayId, u32 kind)
{
    if (Overlay_CheckNoOverlap(overlayId) == 0) {
        return 0;
    }
    u32 region = Overlay_GetRegion(overlayId);
    OverlaySlot *slot = nullptr;
    for (OverlaySlot &candidate : sSlots[region]) {
        if (!candidate.active) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    slot->overlayId = static_cast<u32>(overlayId);
    slot->active = 1;
    if (kind > OVERLAY_LOAD_ASYNC) {
        Debug_AssertFailed();
        return 0;
    }
    // The tightly coupled memories are not reachable by DMA.
    bool tightlyCoupled = region != OVERLAY_REGION_MAIN;
    u32 channel = tightlyCoupled ? FS_SetDmaChannel(kDmaOff) : 0;
    bool loaded = sServices.loadImage(overlayId, kind);
    // The old channel comes back whether or not the load succeeded, so later reads are not left
    // without DMA.
    if (tightlyCoupled) {
        FS_SetDmaChannel(channel);
    }
    if (!loaded) {
        Debug_AssertFailed();
        return 0;
    }
    return 1;
}

void Overlay_Unload(s32 overlayId)
{
    OverlayRange range;
    // Without information the main region is searched, the same answer Overlay_GetRegion gives,
    // but with no assert.
    u32 region = GetRange(overlayId, &range) ? range.region : OVERLAY_REGION_MAIN;
    for (OverlaySlot &slot : sSlots[region]) {
        if (slot.active && slot.overlayId == static_cast<u32>(overlayId)) {
            if (!sServices.removeImage(overlayId)) {
                Debug_AssertFailed();
            }
            slot.active = 0;
            return;
        }
    }
}
