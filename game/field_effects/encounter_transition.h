#pragma once
// The effect that leads from the overworld into a battle, chosen by index.
//
// Bounds: the effects themselves come later; until then every effect is a
// fixed count of frames (a task on the main list) that then sets the done
// flag. An index above 31 is reported and runs the same. Main thread only.
//
// Sources: encounter_transition.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 ENCOUNTER_TRANSITION_FRAMES = 16;

// *done becomes 1 when the effect has ended; null or a full task list sets
// it at once.
void EncounterTransition_Start(u32 effect, FieldSystem *fieldSystem, u32 *done);
// The effect index of the last start, for the log of a test.
u32 EncounterTransition_GetLastEffect();
