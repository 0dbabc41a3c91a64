#pragma once
// The scenes that scripts and the story's end open: the hall-of-fame
// viewer (hall_of_fame_viewer.h), the television demo, and the
// hall-of-fame entry and credits of the story's end. The television demo
// and the credits are not built yet: each ends at once.
//
// Sources: scene_apps.cpp.
#include "game/scenes/hall_of_fame_viewer.h"
#include "game/system/memory/process.h"

extern const ProcessTemplate TvDemo_ProcessTemplate;
// The hall-of-fame entry and the ending credits after the story; their
// argument blocks stay the caller's.
extern const ProcessTemplate HallOfFameApp_ProcessTemplate;
extern const ProcessTemplate CreditsApp_ProcessTemplate;
