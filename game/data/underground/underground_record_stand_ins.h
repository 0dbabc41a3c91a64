#pragma once
// Stands in for the underground record's day and entry rules of the save's
// underground block; the underground (game/underground) gives the record
// its fields and replaces these here in the data model's block module.
//
// What the field's clock and continue ask of the record: the minutes
// passed and the continue step (the trip down's mark and the daily update
// are underground_block.h's). Each has
// its final name and arguments and does nothing yet: no record field is
// known to change (the clock still tells its observer each call).
//
// Sources: underground_record_stand_ins.cpp.
#include "zul/types.h"

struct SaveData;

// The minute counter is left alone while a clock-change penalty runs.
void UndergroundRecord_AdvanceMinutes(SaveData *save, s32 minutes, bool penalty);
void UndergroundRecord_OnContinue(SaveData *save);
