/*
 * Drives the touch-panel library from a simulated touch register and reads the outcome through its
 * sampling and calibration calls. Most tests share a fixture that starts the PXI channel,
 * initialises the library and loads the default calibration. They then set the register, ask for a
 * sample and look at the error bits, the sample or the ring. The case of a blocked channel runs in
 * a forked child, so that the full queue stays out of the other tests.
 */
#include "tp/tp.h"

#include "sim/sim_input.h"
#include "sim/sim_pxi.h"
#include "support/fork_run.h"
#include "support/pxi_channel.h"

#include <gtest/gtest.h>

namespace {

// The four values stand in the same order as the fields of a TpSample.
void SetRegister(u16 x, u16 y, u16 touch, u16 validity)
{
    TouchImage[0] = x;
    TouchImage[1] = y;
    TouchImage[2] = touch;
    TouchImage[3] = validity;
}

class TouchPanel : public testing::Test {
protected:
    // The channel has to run before the library is initialised on it. Calibration and register
    // outlive a test, so both are put back here; one test switches calibration off and others
    // leave a touch in the register.
    void SetUp() override
    {
        test::StartPxiChannel();
        TP_Init();
        TpCalibration calibration;
        TP_GetDefaultCalibration(&calibration);
        TP_SetCalibration(&calibration);
        SetRegister(0, 0, 0, 0);
    }
};

TEST_F(TouchPanel, DefaultCalibrationIsTheFactoryOne)
{
    TpCalibration calibration {};
    // This call answers 1 on success, unlike TP_ReadSingleSample, where 0 means success.
    EXPECT_EQ(TP_GetDefaultCalibration(&calibration), 1u);
    EXPECT_EQ(calibration.xOrigin, 686);
    EXPECT_EQ(calibration.yOrigin, 1420);
    EXPECT_EQ(calibration.xScale, 3621);
    EXPECT_EQ(calibration.yScale, 4616);
}

TEST_F(TouchPanel, CalibrationClampsTouchedPointsToTheScreen)
{
    struct Case {
        TpSample raw;
        TpSample expected;
    };
    // The first row is one past each edge and is pulled back to 255 and 191. The last row is not
    // touched: its position is dropped to 0, 0 but its validity is kept.
    const Case cases[] = {
        { { 256, 192, 1, 0 }, { 255, 191, 1, 0 } },
        { { 0, 0, 1, 0 }, { 0, 0, 1, 0 } },
        { { 128, 96, 1, 2 }, { 128, 96, 1, 2 } },
        { { 100, 50, 0, 1 }, { 0, 0, 0, 1 } },
    };
    for (const Case &c : cases) {
        TpSample point {};
        TP_CalibratePoint(&point, &c.raw);
        EXPECT_EQ(point.x, c.expected.x);
        EXPECT_EQ(point.y, c.expected.y);
        EXPECT_EQ(point.touch, c.expected.touch);
        EXPECT_EQ(point.validity, c.expected.validity);
    }
}

TEST_F(TouchPanel, WithoutCalibrationTheRawSamplePassesThrough)
{
    // A null calibration turns off both the clamping and the clearing of untouched positions, so
    // 256, 192 survives with touch 0.
    TP_SetCalibration(nullptr);
    const TpSample raw = { 256, 192, 0, 3 };
    TpSample point {};
    TP_CalibratePoint(&point, &raw);
    EXPECT_EQ(point.x, 256);
    EXPECT_EQ(point.y, 192);
    EXPECT_EQ(point.touch, 0);
    EXPECT_EQ(point.validity, 3);
}

TEST_F(TouchPanel, SingleSampleReadsTheRegister)
{
    SetRegister(40, 50, 1, 0);
    TP_StartSingleSample();
    EXPECT_EQ(TP_CheckError(TP_ERROR_SINGLE_SAMPLE), 0u);
    TpSample sample {};
    EXPECT_EQ(TP_ReadSingleSample(&sample), 0u);
    EXPECT_EQ(sample.x, 40);
    EXPECT_EQ(sample.y, 50);
    EXPECT_EQ(sample.touch, 1);
}

TEST(TouchPanelChannel, ASampleRequestThatCannotBeQueuedReportsAnError)
{
    test::ChildResult child = test::ForkRun([] {
        // Without a consumer in the child the ring fills up (or was never made).
        while (PXI_SendToSecondary(PXI_TAG_TOUCH_PANEL, 0, 0) == 0) {
        }
        TP_Init();
        TP_StartSingleSample();
        // The sevens show that a failed read leaves x as it was.
        TpSample sample { 7, 7, 7, 7 };
        EXPECT_EQ(TP_CheckError(TP_ERROR_SINGLE_SAMPLE), u32 { TP_ERROR_SINGLE_SAMPLE });
        EXPECT_EQ(TP_ReadSingleSample(&sample), 1u);
        EXPECT_EQ(sample.x, 7);
        TpSample ring[4];
        TP_StartAutoSampling(0, 1, ring, 4);
        EXPECT_EQ(TP_CheckError(TP_ERROR_START_AUTO), u32 { TP_ERROR_START_AUTO });
        // Expectations that fail in the child are not counted in the parent process, so they have
        // to travel as the exit code.
        return testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

TEST_F(TouchPanel, AutomaticSamplingClearsTheRingAndStartsAtIndexZero)
{
    TpSample ring[9];
    // Every entry starts out touched, so the zeros found later come from the start call. Only the
    // touch flag is cleared: x is still 1.
    for (TpSample &entry : ring) {
        entry = { 1, 2, 1, 0 };
    }
    TP_StartAutoSampling(0, 4, ring, 9);
    EXPECT_EQ(TP_CheckError(TP_ERROR_START_AUTO), 0u);
    EXPECT_EQ(TP_GetLatestAutoIndex(), 0);
    for (const TpSample &entry : ring) {
        EXPECT_EQ(entry.touch, 0);
        EXPECT_EQ(entry.x, 1);
    }
    TP_StopAutoSampling();
    EXPECT_EQ(TP_CheckError(TP_ERROR_STOP_AUTO), 0u);
}

TEST_F(TouchPanel, LatestAutomaticSampleIsTheRegisterAtAnyFrequency)
{
    TpSample ring[9];
    SetRegister(12, 34, 1, 0);
    // The test sends no notice before it reads, so the sample has to come from the register and
    // not from the unset ring.
    for (u32 frequency : { 1u, 4u }) {
        TP_StartAutoSampling(0, frequency, ring, 9);
        TpSample sample {};
        TP_GetLatestAutoSample(&sample);
        EXPECT_EQ(sample.x, 12);
        EXPECT_EQ(sample.y, 34);
        EXPECT_EQ(sample.touch, 1);
    }
}

TEST_F(TouchPanel, SampleReadyNoticesFillTheRingModuloItsSize)
{
    TpSample ring[3];
    TP_StartAutoSampling(0, 1, ring, 3);
    // The index moves on before the entry is written: four notices write entries 1, 2, 0 and 1.
    // Entry 1 thus holds the fourth sample, and the first is gone.
    for (u16 i = 1; i <= 4; i++) {
        SetRegister(i, i, 1, 0);
        // Calling the callback directly makes each notice complete before the register changes
        // again.
        TP_PxiCallback(TP_PXI_TAG, 0, 0);
    }
    EXPECT_EQ(TP_GetLatestAutoIndex(), 1);
    EXPECT_EQ(ring[1].x, 4);
    EXPECT_EQ(ring[0].x, 3);
    EXPECT_EQ(ring[2].x, 2);

    // A ring of no entries is never written (and never divides by zero).
    TP_StartAutoSampling(0, 1, ring, 0);
    TP_PxiCallback(TP_PXI_TAG, 0, 0);
    EXPECT_EQ(TP_GetLatestAutoIndex(), 0);
}

} // namespace
