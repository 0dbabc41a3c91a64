#pragma once
// Map gimmicks: some maps are puzzles whose kind (1-10) is kept in the map
// gimmick state of save block 10. The field asks the current kind's hooks
// when the map is set up (the map process's third step), when the map
// process ends (its first act), when the player's step is tested against the
// terrain (after the height test, before the tile's own), and at fixed
// points of the event checks. The puzzles live in the overworld events. A
// test may hand other hooks over per kind. A stored kind above 10, or a hook the
// kind does not have, is never called. Main thread only.
//
// Sources: map_gimmick.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 MAP_GIMMICK_KIND_COUNT = 11;
inline constexpr u32 MAP_GIMMICK_SPECIAL_MAP = 67;

struct MapGimmickHooks {
    void (*setup)(FieldSystem *fieldSystem);
    void (*teardown)(FieldSystem *fieldSystem);
    // Non-zero when it decided the step; *blocked is then the answer.
    int (*terrain)(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 height, int *blocked);
};

// Where the event checks ask the gimmick (each answers 1 when it started
// something). Null entries start nothing.
struct MapGimmickEventHooks {
    int (*sight)(FieldSystem *fieldSystem);                    // kind 2
    int (*step)(FieldSystem *fieldSystem);                     // kinds 3 and 9, after a walking step
    int (*stepEnded)(FieldSystem *fieldSystem, s32 direction); // kind 9, every ended step
    int (*push)(FieldSystem *fieldSystem, s32 direction);      // kind 4 push warps, kind 9 pushes
    int (*check)(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 direction);
    int (*allowsFieldAction)(FieldSystem *fieldSystem);        // kind 9
    // Kind 2 may turn a door warp entered by pushing (the door's tile).
    s32 (*adjustWarpDirection)(FieldSystem *fieldSystem, s32 doorX, s32 doorZ, s32 direction);
};

// Map 67's own test of a tile for a step in a direction.
using SpecialMapTest = int (*)(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 direction);

// The kind of the current save's gimmick state; 0 without a save.
u32 FieldSystem_GetMapGimmickKind(const FieldSystem *fieldSystem);

// True when the stored kind is the given one.
bool FieldSystem_HasSpecialState(const FieldSystem *fieldSystem, u32 kind);
// The 32 data bytes while that kind is stored, else null.
u8 *FieldSystem_GetGimmickData(FieldSystem *fieldSystem, u32 kind);

// Hooks handed over for a kind (null: the kind's own again); entries the
// kind does not have are ignored.
void MapGimmick_SetHooks(u32 kind, const MapGimmickHooks *hooks);
void MapGimmick_SetEventHooks(u32 kind, const MapGimmickEventHooks *hooks);
void MapGimmick_SetSpecialMapTest(SpecialMapTest test);
// The event hooks of the current kind; never null.
const MapGimmickEventHooks *MapGimmick_GetEventHooks(const FieldSystem *fieldSystem);

void MapGimmick_RunSetupHook(FieldSystem *fieldSystem);
void MapGimmick_RunTeardownHook(FieldSystem *fieldSystem);
int MapGimmick_RunHeightHook(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 height, int *blocked);
inline constexpr auto MapGimmick_CheckCollision = MapGimmick_RunHeightHook;
// The clock room's one-axis tiles (kind 8), for a step in a direction.
int FieldSystem_IsGimmickMoveBlocked(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 direction);
// Only on map 67, by that map's test (FieldSystem_IsGimmickMoveBlocked
// unless a test handed another over).
bool FieldSystem_IsSpecialMapBlocked(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 unused, s32 direction);
