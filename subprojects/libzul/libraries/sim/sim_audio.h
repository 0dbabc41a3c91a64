#pragma once
// The host's audio output.

// Opens stereo output at the rate; without an audio device the program runs
// silent (false, with a line on standard output).
bool SIM_OpenAudio(int rate);
bool SIM_IsAudioOpen();
