#pragma once
// The gimmick maps' field effects not built yet (the clock room's row
// effects, kind 30), in their least honest form: they keep what was asked
// of them so that the field's code can be checked, and show nothing.
// Main thread only.
//
// Sources: gimmick_effects_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 CLOCK_ROW_LEFT = 0;
inline constexpr u32 CLOCK_ROW_RIGHT = 1;
inline constexpr u32 CLOCK_ROW_BOTH = 2;

// Places the left, right or both rows of four effect objects at z 19.
void ClockRowEffect_Place(FieldSystem *fieldSystem, u32 rows);
void ClockRowEffect_Activate(FieldSystem *fieldSystem, u32 row);
// What the last calls asked (0xFF: none since the reset).
u32 ClockRowEffect_GetPlaced();
u32 ClockRowEffect_GetActivated();
void ClockRowEffect_Reset();
