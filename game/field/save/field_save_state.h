#pragma once
// The field save state (save block 6, 160 bytes): the player's current,
// entrance, previous, special and escape locations, the music override,
// weather, heal spot, camera, the town-map trail, the player's saved state
// and three step counters; and the saved map objects (block 11, 64 slots of
// 80 bytes). Both blocks are stored as laid out here on this little-endian
// host. Their sizes and new-game initialisers are the save container's rows
// (game/data/blocks/save_blocks.h): block 6 all zero but heal spot 1, block 11 zero.
//
// Sources: field_save_state.cpp.
#include "zul/types.h"

#include <cstddef>

struct SaveData;

// A map location; warp id -1 is none; direction 0 up, 1 down, 2 left, 3 right.
struct Location {
    s32 mapId;
    s32 warpId;
    s32 x;
    s32 z;
    s32 direction;
};
static_assert(sizeof(Location) == 20);

inline constexpr u32 SAVE_BLOCK_FIELD_SAVE_STATE = 6;
inline constexpr u32 SAVE_BLOCK_SAVED_MAP_OBJECTS = 11;
inline constexpr u32 TOWN_MAP_TRAIL_ENTRIES = 6;
inline constexpr u32 SAVED_MAP_OBJECT_COUNT = 64;
inline constexpr u32 SAVED_MAP_OBJECT_SIZE = 80;

struct TownMapTrailEntry {
    u8 blockX;
    u8 blockZ;
    u8 marker;
    u8 used;
};

struct [[gnu::packed]] TownMapTrail {
    u32 nextIndex; // 0-5
    u8 lastBlockX;
    u8 lastBlockZ;
    TownMapTrailEntry entries[TOWN_MAP_TRAIL_ENTRIES];
};
static_assert(sizeof(TownMapTrail) == 30);

struct PlayerSaveState {
    u16 bicycleGear;
    u16 runningShoes;
    u32 form;
};
static_assert(sizeof(PlayerSaveState) == 8);

struct FieldSaveState {
    Location current;
    Location entrance;
    Location previous;
    Location special;
    Location escape;
    u16 musicOverride;
    u16 weather;
    u16 healSpot; // 1-20
    u16 cameraId;
    TownMapTrail trail;
    u8 unused138[2];
    PlayerSaveState player;
    u16 stepCounter; // 0-3
    u16 catchingZoneSteps;
    u16 catchingZoneBalls;
    u8 unused154[6];
};
static_assert(sizeof(FieldSaveState) == 160);
static_assert(offsetof(FieldSaveState, entrance) == 20);
static_assert(offsetof(FieldSaveState, previous) == 40);
static_assert(offsetof(FieldSaveState, special) == 60);
static_assert(offsetof(FieldSaveState, escape) == 80);
static_assert(offsetof(FieldSaveState, musicOverride) == 100);
static_assert(offsetof(FieldSaveState, weather) == 102);
static_assert(offsetof(FieldSaveState, healSpot) == 104);
static_assert(offsetof(FieldSaveState, cameraId) == 106);
static_assert(offsetof(FieldSaveState, trail) == 108);
static_assert(offsetof(FieldSaveState, player) == 140);
static_assert(offsetof(FieldSaveState, stepCounter) == 148);
static_assert(offsetof(FieldSaveState, catchingZoneSteps) == 150);
static_assert(offsetof(FieldSaveState, catchingZoneBalls) == 152);

struct SavedMapObjects {
    u8 slots[SAVED_MAP_OBJECT_COUNT][SAVED_MAP_OBJECT_SIZE];
};
static_assert(sizeof(SavedMapObjects) == 5120);

FieldSaveState *SaveData_GetFieldSaveState(SaveData *save);
SavedMapObjects *SaveData_GetSavedMapObjects(SaveData *save);


Location *FieldSaveState_GetCurrentLocation(FieldSaveState *state);
Location *FieldSaveState_GetEntranceLocation(FieldSaveState *state);
Location *FieldSaveState_GetPreviousLocation(FieldSaveState *state);
Location *FieldSaveState_GetSpecialLocation(FieldSaveState *state);
Location *FieldSaveState_GetEscapeLocation(FieldSaveState *state);
void FieldSaveState_SetSpecialLocation(FieldSaveState *state, const Location *location);
u16 *FieldSaveState_GetMusicOverride(FieldSaveState *state);
u16 FieldSaveState_GetWeather(const FieldSaveState *state);
void FieldSaveState_SetWeather(FieldSaveState *state, u16 weather);
u16 FieldSaveState_GetHealSpot(const FieldSaveState *state);
void FieldSaveState_SetHealSpot(FieldSaveState *state, u16 healSpot);
u16 FieldSaveState_GetCameraId(const FieldSaveState *state);
void FieldSaveState_SetCameraId(FieldSaveState *state, u16 cameraId);
TownMapTrail *FieldSaveState_GetTownMapTrail(FieldSaveState *state);
PlayerSaveState *FieldSaveState_GetPlayerAvatarState(FieldSaveState *state);
u16 *FieldSaveState_GetStepCounter(FieldSaveState *state);
u16 *FieldSaveState_GetCatchingZoneSteps(FieldSaveState *state);
u16 *FieldSaveState_GetCatchingZoneCounter(FieldSaveState *state);

void Location_Set(Location *location, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction);
// Home: where a new game starts; the escape home where the game-cleared
// flow sends the player.
inline constexpr Location LOCATION_HOME = { 415, -1, 4, 6, 0 };
inline constexpr Location LOCATION_HOME_ESCAPE = { 411, -1, 116, 886, 1 };
void Location_SetHome(Location *location);
void Location_SetHomeEscape(Location *location);
// The new game's data set-up: the current location becomes home.
void FieldSaveState_SetNewGameLocation(FieldSaveState *state);
