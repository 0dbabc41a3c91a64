#pragma once
// Wave streams: a buffer that one or two locked wave channels play round
// and round, refilled part by part. The buffer is split evenly among the
// channels, each channel's share into equal parts of whole 32-bit words.
// A stream's alarm rings once per part played (the timer, in 32-cycle
// units of the channels' clock, times the samples of a part) and its fill
// callback then runs on the alarm's thread with the part just played of
// each channel's share, to be written with what comes after the part still
// playing. Channels are reserved through the sound library's channel locks
// (a channel some other user holds is refused); the stream's alarm is one
// of the library's eight. No callback is given a pointer outside the
// buffer, and the channels play none of it past the parts.
// Sources: snd_stream.cpp.
#include "zul/types.h"

inline constexpr u32 SND_STREAM_MAX_CHANNELS = 2;

// active is 1 while the stream plays; buffers holds channelCount pointers.
using SndStreamCallback = void (*)(u32 active, u32 channelCount, void **buffers, u32 partSize, void *userData);

struct SndStream {
    u32 channelCount;
    u8 channels[SND_STREAM_MAX_CHANNELS];
    bool prepared;
    bool playing;
    u32 format;
    u8 *buffer;
    u32 channelBytes; // each channel's share
    u32 timer;
    u32 partCount;
    u32 partSize; // bytes
    u32 part;     // the part the next alarm hands to the callback
    SndStreamCallback callback;
    void *userData;
    s32 alarm; // -1 without one
    s32 volume;
};

// Starts the stream service on the first call; later calls do nothing.
void SndStream_Begin();
void SndStream_Init(SndStream *stream);
// Reserves and locks the channels (1-2 of 0-15, not yet reserved): 1, or 0
// with nothing reserved.
u32 SndStream_SetChannels(SndStream *stream, u32 channelCount, const u8 *channels);
// Format 0 PCM8, 1 PCM16, 2 ADPCM. 0 without channels, for 0 parts, a timer
// of 0 or one whose channel timer (x 32) passes 16 bits, a buffer without
// a whole word for every part, or no free alarm.
u32 SndStream_Setup(SndStream *stream, u32 format, void *buffer, u32 bufferSize, u32 timer, u32 partCount,
    SndStreamCallback callback, void *userData);
void SndStream_Start(SndStream *stream);
void SndStream_Stop(SndStream *stream);
// Stops the stream and gives its channels and alarm back.
void SndStream_Release(SndStream *stream);
// Volume offset in tenths of a decibel.
void SndStream_SetVolume(SndStream *stream, s32 volume);

// The library's channel locks, shared with every user of wave channels:
// true when none of the channels was reserved (then all of them are, and
// the driver is told); false, reserving nothing, otherwise.
// Forgets every reservation and alarm held (the library's start-up).
void SndLock_Init();
bool SndLock_ReserveChannels(u32 channelMask);
void SndLock_ReleaseChannels(u32 channelMask);
u32 SndLock_GetReservedChannels();
// One of the eight alarms no one holds, or -1.
s32 SndLock_AllocAlarm();
void SndLock_FreeAlarm(s32 alarm);
