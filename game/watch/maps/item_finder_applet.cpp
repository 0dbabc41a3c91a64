/*
 * Runs a watch applet that turns a tap into a search for nearby hidden items and an animated
 * answer. The main task steps through start, run and end states, and hands layer and sprite work
 * to display commands whose progress it reads from shared task slots. The result lives in the work
 * block and the display reads it through a pointer, so a running show is cancelled before a new
 * search overwrites it, and the next show waits until the old one is done. Exit just raises a
 * flag; the main task frees everything once the slots are empty.
 */
#include "game/watch/maps/map_applets.h"

#include "fx/fx.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"
#include "gx/gx_load.h"

#include <cstring>

namespace {

constexpr u32 kTilemap = 38;
constexpr u32 kTiles = 39;
constexpr u32 kCells = 40;
constexpr u32 kAnims = 41;
constexpr u32 kImages = 42;
constexpr u32 kSearchSound = 1640;
// The field's window is 15 x 14 tiles: room for an item on every tile.
constexpr u32 kListCapacity = 15 * 14;
// Reach by item class in 20.12 fixed point, 4096 to a pixel, the scale of the distance they are
// compared with.
constexpr s32 kRanges[3] = { 8 * 4096, 24 * 4096, 48 * 4096 };
// Equal to the reach of class 2, so such an item is either found or ignored; a near result comes
// from classes 0 and 1.
constexpr s32 kNearRange = 48 * 4096;

enum FinderCommand : s32 {
    FINDER_DISPLAY_SETUP = 0,
    FINDER_DISPLAY_TEARDOWN = 1,
    FINDER_DISPLAY_SHOW = 2,
};

struct FinderDisplay {
    // Points into FinderWork, which must outlive any running show.
    const ItemFinderResult *search;
    // Copied when a command starts, so a cancelled show keeps its own point while the work block
    // already holds the next tap.
    u32 touchX;
    u32 touchY;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *ping;
    WatchSprite *marks[ITEM_FINDER_MARKS];
    WatchSpriteRes res;
    u32 resLoaded;
    // Cleared by Cancel to ask a running show to stop, and by Show when it ends by itself.
    u32 showing;
    u32 shownResult;
    // 1 while waiting for the ping, 2 while waiting for the marks.
    u32 foundStep;
};

struct FinderWork {
    u8 state;
    // Step within the state, back to 0 on each change of state. In the run state 0 waits for a
    // tap, 1 has a show playing, 2 waits for a cancelled show to end, and 3 does the same with a
    // new result ready to show.
    u8 mode;
    // Read in the run state, so a quit during setup takes effect once setup is done.
    u8 quit;
    u32 touchX;
    u32 touchY;
    ItemFinderResult search;
    FinderDisplay *display;
    WatchDevice *device;
};

FinderDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<FinderDisplay *>(WatchDisplayTask_GetWork(task));
}

void SetHidden(WatchSprite *sprite, u32 hidden)
{
    if (sprite != nullptr) {
        WatchSprite_SetHidden(sprite, hidden);
    }
}

void HideAll(FinderDisplay *display)
{
    SetHidden(display->ping, 1);
    for (WatchSprite *mark : display->marks) {
        SetHidden(mark, 1);
    }
}

// The theme with colour 1 swapped for another, as a sprite palette.
void LoadMarkPalette(FinderDisplay *display, u32 colour, u32 offset)
{
    u16 palette[16];
    WatchDevice_CopyThemePalette(display->device, palette);
    palette[1] = palette[colour];
    GX_LoadSubObjPalette(palette, offset, sizeof palette);
}

void Setup(WatchDisplayTask *task)
{
    FinderDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1, WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
        Graphics_LoadObjTiles(WATCH_ARCHIVE, kImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
        display->resLoaded = WatchSpriteRes_Load(&display->res, WATCH_ARCHIVE, kCells, kAnims, WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    // 416 and 448 are 13 x 32 and 14 x 32 bytes: two neighbouring 16-colour palettes.
    LoadMarkPalette(display, 8, 416);
    LoadMarkPalette(display, 15, 448);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    // Without graphics this is still 0 from Init, no sprite is made, and the shows run on null
    // pointers.
    if (display->resLoaded != 0) {
        const WatchSpriteTemplate ping = { 0, 0, 0, 0, 2, 0, 1, { 0, 0 } };
        display->ping = WatchSpritePool_Add(display->pool, &ping, &display->res);
        for (WatchSprite *&mark : display->marks) {
            const WatchSpriteTemplate one = { 0, 0, 1, 0, 2, 1, 0, { 0, 0 } };
            mark = WatchSpritePool_Add(display->pool, &one, &display->res);
        }
    }
    HideAll(display);
    WatchDisplayTask_End(&display->slots, task);
}

// Sprites go before the resources they were made from. Pointers and flag are cleared on release,
// so a second call finds nothing to free.
void RemoveSprites(FinderDisplay *display)
{
    for (WatchSprite *&mark : display->marks) {
        if (mark != nullptr) {
            WatchSpritePool_Remove(display->pool, mark);
            mark = nullptr;
        }
    }
    if (display->ping != nullptr) {
        WatchSpritePool_Remove(display->pool, display->ping);
        display->ping = nullptr;
    }
    if (display->resLoaded != 0) {
        WatchSpriteRes_Free(&display->res);
        display->resLoaded = 0;
    }
}

// Leaves the sprites to FreeDisplay, since a cancelled show may still hide them until its task
// ends.
void Teardown(WatchDisplayTask *task)
{
    FinderDisplay *display = DisplayOf(task);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

// The ping at the touch point, its animation from the start.
void Ping(FinderDisplay *display)
{
    if (display->ping == nullptr) {
        return;
    }
    WatchSprite_SetPosition(display->ping, static_cast<s32>(display->touchX) * 4096,
        static_cast<s32>(display->touchY) * 4096);
    WatchSprite_SetHidden(display->ping, 0);
    WatchSprite_SetAnim(display->ping, 0);
}

// A missing sprite counts as a finished animation, so no display waits on it.
bool Stopped(const WatchSprite *sprite)
{
    return sprite == nullptr || WatchSprite_IsAnimStopped(sprite) != 0;
}

// Plays the ping once: started on step 0, done on the first later step that finds it stopped.
bool ShowNothing(FinderDisplay *display, u32 step)
{
    if (step == 0) {
        Ping(display);
        return false;
    }
    return Stopped(display->ping);
}

// Restarts the ping whenever it stops, so this show lasts until it is cancelled, unless there is
// no ping sprite at all.
bool ShowNear(FinderDisplay *display, u32 step)
{
    if (step == 0 || Stopped(display->ping)) {
        Ping(display);
    }
    return display->ping == nullptr;
}

// Alternates between the ping and the mark animations until cancelled. The marks appear after the
// first ping and stay visible while it repeats.
bool ShowFound(FinderDisplay *display, u32 step)
{
    const ItemFinderResult *search = display->search;
    if (step == 0) {
        for (u32 i = 0; i < search->count; ++i) {
            if (display->marks[i] != nullptr) {
                WatchSprite_SetPosition(display->marks[i], search->marks[i].x * 4096, search->marks[i].y * 4096);
            }
        }
        Ping(display);
        display->foundStep = 1;
        return false;
    }
    if (display->foundStep == 1) {
        if (!Stopped(display->ping)) {
            return false;
        }
        for (u32 i = 0; i < search->count; ++i) {
            if (display->marks[i] != nullptr) {
                const u32 range = search->marks[i].range;
                WatchSprite_SetHidden(display->marks[i], 0);
                // The stored class is not clamped: 0, 1 and 2 play animations 1, 2 and 3, and a
                // class of 5 also plays 3.
                WatchSprite_SetAnim(display->marks[i], range == 0 ? 1 : range == 1 ? 2 : 3);
            }
        }
        display->foundStep = 2;
        return false;
    }
    // The first mark stands for all: a found result holds at least one item, so marks[0] is in
    // use.
    if (!Stopped(display->marks[0])) {
        return false;
    }
    Ping(display);
    display->foundStep = 1;
    return display->ping == nullptr && display->marks[0] == nullptr;
}

bool (*const kShows[])(FinderDisplay *, u32) = { ShowNothing, ShowNear, ShowFound };

// Runs one step per call. Step 0 picks the kind of show and keeps it; on later steps a cleared
// showing flag ends the task before the result is read again.
void Show(WatchDisplayTask *task)
{
    FinderDisplay *display = DisplayOf(task);
    const u32 step = WatchDisplayTask_GetStep(task);
    if (step == 0) {
        display->showing = 1;
        display->shownResult = display->search->result < 3 ? display->search->result : 0;
    } else if (display->showing == 0) {
        HideAll(display);
        WatchDisplayTask_End(&display->slots, task);
        return;
    }
    if (kShows[display->shownResult](display, step)) {
        HideAll(display);
        display->showing = 0;
        WatchDisplayTask_End(&display->slots, task);
        return;
    }
    WatchDisplayTask_NextStep(task);
}

// Hides the sprites at once, but the task ends on a later step of Show, so wait for ShowDone
// before starting another.
void Cancel(FinderDisplay *display)
{
    HideAll(display);
    display->showing = 0;
}

const WatchDisplayCommand kCommands[] = {
    { FINDER_DISPLAY_SETUP, Setup, 0 },
    { FINDER_DISPLAY_TEARDOWN, Teardown, 0 },
    { FINDER_DISPLAY_SHOW, Show, 4 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void StartCommand(FinderWork *work, s32 command)
{
    work->display->touchX = work->touchX;
    work->display->touchY = work->touchY;
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// Accepts touches in a 176 x 144 pixel area, edges included. x and y may be written even when this
// returns false.
bool GetNewTouch(const FinderWork *work, u32 *x, u32 *y)
{
    return WatchDevice_GetNewTouch(work->device, x, y) != 0 && *x >= 24 && *x <= 199 && *y >= 24 && *y <= 167;
}

// The result is cleared first, so if the list cannot be allocated the tap is still answered, as
// nothing found.
void Search(FinderWork *work, u32 x, u32 y)
{
    work->touchX = x;
    work->touchY = y;
    work->search = {};
    auto *items = static_cast<WatchHiddenItem *>(
        Heap_AllocFromTail(WATCH_APPLET_HEAP, kListCapacity * sizeof(WatchHiddenItem)));
    if (items == nullptr) {
        return;
    }
    const u32 count = WatchDevice_GetNearbyHiddenItems(work->device, items, kListCapacity);
    work->search = ItemFinder_Search(items, count, x, y);
    Heap_Free(items);
}

bool ShowDone(const FinderWork *work)
{
    return WatchTaskSlots_IsDone(&work->display->slots, FINDER_DISPLAY_SHOW) != 0;
}

void StartShow(FinderWork *work)
{
    WatchDevice_PlaySound(work->device, kSearchSound);
    StartCommand(work, FINDER_DISPLAY_SHOW);
    work->mode = 1;
}

bool StateStart(FinderWork *work)
{
    if (work->mode == 0) {
        StartCommand(work, FINDER_DISPLAY_SETUP);
        work->mode = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, FINDER_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        work->state = 1;
        work->mode = 0;
    }
    return false;
}

bool StateRun(FinderWork *work)
{
    // Checked ahead of the modes, so a quit is taken in any of them.
    if (work->quit != 0) {
        Cancel(work->display);
        work->state = 2;
        work->mode = 0;
        return false;
    }
    u32 x = 0;
    u32 y = 0;
    switch (work->mode) {
    case 0:
        if (GetNewTouch(work, &x, &y)) {
            Search(work, x, y);
            StartShow(work);
        }
        break;
    case 1:
        if (ShowDone(work)) {
            work->mode = 0;
        } else if (WatchDevice_GetMapTick(work->device) == 0 && WatchDevice_IsFieldBusy(work->device) == 0) {
            if (GetNewTouch(work, &x, &y)) {
                // The search runs now, but its show waits in mode 3 for the old task to end.
                Cancel(work->display);
                Search(work, x, y);
                work->mode = 3;
            }
        } else {
            // A map tick or a busy field stops the show with no new search to follow.
            Cancel(work->display);
            work->mode = 2;
        }
        break;
    case 2:
        if (ShowDone(work)) {
            work->mode = 0;
        }
        break;
    default:
        if (ShowDone(work)) {
            StartShow(work);
        }
        break;
    }
    return false;
}

bool StateEnd(FinderWork *work)
{
    if (work->mode == 0) {
        StartCommand(work, FINDER_DISPLAY_TEARDOWN);
        work->mode = 1;
        return false;
    }
    // Waits for all slots, not just the teardown, because a cancelled show may still be using the
    // display block.
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

bool (*const kStates[])(FinderWork *) = { StateStart, StateRun, StateEnd };

void FreeDisplay(FinderDisplay *display)
{
    if (display != nullptr) {
        RemoveSprites(display);
        Heap_Free(display);
    }
}

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<FinderWork *>(data);
    if (!kStates[work->state](work)) {
        return;
    }
    // Kept in a local because work is freed before the device is told.
    WatchDevice *device = work->device;
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<FinderWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(FinderWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    auto *display = static_cast<FinderDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(FinderDisplay)));
    if (display == nullptr) {
        Heap_Free(work);
        return 0;
    }
    // Null sprites and resLoaded 0 let FreeDisplay handle a display whose setup never ran, as when
    // the task cannot be created.
    std::memset(display, 0, sizeof *display);
    display->search = &work->search;
    display->device = device;
    display->bgConfig = WatchDevice_GetBgConfig(device);
    display->pool = WatchDevice_GetSpritePool(device);
    WatchTaskSlots_Init(&display->slots, 8);
    work->display = display;
    if (SysTask_Create(MainTask, work, 1) == nullptr) {
        FreeDisplay(display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

void Exit(void *work)
{
    static_cast<FinderWork *>(work)->quit = 1;
}

} // namespace

// Column 7, row 6 gives the point (112, 90). A touch at (120, 96) is 8 and 6 pixels off, so the
// square is 100 and the distance 10 x 4096. Class 0 reaches 8 pixels, which makes the item near;
// class 1 reaches 24, which makes it found.
ItemFinderResult ItemFinder_Search(const WatchHiddenItem *items, u32 count, u32 touchX, u32 touchY)
{
    ItemFinderResult found {};
    for (u32 i = 0; i < count; ++i) {
        const s32 x = 11 * items[i].column + 35;
        const s32 y = 11 * items[i].row + 24;
        const s32 dx = x - static_cast<s32>(touchX);
        const s32 dy = y - static_cast<s32>(touchY);
        // The field's window keeps every point within a few hundred pixels:
        // the square fits 20.12 for any column and row a list can hold.
        const s64 square = static_cast<s64>(dx) * dx + static_cast<s64>(dy) * dy;
        // 0x7FFFF is the largest square that still fits a signed 32-bit value after the shift by
        // 12. Anything larger gets a distance beyond every reach.
        const s32 distance = square <= 0x7FFFF ? FX_Sqrt(static_cast<s32>(square << 12)) : 0x7FFFFFFF;
        // A class above 2 is the field's data: it reaches as far as 2.
        const s32 range = kRanges[items[i].range < 3 ? items[i].range : 2];
        if (distance <= range) {
            // A ninth item in reach is dropped; the result is already 2 by then.
            if (found.count < ITEM_FINDER_MARKS) {
                found.marks[found.count++] = { static_cast<s16>(x), static_cast<s16>(y), items[i].range };
                found.result = 2;
            }
        } else if (distance <= kNearRange && found.result == 0) {
            // Raised only from 0, so a near item cannot lower a found result, while a later found
            // item still turns 1 into 2.
            found.result = 1;
        }
    }
    return found;
}

void ItemFinderApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
