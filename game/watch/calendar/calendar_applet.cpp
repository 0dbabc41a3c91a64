/*
 * Draws the current month as a grid of seven columns, puts a sprite on today and lets a touch on a
 * day switch its saved mark. Init reads the date once and builds the month, the display and the
 * buttons; MainTask then runs the start, run and end states. The states do not draw: they start a
 * display command, which works as a task of its own on the shared month, and poll the task slots
 * until it is done. Exit only raises a flag, and MainTask frees the memory once the teardown
 * command has finished.
 */
#include "game/watch/calendar/calendar_applet.h"

#include "game/data/world/watch_save_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"

#include <cstring>

namespace {

constexpr u32 kMarksTilemap = 110;
constexpr u32 kTiles = 111;
constexpr u32 kTodayCells = 112;
constexpr u32 kTodayAnims = 113;
constexpr u32 kTodayImages = 114;
// Marks have a layer to themselves, so a toggle rewrites four tiles here and leaves the day
// numbers alone.
constexpr u32 kMarksLayer = 7;

constexpr u16 kEmptyTile = 130;
constexpr u16 kUnmarkedTile = 131;
constexpr u16 kMarkedTile = 143;
// First tile of each month's label, four tiles wide and two high. Three labels fill a row of 12
// tiles, so a label's lower half lies 12 further on and the next three labels start at 24.
constexpr u16 kMonthTiles[12] = { 0, 4, 8, 24, 28, 32, 48, 52, 56, 72, 76, 80 };
constexpr u16 kDigitTiles = 96;
constexpr u16 kColumn0DigitTiles = 120;
constexpr u16 kLowerHalf = 12;

constexpr u8 kDayCounts[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

enum CalendarState : u8 {
    CALENDAR_START = 0,
    CALENDAR_RUN = 1,
    CALENDAR_END = 2,
};

enum CalendarCommand : s32 {
    CALENDAR_DISPLAY_SETUP = 0,
    CALENDAR_DISPLAY_TEARDOWN = 1,
    CALENDAR_DISPLAY_DAY = 2,
};

struct CalendarDay {
    u8 number;
    // Counted row by row from the top left: the row is cell / 7, the column cell % 7.
    u8 cell;
    u8 marked;
};

struct CalendarMonth {
    u32 month;
    u32 dayCount;
    // Day of the month from 1, or 0 when the clock's day does not fit the month; no sprite is made
    // then.
    u32 today;
    CalendarDay days[31];
    // Index into days, from 0. A value equal to dayCount means that nothing has been toggled yet.
    u32 lastToggled;
};

struct CalendarDisplay {
    // Points into CalendarWork, so the display has to be freed before the work.
    const CalendarMonth *month;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *today;
    WatchSpriteRes res;
    u32 resLoaded;
};

struct CalendarWork {
    u8 state;
    // Within a state, 0 means no command has been started and 1 means waiting for the one that
    // was.
    u8 step;
    u8 quit;
    CalendarMonth month;
    CalendarDisplay *display;
    WatchDevice *device;
    WatchSaveData *watch;
    WatchButtons *buttons;
    // Holds just the newest button event; StateRun consumes a press by setting it back to
    // WATCH_BUTTON_NONE.
    u32 lastEvent;
    u32 lastButton;
    u32 firstCell;
    u32 lastCell;
};

// One button a cell: {top, bottom, left, right}.
struct CellButtons {
    TouchShape shapes[CALENDAR_CELLS];
    constexpr CellButtons()
        : shapes {}
    {
        for (u32 k = 0; k < CALENDAR_CELLS; ++k) {
            const u32 r = k / 7;
            const u32 c = k % 7;
            // 16 by 16 pixels every 24, the same squares PutMark fills with 2 by 2 tiles every 3.
            // Cell 16 is row 2, column 2: top 88, bottom 104, left 80, right 96. A change to one
            // grid needs the same change in the other and in the sprite position.
            shapes[k].rect = { static_cast<u8>(40 + 24 * r), static_cast<u8>(56 + 24 * r), static_cast<u8>(32 + 24 * c),
                static_cast<u8>(48 + 24 * c) };
        }
    }
};
const CellButtons kCells;

CalendarDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<CalendarDisplay *>(WatchDisplayTask_GetWork(task));
}

void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

// Changes the tilemap buffer only; the screen follows at the next Bg_CopyTilemapToVram. Without a
// buffer, or outside 32 by 32, the tile is dropped.
void PutTile(BgConfig *config, u32 layer, u32 x, u32 y, u16 tile)
{
    auto *map = static_cast<u16 *>(Bg_GetTilemapBuffer(config, layer));
    if (map != nullptr && x < 32 && y < 32) {
        map[y * 32 + x] = tile;
    }
}

void PutMark(CalendarDisplay *display, u16 tile, u32 cell)
{
    const u32 r = cell / 7;
    const u32 c = cell % 7;
    for (u32 y = 0; y < 2; ++y) {
        for (u32 x = 0; x < 2; ++x) {
            PutTile(display->bgConfig, kMarksLayer, 3 * c + 4 + x, 3 * r + 5 + y, tile);
        }
    }
}

void PutMonth(CalendarDisplay *display)
{
    // May is entry 4, so first is 28: tiles 28-31 go in the upper row and 40-43 in the lower.
    const u16 first = kMonthTiles[(display->month->month - 1) % 12];
    for (u32 x = 0; x < 4; ++x) {
        PutTile(display->bgConfig, WATCH_APPLET_LAYER, 12 + x, 2, static_cast<u16>(first + x));
        PutTile(display->bgConfig, WATCH_APPLET_LAYER, 12 + x, 3, static_cast<u16>(first + x + kLowerHalf));
    }
}

void PutGlyph(CalendarDisplay *display, u32 digit, u32 x, u32 y, bool column0)
{
    // A 7 in column 0 is tile 127 above tile 139; in the other columns it is 103 above 115.
    const u16 top = static_cast<u16>((column0 ? kColumn0DigitTiles : kDigitTiles) + digit % 10);
    PutTile(display->bgConfig, WATCH_APPLET_LAYER, x, y, top);
    PutTile(display->bgConfig, WATCH_APPLET_LAYER, x, y + 1, static_cast<u16>(top + kLowerHalf));
}

void PutDayNumber(CalendarDisplay *display, const CalendarDay &day)
{
    const u32 r = day.cell / 7;
    const u32 c = day.cell % 7;
    // Below 10 the left tile stays empty and the digit stands on the right. Day 23 in cell 25 (row
    // 3, column 4) puts the 2 at x 16 and the 3 at x 17, both at y 14.
    if (day.number >= 10) {
        PutGlyph(display, day.number / 10, 3 * c + 4, 3 * r + 5, c == 0);
    }
    PutGlyph(display, day.number % 10, 3 * c + 5, 3 * r + 5, c == 0);
}

void Setup(WatchDisplayTask *task)
{
    CalendarDisplay *display = DisplayOf(task);
    const CalendarMonth *month = display->month;
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        const BgTemplate marks = { 0, 0, 2048, 0, BG_SCREEN_SIZE_32x32, 0, 15, 0, 0, 3, 0, 0 };
        Bg_InitLayer(display->bgConfig, kMarksLayer, &marks, BG_TYPE_TEXT);
        Bg_ClearTilemap(display->bgConfig, kMarksLayer);
        // Has to come before the marks are put, since loading the tilemap afterwards would
        // overwrite them.
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kMarksTilemap, display->bgConfig, kMarksLayer, 0, 0, 1,
            WATCH_APPLET_HEAP);
    }
    for (u32 i = 0; i < month->dayCount; ++i) {
        if (month->days[i].marked != 0) {
            PutMark(display, kMarkedTile, month->days[i].cell);
        }
    }
    // Clears the whole layer, so the month and the day numbers can only be put after it.
    Bg_FillTilemapRect(display->bgConfig, WATCH_APPLET_LAYER, kEmptyTile, 0, 0, 32, 32, 0);
    PutMonth(display);
    for (u32 i = 0; i < month->dayCount; ++i) {
        PutDayNumber(display, month->days[i]);
    }
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, kMarksLayer, 0, 0, 1, WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    Bg_CopyTilemapToVram(display->bgConfig, kMarksLayer);
    // The layers are switched on last, when tiles, palette and both tilemaps are in place, so no
    // half-built picture shows.
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 1);
    End(task);
}

void Teardown(WatchDisplayTask *task)
{
    CalendarDisplay *display = DisplayOf(task);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    Bg_FreeTilemapBuffer(display->bgConfig, kMarksLayer);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG3, 0);
    End(task);
}

void RedrawDay(WatchDisplayTask *task)
{
    CalendarDisplay *display = DisplayOf(task);
    const CalendarMonth *month = display->month;
    // One index is enough, because StateRun accepts no further toggle until this command is done.
    if (month->lastToggled < month->dayCount) {
        const CalendarDay &day = month->days[month->lastToggled];
        PutMark(display, day.marked != 0 ? kMarkedTile : kUnmarkedTile, day.cell);
        Bg_CopyTilemapToVram(display->bgConfig, kMarksLayer);
    }
    End(task);
}

const WatchDisplayCommand kCommands[] = {
    { CALENDAR_DISPLAY_SETUP, Setup, 0 },
    { CALENDAR_DISPLAY_TEARDOWN, Teardown, 0 },
    { CALENDAR_DISPLAY_DAY, RedrawDay, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void FreeDisplay(CalendarDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    // The sprite was made from res, so it goes before the resources do.
    if (display->today != nullptr) {
        WatchSpritePool_Remove(display->pool, display->today);
    }
    if (display->resLoaded != 0) {
        WatchSpriteRes_Free(&display->res);
    }
    Heap_Free(display);
}

CalendarDisplay *NewDisplay(WatchDevice *device, const CalendarMonth *month)
{
    auto *display = static_cast<CalendarDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(CalendarDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    // FreeDisplay relies on these zeros: without graphics, today stays null and resLoaded stays 0.
    std::memset(display, 0, sizeof *display);
    display->month = month;
    display->device = device;
    display->bgConfig = WatchDevice_GetBgConfig(device);
    display->pool = WatchDevice_GetSpritePool(device);
    WatchTaskSlots_Init(&display->slots, 4);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadObjTiles(WATCH_ARCHIVE, kTodayImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
        display->resLoaded = WatchSpriteRes_Load(&display->res, WATCH_ARCHIVE, kTodayCells, kTodayAnims, WATCH_APPLET_HEAP);
    }
    if (display->resLoaded != 0 && month->today >= 1 && month->today <= month->dayCount) {
        const u32 cell = month->days[month->today - 1].cell;
        // The middle of the cell's square, given to the sprite in units of 1/4096 pixel. Cell 16
        // gives x 88 and y 96, the centre of 80-96 by 88-104.
        const s32 x = 40 + 24 * static_cast<s32>(cell % 7);
        const s32 y = 48 + 24 * static_cast<s32>(cell / 7);
        const WatchSpriteTemplate today = { x * 4096, y * 4096, 0, 0, 2, 0, 0, { 0, 0 } };
        display->today = WatchSpritePool_Add(display->pool, &today, &display->res);
    }
    return display;
}

void StartCommand(CalendarWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// Needs work->watch to be set, and runs before NewDisplay, which reads today's cell from the
// result.
void BuildMonth(CalendarWork *work, const RtcDate &date)
{
    CalendarMonth &m = work->month;
    m.month = date.month >= 1 && date.month <= 12 ? static_cast<u32>(date.month) : 1;
    m.dayCount = Calendar_DayCount(date.year, static_cast<s32>(m.month));
    m.today = date.day >= 1 && static_cast<u32>(date.day) <= m.dayCount ? static_cast<u32>(date.day) : 0;
    // The weekday belongs to the clock's day; when that day was rejected it is taken as the
    // weekday of the 1st. With first 3 and 30 days the month covers cells 3 to 32.
    const u32 first = Calendar_FirstCell(date.weekday, m.today != 0 ? date.day : 1);
    for (u32 d = 1; d <= m.dayCount; ++d) {
        CalendarDay &day = m.days[d - 1];
        day.number = static_cast<u8>(d);
        day.cell = static_cast<u8>(d - 1 + first);
        day.marked = WatchSaveData_IsCalendarDayMarked(work->watch, m.month, d) != 0 ? 1 : 0;
    }
    m.lastToggled = m.dayCount;
    work->firstCell = first;
    work->lastCell = first + m.dayCount - 1;
}

void SetState(CalendarWork *work, u8 state)
{
    // A raised quit flag overrides the state asked for, so a quit during the start state goes
    // straight to the end state.
    work->state = work->quit != 0 ? static_cast<u8>(CALENDAR_END) : state;
    work->step = 0;
}

bool StateStart(CalendarWork *work)
{
    if (work->step == 0) {
        StartCommand(work, CALENDAR_DISPLAY_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, CALENDAR_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        SetState(work, CALENDAR_RUN);
    }
    return false;
}

void Toggle(CalendarWork *work)
{
    CalendarMonth &m = work->month;
    // Cannot wrap below zero, because StateRun has checked the button against firstCell and
    // lastCell. With firstCell 3, button 7 is index 4, day 5.
    const u32 i = work->lastButton - work->firstCell;
    const u32 d = i + 1;
    if (WatchSaveData_IsCalendarDayMarked(work->watch, m.month, d) != 0) {
        WatchSaveData_UnmarkCalendarDay(work->watch, m.month, d);
    } else {
        WatchSaveData_MarkCalendarDay(work->watch, m.month, d);
    }
    // The display draws from this copy, not from the save data. BuildMonth filled it from there,
    // so flipping both keeps them equal.
    m.days[i].marked = m.days[i].marked != 0 ? 0 : 1;
    m.lastToggled = i;
}

bool StateRun(CalendarWork *work)
{
    // Checked before the redraw wait, so a quit need not wait here for a pending command; StateEnd
    // does that.
    if (work->quit != 0) {
        SetState(work, CALENDAR_END);
        return false;
    }
    if (work->step == 1) {
        if (WatchTaskSlots_IsDone(&work->display->slots, CALENDAR_DISPLAY_DAY) != 0) {
            work->step = 0;
        }
        return false;
    }
    if (work->lastEvent != WATCH_BUTTON_PRESSED) {
        return false;
    }
    work->lastEvent = WATCH_BUTTON_NONE;
    // Cells before the 1st and after the last day have buttons too; a press there is consumed
    // without effect.
    if (work->lastButton >= work->firstCell && work->lastButton <= work->lastCell) {
        Toggle(work);
        StartCommand(work, CALENDAR_DISPLAY_DAY);
        work->step = 1;
    }
    return false;
}

bool StateEnd(CalendarWork *work)
{
    if (work->step == 0) {
        StartCommand(work, CALENDAR_DISPLAY_TEARDOWN);
        work->step = 1;
        return false;
    }
    // Waits for every slot, not just the teardown's, since a redraw may still be using the display
    // that MainTask frees next.
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

// Indexed by work->state, so the order must match CalendarState.
bool (*const kStates[])(CalendarWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<CalendarWork *>(data);
    WatchDevice_UpdateButtons(work->device, work->buttons);
    if (!kStates[work->state](work)) {
        return;
    }
    // Kept in a local because work is freed before the final notification.
    WatchDevice *device = work->device;
    WatchButtons_Free(work->buttons);
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

void OnButton(u32 button, u32 event, u32, void *userData)
{
    auto *work = static_cast<CalendarWork *>(userData);
    work->lastButton = button;
    work->lastEvent = event;
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<CalendarWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(CalendarWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->watch = WatchDevice_GetWatchSaveData(device);
    RtcDate date;
    Clock_GetDate(&date);
    BuildMonth(work, date);
    work->display = NewDisplay(device, &work->month);
    work->buttons = work->display != nullptr
        ? WatchButtons_New(kCells.shapes, CALENDAR_CELLS, OnButton, work, WATCH_APPLET_HEAP)
        : nullptr;
    // If any step fails, whatever was built is released and workSlot is left unwritten.
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

void Exit(void *work)
{
    static_cast<CalendarWork *>(work)->quit = 1;
}

} // namespace

u32 Calendar_DayCount(s32 year, s32 month)
{
    if (month < 1 || month > 12) {
        month = 1;
    }
    // 2000 and 2024 are leap years, 1900 is not. A month outside 1-12 has already become January,
    // giving 31.
    const bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
    return kDayCounts[month - 1] + (month == 2 && leap ? 1u : 0u);
}

u32 Calendar_FirstCell(s32 weekday, s32 day)
{
    // Steps back from the given day to the 1st. Weekday 1 on day 20 gives 1 - 5 = -4; the
    // remainder keeps its sign in C++, so 7 is added: cell 3. Day 20 then lands in cell 22, column
    // 1 again.
    const s32 f = (weekday - (day - 1) % 7) % 7;
    return static_cast<u32>(f < 0 ? f + 7 : f);
}

void CalendarApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
