#pragma once
// The save-problem notice, queued by the title screen on every ordinary
// start: one message of bank 406 for each problem the save's load
// reported, each on its own faded-in screen and closed with A, then the
// main menu. It reads a copy of the load flags; the save's own stay.
#include "game/system/memory/process.h"
#include "zul/types.h"

inline constexpr u32 SAVE_PROBLEM_MESSAGE_BANK = 406;

// {SaveProblem_Init, SaveProblem_Main, SaveProblem_Exit}, no overlay; the
// argument block is the game's MainArgs.
extern const ProcessTemplate SaveProblemApp;

// The next entry to show for the flags, clearing the bits of its group;
// false when no group is set.
bool SaveProblem_TakeNextEntry(u32 *flags, u32 *entry);
