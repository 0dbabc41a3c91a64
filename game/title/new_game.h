#pragma once
// The new-game start, chosen from the main menu. For now it only blacks
// out both screens and stays: the introduction and the new game's data
// set-up are still to come.
#include "game/system/memory/process.h"

extern const ProcessTemplate NewGame_ProcessTemplate;
