#include "game/sound/sound.h"

#include "snd/snd_capture.h"

#include <atomic>

namespace {

constexpr u32 kBufferBytes = 4096;
constexpr u32 kFilterRate = 22000;
constexpr u32 kReverbRate = 16000;
// Small parts, so that a part is averaged soon after the units finish it,
// long before it plays.
constexpr u32 kFilterParts = 8;
constexpr u32 kHistory = SOUND_CAPTURE_FILTER_MAX - 1;
// Mode 1 of the effect switch starts the reverb at the loudest the index's
// dial gives.
constexpr s32 kSwitchReverbVolume = 63;

alignas(4) u8 sBuffer[kBufferBytes];
std::atomic<u32> sFilterSize;
// The last originals of each side, the latest first: 2 x 7 16-bit samples.
s16 sHistory[2][kHistory];

// Each sample becomes the average of it and the n - 1 originals before it
// (rounded towards zero); the history carries them from part to part.
void FilterSide(s16 *samples, u32 count, s16 *history, u32 n)
{
    for (u32 i = 0; i < count; i++) {
        s32 original = samples[i];
        if (n != 0) {
            s32 sum = original;
            for (u32 k = 0; k + 1 < n; k++) {
                sum += history[k];
            }
            samples[i] = static_cast<s16>(sum / static_cast<s32>(n));
        }
        for (u32 k = kHistory - 1; k > 0; k--) {
            history[k] = history[k - 1];
        }
        history[0] = static_cast<s16>(original);
    }
}

void OnFilterPart(void *left, void *right, u32 size, u32, void *)
{
    u32 n = sFilterSize.load(std::memory_order_relaxed);
    FilterSide(static_cast<s16 *>(left), size / 2, sHistory[0], n);
    FilterSide(static_cast<s16 *>(right), size / 2, sHistory[1], n);
}

} // namespace

void Sound_SetCaptureFilterSize(s32 n)
{
    constexpr s32 kMax = static_cast<s32>(SOUND_CAPTURE_FILTER_MAX);
    sFilterSize.store(static_cast<u32>(n < 0 ? 0 : n > kMax ? kMax : n), std::memory_order_relaxed);
}

u32 Sound_GetCaptureFilterSize()
{
    return sFilterSize.load(std::memory_order_relaxed);
}

void Sound_StartCaptureFilter()
{
    if (SndCapture_GetKind() != SND_CAPTURE_NONE) {
        return;
    }
    // No alarm runs yet, so the history is the game thread's.
    for (s16 *side : sHistory) {
        for (u32 k = 0; k < kHistory; k++) {
            side[k] = 0;
        }
    }
    SndCapture_StartEffect(sBuffer, kBufferBytes, SND_CAPTURE_PCM16, kFilterRate, kFilterParts, OnFilterPart, nullptr);
}

void Sound_StopCaptureFilter()
{
    if (SndCapture_GetKind() == SND_CAPTURE_EFFECT) {
        SndCapture_Stop();
    }
}

bool Sound_IsCaptureFilterRunning()
{
    return SndCapture_GetKind() == SND_CAPTURE_EFFECT;
}

void Sound_StartCaptureReverb(s32 volume)
{
    if (SndCapture_GetKind() == SND_CAPTURE_REVERB) {
        SndCapture_Stop();
    }
    if (SndCapture_GetKind() == SND_CAPTURE_NONE) {
        SndCapture_StartReverb(sBuffer, kBufferBytes, SND_CAPTURE_PCM16, kReverbRate, volume);
    }
}

void Sound_StopCaptureReverb(s32 frames)
{
    SndCapture_StopReverb(frames);
}

void Sound_SetCaptureReverbVolume(s32 volume, s32 frames)
{
    SndCapture_SetReverbVolume(volume, frames);
}

bool Sound_IsCaptureReverbRunning()
{
    return SndCapture_GetKind() == SND_CAPTURE_REVERB;
}

void Sound_SetCaptureEffect(u32 mode)
{
    Sound_StopCaptureFilter();
    Sound_StopCaptureReverb(0);
    if (mode == SOUND_CAPTURE_EFFECT_REVERB) {
        Sound_StartCaptureReverb(kSwitchReverbVolume);
    } else if (mode == SOUND_CAPTURE_EFFECT_FILTER) {
        Sound_StartCaptureFilter();
    }
}

u32 Sound_GetCaptureEffect()
{
    switch (SndCapture_GetKind()) {
    case SND_CAPTURE_REVERB:
        return SOUND_CAPTURE_EFFECT_REVERB;
    case SND_CAPTURE_EFFECT:
        return SOUND_CAPTURE_EFFECT_FILTER;
    default:
        return SOUND_CAPTURE_EFFECT_OFF;
    }
}

void Sound_UpdateCapture()
{
    SndCapture_Main();
}
