#pragma once
// The field save state (save block 6): where the player is and was. Only
// the current location is reached so far; the rest of the block keeps its
// stored bytes.
#include "zul/types.h"

#include <cstddef>

struct SaveData;

// A map location; warp id -1 is none; direction 0 up, 1 down, 2 left, 3 right.
struct Location {
    s32 mapId;
    s32 warpId;
    s32 x;
    s32 z;
    s32 direction;
};
static_assert(sizeof(Location) == 20);

inline constexpr u32 SAVE_BLOCK_FIELD_SAVE_STATE = 6;

struct FieldSaveState;

FieldSaveState *SaveData_GetFieldSaveState(SaveData *save);
// At offset 0 of the block.
Location *FieldSaveState_GetCurrentLocation(FieldSaveState *state);

// Home: where a new game starts.
inline constexpr Location LOCATION_HOME = { 415, -1, 4, 6, 0 };
void Location_SetHome(Location *location);
// The new game's data set-up: the current location becomes home.
void FieldSaveState_SetNewGameLocation(FieldSaveState *state);
