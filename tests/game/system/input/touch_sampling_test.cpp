/*
 * Drives the touch panel's auto-sampling through simulated input registers and checks what a game
 * frame gets to read. A sample is set in the registers, the callback brings it in, and an update
 * then hands the newest samples on, either as a frame list or into a caller's history buffer under
 * a storing rule. The sampling functions take no handle, so their state is shared between the
 * tests, and the fixture resets it at both ends. A running sampling has to be stopped before the
 * next start.
 */
#include "game/system/input/touch_sampling.h"

#include "game/system/input/input.h"
#include "support/input_registers.h"
#include "sim/sim_host.h"
#include "support/pxi_channel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TouchSampling : public testing::Test {
protected:
    void SetUp() override
    {
        test::StartPxiChannel();
        test::ReleaseAllInput();
        Input_Init();
        TouchScreen_ResetSampling();
    }

    void TearDown() override
    {
        TouchScreen_StopSampling();
        TouchScreen_ResetSampling();
    }

    // The panel reporting one sample, as its co-processor would.
    static void Notice(u16 x, u16 y, u16 touch, u16 validity = 0)
    {
        // The callback is passed no coordinates, so the sample has to be set before it is called.
        test::SetTouch(x, y, touch, validity);
        TP_PxiCallback(TP_PXI_TAG, 0, 0);
    }

    // Reduces samples to their x values so that a whole list can be compared at once. The caller
    // vouches that count entries can be read.
    static std::vector<u16> Xs(const TpSample *samples, u32 count)
    {
        std::vector<u16> xs;
        for (u32 i = 0; i < count; i++) {
            xs.push_back(samples[i].x);
        }
        return xs;
    }
};

TEST_F(TouchSampling, StartRefusesBadRatesAndASecondStart)
{
    // Rates 0 and 5 are refused while 4 is accepted below, and a refusal has to leave the
    // auto-sampling flag at 0.
    EXPECT_EQ(TouchScreen_StartSampling(0), TOUCH_SAMPLING_REFUSED);
    EXPECT_EQ(TouchScreen_StartSampling(5), TOUCH_SAMPLING_REFUSED);
    EXPECT_EQ(Input_GetState()->touchAutoSampling, 0);
    EXPECT_EQ(TouchScreen_StartSampling(4), TOUCH_SAMPLING_DONE);
    EXPECT_EQ(Input_GetState()->touchAutoSampling, 1);
    // Rate 2 is good in itself; it is refused because a sampling already runs.
    EXPECT_EQ(TouchScreen_StartSampling(2), TOUCH_SAMPLING_REFUSED);
    EXPECT_EQ(TouchScreen_StopSampling(), TOUCH_SAMPLING_DONE);
    EXPECT_EQ(TouchScreen_GetMode(), TOUCH_SAMPLING_OFF);
    EXPECT_EQ(Input_GetState()->touchAutoSampling, 0);
    // Stopping what does not run succeeds at once.
    EXPECT_EQ(TouchScreen_StopSampling(), TOUCH_SAMPLING_DONE);
}

TEST_F(TouchSampling, UpdateWithoutSamplingLeavesTheListAlone)
{
    TouchFrameSamples list {};
    // A marker value: it survives only if the update returns without touching the list.
    list.count = 99;
    EXPECT_EQ(TouchScreen_Update(&list, 0, 0), TOUCH_SAMPLING_NOT_RUNNING);
    EXPECT_EQ(list.count, 99);
}

TEST_F(TouchSampling, TheFrameListHoldsTheNewestReliableSamplesOldestFirst)
{
    ASSERT_EQ(TouchScreen_StartSampling(4), TOUCH_SAMPLING_DONE);
    for (u16 k = 1; k <= 10; k++) {
        // Sample k lies at x = 10k, so the x values below tell which samples were listed.
        Notice(static_cast<u16>(k * 10), 5, k == 3 ? 0 : 1, k == 7 ? 1 : 0);
    }
    TouchFrameSamples list {};
    EXPECT_EQ(TouchScreen_Update(&list, 0, 0), TOUCH_SAMPLING_DONE);
    // Samples 3-10 are the newest eight; 7 is unreliable, and the untouched
    // sample 3 is listed at (0, 0).
    EXPECT_EQ(Xs(list.samples, list.count), std::vector<u16>({ 0, 40, 50, 60, 80, 90, 100 }));
    // The lifted pen stays in the list as an entry with touch 0, while an unreliable sample is
    // dropped without a gap. Eight candidates therefore give seven entries.
    EXPECT_EQ(list.samples[0].touch, 0);
}

// The frame list reaches back over two VBlanks, so its window is twice the rate: 2 samples at rate
// 1, 4 at rate 2 and 8 at rate 4. Here samples 3 and 4 of the four remain.
TEST_F(TouchSampling, OneSamplePerVBlankListsTwoAFrame)
{
    ASSERT_EQ(TouchScreen_StartSampling(1), TOUCH_SAMPLING_DONE);
    for (u16 k = 1; k <= 4; k++) {
        Notice(k, 5, 1);
    }
    TouchFrameSamples list {};
    TouchScreen_Update(&list, 0, 0);
    EXPECT_EQ(Xs(list.samples, list.count), std::vector<u16>({ 3, 4 }));
}

// Nothing but the host's frame stands for the panel's co-processor: without
// its notices a held pen read as lifted on every sampling screen.
TEST_F(TouchSampling, TheHostFrameDeliversEachVBlanksSamplesOfTheHeldPen)
{
    ASSERT_EQ(TouchScreen_StartSampling(2), TOUCH_SAMPLING_DONE);
    test::SetTouch(30, 40, 1);
    SIM_RunHostFrame();
    test::SetTouch(31, 41, 1);
    SIM_RunHostFrame();
    TouchFrameSamples list {};
    EXPECT_EQ(TouchScreen_Update(&list, 0, 0), TOUCH_SAMPLING_DONE);
    // Each host frame delivers two samples at rate 2, both with the position set before it. Two
    // frames fill the window of four, oldest first.
    EXPECT_EQ(Xs(list.samples, list.count), std::vector<u16>({ 30, 30, 31, 31 }));
    EXPECT_EQ(list.samples[3].y, 41);
    EXPECT_EQ(list.samples[3].touch, 1);

    // Once sampling stops the frames leave the ring alone.
    ASSERT_EQ(TouchScreen_StopSampling(), TOUCH_SAMPLING_DONE);
    ASSERT_EQ(TouchScreen_StartSampling(2), TOUCH_SAMPLING_DONE);
    ASSERT_EQ(TouchScreen_StopSampling(), TOUCH_SAMPLING_DONE);
    // The index is read after the stop, so a change seen below could only come from the host
    // frame.
    const u16 index = TP_GetLatestAutoIndex();
    SIM_RunHostFrame();
    EXPECT_EQ(TP_GetLatestAutoIndex(), index);
}

TEST_F(TouchSampling, KeepEveryRuleWrapsOrStopsAtTheEnd)
{
    // One slot more than the length passed below, marked so that a write past the end shows.
    TpSample history[6] {};
    history[5].x = 0xBEEF;
    ASSERT_EQ(TouchScreen_StartSamplingWithHistory(history, 5, 1), TOUCH_SAMPLING_DONE);
    Notice(1, 1, 1);
    Notice(2, 2, 1);
    // No samples arrive between the updates, so the same pair is stored each time: slots 0 and 1,
    // then 2 and 3, then 4 and, wrapped round, 0. The result is the next slot to write, hence 2, 4
    // and 1.
    EXPECT_EQ(TouchScreen_Update(nullptr, TOUCH_HISTORY_ALL_WRAP, 0), 2);
    EXPECT_EQ(TouchScreen_Update(nullptr, TOUCH_HISTORY_ALL_WRAP, 0), 4);
    EXPECT_EQ(TouchScreen_Update(nullptr, TOUCH_HISTORY_ALL_WRAP, 0), 1);
    TouchScreen_StopSampling();

    // A new start writes from slot 0 again, so the first update below returns 2 and not 3.
    ASSERT_EQ(TouchScreen_StartSamplingWithHistory(history, 5, 1), TOUCH_SAMPLING_DONE);
    Notice(1, 1, 1);
    Notice(2, 2, 1);
    EXPECT_EQ(TouchScreen_Update(nullptr, TOUCH_HISTORY_ALL_STOP, 0), 2);
    EXPECT_EQ(TouchScreen_Update(nullptr, TOUCH_HISTORY_ALL_STOP, 0), 4);
    // Slot 4 takes the older sample of the pair, which leaves no room for the newer one.
    EXPECT_EQ(TouchScreen_Update(nullptr, TOUCH_HISTORY_ALL_STOP, 0), TOUCH_SAMPLING_HISTORY_FULL);
    // A full buffer stays full and nothing is written past it.
    EXPECT_EQ(TouchScreen_Update(nullptr, TOUCH_HISTORY_ALL_STOP, 0), TOUCH_SAMPLING_HISTORY_FULL);
    EXPECT_EQ(history[5].x, 0xBEEF);
    EXPECT_EQ(history[4].x, 1);
}

TEST_F(TouchSampling, MovedRulesKeepTouchedSamplesThatMovedByTheThreshold)
{
    TpSample history[8] {};
    ASSERT_EQ(TouchScreen_StartSamplingWithHistory(history, 8, 1), TOUCH_SAMPLING_DONE);
    Notice(10, 10, 1);
    Notice(12, 11, 1);
    // The first touched sample is kept with nothing to compare it to. The second moved by 2 and 1,
    // under the threshold of 5, so one entry is stored.
    EXPECT_EQ(TouchScreen_Update(nullptr, TOUCH_HISTORY_MOVED_WRAP, 5), 1);
    Notice(20, 11, 1);
    Notice(20, 30, 1);
    // Movement on one axis is enough: the first sample moves in x, the second only in y by 19.
    EXPECT_EQ(TouchScreen_Update(nullptr, TOUCH_HISTORY_MOVED_WRAP, 5), 3);
    Notice(90, 90, 0);
    Notice(90, 90, 1, 2);
    // Neither sample counts, the first being untouched and the second unreliable, so the next slot
    // stays at 3.
    EXPECT_EQ(TouchScreen_Update(nullptr, TOUCH_HISTORY_MOVED_WRAP, 5), 3);
    EXPECT_EQ(Xs(history, 3), std::vector<u16>({ 10, 20, 20 }));
    EXPECT_EQ(history[2].y, 30);
    // An unknown rule stores nothing.
    Notice(200, 150, 1);
    Notice(100, 100, 1);
    EXPECT_EQ(TouchScreen_Update(nullptr, 2, 5), TOUCH_SAMPLING_DONE);
    EXPECT_EQ(history[3].x, 0);
}

TEST_F(TouchSampling, TheStoppingMovedRuleReportsAFullBuffer)
{
    TpSample history[2] {};
    ASSERT_EQ(TouchScreen_StartSamplingWithHistory(history, 2, 1), TOUCH_SAMPLING_DONE);
    Notice(10, 10, 1);
    Notice(50, 50, 1);
    // Full is reported by the update that fills the last slot, even though no sample had to be
    // turned away.
    EXPECT_EQ(TouchScreen_Update(nullptr, TOUCH_HISTORY_MOVED_STOP, 5), TOUCH_SAMPLING_HISTORY_FULL);
    EXPECT_EQ(Xs(history, 2), std::vector<u16>({ 10, 50 }));
}

TEST_F(TouchSampling, AHistoryWithoutRoomIsRefused)
{
    TpSample history[1];
    EXPECT_EQ(TouchScreen_StartSamplingWithHistory(nullptr, 4, 1), TOUCH_SAMPLING_REFUSED);
    EXPECT_EQ(TouchScreen_StartSamplingWithHistory(history, 0, 1), TOUCH_SAMPLING_REFUSED);
    EXPECT_EQ(TouchScreen_GetMode(), TOUCH_SAMPLING_OFF);
}

TEST_F(TouchSampling, SleepPausesAndResumesARunningSampling)
{
    // A resume gives 0 when nothing was running, and also below when sampling runs but was not
    // paused. One pause is answered by one resume, after which the result is 0 again.
    EXPECT_EQ(TouchScreen_ResumeAfterSleep(), 0);
    ASSERT_EQ(TouchScreen_StartSampling(2), TOUCH_SAMPLING_DONE);
    EXPECT_EQ(TouchScreen_ResumeAfterSleep(), 0);
    TouchScreen_PauseForSleep();
    EXPECT_EQ(TouchScreen_ResumeAfterSleep(), TOUCH_SAMPLING_DONE);
    EXPECT_EQ(TouchScreen_ResumeAfterSleep(), 0);
    // Fills the ring once over after the resume. The frame list still holds four samples, twice
    // the rate of 2, however many have come in.
    for (u16 k = 1; k <= TOUCH_SAMPLING_RING_SIZE; k++) {
        Notice(k, k, 1);
    }
    TouchFrameSamples list {};
    EXPECT_EQ(TouchScreen_Update(&list, 0, 0), TOUCH_SAMPLING_DONE);
    EXPECT_EQ(list.count, 4);
}

} // namespace
