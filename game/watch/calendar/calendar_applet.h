#pragma once
// Applet 16, the calendar: the clock's month as weeks of seven columns
// (column 0 the clock's weekday 0), today ringed by a sprite, and days the
// player marks by tapping them. The marks live in the watch save block,
// which keeps one month's: marking a day of another month forgets the old
// ones. The date is read once when the applet starts. A month from the
// clock outside 1-12 is shown as January.
//
// Sources: calendar_applet.cpp (the applet and its display).
#include "zul/types.h"

struct WatchDevice;

void CalendarApplet_Entry(WatchDevice *device);

inline constexpr u32 CALENDAR_CELLS = 37;

// Days of the month (year value as the clock gives it, month 1-12; other
// months count as January).
u32 Calendar_DayCount(s32 year, s32 month);
// The grid cell (0-6) of day 1, from the weekday (0-6) of the given day.
u32 Calendar_FirstCell(s32 weekday, s32 day);
