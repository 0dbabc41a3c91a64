#pragma once
// Sequence handles: the sound library's side of the driver's 16 players.
// A start looks the sequence up in the open archive, takes a driver player
// and prepares it at once (commands 2 and 6); the frame step starts every
// player prepared since the last frame (command 3) and hands the list to
// the driver. A handle plays from its start until the driver reports its
// player over, so a wait that begins right after a start does not end
// before the driver has even seen it. An archive player runs at most its
// record's count of sequences at once. Each handle has a volume (0-127,
// the record's at the start) that moves over frames, each archive player a
// volume of its own; the frame step sends their sum in tenths of a decibel
// (command 6) whenever it changes. A stop with a fade moves the handle to
// silence and stops it when the fade ends. Game thread only.
#include "snd/snd_archive.h"
#include "zul/types.h"

struct SndSharedWork;

struct SndHandle {
    s32 player; // driver player, -1 for none
};

void SndHandle_Init(SndHandle *handle);

// False (and nothing plays) when the id has no playable sequence, or every
// place it could take plays something of higher priority. A handle that
// plays is stopped first, unless the start is refused for its priority.
bool SndPlayer_StartSequence(SndHandle *handle, u32 sequenceId);
bool SndPlayer_StartSequenceArchiveEntry(SndHandle *handle, u32 archiveId, u32 index);
// The same with the archive player and the volume given (-1: the record's).
bool SndPlayer_StartSequenceOn(SndHandle *handle, u32 sequenceId, s32 archivePlayer, s32 volume);
void SndPlayer_StopSequence(SndHandle *handle);
// Fades the handle to silence over the frames, then stops it (0: at once).
void SndPlayer_StopSequenceFade(SndHandle *handle, s32 frames);
void SndPlayer_PauseSequence(SndHandle *handle, bool pause);
void SndPlayer_StopAll();

// Moves the handle's volume to the value (clamped to 0-127) over the frames
// (0 or less: at once).
void SndPlayer_MoveVolume(SndHandle *handle, s32 volume, s32 frames);
s32 SndPlayer_GetVolume(SndHandle *handle);
// The archive player's volume (0-127, 127 at start-up); players past 255
// are ignored.
void SndPlayer_SetPlayerVolume(u32 archivePlayer, s32 volume);
// 0 for a player past the archive's players.
s32 SndPlayer_GetPlayerVolume(u32 archivePlayer);
// Track parameters of the handle's sequence (command 7); nothing without one.
void SndPlayer_SetTrackPitch(SndHandle *handle, u32 trackMask, s32 pitch);
void SndPlayer_SetTrackPan(SndHandle *handle, u32 trackMask, s32 pan);
// 256 is normal speed.
void SndPlayer_SetTempoRatio(SndHandle *handle, s32 ratio);

bool SndPlayer_IsPlaying(SndHandle *handle);
// Ticks the handle's sequence has run (0 for none). While an audio thread
// mixes, the count is the one heard: a buffer's ticks spread over the time
// it plays after what the output still holds, so the count grows smoothly
// rather than a buffer at a time, and never falls back while the sequence
// plays.
u32 SndPlayer_GetTickCount(SndHandle *handle);
// That count for a player at a time of the steady clock (nanoseconds).
u32 SndPlayer_TickCountAt(SndSharedWork *work, u32 player, u64 nowNanos);
// Sequences playing on an archive player.
u32 SndPlayer_CountPlaying(u32 archivePlayer);

// The frame step: command 3 for each player prepared since the last step,
// then the pending list goes to the driver.
void SndPlayer_Main();
// A volume 0-127 in tenths of a decibel: 0 for 127, -723 for 0 and below.
s32 SndPlayer_VolumeToDecibel(s32 volume);

// Forgets every handle (at start-up).
void SndPlayer_Init();
