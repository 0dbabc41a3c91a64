#pragma once
// The game clock: the last date and time read from the real-time clock,
// refreshed every 11th game frame, and the values the game's rules derive
// from them (seconds since 2000-01-01 00:00:00, day of the year, the period
// of the day).
#include "rtc/rtc.h"
#include "zul/types.h"

enum TimeOfDay : u32 {
    TIME_OF_DAY_MORNING = 0, // 04:00-09:59
    TIME_OF_DAY_DAY = 1,     // 10:00-16:59
    TIME_OF_DAY_EVENING = 2, // 17:00-19:59
    TIME_OF_DAY_NIGHT = 3,   // 20:00-23:59
    TIME_OF_DAY_LATE_NIGHT = 4, // 00:00-03:59
};

// The refresh runs on the call after this many frames without one.
inline constexpr u32 CLOCK_REFRESH_FRAMES = 10;

struct ClockState {
    s32 valid;
    s32 busy;
    u32 frameCount;
    u32 lastResult;
    RtcDate date;
    RtcTime time;
    RtcDate dateBuffer;
    RtcTime timeBuffer;
};

// Reads the clock at once (the library completes within the request).
void Clock_Init();
// Once per game frame.
void Clock_Update();
u32 Clock_RequestRead(ClockState *state);
const ClockState *Clock_GetState();

void Clock_GetDateTime(RtcDate *date, RtcTime *time);
void Clock_GetDate(RtcDate *date);
void Clock_GetTime(RtcTime *time);
s32 Clock_GetSecondOfDay();
// -1 for an invalid date.
s64 Clock_GetSeconds();
s32 Clock_GetDayOfYear(const RtcDate *date);
// Hours outside 0-23 count as late night.
u32 Clock_HourToTimeOfDay(s32 hour);
u32 Clock_GetTimeOfDay();
s32 Clock_IsNight();
// Seconds from a to b on the clock's scale, which wraps at its end.
s64 Clock_SecondsBetween(s64 a, s64 b);
