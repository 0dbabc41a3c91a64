#pragma once
// Entering the overworld: the field process's three entry flows. A new
// game runs its script (9600) to its end at once and enters the saved
// place by the map-entry steps every warp uses; a continue restores the
// saved place and objects (block 11), or, with flag 2406 set, enters the
// special location afresh; a continue after a reset in the link room
// (map 466) or at one of its counters starts inside it at (8, 14). Each
// flow starts the top field task and opens the map with a fade. Main
// thread only.
//
// Sources: field_flow.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u16 FLAG_JOURNAL_ENABLED = 2403;
inline constexpr u16 FLAG_ENTER_SPECIAL_LOCATION = 2406;
inline constexpr s32 LINK_ROOM_MAP = 466;
inline constexpr u32 FIELD_FLOW_ENV_HEAP = 11;

void FieldSystem_StartNewGame(FieldSystem *fieldSystem);
void FieldSystem_StartContinue(FieldSystem *fieldSystem);
void FieldSystem_StartContinueAfterReset(FieldSystem *fieldSystem);
// Hands the three flows to the field process and the field moves to the
// start menu.
void FieldFlow_Register();

// The player and the map's objects, asking the map's terrain for heights,
// tile behaviours and blocked steps.
void FieldFlow_CreatePlayerAndObjects(FieldSystem *fieldSystem);
// The same from the objects saved in block 11.
void FieldFlow_RestorePlayerAndObjects(FieldSystem *fieldSystem);
