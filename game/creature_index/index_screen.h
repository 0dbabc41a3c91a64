#pragma once
// The creature index as the field opens it: the argument record the start
// menu fills (save block 7, the trainer info, the time of day, the four
// area unlocks as 1 or 0, the field's two-word resume record: species and
// numbering mode, 2 undecided) and the process template. The index writes
// only the resume record.
//
// Sources: index_app.cpp.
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
};

extern const ProcessTemplate IndexScreen_ProcessTemplate;
