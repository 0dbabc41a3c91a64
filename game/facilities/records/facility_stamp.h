#pragma once
// Stamping a built creature before it joins a party: facility B's loans
// become the player's catch at the place of map 562 under the loan owner's
// name of bank 363, keeping the record's owner id; facilities D and E make
// the player the owner. The place name of a map is the overworld's: port/
// registers it at start-up; without it the place is 0. D's and E's
// wrappers take the save from the challenge state; without one nothing is
// stamped or added (logged).
//
// Sources: facility_stamp.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct Party;
struct SaveData;
struct TrainerInfo;

inline constexpr u32 FACILITY_RENTAL_MAP = 562;
inline constexpr u32 FACILITY_RENTAL_BALL = 4;
inline constexpr u32 FACILITY_LOAN_OWNER_BANK = 363;

void FacilityStamp_RegisterPlaceNames(u32 (*placeNameOf)(u32 mapId));

void Facility_StampRentalCreature(SaveData *save, CreatureRecord *c);
// The party's answer of Party_AddCreature (0 when full).
u32 Facility_AddRentalToParty(SaveData *save, Party *party, CreatureRecord *c);
void Facility_StampPlayerCreature(SaveData *save, CreatureRecord *c);
u32 Facility_AddPlayerCreatureToParty(SaveData *save, Party *party, CreatureRecord *c);
u16 Facility_GetPlayerActorGraphics(const TrainerInfo *profile);

// The part of facility D's and E's challenge states the stamp reads.
struct FacilityChallengeSave {
    SaveData *save;
};

void FacilityD_SetPlayerAsTrainer(const FacilityChallengeSave *state, CreatureRecord *c);
u32 FacilityD_AddToParty(const FacilityChallengeSave *state, Party *party, CreatureRecord *c);
void FacilityE_SetPlayerAsTrainer(const FacilityChallengeSave *state, CreatureRecord *c);
u32 FacilityE_AddToParty(const FacilityChallengeSave *state, Party *party, CreatureRecord *c);
