/*
 * Turns touches into strokes on a grid of 2 x 2 pixel cells and mirrors each change on a canvas.
 * The main task samples the touch, updates the grid and starts plot commands, while button events
 * switch the tool. Display tasks read the tool and the last cell through pointers into the work
 * block, so the end state waits for the task slots to empty before anything is freed. The grid
 * starts blank at each Init; the canvas is what carries a drawing over, under the applet id.
 */
#include "game/watch/toys/memo_pad_applet.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/toys/watch_canvas.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kTiles = 30;
constexpr u32 kTilemap = 31;
constexpr u32 kImages = 32;
constexpr u32 kCells = 33;
constexpr u32 kAnims = 34;
constexpr u16 kCanvasTile = 12;
constexpr u32 kToolSound = 1635;

enum Tool : u32 {
    TOOL_ERASER = 0,
    TOOL_PEN = 1,
};

enum State : u8 {
    MEMO_START = 0,
    MEMO_RUN = 1,
    MEMO_END = 2,
};

enum Command : s32 {
    CMD_SETUP = 0,
    CMD_TOOL = 1,
    CMD_PLOT = 3,
    CMD_TEARDOWN = 5,
};

// Each box is top, bottom, left, right. The first spans y 24-88 and x 180-204, centred on the
// eraser sprite at (192, 56). The order gives the button numbers OnButton tests: 0 eraser, 1 pen.
const TouchShape kShapes[2] = {
    { { 24, 88, 180, 204 } },
    { { 104, 168, 180, 204 } },
};

struct MemoPadDisplay {
    // This and lastCell point into MemoPadWork, so a display task sees the values at the time it
    // runs.
    const u32 *tool;
    const s32 *lastCell; // x, y
    BgConfig *bgConfig;
    WatchDevice *device;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSpriteRes res;
    u32 resLoaded;
    WatchSprite *eraser;
    WatchSprite *pen;
    WatchCanvas canvas;
    u32 appletId;
};

struct MemoPadWork {
    u8 state;
    u8 step;
    u8 quit;
    // Nonzero while a stroke is under way; lastCell is then the start of the next line segment.
    u8 stroke;
    u32 tool;
    s32 lastCell[2];
    // Stored column by column, 1 for ink and 0 for blank.
    u8 grid[MEMO_PAD_COLUMNS * MEMO_PAD_ROWS];
    u32 appletId;
    MemoPadDisplay *display;
    WatchDevice *device;
    WatchButtons *buttons;
};

MemoPadDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<MemoPadDisplay *>(WatchDisplayTask_GetWork(task));
}

void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

// The eraser uses animations 0 and 1 and the pen 2 and 3, the higher of each pair marking the
// chosen tool. The sprites stay null when their resources were not loaded.
void ShowTools(MemoPadDisplay *display)
{
    if (display->eraser != nullptr) {
        WatchSprite_SetAnim(display->eraser, *display->tool == TOOL_ERASER ? 1 : 0);
    }
    if (display->pen != nullptr) {
        WatchSprite_SetAnim(display->pen, *display->tool == TOOL_PEN ? 3 : 2);
    }
}

void Setup(WatchDisplayTask *task)
{
    MemoPadDisplay *display = DisplayOf(task);
    if (WatchDevice_HasGraphics()) {
        const BgTemplate face = { 0, 0, 0, 0, BG_SCREEN_SIZE_32x32, 0, 14, 0, 0, 2, 0, 0 };
        const BgTemplate canvas = { 0, 0, 2048, 0, BG_SCREEN_SIZE_32x32, 0, 15, 0, 0, 3, 0, 0 };
        Bg_InitLayer(display->bgConfig, WATCH_APPLET_LAYER, &face, BG_TYPE_TEXT);
        Bg_InitLayer(display->bgConfig, WATCH_CANVAS_LAYER, &canvas, BG_TYPE_TEXT);
        Bg_ClearTilemap(display->bgConfig, WATCH_CANVAS_LAYER);
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1, WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    // The canvas needs its layer's tilemap buffer, so the layers are set up first and the canvas
    // is skipped when there is no buffer.
    if (Bg_GetTilemapBuffer(display->bgConfig, WATCH_CANVAS_LAYER) != nullptr) {
        WatchCanvas_Create(&display->canvas, display->bgConfig, kCanvasTile, static_cast<s32>(display->appletId));
    }
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadObjTiles(WATCH_ARCHIVE, kImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
        display->resLoaded = WatchSpriteRes_Load(&display->res, WATCH_ARCHIVE, kCells, kAnims, WATCH_APPLET_HEAP);
    }
    if (display->resLoaded != 0) {
        // Positions are in 20.12 fixed point: 192 * 4096 is x = 192.
        const WatchSpriteTemplate eraser = { 192 * 4096, 56 * 4096, 0, 0, 2, 0, 0, { 0, 0 } };
        const WatchSpriteTemplate pen = { 192 * 4096, 136 * 4096, 3, 0, 2, 0, 0, { 0, 0 } };
        display->eraser = WatchSpritePool_Add(display->pool, &eraser, &display->res);
        display->pen = WatchSpritePool_Add(display->pool, &pen, &display->res);
        ShowTools(display);
    }
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_CANVAS_LAYER);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 1);
    End(task);
}

void ToolChanged(WatchDisplayTask *task)
{
    MemoPadDisplay *display = DisplayOf(task);
    ShowTools(display);
    WatchDevice_PlaySound(display->device, kToolSound);
    End(task);
}

// Doubles the cell to get canvas pixels. For cell (10, 10) the pen fills 2 x 2 from (20, 20), and
// the eraser fills 8 x 8 from (16, 16) to (23, 23). Those are cells 8 to 11, the same block
// EraseCells clears in the grid, so the two sizes must change together.
void Plot(WatchDisplayTask *task)
{
    MemoPadDisplay *display = DisplayOf(task);
    const s32 x = display->lastCell[0];
    const s32 y = display->lastCell[1];
    if (*display->tool == TOOL_PEN) {
        WatchCanvas_Fill(&display->canvas, WATCH_CANVAS_INK, 2 * x, 2 * y, 2, 2);
    } else {
        WatchCanvas_Fill(&display->canvas, WATCH_CANVAS_BLANK, 2 * x - 4, 2 * y - 4, 8, 8);
    }
    End(task);
}

// Runs from Teardown and again from FreeDisplay. Clearing the pointers and resLoaded makes the
// second run do nothing. The sprites go before the resources they were made from.
void RemoveSprites(MemoPadDisplay *display)
{
    for (WatchSprite **sprite : { &display->eraser, &display->pen }) {
        if (*sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, *sprite);
            *sprite = nullptr;
        }
    }
    if (display->resLoaded != 0) {
        WatchSpriteRes_Free(&display->res);
        display->resLoaded = 0;
    }
}

// Removes what is on screen but leaves the canvas to FreeDisplay, which hands it back with the
// applet id. The canvas layer is hidden before its tilemap buffer is freed.
void Teardown(WatchDisplayTask *task)
{
    MemoPadDisplay *display = DisplayOf(task);
    RemoveSprites(display);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG3, 0);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_CANVAS_LAYER);
    End(task);
}

const WatchDisplayCommand kCommands[] = {
    { CMD_SETUP, Setup, 0 },
    { CMD_TOOL, ToolChanged, 0 },
    { CMD_PLOT, Plot, 0 },
    { CMD_TEARDOWN, Teardown, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void FreeDisplay(MemoPadDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    WatchCanvas_Free(&display->canvas, static_cast<s32>(display->appletId));
    RemoveSprites(display);
    Heap_Free(display);
}

void Start(MemoPadWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// Once quit is raised each change leads to MEMO_END, so a quit during setup skips the run state.
// StateStart and StateEnd rely on step being 0 on entry.
void SetState(MemoPadWork *work, u8 state)
{
    work->state = work->quit != 0 ? static_cast<u8>(MEMO_END) : state;
    work->step = 0;
}

bool InGrid(s32 x, s32 y)
{
    return x >= 0 && y >= 0 && x < static_cast<s32>(MEMO_PAD_COLUMNS) && y < static_cast<s32>(MEMO_PAD_ROWS);
}

// Cell (3, 5) is index 3 * 75 + 5 = 230. The range is not checked here: callers test InGrid or
// take the position from HeldCell.
u8 &Cell(MemoPadWork *work, s32 x, s32 y)
{
    return work->grid[static_cast<u32>(x) * MEMO_PAD_ROWS + static_cast<u32>(y)];
}

// Clears 4 x 4 cells, from two before the position to one after it. Each is tested because the
// block can cross the edge: at (0, 0) just the cells from (0, 0) to (1, 1) are cleared.
void EraseCells(MemoPadWork *work, s32 x, s32 y)
{
    for (s32 cx = x - 2; cx <= x + 1; ++cx) {
        for (s32 cy = y - 2; cy <= y + 1; ++cy) {
            if (InGrid(cx, cy)) {
                Cell(work, cx, cy) = 0;
            }
        }
    }
}

// The cell must be stored before the command starts, as Plot reads it through the pointer. It also
// becomes the start of the next segment.
void PlotAt(MemoPadWork *work, s32 x, s32 y)
{
    work->lastCell[0] = x;
    work->lastCell[1] = y;
    Start(work, CMD_PLOT);
}

// Called for the cells of a line. The pen skips cells it has already inked, which saves a plot
// command; the eraser clears and plots at each cell inside the grid.
void VisitLineCell(void *context, s32 x, s32 y)
{
    auto *work = static_cast<MemoPadWork *>(context);
    if (!InGrid(x, y)) {
        return;
    }
    if (work->tool == TOOL_PEN) {
        if (Cell(work, x, y) == 1) {
            return;
        }
        Cell(work, x, y) = 1;
    } else {
        EraseCells(work, x, y);
    }
    PlotAt(work, x, y);
}

void DrawLine(MemoPadWork *work, s32 x0, s32 y0, s32 x1, s32 y1)
{
    if (x0 == x1 && y0 == y1) {
        return;
    }
    WatchLine_Walk(x0, y0, x1, y1, VisitLineCell, work);
    // The end cell is plotted separately because the pen may have skipped it as already inked.
    // Without this, lastCell would stay behind the touch and the next segment would start from the
    // wrong place.
    if (InGrid(x1, y1)) {
        if (work->tool == TOOL_ERASER) {
            EraseCells(work, x1, y1);
        }
        PlotAt(work, x1, y1);
    }
}

// Maps the canvas area, which starts at pixel (16, 16), to cells of two pixels. Touch (40, 51)
// gives cell (12, 17), and the far corner (171, 165) gives (77, 74), the last cell, so a returned
// cell is inside the grid.
bool HeldCell(s32 *x, s32 *y)
{
    u32 tx = 0;
    u32 ty = 0;
    if (Touch_GetHeldPosition(&tx, &ty) == 0 || tx < 16 || tx > 171 || ty < 16 || ty > 165) {
        return false;
    }
    *x = static_cast<s32>(tx - 16) / 2;
    *y = static_cast<s32>(ty - 16) / 2;
    return true;
}

bool StateStart(MemoPadWork *work)
{
    if (work->step == 0) {
        Start(work, CMD_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, CMD_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        SetState(work, MEMO_RUN);
    }
    return false;
}

bool StateRun(MemoPadWork *work)
{
    if (work->quit != 0) {
        SetState(work, MEMO_END);
        return false;
    }
    if (work->step != 0 || WatchDevice_IsFieldBusy(work->device) != 0) {
        return false;
    }
    s32 x = 0;
    s32 y = 0;
    if (work->stroke != 0) {
        const s32 previousX = work->lastCell[0];
        const s32 previousY = work->lastCell[1];
        if (HeldCell(&x, &y)) {
            DrawLine(work, previousX, previousY, x, y);
        } else {
            work->stroke = 0;
        }
    } else if (HeldCell(&x, &y)) {
        // The first sample of a stroke marks a single spot and draws no line, so a new stroke is
        // not joined to the end of the last one.
        if (work->tool == TOOL_PEN) {
            Cell(work, x, y) = 1;
        } else {
            EraseCells(work, x, y);
        }
        PlotAt(work, x, y);
        work->stroke = 1;
    }
    return false;
}

bool StateEnd(MemoPadWork *work)
{
    // Teardown is started once. The wait covers all slots, because plots still running use the
    // canvas and the work block.
    if (work->step == 0) {
        Start(work, CMD_TEARDOWN);
        work->step = 1;
        return false;
    }
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

bool (*const kStates[])(MemoPadWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<MemoPadWork *>(data);
    if (work->state > MEMO_END) {
        return;
    }
    WatchDevice_UpdateButtons(work->device, work->buttons);
    if (!kStates[work->state](work)) {
        return;
    }
    // Copied out because the work block is gone by the time the device is told that the applet
    // ended.
    WatchDevice *device = work->device;
    WatchButtons_Free(work->buttons);
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

void OnButton(u32 button, u32, u32 state, void *userData)
{
    auto *work = static_cast<MemoPadWork *>(userData);
    // Tool changes count in the run state alone, when setup has finished and teardown has not
    // begun.
    if (state != WATCH_BUTTON_ENTERED || work->state != MEMO_RUN) {
        return;
    }
    if (work->tool == TOOL_PEN && button == 0) {
        work->tool = TOOL_ERASER;
    } else if (work->tool == TOOL_ERASER && button == 1) {
        work->tool = TOOL_PEN;
    } else {
        // Touching the tool already in use gives no sound and starts no command.
        return;
    }
    Start(work, CMD_TOOL);
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32 appletId)
{
    auto *work = static_cast<MemoPadWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(MemoPadWork)));
    if (work == nullptr) {
        return 0;
    }
    // Zeroing sets the start state and leaves display and buttons null, which the failure check
    // below depends on.
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->appletId = appletId;
    work->tool = TOOL_PEN;
    work->display = static_cast<MemoPadDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(MemoPadDisplay)));
    if (work->display != nullptr) {
        std::memset(work->display, 0, sizeof *work->display);
        work->display->tool = &work->tool;
        work->display->lastCell = work->lastCell;
        work->display->device = device;
        work->display->appletId = appletId;
        work->display->bgConfig = WatchDevice_GetBgConfig(device);
        work->display->pool = WatchDevice_GetSpritePool(device);
        WatchTaskSlots_Init(&work->display->slots, 16);
        work->buttons = WatchButtons_New(kShapes, 2, OnButton, work, WATCH_APPLET_HEAP);
    }
    // The buttons are created only after the display block, so a null here covers the failure of
    // either allocation.
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        Heap_Free(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

// Raises a flag and returns; the main task does the teardown over the following frames.
void Exit(void *work)
{
    static_cast<MemoPadWork *>(work)->quit = 1;
}

} // namespace

void MemoPadApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
