#pragma once
// The game's sound layer. Nothing plays yet: start-up and the per-frame
// step have no players to set up or to advance.
#include "zul/types.h"

struct Options;

// Start-up with the saved options and the saved voice recording (either
// may be null before a save is loaded).
void Sound_Init(const Options *options, const void *voiceRecording);
// Once per game frame after the V-blank wait.
void Sound_Update();
// Sound effects are not built yet: the request is accepted and nothing plays.
void Sound_PlayEffect(u32 effect);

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
