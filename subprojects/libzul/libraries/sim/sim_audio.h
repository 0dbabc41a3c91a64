#pragma once
// The host's audio output. It keeps the emulated sound driver's time: the
// audio callback mixes the driver's channels into the samples it writes
// (band-limited from the channels' 16,756,991 Hz clock, one resampler per
// side), scaled by the option "MasterVolume", and that advances the driver;
// without an audio device a host timer advances it by the host clock
// instead, silently.
#include "zul/types.h"

// Opens stereo output at the rate; without an audio device the program runs
// silent (false, with a line on standard output) on the host clock.
bool SIM_OpenAudio(int rate);
bool SIM_IsAudioOpen();

// Sets the option "MasterVolume" (at most 127) while the audio thread may be
// mixing with it.
void SIM_SetMasterVolume(u32 volume);

// The host clock's share of driver time: advances the driver by the
// milliseconds since the previous call (the first call only starts counting).
void SIM_AdvanceSoundByClock(u64 nowMs);
