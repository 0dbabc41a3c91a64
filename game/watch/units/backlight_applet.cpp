/*
 * Shows a two-way lever that turns the lower screen's backlight on or off. The entry point hands
 * Init and Exit to the device; Init builds the work, the display and the buttons and creates
 * MainTask, while Exit only raises a flag. MainTask goes through setup, running and teardown, and
 * starts a display command for each piece of drawing or switching. The two halves share the work's
 * on field, which MainTask writes and the display reads through a pointer. MainTask waits for the
 * display's task slots to empty before it reports ready, takes another press or frees anything.
 */
#include "game/watch/units/watch_units.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"
#include "pm/pm.h"

#include <cstring>

namespace {

constexpr u32 kTilemap = 100;
constexpr u32 kTiles = 101;
constexpr u32 kCells = 102;
constexpr u32 kAnims = 103;
constexpr u32 kImages = 104;
constexpr u32 kSound = 1635;

enum Command : s32 {
    CMD_SETUP = 0,
    CMD_FREE = 1,
    CMD_SWITCH = 2,
};

// Each shape is top, bottom, left, right in pixels. The two meet at y 104, so the upper half of
// the lever is button 0 (on) and the lower half button 1 (off).
const TouchShape kShapes[2] = {
    { { 72, 104, 92, 132 } },
    { { 104, 136, 92, 132 } },
};

struct BacklightDisplay {
    // Points at the work's on field, so the work must stay allocated for as long as a command can
    // run.
    const u32 *on;
    BgConfig *bgConfig;
    WatchDevice *device;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSpriteRes res;
    // Nonzero only after a successful load; it decides both whether the lever is made and whether
    // res is freed.
    u32 resLoaded;
    WatchSprite *lever;
};

struct BacklightWork {
    // 0 sets up, 1 runs, 2 tears down.
    u8 state;
    // Within a state, 0 means the next command may start and 1 means the slots are being waited
    // on.
    u8 step;
    u8 quit;
    // Kept at exactly 0 or 1, since MainTask compares it with the wanted value.
    u32 on;
    u32 pressed; // the button pressed this frame, 2 = none
    BacklightDisplay *display;
    WatchDevice *device;
    WatchButtons *buttons;
};

BacklightDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<BacklightDisplay *>(WatchDisplayTask_GetWork(task));
}

void Setup(WatchDisplayTask *task)
{
    BacklightDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1, WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2, 1);
    // MainTask waits for empty slots, so a handler that left without this call would keep it
    // waiting.
    WatchDisplayTask_End(&display->slots, task);
}

void FreeLayer(WatchDisplayTask *task)
{
    BacklightDisplay *display = DisplayOf(task);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

// Takes the new state from the shared field when it runs. MainTask sets that field before it
// starts the command and leaves it alone until the slots are empty.
void Switch(WatchDisplayTask *task)
{
    BacklightDisplay *display = DisplayOf(task);
    WatchDevice_PlaySound(display->device, kSound);
    // Without graphics or sprite resources there is no lever, but the sound and the power switch
    // still work.
    if (display->lever != nullptr) {
        WatchSprite_SetAnim(display->lever, *display->on != 0 ? 0 : 1);
    }
    PM_SetSwitch(PM_SWITCH_BACKLIGHT_BOTTOM, *display->on);
    WatchDisplayTask_End(&display->slots, task);
}

const WatchDisplayCommand kCommands[] = {
    { CMD_SETUP, Setup, 0 },
    { CMD_FREE, FreeLayer, 0 },
    { CMD_SWITCH, Switch, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

// Accepts null and a half-built display, so Init can use it on failure. The lever goes before the
// resources it was made from.
void FreeDisplay(BacklightDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    if (display->lever != nullptr) {
        WatchSpritePool_Remove(display->pool, display->lever);
    }
    if (display->resLoaded != 0) {
        WatchSpriteRes_Free(&display->res);
    }
    Heap_Free(display);
}

BacklightDisplay *NewDisplay(WatchDevice *device, const u32 *on)
{
    auto *display = static_cast<BacklightDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(BacklightDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->on = on;
    display->device = device;
    display->bgConfig = WatchDevice_GetBgConfig(device);
    display->pool = WatchDevice_GetSpritePool(device);
    WatchTaskSlots_Init(&display->slots, 4);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadObjTiles(WATCH_ARCHIVE, kImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
        display->resLoaded = WatchSpriteRes_Load(&display->res, WATCH_ARCHIVE, kCells, kAnims, WATCH_APPLET_HEAP);
    }
    if (display->resLoaded != 0) {
        // The position is in 20.12 fixed point: x 112 is the middle of the touch range 92 to 132,
        // and y 104 is the line where the two shapes meet. Animation 0 shows on and 1 shows off,
        // as in Switch.
        const WatchSpriteTemplate lever
            = { 112 * 4096, 104 * 4096, static_cast<u16>(*on != 0 ? 0 : 1), 0, 2, 0, 0, { 0, 0 } };
        display->lever = WatchSpritePool_Add(display->pool, &lever, &display->res);
    }
    return display;
}

void Start(BacklightWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

bool Idle(const BacklightWork *work)
{
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

// Runs once per frame until teardown is over. Quit is looked at only in state 1, so an exit asked
// for during setup takes effect once setup has finished.
void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<BacklightWork *>(data);
    // Cleared before the buttons update, because OnButton writes it during that call. A press that
    // state 1 does not use in the same frame is therefore lost, not queued.
    work->pressed = 2;
    WatchDevice_UpdateButtons(work->device, work->buttons);
    switch (work->state) {
    case 0:
        if (work->step == 0) {
            Start(work, CMD_SETUP);
            work->step = 1;
        } else if (Idle(work)) {
            WatchDevice_NotifyAppletReady(work->device);
            work->state = 1;
            work->step = 0;
        }
        return;
    case 1:
        if (work->quit != 0) {
            work->state = 2;
            work->step = 0;
            return;
        }
        if (work->step == 0 && work->pressed < 2) {
            const u32 wantOn = work->pressed == 0 ? 1 : 0;
            // Pressing the half that is already active starts nothing: with on at 1, button 0
            // wants 1 again. Step still becomes 1 and returns to 0 on the next frame, as the slots
            // are empty.
            if (wantOn != work->on) {
                work->on = wantOn;
                Start(work, CMD_SWITCH);
            }
            work->step = 1;
        } else if (work->step == 1 && Idle(work)) {
            work->step = 0;
        }
        return;
    default:
        if (work->step == 0) {
            Start(work, CMD_FREE);
            work->step = 1;
            return;
        }
        if (!Idle(work)) {
            return;
        }
        break;
    }
    // Copied out because work is freed before the device is told, and that notice comes last, when
    // nothing of the applet is left.
    WatchDevice *device = work->device;
    WatchButtons_Free(work->buttons);
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

void OnButton(u32 button, u32 event, u32, void *userData)
{
    if (event == WATCH_BUTTON_PRESSED && button < 2) {
        static_cast<BacklightWork *>(userData)->pressed = button;
    }
}

// A read the controller refuses counts as on.
u32 ReadBacklight()
{
    u32 second = 1;
    if (PM_GetSwitches(nullptr, &second) != PM_RESULT_SENT) {
        return 1;
    }
    // Any nonzero reading becomes 1, so that the comparison with the wanted state in MainTask
    // holds.
    return second != 0 ? 1 : 0;
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<BacklightWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(BacklightWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->pressed = 2;
    work->on = ReadBacklight();
    work->display = NewDisplay(device, &work->on);
    work->buttons = work->display != nullptr ? WatchButtons_New(kShapes, 2, OnButton, work, WATCH_APPLET_HEAP) : nullptr;
    // The task is created last, so on failure no task holds the freed work. The zeroed work leaves
    // buttons and display null if they were not made, and both free functions accept that.
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

// Frees nothing itself: MainTask sees the flag, removes the layer and then releases the memory.
void Exit(void *work)
{
    static_cast<BacklightWork *>(work)->quit = 1;
}

} // namespace

void BacklightApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
