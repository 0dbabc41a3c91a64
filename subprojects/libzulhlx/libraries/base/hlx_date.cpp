/*
 * Validates a date, turns it into a day count by table and leap-day arithmetic, and scales that to
 * seconds.
 */
#include "base/hlx_date.h"

u32 HLXi_IsLeapYear(u32 year)
{
    return year % 4 == 0 ? 1 : 0;
}

s32 HLXi_DateToDays(const RtcDate *date)
{
    static constexpr s32 kDaysBefore[12] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };
    const auto year = static_cast<u32>(date->year);
    const auto month = static_cast<u32>(date->month);
    const auto day = static_cast<u32>(date->day);
    if (year > 99 || month == 0 || month > 12 || day == 0 || day > 31 || static_cast<u32>(date->weekday) > 6) {
        return -1;
    }
    s32 days = static_cast<s32>(day - 1) + kDaysBefore[month - 1];
    if (month > 2 && HLXi_IsLeapYear(year) != 0) {
        days++;
    }
    // (year + 3) / 4 counts the leap days of earlier years: 1 January of year 1 gives 365 + 1 =
    // 366.
    return days + static_cast<s32>(year * 365 + (year + 3) / 4);
}

s32 HLXi_TimeToSeconds(const RtcTime *time)
{
    return time->hour * 3600 + time->minute * 60 + time->second;
}

s64 HLXi_DateTimeToSeconds(const RtcDate *date, const RtcTime *time)
{
    const s32 days = HLXi_DateToDays(date);
    if (days < 0) {
        return -1;
    }
    // Needs 64 bits: the last day, 36524, already gives 3155673600 seconds.
    return static_cast<s64>(days) * 86400 + HLXi_TimeToSeconds(time);
}
