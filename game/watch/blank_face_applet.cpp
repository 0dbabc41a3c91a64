/*
 * Shows an empty watch face: the first run of its task sets up the applet layer and reports ready,
 * later runs wait for the quit flag, then free the layer and the work and report the end.
 */
#include "game/watch/watch_registry.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_device.h"

namespace {

struct BlankFaceWork {
    u8 state;
    u8 step;
    u8 quit;
    WatchDevice *device;
};

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<BlankFaceWork *>(data);
    WatchDevice *device = work->device;
    if (work->state == 0) {
        WatchDevice_InitAppletLayer(device);
        Bg_CopyTilemapToVram(WatchDevice_GetBgConfig(device), WATCH_APPLET_LAYER);
        WatchDevice_LoadThemePalette(device, 0, 0);
        WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2, 1);
        WatchDevice_NotifyAppletReady(device);
        work->state = 1;
        return;
    }
    if (work->quit == 0) {
        return;
    }
    Bg_FreeTilemapBuffer(WatchDevice_GetBgConfig(device), WATCH_APPLET_LAYER);
    // The device was copied to a local above, so the closing notification does not read the freed
    // work.
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<BlankFaceWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(BlankFaceWork)));
    if (work == nullptr) {
        return 0;
    }
    *work = { 0, 0, 0, device };
    if (SysTask_Create(MainTask, work, 1) == nullptr) {
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

void Exit(void *work)
{
    // Only a request: the task tears down on its next run, or one run later when its setup is
    // still to come.
    static_cast<BlankFaceWork *>(work)->quit = 1;
}

} // namespace

void BlankFaceApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
