#pragma once
// The continue-game application: the main menu's Continue, and the first
// application after a reset of kind 1. A save that moved to another device
// or whose clock offset changed gets the saved clock's 24-hour penalty;
// then the field continues the saved game.
#include "game/system/memory/process.h"

extern const ProcessTemplate ContinueGame_ProcessTemplate;
