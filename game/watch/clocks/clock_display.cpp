/*
 * Draws both clock faces through four commands, each a display task that does its work in one call
 * and then ends itself. The digital face copies digit blocks from a sheet in memory into the
 * background's tilemap, which must then be sent to video memory; the analog face switches the
 * animations of two sprites. Time and touch state are read through the applet's pointer at the
 * moment a command runs. The commands must have finished before ClockDisplay_Free, since they work
 * on the block it frees.
 */
#include "game/watch/clocks/clock_applet.h"

#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"
#include "game/watch/watch_device.h"

#include <cstring>

namespace {

constexpr u32 kTilesMember = 23;
constexpr u32 kDigitalMap = 24;
constexpr u32 kSheetMember = 25;
constexpr u32 kAnalogMap = 26;
constexpr u32 kHandCells = 27;
constexpr u32 kHandAnims = 28;
constexpr u32 kHandImages = 29;
constexpr u8 kDigitColumns[4] = { 3, 8, 15, 20 };
constexpr u8 kDigitRow = 7;
constexpr s32 kHandX = 116;
constexpr s32 kHandY = 100;

ClockDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<ClockDisplay *>(WatchDisplayTask_GetWork(task));
}

void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

// Sheet row i: the first 32 entries of screen row i, then the 8 from entry 288 + 8i.
void LoadSheet(ClockDisplay *display)
{
    ScreenBlock *screen = nullptr;
    if (!WatchDevice_HasGraphics()) {
        return;
    }
    void *file = Graphics_GetScreenData(WATCH_ARCHIVE, kSheetMember, 0, &screen, WATCH_APPLET_HEAP);
    if (file == nullptr || screen == nullptr) {
        return;
    }
    const u32 count = screen->size / 2;
    for (u32 row = 0; row < CLOCK_SHEET_HEIGHT; ++row) {
        for (u32 x = 0; x < CLOCK_SHEET_WIDTH; ++x) {
            // 288 is 9 x 32, the end of the nine full rows. Row 2, column 35 comes from entry 288
            // + 16 + 3 = 307. An entry past the end of the screen becomes 0.
            const u32 at = x < 32 ? row * 32 + x : 288 + 8 * row + (x - 32);
            display->sheet[row * CLOCK_SHEET_WIDTH + x] = at < count ? screen->entries[at] : 0;
        }
    }
    Heap_Free(file);
}

// Each digit is 4 columns wide, so the ten fill the sheet's 40 columns. 17:05 gives the digits 1,
// 7, 0, 5 and the source columns 4, 28, 0, 20. Only the tilemap buffer changes here; the caller
// sends it on.
void DrawDigits(ClockDisplay *display)
{
    const u32 digits[4] = { static_cast<u32>(display->time->hour) / 10 % 10, static_cast<u32>(display->time->hour) % 10,
        static_cast<u32>(display->time->minute) / 10 % 10, static_cast<u32>(display->time->minute) % 10 };
    for (u32 i = 0; i < 4; ++i) {
        Bg_CopyTilemapRect(display->bgConfig, WATCH_APPLET_LAYER, kDigitColumns[i], kDigitRow, 4, 9, display->sheet,
            static_cast<u8>(4 * digits[i]), 0, CLOCK_SHEET_WIDTH, CLOCK_SHEET_HEIGHT);
    }
}

// A hand is null when its graphics or its sprite could not be made, and is then passed over.
void SetHands(ClockDisplay *display)
{
    if (display->hands[0] != nullptr) {
        WatchSprite_SetAnim(display->hands[0], AnalogClockDisplay_HourSequence(display->time->hour, display->time->minute));
    }
    if (display->hands[1] != nullptr) {
        WatchSprite_SetAnim(display->hands[1], static_cast<u32>(display->time->minute) % 60);
    }
}

void Setup(WatchDisplayTask *task)
{
    ClockDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTilesMember, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
        // The map has to go in before the digits are drawn, or it would overwrite them.
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, display->analog != 0 ? kAnalogMap : kDigitalMap, display->bgConfig,
            WATCH_APPLET_LAYER, 0, 0, 1, WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    if (display->analog != 0) {
        SetHands(display);
    } else {
        DrawDigits(display);
    }
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    // Shown last, so the layer does not appear half built.
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2, 1);
    if (display->analog != 0) {
        WatchDevice_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);
    }
    End(task);
}

void Redraw(WatchDisplayTask *task)
{
    ClockDisplay *display = DisplayOf(task);
    if (display->analog != 0) {
        SetHands(display);
    } else {
        DrawDigits(display);
        // Moving the hands changes no tilemap, so only the digits need this copy.
        Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    }
    End(task);
}

void Palette(WatchDisplayTask *task)
{
    ClockDisplay *display = DisplayOf(task);
    // Tested when the task runs, so of several quick touches the last one counts.
    if (display->time->facePressed != 0) {
        WatchDevice_LoadThemeAltPalette(display->device);
    } else {
        WatchDevice_LoadThemePalette(display->device, 0, 0);
    }
    End(task);
}

void Free(WatchDisplayTask *task)
{
    // Releases the tilemap buffer alone; the display block and its sprites stay until
    // ClockDisplay_Free.
    Bg_FreeTilemapBuffer(DisplayOf(task)->bgConfig, WATCH_APPLET_LAYER);
    End(task);
}

const WatchDisplayCommand kCommands[] = {
    { CLOCK_DISPLAY_SETUP, Setup, 0 },
    { CLOCK_DISPLAY_REDRAW, Redraw, 0 },
    { CLOCK_DISPLAY_PALETTE, Palette, 0 },
    { CLOCK_DISPLAY_FREE, Free, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void MakeHands(ClockDisplay *display)
{
    if (!WatchDevice_HasGraphics()) {
        return;
    }
    Graphics_LoadObjTiles(WATCH_ARCHIVE, kHandImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
    display->resLoaded = WatchSpriteRes_Load(&display->res, WATCH_ARCHIVE, kHandCells, kHandAnims, WATCH_APPLET_HEAP);
    if (display->resLoaded == 0) {
        return;
    }
    // Both hands sit on the same point, given in units of 1/4096. The 60 and the 0 are also what
    // the sequence formulas give at 0:00.
    const WatchSpriteTemplate hour = { kHandX * 4096, kHandY * 4096, 60, 0, 2, 0, 1, { 0, 0 } };
    const WatchSpriteTemplate minute = { kHandX * 4096, kHandY * 4096, 0, 0, 2, 0, 1, { 0, 0 } };
    WatchSpritePool *pool = WatchDevice_GetSpritePool(display->device);
    display->hands[0] = WatchSpritePool_Add(pool, &hour, &display->res);
    display->hands[1] = WatchSpritePool_Add(pool, &minute, &display->res);
}

} // namespace

// Sequences 0-59 belong to the minute hand, so the hour hand's start at 60, with one step for
// every two minutes. 3:30 gives 90 + 15 + 60 = 165, and 11:59 the highest, 330 + 29 + 60 = 419.
u32 AnalogClockDisplay_HourSequence(s32 hour, s32 minute)
{
    return static_cast<u32>(hour % 12) * 30 + static_cast<u32>(minute) / 2 + 60;
}

ClockDisplay *ClockDisplay_New(WatchDevice *device, const ClockTime *time, u32 analog)
{
    auto *display = static_cast<ClockDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(ClockDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    // Zeroing leaves the hands null, resLoaded 0 and the sheet blank, the state the commands and
    // ClockDisplay_Free expect when graphics were not loaded.
    std::memset(display, 0, sizeof *display);
    display->analog = analog;
    display->time = time;
    display->device = device;
    display->bgConfig = WatchDevice_GetBgConfig(device);
    WatchTaskSlots_Init(&display->slots, 8);
    if (analog != 0) {
        MakeHands(display);
    } else {
        LoadSheet(display);
    }
    return display;
}

// Accepts null, which the applet's failed start relies on. The sprites go before the resources
// they were made from.
void ClockDisplay_Free(ClockDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    WatchSpritePool *pool = WatchDevice_GetSpritePool(display->device);
    for (WatchSprite *hand : display->hands) {
        if (hand != nullptr) {
            WatchSpritePool_Remove(pool, hand);
        }
    }
    if (display->resLoaded != 0) {
        WatchSpriteRes_Free(&display->res);
    }
    Heap_Free(display);
}

void ClockDisplay_Start(ClockDisplay *display, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, display, nullptr, &display->slots, 2, WATCH_APPLET_HEAP);
}

u32 ClockDisplay_IsDone(const ClockDisplay *display, s32 command)
{
    return WatchTaskSlots_IsDone(&display->slots, command);
}

u32 ClockDisplay_IsIdle(const ClockDisplay *display)
{
    return WatchTaskSlots_IsEmpty(&display->slots);
}
