/*
 * Shows pages that consist of a label and a two-digit number: a fixed 12, a fixed 26 or the applet
 * id the device passes in. Three thin init functions call one Init with a kind, and everything
 * after that is common. MainTask runs setup, waits for the quit flag and then tears down, using
 * display commands for the layer work. The number lives in the work and is read by Setup through a
 * pointer. The table of units at the end also names the entry points of the other applets.
 */
#include "game/watch/units/watch_units.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_bg.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_tasks.h"

#include <cstring>

namespace {

constexpr u32 kTiles = 8;
constexpr u32 kPalette = 9;

enum Kind : u8 {
    PAGE_TWELVE = 0,
    PAGE_TWENTY_SIX = 1,
    PAGE_ID = 2,
};

enum Command : s32 {
    CMD_SETUP = 0,
    CMD_FREE = 1,
};

struct PageDisplay {
    // Points into PageWork, which must outlive the setup command.
    const u32 *value;
    BgConfig *bgConfig;
    // 1 when bgConfig was made by this page and has to be freed with it; 0 when it belongs to the
    // device.
    u32 ownConfig;
    WatchDevice *device;
    WatchTaskSlots slots;
};

struct PageWork {
    // 0 sets up, 1 waits for quit, 2 tears down.
    u8 state;
    u8 step;
    u8 quit;
    u32 value;
    PageDisplay *display;
    WatchDevice *device;
};

PageDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<PageDisplay *>(WatchDisplayTask_GetWork(task));
}

void Setup(WatchDisplayTask *task)
{
    PageDisplay *display = DisplayOf(task);
    if (WatchDevice_HasGraphics()) {
        const BgTemplate layer = { 0, 0, 2048, 0, BG_SCREEN_SIZE_32x32, 0, 14, 0, 0, 2, 0, 0 };
        Bg_InitLayer(display->bgConfig, WATCH_APPLET_LAYER, &layer, BG_TYPE_TEXT);
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 0, WATCH_APPLET_HEAP);
        // Clears all 32 x 24 visible tiles, 256 x 192 pixels, to tile 0. It has to come before the
        // number is drawn, or it would wipe it.
        Bg_FillTilemapRect(display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 0, 32, 24, 0);
        Graphics_LoadPalette(WATCH_ARCHIVE, kPalette, GRAPHICS_PALETTE_SUB_BG, 0, 32, WATCH_APPLET_HEAP);
    }
    // Draws only into the tilemap buffer and does nothing if there is none; the copy after it puts
    // the number on screen.
    WatchBg_DrawLabeledNumber(display->bgConfig, *display->value, WATCH_APPLET_LAYER);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2, 1);
    WatchDisplayTask_End(&display->slots, task);
}

void FreeLayer(WatchDisplayTask *task)
{
    PageDisplay *display = DisplayOf(task);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

const WatchDisplayCommand kCommands[] = {
    { CMD_SETUP, Setup, 0 },
    { CMD_FREE, FreeLayer, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

// Accepts null, so Init can call it whichever allocation failed. The device's own config is left
// alone, since the device goes on using it.
void FreeDisplay(PageDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    if (display->ownConfig != 0) {
        Heap_Free(display->bgConfig);
    }
    Heap_Free(display);
}

void Start(PageWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// The page takes no touch input, so state 1 only watches for quit. A quit raised during setup
// waits until setup is over.
void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<PageWork *>(data);
    switch (work->state) {
    case 0:
        if (work->step == 0) {
            Start(work, CMD_SETUP);
            work->step = 1;
        } else if (WatchTaskSlots_IsDone(&work->display->slots, CMD_SETUP) != 0) {
            WatchDevice_NotifyAppletReady(work->device);
            work->state = 1;
            work->step = 0;
        }
        return;
    case 1:
        if (work->quit != 0) {
            work->state = 2;
            work->step = 0;
        }
        return;
    default:
        if (work->step == 0) {
            Start(work, CMD_FREE);
            work->step = 1;
            return;
        }
        // The layer's buffer is freed by a task that still uses the display, so nothing is
        // released until that task has ended.
        if (WatchTaskSlots_IsEmpty(&work->display->slots) == 0) {
            return;
        }
        break;
    }
    // Read before work is freed, for the notice at the very end.
    WatchDevice *device = work->device;
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

u32 Init(void **workSlot, WatchDevice *device, u32 appletId, Kind kind)
{
    auto *work = static_cast<PageWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(PageWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    // 26 is also the first value for the id page, replaced below before any command can run.
    work->value = kind == PAGE_TWELVE ? 12 : 26;
    work->display = static_cast<PageDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(PageDisplay)));
    if (work->display != nullptr) {
        std::memset(work->display, 0, sizeof *work->display);
        work->display->value = &work->value;
        work->display->device = device;
        WatchTaskSlots_Init(&work->display->slots, 8);
        // The id page works on a config of its own, while the fixed pages borrow the device's. An
        // id above 99 is drawn as 99: id 120 shows 99.
        if (kind == PAGE_ID) {
            work->display->bgConfig = Bg_NewConfig(WATCH_APPLET_HEAP);
            work->display->ownConfig = 1;
            work->value = appletId;
        } else {
            work->display->bgConfig = WatchDevice_GetBgConfig(device);
        }
    }
    // The tests run left to right, so the task is created only when display and config exist, and
    // a failure never leaves a task with freed work.
    if (work->display == nullptr || work->display->bgConfig == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

u32 InitTwelve(void **workSlot, WatchDevice *device, BgConfig *, u32 appletId)
{
    return Init(workSlot, device, appletId, PAGE_TWELVE);
}

u32 InitTwentySix(void **workSlot, WatchDevice *device, BgConfig *, u32 appletId)
{
    return Init(workSlot, device, appletId, PAGE_TWENTY_SIX);
}

u32 InitId(void **workSlot, WatchDevice *device, BgConfig *, u32 appletId)
{
    return Init(workSlot, device, appletId, PAGE_ID);
}

// Sets the flag only; MainTask does the freeing in later frames.
void Exit(void *work)
{
    static_cast<PageWork *>(work)->quit = 1;
}

} // namespace

void StaticPageApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, InitTwelve, Exit);
}

void SecondStaticPageApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, InitTwentySix, Exit);
}

void IdPageApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, InitId, Exit);
}

// Callers index this by unit number up to WATCH_UNIT_COUNT. A sixth row does not compile until the
// count is raised, and a missing row would leave a null name and entry.
const WatchUnit WatchUnits[WATCH_UNIT_COUNT] = {
    { "Backlight switch", BacklightApplet_Entry },
    { "Static page (12)", StaticPageApplet_Entry },
    { "Button panel", ButtonPanelApplet_Entry },
    { "Static page (26)", SecondStaticPageApplet_Entry },
    { "Id page", IdPageApplet_Entry },
};
