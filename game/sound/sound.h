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
