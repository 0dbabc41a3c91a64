#pragma once
// The lobby's world clock (sub-application 1). Not built yet: it ends in
// its first frame, leaving its argument block as it was.
//
// Main thread. Sources: lobby_screens.cpp.
#include "game/system/memory/process.h"

extern const ProcessTemplate WorldClock_ProcessTemplate;
