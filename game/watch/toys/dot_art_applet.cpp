/*
 * Keeps a 24 x 20 grid of shades that the main task edits from touches and display tasks turn into
 * tilemap entries. The main task moves through start, run and end states and starts display work
 * by command number. Display tasks read the grid through a pointer into the work block, so both
 * blocks are freed only after the task slots are empty. The grid is unpacked from the save data in
 * Init and packed back on a save notice and at the end.
 */
#include "game/watch/toys/dot_art_applet.h"

#include "game/data/world/watch_save_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_tasks.h"

#include <cstring>

namespace {

constexpr u32 kCells = DOT_ART_COLUMNS * DOT_ART_ROWS;
// Columns run 0-23 and rows 0-19, so 25 and 21 match no cell and the first touch counts as
// entering a new one.
constexpr u32 kNoColumn = 25;
constexpr u32 kNoRow = 21;
constexpr u32 kMapWidth = 32;

enum State : u8 {
    DOT_START = 0,
    DOT_RUN = 1,
    DOT_END = 2,
};

enum Command : s32 {
    CMD_SETUP = 0,
    CMD_DRAW = 1,
    CMD_FREE = 2,
};

// The default picture's dark cells, row by row: {row, first, last}.
struct Run {
    u8 row;
    u8 first;
    u8 last;
};

// Both ends of a run are included: { 7, 1, 5 } darkens columns 1 to 5 of row 7.
const Run kDefaultDark[] = {
    { 7, 1, 5 }, { 7, 22, 22 },
    { 8, 3, 3 }, { 8, 22, 22 },
    { 9, 3, 3 }, { 9, 18, 18 }, { 9, 22, 22 },
    { 10, 3, 3 }, { 10, 6, 8 }, { 10, 10, 10 }, { 10, 12, 12 }, { 10, 14, 16 }, { 10, 18, 20 }, { 10, 22, 22 },
    { 11, 3, 3 }, { 11, 6, 6 }, { 11, 8, 8 }, { 11, 10, 10 }, { 11, 12, 12 }, { 11, 14, 14 }, { 11, 18, 18 },
    { 11, 20, 20 },
    { 12, 3, 3 }, { 12, 6, 8 }, { 12, 10, 12 }, { 12, 14, 16 }, { 12, 18, 18 }, { 12, 20, 20 }, { 12, 22, 22 },
};

struct DotArtDisplay {
    // Points at DotArtWork::grid, not at a copy, so a draw shows the shades as they are when the
    // task runs.
    const u8 *grid;
    BgConfig *bgConfig;
    WatchDevice *device;
    WatchTaskSlots slots;
};

struct DotArtWork {
    u8 state;
    u8 step;
    u8 quit;
    // The cell Paint changed last. It is not reset when the touch ends.
    u32 lastColumn;
    u32 lastRow;
    u8 grid[kCells];
    DotArtDisplay *display;
    WatchDevice *device;
    u8 packed[DOT_ART_PACKED_BYTES];
};

DotArtDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<DotArtDisplay *>(WatchDisplayTask_GetWork(task));
}

// Fills the tilemap buffer; the caller must still copy it to VRAM. The picture starts two tiles in
// and two down, which is pixel (16, 16): cell (0, 0) goes to entry 66 and cell (23, 19) to entry
// 697.
void DrawGrid(DotArtDisplay *display)
{
    auto *map = static_cast<u16 *>(Bg_GetTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER));
    if (map == nullptr) {
        return;
    }
    for (u32 r = 0; r < DOT_ART_ROWS; ++r) {
        for (u32 c = 0; c < DOT_ART_COLUMNS; ++c) {
            map[(2 + r) * kMapWidth + 2 + c] = DotArt_ShadeTile(display->grid[r * DOT_ART_COLUMNS + c]);
        }
    }
}

void Setup(WatchDisplayTask *task)
{
    DotArtDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        // A 4-bit tile holds two pixels a byte, so the colour goes in both halves: tile 4 is 32
        // bytes of 0x44.
        u8 solid[16 * 32];
        for (u32 i = 0; i < 16; ++i) {
            std::memset(solid + 32 * i, static_cast<int>(i | (i << 4)), 32);
        }
        Bg_LoadTiles(display->bgConfig, WATCH_APPLET_LAYER, solid, sizeof solid, 0);
    }
    DrawGrid(display);
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    // The layer is shown last, after tiles, map and palette are in place.
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2, 1);
    WatchDisplayTask_End(&display->slots, task);
}

// Rewrites all 480 cells whichever one changed, so the command needs no cell argument. Tiles and
// palette stay from Setup.
void Draw(WatchDisplayTask *task)
{
    DotArtDisplay *display = DisplayOf(task);
    DrawGrid(display);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

void FreeLayer(WatchDisplayTask *task)
{
    DotArtDisplay *display = DisplayOf(task);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

const WatchDisplayCommand kCommands[] = {
    { CMD_SETUP, Setup, 0 },
    { CMD_DRAW, Draw, 0 },
    { CMD_FREE, FreeLayer, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void Start(DotArtWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// A raised quit overrides the state asked for: if Exit comes during setup, the move to DOT_RUN
// becomes DOT_END. The step returns to 0 because StateEnd starts its work there.
void SetState(DotArtWork *work, u8 state)
{
    work->state = work->quit != 0 ? static_cast<u8>(DOT_END) : state;
    work->step = 0;
}

void LoadGrid(DotArtWork *work)
{
    const WatchSaveData *watch = WatchDevice_GetWatchSaveData(work->device);
    if (WatchSaveData_HasDrawing(watch) != 0) {
        WatchSaveData_GetDrawing(watch, work->packed);
        DotArt_Unpack(work->packed, work->grid);
    } else {
        DotArt_DefaultPicture(work->grid);
    }
}

void StoreGrid(DotArtWork *work)
{
    DotArt_Pack(work->grid, work->packed);
    WatchSaveData_SetDrawing(WatchDevice_GetWatchSaveData(work->device), work->packed);
}

// Any notice stores the grid, whatever its event number.
void OnSaveNotice(void *userData, u32)
{
    StoreGrid(static_cast<DotArtWork *>(userData));
}

bool StateStart(DotArtWork *work)
{
    if (work->step == 0) {
        Start(work, CMD_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, CMD_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        SetState(work, DOT_RUN);
    }
    return false;
}

// Turns a held touch into a cell and advances its shade. A touch at (40, 33) gives column 3, row 2
// and index 51. Coordinates up to 15 are refused first, since the unsigned subtraction of 16 would
// wrap.
void Paint(DotArtWork *work)
{
    u32 x = 0;
    u32 y = 0;
    if (WatchDevice_IsFieldBusy(work->device) != 0 || Touch_GetHeldPosition(&x, &y) == 0 || x <= 15 || y <= 15) {
        return;
    }
    const u32 column = (x - 16) / 8;
    const u32 row = (y - 16) / 8;
    if (column >= DOT_ART_COLUMNS || row >= DOT_ART_ROWS) {
        return;
    }
    // A touch resting on the last cell must not cycle it every frame, yet a fresh press there must
    // count, so the press test lets repeated taps through.
    if (column == work->lastColumn && row == work->lastRow && Touch_IsPressed() != 1) {
        return;
    }
    u8 &shade = work->grid[row * DOT_ART_COLUMNS + column];
    shade = static_cast<u8>(shade >= 4 ? 1 : shade + 1);
    work->lastColumn = column;
    work->lastRow = row;
    Start(work, CMD_DRAW);
}

bool StateRun(DotArtWork *work)
{
    if (work->quit != 0) {
        SetState(work, DOT_END);
        return false;
    }
    // Touches wait until the previous draw is done, which keeps at most one draw command running.
    if (WatchTaskSlots_IsDone(&work->display->slots, CMD_DRAW) != 0) {
        Paint(work);
    }
    return false;
}

bool StateEnd(DotArtWork *work)
{
    // Step 0 starts the free command once; later frames wait for all slots, because a remaining
    // display task would still use the blocks MainTask frees next.
    if (work->step == 0) {
        Start(work, CMD_FREE);
        work->step = 1;
        return false;
    }
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

// Indexed by State, so the order must match the enum. A function returns true when the applet is
// finished.
bool (*const kStates[])(DotArtWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<DotArtWork *>(data);
    if (work->state > DOT_END || !kStates[work->state](work)) {
        return;
    }
    // The grid is stored while the work block still exists, and the callback is cleared before the
    // free because it holds the work pointer. The device is copied out for the final notice.
    StoreGrid(work);
    WatchDevice *device = work->device;
    WatchDevice_SetEventCallback(device, nullptr, nullptr);
    Heap_Free(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<DotArtWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(DotArtWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->lastColumn = kNoColumn;
    work->lastRow = kNoRow;
    LoadGrid(work);
    work->display = static_cast<DotArtDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(DotArtDisplay)));
    if (work->display != nullptr) {
        *work->display = {};
        work->display->grid = work->grid;
        work->display->device = device;
        work->display->bgConfig = WatchDevice_GetBgConfig(device);
        WatchTaskSlots_Init(&work->display->slots, 8);
    }
    if (work->display == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        Heap_Free(work->display);
        Heap_Free(work);
        return 0;
    }
    // Registered after the last step that can fail, so a failed Init leaves no callback pointing
    // at freed work.
    WatchDevice_SetEventCallback(device, OnSaveNotice, work);
    *workSlot = work;
    return 1;
}

void Exit(void *work)
{
    static_cast<DotArtWork *>(work)->quit = 1;
}

} // namespace

// Four cells share a byte, the first in the lowest bits, with shades 1-4 kept as 0-3: shades 1, 2,
// 3, 4 become 0xE4. A value outside 1-4 is stored as shade 1. The bytes are cleared first because
// the cells are ORed in.
void DotArt_Pack(const u8 *grid, u8 *packed)
{
    std::memset(packed, 0, DOT_ART_PACKED_BYTES);
    for (u32 i = 0; i < kCells; ++i) {
        const u32 value = (grid[i] >= 1 && grid[i] <= 4 ? grid[i] : 1) - 1u;
        packed[i / 4] = static_cast<u8>(packed[i / 4] | (value << (2 * (i % 4))));
    }
}

// The mask and the added 1 keep each result within 1-4; 0xE4 gives back 1, 2, 3, 4.
void DotArt_Unpack(const u8 *packed, u8 *grid)
{
    for (u32 i = 0; i < kCells; ++i) {
        grid[i] = static_cast<u8>(((packed[i / 4] >> (2 * (i % 4))) & 3) + 1);
    }
}

void DotArt_DefaultPicture(u8 *grid)
{
    std::memset(grid, 1, kCells);
    for (const Run &run : kDefaultDark) {
        for (u32 c = run.first; c <= run.last; ++c) {
            grid[run.row * DOT_ART_COLUMNS + c] = 4;
        }
    }
}

// Shade 3, for example, gives tile 8. A shade outside 1-4 gets the tile of shade 1.
u16 DotArt_ShadeTile(u8 shade)
{
    static constexpr u16 kTiles[4] = { 4, 15, 8, 1 };
    return shade >= 1 && shade <= 4 ? kTiles[shade - 1] : kTiles[0];
}

void DotArtApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
