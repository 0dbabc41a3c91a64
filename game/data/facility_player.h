#pragma once
// The battle facilities' player state (offset 2,388 of save block 23).
// Only its points are kept here so far: a u16 at the start of the state,
// 0-9,999.
#include "zul/types.h"

struct FacilityPlayer;

inline constexpr u32 FACILITY_POINTS_MAX = 9'999;

enum FacilityPointsOp : u32 {
    FACILITY_POINTS_READ = 0,
    FACILITY_POINTS_SET = 1,
    FACILITY_POINTS_ADD = 5,
    FACILITY_POINTS_SUBTRACT = 6,
};

// Sets (at most 9,999), adds (at most 9,999) or subtracts (not below 0);
// any other operation only reads. The points after the operation; 0 for
// no state.
u32 FacilityPlayer_UpdatePoints(FacilityPlayer *player, u32 amount, u32 op);
