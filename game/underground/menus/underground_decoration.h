#pragma once
// The own base's decoration mode, opened from its PC: goods of the PC are
// placed on the 12 x 12 tile area (x 10-21, z 12-23), put back or moved,
// and obstacles are cleared as the flag count allows. The layout is read
// from save block 12 when the mode starts and written back when the player
// leaves; placing and putting away update the PC's placement slots at once.
//
// The top menu (bank 637: place, put away, move, leave) and the goods list
// (the PC goods, placed ones in the second colour) run in box 3's layer.
// Keys: the D-pad moves the goods in hand or the cursor a tile (one
// direction a frame, left, right, up, down), A confirms, B goes back.
//
// Bounds: entries whose goods id the table cannot size (ids past 138 or a
// row without a size) and entries reaching past the base's 32 x 32 tiles
// are left out of the mode and written back as they were; placement slots
// naming no PC goods are ignored.
//
// Sources: underground_decoration.cpp.
#include "zul/types.h"

struct FieldSystem;
struct SysTask;

inline constexpr u32 UNDERGROUND_DECORATION_NONE = 0xFFFFFFFF;

// The mode's record, registered with the visit (a closing link frees it);
// `owner` is the task that steps it, named to the visit. Nothing when one
// runs already or the heap is full.
void UndergroundDecoration_Start(FieldSystem *fieldSystem, SysTask *owner);
// One frame; 1 once the player has left (the layout written) or no mode
// runs.
u32 UndergroundDecoration_Step();
u32 UndergroundDecoration_IsRunning();
// The mode's state and substate (UNDERGROUND_DECORATION_NONE without one).
u32 UndergroundDecoration_GetState();
u32 UndergroundDecoration_GetSubstate();
// The goods in hand or the cursor: its tile and whether it is shown.
u32 UndergroundDecoration_GetCursorX();
u32 UndergroundDecoration_GetCursorZ();
// The held goods' footprint origin (UNDERGROUND_DECORATION_NONE when none).
u32 UndergroundDecoration_GetHeldX();
u32 UndergroundDecoration_GetHeldZ();
// The prop slot blinking and its phase (0 or 1); the slot is
// UNDERGROUND_DECORATION_NONE when nothing blinks.
u32 UndergroundDecoration_GetBlinkProp();
u32 UndergroundDecoration_GetBlinkPhase();
// The open list's rows (the cancel row included) and the rows it shows;
// 0 without a list.
u32 UndergroundDecoration_GetListRows();
u32 UndergroundDecoration_GetListRowsShown();
// Placed goods and obstacles the mode counts; those that must stay.
u32 UndergroundDecoration_GetPlacedCount();
u32 UndergroundDecoration_GetObstacleCount();
u32 UndergroundDecoration_GetObstaclesToKeep();
