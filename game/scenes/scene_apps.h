#pragma once
// The hall-of-fame viewer and the television demo as scripts open them.
// Neither is built yet: each application ends at once.
//
// Sources: scene_apps.cpp.
#include "game/system/memory/process.h"

// The argument is the loaded hall of fame, which stays the caller's.
extern const ProcessTemplate HallOfFameViewer_ProcessTemplate;
extern const ProcessTemplate TvDemo_ProcessTemplate;
