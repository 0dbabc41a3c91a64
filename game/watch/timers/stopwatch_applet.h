#pragma once
// Applet 23, the stopwatch: hours, minutes, seconds and hundredths under
// one round button. A tap starts a stopped watch, a press stops a running
// one at once (the release only confirms), and a hold of 75 frames resets
// it after a 150-frame sequence whatever the stylus does then. Time is the
// tick counter's, so a running stopwatch goes on counting while the watch
// is closed; its record goes to the scratch buffer under the applet id when
// the applet ends and comes back when it starts again (a switch to another
// applet empties the buffer, so the stopwatch then starts reset). Hours
// of 24 and above show modulo 24.
//
// Sources: stopwatch_applet.cpp (the applet), stopwatch_display.cpp.
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"
#include "zul/types.h"

struct BgConfig;
struct SysTask;
struct WatchDevice;

void StopwatchApplet_Entry(WatchDevice *device);

// What the display shows, kept by the applet.
struct StopwatchTime {
    u32 running;
    u32 reset;
    u32 hundredths;
    u32 seconds;
    u32 minutes;
    u32 hours;
    u32 mode; // 0-7, read by display command 1
};

// Display modes.
enum StopwatchMode : u32 {
    STOPWATCH_MODE_IDLE = 0,
    STOPWATCH_MODE_PRESSED = 1,
    STOPWATCH_MODE_RUNNING = 2,
    STOPWATCH_MODE_HELD = 3,
    STOPWATCH_MODE_RESET_PULSE = 4,
    STOPWATCH_MODE_RESET_BLINK = 5,
    STOPWATCH_MODE_RESET_SHOWN = 6,
    STOPWATCH_MODE_END = 7,
};

enum StopwatchDisplayCommand : s32 {
    STOPWATCH_DISPLAY_SETUP = 0,
    STOPWATCH_DISPLAY_MODE = 1,
    STOPWATCH_DISPLAY_TEARDOWN = 3,
};

inline constexpr u32 STOPWATCH_DIGITS = 8;

struct StopwatchDisplay {
    const StopwatchTime *time;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSpriteRes markerRes;
    WatchSpriteRes digitRes;
    u32 markerResLoaded;
    u32 digitResLoaded;
    WatchSprite *digits[STOPWATCH_DIGITS];
    WatchSprite *marker;
    SysTask *digitsTask;
    u32 picture; // the button picture shown last, 0-6
};

StopwatchDisplay *StopwatchDisplay_New(WatchDevice *device, const StopwatchTime *time);
void StopwatchDisplay_Free(StopwatchDisplay *display);
void StopwatchDisplay_Start(StopwatchDisplay *display, s32 command);
u32 StopwatchDisplay_IsDone(const StopwatchDisplay *display, s32 command);
u32 StopwatchDisplay_IsIdle(const StopwatchDisplay *display);
