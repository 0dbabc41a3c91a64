#pragma once
// Field tasks that leave the map for a full-screen scene and come back:
// the egg hatch flow (the map closes, the hatching scene plays, the egg
// becomes the creature with its hatch data, the naming keyboard when the
// player wants a nickname, the map reopens) and the story cutscene's
// launch (fade out, the cutscene, the map process again).
//
// Sources: egg_hatch_flow.cpp, cutscene_launch.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct EggHatchTask;
struct FieldSystem;
struct FieldTask;
struct Options;
struct SaveData;
struct StoryCutsceneArgs;
struct TrainerInfo;

struct EggHatchStart {
    CreatureRecord *creature;
    Options *options;
    TrainerInfo *trainerInfo;
    u16 mapMusic;
};

// Calls the flow as a child of task (false when it cannot start).
bool FieldSystem_StartEggHatch(FieldTask *task, const EggHatchStart *start);
s32 EggHatchTask_Run(FieldTask *task);

struct CutsceneLaunchTask {
    u32 state;
    StoryCutsceneArgs *args;
};

bool FieldSystem_StartStoryCutscene(FieldTask *task, SaveData *save);
s32 CutsceneLaunchTask_Run(FieldTask *task);
