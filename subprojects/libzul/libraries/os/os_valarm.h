#pragma once
// V-count alarms: callbacks at a display line. The host has no V-counter
// interrupt, so they are listed and never fire.
#include "zul/types.h"

using OsVAlarmHandler = void (*)(void *argument);

inline constexpr s32 OS_VCOUNT_LINES = 263;

struct OsVAlarm {
    OsVAlarmHandler handler;
    void *argument;
    u32 tag;
    s32 frame;
    s16 fire;
    // Lines after the fire line in which it may still fire.
    s16 window;
    OsVAlarm *prev;
    OsVAlarm *next;
    s32 periodic;
    s32 cancelled;
};

void OS_InitVAlarm();
void OS_EndVAlarm();
s32 OS_IsVAlarmAvailable();
void OS_CreateVAlarm(OsVAlarm *alarm);
void OS_SetVAlarmTag(OsVAlarm *alarm, u32 tag);
void OS_SetVAlarm(OsVAlarm *alarm, s16 line, s16 window, OsVAlarmHandler handler, void *argument);
void OS_SetPeriodicVAlarm(OsVAlarm *alarm, s16 line, s16 window, OsVAlarmHandler handler, void *argument);
void OS_CancelVAlarm(OsVAlarm *alarm);
void OS_CancelVAlarms(u32 tag);
void OS_CancelAllVAlarms();
OsVAlarm *OS_GetVAlarmList();
void OS_DumpVAlarms();
// The line brought into 0-262.
s32 OS_WrapVCount(s32 line);
