/*
 * Both steps return at once, whatever save or minutes they get.
 */
#include "game/data/underground/underground_record_stand_ins.h"

void UndergroundRecord_AdvanceMinutes(SaveData *, s32, bool) {}

void UndergroundRecord_OnContinue(SaveData *) {}
