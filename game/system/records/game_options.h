#pragma once
// The player's options, two bytes of save block 1: byte 0 bits 0-3 text
// speed, 4-5 sound mode, 6 battle style, 7 battle scene off; byte 1 bits 0-1
// button mode, 2-6 window frame style, 7 reserved.
#include "zul/types.h"

struct SaveData;

struct Options {
    u8 bytes[2];
};
static_assert(sizeof(Options) == 2);

Options *Options_New(u32 heapId);
void Options_Copy(const Options *source, Options *destination);
// Text speed 1, everything else 0.
void Options_Init(Options *options);
Options *SaveData_GetOptions(SaveData *save);

u32 Options_GetTextSpeed(const Options *options);
void Options_SetTextSpeed(Options *options, u32 value);
u32 Options_GetSoundMode(const Options *options);
void Options_SetSoundMode(Options *options, u32 value);
u32 Options_GetBattleStyle(const Options *options);
void Options_SetBattleStyle(Options *options, u32 value);
u32 Options_GetBattleScene(const Options *options);
void Options_SetBattleScene(Options *options, u32 value);
u32 Options_GetButtonMode(const Options *options);
void Options_SetButtonMode(Options *options, u32 value);
u32 Options_GetFrame(const Options *options);
void Options_SetFrame(Options *options, u32 value);

// The printer's frames per character: 8, 4 or 1.
u32 Options_GetTextFrameDelay(const Options *options);
// With a save its button mode is used instead of mode.
void Options_ApplyButtonMode(SaveData *save, u32 mode);
