#pragma once
// Facility C's draws: trainer classes by rank and the chosen type, trainer
// ids of those classes among ids 0-299 with its bosses 307 and 308 in mode
// 0, and the opponents' sets of archive 180 (ids 1-477) by rank or boss
// range, of the chosen type and away from the player's species.
//
// The sets' species and types are read once per draw from archive 180 and
// the species data. Every scan is bounded: a class found in no free
// trainer is replaced (at most 16 times), then any free trainer is taken;
// a range without a fitting set drops the type, then the species rule,
// then repeats; each step is logged.
//
// Sources: facility_c_draws.cpp.
#include "game/facilities/records/facility_trainer.h"

struct Party;

inline constexpr u32 FACILITY_C_SETS = 477;
inline constexpr u32 FACILITY_C_TRAINERS = 300;
inline constexpr u8 FACILITY_C_MENU_ENTRIES = 18;
inline constexpr u8 FACILITY_C_NO_TYPE = 254;
inline constexpr u16 FACILITY_C_BOSS_FIRST = 307;
inline constexpr u16 FACILITY_C_BOSS_SECOND = 308;

enum FacilityCBossKind : u8 {
    FACILITY_C_ORDINARY = 0,
    FACILITY_C_BOSS_BY_SPECIES = 1,
    FACILITY_C_BOSS_LAST_RANGE = 2,
};

u8 FacilityC_ClampRank(u8 rank);
u8 FacilityC_GetIvsForRank(u8 rank);
// Cells 0-19 (19, the boss cell, gives 9); 254 for a cell past them.
u8 FacilityC_GetTypeFromMenu(u8 entry);
// 0xFFFF for an id past 299.
u16 FacilityC_GetTrainerClass(u16 trainerId);

// ids[2 x battle + k], k < n (n at most 2).
void FacilityC_DrawTrainerClasses(u8 menuEntry, u8 n, u8 rank, u8 battle, u16 *ids);
void FacilityC_DrawTrainerIds(u8 mode, u8 n, int roundCount, u8 rank, u8 battle, u16 *ids);
void FacilityC_DrawOpponentSet(u8 n, u8 typeId, u8 rank, u8 battle, u16 avoidSpecies, u16 *sets, u8 bossKind);
// IV 31 for the bosses, else by rank; returns n.
int FacilityC_BuildOpponentCreature(FacilityCreature *out, u8 rank, u16 trainerId, const u16 *sets, int n,
    u32 heapId, u32 archive);
// Moves the personality by 250,025 (the nature stays); 1 while shiny.
u8 FacilityC_AvoidShiny(FacilityCreature *creature);

// The level of the save party's creature at the first entered slot,
// divided by 10; 0 (logged) for a slot the party does not fill.
u8 FacilityC_GetLeadLevelTenth(const Party *saveParty, u8 enteredSlot);
