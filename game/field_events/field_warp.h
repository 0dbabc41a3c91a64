#pragma once
// Warps: the field task that takes the player to another location. It
// fades out and closes the map, frees the player and the objects, enters
// the destination (the destination warp's tile, or the given tile when the
// new map lacks that warp, kept inside the new matrix), loads its matrix
// and events, makes the player and objects again, and opens the map with a
// fade in. A door walked into (kind 1, pushed) first runs the door's entry
// sequence (the door opens, the player steps in, the door closes); the
// other door kinds, plain and spinning warps share the plain flow for now,
// and the spin's rise and descent come with their scenes.
// A warp is a top task: with one running, or for a map outside the header
// table, it is reported and starts nothing. Main thread only.
//
// Sources: field_warp.cpp.
#include "zul/types.h"

struct FieldSystem;
struct Location;

void FieldSystem_StartWarpTask(FieldSystem *fieldSystem, const Location *destination);
void FieldSystem_StartPlainWarp(FieldSystem *fieldSystem, const Location *destination);
inline constexpr u32 FIELD_DOOR_WARP_PUSHED = 1;
void FieldSystem_StartDoorWarp(FieldSystem *fieldSystem, const Location *destination, u32 kind);
// Keeps the player's facing.
void FieldSystem_StartSpinWarp(FieldSystem *fieldSystem, const Location *destination);

// Hands the warp starters to the field's event checks.
void FieldWarp_Register();
