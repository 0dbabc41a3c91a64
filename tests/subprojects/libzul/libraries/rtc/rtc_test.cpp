/*
 * Checks the conversions between dates, times and running counts, then the reads of the host's
 * clock. The conversion tests pass literal values and need no set-up. The clock tests first create
 * a test::HostClock with a zone and set its moment, since the RTC_Get calls report what that clock
 * holds. Dates carry the year as an offset from 2000 and the weekday from 0 for Sunday. Several
 * results are packed into one decimal number so that a single comparison covers three fields.
 */
#include "rtc/rtc.h"

#include "support/host_clock.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    RtcDate date;
    s32 days;
};

TEST(Rtc, DateToDaysCountsFromTheFirstDayOf2000)
{
    // 2000 is a leap year, so 1 March is day 31 + 29 = 60 and 1 January 2001 is day 366. 31
    // February counts as 31 + 30 = 61, the same number as 2 March. Its weekday 0 is not the real
    // one: the weekday is checked for range, not against the date.
    const DateCase cases[] = {
        { { 0, 1, 1, 6 }, 0 },
        { { 0, 3, 1, 3 }, 60 },
        { { 1, 1, 1, 1 }, 366 },
        { { 99, 12, 31, 4 }, 36524 },
        // The day is not compared with the month's length.
        { { 0, 2, 31, 0 }, 61 },
        { { 1, 2, 31, 0 }, 366 + 61 },
    };
    for (const DateCase &c : cases) {
        EXPECT_EQ(RTC_DateToDays(&c.date), c.days) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
}

TEST(Rtc, DateToDaysRejectsDatesOutsideTheCalendar)
{
    // One field at a time leaves its range: month 0 and 13, day 0 and 32, weekday 7 and -1, year
    // 100 and -1. The error value -1 cannot be mistaken for a date, as valid counts start at 0.
    const RtcDate invalid[] = {
        { 0, 0, 1, 0 },
        { 0, 13, 1, 0 },
        { 0, 1, 0, 0 },
        { 0, 1, 32, 0 },
        { 0, 1, 1, 7 },
        { 0, 1, 1, -1 },
        { 100, 1, 1, 0 }, // a host date in 2100
        { -1, 12, 31, 0 }, // and one in 1999
    };
    const RtcTime midnight = { 0, 0, 0 };
    for (const RtcDate &date : invalid) {
        EXPECT_EQ(RTC_DateToDays(&date), -1) << date.year << "-" << date.month << "-" << date.day;
        EXPECT_EQ(RTC_DateTimeToSeconds(&date, &midnight), -1);
    }
}

TEST(Rtc, DateTimeToSecondsReachesTheEndOfTheScale)
{
    const RtcDate last = { 99, 12, 31, 4 };
    const RtcTime lastSecond = { 23, 59, 59 };
    // Day 36524 at 23:59:59 gives 36524 * 86400 + 86399 = 3155759999, which does not fit a signed
    // 32-bit integer.
    EXPECT_EQ(RTC_DateTimeToSeconds(&last, &lastSecond), RTC_MAX_SECONDS);
    const RtcDate first = { 0, 1, 2, 0 };
    const RtcTime time = { 1, 2, 3 };
    EXPECT_EQ(RTC_DateTimeToSeconds(&first, &time), 86400 + 3723);
}

TEST(Rtc, DaysToDateFindsTheDateAndWeekday)
{
    // Day 0 is a Saturday (6), so day 59 has weekday (6 + 59) % 7 = 2. Counts outside the calendar
    // clamp: -5 gives the first day and 40000 the last.
    const DateCase cases[] = {
        { { 0, 2, 29, 2 }, 59 },
        { { 0, 3, 1, 3 }, 60 },
        { { 0, 12, 31, 0 }, 365 },
        { { 1, 1, 1, 1 }, 366 },
        { { 0, 1, 1, 6 }, -5 },
        { { 99, 12, 31, 4 }, 40000 },
    };
    for (const DateCase &c : cases) {
        RtcDate date {};
        RTC_DaysToDate(&date, c.days);
        EXPECT_EQ(date.year, c.date.year) << c.days;
        EXPECT_EQ(date.month, c.date.month) << c.days;
        EXPECT_EQ(date.day, c.date.day) << c.days;
        EXPECT_EQ(date.weekday, c.date.weekday) << c.days;
    }
}

TEST(Rtc, EveryDayOfTheCalendarConvertsBothWays)
{
    // ASSERT stops at the first mismatch instead of reporting up to 36525 of them.
    for (s32 days = 0; days <= RTC_MAX_DAYS; days++) {
        RtcDate date {};
        RTC_DaysToDate(&date, days);
        ASSERT_EQ(RTC_DateToDays(&date), days);
    }
}

TEST(Rtc, SecondsClampToTheDayAndToTheScale)
{
    RtcTime time {};
    RTC_SecondsToTime(&time, 3661);
    EXPECT_EQ(time.hour * 10000 + time.minute * 100 + time.second, 10101);
    // 86400 is one second past the day and stays at 23:59:59 rather than wrapping to midnight.
    RTC_SecondsToTime(&time, 86400);
    EXPECT_EQ(time.hour * 10000 + time.minute * 100 + time.second, 235959);
    RTC_SecondsToTime(&time, -1);
    EXPECT_EQ(time.hour * 10000 + time.minute * 100 + time.second, 0);

    RtcDate date {};
    // Beyond the scale both parts clamp together, to the last second of 2099 or the first of 2000.
    RTC_SecondsToDateTime(&date, &time, 4000000000);
    EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 991231);
    EXPECT_EQ(time.hour * 10000 + time.minute * 100 + time.second, 235959);
    RTC_SecondsToDateTime(&date, &time, -20);
    EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 101);
    EXPECT_EQ(time.hour * 10000 + time.minute * 100 + time.second, 0);
}

TEST(Rtc, ReadsTheHostsLocalTime)
{
    test::HostClock clock("UTC0");
    clock.SetUtc(2024, 2, 29, 13, 45, 30);
    RtcDate date {};
    RtcTime time {};
    EXPECT_EQ(RTC_GetDateTime(&date, &time), RTC_RESULT_SUCCESS);
    EXPECT_EQ(date.year, 24);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 29);
    EXPECT_EQ(date.weekday, 4);
    EXPECT_EQ(time.hour, 13);
    EXPECT_EQ(time.minute, 45);
    EXPECT_EQ(time.second, 30);

    // Nine hours east the same moment is late evening.
    clock.SetZone("JST-9");
    EXPECT_EQ(RTC_GetTime(&time), RTC_RESULT_SUCCESS);
    EXPECT_EQ(time.hour, 22);
    clock.SetUtc(2024, 2, 29, 16, 0, 0);
    EXPECT_EQ(RTC_GetDate(&date), RTC_RESULT_SUCCESS);
    // 16:00 UTC is 01:00 on 1 March there, so date and weekday both move on.
    EXPECT_EQ(date.month * 100 + date.day, 301);
    EXPECT_EQ(date.weekday, 5);
}

TEST(Rtc, HostYearsOutsideTheCalendarReadAsSuchAndAreRejected)
{
    test::HostClock clock("UTC0");
    clock.SetUtc(2100, 1, 1, 0, 0, 0);
    RtcDate date {};
    RtcTime time {};
    RTC_GetDateTime(&date, &time);
    EXPECT_EQ(date.year, 100);
    EXPECT_EQ(RTC_DateToDays(&date), -1);
    clock.SetUtc(1999, 12, 31, 0, 0, 0);
    RTC_GetDateTime(&date, &time);
    EXPECT_EQ(date.year, -1);
    EXPECT_EQ(RTC_DateTimeToSeconds(&date, &time), -1);
}

struct NestedRequest {
    // 99 marks a result that the completion has not written.
    u32 outerResult = 99;
    u32 innerResult = 99;
    u32 timeResult = 99;
    RtcTime innerTime {};
    int calls = 0;
};

TEST(Rtc, ARequestFromInsideACompletionIsRefused)
{
    test::HostClock clock("UTC0");
    clock.SetUtc(2010, 6, 15, 8, 30, 0);
    NestedRequest nested;
    RtcDate date {};
    u32 result = RTC_GetDateAsync(
        &date,
        [](u32 completion, void *argument) {
            auto *n = static_cast<NestedRequest *>(argument);
            n->calls++;
            n->outerResult = completion;
            RtcDate other {};
            n->innerResult = RTC_GetDateAsync(&other, nullptr, nullptr);
            // The direct time read takes no request.
            n->timeResult = RTC_GetTime(&n->innerTime);
        },
        &nested);
    EXPECT_EQ(result, RTC_RESULT_SUCCESS);
    // Nothing waits before this check, so the completion has to run before RTC_GetDateAsync
    // returns.
    EXPECT_EQ(nested.calls, 1);
    EXPECT_EQ(nested.outerResult, RTC_RESULT_SUCCESS);
    EXPECT_EQ(nested.innerResult, RTC_RESULT_BUSY);
    EXPECT_EQ(nested.timeResult, RTC_RESULT_SUCCESS);
    EXPECT_EQ(nested.innerTime.hour, 8);
    EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 100615);
    // Once the first request has ended the library takes requests again.
    RtcTime time {};
    EXPECT_EQ(RTC_GetTimeAsync(&time, nullptr, nullptr), RTC_RESULT_SUCCESS);
    EXPECT_EQ(time.minute, 30);
}

TEST(Rtc, ADateAndTimeReadTogetherComeFromOneMoment)
{
    test::HostClock clock("UTC0");
    clock.SetUtc(2009, 12, 31, 23, 59, 59);
    RtcDate date {};
    RtcTime time {};
    RTC_GetDateTime(&date, &time);
    // Two reads could straddle midnight and pair 31 December with 00:00:00.
    EXPECT_EQ(clock.ReadCount(), 1);
    EXPECT_EQ(date.day, 31);
    EXPECT_EQ(time.second, 59);
}

} // namespace
