/*
 * Shows six touch buttons, each drawn as a 6 x 6-tile block that changes while it is pressed.
 * OnButton only records the latest event; MainTask, once setup is done, lets Run turn it into a
 * sound and a press or release command. Those commands redraw one block in the tilemap buffer and
 * copy the buffer to VRAM. The display reads the enabled flags and the pressed button through
 * pointers into the work, so the work has to outlive the commands. Exit raises a flag, and
 * MainTask frees the layer before the memory.
 */
#include "game/watch/units/watch_units.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_tasks.h"

#include <cstring>

namespace {

constexpr u32 kTilemap = 58;
constexpr u32 kTiles = 59;
constexpr u32 kPressSound = 1635;
constexpr u32 kRefusedSound = 1646;
constexpr u32 kButtons = 6;
// One past the last index, so a test against kButtons also rejects it.
constexpr u32 kNone = kButtons;

enum Command : s32 {
    CMD_SETUP = 0,
    CMD_FREE = 1,
    CMD_PRESS = 2,
    CMD_RELEASE = 3,
};

// Top, bottom, left, right in pixels, in the same order as kBlocks.
const TouchShape kShapes[kButtons] = {
    { { 16, 64, 16, 64 } },
    { { 16, 64, 160, 208 } },
    { { 72, 120, 16, 64 } },
    { { 72, 120, 160, 208 } },
    { { 128, 176, 16, 64 } },
    { { 128, 176, 160, 208 } },
};

// Column and row of each block's upper left tile. They must agree with kShapes at 8 pixels a tile:
// button 3 at column 20, row 9 covers x 160 to 208 and y 72 to 120.
const u8 kBlocks[kButtons][2] = { { 2, 2 }, { 20, 2 }, { 2, 9 }, { 20, 9 }, { 2, 16 }, { 20, 16 } };

struct PanelDisplay {
    // This and pressed point into PanelWork, so the handlers see its values at the time they run.
    const u8 *enabled;
    const u32 *pressed;
    BgConfig *bgConfig;
    WatchDevice *device;
    WatchTaskSlots slots;
};

struct PanelWork {
    // 0 sets up, 1 runs, 2 tears down; in 0 and 2, step tells whether the command has been
    // started.
    u8 state;
    u8 step;
    u8 quit;
    u8 enabled[kButtons];
    u32 pressed; // kNone when no press is held
    // The latest report from OnButton. A second report before Run replaces the first.
    u32 lastEvent;
    u32 lastButton;
    PanelDisplay *display;
    WatchDevice *device;
    WatchButtons *buttons;
};

PanelDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<PanelDisplay *>(WatchDisplayTask_GetWork(task));
}

// Changes only the tilemap buffer; the caller must copy it to VRAM to make it visible.
void DrawButton(PanelDisplay *display, u32 button, bool pressed)
{
    if (Bg_GetTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER) == nullptr) {
        return;
    }
    // A look takes 36 tiles and a button 72, plain first and pressed second, after a 72-tile pair
    // that disabled buttons share. Button 2 enabled starts at 72 * 3 = 216, and pressed at 252, so
    // its block runs from 252 to 287. The highest tile, 503 for button 5, still fits the ten tile
    // bits of a map entry.
    u16 first = display->enabled[button] != 0 ? static_cast<u16>(72 * (button + 1)) : 0;
    if (pressed) {
        first = static_cast<u16>(first + 36);
    }
    u16 block[36];
    for (u16 i = 0; i < 36; ++i) {
        block[i] = static_cast<u16>(first + i);
    }
    Bg_WriteTilemapRect(display->bgConfig, WATCH_APPLET_LAYER, block, kBlocks[button][0], kBlocks[button][1], 6, 6);
}

void Setup(WatchDisplayTask *task)
{
    PanelDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1, WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
    }
    // Drawn after the tilemap load, so the blocks lie on top of the background, and before the one
    // copy to VRAM that shows both.
    for (u32 b = 0; b < kButtons; ++b) {
        DrawButton(display, b, false);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2, 1);
    WatchDisplayTask_End(&display->slots, task);
}

void FreeLayer(WatchDisplayTask *task)
{
    PanelDisplay *display = DisplayOf(task);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

void Look(WatchDisplayTask *task, bool pressed)
{
    PanelDisplay *display = DisplayOf(task);
    if (*display->pressed < kButtons) {
        DrawButton(display, *display->pressed, pressed);
        Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    }
    WatchDisplayTask_End(&display->slots, task);
}

void Press(WatchDisplayTask *task)
{
    Look(task, true);
}

void Release(WatchDisplayTask *task)
{
    Look(task, false);
}

const WatchDisplayCommand kCommands[] = {
    { CMD_SETUP, Setup, 0 },
    { CMD_FREE, FreeLayer, 0 },
    { CMD_PRESS, Press, 0 },
    { CMD_RELEASE, Release, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void Start(PanelWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

bool Idle(const PanelWork *work)
{
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

// Holds one button at a time: while pressed is set, a press on another button is ignored, and only
// the end of the touch on that same button releases it.
void Run(PanelWork *work)
{
    if (work->lastEvent == WATCH_BUTTON_PRESSED && work->lastButton < kButtons && work->pressed == kNone) {
        // The flag is read at press time; a disabled button gives the refused sound and never
        // becomes the held one.
        if (work->enabled[work->lastButton] != 0) {
            work->pressed = work->lastButton;
            Start(work, CMD_PRESS);
            WatchDevice_PlaySound(work->device, kPressSound);
        } else {
            WatchDevice_PlaySound(work->device, kRefusedSound);
        }
    } else if ((work->lastEvent == WATCH_BUTTON_SLID_OFF || work->lastEvent == WATCH_BUTTON_RELEASED)
        && work->pressed == work->lastButton) {
        Start(work, CMD_RELEASE);
        work->pressed = kNone;
    }
    // OnButton is not called in frames without a change, so an event left here would be seen
    // again: a refused press would sound every frame.
    work->lastEvent = WATCH_BUTTON_NONE;
}

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<PanelWork *>(data);
    // The buttons update in every state. An event reported during setup stays in lastEvent for the
    // first Run, unless a later one replaces it.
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
        // Tested before Run, so no new press is taken in the frame that begins teardown.
        if (work->quit != 0) {
            work->state = 2;
            work->step = 0;
            return;
        }
        Run(work);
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
    // Kept in a local because work is gone by the time the device is told.
    WatchDevice *device = work->device;
    WatchButtons_Free(work->buttons);
    Heap_Free(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

void OnButton(u32 button, u32 event, u32, void *userData)
{
    auto *work = static_cast<PanelWork *>(userData);
    work->lastEvent = event;
    work->lastButton = button;
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<PanelWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(PanelWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    // Zero would mean that button 0 is held, so the cleared work needs this value set by hand.
    work->pressed = kNone;
    // The flags are single bytes, so filling with 1 makes each of them 1: all six buttons start
    // enabled.
    std::memset(work->enabled, 1, sizeof work->enabled);
    work->display = static_cast<PanelDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(PanelDisplay)));
    if (work->display != nullptr) {
        std::memset(work->display, 0, sizeof *work->display);
        work->display->enabled = work->enabled;
        work->display->pressed = &work->pressed;
        work->display->device = device;
        work->display->bgConfig = WatchDevice_GetBgConfig(device);
        WatchTaskSlots_Init(&work->display->slots, 8);
        work->buttons = WatchButtons_New(kShapes, kButtons, OnButton, work, WATCH_APPLET_HEAP);
    }
    // Buttons stays null when the display could not be made, so this one test covers both. The
    // task comes last, which means no task refers to the work when it is freed here.
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        Heap_Free(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

// Only asks for the end; MainTask frees the work some frames later, after the layer is gone.
void Exit(void *work)
{
    static_cast<PanelWork *>(work)->quit = 1;
}

} // namespace

void ButtonPanelApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
