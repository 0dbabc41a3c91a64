#pragma once
// Captures of the whole sound output. The driver's two capture units
// record the mixer's left and right sides into the two halves of one
// buffer, round and round, and locked channels 1 and 3 play the halves
// back on the left and the right, each sample one half-buffer after it was
// taken. A reverb adds that playback to the direct mix at its volume, so
// every sound comes back after one half-buffer, and fainter again after
// each further one. An effect takes the output over: what is heard is the
// playback alone, and the callback is handed each part of both halves once
// the units have written it, on the capture's alarm thread, to change in
// place before it plays. Parts are handed by how far the units have
// written, so an alarm that comes late hands what it missed (as long as
// the part has not been written over). One capture runs at a time, with
// channels 1 and 3 reserved through the library's channel locks and one of
// its alarms; every pointer handed lies inside the buffer given, and the
// units write none of it past the halves. Game thread, except the
// callback.
// Sources: snd_capture.cpp.
#include "zul/types.h"

enum SndCaptureKind : u32 {
    SND_CAPTURE_NONE = 0,
    SND_CAPTURE_REVERB = 1,
    SND_CAPTURE_EFFECT = 2,
};

enum SndCaptureFormat : u32 {
    SND_CAPTURE_PCM16 = 0,
    SND_CAPTURE_PCM8 = 1,
};

// left and right point at the same part of the two halves, size bytes each.
using SndCaptureCallback = void (*)(void *left, void *right, u32 size, u32 format, void *userData);

// Forgets a capture that was running (the library's start-up).
void SndCapture_Init();
// 1 when started at the rate (samples a second, 256 to 1,047,311) with
// the volume 0-127; 0, starting nothing, while a capture runs, when channel
// 1 or 3 is reserved, for a bad format or rate, or a buffer without a
// whole word for each half. The buffer is cleared first.
u32 SndCapture_StartReverb(void *buffer, u32 bufferSize, u32 format, u32 rate, s32 volume);
// As the reverb, each half in partCount parts of whole words; 0 also for
// 0 parts, a buffer without a word for every part, no callback or no free
// alarm.
u32 SndCapture_StartEffect(void *buffer, u32 bufferSize, u32 format, u32 rate, u32 partCount,
    SndCaptureCallback callback, void *userData);
// Stops the running capture at once and gives the channels and the alarm
// back; once it returns the driver writes the buffer no more and no
// callback runs.
void SndCapture_Stop();
// The reverb's volume moves to the value over the game frames (0 at once);
// nothing while no reverb runs.
void SndCapture_SetReverbVolume(s32 volume, s32 frames);
// The reverb fades out over the frames and stops (0 frames: at once).
void SndCapture_StopReverb(s32 frames);
u32 SndCapture_GetKind();
// The frame step: the reverb's volume moves.
void SndCapture_Main();
// Inspection: true when every part the units have written so far has been
// handed to the effect's callback (or no effect runs).
bool SndCapture_IsCaughtUp();
