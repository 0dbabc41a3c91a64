#pragma once
// The touch panel: samples of the touch register for the game. The host
// frame writes `TouchImage` in lower-screen pixels, so calibration only
// clamps to the screen. Requests are queued for the co-processor under the
// touch tag; nothing answers them and each completes when its call returns,
// but the host frame delivers automatic sampling's notices.
#include "zul/types.h"

// Validity: bit 0 x unreliable, bit 1 y unreliable. `TouchImage` has the
// same layout.
struct TpSample {
    u16 x;
    u16 y;
    u16 touch;
    u16 validity;
};

struct TpCalibration {
    u16 xOrigin;
    u16 yOrigin;
    u16 xScale;
    u16 yScale;
};

// The panel's factory calibration, which the firmware would hand out.
inline constexpr TpCalibration TP_DEFAULT_CALIBRATION = { 686, 1420, 3621, 4616 };

inline constexpr u32 TP_PXI_TAG = 6;

enum TpRequestError : u32 {
    TP_ERROR_SINGLE_SAMPLE = 0x1,
    TP_ERROR_START_AUTO = 0x2,
    TP_ERROR_STOP_AUTO = 0x4,
};

inline constexpr u16 TP_SCREEN_WIDTH = 256;
inline constexpr u16 TP_SCREEN_HEIGHT = 192;

// First call only.
void TP_Init();
// Always 1.
u32 TP_GetDefaultCalibration(TpCalibration *calibration);
// Null turns calibration off.
void TP_SetCalibration(const TpCalibration *calibration);
void TP_CalibratePoint(TpSample *point, const TpSample *raw);

void TP_StartSingleSample();
// 1 when the request could not be sent; else 0 and the register's sample.
u32 TP_ReadSingleSample(TpSample *sample);

// The ring is the caller's; sample-ready notices fill it, `frequency` of
// them each host frame while sampling runs (TP_SampleFrame).
void TP_StartAutoSampling(u16 vcountOffset, u32 frequency, TpSample *ring, u32 ringSize);
void TP_StopAutoSampling();
// The register's current sample, whatever the frequency.
void TP_GetLatestAutoSample(TpSample *sample);
u16 TP_GetLatestAutoIndex();

void TP_WaitBusy(u32 mask);
u32 TP_CheckError(u32 mask);

// The co-processor's sample-ready notice: the register's sample goes into
// the ring's next entry.
void TP_PxiCallback(u32 tag, u64 data, u32 word);
// The co-processor's notices of one frame, from the host frame (game thread).
void TP_SampleFrame();
