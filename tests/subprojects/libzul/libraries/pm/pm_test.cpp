/*
 * Tests the power management and wireless firmware services through the results they return and
 * the number of messages they leave queued. Each case initializes the message rings in a forked
 * child before its body runs. Requests, sleep callback lists and completion callbacks are then
 * driven directly, with a reply simulated by calling the service's own callback.
 */
#include "pm/pm.h"

#include "sim/sim_pxi.h"
#include "support/fork_run.h"
#include "wvr/wvr.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each case runs in a child: the service's busy state lasts for the process.
template <typename Body>
void RunFresh(Body body)
{
    // Failed expectations are recorded in the child's memory only, so the exit code has to carry
    // them back to the parent.
    test::ChildResult result = test::ForkRun([&] {
        PXI_InitRings();
        body();
        return testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(PowerManagement, TheUnansweredFirstRequestLeavesTheServiceBusy)
{
    RunFresh([] {
        PM_Init();
        // Taken after PM_Init, so messages queued during initialization do not affect the later
        // comparisons.
        s64 queued = PXI_GetLiveMessageCount();
        // Starting at 7 makes the zeros checked below proof that the call wrote both outputs.
        u32 first = 7;
        u32 second = 7;
        EXPECT_EQ(PM_GetSwitches(&first, &second), PM_RESULT_SENT);
        EXPECT_EQ(PXI_GetLiveMessageCount(), queued + 1);
        EXPECT_EQ(first, 0u);
        EXPECT_EQ(second, 0u);
        EXPECT_EQ(PM_SetSwitch(PM_SWITCH_BACKLIGHT_BOTTOM, 1), PM_RESULT_BUSY);
        EXPECT_EQ(PM_SetAmpGain(2), PM_RESULT_BUSY);
        EXPECT_EQ(PXI_GetLiveMessageCount(), queued + 1);
        // Invalid arguments are refused before the busy rule.
        EXPECT_EQ(PM_SetSwitch(3, 1), PM_RESULT_INVALID);
        EXPECT_EQ(PM_SetMode(0), PM_RESULT_INVALID);

        // A reply would free the service again.
        PM_PxiCallback(PM_PXI_TAG, (112u << 8) | 0x0C, 0);
        EXPECT_EQ(PM_SetMode(2), PM_RESULT_SENT);
        // One message came from the first request and two from PM_SetMode, which makes three. The
        // refused calls added none.
        EXPECT_EQ(PXI_GetLiveMessageCount(), queued + 3);
    });
}

TEST(PowerManagement, InvalidArgumentsAndTheAmpWhileScreensAreOff)
{
    RunFresh([] {
        PM_Init();
        s64 queued = PXI_GetLiveMessageCount();
        EXPECT_EQ(PM_SetSwitch(3, 1), PM_RESULT_INVALID);
        EXPECT_EQ(PM_SetMode(4), PM_RESULT_INVALID);
        EXPECT_EQ(PM_AreScreensOn(), 0u);
        // With the screens off this reports success although nothing is queued, so the result
        // alone does not prove that a message went out.
        EXPECT_EQ(PM_SetAmp(1), PM_RESULT_SENT);
        EXPECT_EQ(PXI_GetLiveMessageCount(), queued);
        // Nothing took the busy flag: a real request still goes out.
        EXPECT_EQ(PM_SetSwitch(PM_SWITCH_SOUND_AMP, 0), PM_RESULT_SENT);
        EXPECT_EQ(PXI_GetLiveMessageCount(), queued + 2);
    });
}

TEST(PowerManagement, SleepListsRunInListOrder)
{
    RunFresh([] {
        // Static, so that the record lambda needs no capture and can be stored as a plain
        // callback.
        static std::vector<char> order;
        auto record = [](void *argument) { order.push_back(*static_cast<char *>(argument)); };
        char a = 'A';
        char b = 'B';
        char c = 'C';
        char d = 'D';
        PmSleepCallback entryA = { record, &a, nullptr };
        PmSleepCallback entryB = { record, &b, nullptr };
        PmSleepCallback entryC = { record, &c, nullptr };
        PmSleepCallback entryD = { record, &d, nullptr };
        PmSleepCallback stranger = { record, &d, nullptr };
        // Prepending A and then B gives B, A, and appending C gives B, A, C. D is on the
        // post-sleep list, so it runs last.
        PM_PrependPreSleepCallback(&entryA);
        PM_PrependPreSleepCallback(&entryB);
        PM_AppendPreSleepCallback(&entryC);
        // This entry was never added, and removing it must leave the list as it was.
        PM_RemovePreSleepCallback(&stranger);
        PM_AppendPostSleepCallback(&entryD);
        PM_GoSleep(0, 0, 0);
        EXPECT_EQ(order, (std::vector<char> { 'B', 'A', 'C', 'D' }));
        PM_RemovePreSleepCallback(&entryA);
        PM_RemovePostSleepCallback(&entryD);
        order.clear();
        PM_GoSleep(0, 0, 0);
        EXPECT_EQ(order, (std::vector<char> { 'B', 'C' }));
    });
}

TEST(WirelessFirmware, StartUpAndTerminationCompleteAtOnce)
{
    RunFresh([] {
        static int calls;
        calls = 0;
        EXPECT_EQ(WVR_StartUpAsync(0, [](void *argument, s32 result) {
            EXPECT_EQ(argument, nullptr);
            EXPECT_EQ(result, 0);
            calls++;
        }),
            WVR_RESULT_OPERATING);
        // The callback has already run by the time the start-up call returns, without waiting for
        // a reply.
        EXPECT_EQ(calls, 1);
        s64 queued = PXI_GetLiveMessageCount();
        EXPECT_EQ(WVR_TerminateAsync(nullptr, nullptr), WVR_RESULT_OPERATING);
        EXPECT_EQ(PXI_GetLiveMessageCount(), queued + 1);
        EXPECT_EQ(PXI_IsCallbackReady(WVR_PXI_TAG, PXI_SIDE_MAIN), 1);
        static void *seen;
        // Only the address matters: it shows that the caller's argument reaches the callback
        // unchanged.
        int token = 0;
        EXPECT_EQ(WVR_TerminateAsync([](void *argument, s32) { seen = argument; }, &token), WVR_RESULT_OPERATING);
        EXPECT_EQ(seen, &token);
    });
}

} // namespace
