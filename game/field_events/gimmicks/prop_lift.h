#pragma once
// Map gimmick kind 6: one prop (model 475) carried between three stops
// along z (640.0, 1312.0, 1728.0 at x 1056.0, y 16.0); data u16 0 is the
// stop. A ride (script command 527) stores the new stop at once, then moves
// the prop by itself (ride kind 3) or with the player walking along (other
// kinds), speeding up and slowing down by a table. A ride ends when z
// reaches or passes its target; a stored stop above 2 is shown and ridden as
// stop 2. Main thread only.
//
// Sources: prop_lift.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;

inline constexpr u32 PROP_LIFT_MODEL = 475;
inline constexpr u32 PROP_LIFT_STOPS = 3;
inline constexpr u8 PROP_LIFT_ANIM_GROUP = 16;
inline constexpr u32 PROP_LIFT_AT_STOP = 5;
inline constexpr u32 PROP_LIFT_ELSEWHERE = 6;

void PropLift_Setup(FieldSystem *fieldSystem);
// Stores the new stop and calls the ride as a child of the running script
// task; false when nothing started (another kind stored, no task, or no prop
// 475 to carry).
bool PropLift_StartRide(FieldTask *task, u16 choice, u16 rideKind);
u32 PropLift_IsAtStop(FieldSystem *fieldSystem, u16 stop);
