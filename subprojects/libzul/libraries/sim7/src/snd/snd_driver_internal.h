#pragma once
// The driver's player, track and channel records, shared by the player
// code, the sequence interpreter and the channels. Only touched with the
// driver's lock held.
#include "resampler/resampler.h"
#include "sim7/src/snd/snd_driver.h"

inline constexpr u8 SND_NO_TRACK = 0xFF;
inline constexpr u32 SND_TRACK_STACK_DEPTH = 3;

struct SndStackEntry {
    u32 position; // where a return or a loop end goes back to
    u8 loopCount; // loops only: passes left, 0 for ever
    bool isLoop;
};

struct SndTrack {
    bool allocated;
    bool started; // opened: it runs from its position
    bool ended;
    u8 player;
    u32 position;
    s32 wait;
    bool noteWait;
    bool flag; // set by the comparisons, read by the if prefix
    u8 program;
    u8 depth;
    SndStackEntry stack[SND_TRACK_STACK_DEPTH];
    // What shapes its notes.
    u8 pan = 64;
    u8 volume = 127;
    u8 expression = 127;
    s8 transpose;
    s8 bend;
    u8 bendRange = 2;
    u8 priority = 64;
    bool tie;
    bool portamento;
    u8 portamentoKey = 60;
    u8 portamentoTime;
    u8 lfoDepth;
    u8 lfoSpeed = 16;
    u8 lfoType;
    u8 lfoRange = 1;
    u16 lfoDelay;
    s16 sweepPitch;
    u8 attack = 0xFF; // 0xFF: the region's own
    u8 decay = 0xFF;
    u8 sustain = 0xFF;
    u8 release = 0xFF;
    // Set by the sound library's track commands.
    s8 externalPan;
    s16 externalVolume;
    s16 externalPitch;
};

struct SndPlayer {
    bool prepared;
    bool active;
    bool paused;
    u8 tracks[SND_PLAYER_TRACK_COUNT]; // pool index, or SND_NO_TRACK
    u16 tempo;
    u16 tempoRatio;
    u32 tempoCounter;
    u32 tickCounter;
    s16 variables[SND_VARIABLE_COUNT];
    SndSequenceData data;
    const SndBankData *bank;
    u8 volume = 127;  // the sequence's own
    s16 decibels;     // the sound library's, in tenths of a decibel
    u8 priority = 64; // its notes' channel priority, with their track's
};

enum SndEnvelopePhase : u8 {
    SND_ENVELOPE_ATTACK,
    SND_ENVELOPE_DECAY,
    SND_ENVELOPE_SUSTAIN,
    SND_ENVELOPE_RELEASE,
};

struct SndLfo {
    u8 type; // 0 pitch, 1 volume, 2 pan
    u8 depth;
    u8 speed;
    u8 range;
    u16 delay;
    u16 delayCounter;
    u16 counter; // step x 256, 128 steps round
};

struct SndChannel {
    bool active;
    bool direct; // a wave channel of the sound library: no envelope or track
    bool starting; // noted on; it sounds from the next update
    SndChannelKind kind;
    u8 player;
    u8 track; // pool index, SND_NO_TRACK once its track is gone
    u8 priority;
    s32 length; // ticks until its release, -1 held
    u8 key;
    u8 baseKey;
    u8 velocity;
    u16 baseTimer;
    SndEnvelopePhase phase;
    s32 envelope;
    u8 attack; // the factor of 255
    u16 decay;
    s32 sustain;
    u16 release;
    u8 regionPan;
    s32 sweepPitch;
    s32 sweepLength;
    s32 sweepCounter;
    bool sweepByTicks;
    SndLfo lfo;
    // What its player and track add, taken after each of their changes.
    s32 trackLevel;
    s32 trackPitch;
    s32 trackPan;
    // The sound.
    SndWave wave;
    SndWaveCursor cursor;
    u8 duty;
    u8 step;
    u16 noise;
    s32 sample;
    u32 until; // channel cycles into the frame when the next sample starts
    u16 volume;
    u8 pan;
    u16 timer;
    s64 gain[2];
    s32 out[2];
    // What it gives the mixer the capture units hear (no master volumes).
    s64 mixGain[2];
};

struct SndCaptureUnit {
    bool ready; // set up with a buffer
    bool running;
    bool pcm8;
    bool once;
    u8 *buffer;
    u32 length; // bytes
    u32 position;
    u32 written;
    u32 until; // channel cycles into the frame of its next sample
};

struct SndDriverState {
    SndPlayer players[SND_PLAYER_COUNT];
    SndTrack tracks[SND_TRACK_COUNT];
    s16 globalVariables[SND_VARIABLE_COUNT];
    SndChannel channels[SND_CHANNEL_COUNT];
    u8 masterVolume = 127;
    u8 hostVolume = 127;
    s32 forcedPan = -1;
    u16 lockedChannels;
    // The wave channels' set-ups, kept until the next set-up of the channel.
    SndWave directWaves[SND_CHANNEL_COUNT];
    bool directReady[SND_CHANNEL_COUNT];
    SndCaptureUnit captures[SND_CAPTURE_COUNT];
    // Bit c: channel c is heard on the left and right output, and summed
    // in the mixer; what the resampler was last given of the first two.
    u16 heard[2] = { 0xFFFF, 0xFFFF };
    u16 mixed = 0xFFFF;
    u16 emittedHeard[2] = { 0xFFFF, 0xFFFF };
};

// Takes a free track of the pool for the player, or SND_NO_TRACK.
u8 SndDrv_AllocTrack(SndDriverState &state, u8 player, u32 position);
// Runs one tick of a started track (snd_sequence.cpp).
void SndSeq_TickTrack(SndDriverState &state, SndTrack &track);
// A sequence's opening track-mask command, read at prepare: the mask (0
// when the bytecode does not open with one) and the position after it.
u16 SndSeq_ReadTrackMask(const SndSequenceData &data, u32 *position);

// The channels (snd_channel.cpp).
void SndChan_Reset(SndDriverState &state);
// A note of the track: a channel by priority, or a tied one retuned.
void SndChan_NoteOn(SndDriverState &state, SndTrack &track, u32 key, u32 velocity, s32 length);
// One tick of the player: its notes' lengths count down.
void SndChan_CountDown(SndDriverState &state, u8 player);
// Releases the notes of the player, or of one of its tracks (tied only).
void SndChan_ReleasePlayer(SndDriverState &state, u8 player);
void SndChan_ReleaseTied(SndDriverState &state, u8 track);
// The channels of the player take its and their tracks' settings.
void SndChan_Refresh(SndDriverState &state, u8 player);
// The channels of the track forget it (it is being freed).
void SndChan_DetachTrack(SndDriverState &state, u8 track);
// Envelopes, modulation and sweeps: each channel's volume, pan and timer.
void SndChan_Update(SndDriverState &state);
// The sound library's wave channels.
void SndChan_Lock(SndDriverState &state, u32 mask, bool lock);
void SndChan_StartDirect(SndDriverState &state, u32 channel);
void SndChan_StopDirect(SndDriverState &state, u32 channel);
void SndChan_SetGains(SndChannel &channel, const SndDriverState &state);
// Plays one frame of the channels into the resampler (or nowhere), in
// time order with the capture units' samples while any unit runs.
void SndChan_Mix(SndDriverState &state, Resampler *resampler);

// The capture units (snd_capture.cpp).
void SndCaptureUnit_Reset(SndDriverState &state);
void SndCaptureUnit_Setup(SndCaptureUnit &unit, u32 format, void *buffer, u32 length, u32 once);
void SndCaptureUnit_Start(SndCaptureUnit &unit);
void SndCaptureUnit_Stop(SndCaptureUnit &unit);
// Writes one sample of the mix (limited to 16 bits) and moves on; a unit
// that records once stops at its end.
void SndCaptureUnit_Write(SndCaptureUnit &unit, s32 mix);
// The channel that plays the unit's buffer back.
inline constexpr u32 SndCaptureUnit_Channel(u32 unit)
{
    return 1 + 2 * unit;
}
void SndCaptureUnit_SetRouting(SndDriverState &state, u32 left, u32 right, u32 keepOut1, u32 keepOut3);
