/*
 * Holds one capture record, which a start function fills and the stop clears. A start checks its
 * input, reserves the channels, stores the record under the lock and then queues the unit,
 * channel, routing and alarm commands behind it. From there an effect is driven by its alarm,
 * which reads how far the units have written and passes finished parts to the callback, and a
 * reverb by the frame step, which moves its volume. The lock covers what the alarm thread touches;
 * volume and fade are read and written without it on the game thread.
 */
#include "snd/snd_capture.h"

#include "snd/snd_alarm.h"
#include "snd/snd_command.h"
#include "snd/snd_stream.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr u32 kChannelMask = (1u << 1) | (1u << 3);
constexpr u32 kUnitMask = 3;
constexpr u32 kLeftChannel = 1;
constexpr u32 kRightChannel = 3;
// Alarm ticks are 32 cycles of the channels' clock.
constexpr u32 kAlarmTickCycles = 32;
constexpr u32 kMinTimer = 16;
// SndCmd_SetupWaveChannel shifts the timer into the upper 16 bits of a 32-bit word, so a larger
// one would lose its top bits.
constexpr u32 kMaxTimer = 0xFFFF;

// A linear move of the reverb's volume; count is the number of frames already stepped, and a
// cleared fade is an inactive one.
struct VolumeFade {
    bool active;
    bool stopAtEnd;
    s32 from;
    s32 to;
    s32 frames;
    s32 count;
};

// Each start builds a local record and stores it whole under sLock, so the alarm thread cannot
// meet a half-filled one.
struct Capture {
    u32 kind;
    u8 *buffer;
    // Also the distance from a left part to its right partner.
    u32 halfBytes;
    u32 format;
    // The effect's parts and how far the units have been followed.
    u32 partCount;
    u32 partSize;
    SndCaptureCallback callback;
    void *userData;
    s32 alarm;
    u32 lastWritten;
    u64 written;
    u64 handed; // parts
    // The reverb's volume (game thread only).
    s32 volume;
    VolumeFade fade;
};

// Guards the record against the effect's alarm thread.
std::mutex sLock;
Capture sCapture;

// Unit 0 speaks for both units, which start together with the same length and format.
u32 UnitWritten()
{
    return std::atomic_ref<u32>(SndCmd_GetSharedWork()->captureWritten[0]).load(std::memory_order_acquire);
}

// The caller holds sLock. The unsigned difference survives a wrap of the 32-bit count: from
// 0xFFFFFFF0 to 0x10 it adds 0x20.
void FollowUnits(Capture &capture)
{
    u32 now = UnitWritten();
    capture.written += now - capture.lastWritten;
    capture.lastWritten = now;
}

// Hands every whole part written since the last call that the units have
// not begun to write over yet, oldest first.
void HandParts(Capture &capture)
{
    FollowUnits(capture);
    u64 done = capture.written / capture.partSize;
    u64 first = capture.handed;
    u64 keep = capture.partCount - 1;
    // With 4 parts, 10 done and 5 handed, keep is 3 and first becomes 7: parts 5 and 6 are
    // skipped, because part 10 is now being written into slot 10 % 4 = 2, where part 6 was.
    // Testing done > keep first stops the subtraction from wrapping below 0.
    if (done > keep && first < done - keep) {
        first = done - keep;
    }
    for (u64 part = first; part < done; part++) {
        u32 offset = static_cast<u32>(part % capture.partCount) * capture.partSize;
        // Runs with sLock held, so the callback must not call a SndCapture function that takes
        // this non-recursive lock.
        capture.callback(capture.buffer + offset, capture.buffer + capture.halfBytes + offset, capture.partSize,
            capture.format, capture.userData);
    }
    capture.handed = done;
}

void OnAlarm(void *)
{
    std::lock_guard<std::mutex> lock(sLock);
    if (sCapture.kind == SND_CAPTURE_EFFECT) {
        HandParts(sCapture);
    }
}

s32 ClampVolume(s32 volume)
{
    return volume < 0 ? 0 : volume > 127 ? 127 : volume;
}

void SendVolume(s32 volume)
{
    SndCmd_SetChannelVolume(kChannelMask, static_cast<u32>(ClampVolume(volume)), 0);
    // When the list cannot go out now it stays pending for a later flush.
    SndCmd_Flush(SND_FLUSH_NOBLOCK);
}

// Returns 0 for a rate out of range, which both starts reject. The division rounds down, so the
// real rate is the requested one or slightly above it.
u32 TimerForRate(u32 rate)
{
    if (rate == 0) {
        return 0;
    }
    u32 timer = SND_CHANNEL_CLOCK / rate;
    return timer >= kMinTimer && timer <= kMaxTimer ? timer : 0;
}

// Sets up both units over the halves and the channels that play them, and
// starts them together (with the alarm when there is one).
void StartUnits(const Capture &capture, u32 timer, u32 usedBytes, s32 volume, bool routed)
{
    u32 words = usedBytes / 4;
    // The two numberings are opposite: 8-bit samples are 1 for the units but 0 for the channels.
    u32 waveFormat = capture.format == SND_CAPTURE_PCM8 ? 0 : 1;
    u8 *right = capture.buffer + capture.halfBytes;
    SndCmd_SetupCapture(0, capture.format, capture.buffer, words, 0, 0, 0);
    SndCmd_SetupCapture(1, capture.format, right, words, 0, 0, 0);
    u32 level = static_cast<u32>(ClampVolume(volume));
    SndCmd_SetupWaveChannel(kLeftChannel, waveFormat, capture.buffer, 1, 0, words, level, 0, timer, 0);
    SndCmd_SetupWaveChannel(kRightChannel, waveFormat, right, 1, 0, words, level, 0, timer, 127);
    if (routed) {
        SndCmd_SetCaptureRouting(1, 2, 1, 1);
    }
    u32 alarms = 0;
    if (capture.alarm >= 0) {
        u32 samples = capture.partSize / (capture.format == SND_CAPTURE_PCM8 ? 1 : 2);
        // One period is the time the units need for one part: 1024 bytes of 16-bit samples are 512
        // samples, and at timer 1024 that is 524288 cycles or 16384 ticks. The 64-bit product
        // cannot overflow.
        u64 ticks = static_cast<u64>(timer) * samples / kAlarmTickCycles;
        u32 period = ticks == 0 ? 1 : ticks > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(ticks);
        SndCmd_SetupAlarm(static_cast<u32>(capture.alarm), period, period, OnAlarm, nullptr);
        alarms = 1u << capture.alarm;
    }
    // A single command starts channels, units and alarm, which keeps playback and recording in
    // step.
    SndCmd_StartTimers(kChannelMask, kUnitMask, alarms, 0);
    SndCmd_Flush(SND_FLUSH_NOBLOCK);
}

bool IsRunning()
{
    std::lock_guard<std::mutex> lock(sLock);
    return sCapture.kind != SND_CAPTURE_NONE;
}

} // namespace

void SndCapture_Init()
{
    std::lock_guard<std::mutex> lock(sLock);
    sCapture = {};
    sCapture.alarm = -1;
}

u32 SndCapture_StartReverb(void *buffer, u32 bufferSize, u32 format, u32 rate, s32 volume)
{
    u32 timer = TimerForRate(rate);
    // Rounds each half down to whole words: 1030 bytes give 515, then 512.
    u32 half = bufferSize / 2 / 4 * 4;
    if (buffer == nullptr || format > SND_CAPTURE_PCM8 || timer == 0 || half == 0 || IsRunning()) {
        return 0;
    }
    if (!SndLock_ReserveChannels(kChannelMask)) {
        return 0;
    }
    Capture capture {};
    capture.kind = SND_CAPTURE_REVERB;
    capture.buffer = static_cast<u8 *>(buffer);
    capture.halfBytes = half;
    capture.format = format;
    capture.alarm = -1;
    capture.volume = ClampVolume(volume);
    // The channels play the buffer before the units have filled it, so the first pass must be
    // silence.
    std::memset(buffer, 0, 2 * half);
    {
        std::lock_guard<std::mutex> lock(sLock);
        sCapture = capture;
    }
    StartUnits(capture, timer, half, capture.volume, false);
    return 1;
}

u32 SndCapture_StartEffect(void *buffer, u32 bufferSize, u32 format, u32 rate, u32 partCount,
    SndCaptureCallback callback, void *userData)
{
    u32 timer = TimerForRate(rate);
    // Every divisor is checked before it divides; one part alone would be
    // written over as soon as it was whole.
    if (buffer == nullptr || format > SND_CAPTURE_PCM8 || timer == 0 || partCount < 2 || callback == nullptr
        || IsRunning()) {
        return 0;
    }
    u32 half = bufferSize / 2 / 4 * 4;
    u32 partSize = half / partCount / 4 * 4;
    if (partSize == 0) {
        return 0;
    }
    if (!SndLock_ReserveChannels(kChannelMask)) {
        return 0;
    }
    s32 alarm = SndLock_AllocAlarm();
    if (alarm < 0) {
        // The channels are already reserved here and must be given back on failure.
        SndLock_ReleaseChannels(kChannelMask);
        return 0;
    }
    Capture capture {};
    capture.kind = SND_CAPTURE_EFFECT;
    capture.buffer = static_cast<u8 *>(buffer);
    capture.halfBytes = half;
    capture.format = format;
    capture.partCount = partCount;
    capture.partSize = partSize;
    capture.callback = callback;
    capture.userData = userData;
    capture.alarm = alarm;
    // The start below sets the units' count back to 0 before the alarm runs.
    capture.lastWritten = 0;
    capture.volume = 127;
    std::memset(buffer, 0, 2 * half);
    {
        std::lock_guard<std::mutex> lock(sLock);
        sCapture = capture;
    }
    // The loop covers whole parts, not the whole half, or part numbers would drift from their
    // offsets. A half of 1000 bytes in 3 parts gives 332 each, so 996 are used.
    StartUnits(capture, timer, partSize * partCount, 127, true);
    return 1;
}

void SndCapture_Stop()
{
    Capture capture;
    {
        std::lock_guard<std::mutex> lock(sLock);
        if (sCapture.kind == SND_CAPTURE_NONE) {
            return;
        }
        capture = sCapture;
        // Taking the lock waits out a running callback, and the cleared record makes a later alarm
        // do nothing. The lock is dropped before the wait for the driver below.
        sCapture = {};
        sCapture.alarm = -1;
    }
    SndCmd_StopTimers(kChannelMask, kUnitMask, capture.alarm >= 0 ? 1u << capture.alarm : 0, 0);
    if (capture.kind == SND_CAPTURE_EFFECT) {
        SndCmd_SetCaptureRouting(0, 0, 0, 0);
    }
    // The units forget the buffer, which the caller may free now.
    SndCmd_SetupCapture(0, 0, nullptr, 0, 0, 0, 0);
    SndCmd_SetupCapture(1, 0, nullptr, 0, 0, 0, 0);
    // The alarm's thread has ended and the units write no more once the
    // driver has the list.
    SndCmd_WaitForDriver();
    SndLock_ReleaseChannels(kChannelMask);
    SndLock_FreeAlarm(capture.alarm);
}

void SndCapture_SetReverbVolume(s32 volume, s32 frames)
{
    if (SndCapture_GetKind() != SND_CAPTURE_REVERB) {
        return;
    }
    volume = ClampVolume(volume);
    if (frames <= 0) {
        sCapture.fade = {};
        sCapture.volume = volume;
        SendVolume(volume);
        return;
    }
    // Starts from the current volume and replaces a running fade, including one that was to stop
    // the reverb.
    sCapture.fade = { true, false, sCapture.volume, volume, frames, 0 };
}

void SndCapture_StopReverb(s32 frames)
{
    if (SndCapture_GetKind() != SND_CAPTURE_REVERB) {
        return;
    }
    if (frames <= 0) {
        SndCapture_Stop();
        return;
    }
    sCapture.fade = { true, true, sCapture.volume, 0, frames, 0 };
}

u32 SndCapture_GetKind()
{
    std::lock_guard<std::mutex> lock(sLock);
    return sCapture.kind;
}

void SndCapture_Main()
{
    if (SndCapture_GetKind() != SND_CAPTURE_REVERB || !sCapture.fade.active) {
        return;
    }
    VolumeFade &fade = sCapture.fade;
    fade.count++;
    // Computed from the start value each time, so rounding does not add up: from 100 to 0 over 30
    // frames, frame 10 gives 100 - 33 = 67, and the last frame lands exactly on the target.
    s32 volume = fade.from + (fade.to - fade.from) * fade.count / fade.frames;
    if (volume != sCapture.volume) {
        sCapture.volume = volume;
        SendVolume(volume);
    }
    if (fade.count >= fade.frames) {
        // Copied first because fade refers into sCapture, which the next line clears.
        bool stop = fade.stopAtEnd;
        fade = {};
        if (stop) {
            SndCapture_Stop();
        }
    }
}

bool SndCapture_IsCaughtUp()
{
    std::lock_guard<std::mutex> lock(sLock);
    if (sCapture.kind != SND_CAPTURE_EFFECT) {
        return true;
    }
    // Works out the total without storing it, leaving the following of the units to HandParts.
    u64 written = sCapture.written + (UnitWritten() - sCapture.lastWritten);
    return written / sCapture.partSize == sCapture.handed;
}
