#pragma once
// Clock arithmetic of the online library: days and seconds since
// 1 January 2000 from the platform clock's date and time. The day is not
// tested against its month (31 February is 3 March).
//
// Sources: hlx_date.cpp.
#include "rtc/rtc.h"
#include "zul/types.h"

// 1 when divisible by 4 (the calendar's years are 2000-2099).
u32 HLXi_IsLeapYear(u32 year);
// -1 for a year above 99, month 0 or above 12, day 0 or above 31, weekday above 6.
s32 HLXi_DateToDays(const RtcDate *date);
s32 HLXi_TimeToSeconds(const RtcTime *time);
// -1 for a bad date.
s64 HLXi_DateTimeToSeconds(const RtcDate *date, const RtcTime *time);
