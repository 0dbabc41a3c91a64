#pragma once
// The transition functions of the table, one per index.
//
// Sources: encounter_transitions_wild.cpp, encounter_transitions_trainer.cpp.
#include "zul/types.h"

struct SysTask;

void EncounterEffect_StripSplitDark(SysTask *task, void *data);
void EncounterEffect_StripSplitBright(SysTask *task, void *data);
void EncounterEffect_WaveWipeDark(SysTask *task, void *data);
void EncounterEffect_WaveWipeBright(SysTask *task, void *data);
void EncounterEffect_ZoomWipeDark(SysTask *task, void *data);
void EncounterEffect_ZoomWipeBright(SysTask *task, void *data);
void EncounterEffect_SpinSplitDark(SysTask *task, void *data);
void EncounterEffect_SpinCrossBright(SysTask *task, void *data);
void EncounterEffect_SpinFadeDark(SysTask *task, void *data);
void EncounterEffect_SlashColumnsBright(SysTask *task, void *data);
void EncounterEffect_FallingSpinDark(SysTask *task, void *data);
void EncounterEffect_TileFallBright(SysTask *task, void *data);
// Indexes 12-30 until they are built: done in the first frame.
void EncounterEffect_SpecialStandIn(SysTask *task, void *data);
