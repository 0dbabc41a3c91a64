/*
 * Draws a counter on the watch screen: a background, a row of digit sprites and a button sprite.
 * CounterDisplay_New makes the sprites at once, while the background and later changes go through
 * display tasks that CounterDisplay_Start launches from kCommands. The tasks read the count and
 * the button state through pointers held in the display, so both variables must outlive it. The
 * tasks also work on the display's own memory, so wait for CounterDisplay_IsIdle before calling
 * CounterDisplay_Free.
 */
#include "game/watch/counters/counter_applet.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"
#include "game/watch/watch_device.h"

#include <cstring>

namespace {

constexpr u32 kDigitCells = 3;
constexpr u32 kDigitAnims = 4;
constexpr u32 kDigitImages = 2;
constexpr u32 kButtonCharBytes = 2560;
// Counted in tiles of 32 bytes: the button images are loaded at byte 2560, and 2560 / 32 = 80.
// Change the two together.
constexpr u32 kButtonCharOffset = 80;
constexpr u32 kPressSound = 1641;
constexpr s32 kDigitStep = 16;
constexpr s32 kDigitY = 64;
constexpr s32 kButtonX = 114;
constexpr s32 kButtonY = 128;

CounterDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<CounterDisplay *>(WatchDisplayTask_GetWork(task));
}

// Every handler has to reach this call, because CounterDisplay_IsIdle looks at the slots that the
// task is ended in.
void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

void SetDigits(CounterDisplay *display)
{
    static constexpr u32 kDivisors[COUNTER_MAX_DIGITS] = { 10000, 1000, 100, 10, 1 };
    // A shorter counter enters the table further down: with four digits first is 1 and the
    // divisors run from 1000 to 1.
    const u32 first = COUNTER_MAX_DIGITS - display->kind->digits;
    u32 rest = *display->count;
    for (u32 i = 0; i < display->kind->digits; ++i) {
        const u32 divisor = kDivisors[first + i];
        // With four digits 407 gives 0, 4, 0, 7, so leading noughts are drawn. The % 10 matters
        // for the first digit, where a count too big for the row would ask for an animation above
        // 9: 12345 in four digits shows 2345.
        const u32 digit = rest / divisor % 10;
        rest %= divisor;
        if (display->digits[i] != nullptr) {
            WatchSprite_SetAnim(display->digits[i], digit);
        }
    }
}

void Setup(WatchDisplayTask *task)
{
    CounterDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, display->kind->bgTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, display->kind->bgTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0,
            1, WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2, 1);
    End(task);
}

// Gives back the tilemap buffer alone; the sprites and their resources stay until
// CounterDisplay_Free.
void Free(WatchDisplayTask *task)
{
    Bg_FreeTilemapBuffer(DisplayOf(task)->bgConfig, WATCH_APPLET_LAYER);
    End(task);
}

void Button(WatchDisplayTask *task)
{
    CounterDisplay *display = DisplayOf(task);
    // One command serves both press and release. A value of 0 means the button is down, which
    // gives the sound and animation 1; any other value silently restores animation 0.
    if (*display->buttonUp == 0) {
        WatchDevice_PlaySound(display->device, kPressSound);
    }
    if (display->button != nullptr) {
        WatchSprite_SetAnim(display->button, *display->buttonUp == 0 ? 1 : 0);
    }
    End(task);
}

void Count(WatchDisplayTask *task)
{
    SetDigits(DisplayOf(task));
    End(task);
}

const WatchDisplayCommand kCommands[] = {
    { COUNTER_DISPLAY_SETUP, Setup, 0 },
    { COUNTER_DISPLAY_FREE, Free, 0 },
    { COUNTER_DISPLAY_BUTTON, Button, 0 },
    { COUNTER_DISPLAY_COUNT, Count, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

// Without graphics, or when a resource fails to load, the sprite pointers stay null, and the code
// that uses them tests for that.
void MakeSprites(CounterDisplay *display)
{
    if (!WatchDevice_HasGraphics()) {
        return;
    }
    display->digitResLoaded
        = WatchSpriteRes_Load(&display->digitRes, WATCH_ARCHIVE, kDigitCells, kDigitAnims, WATCH_APPLET_HEAP);
    Graphics_LoadObjTiles(WATCH_ARCHIVE, kDigitImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
    display->buttonResLoaded = WatchSpriteRes_Load(&display->buttonRes, WATCH_ARCHIVE, display->kind->buttonCells,
        display->kind->buttonAnims, WATCH_APPLET_HEAP);
    Graphics_LoadObjTiles(WATCH_ARCHIVE, display->kind->buttonImages, GRAPHICS_OBJ_SUB, kButtonCharBytes, 0, 1,
        WATCH_APPLET_HEAP);
    if (display->buttonResLoaded != 0) {
        // Sprite positions are fixed point with 12 fraction bits, so pixel 114 is stored as 114 *
        // 4096.
        const WatchSpriteTemplate button = { kButtonX * 4096, kButtonY * 4096, 0, 0, 2, 0, 0, { 0, 0 } };
        display->button = WatchSpritePool_Add(display->pool, &button, &display->buttonRes);
        if (display->button != nullptr) {
            WatchSprite_SetCharOffset(display->button, kButtonCharOffset);
        }
    }
    if (display->digitResLoaded != 0) {
        for (u32 i = 0; i < display->kind->digits; ++i) {
            const s32 x = display->kind->firstDigitX + kDigitStep * static_cast<s32>(i);
            const WatchSpriteTemplate digit = { x * 4096, kDigitY * 4096, 0, 0, 2, 0, 0, { 0, 0 } };
            display->digits[i] = WatchSpritePool_Add(display->pool, &digit, &display->digitRes);
        }
    }
    SetDigits(display);
}

} // namespace

CounterDisplay *CounterDisplay_New(WatchDevice *device, const CounterKind *kind, const u32 *count, const u32 *buttonUp)
{
    auto *display = static_cast<CounterDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(CounterDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    // The zeroed pointers and loaded flags tell CounterDisplay_Free what was really made.
    std::memset(display, 0, sizeof *display);
    display->kind = kind;
    display->count = count;
    display->buttonUp = buttonUp;
    display->device = device;
    display->bgConfig = WatchDevice_GetBgConfig(device);
    display->pool = WatchDevice_GetSpritePool(device);
    WatchTaskSlots_Init(&display->slots, 4);
    // Needs kind, count and pool, so it comes after they are set; it also draws the starting
    // count.
    MakeSprites(display);
    return display;
}

void CounterDisplay_Free(CounterDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    // Sprites go before the resources they were made from.
    if (display->button != nullptr) {
        WatchSpritePool_Remove(display->pool, display->button);
    }
    for (WatchSprite *digit : display->digits) {
        if (digit != nullptr) {
            WatchSpritePool_Remove(display->pool, digit);
        }
    }
    if (display->digitResLoaded != 0) {
        WatchSpriteRes_Free(&display->digitRes);
    }
    if (display->buttonResLoaded != 0) {
        WatchSpriteRes_Free(&display->buttonRes);
    }
    Heap_Free(display);
}

void CounterDisplay_Start(CounterDisplay *display, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, display, nullptr, &display->slots, 2, WATCH_APPLET_HEAP);
}

u32 CounterDisplay_IsIdle(const CounterDisplay *display)
{
    return WatchTaskSlots_IsEmpty(&display->slots);
}
