#pragma once
// The map-entry steps that the entry flows and every warp share: taking a
// new location, loading the matrix and the terrain of the location mode,
// the bookkeeping of a map change (music override, map-local flags, clock,
// weather, camera, heal spot, level script 2, counters), the journal's
// arrival entries, the link counters, and the recent-block ring of the
// field save state. A location mode outside 0-4 is reported and becomes 0;
// a terrain source selected twice or freed twice is reported and ignored.
// An observer sees each bookkeeping step as it runs. Main thread only.
//
// Sources: map_entry.cpp.
#include "game/field_effects/progress/system_flags.h"
#include "zul/types.h"

struct FieldSystem;
struct Location;
struct TownMapTrail;

// The steps of FieldSystem_OnMapChange, in their order, as the observer sees them.
enum MapChangeStep : u32 {
    MAP_CHANGE_MUSIC_OVERRIDE = 1,
    MAP_CHANGE_LOCAL_FLAGS = 2,
    MAP_CHANGE_BORDER_OR_WARP = 3,
    MAP_CHANGE_SYSTEM_FLAG = 4,
    MAP_CHANGE_CLOCK = 5,
    MAP_CHANGE_WEATHER = 6,
    MAP_CHANGE_CAMERA = 7,
    MAP_CHANGE_HEAL_SPOT = 8,
    MAP_CHANGE_LEVEL_SCRIPT = 9,
    MAP_CHANGE_COUNTERS = 10,
};
using MapChangeObserver = void (*)(u32 step);
void MapChange_SetObserver(MapChangeObserver observer);

inline constexpr u16 FLAG_MAP_CHANGE_CLEARED = 2413;
inline constexpr u16 VAR_MAP_CHANGE_CLEARED = 0x4034;
inline constexpr u16 FLAG_WEATHER_14_OFF = SYSFLAG_FOG_CLEARED;
inline constexpr u16 FLAG_WEATHER_16_OFF = SYSFLAG_DARKNESS_LIFTED;
inline constexpr u8 LEVEL_SCRIPT_ON_MAP_CHANGE = 2;

inline constexpr u32 RECENT_BLOCK_TILES = 32;
inline constexpr u8 RECENT_BLOCK_POSITION_VALUE = 255;
void RecentBlocks_Init(TownMapTrail *ring);
// The blocks of the tile; nothing when they are the last block, which stays.
void RecentBlocks_AddPosition(TownMapTrail *ring, s32 tileX, s32 tileZ);
// The same with the value, and the block becomes the last block.
void RecentBlocks_AddBlock(TownMapTrail *ring, s32 blockX, s32 blockZ, u8 value);

// {current map, -1, the player's tile, facing down}.
void Location_FromPlayer(Location *location, FieldSystem *fieldSystem);

void FieldSystem_EnterLocation(FieldSystem *fieldSystem, const Location *location);
// Mode 4 on maps 326-331 and 493, mode 4 back to 0 elsewhere.
void FieldSystem_UpdateLocationMode(FieldSystem *fieldSystem);
void FieldSystem_LoadMatrixAndTerrain(FieldSystem *fieldSystem);
void FieldSystem_FreeTerrain(FieldSystem *fieldSystem);
// Crossing 1 for a walk over a map border, 0 after a warp.
void FieldSystem_OnMapChange(FieldSystem *fieldSystem, u32 crossing);
// The same without weather, camera and level script, and without the heal
// spot when crossing.
void FieldSystem_OnAltWorldMapChange(FieldSystem *fieldSystem, u32 crossing);

// While the flag is 1 (a scene moves the player for a view), arrivals add
// no journal places.
void FieldSystem_SetSceneFlag(FieldSystem *fieldSystem, u32 flag);
void FieldSystem_JournalArrival(FieldSystem *fieldSystem);
void FieldSystem_JournalSpecialArrival(FieldSystem *fieldSystem);
// One of the 18 maps with a link counter, at its tile (7, 6).
bool FieldSystem_IsAtLinkCounter(FieldSystem *fieldSystem);
// The special location becomes {current map, -1, 8, 2, facing down}.
void FieldSystem_SetLinkCounterReturn(FieldSystem *fieldSystem);
