#include "sim/sim_audio.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>

namespace {

SDL_AudioDeviceID sDevice;

// No channels are mixed yet: the output is silence.
void MixAudio(void *, Uint8 *stream, int length)
{
    std::memset(stream, 0, static_cast<size_t>(length));
}

} // namespace

bool SIM_OpenAudio(int rate)
{
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::printf("Audio output unavailable, running silent: %s\n", SDL_GetError());
        return false;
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
        return false;
    }
    SDL_PauseAudioDevice(sDevice, 0);
    return true;
}

bool SIM_IsAudioOpen()
{
    return sDevice != 0;
}
