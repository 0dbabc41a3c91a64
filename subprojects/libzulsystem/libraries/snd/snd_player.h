#pragma once
// Sequence handles: the sound library's side of the driver's 16 players.
// A start looks the sequence up in the open archive, takes a driver player
// and prepares it at once (commands 2 and 6); the frame step starts every
// player prepared since the last frame (command 3) and hands the list to
// the driver. A handle plays from its start until the driver reports its
// player over, so a wait that begins right after a start does not end
// before the driver has even seen it. An archive player runs at most its
// record's count of sequences at once. Game thread only.
#include "snd/snd_archive.h"
#include "zul/types.h"

struct SndHandle {
    s32 player; // driver player, -1 for none
};

void SndHandle_Init(SndHandle *handle);

// False (and nothing plays) when the id has no playable sequence, or every
// place it could take plays something of higher priority. A handle that
// plays is stopped first.
bool SndPlayer_StartSequence(SndHandle *handle, u32 sequenceId);
bool SndPlayer_StartSequenceArchiveEntry(SndHandle *handle, u32 archiveId, u32 index);
void SndPlayer_StopSequence(SndHandle *handle);
void SndPlayer_PauseSequence(SndHandle *handle, bool pause);
void SndPlayer_StopAll();

bool SndPlayer_IsPlaying(SndHandle *handle);
// Ticks the handle's sequence has run (0 for none).
u32 SndPlayer_GetTickCount(SndHandle *handle);
// Sequences playing on an archive player.
u32 SndPlayer_CountPlaying(u32 archivePlayer);

// The frame step: command 3 for each player prepared since the last step,
// then the pending list goes to the driver.
void SndPlayer_Main();
// Forgets every handle (at start-up).
void SndPlayer_Init();
