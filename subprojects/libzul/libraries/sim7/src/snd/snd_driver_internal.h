#pragma once
// The driver's player and track records, shared by the player code and the
// sequence interpreter. Only touched with the driver's lock held.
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
    const void *bank;
};

struct SndDriverState {
    SndPlayer players[SND_PLAYER_COUNT];
    SndTrack tracks[SND_TRACK_COUNT];
    s16 globalVariables[SND_VARIABLE_COUNT];
};

// Takes a free track of the pool for the player, or SND_NO_TRACK.
u8 SndDrv_AllocTrack(SndDriverState &state, u8 player, u32 position);
// Runs one tick of a started track (snd_sequence.cpp).
void SndSeq_TickTrack(SndDriverState &state, SndTrack &track);
// A sequence's opening track-mask command, read at prepare: the mask (0
// when the bytecode does not open with one) and the position after it.
u16 SndSeq_ReadTrackMask(const SndSequenceData &data, u32 *position);
