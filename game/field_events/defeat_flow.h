#pragma once
// The defeat flow after a lost battle: with the map closed the player is
// carried to the last heal spot's arrival tile (its outside tile becomes
// the escape location, a partner walking along leaves), the music fades
// out over 20 frames and stops, the map reopens and the heal spot's
// arrival script runs (2020 for heal spot 1, 2021 for any other) as a
// child of the flow. The caller resumes when the flow ends.
//
// Bounds: a flow started while the map still runs closes it first (fade
// out) rather than changing maps under it; a field without a player has no
// one to carry and the flow ends at once. The defeat message screen comes
// with the battle's own screens; until then the flow goes on without it.
// Main thread only.
//
// Sources: defeat_flow.cpp.
#include "zul/types.h"

struct FieldTask;

inline constexpr u16 DEFEAT_SCRIPT_FIRST_HEAL_SPOT = 2020;
inline constexpr u16 DEFEAT_SCRIPT_OTHER_HEAL_SPOT = 2021;
inline constexpr s32 DEFEAT_MUSIC_FADE_FRAMES = 20;

// A child of the running task (no environment).
void FieldTask_StartDefeatFlow(FieldTask *task);
inline constexpr auto FieldTask_StartDefeat = FieldTask_StartDefeatFlow;
