#pragma once
// Stands in for the save display the underground's script services use
// (it saves nothing) and for the table of the treasures' bag items (each
// treasure gives the bag item of its own id until the table is known).
// Each has its final name and arguments.
//
// Sources: underground_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;

void *SaveDisplay_New(FieldSystem *fieldSystem, u32 heapId, u32 kind);
void SaveDisplay_Start(void *display);
void SaveDisplay_End(void *display);

// Treasures 11-59 only (the caller checks).
u32 UndergroundTreasure_GetBagItem(u32 treasure);
