/*
 * Draws the stopwatch from the applet's StopwatchTime, which it reads through a pointer and never
 * writes. Commands run as tasks in the display's slots: Setup loads the face and starts the digit
 * task, RunMode plays one display mode and stops when the applet changes it, and Teardown undoes
 * the setup. The digits follow the time through their own task, apart from the modes. Sprites are
 * made when the display is created, before Setup, and missing ones are skipped.
 */
#include "game/watch/timers/stopwatch_applet.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_device.h"

#include <cstring>

namespace {

constexpr u32 kFaceTilemap = 20;
constexpr u32 kFaceTiles = 21;
constexpr u32 kMarkerImages = 22;
constexpr u32 kMarkerCells = 18;
constexpr u32 kMarkerAnims = 19;
constexpr u32 kDigitImages = 2;
constexpr u32 kDigitCells = 3;
constexpr u32 kDigitAnims = 4;
// 2560 bytes are 80 units of 32 bytes, the size of a 16-colour tile. Setup loads the marker images
// at this offset and the marker sprite takes its characters from kMarkerCharOffset, so the two
// change together.
constexpr u32 kMarkerCharBytes = 2560;
constexpr u32 kMarkerCharOffset = 80;
constexpr u32 kPressSound = 1641;
constexpr u32 kResetSound = 1638;
constexpr u16 kFlipH = 0x400;

constexpr s32 kDigitX[STOPWATCH_DIGITS] = { 32, 48, 80, 96, 128, 144, 176, 192 };
constexpr s32 kDigitY = 40;

StopwatchDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<StopwatchDisplay *>(WatchDisplayTask_GetWork(task));
}

void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

void SetMarker(StopwatchDisplay *display, u32 sequence, bool shown)
{
    if (display->marker != nullptr) {
        WatchSprite_SetAnim(display->marker, sequence);
        WatchSprite_SetHidden(display->marker, shown ? 0 : 1);
    }
}

// Picture n of the button: columns 9-18 of rows 9-19, the right half the
// left one mirrored.
void ShowPicture(StopwatchDisplay *display, u32 picture)
{
    // Recorded even without a tilemap, because RunMode picks the next picture from it.
    display->picture = picture;
    auto *map = static_cast<u16 *>(Bg_GetTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER));
    if (map == nullptr) {
        return;
    }
    for (u32 r = 0; r < 11; ++r) {
        for (u32 j = 0; j < 5; ++j) {
            // The pictures lie side by side in rows of 37 tiles: 2 others, then 7 pictures of 5.
            // For picture 3, row 1, j 0 this is 15 + 2 + 37 = 54, which goes to column 9 and,
            // mirrored, to column 18. The largest number is 406, below kFlipH, so the flag does
            // not disturb it.
            const u16 tile = static_cast<u16>(picture * 5 + 2 + 37 * r + j);
            map[(9 + r) * 32 + 9 + j] = tile;
            map[(9 + r) * 32 + 18 - j] = static_cast<u16>(tile | kFlipH);
        }
    }
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
}

void SetDigits(StopwatchDisplay *display)
{
    const StopwatchTime *t = display->time;
    const u32 values[4] = { t->hours, t->minutes, t->seconds, t->hundredths };
    for (u32 i = 0; i < 4; ++i) {
        WatchSprite *tens = display->digits[2 * i];
        WatchSprite *ones = display->digits[2 * i + 1];
        if (tens != nullptr) {
            WatchSprite_SetAnim(tens, values[i] / 10 % 10);
        }
        if (ones != nullptr) {
            WatchSprite_SetAnim(ones, values[i] % 10);
        }
    }
}

void DigitsTask(SysTask *, void *data)
{
    SetDigits(static_cast<StopwatchDisplay *>(data));
}

void Setup(WatchDisplayTask *task)
{
    StopwatchDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kFaceTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kFaceTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
        Graphics_LoadObjTiles(WATCH_ARCHIVE, kDigitImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
        Graphics_LoadObjTiles(WATCH_ARCHIVE, kMarkerImages, GRAPHICS_OBJ_SUB, kMarkerCharBytes, 0, 1,
            WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    SetMarker(display, 10, display->time->running != 0);
    display->digitsTask = SysTask_Create(DigitsTask, display, 3);
    // Set once here so that the digits are right before the layers are shown, without waiting for
    // DigitsTask to run.
    SetDigits(display);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    End(task);
    // A restored running stopwatch gets its marker and button picture from the mode Load chose; a
    // stopped one stays with the face as loaded and the marker hidden.
    if (display->time->running != 0) {
        StopwatchDisplay_Start(display, STOPWATCH_DISPLAY_MODE);
    }
}

// Modes 0 and 1 show once; 2-6 run until the mode changes (6 at most 81
// frames).
void RunMode(WatchDisplayTask *task)
{
    StopwatchDisplay *display = DisplayOf(task);
    // Two words kept between calls: the mode this task began with and its frame count. Their size
    // is set in kCommands.
    auto *mode = static_cast<u32 *>(WatchDisplayTask_GetLocal(task));
    u32 &frames = mode[1];
    if (WatchDisplayTask_GetStep(task) == 0) {
        mode[0] = display->time->mode;
        frames = 0;
        // The step moves on before the switch, so modes that return without End continue below on
        // the next call.
        WatchDisplayTask_NextStep(task);
        switch (mode[0]) {
        case STOPWATCH_MODE_IDLE:
            SetMarker(display, 10, false);
            ShowPicture(display, 0);
            End(task);
            return;
        case STOPWATCH_MODE_PRESSED:
            SetMarker(display, 11, true);
            ShowPicture(display, 1);
            WatchDevice_PlaySound(display->device, kPressSound);
            End(task);
            return;
        case STOPWATCH_MODE_RUNNING:
            SetMarker(display, 12, true);
            ShowPicture(display, 0);
            return;
        case STOPWATCH_MODE_HELD:
        case STOPWATCH_MODE_RESET_PULSE:
            SetMarker(display, mode[0] == STOPWATCH_MODE_HELD ? 13 : 14, true);
            ShowPicture(display, 3);
            WatchDevice_PlaySound(display->device, kPressSound);
            return;
        case STOPWATCH_MODE_RESET_BLINK:
            SetMarker(display, 15, true);
            ShowPicture(display, 5);
            WatchDevice_PlaySound(display->device, kResetSound);
            return;
        case STOPWATCH_MODE_RESET_SHOWN:
            SetMarker(display, 16, true);
            ShowPicture(display, 6);
            return;
        default:
            End(task);
            return;
        }
    }
    // Checked before anything is drawn, so a task whose mode has been replaced changes no picture
    // and plays no sound.
    if (display->time->mode != mode[0]) {
        End(task);
        return;
    }
    ++frames;
    switch (mode[0]) {
    case STOPWATCH_MODE_HELD:
    case STOPWATCH_MODE_RESET_PULSE: {
        // Pictures 3, 4, 2, 3, ...: every 7 frames held, every 4 resetting.
        const u32 period = mode[0] == STOPWATCH_MODE_HELD ? 7 : 4;
        if (frames % period == 0) {
            ShowPicture(display, display->picture >= 4 ? 2 : display->picture + 1);
            WatchDevice_PlaySound(display->device, kPressSound);
        }
        break;
    }
    case STOPWATCH_MODE_RESET_BLINK:
        if (frames % 3 == 0) {
            ShowPicture(display, display->picture == 5 ? 6 : 5);
        }
        break;
    case STOPWATCH_MODE_RESET_SHOWN:
        // 81 frames with the one it began on.
        if (frames + 1 >= 81) {
            // StateResetting waits for this end before it goes back to stopped; frames is 80 here,
            // on the 81st call.
            End(task);
        }
        break;
    default:
        break;
    }
}

// Works in two calls: the sprites go first, since they use the resources freed in the second.
void Teardown(WatchDisplayTask *task)
{
    StopwatchDisplay *display = DisplayOf(task);
    if (WatchDisplayTask_GetStep(task) == 0) {
        for (WatchSprite *&digit : display->digits) {
            if (digit != nullptr) {
                WatchSpritePool_Remove(display->pool, digit);
                // Cleared because DigitsTask stays until the second call and skips null digits,
                // and so that StopwatchDisplay_Free does not remove the sprite again.
                digit = nullptr;
            }
        }
        if (display->marker != nullptr) {
            WatchSpritePool_Remove(display->pool, display->marker);
            display->marker = nullptr;
        }
        WatchDisplayTask_NextStep(task);
        return;
    }
    if (display->markerResLoaded != 0) {
        WatchSpriteRes_Free(&display->markerRes);
        display->markerResLoaded = 0;
    }
    if (display->digitResLoaded != 0) {
        WatchSpriteRes_Free(&display->digitRes);
        display->digitResLoaded = 0;
    }
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    if (display->digitsTask != nullptr) {
        SysTask_Remove(display->digitsTask);
        display->digitsTask = nullptr;
    }
    End(task);
}

// Commands are listed with their id, which is not their position: the teardown is 3 but stands at
// index 2. The last number is the size of the local storage, two u32 for RunMode.
const WatchDisplayCommand kCommands[] = {
    { STOPWATCH_DISPLAY_SETUP, Setup, 0 },
    { STOPWATCH_DISPLAY_MODE, RunMode, 2 * sizeof(u32) },
    { STOPWATCH_DISPLAY_TEARDOWN, Teardown, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void MakeSprites(StopwatchDisplay *display)
{
    // Without graphics the sprite pointers stay null from the clearing in StopwatchDisplay_New,
    // and the drawing code passes over them.
    if (!WatchDevice_HasGraphics()) {
        return;
    }
    display->markerResLoaded
        = WatchSpriteRes_Load(&display->markerRes, WATCH_ARCHIVE, kMarkerCells, kMarkerAnims, WATCH_APPLET_HEAP);
    display->digitResLoaded
        = WatchSpriteRes_Load(&display->digitRes, WATCH_ARCHIVE, kDigitCells, kDigitAnims, WATCH_APPLET_HEAP);
    if (display->digitResLoaded != 0) {
        for (u32 i = 0; i < STOPWATCH_DIGITS; ++i) {
            // Positions are fixed-point with 12 fraction bits, hence the factor 4096.
            const WatchSpriteTemplate digit = { kDigitX[i] * 4096, kDigitY * 4096, 0, 0, 2, 0, 0, { 0, 0 } };
            display->digits[i] = WatchSpritePool_Add(display->pool, &digit, &display->digitRes);
        }
    }
    if (display->markerResLoaded != 0) {
        const WatchSpriteTemplate marker = { 112 * 4096, 96 * 4096, 10, 0, 2, 2, 0, { 0, 0 } };
        display->marker = WatchSpritePool_Add(display->pool, &marker, &display->markerRes);
        if (display->marker != nullptr) {
            WatchSprite_SetCharOffset(display->marker, kMarkerCharOffset);
            WatchSprite_SetHidden(display->marker, 1);
        }
    }
}

} // namespace

StopwatchDisplay *StopwatchDisplay_New(WatchDevice *device, const StopwatchTime *time)
{
    auto *display = static_cast<StopwatchDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(StopwatchDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->time = time;
    display->device = device;
    display->bgConfig = WatchDevice_GetBgConfig(device);
    display->pool = WatchDevice_GetSpritePool(device);
    WatchTaskSlots_Init(&display->slots, 8);
    MakeSprites(display);
    return display;
}

// Copes with a display that is null, partly made or already torn down; after a teardown the
// pointers and flags are 0, so nothing is released twice. It ends no command tasks, so the applet
// calls it either before starting a command or once StopwatchDisplay_IsIdle holds.
void StopwatchDisplay_Free(StopwatchDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    for (WatchSprite *digit : display->digits) {
        if (digit != nullptr) {
            WatchSpritePool_Remove(display->pool, digit);
        }
    }
    if (display->marker != nullptr) {
        WatchSpritePool_Remove(display->pool, display->marker);
    }
    if (display->markerResLoaded != 0) {
        WatchSpriteRes_Free(&display->markerRes);
    }
    if (display->digitResLoaded != 0) {
        WatchSpriteRes_Free(&display->digitRes);
    }
    if (display->digitsTask != nullptr) {
        SysTask_Remove(display->digitsTask);
    }
    Heap_Free(display);
}

void StopwatchDisplay_Start(StopwatchDisplay *display, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, display, nullptr, &display->slots, 2, WATCH_APPLET_HEAP);
}

// Asks about one command, while StopwatchDisplay_IsIdle asks about the whole set of slots: the
// applet waits for the setup or a mode with this one, and for the slots to empty before freeing.
u32 StopwatchDisplay_IsDone(const StopwatchDisplay *display, s32 command)
{
    return WatchTaskSlots_IsDone(&display->slots, command);
}

u32 StopwatchDisplay_IsIdle(const StopwatchDisplay *display)
{
    return WatchTaskSlots_IsEmpty(&display->slots);
}
