#pragma once
// Saving from the field: the live state written into the save image first
// (the objects into block 11, the player's tile, warp -1 and facing into
// the current location), then the whole container saved. The start menu
// prepares before it opens a screen that may save, except on maps 332,
// 333 and 466 and while a link is active. Main thread only.
//
// Sources: field_save.cpp.
#include "zul/types.h"

struct FieldSystem;

void FieldSystem_PrepareSave(FieldSystem *fieldSystem);
// A missing field system is reported and nothing is done.
void FieldSystem_PrepareSaveIfAllowed(FieldSystem *fieldSystem);
// 1 when the save succeeded, else 0.
u32 FieldSystem_SaveGame(FieldSystem *fieldSystem);
