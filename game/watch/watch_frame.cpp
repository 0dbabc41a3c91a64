#include "game/watch/watch_device.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"

namespace {

constexpr u32 kFrameLayer = 4;
// The frame's members need a few KiB; the link rooms' maps leave no room
// for the device's 0x18000 on this host.
constexpr u32 kFrameHeapSize = 0x8000;

// Layer 4 of the field's configuration is the frame's only while it shows,
// and heap 8 only when the frame made it.
bool sFrameShown;
bool sFrameHeap;

constexpr u32 kFrameTiles = 10;
constexpr u32 kFrameTilemap = 11;
constexpr u32 kFramePalette = 12;

} // namespace

void WatchDevice_LoadFrame(BgConfig *fieldBgConfig)
{
    // Without the watch's graphics there is nothing to load, and no heap is
    // taken from a map that may be short of room (a link's).
    if (fieldBgConfig == nullptr || !WatchDevice_HasGraphics() || Heap_Exists(WATCH_APPLET_HEAP)
        || Heap_Create(HEAP_ID_APPLICATION, WATCH_APPLET_HEAP, kFrameHeapSize) == 0) {
        return;
    }
    sFrameHeap = true;
    GX_SetSubBgMode(0);
    if (GX_GetBankForSubBg() != GX_VRAM_H) {
        GX_SetBankForSubBg(GX_VRAM_H);
    }
    if (GX_GetBankForSubObj() != GX_VRAM_I) {
        GX_SetBankForSubObj(GX_VRAM_I);
    }
    const BgTemplate layer = { 0, 0, 2048, 0, BG_SCREEN_SIZE_32x32, 0, 12, 0, 0, 0, 0, 0 };
    Bg_InitLayer(fieldBgConfig, kFrameLayer, &layer, BG_TYPE_TEXT);
    sFrameShown = true;
    Bg_ClearTilemap(fieldBgConfig, kFrameLayer);
    ArchiveHandle *archive = Archive_Open(WATCH_ARCHIVE, WATCH_APPLET_HEAP);
    if (archive != nullptr) {
        // A member too large for the frame's heap, or one that lies about
        // its size, loads nothing: the loader refuses it without the fatal
        // screen, which would end a link that is open. Without its tiles the
        // frame's map and colours would paint the screen in a flat colour,
        // so the screen stays dark.
        if (Graphics_LoadBgTilesFromOpenArchive(archive, kFrameTiles, fieldBgConfig, kFrameLayer, 0, 0, 1, WATCH_APPLET_HEAP) > 0) {
            Graphics_LoadBgTilemapFromOpenArchive(archive, kFrameTilemap, fieldBgConfig, kFrameLayer, 0, 0, 1, WATCH_APPLET_HEAP);
            Graphics_LoadPaletteFromOpenArchive(archive, kFramePalette, GRAPHICS_PALETTE_SUB_BG, 0, 32, WATCH_APPLET_HEAP);
        }
        Archive_Close(archive);
    }
    Bg_CopyTilemapToVram(fieldBgConfig, kFrameLayer);
    Display_SetSubLayers(DISPLAY_LAYER_BG0);
}

void WatchDevice_UnloadFrame(BgConfig *fieldBgConfig)
{
    if (fieldBgConfig != nullptr && sFrameShown) {
        Bg_FreeTilemapBuffer(fieldBgConfig, kFrameLayer);
    }
    sFrameShown = false;
    if (sFrameHeap && Heap_Exists(WATCH_APPLET_HEAP)) {
        Heap_Destroy(WATCH_APPLET_HEAP);
    }
    sFrameHeap = false;
}

u32 WatchDevice_IsFrameUnloaded(BgConfig *)
{
    return 1;
}
