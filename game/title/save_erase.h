#pragma once
// The save-erase screen, queued by the title screen when the player holds
// the erase keys: two questions of bank 4, each answered in a yes/no box;
// yes to both erases the whole backup flash. Either way the system resets.
#include "game/system/memory/process.h"
#include "zul/types.h"

inline constexpr u32 SAVE_ERASE_MESSAGE_BANK = 4;
inline constexpr u32 SAVE_ERASE_MUSIC = 1173;

// {SaveErase_Init, SaveErase_Main, SaveErase_Exit}, no overlay; the
// argument block is the game's MainArgs.
extern const ProcessTemplate SaveEraseApp;
