/*
 * Exercises small independent services: the debug assertion, timer conversion, the play time
 * counter, the save marker and the checks on recorded cries. The assertion tests share a fixture
 * that saves the port's global switches and puts them back, so a change does not reach the next
 * test. Fatal screens are counted through a hook instead of being shown. One play time test runs
 * against the host clock, so it sleeps and checks bounds rather than exact counts.
 */
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/fatal_error_hooks.h"
#include "game/system/frame/timer.h"
#include "game/system/memory/heap.h"
#include "game/system/records/cry_recording.h"
#include "game/system/records/play_time.h"
#include "game/system/save/save_guard.h"
#include "os/os_thread.h"
#include "port/port_config.h"
#include "port/port_game.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

namespace {

// Lives outside the fixture because the hook that raises it is a lambda without captures. SetUp
// zeroes it for each assertion test.
int sFatalScreens;
const FatalErrorHooks kLinked = { [] { return true; }, [] { sFatalScreens++; } };

struct AssertTest : testing::Test {
    PortConfig saved;
    void SetUp() override
    {
        // The switches as the port hands them to the game.
        Port_InstallGame();
        saved = *PortConfig_Get();
        sFatalScreens = 0;
    }
    void TearDown() override
    {
        *PortConfig_Get() = saved;
        // kLinked must not stay installed, or a later assertion in this process would still count
        // as linked.
        FatalError_SetHooks(nullptr);
    }
};

TEST_F(AssertTest, SilentByDefaultEvenWhileLinked)
{
    PortConfig_SetDefaults(PortConfig_Get());
    FatalError_SetHooks(&kLinked);
    Debug_AssertFailed();
    EXPECT_EQ(sFatalScreens, 0);
}

TEST_F(AssertTest, EnableAssertsShowsTheFatalScreenOnlyWhileLinked)
{
    PortConfig_Get()->enableAsserts = 1;
    // With this switch on, the assertion would raise SIGTRAP and end the test process itself.
    PortConfig_Get()->breakDebuggerOnAssert = 0;
    Debug_AssertFailed();
    EXPECT_EQ(sFatalScreens, 0);
    FatalError_SetHooks(&kLinked);
    Debug_AssertFailed();
    EXPECT_EQ(sFatalScreens, 1);
}

TEST_F(AssertTest, BreakDebuggerOnAssertTraps)
{
    test::ChildResult result = test::ForkRun([] {
        // A handler inherited through the fork could swallow the trap. The default action ends the
        // child, which the parent then sees as its signal.
        std::signal(SIGTRAP, SIG_DFL);
        PortConfig_Get()->enableAsserts = 1;
        PortConfig_Get()->breakDebuggerOnAssert = 1;
        Debug_AssertFailed();
        return 0;
    });
    EXPECT_EQ(result.signal, SIGTRAP) << result.output;
}

TEST(Timer, ConversionsRoundDown)
{
    // One tick divides the results: 523656 ticks are still 999 ms and 0 s, so a conversion that
    // rounded to nearest would fail.
    EXPECT_EQ(Timer_TicksToMilliseconds(523656), 999u);
    EXPECT_EQ(Timer_TicksToMilliseconds(523657), 1000u);
    EXPECT_EQ(Timer_TicksToSeconds(523656), 0u);
    EXPECT_EQ(Timer_TicksToSeconds(523657), 1u);
    u64 before = Timer_GetTicks();
    EXPECT_GE(Timer_ReadTicks(), before);
}

TEST(PlayTime, AddsWithCarriesAndStopsAtTheLimit)
{
    struct Case {
        PlayTime start;
        u32 seconds;
        PlayTime end;
    };
    // From 998:59:59, 3600 seconds land exactly on the cap of 999:59:59. The last case adds over a
    // million hours, which must clamp and not wrap.
    const Case cases[] = {
        { { 0, 0, 59 }, 1, { 0, 1, 0 } },
        { { 1, 59, 59 }, 2, { 2, 0, 1 } },
        { { 998, 59, 59 }, 3600, { 999, 59, 59 } },
        { { 999, 59, 59 }, 1, { 999, 59, 59 } },
        { { 0, 0, 0 }, 0xFFFFFFFF, { 999, 59, 59 } },
    };
    for (const Case &c : cases) {
        PlayTime record = c.start;
        PlayTime_AddSeconds(&record, c.seconds);
        EXPECT_EQ(record.hours, c.end.hours) << c.seconds;
        EXPECT_EQ(record.minutes, c.end.minutes) << c.seconds;
        EXPECT_EQ(record.seconds, c.end.seconds) << c.seconds;
    }
}

TEST(PlayTime, NothingCountsWhileStopped)
{
    PlayTime record = { 5, 6, 7 };
    PlayTime_StartCounting(&record);
    PlayTime_StopCounting();
    PlayTime_Update();
    EXPECT_EQ(record.hours, 5);
    EXPECT_EQ(record.minutes, 6);
    EXPECT_EQ(record.seconds, 7);
}

u64 TotalSeconds(const PlayTime &record)
{
    return u64 { record.hours } * 3600 + record.minutes * 60u + record.seconds;
}

// The host clock cannot be stopped, so each check brackets what the counter
// may have credited between the ticks read around its start and its update.
TEST(PlayTime, UpdatesCreditEachWholeSecondOnceWithCarries)
{
    const PlayTime start = { 2, 59, 58 };
    PlayTime record = start;
    u64 beforeStart = Timer_GetTicks();
    PlayTime_StartCounting(&record);
    u64 afterStart = Timer_GetTicks();
    for (u32 pauseMs : { 0u, 1100u, 0u, 1100u }) {
        OS_Sleep(pauseMs);
        u64 beforeUpdate = Timer_GetTicks();
        // Fifty calls in a row catch a counter that credits the same second more than once.
        for (int i = 0; i < 50; i++) {
            PlayTime_Update();
        }
        u64 afterUpdate = Timer_GetTicks();
        u64 credited = TotalSeconds(record) - TotalSeconds(start);
        // The lower bound uses the shortest span the counter can have seen, the upper bound the
        // longest, so a slow host cannot fail a correct counter.
        EXPECT_GE(credited, Timer_TicksToSeconds(beforeUpdate - afterStart)) << pauseMs;
        EXPECT_LE(credited, Timer_TicksToSeconds(afterUpdate - beforeStart)) << pauseMs;
    }
    // Two sleeps of 1100 ms give at least 2 seconds, enough to take 2:59:58 to 3:00:00.
    EXPECT_GE(TotalSeconds(record), TotalSeconds(start) + 2);
    EXPECT_EQ(record.hours, 3) << "the seconds carried into the hour";
    EXPECT_LE(record.seconds, 59);
    PlayTime_StopCounting();
    PlayTime frozen = record;
    OS_Sleep(1100);
    PlayTime_Update();
    EXPECT_EQ(TotalSeconds(record), TotalSeconds(frozen));
}

TEST(SaveGuard, MarksASaveFromTheTailOfTheHeap)
{
    test::ResetGameHeaps();
    SaveGuard_Reset();
    EXPECT_FALSE(SaveGuard_IsActive());
    SaveGuard_Begin(HEAP_ID_SYSTEM);
    EXPECT_TRUE(SaveGuard_IsActive());
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), 1u);
    // Begun twice: the assertion, and the first marker is not leaked.
    SaveGuard_Begin(HEAP_ID_SYSTEM);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), 1u);
    SaveGuard_End();
    EXPECT_FALSE(SaveGuard_IsActive());
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), 0u);
    SaveGuard_End();
    EXPECT_FALSE(SaveGuard_IsActive());
}

TEST(CryRecording, PitchClassFromTheSixteenthSampleByte)
{
    struct Case {
        u32 present;
        u8 sample;
        u32 pitch;
    };
    // The samples sit on both sides of each threshold. Read as signed bytes, 0xE1 is -31 and gives
    // class 1 while -30 gives 0; 0x1E is 30 and gives class 2 while 29 gives 0. In the last case
    // no recording is present, so the sample is ignored.
    for (Case c : { Case { 1, 0xE1, 1 }, Case { 1, 0x1E, 2 }, Case { 1, 0xE2, 0 }, Case { 1, 0x1D, 0 },
             Case { 0, 0xE1, 0 } }) {
        u8 recording[64] = {};
        std::memcpy(recording, &c.present, 4);
        recording[4 + 15] = c.sample;
        EXPECT_EQ(Cry_GetRecordingPitchClass(recording), c.pitch) << int { c.sample };
    }
}

TEST(CryRecording, VariantsThatUseTheRecording)
{
    for (u32 variant = 0; variant < 20; variant++) {
        bool expected = variant == 0 || variant == 1 || variant == 5 || variant == 11 || variant == 12;
        EXPECT_EQ(Cry_UsesRecording(variant), expected) << variant;
    }
}

} // namespace
