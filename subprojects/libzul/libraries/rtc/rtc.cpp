/*
 * Answers date and time requests from one reading of the host's clock, and converts between
 * calendar fields and counts of days or seconds. The asynchronous calls go through Request,
 * guarded by a shared busy flag, and run their callback before returning. RTC_GetDate and
 * RTC_GetDateTime take the same path with a callback that stores the result, while RTC_GetTime
 * goes around it. The conversions touch none of that state.
 */
#include "rtc/rtc.h"

#include "pxi/pxi_fifo.h"
#include "sim/sim_pxi.h"

#include <atomic>
#include <ctime>

namespace {

enum RequestKind : u32 {
    REQUEST_DATE = 0,
    REQUEST_TIME = 1,
    REQUEST_DATE_TIME = 2,
};

struct RtcState {
    bool initialized;
    // Requests come from the main thread and from the online threads.
    std::atomic<bool> busy;
    u32 kind;
    RtcDate *date;
    RtcTime *time;
    RtcCallback callback;
    void *argument;
    u32 syncResult;
};

RtcState sState;
RtcHostTimeSource sTimeSource;

const s32 kDaysBeforeMonth[12] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };

constexpr s32 kSecondsPerDay = 86400;

bool IsLeapYear(s32 year)
{
    // Enough for years 0-99: year 0 is 2000, a leap year although it ends a century, and 2100 is
    // out of range.
    return year % 4 == 0;
}

// One snapshot per request, so a date and time read together never
// straddle midnight.
tm ReadHostClock()
{
    time_t now = sTimeSource != nullptr ? static_cast<time_t>(sTimeSource()) : std::time(nullptr);
    tm local {};
    // The reentrant form: the online threads read the clock too.
    if (localtime_r(&now, &local) == nullptr) {
        local = tm {};
    }
    return local;
}

void FillDate(RtcDate *date, const tm &local)
{
    // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2 and is stored
    // as 24 and 3.
    date->year = local.tm_year - 100;
    date->month = local.tm_mon + 1;
    date->day = local.tm_mday;
    date->weekday = local.tm_wday;
}

void FillTime(RtcTime *time, const tm &local)
{
    time->hour = local.tm_hour;
    time->minute = local.tm_min;
    time->second = local.tm_sec;
}

void RecordSyncResult(u32 result, void *argument)
{
    sState.syncResult = result;
}

u32 Request(u32 kind, RtcDate *date, RtcTime *time, RtcCallback callback, void *argument)
{
    // The exchange tests and takes the flag in one step, so two threads cannot both get through. A
    // refused call leaves the caller's structures untouched and does not run its callback.
    if (sState.busy.exchange(true)) {
        return RTC_RESULT_BUSY;
    }
    sState.kind = kind;
    sState.date = date;
    sState.time = time;
    sState.callback = callback;
    sState.argument = argument;
    tm local = ReadHostClock();
    if (kind != REQUEST_DATE && time != nullptr) {
        FillTime(time, local);
    }
    if (kind != REQUEST_TIME && date != nullptr) {
        FillDate(date, local);
    }
    // The structures are filled by now, so the callback may read them. The flag is still held, so
    // a request made inside the callback is refused with RTC_RESULT_BUSY.
    if (callback != nullptr) {
        callback(RTC_RESULT_SUCCESS, argument);
    }
    sState.busy = false;
    return RTC_RESULT_SUCCESS;
}

u32 RequestSync(u32 kind, RtcDate *date, RtcTime *time)
{
    u32 result = Request(kind, date, time, RecordSyncResult, nullptr);
    // A refused request never ran RecordSyncResult, so its own result is returned instead of the
    // stored one.
    return result != RTC_RESULT_SUCCESS ? result : sState.syncResult;
}

s32 Clamp(s64 value, s64 low, s64 high)
{
    return static_cast<s32>(value < low ? low : value > high ? high : value);
}

} // namespace

void RTC_SetHostTimeSource(RtcHostTimeSource source)
{
    sTimeSource = source;
}

void RTC_Init()
{
    if (sState.initialized) {
        return;
    }
    sState.initialized = true;
    sState.busy = false;
    sState.date = nullptr;
    sState.time = nullptr;
    sState.callback = nullptr;
    sState.argument = nullptr;
    PXI_Init();
    PXI_SetMainCallback(RTC_PXI_TAG, RTC_PxiCallback);
}

u32 RTC_GetDateAsync(RtcDate *date, RtcCallback callback, void *argument)
{
    return Request(REQUEST_DATE, date, nullptr, callback, argument);
}

u32 RTC_GetTimeAsync(RtcTime *time, RtcCallback callback, void *argument)
{
    return Request(REQUEST_TIME, nullptr, time, callback, argument);
}

u32 RTC_GetDateTimeAsync(RtcDate *date, RtcTime *time, RtcCallback callback, void *argument)
{
    return Request(REQUEST_DATE_TIME, date, time, callback, argument);
}

u32 RTC_GetDate(RtcDate *date)
{
    return RequestSync(REQUEST_DATE, date, nullptr);
}

u32 RTC_GetTime(RtcTime *time)
{
    // Works even while a request is in progress. FillTime writes through the pointer unchecked, so
    // it must not be null.
    FillTime(time, ReadHostClock());
    return RTC_RESULT_SUCCESS;
}

u32 RTC_GetDateTime(RtcDate *date, RtcTime *time)
{
    return RequestSync(REQUEST_DATE_TIME, date, time);
}

s32 RTC_DateToDays(const RtcDate *date)
{
    if (date->year < 0 || date->year > 99 || date->month < 1 || date->month > 12 || date->day < 1 || date->day > 31
        || date->weekday < 0 || date->weekday > 6) {
        return -1;
    }
    s32 days = date->day - 1 + kDaysBeforeMonth[date->month - 1];
    if (date->month > 2 && IsLeapYear(date->year)) {
        days++;
    }
    // (year + 3) / 4 counts the leap years before this one: 0 for year 0, 1 for years 1 to 4, 2
    // for year 5.
    return days + 365 * date->year + (date->year + 3) / 4;
}

s32 RTC_TimeToSeconds(const RtcTime *time)
{
    // Unchecked fields: wrap as the handheld's 32-bit arithmetic does.
    u32 seconds = static_cast<u32>(time->hour) * 3600u + static_cast<u32>(time->minute) * 60u
        + static_cast<u32>(time->second);
    return static_cast<s32>(seconds);
}

s64 RTC_DateTimeToSeconds(const RtcDate *date, const RtcTime *time)
{
    s32 days = RTC_DateToDays(date);
    if (days < 0) {
        return -1;
    }
    // Widened before multiplying, because late days overflow 32 bits: 36524 * 86400 is 3155673600.
    return s64 { days } * kSecondsPerDay + RTC_TimeToSeconds(time);
}

void RTC_DaysToDate(RtcDate *date, s32 days)
{
    days = Clamp(days, 0, RTC_MAX_DAYS);
    // Day 0 was a Saturday, weekday 6.
    date->weekday = (days + 6) % 7;
    s32 year = 0;
    for (; year < 99; year++) {
        s32 length = IsLeapYear(year) ? 366 : 365;
        if (days < length) {
            break;
        }
        days -= length;
    }
    if (days > 365) {
        days = 365;
    }
    date->year = year;
    // The table has no 29 February, so leap years settle January and February here: day 59 becomes
    // 59 - 30 = 29. From March on one day is taken off to fit the table: day 60 becomes 59, which
    // is 1 March.
    if (IsLeapYear(year)) {
        if (days < 31) {
            date->month = 1;
            date->day = days + 1;
            return;
        }
        if (days < 60) {
            date->month = 2;
            date->day = days - 30;
            return;
        }
        days--;
    }
    s32 month = 11;
    while (kDaysBeforeMonth[month] > days) {
        month--;
    }
    date->month = month + 1;
    date->day = days - kDaysBeforeMonth[month] + 1;
}

void RTC_SecondsToTime(RtcTime *time, s32 seconds)
{
    seconds = Clamp(seconds, 0, kSecondsPerDay - 1);
    time->hour = seconds / 3600;
    time->minute = seconds / 60 - time->hour * 60;
    time->second = seconds % 60;
}

void RTC_SecondsToDateTime(RtcDate *date, RtcTime *time, s64 seconds)
{
    if (seconds < 0) {
        seconds = 0;
    } else if (seconds > RTC_MAX_SECONDS) {
        seconds = RTC_MAX_SECONDS;
    }
    // The clamp keeps both casts in range: RTC_MAX_SECONDS splits into 36524 days and 86399
    // seconds.
    RTC_SecondsToTime(time, static_cast<s32>(seconds % kSecondsPerDay));
    RTC_DaysToDate(date, static_cast<s32>(seconds / kSecondsPerDay));
}

void RTC_PxiCallback(u32 tag, u64 data, u32 word)
{
    // Reads complete inside their request call; no clock reply ever arrives.
}
