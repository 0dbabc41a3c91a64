/*
 * Shows a row of colour swatches on a watch face and changes the theme when the stylus is held on
 * a different one. MainTask runs the start, run and end states; StateRun lets PickColour store a
 * new swatch and then starts the show command, which updates the palette and cursor. The display
 * reads the chosen theme through a pointer into the work structure, so the work has to outlive the
 * display. StateRun takes no new touch while a show command is running, and StateEnd holds back
 * the freeing until the command slots are empty.
 */
#include "game/watch/settings/colour_picker_applet.h"

#include "game/data/world/watch_save_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"

#include <cstring>

namespace {

constexpr u32 kFaceTilemap = 65;
constexpr u32 kFaceTiles = 66;
constexpr u32 kCursorCells = 67;
constexpr u32 kCursorAnims = 68;
constexpr u32 kCursorImages = 69;
constexpr u32 kChangeSound = 1635;

enum ColourPickerState : u8 {
    PICKER_START = 0,
    PICKER_RUN = 1,
    PICKER_END = 2,
};

enum ColourPickerCommand : s32 {
    PICKER_DISPLAY_SETUP = 0,
    PICKER_DISPLAY_TEARDOWN = 1,
    PICKER_DISPLAY_SHOW = 2,
};

struct ColourPickerDisplay {
    // Points at shownTheme in ColourPickerWork, so a new choice reaches PlaceCursor without being
    // passed along with the command.
    const u32 *theme;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *cursor;
    WatchSpriteRes res;
    u32 resLoaded;
};

struct ColourPickerWork {
    u8 state;
    u8 step;
    u8 quit;
    u8 theme;
    // Same number as theme, held as a u32 for the display's pointer. PickColour changes the two
    // together.
    u32 shownTheme;
    ColourPickerDisplay *display;
    WatchDevice *device;
    WatchSaveData *watch;
};

ColourPickerDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<ColourPickerDisplay *>(WatchDisplayTask_GetWork(task));
}

void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

// Swatch 3 spans x 96 to 111 and puts the cursor at 56 + 48 = 104, its middle; 148 is the middle
// of the row's height. The step of 16 has to match ColourPicker_SwatchAt. Multiplying by 4096
// gives the 12 fraction bits of a sprite position.
void PlaceCursor(ColourPickerDisplay *display)
{
    if (display->cursor != nullptr) {
        WatchSprite_SetPosition(display->cursor, (56 + 16 * static_cast<s32>(*display->theme)) * 4096, 148 * 4096);
    }
}

void Setup(WatchDisplayTask *task)
{
    ColourPickerDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kFaceTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kFaceTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    End(task);
}

void Teardown(WatchDisplayTask *task)
{
    Bg_FreeTilemapBuffer(DisplayOf(task)->bgConfig, WATCH_APPLET_LAYER);
    End(task);
}

// The palette call is given no theme number. By the time this runs, PickColour has already put the
// new colour in both the save and shownTheme.
void Show(WatchDisplayTask *task)
{
    ColourPickerDisplay *display = DisplayOf(task);
    WatchDevice_PlaySound(display->device, kChangeSound);
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    PlaceCursor(display);
    End(task);
}

const WatchDisplayCommand kCommands[] = {
    { PICKER_DISPLAY_SETUP, Setup, 0 },
    { PICKER_DISPLAY_TEARDOWN, Teardown, 0 },
    { PICKER_DISPLAY_SHOW, Show, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

// Accepts null, as Init calls it when NewDisplay has failed. The cursor leaves the pool before the
// resource it was created from is freed.
void FreeDisplay(ColourPickerDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    if (display->cursor != nullptr) {
        WatchSpritePool_Remove(display->pool, display->cursor);
    }
    if (display->resLoaded != 0) {
        WatchSpriteRes_Free(&display->res);
    }
    Heap_Free(display);
}

ColourPickerDisplay *NewDisplay(WatchDevice *device, const u32 *theme)
{
    auto *display
        = static_cast<ColourPickerDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(ColourPickerDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->theme = theme;
    display->device = device;
    display->bgConfig = WatchDevice_GetBgConfig(device);
    display->pool = WatchDevice_GetSpritePool(device);
    WatchTaskSlots_Init(&display->slots, 4);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadObjTiles(WATCH_ARCHIVE, kCursorImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
        display->resLoaded
            = WatchSpriteRes_Load(&display->res, WATCH_ARCHIVE, kCursorCells, kCursorAnims, WATCH_APPLET_HEAP);
        if (display->resLoaded != 0) {
            const WatchSpriteTemplate cursor = { 0, 0, 0, 0, 2, 0, 0, { 0, 0 } };
            display->cursor = WatchSpritePool_Add(display->pool, &cursor, &display->res);
        }
    }
    // Reads the theme through the pointer, so Init has to fill shownTheme before calling
    // NewDisplay. If the graphics weren't loaded the cursor is null and nothing is placed.
    PlaceCursor(display);
    return display;
}

void StartCommand(ColourPickerWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

bool CommandDone(const ColourPickerWork *work, s32 command)
{
    return WatchTaskSlots_IsDone(&work->display->slots, command) != 0;
}

// With quit set, any request leads to PICKER_END. StateStart relies on this, as it has no quit
// test and lets its setup command finish first.
void SetState(ColourPickerWork *work, u8 state)
{
    work->state = work->quit != 0 ? static_cast<u8>(PICKER_END) : state;
    work->step = 0;
}

// The held touch is read itself: the device's face test and switch state
// play no part.
bool PickColour(ColourPickerWork *work)
{
    u32 x = 0;
    u32 y = 0;
    if (WatchDevice_IsFieldBusy(work->device) != 0 || Touch_GetHeldPosition(&x, &y) == 0) {
        return false;
    }
    const s32 swatch = ColourPicker_SwatchAt(x, y);
    // A resting stylus gives the same swatch run after run. Without the comparison with theme, the
    // sound and the palette load would start again each time.
    if (swatch < 0 || static_cast<u32>(swatch) == work->theme) {
        return false;
    }
    work->theme = static_cast<u8>(swatch);
    work->shownTheme = work->theme;
    WatchSaveData_SetColor(work->watch, work->theme);
    return true;
}

bool StateStart(ColourPickerWork *work)
{
    if (work->step == 0) {
        StartCommand(work, PICKER_DISPLAY_SETUP);
        work->step = 1;
    } else if (CommandDone(work, PICKER_DISPLAY_SETUP)) {
        WatchDevice_NotifyAppletReady(work->device);
        SetState(work, PICKER_RUN);
    }
    return false;
}

// Step 1 means a show command is running. Swatches the stylus crosses in that time are skipped,
// and the one under it afterwards is taken.
bool StateRun(ColourPickerWork *work)
{
    if (work->quit != 0) {
        SetState(work, PICKER_END);
        return false;
    }
    if (work->step == 0) {
        if (PickColour(work)) {
            StartCommand(work, PICKER_DISPLAY_SHOW);
            work->step = 1;
        }
    } else if (CommandDone(work, PICKER_DISPLAY_SHOW)) {
        work->step = 0;
    }
    return false;
}

// Waits for empty slots and not just for the teardown command, because a quit can arrive while a
// show command is still running and using the display.
bool StateEnd(ColourPickerWork *work)
{
    if (work->step == 0) {
        StartCommand(work, PICKER_DISPLAY_TEARDOWN);
        work->step = 1;
        return false;
    }
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

// Indexed by ColourPickerState, so the order must follow that enum.
bool (*const kStates[])(ColourPickerWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<ColourPickerWork *>(data);
    if (!kStates[work->state](work)) {
        return;
    }
    // Kept in a local because work is gone by the time the device is told that the applet has
    // ended.
    WatchDevice *device = work->device;
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<ColourPickerWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(ColourPickerWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->watch = WatchDevice_GetWatchSaveData(device);
    work->theme = static_cast<u8>(WatchSaveData_GetColor(work->watch));
    work->shownTheme = work->theme;
    work->display = NewDisplay(device, &work->shownTheme);
    // A missing display stops the task from being created. Both failures end here, with the memory
    // given back and workSlot left alone.
    if (work->display == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

void Exit(void *work)
{
    static_cast<ColourPickerWork *>(work)->quit = 1;
}

} // namespace

s32 ColourPicker_SwatchAt(u32 x, u32 y)
{
    // The range is tested first because x is unsigned: at x = 40, x - 48 would wrap to a huge
    // number. Inside the row, x = 100 gives 52 / 16 = 3, while x = 180 would divide to 8 and is
    // given 7 instead.
    if (y < 136 || y > 159 || x < 48 || x > 183) {
        return -1;
    }
    // The last swatch is 24 pixels wide.
    return x < 176 ? static_cast<s32>((x - 48) / 16) : 7;
}

void ColourPickerApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
