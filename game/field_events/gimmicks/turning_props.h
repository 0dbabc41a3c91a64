#pragma once
// Map gimmick kind 5: a set of props (3, 6 or 13 by the map's variant) that
// turn together in quarter turns; which tiles are blocked follows the turn
// state (0-3) through a list of blocking rectangles per state. Stored data:
// word 0 the state, word 1 the variant. A stored variant above 2 or state
// above 3 places nothing and blocks nothing (the terrain decides). The new
// state holds for collision from the moment a turn starts. Main thread only.
//
// Sources: turning_props.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 TURNING_PROPS_VARIANTS = 3;
inline constexpr u32 TURNING_PROPS_STATES = 4;
inline constexpr u32 TURNING_PROPS_MAX_PROPS = 13;
inline constexpr u32 TURNING_PROPS_SOUND = 1599;

struct TurningPropEntry {
    u32 model;
    u8 x;
    u8 height;
    u8 z;
    u8 flags; // bits 0-1 base quarter turns, bit 2 turns the other way, bit 3 about the x axis
};

u32 TurningProps_Setup(FieldSystem *fieldSystem);
void TurningProps_Teardown(FieldSystem *fieldSystem);
int TurningProps_CheckCollision(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 height, int *blocked);
// Direction 0 a quarter forward, 1 a quarter back, 2 a half turn; true when
// the turn task was called from the running task.
bool TurningProps_Turn(FieldSystem *fieldSystem, u8 direction);
u32 TurningProps_GetPropCount(u32 variant);
// Null for a variant above 2 or an index past its props.
const TurningPropEntry *TurningProps_GetEntry(u32 variant, u32 index);
void TurningProps_GetPropAngle(const TurningPropEntry *entry, u32 state, FixedVec3 *rotation);
