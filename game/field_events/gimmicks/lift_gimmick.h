#pragma once
// The lift of gimmick kind 7: a platform prop that stands at one of two
// heights of its row, with a height area under the player that follows it.
// The map build puts it at the saved position; script command 604 rides it
// to the other height as a child field task (one-way rows only go up).
//
// Bounds: a saved row above 8 or a position above 1 makes the lift do
// nothing (no prop moved, no ride); a missing lift prop is reported and
// the ride still ends at its target.
//
// Sources: lift_gimmick.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;

inline constexpr u32 LIFT_ROW_COUNT = 9;
inline constexpr u32 LIFT_PROP_MODEL = 258;
inline constexpr u32 LIFT_PROP_MODEL_OLD = 502;
inline constexpr u32 LIFT_SOUND_RIDE = 1553;
inline constexpr u32 LIFT_SOUND_RIDE_FAST = 1556;
inline constexpr u32 LIFT_SOUND_ARRIVE = 1562;

struct LiftRow {
    s32 heights[2]; // 20.12, at positions 0 and 1
    s32 areaX;
    s32 areaZ;
    s32 oneWay;
    s32 newProp;
};
extern const LiftRow LIFT_ROWS[LIFT_ROW_COUNT];

void LiftGimmick_Setup(FieldSystem *fieldSystem);
// From the script's task; false when the lift does not move.
bool LiftGimmick_Ride(FieldSystem *fieldSystem, FieldTask *task);
