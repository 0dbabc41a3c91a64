#pragma once
// An overlay table that knows the field's overlay 0 (in main memory), so
// that opening the map loads and closing it unloads without a report; and
// the default services back with the fixture's end.
#include "game/system/memory/overlay.h"

namespace test {

inline const OverlayServices kFieldOverlayServices = {
    [](s32 id, u64 *loadAddress, u32 *imageSize, u32 *zeroFillSize) {
        if (id != 0) {
            return false;
        }
        *loadAddress = 0x02100000;
        *imageSize = 0x1000;
        *zeroFillSize = 0;
        return true;
    },
    [](s32, u32) { return true; },
    [](s32) { return true; },
};

struct FieldOverlayScope {
    FieldOverlayScope()
    {
        Clear();
        Overlay_SetServices(&kFieldOverlayServices);
    }
    ~FieldOverlayScope()
    {
        Clear();
        Overlay_SetServices(nullptr);
    }
    static void Clear()
    {
        for (u32 region = 0; region < OVERLAY_REGION_COUNT; region++) {
            for (int i = 0; i < OVERLAY_SLOT_COUNT; i++) {
                Overlay_GetSlotTable(region)[i] = {};
            }
        }
    }
};

} // namespace test
