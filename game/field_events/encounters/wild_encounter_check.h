#pragma once
// The wild encounters of the running field: the check after every step of
// the player on grass-like or water tiles (rate modifiers, the roll, the
// grass radar's patches and the roaming creatures), the check a movement
// task makes on deep ground, the forced encounter of the luring effect and
// the bite of a cast rod. Each builds its battle setup (heap 11) with the
// wild parties and starts or hands out the battle.
//
// Bounds: an empty party, a field without a player or map events, or a
// heap without room starts nothing (0). A setup handed out is the caller's;
// every other setup made here is started or freed here. A water encounter
// with a partner is made like the land one: parties 1 and 3 with the
// partner's trainer data.
//
// Sources: wild_encounter_check.cpp.
#include "zul/types.h"

struct BattleSetup;
struct FieldSystem;
struct FieldTask;

inline constexpr u32 WILD_ENCOUNTER_HEAP = 11;
inline constexpr u16 WILD_PARTNER_TRAINER_VAR = 0x403F;
inline constexpr u32 WILD_PARTNER_FLAG = 2401;

struct RadarEncounterInfo {
    u32 patchKind;
    u32 chainContinues;
    u32 rare;
    u32 forced;
};
static_assert(sizeof(RadarEncounterInfo) == 16);

// The rate of a tile behaviour and its kind (0 land, 1 water); 0 without
// encounters.
u32 WildEncounter_GetTileRate(FieldSystem *fieldSystem, u32 behavior, u32 *kind);
bool WildEncounter_TileHasRate(FieldSystem *fieldSystem, u32 behavior);
// The rate roll of a step on the field's step counter.
bool WildEncounter_RollStep(FieldSystem *fieldSystem, u32 rate, u32 behavior);

// 1 when a wild battle was started.
int WildEncounter_CheckStep(FieldSystem *fieldSystem);
inline int FieldEncounter_CheckStep(FieldSystem *fieldSystem)
{
    return WildEncounter_CheckStep(fieldSystem);
}
// 1 with a filled setup in *setup for the caller to start; else 0 and null.
int WildEncounter_CheckAndBuild(FieldSystem *fieldSystem, BattleSetup **setup);
inline int FieldEncounter_TryCurrentTile(FieldSystem *fieldSystem, BattleSetup **setup)
{
    return WildEncounter_CheckAndBuild(fieldSystem, setup);
}
// 0 when the player's tile has no encounters; else 1 with the calling task
// turned into the wild battle.
int WildEncounter_Force(FieldSystem *fieldSystem, FieldTask *task);
// 1 when a creature bites. Whenever the rate roll passes, *setup holds a
// setup for the caller (to start or free), also when the result is 0.
int WildEncounter_TryFishing(FieldSystem *fieldSystem, u32 rod, BattleSetup **setup);
