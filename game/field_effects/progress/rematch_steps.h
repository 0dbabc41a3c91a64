#pragma once
// What each completed step of the player does for the rematch item: the
// item charges by one (to 100) while it is in the bag, and a running rematch
// period counts its steps; its 100th step ends the period and turns every
// rematch-ready trainer (movement type 49) of the map back to type 2.
// Main thread only.
//
// Sources: rematch_steps.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 REMATCH_ITEM = 443;
inline constexpr u32 REMATCH_FULL = 100;
inline constexpr u32 REMATCH_PERIOD_STEPS = 100;
inline constexpr u32 REMATCH_MOVEMENT_READY = 49;
inline constexpr u32 REMATCH_MOVEMENT_AFTER = 2;

void Rematch_OnStep(FieldSystem *fieldSystem);
// The name the step handling knows it by; always 0.
int FieldSystem_StepCounters(FieldSystem *fieldSystem);
