#pragma once
// Alarms: timed callbacks in ticks, carried by host timers. Handlers run on
// the host timer thread, never on the thread that set the alarm, and must
// take their own locks.
//
// The cancels return only when no handler of an alarm they cancelled is
// still running on another thread, so the caller may then free what the
// handler uses; a handler may cancel its own alarm. A caller must not hold
// a lock that the handler takes while it cancels.
#include "zul/types.h"

using OsAlarmHandler = void (*)(void *argument);

struct OsAlarm {
    // Null while the alarm is not set.
    OsAlarmHandler handler;
    void *argument;
    u32 tag;
    u64 fire;
    OsAlarm *prev;
    OsAlarm *next;
    // 0 for a one-shot alarm.
    u64 period;
    u64 start;
    s32 hostTimer;
    // The number the host timer's firings find this setting by, so that a
    // firing already under way cannot reach a cancelled or re-set alarm.
    u64 ticket;
};

void OS_InitAlarm();
void OS_EndAlarm();
s32 OS_IsAlarmAvailable();

void OS_CreateAlarm(OsAlarm *alarm);
// An alarm that is set must be cancelled first; a set alarm, a null handler
// or a zero period is refused and changes nothing.
void OS_SetAlarm(OsAlarm *alarm, u64 delay, OsAlarmHandler handler, void *argument);
void OS_SetPeriodicAlarm(OsAlarm *alarm, u64 start, u64 period, OsAlarmHandler handler, void *argument);
void OS_SetAlarmTag(OsAlarm *alarm, u32 tag);
// Harmless on an alarm that is not set; still waits for its handler when
// a firing is under way.
void OS_CancelAlarm(OsAlarm *alarm);
// Tag 0 cancels nothing.
void OS_CancelAlarms(u32 tag);
void OS_CancelAllAlarms();
OsAlarm *OS_GetAlarmList();
bool OS_IsAlarmSet(const OsAlarm *alarm);
