#pragma once
// Entering the overworld: the field process's entry flows and the map-entry
// steps they share with warps. So far the flows take the location, load the
// map's events and matrix, apply the location mode's row and open the map
// with a fade; a new game first runs its script (9600) to its end at once.
// The map-change bookkeeping comes with its subsystem. Main thread only.
//
// Sources: field_flow.cpp.

struct FieldSystem;
struct Location;

// Location mode 0, script 9600 at once, then the new-game entry task.
void FieldFlow_StartNewGame(FieldSystem *fieldSystem);
// Location mode 0, then the continue entry task (the saved location).
void FieldFlow_StartContinue(FieldSystem *fieldSystem);
// A continue after a reset: a player saved in the union room (map 466), or
// on the door tile (7, 6) of one of its entrances, starts inside it at
// (8, 14) in location mode 2; anyone else continues as usual.
void FieldFlow_StartAfterReset(FieldSystem *fieldSystem);
// Hands the three flows to the field process.
void FieldFlow_Register();

// With a location, the current one becomes the previous and the given one
// current. Loads the current map's events; a warp id other than -1 puts
// the player on that warp of the new map (a warp the map lacks leaves the
// tile), and a warp back to the special location makes the entrance the
// special location.
void FieldSystem_EnterLocation(FieldSystem *fieldSystem, const Location *location);
// Mode 4 on maps 326-331 and 493, mode 4 back to 0 elsewhere.
void FieldSystem_UpdateLocationMode(FieldSystem *fieldSystem);
// The current map's matrix and the row of its location mode.
void FieldSystem_LoadMatrixAndTerrain(FieldSystem *fieldSystem);
// The player and the map's objects, asking the map's terrain for heights,
// tile behaviours and blocked steps.
void FieldFlow_CreatePlayerAndObjects(FieldSystem *fieldSystem);
