/*
 * Ties the emulated sound driver to a host time source. With an SDL device open, the driver
 * advances as MixAudio fills buffers on the audio thread; when opening fails, a repeating host
 * timer advances it through SIM_AdvanceSoundByClock. The device id tells which case holds, and a
 * shutdown step closes the device.
 */
#include "sim/sim_audio.h"

#include "sim/sim_boot.h"
#include "sim/sim_clock.h"
#include "sim/sim_shutdown.h"
#include "sim7/src/snd/snd_driver.h"

#include <SDL.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// One left and one right sample, 4 bytes: a buffer of 4096 bytes holds 1024 frames.
constexpr u32 kBytesPerFrame = 2 * sizeof(s16);
// Often enough that no driver frame (about 5.2 ms) waits much longer.
constexpr u32 kClockIntervalMs = 4;

SDL_AudioDeviceID sDevice;
int sRate;
u64 sLastClockMs;
bool sClockStarted;

// The output's pace runs the driver: each frame of channels is mixed as the
// output reaches it.
void MixAudio(void *, Uint8 *stream, int length)
{
    u32 frames = static_cast<u32>(length) / kBytesPerFrame;
    std::memset(stream, 0, static_cast<size_t>(length));
    SimOptions *options = SIM_GetOptions();
    // The debug UI's slider moves it meanwhile (SIM_SetMasterVolume).
    u32 volume = options != nullptr ? std::atomic_ref<u8>(options->masterVolume).load(std::memory_order_relaxed) : 127;
    SndDrv_Mix(reinterpret_cast<s16 *>(stream), frames, static_cast<u32>(sRate), volume);
}

// Waits for the mixing callback to return.
void CloseAudio()
{
    if (sDevice != 0) {
        SDL_CloseAudioDevice(sDevice);
        // A second close then does nothing, and SIM_IsAudioOpen answers false.
        sDevice = 0;
    }
}

u32 ClockTick(u32 interval, void *)
{
    SIM_AdvanceSoundByClock(SIM_GetTicksMs());
    return interval;
}

bool RunOnHostClock()
{
    if (SIM_AddTimer(kClockIntervalMs, ClockTick, nullptr) == 0) {
        std::printf("No host timer for the sound driver: sequences do not advance\n");
    }
    return false;
}

} // namespace

void SIM_AdvanceSoundByClock(u64 nowMs)
{
    // The first call has no earlier time to measure from; without this the driver would run
    // through all the time since the host clock started.
    if (!sClockStarted) {
        sClockStarted = true;
        sLastClockMs = nowMs;
        return;
    }
    if (nowMs > sLastClockMs) {
        // Milliseconds are passed as samples at 1000 per second: 4 ms is 4 samples.
        SndDrv_RunSamples(static_cast<u32>(nowMs - sLastClockMs), 1000);
        sLastClockMs = nowMs;
    }
}

bool SIM_OpenAudio(int rate)
{
    sRate = rate;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::printf("Audio output unavailable, running silent: %s\n", SDL_GetError());
        return RunOnHostClock();
    }
    SDL_AudioSpec wanted {};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = MixAudio;
    SDL_AudioSpec got {};
    sDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (sDevice == 0) {
        std::printf("Audio output unavailable, running silent: %s\n", SDL_GetError());
        return RunOnHostClock();
    }
    // Set before the device is unpaused, because MixAudio reads it.
    sRate = got.freq;
    static std::once_flag registered;
    // Opening the output again must not register a second close.
    std::call_once(registered, [] { SIM_AddShutdownStep(SIM_SHUTDOWN_OUTPUT, "audio", nullptr, CloseAudio); });
    // SDL opens a device paused, so the callback starts here.
    SDL_PauseAudioDevice(sDevice, 0);
    return true;
}

bool SIM_IsAudioOpen()
{
    return sDevice != 0;
}

void SIM_SetMasterVolume(u32 volume)
{
    // Limited before narrowing: 300 becomes 127, where a bare cast would give 44.
    u8 kept = static_cast<u8>(volume > 127 ? 127 : volume);
    std::atomic_ref<u8>(SIM_GetOptions()->masterVolume).store(kept, std::memory_order_relaxed);
}
