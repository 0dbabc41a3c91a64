#pragma once
// The defeat flow after a lost battle: with the map closed the player is
// carried to the last heal spot's arrival tile (its outside tile becomes
// the escape location, a partner walking along leaves), the music fades
// out over 20 frames and stops, the defeat message (bank 373 with the
// player's name) shows on black until A or B is newly pressed, the map
// reopens and the heal spot's arrival script runs (2020 for heal spot 1,
// 2021 for any other) as a child of the flow. The caller resumes when the
// flow ends.
//
// Bounds: a flow started while the map still runs closes it first (fade
// out) rather than changing maps under it; a field without a player has no
// one to carry and the flow ends at once. A saved heal spot outside 1-20
// is spot 1. A message that cannot be allocated is skipped and the flow
// goes on. Main thread only.
//
// Sources: defeat_flow.cpp, defeat_message.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;

inline constexpr u16 DEFEAT_SCRIPT_FIRST_HEAL_SPOT = 2020;
inline constexpr u16 DEFEAT_SCRIPT_OTHER_HEAL_SPOT = 2021;
inline constexpr s32 DEFEAT_MUSIC_FADE_FRAMES = 20;

// A child of the running task (no environment).
void FieldTask_StartDefeat(FieldTask *task);
inline constexpr auto FieldTask_StartDefeatFlow = FieldTask_StartDefeat;
// The flow's step, for a task that turns itself into it (no environment).
s32 FieldTask_RunDefeatFlow(FieldTask *task);
// The message screen as a child of the task; nothing when its record cannot
// be allocated.
void FieldTask_ShowDefeatMessage(FieldSystem *fieldSystem, FieldTask *task);
