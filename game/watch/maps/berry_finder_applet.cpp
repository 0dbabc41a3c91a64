/*
 * Marks on a small watch map the blocks that have a planted berry plot at growth stage 5, together
 * with the player's block and the unlocked special places. Init allocates BerryWork for the logic
 * and BerryDisplay for the picture, and MainTask takes the logic through start, run and end. The
 * logic does not draw: it fills BerryData and starts display commands (Setup, Reveal, Teardown)
 * that read it through a const pointer. A touch scans the plots anew and starts Reveal. Exit
 * raises a flag, which the run state answers by moving on to the teardown.
 */
#include "game/watch/maps/map_applets.h"

#include "game/data/items/berry_plots.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/misc_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_map.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

constexpr u32 kTilemap = 116;
constexpr u32 kTiles = 117;
constexpr u32 kCells = 118;
constexpr u32 kAnims = 119;
constexpr u32 kImages = 120;
constexpr u32 kLabelBank = 459;
constexpr u32 kLabelColours = 1u << 16 | 8u << 8 | 4u;
constexpr u32 kRevealSound = 1656;
constexpr u32 kMosaicStart = 6;
constexpr u32 kSpecialPlaces = 4;
constexpr u32 kPlotsLooked = 118;

// Runs of consecutive plots in one block: {first plot, block x, block z}.
struct PlotRun {
    u8 first;
    u8 x;
    u8 z;
};
// The first plots must start at 0 and rise from entry to entry, because a run ends where the next
// one begins. { 4, 6, 19 } followed by { 6, 7, 17 } puts plots 4 and 5 in block (6, 19).
constexpr PlotRun kRuns[] = {
    { 0, 5, 20 }, { 2, 6, 20 }, { 4, 6, 19 }, { 6, 7, 17 }, { 10, 5, 18 }, { 14, 8, 16 }, { 18, 9, 19 },
    { 20, 9, 21 }, { 22, 9, 22 }, { 26, 13, 22 }, { 30, 16, 22 }, { 32, 17, 21 }, { 34, 17, 20 }, { 38, 17, 19 },
    { 42, 15, 16 }, { 46, 13, 16 }, { 50, 14, 24 }, { 52, 14, 25 }, { 54, 17, 26 }, { 58, 19, 25 }, { 62, 20, 25 },
    { 66, 22, 20 }, { 70, 19, 18 }, { 72, 20, 18 }, { 74, 2, 23 }, { 78, 8, 28 }, { 82, 23, 24 }, { 86, 28, 16 },
    { 90, 19, 13 }, { 91, 20, 13 }, { 94, 19, 10 }, { 98, 21, 10 }, { 102, 24, 12 }, { 106, 25, 13 },
    { 110, 25, 14 }, { 114, 21, 13 },
};
constexpr u32 kRunCount = sizeof kRuns / sizeof kRuns[0];

// Walks on while the next run starts at or before the plot. For plot 5 the starts 2 and 4 are
// passed, 6 is too high, and run 2 comes back. A plot behind the last start, 114, stays in the
// last run.
u32 RunOf(u32 plot)
{
    u32 run = 0;
    while (run + 1 < kRunCount && kRuns[run + 1].first <= plot) {
        ++run;
    }
    return run;
}

enum BerryCommand : s32 {
    BERRY_DISPLAY_SETUP = 0,
    BERRY_DISPLAY_TEARDOWN = 1,
    BERRY_DISPLAY_REVEAL = 2,
};

// Lives inside BerryWork while the display holds a pointer to it, so BerryWork has to be freed
// after the display.
struct BerryData {
    s32 blockX;
    s32 blockZ;
    u32 count;
    u8 entries[BERRY_FINDER_MARKS][2];
    // StateRun rewrites this on each pass until it quits: 1 if the player has just entered another
    // block, else 0. DisplayTask reads it.
    u32 changed;
    u32 specials[kSpecialPlaces];
};

struct BerryDisplay {
    const BerryData *data;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *player;
    WatchSprite *marks[BERRY_FINDER_MARKS];
    WatchSprite *specials[kSpecialPlaces];
    WatchSpriteRes res;
    u32 resLoaded;
    SysTask *task;
    u32 mosaic;
    u32 counter;
    u32 stop;
};

struct BerryWork {
    u8 state;
    u8 step;
    u8 quit;
    BerryData data;
    BerryDisplay *display;
    WatchDevice *device;
};

BerryDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<BerryDisplay *>(WatchDisplayTask_GetWork(task));
}

// Both sizes of the sub screen's BG and sprite mosaic.
void SetMosaic(u32 size)
{
    // The size goes into the horizontal and the vertical nibble, then the byte is doubled for
    // backgrounds and sprites: 6 gives 0x66, then 0x6666.
    const u32 both = (size & 0xF) | (size & 0xF) << 4;
    DisplayRegisters.sub.mosaic = static_cast<u16>(both | both << 8);
}

void Place(WatchSprite *sprite, u32 blockX, u32 blockZ)
{
    u32 x = 0;
    u32 y = 0;
    WatchMap_GetBlockPos(blockX, blockZ, &x, &y);
    // Sprite positions are fixed-point with 4096 to the pixel, so x = 10 is passed as 40960.
    WatchSprite_SetPosition(sprite, static_cast<s32>(x) * 4096, static_cast<s32>(y) * 4096);
}

// Reuses the sprites made in Setup. With a count of 3, sprites 0 to 2 are moved and shown and the
// rest are hidden, which also takes away marks left from a longer scan. Sprites that could not be
// made are null and skipped.
void PlaceMarks(BerryDisplay *display)
{
    for (u32 i = 0; i < BERRY_FINDER_MARKS; ++i) {
        if (display->marks[i] == nullptr) {
            continue;
        }
        const bool shown = i < display->data->count;
        if (shown) {
            Place(display->marks[i], display->data->entries[i][0], display->data->entries[i][1]);
        }
        WatchSprite_SetHidden(display->marks[i], shown ? 0 : 1);
    }
}

void PlacePlayer(BerryDisplay *display)
{
    if (display->player != nullptr) {
        Place(display->player, static_cast<u32>(display->data->blockX), static_cast<u32>(display->data->blockZ));
    }
}

WatchSprite *AddSprite(BerryDisplay *display, u32 sequence, u32 listPriority)
{
    const WatchSpriteTemplate one = { 0, 0, static_cast<u16>(sequence), 0, 2, static_cast<u8>(listPriority), 0,
        { 0, 0 } };
    WatchSprite *sprite = WatchSpritePool_Add(display->pool, &one, &display->res);
    if (sprite != nullptr) {
        sprite->mosaic = 1;
    }
    return sprite;
}

// The label printed once into the layer's tiles from tile n; the window's
// record goes, the picture stays.
void DrawLabel(BerryDisplay *display, u32 firstTile)
{
    Window label;
    Window_Init(&label);
    Window_Add(display->bgConfig, &label, WATCH_APPLET_LAYER, 18, 20, 8, 2, 0, static_cast<u16>(firstTile));
    if (label.pixels == nullptr) {
        return;
    }
    Window_FillColor(&label, 4);
    String *text = Archive_Exists(ARCHIVE_ID_MESSAGES) && Archive_Exists(ARCHIVE_ID_FONTS)
        ? MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kLabelBank, 0, WATCH_APPLET_HEAP)
        : nullptr;
    if (text != nullptr) {
        TextPrinter_AddWithColors(&label, 0, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kLabelColours, nullptr);
        String_Free(text);
    }
    // This changes the layer's tilemap buffer, which Setup copies to VRAM afterwards, so the label
    // has to be drawn before that copy.
    Window_WriteTilemap(&label);
    Window_LoadPixels(&label);
    Window_Remove(&label);
}

void DisplayTask(SysTask *, void *data)
{
    auto *display = static_cast<BerryDisplay *>(data);
    if (display->data->changed != 0) {
        PlacePlayer(display);
    }
}

// Does its work in one call and ends its task, which StateStart waits for. If the graphics or res
// are not loaded, the sprite pointers stay null and the map goes without sprites.
void Setup(WatchDisplayTask *task)
{
    BerryDisplay *display = DisplayOf(task);
    SetMosaic(0);
    const BgTemplate layer = { 0, 0, 2048, 0, BG_SCREEN_SIZE_32x32, 0, 14, 0, 0, 2, 0, 1 };
    u32 labelTile = 0;
    if (WatchDevice_HasGraphics()) {
        Bg_InitLayer(display->bgConfig, WATCH_APPLET_LAYER, &layer, BG_TYPE_TEXT);
        Bg_ClearTilemap(display->bgConfig, WATCH_APPLET_LAYER);
        // The loader gives a byte count and a 16-colour tile takes 32 bytes, so this is the first
        // tile behind the map's own: 4096 bytes would put the label at tile 128.
        labelTile = Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
                        WATCH_APPLET_HEAP)
            / 32;
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
        WatchDevice_LoadThemePalette(display->device, 0, 0);
        DrawLabel(display, labelTile);
        Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
        Graphics_LoadObjTiles(WATCH_ARCHIVE, kImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
        display->resLoaded = WatchSpriteRes_Load(&display->res, WATCH_ARCHIVE, kCells, kAnims, WATCH_APPLET_HEAP);
    }
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    if (display->resLoaded != 0) {
        display->player = AddSprite(display, 0, 0);
        PlacePlayer(display);
        for (WatchSprite *&mark : display->marks) {
            mark = AddSprite(display, 7, 1);
        }
        PlaceMarks(display);
        for (u32 i = 0; i < kSpecialPlaces; ++i) {
            display->specials[i] = AddSprite(display, 14 + i, 2);
            if (display->specials[i] != nullptr) {
                u32 x = 0;
                u32 y = 0;
                WatchMap_GetSpecialPos(i, &x, &y);
                WatchSprite_SetPosition(display->specials[i], static_cast<s32>(x) * 4096, static_cast<s32>(y) * 4096);
                WatchSprite_SetHidden(display->specials[i], display->data->specials[i] != 0 ? 0 : 1);
            }
        }
    }
    display->task = SysTask_Create(DisplayTask, display, 3);
    WatchDisplayTask_End(&display->slots, task);
}

// Runs in Teardown and again in FreeDisplay, so each pointer is set to null once its object is
// gone. The task goes first because DisplayTask would still reach for the player's sprite, and res
// goes last because the sprites were made from it.
void RemoveAll(BerryDisplay *display)
{
    if (display->task != nullptr) {
        SysTask_Remove(display->task);
        display->task = nullptr;
    }
    WatchSprite **all[] = { &display->player };
    for (WatchSprite **sprite : all) {
        if (*sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, *sprite);
            *sprite = nullptr;
        }
    }
    for (WatchSprite *&mark : display->marks) {
        if (mark != nullptr) {
            WatchSpritePool_Remove(display->pool, mark);
            mark = nullptr;
        }
    }
    for (WatchSprite *&special : display->specials) {
        if (special != nullptr) {
            WatchSpritePool_Remove(display->pool, special);
            special = nullptr;
        }
    }
    if (display->resLoaded != 0) {
        WatchSpriteRes_Free(&display->res);
        display->resLoaded = 0;
    }
}

// The first step raises stop, and later ones wait until Reveal is done, since it still works with
// the mark sprites and the mosaic that are about to go.
void Teardown(WatchDisplayTask *task)
{
    BerryDisplay *display = DisplayOf(task);
    if (WatchDisplayTask_GetStep(task) == 0) {
        display->stop = 1;
        WatchDisplayTask_NextStep(task);
        return;
    }
    if (WatchTaskSlots_IsDone(&display->slots, BERRY_DISPLAY_REVEAL) == 0) {
        return;
    }
    RemoveAll(display);
    // A reveal that was cut short leaves the register at a size above 0.
    SetMosaic(0);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

// Swaps the marks behind a coarse mosaic. Step 0 sets size 6, step 1 moves the marks while the
// picture is blurred, and later calls lower the size by one on every third call: 6 sizes of 3
// calls make 18 calls until size 0 ends the task.
void Reveal(WatchDisplayTask *task)
{
    BerryDisplay *display = DisplayOf(task);
    const u32 step = WatchDisplayTask_GetStep(task);
    if (step == 0) {
        display->mosaic = kMosaicStart;
        display->counter = 0;
        display->stop = 0;
        SetMosaic(kMosaicStart);
        WatchDevice_PlaySound(display->device, kRevealSound);
        WatchDisplayTask_NextStep(task);
        return;
    }
    if (step == 1) {
        PlaceMarks(display);
        WatchDisplayTask_NextStep(task);
        return;
    }
    // Looked at from the third step on, so the marks are placed before a stop counts; the mosaic
    // is left for Teardown to reset.
    if (display->stop != 0) {
        WatchDisplayTask_End(&display->slots, task);
        return;
    }
    if (++display->counter > 2) {
        display->counter = 0;
        SetMosaic(--display->mosaic);
        if (display->mosaic == 0) {
            WatchDisplayTask_End(&display->slots, task);
        }
    }
}

const WatchDisplayCommand kCommands[] = {
    { BERRY_DISPLAY_SETUP, Setup, 0 },
    { BERRY_DISPLAY_TEARDOWN, Teardown, 0 },
    { BERRY_DISPLAY_REVEAL, Reveal, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void StartCommand(BerryWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// Runs in Init and on a touch, not in every frame, so a plot that changes in between shows at the
// next touch. Without plot data the count is 0.
void Scan(BerryWork *work)
{
    const auto *plots = static_cast<const BerryPlot *>(SaveData_GetBerryPlots(WatchDevice_GetSaveData(work->device)));
    work->data.count = plots != nullptr ? BerryFinder_Scan(plots, work->data.entries, BERRY_FINDER_MARKS) : 0;
}

// Compares and stores in one go, so a move is reported once: from (5, 20) to (6, 20) gives 1, and
// the next call gives 0 if the player stays there.
u32 TrackPlayer(BerryWork *work)
{
    if (WatchDevice_GetMapTick(work->device) == 0) {
        return 0;
    }
    s32 x = 0;
    s32 z = 0;
    WatchDevice_GetPlayerBlock(work->device, &x, &z);
    if (x == work->data.blockX && z == work->data.blockZ) {
        return 0;
    }
    work->data.blockX = x;
    work->data.blockZ = z;
    return 1;
}

// quit is not looked at here, so an Exit during setup takes effect in StateRun, after Setup has
// finished.
bool StateStart(BerryWork *work)
{
    if (work->step == 0) {
        StartCommand(work, BERRY_DISPLAY_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, BERRY_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        work->state = 1;
        work->step = 0;
    }
    return false;
}

bool StateRun(BerryWork *work)
{
    if (work->quit != 0) {
        work->state = 2;
        work->step = 0;
        return false;
    }
    work->data.changed = TrackPlayer(work);
    u32 x = 0;
    u32 y = 0;
    // The running reveal is checked first, so a touch during it starts no second one. Scan then
    // comes before the command because Reveal reads its result.
    if (WatchTaskSlots_IsDone(&work->display->slots, BERRY_DISPLAY_REVEAL) != 0
        && WatchDevice_GetNewTouch(work->device, &x, &y) != 0) {
        Scan(work);
        StartCommand(work, BERRY_DISPLAY_REVEAL);
    }
    return false;
}

bool StateEnd(BerryWork *work)
{
    if (work->step == 0) {
        StartCommand(work, BERRY_DISPLAY_TEARDOWN);
        work->step = 1;
        return false;
    }
    // Waits for all slots, not just Teardown's, because running commands use the display block
    // that MainTask frees next.
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

bool (*const kStates[])(BerryWork *) = { StateStart, StateRun, StateEnd };

void FreeDisplay(BerryDisplay *display)
{
    if (display != nullptr) {
        RemoveAll(display);
        Heap_Free(display);
    }
}

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<BerryWork *>(data);
    if (!kStates[work->state](work)) {
        return;
    }
    // Copied out because work is freed before the last call needs the device.
    WatchDevice *device = work->device;
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

// Returns 0 after freeing what it had allocated, and writes workSlot on success alone. Plots,
// block and places are read here so that Setup finds them ready.
u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<BerryWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(BerryWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    Scan(work);
    WatchDevice_GetPlayerBlock(device, &work->data.blockX, &work->data.blockZ);
    for (u32 i = 0; i < kSpecialPlaces; ++i) {
        work->data.specials[i] = WatchDevice_IsPlaceUnlocked(device, i);
    }
    auto *display = static_cast<BerryDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(BerryDisplay)));
    if (display == nullptr) {
        Heap_Free(work);
        return 0;
    }
    std::memset(display, 0, sizeof *display);
    display->data = &work->data;
    display->device = device;
    display->bgConfig = WatchDevice_GetBgConfig(device);
    display->pool = WatchDevice_GetSpritePool(device);
    WatchTaskSlots_Init(&display->slots, 4);
    work->display = display;
    if (SysTask_Create(MainTask, work, 1) == nullptr) {
        FreeDisplay(display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

// Frees nothing, as MainTask goes on using the block until the teardown is through.
void Exit(void *work)
{
    static_cast<BerryWork *>(work)->quit = 1;
}

} // namespace

// Returns how many blocks it wrote, at most capacity. If plots 2 and 3 both qualify, plot 2 writes
// (6, 20), the inner loop moves on to 3 and stops since 4 lies in (6, 19), and the outer loop goes
// on at 4. If 3 alone qualifies, the block is still written once.
u32 BerryFinder_Scan(const BerryPlot *plots, u8 (*blocks)[2], u32 capacity)
{
    u32 count = 0;
    for (u32 plot = 0; plot < kPlotsLooked && count < capacity; ++plot) {
        if (BerryPlots_GetPlantedFlag(plots, plot) != 1 || BerryPlots_GetGrowthStage(plots, plot) != 5) {
            continue;
        }
        const PlotRun &run = kRuns[RunOf(plot)];
        blocks[count][0] = run.x;
        blocks[count][1] = run.z;
        ++count;
        // The following plots of the same block make no second entry.
        while (plot + 1 < kPlotsLooked && kRuns[RunOf(plot + 1)].x == run.x && kRuns[RunOf(plot + 1)].z == run.z) {
            ++plot;
        }
    }
    return count;
}

void BerryFinderApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
