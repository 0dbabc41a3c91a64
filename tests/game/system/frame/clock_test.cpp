/*
 * Drives the game clock from a host clock that the tests set by hand and that counts its reads.
 * Clock_Init reads once, then Clock_Update is called once per frame and refreshes the stored time
 * on every eleventh call, while the getters answer from that stored time. The remaining tests
 * check the calendar helpers, which take their input as arguments and need no host clock.
 */
#include "game/system/frame/clock.h"

#include "support/host_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Clock, ReadsAtStartAndOnEveryEleventhFrame)
{
    test::HostClock host("UTC0");
    host.SetUtc(2008, 9, 28, 10, 0, 0);
    Clock_Init();
    EXPECT_EQ(host.ReadCount(), 1);
    EXPECT_EQ(Clock_GetState()->valid, 1);
    std::vector<int> readFrames;
    for (int frame = 1; frame <= 33; frame++) {
        int before = host.ReadCount();
        Clock_Update();
        if (host.ReadCount() != before) {
            readFrames.push_back(frame);
        }
    }
    EXPECT_EQ(readFrames, std::vector<int>({ 11, 22, 33 }));
}

TEST(Clock, KeepsTheLastReadUntilTheNextRefresh)
{
    test::HostClock host("UTC0");
    host.SetUtc(2008, 9, 28, 10, 0, 0);
    Clock_Init();
    host.SetUtc(2008, 9, 28, 21, 30, 15);
    // Ten updates stop one short of a refresh, so the getters below still give 10 o'clock although
    // the host has moved on to 21:30.
    for (int frame = 1; frame <= 10; frame++) {
        Clock_Update();
    }
    RtcTime time {};
    Clock_GetTime(&time);
    EXPECT_EQ(time.hour, 10);
    EXPECT_EQ(Clock_IsNight(), 0);
    // The eleventh update brings in the new time.
    Clock_Update();
    RtcDate date {};
    Clock_GetDateTime(&date, &time);
    // Years count from 2000, so 2008-09-28 packs to 8 x 10000 + 9 x 100 + 28 = 80928.
    EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 80928);
    EXPECT_EQ(date.weekday, 0);
    EXPECT_EQ(time.hour * 10000 + time.minute * 100 + time.second, 213015);
    EXPECT_EQ(Clock_GetSecondOfDay(), 21 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(Clock_GetSeconds(), RTC_DateTimeToSeconds(&date, &time));
    EXPECT_EQ(Clock_GetTimeOfDay(), u32 { TIME_OF_DAY_NIGHT });
    EXPECT_EQ(Clock_IsNight(), 1);
}

TEST(Clock, TheLastSecondOfTheDay)
{
    test::HostClock host("UTC0");
    host.SetUtc(2030, 1, 1, 23, 59, 59);
    Clock_Init();
    EXPECT_EQ(Clock_GetSecondOfDay(), 86399);
}

TEST(Clock, ARefusedReadIsTriedAgainOnALaterRefresh)
{
    test::HostClock host("UTC0");
    host.SetUtc(2008, 9, 28, 10, 0, 0);
    Clock_Init();
    // Ten frames in, the eleventh refresh falls inside another request.
    for (int frame = 1; frame <= 10; frame++) {
        Clock_Update();
    }
    RtcDate date {};
    // The callback runs while the date request still holds the RTC, so the clock's own read inside
    // it is refused as busy. The clock's busy flag must be clear again afterwards.
    RTC_GetDateAsync(&date, [](u32, void *) { Clock_Update(); }, nullptr);
    EXPECT_EQ(Clock_GetState()->lastResult, u32 { RTC_RESULT_BUSY });
    EXPECT_EQ(Clock_GetState()->busy, 0);
    host.SetUtc(2008, 9, 28, 18, 0, 0);
    int reads = host.ReadCount();
    // Eleven more updates hold exactly one successful read, which picks up 18:00.
    for (int frame = 1; frame <= 11; frame++) {
        Clock_Update();
    }
    EXPECT_EQ(host.ReadCount(), reads + 1);
    EXPECT_EQ(Clock_GetTimeOfDay(), u32 { TIME_OF_DAY_EVENING });
}

TEST(Clock, HoursMapToPeriodsOfTheDay)
{
    // Both ends of each period are listed, so a boundary moved by an hour fails. The hours 24 and
    // -1 lie outside the day and fall to late night.
    const struct {
        s32 hour;
        u32 period;
    } cases[] = {
        { 0, TIME_OF_DAY_LATE_NIGHT },
        { 3, TIME_OF_DAY_LATE_NIGHT },
        { 4, TIME_OF_DAY_MORNING },
        { 9, TIME_OF_DAY_MORNING },
        { 10, TIME_OF_DAY_DAY },
        { 16, TIME_OF_DAY_DAY },
        { 17, TIME_OF_DAY_EVENING },
        { 19, TIME_OF_DAY_EVENING },
        { 20, TIME_OF_DAY_NIGHT },
        { 23, TIME_OF_DAY_NIGHT },
        { 24, TIME_OF_DAY_LATE_NIGHT },
        { -1, TIME_OF_DAY_LATE_NIGHT },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Clock_HourToTimeOfDay(c.hour), c.period) << c.hour;
    }
}

TEST(Clock, DayOfYearCountsTheLeapDay)
{
    // Dates are year, month, day and weekday, with Sunday as 0. March 1 is day 31 + 29 + 1 = 61 in
    // 2000 but 31 + 28 + 1 = 60 in 2001.
    const struct {
        RtcDate date;
        s32 day;
    } cases[] = {
        { { 0, 1, 1, 6 }, 1 },
        { { 0, 3, 1, 3 }, 61 },
        { { 1, 3, 1, 4 }, 60 },
        { { 4, 12, 31, 5 }, 366 },
        { { 5, 12, 31, 6 }, 365 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Clock_GetDayOfYear(&c.date), c.day) << c.date.year << "-" << c.date.month;
    }
    // A month outside the calendar is clamped instead of indexing past the table.
    const RtcDate bad = { 1, 13, 1, 0 };
    // Month 13 counts as December: 334 days come before it in a common year, plus day 1.
    EXPECT_EQ(Clock_GetDayOfYear(&bad), 335);
}

TEST(Clock, SecondsBetweenWrapsAtTheEndOfTheScale)
{
    EXPECT_EQ(Clock_SecondsBetween(10, 70), 60);
    // An end before the start is taken as lying past the wrap, and equal times give the full scale
    // instead of zero.
    EXPECT_EQ(Clock_SecondsBetween(70, 10), RTC_MAX_SECONDS - 60);
    EXPECT_EQ(Clock_SecondsBetween(5, 5), RTC_MAX_SECONDS);
}

} // namespace
