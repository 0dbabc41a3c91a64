#pragma once
// The scenes that scripts and the story's end open: the hall-of-fame
// viewer (hall_of_fame_viewer.h), the television demo (tv_demo.cpp), the
// hall-of-fame entry (hall_of_fame_demo.h) and the ending of the story
// (ending.h).
//
// Sources: scene_apps.cpp, tv_demo.cpp.
#include "game/scenes/ending/ending.h"
#include "game/scenes/hall_of_fame/hall_of_fame_demo.h"
#include "game/scenes/hall_of_fame/hall_of_fame_viewer.h"
#include "game/system/memory/process.h"

extern const ProcessTemplate TvDemo_ProcessTemplate;
