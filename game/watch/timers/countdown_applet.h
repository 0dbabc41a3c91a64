#pragma once
// Applet 20, the countdown timer (00:00 to 99:59): four digits set with
// arrows, then start, stop (pause) and reset. At zero it rings, two marks
// alternating every 8 frames with a sound, until stopped or reset. Time is
// the tick counter's: the whole record goes to the scratch buffer under the
// applet id when the applet ends and the remaining time is worked out again
// from the stored start tick when it starts, so the countdown goes on while
// the watch is closed and a time run out meanwhile opens ringing. A switch
// to another applet empties the buffer and the timer starts over.
//
// Sources: countdown_applet.cpp (the applet), countdown_display.cpp.
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"
#include "zul/types.h"

#include <cstddef>

struct BgConfig;
struct WatchDevice;

void CountdownApplet_Entry(WatchDevice *device);

enum CountdownDisplayMode : u32 {
    COUNTDOWN_MODE_EDIT = 0,
    COUNTDOWN_MODE_COUNTING = 1,
    COUNTDOWN_MODE_RINGING = 2,
    COUNTDOWN_MODE_RUNG = 3,
};

enum CountdownButton : u32 {
    COUNTDOWN_START = 0,
    COUNTDOWN_STOP = 1,
    COUNTDOWN_RESET = 2,
};

// The record kept between two runs of the applet.
struct CountdownRecord {
    u8 digits[4]; // minute tens, minute ones, second tens, second ones
    u8 down[3];
    u8 spare;
    u32 editMode;
    u32 displayMode;
    u32 blinkPhase;
    u32 enabled[3];
    u64 startTicks;
    u64 pauseTicks;
    u64 shownElapsed;
    u64 totalSeconds;
    u32 running;
    u32 resumeState;
};
static_assert(sizeof(CountdownRecord) == 72);
static_assert(offsetof(CountdownRecord, startTicks) == 32);

enum CountdownDisplayCommand : s32 {
    COUNTDOWN_DISPLAY_SETUP = 0,
    COUNTDOWN_DISPLAY_TEARDOWN = 1,
    COUNTDOWN_DISPLAY_EDIT = 2,
    COUNTDOWN_DISPLAY_RUN = 3,
    COUNTDOWN_DISPLAY_BUTTONS = 4,
    COUNTDOWN_DISPLAY_DIGITS = 5,
    COUNTDOWN_DISPLAY_RING = 6,
    COUNTDOWN_DISPLAY_STOP_RING = 7,
};

inline constexpr u32 COUNTDOWN_SPRITES = 17;

struct CountdownDisplay {
    const CountdownRecord *record;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *sprites[COUNTDOWN_SPRITES];
    WatchSpriteRes ownRes;
    WatchSpriteRes digitRes;
    u32 ownResLoaded;
    u32 digitResLoaded;
    u32 stopRing;
    u32 counter;
    u32 blinkPhase;
};

CountdownDisplay *CountdownDisplay_New(WatchDevice *device, const CountdownRecord *record);
void CountdownDisplay_Free(CountdownDisplay *display);
void CountdownDisplay_Start(CountdownDisplay *display, s32 command);
u32 CountdownDisplay_IsIdle(const CountdownDisplay *display);
