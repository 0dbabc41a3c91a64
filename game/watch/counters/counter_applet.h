#pragma once
// The two counters: applet 3 shows the watch's step count (five digits,
// followed on every step, a tap on the button resets it to 0) and applet
// 10 counts taps from 0 to 9999 and wraps (four digits). The tally keeps
// its count across a close and reopen through the scratch buffer under its
// id; a switch empties the buffer, so switching back starts it at 0. The
// press sound (1641) plays on the press; a press that slides off changes
// only the button's look.
//
// Sources: counter_applet.cpp (both applets), counter_display.cpp (their
// display).
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"
#include "zul/types.h"

struct BgConfig;
struct WatchDevice;

void StepCounterApplet_Entry(WatchDevice *device);
void TallyCounterApplet_Entry(WatchDevice *device);

enum CounterDisplayCommand : s32 {
    COUNTER_DISPLAY_SETUP = 0,
    COUNTER_DISPLAY_FREE = 1,
    COUNTER_DISPLAY_BUTTON = 2,
    COUNTER_DISPLAY_COUNT = 3,
};

inline constexpr u32 COUNTER_MAX_DIGITS = 5;

// What differs between the two counters.
struct CounterKind {
    u32 digits;
    s32 firstDigitX;
    u32 bgTiles;
    u32 bgTilemap;
    u32 buttonCells;
    u32 buttonAnims;
    u32 buttonImages;
};

struct CounterDisplay {
    const CounterKind *kind;
    const u32 *count;
    const u32 *buttonUp;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSpriteRes digitRes;
    WatchSpriteRes buttonRes;
    u32 digitResLoaded;
    u32 buttonResLoaded;
    WatchSprite *button;
    WatchSprite *digits[COUNTER_MAX_DIGITS];
};

CounterDisplay *CounterDisplay_New(WatchDevice *device, const CounterKind *kind, const u32 *count, const u32 *buttonUp);
void CounterDisplay_Free(CounterDisplay *display);
void CounterDisplay_Start(CounterDisplay *display, s32 command);
u32 CounterDisplay_IsIdle(const CounterDisplay *display);
