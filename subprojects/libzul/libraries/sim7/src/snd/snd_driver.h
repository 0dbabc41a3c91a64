#pragma once
// The emulated sound driver of the second processor: 16 sequence players
// sharing 32 tracks, run one driver frame (64 x 2,728 cycles of the
// 33,513,982 Hz system clock, about 5.21 ms) at a time, and 16 channels
// that play the notes of the players' banks (waves on any channel, squares
// on 8-13, noise on 14-15) and mix into stereo output at the host's rate.
// A frame first updates the channels (envelopes, modulation, sweeps), then
// runs the players' ticks; each tick counts its notes' lengths down before
// its tracks run. Every entry point takes the driver's one lock, so the
// "PXI" thread (player commands) and the audio thread (frames) may call it
// at once. Player states, tick counts and variables reach the sound library
// through its shared work record, written after every change. Banks and
// wave archives are read through checked lookups: no offset, region or loop
// in them reads outside the files given. Two capture units record the
// mix into buffers of the sound library, and the output may be routed from
// the channels that play them back (see the captures below).
// Sources: snd_driver.cpp, snd_sequence.cpp, snd_channel.cpp, snd_bank.cpp,
// snd_wave.cpp, snd_math.cpp, snd_capture.cpp.
#include "zul/types.h"

#include <array>

inline constexpr u32 SND_PLAYER_COUNT = 16;
inline constexpr u32 SND_TRACK_COUNT = 32;
inline constexpr u32 SND_PLAYER_TRACK_COUNT = 16;
inline constexpr u32 SND_CHANNEL_COUNT = 16;
inline constexpr u32 SND_CAPTURE_COUNT = 2;
inline constexpr u32 SND_VARIABLE_COUNT = 16;
inline constexpr u32 SND_SYSTEM_CLOCK = 33513982;
inline constexpr u32 SND_FRAME_CYCLES = 64 * 2728;
// The channels' clock, half the system clock; a channel holds each sample
// for its timer's count of these cycles.
inline constexpr u32 SND_CHANNEL_CLOCK = SND_SYSTEM_CLOCK / 2;
inline constexpr u32 SND_FRAME_CHANNEL_CYCLES = SND_FRAME_CYCLES / 2;
inline constexpr u32 SND_WAVE_ARCHIVE_SLOTS = 4;
// A tick runs each time a player's tempo counter reaches this.
inline constexpr u32 SND_TEMPO_TICK = 240;
inline constexpr u16 SND_DEFAULT_TEMPO = 120;
inline constexpr u16 SND_DEFAULT_TEMPO_RATIO = 256;
// Commands one track may run in one tick before it is taken for a loop
// without a wait and ended.
inline constexpr u32 SND_TRACK_COMMAND_BUDGET = 1024;

// What the "sequence data" of a prepare command points at: the bytecode
// and its size, so that no command reads outside it.
struct SndSequenceData {
    const u8 *bytecode;
    u32 size;
};

// A file and its size, for the bank of a prepare command.
struct SndFileData {
    const u8 *bytes;
    u32 size;
};

// What the "bank" of a prepare command points at: the bank file and the
// wave archives of its four slots (a slot without one has null bytes).
struct SndBankData {
    SndFileData bank;
    SndFileData waveArchives[SND_WAVE_ARCHIVE_SLOTS];
};

struct SndSharedPlayer {
    u32 tickCounter;
    s16 variables[SND_VARIABLE_COUNT];
    // The ticks heard: heardFrom at the shared heardFromNanos growing
    // evenly to heardTo at heardToNanos (see SndDrv_HeardTicks).
    u32 heardFrom;
    u32 heardTo;
};

// The sound library's shared work record. The "PXI" thread counts each
// command list in the first field; the driver fills the rest. Every field
// is read and written whole through atomic references.
struct SndSharedWork {
    u32 commandListCount;
    u32 playerStatus; // bit p: player p plays
    u32 pauseStatus;  // bit p: player p is paused
    SndSharedPlayer players[SND_PLAYER_COUNT];
    s16 globalVariables[SND_VARIABLE_COUNT];
    u32 channelStatus; // bit c: channel c sounds
    u32 captureStatus; // bit u: capture unit u runs
    u32 captureWritten[SND_CAPTURE_COUNT]; // bytes each unit wrote since its start (wrapping)
    // When the audio thread mixes a buffer its ticks come at once; they
    // are heard over the buffer's time, after whatever the output still
    // holds. Each mix sets a line for every player from the count heard at
    // that moment (steady clock, nanoseconds) to its new count at the time
    // the buffer will have played out, so a reader's count grows smoothly
    // and never falls back. heardToNanos is 0 while nothing mixes. Odd
    // while it changes.
    u32 mixSequence;
    u64 heardFromNanos;
    u64 heardToNanos;
};

// The count on a line at a time: from before it, to after it (or when to is
// below from, as when a new sequence began).
inline u32 SndDrv_HeardTicks(u32 from, u32 to, u64 fromNanos, u64 toNanos, u64 nowNanos)
{
    if (to <= from || nowNanos >= toNanos) {
        return to;
    }
    if (nowNanos <= fromNanos) {
        return from;
    }
    return from + static_cast<u32>(static_cast<u64>(to - from) * (nowNanos - fromNanos) / (toNanos - fromNanos));
}

void SndDrv_ResetChannels();
// Stops every player, frees the 32 tracks and sets the shared variables
// to -1.
void SndDrv_ResetPlayers();

// Players from SND_PLAYER_COUNT on are ignored. A stopped player's notes
// are released.
void SndDrv_StopPlayer(u32 player);
// Stops what the player plays and sets up its first track at the offset;
// a sequence that opens with the track-mask command reserves those tracks
// too. Nothing is prepared when the data is null, the offset lies outside
// the bytecode or no track is free.
void SndDrv_PreparePlayer(u32 player, const void *sequence, u32 offset, const void *bank);
// Starts a prepared player; its first tick runs in the next frame.
void SndDrv_StartPlayer(u32 player);
void SndDrv_PausePlayer(u32 player, u32 pause);
// A field of the player's record by its offset: 4 its priority (1 byte), 6
// its volume in tenths of a decibel (2 bytes), 26 the tempo ratio (2
// bytes); other fields are kept nowhere.
void SndDrv_SetPlayerParam(u32 player, u32 offset, u32 value, u32 size);
inline constexpr u32 SND_PLAYER_PARAM_PRIORITY = 4;
inline constexpr u32 SND_PLAYER_PARAM_VOLUME = 6;
inline constexpr u32 SND_PLAYER_PARAM_TEMPO_RATIO = 26;
// A field of each masked track's record: 9 its pan offset (1 byte, signed),
// 10 its volume in tenths of a decibel and 12 its pitch in 64ths of a
// semitone (2 bytes each, signed); other fields are kept nowhere.
void SndDrv_SetTrackParam(u32 player, u32 trackMask, u32 offset, u32 value, u32 size);
inline constexpr u32 SND_TRACK_PARAM_PAN = 9;
inline constexpr u32 SND_TRACK_PARAM_VOLUME = 10;
inline constexpr u32 SND_TRACK_PARAM_PITCH = 12;
// Every channel's output scaled by volume / 127 (0-127; 127 at the start).
void SndDrv_SetMasterVolume(u32 volume);
// Every channel at this pan (0-127), or at its own for a value outside.
void SndDrv_SetForcedPan(s32 pan);

// Wave channels outside sequences. A locked channel is never taken for a
// note (a note on it is cut); the sound library sets it up as a wave over
// memory it owns (format 0-2, loop mode 1 loops, others play once; loop
// start and length in 32-bit words, the whole of what is read), then starts
// and stops it by mask. Volume 0-127 with a shift code 0-3, pan 0-127,
// timer in channel cycles per sample. A set-up of a channel not locked, or
// with bad data, leaves the channel silent.
void SndDrv_LockChannels(u32 channelMask, u32 flags);
void SndDrv_UnlockChannels(u32 channelMask, u32 flags);
u32 SndDrv_GetLockedChannels();
void SndDrv_SetupWaveChannel(u32 channel, u32 format, const void *data, u32 loopMode, u32 loopStart,
    u32 loopLength, u32 volume, u32 shift, u32 timer, u32 pan);
void SndDrv_StartChannels(u32 channelMask);
void SndDrv_StopChannels(u32 channelMask);
void SndDrv_SetChannelTimer(u32 channelMask, u32 timer);
void SndDrv_SetChannelVolume(u32 channelMask, u32 volume, u32 shift);
void SndDrv_SetChannelPan(u32 channelMask, u32 pan);

// Starts (or stops) the masked wave channels and capture units together,
// so that a unit and the channel that plays its buffer keep in step.
void SndDrv_StartTimers(u32 channelMask, u32 captureMask);
void SndDrv_StopTimers(u32 channelMask, u32 captureMask);

// Captures. Unit 0 records the left side of the mixer, unit 1 the right,
// into a buffer the sound library owns: length in 32-bit words (the whole
// of what is written), format 0 16-bit or 1 8-bit samples, round and round
// or (once 1) to its end. A unit takes a sample each timer period of its
// playback channel (1 for unit 0, 3 for unit 1), which the library sets up
// as a wave over the same buffer; at each sample time the channel reads
// before the unit writes, so what is written plays one buffer later. The
// mixer the units hear sums the channels' outputs at their volume and pan,
// before the master volumes, limited to 16 bits. Units start with the
// next frame.
void SndDrv_SetupCapture(u32 capture, u32 format, void *buffer, u32 length, u32 once);
// What reaches the output: left and right each from 0 the mixer, 1 channel
// 1, 2 channel 3, 3 channels 1 and 3; keepOut1 and keepOut3 (1) keep
// channel 1 and 3 out of the mixer. (0, 0, 0, 0) is the direct mix.
void SndDrv_SetCaptureRouting(u32 left, u32 right, u32 keepOut1, u32 keepOut3);
struct SndCaptureInfo {
    bool running;
    const u8 *buffer; // null until set up
    u32 length;       // bytes
    u32 position;     // bytes into the buffer of the next sample
    u32 written;      // bytes written since the start
};
// False for a unit past the last.
bool SndDrv_GetCaptureInfo(u32 capture, SndCaptureInfo *info);

// Where the driver writes the player states (null stops the writing).
void SndDrv_SetSharedWork(void *work);

// One driver frame: each running player's tempo counter pays for ticks of
// its tracks, then grows by tempo x ratio / 256.
void SndDrv_RunFrame();
// Advances the driver by that many samples of output at the rate, without
// output; the remainder of a frame carries over to the next call at the
// same rate.
void SndDrv_RunSamples(u32 samples, u32 rate);
// Writes count stereo samples (interleaved, 16 bits) at the rate, running
// the frames they span; hostVolume (0-127) scales them beside the master
// volume. Samples of a frame not yet read stay for the next call.
void SndDrv_Mix(s16 *stereo, u32 count, u32 rate, u32 hostVolume);
// The same as mixed at that time of the steady clock (nanoseconds), for a
// modelled output.
void SndDrv_MixAt(s16 *stereo, u32 count, u32 rate, u32 hostVolume, u64 nowNanos);

// Inspection: whether a player plays, its tempo and tick count, the tracks
// in use.
bool SndDrv_IsPlayerActive(u32 player);
u32 SndDrv_GetTickCount(u32 player);
u32 SndDrv_GetUsedTrackCount();

enum SndChannelKind : u8 {
    SND_CHANNEL_WAVE,
    SND_CHANNEL_SQUARE,
    SND_CHANNEL_NOISE,
};

// A channel as the last update left it.
struct SndChannelInfo {
    bool active;
    bool releasing;
    SndChannelKind kind;
    u8 player;
    u8 key;
    s32 envelope; // 0.1 dB x 128, 0 full, -92,544 silent
    u16 volume;   // as SndDrv_DecibelToVolume gives it
    u8 pan;       // 0-127
    u16 timer;    // channel cycles per sample
};
// False for a channel number outside 0-15.
bool SndDrv_GetChannelInfo(u32 channel, SndChannelInfo *info);

// Instruments. A bank's note definition for a program and key: its kind
// (1 wave, 2 square, 3 noise), its wave (a square's duty), the wave
// archive slot, base key, envelope (attack, decay, sustain, release) and
// pan.
struct SndNoteDef {
    u8 type;
    u16 wave;
    u16 archive;
    u8 baseKey;
    u8 attack;
    u8 decay;
    u8 sustain;
    u8 release;
    u8 pan;
};
inline constexpr u8 SND_NOTE_WAVE = 1;
inline constexpr u8 SND_NOTE_SQUARE = 2;
inline constexpr u8 SND_NOTE_NOISE = 3;
// False (silence) when the program, its drum key or split region is
// missing, or any record lies outside the file.
bool SndBank_FindNote(const SndFileData &bank, u32 program, u32 key, SndNoteDef *note);

// Waves. A wave block of a wave archive, its data clamped to the file.
enum SndWaveFormat : u8 {
    SND_WAVE_PCM8 = 0,
    SND_WAVE_PCM16 = 1,
    SND_WAVE_ADPCM = 2,
};
struct SndWave {
    SndWaveFormat format;
    bool loop; // false also when the loop would start past the data
    u16 rate;
    u16 timer;
    const u8 *data; // an ADPCM wave's opening word of state included
    u32 sampleCount;
    u32 loopStart; // in samples
};
// False when the index, the block or its format is bad, or no sample fits.
bool SndWave_Find(const SndFileData &archive, u32 index, SndWave *wave);

// A wave given as words of memory (a loop start and a loop length, the
// sizes a wave channel's set-up carries): the samples of those words and no
// more. False for null data, a bad format or no sample.
bool SndWave_FromWords(u32 format, const void *data, bool loop, u32 loopStartWords, u32 loopLengthWords, SndWave *wave);

struct SndWaveCursor {
    u32 position;
    bool ended;
    s32 value; // ADPCM state, and as it was at the loop start
    u8 index;
    s32 loopValue;
    u8 loopIndex;
};
void SndWave_Start(const SndWave &wave, SndWaveCursor *cursor);
// The sample at the cursor (16 bits), then the cursor moves on: round to
// the loop start, or to its end, where it gives 0.
s32 SndWave_Next(const SndWave &wave, SndWaveCursor *cursor);

// The driver's tables, made from their formulas: 2^(i/768) - 1 in 16-bit
// fractions, the volume byte of each level from -723 to 0 tenths of a
// decibel, and a quarter sine wave of amplitude 127 in 33 steps.
extern const std::array<u16, 768> SndPitchTable;
extern const std::array<u8, 724> SndVolumeTable;
extern const std::array<s8, 33> SndSineTable;

// The driver's arithmetic.
// Timer for a base timer and a pitch in 64ths of a semitone, 16..65,535, or
// 0xFFFFFFFF when it overflows early (the channel keeps its low 16 bits).
u32 SndDrv_CalcTimer(u32 base, s32 pitch);
// Low byte a volume 0-127, high byte a shift code 0-3, for tenths of a dB.
u16 SndDrv_DecibelToVolume(s32 level);
// One of 128 steps of a sine of amplitude 127 (indexes wrap).
int SndDrv_Sine(u32 index);
u16 SndDrv_Random();
