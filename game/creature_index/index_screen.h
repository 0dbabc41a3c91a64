#pragma once
// The creature index's argument record as the field fills it. The index
// screens are not built yet: the application ends at once and changes
// nothing.
//
// Sources: index_screen.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct IndexProgress;
struct TrainerInfo;

struct IndexScreenArgs {
    IndexProgress *progress;
    TrainerInfo *trainerInfo;
    u32 timeOfDay;
    u32 unlocks[4];
    u32 *viewState;
    u32 ran; // set by the application
};

extern const ProcessTemplate IndexScreen_ProcessTemplate;
