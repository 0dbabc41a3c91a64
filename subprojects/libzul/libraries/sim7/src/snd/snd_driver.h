#pragma once
// The emulated sound driver of the second processor: 16 sequence players
// sharing 32 tracks, run one driver frame (64 x 2,728 cycles of the
// 33,513,982 Hz system clock, about 5.21 ms) at a time. Channels are reset
// but mix nothing yet. Every entry point takes the driver's one lock, so
// the "PXI" thread (player commands) and the audio thread (frames) may call
// it at once. Player states, tick counts and variables reach the sound
// library through its shared work record, written after every change.
// Sources: snd_driver.cpp, snd_sequence.cpp, snd_math.cpp.
#include "zul/types.h"

#include <array>

inline constexpr u32 SND_PLAYER_COUNT = 16;
inline constexpr u32 SND_TRACK_COUNT = 32;
inline constexpr u32 SND_PLAYER_TRACK_COUNT = 16;
inline constexpr u32 SND_CHANNEL_COUNT = 16;
inline constexpr u32 SND_VARIABLE_COUNT = 16;
inline constexpr u32 SND_SYSTEM_CLOCK = 33513982;
inline constexpr u32 SND_FRAME_CYCLES = 64 * 2728;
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

struct SndSharedPlayer {
    u32 tickCounter;
    s16 variables[SND_VARIABLE_COUNT];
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
};

void SndDrv_ResetChannels();
// Stops every player, frees the 32 tracks and sets the shared variables
// to -1.
void SndDrv_ResetPlayers();

// Players from SND_PLAYER_COUNT on are ignored.
void SndDrv_StopPlayer(u32 player);
// Stops what the player plays and sets up its first track at the offset;
// a sequence that opens with the track-mask command reserves those tracks
// too. Nothing is prepared when the data is null, the offset lies outside
// the bytecode or no track is free.
void SndDrv_PreparePlayer(u32 player, const void *sequence, u32 offset, const void *bank);
// Starts a prepared player; its first tick runs in the next frame.
void SndDrv_StartPlayer(u32 player);
void SndDrv_PausePlayer(u32 player, u32 pause);
// A field of the player's record by its offset: 26 is the tempo ratio
// (2 bytes); other fields do not change the timing and are kept nowhere.
void SndDrv_SetPlayerParam(u32 player, u32 offset, u32 value, u32 size);
inline constexpr u32 SND_PLAYER_PARAM_TEMPO_RATIO = 26;

// Where the driver writes the player states (null stops the writing).
void SndDrv_SetSharedWork(void *work);

// One driver frame: each running player's tempo counter pays for ticks of
// its tracks, then grows by tempo x ratio / 256.
void SndDrv_RunFrame();
// Advances the driver by that many samples of output at the rate; the
// remainder of a frame carries over to the next call at the same rate.
void SndDrv_RunSamples(u32 samples, u32 rate);

// Inspection: whether a player plays, its tempo and tick count, the tracks
// in use.
bool SndDrv_IsPlayerActive(u32 player);
u32 SndDrv_GetTickCount(u32 player);
u32 SndDrv_GetUsedTrackCount();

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
