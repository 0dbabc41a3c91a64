#pragma once
// The encounter lookups that read the running field and the save: the
// replacements of land slots by swarm, the daily species of map 287 and
// the catching zone's daily species, the special fishing spots of map 219,
// the rates of the loaded encounter data, and the best grass-radar chains.
//
// Bounds: list members shorter than their lists read species 0, which
// leaves the slot as it was; a daily index of 0xFFFF or above 15 leaves
// its slot; a catching-zone map outside 504-509 is area 0; fewer than four
// fishing tiles give no special spot.
//
// Sources: encounter_slots.cpp.
#include "game/field_events/encounters/encounter_tables.h"
#include "zul/types.h"

struct FieldSystem;
struct SaveData;

inline constexpr u32 ENCOUNTER_DAILY_MAP = 287;
inline constexpr u32 ENCOUNTER_FISHING_SPOT_MAP = 219;
inline constexpr u32 ENCOUNTER_LIST_ZONE_NATIONAL = 9;
inline constexpr u32 ENCOUNTER_LIST_ZONE_REGIONAL = 10;
inline constexpr u32 CATCHING_ZONE_LIST_SIZE = 32;
inline constexpr u32 CATCHING_ZONE_FIRST_MAP = 504;
inline constexpr u32 CATCHING_ZONE_AREAS = 6;
inline constexpr u32 FISHING_SPOT_LEVEL_HIGH = 20;
inline constexpr u32 FISHING_SPOT_LEVEL_LOW = 10;

// The loaded encounter data of the current map (zeros without map events).
void WildEncounter_GetLoadedData(FieldSystem *fieldSystem, EncounterData *data);
u32 WildEncounter_GetLandRate(FieldSystem *fieldSystem);
u32 WildEncounter_GetWaterRate(FieldSystem *fieldSystem);
u32 WildEncounter_GetFishingRate(FieldSystem *fieldSystem, u32 rod);

u32 WildEncounter_GetMapId(const FieldSystem *fieldSystem);
bool WildEncounter_IsNationalIndexOn(FieldSystem *fieldSystem);

void WildEncounter_ApplySwarmSlots(FieldSystem *fieldSystem, const EncounterData *data, u32 *slot0, u32 *slot1);
void WildEncounter_ApplyDailySlots(FieldSystem *fieldSystem, bool national, u32 *slot6, u32 *slot7);
// Slots 6 and 7 both take the area's species while in the catching zone.
void WildEncounter_ApplyZoneSlots(FieldSystem *fieldSystem, bool inZone, bool national, EncounterSlot *slots);
u32 CatchingZone_GetArea(u32 mapId);
void CatchingZone_GetDailySpecies(u32 seed, bool national, u32 mapId, u32 *a, u32 *b);
// The twelve land slots with time of day, swarm, map 287 and the
// second-slot game applied, in that order.
void WildEncounter_FillLandSlots(FieldSystem *fieldSystem, const EncounterData *data, EncounterSlot *slots);

// 1 when this cast at the tile in front of the player is at a special spot.
u32 FishingSpot_IsActive(FieldSystem *fieldSystem);
u32 FishingSpot_GetSpecies();

// The i-th best chain (0-2), longest first; another i is a failed check
// and reads 0. The save block is not reordered.
u32 GrassRadar_GetBestChainSpecies(FieldSystem *fieldSystem, u32 i);
u32 GrassRadar_GetBestChainLength(FieldSystem *fieldSystem, u32 i);
u32 GrassRadar_CountBestChains(FieldSystem *fieldSystem);
