#pragma once
// Overlay bookkeeping: three memory regions with eight slots each, filled
// as overlays load. Overlays carry no code in this system, and without an
// overlay table every load fails its information request and records nothing.
#include "zul/types.h"

enum OverlayRegion : u32 {
    OVERLAY_REGION_MAIN = 0,
    OVERLAY_REGION_ITCM = 1,
    OVERLAY_REGION_DTCM = 2,
    OVERLAY_REGION_COUNT = 3,
};

enum OverlayLoadKind : u32 {
    OVERLAY_LOAD_INSTALL = 0,
    OVERLAY_LOAD_SYNC = 1,
    OVERLAY_LOAD_ASYNC = 2,
};

inline constexpr int OVERLAY_SLOT_COUNT = 8;

struct OverlaySlot {
    u32 overlayId;
    u32 active;
};

// Where an overlay lies and how its image is read, installed and removed: by
// default the file system's overlay services, whose cartridge table holds no
// entries here, so every information request fails. Another source (an
// overlay table of the tools or tests) can stand in through this record.
struct OverlayServices {
    // Load address, image size and zero-fill size of an overlay; false when
    // its information cannot be read.
    bool (*getInfo)(s32 overlayId, u64 *loadAddress, u32 *imageSize, u32 *zeroFillSize);
    bool (*loadImage)(s32 overlayId, u32 kind);
    bool (*removeImage)(s32 overlayId);
};

// Null restores the defaults.
void Overlay_SetServices(const OverlayServices *services);

s32 Overlay_Load(s32 overlayId, u32 kind);
void Overlay_Unload(s32 overlayId);
u32 Overlay_GetRegion(s32 overlayId);
// The region that holds a load address.
u32 Overlay_RegionForAddress(u64 loadAddress);
OverlaySlot *Overlay_GetSlotTable(u32 region);
// 1 when the overlay overlaps no loaded overlay of its region.
s32 Overlay_CheckNoOverlap(s32 overlayId);
