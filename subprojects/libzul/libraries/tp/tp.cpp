/*
 * Feeds touch samples to the game from TouchImage, either read on request or written to a ring
 * that the caller owns. The functions share sState: TP_Init clears it and registers the two
 * callbacks, TP_StartAutoSampling lends it the ring, and from then on TP_SampleFrame drives
 * TP_PxiCallback, which fills the ring. Whether a request could be sent is kept as one bit per
 * kind in errors, and a later success clears that bit.
 */
#include "tp/tp.h"

#include "pxi/pxi_fifo.h"
#include "reg/reg_input.h"
#include "sim/sim_host.h"
#include "sim/sim_pxi.h"

namespace {

constexpr u32 kSingleSampleWord = 0x03000000;
constexpr u32 kAutoFrequencyWord = 0x02000100;
constexpr u32 kAutoOffsetWord = 0x01010000;
constexpr u32 kStopAutoWord = 0x03000200;

struct TpState {
    bool initialized;
    bool calibrationOn;
    TpCalibration calibration;
    TpSample *ring;
    u32 ringSize;
    u32 frequency;
    bool autoRunning;
    u16 latestIndex;
    u32 errors;
};

TpState sState;

TpSample ReadRegister()
{
    return TpSample { TouchImage[0], TouchImage[1], TouchImage[2], TouchImage[3] };
}

bool Send(u32 word)
{
    return PXI_SendToSecondary(TP_PXI_TAG, word, 0) == 0;
}

void SetError(u32 bit, bool failed)
{
    if (failed) {
        sState.errors |= bit;
    } else {
        sState.errors &= ~bit;
    }
}

u16 Clamp(u16 value, u16 limit)
{
    // limit is exclusive: with 256, a value of 300 becomes 255.
    return value < limit ? value : static_cast<u16>(limit - 1);
}

} // namespace

void TP_Init()
{
    if (sState.initialized) {
        return;
    }
    sState.initialized = true;
    PXI_Init();
    sState.ring = nullptr;
    sState.ringSize = 0;
    sState.latestIndex = 0;
    sState.calibrationOn = false;
    sState.errors = 0;
    sState.autoRunning = false;
    // Registered after the reset, so a notice finds the ring already null and is dropped.
    PXI_SetMainCallback(TP_PXI_TAG, TP_PxiCallback);
    SIM_SetTouchSampler(TP_SampleFrame);
}

u32 TP_GetDefaultCalibration(TpCalibration *calibration)
{
    *calibration = TP_DEFAULT_CALIBRATION;
    return 1;
}

void TP_SetCalibration(const TpCalibration *calibration)
{
    if (calibration == nullptr) {
        sState.calibrationOn = false;
        return;
    }
    sState.calibration = *calibration;
    sState.calibrationOn = true;
}

void TP_CalibratePoint(TpSample *point, const TpSample *raw)
{
    // Without calibration the sample passes through unclamped. point and raw may be the same
    // record.
    if (!sState.calibrationOn) {
        *point = *raw;
        return;
    }
    point->touch = raw->touch;
    point->validity = raw->validity;
    if (raw->touch == 0) {
        point->x = 0;
        point->y = 0;
        return;
    }
    point->x = Clamp(raw->x, TP_SCREEN_WIDTH);
    point->y = Clamp(raw->y, TP_SCREEN_HEIGHT);
}

void TP_StartSingleSample()
{
    SetError(TP_ERROR_SINGLE_SAMPLE, !Send(kSingleSampleWord));
}

u32 TP_ReadSingleSample(TpSample *sample)
{
    if ((sState.errors & TP_ERROR_SINGLE_SAMPLE) != 0) {
        return 1;
    }
    *sample = ReadRegister();
    return 0;
}

void TP_StartAutoSampling(u16 vcountOffset, u32 frequency, TpSample *ring, u32 ringSize)
{
    sState.ring = ring;
    sState.latestIndex = 0;
    sState.frequency = frequency;
    sState.ringSize = ring != nullptr ? ringSize : 0;
    // An entry that no notice has filled yet then reads as no touch.
    for (u32 i = 0; i < sState.ringSize; i++) {
        ring[i].touch = 0;
    }
    // A frequency of 4 makes the first word 0x02000104. The second word goes out only if the first
    // did.
    bool sent = Send((frequency & 0xFF) | kAutoFrequencyWord) && Send(vcountOffset | kAutoOffsetWord);
    SetError(TP_ERROR_START_AUTO, !sent);
    sState.autoRunning = sent;
}

void TP_StopAutoSampling()
{
    bool sent = Send(kStopAutoWord);
    SetError(TP_ERROR_STOP_AUTO, !sent);
    // If the stop could not be sent, sampling counts as still running and the ring goes on being
    // filled.
    if (sent) {
        sState.autoRunning = false;
    }
}

void TP_GetLatestAutoSample(TpSample *sample)
{
    *sample = ReadRegister();
}

u16 TP_GetLatestAutoIndex()
{
    return sState.latestIndex;
}

void TP_WaitBusy(u32 mask)
{
}

u32 TP_CheckError(u32 mask)
{
    return sState.errors & mask;
}

void TP_SampleFrame()
{
    if (!sState.autoRunning) {
        return;
    }
    // The panel samples at `frequency` points of each frame; the host reads
    // its pen once a frame, so each of them sees the same point.
    u32 count = sState.frequency < sState.ringSize ? sState.frequency : sState.ringSize;
    // More notices than entries would only overwrite the frame's one point with itself, hence the
    // cap.
    for (u32 i = 0; i < count; i++) {
        TP_PxiCallback(TP_PXI_TAG, 0, 0);
    }
}

void TP_PxiCallback(u32 tag, u64 data, u32 word)
{
    if (sState.ring == nullptr || sState.ringSize == 0) {
        return;
    }
    // The index advances before the store, so the first sample after a start goes to entry 1 and a
    // ring of 4 fills in the order 1, 2, 3, 0.
    sState.latestIndex = static_cast<u16>((sState.latestIndex + 1u) % sState.ringSize);
    sState.ring[sState.latestIndex] = ReadRegister();
}
