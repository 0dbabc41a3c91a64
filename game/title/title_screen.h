#pragma once
// The title screen: the title pictures of archive 48 on both screens with
// sequence 1173 playing. A or Start goes on to the save-problem notice;
// holding Up, Select and B together goes to the save-erase screen instead.
// The opening movie, the main menu's B and the field's exit all come back
// here.
//
// The first-entry flag, set by the game's start-up, is read and cleared on
// entry: the first entry after power-on comes in from white (the opening
// movie ends on white), every later one from black.
#include "game/system/input/input.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

inline constexpr u32 TITLE_SCREEN_MUSIC = 1173;
// Held together; none of them does anything else here.
inline constexpr u32 TITLE_SCREEN_ERASE_KEYS = INPUT_KEY_UP | INPUT_KEY_SELECT | INPUT_KEY_B;

extern int TitleScreen_FirstEntryFlag;

// {init, main, exit}, queued with overlay 0; the argument block is the game's MainArgs.
extern const ProcessTemplate TitleScreen_ProcessTemplate;
