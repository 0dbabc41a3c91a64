#pragma once
// The game's sound layer, as far as the sound library reaches yet: start-up
// opens the sound archive, the frame step hands the frame's commands to the
// driver, and an effect plays on the effect handle until its sequence ends.
// Without the archive (or an id it lacks) nothing plays and nothing waits.
#include "zul/types.h"

struct Options;

inline constexpr const char *SOUND_ARCHIVE_PATH = "data/sound/vd_sound_data.sdat";

// Start-up with the saved options and the saved voice recording (either
// may be null before a save is loaded).
void Sound_Init(const Options *options, const void *voiceRecording);
// Once per game frame after the V-blank wait.
void Sound_Update();
// Plays the effect's sequence on the effect handle (what played there stops).
void Sound_PlayEffect(u32 effect);
// Sequences playing on the archive player of the sequence's record.
u32 Sound_CountPlayingOnPlayerOf(u32 sequence);

// Music sequences are not played yet: the layer only remembers the one last
// started, so that a stop of that sequence has something to end.
// 1: started.
s32 Sound_PlaySequence(u32 sequence);
void Sound_StopSequence(u32 sequence, u32 fadeFrames);
// 0 while none runs.
u32 Sound_GetPlayingSequence();
// 0 off, 1 or 2 on; kept for the driver to come.
void Sound_SetCaptureEffect(u32 mode);
// 0 clears the stored scene.
void Sound_StoreScene(u32 scene);
