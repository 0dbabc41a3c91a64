/*
 * Holds one shared date and time that asynchronous reads refresh. A request fills the buffer pair
 * and its callback copies that into date and time, so the getters see the last delivered value
 * rather than buffers still being filled. Clock_Init must run first, then Clock_Update once per
 * frame.
 */
#include "game/system/frame/clock.h"

#include "game/system/frame/debug_assert.h"

namespace {

ClockState sClock;

const s32 kDaysBeforeMonth[12] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };

const u8 kTimeOfDayByHour[24] = {
    4, 4, 4, 4,
    0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1,
    2, 2, 2,
    3, 3, 3, 3,
};

void OnReadDone(u32 result, void *argument)
{
    auto *state = static_cast<ClockState *>(argument);
    state->lastResult = result;
    if (result != RTC_RESULT_SUCCESS) {
        Debug_AssertFailed();
    }
    state->valid = 1;
    state->date = state->dateBuffer;
    state->time = state->timeBuffer;
    state->busy = 0;
}

void CheckValid()
{
    if (sClock.valid == 0) {
        Debug_AssertFailed();
    }
}

bool IsLeapYear(s32 year)
{
    // Year 0, which stands for 2000, passes through the 400 rule.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

void Clock_Init()
{
    RTC_Init();
    sClock = ClockState {};
    Clock_RequestRead(&sClock);
}

void Clock_Update()
{
    // Frames spent waiting for a read are not counted, and no second request starts over the same
    // buffers.
    if (sClock.busy != 0) {
        return;
    }
    sClock.frameCount++;
    if (sClock.frameCount > CLOCK_REFRESH_FRAMES) {
        sClock.frameCount = 0;
        Clock_RequestRead(&sClock);
    }
}

u32 Clock_RequestRead(ClockState *state)
{
    // Set before the request, because the callback may run inside it and clears the flag; setting
    // it afterwards would leave the clock busy for good.
    state->busy = 1;
    u32 result = RTC_GetDateTimeAsync(&state->dateBuffer, &state->timeBuffer, OnReadDone, state);
    if (result != RTC_RESULT_SUCCESS) {
        state->lastResult = result;
        Debug_AssertFailed();
        // A refused request never completes; left busy, the clock would
        // stop for the rest of the run. The next refresh tries again.
        state->busy = 0;
    }
    return result;
}

const ClockState *Clock_GetState()
{
    return &sClock;
}

void Clock_GetDateTime(RtcDate *date, RtcTime *time)
{
    CheckValid();
    *date = sClock.date;
    *time = sClock.time;
}

void Clock_GetDate(RtcDate *date)
{
    CheckValid();
    *date = sClock.date;
}

void Clock_GetTime(RtcTime *time)
{
    CheckValid();
    *time = sClock.time;
}

s32 Clock_GetSecondOfDay()
{
    return sClock.time.hour * 3600 + sClock.time.minute * 60 + sClock.time.second;
}

s64 Clock_GetSeconds()
{
    return RTC_DateTimeToSeconds(&sClock.date, &sClock.time);
}

s32 Clock_GetDayOfYear(const RtcDate *date)
{
    s32 month = date->month;
    if (month < 1 || month > 12) {
        Debug_AssertFailed();
        // The month is clamped to keep the table index within 0 to 11.
        month = month < 1 ? 1 : 12;
    }
    s32 day = date->day + kDaysBeforeMonth[month - 1];
    // 1 March of year 24 gives 1 + 59 = 60, and the leap day makes it 61.
    if (month > 2 && IsLeapYear(date->year)) {
        day++;
    }
    return day;
}

u32 Clock_HourToTimeOfDay(s32 hour)
{
    if (hour < 0 || hour > 23) {
        Debug_AssertFailed();
        return TIME_OF_DAY_LATE_NIGHT;
    }
    // Hour 17 is the first entry of the third row and gives 2, the evening.
    return kTimeOfDayByHour[hour];
}

u32 Clock_GetTimeOfDay()
{
    return Clock_HourToTimeOfDay(sClock.time.hour);
}

s32 Clock_IsNight()
{
    u32 period = Clock_GetTimeOfDay();
    return period == TIME_OF_DAY_NIGHT || period == TIME_OF_DAY_LATE_NIGHT ? 1 : 0;
}

s64 Clock_SecondsBetween(s64 a, s64 b)
{
    const RtcDate lastDate = { 99, 12, 31, 4 };
    const RtcTime lastTime = { 23, 59, 59 };
    // Checks that the library's last second agrees with the constant used for the wrap.
    s64 end = RTC_DateTimeToSeconds(&lastDate, &lastTime);
    if (end != RTC_MAX_SECONDS) {
        Debug_AssertFailed();
    }
    if (a < b) {
        return b - a;
    }
    return (RTC_MAX_SECONDS - a) + b;
}
