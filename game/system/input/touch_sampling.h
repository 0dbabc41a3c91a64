#pragma once
// Several touch samples per frame for the screens that draw or trace: the
// panel's automatic sampling at 1-4 samples per V-blank, read each frame as
// a short list and optionally collected into the caller's history buffer.
#include "tp/tp.h"
#include "zul/types.h"

inline constexpr u32 TOUCH_SAMPLING_RING_SIZE = 9;
inline constexpr u32 TOUCH_FRAME_SAMPLES_MAX = 8;

// The newest samples of a frame whose validity is 0.
struct TouchFrameSamples {
    u16 count;
    TpSample samples[TOUCH_FRAME_SAMPLES_MAX];
};

enum TouchSamplingMode : u16 {
    TOUCH_SAMPLING_OFF = 0,
    TOUCH_SAMPLING_HISTORY = 1,
    TOUCH_SAMPLING_PLAIN = 2,
};

enum TouchSamplingResult : s32 {
    TOUCH_SAMPLING_REFUSED = 0,
    TOUCH_SAMPLING_DONE = 1,
    TOUCH_SAMPLING_FAILED = 2,
    TOUCH_SAMPLING_NOT_RUNNING = 3,
    TOUCH_SAMPLING_HISTORY_FULL = -1,
};

// History rules: 1 and 3 keep touched samples that moved by the threshold,
// 4 and 5 keep every sample; 1 and 4 wrap at the end of the buffer, 3 and 5
// stop there.
enum TouchHistoryRule : u32 {
    TOUCH_HISTORY_MOVED_WRAP = 1,
    TOUCH_HISTORY_MOVED_STOP = 3,
    TOUCH_HISTORY_ALL_WRAP = 4,
    TOUCH_HISTORY_ALL_STOP = 5,
};

void TouchScreen_ResetSampling();
// Samples per V-blank 1-4; 0 when refused, 2 when the panel failed.
s32 TouchScreen_StartSampling(u32 samplesPerVBlank);
s32 TouchScreen_StartSamplingWithHistory(TpSample *history, u32 capacity, u32 samplesPerVBlank);
s32 TouchScreen_StopSampling();
// Once per frame while sampling: 3 when not sampling, 1 without a history
// (or with an unknown rule), else the history write index, or -1 once a
// stopping rule has filled the buffer. The list may be null.
s32 TouchScreen_Update(TouchFrameSamples *samples, u32 historyRule, u32 threshold);
void TouchScreen_PauseForSleep();
s32 TouchScreen_ResumeAfterSleep();
u16 TouchScreen_GetMode();
