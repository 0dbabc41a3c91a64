#include "os/os_alarm.h"

#include "os/os_thread.h"
#include "os/os_tick.h"
#include "sim/sim_clock.h"
#include "support/wait_until.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct Firing {
    std::atomic<int> calls { 0 };
    std::atomic<pid_t> thread { 0 };
    std::atomic<u64> lastTick { 0 };
};

void Record(void *argument)
{
    Firing *firing = static_cast<Firing *>(argument);
    firing->thread = gettid();
    firing->lastTick = OS_GetTick();
    firing->calls++;
}

constexpr u64 Ms(u64 milliseconds)
{
    return milliseconds * OS_TICK_NUMERATOR / 64 + 1;
}

// Long enough that no alarm of a test fires while the test looks at it.
constexpr u64 kFarAway = Ms(60000);

class OsAlarmTest : public testing::Test {
protected:
    void SetUp() override
    {
        OS_InitAlarm();
        OS_CreateAlarm(&alarm);
    }
    void TearDown() override { OS_CancelAllAlarms(); }
    OsAlarm alarm {};
    Firing firing;
};

TEST(OsTickTest, TickFollowsTheHostClock)
{
    u64 before = OS_GetTick();
    u64 ms = SIM_GetTicksMs();
    u64 after = OS_GetTick();
    EXPECT_LE(before, (ms * 33514) >> 6);
    EXPECT_GE(after, (ms * 33514) >> 6);
}

TEST(OsTickTest, ConversionsUseTheBusClock)
{
    EXPECT_EQ(OS_MillisecondsToTicks(1000), 523656u);
    EXPECT_EQ(OS_TicksToMilliseconds(523656), 999u);
    // The wireless watchdog: about 70 seconds.
    EXPECT_EQ(OS_TicksToMilliseconds(36655937), 69999u);
    EXPECT_EQ(OS_TicksToMilliseconds(523), 0u);
    EXPECT_EQ(OS_TicksToMilliseconds(524), 1u);
}

TEST(OsTickTest, ASecondOfHostTimeIsAboutHalfAMillionTicks)
{
    u64 startMs = SIM_GetTicksMs();
    u64 start = OS_GetTick();
    OS_Sleep(1000);
    u64 elapsedMs = SIM_GetTicksMs() - startMs;
    u64 elapsed = OS_GetTick() - start;
    EXPECT_GE(elapsed, OS_MillisecondsToTicks(999));
    // The tick and the host clock agree to a millisecond or two however
    // long the sleep really took.
    EXPECT_LE(elapsed, OS_MillisecondsToTicks(elapsedMs + 2));
}

TEST(OsTickTest, InitTickReservesTimerZeroOnce)
{
    OS_InitTick();
    OS_InitTick();
    EXPECT_EQ(OS_IsTickAvailable(), 1);
    EXPECT_EQ(OS_GetTickLo(), 0);
}

TEST_F(OsAlarmTest, OneShotFiresOnceOnTheTimerThreadNoSooner)
{
    u64 set = OS_GetTick();
    OS_SetAlarm(&alarm, Ms(30), Record, &firing);
    EXPECT_TRUE(OS_IsAlarmSet(&alarm));
    ASSERT_TRUE(test::WaitUntil([&] { return firing.calls == 1; }));
    EXPECT_NE(firing.thread.load(), gettid());
    // Host timers count whole milliseconds, so allow one of rounding.
    EXPECT_GE(firing.lastTick - set, Ms(29));
    ASSERT_TRUE(test::WaitUntil([&] { return !OS_IsAlarmSet(&alarm); }));
    OS_Sleep(100);
    EXPECT_EQ(firing.calls, 1);
    EXPECT_EQ(OS_GetAlarmList(), nullptr);
}

TEST_F(OsAlarmTest, DelayUnderAMillisecondFiresAtOnce)
{
    OS_SetAlarm(&alarm, 10, Record, &firing);
    EXPECT_TRUE(test::WaitUntil([&] { return firing.calls == 1; }));
}

TEST_F(OsAlarmTest, FiredAlarmCanBeSetAgainWithoutCancel)
{
    OS_SetAlarm(&alarm, 10, Record, &firing);
    ASSERT_TRUE(test::WaitUntil([&] { return firing.calls == 1 && !OS_IsAlarmSet(&alarm); }));
    OS_SetAlarm(&alarm, 10, Record, &firing);
    EXPECT_TRUE(test::WaitUntil([&] { return firing.calls == 2; }));
}

TEST_F(OsAlarmTest, CancelledAlarmNeverFires)
{
    OS_SetAlarm(&alarm, Ms(50), Record, &firing);
    OS_CancelAlarm(&alarm);
    OS_CancelAlarm(&alarm);
    EXPECT_FALSE(OS_IsAlarmSet(&alarm));
    OS_Sleep(200);
    EXPECT_EQ(firing.calls, 0);
}

TEST_F(OsAlarmTest, SettingASetAlarmIsRefused)
{
    Firing other;
    OS_SetAlarm(&alarm, Ms(20), Record, &firing);
    OS_SetAlarm(&alarm, 10, Record, &other);
    ASSERT_TRUE(test::WaitUntil([&] { return firing.calls == 1; }));
    OS_Sleep(100);
    EXPECT_EQ(other.calls, 0);
    EXPECT_EQ(firing.calls, 1);
    EXPECT_EQ(OS_GetAlarmList(), nullptr);
}

TEST_F(OsAlarmTest, NullHandlerOrZeroPeriodIsRefused)
{
    OS_SetAlarm(&alarm, 10, nullptr, nullptr);
    EXPECT_FALSE(OS_IsAlarmSet(&alarm));
    OS_SetPeriodicAlarm(&alarm, OS_GetTick(), 0, Record, &firing);
    EXPECT_FALSE(OS_IsAlarmSet(&alarm));
    EXPECT_EQ(OS_GetAlarmList(), nullptr);
}

TEST_F(OsAlarmTest, PeriodicAlarmRepeatsUntilCancelled)
{
    OS_SetPeriodicAlarm(&alarm, OS_GetTick(), Ms(10), Record, &firing);
    ASSERT_TRUE(test::WaitUntil([&] { return firing.calls >= 3; }));
    EXPECT_NE(firing.thread.load(), gettid());
    EXPECT_TRUE(OS_IsAlarmSet(&alarm));

    OS_CancelAlarm(&alarm);
    // A firing already under way may still finish.
    OS_Sleep(50);
    int calls = firing.calls;
    OS_Sleep(200);
    EXPECT_EQ(firing.calls, calls);
    EXPECT_FALSE(OS_IsAlarmSet(&alarm));
}

TEST_F(OsAlarmTest, PeriodicStartInThePastFiresOnTheNextPeriodBoundary)
{
    u64 now = OS_GetTick();
    u64 start = now - Ms(1000) - 7;
    u64 period = kFarAway;
    OS_SetPeriodicAlarm(&alarm, start, period, Record, &firing);
    EXPECT_EQ((alarm.fire - start) % period, 0u);
    EXPECT_GT(alarm.fire, now);
    EXPECT_LE(alarm.fire, now + period);
    EXPECT_EQ(alarm.start, start);
}

TEST_F(OsAlarmTest, ListIsOrderedByFireTime)
{
    OsAlarm later {}, sooner {}, same {};
    OS_CreateAlarm(&later);
    OS_CreateAlarm(&sooner);
    OS_CreateAlarm(&same);
    OS_SetAlarm(&later, kFarAway * 2, Record, &firing);
    OS_SetAlarm(&sooner, kFarAway, Record, &firing);
    OS_SetAlarm(&same, kFarAway * 2, Record, &firing);

    OsAlarm *head = OS_GetAlarmList();
    ASSERT_EQ(head, &sooner);
    EXPECT_EQ(sooner.next, &later);
    EXPECT_EQ(later.next, &same);
    EXPECT_EQ(same.prev, &later);
    EXPECT_EQ(same.next, nullptr);

    OS_CancelAlarm(&later);
    EXPECT_EQ(sooner.next, &same);
    EXPECT_EQ(same.prev, &sooner);
    OS_CancelAllAlarms();
}

TEST_F(OsAlarmTest, CancelByTagLeavesOthersAndTagZeroCancelsNothing)
{
    OsAlarm tagged {}, untagged {};
    OS_CreateAlarm(&tagged);
    OS_CreateAlarm(&untagged);
    OS_SetAlarm(&tagged, kFarAway, Record, &firing);
    OS_SetAlarm(&untagged, kFarAway, Record, &firing);
    OS_SetAlarmTag(&tagged, 3);

    OS_CancelAlarms(0);
    EXPECT_TRUE(OS_IsAlarmSet(&tagged));
    EXPECT_TRUE(OS_IsAlarmSet(&untagged));
    OS_CancelAlarms(3);
    EXPECT_FALSE(OS_IsAlarmSet(&tagged));
    EXPECT_TRUE(OS_IsAlarmSet(&untagged));
    OS_CancelAllAlarms();
    EXPECT_FALSE(OS_IsAlarmSet(&untagged));
    EXPECT_EQ(OS_GetAlarmList(), nullptr);
}

// What a handler uses and its owner frees after cancelling the alarm. The
// handler holds on until the cancel has begun, then writes to it late.
struct Owned {
    std::atomic<bool> entered { false };
    std::atomic<bool> cancelling { false };
    std::atomic<bool> finished { false };
    int written = 0;  // plain on purpose: a race here is what the sanitizers catch
};

void WriteLate(void *argument)
{
    auto *owned = static_cast<Owned *>(argument);
    owned->entered = true;
    while (!owned->cancelling) {
        std::this_thread::yield();
    }
    OS_Sleep(50);
    owned->written++;
    owned->finished = true;
}

struct CancelWay {
    const char *name;
    std::function<void(OsAlarm *)> cancel;
};

void PrintTo(const CancelWay &way, std::ostream *out)
{
    *out << way.name;
}

class OsAlarmCancelWaitTest : public OsAlarmTest, public testing::WithParamInterface<CancelWay> {};

TEST_P(OsAlarmCancelWaitTest, CancelReturnsOnlyAfterAHandlerUnderWayHasFinished)
{
    for (bool periodic : { false, true }) {
        auto owned = std::make_unique<Owned>();
        OS_SetAlarmTag(&alarm, 7);
        if (periodic) {
            OS_SetPeriodicAlarm(&alarm, OS_GetTick(), Ms(5), WriteLate, owned.get());
        } else {
            OS_SetAlarm(&alarm, 10, WriteLate, owned.get());
        }
        ASSERT_TRUE(test::WaitUntil([&] { return owned->entered.load(); })) << periodic;
        owned->cancelling = true;
        GetParam().cancel(&alarm);
        EXPECT_TRUE(owned->finished) << GetParam().name << (periodic ? " periodic" : " one-shot");
        EXPECT_FALSE(OS_IsAlarmSet(&alarm));
        // Under AddressSanitizer a handler still running would now write freed memory.
        owned.reset();
        OS_Sleep(30);
        OS_CreateAlarm(&alarm);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCancel, OsAlarmCancelWaitTest,
    testing::Values(CancelWay { "OS_CancelAlarm", [](OsAlarm *alarm) { OS_CancelAlarm(alarm); } },
        CancelWay { "OS_CancelAlarms", [](OsAlarm *) { OS_CancelAlarms(7); } },
        CancelWay { "OS_CancelAllAlarms", [](OsAlarm *) { OS_CancelAllAlarms(); } }),
    [](const testing::TestParamInfo<CancelWay> &info) { return std::string(info.param.name).substr(3); });

struct SelfCancel {
    OsAlarm *alarm;
    std::atomic<int> calls { 0 };
    std::atomic<bool> returned { false };
};

void CancelOwnAlarm(void *argument)
{
    auto *self = static_cast<SelfCancel *>(argument);
    self->calls++;
    OS_CancelAlarm(self->alarm);
    self->returned = true;
}

TEST_F(OsAlarmTest, AHandlerCancellingItsOwnAlarmDoesNotWaitForItself)
{
    SelfCancel self;
    self.alarm = &alarm;
    OS_SetPeriodicAlarm(&alarm, OS_GetTick(), Ms(5), CancelOwnAlarm, &self);
    ASSERT_TRUE(test::WaitUntil([&] { return self.returned.load(); }));
    EXPECT_FALSE(OS_IsAlarmSet(&alarm));
    OS_Sleep(50);
    EXPECT_EQ(self.calls, 1);
}

TEST_F(OsAlarmTest, CancellingAnIdleAlarmReturnsAtOnceWhileAnotherHandlerRuns)
{
    Owned busy;
    OsAlarm other {};
    OS_CreateAlarm(&other);
    OS_SetAlarm(&other, 10, WriteLate, &busy);
    ASSERT_TRUE(test::WaitUntil([&] { return busy.entered.load(); }));
    OS_SetAlarm(&alarm, kFarAway, Record, &firing);
    OS_CancelAlarm(&alarm);
    EXPECT_FALSE(busy.finished) << "cancelling an unrelated alarm waited for another handler";
    busy.cancelling = true;
    OS_CancelAlarm(&other);
    EXPECT_TRUE(busy.finished);
}

} // namespace
