#pragma once
// The continue-game application, the first application after a reset of
// kind 1. For now it shows nothing and stays.
#include "game/system/memory/process.h"

extern const ProcessTemplate ContinueGame_ProcessTemplate;
