#pragma once
// The real-time clock: the host's local date and time behind the handheld's
// request interface, and the calendar of the years 2000-2099. A request is
// refused while another one is in progress; otherwise it completes inside
// the call, on the caller's thread. The clock is read only.
#include "zul/types.h"

// Year 0-99 for 2000-2099, month 1-12, day 1-31, weekday 0-6 (0 = Sunday).
struct RtcDate {
    s32 year;
    s32 month;
    s32 day;
    s32 weekday;
};

struct RtcTime {
    s32 hour;
    s32 minute;
    s32 second;
};

enum RtcResult : u32 {
    RTC_RESULT_SUCCESS = 0,
    RTC_RESULT_BUSY = 1,
};

inline constexpr u32 RTC_PXI_TAG = 5;
// Day 0 is 2000-01-01; the last day is 2099-12-31.
inline constexpr s32 RTC_MAX_DAYS = 36524;
inline constexpr s64 RTC_MAX_SECONDS = 3155759999;

using RtcCallback = void (*)(u32 result, void *argument);

// Where reads take the time from: seconds since 1970-01-01 00:00:00 UTC,
// turned into local time with the process's time zone.
using RtcHostTimeSource = s64 (*)();
// Null restores the host's own clock.
void RTC_SetHostTimeSource(RtcHostTimeSource source);

// First call only: clears the request state and registers the receiver.
void RTC_Init();

u32 RTC_GetDateAsync(RtcDate *date, RtcCallback callback, void *argument);
u32 RTC_GetTimeAsync(RtcTime *time, RtcCallback callback, void *argument);
u32 RTC_GetDateTimeAsync(RtcDate *date, RtcTime *time, RtcCallback callback, void *argument);
u32 RTC_GetDate(RtcDate *date);
// Reads the host directly, without taking the request.
u32 RTC_GetTime(RtcTime *time);
u32 RTC_GetDateTime(RtcDate *date, RtcTime *time);

// -1 for a date outside the calendar (the day is not compared with the
// month's length).
s32 RTC_DateToDays(const RtcDate *date);
s32 RTC_TimeToSeconds(const RtcTime *time);
// -1 for an invalid date.
s64 RTC_DateTimeToSeconds(const RtcDate *date, const RtcTime *time);
// Out-of-range inputs are clamped to the calendar.
void RTC_DaysToDate(RtcDate *date, s32 days);
void RTC_SecondsToTime(RtcTime *time, s32 seconds);
void RTC_SecondsToDateTime(RtcDate *date, RtcTime *time, s64 seconds);

// Replies of the clock co-processor; the host never sends one.
void RTC_PxiCallback(u32 tag, u64 data, u32 word);
