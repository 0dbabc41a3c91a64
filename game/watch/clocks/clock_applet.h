#pragma once
// The clock faces: applet 0 shows the game clock's hour and minute in large
// digits, applet 11 with two hands. Both redraw only when the time they
// show changes (the analog face only on a new minute) and show the theme's
// second palette while the face is held. An hour above 23 or a minute
// above 59 from the clock is taken modulo 24 or 60.
//
// Sources: clock_applet.cpp (the applet), clock_display.cpp (both faces).
#include "game/system/input/touch_hit.h"
#include "game/watch/watch_tasks.h"
#include "game/watch/watch_sprites.h"
#include "zul/types.h"

struct BgConfig;
struct WatchButtons;
struct WatchDevice;

void DigitalClockApplet_Entry(WatchDevice *device);
void AnalogClockApplet_Entry(WatchDevice *device);

enum ClockDisplayCommand : s32 {
    CLOCK_DISPLAY_SETUP = 0,
    CLOCK_DISPLAY_REDRAW = 1,
    CLOCK_DISPLAY_PALETTE = 2,
    CLOCK_DISPLAY_FREE = 3,
};

struct ClockTime {
    s32 hour;
    s32 minute;
    s32 second;
    s32 facePressed;
};

inline constexpr u32 CLOCK_SHEET_WIDTH = 40;
inline constexpr u32 CLOCK_SHEET_HEIGHT = 9;

struct ClockDisplay {
    u32 analog;
    const ClockTime *time;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    u16 sheet[CLOCK_SHEET_WIDTH * CLOCK_SHEET_HEIGHT];
    WatchSpriteRes res;
    u32 resLoaded;
    WatchSprite *hands[2];
};

ClockDisplay *ClockDisplay_New(WatchDevice *device, const ClockTime *time, u32 analog);
void ClockDisplay_Free(ClockDisplay *display);
void ClockDisplay_Start(ClockDisplay *display, s32 command);
u32 ClockDisplay_IsDone(const ClockDisplay *display, s32 command);
u32 ClockDisplay_IsIdle(const ClockDisplay *display);
// The analog hands' sequences: hour (hour mod 12) x 30 + minute / 2 + 60,
// minute the minute.
u32 AnalogClockDisplay_HourSequence(s32 hour, s32 minute);
