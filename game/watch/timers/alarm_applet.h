#pragma once
// Applet 24, the alarm clock. Off, the face shows the alarm time with
// arrows to change it (hours and minutes wrap; held arrows repeat every 4
// frames); the switch turns it on and the face then shows the clock's time,
// redrawn on each new minute. In the alarm minute the watch rings: the
// marks change, the digits blink and cry 294 plays again and again, until
// the minute passes or the switch is turned off. The alarm (on, hour,
// minute) lives in the watch save block, written only when the switch is
// used; a stored hour or minute out of range is taken modulo 24 or 60.
//
// Sources: alarm_applet.cpp (the applet), alarm_display.cpp.
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"
#include "zul/types.h"

struct BgConfig;
struct WatchDevice;

void AlarmApplet_Entry(WatchDevice *device);

struct AlarmTimes {
    u8 on;
    u8 hour;
    u8 minute;
    u8 alarmHour;
    u8 alarmMinute;
};

enum AlarmDisplayCommand : s32 {
    ALARM_DISPLAY_SETUP = 0,
    ALARM_DISPLAY_TEARDOWN = 1,
    ALARM_DISPLAY_SHOW_ON = 2,
    ALARM_DISPLAY_SHOW_OFF = 3,
    ALARM_DISPLAY_DIGITS = 4,
    ALARM_DISPLAY_RING = 5,
};

inline constexpr u32 ALARM_SPRITES = 13;
inline constexpr u32 ALARM_CRY = 294;

struct AlarmDisplay {
    const AlarmTimes *times;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *sprites[ALARM_SPRITES];
    WatchSpriteRes ownRes;
    WatchSpriteRes digitRes;
    u32 ownResLoaded;
    u32 digitResLoaded;
    u32 stopRing;
    u32 counter;
    u32 blink;
};

AlarmDisplay *AlarmDisplay_New(WatchDevice *device, const AlarmTimes *times);
void AlarmDisplay_Free(AlarmDisplay *display);
void AlarmDisplay_Start(AlarmDisplay *display, s32 command);
u32 AlarmDisplay_IsDone(const AlarmDisplay *display, s32 command);
u32 AlarmDisplay_IsIdle(const AlarmDisplay *display);
void AlarmDisplay_StopRing(AlarmDisplay *display);
