#pragma once
// What the save notes when the player obtains a creature (caught, hatched,
// traded, given): the creature index marks it seen and caught, the first
// catch of its species scores, and the watch's history logs it. An egg, or
// a record without a valid species, notes nothing.
// Sources: obtained_creature.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct SaveData;

inline constexpr u32 GAME_SCORE_FIRST_CAUGHT = 12;

void SaveData_RecordObtainedCreature(SaveData *save, const CreatureRecord *creature);
