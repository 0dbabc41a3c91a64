#pragma once
// Where and when a creature was met or laid, who owns it, and its virus
// (value 154: low nibble the days left, high nibble the strain). Dates are
// today's clock date as year - 2000, month and day.
//
// Met data by mode: 0, 2 and 3 met at the location today, the egg data
// cleared, the met level its level and, with trainer info, the trainer as
// owner (name, id, gender); 4 as 0 and the event flag set; 1 the egg data
// (location and date) with, when given, the trainer as owner; 5 an egg
// only: met at location 2002 today; 6 hatching: a location above 2000 is
// stored as 3002; when the trainer is not the owner on record the met
// place and date become the egg's first; then met there today with the
// trainer as owner. A mode above 6 changes nothing.
//
// Sources: creature_met.cpp.
#include "game/data/storage/party.h"

struct TrainerInfo;

inline constexpr u32 MET_MODE_HATCH = 6;
inline constexpr u32 MET_LOCATION_EGG_TRADE = 2002;
inline constexpr u32 MET_LOCATION_FAR = 3002;
inline constexpr u32 CATCH_BALL_HEALS = 14;

void Creature_SetMetData(CreatureRecord *creature, const TrainerInfo *trainer, u32 mode, u32 location, u32 heapId);
// Met data mode 0 with the trainer, then the origin game, ball and
// encounter kind.
void Creature_SetCatchData(CreatureRecord *creature, const TrainerInfo *trainer, u32 ball, u32 location,
    u32 encounter, u32 heapId);
void Creature_SetTrainerMemo(CreatureRecord *creature, const TrainerInfo *trainer, u32 ball, u32 location,
    u32 encounter, u32 heapId);
// The catch data; ball 14 also gives full HP and no status.
void Creature_SetCaughtData(CreatureRecord *creature, const TrainerInfo *trainer, u32 ball, u32 location,
    u32 terrain, u32 heapId);
// The recorded owner's id, gender and name are the trainer's.
bool Creature_IsOwnedBy(const CreatureRecord *creature, const TrainerInfo *trainer);

bool Creature_IsInfected(const BoxCreatureRecord *creature);
bool Creature_IsCured(const BoxCreatureRecord *creature);
// Every infected creature loses days from its count; one that reaches 0
// keeps a strain so that it reads as cured.
void Party_AdvanceVirusDays(Party *party, u32 days);
// The mask of the masked slots whose value 154 is not 0.
u32 Party_TestValue154(const Party *party, u32 slotMask);
// With a 3-in-65,536 chance, unless one already has a value 154, a random
// non-egg creature gets a strain 1-15 with (strain mod 4) + 1 days.
void Party_TrySetValue154(Party *party);
// Each infected creature, with a 1-in-3 chance of its own, passes its value to the
// neighbours that never had one.
void Party_SpreadValue154(Party *party);
