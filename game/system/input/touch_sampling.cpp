/*
 * Runs the panel's automatic sampling into a static ring and hands out a frame's samples from it.
 * A start sets the mode and switches the system input to automatic samples; TouchScreen_Update
 * then calibrates the ring, lists the valid samples and, in history mode, appends to the caller's
 * buffer, which has to stay valid until the stop. The sleep pause keeps the mode, rate and history
 * position for the resume, and until then the start, stop, reset and update calls assert.
 */
#include "game/system/input/touch_sampling.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"

namespace {

constexpr int kPanelAttempts = 6;

struct TouchSamplingState {
    TpSample *history;
    u32 historyCapacity;
    u32 samplesPerFrame; // a game frame spans two V-blanks
    // The largest frame is 2 * 4 = 8 samples, which leaves one entry to spare.
    TpSample ring[TOUCH_SAMPLING_RING_SIZE];
    u32 writeIndex;
    // Tells an empty history from one that has just wrapped, as writeIndex is 0 in both.
    bool hasStored; // an entry was stored since the start
    u16 mode;
    u16 paused;
};

TouchSamplingState sSampling;

void CheckNotPaused()
{
    if (sSampling.paused) {
        Debug_AssertFailed();
    }
}

void ClearRing()
{
    for (TpSample &entry : sSampling.ring) {
        // Just the touch flag is cleared; coordinates and validity stay.
        entry.touch = 0;
    }
}

s32 StartAutoSampling(u32 samplesPerVBlank)
{
    for (int attempt = 0; attempt < kPanelAttempts; attempt++) {
        TP_StartAutoSampling(0, samplesPerVBlank, sSampling.ring, TOUCH_SAMPLING_RING_SIZE);
        TP_WaitBusy(TP_ERROR_START_AUTO);
        if (TP_CheckError(TP_ERROR_START_AUTO) == 0) {
            return TOUCH_SAMPLING_DONE;
        }
    }
    return TOUCH_SAMPLING_FAILED;
}

// Leaves the mode alone: TouchScreen_StopSampling sets it to off, while the sleep pause needs it
// kept for resuming.
s32 StopAutoSampling()
{
    if (sSampling.mode == TOUCH_SAMPLING_OFF) {
        return TOUCH_SAMPLING_DONE;
    }
    for (int attempt = 0; attempt < kPanelAttempts; attempt++) {
        TP_StopAutoSampling();
        TP_WaitBusy(TP_ERROR_STOP_AUTO);
        if (TP_CheckError(TP_ERROR_STOP_AUTO) == 0) {
            return TOUCH_SAMPLING_DONE;
        }
    }
    return TOUCH_SAMPLING_FAILED;
}

s32 Start(TpSample *history, u32 capacity, u32 samplesPerVBlank, u16 mode)
{
    CheckNotPaused();
    if (samplesPerVBlank < 1 || samplesPerVBlank > 4 || sSampling.mode != TOUCH_SAMPLING_OFF) {
        return TOUCH_SAMPLING_REFUSED;
    }
    s32 result = StartAutoSampling(samplesPerVBlank);
    if (result != TOUCH_SAMPLING_DONE) {
        return result;
    }
    // The state is written after the panel has started, so a failed start leaves the mode off and
    // can be tried again.
    sSampling.mode = mode;
    sSampling.history = history;
    sSampling.historyCapacity = capacity;
    Input_SetTouchAutoSampling(1);
    sSampling.samplesPerFrame = 2 * samplesPerVBlank;
    sSampling.writeIndex = 0;
    sSampling.hasStored = false;
    ClearRing();
    return TOUCH_SAMPLING_DONE;
}

// The ring entry of the i-th newest-but-oldest-first sample of the frame.
const TpSample &FrameEntry(u32 latest, u32 i)
{
    // Signed, because the index can fall below 0. With latest 2 and 8 samples per frame, i = 0
    // gives -5, which becomes 4, and i = 7 gives 2: the order is 4 to 8, then 0 to 2.
    s32 index = static_cast<s32>(latest % TOUCH_SAMPLING_RING_SIZE) + static_cast<s32>(i)
        - static_cast<s32>(sSampling.samplesPerFrame) + 1;
    if (index < 0) {
        index += TOUCH_SAMPLING_RING_SIZE;
    }
    return sSampling.ring[index];
}

u32 Distance(u16 a, u16 b)
{
    return a > b ? a - b : b - a;
}

// Compares with the last stored sample rather than the last one seen, so slow movement adds up:
// with threshold 3, a steady y and x stored at 100, samples at 101 and 102 are dropped and 103 is
// kept. Movement on one axis is enough, and threshold 0 accepts everything.
bool HasMoved(const TpSample &sample, u32 threshold)
{
    if (!sSampling.hasStored) {
        return true;
    }
    // Right after a wrap the entry before the write index is the buffer's last.
    u32 last = sSampling.writeIndex == 0 ? sSampling.historyCapacity - 1 : sSampling.writeIndex - 1;
    const TpSample &previous = sSampling.history[last];
    return Distance(sample.x, previous.x) >= threshold || Distance(sample.y, previous.y) >= threshold;
}

s32 ApplyHistoryRule(u32 latest, u32 rule, u32 threshold)
{
    bool movedOnly = rule == TOUCH_HISTORY_MOVED_WRAP || rule == TOUCH_HISTORY_MOVED_STOP;
    bool wraps = rule == TOUCH_HISTORY_MOVED_WRAP || rule == TOUCH_HISTORY_ALL_WRAP;
    if (!movedOnly && rule != TOUCH_HISTORY_ALL_WRAP && rule != TOUCH_HISTORY_ALL_STOP) {
        return TOUCH_SAMPLING_DONE;
    }
    for (u32 i = 0; i < sSampling.samplesPerFrame; i++) {
        const TpSample &entry = FrameEntry(latest, i);
        if (movedOnly && (entry.touch != 1 || entry.validity != 0 || !HasMoved(entry, threshold))) {
            continue;
        }
        // A stopping rule that filled the buffer on an earlier frame stays full.
        if (sSampling.writeIndex >= sSampling.historyCapacity) {
            return TOUCH_SAMPLING_HISTORY_FULL;
        }
        // With capacity 10, write index 8 and four samples, the wrapping keep-all rule writes
        // entries 8, 9, 0 and 1 and returns 2. Its stopping counterpart returns -1 after entry 9
        // and drops the rest of the frame.
        sSampling.history[sSampling.writeIndex++] = entry;
        sSampling.hasStored = true;
        if (sSampling.writeIndex >= sSampling.historyCapacity) {
            if (!wraps) {
                return TOUCH_SAMPLING_HISTORY_FULL;
            }
            sSampling.writeIndex = 0;
        }
    }
    return static_cast<s32>(sSampling.writeIndex);
}

} // namespace

void TouchScreen_ResetSampling()
{
    CheckNotPaused();
    sSampling.mode = TOUCH_SAMPLING_OFF;
    sSampling.paused = 0;
}

s32 TouchScreen_StartSampling(u32 samplesPerVBlank)
{
    return Start(nullptr, 0, samplesPerVBlank, TOUCH_SAMPLING_PLAIN);
}

s32 TouchScreen_StartSamplingWithHistory(TpSample *history, u32 capacity, u32 samplesPerVBlank)
{
    // Without room the history rules would write outside the buffer.
    if (history == nullptr || capacity == 0) {
        Debug_AssertFailed();
        return TOUCH_SAMPLING_REFUSED;
    }
    return Start(history, capacity, samplesPerVBlank, TOUCH_SAMPLING_HISTORY);
}

s32 TouchScreen_StopSampling()
{
    CheckNotPaused();
    s32 result = StopAutoSampling();
    if (result == TOUCH_SAMPLING_DONE) {
        // Cleanup waits for success: after a failed stop the mode and history remain, and the stop
        // can be repeated.
        sSampling.mode = TOUCH_SAMPLING_OFF;
        Input_SetTouchAutoSampling(0);
        sSampling.history = nullptr;
        sSampling.historyCapacity = 0;
        sSampling.samplesPerFrame = 0;
        sSampling.writeIndex = 0;
        ClearRing();
    }
    return result;
}

s32 TouchScreen_Update(TouchFrameSamples *samples, u32 historyRule, u32 threshold)
{
    CheckNotPaused();
    if (sSampling.mode == TOUCH_SAMPLING_OFF) {
        return TOUCH_SAMPLING_NOT_RUNNING;
    }
    u32 latest = TP_GetLatestAutoIndex();
    for (TpSample &entry : sSampling.ring) {
        // Calibration is done in place, so a second call before new samples arrive would calibrate
        // the same entries again.
        TpSample raw = entry;
        TP_CalibratePoint(&entry, &raw);
    }
    if (samples != nullptr) {
        *samples = TouchFrameSamples {};
        for (u32 i = 0; i < sSampling.samplesPerFrame; i++) {
            const TpSample &entry = FrameEntry(latest, i);
            if (entry.validity == 0) {
                // The list runs from oldest to newest and has room for 8, the most a frame can
                // have.
                samples->samples[samples->count++] = entry;
            }
        }
    }
    if (sSampling.mode == TOUCH_SAMPLING_PLAIN) {
        return TOUCH_SAMPLING_DONE;
    }
    return ApplyHistoryRule(latest, historyRule, threshold);
}

void TouchScreen_PauseForSleep()
{
    if (sSampling.paused || sSampling.mode == TOUCH_SAMPLING_OFF) {
        return;
    }
    if (StopAutoSampling() != TOUCH_SAMPLING_DONE) {
        Debug_AssertFailed();
    }
    sSampling.paused = 1;
}

s32 TouchScreen_ResumeAfterSleep()
{
    if (!sSampling.paused || sSampling.mode == TOUCH_SAMPLING_OFF) {
        return 0;
    }
    // samplesPerFrame covers two V-blanks, so 8 becomes 4 again.
    s32 result = StartAutoSampling(sSampling.samplesPerFrame / 2);
    if (result != TOUCH_SAMPLING_DONE) {
        Debug_AssertFailed();
    }
    sSampling.paused = 0;
    return result;
}

u16 TouchScreen_GetMode()
{
    return sSampling.mode;
}
