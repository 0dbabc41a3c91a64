#pragma once
// The edition's own debug panel, opened from the host's debug window. Its
// creature and item generators add to the global save's party and bag.
#include "zul/types.h"

struct FieldSystem;

void PortDebug_DrawAppWindow(bool *open);
// The "Cheats" and options windows; any change rewrites the port options.
void PortDebug_DrawCheatsWindow(bool *open);
void PortDebug_DrawConfigWindow(bool *open);

// A creature of the species (1 to the last species with data; others give
// nothing) at the level (kept within 1-100), random values and personality,
// a random owner that is not shiny, into the party unless it is full. 1
// when added.
u32 PortDebug_GenerateCreature(u32 species, s32 level);
// The items into the bag; 1 when they fit.
u32 PortDebug_GenerateItems(u32 item, s32 quantity);

// The map jump: a flight to the map at the tile (warp -1, facing down). A
// map past the header table, no field, or a field task running refuses it
// (0); 1 when the flight started.
u32 PortDebug_JumpToMap(FieldSystem *fieldSystem, s32 mapId, s32 x, s32 z);
