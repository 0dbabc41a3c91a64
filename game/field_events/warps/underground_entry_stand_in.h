#pragma once
// Stands in for the underground entry the item's field use starts, an
// overworld events service still to come; the overworld events
// (game/field_events) replace it.
//
// The target record is built where the player stands and the entry task
// asks whether to go down and performs the move. Each has its final name
// and arguments and does the least: the record is an 88-byte zeroed block
// from heap 11 (null without room) and the task frees it and ends.
//
// Sources: underground_entry_stand_in.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;

void *FieldSystem_NewUndergroundTarget(FieldSystem *fieldSystem);
s32 UndergroundEntry_Run(FieldTask *task);
