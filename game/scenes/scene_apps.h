#pragma once
// The hall-of-fame viewer and the television demo as scripts open them,
// and the hall-of-fame entry and credits of the story's end.
// The television demo is built (tv_demo.cpp); the others are not yet:
// each ends at once.
//
// Sources: scene_apps.cpp, tv_demo.cpp.
#include "game/system/memory/process.h"

// The argument is the loaded hall of fame, which stays the caller's.
extern const ProcessTemplate HallOfFameViewer_ProcessTemplate;
extern const ProcessTemplate TvDemo_ProcessTemplate;
// The hall-of-fame entry and the ending credits after the story; their
// argument blocks stay the caller's.
extern const ProcessTemplate HallOfFameApp_ProcessTemplate;
extern const ProcessTemplate CreditsApp_ProcessTemplate;
